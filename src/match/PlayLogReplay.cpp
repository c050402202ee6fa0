/*
 * Turns a list of timed deployment entries into placements and removals on one board, carried out
 * by SpawnController. Load pairs each entry with a slot at the same index; Pass gathers the steps
 * that have come due, sorts them by time and hands them to Place or Remove. The slots carry the
 * state from pass to pass: which steps were tried and which unit an entry put down.
 */
#include "match/PlayLogReplay.h"

#include <fmt/format.h>
#include <algorithm>

#include "match/CharacterListModel.h"
#include "match/PlacementRules.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "units/CharacterState.h"
#include "units/UnitTemplate.h"

void PlayLogReplay::Load(std::vector<DeployModel> entries, int team, TileMaker* board) {
    entries_ = std::move(entries);
    slots_.assign(entries_.size(), Slot{});
    team_ = team;
    board_ = board;
}

bool PlayLogReplay::Pass(float now) {
    struct Step {
        float time;
        size_t index;
        bool add;
    };
    std::vector<Step> due;
    bool pending = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const DeployModel& e = entries_[i];
        const Slot& slot = slots_[i];
        const bool placeable = e.addTime != 0;
        const bool addDue = placeable && !slot.placed && e.addTime <= now;
        if (placeable && !slot.placed && !addDue) pending = true;
        if (e.deleteTime != 0 && placeable && !slot.removed) {
            // A removal never comes before its own placement.
            const float at = std::max(e.deleteTime, e.addTime);
            // With addTime 3 and deleteTime 2 the removal falls at 3 and the sort puts the
            // placement first, so the unit goes down and comes off in the same pass.
            if (at <= now && (slot.placed || addDue))
                due.push_back({at, i, false});
            else
                pending = true;
        }
        if (addDue) due.push_back({e.addTime, i, true});
    }
    // Makes one late pass equal many small ones: if one entry stands from 1 to 2 and another takes
    // its tile at 2.5, a single pass at 3 still frees the tile before the second placement.
    std::stable_sort(due.begin(), due.end(), [](const Step& a, const Step& b) {
        if (a.time != b.time) return a.time < b.time;
        if (a.add != b.add) return a.add;  // at the same moment placements come before removals
        return a.index < b.index;
    });
    for (const Step& step : due) {
        if (step.add)
            Place(step.index);
        else
            Remove(step.index);
    }
    // RemoveUnit leaves the roster as it was, so removals rely on this refresh.
    if (!due.empty())
        if (CharacterListModel* roster = world().Instance<CharacterListModel>()) roster->RefreshList();
    return pending || !due.empty();
}

void PlayLogReplay::Place(size_t index) {
    const DeployModel& e = entries_[index];
    Slot& slot = slots_[index];
    // Set before any test, so a refused entry is not tried again; its unit stays null and Remove
    // then leaves the board alone.
    slot.placed = true;
    SpawnController* spawn = world().Instance<SpawnController>();
    TileInfo* tile = board_ ? board_->TileInfoAt(e.x, e.y) : nullptr;
    auto unitTemplate = UnitTemplate::Find(e.characterId);
    const char* why = !unitTemplate ? "unknown unit" : !tile ? "tile outside the board" : nullptr;
    if (!why && spawn) {
        // Team 2's large units reserve their area on team 2's touchable board, as the game's
        // placement of an opponent does.
        TileMaker* areaBoard = team_ == 1 ? board_ : (spawn->Team2Board() ? spawn->Team2Board() : board_);
        // Asked ahead of PlaceUnit, which returns only null, to learn the reason for the log.
        const PlacementResult verdict = PlacementRules::Check({.tile = tile, .areaBoard = areaBoard, .size = unitTemplate->SizeType()});
        if (verdict == PlacementResult::TileTaken) why = "tile taken";
        if (verdict == PlacementResult::AreaNotFree) why = "no free 3x3 area";
        if (!why) slot.unit = spawn->PlaceUnit(tile, *unitTemplate, e.level, team_, areaBoard);
        if (!why && !slot.unit) why = "the unit could not be made";
    }
    if (why) Log::Error(fmt::format("PlayLogReplay: entry {} ({} at ({}, {})) is left out: {}", index, e.characterId, e.x, e.y, why));
}

void PlayLogReplay::Remove(size_t index) {
    const DeployModel& e = entries_[index];
    Slot& slot = slots_[index];
    slot.removed = true;
    TileInfo* tile = board_ ? board_->TileInfoAt(e.x, e.y) : nullptr;
    if (!slot.unit || !tile || tile->unit != slot.unit) return;
    SpawnController* spawn = world().Instance<SpawnController>();
    if (!spawn) return;
    // Has to be the same choice as in Place, or a large unit's area would stay reserved.
    TileMaker* areaBoard = team_ == 1 ? board_ : (spawn->Team2Board() ? spawn->Team2Board() : board_);
    spawn->RemoveUnit(tile, areaBoard);
    slot.unit = nullptr;
}
