/*
 * Shares navigation meshes between callers by keying each build on the raw bytes of its input.
 * Under the mutex, Get either finds a slot with the same key and waits for its entry, or adds an
 * empty slot and builds the mesh itself. An empty entry thus marks a build in progress, and
 * publishing it wakes the waiters. Evict and Clear remove only finished slots.
 */
#include "platform/nav/NavMeshCache.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/nav/NavMeshBuilder.h"

namespace {

// Every value the build reads, byte for byte: equal keys give equal meshes.
class KeyWriter {
public:
    void Add(float v) { Raw(&v, sizeof v); }
    void Add(int v) { Raw(&v, sizeof v); }
    void Add(glm::vec3 v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(glm::vec2 v) { Add(v.x), Add(v.y); }
    std::string Take() { return std::move(bytes_); }

private:
    void Raw(const void* p, size_t n) { bytes_.append(static_cast<const char*>(p), n); }
    std::string bytes_;
};

// Obstacles are written in list order, so the same boxes in another order make a different key and
// a build of their own. A field newly read by the builder must be added here, or differing inputs
// would share one mesh.
std::string KeyOf(const NavMeshInput& in, const NavMeshSettings& s) {
    KeyWriter k;
    k.Add(in.groundCenter);
    k.Add(in.groundSize);
    k.Add(int(in.obstacles.size()));
    for (const NavObstacle& o : in.obstacles) {
        k.Add(o.center);
        k.Add(o.size);
        k.Add(o.yaw);
    }
    k.Add(s.cellSize), k.Add(s.cellHeight), k.Add(s.agentRadius), k.Add(s.agentHeight);
    k.Add(s.agentMaxClimb), k.Add(s.agentMaxSlope), k.Add(s.regionMinSize), k.Add(s.regionMergeSize);
    k.Add(s.edgeMaxLength), k.Add(s.edgeMaxError), k.Add(s.vertsPerPoly);
    k.Add(s.detailSampleDistance), k.Add(s.detailSampleMaxError);
    return k.Take();
}

struct Slot {
    std::string key;
    uint64_t lastUse = 0;
    std::shared_ptr<const NavMeshCache::Entry> entry;  // null while its build runs
};

struct Cache {
    std::mutex mutex;
    std::condition_variable built;
    std::vector<std::shared_ptr<Slot>> slots;
    uint64_t clock = 0;
    uint64_t builds = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Makes room for one more slot: drops the least recently used finished one.
void Evict(Cache& c) {
    while (c.slots.size() >= NavMeshCache::kCapacity) {
        auto oldest = c.slots.end();
        for (auto it = c.slots.begin(); it != c.slots.end(); ++it)
            if ((*it)->entry && (oldest == c.slots.end() || (*it)->lastUse < (*oldest)->lastUse)) oldest = it;
        // The list may then grow past kCapacity; a later call trims it once builds have finished.
        if (oldest == c.slots.end()) return;  // every slot is still building
        c.slots.erase(oldest);
    }
}

}  // namespace

std::shared_ptr<const NavMeshCache::Entry> NavMeshCache::Get(const NavMeshInput& input, const NavMeshSettings& settings) {
    Cache& c = TheCache();
    std::string key = KeyOf(input, settings);
    // Holds its own reference, because Evict or Clear may take a finished slot off the list before
    // a waiter wakes up.
    std::shared_ptr<Slot> slot;
    {
        std::unique_lock lock(c.mutex);
        for (const auto& s : c.slots)
            if (s->key == key) slot = s;
        if (slot) {
            slot->lastUse = ++c.clock;
            // The wait releases the mutex, which the building thread needs to publish the entry.
            c.built.wait(lock, [&] { return slot->entry != nullptr; });
            return slot->entry;
        }
        Evict(c);
        slot = std::make_shared<Slot>();
        slot->key = std::move(key);
        slot->lastUse = ++c.clock;
        c.slots.push_back(slot);
        ++c.builds;
    }
    // Built outside the lock: other maps are looked up and built meanwhile.
    NavMeshBuildResult result;
    // Running out of memory here becomes a failed entry. If the exception escaped, the slot would
    // stay empty and its waiters would never return.
    try {
        result = NavMeshBuilder::Build(input, settings);
    } catch (const std::bad_alloc&) {
        result = NavMeshBuildResult{};
        result.status = NavMeshBuildStatus::RecastFailed;
        result.message = "NavMeshBuilder.Build: out of memory";
    }
    auto entry = std::make_shared<Entry>();
    entry->status = result.status;
    entry->message = std::move(result.message);
    entry->polygonCount = result.polygonCount;
    // The shared pointer takes over NavMeshDeleter from the unique one, so the last holder frees
    // the mesh through Detour.
    entry->mesh = std::shared_ptr<dtNavMesh>(std::move(result.navMesh));
    {
        // Set under the mutex so that a waiter cannot miss the wake-up between testing the entry
        // and going to sleep.
        std::lock_guard lock(c.mutex);
        slot->entry = entry;
    }
    c.built.notify_all();
    return entry;
}

uint64_t NavMeshCache::BuildCount() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    return c.builds;
}

void NavMeshCache::Clear() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    // Slots still building stay, so that their waiters are answered.
    c.slots.erase(std::remove_if(c.slots.begin(), c.slots.end(), [](const auto& s) { return s->entry != nullptr; }), c.slots.end());
}
