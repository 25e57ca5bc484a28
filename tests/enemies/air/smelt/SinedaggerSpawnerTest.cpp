#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/smelt/SineDagger.hpp"
#include "enemies/air/smelt/SinedaggerSpawner.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr std::string_view kSinedaggerTestMarker = "sinedagger test dagger";
// The stand-in daggers built; static so the registered builder never outlives its list.
std::vector<engine::Handle<engine::SceneObject>>& SinedaggerTestSpawns()
{
    static std::vector<engine::Handle<engine::SceneObject>> spawns;
    return spawns;
}

// The spawner sits on the stage's own object. The hero's height of 150 and the camera's x of 160
// are the base of all positions the tests expect.
class SinedaggerSpawnerTest : public EnemyTest {
protected:
    SinedaggerSpawner& spawner = stageObject.AddComponent<SinedaggerSpawner>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    // Grows through the whole test: Collect appends and does not clear it, so sizes are totals and
    // not counts per call.
    std::vector<engine::Vec3> spawned;

    void StepAndCollect(int steps = 1)
    {
        StepFixed(steps);
        Collect();
    }
    // Where each dagger built since the last call stands.
    void Collect()
    {
        for (const auto& handle : SinedaggerTestSpawns()) {
            if (const engine::SceneObject* dagger = handle.Get()) spawned.push_back(dagger->Position());
        }
        SinedaggerTestSpawns().clear();
    }

    void SetUp() override
    {
        EnemyTest::SetUp();
        // The list is static, so handles from an earlier test could still be in it.
        SinedaggerTestSpawns().clear();
        // Starts switched off, so that whether it runs is decided by InitThreatInLevel in each
        // test.
        spawner.SetEnabled(false);
        camera.SetEnabled(false);   // the view stands still; pans are set by hand
        StageController::Theme = StageController::THEME_ID::SMELT_WORKS;
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        stage.levels = {&level};
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        heroObject.SetPosition(engine::Vec3{160.0f, 150.0f, 0.0f});
        engine::Templates::Register(std::string(SinedaggerSpawner::kDaggerTemplate),
                                    [](engine::SceneObject& root, const engine::Value&) {
                                        root.SetName(std::string(kSinedaggerTestMarker));
                                        SinedaggerTestSpawns().emplace_back(&root);
                                    });
    }
    void TearDown() override
    {
        SineDagger::RegisterTemplate();   // the real dagger again for whoever runs next
        // The theme is static as well; left at SMELT_WORKS it would carry over into the next test.
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }
};

TEST_F(SinedaggerSpawnerTest, EachLevelSetsTheIntervalAndAFreshSpawnerNeverSpawnsEveryStep)
{
    EXPECT_EQ(spawner.m_Frequency, 210) << "a first level with many markers must not read 0";
    struct Case {
        const char* name;
        StageController::THEME_ID theme;
        int value;
        bool noEvent;
        bool enabled;
        int frequency;
    };
    using T = StageController::THEME_ID;
    // For one to three markers the intervals match 260 - 50 * value: 210, 160, 110. A value of 4
    // gives the interval of 3. In the rows that stay off, -1 is the preset value, which shows that
    // the interval was not touched.
    const Case cases[] = {
        {"one marker", T::SMELT_WORKS, 1, false, true, 210},
        {"two", T::SMELT_WORKS, 2, false, true, 160},
        {"three", T::SMELT_WORKS, 3, false, true, 110},
        {"a tiny side-room exit counts as three", T::SMELT_WORKS, 4, false, true, 110},
        {"no markers", T::SMELT_WORKS, 0, false, false, -1},
        {"a level without events", T::SMELT_WORKS, 2, true, false, -1},
        {"another theme", T::HIVE, 2, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        // Both fields are reset for each case, otherwise an enabled spawner or an interval from
        // the row before could make a wrong result pass.
        spawner.SetEnabled(false);
        spawner.m_Frequency = -1;
        level.m_ContinuousThreat2Value = c.value;
        level.m_NoEvent = c.noEvent;
        spawner.InitThreatInLevel(level);
        EXPECT_EQ(spawner.IsEnabled(), c.enabled);
        EXPECT_EQ(spawner.m_Frequency, c.frequency);
    }
}

TEST_F(SinedaggerSpawnerTest, DaggersComeFromOneSidePastTheViewOnTheIntervalWithEarlyChances)
{
    level.m_ContinuousThreat2Value = 2;
    spawner.InitThreatInLevel(level);
    ASSERT_EQ(spawner.m_Frequency, 160);
    StepFixed(1);   // the level settles itself
    // Starting the timer at 0 makes the first gap count from a full interval like the later ones.
    spawner.m_NoSpawnTimer = 0;
    spawner.m_SpawnLeft = true;
    // Equal to the camera's y, so no camera movement shifts the heights checked below.
    spawner.m_LastCameraHeight = 160.0f;

    // Created after the setup steps, so it records only what the 2000 steps draw.
    engine::RandomDrawRecorder draws;
    int longestGap = 0;
    int gap = 0;
    int chances = 0;
    for (int i = 0; i < 2000; ++i) {
        const size_t before = spawned.size();
        // Looks one ahead because the step itself advances the timer: at 49 the coming step
        // reaches 50 and must draw one chance. With an interval of 160 the chances fall on 50, 100
        // and 150.
        if ((spawner.m_NoSpawnTimer + 1) % SinedaggerSpawner::kEarlySpawnEvery == 0) ++chances;
        StepAndCollect();
        ++gap;
        if (spawned.size() != before) {
            longestGap = std::max(longestGap, gap);
            gap = 0;
        }
    }
    // Early spawns can only shorten the gaps, so the interval sets a minimum: 2000 / 160 is 12 in
    // whole numbers.
    ASSERT_GE(spawned.size(), 2000u / 160u);
    EXPECT_LE(longestGap, 160);
    for (const engine::Vec3& p : spawned) {
        EXPECT_FLOAT_EQ(p.x, 160.0f - 200.0f - 30.0f) << "all from the left, 30 past the view";
        // The range hangs on the hero's y of 150, not the camera's 160: heights from 95 to 170.
        EXPECT_GE(p.y, 150.0f - 55.0f);
        EXPECT_LE(p.y, 150.0f + 20.0f);
    }
    // One early chance (0..3) at each 50th step of the timer, one height per dagger.
    int chanceDraws = 0;
    int heightDraws = 0;
    // Draws are told apart by kind and bounds, so other random calls during the same steps do not
    // disturb the counts.
    for (const engine::DrawRecord& d : draws.Draws()) {
        if (d.kind == engine::DrawKind::RANGE_INT && d.a == 0.0 && d.b == 4.0) ++chanceDraws;
        if (d.kind == engine::DrawKind::RANGE_FLOAT && d.a == -55.0 && d.b == 20.0) ++heightDraws;
    }
    EXPECT_EQ(chanceDraws, chances);
    EXPECT_EQ(heightDraws, static_cast<int>(spawned.size()));
}

TEST_F(SinedaggerSpawnerTest, TheHeightLeadsWithTheCameraAndPausesHoldTheTimer)
{
    level.m_ContinuousThreat2Value = 1;
    spawner.InitThreatInLevel(level);
    StepFixed(1);
    spawner.m_LastCameraHeight = 160.0f;
    // 7 is far from both an early chance and the interval of 210, so the single counted step below
    // gives 8 and no dagger.
    spawner.m_NoSpawnTimer = 7;

    camera.m_Panning = true;
    StepFixed(5);
    EXPECT_EQ(spawner.m_NoSpawnTimer, 7) << "still while the camera pans";
    camera.m_Panning = false;
    level.m_IsAmbushRoom = true;
    StepFixed(5);
    EXPECT_EQ(spawner.m_NoSpawnTimer, 7) << "still in an ambush that has not started";
    level.m_AmbushIsActivated = true;
    StepFixed(1);
    EXPECT_EQ(spawner.m_NoSpawnTimer, 8) << "running once the ambush has started";

    // A camera falling 10 a step: the smoothed speed leads the height 80 steps ahead.
    spawner.Spawn(-1.0f);
    Collect();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_LE(spawned[0].y, 150.0f - 80.0f + 20.0f);
    EXPECT_GE(spawned[0].y, 150.0f - 80.0f - 55.0f);
}

TEST_F(SinedaggerSpawnerTest, ABannedSideSwitchesSidesAndTwoBannedSidesSpawnNothing)
{
    // A level of another location just left of the view covers the left spawn point.
    engine::SceneObject& leftObject = world.CreateObject("Level left");
    Level& left = leftObject.AddComponent<Level>();
    left.m_LocationId = 5;
    left.m_Width = 4;
    left.m_Height = 20;
    // The left spawn point is x 160 - 200 - 30 = -70, which this level has to cover for the ban to
    // apply.
    leftObject.SetPosition(engine::Vec3{-100.0f, 320.0f, 0.0f});
    stage.levels = {&level, &left};
    StepFixed(1);

    spawner.m_SpawnLeft = true;
    // The spawner is off throughout this test, so steps add nothing and each direct call accounts
    // for at most one dagger.
    spawner.Spawn(0.0f);
    Collect();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_FALSE(spawner.m_SpawnLeft);
    EXPECT_FLOAT_EQ(spawned[0].x, 160.0f + 200.0f + 30.0f);

    // A boss room of the same location on the right too.
    engine::SceneObject& rightObject = world.CreateObject("Level right");
    Level& right = rightObject.AddComponent<Level>();
    right.m_SpecialType = SpecialRoomType::BOSS;
    right.m_Width = 4;
    right.m_Height = 20;
    rightObject.SetPosition(engine::Vec3{360.0f, 320.0f, 0.0f});
    stage.levels = {&level, &left, &right};
    // Has to be set again, as the previous call left the side on the right. This call finds the
    // left banned, flips, finds the right banned too and gives up without flipping back.
    spawner.m_SpawnLeft = true;
    spawner.Spawn(0.0f);
    Collect();
    EXPECT_EQ(spawned.size(), 1u) << "no dagger when both sides are banned";
    EXPECT_FALSE(spawner.m_SpawnLeft) << "the side stays flipped";

    // The same location's ordinary level does not ban.
    right.m_SpecialType = SpecialRoomType::NONE;
    // With the location ids equal and the right room no longer a boss room, neither neighbour
    // bans, so the dagger comes from the left and the side is kept.
    left.m_LocationId = level.m_LocationId;
    spawner.m_SpawnLeft = true;
    spawner.Spawn(0.0f);
    Collect();
    EXPECT_EQ(spawned.size(), 2u);
    EXPECT_TRUE(spawner.m_SpawnLeft);
}

TEST_F(SinedaggerSpawnerTest, EveryStageCarriesTheSpawnerSwitchedOff)
{
    // Comes before AddThreatManagers so that the spawner is among the managers it attaches to the
    // controller.
    SinedaggerSpawner::RegisterOnStage();
    engine::SceneObject& controller = world.CreateObject("another stage controller");
    StageController::AddThreatManagers(controller);
    const SinedaggerSpawner* added = controller.GetComponent<SinedaggerSpawner>();
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->IsEnabled()) << "off until a smelt-works level switches it on";
}

TEST_F(SinedaggerSpawnerTest, OnlySwitchingOnDrawsTheSide)
{
    engine::SceneObject& controller = world.CreateObject("another stage controller");
    // Recording starts before the component is added, so a draw made while adding it would be
    // counted too.
    engine::RandomDrawRecorder draws;   // from the stage's adding it on
    SinedaggerSpawner& added = controller.AddComponent<SinedaggerSpawner>();
    added.SetEnabled(false);
    StageController::Theme = StageController::THEME_ID::DK_CASTLE;
    level.m_ContinuousThreat2Value = 2;
    added.InitThreatInLevel(level);
    EXPECT_EQ(draws.Count(), 0) << "another theme's run must not lose a draw to the spawner";
    StageController::Theme = StageController::THEME_ID::SMELT_WORKS;
    added.InitThreatInLevel(level);
    ASSERT_EQ(draws.Count(), 1);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
    // The upper bound is exclusive, so the draw gives 0 or 1, one value for each side.
    EXPECT_EQ(draws.Draws()[0].b, 2.0);
    // The spawner is already enabled here. A second draw would shift all later results of the
    // shared random sequence.
    added.InitThreatInLevel(level);
    EXPECT_EQ(draws.Count(), 1) << "staying on draws nothing";
}

} // namespace
