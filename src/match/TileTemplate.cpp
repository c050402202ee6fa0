/*
 * Assembles a board tile in code from a mesh, a collider and a TileInfo, and offers one shared
 * template for it.
 */
#include "match/TileTemplate.h"

#include "match/TileInfo.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshPart.h"

std::shared_ptr<const TileTemplate> TileTemplate::Shared() {
    static auto shared = std::make_shared<const TileTemplate>();
    return shared;
}

GameObject* TileTemplate::Instantiate(World& world, GameObject* parent) const {
    GameObject* tile = world.CreateObject(name_, parent);
    // Kept inactive while its parts are added. MeshPart comes before TileInfo, whose Awake looks
    // it up on the same object.
    tile->SetActive(false);
    auto* mesh = tile->AddComponent<MeshPart>();
    mesh->size = {1.0f, 1.0f, 1.0f};
    tile->AddComponent<BoxCollider>();
    auto* info = tile->AddComponent<TileInfo>();
    // Starts with the look of a free tile, because HandlingOccupy sets a colour only when it is
    // called.
    mesh->color = info->gridMaterial;
    tile->SetActive(true);
    return tile;
}
