#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

class Camera;
class GameObject;
class World;

// The studio's stage for one unit's portrait: the unit built from its template standing on a
// pedestal in its camp's colour, in its Idle pose, on a neutral floor that fills the background,
// seen by a "Main Camera" from the front three-quarter and above, the camera fitted so that the
// model and its pedestal are centred and fill most of the picture. Building it needs no window:
// only drawing does.
class StudioScene {
public:
    static constexpr float kFill = 0.80f;  // the model's larger side over the picture's, once fitted

    // Builds the stage in the world (whose screenSize is the picture's size in pixels). Returns
    // false with *error (naming the unit) when the unit has no usable template.
    bool Build(World& world, const std::string& characterId, std::string* error);

    GameObject* unit() const { return unit_; }
    Camera* camera() const { return camera_; }
    const std::string& camp() const { return camp_; }

    // World corners of every visible part of the unit's model, as posed now.
    std::vector<glm::vec3> ModelCorners() const;
    // The rectangle (min x, min y, max x, max y; pixels, origin at the bottom left) that the model
    // covers on the picture through the camera.
    glm::vec4 ModelOnPicture() const;

private:
    void Pose(World& world);
    void FitCamera(World& world);
    void AddStage(World& world);
    glm::vec4 Rectangle(const std::vector<glm::vec3>& corners) const;

    World* world_ = nullptr;
    GameObject* unit_ = nullptr;
    Camera* camera_ = nullptr;
    std::string camp_;
    glm::vec3 towardsCamera_{0.0f};  // horizontal, from the unit to the camera
    float pedestalDiameter_ = 1.0f;
};
