#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/SwarmMarker.hpp"
#include "enemies/ground/walkers/DungBeetle.hpp"
#include "enemies/ground/diggers/OutHoleScript.hpp"
#include "enemies/ground/droids/Torpeeto.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "terrain/hazards/BoulderWithGravity.hpp"

namespace {
constexpr float kDungFloorTop = 100.0f;
constexpr float kDungRest = kDungFloorTop - DungBeetle::kPivotRest;   // a ball's root resting on the floor

class DungSwarmMember : public engine::Component, public ISwarmEnemy {};

// Dung balls on a long floor in the test level, the hero far away.
class DungBeetleTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        DungBeetle::RegisterTemplates();
        OutHoleScript::RegisterTemplate();
        Torpeeto::RegisterTemplate();
        StepFixed();   // the stage's start
        stage.m_Player = &hero;
        stage.m_CurrentLevel = &level;
        heroObject.SetPosition(engine::Vec3{2000.0f, 2000.0f, 0.0f});
        Block({0.0f, kDungFloorTop - 8.0f}, {4000.0f, 16.0f});
    }
    engine::SceneObject& Block(engine::Vec2 centre, engine::Vec2 size, std::string_view name = "wall")
    {
        engine::SceneObject& o = world.CreateObject(std::string(name));
        o.SetPosition(engine::Vec3{centre.x, centre.y, 0.0f});
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }
    DungBeetle& Ball(float x, bool right, std::string_view kind = DungBeetle::kTemplate)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(kind, {x, kDungRest, 0.0f});
        if (!right) o.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        DungBeetle& b = *o.GetComponent<DungBeetle>();
        b.Init({std::string(kind), &level, 0, 0, 0, false});
        return b;
    }
    engine::Collider& MeetingCollider(DungBeetle& b)
    {
        return *Utilities::GetChildByName(b.GetObject(), DungBeetle::OTHER_BEETLE_COL)->GetComponent<engine::Collider>();
    }
    static float Vx(const DungBeetle& b) { return b.m_Body->Velocity().x; }
    bool Gone(const engine::Handle<engine::SceneObject>& h) const { return !h.Get() || h.Get()->IsDestroyed(); }
};
} // namespace

// A placed ball waits below the camera's margin, then drives at its speed with its kill trigger on.
TEST_F(DungBeetleTest, ARidingBeetleDrivesTheBallAtItsSpeedWithTheKillTriggerOn)
{
    DungBeetle& b = Ball(200.0f, true);
    StepFixed(120);
    EXPECT_TRUE(b.m_Activated);
    EXPECT_NEAR(Vx(b), b.m_Speed, 0.5f);
    EXPECT_GT(b.GetObject().Position().x, 230.0f);
    ASSERT_TRUE(b.m_KillCollider->ActiveSelf());
    EXPECT_EQ(b.m_KillCollider->Tag(), StageController::KILL_ALL);
}

// The ball turns at a wall ahead; between two walls (a blocker behind too) it is wedged and keeps
// its facing; a swarm member is no wall.
TEST_F(DungBeetleTest, WallsTurnTheBallUnlessItIsWedgedOrTheWallIsASwarmMember)
{
    struct Case {
        const char* what;
        bool wallBehind;
        bool swarm;
        bool turns;
    };
    const Case cases[] = {
        {"wall ahead", false, false, true},
        {"wedged", true, false, false},
        {"swarm member ahead", false, true, false},
    };
    float x = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DungBeetle& b = Ball(x, true);
        engine::SceneObject& ahead = Block({x + 24.0f, kDungRest}, {8.0f, 60.0f});
        if (c.swarm) ahead.AddComponent<DungSwarmMember>();
        if (c.wallBehind) Block({x - 20.0f, kDungRest}, {20.0f, 60.0f});   // in the back probe's reach at the turn
        b.m_Body->SetVelocity({b.m_Speed, 0.0f});
        int turns = 0;
        for (int i = 0; i < 40; ++i) {
            const bool before = b.FacingRight();
            StepFixed();
            if (b.FacingRight() != before) ++turns;
        }
        EXPECT_EQ(turns, c.turns ? 1 : 0);
        x += 400.0f;
    }
}

// Three turns within the 50-step window after a fall destroy the ball (armoured beetle included);
// a ball that never fell turns for ever.
TEST_F(DungBeetleTest, QuickTurnsAfterAFallDestroyTheBallArmouredIncluded)
{
    struct Case {
        const char* what;
        std::string_view kind;
        float dropFrom;   // above the resting height
        bool destroyed;
    };
    const Case cases[] = {
        {"fell", DungBeetle::kTemplate, 40.0f, true},
        {"fell, armoured", "DungBeetle_Armoured", 40.0f, true},
        {"never fell", DungBeetle::kTemplate, 0.0f, false},
    };
    float x = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DungBeetle& b = Ball(x, true, c.kind);
        b.GetObject().SetPosition(engine::Vec3{x, kDungRest + c.dropFrom, 0.0f});
        Block({x - 20.0f, kDungRest + 40.0f}, {8.0f, 200.0f});
        Block({x + 40.0f, kDungRest + 40.0f}, {8.0f, 200.0f});
        const engine::Handle<engine::SceneObject> ball(&b.GetObject());
        int steps = 0;
        while (!Gone(ball) && steps < 400) {
            StepFixed();
            ++steps;
        }
        EXPECT_EQ(Gone(ball), c.destroyed) << steps << " steps";
        if (!Gone(ball)) {
            EXPECT_GT(b.m_NumFlipsInQuickSuccession, 2) << "it did turn quickly";
        }
        x += 400.0f;
    }
}

// Which ball a meeting destroys, whichever of the two hears it first; the other stops briefly.
TEST_F(DungBeetleTest, MeetingBallsFollowTheSizeAndRiderRules)
{
    struct Case {
        const char* what;
        std::string_view a, b;
        bool aRider, bRider;
        float aSpeed, bSpeed;
        bool aDestroyed, bDestroyed;
    };
    const Case cases[] = {
        {"big meets medium", DungBeetle::kBigTemplate, DungBeetle::kMediumTemplate, true, true, 20, 20, false, true},
        {"small meets medium", DungBeetle::kTemplate, DungBeetle::kMediumTemplate, true, false, 20, 0, true, false},
        {"two riders", DungBeetle::kTemplate, DungBeetle::kTemplate, true, true, 20, 20, true, true},
        {"rider meets a lone ball", DungBeetle::kTemplate, DungBeetle::kTemplate, true, false, 20, 0, true, true},
        {"fast lone ball meets a still one", DungBeetle::kTemplate, DungBeetle::kTemplate, false, false, 30, 0, false, true},
    };
    float x = 300.0f;
    for (const Case& c : cases) {
        for (bool aHearsFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (aHearsFirst ? ", a hears first" : ", b hears first"));
            DungBeetle& a = Ball(x, true, c.a);
            DungBeetle& b = Ball(x + 200.0f, false, c.b);
            StepFixed();
            for (auto [ball, rider] : {std::pair{&a, c.aRider}, std::pair{&b, c.bRider}}) {
                if (!rider) ball->m_Beetle = nullptr;
            }
            a.m_Body->SetVelocity({c.aSpeed, 0.0f});
            b.m_Body->SetVelocity({-c.bSpeed, 0.0f});
            if (aHearsFirst) {
                a.ProcessOnTriggerEnter2D(MeetingCollider(b));
                b.ProcessOnTriggerEnter2D(MeetingCollider(a));
            } else {
                b.ProcessOnTriggerEnter2D(MeetingCollider(a));
                a.ProcessOnTriggerEnter2D(MeetingCollider(b));
            }
            EXPECT_EQ(a.m_DeathTimer > 0, c.aDestroyed);
            EXPECT_EQ(b.m_DeathTimer > 0, c.bDestroyed);
            for (DungBeetle* survivor : {&a, &b}) {
                if (survivor->m_DeathTimer > 0) continue;
                EXPECT_TRUE(survivor->IsFreezedDeadOrDeactivated()) << "the survivor's hit-stop";
                EXPECT_FLOAT_EQ(Vx(*survivor), 0.0f);
            }
            engine::Destroy(&a.GetObject());
            engine::Destroy(&b.GetObject());
            StepFixed();
            x += 600.0f;
        }
    }
}

// The destruction starts once: one sorting shift, the flash, and the ball gone on its 13th step.
TEST_F(DungBeetleTest, DestroyMeTwiceDestroysOnceAndTheBallGoesOnItsThirteenthStep)
{
    DungBeetle& b = Ball(300.0f, true);
    StepFixed();
    const int start = b.m_StartSortingOrders[0];
    const engine::Handle<engine::SceneObject> ball(&b.GetObject());
    const engine::Handle<engine::SceneObject> beetle(&b.m_Beetle->GetObject());
    b.DestroyMe(false);
    b.DestroyMe(true);
    EXPECT_EQ(b.m_BallBackSprite->SortingOrder(), start - 10) << "the second call changes nothing";
    EXPECT_EQ(b.m_Beetle, nullptr) << "the riding beetle is killed off the ball";
    StepFixed(11);
    ASSERT_FALSE(Gone(ball));
    EXPECT_EQ(b.m_DeathTimer, 12);
    engine::RandomDrawRecorder draws;
    StepFixed();
    EXPECT_TRUE(Gone(ball));
    // Five pieces: variant, x, y, mirror, impulse x, impulse y, in that order.
    const std::pair<double, double> piece[] = {{0, 5}, {-16, 16}, {-16, 16}, {0, 2}, {-100, 100}, {170, 200}};
    ASSERT_EQ(draws.Count(), 30);
    for (int i = 0; i < 30; ++i) {
        const engine::DrawRecord& d = draws.Draws()[static_cast<size_t>(i)];
        EXPECT_EQ(d.kind, engine::DrawKind::RANGE_INT) << i;
        EXPECT_EQ(d.a, piece[i % 6].first) << i;
        EXPECT_EQ(d.b, piece[i % 6].second) << i;
    }
}

// Hits on the beetle: an armoured one shrugs off spikes, killing an ordinary one pops it off with a
// hop and the ball rolls on alone, harming only enemies.
TEST_F(DungBeetleTest, ArmouredBeetlesIgnoreSpikesAndAKilledBeetlePopsOff)
{
    DungBeetle& armoured = Ball(300.0f, true, "DungBeetle_Armoured");
    DungBeetle& plain = Ball(900.0f, true);
    StepFixed(40);
    DoDamage& spikes = MakeSource("spikes", {2000.0f, 0.0f, 0.0f}, StageController::KILL_ALL);
    spikes.m_IsSpike = true;
    Enemy& shell = *armoured.m_Beetle;
    EXPECT_FALSE(Hit(shell, 5.0f, &spikes));
    shell.Die(false, nullptr, &spikes, false);
    EXPECT_FALSE(shell.IsDead());
    EXPECT_EQ(armoured.m_Beetle, &shell);

    Enemy& rider = *plain.m_Beetle;
    const float before = Vx(plain);
    rider.TakeHit(false, 5.0f, nullptr, &hero, false, true, false, nullptr, nullptr);
    EXPECT_EQ(plain.m_Beetle, nullptr);
    EXPECT_EQ(rider.GetObject().Parent(), &levelObject);
    ASSERT_NE(rider.m_Body, nullptr);
    EXPECT_FLOAT_EQ(rider.m_Body->Velocity().y, 100.0f);
    EXPECT_GT(Vx(plain), before) << "pushed on in its motion";
    StepFixed(200);
    EXPECT_LT(std::abs(Vx(plain)), before) << "the lone ball slows down";
    EXPECT_EQ(plain.m_KillCollider->Tag(), StageController::KILL_ENEMIES);
}

// The hero's side swing sends a lone ball his way at 3 x its speed; another push within 20 steps is
// clamped to half the current speed before the lone ball's factor 1.5. A bop sends it away from him.
TEST_F(DungBeetleTest, TheHeroKicksALoneBallAndASecondPushIsClamped)
{
    DungBeetle& b = Ball(300.0f, true);
    StepFixed(30);
    b.m_Beetle = nullptr;
    b.m_Body->SetVelocity({});
    StepFixed(30);
    hero.m_GoingRight = false;
    heroObject.SetPosition(engine::Vec3{330.0f, kDungRest, 0.0f});
    b.m_Ball->ManualTrigger(false, &hero);
    StepFixed();
    EXPECT_FALSE(b.FacingRight());
    EXPECT_NEAR(Vx(b), -3.0f * b.m_Speed, 0.2f * b.m_Speed);
    StepFixed(5);
    const float current = std::abs(Vx(b));
    b.PushInDirection(2.0f * b.m_Speed, true, true);
    EXPECT_FLOAT_EQ(Vx(b), 1.5f * current * 0.5f);

    StepFixed(30);
    heroObject.SetPosition(engine::Vec3{b.GetObject().Position().x + 10.0f, kDungRest + 20.0f, 0.0f});
    b.OnBallHit({&hero, true, &heroObject, false, &b.m_Ball->GetObject()});
    EXPECT_FALSE(b.FacingRight()) << "away from the hero on its right";
    EXPECT_LT(Vx(b), 0.0f);
    EXPECT_TRUE(b.m_KeepGoing);
}

// A side kick on a lone ball standing still: the push's dust puff goes out toward the side the ball
// faced when kicked (2 beyond its random spread), and only then does the ball turn the hero's way.
TEST_F(DungBeetleTest, ASideKickPushesTheLoneBallBeforeTurningIt)
{
    pooltest::PoolScope pool(world, ::testing::TempDir(), {std::string(DungBeetle::DUST_PUFF_SMALL)});
    DungBeetle& b = Ball(300.0f, true);
    StepFixed(30);
    b.m_Beetle = nullptr;
    b.m_Body->SetVelocity({});
    StepFixed(30);
    ASSERT_FLOAT_EQ(Vx(b), 0.0f);
    hero.m_GoingRight = false;
    heroObject.SetPosition(engine::Vec3{330.0f, kDungRest, 0.0f});
    ASSERT_NE(b.m_Pivot, nullptr);
    const engine::Vec3 pivot = b.m_Pivot->Position();
    engine::RandomDrawRecorder draws;
    b.OnBallHit({&hero, false, &heroObject, false, &b.m_Ball->GetObject()});
    EXPECT_FALSE(b.FacingRight());
    EXPECT_LT(Vx(b), 0.0f);
    // The first spread drawn (-6 to 5) belongs to the push's puff.
    double spread = 0.0;
    bool found = false;
    for (const engine::DrawRecord& d : draws.Draws()) {
        if (d.a == -6.0 && d.b == 6.0) {
            spread = d.result;
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found);
    const float expectedX = pivot.x + b.m_Size * static_cast<float>(spread) + 2.0f;
    bool puffThere = false;
    auto it = pool.pool->objNames.find(std::string(DungBeetle::DUST_PUFF_SMALL) + "0");
    ASSERT_NE(it, pool.pool->objNames.end());
    for (const auto& h : it->second.objs) {
        if (!h || h->IsDestroyed() || !h->ActiveSelf()) continue;
        const engine::Vec3 at = h->Position();
        if (std::abs(at.x - expectedX) < 0.01f && std::abs(at.y - (pivot.y + 4.0f)) < 0.01f) puffThere = true;
    }
    EXPECT_TRUE(puffThere) << "expected a puff at x=" << expectedX;
}

// The ball's hit list: the mechanical drill and a falling boulder destroy it; other objects and
// sources without the hero do nothing.
TEST_F(DungBeetleTest, MechanicalDrillsAndBouldersDestroyTheBall)
{
    struct Case {
        const char* what;
        std::string_view name;
        bool boulder;
        bool destroyed;
    };
    const Case cases[] = {
        {"mechanical drill", DungBeetle::kMechanicalRidur, false, true},
        {"boulder", "rock", true, true},
        {"something else", "rock", false, false},
    };
    float x = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DungBeetle& b = Ball(x, true);
        engine::SceneObject& by = world.CreateObject(std::string(c.name));
        if (c.boulder) by.AddComponent<BoulderWithGravity>();
        b.OnBallHit({nullptr, false, &by, false, &b.m_Ball->GetObject()});
        EXPECT_EQ(b.m_DeathTimer > 0, c.destroyed);
        x += 300.0f;
    }
}

// A released ball starts activated behind the level's front layer, drives out of its hole without
// turning, and comes to the front once more than 24 units out; leaving behind the hole removes it.
TEST_F(DungBeetleTest, ABallReleasedFromAHolePassesOutAtDepthFourAndComesToTheFront)
{
    struct Case {
        const char* what;
        bool backwards;
        bool removed;
    };
    const Case cases[] = {{"out the front", false, false}, {"out the back", true, true}};
    float x = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& holeObject = engine::Templates::Instantiate(OutHoleScript::kTemplate, {x, kDungFloorTop, 0.0f});
        OutHoleScript& hole = *holeObject.GetComponent<OutHoleScript>();
        hole.m_IsInHole = false;
        hole.m_SpawnsBeetle = false;
        hole.Init({"Beetle_hole", &level, 0, 0, 0, false});
        hole.m_SpawnPosition->SetLocalPosition(engine::Vec3{0.0f, -DungBeetle::kPivotRest, 0.0f});
        engine::SceneObject* spawned = hole.SpawnBeetle();
        ASSERT_NE(spawned, nullptr);
        DungBeetle& b = *spawned->GetComponent<DungBeetle>();
        EXPECT_TRUE(b.m_SpawnedFromHole);
        EXPECT_TRUE(b.m_Activated);
        EXPECT_FLOAT_EQ(b.GetObject().Position().z, 4.0f);
        EXPECT_EQ(b.GetObject().Parent(), &levelObject);
        if (c.backwards) b.GetObject().SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        // A wall in the hole's back, which the ball must not turn at while leaving.
        if (!c.backwards) Block({x - 8.0f, kDungRest}, {8.0f, 60.0f});
        const engine::Handle<engine::SceneObject> ball(spawned);
        bool seenFront = false;
        for (int i = 0; i < 200 && !Gone(ball) && !seenFront; ++i) {
            StepFixed();
            if (!Gone(ball)) seenFront = b.GetObject().Position().z == 0.0f;
        }
        EXPECT_EQ(Gone(ball), c.removed);
        if (!c.removed) {
            EXPECT_TRUE(b.m_HasExitedOutHole);
            EXPECT_GE(b.GetObject().Position().x, x + 24.0f);
            EXPECT_TRUE(b.FacingRight()) << "no turn in the hole";
        }
        x += 600.0f;
    }
}

// A ball that rolls into an in-hole and out of the hole's far side is gone with its beetle.
TEST_F(DungBeetleTest, ABallRollingIntoAnInHoleVanishes)
{
    engine::SceneObject& holeObject = engine::Templates::Instantiate(OutHoleScript::kTemplate, {300.0f, kDungFloorTop, 0.0f});
    OutHoleScript& hole = *holeObject.GetComponent<OutHoleScript>();
    hole.m_SpawnsBeetle = false;   // an in-hole facing right: balls come from the right
    DungBeetle& b = Ball(380.0f, false);
    const engine::Handle<engine::SceneObject> ball(&b.GetObject());
    const engine::Handle<engine::SceneObject> beetle(&b.m_Beetle->GetObject());
    bool entered = false;
    for (int i = 0; i < 400 && !Gone(ball); ++i) {
        StepFixed();
        if (!Gone(ball) && b.m_HasEnteredInHole) {
            entered = true;
            EXPECT_FLOAT_EQ(b.GetObject().Position().z, 4.0f);
        }
    }
    EXPECT_TRUE(entered);
    EXPECT_TRUE(Gone(ball));
    EXPECT_TRUE(Gone(beetle));
}

// The level's reset brings a fresh, deactivated copy from the template its name and armour give,
// with its beetle only if the beetle still rode; a ball from a hole just vanishes.
TEST_F(DungBeetleTest, TheResetBringsBackAFreshBallWithItsBeetleOnlyIfItStillRode)
{
    struct Case {
        const char* what;
        std::string_view kind;
        bool beetleKilled;
    };
    const Case cases[] = {
        {"with beetle", DungBeetle::kMediumTemplate, false},
        {"beetle killed off", "DungBeetle_Big_Armoured", true},
    };
    float x = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DungBeetle& b = Ball(x, true, c.kind);
        StepFixed(40);
        if (c.beetleKilled) b.m_Beetle = nullptr;
        EXPECT_EQ(b.ResetTemplateName(), std::string(c.kind));
        const engine::Handle<engine::SceneObject> old(&b.GetObject());
        const float size = b.m_Size;
        b.OnReset();
        StepFixed();
        EXPECT_TRUE(Gone(old));
        DungBeetle* fresh = nullptr;
        for (DungBeetle* d : world.FindComponents<DungBeetle>(true)) {
            if (!d->GetObject().IsDestroyed() && std::abs(d->GetObject().Position().x - x) < 1.0f) fresh = d;
        }
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(fresh->m_ResetDeactivated);
        EXPECT_EQ(fresh->m_Beetle != nullptr, !c.beetleKilled);
        EXPECT_FLOAT_EQ(fresh->m_Size, size);
        x += 400.0f;
    }
    engine::SceneObject& holeObject = engine::Templates::Instantiate(OutHoleScript::kTemplate, {x, kDungFloorTop, 0.0f});
    OutHoleScript& hole = *holeObject.GetComponent<OutHoleScript>();
    hole.Init({"Beetle_hole", &level, 0, 0, 0, false});
    engine::SceneObject* spawned = hole.SpawnBeetle();
    ASSERT_NE(spawned, nullptr);
    const engine::Handle<engine::SceneObject> released(spawned);
    spawned->GetComponent<DungBeetle>()->OnReset();
    StepFixed();
    EXPECT_TRUE(Gone(released));
}

// A charging torpeeto that rams a lone dung ball (its kill trigger off) destroys it and is stunned.
TEST_F(DungBeetleTest, AChargingTorpeetoDestroysTheBallItRams)
{
    DungBeetle& b = Ball(400.0f, false);
    b.m_Beetle = nullptr;
    engine::SceneObject& o = engine::Templates::Instantiate(Torpeeto::kTemplate, {340.0f, kDungFloorTop, 0.0f});
    Torpeeto& t = *o.GetComponent<Torpeeto>();
    t.m_GroundDetection = nullptr;
    t.m_Enemy->m_Body->SetGravityScale(0.0f);
    t.m_Enemy->Init(&level, false);
    t.m_Enemy->Flip(true);
    StepFixed();
    t.m_Enemy->m_Anim->PlayAnimation(Torpeeto::CHARGE, true);
    t.m_Vel = t.m_ChargeSpeed;
    for (int i = 0; i < 60 && b.m_DeathTimer == 0; ++i) StepFixed();
    EXPECT_GT(b.m_DeathTimer, 0);
    EXPECT_TRUE(t.IsStunning());
}

// The ball breaks to "kill all" sources though only the hero breaks other hittable objects that way:
// the mechanical drill's touch reaches the hit list and destroys it.
TEST_F(DungBeetleTest, AMechanicalDrillTouchingTheBallDestroysIt)
{
    DungBeetle& b = Ball(300.0f, true);
    b.m_Speed = 0.0f;
    StepFixed();
    ASSERT_TRUE(b.m_Ball->m_BrokenByVazoviOnly);
    MakeSource(std::string(DungBeetle::kMechanicalRidur), {300.0f, kDungRest, 0.0f}, StageController::KILL_ALL);
    StepFixed(3);
    EXPECT_GT(b.m_DeathTimer, 0);
}

// A beetle killed outright (not through a hit: a touch that kills without a source) or taken away
// leaves its ball rolling alone; the ball never reaches for the gone beetle.
TEST_F(DungBeetleTest, ABeetleKilledOutrightOrRemovedLeavesTheBallAlone)
{
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "killed outright");
        DungBeetle& b = Ball(300.0f + (removed ? 600.0f : 0.0f), true);
        StepFixed(20);
        Enemy& beetle = *b.m_Beetle;
        if (removed) {
            engine::Destroy(&beetle.GetObject());
        } else {
            beetle.Die(false, nullptr, nullptr, false);
        }
        StepFixed(60);
        EXPECT_EQ(b.m_Beetle, nullptr);
        b.DoBounce(3.0f);
        b.DestroyMe(false);
        StepFixed(15);
    }
}
