/*
 * Turns the JSON text of a unit into a checked template and builds game objects from it. The
 * loader registered with Resources reads a file and hands its text to FromJson, which gathers the
 * problems it finds and creates a template only when there are none. Instantiate later reads the
 * kept JSON again with a default for absent members, relying on those checks for types and ranges.
 * It assembles components and children under an inactive root and activates it last. Find
 * registers the loader before asking Resources, so a lookup needs no earlier set-up call.
 */
#include "units/UnitTemplate.h"

#include <mutex>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/MeshPart.h"
#include "units/AnimatorEventReceiver.h"
#include "units/CharacterAI.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"
#include "units/CharacterWeapon.h"
#include "units/EffectTemplate.h"
#include "units/ModelBuilder.h"
#include "units/ProjectileTemplate.h"
#include "units/RidingCharacterAnimation.h"
#include "units/TrainingDummyAnimation.h"

// Defined here because the header only forward-declares CharacterStat, and destroying the
// unique_ptr to it needs the complete type.
UnitTemplate::~UnitTemplate() = default;

namespace {
// Every number a unit file sets stays within this magnitude, which fits the int and float fields
// it is read into.
constexpr double kMaxMagnitude = 1e9;

// The test is passed as a pointer to one of the JSON class's own is_... methods. An absent key
// passes; a key that is present with null fails, since null is neither a boolean nor a text.
void CheckType(const nlohmann::json& j, const char* key, bool (nlohmann::json::*isType)() const noexcept, const char* typeName,
               const std::string& where, std::vector<std::string>* errors) {
    auto it = j.find(key);
    if (it != j.end() && !((*it).*isType)()) errors->push_back(where + ": \"" + key + "\" must be " + typeName);
}

// Absent members pass, so their defaults apply later. A number such as 3e9 is refused here because
// an int32_t could not hold it. The range test is a negated "inside" test, so a value that
// compares false with everything would be refused as well.
void CheckNumbers(const nlohmann::json& obj, std::initializer_list<const char*> keys, const std::string& where,
                  std::vector<std::string>* errors) {
    for (const char* key : keys) {
        auto it = obj.find(key);
        if (it == obj.end()) continue;
        if (!it->is_number()) {
            errors->push_back(where + ": \"" + key + "\" must be a number");
        } else if (double d = it->get<double>(); !(d >= -kMaxMagnitude && d <= kMaxMagnitude)) {
            errors->push_back(where + ": \"" + key + "\" is out of range");
        }
    }
}

void CheckBools(const nlohmann::json& obj, std::initializer_list<const char*> keys, const std::string& where,
                std::vector<std::string>* errors) {
    for (const char* key : keys) CheckType(obj, key, &nlohmann::json::is_boolean, "true or false", where, errors);
}

void CheckTexts(const nlohmann::json& obj, std::initializer_list<const char*> keys, const std::string& where,
                std::vector<std::string>* errors) {
    for (const char* key : keys) CheckType(obj, key, &nlohmann::json::is_string, "a text", where, errors);
}

// The member as a number when it is one (checked in range before), else the fallback.
double NumberOr(const nlohmann::json& obj, const char* key, double fallback) {
    // A member of the wrong type also gives the fallback. With a positive fallback, the "must be
    // positive" checks then add no second message to the one from CheckNumbers.
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<double>() : fallback;
}

// A numeric member that must be a whole number within [low, high]; `problem` when it is not.
// Absent is fine.
void CheckWhole(const nlohmann::json& obj, const char* key, int low, int high, const std::string& problem,
                std::vector<std::string>* errors) {
    auto it = obj.find(key);
    // A member that is not a number is passed over, because CheckNumbers has reported it already.
    if (it == obj.end() || !it->is_number()) return;
    const double d = it->get<double>();
    // The range is tested first, so the cast to int64_t only sees values between low and high. For
    // 0 to 3, 2.0 passes, 4 fails the range, and 2.5 fails because it is cut to 2 and no longer
    // equal.
    if (!(d >= low && d <= high) || d != double(int64_t(d))) errors->push_back(problem);
}
}  // namespace

std::shared_ptr<UnitTemplate> UnitTemplate::FromJson(const std::string& name, const std::string& fileName, const std::string& text,
                                                     std::vector<std::string>* errors) {
    std::vector<std::string> local;
    // A caller that passes null still needs the list, since its growth decides whether the
    // template is accepted.
    if (!errors) errors = &local;
    // The list may already hold messages from the caller; only those added after this count make
    // this template fail.
    const size_t before = errors->size();
    // The false turns exceptions off, so broken text comes back as a discarded value instead.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        errors->push_back(fileName + ": not valid JSON");
        return nullptr;
    }
    if (!j.is_object()) {
        errors->push_back(fileName + ": a unit template must be a JSON object");
        return nullptr;
    }
    // The identifier may be left out, but when present it must match the name the template is
    // loaded under.
    if (j.contains("characterId") && (!j["characterId"].is_string() || j["characterId"].get<std::string>() != name))
        errors->push_back(fileName + ": \"characterId\" must be \"" + name + "\"");
    // An absent section is fine, but one written as null is refused, because null is not an
    // object.
    for (const char* section : {"stat", "state", "weapon", "agent"})
        if (j.contains(section) && !j[section].is_object()) errors->push_back(fileName + ": \"" + section + "\" must be an object");
    // Stops before the member checks, which expect each section to be an object.
    if (errors->size() > before) return nullptr;

    // A copy of the section, or an empty object when it is absent, in which case the member checks
    // find nothing to refuse. Being a copy, it stays usable after j is moved into the template.
    const auto stat = j.value("stat", nlohmann::json::object());
    CheckNumbers(stat,
                 {"characterSizeType",
                  "cost",
                  "coolTime",
                  "speed",
                  "reduceDamageFromSmall",
                  "reduceDamageFromMedium",
                  "reduceDamageFromLarge",
                  "additionalAttackToSmall",
                  "additionalAttackToMedium",
                  "additionalAttackToLarge",
                  "level",
                  "attack",
                  "chargeAttack",
                  "maxHP",
                  "range",
                  "accuracy",
                  "growthForAttack",
                  "growthForChargeAttack",
                  "growthForMaxHP",
                  "growthForRange",
                  "growthForAccuracy"},
                 fileName + ": stat", errors);
    // The bounds are the values of CharacterSizeType, from SMALL (0) to NONE (3).
    CheckWhole(stat, "characterSizeType", 0, 3, fileName + ": stat: \"characterSizeType\" must be 0 to 3", errors);
    const auto state = j.value("state", nlohmann::json::object());
    CheckBools(state, {"isDashCharacter", "isHealerCharacter", "isExplosive", "isSuicidal", "isSelfHeal"}, fileName + ": state", errors);
    CheckNumbers(state, {"selfHealRatio", "selfHealPeriod"}, fileName + ": state", errors);
    CheckTexts(state, {"selfHealEffect"}, fileName + ": state", errors);
    // The fallback equals the default Instantiate uses, so leaving the period out passes.
    if (NumberOr(state, "selfHealPeriod", 3.0) <= 0) errors->push_back(fileName + ": state: \"selfHealPeriod\" must be positive");
    const auto weapon = j.value("weapon", nlohmann::json::object());
    CheckNumbers(weapon, {"weaponAnimationType", "projectilFrontOffset", "projectileUpOffset", "hitBoxSizeOfProjectile"},
                 fileName + ": weapon", errors);
    CheckBools(weapon, {"canHurtMultipleEnemies"}, fileName + ": weapon", errors);
    CheckTexts(weapon, {"explosiveTemplate", "attackEffect", "attackSound"}, fileName + ": weapon", errors);
    // Instantiate casts this number straight to the enum, so it must be one of the listed values,
    // 0 to 23. The bound follows kWeaponAnimationTypeCount, which has to grow with the enum.
    CheckWhole(weapon, "weaponAnimationType", 0, kWeaponAnimationTypeCount - 1, fileName + ": weapon: unknown \"weaponAnimationType\"",
               errors);
    // Both an absent projectile and null mean that the unit has none; projectile_ then stays null.
    if (auto p = weapon.find("projectile"); p != weapon.end() && !p->is_null()) {
        if (!p->is_object()) {
            errors->push_back(fileName + ": weapon: \"projectile\" must be an object or null");
        } else {
            CheckNumbers(*p, {"projectileSpeed", "gValue"}, fileName + ": weapon.projectile", errors);
            CheckBools(*p, {"useAdditionalDuration"}, fileName + ": weapon.projectile", errors);
            CheckTexts(*p, {"attackEffect"}, fileName + ": weapon.projectile", errors);
            if (NumberOr(*p, "projectileSpeed", 25.0) <= 0)
                errors->push_back(fileName + ": weapon.projectile: \"projectileSpeed\" must be positive");
            ModelBuilder::Validate(p->value("model", nlohmann::json()), fileName + ": weapon.projectile", errors);
        }
    }
    const auto agent = j.value("agent", nlohmann::json::object());
    CheckNumbers(agent, {"radius", "height", "stoppingDistance", "acceleration"}, fileName + ": agent", errors);
    // A driver of the wrong type leaves this default in place, so the name check below does not
    // report the same member twice.
    std::string driver = "CharacterAnimation";
    if (auto d = j.find("animationDriver"); d != j.end()) {
        if (d->is_string())
            driver = d->get<std::string>();
        else
            errors->push_back(fileName + ": \"animationDriver\" must be a text");
    }
    // These names must match the branches in Instantiate, whose last branch would treat an unknown
    // name as CharacterAnimation.
    if (driver != "CharacterAnimation" && driver != "RidingCharacterAnimation" && driver != "TrainingDummyAnimation")
        errors->push_back(fileName + ": unknown \"animationDriver\" \"" + driver + "\"");
    ModelBuilder::Validate(j.value("model", nlohmann::json()), fileName, errors);
    // Member checks do not stop at the first problem, so one load reports all that they found in
    // the file.
    if (errors->size() > before) return nullptr;

    auto t = std::shared_ptr<UnitTemplate>(new UnitTemplate());
    t->name_ = name;
    // From here on j is moved from; the model below is therefore read from json_, while stat and
    // weapon are separate copies.
    t->json_ = std::move(j);
    t->stat_ = std::make_unique<CharacterStat>();
    t->stat_->ReadJson(stat);
    t->model_ = ModelBuilder::Parse(t->json_.value("model", nlohmann::json::array()));
    // Built once per template and shared: each unit's weapon gets the same pointer. A unit named
    // Archer gets "Archer Projectile".
    if (auto p = weapon.find("projectile"); p != weapon.end() && p->is_object())
        t->projectile_ = std::make_shared<ProjectileTemplate>(name + " Projectile", *p);
    return t;
}

int32_t UnitTemplate::Cost() const { return stat_->Cost(); }
CharacterSizeType UnitTemplate::SizeType() const { return stat_->GetCharacterSizeType(); }

std::shared_ptr<const UnitTemplate> UnitTemplate::Find(const std::string& characterId) {
    // The loader keeps only what follows the last slash, so "a/b" would load the file name of b
    // under another key.
    if (characterId.empty() || characterId.find('/') != std::string::npos) return nullptr;
    RegisterLoader();
    // The cast gives null both when nothing was loaded and when the result is not a unit template.
    return std::dynamic_pointer_cast<const UnitTemplate>(Resources::LoadTemplate("units/" + characterId));
}

void UnitTemplate::RegisterLoader() {
    // Find comes through here on each lookup, possibly from several threads; the flag lets the
    // registration run once and makes other callers wait for it.
    static std::once_flag registered;
    std::call_once(registered, [] { RegisterLoaderOnce(); });
}

void UnitTemplate::RegisterLoaderOnce() {
    Resources::RegisterTemplateLoader("units", [](const std::string& name, const std::string& path) -> ObjectTemplatePtr {
        // "units/Archer" gives "Archer". Without a slash rfind returns npos, and npos + 1 wraps to
        // 0, which keeps the whole name.
        std::string id = name.substr(name.rfind('/') + 1);
        auto text = ReadFileText(path);
        std::string fileName = "units/" + id + ".json";
        if (!text) {
            Log::Error("UnitTemplate.Load: cannot read " + fileName);
            return nullptr;
        }
        std::vector<std::string> errors;
        auto t = FromJson(id, fileName, *text, &errors);
        // For a broken file t is null, and these lines are the only place its reasons go.
        for (const auto& e : errors) Log::Error("UnitTemplate.Load: " + e);
        return t;
    });
}

namespace {
// Returns null, without creating an object, when the key is absent or not a text or when no such
// effect is found. The effect is looked up before the child object is made for that reason.
ParticleEffect* MakeEffect(World& world, GameObject* owner, const nlohmann::json& section, const char* key, const char* objectName) {
    auto it = section.find(key);
    if (it == section.end() || !it->is_string()) return nullptr;
    auto effect = EffectTemplate::Find(it->get<std::string>());
    if (!effect) return nullptr;
    GameObject* o = world.CreateObject(objectName, owner);
    o->transform.localPosition = {0, 1.0f, 0};
    auto* particle = o->AddComponent<ParticleEffect>();
    effect->Configure(*particle);
    return particle;
}

GameObject* MakeMarker(World& world, GameObject* owner, const char* name, glm::vec3 color, float radius) {
    GameObject* o = world.CreateObject(name, owner);
    o->transform.localPosition = {0, 0.03f, 0};
    auto* mesh = o->AddComponent<MeshPart>();
    mesh->shape = MeshShape::Cylinder;
    mesh->size = {radius * 2.2f, 0.04f, radius * 2.2f};
    mesh->color = glm::vec4(color, 0.8f);
    o->SetActive(false);
    return o;
}

// The event receiver goes on the same object as the animator, which is the rider, the mount or the
// whole model depending on the driver.
Animator* MakeAnimator(GameObject* o, WeaponAnimationType type) {
    auto* animator = o->AddComponent<Animator>();
    animator->animationSet = AnimationSet::Load(WeaponAnimationTypeName(type));
    o->AddComponent<AnimatorEventReceiver>();
    return animator;
}
}  // namespace

GameObject* UnitTemplate::Instantiate(World& world, GameObject* parent) const {
    const auto& j = json_;
    const auto stat = j.value("stat", nlohmann::json::object());
    const auto state = j.value("state", nlohmann::json::object());
    const auto weapon = j.value("weapon", nlohmann::json::object());
    const auto agentJson = j.value("agent", nlohmann::json::object());
    const std::string driver = j.value("animationDriver", std::string("CharacterAnimation"));

    GameObject* root = world.CreateObject(name_, parent);
    // Kept inactive until the end, so the unit does not become active with only some of its
    // components and references set.
    root->SetActive(false);

    auto* s = root->AddComponent<CharacterStat>();
    s->ReadJson(stat);

    auto* agent = root->AddComponent<NavAgent>();
    agent->radius = agentJson.value("radius", 0.45f);
    agent->height = agentJson.value("height", 1.8f);
    agent->stoppingDistance = agentJson.value("stoppingDistance", 0.5f);
    agent->acceleration = agentJson.value("acceleration", 16.0f);
    // Taken from the stat component, so ReadJson must have run on it first.
    agent->speed = s->Speed();
    agent->updateRotation = false;

    auto* st = root->AddComponent<CharacterState>();
    st->isDashCharacter = state.value("isDashCharacter", false);
    st->isHealerCharacter = state.value("isHealerCharacter", false);
    st->isExplosive = state.value("isExplosive", false);
    st->isSuicidal = state.value("isSuicidal", false);
    st->isSelfHeal = state.value("isSelfHeal", false);
    st->selfHealRatio = state.value("selfHealRatio", 0.3f);
    st->selfHealPeriod = state.value("selfHealPeriod", 3.0f);

    auto* w = root->AddComponent<CharacterWeapon>();
    // The cast yields a listed enumerator because FromJson accepted only whole numbers from 0 to
    // 23.
    w->weaponAnimationType = WeaponAnimationType(weapon.value("weaponAnimationType", 0));
    w->canHurtMultipleEnemies = weapon.value("canHurtMultipleEnemies", false);
    w->projectilFrontOffset = weapon.value("projectilFrontOffset", 1.2f);
    w->projectileUpOffset = weapon.value("projectileUpOffset", 0.8f);
    w->hitBoxSizeOfProjectile = weapon.value("hitBoxSizeOfProjectile", 1.0f);
    w->projectileTemplate = projectile_;
    // Without an entry the common explosion is looked up, whether or not the unit is marked
    // explosive.
    w->explosiveTemplate = EffectTemplate::Find(weapon.value("explosiveTemplate", std::string("Effect/Explosion")));

    // The model, its animation state machines and the side markers.
    GameObject* model = world.CreateObject("Model", root);
    // Must come before the driver is chosen, since the branches below search the built model for
    // its "rider", "mount" and "body" parts.
    ModelBuilder::Build(world, model, model_);
    CharacterAnimation* animation = nullptr;
    if (driver == "RidingCharacterAnimation") {
        auto* riding = root->AddComponent<RidingCharacterAnimation>();
        GameObject* rider = model->FindChild("rider");
        GameObject* mount = model->FindChild("mount");
        riding->rider = rider;
        // A model without a rider part is animated as a whole with the weapon's set. The mount
        // plays the CAVALRY set whatever the weapon is, and a missing mount leaves its animator
        // null.
        riding->animator = MakeAnimator(rider ? rider : model, w->weaponAnimationType);
        riding->conveyanceAnimator = mount ? MakeAnimator(mount, WeaponAnimationType::CAVALRY) : nullptr;
        animation = riding;
    } else if (driver == "TrainingDummyAnimation") {
        auto* dummy = root->AddComponent<TrainingDummyAnimation>();
        // Null when the model has no such part; the dummy's Update then does nothing. This driver
        // is given no animator here.
        dummy->body = model->FindChild("body");
        animation = dummy;
    } else {
        animation = root->AddComponent<CharacterAnimation>();
        animation->animator = MakeAnimator(model, w->weaponAnimationType);
    }
    (void)animation;
    w->attackEffect = MakeEffect(world, root, weapon, "attackEffect", "AttackEffect");
    st->selfHealEffect = MakeEffect(world, root, state, "selfHealEffect", "SelfHealEffect");
    // An absent or empty sound creates no audio source, so an empty text is a way to author a
    // silent attack.
    if (auto sound = weapon.find("attackSound"); sound != weapon.end() && sound->is_string() && !sound->get<std::string>().empty()) {
        auto* source = world.CreateObject("AttackSound", root)->AddComponent<AudioSource>();
        source->clip = AudioClip::Get(sound->get<std::string>());
        source->mixerGroup = "Effect";
        w->attackSound = source;
    }
    // The markers are sized by the agent's radius, so the agent must be set up before them.
    st->allyGuideline = MakeMarker(world, root, "AllyGuideline", {0.2f, 0.5f, 1.0f}, agent->radius);
    st->enemyGuideline = MakeMarker(world, root, "EnemyGuideline", {1.0f, 0.25f, 0.2f}, agent->radius);
    st->TurnOffList = {st->allyGuideline, st->enemyGuideline};

    root->AddComponent<CharacterAI>();
    // Everything the components point to is in place by now, including the AI added just before.
    root->SetActive(true);
    return root;
}
