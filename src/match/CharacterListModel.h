#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"

class CharacterState;
class RosterSpatialIndex;

// A roster list. A refresh makes new list objects, so a holder keeps seeing the list it took.
using CharacterList = std::shared_ptr<const std::vector<CharacterState*>>;

// The roster: the in-game scene's register of both armies: who is on each team, what each army cost at the
// last refresh and how much of that is still alive.
class CharacterListModel : public Component {
public:
    CharacterListModel();

    const CharacterList& Team1CharacterList() const { return team1CharacterList; }
    const CharacterList& Team2CharacterList() const { return team2CharacterList; }
    int32_t Team1TotalCost() const { return team1TotalCost; }
    int32_t Team2TotalCost() const { return team2TotalCost; }
    int32_t Team1CurrentCost() const { return team1CurrentCost; }
    int32_t Team2CurrentCost() const { return team2CurrentCost; }

    // Rebuilds both lists and all four costs from the units in the scene, then notifies.
    void RefreshList();
    // Team 2's list for team 1, team 1's for any other value.
    const CharacterList& GetEnemyList(int32_t myTeam) const;
    // Team 2's list for team 2, team 1's for any other value.
    const CharacterList& GetAllyList(int32_t myTeam) const;
    void DecrementCost(int32_t team, int32_t costAmount);

    Event<> NeedRefreshEvent;

    // A grid over one of the lists with the positions of this frame, for the target searches;
    // null for lists too short to need one.
    const RosterSpatialIndex* SpatialIndexOf(const CharacterList& list);
    static constexpr size_t kIndexedListSize = 32;

    CharacterList team1CharacterList;
    CharacterList team2CharacterList;
    int32_t team1TotalCost = 0;
    int32_t team2TotalCost = 0;
    int32_t team1CurrentCost = 0;
    int32_t team2CurrentCost = 0;

    CharacterListModel(const CharacterListModel&) = delete;
    ~CharacterListModel() override;

private:
    struct FrameIndex {
        uint64_t frame = 0;
        std::unique_ptr<RosterSpatialIndex> index;
    };
    std::map<const std::vector<CharacterState*>*, FrameIndex> indices_;
};
