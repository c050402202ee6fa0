/*
 * Builds the options popup in code, fills it from OptionManager and ServerNetworkManager, and
 * writes the player's changes back. Opening runs Refresh, which sets the switches and the graphics
 * list without notifying, so showing a stored value is not taken for a change. The controls'
 * events go to the handlers: switches and graphics are stored at once, while language, nickname
 * change and signing out ask first. Work on the account is passed to the scene's
 * OutgameController. Captions are read once in Build, which is why a new language needs the scene
 * reloaded.
 */
#include "ui/outgame/UIPopupOption.h"

#include "app/OptionManager.h"
#include "app/SceneChangeManager.h"
#include "app/outgame/OutgameController.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "data/FlagDataManager.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/SocialService.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/UIWidgets.h"
#include "ui/outgame/OutgameUI.h"
#include "ui/outgame/UIPopupFlagSelect.h"

namespace {
using LanguageModeType = OptionManager::LanguageModeType;

// The manager's service comes first and the current platform service is the fallback; without
// either the name is empty, and the sign-in text is still written.
std::string PlatformUserName() {
    SocialPlatformManager* social = SocialPlatformManager::Instance();
    SocialService* service = social && social->service ? social->service : SocialService::Current();
    return service ? service->UserName() : std::string();
}

void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void UIPopupOption::Awake() {
    if (!outgameController) outgameController = world().FindObjectOfType<OutgameController>(true);
}

// Looks again when Awake found nothing, and keeps what it finds. It can still return null after
// the warning, so each caller tests the result.
OutgameController* UIPopupOption::Controller() {
    if (!outgameController) outgameController = world().FindObjectOfType<OutgameController>(true);
    if (!outgameController) Log::Warning("UIPopupOption: the scene has no OutgameController");
    return outgameController;
}

// Both bind buttons occupy the same spot in the guest panel, so exactly one may be shown. Whatever
// is not Android, the desktop included, gets the iOS one; both lead to BindAccount.
void UIPopupOption::Start() {
    const bool android = Device::Platform() == DevicePlatform::Android;
    if (socialLoginButtonGoogle) SetShown(socialLoginButtonGoogle->gameObject(), android);
    if (socialLoginButtoniOS) SetShown(socialLoginButtoniOS->gameObject(), !android);
}

void UIPopupOption::Open() {
    UIPopup::Open();
    Refresh();
}

// Leaves the popup as it was when either manager is missing. The private refresh methods below use
// OptionManager::Instance() and ServerNetworkManager::Instance() without a test of their own, so
// they rely on this check and must be called after it.
void UIPopupOption::Refresh() {
    OptionManager* options = OptionManager::Instance();
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (!options || !server) return;
    RefreshSignInPanel();
    if (nickName) nickName->text = server->NickNameWithoutTail();
    if (versionInfoText)
        versionInfoText->text = OutgameUI::LocalizedFormat("UI.Option.Version",
                                                           {server->applicationVersion, options->BuildNumberOrUnknown()});
    // Set without notifying: a normal set would raise onValueChanged and send the value just read
    // straight back to OptionManager through the toggle handlers.
    if (soundToggle) soundToggle->SetIsOnWithoutNotify(options->IsSoundOn());
    if (bgmToggle) bgmToggle->SetIsOnWithoutNotify(options->IsBGMOn());
    if (vibrationToggle) vibrationToggle->SetIsOnWithoutNotify(options->IsVibrationOn());
    RefreshLanguageList();
    RefreshGraphicsList();
    if (FlagDataManager* flags = FlagDataManager::Instance(); flags && flag)
        flag->sprite = flags->GetFlagResource(options->CurrentFlagIdx());
}

// Shows one of two panels, by the stored login mode and not by whether the platform service is
// signed in at this moment. A panel's text is written only when that panel is the visible one.
void UIPopupOption::RefreshSignInPanel() {
    const bool platformSignIn = OptionManager::Instance()->LoginMode() == OptionManager::LoginModeType::PLATFORM_DEFAULT;
    const bool desktop = Device::Platform() == DevicePlatform::DesktopDevelopment;
    SetShown(guestWarning, !platformSignIn);
    SetShown(socialStatus, platformSignIn);
    if (platformSignIn) {
        const std::string playerId = ServerNetworkManager::Instance()->backendPlayerId.value_or("");
        if (socialAuthInfoText)
            socialAuthInfoText->text = OutgameUI::LocalizedFormat(desktop ? "UI.Option.login_as_desktop" : "UI.Option.login_as",
                                                                  {playerId, PlatformUserName()});
        return;
    }
    // The desktop is handled before the store names, because the test below knows only Android and
    // would name Apple for it.
    if (desktop) {
        // The desktop's platform account is signed in to with a user name and a password.
        if (socialUnauthedWarningText) socialUnauthedWarningText->text = OutgameUI::Localized("UI.Option.guest_warning_desktop");
        return;
    }
    const bool android = Device::Platform() == DevicePlatform::Android;
    const std::string platformName = OutgameUI::Localized(android ? "UI.Option.Google" : "UI.Option.Apple");
    if (socialUnauthedWarningText) socialUnauthedWarningText->text = OutgameUI::LocalizedFormat("UI.Option.guest_warning", {platformName});
}

// Signing out waits for the player's yes; the empty second callback means that a no changes
// nothing. Controller() is called when the answer comes, not when the question is shown.
void UIPopupOption::OnSignOutButton() {
    OutgameUI::AlertLocalized(
        "UI.Message.sign_out_confirm",
        [this] {
            if (OutgameController* controller = Controller()) controller->SignOut();
        },
        [] {});
}

// zh_chs takes the fixed name and does not ask LocalizationService; other languages are looked up
// by the name OptionManager gives them. The number is cast unchecked, so pass only values of
// LanguageModeType.
std::string UIPopupOption::LanguageName(int languageValue) {
    const auto language = LanguageModeType(languageValue);
    if (language == LanguageModeType::zh_chs) return kSimplifiedChineseName;
    return LocalizationService::NativeName(OptionManager::NameOf(language));
}

// Rows follow AllLanguages(), but the selection uses the language's enum number as the row, and
// OnLangguageDropDown casts the row back. The order of AllLanguages() must therefore match the
// enum numbers from 0: the language numbered 2 has to be the third row.
void UIPopupOption::RefreshLanguageList() {
    if (!langugateDropDown) return;
    langugateDropDown->ClearOptions();
    std::vector<std::string> names;
    for (LanguageModeType language : OptionManager::AllLanguages()) names.push_back(LanguageName(int(language)));
    langugateDropDown->AddOptions(names);
    // Selecting the current entry reports it to OnLangguageDropDown, which then does nothing.
    langugateDropDown->SetValue(int(OptionManager::Instance()->Language()));
    langugateDropDown->RefreshShownValue();
}

// As in the language list, row and enum number are the same thing: Low, Medium and High must be
// added in the order of GraphicsQuality. The selection is set silently, so a refresh does not call
// OnGraphicsDropDown.
void UIPopupOption::RefreshGraphicsList() {
    if (!graphicsDropDown) return;
    graphicsDropDown->ClearOptions();
    graphicsDropDown->AddOptions({OutgameUI::Localized("UI.Option.Graphics_Low"), OutgameUI::Localized("UI.Option.Graphics_Medium"),
                                  OutgameUI::Localized("UI.Option.Graphics_High")});
    graphicsDropDown->SetValueWithoutNotify(int(OptionManager::Instance()->Graphics()));
    graphicsDropDown->RefreshShownValue();
}

// Applied at once, with no question. A row outside Low to High is dropped before the cast, and the
// quality already in use is dropped so that it is not set again.
void UIPopupOption::OnGraphicsDropDown(int id) {
    OptionManager* options = OptionManager::Instance();
    if (!options || id < int(GraphicsQuality::Low) || id > int(GraphicsQuality::High) || id == int(options->Graphics())) return;
    options->SetGraphics(GraphicsQuality(id));
}

// The state is read from the toggle, not from the event, whose bool Build ignores. This holds for
// the three switches, so a toggle must have its new state before it notifies.
void UIPopupOption::OnSoundToggle() {
    if (soundToggle) OptionManager::Instance()->SetIsSoundOn(soundToggle->isOn());
}

void UIPopupOption::OnBGMToggle() {
    if (bgmToggle) OptionManager::Instance()->SetIsBGMOn(bgmToggle->isOn());
}

void UIPopupOption::OnVibrationToggle() {
    if (vibrationToggle) OptionManager::Instance()->SetIsVibrationOn(vibrationToggle->isOn());
}

// Asks before changing, since accepting reloads the scene. The first test compares the list's own
// value with the stored language, and that also ends the round trip after a refusal. With language
// 2 stored and row 5 picked, 5 differs from 2 and the question appears; on no, SetValue(2) reports
// again, 2 equals 2, and the handler returns.
void UIPopupOption::OnLangguageDropDown(int id) {
    OptionManager* options = OptionManager::Instance();
    if (!langugateDropDown || !options || langugateDropDown->value() == int(options->Language())) return;
    if (id < 0 || id >= int(OptionManager::AllLanguages().size())) return;
    Dropdown* list = langugateDropDown;
    OutgameUI::AlertLocalized(
        "UI.Message.language_change",
        [id] {
            // Stored before the reload, so that the rebuilt scene reads its texts in the new
            // language.
            OptionManager::Instance()->SetLanguage(LanguageModeType(id));
            if (SceneChangeManager* scenes = SceneChangeManager::Instance()) scenes->LoadOutGame(true);
        },
        [list] { list->SetValue(int(OptionManager::Instance()->Language())); });
}

void UIPopupOption::OnNicknameChangeButton() {
    OutgameUI::AlertLocalized(
        kNicknameChangeQuestionKey,
        [this] {
            if (OutgameController* controller = Controller()) controller->ShowNickNameChangeAds();
        },
        [] {});
}

// Build leaves flagPopup null, so it has to be assigned afterwards; until then the button does
// nothing.
void UIPopupOption::OnFlagChangeButton() {
    if (flagPopup) flagPopup->Open();
}

void UIPopupOption::BindAccount() {
    if (OutgameController* controller = Controller()) controller->BindAuthToExistingGuestAccount();
}

UIPopupOption* UIPopupOption::Build(World& world, GameObject* popupCanvas) {
    using W = UIWidgets;
    GameObject* frame = W::PopupFrame(world, "Popup Option", popupCanvas, {920.0f, 620.0f}, OutgameUI::Localized("UI.Option.Title"),
                                      Colors::kWhite);
    auto* popup = frame->AddComponent<UIPopupOption>();
    W::CloseButton(world, frame, popup);

    // Sign-in panels: the guest warning with the bind buttons, or the platform account.
    Image* guest = W::Panel(world, "Guest Warning", frame, {860.0f, 130.0f}, {0.0f, 175.0f}, UIPalette::kPanelLight);
    popup->guestWarning = guest->gameObject();
    popup->socialUnauthedWarningText = W::Label(world, popup->guestWarning, "Warning Text", "", 20, {560.0f, 120.0f}, {16.0f, 0.0f},
                                                TextAlignment::Left, Colors::kWhite, {0.0f, 0.5f});
    const bool desktop = Device::Platform() == DevicePlatform::DesktopDevelopment;
    const std::string bind = OutgameUI::Localized(desktop ? "UI.Option.BindDesktop" : "UI.Option.Bind");
    popup->socialLoginButtonGoogle = W::MakeButton(world, popup->guestWarning, "Bind Button Google", bind, {250.0f, 56.0f}, {-16.0f, 30.0f},
                                                   UIPalette::kAccept, nullptr, 22, {1.0f, 0.5f});
    popup->socialLoginButtoniOS = W::MakeButton(world, popup->guestWarning, "Bind Button iOS", bind, {250.0f, 56.0f}, {-16.0f, 30.0f},
                                                UIPalette::kBlue, nullptr, 22, {1.0f, 0.5f});
    popup->socialLoginButtonGoogle->onClick.Subscribe([popup] { popup->BindAccount(); });
    popup->socialLoginButtoniOS->onClick.Subscribe([popup] { popup->BindAccount(); });
    // Same size and place as the guest panel, as RefreshSignInPanel shows only one of them at a
    // time.
    Image* status = W::Panel(world, "Social Status", frame, {860.0f, 130.0f}, {0.0f, 175.0f}, UIPalette::kPanelLight);
    popup->socialStatus = status->gameObject();
    popup->socialAuthInfoText = W::Label(world, popup->socialStatus, "Auth Info Text", "", 24, {560.0f, 110.0f}, {16.0f, 0.0f},
                                         TextAlignment::Left, Colors::kWhite, {0.0f, 0.5f});
    // One sign-out button, shown over whichever panel is up.
    popup->signOutButton = W::MakeButton(world, frame, "Sign Out Button", OutgameUI::Localized("UI.Option.SignOut"), {250.0f, 48.0f},
                                         {299.0f, 140.0f}, UIPalette::kDanger, nullptr, 22);
    // The button is a child of the frame, so hiding either panel does not hide it.
    popup->signOutButton->onClick.Subscribe([popup] { popup->OnSignOutButton(); });

    // Nickname and flag rows.
    W::Label(world, frame, "Nickname Caption", OutgameUI::Localized("UI.Option.Nickname"), 24, {200.0f, 48.0f}, {-330.0f, 70.0f},
             TextAlignment::Left, UIPalette::kMuted);
    popup->nickName = W::Label(world, frame, "Nickname", "", 28, {360.0f, 48.0f}, {-40.0f, 70.0f}, TextAlignment::Left);
    W::MakeButton(world, frame, "Nickname Change Button", OutgameUI::Localized("UI.Option.Change"), {180.0f, 52.0f}, {330.0f, 70.0f},
                  UIPalette::kBlue, nullptr, 24)
        ->onClick.Subscribe([popup] { popup->OnNicknameChangeButton(); });
    W::Label(world, frame, "Flag Caption", OutgameUI::Localized("UI.Option.Flag"), 24, {200.0f, 48.0f}, {-330.0f, 5.0f},
             TextAlignment::Left, UIPalette::kMuted);
    popup->flag = W::Panel(world, "Flag", frame, {84.0f, 56.0f}, {-178.0f, 5.0f}, Colors::kWhite);
    W::MakeButton(world, frame, "Flag Change Button", OutgameUI::Localized("UI.Option.Change"), {180.0f, 52.0f}, {330.0f, 5.0f},
                  UIPalette::kBlue, nullptr, 24)
        ->onClick.Subscribe([popup] { popup->OnFlagChangeButton(); });

    // Switches on the left, the language on the right.
    popup->soundToggle = W::MakeToggle(world, frame, "Sound Toggle", OutgameUI::Localized("UI.Option.Sound"), {380.0f, 48.0f},
                                       {-225.0f, -70.0f});
    popup->bgmToggle = W::MakeToggle(world, frame, "BGM Toggle", OutgameUI::Localized("UI.Option.Music"), {380.0f, 48.0f},
                                     {-225.0f, -125.0f});
    popup->vibrationToggle = W::MakeToggle(world, frame, "Vibration Toggle", OutgameUI::Localized("UI.Option.Vibration"), {380.0f, 48.0f},
                                           {-225.0f, -180.0f});
    popup->soundToggle->onValueChanged.Subscribe([popup](bool) { popup->OnSoundToggle(); });
    popup->bgmToggle->onValueChanged.Subscribe([popup](bool) { popup->OnBGMToggle(); });
    popup->vibrationToggle->onValueChanged.Subscribe([popup](bool) { popup->OnVibrationToggle(); });
    W::Label(world, frame, "Language Caption", OutgameUI::Localized("UI.Option.Language"), 24, {320.0f, 48.0f}, {215.0f, -70.0f},
             TextAlignment::Left, UIPalette::kMuted);
    GameObject* list = W::Node(world, "Language DropDown", frame, {320.0f, 52.0f}, {215.0f, -125.0f});
    list->AddComponent<Image>("", UIPalette::kGrey);
    popup->langugateDropDown = list->AddComponent<Dropdown>();
    // Subscribed while the list is still empty; the first refresh therefore already passes through
    // the handler, which ignores the current language.
    popup->langugateDropDown->onValueChanged.Subscribe([popup](int id) { popup->OnLangguageDropDown(id); });
    W::Label(world, frame, "Graphics Caption", OutgameUI::Localized("UI.Option.Graphics"), 24, {150.0f, 48.0f}, {130.0f, -180.0f},
             TextAlignment::Left, UIPalette::kMuted);
    GameObject* graphics = W::Node(world, "Graphics DropDown", frame, {190.0f, 52.0f}, {280.0f, -180.0f});
    graphics->AddComponent<Image>("", UIPalette::kGrey);
    popup->graphicsDropDown = graphics->AddComponent<Dropdown>();
    popup->graphicsDropDown->onValueChanged.Subscribe([popup](int id) { popup->OnGraphicsDropDown(id); });

    popup->versionInfoText = W::Label(world, frame, "Version Info", "", 20, {860.0f, 36.0f}, {0.0f, 22.0f}, TextAlignment::Center,
                                      UIPalette::kMuted, {0.5f, 0.0f});
    return popup;
}
