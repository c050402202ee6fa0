#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/GlProgram.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/SceneOverlay.h"

class GameObject;
class MeshPart;
class ParticleEffect;
class World;

// Draws the 3D scene with OpenGL 3.3: every active, visible MeshPart (lit, coloured, one instanced
// draw per shape; parts with alpha below 1 blended after the solid ones) with sun shadows, and every
// playing ParticleEffect as a glowing shape that grows and fades over its play. The view is the
// world's Camera::main(); without a camera a fixed overview of the battlefield is used. The world's
// SceneOverlays add their marks and tints as the scene is walked. GraphicsSettings::Quality() picks
// the shadows: none on Low, a 1024-texel map with one filtered lookup on Medium, a 2048-texel map
// with a 3x3 filter on High. Low also draws the scene at half the window's resolution and scales
// it up (software renderers spend their time per pixel). The draw calls stay one per shape and
// pass, whatever the unit count.
class SceneRenderer {
public:
    struct Stats {
        int solidParts = 0;
        int blendedParts = 0;
        int effects = 0;
        int overlayMarks = 0;
        int drawCalls = 0;  // instanced draws of the last frame, shadow pass included
        bool usedSceneCamera = false;
        GraphicsQuality quality = GraphicsQuality::High;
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
    // At most one draw per shape in each pass: shadow, solid, blended, glowing and overlay.
    static constexpr int kMostDrawCalls = 5 * 4;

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
        std::vector<Instance> solid[kShapes], blended[kShapes], glowing[kShapes], flat[kShapes];
        glm::vec3 boundsMin{1e9f}, boundsMax{-1e9f};
        void Clear();
    };

    SceneRenderer() = default;
    bool Init(std::string* error);
    class OverlaySink;
    void Gather(World& world, const View& view);
    void Visit(const GameObject& object, const glm::mat4& parentWorld, SceneOverlay::Tint tint);
    void AddPart(const MeshPart& part, const glm::mat4& world, const SceneOverlay::Tint& tint);
    bool EnsureShadowMap(int size);
    bool EnsureReducedTarget(glm::ivec2 size);
    void AddEffect(const ParticleEffect& effect, const glm::mat4& world);
    static Instance MakeInstance(const glm::mat4& model, glm::vec4 color);
    glm::mat4 LightViewProjection() const;
    void Upload(int shape);
    void DrawRange(int shape, size_t first, size_t count);
    void ShadowPass(const glm::mat4& light);
    void ColourPass(const View& view, const glm::mat4& light, glm::ivec2 viewport);

    void PresentReduced(glm::ivec2 viewport);

    GlProgram litProgram_, shadowProgram_, presentProgram_;
    ShapeBuffers shapes_[kShapes];
    unsigned shadowFramebuffer_ = 0, shadowTexture_ = 0;
    int shadowMapSize_ = 0;
    // The half-resolution scene of Low quality: drawn into a texture, then stretched over the
    // window by a full-screen triangle (a blit into the window cannot be used: the window's
    // framebuffer may be multisampled, and a blit into one draws nothing).
    unsigned reducedFramebuffer_ = 0, reducedColour_ = 0, reducedDepth_ = 0, presentVao_ = 0;
    glm::ivec2 reducedSize_{0};
    Batches batches_;
    std::vector<SceneOverlay*> overlays_;
    std::vector<Instance> staging_;
    Stats stats_;
};
