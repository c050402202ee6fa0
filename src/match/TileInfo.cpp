/*
 * Keeps a tile's occupied flag and colour in step, so change the flag through HandlingOccupy; a
 * tile without a MeshPart still keeps its flag.
 */
#include "match/TileInfo.h"

#include "platform/GameObject.h"
#include "platform/render/MeshPart.h"

void TileInfo::Awake() { rendererToUse = gameObject()->GetComponent<MeshPart>(); }

void TileInfo::HandlingOccupy(bool value) {
    isHolding = value;
    if (rendererToUse) rendererToUse->color = value ? gridUsedMaterial : gridMaterial;
}
