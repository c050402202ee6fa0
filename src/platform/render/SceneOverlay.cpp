/*
 * Keeps one process-wide list of world and overlay pairs, compared by address and without owning
 * either. The destructor takes an overlay off the list, so Of never returns a destroyed one.
 */
#include "platform/render/SceneOverlay.h"

#include <algorithm>
#include <utility>

namespace {
std::vector<std::pair<const World*, SceneOverlay*>>& Registered() {
    static std::vector<std::pair<const World*, SceneOverlay*>> registered;
    return registered;
}
}  // namespace

SceneOverlay::~SceneOverlay() { Unregister(this); }

// Registering again moves the overlay to the end of the order, and to the new world if that
// differs.
void SceneOverlay::Register(const World& world, SceneOverlay* overlay) {
    Unregister(overlay);
    Registered().push_back({&world, overlay});
}

void SceneOverlay::Unregister(SceneOverlay* overlay) {
    auto& all = Registered();
    all.erase(std::remove_if(all.begin(), all.end(), [overlay](const auto& entry) { return entry.second == overlay; }), all.end());
}

std::vector<SceneOverlay*> SceneOverlay::Of(const World& world) {
    std::vector<SceneOverlay*> found;
    for (const auto& [w, overlay] : Registered())
        if (w == &world) found.push_back(overlay);
    return found;
}
