/*
 * Runs a spore enemy generator, the enemies and particles made from its templates, and ambient
 * spores through fixed steps, and checks their timing and movement. The fixture wires a camera and
 * a level into the stage. Most cases then set fields on that level, call InitThreatInLevel so the
 * generator reads them, and step the world. The theme and the editor flag are static, so a case
 * that changes one has to see it put back.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/spores/Spore.hpp"
#include "enemies/air/spores/SporeEnemy.hpp"
#include "enemies/air/spores/SporeEnemyGenerator.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/session/GameSessionController.hpp"

using THEME_ID = StageController::THEME_ID;

namespace {
class SporeThreatTest : public EnemyTest {
protected:
    SporeEnemyGenerator& generator = stageObject.AddComponent<SporeEnemyGenerator>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        StageController::Theme = THEME_ID::MUSHROOM;
        SporeEnemy::RegisterTemplate();
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        // A non-zero default lets the threat run; cases that need another value overwrite it
        // before InitThreatInLevel.
        level.m_ContinuousThreat2Value = 1;
    }
    void TearDown() override
    {
        // The theme outlives the fixture, so without this the HIVE row below could leak into later
        // tests.
        StageController::Theme = THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }

    // Walks the stage's enemy list, so a spore object without an Enemy component, such as a
    // particle, is not counted.
    int SporeEnemies()
    {
        int n = 0;
        for (IStageEnemy* e : stage.EnemyList()) n += e->EnemyComponent().GetObject().GetComponent<SporeEnemy>() ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(SporeThreatTest, IntervalShrinksWithTheLevelsThreatValue)
{
    struct Case {
        int r;
        int base;
        int more;
    };
    // Each step in the value takes 28 or 29 off the base interval. Passing true cuts it to under
    // half: value 1 gives 85 instead of 190.
    const Case cases[] = {{0, 218, 97}, {1, 190, 85}, {2, 161, 72}, {3, 133, 59}};
    for (const Case& c : cases) {
        EXPECT_EQ(SporeEnemyGenerator::FrequencyFor(c.r, false), c.base) << c.r;
        EXPECT_EQ(SporeEnemyGenerator::FrequencyFor(c.r, true), c.more) << c.r;
        if (c.r == 0) continue;   // a stored 0 runs only when the stage forces it on
        level.m_ContinuousThreat2Value = c.r;
        generator.InitThreatInLevel(&level);
        EXPECT_TRUE(generator.IsEnabled());
        // After InitThreatInLevel the generator uses the base column: value 3 gives 133, not 59.
        EXPECT_EQ(generator.Frequency(), c.base) << c.r;
    }
}

TEST_F(SporeThreatTest, OffInOtherThemesWithoutAValueAndInTutorials)
{
    struct Case {
        THEME_ID theme;
        int value;
        bool tutorial;
        bool on;
    };
    // Each later row changes one thing from the first, so a failure names its rule. The first row
    // leaves the generator on, so the second also shows that the call switches it off again.
    const Case cases[] = {
        {THEME_ID::MUSHROOM, 2, false, true},
        {THEME_ID::HIVE, 2, false, false},
        {THEME_ID::MUSHROOM, 0, false, false},
        {THEME_ID::MUSHROOM, 2, true, false},
    };
    for (const Case& c : cases) {
        StageController::Theme = c.theme;
        level.m_ContinuousThreat2Value = c.value;
        level.m_IsTutorialChunk = c.tutorial;
        generator.InitThreatInLevel(&level);
        EXPECT_EQ(generator.IsEnabled(), c.on) << static_cast<int>(c.theme) << " " << c.value;
    }
}

// A stage whose second threat runs throughout starts spores in every ordinary level with a top
// entrance, and, while a room is tried in the editor, in a room without one.
TEST_F(SporeThreatTest, AStageWideThreatStartsInTopEntranceLevelsOrInTheEditor)
{
    LevelGenerator& levelGenerator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    levelGenerator.m_ContinuousThreatInStage_2 = true;
    // With the level's own value at 0, only the stage-wide flag can turn the generator on.
    level.m_ContinuousThreat2Value = 0;
    // A top entrance would enable the generator in both passes and hide what the editor flag does.
    ASSERT_FALSE(level.HasTopEntrance());
    for (const bool editor : {false, true}) {
        GameSessionController::EditorMode = editor;
        // Clears the last pass's result, so the state read below comes from this call.
        generator.SetEnabled(false);
        generator.InitThreatInLevel(&level);
        EXPECT_EQ(generator.IsEnabled(), editor) << editor;
        // 218 is the base interval for value 0, the case the interval test skips on its generator.
        if (editor) { EXPECT_EQ(generator.m_Frequency, 218); }
    }
    GameSessionController::EditorMode = false;
}

TEST_F(SporeThreatTest, SendsASporeEnemyEveryIntervalAndPausesWhilePanning)
{
    level.m_ContinuousThreat2Value = 3;   // 133 steps
    generator.InitThreatInLevel(&level);
    // The whole interval has to pass first: nothing after 133 steps, one enemy on step 134, which
    // also puts the timer back to 0.
    StepFixed(133);
    EXPECT_EQ(SporeEnemies(), 0);
    StepFixed();
    EXPECT_EQ(SporeEnemies(), 1);
    EXPECT_EQ(generator.m_LastEnemyTimer, 0);

    camera.SetEnabled(false);   // hold the pan: the camera's own step would end it
    camera.m_Panning = true;
    // Longer than one interval on purpose. A running timer would send on step 134 and read 66
    // here.
    StepFixed(200);
    EXPECT_EQ(generator.m_LastEnemyTimer, 0);
    camera.m_Panning = false;
    // Counting resumes from the held value, with no catching up for the paused steps.
    StepFixed(10);
    EXPECT_EQ(generator.m_LastEnemyTimer, 10);
}

TEST_F(SporeThreatTest, ASporeEnemyTouchesTheHeroOnceAndStops)
{
    engine::SceneObject& object = engine::Templates::Instantiate(SporeEnemyGenerator::kSporeEnemyTemplate, {100, 100, 0});
    Enemy& enemy = *object.GetComponent<Enemy>();
    SporeEnemy& spore = *object.GetComponent<SporeEnemy>();
    // The enemy is instantiated directly, not sent by the generator, so the test supplies its
    // starting drift.
    spore.SidewayVelocity = 3.0f;
    enemy.Init(nullptr, false);
    StepFixed(3);
    EXPECT_GT(object.Position().x, 100.0f);
    // Called directly in place of a collision. Turning the attack collider off is what prevents a
    // second touch, while the death timer starts at 1.
    spore.ShrinkPlayer(nullptr);
    EXPECT_FALSE(spore.m_AttackColliderObj->ActiveSelf());
    EXPECT_EQ(spore.m_DeathTimer, 1);
    const engine::Vec3 stopped = object.Position();
    // The object must outlast these 24 steps, because its position and clip are read afterwards.
    StepFixed(24);
    EXPECT_EQ(object.Position(), stopped);
    EXPECT_EQ(spore.m_Anim->GetCurrentAnimation(), "dead");
}

TEST_F(SporeThreatTest, SporeEnemyDriftsToItsMinimumAndIsRemovedAfterItsLifetime)
{
    engine::SceneObject& object = engine::Templates::Instantiate(SporeEnemyGenerator::kSporeEnemyTemplate, {100, 100, 0});
    // Removal would leave the plain references dangling; the handle can still be tested
    // afterwards.
    engine::Handle<engine::SceneObject> handle(&object);
    SporeEnemy& spore = *object.GetComponent<SporeEnemy>();
    spore.SidewayVelocity = 3.0f;
    object.GetComponent<Enemy>()->Init(nullptr, false);
    // Long enough for the sideways speed to fall from 3.0 to its floor of 0.9, yet within the
    // lifetime.
    StepFixed(300);
    EXPECT_FLOAT_EQ(spore.SidewayVelocity, 0.9f);
    EXPECT_FLOAT_EQ(spore.yVel, 0.9f);
    // This makes 505 steps since Init, after which only the handle may be used.
    StepFixed(205);
    EXPECT_FALSE(handle);
}

TEST_F(SporeThreatTest, AmbientSporesKeepTheirHomeWhileTheGeneratorIsOff)
{
    generator.SetEnabled(false);
    engine::SceneObject& object = levelObject.CreateChild("spore");
    Spore& spore = object.AddComponent<Spore>();
    spore.GeneratePosition(&level);
    const engine::Vec3 home = spore.m_HomePosition;
    StepFixed(50);
    EXPECT_EQ(spore.m_HomePosition, home);
    generator.SetEnabled(true);
    spore.m_HomePosition = {100.0f, -100.0f, 10.0f};
    // Puts the spore on its new home, in the coordinates of its parent level.
    object.SetLocalPosition(spore.m_HomePosition);
    StepFixed(10);
    // Ten steps move the home by 5 on each axis: y from -100 to -95, and x to 105 when Left() is
    // true, else 95.
    EXPECT_FLOAT_EQ(spore.m_HomePosition.y, -95.0f);
    EXPECT_FLOAT_EQ(spore.m_HomePosition.x, generator.Left() ? 105.0f : 95.0f);
}

TEST_F(SporeThreatTest, TheFourAmbientSporeTemplatesCircleWithTheirOwnClips)
{
    // Must exist before the registration below, so that messages from both registering and
    // instantiating are counted.
    engine::LogCapture log;
    Spore::RegisterTemplates();
    for (int variant = 1; variant <= Spore::kVariants; ++variant) {
        const std::string name = "spore " + std::to_string(variant);
        SCOPED_TRACE(name);
        engine::SceneObject* object = engine::Templates::TryInstantiate(name, {}, &levelObject);
        ASSERT_NE(object, nullptr);
        Spore* spore = object->GetComponent<Spore>();
        ASSERT_NE(spore, nullptr);
        EXPECT_NE(object->GetComponent<engine::SpriteRenderer>(), nullptr);
        // Nothing calls GeneratePosition here; within two steps the spore has to find its level
        // through its parent.
        StepFixed(2);
        EXPECT_EQ(spore->m_Level, &level) << "a spore pooled under its room finds its home there";
    }
    EXPECT_EQ(log.Count("is missing"), 0);
}

TEST_F(SporeThreatTest, ASporeOutlivingItsRoomForgetsIt)
{
    engine::SceneObject& roomObject = world.CreateObject("Level gone(1)");
    Level& room = roomObject.AddComponent<Level>();
    room.m_Width = 10;
    room.m_Height = 10;
    // Created outside the room, so destroying the room leaves the spore alive.
    engine::SceneObject& object = world.CreateObject("spore");   // handed back to the pool, say
    Spore& spore = object.AddComponent<Spore>();
    spore.GeneratePosition(&room);
    StepFixed();
    engine::Destroy(&roomObject);
    StepFixed(3);   // the generator runs: the spore would check its room's bounds
    EXPECT_EQ(spore.m_Level, nullptr);
}

TEST_F(SporeThreatTest, AnAmbushRoomPausesSporesUntilItsFightStartsAndAfterUnlessItsEntranceIsTiny)
{
    struct Case {
        bool ambushRoom;
        bool activated;
        bool completed;
        bool tinyEntrance;
        bool paused;
    };
    // The last row shows that a tiny entrance lifts the pause only once the fight is over: a room
    // still waiting stays paused.
    const Case cases[] = {
        {false, false, false, false, false},
        {true, false, false, false, true},    // waiting for the ambush
        {true, true, false, false, false},    // the fight runs
        {true, true, true, false, true},      // over
        {true, true, true, true, false},      // over, but a tiny entrance keeps them coming
        {true, false, false, true, true},
    };
    level.m_ContinuousThreat2Value = 3;   // 133 steps
    generator.InitThreatInLevel(&level);
    for (const Case& c : cases) {
        level.m_IsAmbushRoom = c.ambushRoom;
        level.m_AmbushIsActivated = c.activated;
        level.AmbushIsCompleted = c.completed;
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_IsTiny = c.tinyEntrance;
        EXPECT_EQ(generator.ShouldBeInactiveInAmbush(level), c.paused)
            << c.ambushRoom << c.activated << c.completed << c.tinyEntrance;
        // Every row counts from 0, and five steps stay far below the 133-step interval, so no send
        // resets the timer.
        generator.m_LastEnemyTimer = 0;
        StepFixed(5);
        EXPECT_EQ(generator.m_LastEnemyTimer, c.paused ? 0 : 5);
    }
}

TEST_F(SporeThreatTest, TheThreeSporeParticleTemplatesDriftHarmlesslyAndFadeAway)
{
    SporeEnemy::RegisterTemplate();
    // These variants count from 0, whereas the ambient spore names start at 1.
    for (int variant = 0; variant < SporeEnemyGenerator::kParticleVariants; ++variant) {
        const std::string name = std::string(SporeEnemyGenerator::kSporeParticle) + " " + std::to_string(variant);
        SCOPED_TRACE(name);
        engine::SceneObject* object = engine::Templates::TryInstantiate(name, {10.0f, 10.0f, 0.0f}, &levelObject);
        ASSERT_NE(object, nullptr);
        SporeEnemy* spore = object->GetComponent<SporeEnemy>();
        ASSERT_NE(spore, nullptr);
        EXPECT_TRUE(spore->m_IsParticle);
        EXPECT_EQ(object->GetComponent<Enemy>(), nullptr) << "a particle is no enemy";
        EXPECT_GE(spore->m_Lifetime, 200);
        EXPECT_LT(spore->m_Lifetime, 300);
        const float startY = object->Position().y;
        StepFixed(10);
        EXPECT_GT(object->Position().y, startY) << "it drifts up";
        // With the ten steps above this makes 410, past the longest lifetime of under 300 with
        // room for the fade. The object is only deactivated, so its pointer can still be read.
        StepFixed(400);
        EXPECT_FALSE(object->ActiveSelf()) << "it fades out and puts itself away";
    }
}
