#include "ui/UITemplates.h"

#include <memory>

#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CodeTemplate.h"
#include "ui/UIPopup.h"
#include "ui/UIPopupAlert.h"
#include "ui/UIWhitecard.h"

namespace {
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color kPanel{0.12f, 0.13f, 0.17f, 1.0f};  // opaque: nothing under a popup reads through
constexpr Color kAcceptColor{0.20f, 0.55f, 0.25f, 1.0f};
constexpr Color kCancelColor{0.45f, 0.22f, 0.20f, 1.0f};

GameObject* BuildPopupBack(World& world, GameObject* parent) {
    GameObject* back = world.CreateObject(UIPopup::kPopupBack, parent);
    back->AddComponent<RectTransform>()->Stretch();
    back->AddComponent<Image>("", kDim);
    return back;
}

GameObject* BuildWhitecard(World& world, GameObject* parent) {
    GameObject* card = world.CreateObject(UIPopup::kWhitecard, parent);
    card->AddComponent<RectTransform>()->Stretch();
    auto* flash = card->AddComponent<UIWhitecard>();
    flash->image = card->AddComponent<Image>("", Colors::kWhite);
    return card;
}

Button* BuildButton(World& world, GameObject* parent, const char* name, const std::string& label, Color color, glm::vec2 position) {
    GameObject* object = world.CreateObject(name, parent);
    object->AddComponent<RectTransform>()->Centered({200.0f, 64.0f}, position);
    object->AddComponent<Image>("", color);
    auto* button = object->AddComponent<Button>();
    GameObject* text = world.CreateObject("Text", object);
    text->AddComponent<RectTransform>()->Stretch();
    text->AddComponent<Text>(label)->fontSize = 26;
    return button;
}

GameObject* BuildAlert(World& world, GameObject* parent, bool withCancel) {
    GameObject* root = world.CreateObject(withCancel ? "Alert Popup 2" : "Alert Popup 1", parent);
    root->AddComponent<RectTransform>()->Centered({640.0f, 360.0f});
    root->AddComponent<Image>("", kPanel);
    auto* sound = root->AddComponent<AudioSource>();
    sound->clip = AudioClip::Get(UITemplates::kPopupSound);
    sound->mixerGroup = AudioMixer::kEffectGroup;
    auto* alert = root->AddComponent<UIPopupAlert>();

    GameObject* content = world.CreateObject("Content Text", root);
    content->AddComponent<RectTransform>()->Centered({580.0f, 220.0f}, {0.0f, 50.0f});
    alert->contentText = content->AddComponent<Text>();
    alert->contentText->fontSize = 28;

    LocalizationService* texts = LocalizationService::Instance();
    float acceptX = withCancel ? 120.0f : 0.0f;
    alert->acceptButton = BuildButton(world, root, "Accept Button", texts->Get("UI.Common.OK"), kAcceptColor, {acceptX, -120.0f});
    alert->acceptButton->onClick.Subscribe([alert] { alert->OnAcceptButton(); });
    if (withCancel) {
        alert->cancelButton = BuildButton(world, root, "Cancel Button", texts->Get("UI.Common.Cancel"), kCancelColor, {-120.0f, -120.0f});
        alert->cancelButton->onClick.Subscribe([alert] { alert->OnCancelButton(); });
    }
    root->transform.localScale = glm::vec3(0.0f);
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

ObjectTemplatePtr UITemplates::Get(const std::string& name) {
    if (ObjectTemplatePtr found = Resources::LoadTemplate(name)) return found;
    RegisterBuiltIns();
    return Resources::LoadTemplate(name);
}
