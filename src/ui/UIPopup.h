#pragma once
#include "platform/Component.h"

class GameObject;

// Base of every popup. A popup is closed (its object inactive) -> opening (onOffTime seconds of
// game time, scale growing from 0 to 1) -> open -> closing (onOffTime, scale shrinking to 0) ->
// closed. While open, a dimming "Popup Back" lies directly beneath it; a "Whitecard" flash is put
// directly above it when showWhitecard is set. Close is ignored during either animation. The back
// key (Escape) closes every open popup unless the "Loading Canvas" or the "Fade Canvas" shows.
// An AudioSource on the popup's object, if any, plays on open and on close.
class UIPopup : public Component {
public:
    static constexpr const char* kPopupBack = "Popup Back";
    static constexpr const char* kWhitecard = "Whitecard";

    float onOffTime = 0.1f;            // seconds of each animation
    GameObject* background = nullptr;  // the "Popup Back" while open
    GameObject* whitecard = nullptr;   // the last "Whitecard" made; it ends its own life
    bool showWhitecard = false;
    bool isOpening = false;
    bool isClosing = false;

    virtual void Open();
    virtual void OnOpen() {}  // the opening animation has ended
    virtual void Refresh() {}
    virtual void Close();
    virtual void OnPopupCloseCompleted() {}  // the closing animation has ended

    // Active and not closing (also true while opening).
    bool IsOpen() const;

    void Update() override;
    void OnDestroy() override;

private:
    void PlaySound();
    void PlaceBackground(GameObject* parent);
    void PlaceWhitecard(GameObject* parent);
    void DestroyBackground();
    Coroutine OpenAnimation();
    Coroutine CloseAnimation();
    bool BackKeyMayClose() const;
};
