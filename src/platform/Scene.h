#pragma once
#include <string>

// A loaded scene. Objects belong to the scene of their root; the persistent scene holds the
// objects kept across single loads.
class Scene {
public:
    explicit Scene(std::string n, bool persistent = false) : name(std::move(n)), isPersistent(persistent) {}
    const std::string name;
    const bool isPersistent;
    bool isLoaded = true;
};

enum class LoadSceneMode { Single, Additive };

// Progress of a scene load; done on the frame after the request.
struct SceneLoadOperation {
    std::string sceneName;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool isDone = false;
    bool failed = false;
};
