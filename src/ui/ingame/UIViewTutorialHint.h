#pragma once
#include "platform/Component.h"

class GameObject;
class Text;

// Step-by-step hints of the tutorial stages (the battles of the TUTORIAL campaign) during their
// deployment: choose a unit, place it, mind the cost, start. The step follows what stands on the
// board and what is chosen, every frame; the panel is shown in the tutorial's deployment only.
class UIViewTutorialHint : public Component {
public:
    enum class Step : int { ChooseUnit = 1, PlaceUnit = 2, MindCost = 3, Start = 4 };
    static constexpr int kStepCount = 4;

    // What the step is decided by.
    struct Situation {
        bool unitChosen = false;
        int placedCost = 0;      // team 1's deployed cost
        int costLimit = 0;       // team 1's cost limit
        int chosenUnitCost = 0;  // cost of the chosen unit, 0 when none is chosen
    };
    // Nothing placed: choose a unit, then place it. Placed, and another of the chosen unit still
    // fits under the limit: mind the cost. Otherwise (the limit reached, or no unit chosen): start.
    static Step StepFor(const Situation& s);
    static const char* KeyOf(Step step);  // "UI.Tutorial.ChooseUnit", ...

    GameObject* panel = nullptr;
    Text* stepText = nullptr;  // "Step 2 of 4"
    Text* hintText = nullptr;

    // Whether the scene's battle is a tutorial stage (a campaign battle of the TUTORIAL campaign
    // that is fought, not watched again).
    bool IsTutorialStage();
    Step CurrentStep() const { return step_; }

    void Start() override;
    void Update() override;

private:
    void Show(Step step);
    Step step_ = Step::ChooseUnit;
    bool shownOnce_ = false;
};
