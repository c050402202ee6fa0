/*
 * Exempts its object from removal on scene loads, during Awake.
 */
#include "app/KeepAliveMarker.h"

#include "platform/World.h"

void KeepAliveMarker::Awake() { world().DontDestroyOnLoad(gameObject()); }
