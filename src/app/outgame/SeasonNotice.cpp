/*
 * Decides once per season number whether to tell the player about the past and the new season.
 * CheckSeasonNotice asks the backend only while the season's key is missing, and OnLastWeekReward
 * turns the answer into a popup or alert, with the new-season alert waiting in the queue. The
 * preference store holds both the key of each settled season and the mark of a rated battle.
 */
#include "app/outgame/SeasonNotice.h"

#include "app/outgame/AfterSignInQueue.h"
#include "app/outgame/OutgamePopups.h"
#include "backend/ServerNetworkManager.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "ui/outgame/CallbackGuard.h"
#include "ui/outgame/OutgameUI.h"
#include "ui/outgame/screens/UIPopupWeeklyReward.h"

SeasonNotice::SeasonNotice(Component& host, const CallbackGuard& guard, const OutgamePopups& popups, AfterSignInQueue& queue)
    : host_(host), guard_(guard), popups_(popups), queue_(queue) {}

// Season 12 gives "is_alert_shwon_for_season_12". These keys are stored on players' machines, so
// changing the prefix would make a settled season count as new.
std::string SeasonNotice::SeasonAlertKey(int eloVersion) { return kSeasonAlertKeyPrefix + std::to_string(eloVersion); }

bool SeasonNotice::IsSettled(int eloVersion) { return PreferenceStore::Default().HasKey(SeasonAlertKey(eloVersion)); }

void SeasonNotice::NoteRatedBattle() { PreferenceStore::Default().SetInt(kPlayedRatedKey, 1); }

void SeasonNotice::CheckSeasonNotice() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    const std::string key = SeasonAlertKey(server->eloVersion);
    if (PreferenceStore::Default().HasKey(key)) return;
    OutgameUI::ShowLoading(host_.world());
    // The key is captured, so the answer settles the season that was asked about. It is stored
    // only on success; after a failed request the next check asks again. It is also stored when no
    // notice follows, so a first rated battle later in the season brings none until the season
    // number changes.
    server->GetLastWeekReward(guard_([this, key](bool didReceive, int receiveCoin, int lastElo, int lastRank) {
                                  PreferenceStore::Default().SetInt(key, 1);
                                  OnLastWeekReward(didReceive, receiveCoin, lastElo, lastRank);
                              }),
                              guard_([this] { OutgameUI::HideLoading(host_.world()); }));
}

// The reward or the participation alert, then the new-season alert after it has closed.
void SeasonNotice::OnLastWeekReward(bool didReceive, int receiveCoin, int lastElo, int lastRank) {
    OutgameUI::HideLoading(host_.world());
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    // Must come before the test below: it lets a player whom the backend knows from last season
    // pass even without a mark on this machine.
    if (server->lastSeasonTookPart) NoteRatedBattle();
    if (!didReceive && !PreferenceStore::Default().HasKey(kPlayedRatedKey)) {
        Log::Info("OutgameController.OnLastWeekReward: no rated battle fought yet, no season notice");
        return;
    }
    const std::string resetDate = server->EloRefreshDateText();
    // Queued before the popup or alert opens, so that it is already waiting when that one closes.
    // The date is captured as text and needs nothing from this object later.
    queue_.Queue([resetDate] { OutgameUI::Alert(OutgameUI::LocalizedFormat("UI.Message.new_season", {resetDate})); }, true);
    if (didReceive && popups_.weeklyReward) {
        popups_.weeklyReward->Open();
        popups_.weeklyReward->SettingReward(lastElo, lastRank, receiveCoin);
    } else if (didReceive) {
        Log::Warning("OutgameController: the scene has no weekly reward popup");
    } else {
        OutgameUI::AlertLocalized("UI.Message.last_week_participation");
    }
}
