#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/nav/NavTypes.h"

// Navigation meshes built once per process. NavMeshBuilder is a pure function of the geometry and
// the settings, so the first request for a map builds its mesh and every later one, on any
// thread, gets that same mesh: battles fought one after another or side by side (a balance run,
// the server's re-simulations) skip the build.
//
// A cached mesh is shared and read only: Detour queries and crowds read a dtNavMesh and never
// change it, so any number of them may use one mesh at once from several threads. Nothing may
// change a mesh taken from here (no tiles added or removed, no polygon flags set).
//
// The cache keeps the kCapacity meshes used last; a mesh dropped from it lives on as long as a
// navigation system still holds it.
class NavMeshCache {
public:
    struct Entry {
        NavMeshBuildStatus status = NavMeshBuildStatus::Ok;
        std::string message;  // why the build failed; empty when it succeeded
        int polygonCount = 0;
        std::shared_ptr<dtNavMesh> mesh;  // null when the build failed
        bool ok() const { return status == NavMeshBuildStatus::Ok; }
    };

    static constexpr size_t kCapacity = 16;

    // The mesh of this geometry under these settings, built now when no earlier call built it.
    // Concurrent calls for the same geometry wait for one build and share its mesh. A failed
    // build is kept too: the same input fails the same way.
    static std::shared_ptr<const Entry> Get(const NavMeshInput& input, const NavMeshSettings& settings);

    // Builds made so far in this process (cache misses), for tests and benchmarks.
    static uint64_t BuildCount();
    // Forgets every cached mesh (meshes still held elsewhere stay valid).
    static void Clear();
};
