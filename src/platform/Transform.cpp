/*
 * Composes and converts positions, rotations and scales through a tree of transforms. Only local
 * values are stored: world values are worked out by climbing the parents, and setting a world
 * value converts it back to a local one under the current parent. SetParent and SetSiblingIndex
 * keep the parent pointer and the parent's child list in step. The free functions convert between
 * Euler angles, directions and quaternions.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/GameObject.h"

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
}

// The rightmost factor acts first. QuatToEuler reads its angles from the matrix of exactly this
// product, so the two must change together.
glm::quat EulerToQuat(const glm::vec3& d) {
    glm::quat qx = glm::angleAxis(d.x * kDeg, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(d.y * kDeg, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(d.z * kDeg, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // Inverse of EulerToQuat (y * x * z order).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // GLM indexes the column first: this is row 1 of column 2, which holds -sin(x) for the y * x *
    // z product.
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin would give NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of pitch cos(x) nears zero and yaw and roll turn about the same
    // axis, so the other branch puts the whole turn into y and leaves z at 0.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float deg) {
        // fmod keeps the sign, so -30 needs the extra turn to become 330.
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        return deg;
    };
    return {wrap(x / kDeg), wrap(y / kDeg), wrap(z / kDeg)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    // A direction too short to normalize gives the identity rotation.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    // With forward along up the cross product vanishes and x stands in as the right axis: for both
    // at (0, 1, 0), u becomes (0, 0, -1).
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

glm::mat4 Transform::localToWorld() const {
    // Read from the right: scale, then rotate, then move.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->localToWorld() * local : local;
}

glm::vec3 Transform::PositionUnderParent() const {
    // Under an unrotated parent at (10, 0, 0) with scale 2, a local (1, 0, 0) lies at (12, 0, 0).
    return parent_->position() + parent_->rotation() * (parent_->lossyScale() * localPosition);
}

Transform::~Transform() = default;

// Meant for a transform without a parent: the cache is checked against its own local values only
// and would miss a move of an ancestor. The reference shows new contents once a later call
// recomputes.
const glm::mat4& Transform::WorldToLocalOfRoot() const {
    InverseCache* c = inverse_.get();
    // The cache holds for the very same bits (a NaN or a -0 included), so they are compared as bits.
    // NOLINTBEGIN(bugprone-suspicious-memory-comparison)
    if (c && std::memcmp(&c->position, &localPosition, sizeof localPosition) == 0 &&
        std::memcmp(&c->rotation, &localRotation, sizeof localRotation) == 0 && std::memcmp(&c->scale, &localScale, sizeof localScale) == 0)
        return c->worldToLocal;
    // NOLINTEND(bugprone-suspicious-memory-comparison)
    if (!c) inverse_ = std::make_unique<InverseCache>(), c = inverse_.get();
    c->position = localPosition;
    c->rotation = localRotation;
    c->scale = localScale;
    c->worldToLocal = glm::inverse(localToWorld());
    return c->worldToLocal;
}

void Transform::SetPositionUnderParent(const glm::vec3& world) {
    const glm::vec4 w(world, 1.0f);
    // A parent that is itself a root can reuse its cached inverse; a deeper one is inverted on
    // each call.
    if (!parent_->parent_)
        localPosition = glm::vec3(parent_->WorldToLocalOfRoot() * w);
    else
        localPosition = glm::vec3(glm::inverse(parent_->localToWorld()) * w);
}

void Transform::SetRotationUnderParent(const glm::quat& world) { localRotation = glm::inverse(parent_->rotation()) * world; }

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    SetRotation(LookRotation(worldTarget - position(), worldUp));
}

void Transform::Rotate(const glm::vec3& axis, float degrees) {
    // Multiplying on the right makes the axis a local one, and normalizing stops rounding from
    // building up over many calls. The axis must not have zero length.
    localRotation = glm::normalize(localRotation * glm::angleAxis(degrees * kDeg, glm::normalize(axis)));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    // Read before parent_ changes, since world values are composed through it.
    glm::vec3 pos = position();
    glm::quat rot = rotation();
    glm::vec3 scale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 gives 3. An axis the parent scales to 0
        // cannot be divided and takes the world scale as it is.
        localScale = glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                               ps.z != 0 ? scale.z / ps.z : scale.z);
    }
    // Comes last, when the child lists and local values are already final.
    gameObject_->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal: with three siblings, index 5 becomes 2, which is the last place.
    index = std::clamp(index, 0, int(s.size()));
    s.insert(s.begin() + index, this);
}

// Searches depth first, so a match nested under the first child comes before a direct second
// child. The transform itself is not tested.
Transform* Transform::Find(const std::string& childName) const {
    for (Transform* child : children_) {
        if (child->gameObject()->name == childName) return child;
        if (Transform* nested = child->Find(childName)) return nested;
    }
    return nullptr;
}
