#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "enemies/EnemyGearLink.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/GroundHits.hpp"
#include "enemies/HazardHeroLinks.hpp"
#include "enemies/framework/Destructible.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "enemies/threats/LanceManager.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "stage/session/GameSessionController.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"

namespace {

// A machine with a hand and an aim point as children, for the chaser to bring in.
void PersistentChasingTestRegisterDrills()
{
    for (std::string_view name : {PersistentChasing::kNormalTemplate, PersistentChasing::kDovoviTemplate}) {
        const bool dovovi = name == PersistentChasing::kDovoviTemplate;
        engine::Templates::Register(std::string(name), [dovovi](engine::SceneObject& root, const engine::Value&) {
            PersistentRidur& drill = root.AddComponent<PersistentRidur>();
            drill.m_Hand = &root.CreateChild("hand");
            drill.m_TargetIK = &root.CreateChild("target");
            drill.m_Type = dovovi ? PersistentRidur::DOVOVI_TRAINING : PersistentRidur::NORMAL;
        });
    }
}

// A run stage from a NORMAL well on stage 1: its first level, then the current level (20 x 20
// tiles at (0, 320)); the view 400 x 240 centred at (160, 160); the hero at (160, 100).
class PersistentChasingTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    engine::SceneObject& firstObject = world.CreateObject("Level first(0)");
    Level& first = firstObject.AddComponent<Level>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();
    PersistentChasing& chaser = stageObject.AddComponent<PersistentChasing>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        PersistentChasingTestRegisterDrills();
        StageController::Theme = ThemeId::MUSHROOM;
        StageController::BigRidurDisabled = false;
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        stage.levels = {&first, &level};
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        heroObject.SetPosition(engine::Vec3{160.0f, 100.0f, 0.0f});
        for (Level* l : {&first, &level}) {
            l->m_Entrance = std::make_shared<RoomExit>();
            l->m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        }
        generator.AllowPersistentChasing = true;
        chaser.SetEnabled(false);
        PersistentRidur::inPlay = false;
    }
    void TearDown() override
    {
        SaveManager::SetInt(PersistentChasing::DEBUG_DISABLE_BIG_RIDUR, 0);
        StageController::BigRidurDisabled = false;
        GameSessionController::DeveloperMode = false;
        PersistentRidur::inPlay = false;
        EnemyTest::TearDown();
    }
    void Enter(RoomExit::GEOMETRY geometry) { level.m_Entrance->m_Geometry = geometry; }
    float DistanceToHero() const
    {
        const engine::Vec2 h = heroObject.Position2D();
        return std::hypot(chaser.m_Position.x - h.x, chaser.m_Position.y - h.y);
    }
};

} // namespace

// Init enables the chaser only when every condition holds.
TEST_F(PersistentChasingTest, InitEnablesOnlyWhenEveryConditionHolds)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool on;
    };
    const Case cases[] = {
        {"an ordinary level", [] {}, true},
        {"the well forbids chasing", [this] { generator.AllowPersistentChasing = false; }, false},
        {"the developer switch", [] { StageController::BigRidurDisabled = true; }, false},
        {"a lava well", [this] { generator.m_IsLavaWell = true; }, false},
        {"a lance level", [this] { level.m_HasLanceGameplay = true; }, false},
        {"the saved switch", [] {
             GameSessionController::DeveloperMode = true;
             SaveManager::SetInt(PersistentChasing::DEBUG_DISABLE_BIG_RIDUR, 1);
         }, false},
        {"the saved switch at 2", [] {
             GameSessionController::DeveloperMode = true;
             SaveManager::SetInt(PersistentChasing::DEBUG_DISABLE_BIG_RIDUR, 2);
         }, true},
        // A save carried out of a developer run plays normally.
        {"the saved switch in a release run", [] { SaveManager::SetInt(PersistentChasing::DEBUG_DISABLE_BIG_RIDUR, 1); }, true},
        {"the overworld", [] { StageController::Stage = 0; }, false},
        {"the stage's first level", [this] { stage.levels = {&level}; }, false},
        {"a side room", [this] { level.m_IsSideRoom = true; }, false},
        {"the decision room", [this] { level.m_SpecialType = SpecialRoomType::DECISION_ROOM; }, false},
        {"a tutorial chunk", [this] { level.m_IsTutorialChunk = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        chaser.Init(level);
        EXPECT_EQ(chaser.IsEnabled(), c.on);
        // Back to the ordinary level for the next case.
        generator.AllowPersistentChasing = true;
        generator.m_IsLavaWell = false;
        StageController::BigRidurDisabled = false;
        SaveManager::SetInt(PersistentChasing::DEBUG_DISABLE_BIG_RIDUR, 0);
        GameSessionController::DeveloperMode = false;
        StageController::Stage = 1;
        stage.levels = {&first, &level};
        level.m_HasLanceGameplay = level.m_IsSideRoom = level.m_IsTutorialChunk = false;
        level.m_SpecialType = SpecialRoomType::NONE;
    }
}

// First enable puts the pursuer 450 above the view's top edge; later enables keep it where it is.
TEST_F(PersistentChasingTest, SetUpStartsAboveTheViewOnce)
{
    chaser.Init(level);
    EXPECT_FLOAT_EQ(chaser.m_Position.x, 160.0f);
    EXPECT_FLOAT_EQ(chaser.m_Position.y, 160.0f + 120.0f + 450.0f);
    chaser.m_Position = {10.0f, 500.0f};
    chaser.SetEnabled(false);
    chaser.Init(level);
    EXPECT_FLOAT_EQ(chaser.m_Position.y, 500.0f);
}

// Beyond 450 units the pursuer closes at 525 u/s; nearer it creeps at 10.5 u/s times the theme's
// factor, the well's slower/faster halving or doubling, the developer factor and the difficulty
// value, the last applied only once.
TEST_F(PersistentChasingTest, PursuitSpeedFollowsDistanceAndFactors)
{
    chaser.m_CatchupSpeedScalePerTheme = {{ThemeId::WATER, 2.0f}, {ThemeId::WATER, 5.0f}};
    struct Case {
        const char* what;
        float gap;
        ThemeId theme;
        bool slower, faster;
        float developer, difficulty;
        float speed;
    };
    const Case cases[] = {
        {"far behind", 600.0f, ThemeId::MUSHROOM, false, false, 1.0f, 1.0f, 525.0f},
        {"far behind, factors ignored", 600.0f, ThemeId::WATER, false, true, 3.0f, 1.3f, 525.0f},
        {"creeping, theme without entry", 300.0f, ThemeId::MUSHROOM, false, false, 1.0f, 1.0f, 10.5f},
        {"creeping, theme factor, first entry", 300.0f, ThemeId::WATER, false, false, 1.0f, 1.0f, 21.0f},
        {"slower chaser", 300.0f, ThemeId::MUSHROOM, true, false, 1.0f, 1.0f, 5.25f},
        {"faster chaser", 300.0f, ThemeId::MUSHROOM, false, true, 1.0f, 1.0f, 21.0f},
        {"developer factor", 300.0f, ThemeId::MUSHROOM, false, false, 3.0f, 1.0f, 31.5f},
        {"nightmare chase speed once", 300.0f, ThemeId::MUSHROOM, false, false, 1.0f, 1.3f, 13.65f},
        {"within the trigger distance", 100.0f, ThemeId::MUSHROOM, false, false, 1.0f, 1.3f, 50.0f},
    };
    chaser.Init(level);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        generator.m_WellParameters->slowerChaser = c.slower;
        generator.m_WellParameters->fasterChaser = c.faster;
        chaser.DEBUG_FASTER_MULTIPLIER = c.developer;
        rules.on.clear();
        if (c.difficulty != 1.0f) rules.on[DifficultySettings::ID::OMEGA_SAW_CHASE_SPEED] = c.difficulty;
        chaser.m_WarnPlayer = true;   // no drill in this test
        chaser.m_Position = {160.0f, 100.0f + c.gap};
        chaser.Tick(0.1f);
        EXPECT_NEAR(100.0f + c.gap - chaser.m_Position.y, c.speed * 0.1f, 1e-3f);
        EXPECT_FLOAT_EQ(chaser.m_Position.x, 160.0f);
    }
}

// Coming within 180 units brings one drill in; while it is in play no second one comes, and the
// pursuer rides on the machine; once it is destroyed the chaser forgets it.
TEST_F(PersistentChasingTest, CloseApproachBringsOneDrillWhichThePursuerRides)
{
    engine::LogCapture log;
    chaser.Init(level);
    chaser.m_Position = {160.0f, 100.0f + 179.0f};
    chaser.Tick(0.02f);
    ASSERT_NE(chaser.GetPersistentRidur(), nullptr);
    EXPECT_TRUE(PersistentRidur::inPlay);
    EXPECT_EQ(chaser.m_ScreenShake, PersistentChasing::MILD);
    PersistentRidur* drill = chaser.GetPersistentRidur();
    engine::SceneObject* machine = chaser.m_Chaser;
    // Downward level: the root at the view's right edge 300 above the top, aimed at the level's centre.
    EXPECT_FLOAT_EQ(machine->Position().x, 360.0f);
    EXPECT_FLOAT_EQ(machine->Position().y, 280.0f + 300.0f);
    EXPECT_FLOAT_EQ(drill->m_TargetPos.x, 160.0f);
    EXPECT_FLOAT_EQ(drill->m_TargetPos.y, 580.0f);
    for (int i = 0; i < 20; ++i) chaser.Tick(0.02f);
    EXPECT_EQ(chaser.GetPersistentRidur(), drill);
    EXPECT_EQ(log.Count("chaser drill created"), 1);
    EXPECT_FALSE(chaser.m_WarnPlayer);
    EXPECT_FLOAT_EQ(chaser.m_Position.y, machine->Position().y);

    engine::Destroy(machine);
    StepFixed();
    EXPECT_EQ(chaser.GetPersistentRidur(), nullptr);
    EXPECT_EQ(chaser.m_Chaser, nullptr);
    EXPECT_FALSE(PersistentRidur::inPlay);
}

// The drill's spawn point and first aim by level direction, cursed form and the challenge drill.
TEST_F(PersistentChasingTest, DrillSpawnsAndAimsByTheTable)
{
    struct Case {
        const char* what;
        RoomExit::GEOMETRY entrance;
        bool cursed;
        float spawnX, spawnY, aimX, aimY;
    };
    const Case cases[] = {
        {"left entrance", RoomExit::GEOMETRY::LEFT_WIDE, false, -140.0f, 580.0f, -40.0f, 580.0f},
        {"right entrance", RoomExit::GEOMETRY::RIGHT_NARROW, false, 460.0f, 580.0f, 360.0f, 580.0f},
        {"downward", RoomExit::GEOMETRY::TOP_WIDE, false, 360.0f, 580.0f, 160.0f, 580.0f},
        {"cursed", RoomExit::GEOMETRY::TOP_WIDE, true, 360.0f, 430.0f, 160.0f, 430.0f},
    };
    levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 2.0f});
    chaser.Init(level);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(c.entrance);
        PersistentRidur* drill = chaser.CreateChaser(PersistentRidur::NORMAL, c.cursed);
        ASSERT_NE(drill, nullptr);
        EXPECT_FLOAT_EQ(drill->GetObject().Position().x, c.spawnX);
        EXPECT_FLOAT_EQ(drill->GetObject().Position().y, c.spawnY);
        EXPECT_FLOAT_EQ(drill->GetObject().Position().z, 2.0f);
        EXPECT_FLOAT_EQ(drill->m_TargetPos.x, c.aimX);
        EXPECT_FLOAT_EQ(drill->m_TargetPos.y, c.aimY);
        EXPECT_EQ(drill->AppearDueToCurseTimer, c.cursed ? 1 : 0);
        engine::Destroy(&drill->GetObject());
        StepFixed();
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
    }
    chaser.TriggerDovoviVersion(PersistentRidur::DOVOVI_TRAINING);
    PersistentRidur* dovovi = chaser.GetPersistentRidur();
    ASSERT_NE(dovovi, nullptr);
    EXPECT_TRUE(dovovi->IsDovoviVersion());
    EXPECT_FLOAT_EQ(dovovi->GetObject().Position().y, 280.0f + 480.0f);
    EXPECT_FLOAT_EQ(dovovi->m_TargetPos.x, 160.0f);
    EXPECT_FLOAT_EQ(dovovi->m_TargetPos.y, 280.0f + 100.0f);
}

// A drill template that makes no machine is logged once and leaves the chaser off.
TEST_F(PersistentChasingTest, BrokenDrillTemplateLeavesTheChaserOff)
{
    engine::Templates::Register(std::string(PersistentChasing::kDovoviHardTemplate), [](engine::SceneObject&, const engine::Value&) {});
    engine::LogCapture log;
    chaser.TriggerDovoviVersion(PersistentRidur::DOVOVI_HARD);
    EXPECT_EQ(chaser.GetPersistentRidur(), nullptr);
    EXPECT_FALSE(chaser.IsEnabled());
    chaser.Init(level);
    EXPECT_FALSE(chaser.IsEnabled());
    chaser.CheckAppearanceDueToGenieCurse();
    EXPECT_EQ(chaser.GetPersistentRidur(), nullptr);
    EXPECT_EQ(log.Count("PersistentRidur_dovovi_hard"), 1);
    PersistentRidur::RegisterTemplate();   // the real machines again for later tests
}

// Turning from a downward level to a sideways one puts the pursuer behind the hero on the new axis
// at the same distance; left to right on the same axis moves nothing; it never goes below the hero.
TEST_F(PersistentChasingTest, LevelTurnKeepsTheDistanceAndThePursuerStaysAboveTheHero)
{
    chaser.Init(level);
    chaser.m_WarnPlayer = true;
    chaser.m_Position = {160.0f, 400.0f};
    Enter(RoomExit::GEOMETRY::LEFT_WIDE);
    chaser.Tick(0.0f);
    EXPECT_FLOAT_EQ(chaser.m_Position.x, 160.0f - 300.0f);
    EXPECT_FLOAT_EQ(chaser.m_Position.y, 100.0f);
    EXPECT_EQ(chaser.m_Dir.x, 1);
    Enter(RoomExit::GEOMETRY::RIGHT_WIDE);
    chaser.Tick(0.0f);
    EXPECT_FLOAT_EQ(chaser.m_Position.x, -140.0f);
    EXPECT_EQ(chaser.m_Dir.x, -1);

    Enter(RoomExit::GEOMETRY::TOP_WIDE);
    chaser.m_Position = {160.0f, 100.0f + 300.0f};
    chaser.Tick(0.0f);   // turning back down: 300 above
    EXPECT_NEAR(DistanceToHero(), 300.0f, 1e-3f);
    chaser.m_Position = {160.0f, 100.0f + 0.5f};
    chaser.m_WarnPlayer = true;
    chaser.Tick(1.0f);   // 50 u/s would take it 49.5 below the hero
    EXPECT_FLOAT_EQ(chaser.m_Position.y, 100.0f);
}

// Shakes come on every fourth frame at the level's amplitude, never while paused and never once the
// drill object is gone.
TEST_F(PersistentChasingTest, ShakesEveryFourthFrameOnlyWithADrill)
{
    chaser.Init(level);
    chaser.m_Position = {160.0f, 150.0f};
    chaser.Tick(0.0f);   // brings the drill in: MILD
    ASSERT_NE(chaser.m_Chaser, nullptr);
    std::vector<int> shaken;
    for (int frame = 1; frame <= 12; ++frame) {
        camera.xShake = 0.0f;
        chaser.m_ScreenShake = PersistentChasing::MODERATE;
        chaser.m_PersistentRidur->m_SweepPaused = true;
        chaser.m_Chaser->SetPosition(engine::Vec3{160.0f, 900.0f, 0.0f});
        chaser.Tick(0.0f);
        if (camera.xShake > 0.0f) shaken.push_back(chaser.m_ShakeCounter);
    }
    // Counter values 1..12 after the increase, the shake on values before it of 3, 7, 11.
    EXPECT_EQ(shaken, (std::vector<int>{4, 8, 12}));

    chaser.ToggleScreenShake(false);
    for (int frame = 0; frame < 8; ++frame) {
        camera.xShake = 0.0f;
        chaser.Tick(0.0f);
        EXPECT_EQ(camera.xShake, 0.0f);
    }
    chaser.ToggleScreenShake(true);
    engine::Destroy(chaser.m_Chaser);
    StepFixed();
    for (int frame = 0; frame < 8; ++frame) {
        camera.xShake = 0.0f;
        chaser.m_WarnPlayer = true;
        chaser.Tick(0.0f);
        EXPECT_EQ(chaser.m_ScreenShake, PersistentChasing::NONE);
        EXPECT_EQ(camera.xShake, 0.0f);
    }
}

// The genie curse brings a cursed drill in only when none is in play.
TEST_F(PersistentChasingTest, GenieCurseBringsACursedDrillOnlyWhenNoneIsInPlay)
{
    chaser.Init(level);
    chaser.CheckAppearanceDueToGenieCurse();
    PersistentRidur* drill = chaser.GetPersistentRidur();
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->AppearDueToCurseTimer, 1);
    chaser.CheckAppearanceDueToGenieCurse();
    EXPECT_EQ(chaser.GetPersistentRidur(), drill);
}

// Disabling in a side room or the tunnel level resets the pursuer; elsewhere it freezes.
TEST_F(PersistentChasingTest, DisablingResetsOnlyInSideRoomsAndTheTunnelLevel)
{
    chaser.Init(level);
    chaser.m_Position = {0.0f, 0.0f};
    chaser.SetEnabled(false);
    EXPECT_FLOAT_EQ(chaser.m_Position.y, 0.0f);
    chaser.SetEnabled(true);
    level.m_HasTunnelEntrance = true;
    chaser.PauseScreenShake = true;
    chaser.SetEnabled(false);
    EXPECT_FLOAT_EQ(chaser.m_Position.y, 730.0f);
    EXPECT_FALSE(chaser.PauseScreenShake);
}

// The authored speed table skips unknown themes (logged) and keeps the first of a repeated theme.
TEST_F(PersistentChasingTest, ScaleTableReadsAuthoredValues)
{
    const engine::Value list = *engine::Value::Parse(
        R"([{"theme": "WATER", "scale": 1.5}, {"theme": "NOWHERE", "scale": 9}, {"theme": "WATER", "scale": 3}, {"theme": "DK_CASTLE", "scale": 0.5}])");
    engine::LogCapture log;
    const auto table = PersistentChasing::ReadScalePerTheme(list);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].Theme, ThemeId::WATER);
    EXPECT_FLOAT_EQ(table[0].Scale, 1.5f);
    EXPECT_EQ(table[1].Theme, ThemeId::DK_CASTLE);
    EXPECT_TRUE(log.Contains("NOWHERE"));
}

// A hit from anything under a drill machine reaches the ground as the persistent drill's, so cell
// dirt and hard dirt give way to it; the hazards learn whether a machine is about.
TEST_F(PersistentChasingTest, GroundAndHazardsKnowTheDrillMachine)
{
    GroundHits::Install();
    HazardHeroLinksInstall();
    chaser.Init(level);
    EXPECT_FALSE(HazardLinks::Services().persistentChaserDrillExists());
    PersistentRidur* drill = chaser.CreateChaser(PersistentRidur::NORMAL);
    ASSERT_NE(drill, nullptr);
    EXPECT_TRUE(HazardLinks::Services().persistentChaserDrillExists());

    engine::SceneObject& object = world.CreateObject("in the ground");
    std::vector<GroundHit> hits;
    GroundObjectLinks::Services().attachHitReceiver(object, [&](const GroundHit& hit) { hits.push_back(hit); });
    engine::SceneObject& other = world.CreateObject("a stone");
    for (engine::SceneObject* by : {drill->m_Hand, &other}) {
        object.GetComponent<Destructible>()->m_OnHitEvent.Invoke({nullptr, false, by, false, &object});
    }
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].source, GroundHit::Source::PERSISTENT_DRILL);
    EXPECT_EQ(hits[1].source, GroundHit::Source::OTHER);

    drill->GetObject().SetActive(false);
    EXPECT_FALSE(HazardLinks::Services().persistentChaserDrillExists());
}

// The hero's hurt reaches the chaser through the gear link only with the genie feature on and the
// chaser enabled.
TEST_F(PersistentChasingTest, HeroHurtCallsTheGenieCurseOnlyWhenItApplies)
{
    EnemyGearLink gear;
    struct Case {
        const char* what;
        bool feature, enabled, drill;
    };
    const Case cases[] = {
        {"feature off", false, true, false},
        {"chaser off", true, false, false},
        {"both", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules.on.clear();
        if (c.feature) rules.on[DifficultySettings::ID::OMEGA_SAW_APPEARS_WHEN_GET_HIT] = 1.0f;
        if (c.enabled) chaser.Init(level);
        else chaser.SetEnabled(false);
        gear.CheckAppearanceDueToGenieCurse();
        EXPECT_EQ(chaser.GetPersistentRidur() != nullptr, c.drill);
    }
    ASSERT_NE(chaser.GetPersistentRidur(), nullptr);
    EXPECT_EQ(chaser.GetPersistentRidur()->AppearDueToCurseTimer, 1);
}

// The run's generator: with the machine's hand high above the view, one debris fall draws the
// extra-debris roll, the debris height, its x (the random point of the range on the second of the
// four places) and its sorting; a frame that only waits draws the extra-debris roll alone; the
// debris lands within the range, at the top edge plus 8 to 24.
TEST_F(PersistentChasingTest, WarningDebrisDrawsInItsOrder)
{
    chaser.Init(level);
    chaser.m_Position = {160.0f, 150.0f};
    chaser.Tick(0.0f);
    ASSERT_NE(chaser.m_PersistentRidur, nullptr);
    chaser.m_PersistentRidur->m_Hand->SetPosition(engine::Vec3{160.0f, 500.0f, 0.0f});
    chaser.m_PersistentRidur->SetAtTarget({160.0f, 500.0f, 0.0f});
    chaser.m_DebrisTime = 10.0f;
    chaser.m_Altinator = 2;
    engine::RandomDrawRecorder draws;
    chaser.Tick(0.0f);
    ASSERT_EQ(draws.Count(), 4);
    EXPECT_EQ(chaser.m_Altinator, 3);
    EXPECT_FLOAT_EQ(chaser.m_DebrisTime, 0.0f);
    const auto& d = draws.Draws();
    EXPECT_EQ(d[0].kind, engine::DrawKind::VALUE);
    EXPECT_EQ(d[1].kind, engine::DrawKind::VALUE);
    EXPECT_NE(d[2].kind, engine::DrawKind::VALUE);
    // The range: the view's width less 32 each side, not narrowed (2 s = 440 is wider).
    EXPECT_DOUBLE_EQ(d[2].a, -8.0);
    EXPECT_DOUBLE_EQ(d[2].b, 328.0);
    EXPECT_EQ(d[3].kind, engine::DrawKind::VALUE);
    draws.Clear();
    chaser.Tick(0.0f);
    EXPECT_EQ(draws.Count(), 1);
    EXPECT_GT(chaser.m_DebrisTime, 0.0f);
}

// The stage's call once it is generated runs the same enable rules as a level change: on its
// first level the chaser is switched off, on a later one it comes on.
TEST_F(PersistentChasingTest, StageGeneratedCallRunsTheEnableRules)
{
    ILevelThreat& threat = chaser;
    threat.InitLevelThreatOnStageGenerated(level);
    EXPECT_TRUE(chaser.IsEnabled());
    threat.InitLevelThreatOnStageGenerated(first);
    EXPECT_FALSE(chaser.IsEnabled());
}

// Each rendered frame the pursuer moves by the smoothed frame time: one long frame after steady
// ones moves it a fifth of the way further, not by the whole frame.
TEST_F(PersistentChasingTest, PursuitMovesByTheSmoothedFrameTime)
{
    chaser.Init(level);
    chaser.m_WarnPlayer = true;   // no drill in this test
    chaser.m_Position = {160.0f, 400.0f};
    for (int i = 0; i < 5; ++i) RunFrame(0.02);
    const float before = chaser.m_Position.y;
    EXPECT_NEAR(400.0f - before, 10.5f * 0.02f * 5.0f, 1e-3f);
    RunFrame(0.07);
    EXPECT_NEAR(before - chaser.m_Position.y, 10.5f * 0.03f, 1e-3f);
}

// Outside the castle the pool has no warning debris: a chase that comes on brings an empty, growing
// entry (made without a draw), the drill's debris falls without an error, and a castle catalogue
// bringing the entry afterwards finds it built and says nothing.
TEST_F(PersistentChasingTest, AChaseOutsideTheCastleBringsItsWarningDebris)
{
    LanceManager::RegisterTemplates();
    pooltest::PoolScope scope(world, ::testing::TempDir(), std::vector<std::string>{"smoke burst"});
    ASSERT_NE(scope.pool, nullptr);
    ASSERT_FALSE(scope.pool->HasPool(PersistentChasing::kWarningDebris));
    engine::LogCapture log;
    chaser.Init(first);   // an excluded level asks for nothing
    EXPECT_FALSE(scope.pool->HasPool(PersistentChasing::kWarningDebris));
    {
        engine::RandomDrawRecorder draws;
        chaser.Init(level);
        EXPECT_EQ(draws.Count(), 0);
    }
    ASSERT_TRUE(scope.pool->HasPool(PersistentChasing::kWarningDebris));
    chaser.m_Position = {160.0f, 150.0f};
    chaser.Tick(0.0f);
    ASSERT_NE(chaser.m_PersistentRidur, nullptr);
    chaser.m_PersistentRidur->m_Hand->SetPosition(engine::Vec3{160.0f, 500.0f, 0.0f});
    chaser.m_PersistentRidur->SetAtTarget({160.0f, 500.0f, 0.0f});
    chaser.m_DebrisTime = 10.0f;
    chaser.Tick(0.0f);
    EXPECT_EQ(scope.Live(std::string(PersistentChasing::kWarningDebris)), 1);
    PooledObjectPref castle{std::string(PersistentChasing::kWarningDebris), 12, true, static_cast<int32_t>(ThemeId::DK_CASTLE),
                            {std::string(PersistentChasing::kWarningDebris)}};
    scope.pool->AddPrefToPool(castle);
    chaser.Init(level);   // a second chase level keeps the one entry
    for (const engine::LogLine& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::ERROR) << line.text;
    EXPECT_EQ(scope.Live(std::string(PersistentChasing::kWarningDebris)), 1);
}
