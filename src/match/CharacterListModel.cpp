/*
 * Gathers the scene's units into two team lists with their costs and hands out search grids over
 * those lists. RefreshList rebuilds everything and sets the current costs back to the totals;
 * between refreshes DecrementCost lowers them, and both notify through NeedRefreshEvent.
 */
#include "match/CharacterListModel.h"

#include <cassert>

#include "match/RosterSpatialIndex.h"
#include "platform/World.h"
#include "units/CharacterStat.h"
#include "units/CharacterState.h"

CharacterListModel::CharacterListModel()
    : team1CharacterList(std::make_shared<std::vector<CharacterState*>>()),
      team2CharacterList(std::make_shared<std::vector<CharacterState*>>()) {}

// Defined here because the header only forward-declares RosterSpatialIndex, which the unique_ptr
// must see whole to delete it.
CharacterListModel::~CharacterListModel() = default;

const RosterSpatialIndex* CharacterListModel::SpatialIndexOf(const CharacterList& list) {
    if (!list || list->size() < kIndexedListSize) return nullptr;
    // A grid is built at most once per frame for each list, and later calls in that frame reuse
    // it. The returned pointer lasts until RefreshList clears the cache.
    FrameIndex& entry = indices_[list.get()];
    const uint64_t frame = world().FrameCount();
    if (!entry.index || entry.frame != frame) {
        if (!entry.index) entry.index = std::make_unique<RosterSpatialIndex>();
        entry.index->Build(*list);
        entry.frame = frame;
    }
    return entry.index.get();
}

void CharacterListModel::RefreshList() {
    // The cache is keyed by list address. A new list could land on a freed one's address and pick
    // up its grid, so the old entries go first.
    indices_.clear();
    auto team1 = std::make_shared<std::vector<CharacterState*>>();
    auto team2 = std::make_shared<std::vector<CharacterState*>>();
    team1TotalCost = 0;
    team2TotalCost = 0;
    for (CharacterState* unit : world().FindObjectsOfType<CharacterState>()) {
        int32_t cost = unit->Stat() ? unit->Stat()->Cost() : 0;
        // Any team value other than 1 counts as team 2.
        if (unit->Team() == 1) {
            team1->push_back(unit);
            team1TotalCost += cost;
        } else {
            team2->push_back(unit);
            team2TotalCost += cost;
        }
    }
    team1CharacterList = std::move(team1);
    team2CharacterList = std::move(team2);
    team1CurrentCost = team1TotalCost;
    team2CurrentCost = team2TotalCost;
    if (NeedRefreshEvent.HasListeners()) NeedRefreshEvent.Invoke();
}

const CharacterList& CharacterListModel::GetEnemyList(int32_t myTeam) const {
    return myTeam == 1 ? team2CharacterList : team1CharacterList;
}

const CharacterList& CharacterListModel::GetAllyList(int32_t myTeam) const { return myTeam == 2 ? team2CharacterList : team1CharacterList; }

// Only the current cost moves: a team that started at 45 and loses a unit of 10 stands at 35 of
// 45.
void CharacterListModel::DecrementCost(int32_t team, int32_t costAmount) {
    if (team == 1)
        team1CurrentCost -= costAmount;
    else
        team2CurrentCost -= costAmount;
    // Each unit standing at the start is counted in its team's cost and taken off it once, when it dies.
    assert(team1CurrentCost >= 0 && team2CurrentCost >= 0 && "a team's current cost never goes below 0");
    NeedRefreshEvent.Invoke();
}
