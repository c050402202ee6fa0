/*
 * Fills the result popup at the end of a battle and works out what the player earned from it.
 * Start keeps the player's coins and Elo as a baseline, and ShowRewards later subtracts it from a
 * fresh reading, so the HUD must have started before the battle's reward is credited.
 * ShowBattleResult fills in all that is known locally and leaves the reward pending; ShowRewards
 * then replaces only the reward text.
 */
#include "ui/ingame/HudBattleResult.h"

#include <optional>
#include <string>

#include "app/OptionManager.h"
#include "backend/ServerNetworkManager.h"
#include "data/CampaignDataManager.h"
#include "data/MultiplayLogModel.h"
#include "match/CampaignController.h"
#include "match/CharacterListModel.h"
#include "platform/Device.h"
#include "platform/World.h"
#include "ui/UIServices.h"
#include "ui/ingame/HudScene.h"
#include "ui/ingame/UIPopupBattleResult.h"

void HudBattleResult::Start() {
    const PlayerStanding standing = Standing();
    beforeCoin = standing.coin;
    beforeElo = standing.elo;
}

// An injected source wins over the backend, and without either the default standing is returned.
// The const_cast is there because this const method looks the backend up through a non-const
// World.
PlayerStanding HudBattleResult::Standing() const {
    if (playerStandingSource) return playerStandingSource();
    PlayerStanding standing;
    if (ServerNetworkManager* backend = const_cast<World&>(world()).Instance<ServerNetworkManager>()) {
        standing.nickName = backend->nickName.value_or(std::string());
        standing.tier = backend->tier;
        standing.coin = backend->coin;
        standing.elo = backend->elo;
    }
    return standing;
}

// Without an OptionManager the device vibrates as if the option were on. Vibration comes before
// the popup test, so it happens even when no popup is set.
void HudBattleResult::ShowBattleResult(BattleResultType team1Result) {
    OptionManager* options = world().Instance<OptionManager>();
    if (!options || options->IsVibrationOn()) Device::Vibrate();
    if (!resultPopup) return;
    resultPopup->Open();
    FillResultSides(team1Result, Standing());
    resultPopup->SettingRewardText(kPendingReward, kPendingReward);
    const bool sandbox = HudScene::CurrentBattleType(world()) == BattleType::SANDBOX;
    // In sandbox a win of team 2 still shows the WIN icon; the heading and the swapped sides tell
    // which team won.
    resultPopup->SettingReultIcons(sandbox && team1Result == BattleResultType::LOSE ? BattleResultType::WIN : team1Result);
}

void HudBattleResult::ShowRewards() {
    if (!resultPopup) return;
    const PlayerStanding standing = Standing();
    const std::string coinText = "+ " + std::to_string(standing.coin - beforeCoin);
    std::string eloText = "-";
    if (HudScene::CurrentBattleType(world()) == BattleType::MULTIPLAYER) {
        const int d = standing.elo - beforeElo;
        // The sign is written apart from the number: a change of -12 reads " - 12", no change
        // reads " + 0". Outside multiplayer the text stays "-".
        eloText = d >= 0 ? " + " + std::to_string(d) : " - " + std::to_string(-d);
    }
    resultPopup->SettingRewardText(coinText, eloText);
}

void HudBattleResult::ShowResultPopup(BattleResultType team1Result) {
    ShowBattleResult(team1Result);
    ShowRewards();
}

// Uses resultPopup unchecked, so callers must test it first.
void HudBattleResult::FillResultSides(BattleResultType team1Result, const PlayerStanding& standing) {
    const BattleType type = HudScene::CurrentBattleType(world());
    const bool sandbox = type == BattleType::SANDBOX;
    std::string playerName = sandbox ? UIServices::Localized("UI.Result.Team1") : PlayerStanding::WithoutTail(standing.nickName);
    const std::string playerBadge = PlayerStanding::Badge(standing.tier);
    std::string opponentName;
    std::optional<std::string> opponentBadge;
    if (type == BattleType::MULTIPLAYER) {
        const MultiplayLogModel* log = HudScene::OpponentLog(world());
        opponentName = PlayerStanding::WithoutTail(log ? log->playerName : std::string());
        opponentBadge = PlayerStanding::Badge(log ? log->playerRank : 0);
    } else if (type == BattleType::CAMPAIGN) {
        CampaignController* campaign = world().Instance<CampaignController>();
        CampaignDataManager* campaigns = world().Instance<CampaignDataManager>();
        // The running campaign's data comes before the data manager's current model. The badge
        // stays empty for a campaign opponent.
        if (campaign)
            opponentName = campaign->currentCampaignData.opponentLeaderId;
        else if (campaigns)
            opponentName = campaigns->CurrentCampaignModel().opponentLeaderId;
    } else {
        opponentName = UIServices::Localized("UI.Result.Team2");
        opponentBadge = playerBadge;
    }
    CharacterListModel* roster = world().Instance<CharacterListModel>();
    const int t1 = roster ? roster->Team1TotalCost() : 0;
    const int t2 = roster ? roster->Team2TotalCost() : 0;
    // What a side lost is its total cost less what it still has: 50 in all with 20 left gives 30.
    const int l1 = t1 - (roster ? roster->Team1CurrentCost() : 0);
    const int l2 = t2 - (roster ? roster->Team2CurrentCost() : 0);
    if (team1Result == BattleResultType::LOSE) {
        resultPopup->SettingBattleReultText(UIServices::Localized(sandbox ? "UI.Result.Team2Win" : "UI.Result.Defeat"));
        // Each side gets its own total, its own loss and then the other side's loss, so the last
        // two swap places between the calls.
        resultPopup->SettingWinnerResult(opponentName, opponentBadge, t2, l2, l1);
        resultPopup->SettingLoserResult(playerName, playerBadge, t1, l1, l2);
        return;
    }
    const bool win = team1Result == BattleResultType::WIN;
    resultPopup->SettingBattleReultText(
        UIServices::Localized(win ? (sandbox ? "UI.Result.Team1Win" : "UI.Result.Victory") : "UI.Result.Draw"));
    // A draw comes through here too: the player takes the winner's place and only the heading says
    // it was a draw.
    resultPopup->SettingWinnerResult(playerName, playerBadge, t1, l1, l2);
    resultPopup->SettingLoserResult(opponentName, opponentBadge, t2, l2, l1);
}
