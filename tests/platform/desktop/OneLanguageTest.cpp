// One language at a time: walking what the outgame draws, screen by screen, from the first launch
// through the main page and its popups, every text shown in Korean or Simplified Chinese differs
// from the text the same widget shows in English, unless it is a number, a symbol or a proper name.
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <set>

#include "platform/GameObject.h"
#include "platform/desktop/UIDrawList.h"
#include "platform/ui/InputField.h"
#include "ui/outgame/ListItemFlag.h"
#include "ui/outgame/OutgameFixture.h"
#include "ui/outgame/UIPageMain.h"
#include "ui/outgame/UIPopupFlagSelect.h"
#include "ui/outgame/UIPopupNickname.h"
#include "ui/outgame/UIPopupOption.h"
#include "ui/outgame/UIPopupSelectAuthMethod.h"
#include "ui/outgame/screens/ListItemHero.h"
#include "ui/outgame/screens/UIPopupCampaignSelect.h"
#include "ui/outgame/screens/UIPopupCoupon.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupLeaderBoard.h"
#include "ui/outgame/screens/UIPopupNews.h"
#include "ui/outgame/screens/UIPopupShop.h"
#include "ui/outgame/screens/UIPopupUnitDetailInfo.h"
#include "ui/outgame/screens/UIPopupWeeklyReward.h"

namespace {
// Widget path -> shown text, for each screen in the order visited.
using Screen = std::map<std::string, std::string>;
using Screens = std::vector<std::pair<std::string, Screen>>;

// The names players, platforms and languages go by are the same in every language.
const std::set<std::string> kProperNames = {"Knight#1234", "Knight",  "Rival#0001", "Rival",   "Google Play Games",
                                            "Game Center", "English", "한국어",     "简体中文"};

// Goes by whole code points: moveIndex32 steps over both halves of a surrogate pair, so a letter
// stored as two units is tested as one character. "12500" gives false, "x3" gives true.
bool HasLetters(const std::string& text) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1))
        if (u_isalpha(u.char32At(i))) return true;
    return false;
}

// Climbs from the object to its root, putting each name in front of the path so far. A widget that
// follows siblings of the same name gets their number as an index: the third "Row" under "List" is
// "List/Row[2]", the first just "List/Row". Without the index such siblings would share one key in
// a Screen and overwrite each other's text.
std::string PathOf(const GameObject* object) {
    std::string path;
    for (const GameObject* o = object; o; o = o->parentObject()) {
        int sibling = 0;
        if (const GameObject* parent = o->parentObject())
            for (Transform* child : parent->transform.children()) {
                if (child->gameObject() == o) break;
                if (child->gameObject()->name == o->name) ++sibling;
            }
        path = o->name + (sibling ? "[" + std::to_string(sibling) + "]" : "") + (path.empty() ? "" : "/" + path);
    }
    return path;
}

// Replays one scripted visit per language and records the drawn texts at each stop. Screens of two
// languages are matched by their position in the list, so the script must take the same stops
// whatever the language.
struct OneLanguage : OutgameFixture {
    Screens screens;

    // Steps the world before reading, so that changes made just before have time to appear. Texts
    // with an alpha of 0.01 or less count as not shown. If an object draws several texts, the last
    // one is kept.
    void Snap(const std::string& label) {
        Steps(6);
        Screen screen;
        for (const UIDrawItem& item : UIDrawList::Build(*world, {1280.0f, 720.0f}).items)
            if (!item.text.empty() && item.color.a > 0.01f) screen[PathOf(item.object)] = item.text;
        screens.emplace_back(label, std::move(screen));
    }
    // A popup that isn't found is passed over without failing, and the steps run all the same.
    template <typename T>
    void Close() {
        if (T* popup = Find<T>()) popup->Close();
        Steps(6);
    }
    // Opens a popup through the main page's own handler and looks for it only after some steps.
    // Call it only once the main page exists.
    template <typename T>
    T* Open(void (UIPageMain::*handler)()) {
        (Find<UIPageMain>()->*handler)();
        Steps(6);
        return Find<T>();
    }

    // A new player from the first launch: sign-in method, nickname, flag, daily reward, last
    // season's reward and the new season, news, then the main page and each of its popups.
    Screens Walk(const std::string& language) {
        // The test framework has already run SetUp before the test body, and one test makes
        // several walks. Taking the fixture down and up again starts each walk from what SetUp
        // builds, so the settings below have to come after it.
        TearDown();
        SetUp();
        screens.clear();
        // The language and the backend's answers are put in place before StartGame, so the first
        // screens already meet them.
        prefs->SetString(OptionManager::kLanguageKey, language);
        backend.balances["DR"] = 1;
        backend.balances["CO"] = 12500;
        backend.functions["receiveWeeklyReward"].functionResult = {
            {"did_receive", true}, {"received_coin", 500}, {"previous_elo", 1600}, {"previous_rank", 3}};
        // The names given here are listed in kProperNames; otherwise they would be reported for
        // looking the same in each language.
        backend.top = {{1, std::string("Rival#0001"), 1720}, {2, std::string("Knight#1234"), 1530}};
        backend.around = {{2, std::string("Knight#1234"), 1530}};
        StartGame();
        Snap("sign-in method");
        Find<UIPopupSelectAuthMethod>()->guestLoginButton->Click();
        Steps(30);
        Snap("nickname");
        backend.signInResult.displayName = "Knight#1234";
        Find<UIPopupNickname>()->textField->Enter("Knight");
        Find<UIPopupNickname>()->gameObject()->FindChild("Change Button")->GetComponent<Button>()->Click();
        Steps(10);
        Snap("flag");
        Find<UIPopupFlagSelect>()->OnFlagButtonClick(12);
        Steps(10);
        Snap("daily reward");
        Close<UIPopupDailyReward>();
        Steps(10);
        Snap("weekly reward");
        Close<UIPopupWeeklyReward>();
        Snap("new season");
        Accept(LastAlert());
        Snap("news");
        Close<UIPopupNews>();
        Snap("main page");

        Open<UIPopupOption>(&UIPageMain::OnOptionButtonClick);
        Snap("options");
        Find<UIPopupOption>()->OnNicknameChangeButton();
        Snap("nickname change");
        Cancel(LastAlert());
        Close<UIPopupOption>();
        Open<UIPopupShop>(&UIPageMain::OnShopButtonClick);
        Snap("shop");
        std::vector<ListItemHero*> heroes = world->FindObjectsOfType<ListItemHero>();
        // With no hero in the shop, or none with a detail button in front, the next Snap records
        // the shop again. The number of screens stays the same either way.
        if (!heroes.empty() && heroes.front()->detailButton) heroes.front()->detailButton->Click();
        Snap("unit details");
        Close<UIPopupUnitDetailInfo>();
        Close<UIPopupShop>();
        Open<UIPopupCampaignSelect>(&UIPageMain::OnCampaignSelectButtonClick);
        Snap("campaign selection");
        Close<UIPopupCampaignSelect>();
        Open<UIPopupLeaderBoard>(&UIPageMain::OnLeaderBoardButtonClick);
        Steps(10);
        Snap("leaderboard");
        Close<UIPopupLeaderBoard>();
        Open<UIPopupCoupon>(&UIPageMain::OnCouponButtonClick);
        Snap("coupon");
        Close<UIPopupCoupon>();
        PressBack();
        Snap("quit prompt");
        return screens;
    }
};
}  // namespace

// The English walk is the reference. Each other walk is compared with it widget by widget, by
// screen position and then by path.
TEST_F(OneLanguage, NoTextShownInKoreanOrChineseIsStillEnglish) {
    const Screens english = Walk("en");
    // One screen for each Snap call in Walk; a stop added there or taken away changes this number.
    ASSERT_EQ(english.size(), 16u);
    for (const auto& [label, screen] : english) EXPECT_FALSE(screen.empty()) << label << " shows no text";
    for (const char* language : {"ko", "zh_chs"}) {
        const Screens other = Walk(language);
        // Equal lengths make it valid to index the English screens with the same i below.
        ASSERT_EQ(other.size(), english.size()) << language;
        for (size_t i = 0; i < other.size(); ++i) {
            const auto& [label, screen] = other[i];
            const Screen& en = english[i].second;
            for (const auto& [path, text] : screen) {
                auto same = en.find(path);
                // A path that English doesn't have leaves nothing to compare with, and a text that
                // differs counts as translated.
                if (same == en.end() || same->second != text) continue;
                // Only texts equal to the English get this far. "12500" is let through for having
                // no letters and "Rival" for being a proper name, while a shared "Shop" would be
                // reported.
                if (!HasLetters(text) || kProperNames.count(text)) continue;
                // ADD_FAILURE doesn't end the test, so one run lists the leftover texts of both
                // languages instead of stopping at the first.
                ADD_FAILURE() << language << ", " << label << ": \"" << text << "\" at " << path << " is the English text";
            }
        }
    }
}
