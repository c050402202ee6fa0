/*
 * Loads numbered battle files into one list per campaign and hands out the battle the player
 * chose. Every list access goes through EnsureLoaded, so callers need no particular order with
 * Awake; the counts and named lists all go through CampaignList. Beside each list stands a record
 * of the indices that failed to read, which tells a placeholder from a real battle. The chosen
 * camp and index are plain state, checked only when CurrentCampaignModel is asked for the battle,
 * and a reload leaves them as they are.
 */
#include "data/CampaignDataManager.h"

#include <fmt/format.h>
#include <algorithm>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace {
// Stops a campaign whose numbering never ends (a content folder gone wrong).
constexpr int kMaxBattlesPerCampaign = 9999;

const char* PatternPrefix(CampaignType campaign) {
    switch (campaign) {
        case CampaignType::ALLIANCE: return "campaign_human_";
        case CampaignType::HORDE: return "campaign_monster_";
        default: return "campaign_tutorial_";
    }
}
}  // namespace

CampaignDataManager* CampaignDataManager::Instance() { return World::Current().Instance<CampaignDataManager>(); }

// The width of two is a minimum: 1 gives "01", 100 gives "100".
std::string CampaignDataManager::ResourceName(CampaignType campaign, int number) {
    return fmt::format("{}{:02d}", PatternPrefix(campaign), number);
}

void CampaignDataManager::Awake() { EnsureLoaded(); }

void CampaignDataManager::EnsureLoaded() {
    if (!loaded_) LoadAll();
}

// A reload refills the same vectors, so a list reference from CampaignList stays good, while
// references or iterators to single battles taken earlier do not.
void CampaignDataManager::LoadAll() {
    loaded_ = true;
    // LoadCampaign only appends to its broken list; without this clearing a reload would list the
    // same battles twice.
    for (auto& broken : brokenBattles_) broken.clear();
    tutorialCampaignList_ = LoadCampaign(CampaignType::TUTORIAL, &brokenBattles_[0]);
    humanCampaignList_ = LoadCampaign(CampaignType::ALLIANCE, &brokenBattles_[1]);
    monsterCampaignList_ = LoadCampaign(CampaignType::HORDE, &brokenBattles_[2]);
}

std::vector<CampaignModel> CampaignDataManager::LoadCampaign(CampaignType campaign, std::vector<int32_t>* broken) {
    std::vector<CampaignModel> list;
    for (int number = 1; number <= kMaxBattlesPerCampaign; ++number) {
        const std::string name = ResourceName(campaign, number);
        auto text = Resources::LoadText(name);
        // The first gap ends the campaign: with 01, 02 and 04 present, only two battles are
        // loaded.
        if (!text) break;
        std::string error;
        std::vector<std::string> problems;
        // Passing a problems list keeps CampaignModel from logging left-out entries itself, so
        // they can be logged below with the resource name.
        auto model = CampaignModel::FromJson(*text, &error, &problems);
        if (!model) {
            Log::Error("CampaignDataManager.Load: " + name + ": " + error + " (battle " + std::to_string(number) +
                       " is broken; the others keep their numbers)");
            // The size before the placeholder is added is the battle's 0-based index: if number 3
            // is broken, the list holds two battles and 2 is recorded.
            if (broken) broken->push_back(int32_t(list.size()));
            list.emplace_back();
            continue;
        }
        for (const std::string& p : problems) Log::Error("CampaignDataManager.Load: " + name + ": " + p + " (entry left out)");
        list.push_back(std::move(*model));
    }
    return list;
}

int32_t CampaignDataManager::TutorialCampaignCount() { return int32_t(TutorialCampaignList().size()); }
int32_t CampaignDataManager::HumanCampaignCount() { return int32_t(HumanCampaignList().size()); }
int32_t CampaignDataManager::MonsterCampaignCount() { return int32_t(MonsterCampaignList().size()); }

const std::vector<CampaignModel>& CampaignDataManager::TutorialCampaignList() { return CampaignList(CampaignType::TUTORIAL); }
const std::vector<CampaignModel>& CampaignDataManager::HumanCampaignList() { return CampaignList(CampaignType::ALLIANCE); }
const std::vector<CampaignModel>& CampaignDataManager::MonsterCampaignList() { return CampaignList(CampaignType::HORDE); }

const std::vector<CampaignModel>& CampaignDataManager::CampaignList(CampaignType campaign) {
    EnsureLoaded();
    switch (campaign) {
        case CampaignType::HORDE: return monsterCampaignList_;
        case CampaignType::ALLIANCE: return humanCampaignList_;
        default: return tutorialCampaignList_;
    }
}

// The slots follow the numeric values of CampaignType and must match those LoadAll fills: 0
// tutorial, 1 alliance, 2 horde.
const std::vector<int32_t>& CampaignDataManager::BrokenBattles(CampaignType campaign) {
    EnsureLoaded();
    switch (campaign) {
        case CampaignType::HORDE: return brokenBattles_[2];
        case CampaignType::ALLIANCE: return brokenBattles_[1];
        default: return brokenBattles_[0];
    }
}

bool CampaignDataManager::IsBroken(CampaignType campaign, int32_t index) {
    const auto& broken = BrokenBattles(campaign);
    return std::find(broken.begin(), broken.end(), index) != broken.end();
}

CampaignModel CampaignDataManager::CurrentCampaignModel() {
    const std::vector<CampaignModel>& list = CampaignList(currentCamp_);
    // A broken battle has a valid index, so the range check below would let its placeholder
    // through unreported. An index outside the list is never recorded as broken and falls to that
    // range check.
    if (IsBroken(currentCamp_, currentCampaignIndex_)) {
        Log::Error(fmt::format("CampaignDataManager.CurrentCampaignModel: battle {} of campaign {} did not load", currentCampaignIndex_,
                               int(currentCamp_)));
        return CampaignModel();
    }
    if (currentCampaignIndex_ < 0 || size_t(currentCampaignIndex_) >= list.size()) {
        Log::Error(fmt::format("CampaignDataManager.CurrentCampaignModel: index {} is outside campaign {} ({} battles)",
                               currentCampaignIndex_, int(currentCamp_), list.size()));
        return CampaignModel();
    }
    // Returned by value, so changes the caller makes to the battle do not reach the loaded list.
    return list[size_t(currentCampaignIndex_)];
}
