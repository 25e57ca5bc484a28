#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/SideRidur.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/Player.hpp"

using THEME_ID = StageController::THEME_ID;

namespace {

// A side-drill level (20 x 20 tiles at (0, 320)) after the stage's first level, the camera over its
// middle (view 400 x 240).
class SideRidurTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    SideRidurManager& manager = stageObject.AddComponent<SideRidurManager>();
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    engine::SceneObject& firstObject = world.CreateObject("Level first(0)");
    Level& first = firstObject.AddComponent<Level>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        SideRidur::RegisterTemplate();
        SideRidur::m_LastSortingOrder = 0;
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        first.m_Width = first.m_Height = 20;
        firstObject.SetPosition(engine::Vec3{0.0f, 640.0f, 0.0f});
        stage.levels = {&first, &level};
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        level.m_HasSideRidurGameplay = true;
        manager.SetEnabled(false);
    }
    Level& AddLevel(const std::string& name, engine::Vec2 at, int width = 20)
    {
        engine::SceneObject& object = world.CreateObject("Level " + name);
        object.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        Level& l = object.AddComponent<Level>();
        l.m_Width = width;
        l.m_Height = 20;
        stage.levels.push_back(&l);
        return l;
    }
    SideRidur& Drill(engine::Vec3 start = {0.0f, 160.0f, 0.0f}, int dir = 1)
    {
        SideRidur* drill = manager.AddRidur(start, dir);
        EXPECT_NE(drill, nullptr);
        return *drill;
    }
};

} // namespace

// Init: on only in a side-drill level that is no boss or boss-connection level, has no tunnel
// entrance and has a top entrance; the pause after a drill is 60 when the well's threat is harder.
TEST_F(SideRidurTest, InitTurnsTheManagerOnOnlyInQualifyingLevels)
{
    struct Case {
        const char* what;
        std::function<void(Level&)> change;
        bool harder;
        bool on;
        int pause;
    };
    const Case cases[] = {
        {"a side-drill level", [](Level&) {}, false, true, 90},
        {"harder", [](Level&) {}, true, true, 60},
        {"no side drills", [](Level& l) { l.m_HasSideRidurGameplay = false; }, false, false, 0},
        {"a boss level", [](Level& l) { l.m_IsBossLevel = true; }, false, false, 0},
        {"a boss connection", [](Level& l) { l.m_IsBossConnectionLevel = true; }, false, false, 0},
        {"a tunnel entrance", [](Level& l) { l.m_HasTunnelEntrance = true; }, false, false, 0},
        {"no top entrance", [](Level& l) { l.m_Entrance->m_Geometry = RoomExit::GEOMETRY::LEFT_WIDE; }, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& object = world.CreateObject("Level case(9)");
        Level& l = object.AddComponent<Level>();
        l.m_HasSideRidurGameplay = true;
        l.m_Entrance = std::make_shared<RoomExit>();
        l.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        c.change(l);
        generator.m_WellParameters->harderThreat = c.harder;
        manager.SetEnabled(!c.on);
        manager.Init(l);
        EXPECT_EQ(manager.IsEnabled(), c.on);
        if (c.on) {
            EXPECT_EQ(manager.m_PostRidurCreationPause, c.pause);
            EXPECT_EQ(manager.hardVersion, c.harder);
        }
    }
}

// A drill picks at the wall, edging 1 unit a step, is tagged "kill all" at step 88, and rushes from
// step 101 while within 64 units of the view's height; out of it, it waits.
TEST_F(SideRidurTest, PickingTagAndRush)
{
    SideRidur& drill = Drill();
    EXPECT_EQ(drill.m_RidurDir, 1);
    EXPECT_FLOAT_EQ(drill.GetObject().Position().x, -48.0f) << "the body starts beyond the wall";
    EXPECT_EQ(drill.GetObject().Tag(), "Untagged");
    StepFixed(87);
    EXPECT_EQ(drill.GetObject().Tag(), "Untagged");
    StepFixed();
    EXPECT_EQ(drill.GetObject().Tag(), "kill all");
    StepFixed(2);
    EXPECT_FLOAT_EQ(drill.GetObject().Position().x, -48.0f + 89.0f);
    StepFixed(10);
    EXPECT_EQ(drill.m_State, SideRidur::State::IDLE);
    StepFixed();
    EXPECT_EQ(drill.m_Counter, 101);
    EXPECT_EQ(drill.m_State, SideRidur::State::RUSH);
    EXPECT_GT(drill.GetObject().Position().x, 41.0f);

    SideRidur& low = Drill({0.0f, -60.0f, 0.0f}, 1);   // 100 below the view's bottom
    StepFixed(150);
    EXPECT_EQ(low.m_State, SideRidur::State::IDLE) << "waits out of the view's height";
}

// The free row: a drill whose row meets a live drill on its way moves down in 16-unit steps (its own
// colliders never count); with every row blocked it stops at the level's bottom.
TEST_F(SideRidurTest, TheFreeRowSearchSkipsItsOwnCollidersAndStopsAtTheBottom)
{
    SideRidur& firstDrill = Drill();
    firstDrill.GetObject().SetPosition(engine::Vec3{150.0f, 160.0f, 0.0f});
    StepFixed();
    firstDrill.GetObject().SetPosition(engine::Vec3{150.0f, 160.0f, 0.0f});
    SideRidur& second = Drill();
    EXPECT_FLOAT_EQ(second.m_StartPos.y, 160.0f - 3 * 16.0f) << "until 44 units (24 + 20) clear";

    // A drill with a trigger reaching far along its own row is not pushed by itself.
    engine::SceneObject& obj = engine::Templates::Instantiate(SideRidur::kTemplateName, {-48.0f, 250.0f, 0.0f});
    SideRidur& own = *obj.GetComponent<SideRidur>();
    own.m_AttackTrigger->SetRadius(400.0f);
    own.Init(1, {-48.0f, 250.0f, 0.0f}, false);
    EXPECT_FLOAT_EQ(own.m_StartPos.y, 250.0f);
    // That drill now blocks every row of the level: a new one stops at the bottom.
    SideRidur& blocked = Drill({0.0f, 250.0f, 0.0f}, 1);
    EXPECT_FLOAT_EQ(blocked.m_StartPos.y, 0.0f);
}

// A drill in a row within 40 units of an active cog waits 270 steps before it starts picking.
TEST_F(SideRidurTest, ACogInTheRowHoldsTheDrill)
{
    engine::SceneObject& cog = world.CreateObject("cog");
    cog.SetPosition(engine::Vec3{200.0f, 195.0f, 0.0f});
    stage.m_Cogs.emplace_back(&cog);
    SideRidur& drill = Drill();
    EXPECT_EQ(drill.m_WillHitCogTimer, 270);
    StepFixed(270);
    EXPECT_EQ(drill.m_Counter, 0);
    StepFixed();
    EXPECT_EQ(drill.m_Counter, 1);
    cog.SetPosition(engine::Vec3{200.0f, 201.0f, 0.0f});
    EXPECT_EQ(Drill({0.0f, 160.0f, 0.0f}, 1).m_WillHitCogTimer, 0) << "41 units away";
}

// A drill that would come out of a side room's wall comes from the opposite wall; one running
// toward a boss room within 200 units is not made.
TEST_F(SideRidurTest, SideRoomsSwapTheWallAndBossRoomsVetoTheDrill)
{
    Level& side = AddLevel("side(3)", {-320.0f, 320.0f});
    side.m_IsSideRoom = true;
    SideRidur& drill = Drill({0.0f, 160.0f, 0.0f}, 1);
    EXPECT_EQ(drill.m_RidurDir, -1);
    EXPECT_FLOAT_EQ(drill.GetObject().LocalScale().x, -1.0f);
    EXPECT_FLOAT_EQ(drill.GetObject().Position().x, 320.0f + 48.0f);

    level.m_Width = 10;   // the boss room begins 160 units right of the left wall
    Level& boss = AddLevel("boss(4)", {160.0f, 320.0f});
    boss.m_IsBossConnectionLevel = true;
    side.m_IsSideRoom = false;
    EXPECT_EQ(manager.AddRidur({0.0f, 160.0f, 0.0f}, 1), nullptr);
    EXPECT_EQ(SideRidurManager::RoomType({200.0f, 160.0f, 0.0f}), 2);
    EXPECT_EQ(SideRidurManager::RoomType({-200.0f, 160.0f, 0.0f}), 0);
}

// With the hero lingering, drills come 121 steps apart while he is more than 48 units from the
// earlier drill's row, else 181; the side follows the hero's half of the level, the level's own x
// counted.
TEST_F(SideRidurTest, DrillsComeAtTheirSpacingFromTheHerosHalf)
{
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();
    stage.m_Player = &hero;
    levelObject.SetPosition(engine::Vec3{320.0f, 320.0f, 0.0f});
    camera.GetObject().SetPosition(engine::Vec3{480.0f, 160.0f, -10.0f});
    heroObject.SetPosition(engine::Vec3{400.0f, 160.0f, 0.0f});   // left half of 320..640
    manager.SetEnabled(true);
    StepFixed();
    manager.m_PlayerReady = true;
    std::vector<int> made;
    int drills = 0;
    int lastDir = 0;
    for (int step = 1; step <= 600; ++step) {
        StepFixed();
        if (manager.m_Counter < 0 && manager.m_Counter == -manager.m_PostRidurCreationPause) {
            made.push_back(step);
            ++drills;
            lastDir = manager.m_RidurDir;
        }
    }
    ASSERT_GE(made.size(), 3u);
    EXPECT_EQ(made[0], 31);
    EXPECT_EQ(made[1] - made[0], 121);
    EXPECT_EQ(made[2] - made[1], 181);
    EXPECT_EQ(lastDir, 1) << "from the left wall";
}

// Without a drill in the drill's template no drill is made, the manager switches off and stays off, with one
// logged line.
TEST_F(SideRidurTest, AMissingTemplateLeavesTheThreatOff)
{
    engine::Templates::Register(std::string(SideRidur::kTemplateName), [](engine::SceneObject&, const engine::Value&) {});
    manager.SetEnabled(true);
    EXPECT_EQ(manager.AddRidur({0.0f, 160.0f, 0.0f}, 1), nullptr);
    EXPECT_FALSE(manager.IsEnabled());
    manager.Init(level);
    EXPECT_FALSE(manager.IsEnabled());
    SideRidur::RegisterTemplate();
}

// A rushing drill digs a 64-unit square on every eighth step of its count and on no other step, and
// slows to its digging speed while it cuts dirt.
TEST(SideRidurDigTest, ARushingDrillDigsOnEveryEighthStep)
{
    digtest::DirtRoom room;
    SideRidur::RegisterTemplate();
    StageController* stage = StageController::Instance();
    ASSERT_NE(stage, nullptr);
    stage->m_CurrentLevel = room.level;
    const engine::Vec3 start = room.level->GetObject().Position() + digtest::CellCentre(1, 10);
    engine::SceneObject& obj = engine::Templates::Instantiate(SideRidur::kTemplateName, start);
    SideRidur& drill = *obj.GetComponent<SideRidur>();
    drill.Init(1, start, false);
    drill.m_Counter = drill.m_NosePickingTime;
    drill.m_State = SideRidur::State::RUSH;
    std::vector<int> digSteps;
    int dirt = room.DirtCount();
    for (int i = 0; i < 40 && !obj.IsDestroyed(); ++i) {
        room.Frame();
        const int now = room.DirtCount();
        if (now < dirt) digSteps.push_back(drill.m_Counter);
        dirt = now;
    }
    ASSERT_GE(digSteps.size(), 2u);
    for (int counter : digSteps) EXPECT_EQ(counter % 8, 0) << counter;
    EXPECT_TRUE(drill.m_Digging);
    EXPECT_LE(drill.m_CurrentSpeed, drill.m_RidurSpeedDigging);
}
