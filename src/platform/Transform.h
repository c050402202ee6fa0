#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

class GameObject;

// Position, rotation and scale of an object relative to its parent (or the world when it has none).
class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    // World values. A root transform's are its local values, read and written inline.
    glm::vec3 position() const { return parent_ ? PositionUnderParent() : localPosition; }
    void SetPosition(const glm::vec3& world) {
        if (parent_)
            SetPositionUnderParent(world);
        else
            localPosition = world;
    }
    glm::quat rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }
    void SetRotation(const glm::quat& world) {
        if (parent_)
            SetRotationUnderParent(world);
        else
            localRotation = world;
    }
    glm::vec3 lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }
    glm::mat4 localToWorld() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    // Euler angles in degrees (x pitch, y yaw, z roll), applied in the order z, x, y.
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});
    void Rotate(const glm::vec3& axis, float degrees);  // about a local axis

    // Reparents; worldPositionStays keeps the world position, rotation and scale.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* Find(const std::string& childName) const;  // direct or nested child by name

private:
    friend class GameObject;
    friend class World;
    glm::vec3 PositionUnderParent() const;
    void SetPositionUnderParent(const glm::vec3& world);
    void SetRotationUnderParent(const glm::quat& world);
    const glm::mat4& WorldToLocalOfRoot() const;
    // A root transform that parents others keeps the inverse of its matrix with the local values
    // it was computed from, compared bit for bit: children placed in world space (a container of
    // units, each moved every frame) reuse it while the parent stays where it is.
    struct InverseCache {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        glm::mat4 worldToLocal;
    };
    mutable std::unique_ptr<InverseCache> inverse_;
    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

// Rotation that looks along forward with the given up (like a camera looking down +z).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);
