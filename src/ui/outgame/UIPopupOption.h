#pragma once
#include <string>

#include "ui/UIPopup.h"

class Button;
class Dropdown;
class GameObject;
class Image;
class OutgameController;
class Text;
class Toggle;
class UIPopupFlagSelect;
class World;

// The options: how the player is signed in (with the buttons that bind a guest account to the
// platform game services, and signing out), the nickname, version and build, the sound, music and vibration
// switches, the language and the flag. All of it is rebuilt at every opening. A language change
// asks first and then reloads the outgame scene so that every text is read again.
class UIPopupOption : public UIPopup {
public:
    static constexpr const char* kSimplifiedChineseName = "简体中文";
    static constexpr const char* kNicknameChangeQuestionKey = "UI.Message.nickname_change_ads";

    GameObject* guestWarning = nullptr;
    GameObject* socialStatus = nullptr;
    Text* socialAuthInfoText = nullptr;
    Text* socialUnauthedWarningText = nullptr;
    Button* socialLoginButtonGoogle = nullptr;
    Button* socialLoginButtoniOS = nullptr;
    Button* signOutButton = nullptr;  // ends the session and goes back to the sign-in choice
    Text* nickName = nullptr;
    Text* versionInfoText = nullptr;
    Toggle* soundToggle = nullptr;
    Toggle* bgmToggle = nullptr;
    Toggle* vibrationToggle = nullptr;
    Dropdown* langugateDropDown = nullptr;
    Dropdown* graphicsDropDown = nullptr;  // Low, Medium, High
    Image* flag = nullptr;
    UIPopupFlagSelect* flagPopup = nullptr;
    OutgameController* outgameController = nullptr;

    void Awake() override;  // finds the scene's OutgameController
    void Start() override;  // the bind button of the platform: Android's, or the other one elsewhere

    void Open() override;     // opens, then Refresh
    void Refresh() override;  // everything shown, from the options and the player's data

    void BindAccount();
    void OnSignOutButton();
    void OnSoundToggle();
    void OnBGMToggle();
    void OnVibrationToggle();
    void OnLangguageDropDown(int id);
    void OnGraphicsDropDown(int id);
    void OnNicknameChangeButton();
    void OnFlagChangeButton();

    // The name the language list shows for a language: its native name ("简体中文" for zh_chs).
    static std::string LanguageName(int languageValue);

    static UIPopupOption* Build(World& world, GameObject* popupCanvas);

private:
    OutgameController* Controller();
    void RefreshSignInPanel();
    void RefreshLanguageList();
    void RefreshGraphicsList();
};
