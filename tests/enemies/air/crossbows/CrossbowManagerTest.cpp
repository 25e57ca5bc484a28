/*
 * Runs the crossbow threat inside a small simulated level and checks the building of the crossbows
 * and chains, the volley cycle, the bolts and debris, the scrolling tiles and the sparks. The
 * fixture sets up level, grid, camera, hero and object pools, and leaves the manager off until a
 * test calls InitThreatInLevel. From there a test moves the hero or the camera, advances the world
 * with StepFixed and reads the manager's state. The cycle starts at 750, shows at 870 and asks for
 * a volley at 900, so 150 steps lead from the start to a spin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/crossbows/Crossbow.hpp"
#include "enemies/air/crossbows/CrossbowManager.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "engine/core/Log.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"

namespace {
// A level 20 x 60 editor tiles whose top-left corner is at (0, 960): its chains hang from y 928 down
// to y 80, so the anchor ranges over 215..793 with a view 120 high each side.
constexpr float kCrossbowTestLevelTop = 960.0f;
// Both bounds lie 135 inside the chain ends, which is the 120 of the view plus 15: 80 + 135 = 215
// and 928 - 135 = 793. A change to the level height or the view has to be carried over to them.
constexpr float kCrossbowTestAnchorMin = 215.0f;
constexpr float kCrossbowTestAnchorMax = 793.0f;

class CrossbowManagerTest : public EnemyTest {
protected:
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    CrossbowManager& manager = stageObject.AddComponent<CrossbowManager>();
    std::unique_ptr<pooltest::PoolScope> poolScope;

    void SetUp() override
    {
        EnemyTest::SetUp();
        // Kept off so that a test decides when the threat begins; InitThreatInLevel switches it
        // on.
        manager.SetEnabled(false);
        Crossbow::RegisterTemplates();
        PlaceholderEffects::RegisterMissing();
        stage.m_LevelGenerator = &generator;
        level.m_Width = 20;
        level.m_Height = 60;
        // The level hangs down from this corner: 60 editor tiles of 16 reach from y 960 to 0. The
        // grid uses cells of 8, so it takes 40 by 120 of them to cover the same area.
        levelObject.SetPosition(engine::Vec3{0.0f, kCrossbowTestLevelTop, 0.0f});
        TileGrid& grid = levelObject.AddComponent<TileGrid>();
        grid.CreateGrid(40, 120);
        grid.SetLevel(&level);
        stage.levels.push_back(&level);
        level.m_TileGrid = &grid;
        level.m_Entrance = std::make_shared<RoomExit>();
        // A top entrance lets the timer run, while a side entrance holds it at half. The threat
        // value of 1 on the next line is what lets InitThreatInLevel switch the manager on.
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        level.m_ContinuousThreat1Value = 1;
        // Placed 20 above the lowest anchor, which is in range, so the volley tests need not move
        // the hero.
        heroObject.SetPosition(engine::Vec3{160.0f, kCrossbowTestAnchorMin + 20.0f, 0.0f});
        StepFixed();   // the stage starts and puts the view on the hero
        // Disabled after that first step so that the view stays where PlaceCamera puts it instead
        // of following the hero.
        camera.SetEnabled(false);
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        PlaceCamera(kCrossbowTestAnchorMin);
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        poolScope = std::make_unique<pooltest::PoolScope>(
            pooltest::PoolScope::Entries{
                R"({"name": "crossbow bolt", "total": 4, "expandPool": true, "variants": ["crossbow bolt"]},
                   {"name": "crossbow bolt collide", "total": 1, "expandPool": true, "variants": ["crossbow bolt collide"]},
                   {"name": "crossbow bolt debris", "total": 4, "expandPool": true, "variants": ["crossbow bolt debris"]},
                   {"name": "crossbow chain top", "total": 2, "expandPool": true, "variants": ["crossbow chain top"]},
                   {"name": "crossbow chain bottom", "total": 2, "expandPool": true, "variants": ["crossbow chain bottom"]})"},
            world, ::testing::TempDir());
        StageController::Theme = StageController::THEME_ID::DK_CASTLE;   // after the pool, which reads the theme's catalogue
    }
    void TearDown() override
    {
        // Theme is static and would otherwise carry over into the tests that run after this one.
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }
    void PlaceCamera(float y)
    {
        cameraObject.SetPosition(engine::Vec3{160.0f, y, -10.0f});
        camera.m_FloatPosition = engine::Vec3{160.0f, y, -10.0f};
    }
    Crossbow& Bow(int i) { return *manager.crossbowInstances.at(static_cast<size_t>(i)).Get(); }
    bool All(std::string_view state)
    {
        for (int i = 0; i < 4; ++i) {
            if (!Bow(i).IsInState(state)) return false;
        }
        return true;
    }
    // Steps until every crossbow is in `state`; -1 past the limit.
    int StepsUntilAll(std::string_view state, int limit = 2000)
    {
        // Each round steps before it looks, so the result is at least 1 even when all four are
        // already in the state at the call.
        for (int i = 1; i <= limit; ++i) {
            StepFixed();
            if (All(state)) return i;
        }
        return -1;
    }
    int LiveBolts() const { return poolScope->Live(std::string(Crossbow::kBoltPool)); }
    int LiveDebris() const { return poolScope->Live(std::string(Crossbow::kBoltDebrisPool)); }
};
}  // namespace

TEST_F(CrossbowManagerTest, BuildsFourCrossbowsOnTwoChainsAndLaysTwentyFiveTilesPerSide)
{
    manager.InitThreatInLevel(level);
    ASSERT_TRUE(manager.IsEnabled());
    ASSERT_EQ(manager.crossbowInstances.size(), 4u);
    EXPECT_FLOAT_EQ(manager.AnchorMinY, kCrossbowTestAnchorMin);
    EXPECT_FLOAT_EQ(manager.AnchorMaxY, kCrossbowTestAnchorMax);
    ASSERT_TRUE(manager.Anchor);
    EXPECT_EQ(manager.Anchor->Name(), "crossbow anchor");
    EXPECT_FLOAT_EQ(manager.Anchor->Position().y, kCrossbowTestAnchorMin) << "a lone level lays from the bottom";
    EXPECT_FLOAT_EQ(manager.chainTL_instance->Position().x, 44.0f);
    EXPECT_FLOAT_EQ(manager.chainTR_instance->Position().x, 276.0f);

    struct Place {
        float x;
        float y;
        float rotation;
    };
    // The order runs clockwise from the top left, and the pivot turns 90 less from one place to
    // the next: 180, 90, 0, -90.
    const Place places[] = {{44.0f, kCrossbowTestAnchorMin + 108.0f, 180.0f},
                            {276.0f, kCrossbowTestAnchorMin + 108.0f, 90.0f},
                            {276.0f, kCrossbowTestAnchorMin - 108.0f, 0.0f},
                            {44.0f, kCrossbowTestAnchorMin - 108.0f, -90.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Crossbow& c = Bow(i);
        EXPECT_EQ(c.PositionIndex, i);
        EXPECT_TRUE(c.IsInState("idle"));
        EXPECT_FLOAT_EQ(c.GetObject().Position().x, places[i].x);
        EXPECT_FLOAT_EQ(c.GetObject().Position().y, places[i].y);
        EXPECT_FLOAT_EQ(c.pivot->LocalRotation(), places[i].rotation);
        EXPECT_EQ(c.GetObject().Parent(), manager.Anchor.Get());
        EXPECT_FLOAT_EQ(c.DefaultLocalY, i <= 1 ? 108.0f : -108.0f);
    }

    // Four tiles a side on even stage steps: seven steps in all.
    std::set<int> layingTimers;
    size_t laid = 0;
    // Seven batches on even timers need at most 14 steps, so the limit of 20 leaves room. A step
    // that lays nothing leaves the size alone and is not recorded.
    for (int i = 0; i < 20 && !manager.laying.AreChainsCreated(); ++i) {
        StepFixed();
        if (manager.leftChainTile_instances.size() != laid) {
            layingTimers.insert(stage.Timer());
            EXPECT_EQ(manager.leftChainTile_instances.size() - laid, manager.leftChainTile_instances.size() == 25 ? 1u : 4u);
            laid = manager.leftChainTile_instances.size();
        }
    }
    EXPECT_EQ(layingTimers.size(), 7u);
    ASSERT_EQ(manager.leftChainTile_instances.size(), 25u);
    ASSERT_EQ(manager.rightChainTile_instances.size(), 25u);
    const float bottom = manager.chainBL_instance->Position().y;
    // The chain is laid from the bottom, yet the list runs from the top: with the bottom end at
    // 80, index 0 is at 80 + 25 * 16 = 480 and index 24 at 96.
    for (size_t i = 0; i < 25; ++i) {
        // Ordered top to bottom, the lowest 16 above the bottom end.
        EXPECT_FLOAT_EQ(manager.leftChainTile_instances[i]->GetObject().Position().y, bottom + 16.0f * static_cast<float>(25 - i));
        EXPECT_FLOAT_EQ(manager.rightChainTile_instances[i]->GetObject().Position().x, 276.0f);
    }
    EXPECT_EQ(manager.chainTilePool.size(), 50u);
}

TEST_F(CrossbowManagerTest, ShowsAt870AndFiresThirtyStepsLaterOnlyWithTheHeroInRange)
{
    manager.InitThreatInLevel(level);
    EXPECT_EQ(manager.cycle.Timer(), 750);
    // The anchor snaps to the view at 870 and the crossbows settle home.
    PlaceCamera(kCrossbowTestAnchorMin + 30.0f);
    // 750 + 119 = 869, one step short of the show, so the snap can be pinned to the single step
    // that follows.
    StepFixed(119);
    EXPECT_FLOAT_EQ(manager.Anchor->Position().y, kCrossbowTestAnchorMin) << "the lag has not moved it yet";
    // This is 90 below the anchor once that has snapped to 245. The lower crossbows then hang at
    // 137, so being between the two pairs is not enough to be in range.
    heroObject.SetPosition(engine::Vec3{160.0f, kCrossbowTestAnchorMin - 60.0f, 0.0f});   // out of range
    StepFixed();
    EXPECT_EQ(manager.cycle.Timer(), 870);
    EXPECT_FLOAT_EQ(manager.Anchor->Position().y, kCrossbowTestAnchorMin + 30.0f);
    // 870 + 30 = 900 asks for a volley and is refused, which puts the timer back to 880; the next
    // 20 steps repeat this.
    StepFixed(30);
    EXPECT_EQ(manager.cycle.Timer(), 880) << "out of range: asked again 20 steps later";
    StepFixed(20);
    EXPECT_EQ(manager.cycle.Timer(), 880);
    EXPECT_TRUE(All("idle"));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Bow(i).GetObject().LocalPosition().y, Bow(i).DefaultLocalY, 0.1f);
    heroObject.SetPosition(engine::Vec3{160.0f, kCrossbowTestAnchorMin + 40.0f, 0.0f});
    const int steps = StepsUntilAll("spin", 21);
    EXPECT_GE(steps, 1);
    EXPECT_LE(steps, 20);
    EXPECT_EQ(manager.cycle.Timer(), 0);
}

TEST_F(CrossbowManagerTest, AVolleyMeetsAtOnePointAndShattersTogether)
{
    manager.InitThreatInLevel(level);
    ASSERT_EQ(StepsUntilAll("spin", 200), 150);
    int fired = -1;
    for (int i = 0; i < 300 && fired < 0; ++i) {
        StepFixed();
        if (LiveBolts() == 4) fired = i;
    }
    ASSERT_GE(fired, 0) << "all four bolt starts are on screen";
    EXPECT_TRUE(All("hide"));
    const engine::Vec2 meeting = Bow(0).GetOverlapPoint();
    EXPECT_LE(std::fabs(meeting.x - 160.0f), 55.0f);
    int steps = 0;
    // Stops at the first change in the count. Had only one bolt gone back, the count would be 3
    // and the check for 0 below would fail.
    while (LiveBolts() == 4 && steps < 100) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(LiveBolts(), 0) << "the first to arrive shatters them all in one step";
    EXPECT_EQ(LiveDebris(), 4);
    EXPECT_TRUE(manager.boltInstances.empty());
    // The key is the pool name with 0 appended. The list can also hold objects that are not in
    // use, which the loop skips by their inactive state.
    const auto& debris = poolScope->pool->objNames.at(std::string(Crossbow::kBoltDebrisPool) + "0").objs;
    for (const auto& d : debris) {
        if (!d || !d->ActiveSelf()) continue;
        EXPECT_NEAR(d->Position().x, meeting.x, 0.01f);
        EXPECT_NEAR(d->Position().y, meeting.y, 0.01f);
    }
    StepFixed(60);
    EXPECT_EQ(LiveDebris(), 0) << "debris goes back when its despawn ends";
}

TEST_F(CrossbowManagerTest, OnlyAPairWhoseBoltStartsAreBothOnScreenFires)
{
    manager.InitThreatInLevel(level);
    ASSERT_EQ(StepsUntilAll("spin", 200), 150);
    // The bottom pair sinks out of the view; the top pair stays in it.
    camera.HEIGHT = 100.0f;
    // The view now spans 255 - 100 = 155 to 355. With the anchor at 215 the top pair at 323 is
    // inside and the bottom pair at 107 outside; even with the anchor drawn up to 255, the bottom
    // pair would reach only 147.
    PlaceCamera(kCrossbowTestAnchorMin + 40.0f);
    int most = 0;
    for (int i = 0; i < 300 && !All("hide"); ++i) {
        StepFixed();
        // The peak is kept because bolts drop out of the live count when they shatter, which may
        // happen before the loop ends.
        most = std::max(most, LiveBolts());
    }
    EXPECT_EQ(most, 2);
}

TEST_F(CrossbowManagerTest, ASpinEndingWhileDeactivatedAimsOnReactivationAndTheCycleGoesOn)
{
    manager.InitThreatInLevel(level);
    ASSERT_EQ(StepsUntilAll("spin", 200), 150);
    StepFixed(5);
    ASSERT_EQ(Bow(0).animated->GetCurrentAnimation(), Crossbow::kSpinAnim);
    Reset& reset = *Bow(0).GetObject().GetComponent<Reset>();
    // The event is invoked directly instead of deactivating the object. One crossbow's event is
    // enough to set the manager's pause flag.
    reset.m_DeactivateEvent.Invoke();
    EXPECT_TRUE(manager.isPaused);
    StepFixed(200);   // the spin animation plays to its end meanwhile
    EXPECT_TRUE(Bow(0).IsInState("spin"));
    reset.m_ReactivateEvent.Invoke();
    // Checked without a step in between: the reactivation event itself carries out the move to the
    // pre-fire that the ended spin had left waiting.
    EXPECT_TRUE(Bow(0).IsInState("prefire"));
    EXPECT_FALSE(manager.isPaused);
    EXPECT_GE(StepsUntilAll("hide", 300), 1);
}

TEST_F(CrossbowManagerTest, SideRoomsSpecialRoomsAndPansHoldTheTimerAtHalf)
{
    manager.InitThreatInLevel(level);
    struct Case {
        const char* name;
        bool panning;
        bool topEntrance;
    };
    // Each case has a single reason to hold: panning with a top entrance, then a side entrance
    // without panning.
    const Case cases[] = {{"panning", true, true}, {"no top entrance", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.m_Panning = c.panning;
        level.m_Entrance->m_Geometry = c.topEntrance ? RoomExit::GEOMETRY::TOP_WIDE : RoomExit::GEOMETRY::LEFT_WIDE;
        StepFixed(5);
        // Still 450 after five steps, so the hold is renewed while its reason lasts. Set only
        // once, the timer would have counted on from there.
        EXPECT_EQ(manager.cycle.Timer(), 450);
        EXPECT_TRUE(All("idle"));
    }
    camera.m_Panning = false;
    level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
    StepFixed(419);
    EXPECT_EQ(manager.cycle.Timer(), 869);
    StepFixed();
    EXPECT_EQ(manager.cycle.Timer(), 870) << "shown 420 steps after the hold";
}

TEST_F(CrossbowManagerTest, SwitchesOnOnlyInOrdinaryCastleLevelsWithTheThreat)
{
    struct Case {
        const char* name;
        StageController::THEME_ID theme;
        int value;
        bool stageRule;
        bool noEvent;
        bool more;
        bool enabled;
        int frequency;
    };
    using T = StageController::THEME_ID;
    // The rows run in order on one manager. The three that stay off expect 300 although their own
    // `more` is false; it is the same frequency that the "more threat" row before them ends with,
    // so take care when reordering or adding rows.
    const Case cases[] = {
        {"a marker", T::DK_CASTLE, 1, false, false, false, true, 900},
        {"the stage has the threat", T::DK_CASTLE, 0, true, false, false, true, 900},
        {"more threat", T::DK_CASTLE, 1, false, false, true, true, 300},
        {"no threat", T::DK_CASTLE, 0, false, false, false, false, 300},
        {"no events", T::DK_CASTLE, 1, false, true, false, false, 300},
        {"another theme", T::HIVE, 1, false, false, false, false, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        // Switched off first, so that the enabled state left by the previous row cannot pass for
        // this row's result.
        manager.SetEnabled(false);
        level.m_ContinuousThreat1Value = c.value;
        level.m_NoEvent = c.noEvent;
        generator.m_ContinuousThreatInStage_1 = c.stageRule;
        generator.m_WellParameters->moreContinuousThreat = c.more;
        manager.InitThreatInLevel(level);
        EXPECT_EQ(manager.IsEnabled(), c.enabled);
        EXPECT_EQ(manager.Frequency(), c.frequency);
    }
    EXPECT_EQ(manager.crossbowInstances.size(), 4u) << "made once";
}

TEST_F(CrossbowManagerTest, ALevelWithoutAGridMakesNoCrossbowsAndSaysSoOnce)
{
    // The capture starts before both calls. Each of them finds no grid, yet the message may appear
    // only once, so the second call has to stay silent.
    engine::LogCapture log;
    level.m_TileGrid = nullptr;
    manager.InitThreatInLevel(level);
    manager.InitThreatInLevel(level);
    EXPECT_TRUE(manager.crossbowInstances.empty());
    EXPECT_EQ(log.Count("no bottom level"), 1);
}

TEST_F(CrossbowManagerTest, RemovingKeepsTheTilesForReuse)
{
    manager.InitThreatInLevel(level);
    StepFixed(16);
    ASSERT_TRUE(manager.laying.AreChainsCreated());
    manager.RemoveCrossbows();
    StepFixed();
    EXPECT_TRUE(manager.crossbowInstances.empty());
    EXPECT_FALSE(manager.Anchor);
    EXPECT_TRUE(manager.leftChainTile_instances.empty());
    // The lists of the two sides are emptied, but the pool still holds 2 * 25 tiles. A second
    // laying that made new ones would raise it to 100.
    EXPECT_EQ(manager.chainTilePool.size(), 50u);
    manager.InitThreatInLevel(level);
    StepFixed(16);
    EXPECT_EQ(manager.chainTilePool.size(), 50u) << "the second laying reuses the first tiles";
    EXPECT_EQ(manager.crossbowInstances.size(), 4u);
}

TEST_F(CrossbowManagerTest, TheWindowOfTilesScrollsWithTheViewButStaysOnTheChain)
{
    manager.InitThreatInLevel(level);
    StepFixed(16);
    ASSERT_TRUE(manager.laying.AreChainsCreated());
    // Relies on the list running from the highest tile to the lowest, so that front and back are
    // the ends of the window.
    auto span = [](const std::vector<engine::Handle<CrossbowChainTile>>& side) {
        return std::pair<float, float>{side.front()->GetObject().Position().y, side.back()->GetObject().Position().y};
    };
    // Catches a tile put in the wrong place in the middle of the window, which the two ends alone
    // would not show.
    auto evenlySpaced = [](const std::vector<engine::Handle<CrossbowChainTile>>& side) {
        for (size_t i = 1; i < side.size(); ++i) {
            const float gap = side[i - 1]->GetObject().Position().y - side[i]->GetObject().Position().y;
            if (std::fabs(gap - 16.0f) > 0.01f) return false;
        }
        return true;
    };
    EXPECT_EQ(span(manager.leftChainTile_instances), (std::pair<float, float>{480.0f, 96.0f}));
    // High up the chain the window climbs to cover the view, one tile a step.
    PlaceCamera(700.0f);
    StepFixed(1);
    // Both ends rise by 16, one tile's spacing. The float pairs can be compared exactly because
    // these values are whole numbers.
    EXPECT_EQ(span(manager.leftChainTile_instances), (std::pair<float, float>{496.0f, 112.0f}));
    // The top has to climb from 496 to at least 820, which takes 21 more steps (496 + 21 * 16 =
    // 832), so 40 are enough.
    StepFixed(40);
    for (const auto* side : {&manager.leftChainTile_instances, &manager.rightChainTile_instances}) {
        const auto [top, bottom] = span(*side);
        EXPECT_GE(top, 700.0f + 120.0f);
        EXPECT_LE(bottom, 700.0f - 120.0f);
        EXPECT_LE(top, 928.0f);
        EXPECT_TRUE(evenlySpaced(*side));
    }
    // Back down it stops 16 over the bottom end (80), where it was laid.
    PlaceCamera(kCrossbowTestAnchorMin);
    // The top is at 928 at most and has to fall to 480: 448 / 16 = 28 steps, within the 40.
    StepFixed(40);
    EXPECT_EQ(span(manager.leftChainTile_instances), (std::pair<float, float>{480.0f, 96.0f}));
    EXPECT_TRUE(evenlySpaced(manager.leftChainTile_instances));
    EXPECT_EQ(manager.leftChainTile_instances.size(), 25u);
}

TEST_F(CrossbowManagerTest, ATileShowsItsShadowWhereWallIsBehindItAndBelowIt)
{
    manager.InitThreatInLevel(level);
    StepFixed(16);
    ASSERT_TRUE(manager.laying.AreChainsCreated());
    // The lowest left tile hangs at (44, 96): cell (5, 108) of the level, 864 below its top.
    CrossbowChainTile& tile = *manager.leftChainTile_instances.back();
    ASSERT_EQ(tile.curTileGrid, level.m_TileGrid);
    // Cells are 8 wide and counted from the level's top-left corner, with rows growing downwards:
    // 44 / 8 = 5.5 gives column 5, and (960 - 96) / 8 gives row 108. The cell below is therefore
    // cell.y + 1.
    const Int2 cell = TileGrid::GridPositionFromPosition(tile.GetObject().Position2D() - levelObject.Position2D());
    ASSERT_EQ(cell.x, 5);
    ASSERT_EQ(cell.y, 108);
    // A local whose address is handed to the grid, which outlives this test body. The two removals
    // after the loop take it out of the grid before it is destroyed.
    AutoTile wall;
    struct Case {
        const char* name;
        bool atCell;
        bool below;
        bool shadow;
    };
    const Case cases[] = {{"wall at and below", true, true, true},
                          {"wall only at the cell", true, false, false},
                          {"wall only below", false, true, false},
                          {"no wall", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cells are emptied first, since walls added for the previous case are still in the
        // grid.
        level.m_TileGrid->RemoveTile(cell.x, cell.y);
        level.m_TileGrid->RemoveTile(cell.x, cell.y + 1);
        if (c.atCell) level.m_TileGrid->AddTile(&wall, cell.x, cell.y, false);
        if (c.below) level.m_TileGrid->AddTile(&wall, cell.x, cell.y + 1, false);
        StepFixed();
        EXPECT_EQ(tile.shadow->ActiveSelf(), c.shadow);
    }
    level.m_TileGrid->RemoveTile(cell.x, cell.y);
    level.m_TileGrid->RemoveTile(cell.x, cell.y + 1);
}

// Sparks fly while a crossbow rides its chain: never in its first 50 steps, never while it slides
// in or out, and they go out within a play of their loop once it holds still.
TEST_F(CrossbowManagerTest, SparksFlyOnlyWhileACrossbowRidesItsChainAndGoOutWhenItHalts)
{
    manager.InitThreatInLevel(level);
    manager.SnapAnchorToTarget();   // the anchor stays put from here
    Crossbow& bow = Bow(0);
    ASSERT_NE(bow.sparks, nullptr);
    engine::SceneObject& bowObject = bow.GetObject();
    engine::SceneObject& sparks = bow.sparks->GetObject();
    const engine::Vec3 home = bowObject.Position();
    // Rocking 20 units every other step reads as riding the chain.
    int step = 0;
    // `step` is shared between the calls, so the rocking carries on from one to the next. With
    // onlyWhileShowing, sparks count only in steps where the crossbow is in its show state, as
    // they may fly again once it has arrived.
    auto ride = [&](int steps, bool onlyWhileShowing = false) {
        int sparkSteps = 0;
        for (int i = 0; i < steps; ++i, ++step) {
            bowObject.SetPosition(engine::Vec3{home.x, home.y + (step % 2 == 0 ? 20.0f : 0.0f), home.z});
            StepFixed();
            if (sparks.ActiveSelf() && (!onlyWhileShowing || bow.IsInState("show"))) ++sparkSteps;
        }
        return sparkSteps;
    };
    // With the 50 steps named above this rides for 48, then 20 more cross the threshold and 30
    // hold still. That makes 98, short of the 120 after which the cycle would start a show of its
    // own and disturb the count.
    EXPECT_EQ(ride(Crossbow::kSparksAfterSteps - 2), 0) << "too young for sparks";
    EXPECT_GT(ride(20), 0) << "riding the chain";
    bowObject.SetPosition(home);
    StepFixed(30);
    EXPECT_FALSE(sparks.ActiveSelf()) << "held still: the sparks went out";
    bow.ShowCrossbow();
    EXPECT_EQ(ride(10, true), 0) << "no sparks while it slides in";
}

// The pre-fire's glint comes on at frame 10 of "pre fire" and goes once its ping has played.
TEST_F(CrossbowManagerTest, ThePreFireGlintShowsForOnePing)
{
    manager.InitThreatInLevel(level);
    ASSERT_EQ(StepsUntilAll("spin", 200), 150);
    Crossbow& bow = Bow(0);
    ASSERT_NE(bow.sparkPing, nullptr);
    engine::SceneObject& glint = bow.sparkPing->GetObject();
    int shownSteps = 0;
    // The loop can also end at its limit, which is why the hide state is asserted afterwards.
    // Counting stops there, so a glint lit only later would not satisfy the check.
    for (int i = 0; i < 300 && !bow.IsInState("hide"); ++i) {
        StepFixed();
        if (glint.ActiveSelf()) ++shownSteps;
    }
    ASSERT_TRUE(bow.IsInState("hide"));
    EXPECT_GT(shownSteps, 0) << "the glint showed during the pre-fire";
    StepFixed(60);
    EXPECT_FALSE(glint.ActiveSelf()) << "its ping played, the glint is gone";
}
