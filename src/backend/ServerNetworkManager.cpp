#include "backend/ServerNetworkManager.h"

#include "backend/PendingResultReport.h"

#include <charconv>
#include <fmt/format.h>

#include "app/OptionManager.h"
#include "backend/SocialPlatformManager.h"
#include "backend/AppVersion.h"
#include "data/JsonHelper.h"
#include "data/StartTier.h"
#include "data/StringCompressor.h"
#include "data/UnitDataManager.h"
#include "platform/Device.h"
#include "platform/WireBackendClient.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SocialService.h"
#include "platform/World.h"

using nlohmann::json;
using Clock = std::chrono::system_clock;

namespace {

template <typename F, typename... Args>
void Invoke(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

std::optional<int> ParseInt(const std::string& text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

const char* const kProgressKeys[] = {"progress_campaign_tutorial", "progress_campaign_human", "progress_campaign_monster",
                                     "daily_reward_count"};
const char* const kStartOwned[3][4] = {
    {"tier_CharacterHumanPeasant", "tier_CharacterHumanFootMan", "tier_CharacterElfArcher", "tier_CharacterHumanCavalry"},
    {"tier_CharacterOrcPeon", "tier_CharacterOrcHogRider", "tier_CharacterOrcJavelin", nullptr},
    {nullptr, nullptr, nullptr, nullptr}};

// Result members: a missing member reads as 0, false or the empty text.
int IntMember(const json& j, const char* key, int fallback = 0) {
    if (!j.contains(key) || !j[key].is_number()) return fallback;
    return j[key].is_number_float() ? int(j[key].get<double>()) : j[key].get<int>();
}
bool BoolMember(const json& j, const char* key) { return j.contains(key) && j[key].is_boolean() && j[key].get<bool>(); }
std::optional<std::string> TextMember(const json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string()) return std::nullopt;
    return j[key].get<std::string>();
}

// Stands in while no client is set: every call fails with that reason.
class MissingBackendClient : public WireBackendClient {
protected:
    void Send(const std::string&, std::string, std::string, Delivery done) override { done(0, "no backend client is set"); }
};

}  // namespace

struct ServerNetworkManager::GameCompleteRecord {
    int fightResultMode = 0;
    int fightCampaignType = -1;
    int fightCurrentCampaignIdx = -1;
    int fightResultProgressTutorial = 0;
    int fightResultProgressHuman = 0;
    int fightResultProgressMonster = 0;
    bool fightResultDidWin = false;
    int fightResultEnemyElo = 0;
    std::string fightResultPlayLog;
    std::string fightResultBattleRecord;  // campaign and multiplayer; not sent when empty

    nlohmann::ordered_json ToJson() const {
        nlohmann::ordered_json j = {{"fightResultMode", fightResultMode},
                                    {"fightCampaignType", fightCampaignType},
                                    {"fightCurrentCampaignIdx", fightCurrentCampaignIdx},
                                    {"fightResultProgressTutorial", fightResultProgressTutorial},
                                    {"fightResultProgressHuman", fightResultProgressHuman},
                                    {"fightResultProgressMonster", fightResultProgressMonster},
                                    {"fightResultDidWin", fightResultDidWin},
                                    {"fightResultEnemyElo", fightResultEnemyElo},
                                    {"fightResultPlayLog", fightResultPlayLog}};
        if (!fightResultBattleRecord.empty()) j["fightResultBattleRecord"] = fightResultBattleRecord;
        return j;
    }
};

ServerNetworkManager* ServerNetworkManager::Instance() { return World::Current().Instance<ServerNetworkManager>(); }

void ServerNetworkManager::Awake() {
    if (BackendClient* backend = Backend()) backend->SetTitleId(titleId);
}

BackendClient* ServerNetworkManager::Backend() const {
    if (backendClient) return backendClient;
    if (BackendClient* current = BackendClient::Current()) return current;
    static MissingBackendClient missing;
    return &missing;
}

// Dates are kept to the second: the year 1 lies far outside the nanosecond clock's range.
std::chrono::sys_seconds ServerNetworkManager::MinimumDate() {
    using namespace std::chrono;
    return sys_days{year{1} / January / 1};
}

std::optional<std::chrono::sys_seconds> ServerNetworkManager::ParseDateTime(const std::string& text) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    char sep = 'T';
    int read = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s);
    if (read != 3 && read != 7) return std::nullopt;
    if (read == 7 && sep != 'T' && sep != ' ') return std::nullopt;
    using namespace std::chrono;
    year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    if (!date.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
    return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

std::string ServerNetworkManager::EloRefreshDateText() const {
    using namespace std::chrono;
    year_month_day date{floor<days>(eloRefreshTime)};
    return fmt::format("{:04}-{:02}-{:02}", int(date.year()), unsigned(date.month()), unsigned(date.day()));
}

bool ServerNetworkManager::IsLoggedIn() const { return Backend()->IsSignedIn(); }

// The first max(length - 5, 0) characters, counted in UTF-8 code points.
std::string ServerNetworkManager::NickNameWithoutTail() const {
    if (!nickName || nickName->empty()) return "";
    std::vector<size_t> starts;  // byte offset of each character
    for (size_t i = 0; i < nickName->size(); ++i)
        if ((static_cast<unsigned char>((*nickName)[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= 5) return "";
    return nickName->substr(0, starts[starts.size() - 5]);
}

int ServerNetworkManager::PriceOfTier(int t) const {
    auto found = tierToPriceList.find(fmt::format("price_tier_{:02}", t));
    return found == tierToPriceList.end() ? 0 : found->second;
}

void ServerNetworkManager::LogServerLines(const char* operation, const std::vector<std::string>& lines) {
    Log::Info(operation);
    for (const std::string& line : lines) Log::Info("   >>>>>> " + line);
}

// ---------------------------------------------------------------- sign-in

void ServerNetworkManager::Login(Action onSuccess, ReasonAction onFailure) {
    BackendClient* backend = Backend();
    if (backend->IsSignedIn()) {
        DeliverPendingReport();  // a battle's result the backend did not take the first time
        Invoke(onSuccess);
        return;
    }
    BackendInfoRequest info;
    info.accountInfo = true;
    info.titleData = true;
    info.readOnlyDataKeys.assign(std::begin(kProgressKeys), std::end(kProgressKeys));
    auto onSignedIn = [this, onSuccess, onFailure](const BackendSignInResult& result) {
        if (!HandleSignInResult(result, onFailure)) return;
        DeliverPendingReport();
        GetCatalog([this, onSuccess, onFailure] { GetInventory(onSuccess, [onFailure] { Invoke(onFailure, std::string("network")); }); },
                   [onFailure] { Invoke(onFailure, std::string("network")); });
    };
    auto onError = [onFailure](const BackendError& e) {
        Log::Error(e.message);
        Invoke(onFailure, std::string("network"));
    };
    OptionManager* options = OptionManager::Instance();
    std::string key = AuthKey.value_or("");
    if (options && options->LoginMode() == OptionManager::LoginModeType::PLATFORM_DEFAULT) {
        Log::Info("ServerNetworkManager.Login: Custom for Generic Social Platform");
        UsePlatformIdentityTokens();
        backend->SignInWithCustomId(key, true, info, onSignedIn, onError);
    } else {
        Log::Info("ServerNetworkManager.Login: the guest of this device");
        backend->SignInWithDeviceId(key, Device::Model(), Device::OperatingSystem(), true, info, onSignedIn, onError);
    }
}

// Steps 1 to 9 of a sign-in answer; false when the sign-in ends here (onFailure was called).
bool ServerNetworkManager::HandleSignInResult(const BackendSignInResult& result, ReasonAction onFailure) {
    Log::Info("ServerNetworkManager.OnLogin");
    backendPlayerId = result.playerId;
    Log::Info("   >>>>>> id: " + result.playerId);
    nickName = result.displayName ? *result.displayName : fmt::format("#{}", Random::Range(1000, 9999));
    int* targets[] = {&campaignProgress.tutorialCampaignProgress, &campaignProgress.humanCampaignProgress,
                      &campaignProgress.monsterCampaignProgress, &dailyCount};
    for (size_t i = 0; i < 4; ++i) {
        auto found = result.readOnlyData.find(kProgressKeys[i]);
        if (found == result.readOnlyData.end()) continue;
        if (auto n = ParseInt(found->second))
            *targets[i] = *n;
        else
            Log::Error(fmt::format("ServerNetworkManager.OnLogin: {} is not a number", kProgressKeys[i]));
    }
    ReadTitleConfiguration(result.titleData);
    if (auto refusal = CheckVersionAndMaintenance(result.titleData)) {
        Invoke(onFailure, *refusal);
        return false;
    }
    return true;
}

void ServerNetworkManager::ReadTitleConfiguration(const BackendClient::TextMap& titleData) {
    for (const auto& [key, value] : titleData) {
        if (key == StartTier::kTitleDataKey) {
            std::string error;
            auto tiers = JsonHelper::FromJsonWrapped<StartTier>(value, &error);
            if (!tiers) Log::Error("ServerNetworkManager.OnLogin: start_tier: " + error);
            if (tiers)
                for (const StartTier& t : *tiers) defaultTierOfUnitList[t.key] = t.value;
        } else if (key.size() >= 13 && key.compare(0, 11, "price_tier_") == 0) {
            if (auto price = ParseInt(value))
                tierToPriceList[key] = *price;
            else
                Log::Error("ServerNetworkManager.OnLogin: " + key + " is not a number");
        }
    }
    auto news = titleData.find("news_link");
    if (news != titleData.end()) newsLink = news->second;
    auto daily = titleData.find("daily_reward_coins");
    if (daily != titleData.end()) {
        auto board = nlohmann::json::parse(daily->second, nullptr, false);
        std::vector<int> amounts;
        if (board.is_array())
            for (const auto& v : board)
                if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 1'000'000'000) amounts.push_back(v.get<int>());
        if (!board.is_array() || amounts.size() != board.size())
            Log::Error("ServerNetworkManager.OnLogin: daily_reward_coins is not a list of amounts");
        else
            dailyRewardCoins = amounts;
    }
}

// The refusal reason ("in_maintenence" before "below_min_version"), or none when play may go on.
std::optional<std::string> ServerNetworkManager::CheckVersionAndMaintenance(const BackendClient::TextMap& titleData) {
    bool versionFailed = false;
    auto minimum = titleData.find("min_version");
    if (minimum != titleData.end()) {
        Log::Info("   >>>>>> Minimum version to play: " + minimum->second);
        Log::Info("   >>>>>> Current version to play: " + applicationVersion);
        auto min = AppVersion::Parse(minimum->second);
        auto current = AppVersion::Parse(applicationVersion);
        if (min && current)
            versionFailed = *current < *min;
        else
            Log::Error("ServerNetworkManager: a version text does not parse; the version check passes");
    }
    auto maintenance = titleData.find("in_maintenance");
    bool inMaintenance = maintenance != titleData.end() && ParseInt(maintenance->second) == 1;
    if (inMaintenance) return std::string("in_maintenence");
    if (versionFailed) return std::string("below_min_version");
    return std::nullopt;
}

void ServerNetworkManager::GetTitleData(Action onSuccess, ReasonAction onFailure) {
    Backend()->ReadTitleData(
        [this, onSuccess, onFailure](const BackendClient::TextMap& titleData) {
            Log::Info("ServerNetworkManager.GetTitleData");
            if (auto refusal = CheckVersionAndMaintenance(titleData))
                Invoke(onFailure, *refusal);
            else
                Invoke(onSuccess);
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure, std::string("network"));
        });
}

void ServerNetworkManager::GetCatalog(Action onSuccess, Action onFailure) {
    Backend()->ReadCatalog(
        [this, onSuccess, onFailure](const std::vector<BackendCatalogItem>& items) {
            Log::Info("ServerNetworkManager.GetCatalog");
            for (const BackendCatalogItem& item : items)
                if (item.itemId == "free_coin_bundle" && item.grants.count("CO")) freeCoin = item.grants.at("CO");
            GetRank(onSuccess, onFailure);
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure);
        });
}

void ServerNetworkManager::GetRank(Action onSuccess, Action onFailure) {
    Backend()->CallServerFunction(
        "rankOfPlayer", std::nullopt, true,
        [this, onSuccess](const BackendFunctionResult& answer) {
            LogServerLines("ServerNetworkManager.GetRank", answer.logs);
            const json& r = answer.functionResult;
            if (r.contains("rank")) tier = IntMember(r, "rank", tier);
            if (r.contains("elo")) elo = IntMember(r, "elo", elo);
            if (auto reset = TextMember(r, "reset")) {
                if (auto when = ParseDateTime(*reset))
                    eloRefreshTime = *when;
                else
                    Log::Error("ServerNetworkManager.GetRank: the reset time does not parse: " + *reset);
            }
            if (r.contains("version")) eloVersion = IntMember(r, "version", eloVersion);
            Invoke(onSuccess);
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure);
        });
}

void ServerNetworkManager::GetInventory(Action onSuccess, Action onFailure) {
    auto onError = [onFailure](const BackendError& e) {
        Log::Error(e.message);
        Invoke(onFailure);
    };
    Backend()->ReadInventory(
        [this, onSuccess, onError](const std::map<std::string, int>& balances) {
            Log::Info("ServerNetworkManager.GetInventory");
            if (balances.count("CO")) coin = balances.at("CO");
            if (balances.count("AD")) adTicket = balances.at("AD");
            if (balances.count("DR")) dailyRewadTicktet = balances.at("DR");
            Backend()->ReadPlayerReadOnlyData(
                [this, onSuccess](const BackendClient::TextMap& data) {
                    CheckUnitPurchasedAndLevel(data);
                    Invoke(onSuccess);
                },
                onError);
        },
        onError);
}

void ServerNetworkManager::CheckUnitPurchasedAndLevel(const std::map<std::string, std::string>& dataFromServer) {
    UnitDataManager* units = UnitDataManager::Instance();
    if (!units) return;
    std::vector<UnitModel>* lists[] = {&units->HumanUnitList(), &units->MonsterUnitList(), &units->EpicUnitList()};
    for (int camp = 0; camp < 3; ++camp) {
        for (UnitModel& unit : *lists[camp]) {
            auto start = defaultTierOfUnitList.find(unit.characterId);
            int s = start == defaultTierOfUnitList.end() ? 0 : start->second;
            std::string key = "tier_" + unit.characterId;
            auto owned = dataFromServer.find(key);
            std::optional<int> c = owned == dataFromServer.end() ? std::nullopt : ParseInt(owned->second);
            bool startOwned = false;
            for (const char* k : kStartOwned[camp]) startOwned = startOwned || (k && key == k);
            if (c) {
                unit.isPossessed = true;
                unit.level = *c - s + 1;
                unit.priceToUpgrade = PriceOfTier(*c + 1);
            } else if (startOwned) {
                unit.isPossessed = true;
                unit.level = 1;
                unit.priceToUpgrade = PriceOfTier(s + 1);
            } else {
                unit.level = 0;
                unit.priceToUpgrade = PriceOfTier(s);
            }
        }
    }
}

// ---------------------------------------------------------------- economy

void ServerNetworkManager::PurchaseOrLevelupUnit(const std::string& targetUnitId, bool isFreeUpgrade, ReasonAction onSuccess,
                                                 OptionalReasonAction onFailure) {
    nlohmann::ordered_json args = {{"targetUnit", targetUnitId}, {"isFree", isFreeUpgrade}};
    Backend()->CallServerFunction(
        "upgradeUnit", args, true,
        [onSuccess, onFailure](const BackendFunctionResult& answer) {
            LogServerLines("ServerNetworkManager.PurchaseOrLevelupUnit", answer.logs);
            std::string reason = TextMember(answer.functionResult, "reason").value_or("");
            if (BoolMember(answer.functionResult, "result"))
                Invoke(onSuccess, reason);
            else
                Invoke(onFailure, std::optional<std::string>(reason));
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure, std::optional<std::string>());
        });
}

void ServerNetworkManager::ReceiveFreeCoin(Action onSuccess, Action onFailure) {
    Backend()->BuyItem(
        "free_coin_bundle", 1, "AD",
        [onSuccess] {
            Log::Info("ServerNetworkManager.ReceiveFreeCoin");
            Invoke(onSuccess);
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure);
        });
}

void ServerNetworkManager::RedeemCoupon(const std::string& code, Action onSuccess, Action onFailure) {
    Backend()->RedeemCouponCode(code, [onSuccess] { Invoke(onSuccess); },
                                [onFailure](const BackendError& e) {
                                    Log::Error(e.message);
                                    Invoke(onFailure);
                                });
}

void ServerNetworkManager::RequestDailyReward(std::function<void(int)> onSuccess, Action onFailure) {
    nlohmann::ordered_json args = {{"dailyCount", dailyCount}};
    Backend()->CallServerFunction(
        "RequestDailyReward", args, true,
        [this, onSuccess](const BackendFunctionResult& answer) {
            LogServerLines("ServerNetworkManager.RequestDailyReward", answer.logs);
            dailyCount = IntMember(answer.functionResult, "daily_count");
            Invoke(onSuccess, IntMember(answer.functionResult, "reward_coin"));
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure);
        });
}

// ---------------------------------------------------------------- matches

namespace {
// What the player is told about a failed match report.
std::string ReportFailureKey(const BackendError& e) {
    return e.status == 409 && e.message == ServerNetworkManager::kUpdateRequired ? ServerNetworkManager::kUpdateRequired : "";
}
}  // namespace

void ServerNetworkManager::ReportGameStart(bool isMultiplayerMode, Action onSuccess, ReasonAction onFailure) {
    nlohmann::ordered_json args = {{"shouldReturnJson", isMultiplayerMode}};
    Backend()->CallServerFunction(
        "gameStart", args, true,
        [this, isMultiplayerMode, onSuccess](const BackendFunctionResult& answer) {
            LogServerLines("ServerNetworkManager.ReportGameStart", answer.logs);
            OnGameStartAnswer(isMultiplayerMode, answer.functionResult);
            Invoke(onSuccess);
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure, ReportFailureKey(e));
        });
}

void ServerNetworkManager::OnGameStartAnswer(bool isMultiplayerMode, const json& r) {
    auto log = TextMember(r, "previous_play_log");
    // The backend hands out the opponent; an answer without one (an older backend) still gets a
    // built-in opponent, so that the match does not wait for one that cannot come.
    if (isMultiplayerMode && (!log || log->empty())) {
        Log::Warning("ServerNetworkManager.ReportGameStart: the answer hands out no opponent; a built-in log is used");
        log = "";
    }
    if (log) {
        enemyMultiplayLog = OpponentLog(*log);
        if (auto name = TextMember(r, "opponent_name")) enemyMultiplayLog->playerName = *name;
        if (r.contains("opponent_elo")) enemyMultiplayLog->playerElo = IntMember(r, "opponent_elo");
        if (r.contains("opponent_rank")) enemyMultiplayLog->playerRank = IntMember(r, "opponent_rank");
    }
    if (r.contains("flag_id")) enemyFlagId = IntMember(r, "flag_id", enemyFlagId);
    battleStartInfo = BattleStartInfo{};
    if (r.contains("battle_seed") && r["battle_seed"].is_number_integer()) {
        int64_t seed = r["battle_seed"].get<int64_t>();
        if (seed >= 0 && seed < (int64_t(1) << 31)) battleStartInfo.seed = seed;
    }
    int map = IntMember(r, "battle_map");
    if (map >= 1 && map <= 3) battleStartInfo.map = map;
    battleStartInfo.simVersion = TextMember(r, "sim_version").value_or("");
    battleStartInfo.contentHash = TextMember(r, "content_hash").value_or("");
}

// The handed-out log; a built-in one when there is none, and also when it does not decode (the
// match must not wait for an opponent that cannot come).
MultiplayLogModel ServerNetworkManager::OpponentLog(const std::string& previousPlayLog) {
    if (previousPlayLog.empty()) return BuiltInLog();
    std::string error;
    auto text = StringCompressor::DecompressString(previousPlayLog, &error);
    std::optional<MultiplayLogModel> log = text ? MultiplayLogModel::FromJson(*text, &error) : std::nullopt;
    if (log) return *log;
    Log::Error("ServerNetworkManager.ReportGameStart: the opponent's play log does not decode (" + error +
               "); a built-in log is used");
    return BuiltInLog();
}

MultiplayLogModel ServerNetworkManager::BuiltInLog() {
    int n = Random::Range(1, numberOfFakeMultiplayLogs + 1);
    std::string name = fmt::format("playlog_{:02}", n);
    auto text = Resources::LoadText(name);
    std::string error;
    std::optional<MultiplayLogModel> log = text ? MultiplayLogModel::FromJson(*text, &error) : std::nullopt;
    if (!log) {
        Log::Error("ServerNetworkManager: the built-in play log " + name + " cannot be read " + error);
        return MultiplayLogModel{};
    }
    return *log;
}

void ServerNetworkManager::ReportGameCompleteCampaign(bool didWin, CampaignType campaignType, int currentCampaignIdx,
                                                      int tutorialProgress, int humanProgress, int monsterProgress,
                                                      const std::string& battleRecord, CompleteAction onSuccess,
                                                      ReasonAction onFailure) {
    GameCompleteRecord r;
    r.fightResultMode = int(BattleType::CAMPAIGN);
    r.fightCampaignType = int(campaignType);
    r.fightCurrentCampaignIdx = currentCampaignIdx;
    r.fightResultProgressTutorial = tutorialProgress;
    r.fightResultProgressHuman = humanProgress;
    r.fightResultProgressMonster = monsterProgress;
    r.fightResultDidWin = didWin;
    r.fightResultBattleRecord = battleRecord;
    ReportGameComplete(r, std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::ReportGameCompleteSandbox(CompleteAction onSuccess, ReasonAction onFailure) {
    GameCompleteRecord r;
    r.fightResultMode = int(BattleType::SANDBOX);
    ReportGameComplete(r, std::move(onSuccess), std::move(onFailure));
}

void ServerNetworkManager::ReportGameCompleteMultiplayer(bool didWin, int enemyElo, const std::string& playLogJson,
                                                         const std::string& battleRecord, CompleteAction onSuccess,
                                                         ReasonAction onFailure) {
    GameCompleteRecord r;
    r.fightResultMode = int(BattleType::MULTIPLAYER);
    r.fightResultDidWin = didWin;
    r.fightResultEnemyElo = enemyElo;
    r.fightResultPlayLog = playLogJson;
    r.fightResultBattleRecord = battleRecord;
    ReportGameComplete(r, std::move(onSuccess), std::move(onFailure));
}

// The answer, then the inventory and the rank are read again before onSuccess; nothing is retried.
// The backend's answer decides: its coins and rating are the battle's, whatever didWin said.
void ServerNetworkManager::ReportGameComplete(const GameCompleteRecord& record, CompleteAction onSuccess, ReasonAction onFailure) {
    const nlohmann::ordered_json arguments = record.ToJson();
    // Kept until the backend has answered, so that no battle is lost to a backend that is down.
    if (backendPlayerId) PendingResultReport::Keep(*backendPlayerId, arguments);
    Backend()->CallServerFunction(
        "gameComplete", arguments, true,
        [this, onSuccess, onFailure](const BackendFunctionResult& answer) {
            PendingResultReport::Clear();
            LogServerLines("ServerNetworkManager.ReportGameComplete", answer.logs);
            GameCompleteReportResultData result;
            result.rewardCoin = IntMember(answer.functionResult, "reward_coin");
            result.currentElo = IntMember(answer.functionResult, "current_elo");
            auto failed = [onFailure] { Invoke(onFailure, std::string()); };
            GetInventory([this, result, onSuccess, failed] { GetRank([result, onSuccess] { Invoke(onSuccess, result); }, failed); },
                         failed);
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            if (PendingResultReport::IsFinal(e.status)) PendingResultReport::Clear();
            Invoke(onFailure, ReportFailureKey(e));
        });
}

void ServerNetworkManager::DeliverPendingReport() {
    auto pending = PendingResultReport::Load();
    if (!pending) return;
    if (!backendPlayerId || pending->playerId != *backendPlayerId) return;  // another player's: kept for them
    Log::Info("ServerNetworkManager.DeliverPendingReport: a battle's result is sent again");
    Backend()->CallServerFunction(
        "gameComplete", pending->arguments, true,
        [this](const BackendFunctionResult& answer) {
            PendingResultReport::Clear();
            LogServerLines("ServerNetworkManager.DeliverPendingReport", answer.logs);
            GetInventory(nullptr, nullptr);
        },
        [](const BackendError& e) {
            Log::Error(e.message);
            if (PendingResultReport::IsFinal(e.status)) PendingResultReport::Clear();
        });
}

void ServerNetworkManager::GetLastWeekReward(std::function<void(bool, int, int, int)> onSuccess, Action onFailure) {
    Backend()->CallServerFunction(
        "receiveWeeklyReward", std::nullopt, true,
        [this, onSuccess](const BackendFunctionResult& answer) {
            LogServerLines("ServerNetworkManager.GetLastWeekReward", answer.logs);
            const json& r = answer.functionResult;
            bool didReceive = BoolMember(r, "did_receive");
            int receiveCoin = IntMember(r, "received_coin");
            int lastElo = IntMember(r, "previous_elo");
            int lastRank = IntMember(r, "previous_rank", 14);
            lastSeasonTookPart = r.contains("previous_elo");
            coin += receiveCoin;
            Invoke(onSuccess, didReceive, receiveCoin, lastElo, lastRank);
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure);
        });
}

// A row without a name is listed under the fallback name the server gives such a player as an
// opponent; a named row repeating a name already listed is left out.
void ServerNetworkManager::GetLeaderBoardData(Action onSuccess, Action onFailure) {
    auto onError = [onFailure](const BackendError& e) {
        Log::Error(e.message);
        Invoke(onFailure);
    };
    Log::Info("Try to get LeaderBoard Data");
    Backend()->ReadLeaderboard(
        "mmr_elo", 0, 10,
        [this, onSuccess, onError](const std::vector<BackendLeaderboardRow>& rows) {
            Log::Info("GetLeaderboard data Success");
            leaderBoardData.clear();
            for (const BackendLeaderboardRow& row : rows) {
                if (!row.displayName || row.displayName->empty()) {
                    leaderBoardData.emplace_back(kNamelessPlayer, row.statValue);
                    continue;
                }
                bool repeated = false;
                for (const auto& [name, value] : leaderBoardData) repeated = repeated || name == *row.displayName;
                if (repeated) continue;
                leaderBoardData.emplace_back(*row.displayName, row.statValue);
            }
            Log::Info("Try to get LeaderBoard Data");
            Backend()->ReadLeaderboardAroundPlayer(
                "mmr_elo", 1,
                [this, onSuccess](const std::vector<BackendLeaderboardRow>& own) {
                    Log::Info("GetLeaderboard data Success");
                    for (const BackendLeaderboardRow& row : own) {
                        Log::Info("My Rank Info : " + std::to_string(row.position));
                        userRank = row.position;
                    }
                    Invoke(onSuccess);
                },
                onError);
        },
        onError);
}

// ---------------------------------------------------------------- account, name and flag

void ServerNetworkManager::UsePlatformIdentityTokens() {
    SocialPlatformManager* platform = SocialPlatformManager::Instance();
    SocialService* social = platform && platform->service ? platform->service : SocialService::Current();
    if (!social) return;
    Backend()->SetIdentityTokenSource(
        [social](const std::string& id, BackendClient::TokenDone done) { social->RequestIdentityToken(id, std::move(done)); });
}

void ServerNetworkManager::Logout(Action onSuccess, Action onFailure) {
    Backend()->Logout(
        [this, onSuccess] {
            Log::Info("ServerNetworkManager.Logout");
            ForgetPlayer();
            Invoke(onSuccess);
        },
        [this, onFailure](const BackendError& e) {
            Log::Error(e.message);
            ForgetPlayer();
            Invoke(onFailure);
        });
}

// What belonged to the signed-out player goes back to its defaults; the title configuration stays.
void ServerNetworkManager::ForgetPlayer() {
    AuthKey.reset();
    backendPlayerId.reset();
    nickName.reset();
    coin = adTicket = dailyRewadTicktet = 0;
    campaignProgress = CampaignProgress{};
    elo = 1500;
    tier = 14;
    enemyMultiplayLog.reset();
    enemyFlagId = 0;
    userRank = -1;
    leaderBoardData.clear();
    dailyCount = 0;
}

std::string ServerNetworkManager::LinkFailureReason(const BackendError& error) {
    if (error.status == 0 || error.status >= 500 || error.code == "network") return "UI.Message.network";
    return "UI.Message.binding_failure";
}

void ServerNetworkManager::LinkCustomId(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure) {
    UsePlatformIdentityTokens();
    Backend()->AttachCustomId(
        newAuthkey, false,
        [this, newAuthkey, onSuccess] {
            AuthKey = newAuthkey;
            Log::Info("ServerNetworkManager.LinkAccountWithCustomAuthkey");
            Invoke(onSuccess);
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure, LinkFailureReason(e));
        });
}

void ServerNetworkManager::LinkPlatformAccount(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure) {
    UsePlatformIdentityTokens();
    Backend()->AttachPlatformAccount(
        newAuthkey, false,
        [this, newAuthkey, onSuccess] {
            AuthKey = newAuthkey;
            Log::Info("ServerNetworkManager.LinkAccountWithGameCenterAuthkey");
            Invoke(onSuccess);
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure, LinkFailureReason(e));
        });
}

void ServerNetworkManager::LinkAccountWithCustomAuthkey(const std::string& newAuthkey, Action onSuccess, Action onFailure) {
    LinkCustomId(newAuthkey, std::move(onSuccess), [onFailure](const std::string&) { Invoke(onFailure); });
}

void ServerNetworkManager::LinkAccountWithGameCenterAuthkey(const std::string& newAuthkey, Action onSuccess, Action onFailure) {
    LinkPlatformAccount(newAuthkey, std::move(onSuccess), [onFailure](const std::string&) { Invoke(onFailure); });
}

void ServerNetworkManager::SetPlayerName(const std::string& nickNameToUse, Action onSuccess, Action onFailure) {
    nickName = nickNameToUse + "#" + std::to_string(Random::Range(1000, 9999));
    std::string name = *nickName;
    Backend()->SetDisplayName(
        name,
        [onSuccess, name] {
            Log::Info("ServerNetworkManager.SetName");
            Log::Info("   >>>>>> nickname: " + name);
            Invoke(onSuccess);
        },
        [onFailure](const BackendError& e) {
            Log::Error(e.message);
            Invoke(onFailure);
        });
}

void ServerNetworkManager::SetPlayerFlag(int flagId, Action onSuccess, Action onFailure) {
    enemyFlagId = flagId;
    Backend()->WritePlayerData({{"flag_id", std::to_string(flagId)}}, [onSuccess] { Invoke(onSuccess); },
                               [onFailure](const BackendError& e) {
                                   Log::Error(e.message);
                                   Invoke(onFailure);
                               });
}
