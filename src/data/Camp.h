#pragma once
#include <cstdint>

// The camp a unit type belongs to; picks one of the catalogue's lists.
enum class Camp : int32_t { ALLIANCE = 0, HORDE = 1, EPIC = 2 };
