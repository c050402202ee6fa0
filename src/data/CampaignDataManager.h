#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/CampaignModel.h"
#include "data/CampaignType.h"
#include "platform/Component.h"

// The campaign battles of the three campaigns, loaded once (when the manager wakes, or on first
// use) from the text resources "campaign_tutorial_NN", "campaign_human_NN" and "campaign_monster_NN"
// (NN from 01, at least two digits; each campaign ends at its first missing number), and the
// battle the player chose. A file that is not a valid campaign keeps its place as an empty battle
// and is reported (logged with its name, listed by BrokenBattles), so the battles after it keep
// their index: stored progress counts battles by index.
class CampaignDataManager : public Component {
public:
    static CampaignDataManager* Instance();

    // "campaign_tutorial_01", "campaign_human_100", ...: the resource of battle number (from 1).
    static std::string ResourceName(CampaignType campaign, int number);

    void Awake() override;
    // Reads the three campaigns again from the resources, tutorial first.
    void LoadAll();

    int32_t TutorialCampaignCount();
    int32_t HumanCampaignCount();
    int32_t MonsterCampaignCount();
    const std::vector<CampaignModel>& TutorialCampaignList();
    const std::vector<CampaignModel>& HumanCampaignList();
    const std::vector<CampaignModel>& MonsterCampaignList();
    // HORDE: the monster list, ALLIANCE: the human list, any other value: the tutorial list.
    const std::vector<CampaignModel>& CampaignList(CampaignType campaign);

    int32_t CurrentCampaignIndex() const { return currentCampaignIndex_; }
    void SetCurrentCampaignIndex(int32_t index) { currentCampaignIndex_ = index; }
    CampaignType CurrentCamp() const { return currentCamp_; }
    void SetCurrentCamp(CampaignType camp) { currentCamp_ = camp; }

    // 0-based indices of the battles whose files did not read, in order.
    const std::vector<int32_t>& BrokenBattles(CampaignType campaign);
    bool IsBroken(CampaignType campaign, int32_t index);

    // The chosen battle. An index outside the chosen list, or of a broken battle, is logged as an
    // error and gives an empty model (no enemies, map 1, cost limit 0).
    CampaignModel CurrentCampaignModel();

    // One campaign's battles read from the resources, as the manager lists them: a file that does
    // not read is an empty battle at its index, and its index is appended to *broken.
    static std::vector<CampaignModel> LoadCampaign(CampaignType campaign, std::vector<int32_t>* broken = nullptr);

private:
    void EnsureLoaded();

    std::vector<CampaignModel> tutorialCampaignList_;
    std::vector<CampaignModel> humanCampaignList_;
    std::vector<CampaignModel> monsterCampaignList_;
    std::vector<int32_t> brokenBattles_[3];  // by CampaignType
    int32_t currentCampaignIndex_ = 0;
    CampaignType currentCamp_ = CampaignType::TUTORIAL;
    bool loaded_ = false;
};
