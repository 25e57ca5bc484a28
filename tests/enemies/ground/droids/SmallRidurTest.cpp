#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/ground/droids/SmallRidur.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "terrain/moving/ProductionLine.hpp"

namespace {
// Destroyed objects are freed at the end of their frame: ask a handle.
bool SmallRidurGone(const engine::Handle<engine::SceneObject>& h) { return !h || h->IsDestroyed(); }

// A hero high above, a camera 400 x 600 over the level (20 x 20 tiles at (0, 320)).
class SmallRidurTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        SmallRidur::RegisterTemplates();
        StepFixed();   // the stage's start places its levels and view; ours are placed after it
        levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 0.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 300.0f;
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 0.0f, -10.0f});
        camera.SetEnabled(false);   // a still view
        HeroAt({160.0f, 250.0f, 0.0f});
    }
    void TearDown() override
    {
        ProductionLineRidur::s_SpawnFallingRidur = {};
        EnemyTest::TearDown();
    }
    void HeroAt(engine::Vec3 at)
    {
        heroObject.SetPosition(at);
        if (auto* body = heroObject.GetComponent<engine::Rigidbody>()) body->SetPosition({at.x, at.y});
    }
    SmallRidur& Drill(engine::Vec3 at = {160.0f, 200.0f, 0.0f}, std::string_view name = SmallRidur::kTemplate, bool init = true)
    {
        SmallRidur* drill = SmallRidur::Spawn(name, at, &level, init);
        EXPECT_NE(drill, nullptr);
        return *drill;
    }
    // A solid wall block on "Default".
    void Wall(engine::Vec3 at, engine::Vec2 size)
    {
        engine::SceneObject& wall = world.CreateObject("wall");
        wall.SetPosition(at);
        wall.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        wall.AddComponent<engine::BoxCollider>().SetSize(size);
    }
};
} // namespace

// Falling through air: 4 at the start, +0.05 a step, capped at 6 from the 40th step; the drill
// falls by its speed; below the hero it gains 0.002 a step on top, without limit.
TEST_F(SmallRidurTest, FallSpeedGrowsToItsCapAndBelowTheHeroBeyondIt)
{
    camera.HEIGHT = 600.0f;
    SmallRidur& drill = Drill();
    EXPECT_FLOAT_EQ(drill.m_CurrentFallSpeed, 4.0f);
    float y = drill.GetObject().Position().y;
    StepFixed();
    EXPECT_NEAR(drill.m_CurrentFallSpeed, 4.05f, 1e-5f);
    EXPECT_NEAR(drill.GetObject().Position().y, y - 4.05f - 0.002f, 1e-4f) << "the drill starts below the hero";
    StepFixed(38);
    EXPECT_LT(drill.m_CurrentFallSpeed, 6.0f - 0.01f);
    StepFixed();
    EXPECT_NEAR(drill.m_CurrentFallSpeed, 6.0f, 1e-4f);
    StepFixed();
    EXPECT_FLOAT_EQ(drill.m_CurrentFallSpeed, 6.0f);
    EXPECT_NEAR(drill.m_TimeBasedExtraSpeed, 41 * 0.002f, 1e-5f);
    y = drill.GetObject().Position().y;
    StepFixed();
    EXPECT_NEAR(drill.GetObject().Position().y, y - 6.0f - 42 * 0.002f, 1e-3f);

    // Above the hero: no extra.
    HeroAt({160.0f, -280.0f, 0.0f});
    SmallRidur& high = Drill({96.0f, 200.0f, 0.0f});
    StepFixed(5);
    EXPECT_FLOAT_EQ(high.m_TimeBasedExtraSpeed, 0.0f);
}

// A drill nobody set up sets itself up with the stage's current level on its first step and does
// nothing else then; its x is snapped to the cell column (towards zero).
TEST_F(SmallRidurTest, SetsItselfUpOnItsFirstStep)
{
    SmallRidur& drill = Drill({165.5f, 200.0f, 0.0f}, SmallRidur::kTemplate, false);
    EXPECT_FALSE(drill.m_Initialised);
    StepFixed();
    EXPECT_TRUE(drill.m_Initialised);
    EXPECT_EQ(drill.m_CurrentLevel.Get(), &level);
    EXPECT_EQ(drill.m_Counter, 0);
    EXPECT_FLOAT_EQ(drill.GetObject().Position().x, 160.0f);
    EXPECT_FLOAT_EQ(drill.GetObject().Position().y, 200.0f);
    StepFixed();
    EXPECT_EQ(drill.m_Counter, 1);
    EXPECT_LT(drill.GetObject().Position().y, 200.0f);
}

// A drill made above its level starts with that level's previous level.
TEST_F(SmallRidurTest, MadeAboveItsLevelItStartsInThePreviousOne)
{
    engine::SceneObject& aboveObject = world.CreateObject("Level above(0)");
    aboveObject.SetPosition(engine::Vec3{0.0f, 640.0f, 0.0f});
    Level& above = aboveObject.AddComponent<Level>();
    above.m_Width = above.m_Height = 20;
    level.m_PreviousLevel = &above;
    SmallRidur& inside = Drill({160.0f, 200.0f, 0.0f});
    EXPECT_EQ(inside.m_CurrentLevel.Get(), &level);
    SmallRidur& outside = Drill({160.0f, 400.0f, 0.0f});
    EXPECT_EQ(outside.m_CurrentLevel.Get(), &above);
}

// The stand-still rule: while the first hero is dead (or missing) the drill holds its place.
TEST_F(SmallRidurTest, HoldsStillWhileTheHeroIsMissing)
{
    SmallRidur& drill = Drill();
    stage.m_Player = nullptr;
    StepFixed(5);
    EXPECT_FLOAT_EQ(drill.GetObject().Position().y, 200.0f);
    EXPECT_EQ(drill.m_Counter, 5);
}

// Leaving the view through the bottom or a side (40 units past the bottom) removes the drill.
TEST_F(SmallRidurTest, LeavingTheViewRemovesIt)
{
    SmallRidur& drill = Drill({160.0f, -330.0f, 0.0f});
    const engine::Handle<engine::SceneObject> obj(&drill.GetObject());
    StepFixed(2);
    EXPECT_FALSE(SmallRidurGone(obj)) << "within 40 units of the bottom";
    StepFixed(12);
    EXPECT_TRUE(SmallRidurGone(obj));
    SmallRidur& side = Drill({400.0f, 0.0f, 0.0f});
    const engine::Handle<engine::SceneObject> sideObj(&side.GetObject());
    StepFixed();
    EXPECT_TRUE(SmallRidurGone(sideObj));
}

// Its tip touching a solid layer sticks it: from the next step it never moves down by its speed or
// hurts; it fades, blinks, sinks 1 a step from t = 20 and is gone at t = 55.
TEST_F(SmallRidurTest, StuckInAWallItStopsHurtsNoMoreAndIsGoneAtFiftyFive)
{
    Wall({160.0f, 170.0f, 0.0f}, {32.0f, 16.0f});
    SmallRidur& drill = Drill();
    drill.m_DestroyOnSolidWall = true;
    drill.m_SolidLayerDetect = engine::Layers::GetMask({"Default"});
    engine::SceneObject& obj = drill.GetObject();
    int steps = 0;
    while (!drill.IsStuck() && steps < 20) {
        StepFixed();
        ++steps;
    }
    ASSERT_TRUE(drill.IsStuck());
    EXPECT_FALSE(drill.m_DeadlyCollider->IsEnabled());
    EXPECT_FALSE(drill.m_BoxCollider->IsEnabled());
    EXPECT_FLOAT_EQ(obj.Position().z, 5.0f);
    EXPECT_EQ(drill.m_Sprite->SortingLayerName(), "Solid");
    EXPECT_EQ(drill.m_Sprite->SortingOrder(), -4);
    const float stuckAt = obj.Position().y;
    StepFixed();
    EXPECT_FLOAT_EQ(obj.Position().y, stuckAt);
    // A re-enable timer running out while stuck leaves the harmful collider off.
    drill.m_ReenableDeadlyColliderTimer = 1;
    StepFixed();
    EXPECT_FALSE(drill.m_DeadlyCollider->IsEnabled());
    while (drill.m_DestroyOnSolidWallTimer < 20) StepFixed();
    const float sinkFrom = obj.Position().y;
    EXPECT_FLOAT_EQ(sinkFrom, stuckAt);
    StepFixed();
    EXPECT_FLOAT_EQ(obj.Position().y, sinkFrom - 1.0f);
    const engine::Handle<engine::SceneObject> live(&obj);
    while (!SmallRidurGone(live) && drill.m_DestroyOnSolidWallTimer < 55) StepFixed();
    EXPECT_FALSE(SmallRidurGone(live)) << "the step at t = 55 removes it";
    StepFixed();
    EXPECT_TRUE(SmallRidurGone(live));
}

// The flying rat's drop: neither harmful nor breakable for 25 counted steps after its set-up step.
TEST_F(SmallRidurTest, ARatsDropIsHarmlessAndUnbreakableForTwentyFiveCountedSteps)
{
    SmallRidur& drill = Drill({160.0f, 200.0f, 0.0f}, SmallRidur::kTemplate, false);
    drill.DisableDestructibleForDuration(25);
    drill.DisableDeadlyForDuration(25);
    StepFixed();   // set-up
    EXPECT_EQ(drill.m_Counter, 0);
    StepFixed(24);
    EXPECT_FALSE(drill.m_DeadlyCollider->IsEnabled());
    EXPECT_FALSE(drill.destructible->IsEnabled());
    StepFixed();
    EXPECT_TRUE(drill.m_DeadlyCollider->IsEnabled());
    EXPECT_TRUE(drill.destructible->IsEnabled());
}

// A hit leaves a "smack short" (when pooled) and removes the drill.
TEST_F(SmallRidurTest, AHitBreaksIt)
{
    SmallRidur& drill = Drill();
    const engine::Handle<engine::SceneObject> obj(&drill.GetObject());
    drill.destructible->m_HitEvent.Invoke();
    StepFixed();
    EXPECT_TRUE(SmallRidurGone(obj));
}

// The homing drill falls to 5 units above the view's bottom, spins 12 steps of 15 degrees and flies
// up; before homing finishes it never leaves through the bottom or the sides, and it never moves down.
TEST_F(SmallRidurTest, HomingDrillSpinsAndThrustsUpWithoutLeavingByTheBottom)
{
    HeroAt({200.0f, 100.0f, 0.0f});
    SmallRidur& drill = Drill({120.0f, -200.0f, 0.0f}, SmallRidur::kHomingTemplate);
    engine::SceneObject& obj = drill.GetObject();
    int fallSteps = 0;
    while (!drill.m_Rotating && fallSteps < 100) {
        StepFixed();
        ++fallSteps;
    }
    ASSERT_TRUE(drill.m_Rotating);
    EXPECT_FALSE(drill.m_BoxCollider->IsEnabled());
    EXPECT_EQ(drill.m_Sprite->SortingLayerName(), "Default");
    const float lowest = obj.Position().y;
    int spin = 0;
    while (drill.m_Rotating) {
        StepFixed();
        ++spin;
        EXPECT_FLOAT_EQ(obj.Position().y, lowest);
    }
    EXPECT_EQ(spin, 12);
    EXPECT_TRUE(drill.m_HasStartedHoming);
    float lastY = obj.Position().y;
    const engine::Handle<engine::SceneObject> live(&obj);
    bool finished = false;
    for (int i = 0; i < 200 && !SmallRidurGone(live) && !finished; ++i) {
        StepFixed();
        if (SmallRidurGone(live)) break;
        finished = drill.m_HasFinishedHoming;
        EXPECT_GT(obj.Position().y, lastY);
        EXPECT_GE(obj.Position().x, camera.GetScreenLeft());
        EXPECT_LE(obj.Position().x, camera.GetScreenRight());
        lastY = obj.Position().y;
    }
    EXPECT_TRUE(finished) << "it came near the hero going up";
    for (int i = 0; i < 300 && !SmallRidurGone(live); ++i) StepFixed();
    EXPECT_TRUE(SmallRidurGone(live)) << "it leaves through the top";
}

// The production line's drop makes a set-up "RidurSmall" in the line's level.
TEST_F(SmallRidurTest, TheProductionLineDropMakesASetUpDrill)
{
    ProductionLineRidur::s_SpawnFallingRidur = [](engine::Vec3 at, IMovingLevel* l) {
        SmallRidur::Spawn(SmallRidur::kTemplate, at, dynamic_cast<Level*>(l), true);
    };
    ProductionLineRidur::s_SpawnFallingRidur(engine::Vec3{100.0f, 150.0f, 0.0f}, &level);
    SmallRidur* made = nullptr;
    for (const auto& child : levelObject.Children()) {
        if (SmallRidur* d = child->GetComponent<SmallRidur>()) made = d;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->m_Initialised);
    EXPECT_EQ(made->m_CurrentLevel.Get(), &level);
    EXPECT_FLOAT_EQ(made->GetObject().Position().x, 96.0f);
}

// In dirt: it digs on every fourth step; after a dig that removed dirt its speed is at most 1.4,
// and it does not grow while the last dig found dirt.
TEST(SmallRidurDigTest, DigsEveryFourthStepAndSlowsInDirt)
{
    digtest::DirtRoom room;
    SmallRidur::RegisterTemplates();
    StageController* stage = StageController::Instance();
    ASSERT_NE(stage, nullptr);
    stage->m_CurrentLevel = room.level;
    const engine::Vec3 start = room.level->GetObject().Position() + digtest::CellCentre(8, 3);
    SmallRidur* drill = SmallRidur::Spawn(SmallRidur::kTemplate, start, room.level, true);
    ASSERT_NE(drill, nullptr);
    drill->m_StopWhenPlayerDead = false;
    drill->m_DestroyOnSolidWall = false;
    std::vector<int> digSteps;
    int dirt = room.DirtCount();
    const engine::Handle<engine::SceneObject> live(&drill->GetObject());
    for (int i = 0; i < 60 && !SmallRidurGone(live); ++i) {
        const float before = drill->m_CurrentFallSpeed;
        const bool wasDigging = drill->m_Digging;
        room.Frame();
        const int now = room.DirtCount();
        if (now < dirt) {
            digSteps.push_back(drill->m_Counter);
            EXPECT_LE(drill->m_CurrentFallSpeed, 1.4f + 1e-5f) << "step " << drill->m_Counter;
        }
        if (wasDigging) { EXPECT_LE(drill->m_CurrentFallSpeed, before) << "step " << drill->m_Counter; }
        dirt = now;
    }
    ASSERT_GE(digSteps.size(), 3u);
    for (int counter : digSteps) EXPECT_EQ(counter % 4, 0) << counter;
}
