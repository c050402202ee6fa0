#pragma once
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/desktop/FontAtlas.h"
#include "platform/desktop/UIDrawList.h"
#include "platform/desktop/UIInteraction.h"

struct ImDrawList;
class World;

// Draws the widget state of the world with Dear ImGui and lets the pointer operate it. Call Draw
// between ImGui::NewFrame and ImGui::Render; the pointer calls come from the window's events and
// use the list drawn last. Images with a sprite name use the picture of that name from the content
// (PNG) when there is one and a plain tinted rectangle otherwise; "Loading" is a spinner.
class UIRenderer {
public:
    explicit UIRenderer(FontAtlas& fonts) : fonts_(fonts) {}
    ~UIRenderer();

    void Draw(World& world, glm::vec2 screenSize);
    const UIDrawList& list() const { return list_; }
    UIInteraction& interaction() { return interaction_; }

    // Pointer events in screen pixels, origin at the bottom left; true when the interface took them.
    bool PointerDown(glm::vec2 p);
    bool PointerUp(glm::vec2 p);
    void PointerHeld(glm::vec2 p) { interaction_.PointerHeld(list_, p); }
    bool Wheel(glm::vec2 p, float notches) { return interaction_.Wheel(list_, p, notches); }
    bool PointerOverUI(glm::vec2 p) const { return interaction_.PointerOverUI(list_, p); }
    bool IsEditingText() const { return interaction_.editing() != nullptr; }
    // The field being edited has its text editor, and the editor took the keyboard in the last frame.
    bool EditorTakesKeys() const { return IsEditingText() && editorActive_ && editorFor_ == interaction_.editing(); }

private:
    struct Picture {
        unsigned texture = 0;
        bool missing = true;
    };
    void DrawItem(ImDrawList* draw, const UIDrawItem& item);
    void DrawImage(ImDrawList* draw, const UIDrawItem& item);
    void DrawText(ImDrawList* draw, const UIDrawItem& item, glm::vec2 min, glm::vec2 max);
    void DrawToggle(ImDrawList* draw, const UIDrawItem& item);
    void DrawSlider(ImDrawList* draw, const UIDrawItem& item);
    void DrawDropdown(ImDrawList* draw, const UIDrawItem& item);
    void DrawInputField(ImDrawList* draw, const UIDrawItem& item);
    void DrawOpenList(ImDrawList* draw);
    void DrawEditor();
    const Picture& PictureOf(const std::string& sprite);
    // The lines of a text at a size and width, kept while the font stays the same.
    const std::vector<std::string>& Lines(const std::string& text, float pixels, float width);
    glm::vec2 Top(glm::vec2 p) const { return {p.x, screen_.y - p.y}; }  // to ImGui's top-left origin

    FontAtlas& fonts_;
    UIDrawList list_;
    UIInteraction interaction_;
    glm::vec2 screen_{1280.0f, 720.0f};
    glm::vec2 mouse_{-1.0f};
    std::map<std::string, Picture> pictures_;
    std::unordered_map<std::string, std::vector<std::string>> lines_;
    int linesGeneration_ = -1;
    const InputField* editorFor_ = nullptr;
    char editBuffer_[1024] = {0};
    bool editorFocus_ = false;
    bool editorActive_ = false;
};
