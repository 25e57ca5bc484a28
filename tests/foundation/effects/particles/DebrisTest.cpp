/*
 * Runs debris, warning grit and the movement helpers around them through fixed steps, and checks
 * when they shrink, shed dust, leave the view or go back to their pool. Debris and grit are
 * configured while inactive and then enabled, because enabling resets their state and, for grit,
 * makes its first random draw. Collisions are delivered by direct call, so the tests choose the
 * exact step at which one happens. Dust comes from a pool shared by the cases of a test, so puffs
 * are handed back between cases to keep the live counts right. Pooled objects are expected to be
 * deactivated, not destroyed, which lets a test inspect them afterwards.
 */
#include <cmath>
#include <optional>
#include <vector>

#include "FakeStage.hpp"
#include "effects/EffectsTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/effects/motion/FallsThroughWallsOnOverlap.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/effects/motion/SimpleFallMovement.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/links/ICanTeleport.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {

// Scale factor per shrinking step. Fifteen of them leave 0.85^15, about 0.087 of the full size.
constexpr float kShrink = 0.85f;

class DebrisTest : public effects_test::EffectsFixture {
protected:
    // Builds the debris inactive so that lifetime and shrink setting are in place before it is
    // enabled. A lifetime of 0 means unlimited. Tests that need a body or collider from the start
    // build their object by hand.
    Debris& MakeDebris(int lifeTime, bool shrink = true)
    {
        engine::SceneObject& o = world.CreateObject("debris");
        o.SetActive(false);
        o.AddComponent<engine::SpriteRenderer>();
        Debris& d = o.AddComponent<Debris>();
        d.m_LifeTime = lifeTime;
        d.m_ShrinkBeforeDestroying = shrink;
        o.SetActive(true);
        return d;
    }
    // An empty collision is enough, because the outcomes checked here depend on the debris's own
    // age and settings and not on what it hit.
    void Collide(Debris& d) { d.OnCollisionEnter(engine::Collision{}); }
};

// Smallest holder of the teleport flag, so a test can see another component on the same object
// switch it.
class Teleporter : public engine::Component, public ICanTeleport {
public:
    void SetCanTeleport(bool canTeleport) override { m_Can = canTeleport; }
    bool CanTeleport() const override { return m_Can; }
    bool m_Can = true;
};

} // namespace

TEST_F(DebrisTest, SimpleFallWithoutGravityKeepsItsVelocity)
{
    engine::SceneObject& o = world.CreateObject("dust");
    SimpleFallMovement& fall = o.AddComponent<SimpleFallMovement>();
    fall.SetVel({2.0f, 1.0f});
    fall.ApplyGravity = false;
    // Three steps at 2 give x = 6, so the velocity is a distance per step, not per second.
    StepFixed(3);
    EXPECT_EQ(fall.m_Vel, Vec2(2.0f, 1.0f));
    EXPECT_NEAR(o.Position().x, 6.0f, 1e-4);
    fall.ApplyGravity = true;
    // One step with gravity damps the sideways speed to 2 * 0.98 = 1.96 and lowers the vertical
    // one to 1 - 0.15 = 0.85.
    StepFixed(1);
    EXPECT_NEAR(fall.m_Vel.x, 2.0f * 0.98f, 1e-5);
    EXPECT_NEAR(fall.m_Vel.y, 1.0f - 0.15f, 1e-5);
}

// Lifetime 70: the last 15 steps shrink by 0.85 each, and the debris is gone at step 70.
TEST_F(DebrisTest, SeventyStepsShrinkFromFiftyFiveAndGoAtSeventy)
{
    Debris& d = MakeDebris(70);
    engine::SceneObject& o = d.GetObject();
    // 70 - 15 = 55, so step 54 is the last one at full size.
    StepFixed(54);
    EXPECT_FALSE(d.m_Shrinking);
    EXPECT_FLOAT_EQ(o.LocalScale().y, 1.0f);
    StepFixed(1);
    EXPECT_TRUE(d.m_Shrinking);
    EXPECT_FLOAT_EQ(o.LocalScale().y, kShrink);
    // Step 69: the fifteenth shrink has been applied and the object is still there.
    StepFixed(14);
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_NEAR(o.LocalScale().y, std::pow(kShrink, 15.0f), 1e-5);
    StepFixed(1);
    EXPECT_FALSE(o.ActiveSelf()) << "pooled debris is deactivated at its lifetime";

    // The same object is used again, as a pool would do; both the timer and the scale must start
    // afresh.
    o.SetActive(true);
    EXPECT_EQ(d.m_Timer, 0);
    EXPECT_FLOAT_EQ(o.LocalScale().y, 1.0f) << "enabling undoes the shrinking";
}

TEST_F(DebrisTest, CollisionsByLifetimeAndShrinkSetting)
{
    // A collision removes debris that may not shrink and starts the shrinking of debris that has a
    // lifetime. Debris with neither a lifetime nor the no-shrink setting ignores it.
    struct Case {
        const char* name;
        int lifeTime;
        bool shrinkBeforeDestroying;
        int stepsBefore;
        bool removed;
        bool shrinking;
    };
    const Case kCases[] = {
        {"unlimited, shrinking: nothing", 0, true, 100, false, false},
        {"unlimited, no shrinking: removed", 0, false, 100, true, false},
        {"early in life: starts shrinking", 70, true, 10, false, true},
        {"limited, no shrinking: removed", 70, false, 10, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Debris& d = MakeDebris(c.lifeTime, c.shrinkBeforeDestroying);
        StepFixed(c.stepsBefore);
        // Guards the case itself: shrinking seen after the collision must have been caused by it.
        EXPECT_FALSE(d.m_Shrinking);
        Collide(d);
        EXPECT_EQ(!d.GetObject().ActiveSelf(), c.removed);
        EXPECT_EQ(d.m_Shrinking, c.shrinking);
        engine::DestroyImmediate(&d.GetObject());
    }
}

TEST_F(DebrisTest, ACollisionInTheLastFifteenStepsChangesNothing)
{
    Debris& d = MakeDebris(70);
    engine::SceneObject& o = d.GetObject();
    engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
    engine::CircleCollider& col = o.AddComponent<engine::CircleCollider>();
    // The optimisation is asked for, so that its absence after the collision shows that the
    // collision was ignored and not merely that the setting was off.
    d.m_OptimiseShrinkCollisions = true;
    // Step 60 is past 55, so the debris is already shrinking from age.
    StepFixed(60);
    const Vec3 scale = o.LocalScale();
    Collide(d);
    EXPECT_FALSE(d.m_HasOptimisedShrinkCollisions);
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_EQ(o.GetComponent<engine::CircleCollider>(), &col);
    EXPECT_EQ(o.LocalScale(), scale);
    EXPECT_TRUE(o.ActiveSelf());
}

// The optimisation drops the collider and freezes the body; disabling puts back the collider it had
// (radius, offset, trigger and enabled state), not a default one.
TEST_F(DebrisTest, TheOptimisedShrinkIsUndoneOnDisable)
{
    // Built by hand because the body and the collider must exist before the debris is enabled.
    // Radius and offset get unusual values, so a default collider put back by mistake would fail
    // the checks at the end.
    engine::SceneObject& o = world.CreateObject("beetle dirt");
    o.SetActive(false);
    o.AddComponent<engine::SpriteRenderer>();
    engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
    engine::CircleCollider& col = o.AddComponent<engine::CircleCollider>();
    col.SetRadius(3.5f);
    col.SetOffset({1.0f, -2.0f});
    Debris& d = o.AddComponent<Debris>();
    d.m_ActivateColliderRandomValue = 1.0f;   // the collider always comes on at step 10
    o.SetActive(true);
    // Set after enabling, as an owner does, because disabling the debris clears the flag.
    d.m_OptimiseShrinkCollisions = true;
    StepFixed(10);
    ASSERT_TRUE(col.IsEnabled());
    // A nonzero velocity, so that the zero expected after the collision proves the body was
    // stopped.
    body.SetVelocity({30.0f, -40.0f});
    Collide(d);
    EXPECT_TRUE(d.m_HasOptimisedShrinkCollisions);
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_EQ(body.Velocity(), Vec2());
    // The collider is looked for one step after the collision and not at once.
    StepFixed(1);
    EXPECT_EQ(o.GetComponent<engine::CircleCollider>(), nullptr);

    o.SetActive(false);
    EXPECT_FALSE(d.m_HasOptimisedShrinkCollisions);
    EXPECT_FALSE(d.m_OptimiseShrinkCollisions) << "the owner sets it again after each creation";
    EXPECT_FALSE(body.IsKinematic());
    // Fetched anew, since the collider that col referred to has been removed and that reference
    // must not be used again.
    const engine::CircleCollider* back = o.GetComponent<engine::CircleCollider>();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->Radius(), 3.5f);
    EXPECT_EQ(back->Offset(), Vec2(1.0f, -2.0f));
    EXPECT_TRUE(back->IsEnabled());
}

TEST_F(DebrisTest, TheFallSpeedCapKeepsTheSidewaysSpeed)
{
    Debris& d = MakeDebris(0);
    engine::Rigidbody& body = d.GetObject().AddComponent<engine::Rigidbody>();
    // Gravity is off so that the cap alone can change the velocity. The fall of 400 is cut to 225
    // while x stays at 12.
    body.SetGravityScale(0.0f);
    d.m_HasMaxFallingSpeed = true;
    body.SetVelocity({12.0f, -400.0f});
    StepFixed(1);
    EXPECT_FLOAT_EQ(body.Velocity().y, -225.0f);
    EXPECT_FLOAT_EQ(body.Velocity().x, 12.0f);
}

TEST_F(DebrisTest, OffScreenDebrisGoesOnlyBeyondItsMargin)
{
    CameraController& camera = Camera();
    const Vec3 c = camera.GetObject().Position();
    Debris& d = MakeDebris(0);
    d.m_DestroyWhenOffscreen = true;
    // The margin is 15 beyond the edge of the view: 14 outside stays and 16 outside goes. WIDTH is
    // measured from the centre of the view, so it is half the view's width.
    d.GetObject().SetPosition(Vec3{c.x + camera.WIDTH + 14.0f, c.y, 0.0f});
    StepFixed(1);
    EXPECT_TRUE(d.GetObject().ActiveSelf());
    d.GetObject().SetPosition(Vec3{c.x + camera.WIDTH + 16.0f, c.y, 0.0f});
    StepFixed(1);
    EXPECT_FALSE(d.GetObject().ActiveSelf());
}

namespace {

class WarningDebrisTest : public DebrisTest {
protected:
    // A seed whose first draw after the enabling flip makes the dust chance come true.
    static int32_t SeedWithDustAtOnce()
    {
        // Repeats the order of the grit's own draws: the flip first, then the chance, which must
        // exceed 0.6. If the grit drew in another order the seed found here would no longer fit.
        // The search leaves the generator advanced, so the caller has to seed it again.
        for (int32_t seed = 1;; ++seed) {
            engine::Random::InitState(seed);
            engine::Random::Range(0, 2);
            if (engine::Random::Value() > 0.6f) return seed;
        }
    }
    // Returns the grit still inactive, so the caller can set the fall rate before enabling it.
    // With no acceleration the fall is the same in each step, which lets the cases work out
    // distances from step counts.
    WarningDebris& MakeGrit(float y)
    {
        engine::SceneObject& o = world.CreateObject("grit");
        o.SetActive(false);
        o.SetPosition(Vec3{Camera().GetObject().Position().x, y, 0.0f});
        WarningDebris& w = o.AddComponent<WarningDebris>();
        w.m_FallAccel = 0.0f;
        return w;
    }
    // Steps until the grit leaves the view; the steps at which a dust puff came.
    std::vector<int> DustSteps(WarningDebris& w, pooltest::PoolScope& pool, int maxSteps)
    {
        // A puff is noticed as a change in m_TotalSpawned after a step, and the step number is
        // stored counting from 1. The loop also ends when the grit deactivates itself.
        std::vector<int> steps;
        int last = 0;
        for (int i = 1; i <= maxSteps && w.GetObject().ActiveSelf(); ++i) {
            StepFixed(1);
            if (w.m_TotalSpawned != last) steps.push_back(i);
            last = w.m_TotalSpawned;
        }
        // Puffs still live in the pool must match the steps recorded, so none may be left from an
        // earlier case and none may have gone back during the run.
        EXPECT_EQ(pool.Live(std::string(WarningDebris::kWarningDust)), static_cast<int>(steps.size()));
        return steps;
    }
};

} // namespace

TEST_F(WarningDebrisTest, DustComesAtOnceThenWithGapsGrowingByFour)
{
    pooltest::PoolScope pool(world, PoolDir("dust"), {std::string(WarningDebris::kWarningDust)});
    ASSERT_NE(pool.pool, nullptr);
    const float top = Camera().GetScreenTop();
    const int32_t seed = SeedWithDustAtOnce();
    // Seeded again after the search. Nothing may draw between here and SetActive(true), or the
    // flip and the chance would get other values.
    engine::Random::InitState(seed);
    WarningDebris& w = MakeGrit(top - 1.0f);
    w.SetFallRate(0.5f);
    w.GetObject().SetActive(true);
    EXPECT_FLOAT_EQ(w.m_Vel.y, 0.5f);
    const std::vector<int> steps = DustSteps(w, pool, 2000);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], 1) << "the first puff may come at the first step in the dust zone";
    // The gap before puff k is at least 4k steps: 4, then 8, then 12. It is a lower bound, because
    // a puff still has to win its chance once the gap is over.
    for (size_t k = 1; k < steps.size(); ++k) {
        EXPECT_GE(steps[k] - steps[k - 1], static_cast<int>(4 * k)) << "puff " << k;
    }
    EXPECT_FALSE(w.GetObject().ActiveSelf()) << "back to the pool below the view";
}

TEST_F(WarningDebrisTest, NoDustAboveTheViewNorInItsLowerPartUnlessAlways)
{
    pooltest::PoolScope pool(world, PoolDir("dust_zone"), {std::string(WarningDebris::kWarningDust)});
    const float top = Camera().GetScreenTop();
    const float bottom = Camera().GetScreenBottom();
    struct Case {
        const char* name;
        float startY;
        bool always;
        int steps;
        bool dust;
    };
    // 30 % of the view's height above its bottom edge, which is inside the lower 35 % where dust
    // stops.
    const float lowStart = bottom + 0.3f * (top - bottom);
    const Case kCases[] = {
        {"above the view", top + 200.0f, false, 300, false},
        {"in the lower 35 %", lowStart, false, 60, false},
        {"in the lower 35 %, always", lowStart, true, 60, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WarningDebris& w = MakeGrit(c.startY);
        w.SetFallRate(0.5f);
        w.GetObject().SetActive(true);
        // Set after enabling and for the current use alone, since disabling clears it.
        w.AlwaysSpawnDust = c.always;
        // Grit that starts above the view is stopped two steps before it reaches the top edge: 200
        // / 0.5 - 2 = 398 steps. Other starts use the case's own count.
        const float gap = c.startY - top;
        const int steps = c.startY > top ? static_cast<int>(gap / 0.5f) - 2 : c.steps;
        DustSteps(w, pool, steps);
        EXPECT_EQ(w.m_TotalSpawned > 0, c.dust);
        w.GetObject().SetActive(false);
        EXPECT_FALSE(w.AlwaysSpawnDust) << "disabling clears the flag";
        engine::DestroyImmediate(&w.GetObject());
        // Hands the puffs back so that DustSteps finds none live from this case when the next one
        // counts.
        pool.pool->ReturnParticlesToPoolByName({std::string(WarningDebris::kWarningDust)});
    }
}

namespace {
// Lets a test choose the level that the code under test sees as current.
class RoomStage : public stage_test::FakeStage {
public:
    ILevelLink* CurrentLevel() const override { return current; }
    ILevelLink* current = nullptr;
};
// Makes the boss answer a plain field, so one level object can play each room of the table.
class RoomLevel : public stage_test::FakeLevel {
public:
    bool IsBossLevel() const override { return boss; }
    bool boss = false;
};
} // namespace

// Boss levels shed no dust unless they are vaults or endless towers (where the gaps grow by 8), or the
// grit always sheds.
TEST_F(WarningDebrisTest, BossLevelsShedDustOnlyInVaultsTowersOrWhenAlways)
{
    pooltest::PoolScope pool(world, PoolDir("dust_rooms"), {std::string(WarningDebris::kWarningDust)});
    RoomStage stage;
    RoomLevel& level = world.CreateObject("level").AddComponent<RoomLevel>();
    stage.current = &level;
    const float top = Camera().GetScreenTop();
    struct Case {
        const char* name;
        bool boss;
        int room;
        bool always;
        bool dust;
        int gapPerPuff;
    };
    // The last column is the growth of the gap: in the endless tower puff k waits at least 8k
    // steps, elsewhere 4k.
    const Case kCases[] = {
        {"plain level", false, 0, false, true, 4},
        {"boss level", true, 0, false, false, 4},
        {"boss vault", true, ILevelLink::kVaultRoom, false, true, 4},
        {"boss endless tower", true, ILevelLink::kEndlessTowerRoom, false, true, 8},
        {"boss, always", true, 0, true, true, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The level is set up before the grit is enabled, so the grit meets the right room from
        // its start.
        level.boss = c.boss;
        level.specialType = c.room;
        WarningDebris& w = MakeGrit(top - 1.0f);
        w.SetFallRate(0.2f);
        w.GetObject().SetActive(true);
        w.AlwaysSpawnDust = c.always;
        const std::vector<int> steps = DustSteps(w, pool, 400);
        EXPECT_EQ(!steps.empty(), c.dust);
        // Runs over no pairs when there is no dust, so the cases without dust rest on the check
        // above it.
        for (size_t k = 1; k < steps.size(); ++k) EXPECT_GE(steps[k] - steps[k - 1], static_cast<int>(c.gapPerPuff * k));
        engine::DestroyImmediate(&w.GetObject());
        pool.pool->ReturnParticlesToPoolByName({std::string(WarningDebris::kWarningDust)});
    }
}

TEST_F(DebrisTest, FallingThroughWallsInOpenAirKeepsTheCollidersOn)
{
    engine::SceneObject& o = world.CreateObject("drop");
    o.SetActive(false);
    engine::CircleCollider& col = o.AddComponent<engine::CircleCollider>();
    Teleporter& tp = o.AddComponent<Teleporter>();
    FallsThroughWallsOnOverlap& f = o.AddComponent<FallsThroughWallsOnOverlap>();
    // Lists the colliders the component switches; it is filled in before enabling, because the
    // overlap is tested then.
    f._cols = {&col};
    o.SetActive(true);
    EXPECT_FALSE(f.m_DoReenable);
    EXPECT_TRUE(f.CollisonEnabled);
    EXPECT_TRUE(col.IsEnabled());
    EXPECT_TRUE(tp.CanTeleport());

    // Inside a wall: colliders off and no portals until clear.
    engine::SceneObject& wall = world.CreateObject("wall");
    wall.AddComponent<engine::CircleCollider>().SetRadius(20.0f);
    // The wall now overlaps the drop at the origin, and switching off and on repeats the test made
    // on enabling.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_TRUE(f.m_DoReenable);
    EXPECT_FALSE(f.CollisonEnabled);
    EXPECT_FALSE(col.IsEnabled());
    EXPECT_FALSE(tp.CanTeleport());
    // 100 units away is well clear of the wall's radius of 20, so one step is enough to restore
    // colliders and portals.
    o.SetPosition(Vec3{100.0f, 0.0f, 0.0f});
    StepFixed(1);
    EXPECT_FALSE(f.m_DoReenable);
    EXPECT_TRUE(col.IsEnabled());
    EXPECT_TRUE(tp.CanTeleport());
}

// At 50 steps per second a half-second delay holds the checks for about 25 steps.
TEST_F(DebrisTest, RemoveOutOfScreenWaitsForItsDelay)
{
    CameraController& camera = Camera();
    engine::SceneObject& o = world.CreateObject("offscreen");
    o.SetActive(false);
    o.SetPosition(Vec3{camera.GetObject().Position().x + camera.WIDTH + 50.0f, 0.0f, 0.0f});
    RemoveOutOfScreen& r = o.AddComponent<RemoveOutOfScreen>();
    // As a pool object it is deactivated and not destroyed, so the loop can go on asking it
    // whether it is active.
    r.m_PoolObject = true;
    r.m_DelayInSeconds = 0.5f;
    o.SetActive(true);
    int steps = 0;
    while (o.ActiveSelf() && steps < 100) {
        StepFixed(1);
        ++steps;
    }
    // 0.5 seconds * 50 steps = 25; up to two more are allowed for the step on which the delay
    // starts and ends.
    EXPECT_GE(steps, 25);
    EXPECT_LE(steps, 27);
}

TEST_F(DebrisTest, RemoveOutOfScreenSideRules)
{
    CameraController& camera = Camera();
    const Vec3 c = camera.GetObject().Position();
    struct Case {
        const char* name;
        Vec2 offset;   // from the camera, in half views
        bool horizontally;
        bool vertically;
        bool padding;
        bool removed;
    };
    // An offset of 1 is the edge of the view, so 1.2 is outside and 0.5 inside. The two "only"
    // settings ignore the other direction: with horizontal removal alone, an object 1.5 half views
    // below the camera stays.
    const Case kCases[] = {
        {"right of the view", {1.2f, 0.0f}, false, false, false, true},
        {"inside", {0.5f, 0.5f}, false, false, false, false},
        {"below, only horizontally", {0.0f, -1.5f}, true, false, false, false},
        {"right, only vertically", {1.5f, 0.0f}, false, true, false, false},
        {"padded: right, only vertically", {1.5f, 0.0f}, false, true, true, false},
        {"padded: below", {0.0f, -1.5f}, false, false, true, true},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        engine::SceneObject& o = world.CreateObject("offscreen");
        o.SetPosition(Vec3{c.x + k.offset.x * camera.WIDTH, c.y + k.offset.y * camera.HEIGHT, 0.0f});
        RemoveOutOfScreen& r = o.AddComponent<RemoveOutOfScreen>();
        r.m_PoolObject = true;
        r.m_OnlyRemoveHorizontally = k.horizontally;
        r.m_OnlyRemoveVertically = k.vertically;
        r.m_UsePaddingWithPosition = k.padding;
        StepFixed(1);
        EXPECT_EQ(!o.ActiveSelf(), k.removed);
        engine::DestroyImmediate(&o);
    }
}

// Grit enabled inside a look-only scope flips and sheds dust on the system generator, so bits made
// in numbers the run does not choose leave the run's draws alone; grit enabled outside one (or the
// same grit re-enabled later) draws on the run's generator as before.
TEST_F(WarningDebrisTest, LookOnlyGritTakesNoneOfTheRunsDraws)
{
    pooltest::PoolScope pool(world, PoolDir("dust_look"), {std::string(WarningDebris::kWarningDust)});
    const float top = Camera().GetScreenTop();
    struct Case {
        const char* name;
        bool inScope;
        bool lookOnly;
    };
    const Case kCases[] = {{"in a scope", true, true}, {"after the scope", false, false}};
    WarningDebris* reused = nullptr;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WarningDebris& w = MakeGrit(top - 1.0f);
        w.SetFallRate(0.2f);
        // Starts recording before the grit is enabled, so the flip made on enabling is counted
        // too.
        engine::RandomDrawRecorder draws;
        {
            // Optional, so one block serves both cases. The scope ends at the closing brace,
            // before any step is run, which shows that the grit remembers the choice made when it
            // was enabled.
            std::optional<WarningDebris::LookOnlyScope> scope;
            if (c.inScope) scope.emplace();
            w.GetObject().SetActive(true);
        }
        EXPECT_EQ(w.IsLookOnly(), c.lookOnly);
        w.AlwaysSpawnDust = true;
        const std::vector<int> steps = DustSteps(w, pool, 200);
        EXPECT_FALSE(steps.empty()) << "it sheds dust either way";
        // The two sides must agree: no recorded draws for look-only grit, and at least one for
        // ordinary grit.
        EXPECT_EQ(draws.Count() == 0, c.lookOnly) << draws.Count() << " draws of the run's generator";
        if (c.inScope) {
            // The look-only grit is kept, switched off, for the reuse check after the loop; the
            // other one is destroyed.
            reused = &w;
            w.GetObject().SetActive(false);
        } else {
            engine::DestroyImmediate(&w.GetObject());
        }
        pool.pool->ReturnParticlesToPoolByName({std::string(WarningDebris::kWarningDust)});
    }
    // Handed out again with no scope, the look-only grit is ordinary grit.
    ASSERT_NE(reused, nullptr);
    // Put back at the top of the view, because it fell during the first case.
    reused->GetObject().SetPosition(Vec3{Camera().GetObject().Position().x, top - 1.0f, 0.0f});
    engine::RandomDrawRecorder draws;
    // Enabled outside a scope, so the flip alone already draws on the run's generator and no step
    // is needed.
    reused->GetObject().SetActive(true);
    EXPECT_FALSE(reused->IsLookOnly());
    EXPECT_GT(draws.Count(), 0);
}
