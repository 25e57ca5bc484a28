#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Enemy.hpp"
#include "player/hero/HeroTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "shops/SmugglerSack.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/FlameThrower.hpp"

namespace {

class SmugglerSackTest : public herotest::HeroTest {
protected:
    // A run stage: the hub's hazards do no damage.
    SmugglerSackTest()
    {
        SmugglerSack::RegisterTemplate();
        StageController::Stage = 1;
    }
    ~SmugglerSackTest() override
    {
        StageController::SetHealth(StageController::kStartHealth);
        StageController::Stage = 0;
    }
    // The hero on the floor, gone into the sack as at the end of his sack landing.
    SmugglerSack& Ride(Player& p)
    {
        Settle();
        p.GetInsideSmugglerBag();
        engine::SceneObject* object = p.m_SmugglerSack.Get();
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<SmugglerSack>();
    }
    float SackVx(SmugglerSack& sack) { return sack.m_Body->Velocity().x; }
};

TEST_F(SmugglerSackTest, TheHeroRidesHiddenAndTheSackHopsOnlyAfterEightStepsOnTheGround)
{
    Player& p = MakeHero({0.0f, 2.0f});
    SmugglerSack& sack = Ride(p);
    EXPECT_TRUE(p.IsState(Player::INSIDE_COFFER));
    EXPECT_FALSE(p.SpriteRenderer()->IsEnabled());
    EXPECT_TRUE(p.Body()->IsKinematic());
    EXPECT_FALSE(p.Colliders()->ActiveSelf());
    // Without a direction it never hops, however long it sits.
    env.StepFixed(20);
    EXPECT_GE(sack.GroundedTimer(), SmugglerSack::kHopAfterGroundedSteps);
    EXPECT_EQ(sack.LastDirection(), PlayerInput::HOR_DIRECTION::NONE);
    // Held right from the landing of a hop: no new hop before eight steps on the ground.
    Hold("right");
    env.StepFixed(1);
    ASSERT_EQ(sack.LastDirection(), PlayerInput::HOR_DIRECTION::RIGHT);
    EXPECT_FLOAT_EQ(SackVx(sack), sack.m_HopForceX);
    // A frame runs its fixed step (counting the ground) before the frame's own hop check.
    int hops = 0, groundedAtHop = -1;
    for (int step = 0; step < 120 && hops < 1; ++step) {
        const int grounded = sack.GroundedTimer() + 1;
        env.StepFixed(1);
        if (sack.GroundedTimer() != 0 || grounded <= 1) continue;
        if (grounded < SmugglerSack::kHopAfterGroundedSteps) ADD_FAILURE() << "hopped after only " << grounded << " steps on the ground";
        ++hops;
        groundedAtHop = grounded;
    }
    EXPECT_EQ(hops, 1);
    EXPECT_EQ(groundedAtHop, SmugglerSack::kHopAfterGroundedSteps);
    Release("right");
    // The hero rides 3 units under the sack.
    EXPECT_FLOAT_EQ(p.GetObject().Position().y, sack.GetObject().Position().y - SmugglerSack::kHeroBelowSack);
}

TEST_F(SmugglerSackTest, TheJumpInputJumpsTheSackFromTheGround)
{
    Player& p = MakeHero({0.0f, 2.0f});
    SmugglerSack& sack = Ride(p);
    env.StepFixed(10);
    p.OnJumpInput();
    EXPECT_FLOAT_EQ(sack.m_Body->Velocity().y, sack.m_JumpForce);
    EXPECT_TRUE(p.IsState(Player::INSIDE_COFFER)) << "the jump keeps the hero inside";
}

// Jump held, the sack rises at the variable speed for nine steps and eases at the ninth; let go after
// the first step, the rise is cut at once, later the less. Gravity then takes over.
TEST_F(SmugglerSackTest, HoldingJumpCarriesTheSackHigherAndLettingGoCutsTheRise)
{
    struct Case {
        const char* what;
        int letGoStep;     // jump let go before this step (the frame after reads it)
        int cutStep;       // the step whose speed the rule sets last
        float cutDivisor;  // that step's speed is the variable speed over this
        float peakAbove;   // the peak rises above the previous case's
    };
    const float release2 = SmugglerSack::kReleaseDivisorBase;
    const float release4 = SmugglerSack::kReleaseDivisorBase + 2.0f * SmugglerSack::kReleaseDivisorPerStep;
    const Case cases[] = {
        {"tapped", 1, 2, release2, 0.0f},
        {"held four steps", 3, 4, release4, 1.0f},
        {"held throughout", 40, SmugglerSack::kVariableJumpEndStep, SmugglerSack::kVariableJumpEndDivisor, 1.0f},
    };
    float previousPeak = -1.0e9f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& p = MakeHero({0.0f, 2.0f});
        SmugglerSack& sack = Ride(p);
        env.StepFixed(12);
        const float groundY = sack.GetObject().Position().y;
        const float held = sack.m_VariableJumpVel * sack.m_BuffJumpMultiplier;
        Hold("jump");
        env.StepFixed(1);
        ASSERT_EQ(sack.JumpTimer(), 0) << "the press jumps the sack";
        // One step of gravity at most separates the speed set from the speed read.
        const float fallPerStep = std::abs(engine::Physics::Get().Gravity().y) * sack.m_Body->GravityScale() * 0.02f + 0.01f;
        float peak = groundY, vyBefore = 0.0f;
        for (int step = 0; step < 60; ++step) {
            if (step == c.letGoStep) Release("jump");
            vyBefore = sack.m_Body->Velocity().y;
            env.StepFixed(1);
            const float vy = sack.m_Body->Velocity().y;
            peak = std::max(peak, sack.GetObject().Position().y);
            if (step < c.cutStep) {
                EXPECT_NEAR(vy, held, fallPerStep) << "step " << step;
            } else if (step == c.cutStep) {
                EXPECT_NEAR(vy, held / c.cutDivisor, fallPerStep) << "step " << step;
            } else if (step < c.cutStep + 6) {
                EXPECT_LT(vy, vyBefore) << "gravity alone after the cut, step " << step;
            }
        }
        EXPECT_GT(peak, previousPeak + c.peakAbove);
        previousPeak = peak;
        Release("jump");
        engine::Destroy(&p.GetObject());
        engine::Destroy(&sack.GetObject());
        env.StepFixed(1);
    }
}

// A swing bursts the sack (a dig launch, no damage); an enemy's or a plain hazard's kill trigger and a
// deadly body break it (one damage); a flame thrower's own kill trigger does nothing.
TEST_F(SmugglerSackTest, TheSackBurstsOnASwingAndBreaksOnHazardsButNotOnAFlameThrower)
{
    enum class HOW { SWING, TRIGGER, COLLISION };
    enum class OWNER { NONE, FLAME_THROWER, ENEMY_ON_FLAME_THROWER };
    struct Case {
        const char* what;
        HOW how;
        const char* tag;
        OWNER owner;
        bool out;
        int damage;
    };
    const Case cases[] = {
        {"a swing", HOW::SWING, "", OWNER::NONE, true, 0},
        {"kill player trigger", HOW::TRIGGER, "kill player", OWNER::NONE, true, 1},
        {"kill all trigger", HOW::TRIGGER, "kill all", OWNER::NONE, true, 1},
        {"a flame thrower's kill trigger", HOW::TRIGGER, "kill player", OWNER::FLAME_THROWER, false, 0},
        {"an enemy's trigger on a thrower", HOW::TRIGGER, "kill player", OWNER::ENEMY_ON_FLAME_THROWER, true, 1},
        {"an untagged trigger", HOW::TRIGGER, "Untagged", OWNER::NONE, false, 0},
        {"a deadly body", HOW::COLLISION, "deadly", OWNER::NONE, true, 1},
        {"a plain body", HOW::COLLISION, "Untagged", OWNER::NONE, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::SetHealth(StageController::kStartHealth);
        Player& p = MakeHero({0.0f, 2.0f});
        SmugglerSack& sack = Ride(p);
        engine::Handle<engine::SceneObject> sackObject(&sack.GetObject());
        engine::SceneObject& hazard = world.CreateObject("hazard");
        hazard.SetTag(c.tag);
        engine::BoxCollider& box = hazard.AddComponent<engine::BoxCollider>();
        box.SetTrigger(c.how == HOW::TRIGGER);
        if (c.owner != OWNER::NONE) {
            engine::SceneObject& thrower = world.CreateObject("thrower");
            thrower.AddComponent<FlameThrower>();
            hazard.SetParent(&thrower, false);
            if (c.owner == OWNER::ENEMY_ON_FLAME_THROWER) hazard.AddComponent<Enemy>();
        }
        if (c.how == HOW::SWING) {
            p.ActionPressedDown();
        } else if (c.how == HOW::TRIGGER) {
            sack.OnTriggerEnter(box);
        } else {
            engine::Collision hit;
            hit.object = &hazard;
            hit.collider = &box;
            sack.OnCollisionEnter(hit);
        }
        env.StepFixed(1);
        EXPECT_EQ(!p.IsState(Player::INSIDE_COFFER), c.out);
        EXPECT_EQ(sackObject.Get() == nullptr, c.out);
        EXPECT_EQ(StageController::Health(), StageController::kStartHealth - c.damage);
        if (c.out) {
            // A hurt hero blinks: only the burst shows him at once.
            EXPECT_TRUE(c.damage > 0 || p.SpriteRenderer()->IsEnabled());
            EXPECT_FALSE(p.Body()->IsKinematic());
            EXPECT_TRUE(p.Colliders()->ActiveSelf());
        }
        engine::Destroy(&p.GetObject());
        if (sackObject.Get()) engine::Destroy(sackObject.Get());
        engine::Destroy(&hazard);
        env.StepFixed(1);
    }
}

} // namespace
