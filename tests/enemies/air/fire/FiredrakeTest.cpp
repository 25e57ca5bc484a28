#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/fire/Firedrake.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr float kFiredrakeTopSpeed = 1.5f;   // units per step
constexpr float kFiredrakeBrake = 32.0f;

class FiredrakeTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        Firedrake::RegisterTemplates();
    }
    // A drake in the level at local (x, y) with the path drawn from its cell: itself, then the two ends.
    Firedrake& Make(engine::Vec2 local, std::vector<Int2> path)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Firedrake::kTemplate, {}, &levelObject);
        object.SetLocalPosition(engine::Vec3{local.x, local.y, 0.0f});
        Firedrake& drake = *object.GetComponent<Firedrake>();
        drake.enemy->Init(&level, false);
        drake.enemy->InitWorm(local.x, local.y, Firedrake::kTemplate);
        for (Int2 p : path) drake.AddPathPoint(p);
        return drake;
    }
    int Shots(Firedrake& d, int steps)
    {
        int shots = 0;
        std::string last = d.enemy->m_Anim->GetCurrentAnimation();
        for (int i = 0; i < steps; ++i) {
            StepFixed();
            const std::string now = d.enemy->m_Anim->GetCurrentAnimation();
            if (now == "shoot" && last != "shoot") ++shots;
            last = now;
        }
        return shots;
    }
};
} // namespace

// From rest it reaches 1.5 units a step after 30 steps, brakes within 32 units of its target and
// turns there with a shot, once at each end, alternating between its two points.
TEST_F(FiredrakeTest, FliesBetweenItsTwoPointsAndShootsAtEachEnd)
{
    // Its cell (5, 10); the path's ends at rows 4 and 14 (local y -64 and -224).
    Firedrake& d = Make({88.0f, -168.0f}, {{5, 10}, {5, 4}, {5, 14}});
    EXPECT_EQ(d.PathEditorTile(), (Int2{5, 10}));
    EXPECT_EQ(d.enemy->Worm(), static_cast<IPathFollower*>(&d)) << "listed among the level's path followers";
    StepFixed();
    ASSERT_EQ(d.pathPoints.size(), 2u);
    EXPECT_FLOAT_EQ(d.curMoveDir.y, 1.0f) << "the first point lies above";
    StepFixed(30);
    EXPECT_NEAR(d.curSpeed, kFiredrakeTopSpeed, 1e-4f);
    float brakeAt = 0.0f;
    for (int i = 0; i < 200 && brakeAt == 0.0f; ++i) {
        const float before = d.curSpeed;
        StepFixed();
        if (d.curSpeed < before) brakeAt = std::abs(d.GetObject().LocalPosition().y - d.pathPoints[0].y);
    }
    EXPECT_GT(brakeAt, kFiredrakeBrake - 2.0f * kFiredrakeTopSpeed - 1.0f) << "read after that step's move";
    EXPECT_LT(brakeAt, kFiredrakeBrake);
    EXPECT_EQ(Shots(d, 600), 4) << "one at each end, both ends in turn";
}

// Fewer than 3 path points: it never flies.
TEST_F(FiredrakeTest, APathOfFewerThanThreePointsKeepsItStill)
{
    Firedrake& d = Make({88.0f, -168.0f}, {{5, 10}, {5, 4}});
    const engine::Vec3 start = d.GetObject().Position();
    StepFixed(100);
    EXPECT_TRUE(d.pathPoints.empty());
    EXPECT_EQ(d.GetObject().Position().y, start.y);
}

// The fireball flies straight at 100 units a second; struck by the hero (not bopped) it arcs away the
// way he faces and hurts enemies, and back in the pool it is a plain shot again.
TEST_F(FiredrakeTest, AStruckFireballArcsAwayAndHurtsEnemies)
{
    engine::SceneObject& ballObject = engine::Templates::Instantiate(Firedrake::kFireballPool, {100.0f, 100.0f, 0.0f});
    FiredrakeFireball& ball = *ballObject.GetComponent<FiredrakeFireball>();
    ball.body->SetVelocity({100.0f, 0.0f});
    StepFixed(5);
    EXPECT_FLOAT_EQ(ball.body->Velocity().y, 0.0f);
    Destructible::HitData bop;
    bop.player = &hero;
    bop.bopped = true;
    ball.OnHitByPlayer(bop);
    EXPECT_EQ(ball.doDamage->GetObject().Tag(), StageController::KILL_PLAYER) << "a bop does not return it";
    hero.m_GoingRight = false;
    Destructible::HitData swing;
    swing.player = &hero;
    ball.OnHitByPlayer(swing);
    EXPECT_FLOAT_EQ(ball.body->Velocity().x, -300.0f);
    EXPECT_FLOAT_EQ(ball.body->Velocity().y, 350.0f);
    EXPECT_EQ(ball.doDamage->GetObject().Tag(), StageController::KILL_ENEMIES);
    EXPECT_TRUE(ball.doDamage->m_IsFromPlayer);
    ballObject.SetActive(false);
    EXPECT_EQ(ball.doDamage->GetObject().Tag(), StageController::KILL_PLAYER);
    EXPECT_FALSE(ball.doDamage->m_IsFromPlayer);
    EXPECT_EQ(ball.trailFrequency, 10);
}
