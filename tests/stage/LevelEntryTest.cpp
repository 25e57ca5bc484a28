/*
 * Checks what entering a level sets off, by moving a StageController from one small level down
 * into another beneath it. The fixture builds both levels in code; the tests set flags on them,
 * fill hooks with lambdas that record their calls, move, and compare the records or the
 * controller's fields. Hooks, theme and the magic points feature are global state, so the hooks
 * are cleared before a test and everything is reset after it. Tests that enter more than once put
 * m_CurrentLevel back to the upper level by hand, since a move starts from the current level.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SessionFixture.hpp"
#include "engine/core/Random.hpp"
#include "foundation/util/DestroyMeEvents.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using Dir = CameraPanningDirection;
using Geometry = RoomExit::GEOMETRY;
using THEME_ID = StageController::THEME_ID;

constexpr int kEntryW = 32;   // editor tiles
constexpr int kEntryH = 22;

// Records being swept instead of reacting to it. The boss, hidden and immune queries answer false
// so that none of them exempts it, and both level queries return the level the test assigns.
class SweptEnemy : public engine::Component, public IStageEnemy {
public:
    Level* level = nullptr;
    int sweeps = 0;

    engine::Component& EnemyComponent() override { return *this; }
    Level* OwnLevel() const override { return level; }
    Level* CurrentLevel() const override { return level; }
    bool IsBoss() const override { return false; }
    bool IsHidden() const override { return false; }
    bool IsImmuneToKillAll() const override { return false; }
    bool WorksInAmbush() const override { return false; }
    engine::Vec2 CenterOffset() const override { return {}; }
    void SetKnockbackValueOnDeath(float) override {}
    // A hit and a removal add to the same count, so a total of 1 means that one of the two
    // happened, once.
    void TakeSweepHit(float, bool) override { ++sweeps; }
    void RemoveSafely() override { ++sweeps; }
};

class LevelEntryTest : public SessionTest {
protected:
    LevelEntryTest()
    {
        // Cleared first, so that hooks set from here on, such as the counter's below, are not
        // wiped again.
        StageFlowLinks::Reset();
        LevelEntryLinks::Reset();
        StageController::InstallLevelEntry();
        // Must exist before Add is called, because Add appends to the controller's list of levels.
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        top = &Add("top", 0, 0, Geometry::NONE);
        below = &Add("below", 0, -kEntryH * 16, Geometry::TOP_WIDE, top);
        // Assigned rather than entered, so no entry features run for top and refreshes is still 0
        // when a test makes its first move.
        stage->m_CurrentLevel = top;
        LevelEntryLinks::Get().refreshMagicCounter = [this] { ++refreshes; };
    }
    ~LevelEntryTest() override
    {
        // The hooks may hold lambdas that capture this fixture or locals of the test body, so they
        // are dropped before another test could call them.
        StageFlowLinks::Reset();
        LevelEntryLinks::Reset();
        DifficultySettings::SetFeature(DifficultySettings::ID::MAGIC_POINTS, false);
        StageController::Theme = THEME_ID::MUSHROOM;
        StageController::ResetGameFromStart(false, false, true, false, false);
    }

    Level& Add(const std::string& name, float x, float y, Geometry entrance, Level* previous = nullptr)
    {
        Level& level = MakeLevel({x, y}, "Level " + name);
        level.m_Width = kEntryW;
        level.m_Height = kEntryH;
        level.m_SourceName = name;
        // The loop runs over the addresses of the two members, so writing through grid fills in
        // the front and the back grid in turn. A grid has two cells per editor tile each way, here
        // 64 x 44.
        for (TileGrid** grid : {&level.m_TileGrid, &level.m_TileGrid_back}) {
            *grid = &level.GetObject().AddComponent<TileGrid>();
            (*grid)->CreateGrid(2 * kEntryW, 2 * kEntryH);
            (*grid)->m_TerrainLevel = &level;
        }
        // Made even for Geometry::NONE, so a test can change the entrance's geometry later without
        // a null check.
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Geometry = entrance;
        if (previous) {
            level.m_PreviousLevel = previous;
            previous->m_NextLevels.push_back(&level);
        }
        stage->levels.push_back(&level);
        return level;
    }

    void AddBottomExit(Level& level)
    {
        auto exit = std::make_shared<RoomExit>();
        exit->m_Geometry = Geometry::BOTTOM_WIDE;
        level.m_Exits.push_back(exit);
    }

    // The target is (100, -452): 100 units right of below's position and 100 under its y of -352,
    // which is less than the level's 512 units of width and 352 of height.
    void MoveDown() { stage->MoveToNextLevelAt(Dir::DOWN, {100.0f, -kEntryH * 16 - 100.0f}); }

    StageController* stage = nullptr;
    Level* top = nullptr;
    Level* below = nullptr;
    int refreshes = 0;
};

} // namespace

// The enemy belongs to the level being left. Time then advances in frames of 0.1: nothing may have
// happened after 0.7, and both the sweep and the event must have come by 0.9, so the delay is held
// between those two without naming an exact frame.
TEST_F(LevelEntryTest, TheDecisionRoomSweepsTheEnemiesAndSendsItsEventAfterADelay)
{
    below->m_SpecialType = SpecialRoomType::DECISION_ROOM;
    SweptEnemy& enemy = world.CreateObject("enemy").AddComponent<SweptEnemy>();
    enemy.level = top;
    stage->AddEnemyToList(enemy);
    int veravaEvents = 0;
    auto token = DestroyMeEvents::OnDestroyElementEvent().Add([&](DestroyMeEvents::DESTROY_EVENT_TYPE type) {
        if (type == DestroyMeEvents::DESTROY_EVENT_TYPE::ENTERING_VERAVA_ROOM) ++veravaEvents;
    });
    stage->m_LevelGenerator->m_IsInfiniteMagicWell = true;
    MoveDown();
    EXPECT_FALSE(stage->m_LevelGenerator->m_IsInfiniteMagicWell);
    for (int i = 0; i < 7; ++i) RunFrame(0.1);
    EXPECT_EQ(enemy.sweeps, 0);
    EXPECT_EQ(veravaEvents, 0);
    for (int i = 0; i < 2; ++i) RunFrame(0.1);
    EXPECT_EQ(enemy.sweeps, 1);
    EXPECT_EQ(veravaEvents, 1);
    // The handler captures the local veravaEvents by reference, so it has to go before that
    // variable does.
    DestroyMeEvents::OnDestroyElementEvent().Remove(token);
}

TEST_F(LevelEntryTest, EachKindOfLevelStartsItsOwnFeatures)
{
    struct Case {
        const char* what;
        SpecialRoomType type;
        bool bossLevel;
        bool tunnelEntrance;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a plain level", SpecialRoomType::NONE, false, false, {}},
        {"a tunnel entrance", SpecialRoomType::NONE, false, true, {"pips shown"}},
        {"a boss level", SpecialRoomType::BOSS, true, false, {"boss entered", "pips hidden"}},
        {"a tomb room", SpecialRoomType::TOMB_ROOM, false, false, {"hero adjusted"}},
        {"a vault entrance", SpecialRoomType::VAULT_ENTRANCE, false, false, {"hero adjusted"}},
        {"a post-boss room", SpecialRoomType::POST_BOSS, false, false, {"stop digging"}},
        {"the vault", SpecialRoomType::VAULT, false, false, {"vault reached"}},
    };
    std::vector<std::string> calls;
    LevelEntryLinks::Hooks& hooks = LevelEntryLinks::Get();
    hooks.bossRoomEntered = [&](Level&) { calls.push_back("boss entered"); };
    hooks.adjustHeroForBossRoom = [&](Level&) { calls.push_back("hero adjusted"); };
    hooks.stopDiggingForSnowGlobe = [&](Level&) { calls.push_back("stop digging"); };
    hooks.setPipsVisible = [&](bool shown) { calls.push_back(shown ? "pips shown" : "pips hidden"); };
    hooks.vaultReached = [&] { calls.push_back("vault reached"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The move back that ended the previous case raised refreshes to 2 and may have called
        // other hooks, so both records start afresh.
        calls.clear();
        refreshes = 0;
        below->m_SpecialType = c.type;
        below->m_IsBossLevel = c.bossLevel;
        below->m_HasTunnelEntrance = c.tunnelEntrance;
        // below has a boss object in every case, and it starts inactive. Finding it active after
        // the move therefore shows that the entry woke it, which is expected for the boss level
        // alone.
        engine::SceneObject& boss = world.CreateObject("boss");
        boss.SetActive(false);
        below->m_Boss = &boss;
        stage->m_CurrentLevel = top;
        MoveDown();
        ASSERT_EQ(stage->m_CurrentLevel, below);
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(boss.ActiveSelf(), c.bossLevel);
        EXPECT_EQ(refreshes, 1);
        stage->MoveToPreviousLevel();
        EXPECT_EQ(refreshes, 2) << "moving back redraws the magic counter too";
        engine::Destroy(&boss);
    }
}

// Entering a level runs its features in one order: the counter, the capsule, the boss room, then
// the cutscene check, and only after it the pips and the vault's quest note.
TEST_F(LevelEntryTest, EnteringALevelStartsItsFeaturesInOrderAroundTheCutsceneCheck)
{
    std::vector<std::string> calls;
    LevelEntryLinks::Hooks& hooks = LevelEntryLinks::Get();
    hooks.bossRoomEntered = [&](Level&) { calls.push_back("boss entered"); };
    hooks.setPipsVisible = [&](bool shown) { calls.push_back(shown ? "pips shown" : "pips hidden"); };
    hooks.vaultReached = [&] { calls.push_back("vault reached"); };
    StageFlowLinks::Hooks& flow = StageFlowLinks::LevelHooks();
    // The fixture's counter hook adds nothing to calls, so the order of counter and capsule is
    // caught by reading refreshes here and writing the answer into the recorded text.
    flow.spawnCapsule = [&](Level&) {
        calls.push_back(refreshes == 1 ? "capsule after the counter" : "capsule before the counter");
        return true;
    };
    flow.playDueCutscene = [&] {
        calls.push_back("cutscene check");
        return false;
    };
    engine::SceneObject& boss = world.CreateObject("boss");
    below->m_Boss = &boss;
    // One level carries all the flags at once, so a single move triggers every feature being
    // ordered. This is why the pips are expected to be shown and then hidden.
    below->m_IsBossLevel = true;
    below->m_IsBossConnectionLevel = true;
    below->m_SpecialType = SpecialRoomType::VAULT;
    MoveDown();
    ASSERT_EQ(stage->m_CurrentLevel, below);
    EXPECT_EQ(calls, (std::vector<std::string>{"capsule after the counter", "boss entered", "cutscene check",
                                               "pips shown", "pips hidden", "vault reached"}));
}

TEST_F(LevelEntryTest, TheLavaTideFollowsTheLevelOrTheOneBelow)
{
    Level& bottom = Add("bottom", 0, -2 * kEntryH * 16, Geometry::TOP_WIDE, below);
    // The move ends in below, so bottom is not entered itself. Add joins levels but not their
    // grids, so the vertical link is set by hand.
    below->FrontGrid()->m_NextVerticalGrid = bottom.FrontGrid();
    bottom.FrontGrid()->SetLevel(&bottom);
    std::vector<Level*> tides;
    LevelEntryLinks::Get().initLavaTide = [&](Level& level) { tides.push_back(&level); };
    bottom.m_HasLavaTide = true;
    MoveDown();
    EXPECT_EQ(tides, (std::vector<Level*>{&bottom}));
    // With both levels flagged the entered one wins: the second move adds below and does not add
    // bottom again. The list is not cleared in between, so bottom stays as its first entry.
    below->m_HasLavaTide = true;
    stage->m_CurrentLevel = top;
    MoveDown();
    EXPECT_EQ(tides, (std::vector<Level*>{&bottom, below}));
}

// A draw needs the MAGIC_LANDFILL theme, a level left by a bottom exit without a top entrance, a
// well that is not infinite yet, and magic points off. The first case meets all of these, and each
// later one changes a single condition.
TEST_F(LevelEntryTest, LeavingASidewaysChunkDownInTheMagicLandfillDrawsForAnInfiniteMagicWell)
{
    struct Case {
        const char* what;
        THEME_ID theme;
        bool topEntrance;     // the level left came in from the top
        bool bottomExit;      // and leaves at the bottom
        bool infiniteBefore;
        bool magicPoints;
        int draws;
    };
    const Case cases[] = {
        {"a new shaft", THEME_ID::MAGIC_LANDFILL, false, true, false, false, 1},
        {"an infinite well switches off", THEME_ID::MAGIC_LANDFILL, false, true, true, false, 0},
        {"magic points rule it out", THEME_ID::MAGIC_LANDFILL, false, true, false, true, 0},
        {"the same shaft", THEME_ID::MAGIC_LANDFILL, true, true, false, false, 0},
        {"leaving sideways", THEME_ID::MAGIC_LANDFILL, false, false, false, false, 0},
        {"another theme", THEME_ID::MUSHROOM, false, true, false, false, 0},
    };
    stage->m_LevelGenerator->m_WellParameters = std::make_shared<WellParameters>();
    // Difficulty features count only inside a stage of a zirovemare run.
    struct RunStage : ISessionState {
        int Stage() const override { return 1; }
        GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
    } runStage;
    SaveContext::SetSession(&runStage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        top->m_Entrance->m_Geometry = c.topEntrance ? Geometry::TOP_WIDE : Geometry::LEFT_WIDE;
        // The cases share top and AddBottomExit appends, so the exit of the case before has to go.
        top->m_Exits.clear();
        if (c.bottomExit) AddBottomExit(*top);
        stage->m_LevelGenerator->m_IsInfiniteMagicWell = c.infiniteBefore;
        DifficultySettings::SetFeature(DifficultySettings::ID::MAGIC_POINTS, c.magicPoints);
        stage->m_CurrentLevel = top;
        engine::RandomDrawRecorder draws;
        MoveDown();
        // Stops the test on a wrong count, because the branch below reads the first draw.
        ASSERT_EQ(draws.Count(), c.draws);
        if (c.draws == 1) {
            EXPECT_EQ(draws.Draws()[0].a, 0.0);
            EXPECT_EQ(draws.Draws()[0].b, 6.0);
            // Only a result of 0 makes the well infinite. Comparing the flag with the recorded
            // result keeps the check independent of the random seed.
            EXPECT_EQ(stage->m_LevelGenerator->m_IsInfiniteMagicWell, draws.Draws()[0].result == 0.0);
        } else if (c.theme == THEME_ID::MAGIC_LANDFILL && c.bottomExit && !c.topEntrance) {
            // Reached by the infinite well and magic points cases: without a draw the flag must
            // end up off, even if it was on before the move.
            EXPECT_FALSE(stage->m_LevelGenerator->m_IsInfiniteMagicWell);
        } else {
            EXPECT_EQ(stage->m_LevelGenerator->m_IsInfiniteMagicWell, c.infiniteBefore);
        }
    }
    stage->m_LevelGenerator->m_WellParameters = nullptr;
    // runStage is a local, so its address must not stay behind in the save context.
    SaveContext::SetSession(nullptr);
}

// A relics well's bottom gives the relic shown once; reaching it with none shown leaves the room to
// be completed later.
TEST_F(LevelEntryTest, TheRelicRoomRewardIsGivenOnceAtTheWellsBottom)
{
    stage->m_LevelGenerator->m_WellParameters = std::make_shared<WellParameters>();
    stage->m_LevelGenerator->m_WellParameters->wellType = WellType::RELICS;
    engine::SceneObject& tunnelTop = world.CreateObject("tunnel top");
    below->m_TunnelTops.emplace_back(&tunnelTop);
    bool shown = false;
    int rewards = 0;
    LevelEntryLinks::Get().relicRoomReward = [&](Level& level) {
        EXPECT_EQ(&level, below);
        if (!shown) return false;
        ++rewards;
        return true;
    };
    MoveDown();
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(stage->m_HasCompletedRelicRoom);
    shown = true;
    // shown stays true, so the hook would count a reward on every visit that called it. A total of
    // 1 over three visits shows that a completed room no longer asks for the reward.
    for (int visit = 0; visit < 3; ++visit) {
        stage->m_CurrentLevel = top;
        MoveDown();
    }
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(stage->m_HasCompletedRelicRoom);
}
