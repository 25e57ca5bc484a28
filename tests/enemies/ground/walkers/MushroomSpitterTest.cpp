#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/walkers/MushroomSpitter.hpp"
#include "enemies/ground/walkers/SpitterBullet.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/CameraFakes.hpp"

namespace {
class MushroomSpitterTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    camera_test::FakeHero camera_hero;

    void SetUp() override
    {
        EnemyTest::SetUp();
        MushroomSpitter::RegisterTemplate();
        SpitterBullet::RegisterTemplate();
        // The stage's first frame re-targets the camera on the hero; the still view is placed after it.
        world.RunPendingStarts();
        camera.SetEnabled(false);   // a still view
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        stage.m_Camera = &camera;
    }

    MushroomSpitter& Spitter(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(MushroomSpitter::kTemplate, at);
        MushroomSpitter& spitter = *object.GetComponent<MushroomSpitter>();
        spitter.m_GroundDetection = nullptr;   // standing
        spitter.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
        spitter.m_Enemy->Init(&level, false);
        return spitter;
    }

    // Steps until the spitter starts "shoot"; -1 when it does not within the limit.
    int StepsToShoot(MushroomSpitter& spitter, int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            StepFixed();
            if (spitter.m_PauseTimer == 1) return step;
        }
        return -1;
    }
};
} // namespace

TEST_F(MushroomSpitterTest, ComingIntoViewItShootsOnItsTenthStepThere)
{
    MushroomSpitter& spitter = Spitter({500.0f, 0.0f, 0.0f});
    EXPECT_EQ(StepsToShoot(spitter, 300), -1);
    EXPECT_EQ(spitter.m_PauseTimer, 131);
    spitter.GetObject().SetPosition(engine::Vec3{170.0f, 0.0f, 0.0f});   // 30 inside the edge
    EXPECT_EQ(StepsToShoot(spitter, 300), 10);
    EXPECT_EQ(StepsToShoot(spitter, 300), 140);
}

TEST_F(MushroomSpitterTest, HoldsAtTheEdgeOfTheView)
{
    MushroomSpitter& spitter = Spitter({195.0f, 0.0f, 0.0f});   // 5 inside: not well inside
    EXPECT_EQ(StepsToShoot(spitter, 200), -1);
}

TEST_F(MushroomSpitterTest, AHitPutsTheNextShotEightyStepsAway)
{
    MushroomSpitter& spitter = Spitter({0.0f, 0.0f, 0.0f});
    spitter.m_Enemy->m_Health = 10.0f;
    ASSERT_EQ(StepsToShoot(spitter, 20), 11);   // a fresh spitter starts at 130
    StepFixed(130);   // a step before the next shot
    spitter.m_Enemy->TakeHit(false, 1.0f, nullptr, nullptr, false, false, false, nullptr, nullptr);
    EXPECT_EQ(StepsToShoot(spitter, 200), 81);   // 80 counted steps, shooting on the next
}

TEST_F(MushroomSpitterTest, ShootingWithoutPooledBulletsSkipsTheShotNotTheStep)
{
    MushroomSpitter& spitter = Spitter({0.0f, 0.0f, 0.0f});
    spitter.Shoot();
    StepFixed();
    EXPECT_EQ(spitter.m_PauseTimer, 131);
}

TEST_F(MushroomSpitterTest, BulletsBelowTheHeroGoQuicklyAboveItLinger)
{
    camera_hero.pos = {0.0f, 0.0f};
    stage.m_HeroLinks[0] = &camera_hero;
    struct Case {
        engine::Vec3 at;
        int removedAfter;
    };
    const Case cases[] = {
        {{0.0f, -140.0f, 0.0f}, 5},    // below the hero, 20 under the view
        {{0.0f, 140.0f, 0.0f}, 81},    // above it, within 90 of the view
        {{0.0f, 220.0f, 0.0f}, 1},     // above it, far beyond the view
    };
    for (const Case& c : cases) {
        engine::SceneObject& bullet = engine::Templates::Instantiate("spitter bullet", c.at);
        auto* body = bullet.GetComponent<engine::Rigidbody>();
        body->SetType(engine::BodyType::KINEMATIC);
        int steps = 0;
        while (bullet.ActiveSelf() && steps < 200) {
            StepFixed();
            bullet.SetPosition(c.at);
            ++steps;
        }
        EXPECT_EQ(steps, c.removedAfter) << c.at.y;
    }
    stage.m_HeroLinks[0] = nullptr;
}
