/*
 * Covers two things that leave the hero's hands or feet: the shovel thrown as a boomerang and the
 * water drops. A boomerang flies a loop, then homes on the hero, and the catch clears the hero's
 * flag for a missing shovel. The tests either let it fly through fixed steps or set its phase and
 * timer directly to look at one step. Throws, catches and resets meet in two pieces of hero state,
 * that flag and the handle to the thrown object, so both are checked together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../hero/HeroTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/tools/VazoviBoomerang.hpp"
#include "player/tools/WaterProjectileBuff.hpp"

namespace {

class ThrownToolsTest : public herotest::HeroTest {
protected:
    VazoviBoomerang& Boomerang(Player& p, engine::Vec2 at, bool right)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(VazoviBoomerang::kTemplateName, {at.x, at.y, 0.0f});
        VazoviBoomerang& b = *o.GetComponent<VazoviBoomerang>();
        // The hero is assigned before Init, so the throw already knows whom it belongs to. The
        // hero's own handle is not set here; a test that needs the link makes it itself.
        b.m_Player = &p;
        b.Init(right, nullptr);
        return b;
    }
};

TEST_F(ThrownToolsTest, SpinParticlesComeOnTheirTenStepsOnly)
{
    std::vector<int> steps;
    for (int t = 1; t <= 40; ++t) {
        if (VazoviBoomerang::SpinParticleStep(t)) steps.push_back(t);
    }
    // The gaps widen as the spin goes on: every step up to 4, every second one up to 12, then
    // every fourth up to 20, and nothing later.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 6, 8, 10, 12, 16, 20}));
}

TEST_F(ThrownToolsTest, AThrowToTheLeftMirrorsOneToTheRight)
{
    Player& p = MakeHero({0.0f, 0.0f});
    Settle();
    const engine::Vec2 hero = p.Position();
    VazoviBoomerang& right = Boomerang(p, hero + engine::Vec2{44.0f, 0.0f}, true);
    VazoviBoomerang& left = Boomerang(p, hero + engine::Vec2{-44.0f, 0.0f}, false);
    bool looped = false, homed = false;
    // The loop stops at the first homing step, because a catch afterwards would end the flight.
    // The limit of 120 keeps a boomerang that never homes from running on, and the flag checked
    // below then fails.
    for (int i = 0; i < 120; ++i) {
        StepFixed();
        const engine::Vec2 r = right.GetObject().Position2D(), l = left.GetObject().Position2D();
        // Mirroring is about the hero's x, so distances from the hero are compared with opposite
        // signs, while the heights must agree directly.
        ASSERT_NEAR(r.x - hero.x, -(l.x - hero.x), 1e-3f) << "step " << i;
        ASSERT_NEAR(r.y, l.y, 1e-3f) << "step " << i;
        ASSERT_EQ(right.m_AimPlayer, left.m_AimPlayer);
        looped |= !right.m_InitialDirection;
        homed |= right.m_AimPlayer;
        if (right.m_AimPlayer) break;
    }
    EXPECT_TRUE(looped);
    EXPECT_TRUE(homed) << "the loop turns into homing";
    EXPECT_LT(right.GetObject().Position().y, hero.y) << "a throw to the right turns clockwise: down first";
}

TEST_F(ThrownToolsTest, AHeroStandingStillCatchesItWithoutAMoveOnTheCatchStep)
{
    Player& p = MakeHero({0.0f, 0.0f});
    Settle();
    p.m_NoVazovi = true;
    const engine::Vec2 at = p.Position() + engine::Vec2{20.0f, 5.0f};
    VazoviBoomerang& b = Boomerang(p, at, true);
    // Homing is switched on by hand, so the loop is skipped and the catch range is tested on the
    // very first step.
    b.m_AimPlayer = true;
    StepFixed();
    EXPECT_FALSE(p.m_NoVazovi) << "the shovel is back";
    EXPECT_FLOAT_EQ(b.GetObject().Position().x, at.x) << "the catch step does not move it";
    EXPECT_FLOAT_EQ(b.GetObject().Position().y, at.y);
    // The hero's own throw goes with the catch.
    p.m_NoVazovi = true;
    VazoviBoomerang& thrown = Boomerang(p, at, true);
    p.m_Boomerang = &thrown.GetObject();
    thrown.m_AimPlayer = true;
    StepFixed();
    EXPECT_FALSE(p.m_NoVazovi);
    EXPECT_FALSE(p.m_Boomerang.Get());
}

TEST_F(ThrownToolsTest, TheChargedBoomerangSwingThrowsTheShovelInsteadOfDigging)
{
    Player& p = MakeHero({0.0f, 0.0f});
    Settle();
    // The name of the current attack selects the throw, so setting it is enough and no charge has
    // to be played.
    p.m_CurrentAttack.animName = "dig side boomerang";
    EXPECT_FALSE(p.Dig(false, false, false, false, true)) << "a probe throws nothing";
    EXPECT_FALSE(p.m_Boomerang.Get());
    // The result is false for the real swing as well, since nothing was dug. Callers cannot tell a
    // throw from a miss by the return value; the flag and the handle show it.
    EXPECT_FALSE(p.Dig(false, false, false, false, false));
    EXPECT_TRUE(p.m_NoVazovi);
    ASSERT_NE(p.m_Boomerang.Get(), nullptr);
    EXPECT_NE(p.m_Boomerang.Get()->GetComponent<VazoviBoomerang>(), nullptr);
}

TEST_F(ThrownToolsTest, TheLoopIsDraggedBySeventyPercentOfTheFallAndTwentyOfTheRun)
{
    Player& p = MakeHero({0.0f, 0.0f});
    Settle();
    VazoviBoomerang& b = Boomerang(p, p.Position() + engine::Vec2{44.0f, 0.0f}, true);
    // Starting the timer at 1 skips the first step, so the move measured is a plain loop step.
    b.timer = 1;   // from its second step on
    b.m_PlayerMoveAvrg = {10.0f, -20.0f, 0.0f};
    const engine::Vec2 before = b.GetObject().Position2D();
    StepFixed();
    const engine::Vec2 after = b.GetObject().Position2D();
    // The loop alone moves 7.5 in x here. A fifth of the run, 0.2 times 10, adds 2, and 0.7 times
    // -20 gives the -14 in y. The average is used before it is updated: a refreshed 9 would have
    // added only 1.8.
    EXPECT_NEAR(after.x - before.x, 7.5f + 2.0f, 1e-4f);
    EXPECT_NEAR(after.y - before.y, -14.0f, 1e-4f);
    // The average takes a tenth of the hero's (still) step.
    EXPECT_NEAR(b.m_PlayerMoveAvrg.y, -18.0f, 1e-3f);
}

TEST_F(ThrownToolsTest, TheHeroThrowsFortyFourAheadAndEveryResetTakesItBack)
{
    Player& p = MakeHero({0.0f, 0.0f});
    Settle();
    struct Case {
        const char* name;
        bool right;
        // A plain function pointer is enough because none of the lambdas captures anything; the
        // hero is handed in.
        void (*takeBack)(Player&);
    };
    const Case kCases[] = {
        {"a reset with the boomerang option", true,
         [](Player& h) { h.ResetStates(false, false, false, false, false, true, false, false, nullptr, false); }},
        {"a stage transition", false, [](Player& h) { h.ResetForStageTransition(); }},
        {"the shop pose", true, [](Player& h) { h.Shopping(true); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        p.m_GoingRight = c.right;
        // The flag is raised by hand so that its clearing afterwards is clearly the work of the
        // reset.
        p.m_NoVazovi = true;
        p.ThrowBoomerang();
        engine::SceneObject* thrown = p.m_Boomerang.Get();
        ASSERT_NE(thrown, nullptr);
        EXPECT_FLOAT_EQ(thrown->Position().x, p.Position().x + (c.right ? 44.0f : -44.0f));
        EXPECT_FLOAT_EQ(thrown->Position().y, p.Position().y);
        c.takeBack(p);
        EXPECT_FALSE(p.m_NoVazovi);
        // The object is looked for only after a step, when its removal has been carried out.
        StepFixed();
        EXPECT_TRUE(world.FindComponents<VazoviBoomerang>().empty());
        // The pose is taken off again so that the next case starts from a hero who is not
        // shopping.
        p.Shopping(false);
    }
    // A reset without the option leaves it flying.
    p.ThrowBoomerang();
    // Only the sixth argument differs from the first case above, so that option alone decides
    // whether the shovel is taken back.
    p.ResetStates(false, false, false, false, false, false, false, false, nullptr, false);
    StepFixed();
    EXPECT_EQ(world.FindComponents<VazoviBoomerang>().size(), 1u);
}

TEST_F(ThrownToolsTest, WaterDropsLeaveTheOuterFeetMirroredAndGoOnlyBelowTheView)
{
    // A fixed screen size gives the camera a known view, since the removal limit is measured from
    // its lower edge.
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    engine::SceneObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>();
    CameraController& camera = cam.AddComponent<CameraController>();
    Player& p = MakeHero({0.0f, 0.0f});
    Settle();
    engine::SceneObject* right = WaterProjectileBuff::Spawn(p, true);
    engine::SceneObject* left = WaterProjectileBuff::Spawn(p, false);
    ASSERT_TRUE(right && left);
    EXPECT_FLOAT_EQ(right->Position().x, p.Ground()->GroundPoint(2).x);
    EXPECT_FLOAT_EQ(left->Position().x, p.Ground()->GroundPoint(0).x);
    EXPECT_FLOAT_EQ(right->GetComponent<engine::Rigidbody>()->Velocity().x, 85.0f);
    EXPECT_FLOAT_EQ(left->GetComponent<engine::Rigidbody>()->Velocity().x, -85.0f);
    EXPECT_FLOAT_EQ(left->GetComponent<engine::Rigidbody>()->Velocity().y, 220.0f);

    StepFixed();
    // HEIGHT is the distance from the camera's centre to its edge, not the whole height of the
    // view, so one subtraction gives the bottom.
    const float bottom = cam.Position().y - camera.HEIGHT;
    struct Case {
        const char* name;
        engine::Vec2 offset;   // from the view's bottom centre
        bool removed;
    };
    // The limit lies between 9 and 11 below the view. Height above it and distance to the side do
    // not count, so a drop that flies up or away is kept until it falls.
    const Case kCases[] = {
        {"just below the margin", {0.0f, -11.0f}, true},
        {"within the margin", {0.0f, -9.0f}, false},
        {"far above", {0.0f, 4.0f * camera.HEIGHT}, false},
        {"far to the side", {4.0f * camera.WIDTH, 0.0f}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* drop = WaterProjectileBuff::Spawn(p, true);
        ASSERT_NE(drop, nullptr);
        // Gravity and speed are taken away so the drop stays at the tested offset; otherwise two
        // steps of movement could carry it across the margin.
        drop->GetComponent<engine::Rigidbody>()->SetGravityScale(0.0f);
        drop->GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f});
        drop->SetPosition(engine::Vec2{cam.Position().x + c.offset.x, bottom + c.offset.y});
        // A handle is used because the drop may be destroyed during the steps, after which the raw
        // pointer must not be read.
        engine::Handle<engine::SceneObject> handle(drop);
        StepFixed(2);
        EXPECT_EQ(!handle.Get(), c.removed);
        if (handle.Get()) engine::Destroy(handle.Get());
    }
}

} // namespace
