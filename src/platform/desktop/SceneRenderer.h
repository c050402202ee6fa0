#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/GlProgram.h"

class GameObject;
class MeshPart;
class ParticleEffect;
class World;

// Draws the 3D scene with OpenGL 3.3: every active, visible MeshPart (lit, coloured, one instanced
// draw per shape; parts with alpha below 1 blended after the solid ones) with sun shadows, and every
// playing ParticleEffect as a glowing shape that grows and fades over its play. The view is the
// world's Camera::main(); without a camera a fixed overview of the battlefield is used.
class SceneRenderer {
public:
    struct Stats {
        int solidParts = 0;
        int blendedParts = 0;
        int effects = 0;
        bool usedSceneCamera = false;
    };
    struct View {
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
        glm::vec3 eye{0.0f};
    };

    // Null with *error when the shaders cannot be built. Needs a current OpenGL 3.3 context.
    static std::unique_ptr<SceneRenderer> Create(std::string* error);
    ~SceneRenderer();

    // Draws into the bound framebuffer over the viewport (pixels).
    void Render(World& world, glm::ivec2 viewport);
    const Stats& stats() const { return stats_; }

    // The overview used when the world has no camera: from behind team 1's side, looking across
    // the battlefield towards team 2.
    static View DefaultView(float aspect);
    static View ViewOf(World& world, float aspect, bool* fromScene);

    static constexpr glm::vec3 kSkyColor{0.56f, 0.70f, 0.84f};

private:
    struct Instance {
        glm::vec4 row0, row1, row2;  // the model matrix's first three rows (an affine transform)
        glm::vec4 color;
    };
    struct ShapeBuffers {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0, instanceBuffer = 0;
        int indexCount = 0;
        size_t instanceCapacity = 0;
    };
    static constexpr int kShapes = 4;  // box, cylinder, sphere, cone
    struct Batches {
        std::vector<Instance> solid[kShapes], blended[kShapes], glowing[kShapes];
        glm::vec3 boundsMin{1e9f}, boundsMax{-1e9f};
        void Clear();
    };

    SceneRenderer() = default;
    bool Init(std::string* error);
    void Gather(World& world);
    void Visit(const GameObject& object, const glm::mat4& parentWorld);
    void AddPart(const MeshPart& part, const glm::mat4& world);
    void AddEffect(const ParticleEffect& effect, const glm::mat4& world);
    static Instance MakeInstance(const glm::mat4& model, glm::vec4 color);
    glm::mat4 LightViewProjection() const;
    void Upload(int shape);
    void DrawRange(int shape, size_t first, size_t count);
    void ShadowPass(const glm::mat4& light);
    void ColourPass(const View& view, const glm::mat4& light, glm::ivec2 viewport);

    GlProgram litProgram_, shadowProgram_;
    ShapeBuffers shapes_[kShapes];
    unsigned shadowFramebuffer_ = 0, shadowTexture_ = 0;
    Batches batches_;
    std::vector<Instance> staging_;
    Stats stats_;
};
