#pragma once
#include <cstdint>

// The shop list a unit is bought from: the tab position and the camp of the listed units (the same
// numbers as Camp). Also reachable as ButtonInfoShopTypeTab::ShopType.
enum class ShopType : int32_t { ALLIANCE = 0, HORDE = 1, EPIC = 2 };
