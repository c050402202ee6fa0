#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/CampaignModel.h"
#include "units/UnitTypes.h"

// Checks campaign files against the content: the unit templates and the boards of the in-game
// scene. Enemy units are built from their templates alone, so an enemy-only unit (one the player
// cannot own, absent from the catalogue) is sound. Every problem is one line "<file>: <entry>: <what>".
class CampaignChecker {
public:
    static constexpr float kDefaultNodeRadius = 1.0f;

    // Reads scenes/Ingame.json of the current content folder.
    CampaignChecker();

    // Problems of the in-game scene the checks rely on; empty when sound.
    const std::vector<std::string>& SetupProblems() const { return setupProblems_; }
    // Every problem of one campaign file, in file order; empty when the file is sound.
    std::vector<std::string> CheckFile(const std::string& path);

    // A board's tile grid: the rounded number of tiles of nodeRadius * 2 along each side.
    struct Grid {
        int sizeX = 0;
        int sizeY = 0;
        bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < sizeX && y < sizeY; }
        // True when the 3x3 block centred on (x, y) lies inside the grid, off its outer ring.
        bool HoldsLargeAt(int x, int y) const { return x >= 1 && y >= 1 && x <= sizeX - 2 && y <= sizeY - 2; }
        static Grid Of(float worldX, float worldY, float nodeRadius);
    };

private:
    struct UnitInfo {
        bool hasTemplate = false;
        CharacterSizeType size = CharacterSizeType::SMALL;
        std::string templateError;
    };
    struct Placed {
        size_t entry;
        std::string characterId;
    };

    void ReadScene();
    const UnitInfo& Unit(const std::string& characterId);
    void CheckCampaignFields(const CampaignModel& model, std::vector<std::string>& out, const std::string& file);
    void CheckEntries(const nlohmann::json& entries, const CampaignModel* model, std::vector<std::string>& out, const std::string& file);

    float enemyNodeRadius_ = kDefaultNodeRadius;
    std::optional<Grid> team2Grid_;  // where a LARGE enemy's area is tested as well
    std::vector<std::string> setupProblems_;
    std::map<std::string, UnitInfo> units_;
};
