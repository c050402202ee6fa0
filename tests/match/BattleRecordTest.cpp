/*
 * Fights battles in the in-game scene and checks that the record kept of each is enough to fight
 * it again with the same outcome. A live battle goes through placing, undoing, starting and
 * deciding; its record is then watched again in the scene, or packed, unpacked and run by
 * BattleResimulator. Outcomes from these routes are brought into one form, HeadlessBattleResult,
 * and compared down to a hash of positions. Other tests cover surrender, refused records, the
 * archive of past battles, the time limit and the messages for an outdated game.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "MatchFixture.h"
#include "app/BattleArchive.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleController.h"
#include "match/BattleRecord.h"
#include "match/BattleResimulator.h"
#include "match/BattleRules.h"
#include "match/MultiplayController.h"
#include "match/SimVersion.h"
#include "platform/DataFolder.h"
#include "platform/Resources.h"

namespace {

// One unit to put down by hand: the camp and unit are selected first, then the tile (x, y) of the
// given board is used.
struct Placement {
    int board;
    Camp camp;
    const char* unit;
    int x, y;
};

// A deployment with a placement undone, so that the record's timing and removals matter.
const Placement kTeam1[] = {{1, Camp::ALLIANCE, "CharacterHumanFootMan", 3, 8},  {1, Camp::ALLIANCE, "CharacterElfArcher", 5, 8},
                            {1, Camp::ALLIANCE, "CharacterHumanPriest", 4, 9},   {1, Camp::ALLIANCE, "CharacterHumanCavalry", 6, 7},
                            {1, Camp::ALLIANCE, "CharacterHumanSpearman", 2, 7}, {1, Camp::ALLIANCE, "CharacterDwarfBomber", 7, 8}};

// The list is deliberately usable out of time order: the hog rider at 2.4 s stands before the
// sapper at 1.1 s. It reuses tile (5, 4) 0.4 s after the javelin leaves it, so the removal has to
// be honoured for the placement to fit.
MultiplayLogModel OpponentLog() {
    MultiplayLogModel log;
    auto add = [&](const char* id, int x, int y, float at, float gone) {
        DeployModel e;
        e.characterId = id;
        e.x = x;
        e.y = y;
        e.addTime = at;
        e.deleteTime = gone;
        log.deploymentList.push_back(e);
    };
    add("CharacterOrcGrunt", 4, 4, 0.5f, 0);
    add("CharacterOrcJavelin", 5, 4, 0.7f, 2.0f);  // placed, then taken off
    add("CharacterOrcHogRider", 5, 4, 2.4f, 0);    // on the tile freed by the removal
    add("CharacterGoblinSapper", 3, 3, 1.1f, 0);
    add("CharacterTrollBrute", 6, 6, 1.6f, 0);
    return log;
}

// Fights one battle in the game's own in-game scene: the deployment takes `waitBefore` seconds
// before the first placement and `waitAfter` more before the start, at the game's frame step.
struct GameBattle {
    BattleRecord record;
    // Read from the running battle and not from the record, so that the record can be checked
    // against it.
    HeadlessBattleResult seen;
};

// Gives a battle fought in the scene the same form as a BattleResimulator result. Call it once the
// result is decided, since it reads the result and the costs taken at that moment.
HeadlessBattleResult Seen(World& world) {
    BattleController* battle = world.Instance<BattleController>();
    HeadlessBattleResult seen;
    seen.result = BattleResultTypeName(battle->Team1Result());
    seen.team1CurrentCost = battle->Team1CostAtResult();
    seen.team2CurrentCost = battle->Team2CostAtResult();
    seen.frames = uint64_t(battle->Frames());
    seen.positionsHash = battle->PositionsHash();
    return seen;
}

// Returns the record and the outcome of one live battle. When watchedAgain is given, the record is
// also replayed in the scene; it is filled only if that replay reaches a result in time, so the
// caller has to check it.
GameBattle FightInTheGame(BattleType type, float waitBefore, float waitAfter, const MultiplayLogModel* opponent,
                          std::optional<HeadlessBattleResult>* watchedAgain = nullptr) {
    MatchFixture f(type, 7);
    // Frame counts and position hashes are compared with a re-run of the record, so the scene must
    // advance by the game's own step.
    f.world->fixedStep = BattleRules::kFrameStep;
    if (type == BattleType::CAMPAIGN) {
        auto* campaigns = f.world->Instance<CampaignDataManager>();
        // The campaign is chosen before Load, in the data manager as well as in the scene's shared
        // state.
        campaigns->SetCurrentCamp(CampaignType::ALLIANCE);
        campaigns->SetCurrentCampaignIndex(2);
        f.inter->campaignType = CampaignType::ALLIANCE;
        f.inter->currentCampaignIdx = 2;
    }
    f.Load();
    if (opponent) f.world->Instance<MultiplayController>()->opponentLog = opponent;
    // Raised far up so that cost does not decide which placements succeed.
    f.spawn()->SetTeam1CostLimit(10000);
    f.spawn()->SetTeam2CostLimit(10000);
    f.world->RunFor(waitBefore);
    for (const Placement& p : kTeam1) {
        f.Select(p.camp, p.unit);
        f.spawn()->AddOnBoard(f.tile(p.board, p.x, p.y), p.board);
        // Spreads the placements over time: six waits of 0.3 s add 1.8 s to the deployment.
        f.world->RunFor(0.3f);
    }
    // By now the spearman, fifth of six, has stood for two of the waits, about 0.6 s.
    f.spawn()->DeleteOnBoard(f.tile(1, 2, 7), 1);  // the spearman goes again
    if (type == BattleType::SANDBOX) {
        const Placement team2[] = {{2, Camp::HORDE, "CharacterOrcGrunt", 4, 4},
                                   {2, Camp::HORDE, "CharacterOrcJavelin", 6, 3},
                                   {2, Camp::HORDE, "CharacterUndeadAbomination", 3, 6}};
        // No time passes between these placements, unlike those of team 1.
        for (const Placement& p : team2) {
            f.Select(p.camp, p.unit);
            f.spawn()->AddOnBoard(f.tile(p.board, p.x, p.y), p.board);
        }
    }
    f.world->RunFor(waitAfter);
    if (type == BattleType::MULTIPLAYER) {
        // The opponent's units arrive by the times in their log, so the start has to wait until
        // the last one is down.
        EXPECT_TRUE(f.world->RunUntil([&] { return f.world->Instance<MultiplayController>()->IsTeam2DeployFinished(); }, 10.0f));
    }
    EXPECT_TRUE(f.ingame()->TryStartBattle());
    // The limit turns a battle that never ends into a failed test.
    EXPECT_TRUE(f.world->RunUntil([&] { return f.ingame()->isResultDecided; }, 600.0f));
    GameBattle out;
    // Record and outcome are taken before the replay below, which replaces the scene they are read
    // from.
    out.record = *f.ingame()->LastRecord();
    out.seen = Seen(*f.world);
    if (watchedAgain) {
        // The result popup's "watch again": the scene is loaded anew and fights the record.
        EXPECT_TRUE(f.ingame()->WatchAgain());
        // The scene change gets two steps before the new controller is looked up and asked whether
        // it is a replay.
        f.world->Step();
        f.world->Step();
        EXPECT_TRUE(f.ingame() && f.ingame()->IsReplay());
        if (f.world->RunUntil([&] { return f.ingame()->isResultDecided; }, 600.0f)) *watchedAgain = Seen(*f.world);
        EXPECT_TRUE(f.inter->LastBattleResult);  // watching changes no result
    }
    return out;
}

// The hash is the strictest part: two battles may agree on winner, costs and length and still have
// moved differently. The checks do not stop at the first mismatch, so a failure shows which values
// differ.
void ExpectSameBattle(const HeadlessBattleResult& a, const HeadlessBattleResult& b) {
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.team1CurrentCost, b.team1CurrentCost);
    EXPECT_EQ(a.team2CurrentCost, b.team2CurrentCost);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.positionsHash, b.positionsHash);
}

}  // namespace

// The game, the tool and the server fight the same battle from the record, however long the
// deployment took and whatever the player undid on the way.
TEST(BattleRecord, TheGamesBattleIsAPureFunctionOfItsRecord) {
    const MultiplayLogModel opponent = OpponentLog();
    const struct {
        const char* name;
        BattleType type;
        const MultiplayLogModel* opponent;
    } cases[] = {{"campaign", BattleType::CAMPAIGN, nullptr},
                 {"multiplayer", BattleType::MULTIPLAYER, &opponent},
                 {"sandbox", BattleType::SANDBOX, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HeadlessBattleResult> watched;
        // The deployment lasts about 0.2 + 1.8 + 0.5 = 2.5 s here and 3.7 + 1.8 + 9.1 = 14.6 s in
        // the slow run below, yet both must end alike.
        const GameBattle quick = FightInTheGame(c.type, 0.2f, 0.5f, c.opponent, &watched);
        ASSERT_TRUE(watched);
        ExpectSameBattle(*watched, quick.seen);
        const GameBattle slow = FightInTheGame(c.type, 3.7f, 9.1f, c.opponent);
        EXPECT_EQ(quick.record.result, quick.seen.result);
        EXPECT_EQ(quick.record.frames, int64_t(quick.seen.frames));
        // Six units were placed and one was taken back, so five must still stand in the record.
        EXPECT_EQ(quick.record.StandingTeam1().size(), std::size(kTeam1) - 1);
        EXPECT_EQ(quick.record.seed, slow.record.seed);  // the same seed (from the fixture's generator) both times
        ExpectSameBattle(quick.seen, slow.seen);

        std::string error;
        // Through the compressed form, as the record travels to the server.
        auto received = BattleRecord::FromCompressed(quick.record.ToCompressed(), &error);
        ASSERT_TRUE(received) << error;
        EXPECT_EQ(*received, quick.record);
        // Runs on the unpacked copy, so anything lost on the way through the compressed form would
        // show in the outcome.
        auto again = BattleResimulator::Run(*received, c.opponent, &error);
        ASSERT_TRUE(again) << error;
        ExpectSameBattle(*again, quick.seen);
    }
}

TEST(BattleRecord, ASurrenderLosesWhereTheGameGaveUp) {
    BattleRecord record;
    record.battleType = BattleType::CAMPAIGN;
    record.campaignType = int(CampaignType::ALLIANCE);
    record.campaignIdx = 0;
    record.map = 1;
    record.seed = 3;
    DeployModel knight;
    knight.characterId = "CharacterHumanKnight";
    knight.x = 4;
    knight.y = 8;
    knight.addTime = 1.0f;
    // Three knights side by side, at x = 4, 2 and 6 in row 8.
    record.deploymentList = {knight, knight, knight};
    record.deploymentList[1].x = 2;
    record.deploymentList[2].x = 6;
    std::string error;
    auto fought = BattleResimulator::Run(record, nullptr, &error);
    ASSERT_TRUE(fought) << error;
    // The win has to be certain first. The second run differs only in surrenderFrame, so its loss
    // can come from nothing else.
    ASSERT_EQ(fought->result, "WIN");
    record.surrenderFrame = 30;
    auto gaveUp = BattleResimulator::Run(record, nullptr, &error);
    ASSERT_TRUE(gaveUp) << error;
    EXPECT_EQ(gaveUp->result, "LOSE");
    EXPECT_EQ(gaveUp->frames, 30u);
}

TEST(BattleRecord, MalformedRecordsAreRefusedWithTheReason) {
    BattleRecord good;
    good.simVersion = "1";
    // Filled by position: level 1, tile (2, 3), added at 1.5 s, with 0 as the delete time.
    good.deploymentList.push_back(DeployModel{"CharacterHumanFootMan", 1, 2, 3, 1.5f, 0});
    std::string error;
    // Shows that a well-formed record is accepted, so that the refusals below are not simply a
    // reader that refuses everything.
    ASSERT_TRUE(BattleRecord::FromJson(good.ToJson(), &error)) << error;
    // Pairs a bad text with a piece of the reason it must give. The seed 2147483648 is one more
    // than a signed 32-bit integer holds.
    const struct {
        const char* text;
        const char* fragment;
    } cases[] = {{"[]", "not a JSON object"},
                 {"{\"recordVersion\": 2}", "recordVersion 2"},
                 {"{\"recordVersion\": 1, \"map\": 4}", "\"map\""},
                 {"{\"recordVersion\": 1, \"seed\": 2147483648}", "\"seed\""},
                 {"{\"recordVersion\": 1, \"result\": \"VICTORY\"}", "\"result\""},
                 {"{\"recordVersion\": 1, \"deploymentList\": {}}", "\"deploymentList\""},
                 {"{\"recordVersion\": 1, \"deploymentList\": [{\"level\": \"x\"}]}", "level"},
                 {"not json", "BattleRecord"},
                 {"AAAA", "compressed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, the message of the case before could satisfy the search.
        error.clear();
        EXPECT_FALSE(BattleRecord::FromText(c.text, &error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(BattleArchive, KeepsTheLastTwentyBattlesAndReadsThemBack) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string folder = (std::filesystem::temp_directory_path() / ("brelvak_archive_" + std::to_string(::getpid()))).string();
    SetDataFolder(folder);
    BattleReplay replay;
    replay.record.battleType = BattleType::MULTIPLAYER;
    replay.record.seed = 99;
    replay.opponent = OpponentLog();
    std::optional<std::string> last;
    for (int i = 0; i < 22; ++i) {
        // The frame count marks the battles 0 to 21, so that the one read back tells which were
        // dropped.
        replay.record.frames = i;
        last = BattleArchive::Save(replay);
        ASSERT_TRUE(last);
    }
    const auto kept = BattleArchive::List();
    ASSERT_EQ(kept.size(), BattleArchive::kKept);
    // The list runs from oldest to newest: the last one saved is at the back, and the front is the
    // oldest still kept.
    EXPECT_EQ(kept.back(), *last);
    std::string error;
    auto back = BattleReplay::FromFiles(kept.front(), "", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->record.frames, 2);  // the two oldest went
    ASSERT_TRUE(back->opponent);
    EXPECT_EQ(back->opponent->deploymentList, replay.opponent->deploymentList);
    replay.opponent.reset();
    WriteFileText(folder + "/bare.json", replay.record.ToJson());
    EXPECT_FALSE(BattleReplay::FromFiles(folder + "/bare.json", "", &error));  // a multiplayer battle needs its opponent
    EXPECT_NE(error.find("--opponent"), std::string::npos);
    SetDataFolder("");
    std::filesystem::remove_all(folder);
}

// A game whose rules or content differ from the server's says so before the battle.
TEST(BattleRecord, AnOutdatedGameSaysSoAtTheStart) {
    // The version "1" is only a mark for the game's current one and is replaced below; "0" is sent
    // as it stands.
    const struct {
        const char* simVersion;
        bool contentMatches;
        bool told;
    } cases[] = {{"", true, false}, {"1", true, false}, {"0", true, true}, {"1", false, true}};
    for (const auto& c : cases) {
        MatchFixture f(BattleType::CAMPAIGN);
        f.Load();
        BattleStartInfo info;
        info.seed = 5;
        // One side is made a std::string because comparing two char pointers would compare
        // addresses, not text.
        info.simVersion = std::string(c.simVersion).empty() ? "" : (c.simVersion == std::string("1") ? SimVersion::Current() : "0");
        info.contentHash = c.contentMatches ? SimVersion::ContentHash() : "feed";
        f.ingame()->OnGameStartReported(info);
        const auto alerts = f.Alerts();
        EXPECT_EQ(!alerts.empty() && alerts.front() == f.Localized("UI.Message.update_required"), c.told) << c.simVersion;
    }
}

// A battle that cannot end (nobody on either side) is a draw at the game's time limit, never a hang.
TEST(BattleRecord, ABattleThatCannotEndIsADrawAtTheTimeLimit) {
    // No deployment is given, so neither side has a unit that could win or lose.
    BattleRecord record;
    record.battleType = BattleType::SANDBOX;
    std::string error;
    auto fought = BattleResimulator::Run(record, nullptr, &error);
    ASSERT_TRUE(fought) << error;
    EXPECT_EQ(fought->result, "DRAW");
    EXPECT_EQ(int64_t(fought->frames), BattleRules::kTimeLimitFrames);
}

// A report refused because the game is outdated tells the player so.
TEST(BattleRecord, ARefusedReportShowsTheServersMessage) {
    MatchFixture f(BattleType::CAMPAIGN);
    f.Load();
    std::string sent;
    // Takes the server's place and refuses at once, within the call, so no frames need to run
    // before the alert is checked.
    f.ingame()->resultReporter = [&](const BattleResult&, const BattleRecord& record, std::function<void()>,
                                     IngameController::ReportFailure onFailure) {
        sent = record.ToJson();
        onFailure("UI.Message.update_required");
    };
    f.ingame()->TryStartBattle();
    // Surrendering straight after the start, with no step between, is what makes the recorded
    // frame 0.
    f.ingame()->SurrenderGame();
    EXPECT_NE(sent.find("\"surrenderFrame\":0"), std::string::npos) << sent;
    // Compares the whole list: the message must appear once and nothing else beside it.
    EXPECT_EQ(f.Alerts(), std::vector<std::string>{f.Localized("UI.Message.update_required")});
}
