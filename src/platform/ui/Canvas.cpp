/*
 * Climbs from the object to its root and stops at the first hidden canvas; a null object counts as
 * shown.
 */
#include "platform/ui/Canvas.h"

#include "platform/GameObject.h"

bool Canvas::IsShownInHierarchy(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parentObject())
        for (const auto& c : o->components())
            if (auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas && !canvas->IsShowing()) return false;
    return true;
}
