#pragma once
#include <cstdint>
#include <string>

// `brelvak-tool unit stats ID [--level N]`: the unit template's CharacterStat after SetLevel(level),
// as indented JSON. Exit 1 when there is no valid template for ID.
int RunUnitStats(const std::string& characterId, int32_t level);
