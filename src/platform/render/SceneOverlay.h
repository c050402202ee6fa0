#pragma once
#include <glm/glm.hpp>
#include <typeinfo>
#include <vector>

#include "platform/render/MeshPart.h"

class Component;
class World;

// Drawing laid over a world's scene by code that knows what its objects mean (health bars over
// units, the glow of a shot in flight). The drawing back-end hands each overlay the components of
// the types it watches, with their world matrices, as it walks the scene; the overlay adds marks
// and may tint the shapes of that object and everything below it. An overlay only reads the world.
class SceneOverlay {
public:
    enum class Layer {
        Glow,  // unlit, blended, hidden behind nearer solid shapes
        Flat,  // unlit, exact colour, drawn over the whole scene in the order added
    };
    // Shapes below the object are mixed towards colour by amount (0: unchanged, 1: colour).
    struct Tint {
        glm::vec3 color{1.0f};
        float amount = 0.0f;
    };
    class Sink {
    public:
        virtual void Add(MeshShape shape, const glm::mat4& model, glm::vec4 color, Layer layer) = 0;

    protected:
        ~Sink() = default;
    };
    // The view of the frame being drawn: the eye and the world directions of the screen's right
    // and up.
    struct Frame {
        glm::vec3 eye{0.0f}, right{1, 0, 0}, up{0, 1, 0};
    };

    virtual ~SceneOverlay();

    virtual bool Watches(const std::type_info& type) const = 0;
    virtual void Begin(World& world, const Frame& frame) = 0;
    // One active component of a watched type; the returned tint applies to its object's subtree
    // (a nested tint of a larger amount wins).
    virtual Tint Visit(const Component& component, const glm::mat4& world, Sink& sink) = 0;
    virtual void End(Sink& sink) = 0;

    // The overlays of a world, in the order registered. Main thread only.
    static void Register(const World& world, SceneOverlay* overlay);
    static void Unregister(SceneOverlay* overlay);
    static std::vector<SceneOverlay*> Of(const World& world);
};
