#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "WindowEvents.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/desktop/UIRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace {
// How the keys of one typed word reach the window.
enum class Pace {
    AllAtOnce,     // every key-down, text and key-up of the word in one batch
    KeyPerFrame,   // one key's instant down, text and up per frame
    WithTheClick,  // the click that starts the edit and the whole word in one batch
};

struct TypingCase {
    std::string name;
    Pace pace;
    std::string typed;
    int backspaces;        // quick Backspace taps after the word, in one batch
    bool merged;           // the taps come as one held key and its repeats, as the window merges them
    std::string expected;  // the field's text after Return
};

// One input field in the middle of a 1280x720 screen.
struct TextEntry {
    World world{1.0f / 60.0f};
    InputField* field = nullptr;
    std::vector<std::string> ended;

    TextEntry() {
        GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>()->Stretch();
        canvas->AddComponent<Canvas>();
        GameObject* o = world.CreateObject("Name Field", canvas);
        o->AddComponent<RectTransform>()->Centered({400.0f, 60.0f});
        o->AddComponent<Image>("", Color{0.2f, 0.2f, 0.25f, 1.0f});
        field = o->AddComponent<InputField>();
        field->onEndEdit.Subscribe([this](const std::string& text) { ended.push_back(text); });
    }
};
}  // namespace

TEST(TextEntry, EveryQuicklyTypedKeyReachesTheField) {
    REQUIRE_WINDOW();
    DesktopApp& app = *DesktopEnvironment::App();
    const WindowEvents events(app);
    const std::vector<TypingCase> cases = {
        {"a word at once", Pace::AllAtOnce, "Grimfang", 0, false, "Grimfang"},
        {"a key per frame", Pace::KeyPerFrame, "Thrall", 0, false, "Thrall"},
        {"typed with the click", Pace::WithTheClick, "Orgrim", 0, false, "Orgrim"},
        {"repeated letters at once", Pace::AllAtOnce, "aabbcc", 0, false, "aabbcc"},
        {"backspaces at once", Pace::AllAtOnce, "Rexxar", 3, false, "Rex"},
        {"backspaces merged into a held key", Pace::AllAtOnce, "Rexxar", 3, true, "Rex"},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextEntry entry;
        app.Attach(entry.world);
        const auto frame = [&] { ASSERT_TRUE(app.Frame(entry.world, entry.world.fixedStep)); };
        frame();
        const glm::vec2 centre = entry.world.screenSize * 0.5f;
        events.Click(centre);
        if (c.pace == Pace::WithTheClick)
            for (char ch : c.typed) events.Type(ch);
        frame();
        ASSERT_TRUE(app.ui().IsEditingText());
        if (c.pace == Pace::AllAtOnce)
            for (char ch : c.typed) events.Type(ch);
        if (c.pace == Pace::KeyPerFrame)
            for (char ch : c.typed) {
                events.Type(ch);
                frame();
            }
        if (c.merged && c.backspaces > 0) {
            events.Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
            for (int i = 1; i < c.backspaces; ++i) events.Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true, true);
            events.Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, false);
        } else {
            for (int i = 0; i < c.backspaces; ++i) events.Tap(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        }
        events.Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
        // The events may take a few frames to be handed on, never more than one per event.
        for (int i = 0; i < 60 && app.ui().IsEditingText(); ++i) frame();
        EXPECT_FALSE(app.ui().IsEditingText());
        EXPECT_EQ(entry.field->text(), c.expected);
        EXPECT_EQ(entry.ended, std::vector<std::string>{c.expected});
    }
}
