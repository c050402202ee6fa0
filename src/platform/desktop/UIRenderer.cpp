/*
 * Paints the game's interface through ImGui draw lists and passes pointer events on to the
 * interaction state. Draw rebuilds the item list each frame, drops interaction pointers that left
 * it, then paints the items in list order, the open drop-down list and the text box of the field
 * being edited. Pointer calls between frames work on the list kept from the last Draw, so they
 * match what is on screen. Wrapped text and loaded textures are cached across frames. Items have
 * their origin at the bottom left while ImGui counts y downward, so rectangles are flipped on the
 * way to the draw list.
 */
#include "platform/desktop/UIRenderer.h"

#include <GL/gl.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"

namespace {
constexpr float kPi = 3.14159265f;

// Clamping matters because Shade can push a channel past 1: 0.9 lightened by 1.18 is 1.062, which
// becomes 255 instead of overflowing into the neighbouring channel's bits.
ImU32 Colour(Color c) {
    auto channel = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

Color Shade(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

// Byte length of a UTF-8 character from its first byte: 0xC3 gives 2, 0xE4 gives 3. A continuation
// or invalid byte counts as 1, so a scan over broken text still moves forward.
size_t CodepointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

float Width(ImFont* font, float px, const std::string& text) {
    return font->CalcTextSizeA(px, 1e9f, 0.0f, text.data(), text.data() + text.size()).x;
}

// Greedy line breaking: at spaces when a line has one, else between characters (for scripts
// without spaces); explicit newlines always break.
std::vector<std::string> WrapLines(ImFont* font, float px, const std::string& text, float width) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets an empty text, or the end after a final newline, yield one empty line. After the
    // last paragraph start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        while (!paragraph.empty() && Width(font, px, paragraph) > width) {
            // fit is the byte length of the longest prefix that stays within the width, and
            // lastSpace the last space inside that prefix. Stepping by whole characters keeps
            // multi-byte ones together while measuring.
            size_t fit = 0, lastSpace = std::string::npos;
            for (size_t i = 0; i < paragraph.size();) {
                size_t next = i + CodepointLength(static_cast<unsigned char>(paragraph[i]));
                if (Width(font, px, paragraph.substr(0, next)) > width) break;
                if (paragraph[i] == ' ') lastSpace = i;
                fit = next;
                i = next;
            }
            // A space at index 0 is no break point, since cutting there would remove nothing and
            // loop forever; the minimum of 1 ensures progress when not even one character fits. If
            // "one two t" is the first prefix too wide, the cut is at 7, giving "one two", and the
            // spaces before the rest are dropped.
            size_t cut = lastSpace != std::string::npos && lastSpace > 0 ? lastSpace : std::max<size_t>(fit, 1);
            lines.push_back(paragraph.substr(0, cut));
            paragraph = paragraph.substr(cut);
            while (!paragraph.empty() && paragraph.front() == ' ') paragraph.erase(0, 1);
        }
        lines.push_back(paragraph);
        start = end + 1;
    }
    return lines;
}

// Placeholder shapes for pictures without a file, from words in their names.
bool LooksRound(const std::string& sprite) {
    for (const char* word : {"Knob", "Circle", "Dot", "Round", "Ball"})
        if (sprite.find(word) != std::string::npos) return true;
    return false;
}

// Both axes must reach 95 percent: on a 1920x1080 screen that is 1824 by 1026 pixels. Such images
// get square corners, so nothing shows through at the corners of a backdrop.
bool NearlyFullScreen(glm::vec2 min, glm::vec2 max, glm::vec2 screen) {
    return (max.x - min.x) >= screen.x * 0.95f && (max.y - min.y) >= screen.y * 0.95f;
}
}  // namespace

// Deleting textures needs the GL context they were created in to be current, so the renderer has
// to be destroyed before that context.
UIRenderer::~UIRenderer() {
    for (auto& [name, picture] : pictures_)
        if (picture.texture) glDeleteTextures(1, &picture.texture);
}

// ---------------------------------------------------------------- frame

void UIRenderer::Draw(World& world, glm::vec2 screenSize) {
    screen_ = screenSize;
    list_ = UIDrawList::Build(world, screenSize);
    // Must follow Build and precede the drawing, because DrawOpenList and DrawEditor dereference
    // the drop-down and field that the interaction still holds.
    interaction_.Forget(list_);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Flipped to the bottom left origin of the items: on a screen 1080 high, ImGui's y of 100
    // becomes 980.
    mouse_ = {mouse.x, screen_.y - mouse.y};
    // The background list lies behind ImGui's windows and the foreground list in front of them, so
    // the edit box covers the items and an open drop-down list covers both.
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    for (const UIDrawItem& item : list_.items) DrawItem(draw, item);
    DrawOpenList(ImGui::GetForegroundDrawList());
    DrawEditor();
}

void UIRenderer::DrawItem(ImDrawList* draw, const UIDrawItem& item) {
    // A nearly transparent image is skipped before its picture is looked up or loaded. It stays in
    // list_, which the pointer calls use.
    if (item.color.a <= 0.003f && item.kind == UIDrawItem::Kind::Image) return;
    const glm::vec2 clipLo = Top({item.clipMin.x, item.clipMax.y}), clipHi = Top({item.clipMax.x, item.clipMin.y});
    // Items without a clip carry limits of about a billion pixels either way, which the min and
    // max cut down to the screen. The final true also intersects with the clip already in force.
    // Every path through the switch reaches the matching pop.
    draw->PushClipRect(ImVec2(std::max(0.0f, clipLo.x), std::max(0.0f, clipLo.y)),
                       ImVec2(std::min(screen_.x, clipHi.x), std::min(screen_.y, clipHi.y)), true);
    switch (item.kind) {
        case UIDrawItem::Kind::Image: DrawImage(draw, item); break;
        case UIDrawItem::Kind::Text: DrawText(draw, item, item.min, item.max); break;
        case UIDrawItem::Kind::Toggle: DrawToggle(draw, item); break;
        case UIDrawItem::Kind::Slider: DrawSlider(draw, item); break;
        case UIDrawItem::Kind::Dropdown: DrawDropdown(draw, item); break;
        case UIDrawItem::Kind::InputField: DrawInputField(draw, item); break;
    }
    draw->PopClipRect();
}

// ---------------------------------------------------------------- widgets

void UIRenderer::DrawImage(ImDrawList* draw, const UIDrawItem& item) {
    Color color = item.color;
    // A button's own image shows its state: dimmed when it takes no input, lighter under the
    // pointer, darker while pressed.
    if (auto* button = dynamic_cast<const Button*>(item.selectable); button && button->gameObject() == item.object) {
        if (!item.interactable)
            color = Shade(color, 0.55f);
        else if (interaction_.pressed() == button)
            color = Shade(color, 0.8f);
        else if (interaction_.Hovered(list_, mouse_) == button)
            color = Shade(color, 1.18f);
    }
    const glm::vec2 lo = Top({item.min.x, item.max.y}), hi = Top({item.max.x, item.min.y});
    const ImVec2 a(lo.x, lo.y), b(hi.x, hi.y);
    const float rounding = NearlyFullScreen(item.min, item.max, screen_) ? 0.0f : std::min(8.0f, (hi.y - lo.y) * 0.2f);
    // Handled before the picture lookup, so this name never needs a file. The arc spans three
    // quarters of a circle and turns 5 radians per second, about one turn in 1.26 seconds.
    if (item.sprite == "Loading") {
        const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        const float radius = std::min(b.x - a.x, b.y - a.y) * 0.4f;
        const float start = float(ImGui::GetTime()) * 5.0f;
        draw->PathArcTo(centre, radius, start, start + kPi * 1.5f, 32);
        draw->PathStroke(Colour(color), 0, radius * 0.22f);
        return;
    }
    if (!item.sprite.empty()) {
        const Picture& picture = PictureOf(item.sprite);
        if (!picture.missing) {
            // stb_image delivers the top row first, so texture coordinate (0, 0) belongs to the
            // upper left corner a and the picture stands upright. The tint multiplies the
            // texture's colours.
            draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(picture.texture)), a, b, ImVec2(0, 0), ImVec2(1, 1),
                           Colour(color));
            return;
        }
    }
    if (LooksRound(item.sprite)) {
        const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        draw->AddCircleFilled(centre, std::min(b.x - a.x, b.y - a.y) * 0.5f, Colour(color), 32);
        return;
    }
    const float pictureRounding = item.sprite.empty() ? rounding : std::min(18.0f, (hi.y - lo.y) * 0.3f);
    // A named picture without its file shows as a muted tile in its tint.
    const Color fill = item.sprite.empty() ? color : Color{color.r * 0.42f, color.g * 0.45f, color.b * 0.52f, color.a};
    draw->AddRectFilled(a, b, Colour(fill), NearlyFullScreen(item.min, item.max, screen_) ? 0.0f : pictureRounding);
    // rounding is zero for nearly full-screen images, which keeps the frame off backdrops.
    if (!item.sprite.empty() && rounding > 0.0f)  // a named picture without its file: a framed placeholder
        draw->AddRect(a, b, Colour(Color{1, 1, 1, 0.25f * color.a}), pictureRounding, 0, 1.5f);
}

// The box is passed separately from the item so that widgets can inset their caption. Text that
// needs more height than the box runs over evenly at top and bottom; only the item's clip cuts it.
void UIRenderer::DrawText(ImDrawList* draw, const UIDrawItem& item, glm::vec2 min, glm::vec2 max) {
    ImFont* font = fonts_.font();
    if (!font || item.text.empty() || item.fontPixels < 1.0f) return;
    const float px = item.fontPixels;
    const float width = std::max(px, max.x - min.x);
    const std::vector<std::string>& lines = Lines(item.text, px, width);
    const float lineHeight = px * 1.12f;
    const float top = screen_.y - max.y;
    // Centres the block of lines, then each line within its line height. Two lines at 20 pixels
    // take 44.8 in all, so in a box 60 high the first starts 7.6 + 1.2 = 8.8 below the top.
    float y = top + ((max.y - min.y) - lineHeight * float(lines.size())) * 0.5f + (lineHeight - px) * 0.5f;
    const float shadow = std::max(1.0f, px / 22.0f);
    for (const std::string& line : lines) {
        const float w = Width(font, px, line);
        float x = min.x;
        if (item.alignment == TextAlignment::Center) x = min.x + (max.x - min.x - w) * 0.5f;
        if (item.alignment == TextAlignment::Right) x = max.x - w;
        const char* begin = line.data();
        const char* end = begin + line.size();
        draw->AddText(font, px, ImVec2(x + shadow, y + shadow), Colour(Color{0, 0, 0, 0.45f * item.color.a}), begin, end);
        draw->AddText(font, px, ImVec2(x, y), Colour(item.color), begin, end);
        y += lineHeight;
    }
}

void UIRenderer::DrawToggle(ImDrawList* draw, const UIDrawItem& item) {
    const float h = item.max.y - item.min.y;
    // The box is 70 percent of the height, or less in a narrow item, and centred vertically. At a
    // height of 40 the side is 28, with 6 pixels free above, below and to the left.
    const float side = std::min(h * 0.7f, item.max.x - item.min.x);
    const glm::vec2 lo = Top({item.min.x + h * 0.15f, item.min.y + (h + side) * 0.5f});
    const ImVec2 a(lo.x, lo.y), b(lo.x + side, lo.y + side);
    const float alpha = item.color.a * (item.interactable ? 1.0f : 0.5f);
    draw->AddRectFilled(a, b, Colour(Color{0.12f, 0.13f, 0.16f, 0.9f * alpha}), side * 0.2f);
    draw->AddRect(a, b, Colour(Color{0.85f, 0.88f, 0.95f, alpha}), side * 0.2f, 0, std::max(1.5f, side * 0.08f));
    if (!item.isOn) return;
    const ImVec2 points[3] = {ImVec2(a.x + side * 0.22f, a.y + side * 0.52f), ImVec2(a.x + side * 0.43f, a.y + side * 0.74f),
                              ImVec2(a.x + side * 0.80f, a.y + side * 0.28f)};
    draw->AddPolyline(points, 3, Colour(Color{0.45f, 0.9f, 0.5f, alpha}), 0, std::max(2.0f, side * 0.14f));
}

// A slider the player can move is a bar with a handle; one that takes no input is a gauge.
void UIRenderer::DrawSlider(ImDrawList* draw, const UIDrawItem& item) {
    const float h = item.max.y - item.min.y;
    if (!item.interactable) {
        const float inset = std::max(2.0f, h * 0.18f);
        const glm::vec2 lo = Top({item.min.x + inset, item.max.y - inset}), hi = Top({item.max.x - inset, item.min.y + inset});
        const float fill = lo.x + (hi.x - lo.x) * item.fraction;
        // A fill of a pixel or less is left out, so an empty gauge draws nothing here.
        if (fill > lo.x + 1.0f)
            draw->AddRectFilled(ImVec2(lo.x, lo.y), ImVec2(fill, hi.y), Colour(Color{0.30f, 0.58f, 0.90f, 0.85f * item.color.a}),
                                std::min(6.0f, (hi.y - lo.y) * 0.4f));
        return;
    }
    const float y = screen_.y - (item.min.y + h * 0.5f);
    const float thickness = std::max(3.0f, h * 0.22f);
    const float alpha = item.color.a * (item.interactable ? 1.0f : 0.5f);
    // The handle uses the full width from min.x to max.x, the same edges DragSlider maps to the
    // ends of the range. Insetting one without the other would pull the handle away from the
    // pointer.
    const float x = item.min.x + (item.max.x - item.min.x) * item.fraction;
    draw->AddRectFilled(ImVec2(item.min.x, y - thickness * 0.5f), ImVec2(item.max.x, y + thickness * 0.5f),
                        Colour(Color{0.1f, 0.1f, 0.12f, 0.8f * alpha}), thickness * 0.5f);
    draw->AddRectFilled(ImVec2(item.min.x, y - thickness * 0.5f), ImVec2(x, y + thickness * 0.5f),
                        Colour(Color{0.35f, 0.65f, 0.95f, alpha}), thickness * 0.5f);
    draw->AddCircleFilled(ImVec2(x, y), std::max(6.0f, h * 0.38f), Colour(Color{0.95f, 0.95f, 0.98f, alpha}), 24);
}

void UIRenderer::DrawDropdown(ImDrawList* draw, const UIDrawItem& item) {
    const float h = item.max.y - item.min.y;
    const glm::vec2 lo = Top({item.min.x, item.max.y}), hi = Top({item.max.x, item.min.y});
    draw->AddRect(ImVec2(lo.x, lo.y), ImVec2(hi.x, hi.y), Colour(Color{1, 1, 1, 0.35f * item.color.a}), std::min(8.0f, h * 0.2f), 0, 1.5f);
    UIDrawItem caption = item;
    caption.fontPixels = std::min(item.fontPixels, h * 0.55f);
    caption.alignment = TextAlignment::Left;
    caption.color = Color{1, 1, 1, item.color.a * (item.interactable ? 1.0f : 0.5f)};
    // The right end stops one item height short, leaving a square in which the arrow below is
    // centred. The 55 percent cap makes the text at most 22 pixels in an item 40 high.
    DrawText(draw, caption, {item.min.x + h * 0.3f, item.min.y}, {item.max.x - h, item.max.y});
    const float cx = hi.x - h * 0.5f, cy = (lo.y + hi.y) * 0.5f, s = h * 0.15f;
    draw->AddTriangleFilled(ImVec2(cx - s, cy - s * 0.5f), ImVec2(cx + s, cy - s * 0.5f), ImVec2(cx, cy + s * 0.7f), Colour(caption.color));
}

void UIRenderer::DrawInputField(ImDrawList* draw, const UIDrawItem& item) {
    const float h = item.max.y - item.min.y;
    const glm::vec2 lo = Top({item.min.x, item.max.y}), hi = Top({item.max.x, item.min.y});
    const bool editing = interaction_.editing() == item.selectable;
    draw->AddRect(ImVec2(lo.x, lo.y), ImVec2(hi.x, hi.y), Colour(Color{1, 1, 1, (editing ? 0.8f : 0.35f) * item.color.a}),
                  std::min(8.0f, h * 0.2f), 0, 1.5f);
    if (editing) return;  // the editor draws the text
    UIDrawItem text = item;
    text.fontPixels = std::min(item.fontPixels, h * 0.55f);
    text.color = item.placeholder ? Color{0.7f, 0.7f, 0.75f, 0.7f * item.color.a} : Color{1, 1, 1, item.color.a};
    DrawText(draw, text, {item.min.x + h * 0.3f, item.min.y}, {item.max.x - h * 0.3f, item.max.y});
}

void UIRenderer::DrawOpenList(ImDrawList* draw) {
    Dropdown* dropdown = interaction_.openDropdown();
    if (!dropdown) return;
    const UIDrawItem* owner = list_.ItemOf(dropdown->gameObject());
    // These are the rectangles that PickDropdownEntry tests, so the highlighted entry is the one a
    // press selects. The highlight under the pointer takes precedence over the mark of the current
    // value.
    for (const UIInteraction::Entry& e : interaction_.DropdownEntries(list_)) {
        const glm::vec2 lo = Top({e.min.x, e.max.y}), hi = Top({e.max.x, e.min.y});
        const bool hovered = mouse_.x >= e.min.x && mouse_.x <= e.max.x && mouse_.y >= e.min.y && mouse_.y <= e.max.y;
        const bool chosen = e.index == dropdown->value();
        Color back = hovered  ? Color{0.30f, 0.45f, 0.70f, 0.98f}
                     : chosen ? Color{0.22f, 0.26f, 0.34f, 0.98f}
                              : Color{0.14f, 0.16f, 0.21f, 0.98f};
        draw->AddRectFilled(ImVec2(lo.x, lo.y), ImVec2(hi.x, hi.y), Colour(back));
        UIDrawItem text;
        text.text = dropdown->options[size_t(e.index)].text;
        text.fontPixels = std::min(owner ? owner->fontPixels : 24.0f, (e.max.y - e.min.y) * 0.55f);
        text.alignment = TextAlignment::Left;
        const float h = e.max.y - e.min.y;
        DrawText(draw, text, {e.min.x + h * 0.3f, e.min.y}, {e.max.x - h * 0.3f, e.max.y});
    }
}

// The field being edited gets an ImGui text box over it; Enter or a press elsewhere applies the
// text, Escape drops it.
void UIRenderer::DrawEditor() {
    InputField* field = interaction_.editing();
    // The buffer is filled only when the edited field changes; doing it every frame would
    // overwrite what the player types. strncpy leaves no terminator when the text fills the space,
    // hence the explicit zero, and longer text is cut to the buffer.
    if (field != editorFor_) {
        editorFor_ = field;
        if (field) {
            std::strncpy(editBuffer_, field->text().c_str(), sizeof editBuffer_ - 1);
            editBuffer_[sizeof editBuffer_ - 1] = 0;
            editorFocus_ = true;
        }
    }
    // Reset ahead of the early returns, so it cannot stay true from an earlier frame once the edit
    // is over.
    editorActive_ = false;
    if (!field) return;
    const UIDrawItem* item = list_.ItemOf(field->gameObject());
    if (!item) return;
    const float h = item->max.y - item->min.y;
    const glm::vec2 lo = Top({item->min.x, item->max.y});
    ImGui::SetNextWindowPos(ImVec2(lo.x + h * 0.15f, lo.y + h * 0.15f));
    ImGui::SetNextWindowSize(ImVec2(item->max.x - item->min.x - h * 0.3f, h * 0.7f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin(
        "##text editor", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove);
    if (fonts_.font()) ImGui::PushFont(fonts_.font());
    // The same size cap as in DrawInputField, expressed as a factor of the atlas size, keeps the
    // text from changing size when editing starts.
    ImGui::SetWindowFontScale(std::min(item->fontPixels, h * 0.55f) / FontAtlas::kBasePixels);
    ImGui::SetNextItemWidth(-1.0f);
    // Focus is requested once, for the text box that follows. Asking every frame would keep
    // pulling the keyboard back to it.
    if (editorFocus_) {
        ImGui::SetKeyboardFocusHere();
        editorFocus_ = false;
    }
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | (field->isPassword ? ImGuiInputTextFlags_Password : 0);
    // One widget id per field: ImGui keeps an active text box's own copy of its text, so a box
    // shared by two fields would carry the first field's text into the second.
    ImGui::PushID(static_cast<const void*>(field));
    const bool entered = ImGui::InputText("##text", editBuffer_, sizeof editBuffer_, flags);
    editorActive_ = ImGui::IsItemActive();
    ImGui::PopID();
    fonts_.Note(editBuffer_);
    const bool escaped = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
    if (fonts_.font()) ImGui::PopFont();
    ImGui::End();
    ImGui::PopStyleVar(2);
    // The edit ends only after the window, font and style stacks are closed, so code run by the
    // field's Enter does not execute inside this window. If both keys arrive together the text is
    // applied, and the second call finds no edit left.
    if (entered) interaction_.FinishEditing(editBuffer_, true);
    if (escaped) interaction_.FinishEditing("", false);
}

// ---------------------------------------------------------------- pointer

bool UIRenderer::PointerDown(glm::vec2 p) {
    if (InputField* field = interaction_.editing()) {
        const UIDrawItem* item = list_.ItemOf(field->gameObject());
        if (item && item->Contains(p)) return true;  // inside the editor: ImGui handles it
        // The text is applied before the press is passed on, so a single press can both finish the
        // edit and act on another widget.
        interaction_.FinishEditing(editBuffer_, true);
    }
    return interaction_.PointerDown(list_, p);
}

bool UIRenderer::PointerUp(glm::vec2 p) { return interaction_.PointerUp(list_, p); }

const std::vector<std::string>& UIRenderer::Lines(const std::string& text, float pixels, float width) {
    constexpr size_t kKeptTexts = 4000;
    // A new font generation can change glyph widths, which makes stored breaks stale. Past the
    // limit everything is dropped and refilled on demand. Because of this clearing, a returned
    // reference holds only until the next call.
    if (linesGeneration_ != fonts_.generation() || lines_.size() > kKeptTexts) {
        lines_.clear();
        linesGeneration_ = fonts_.generation();
    }
    std::string key = text;
    key += '\0';
    // Size is kept in quarter pixels and width in whole pixels, so tiny layout changes reuse an
    // entry: 24.1 pixels at width 200.7 gives "96:200". The zero byte separates the text from the
    // numbers.
    key += std::to_string(int(pixels * 4.0f)) + ":" + std::to_string(int(width));
    auto found = lines_.find(key);
    if (found != lines_.end()) return found->second;
    fonts_.Note(text);  // a character the atlas lacks is added before the next frame
    return lines_[key] = WrapLines(fonts_.font(), pixels, text, width);
}

// ---------------------------------------------------------------- pictures

const UIRenderer::Picture& UIRenderer::PictureOf(const std::string& sprite) {
    auto found = pictures_.find(sprite);
    if (found != pictures_.end()) return found->second;
    Picture& picture = pictures_[sprite];
    auto path = Resources::PathOf(sprite);
    // The length test must come first, since size() - 4 would wrap around on a shorter path and
    // make compare throw.
    if (!path || path->size() < 4 || path->compare(path->size() - 4, 4, ".png") != 0) {
        // Once per name (the entry is kept): the widget is drawn as a plain rectangle instead.
        Log::Warning("UIRenderer: no picture \"" + sprite + "\"");
        return picture;
    }
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, matching the GL_RGBA upload; four bytes per
    // pixel also suit GL's default row alignment.
    unsigned char* pixels = stbi_load(path->c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warning("UIRenderer: cannot read the picture " + *path);
        return picture;
    }
    glGenTextures(1, &picture.texture);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    // Only one mip level is uploaded, and GL's default minifying filter expects a full chain,
    // without which the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    // Set only once the texture exists; DrawImage tests this flag before it uses the texture name.
    picture.missing = false;
    return picture;
}
