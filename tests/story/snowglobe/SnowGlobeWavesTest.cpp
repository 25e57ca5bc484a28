// The long form's waves stepped for real: when the second wave falls the globe waits the same
// short beat however late it fell, the timer bound ends the waves with enemies left, a hero's fall
// ends them at once, and an abort leaves none of the sequence's objects behind.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobeEffects.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace snow_globe_waves_test {

using Player = SnowGlobeSequencePlayer;
using End = Player::END_EARLY_CONDITION;

constexpr int kTimerEnd = 850;
constexpr int kDefeatedBeatFrames = 25;

class SnowGlobeWavesTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        m_Theme = StageController::Theme;
        // The hive's wave enemies are not registered here: their slots stay empty, and the waves
        // wait only for the enemies the test hands to the sequence.
        StageController::Theme = ThemeId::HIVE;
        ASSERT_FALSE(engine::Templates::Has("MillBug"));
        ASSERT_FALSE(engine::Templates::Has("Torpeeto"));
        player = &Player::Create();
    }
    void TearDown() override
    {
        engine::Destroy(&player->GetObject());
        StepFixed();
        StageController::Theme = m_Theme;
    }
    Enemy& MakeEnemy(const char* name)
    {
        Enemy& enemy = world.CreateObject(name).AddComponent<Enemy>();
        enemy.m_Health = 1.0f;
        player->AddEnemyInstance(enemy);
        return enemy;
    }
    // Steps until the timer reads `frame` (or the waves end).
    void StepToTimer(int frame, engine::RoutineHandle waves)
    {
        for (int i = 0; i < 2000 && player->SequenceTimer() != frame && player->IsRunning(waves); ++i) StepFixed();
    }

    Player* player = nullptr;
    ThemeId m_Theme = ThemeId::MUSHROOM;
};

TEST_F(SnowGlobeWavesTest, ASecondWaveFoundDefeatedWaitsTwentyFiveStepsFromTimer825)
{
    for (int defeatedAt : {400, 845}) {
        SCOPED_TRACE(defeatedAt);
        engine::Random::InitState(126);
        player->endEarlyCondition = End::NONE;
        MakeEnemy("first wave").m_Health = 0.0f;   // the first wave falls as soon as it is out
        const engine::RoutineHandle waves = player->StartRoutine(player->LongFormWaves());
        for (int i = 0; i < 1000 && player->CurrentWave() != 2; ++i) StepFixed();
        Enemy& second = MakeEnemy("second wave");
        for (int i = 0; i < 1000 && player->numSpawnedEnemies < player->numEnemiesToSpawn; ++i) StepFixed();
        ASSERT_LT(player->SequenceTimer(), defeatedAt) << "the second wave still spawns";
        StepToTimer(defeatedAt, waves);
        ASSERT_EQ(player->SequenceTimer(), defeatedAt);
        second.m_Health = 0.0f;
        StepFixed();   // the step that finds the wave defeated
        EXPECT_EQ(player->EndEarlyCondition(), End::SECOND_WAVE_DEFEATED);
        StepFixed();   // one step later the count goes back to 825
        EXPECT_EQ(player->SequenceTimer(), 826);
        int steps = 1;
        while (player->SequenceTimer() < kTimerEnd && steps < 100) {
            StepFixed();
            ++steps;
        }
        EXPECT_EQ(steps, kDefeatedBeatFrames);
        StepFixed();
        EXPECT_FALSE(player->IsRunning(waves));
    }
}

TEST_F(SnowGlobeWavesTest, TheTimerBoundEndsTheWavesWithEnemiesLeft)
{
    MakeEnemy("never beaten");
    const engine::RoutineHandle waves = player->StartRoutine(player->LongFormWaves());
    StepFixed(kTimerEnd + 5);
    EXPECT_FALSE(player->IsRunning(waves));
    EXPECT_EQ(player->SequenceTimer(), kTimerEnd);
    EXPECT_EQ(player->EndEarlyCondition(), End::NONE);
    EXPECT_FALSE(player->AllEnemiesDefeated());
}

TEST_F(SnowGlobeWavesTest, AHeroFallingEndsTheWavesAtOnceAndOnlyTheFirstEndCounts)
{
    MakeEnemy("still standing");
    const engine::RoutineHandle waves = player->StartRoutine(player->LongFormWaves());
    StepToTimer(200, waves);
    player->OnPlayerDeathDuringSnowGlobe();
    StepFixed(2);
    EXPECT_FALSE(player->IsRunning(waves));
    EXPECT_EQ(player->EndEarlyCondition(), End::PLAYER_DEFEATED);
    EXPECT_LT(player->SequenceTimer(), 205);
    player->OnPlayerDeathDuringSnowGlobe();
    EXPECT_EQ(player->EndEarlyCondition(), End::PLAYER_DEFEATED);
}

TEST_F(SnowGlobeWavesTest, AnAbortLeavesNoCameraCanvasOrEnemyBehind)
{
    Enemy& enemy = MakeEnemy("left over");
    engine::Handle<Enemy> enemyHandle(&enemy);
    player->CreateCanvas();
    ASSERT_NE(player->SnowGlobeCanvasInstance(), nullptr);
    engine::Handle<engine::SceneObject> canvas(&player->SnowGlobeCanvasInstance()->GetObject());
    player->CreateCameras();
    ASSERT_NE(player->ForegroundCamera(), nullptr);
    engine::Handle<engine::SceneObject> foreground(&player->ForegroundCamera()->GetObject());
    engine::Handle<engine::SceneObject> playerCamera(&player->PlayerCamera()->GetObject());
    const engine::RoutineHandle waves = player->StartRoutine(player->LongFormWaves());
    StepToTimer(50, waves);

    player->Abort();
    StepFixed(3);
    EXPECT_FALSE(player->IsRunning(waves));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(player->IsPreventingPlayerDeath());
    EXPECT_EQ(player->SnowGlobeCanvasInstance(), nullptr);
    EXPECT_EQ(canvas.Get(), nullptr);
    EXPECT_EQ(foreground.Get(), nullptr);
    EXPECT_EQ(playerCamera.Get(), nullptr);
    EXPECT_TRUE(player->EnemyInstances().empty());
    const int timer = player->SequenceTimer();
    StepFixed(10);
    EXPECT_EQ(enemyHandle.Get(), nullptr);   // removed safely, on its own next steps
    EXPECT_EQ(player->SequenceTimer(), timer);
}

TEST_F(SnowGlobeWavesTest, TheCamerasTakeTheirViewportsFromTheView)
{
    player->CreateCameras();
    engine::Camera* foreground = player->ForegroundCamera();
    engine::Camera* hero = player->PlayerCamera();
    ASSERT_NE(foreground, nullptr);
    ASSERT_NE(hero, nullptr);
    // A second call only switches them back on.
    player->ToggleCameras(false);
    player->CreateCameras();
    EXPECT_EQ(player->ForegroundCamera(), foreground);
    EXPECT_TRUE(foreground->GetObject().ActiveSelf());
    EXPECT_EQ(foreground->ViewportRect().x, 0.0f);
    EXPECT_EQ(foreground->ViewportRect().y, 0.0f);
}

TEST_F(SnowGlobeWavesTest, TheCamerasCopyTheMainCameraAndSizeTheirViewportsFromTheView)
{
    engine::SceneObject& mainObject = world.CreateObject("Main Camera");
    mainObject.SetPosition(engine::Vec3{40.0f, -12.0f, -10.0f});
    engine::Camera& main = mainObject.AddComponent<engine::Camera>();
    main.SetClipPlanes(0.5f, 400.0f);
    main.SetTargetDisplay(1);
    CameraController& controller = mainObject.AddComponent<CameraController>();
    controller.SetEnabled(false);
    struct Case {
        float width, height;   // half extents of the view
        engine::Vec2 foreground, hero;
    };
    // The player camera's picture is 512 wide: past a 512 view its viewport runs off it.
    const Case cases[] = {
        {160.0f, 90.0f, {0.3125f, 0.3515625f}, {0.625f, 0.3515625f}},
        {320.0f, 90.0f, {0.625f, 0.3515625f}, {1.25f, 0.3515625f}},
        {256.0f, 128.0f, {0.5f, 0.5f}, {1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        controller.WIDTH = c.width;
        controller.HEIGHT = c.height;
        player->CreateCameras();
        for (auto [camera, size] : {std::pair{player->ForegroundCamera(), c.foreground}, std::pair{player->PlayerCamera(), c.hero}}) {
            ASSERT_NE(camera, nullptr);
            const engine::Rect v = camera->ViewportRect();
            EXPECT_EQ(v.x, 0.0f);
            EXPECT_EQ(v.y, 0.0f);
            EXPECT_FLOAT_EQ(v.width, size.x);
            EXPECT_FLOAT_EQ(v.height, size.y);
            EXPECT_EQ(camera->OrthographicSize(), main.OrthographicSize());
            EXPECT_EQ(camera->NearClipPlane(), 0.5f);
            EXPECT_EQ(camera->FarClipPlane(), 400.0f);
            EXPECT_EQ(camera->TargetDisplay(), 1);
            EXPECT_EQ(camera->GetObject().Position(), mainObject.Position());
            EXPECT_NE(camera->TargetTexture(), nullptr) << "drawn into a picture, not onto the screen";
        }
        player->Abort();   // made again for the next view
    }
}

} // namespace snow_globe_waves_test
