#pragma once
#include <cstdint>

// A campaign; inside a campaign file, the camp whose units the player may deploy.
enum class CampaignType : int32_t { TUTORIAL = 0, ALLIANCE = 1, HORDE = 2 };
