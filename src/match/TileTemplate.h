#pragma once
#include <memory>
#include <string>

#include "platform/ObjectTemplate.h"

// The board tile: a flat, one unit wide box with a TileInfo and a collider for touches.
class TileTemplate : public ObjectTemplate {
public:
    static std::shared_ptr<const TileTemplate> Shared();
    const std::string& Name() const override { return name_; }
    GameObject* Instantiate(World& world, GameObject* parent = nullptr) const override;

private:
    std::string name_ = "Tile";
};
