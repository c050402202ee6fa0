/*
 * Registers code-built object templates with Resources and hands them out by name. Get looks in
 * Resources first and runs RegisterBuiltIns on a miss, so no caller has to register beforehand.
 * Each registered entry wraps a builder in a CodeTemplate, and that builder creates its objects
 * under the parent it is given. The two alert entries share BuildAlert and differ in one flag,
 * which adds the cancel button.
 */
#include "ui/UITemplates.h"

#include <memory>

#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CodeTemplate.h"
#include "ui/UIPopup.h"
#include "ui/UIPopupAlert.h"
#include "ui/UIWhitecard.h"
#include "ui/UIWidgets.h"

namespace {
constexpr glm::vec2 kAlertButton{200.0f, 64.0f};

GameObject* BuildPopupBack(World& world, GameObject* parent) {
    GameObject* back = world.CreateObject(UIPopup::kPopupBack, parent);
    back->AddComponent<RectTransform>()->Stretch();
    back->AddComponent<Image>("", UIPalette::kShade);
    return back;
}

GameObject* BuildWhitecard(World& world, GameObject* parent) {
    GameObject* card = world.CreateObject(UIPopup::kWhitecard, parent);
    card->AddComponent<RectTransform>()->Stretch();
    auto* flash = card->AddComponent<UIWhitecard>();
    flash->image = card->AddComponent<Image>("", Colors::kWhite);
    return card;
}

// Fills a PopupFrame, which comes back inactive and at zero scale; only the active flag is changed
// here, the scale stays as it is.
GameObject* BuildAlert(World& world, GameObject* parent, bool withCancel) {
    GameObject* root = UIWidgets::PopupFrame(world, withCancel ? "Alert Popup 2" : "Alert Popup 1", parent, {640.0f, 360.0f});
    root->SetActive(true);  // an alert is made at the moment it is shown
    auto* alert = root->AddComponent<UIPopupAlert>();

    GameObject* content = world.CreateObject("Content Text", root);
    content->AddComponent<RectTransform>()->Centered({580.0f, 220.0f}, {0.0f, 50.0f});
    alert->contentText = content->AddComponent<Text>();
    alert->contentText->fontSize = 28;

    // Captions are looked up when an alert is built, not when its template is registered, so the
    // service has to exist only by then.
    LocalizationService* texts = LocalizationService::Instance();
    // A lone accept button is centred. With two, the 200 wide buttons sit at +120 and -120,
    // covering 20 to 220 and -220 to -20, which leaves a gap of 40.
    float acceptX = withCancel ? 120.0f : 0.0f;
    alert->acceptButton = UIWidgets::MakeButton(world, root, "Accept Button", texts->Get("UI.Common.OK"), kAlertButton, {acceptX, -120.0f},
                                                UIPalette::kAccept);
    // The handler holds a plain pointer to the alert, which sits on the button's parent object, so
    // the button must not outlive it.
    alert->acceptButton->onClick.Subscribe([alert] { alert->OnAcceptButton(); });
    if (withCancel) {
        alert->cancelButton = UIWidgets::MakeButton(world, root, "Cancel Button", texts->Get("UI.Common.Cancel"), kAlertButton,
                                                    {-120.0f, -120.0f}, UIPalette::kCancel);
        alert->cancelButton->onClick.Subscribe([alert] { alert->OnCancelButton(); });
    }
    return root;
}

void Register(const char* name, CodeTemplate::Builder builder) {
    Resources::RegisterTemplate(name, std::make_shared<CodeTemplate>(name, std::move(builder)));
}
}  // namespace

void UITemplates::RegisterBuiltIns() {
    Register(UIPopup::kPopupBack, BuildPopupBack);
    Register(UIPopup::kWhitecard, BuildWhitecard);
    Register(kAlertPopup1, [](World& w, GameObject* p) { return BuildAlert(w, p, false); });
    Register(kAlertPopup2, [](World& w, GameObject* p) { return BuildAlert(w, p, true); });
}

// A name outside the built-in four registers them again on every miss, then returns whatever the
// second lookup gives.
ObjectTemplatePtr UITemplates::Get(const std::string& name) {
    if (ObjectTemplatePtr found = Resources::LoadTemplate(name)) return found;
    RegisterBuiltIns();
    return Resources::LoadTemplate(name);
}
