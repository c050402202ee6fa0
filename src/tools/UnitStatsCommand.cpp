/*
 * Prints one unit's stats at a chosen level by loading its template, setting the level on a local
 * stat object and writing that as indented JSON.
 */
#include "tools/UnitStatsCommand.h"

#include <nlohmann/json.hpp>

#include "data/JsonFields.h"
#include "tools/ToolIo.h"
#include "units/CharacterStat.h"
#include "units/UnitTemplate.h"

namespace {
// Stat floats are single precision: write them in their shortest form ("0.1", not 0.10000000149011612).
void ShortenFloats(nlohmann::ordered_json& j) {
    // value refers to the element inside j, so assigning replaces it in place; integers, strings
    // and other non-float values stay as they are.
    for (auto& [key, value] : j.items())
        if (value.is_number_float()) value = JsonFields::ForWriting(value.get<float>());
}
}  // namespace

int RunUnitStats(const std::string& characterId, int32_t level) {
    auto unitTemplate = UnitTemplate::Find(characterId);
    if (!unitTemplate) {
        std::string why = ToolIo::TemplateLoadError(characterId);
        return ToolIo::Fail("unit stats", "unknown unit \"" + characterId + "\"" +
                                              (why.empty() ? " (no template units/" + characterId + ".json)" : " (" + why + ")"));
    }
    CharacterStat stat = unitTemplate->Stat();
    // The level must be set before ToJson, which captures the stats as they stand.
    stat.SetLevel(level);
    nlohmann::ordered_json j = stat.ToJson();
    ShortenFloats(j);
    if (!ToolIo::WriteStdout(JsonFields::Dump(j, 4) + "\n")) return ToolIo::Fail("unit stats", "cannot write the output");
    return 0;
}
