// The main page, the top bar and the options, nickname and flag popups.
#include <set>

#include "OutgameFixture.h"
#include "platform/BuildInfo.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "ui/outgame/ListItemFlag.h"
#include "ui/outgame/NicknameRule.h"
#include "ui/outgame/UIPageMain.h"
#include "ui/outgame/UIPageTopBar.h"
#include "ui/outgame/UIPopupFlagSelect.h"
#include "ui/outgame/UIPopupNickname.h"
#include "ui/outgame/UIPopupOption.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"

namespace {
using LanguageModeType = OptionManager::LanguageModeType;

// After sign-in with every popup the sign-in opened closed again (nickname and flag stay while
// the player has none).
struct Popups : OutgameFixture {
    void SignIn() {
        // A login mode that the test stored beforehand is kept; guest is just the fallback.
        if (!prefs->HasKey(OptionManager::kLoginModeKey))
            prefs->SetInt(OptionManager::kLoginModeKey, int(OptionManager::LoginModeType::GUEST));
        prefs->SetInt(OutgameController::SeasonAlertKey(7), 1);
        StartGame();
        // they open one after the other
        for (int round = 0; round < 3; ++round) {
            for (UIPopup* popup : std::initializer_list<UIPopup*>{Find<UIPopupNews>(), Find<UIPopupDailyReward>()})
                if (popup->IsOpen()) popup->Close();
            // Half a second for the next popup to open before the following round looks for it.
            // Closing them all in one go would miss those that are still waiting their turn.
            Seconds(0.5f);
        }
        backend.calls.clear();
    }
    void SignInReturning() {
        SeedReturningGuest();
        SignIn();
    }
    // Goes through the main page's own handler and not through the popup, so the page's list of
    // popups has to be filled correctly for this to work.
    UIPopupOption* OpenOptions() {
        Find<UIPageMain>()->OnOptionButtonClick();
        Steps(4);
        return Find<UIPopupOption>();
    }
    void TypeNickname(const std::string& text) { Find<UIPopupNickname>()->textField->Enter(text); }
    // Finds the button by its object name and clicks it, so the link from button to handler is
    // tested as well. Where the loading canvas must be seen before any step, a test calls
    // OnChangeButton itself.
    bool ClickChange() {
        bool clicked = Find<UIPopupNickname>()->gameObject()->FindChild("Change Button")->GetComponent<Button>()->Click();
        Steps(4);
        return clicked;
    }
};
}  // namespace

TEST(NicknameRuleTest, LettersDigitsAndSpacesOfAnyScript) {
    // A name needs at least two characters, counted as characters and not bytes: the single Hangul
    // syllable has three bytes and is refused. The Roman numerals and the emoji come in pairs so
    // that their kind, not their length, is what refuses them. White space of several sorts
    // passes, and one broken byte spoils an otherwise long enough text.
    struct Case {
        const char* text;
        bool allowed;
    } cases[] = {
        {"", false},
        {"A", false},
        {"Knight", true},
        {"Kn!ght", false},
        {"a_b", false},
        {"  ", true},
        {"Sir Lancelot 2", true},
        {"김철수", true},
        {"张伟", true},
        {"\xd9\xa3\xd9\xa4", true},  // Arabic-Indic digits
        {"a\tb", true},
        {"ab\xc2\xa0", true},
        {"\xe2\x85\xab\xe2\x85\xab", false},          // Roman numerals are no decimal digits
        {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80", false},  // emoji
        {"ab\xff", false},                            // not UTF-8
        {"\xea\xb9\x80", false},                      // one Hangul syllable: one character
    };
    for (const Case& c : cases) EXPECT_EQ(NicknameRule::IsAllowed(c.text), c.allowed) << c.text;
}

TEST_F(Popups, TheTopBarShowsRankFlagNicknameEloAndCoins) {
    SignInReturning();
    auto* bar = Find<UIPageTopBar>();
    // Rank and Elo come from the scripted rankOfPlayer answer, the flag from the stored index 12
    // and the name from the sign-in result, so this line-up checks that each source reaches its
    // own field.
    EXPECT_EQ(bar->badgeIcon->sprite, "Badge/Rank 12");
    EXPECT_EQ(bar->flag->sprite, "Flag/kr");
    EXPECT_EQ(bar->flagName->text, "South Korea");
    EXPECT_EQ(bar->nickName->text, "Knight#1234");
    EXPECT_EQ(bar->elo->text, "1,530");
    // Numbers are shown with thousands separators. No balance for the coins is scripted here, so
    // this is what the fake backend starts with.
    EXPECT_EQ(bar->coinCount->text, "1,000");
    auto* page = Find<UIPageMain>();
    EXPECT_EQ(page->campaignButtonText->text, "Campaign");
    EXPECT_EQ(page->barrackButtonText->text, "Barracks");
}

TEST_F(Popups, TheMainPageButtonsStartBattlesAndOpenTheirPopups) {
    SignInReturning();
    auto* page = Find<UIPageMain>();
    // The list is indexed by constants such as kOptionPopup, so its size and order have to agree
    // with them; an empty slot would be followed as a null pointer on a click.
    ASSERT_EQ(page->outGamePopupList.size(), 5u);
    for (size_t i = 0; i < page->outGamePopupList.size(); ++i) ASSERT_NE(page->outGamePopupList[i], nullptr) << i;
    EXPECT_EQ(page->outGamePopupList[UIPageMain::kOptionPopup], Find<UIPopupOption>());
    page->OnCouponButtonClick();
    EXPECT_TRUE(page->outGamePopupList[UIPageMain::kCouponPopup]->gameObject()->activeSelf());

    server()->newsLink = "javascript:alert(1)";  // only web addresses are opened
    page->OnCrossPromotionButtonClick();
    server()->newsLink = "https://brelvak.example/news";
    page->OnCrossPromotionButtonClick();
    // Two clicks but one recorded address: the script link was dropped and the web link opened.
    EXPECT_EQ(Device::OpenedURLs(), std::vector<std::string>{"https://brelvak.example/news"});

    // Clicked through the scene object and checked without a step, as the controller must count as
    // starting from the click onwards.
    ASSERT_TRUE(page->gameObject()->FindChild("Sandbox Button")->GetComponent<Button>()->Click());
    EXPECT_TRUE(controller()->IsStartingIngame());
}

TEST_F(Popups, WithoutANicknameThePopupCannotBeDismissed) {
    // Without SeedReturningGuest the backend reports no display name, which is what brings the
    // popup up.
    SignIn();
    ASSERT_TRUE(IsOpen<UIPopupNickname>());
    EXPECT_EQ(Find<UIPopupNickname>()->textField->text(), "");
    PressBack();
    EXPECT_TRUE(IsOpen<UIPopupNickname>());
    // Even a direct Close is undone or refused while there is no name, so the rule does not depend
    // on the back key.
    Find<UIPopupNickname>()->Close();
    Steps(4);
    EXPECT_TRUE(IsOpen<UIPopupNickname>());
}

TEST_F(Popups, ARefusedNicknameIsReportedBeforeAnyCall) {
    SignIn();
    for (const char* text : {"A", "Kn!ght", "a_b", ""}) {
        SCOPED_TRACE(text);
        TypeNickname(text);
        // The click itself has to succeed: the button stays usable with bad input, and the message
        // explains the refusal.
        ASSERT_TRUE(ClickChange());
        EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.nickname_limit")});
        EXPECT_FALSE(Loading());
        // Closes the alert so that the next text again finds exactly one in the list.
        Accept(LastAlert());
    }
    EXPECT_EQ(backend.Count("SetDisplayName"), 0);
}

TEST_F(Popups, AnAcceptedNicknameGetsItsTailAndClosesThePopup) {
    SignIn();
    TypeNickname("Knight");
    // Called directly because the loading canvas is to be seen before any step has run;
    // ClickChange would already have run four.
    Find<UIPopupNickname>()->OnChangeButton();
    EXPECT_TRUE(Loading());
    Steps(4);
    EXPECT_FALSE(Loading());
    ASSERT_EQ(backend.Count("SetDisplayName"), 1);
    const std::string& name = backend.lastDisplayName;
    // "Knight" has 6 characters, and "#" with a tail of 4 makes 11. The tail itself is not fixed,
    // so only the start and the length are compared.
    ASSERT_EQ(name.size(), 11u);
    EXPECT_EQ(name.substr(0, 7), "Knight#");
    EXPECT_EQ(Find<UIPageTopBar>()->nickName->text, name);
    EXPECT_FALSE(IsOpen<UIPopupNickname>());
    EXPECT_TRUE(Alerts().empty());
}

// Unlike a name the rule refuses, this one reaches the backend. The popup stays open so that the
// player can try again.
TEST_F(Popups, AFailedNicknameChangeKeepsThePopupOpen) {
    SignIn();
    backend.failures["SetDisplayName"] = BackendError{0, "network", "no answer"};
    TypeNickname("  ");  // two spaces pass the rule
    ClickChange();
    EXPECT_EQ(backend.Count("SetDisplayName"), 1);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.nickname_change_failed")});
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(IsOpen<UIPopupNickname>());
}

TEST_F(Popups, TheFlagPopupOffersEveryFlagButThePlaceholderAndStaysUntilOneIsChosen) {
    // With a name but no flag, the nickname popup stays away and the flag popup is the one that
    // opens.
    backend.signInResult.displayName = "Knight#1234";
    SignIn();
    ASSERT_TRUE(IsOpen<UIPopupFlagSelect>());
    auto* popup = Find<UIPopupFlagSelect>();
    std::vector<ListItemFlag*> items;
    popup->flagParent->GetComponentsInChildren(items);
    ASSERT_EQ(items.size(), 195u);
    // every choosable index once, named by its country, in alphabetical order of the names
    std::set<int> indexes;
    // The set removes duplicates: 195 different values with 194 as the largest fit the indexes 0
    // to 194, each offered once.
    for (ListItemFlag* item : items) indexes.insert(item->flagIdx);
    EXPECT_EQ(indexes.size(), 195u);
    EXPECT_EQ(*indexes.rbegin(), 194);
    EXPECT_EQ(items.front()->nameText->text, "Afghanistan");
    EXPECT_EQ(items.back()->nameText->text, "Zimbabwe");
    ListItemFlag* korea = nullptr;
    for (ListItemFlag* item : items)
        if (item->flagIdx == 12) korea = item;
    ASSERT_NE(korea, nullptr);
    EXPECT_EQ(korea->gameObject()->GetComponent<Image>()->sprite, "Flag/kr");
    EXPECT_EQ(korea->nameText->text, "South Korea");
    EXPECT_EQ(Find<UIPageTopBar>()->flag->sprite, "Flag/none");  // no flag yet: the placeholder
    EXPECT_EQ(Find<UIPageTopBar>()->flagName->text, Text("UI.Flag.None"));

    // As with the missing nickname, the back key must not get the player past this popup.
    PressBack();
    EXPECT_TRUE(IsOpen<UIPopupFlagSelect>());

    ASSERT_TRUE(korea->gameObject()->GetComponent<Button>()->Click());
    EXPECT_TRUE(Loading());
    Steps(4);
    EXPECT_FALSE(Loading());
    // The backend stores the index as text, while the preferences keep it as a number; both must
    // name the same flag.
    EXPECT_EQ(backend.lastWritten, (BackendClient::TextMap{{"flag_id", "12"}}));
    EXPECT_EQ(options()->CurrentFlagIdx(), 12);
    EXPECT_EQ(prefs->GetInt(OptionManager::kFlagKey), 12);
    EXPECT_EQ(Find<UIPageTopBar>()->flag->sprite, "Flag/kr");
    EXPECT_FALSE(IsOpen<UIPopupFlagSelect>());
}

TEST_F(Popups, AFailedFlagSaveClosesThePopupWithTheFlagUnchanged) {
    backend.signInResult.displayName = "Knight#1234";
    SignIn();
    // Set after sign-in, so the failure hits the save of the flag and not the start of the game.
    backend.failures["WritePlayerData"] = BackendError{0, "network", "no answer"};
    Find<UIPopupFlagSelect>()->OnFlagButtonClick(40);
    Steps(4);
    // This differs from the nickname popup, which stays open after a failure. The choice is not
    // lost for good, as the missing flag brings the popup back at the next sign-in.
    EXPECT_FALSE(IsOpen<UIPopupFlagSelect>());
    EXPECT_FALSE(Loading());
    EXPECT_EQ(options()->CurrentFlagIdx(), OptionManager::kNoFlagChosen);
    // still no flag: the next sign-in asks again
    scenes()->LoadOutGame(true);
    Steps(30);
    EXPECT_TRUE(IsOpen<UIPopupFlagSelect>());
}

TEST_F(Popups, OptionsShowTheGuestAccountVersionSwitchesLanguagesAndFlag) {
    // Sound is stored as off before the game starts, while background music and vibration are left
    // alone. The popup must thus show one stored value and two defaults that are on.
    prefs->SetInt(OptionManager::kSoundKey, 0);
    SignInReturning();
    UIPopupOption* popup = OpenOptions();
    ASSERT_TRUE(IsOpen<UIPopupOption>());
    EXPECT_TRUE(popup->guestWarning->activeSelf());
    EXPECT_FALSE(popup->socialStatus->activeSelf());
    EXPECT_EQ(popup->socialUnauthedWarningText->text, Text("UI.Option.guest_warning_desktop"));  // the desktop's own wording
    EXPECT_FALSE(popup->socialLoginButtonGoogle->gameObject()->activeSelf());                    // not Android
    // Despite its name this button is the one shown on the desktop, and it is the one that binds
    // the account in the last test below.
    EXPECT_TRUE(popup->socialLoginButtoniOS->gameObject()->activeSelf());
    // The options show the name without its tail: "Knight#1234" becomes "Knight".
    EXPECT_EQ(popup->nickName->text, "Knight");
    EXPECT_EQ(popup->versionInfoText->text, "Version: 1.0.0 (Build " + BuildInfo::Build() + ")");
    EXPECT_FALSE(popup->soundToggle->isOn());
    EXPECT_TRUE(popup->bgmToggle->isOn());
    EXPECT_TRUE(popup->vibrationToggle->isOn());
    std::vector<std::string> names;
    for (const auto& o : popup->langugateDropDown->options) names.push_back(o.text);
    EXPECT_EQ(names, (std::vector<std::string>{"English", "한국어", "简体中文"}));
    EXPECT_EQ(popup->langugateDropDown->value(), 0);
    EXPECT_EQ(popup->flag->sprite, "Flag/kr");

    // A toggle takes effect and is stored at once, with no confirmation: sound goes from 0 to 1,
    // and vibration from its default of on to 0.
    ASSERT_TRUE(popup->soundToggle->Click());
    EXPECT_TRUE(options()->IsSoundOn());
    EXPECT_EQ(prefs->GetInt(OptionManager::kSoundKey), 1);
    ASSERT_TRUE(popup->vibrationToggle->Click());
    EXPECT_EQ(prefs->GetInt(OptionManager::kVibrationKey), 0);
}

TEST_F(Popups, OptionsOfAPlatformAccountShowWhoIsSignedIn) {
    SeedReturningGuest();
    // Overrides the guest mode that was just seeded. SignIn leaves it alone because the key
    // already exists, so the order of these three lines matters.
    prefs->SetInt(OptionManager::kLoginModeKey, int(OptionManager::LoginModeType::PLATFORM_DEFAULT));
    SignIn();
    UIPopupOption* popup = OpenOptions();
    EXPECT_FALSE(popup->guestWarning->activeSelf());
    EXPECT_TRUE(popup->socialStatus->activeSelf());
    EXPECT_EQ(popup->socialAuthInfoText->text,
              LocalizationService::Instance()->Format("UI.Option.login_as_desktop", {"PLAYER-1", social->UserName()}));
}

TEST_F(Popups, ALanguageChangeAsksFirstAndReloadsTheScene) {
    SignInReturning();
    UIPopupOption* popup = OpenOptions();
    Dropdown* list = popup->langugateDropDown;
    // The index follows the list of languages: 0 is English, 1 Korean and 2 simplified Chinese.
    // Choosing the current one must not raise the prompt.
    ASSERT_TRUE(list->Select(0));  // the current language: nothing
    EXPECT_TRUE(Alerts().empty());

    ASSERT_TRUE(list->Select(1));
    ASSERT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.language_change")});
    Cancel(LastAlert());
    // The list had already moved to 1 when the prompt came up, so cancelling has to put it back,
    // or it would show a language that is not in use.
    EXPECT_EQ(list->value(), 0);
    EXPECT_EQ(options()->Language(), LanguageModeType::en);
    EXPECT_TRUE(Alerts().empty());

    const int changes = scenes()->NumberOfSceneChanges();
    ASSERT_TRUE(list->Select(2));
    Accept(LastAlert());
    EXPECT_EQ(options()->Language(), LanguageModeType::zh_chs);
    // The same language has two spellings: "zh_chs" in the preferences and "zh-CHS" in the
    // localization service. The options manager has to translate between them.
    EXPECT_EQ(prefs->GetString(OptionManager::kLanguageKey), "zh_chs");
    EXPECT_EQ(LocalizationService::Instance()->CurrentLanguage(), "zh-CHS");
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), changes + 1);
    Steps(30);
    // The page is looked up anew, since the reload replaced the scene; popup and list belong to
    // the old one and must not be used from here on.
    EXPECT_EQ(Find<UIPageMain>()->campaignButtonText->text, Text("UI.Main.Campaign"));
    // Makes the line above meaningful: without a translation the English text would satisfy it
    // too.
    EXPECT_NE(Text("UI.Main.Campaign"), "Campaign");
}

TEST_F(Popups, ANicknameChangeIsOfferedForAVideo) {
    SignInReturning();
    UIPopupOption* popup = OpenOptions();
    popup->OnNicknameChangeButton();
    Steps(4);
    ASSERT_EQ(AlertTexts(), std::vector<std::string>{"Do you want to change your nickname after watching AD ?"});
    Cancel(LastAlert());
    // The video may start only once the player agrees, so a cancelled prompt must leave the ad
    // service idle.
    EXPECT_FALSE(ads->IsPlaying());
    popup->OnNicknameChangeButton();
    Steps(4);
    Accept(LastAlert());
    Seconds(0.5f);
    ASSERT_TRUE(IsOpen<UIPopupNickname>());
    // The field starts with the current name, cut before the "#", so the player does not edit the
    // tail and cannot trip over a character that the rule refuses.
    EXPECT_EQ(Find<UIPopupNickname>()->textField->text(), "Knight");

    TypeNickname("Lancelot");
    ClickChange();
    EXPECT_FALSE(IsOpen<UIPopupNickname>());
    EXPECT_EQ(popup->nickName->text, "Lancelot");  // the open options follow
}

TEST_F(Popups, TheOptionsOpenTheFlagPopupAndFollowTheChoice) {
    SignInReturning();
    UIPopupOption* popup = OpenOptions();
    popup->gameObject()->FindChild("Flag Change Button")->GetComponent<Button>()->Click();
    Steps(4);
    ASSERT_TRUE(IsOpen<UIPopupFlagSelect>());
    // Index 7 differs from the seeded 12, so the changed sprite shows that the open options were
    // redrawn after the save. The options popup also has to survive the closing of the flag popup
    // above it.
    Find<UIPopupFlagSelect>()->OnFlagButtonClick(7);
    Steps(4);
    EXPECT_EQ(popup->flag->sprite, "Flag/bd");
    EXPECT_TRUE(IsOpen<UIPopupOption>());
}

// Covers the link from button to controller; what binding does after that is checked in the tests
// of the signed-in outgame. The platform still remembers its user here, so the call follows
// without a sign-in screen.
TEST_F(Popups, TheBindButtonBindsTheGuestAccount) {
    SignInReturning();
    UIPopupOption* popup = OpenOptions();
    ASSERT_TRUE(popup->socialLoginButtoniOS->Click());
    Steps(4);
    EXPECT_EQ(backend.Count("AttachCustomId"), 1);
}
