/*
 * Checks the pecklet's take-off, diagonal flight, bounces, digging, stun and portal turns. Make
 * places a waiting bird under the level, and Flying also activates it and gives it a velocity.
 * Some tests let whole fixed steps run, while others call the bird's own methods, such as
 * PhysicsUpdate, Bump or OnTeleport, so that one rule acts at a time. Because velocity carries
 * over from call to call, the order of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/Pecklet.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/Player.hpp"

namespace {
class PeckletTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        Pecklet::RegisterTemplate();
        // The starts run before the camera is switched off and the view set by hand, so nothing a
        // start writes can replace these values.
        world.RunPendingStarts();
        camera.SetEnabled(false);
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        stage.levels = {&level};
        heroObject.SetPosition(engine::Vec3{-2000.0f, 160.0f, 0.0f});   // far from everything
    }
    Pecklet& Make(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Pecklet::kTemplate, at, &levelObject);
        // Setting the position again makes the given point the final one, whatever placing the
        // bird under a parent did to it.
        object.SetPosition(at);
        Pecklet& p = *object.GetComponent<Pecklet>();
        p.m_Enemy->Init(&level, true);
        world.RunPendingStarts();
        return p;
    }
    // A pecklet in flight, placed by hand in the level, its own rules only.
    Pecklet& Flying(engine::Vec3 at, engine::Vec2 velocity)
    {
        Pecklet& p = Make(at);
        // Activation comes first because take-off gives the bird a velocity of its own, which the
        // requested one then replaces.
        p.FirstActivate();
        p.m_Body->SetVelocity(velocity);
        return p;
    }
};
} // namespace

TEST_F(PeckletTest, TheLevelsPeckletsTakeOffTogetherWhenOneSeesTheHero)
{
    Pecklet& near = Make({60.0f, 200.0f, 0.0f});
    Pecklet& far = Make({290.0f, 60.0f, 0.0f});
    StepFixed(5);
    EXPECT_FALSE(near.m_HasFirstActivated);
    EXPECT_FLOAT_EQ(near.Velocity().Length(), 0.0f) << "waiting birds hold still";
    // The hero is now 20 units from the near bird but about 252 from the far one, so the far
    // bird's take-off has to come from its neighbour's.
    heroObject.SetPosition(engine::Vec3{80.0f, 200.0f, 0.0f});
    StepFixed(3);
    EXPECT_TRUE(near.m_HasFirstActivated);
    EXPECT_TRUE(far.m_HasFirstActivated) << "far from the hero, it still takes off with the others";
    // Full speed is 100 along a diagonal, so each axis carries about 70.7; the absolute value
    // leaves the side open.
    EXPECT_NEAR(std::fabs(far.Velocity().x), 100.0f / std::sqrt(2.0f), 0.5f);
}

TEST_F(PeckletTest, MovementIsAlwaysOneOfTheFourDiagonalsAtFullSpeed)
{
    struct Case {
        engine::Vec2 v;
        float dx, dy;
        bool right;
    };
    // One bird runs through the cases in order, so its facing carries over. The first case, at
    // rest, expects right and up, while the last, straight down with x 0, follows two leftward
    // cases and expects left. Reordering the rows could change what a zero x gives.
    const Case cases[] = {{{0.0f, 0.0f}, 1, 1, true},   {{5.0f, -3.0f}, 1, -1, true}, {{-5.0f, 3.0f}, -1, 1, false},
                          {{-5.0f, -3.0f}, -1, -1, false}, {{0.0f, -3.0f}, -1, -1, false}};
    Pecklet& p = Flying({160.0f, 160.0f, 0.0f}, {});
    for (const Case& c : cases) {
        p.m_Body->SetVelocity(c.v);
        p.SetMovement();
        const float s = 100.0f / std::sqrt(2.0f);
        EXPECT_NEAR(p.Velocity().x, c.dx * s, 1e-3f) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(p.Velocity().y, c.dy * s, 1e-3f) << c.v.x << "," << c.v.y;
        EXPECT_EQ(p.m_Enemy->m_GoingRight, c.right);
        EXPECT_FLOAT_EQ(p.m_SpriteObject->LocalScale().x, c.right ? 1.0f : -1.0f);
    }
}

TEST_F(PeckletTest, InAShaftItBouncesOffTheFloorThenKeepsToABandBeyondTheView)
{
    // The top entrance is set before the bird is made, since the bird must already know that it is
    // in a vertical section when Flying returns.
    level.m_Entrance = std::make_shared<RoomExit>();
    level.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
    level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_NARROW;
    // The level spans y 320 down to 0; its floor bounce is at 20. The view's centre is at 160.
    camera.GetObject().SetPosition(engine::Vec3{160.0f, -100.0f, -10.0f});
    Pecklet& p = Flying({160.0f, 15.0f, 0.0f}, {70.0f, -70.0f});
    ASSERT_TRUE(p.m_InVerticalSection);
    p.PhysicsUpdate();
    EXPECT_GT(p.Velocity().y, 0.0f) << "falling below the floor line turns it up";
    EXPECT_TRUE(p.m_hasActivatedOffscreenBouncing) << "the view is below it: the band rules from now on";

    // The view is centred at -100 with a half height of 120, so its top is at 20 and the band ends
    // at 70; the bird is put at 71, flying up.
    p.GetObject().SetPosition(engine::Vec3{160.0f, -100.0f + 120.0f + 51.0f, 0.0f});
    p.m_Body->SetVelocity({70.0f, 70.0f});
    p.PhysicsUpdate();
    EXPECT_LT(p.Velocity().y, 0.0f) << "50 beyond the view's top it turns down";
    // The band's lower end is -220 - 50 = -270 and the bird is at -271. It still flies down from
    // the turn just checked, so no new velocity is needed.
    p.GetObject().SetPosition(engine::Vec3{160.0f, -100.0f - 120.0f - 51.0f, 0.0f});
    p.PhysicsUpdate();
    EXPECT_GT(p.Velocity().y, 0.0f) << "50 beyond the view's bottom it turns up, below the level's floor too";
    // Height 0 lies inside the band, which leaves the level's side edge as the reason to turn.
    p.GetObject().SetPosition(engine::Vec3{330.0f, 0.0f, 0.0f});
    p.PhysicsUpdate();
    EXPECT_LT(p.Velocity().x, 0.0f) << "past the level's right edge it turns back";
}

TEST_F(PeckletTest, BumpsDigAshAtMostEveryFourStepsAndNotWhileStunned)
{
    Pecklet& p = Flying({160.0f, 160.0f, 0.0f}, {70.0f, 70.0f});
    p.m_BounceTimer = 10;
    p.Bump();
    EXPECT_EQ(p.m_Digs, 1);
    // Three updates, each followed by a bump, stay within the gap and add no dig. The fourth
    // update, after the loop, completes it, and the next bump raises the count to 2.
    for (int k = 0; k < 3; ++k) {
        p.PhysicsUpdate();
        p.Bump();
    }
    EXPECT_EQ(p.m_Digs, 1) << "within four steps of the last";
    p.PhysicsUpdate();
    p.Bump();
    EXPECT_EQ(p.m_Digs, 2);
    Enemy::TakeHitData hit;
    hit.damage = 0.5f;
    // Five updates outlast the four-step gap, so the refusal below can only come from the stun.
    for (int k = 0; k < 5; ++k) p.PhysicsUpdate();
    p.GetHit(&hit);
    p.Bump();
    EXPECT_EQ(p.m_Digs, 2) << "a stunned bird digs nothing";
}

TEST_F(PeckletTest, AHitStunsForTwentyFiveStepsAndASpikeDeathIsRefused)
{
    Pecklet& p = Flying({160.0f, 160.0f, 0.0f}, {70.0f, -70.0f});
    // With health 5, a hit of 1 leaves the bird alive, so the stun can be timed to its end.
    p.m_Enemy->m_Health = 5.0f;
    Enemy::TakeHitData hit;
    hit.damage = 1.0f;
    p.GetHit(&hit);
    const engine::Vec2 saved = p.m_SavedVelocity;
    int still = 0;
    // The cap of 60 ends the loop if the timer never reaches 0. Afterwards the flight must resume
    // with the velocity saved at the hit.
    while (p.m_HitTimer != 0 && still < 60) {
        StepFixed();
        ++still;
    }
    EXPECT_EQ(still, Pecklet::kStunSteps);
    EXPECT_NEAR(p.Velocity().x, saved.x, 1e-3f);

    engine::SceneObject& spikes = world.CreateObject("spikes");
    DoDamage& spike = spikes.AddComponent<DoDamage>();
    spike.m_IsSpike = true;
    // The same call is made twice with different damage sources: the one marked as a spike leaves
    // the bird alive, the unmarked one kills it.
    p.m_Enemy->Die(false, nullptr, &spike, false);
    EXPECT_FALSE(p.m_Enemy->IsDead());
    DoDamage& blade = world.CreateObject("blade").AddComponent<DoDamage>();
    p.m_Enemy->Die(false, nullptr, &blade, false);
    EXPECT_TRUE(p.m_Enemy->IsDead());
}

TEST_F(PeckletTest, PortalPassesTurnTheFlightByThePortalsRotations)
{
    struct Case {
        int entry, exit;
        engine::Vec2 in;
        float dx, dy;   // signs after
    };
    // The result depends on the pair, not just on the difference between the rotations. From entry
    // 0, exits 90 and 270 both reverse x; from entry 90, exits 0 and 180 both reverse y. Equal
    // rotations send the bird back along one axis: 0 to 0 reverses y, 90 to 90 reverses x.
    // Opposite portals, and the 45 exit, leave the signs alone.
    const Case cases[] = {
        {0, 180, {70.0f, 70.0f}, 1, 1},     {0, 0, {70.0f, 70.0f}, 1, -1},    {90, 90, {70.0f, 70.0f}, -1, 1},
        {90, 0, {70.0f, -70.0f}, 1, 1},     {0, 180 - 90, {70.0f, 70.0f}, -1, 1}, {0, 270, {-70.0f, 70.0f}, 1, 1},
        {90, 180, {70.0f, 70.0f}, 1, -1},   {0, 45, {70.0f, 70.0f}, 1, 1},
    };
    Pecklet& p = Flying({160.0f, 160.0f, 0.0f}, {});
    for (const Case& c : cases) {
        p.m_Body->SetVelocity(c.in);
        p.OnTeleport(c.entry, c.exit);
        // A product above 0 means the velocity has the expected sign, so only the direction is
        // checked here, not the speed.
        EXPECT_GT(p.Velocity().x * c.dx, 0.0f) << c.entry << "->" << c.exit;
        EXPECT_GT(p.Velocity().y * c.dy, 0.0f) << c.entry << "->" << c.exit;
    }
}
