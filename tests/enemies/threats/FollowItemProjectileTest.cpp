#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/FollowItemProjectile.hpp"
#include "player/hero/Player.hpp"

namespace {
// The hero at (160, 160); the projectiles step by hand.
class FollowItemProjectileTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        stage.m_Player = &hero;
        heroObject.SetPosition(engine::Vec3{160.0f, 160.0f, 0.0f});
    }
    void TearDown() override
    {
        stage.m_Player = nullptr;
        EnemyTest::TearDown();
    }
    FollowItemProjectile& MakeProjectile(engine::Vec3 at)
    {
        engine::SceneObject& object = world.CreateObject("projectile");
        object.SetPosition(at);
        return object.AddComponent<FollowItemProjectile>();
    }
};
} // namespace

// Right of the hero it swings out to the right and upward, left of him to the left; while the hero
// runs it keeps pace with two thirds of his move during the arc and a third afterwards.
TEST_F(FollowItemProjectileTest, ItArcsOutwardAndCarriesTheHerosMove)
{
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        heroObject.SetPosition(engine::Vec3{160.0f, 160.0f, 0.0f});
        FollowItemProjectile& shot = MakeProjectile({160.0f + side * 20.0f, 160.0f, 0.0f});
        for (int step = 1; step <= 60; ++step) {
            heroObject.SetPosition(heroObject.Position() + engine::Vec3{3.0f, 0.0f, 0.0f});
            const engine::Vec3 before = shot.GetObject().Position();
            shot.Step();
            const engine::Vec3 after = shot.GetObject().Position();
            const float carried = step < 40 ? 2.0f : 1.0f;
            // Its own move is 5 along its direction; the rest is the hero's carried move.
            EXPECT_NEAR(after.x - before.x, shot.m_Direction.x * 5.0f + carried, 1e-3f) << "step " << step;
            EXPECT_NEAR(after.y - before.y, shot.m_Direction.y * 5.0f, 1e-3f) << "step " << step;
            if (step == 39) {
                EXPECT_GT(shot.m_Direction.x * side, 0.0f);
                EXPECT_GT(shot.m_Direction.y, 0.0f);
            }
        }
        engine::Destroy(&shot.GetObject());
        RunFrame(0.0);
    }
}

// The homing slows from step 90 to a follow factor of 30 at step 108; gone at step 200.
TEST_F(FollowItemProjectileTest, ItHomesEverMoreLazilyAndIsGoneAtStep200)
{
    FollowItemProjectile& shot = MakeProjectile({200.0f, 160.0f, 0.0f});
    const engine::Handle<engine::SceneObject> object(&shot.GetObject());
    struct Expect {
        int step;
        float factor;
    };
    const Expect expected[] = {{40, 11.0f}, {89, 11.0f}, {90, 12.0f}, {107, 29.0f}, {108, 30.0f}, {150, 30.0f}};
    size_t next = 0;
    for (int step = 1; step < 200; ++step) {
        shot.Step();
        if (next < std::size(expected) && expected[next].step == step) {
            EXPECT_FLOAT_EQ(shot.followFactor, expected[next].factor) << "step " << step;
            ++next;
        }
    }
    RunFrame(0.0);
    ASSERT_TRUE(object) << "still there at step 199";
    shot.Step();
    RunFrame(0.0);
    EXPECT_FALSE(object);
}
