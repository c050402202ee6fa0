/*
 * Draws one frame of a World with instanced OpenGL. Render picks a view, walks the object tree to
 * sort the parts to draw into lists per shape, uploads the lists of a shape into one instance
 * buffer, then runs a depth pass from the sun and a colour pass. A buffer holds solid, blended,
 * glowing and flat instances in that order, and the colour pass finds a list by adding up the
 * sizes before it, so upload and drawing must agree. At low quality the shadow pass is skipped and
 * the scene is drawn at half size, then stretched over the viewport.
 */
#include "platform/desktop/SceneRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <typeinfo>

#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/World.h"
#include "platform/desktop/ShapeMeshes.h"
#include "platform/physics/Camera.h"
#include "platform/render/MeshPart.h"

namespace {
// Low shares the 1024 size, so Init can create a shadow map at any quality.
int ShadowMapSizeOf(GraphicsQuality quality) { return quality == GraphicsQuality::High ? 2048 : 1024; }
constexpr float kSolidAlpha = 0.995f;  // parts at least this opaque are drawn solid and cast shadows
// Unit length, because the shader uses it directly in dot products and LightViewProjection
// measures its distance along it.
const glm::vec3 kTowardsSun = glm::normalize(glm::vec3(-0.45f, 1.0f, -0.35f));

// A full-screen triangle from the vertex number alone, sampling the half-resolution scene.
const char* kPresentVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
// Alpha is written as 1, so the alpha that blending left in the reduced texture does not reach the
// window.
const char* kPresentFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

// Locations 0 and 1 advance per vertex, 2 to 5 per instance; the numbers must match Init and
// DrawRange. The model matrix arrives as three rows, so each world coordinate is one dot product.
// A mirroring model has a negative determinant, which would turn the cofactor normals inwards,
// hence the sign flip. vLocal stays unscaled for the rim of translucent parts.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uLight;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vLocal;
out vec4 vColor;
out vec4 vLight;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vLocal = aPosition;
    vec4 world = vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
    vWorld = world.xyz;
    // Normals through the cofactor matrix of the linear part (the inverse transpose up to scale).
    vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x), c1 = vec3(iRow0.y, iRow1.y, iRow2.y), c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
    vec3 n = cross(c1, c2) * aNormal.x + cross(c2, c0) * aNormal.y + cross(c0, c1) * aNormal.z;
    vNormal = dot(c0, cross(c1, c2)) < 0.0 ? -n : n;
    vColor = iColor;
    vLight = uLight * world;
    gl_Position = uViewProjection * world;
}
)";

// Glowing (uGlow 1) and flat (uGlow 2) instances return early, without light or fog. Fog starts 70
// units from the eye and stops growing at 0.6: at 100 units it is (100 - 70) / 120 = 0.25, and
// from 142 units on it stays at 0.6. Points outside the shadow map count as lit. The small amount
// taken off the depth before each lookup keeps a surface from shadowing itself.
const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec3 vLocal;
in vec4 vColor;
in vec4 vLight;
uniform int uBlended;
uniform int uBoxShape;
uniform vec3 uTowardsSun;
uniform vec3 uEye;
uniform vec3 uSky;
uniform int uGlow;
uniform int uShadows;  // 0 none, 1 one filtered lookup, 2 a 3x3 filter
uniform int uDetail;   // ground mottling, rim and shine
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

// Smooth value noise over the ground plane, 0..1.
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}

float Lit() {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    if (uShadows == 1) return texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - 0.0015));
    return sum / 9.0;
}

void main() {
    float distanceToEye = length(uEye - vWorld);
    float fog = clamp((distanceToEye - 70.0) / 120.0, 0.0, 0.6);
    if (uGlow == 2) {
        fragColor = vColor;
        return;
    }
    if (uGlow == 1) {
        vec3 glow = min(vColor.rgb * 1.25 + 0.08, vec3(1.0));
        fragColor = vec4(glow, vColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float sun = max(dot(n, uTowardsSun), 0.0) * Lit();
    vec3 ambient = mix(vec3(0.26, 0.25, 0.24), vec3(0.40, 0.44, 0.52), n.y * 0.5 + 0.5);
    float rim = 0.0, shine = 0.0, mottle = 0.0;
    if (uDetail == 1) {
        vec3 toEye = normalize(uEye - vWorld);
        rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.12;
        vec3 halfway = normalize(toEye + uTowardsSun);
        shine = pow(max(dot(n, halfway), 0.0), 24.0) * 0.12 * sun;
        // Surfaces facing up get a faint mottling so wide ground does not look flat.
        mottle = n.y > 0.8 ? (Noise(vWorld.xz * 0.18) * 0.6 + Noise(vWorld.xz * 0.9) * 0.4 - 0.5) * 0.14 : 0.0;
    }
    vec3 albedo = vColor.rgb * (1.0 + mottle);
    float alpha = vColor.a;
    if (uBlended == 1) {
        // Translucent parts get a darker, denser rim so that panels read on any ground.
        float edge = uBoxShape == 1 ? max(abs(vLocal.x), abs(vLocal.z)) : length(vLocal.xz);
        float frame = smoothstep(0.38, 0.5, edge);
        albedo *= 1.0 - 0.4 * frame;
        alpha = min(1.0, alpha + 0.3 * frame);
    }
    vec3 colour = albedo * (ambient + vec3(1.0, 0.96, 0.88) * sun * 0.68) + vec3(rim + shine);
    fragColor = vec4(mix(min(colour, vec3(1.0)), uSky, fog), alpha);
}
)";

// Reads the same attribute locations as kLitVertex, leaving out normal and colour, so both passes
// can share one vertex array per shape. The positions must be computed alike, or shadows would
// come loose from their parts.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
uniform mat4 uLight;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uLight * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";

// Writes no colour; the depth that the rasteriser stores is the whole result.
const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// MeshShape::None has no list of its own, so callers must reject or replace it before using the
// index.
int ShapeIndex(MeshShape shape) { return int(shape) - 1; }  // Box = 0 ... Cone = 3

// The inverse of ShapeIndex; both rely on the shapes keeping consecutive enum values from Box = 1.
MeshShape ShapeOfIndex(int index) { return MeshShape(index + 1); }
}  // namespace

void SceneRenderer::Batches::Clear() {
    for (int s = 0; s < kShapes; ++s) {
        solid[s].clear();
        blended[s].clear();
        glowing[s].clear();
        flat[s].clear();
    }
    // Inverted bounds: the first solid part replaces both ends, and a frame without one is
    // recognised by min being greater than max.
    boundsMin = glm::vec3(1e9f);
    boundsMax = glm::vec3(-1e9f);
}

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string* error) {
    std::unique_ptr<SceneRenderer> renderer(new SceneRenderer());
    // On failure the half-built renderer is destroyed on return, which releases what Init had
    // created so far.
    if (!renderer->Init(error)) return nullptr;
    return renderer;
}

// Needs the OpenGL context to be current still. The glDelete calls ignore the name 0, so objects
// that were never created do no harm.
SceneRenderer::~SceneRenderer() {
    for (ShapeBuffers& s : shapes_) {
        glDeleteBuffers(1, &s.vertexBuffer);
        glDeleteBuffers(1, &s.indexBuffer);
        glDeleteBuffers(1, &s.instanceBuffer);
        glDeleteVertexArrays(1, &s.vao);
    }
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &reducedFramebuffer_);
    glDeleteTextures(1, &reducedColour_);
    glDeleteRenderbuffers(1, &reducedDepth_);
    glDeleteVertexArrays(1, &presentVao_);
}

// Makes the half-size colour and depth target fit the given size, rebuilding it only when the size
// changes. Leaves framebuffer 0 bound after a rebuild.
bool SceneRenderer::EnsureReducedTarget(glm::ivec2 size) {
    if (size == reducedSize_ && reducedFramebuffer_) return true;
    glDeleteFramebuffers(1, &reducedFramebuffer_);
    glDeleteTextures(1, &reducedColour_);
    glDeleteRenderbuffers(1, &reducedDepth_);
    reducedSize_ = size;
    glGenTextures(1, &reducedColour_);
    glBindTexture(GL_TEXTURE_2D, reducedColour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, so the default mipmapped minifying filter would leave the texture
    // incomplete; linear filtering also smooths the enlargement.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &reducedDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, reducedDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &reducedFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, reducedFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, reducedColour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, reducedDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A size of zero never matches a request, which is at least 1 by 1, so the next call tries
    // again.
    if (!complete) reducedSize_ = glm::ivec2(0);
    return complete;
}

// Stretches the reduced colour texture over the framebuffer bound by the caller.
void SceneRenderer::PresentReduced(glm::ivec2 viewport) {
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_DEPTH_TEST);
    // The triangle winds counter-clockwise, which is a back face under the clockwise setting made
    // in Render; with culling on nothing would appear.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(presentProgram_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, reducedColour_);
    glUniform1i(presentProgram_.Uniform("uScene"), 0);
    glBindVertexArray(presentVao_);
    // Vertex numbers 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), a triangle that covers the
    // whole screen without a diagonal seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Recreates the depth texture and its framebuffer when the wanted size changes, as when the
// quality moves between High (2048) and Medium (1024).
bool SceneRenderer::EnsureShadowMap(int size) {
    if (size == shadowMapSize_) return true;
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowTexture_);
    shadowMapSize_ = size;
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode is what sampler2DShadow needs: a lookup returns how far the point passes the
    // depth test, 1 for lit, instead of the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; OpenGL 3.3
    // would otherwise call the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// Builds the programs first, then the vertex arrays and static meshes, then the shadow map. The
// first failure ends it with a message in *error.
bool SceneRenderer::Init(std::string* error) {
    if (const GLubyte* name = glGetString(GL_RENDERER)) GraphicsSettings::SetRendererName(reinterpret_cast<const char*>(name));
    if (!litProgram_.Build(kLitVertex, kLitFragment, error)) return false;
    if (!shadowProgram_.Build(kShadowVertex, kShadowFragment, error)) return false;
    if (!presentProgram_.Build(kPresentVertex, kPresentFragment, error)) return false;
    // Holds no attributes, but the core profile refuses to draw without a bound vertex array.
    glGenVertexArrays(1, &presentVao_);
    for (int s = 0; s < kShapes; ++s) {
        const ShapeMesh mesh = ShapeMesh::Of(ShapeOfIndex(s));
        ShapeBuffers& b = shapes_[s];
        glGenVertexArrays(1, &b.vao);
        glBindVertexArray(b.vao);
        glGenBuffers(1, &b.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(ShapeMesh::Vertex)), mesh.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeMesh::Vertex), (void*)offsetof(ShapeMesh::Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeMesh::Vertex), (void*)offsetof(ShapeMesh::Vertex, normal));
        glGenBuffers(1, &b.indexBuffer);
        // The vertex array records this binding, so it must be made while b.vao is bound;
        // DrawRange never binds the index buffer itself.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(unsigned)), mesh.indices.data(), GL_STATIC_DRAW);
        b.indexCount = int(mesh.indices.size());
        glGenBuffers(1, &b.instanceBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, b.instanceBuffer);
        // Only enabled and set to advance once per instance here; DrawRange sets the pointers,
        // since they depend on the list being drawn.
        for (int attribute = 2; attribute <= 5; ++attribute) {
            glEnableVertexAttribArray(GLuint(attribute));
            glVertexAttribDivisor(GLuint(attribute), 1);
        }
    }
    // Unbound so that later index buffer bindings cannot change the last shape's array.
    glBindVertexArray(0);

    // Created even at low quality, so that a driver that cannot provide it is noticed at start-up.
    if (!EnsureShadowMap(ShadowMapSizeOf(GraphicsSettings::Quality()))) {
        if (error) *error = "the shadow map framebuffer is not complete";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- view

SceneRenderer::View SceneRenderer::DefaultView(float aspect) {
    View v;
    // The eye is 40 up and 45 behind the target, about 60 units away and looking down by about 42
    // degrees.
    v.eye = {0.0f, 40.0f, -46.0f};
    const glm::vec3 target{0.0f, 0.0f, -1.0f};
    // The game's world has +z ahead and +x to the right of the viewer; mirror x for OpenGL's
    // right-handed view so that team 1's right stays on the right of the screen.
    v.view = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * glm::lookAt(v.eye, target, glm::vec3(0, 1, 0));
    v.projection = glm::perspective(glm::radians(45.0f), aspect, 0.5f, 400.0f);
    return v;
}

// Uses the scene's main camera or, without one, DefaultView. fromScene may be null; otherwise it
// tells which was used.
SceneRenderer::View SceneRenderer::ViewOf(World& world, float aspect, bool* fromScene) {
    Camera* camera = Camera::main(world);
    if (fromScene) *fromScene = camera != nullptr;
    if (!camera) return DefaultView(aspect);
    View v;
    v.view = camera->viewMatrix();
    v.projection = camera->projectionMatrix();
    // The shader measures fog and shine from this point, so it must belong to the same camera as
    // the matrices.
    v.eye = camera->transform().position();
    return v;
}

// ---------------------------------------------------------------- gathering

namespace {
// The object's transform relative to its parent: translation, rotation, then scale.
glm::mat4 LocalMatrix(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.localRotation);
    // Scaling the columns equals rotation times scale, so the scale acts along the object's own
    // axes before it is turned.
    m[0] *= t.localScale.x;
    m[1] *= t.localScale.y;
    m[2] *= t.localScale.z;
    m[3] = glm::vec4(t.localPosition, 1.0f);
    return m;
}
}  // namespace

// GLM stores columns, so the transpose makes rows[0] to rows[2] the model's first three rows. The
// fourth is (0, 0, 0, 1) for these transforms and is left out; the vertex shaders put it back.
SceneRenderer::Instance SceneRenderer::MakeInstance(const glm::mat4& model, glm::vec4 color) {
    Instance instance;
    const glm::mat4 rows = glm::transpose(model);
    instance.row0 = rows[0];
    instance.row1 = rows[1];
    instance.row2 = rows[2];
    instance.color = color;
    return instance;
}

// Lets overlays add marks to the renderer's lists without seeing them. It holds nothing but the
// reference, so Gather and Visit can each make their own. Marks go to the glowing or flat lists
// only, so they cast no shadow and do not widen the bounds used for the light.
class SceneRenderer::OverlaySink final : public SceneOverlay::Sink {
public:
    explicit OverlaySink(SceneRenderer& renderer) : renderer_(renderer) {}
    void Add(MeshShape shape, const glm::mat4& model, glm::vec4 color, SceneOverlay::Layer layer) override {
        if (shape == MeshShape::None || color.a <= 0.0f) return;
        auto& lists = layer == SceneOverlay::Layer::Flat ? renderer_.batches_.flat : renderer_.batches_.glowing;
        lists[ShapeIndex(shape)].push_back(MakeInstance(model, color));
        ++renderer_.stats_.overlayMarks;
    }

private:
    SceneRenderer& renderer_;
};

// Fills the lists and counts for one frame. Overlays get Begin before the walk, Visit for watched
// components during it and End after it, so that End can add marks based on all they have seen.
void SceneRenderer::Gather(World& world, const View& view) {
    batches_.Clear();
    // Render has already stored this through ViewOf, so it must survive the reset of the
    // statistics.
    const bool usedSceneCamera = stats_.usedSceneCamera;
    stats_ = Stats{};
    stats_.usedSceneCamera = usedSceneCamera;
    overlays_ = SceneOverlay::Of(world);
    OverlaySink sink(*this);
    SceneOverlay::Frame frame;
    frame.eye = view.eye;
    // The view matrix's first two rows are the world directions of the screen's right and up.
    frame.right = glm::normalize(glm::vec3(view.view[0][0], view.view[1][0], view.view[2][0]));
    // Normalised because a view matrix may carry scale; the mirrored x of DefaultView is kept, so
    // right stays right on screen.
    frame.up = glm::normalize(glm::vec3(view.view[0][1], view.view[1][1], view.view[2][1]));
    for (SceneOverlay* overlay : overlays_) overlay->Begin(world, frame);
    // Starts at active root objects only; Visit reaches the children, which would otherwise be
    // drawn twice.
    for (const auto& object : world.Objects())
        if (object && !object->parentObject() && object->activeInHierarchy()) Visit(*object, glm::mat4(1.0f), {});
    for (SceneOverlay* overlay : overlays_) overlay->End(sink);
    // Counted after End, when the lists are final.
    for (int s = 0; s < kShapes; ++s) {
        stats_.solidParts += int(batches_.solid[s].size());
        stats_.blendedParts += int(batches_.blended[s].size());
    }
}

// Walks an active subtree once, each object's world matrix built from its parent's. Only the exact
// classes MeshPart and ParticleEffect are drawn; components of the types an overlay watches are
// handed to it first, and its tint carries down the subtree.
void SceneRenderer::Visit(const GameObject& object, const glm::mat4& parentWorld, SceneOverlay::Tint tint) {
    // The parent's matrix stands on the left, so a child's transform is applied first and its
    // parent's after it.
    const glm::mat4 world = parentWorld * LocalMatrix(object.transform);
    if (!overlays_.empty()) {
        OverlaySink sink(*this);
        for (const auto& component : object.components()) {
            const Component* c = component.get();
            for (SceneOverlay* overlay : overlays_)
                if (overlay->Watches(typeid(*c))) {
                    // The strongest tint wins and a tie keeps the earlier one: with 0.3 inherited,
                    // an own tint of 0.5 replaces it, while 0.2 is ignored. The tint is passed by
                    // value, so siblings do not affect each other.
                    const SceneOverlay::Tint own = overlay->Visit(*c, world, sink);
                    if (own.amount > tint.amount) tint = own;
                }
        }
    }
    // A second loop, so that a tint found on any component reaches all parts of this object,
    // whatever their order.
    for (const auto& component : object.components()) {
        const Component* c = component.get();
        if (typeid(*c) == typeid(MeshPart))
            AddPart(static_cast<const MeshPart&>(*c), world, tint);
        else if (typeid(*c) == typeid(ParticleEffect))
            AddEffect(static_cast<const ParticleEffect&>(*c), world);
    }
    // activeSelf is enough here, because the walk only gets this far below active ancestors.
    for (const Transform* child : object.transform.children())
        if (child->gameObject()->activeSelf()) Visit(*child->gameObject(), world, tint);
}

void SceneRenderer::AddPart(const MeshPart& part, const glm::mat4& world, const SceneOverlay::Tint& tint) {
    if (!part.enabled() || !part.visible || part.shape == MeshShape::None || part.color.a <= 0.0f) return;
    // The size is applied to a copy, so it stretches this part alone and not the object's
    // children.
    glm::mat4 model = world;
    model[0] *= part.size.x;
    model[1] *= part.size.y;
    model[2] *= part.size.z;
    const int s = ShapeIndex(part.shape);
    glm::vec4 color = part.color;
    // Only the colour is mixed; alpha stays, so a tint never moves a part between the solid and
    // blended lists.
    if (tint.amount > 0.0f) color = glm::vec4(glm::mix(glm::vec3(color), tint.color, std::min(tint.amount, 1.0f)), color.a);
    // An alpha of 0.99 goes to the blended list, 0.996 to the solid one. Blended parts return
    // before the bounds are widened, since they cast no shadow.
    if (part.color.a < kSolidAlpha) {
        batches_.blended[s].push_back(MakeInstance(model, color));
        return;
    }
    batches_.solid[s].push_back(MakeInstance(model, color));
    // The last column is the part's centre; its extent is covered by the margin in
    // LightViewProjection.
    const glm::vec3 at(model[3]);
    batches_.boundsMin = glm::min(batches_.boundsMin, at);
    batches_.boundsMax = glm::max(batches_.boundsMax, at);
}

void SceneRenderer::AddEffect(const ParticleEffect& effect, const glm::mat4& world) {
    if (!effect.enabled() || !effect.IsPlaying()) return;
    MeshShape shape = MeshShapeFromName(effect.shape.c_str());
    // An unknown shape name still shows the effect, as a sphere.
    if (shape == MeshShape::None) shape = MeshShape::Sphere;
    const float t = effect.Progress();
    // Grows fast at first, then slower, while the alpha below fades out. With size 2 and t = 0.25
    // the scale is 2 * (0.35 + 0.65 * 0.5) = 1.35 and the alpha 0.85 * 0.75^1.5, about 0.55. Needs
    // t within 0 to 1, or the root or the power is not a number.
    const float size = std::max(0.05f, effect.size) * (0.35f + 0.65f * std::sqrt(t));
    glm::mat4 model = glm::scale(glm::mat4(1.0f), glm::vec3(size));
    // Takes over the position only; the object's rotation and scale do not affect the effect.
    model[3] = world[3];
    batches_.glowing[ShapeIndex(shape)].push_back(MakeInstance(model, glm::vec4(effect.color, 0.85f * std::pow(1.0f - t, 1.5f))));
    ++stats_.effects;
}

// Builds an orthographic view from the sun that encloses a sphere around this frame's solid parts.
// ShadowPass and ColourPass must get the same matrix, or lookups would miss the stored depths.
glm::mat4 SceneRenderer::LightViewProjection() const {
    glm::vec3 lo = batches_.boundsMin, hi = batches_.boundsMax;
    // No solid part this frame: a point at the origin, which gives the minimum radius of 10.
    if (lo.x > hi.x) lo = hi = glm::vec3(0.0f);
    // Limits the area so that a far-off part does not spread the map's texels too thinly.
    lo = glm::max(lo, glm::vec3(-120.0f));
    hi = glm::min(hi, glm::vec3(120.0f));
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // Half the diagonal plus 6 for the parts' own extents. Bounds from (-20, 0, -20) to (20, 0,
    // 20) give 28.3 + 6 = 34.3.
    const float radius = std::max(10.0f, glm::length(hi - lo) * 0.5f + 6.0f);
    const glm::mat4 view = glm::lookAt(centre + kTowardsSun * (radius * 2.0f), centre, glm::vec3(0, 1, 0));
    // The eye is 2 radii from the centre, so the sphere spans depths of 1 to 3 radii, inside the
    // far plane at 4.
    return glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 4.0f) * view;
}

// ---------------------------------------------------------------- drawing

void SceneRenderer::Upload(int shape) {
    // Joins the four lists in the order that ColourPass counts on; ShadowPass relies on the solid
    // ones coming first.
    staging_.clear();
    for (auto* list : {&batches_.solid[shape], &batches_.blended[shape], &batches_.glowing[shape], &batches_.flat[shape]})
        staging_.insert(staging_.end(), list->begin(), list->end());
    ShapeBuffers& b = shapes_[shape];
    glBindBuffer(GL_ARRAY_BUFFER, b.instanceBuffer);
    const size_t bytes = staging_.size() * sizeof(Instance);
    // At least doubles the buffer, so that slow growth does not reallocate each frame: 101
    // instances with room for 100 make room for 200. The old contents may go, as everything is
    // written again below.
    if (staging_.size() > b.instanceCapacity) {
        b.instanceCapacity = std::max(staging_.size(), b.instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.instanceCapacity * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), staging_.data());
}

// Draws count instances of a shape, starting at instance first of its buffer.
void SceneRenderer::DrawRange(int shape, size_t first, size_t count) {
    if (count == 0) return;
    ShapeBuffers& b = shapes_[shape];
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.instanceBuffer);
    // OpenGL 3.3 has no base instance for instanced draws, so the attribute pointers are moved
    // instead: with 10 solid instances, the blended list starts 10 * sizeof(Instance) bytes in.
    const size_t base = first * sizeof(Instance);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, row0)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, row1)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, row2)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++stats_.drawCalls;
}

// Stores the depth of solid parts as seen from the sun. Needs Upload to have run and leaves
// framebuffer 0 bound.
void SceneRenderer::ShadowPass(const glm::mat4& light) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowMapSize_, shadowMapSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadowProgram_.id());
    glUniformMatrix4fv(shadowProgram_.Uniform("uLight"), 1, GL_FALSE, glm::value_ptr(light));
    // Pushes the stored depths slightly away from the sun, more on steep surfaces, to avoid
    // speckled self-shadowing.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    for (int s = 0; s < kShapes; ++s) DrawRange(s, 0, batches_.solid[s].size());
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws into the framebuffer bound by the caller, in the order solid, blended, glowing, flat.
void SceneRenderer::ColourPass(const View& view, const glm::mat4& light, glm::ivec2 viewport) {
    glViewport(0, 0, viewport.x, viewport.y);
    // The same colour as the fog, so distant parts fade towards the background.
    glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(litProgram_.id());
    const glm::mat4 viewProjection = view.projection * view.view;
    glUniformMatrix4fv(litProgram_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(litProgram_.Uniform("uLight"), 1, GL_FALSE, glm::value_ptr(light));
    glUniform3fv(litProgram_.Uniform("uTowardsSun"), 1, glm::value_ptr(kTowardsSun));
    glUniform3fv(litProgram_.Uniform("uEye"), 1, glm::value_ptr(view.eye));
    glUniform3fv(litProgram_.Uniform("uSky"), 1, glm::value_ptr(kSkyColor));
    // Read from the statistics, not the settings, because Render may have lowered it for this
    // frame.
    const GraphicsQuality quality = stats_.quality;
    glUniform1i(litProgram_.Uniform("uShadows"), quality == GraphicsQuality::Low ? 0 : quality == GraphicsQuality::Medium ? 1 : 2);
    glUniform1i(litProgram_.Uniform("uDetail"), quality == GraphicsQuality::Low ? 0 : 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(litProgram_.Uniform("uShadowMap"), 0);

    // Uniforms keep their values between frames, and the previous frame ended with uGlow at 2.
    glUniform1i(litProgram_.Uniform("uGlow"), 0);
    glUniform1i(litProgram_.Uniform("uBlended"), 0);
    glEnable(GL_CULL_FACE);
    for (int s = 0; s < kShapes; ++s) DrawRange(s, 0, batches_.solid[s].size());
    // From here on both sides are drawn, so the far faces of translucent shapes show through.
    glDisable(GL_CULL_FACE);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent instances are still hidden by solid ones but leave no depth, as they are not
    // sorted and would otherwise cut holes in each other.
    glDepthMask(GL_FALSE);
    glUniform1i(litProgram_.Uniform("uBlended"), 1);
    for (int s = 0; s < kShapes; ++s) {
        // Boxes get a square rim, other shapes a round one.
        glUniform1i(litProgram_.Uniform("uBoxShape"), ShapeOfIndex(s) == MeshShape::Box ? 1 : 0);
        DrawRange(s, batches_.solid[s].size(), batches_.blended[s].size());
    }
    glUniform1i(litProgram_.Uniform("uBlended"), 0);
    glUniform1i(litProgram_.Uniform("uGlow"), 1);
    for (int s = 0; s < kShapes; ++s) DrawRange(s, batches_.solid[s].size() + batches_.blended[s].size(), batches_.glowing[s].size());
    // Overlay marks over everything, in the order they were added.
    glDisable(GL_DEPTH_TEST);
    glUniform1i(litProgram_.Uniform("uGlow"), 2);
    for (int s = 0; s < kShapes; ++s)
        DrawRange(s, batches_.solid[s].size() + batches_.blended[s].size() + batches_.glowing[s].size(), batches_.flat[s].size());
    glEnable(GL_DEPTH_TEST);
    // Must be on again before the next frame, because glClear leaves the depth buffer untouched
    // while depth writes are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws the world into framebuffer 0. The view comes first because overlays need it in Gather, and
// the upload comes before both passes because they read the same buffers.
void SceneRenderer::Render(World& world, glm::ivec2 viewport) {
    const float aspect = viewport.y > 0 ? float(viewport.x) / float(viewport.y) : 1.0f;
    const View view = ViewOf(world, aspect, &stats_.usedSceneCamera);
    Gather(world, view);
    // Set after Gather, which resets the statistics.
    stats_.quality = GraphicsSettings::Quality();
    const bool shadows = stats_.quality != GraphicsQuality::Low && EnsureShadowMap(ShadowMapSizeOf(stats_.quality));
    // Without a shadow map the frame falls back to low quality, including its half-size target.
    if (!shadows && stats_.quality != GraphicsQuality::Low) stats_.quality = GraphicsQuality::Low;
    const glm::mat4 light = LightViewProjection();
    for (int s = 0; s < kShapes; ++s) Upload(s);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The views mirror the game's left-handed world, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    if (shadows) ShadowPass(light);
    // 1280 by 720 becomes 640 by 360; the lower limit of 1 keeps a tiny window from asking for an
    // empty texture.
    const glm::ivec2 reduced = glm::max(viewport / 2, glm::ivec2(1));
    // If the reduced target cannot be made, low quality is drawn straight at full size.
    if (stats_.quality == GraphicsQuality::Low && EnsureReducedTarget(reduced)) {
        glBindFramebuffer(GL_FRAMEBUFFER, reducedFramebuffer_);
        ColourPass(view, light, reduced);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        PresentReduced(viewport);
    } else {
        ColourPass(view, light, viewport);
    }
    // Puts back the default winding and releases the bindings, so that later drawing does not
    // inherit them.
    glBindVertexArray(0);
    glUseProgram(0);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
}
