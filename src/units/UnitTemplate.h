#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ObjectTemplate.h"
#include "units/ModelBuilder.h"
#include "units/UnitTypes.h"

class CharacterStat;

// A unit type read from content/units/<CharacterId>.json. Turning it into an object builds the
// unit's model, navigation agent, stats, state, weapon, animation driver and AI.
class UnitTemplate : public ObjectTemplate {
public:
    // Parses and checks a template; null with the reasons (naming the file) in *errors when broken.
    static std::shared_ptr<UnitTemplate> FromJson(const std::string& name, const std::string& fileName, const std::string& text,
                                                  std::vector<std::string>* errors);
    // The template registered under that unit identifier (content/units), loaded on first use.
    static std::shared_ptr<const UnitTemplate> Find(const std::string& characterId);
    // Registers the loader of content/units with Resources; called once at start-up.
    static void RegisterLoader();

    const std::string& Name() const override { return name_; }
    GameObject* Instantiate(World& world, GameObject* parent = nullptr) const override;

    // The template's stats at level 1, as authored (unset fields at their defaults).
    const CharacterStat& Stat() const { return *stat_; }
    int32_t Cost() const;
    CharacterSizeType SizeType() const;
    const nlohmann::json& Json() const { return json_; }

    ~UnitTemplate() override;

private:
    static void RegisterLoaderOnce();
    std::string name_;
    nlohmann::json json_;
    std::unique_ptr<CharacterStat> stat_;
    std::vector<AuthoredModelPart> model_;
    ObjectTemplatePtr projectile_;
};
