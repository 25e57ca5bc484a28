#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/water/GiantCrab.hpp"
#include "enemies/threats/Bubble.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr float kCrabFloorTop = 100.0f;

// A crab standing on a long floor in view of the camera, the hero far away with a side swing out.
class GiantCrabTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        GiantCrab::RegisterTemplate();
        StepFixed();   // the stage's start
        stage.m_Player = &hero;
        stage.m_CurrentLevel = &level;
        camera.GetObject().SetPosition(engine::Vec3{300.0f, 150.0f, -10.0f});
        camera.HEIGHT = 120.0f;
        camera.WIDTH = 200.0f;
        HeroAt({2000.0f, 2000.0f});
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetPosition(engine::Vec3{300.0f, kCrabFloorTop - 8.0f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({2000.0f, 16.0f});
    }
    void HeroAt(engine::Vec2 at) { heroObject.SetPosition(engine::Vec3{at.x, at.y, 0.0f}); }
    void Swing(bool on)
    {
        engine::SceneObject* attack = heroObject.FindChild(Player::kSideAttack);
        if (!attack) attack = &heroObject.CreateChild(std::string(Player::kSideAttack));
        attack->SetActive(on);
    }
    GiantCrab& Crab(float x, bool mirrored = false)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(GiantCrab::kTemplate, {x, kCrabFloorTop, 0.0f});
        if (mirrored) o.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        GiantCrab& c = *o.GetComponent<GiantCrab>();
        c.m_Enemy->Init(&level, false);
        return c;
    }
    Enemy::TakeHitData HeroHit(bool bopped)
    {
        Enemy::TakeHitData d;
        d.player = &hero;
        d.bopped = bopped;
        d.damage = 1.0f;
        return d;
    }
};
} // namespace

// Hits while the claw is in: from in front of the claw they are blocked ("block"); from behind the
// crab turns about at once, even within the turn spacing; with the claw out past 20 neither. Every
// hero hit clears the cool-down.
TEST_F(GiantCrabTest, TheRetractedClawShieldsTheFrontAndARearHitTurnsTheCrab)
{
    struct Case {
        const char* what;
        float heroDx;   // from the crab, which faces right
        float clawOut;
        bool blocked;
        bool turned;
    };
    const Case cases[] = {
        {"in front", 40.0f, 0.0f, true, false},
        {"behind", -40.0f, 0.0f, false, true},
        {"in front, claw out", 40.0f, 30.0f, false, false},
        {"behind, claw out", -40.0f, 30.0f, false, false},
    };
    float x = 200.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GiantCrab& crab = Crab(x);
        StepFixed();
        crab.m_FlipTimer = 0;   // just turned: a walking turn would not show now
        crab.m_CoolDownTimer = 40;
        crab.m_AttackDistance = c.clawOut;
        HeroAt({x + c.heroDx, kCrabFloorTop + 10.0f});
        Swing(true);
        Enemy::TakeHitData d = HeroHit(false);
        crab.OnTakeHit(&d);
        EXPECT_EQ(d.blocked, c.blocked);
        EXPECT_EQ(crab.m_State == GiantCrab::STATE::BLOCK, c.blocked);
        EXPECT_EQ(crab.FacingRight(), !c.turned);
        EXPECT_EQ(crab.m_CoolDownTimer, 0);
        engine::Destroy(&crab.GetObject());
        StepFixed();
        x += 150.0f;
    }
}

// What the claw goes for: in front and above the base, within 65 degrees of forward, in range, on
// screen; a bubble only with a listed content, and the hero before any bubble.
TEST_F(GiantCrabTest, TargetsMustBeAheadAboveTheBaseWithinSixtyFiveDegreesAndOnScreen)
{
    GiantCrab& crab = Crab(300.0f);
    StepFixed();
    struct Case {
        const char* what;
        engine::Vec2 offset;
        bool inRange;
    };
    const float r64 = 64.0f * engine::math::kDeg2Rad;
    const float r66 = 66.0f * engine::math::kDeg2Rad;
    const Case cases[] = {
        {"ahead and up", {60.0f, 20.0f}, true},
        {"64 degrees up", {50.0f * std::cos(r64), 50.0f * std::sin(r64)}, true},
        {"66 degrees up", {50.0f * std::cos(r66), 50.0f * std::sin(r66)}, false},
        {"behind", {-60.0f, 20.0f}, false},
        {"on the base line", {60.0f, 0.0f}, false},
        {"below", {60.0f, -10.0f}, false},
        {"out of range", {170.0f, 20.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(crab.IsTargetWithinRange(crab.GetObject().Position2D() + c.offset), c.inRange);
    }
    crab.m_Enemy->Flip(false);
    EXPECT_TRUE(crab.IsTargetWithinRange(crab.GetObject().Position2D() + engine::Vec2{-60.0f, 20.0f})) << "mirrored";
    camera.GetObject().SetPosition(engine::Vec3{3000.0f, 150.0f, -10.0f});
    EXPECT_FALSE(crab.IsTargetWithinRange(crab.GetObject().Position2D() + engine::Vec2{-60.0f, 20.0f})) << "off screen";
}

TEST_F(GiantCrabTest, OnlyBubblesWithAListedContentAreSnapped)
{
    Bubble::RegisterTemplate();
    GiantCrab& crab = Crab(300.0f);
    crab.m_ItemsToSnap = {Bubble::ItemInside::RedGem};
    StepFixed();
    engine::SceneObject& cog = engine::Templates::Instantiate(Bubble::kTemplate, {340.0f, 130.0f, 0.0f});
    cog.GetComponent<Bubble>()->m_ItemInside = Bubble::ItemInside::Cog;
    StepFixed(5);
    EXPECT_EQ(crab.GetNearestBubble(), nullptr);
    engine::SceneObject& gem = engine::Templates::Instantiate(Bubble::kTemplate, {360.0f, 140.0f, 0.0f});
    gem.GetComponent<Bubble>()->m_ItemInside = Bubble::ItemInside::RedGem;
    StepFixed(5);
    EXPECT_EQ(crab.GetNearestBubble(), gem.GetComponent<Bubble>());
}

// A crab placed mirrored walks left, and its reset brings back the start direction and facing.
TEST_F(GiantCrabTest, TheResetBringsBackTheStartDirection)
{
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        GiantCrab& crab = Crab(300.0f, mirrored);
        StepFixed();
        EXPECT_EQ(crab.m_WalkingRight, !mirrored);
        crab.m_WalkingRight = mirrored;
        crab.m_Enemy->Flip(mirrored);
        crab.m_State = GiantCrab::STATE::ATTACK;
        crab.m_AttackDistance = 40.0f;
        crab.OnReset();
        EXPECT_EQ(crab.m_State, GiantCrab::STATE::STAND);
        EXPECT_EQ(crab.m_WalkingRight, !mirrored);
        EXPECT_EQ(crab.FacingRight(), !mirrored);
        EXPECT_FLOAT_EQ(crab.m_AttackDistance, 0.0f);
        engine::Destroy(&crab.GetObject());
        StepFixed();
    }
}

// Electrocution with the claw out pulls it in at twice the retract speed a step, holding while the
// crab is paused, then plays "electrocute"; with the claw in it plays at once.
TEST_F(GiantCrabTest, ElectrocutionRetractsTheClawAtTwiceTheSpeedFirst)
{
    GiantCrab& crab = Crab(300.0f);
    StepFixed();
    crab.m_State = GiantCrab::STATE::ATTACK;
    crab.m_AttackDistance = 60.0f;
    crab.DelayedElectrocute();
    EXPECT_FLOAT_EQ(crab.m_AttackDistance, 60.0f - 2.0f * crab.m_RetractSpeed);
    StepFixed();
    EXPECT_FLOAT_EQ(crab.m_AttackDistance, 60.0f - 4.0f * crab.m_RetractSpeed);
    crab.OnDeactivate();
    StepFixed(5);
    EXPECT_FLOAT_EQ(crab.m_AttackDistance, 60.0f - 4.0f * crab.m_RetractSpeed) << "paused";
    crab.OnActivate();
    for (int i = 0; i < 10 && crab.m_Enemy->m_Anim->GetCurrentAnimation() != "electrocute"; ++i) StepFixed();
    EXPECT_EQ(crab.m_Enemy->m_Anim->GetCurrentAnimation(), "electrocute");
    EXPECT_FLOAT_EQ(crab.m_AttackDistance, 0.0f);
    EXPECT_EQ(crab.m_State, GiantCrab::STATE::STAND);
}

// A hero in front and above, within the reacting zone: the crab aims, shoots the claw out to its
// furthest and pulls it back, then cools down.
TEST_F(GiantCrabTest, AHeroInReachDrawsTheClawOutAndBack)
{
    GiantCrab& crab = Crab(300.0f);
    StepFixed();
    HeroAt({380.0f, kCrabFloorTop + 30.0f});
    crab.m_Enemy->m_WithinReactingZone = true;
    crab.m_State = GiantCrab::STATE::WALK;
    float furthest = 0.0f;
    bool retracted = false;
    for (int i = 0; i < 400 && !retracted; ++i) {
        crab.m_Enemy->m_WithinReactingZone = true;
        StepFixed();
        furthest = std::max(furthest, crab.m_AttackDistance);
        retracted = crab.m_State == GiantCrab::STATE::RETRACTED;
    }
    EXPECT_TRUE(retracted);
    EXPECT_FLOAT_EQ(furthest, crab.m_MaxAttackDistance);
    EXPECT_GT(crab.m_AttackDirection.y, 0.0f) << "aimed up at the hero";
}

// A crab placed on a wall or ceiling with nothing under its feet is set upright, but not while its
// claw is out.
TEST_F(GiantCrabTest, ARotatedCrabWithoutGroundIsSetUprightUnlessItsClawIsOut)
{
    struct Case {
        const char* what;
        GiantCrab::STATE state;
        bool upright;
    };
    const Case cases[] = {
        {"standing", GiantCrab::STATE::STAND, true},
        {"claw out", GiantCrab::STATE::ATTACK, false},
        {"pulling in", GiantCrab::STATE::RETRACT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GiantCrab& crab = Crab(300.0f);
        crab.GetObject().SetPosition(engine::Vec3{300.0f, 400.0f, 0.0f});   // in the air
        crab.m_Enemy->m_Rotation = 90;
        crab.GetObject().SetLocalRotation(90.0f);
        crab.m_State = c.state;
        crab.m_AttackDistance = c.state == GiantCrab::STATE::STAND ? 0.0f : 100.0f;
        crab.m_PauseClawMove = true;
        crab.OnPhysicsUpdate();
        EXPECT_EQ(crab.m_Enemy->m_Rotation == 0, c.upright);
        EXPECT_EQ(crab.GetObject().LocalRotation() == 0.0f, c.upright);
        engine::Destroy(&crab.GetObject());
        StepFixed();
    }
}

// An early pull-back with a delay holds the claw where it is for the delay, then pulls it in.
TEST_F(GiantCrabTest, AnEarlyRetractionWithADelayHoldsTheClawFirst)
{
    GiantCrab& crab = Crab(300.0f);
    StepFixed();
    crab.m_State = GiantCrab::STATE::ATTACK;
    crab.m_AttackDistance = 50.0f;
    crab.RetractClaw(0.2f);
    EXPECT_EQ(crab.m_State, GiantCrab::STATE::RETRACT);
    StepFixed(5);
    EXPECT_FLOAT_EQ(crab.m_AttackDistance, 50.0f) << "held";
    StepFixed(8);
    EXPECT_LT(crab.m_AttackDistance, 50.0f);
    crab.RetractClaw(0.2f);   // only while extending
    EXPECT_FALSE(crab.m_PauseClawMove);
}
