/*
 * Tests a companion that hops over a real physics floor: its jumps, which of two glubbs waits, how
 * it falls, phases out and returns, and what portals, pauses, death and shops do to it. The
 * fixture registers the template once per test, and MakeGlubb instantiates and initialises from
 * it; the tests then step the world or call a handler directly and read the body's velocity, the
 * playing clip and the phase state. The stage's timer takes part in phasing, so several tests set
 * it. The stage theme and the canvas hook are shared beyond one fixture and are put back by its
 * destructor. A derived fixture adds an object pool to observe the puff that phasing leaves.
 */
#include <gtest/gtest.h>

#include "foundation/effects/motion/Shake.hpp"
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "enemies/framework/Enemy.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/FriendlyGlubb.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/CrushDetection.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using GlubbDir = FriendlyGlubb::HOR_DIRECTION;

// A still hero, a floor whose top is y = 0 from x = -400 to 400, a current level 20 x 20 cells
// with its top-left corner at (0, 0), and a still view 192 x 160 around the origin.
class FriendlyGlubbTest : public engine::test::WorldTest {
protected:
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player* hero = nullptr;
    CameraController* camera = nullptr;
    Level* level = nullptr;
    // Taken before the test body can change it, because the theme is static and would carry over
    // into later tests; the destructor writes it back.
    ThemeId savedTheme = StageController::Theme;

    FriendlyGlubbTest()
    {
        // Called for its effect, since the result is dropped: the world's physics is set up before
        // the first body is added.
        engine::Physics::Of(world);
        // Has to come before the first MakeGlubb, which instantiates this template by name.
        FriendlyGlubb::RegisterTemplate();
        engine::SceneObject& levelObject = world.CreateObject("level");
        level = &levelObject.AddComponent<Level>();
        level->m_Width = 10;
        level->m_Height = 10;
        level->m_TileGrid = &levelObject.AddComponent<TileGrid>();
        level->m_TileGrid->SetLevel(level);
        level->m_TileGrid->CreateGrid(20, 20);
        stage.m_CurrentLevel = level;
        hero = &world.CreateObject("hero").AddComponent<Player>();
        // Disabled so that it stays where PlaceHero puts it; distances to the hero are then exact
        // inputs of a test.
        hero->SetEnabled(false);
        stage.m_Player = hero;
        engine::SceneObject& c = world.CreateObject("Main Camera");
        c.AddComponent<engine::Camera>();
        camera = &c.AddComponent<CameraController>();
        camera->SetEnabled(false);
        camera->WIDTH = 96.0f;
        camera->HEIGHT = 80.0f;
        FamiliarLinks::Canvas().canvasPresent = [] { return true; };
        // Centre -10 and height 20 put the top at y = 0 and the underside at y = -20. The tests of
        // free spots rely on both edges.
        MakeSolid({0.0f, -10.0f}, {800.0f, 20.0f});
    }
    ~FriendlyGlubbTest() override
    {
        FamiliarLinks::Canvas().canvasPresent = nullptr;
        StageController::Theme = savedTheme;
    }

    // Takes the centre and the full size, not half extents. The body is static, so it neither
    // falls nor gives way.
    void MakeSolid(engine::Vec2 centre, engine::Vec2 size)
    {
        engine::SceneObject& floor = world.CreateObject("solid");
        floor.SetLayer(engine::Layers::kDefault);
        floor.SetPosition(engine::Vec3{centre.x, centre.y, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        floor.AddComponent<engine::BoxCollider>().SetSize(size);
    }

    // The type is set before Init, and the power is handed to Init, which is why a test picks the
    // power here and does not change it later for gravity or jump strength. The object belongs to
    // the world; loops destroy it through its scene object.
    FriendlyGlubb& MakeGlubb(engine::Vec3 at, int power = 1)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(FriendlyGlubb::kTemplateName, at);
        FriendlyGlubb& g = *o.GetComponent<FriendlyGlubb>();
        g.m_Type = Familiar::FamiliarType::Glubb;
        g.Init(hero, false, power, -1);
        return g;
    }

    void PlaceHero(engine::Vec3 at) { hero->GetObject().SetPosition(at); }
    std::string Playing(const FriendlyGlubb& g) const { return g.m_Anim->GetCurrentAnimation(); }
};

// Power 1 and power 2 must differ in gravity scale, in the speed of the prepare clip and in the
// jump factor. A jump makes a single random draw and uses it for both the rise and the side speed,
// so the strength varies while the angle of the jump stays the same.
TEST_F(FriendlyGlubbTest, PowerLevelSetsGravityPrepareRateAndJumpStrength)
{
    struct Case {
        int power;
        float gravity, fps, factor;
    };
    for (const Case& c : {Case{1, 60.0f, 30.0f, 1.0f}, Case{2, 110.0f, 50.0f, 1.5f}}) {
        SCOPED_TRACE(c.power);
        FriendlyGlubb& g = MakeGlubb({0.0f, 40.0f, 0.0f}, c.power);
        StepFixed(1);
        EXPECT_FLOAT_EQ(g.m_Body->GravityScale(), c.gravity);
        EXPECT_FLOAT_EQ(g.m_Anim->GetAnimation(FriendlyGlubb::ANIM_PREPARE)->fps, c.fps);
        for (GlubbDir dir : {GlubbDir::LEFT, GlubbDir::RIGHT}) {
            // Set directly, so that both directions are tested without having to place the hero on
            // either side.
            g.m_NextJumpDirection = dir;
            // Made anew for each jump, right before it, so the count covers that jump's draws and
            // nothing from the setup.
            engine::RandomDrawRecorder draws;
            g.Jump();
            ASSERT_EQ(draws.Count(), 1);
            // The first bound of the draw is 0.97, so a jump loses at most 3 % of its strength at
            // this end.
            EXPECT_EQ(draws.Draws()[0].a, 0.97f);
            // With a draw of 0.98 at power 2 the factor is 0.98 * 1.5 = 1.47, and both speeds are
            // 1.47 times their base force.
            const float r = static_cast<float>(draws.Draws()[0].result) * c.factor;
            const engine::Vec2 v = g.m_Body->Velocity();
            EXPECT_NEAR(v.y, r * g.m_JumpForce, 1e-3f);
            EXPECT_NEAR(v.x, (dir == GlubbDir::LEFT ? -1.0f : 1.0f) * r * g.m_JumpSideForce, 1e-3f);
            EXPECT_EQ(Playing(g), FriendlyGlubb::ANIM_JUMP);
        }
        engine::Destroy(&g.GetObject());
        StepFixed(1);
    }
}

// A wall turns the jump round, but a forced direction goes through even with the wall in place. It
// counts for one jump and is back at NONE afterwards.
TEST_F(FriendlyGlubbTest, AForcedDirectionWinsOverWallsAndIsUsedUp)
{
    FriendlyGlubb& g = MakeGlubb({0.0f, 40.0f, 0.0f});
    const engine::Vec3 right = g.m_WallPoints[0]->Position();
    // The rest of the test takes wall point 0 as the right one, so this is made sure of first.
    ASSERT_GT(right.x, g.GetObject().Position().x);
    // The block is 4 wide with its centre 1 to the right, so it reaches from 1 left of the point
    // to 3 right of it. The point lies inside, with some room for the glubb's movement during the
    // next step.
    MakeSolid({right.x + 1.0f, right.y}, {4.0f, 4.0f});
    StepFixed(1);
    g.m_NextJumpDirection = GlubbDir::RIGHT;
    g.Jump();
    EXPECT_LT(g.m_Body->Velocity().x, 0.0f) << "a wall at the right point: it jumps left";
    g.ForceNextJumpDirection(GlubbDir::RIGHT);
    g.Jump();
    EXPECT_GT(g.m_Body->Velocity().x, 0.0f);
    EXPECT_EQ(g.m_ForcedJumpDirection, GlubbDir::NONE);
}

// The power decides first, and the instance number breaks a tie, with the smaller number being
// lower. In the first row power 1 loses to power 2; in the last two rows the powers are equal, and
// swapping the numbers 1 and 2 swaps the answer, so two glubbs cannot both wait for each other.
TEST_F(FriendlyGlubbTest, PriorityBetweenGlubbs)
{
    struct Case {
        int power, id, otherPower, otherId;
        bool lower;
    };
    const Case cases[] = {{1, 1, 2, 0, true}, {2, 0, 1, 1, false}, {1, 1, 1, 2, true}, {1, 2, 1, 1, false}};
    FriendlyGlubb& a = MakeGlubb({0.0f, 40.0f, 0.0f});
    FriendlyGlubb& b = MakeGlubb({100.0f, 40.0f, 0.0f});
    for (const Case& c : cases) {
        // The fields are written directly so that one pair of glubbs serves all rows, whatever
        // numbers they were created with.
        a.m_PowerLevel = c.power;
        a.m_InstanceID = c.id;
        b.m_PowerLevel = c.otherPower;
        b.m_InstanceID = c.otherId;
        EXPECT_EQ(a.IsLowerPriorityThan(b), c.lower) << c.power << "/" << c.id << " vs " << c.otherPower << "/" << c.otherId;
    }
}

// Two glubbs standing 10 apart both want to hop to a hero 120 away. The one with the lower number
// stays idle while the other prepares; a forced direction, as hatched twins have, lifts that wait,
// and both prepare at once.
TEST_F(FriendlyGlubbTest, EqualPowersWaitByInstanceNumberAndTwinsStillJump)
{
    PlaceHero({120.0f, 0.0f, 0.0f});
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced direction" : "no forced direction");
        FriendlyGlubb& older = MakeGlubb({0.0f, 0.0f, 0.0f});
        FriendlyGlubb& newer = MakeGlubb({10.0f, 0.0f, 0.0f});
        // Fixed numbers make clear which of the two has to wait, whatever was handed out when they
        // were created.
        older.m_InstanceID = 1;
        newer.m_InstanceID = 2;
        if (forced) older.ForceNextJumpDirection(GlubbDir::RIGHT);
        // Waits up to 6 steps for both to touch the ground, since neither prepares a jump before
        // that. The one extra step after it lets them decide with both already standing.
        for (int i = 0; i < 6 && !(older.m_GroundDetection->m_Grounded && newer.m_GroundDetection->m_Grounded); ++i) StepFixed(1);
        StepFixed(1);
        EXPECT_EQ(Playing(newer), FriendlyGlubb::ANIM_PREPARE);
        EXPECT_EQ(Playing(older), forced ? FriendlyGlubb::ANIM_PREPARE : FriendlyGlubb::ANIM_IDLE);
        engine::Destroy(&older.GetObject());
        engine::Destroy(&newer.GetObject());
        StepFixed(1);
    }
}

// Within 48 to the side and 32 up the glubb is content to stay; beyond either limit it hops. The
// rows exceed one limit at a time: 60 to the side at the same height, then 40 up with no side
// distance.
TEST_F(FriendlyGlubbTest, StaysBesideTheHeroAndHopsTowardItFromFarther)
{
    struct Case {
        const char* name;
        engine::Vec3 hero;
        bool hops;
    };
    const Case cases[] = {
        {"within 48 x 32", {40.0f, 20.0f, 0.0f}, false},
        {"beside, farther than 48", {60.0f, 0.0f, 0.0f}, true},
        {"above, farther than 32", {0.0f, 40.0f, 0.0f}, true},
        {"left", {-90.0f, 0.0f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceHero(c.hero);
        FriendlyGlubb& g = MakeGlubb({0.0f, 0.0f, 0.0f});
        // 60 steps leave time to land, prepare and jump, so a glubb with no jumps by then has
        // chosen to stay.
        StepFixed(60);
        EXPECT_EQ(g.m_JumpsMade > 0, c.hops);
        // With the hero straight above there is no side to prefer, so the direction is checked for
        // the rows where the hero is off to one side.
        if (c.hops && c.hero.x != 0.0f) { EXPECT_EQ(g.m_NextJumpDirection, c.hero.x < 0.0f ? GlubbDir::LEFT : GlubbDir::RIGHT); }
        engine::Destroy(&g.GetObject());
        StepFixed(1);
    }
}

// Starts a fall at 500 with a side speed of 100, then checks that the side speed is damped in the
// first step and that the fall does not exceed its cap.
TEST_F(FriendlyGlubbTest, FallingSpeedIsCappedAndTheSideSpeedDamped)
{
    PlaceHero({0.0f, 600.0f, 0.0f});
    FriendlyGlubb& g = MakeGlubb({0.0f, 300.0f, 0.0f});
    StepFixed(1);
    g.m_Body->SetVelocity({100.0f, -500.0f});
    // Keeps the most negative vertical speed seen, which is the fastest fall, starting from 0.
    float slowest = 0.0f;
    float previousX = 100.0f;
    for (int i = 0; i < 20; ++i) {
        StepFixed(1);
        const engine::Vec2 v = g.m_Body->Velocity();
        // Left before the speed is taken, because contact with the floor changes the speed and
        // says nothing about the cap.
        if (g.m_GroundDetection->m_Grounded) break;
        slowest = std::min(slowest, v.y);
        // Checked for the first step alone, where the side speed going in is known to be 100.
        if (i == 0) { EXPECT_NEAR(v.x, previousX * FriendlyGlubb::kFallSideDamping, 1e-3f); }
    }
    // The cap applies before the step's gravity.
    const float oneStep = std::abs(engine::Physics::Get().Gravity().y) * g.m_Body->GravityScale() * 0.02f;
    // The step caps the speed and then adds gravity, so the value read afterwards may exceed the
    // cap by one step's gain: gravity times the scale times 0.02 s. The bound allows for exactly
    // that and a small rounding margin.
    EXPECT_GE(slowest, -FriendlyGlubb::kMaxFallSpeed - oneStep - 1e-3f);
}

// Asks the rule directly for a range of positions. Being out of view has to exceed the view by a
// margin; being below the view counts in a decision room alone, more than 300 down, and there it
// also depends on the stage's timer.
TEST_F(FriendlyGlubbTest, PhaseRules)
{
    struct Case {
        const char* name;
        engine::Vec3 at;
        bool decisionRoom;
        int timer;
        bool phases;
    };
    // With a margin of 64 the limits are 80 + 64 = 144 above and 96 + 64 = 160 to the side. The
    // rows stand 1 beyond or 1 short of them: y = 145 phases, y = 143 does not, and x = 161 does.
    const float margin = 64.0f;
    const Case cases[] = {
        {"in view", {0.0f, 20.0f, 0.0f}, false, 1, false},
        {"above the view and margin", {0.0f, 80.0f + margin + 1.0f, 0.0f}, false, 1, true},
        {"above the view, within the margin", {0.0f, 80.0f + margin - 1.0f, 0.0f}, false, 1, false},
        {"beside the view and margin", {96.0f + margin + 1.0f, 20.0f, 0.0f}, false, 1, true},
        {"far down a decision room, step 50", {0.0f, -301.0f, 0.0f}, true, 50, true},
        {"far down a decision room, step 51", {0.0f, -301.0f, 0.0f}, true, 51, false},
        {"not far down a decision room", {0.0f, -299.0f, 0.0f}, true, 50, false},
        {"far down another room", {0.0f, -301.0f, 0.0f}, false, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FriendlyGlubb& g = MakeGlubb(c.at);
        g.m_PhaseToPlayerDistanceFromCamera = margin;
        level->m_SpecialType = c.decisionRoom ? SpecialRoomType::DECISION_ROOM : SpecialRoomType::NONE;
        // No step runs between these settings and the question, so the timer is still the row's
        // value when the rule reads it.
        stage.m_Timer = c.timer;
        camera->GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        EXPECT_EQ(g.ShouldStartPhasing(), c.phases);
        engine::Destroy(&g.GetObject());
        StepFixed(1);
    }
    level->m_SpecialType = SpecialRoomType::NONE;
}

// A glubb may reappear where its box finds no solid. In the magic landfill the cell must be free
// of a portal as well, while other themes ignore that.
TEST_F(FriendlyGlubbTest, ReappearsOnlyOnFreeSpotsAndPortalFreeCellsInTheLandfill)
{
    FriendlyGlubb& g = MakeGlubb({0.0f, 40.0f, 0.0f});
    StepFixed(1);
    EXPECT_FALSE(g.CanStopPhaseAtPosition({0.0f, -20.0f, 0.0f})) << "inside the floor";
    // At y = -12 the box is centred at y = -4, still under the floor's top at 0, so the spot is
    // refused.
    EXPECT_FALSE(g.CanStopPhaseAtPosition({0.0f, -12.0f, 0.0f})) << "the box 8 up still touches it";
    EXPECT_TRUE(g.CanStopPhaseAtPosition({0.0f, 30.0f, 0.0f}));
    // A portal cell blocks only in the magic landfill.
    level->m_TileGrid->SetProperty(2, 2, TileGrid::PORTAL);
    const engine::Vec3 portalCell{20.0f, -20.0f, 0.0f};
    // The cell at (20, -20) lies against the floor, which would refuse the spot by itself and hide
    // the portal rule. Raising the level by 200 moves the cell to (20, 180), into free air, so the
    // theme alone makes the difference.
    level->GetObject().SetPosition(engine::Vec3{0.0f, 200.0f, 0.0f});
    const engine::Vec3 inCell = portalCell + engine::Vec3{0.0f, 200.0f, 0.0f};
    StageController::Theme = ThemeId::MUSHROOM;
    EXPECT_TRUE(g.CanStopPhaseAtPosition(inCell));
    StageController::Theme = ThemeId::MAGIC_LANDFILL;
    EXPECT_FALSE(g.CanStopPhaseAtPosition(inCell));
    // 16 further right is outside the portal cell, so it is free again although the theme is
    // unchanged.
    EXPECT_TRUE(g.CanStopPhaseAtPosition(inCell + engine::Vec3{16.0f, 0.0f, 0.0f}));
}

// A glubb far beside the view phases out, circles the hero unseen and comes back after a minimum
// number of steps, at a moment when the stage's timer can be divided by 4.
TEST_F(FriendlyGlubbTest, APhasedGlubbCirclesTheHeroAndComesBackOnAMultipleOfFour)
{
    PlaceHero({0.0f, 60.0f, 0.0f});
    FriendlyGlubb& g = MakeGlubb({500.0f, 20.0f, 0.0f});
    stage.m_Timer = 1;
    StepFixed(1);
    ASSERT_TRUE(g.IsPhasing()) << "beside the view";
    int steps = 0;
    while (g.IsPhasing() && steps < 400) {
        // Read before the step, since it decides what that step does: while the phase animation is
        // still running the glubb is not on the circle yet and must not be measured.
        const bool phasedOut = g.HasFinishedPhaseAnimation();
        StepFixed(1);
        ++steps;
        // The state after the step counts too: in the step that ends the phase the glubb is solid
        // again, so its sprite is back on and the circle checks no longer apply.
        if (g.IsPhasing() && phasedOut) {
            const engine::Vec3 p = g.GetObject().Position();
            EXPECT_NEAR(std::hypot(p.x - 0.0f, p.y - 60.0f), FriendlyGlubb::kCircleRadius, 0.5f);
            EXPECT_FALSE(g.m_SpriteRenderer->IsEnabled());
        }
    }
    // Tells a real return from a loop that ran into its limit of 400 steps.
    ASSERT_FALSE(g.IsPhasing());
    EXPECT_EQ(stage.m_Timer % 4, 0);
    EXPECT_GT(steps, FriendlyGlubb::kReappearAfterSteps);
    EXPECT_TRUE(g.m_SpriteRenderer->IsEnabled());
    EXPECT_FALSE(g.m_Body->IsKinematic());
}

// A requested phase is held even though the glubb is in view and close to the hero, where it would
// otherwise have no cause to phase.
TEST_F(FriendlyGlubbTest, RequestedPhasingLastsUntilReleased)
{
    PlaceHero({0.0f, 60.0f, 0.0f});
    FriendlyGlubb& g = MakeGlubb({0.0f, 10.0f, 0.0f});
    StepFixed(1);
    g.OnSetPhasing(true);
    for (int i = 0; i < 80; ++i) {
        StepFixed(1);
    }
    EXPECT_TRUE(g.IsPhasing()) << "held while requested";
    // The release does not end the phase on the spot; it marks it as allowed to stop. The loop
    // below then gives the glubb up to 40 steps to come back.
    g.OnSetPhasing(false);
    EXPECT_TRUE(g.m_ForcePhasingCanStop);
    for (int i = 0; i < 40 && g.IsPhasing(); ++i) {
        StepFixed(1);
    }
    EXPECT_FALSE(g.IsPhasing());
}

// The hero stands at x = 20, within the distance at which the glubb stays put, and the enemy at x
// = -60 on the other side. A jump to the left can therefore come from the enemy alone.
TEST_F(FriendlyGlubbTest, HopsAtAnEnemyInItsBoxAndHurtsOnlyInTheAir)
{
    PlaceHero({20.0f, 0.0f, 0.0f});
    Enemy& e = world.CreateObject("enemy").AddComponent<Enemy>();
    e.GetObject().SetPosition(engine::Vec3{-60.0f, 5.0f, 0.0f});
    e.m_Health = 3.0f;
    e.m_Level = level;
    e.SetEnabled(false);
    stage.AddEnemyToList(e);
    FriendlyGlubb& g = MakeGlubb({0.0f, 0.0f, 0.0f});
    Enemy* found = nullptr;
    // The call returns the enemy's scene object and also fills in the enemy through its argument;
    // both have to name the same target.
    EXPECT_EQ(g.GetNearestTarget(&found), &e.GetObject());
    EXPECT_EQ(found, &e);
    bool sawHitbox = false;
    for (int i = 0; i < 60; ++i) {
        StepFixed(1);
        const bool active = g.m_ColliderForFriendlyGlubb->ActiveSelf();
        if (active) {
            sawHitbox = true;
            // Checked on each step with the hitbox active: the glubb has to be off the ground, and
            // its clip must have reached the step from which a hit counts.
            EXPECT_FALSE(g.m_GroundDetection->m_Grounded);
            EXPECT_GE(g.m_Anim->AnimationTimerWithResetOnStart(), FriendlyGlubb::kHitboxFromStep);
        }
    }
    EXPECT_GT(g.m_JumpsMade, 0);
    EXPECT_EQ(g.m_NextJumpDirection, GlubbDir::LEFT) << "toward the enemy, not the hero";
    // Without this the checks inside the loop could pass by never running.
    EXPECT_TRUE(sawHitbox);
}

} // namespace

namespace {

// Calls the portal handler directly with fixed rotations. Entering through a portal at 0 or 180
// keeps the side speed and takes the rise from the exit velocity. Between two side portals the
// vertical speed is kept, and the side speed is mirrored when both have the same rotation.
TEST_F(FriendlyGlubbTest, APortalSetsTheRiseOrMirrorsTheSideSpeed)
{
    struct Case {
        const char* name;
        float inRotation, outRotation;
        engine::Vec2 expected;
    };
    // Moving (30, -50) into the portal; the standard exit velocity is (0, 120).
    const Case cases[] = {
        {"floor portal", 0.0f, 90.0f, {30.0f, 120.0f}},
        {"side portals facing alike", 90.0f, 90.0f, {-30.0f, -50.0f}},
        {"side portals facing apart", 90.0f, 270.0f, {30.0f, -50.0f}},
        {"upside down", 180.0f, 0.0f, {30.0f, 120.0f}},
    };
    FriendlyGlubb& g = MakeGlubb({0.0f, 100.0f, 0.0f});
    StepFixed(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& in = world.CreateObject("in");
        in.SetRotation(c.inRotation);
        engine::SceneObject& out = world.CreateObject("out");
        out.SetRotation(c.outRotation);
        Teleporter& tin = in.AddComponent<Teleporter>();
        Teleporter& tout = out.AddComponent<Teleporter>();
        // Set again for each row, because the handler of the previous row has overwritten the
        // velocity of this same glubb.
        g.m_Body->SetVelocity({30.0f, -50.0f});
        g.OnTeleport(Teleportable::OnTeleportData(&tin, &tout, {0.0f, 120.0f}));
        EXPECT_NEAR(g.m_Body->Velocity().x, c.expected.x, 1e-3f);
        EXPECT_NEAR(g.m_Body->Velocity().y, c.expected.y, 1e-3f);
        engine::Destroy(&in);
        engine::Destroy(&out);
        StepFixed(1);
    }
}

// The pause makes the body kinematic, so gravity cannot move it, and stores its velocity for the
// moment it goes on.
TEST_F(FriendlyGlubbTest, ALevelResetPauseKeepsTheBodyStillAndGivesItsSpeedBack)
{
    FriendlyGlubb& g = MakeGlubb({0.0f, 100.0f, 0.0f});
    StepFixed(1);
    g.m_Body->SetVelocity({20.0f, 60.0f});
    g.OnGlubbDeactivate();
    EXPECT_TRUE(g.IsPaused);
    EXPECT_TRUE(g.m_Body->IsKinematic());
    const engine::Vec3 at = g.GetObject().Position();
    // 10 steps would show a clear fall or drift if the body were still moving freely.
    StepFixed(10);
    EXPECT_EQ(g.GetObject().Position(), at);
    g.OnGlubbReactivate();
    EXPECT_FALSE(g.IsPaused);
    EXPECT_FALSE(g.m_Body->IsKinematic());
    // No step has run since the reactivation, so the stored 20 and 60 must come back without
    // damping or gravity taken off.
    EXPECT_NEAR(g.m_Body->Velocity().x, 20.0f, 1e-3f);
    EXPECT_NEAR(g.m_Body->Velocity().y, 60.0f, 1e-3f);
}

// Both events end a phase at once, without waiting for a free spot or for the timer, since no step
// runs between the call and the checks. The glubb then stands at the hero's x of 30 with its
// sprite shown.
TEST_F(FriendlyGlubbTest, DyingOrLeavingAShopWhilePhasedBringsItBackBesideTheHero)
{
    PlaceHero({30.0f, 20.0f, 0.0f});
    for (bool death : {true, false}) {
        SCOPED_TRACE(death ? "death" : "leaving a shop");
        FriendlyGlubb& g = MakeGlubb({0.0f, 100.0f, 0.0f});
        StepFixed(1);
        g.OnSetPhasing(true);
        // 12 steps take it well into the phase, so the call has to undo a phase in progress and
        // not one that has just begun.
        StepFixed(12);
        ASSERT_TRUE(g.IsPhasing());
        if (death) g.OnDeath();
        else g.OnLeaveShop();
        EXPECT_FALSE(g.IsPhasing());
        EXPECT_TRUE(g.m_SpriteRenderer->IsEnabled());
        EXPECT_NEAR(g.GetObject().Position().x, 30.0f, 1e-3f);
        engine::Destroy(&g.GetObject());
        StepFixed(1);
    }
}

// A glubb losing its last pip, standing or phased back, plays "dead" and shakes on the spot all
// through its 20 death steps, then goes.
TEST_F(FriendlyGlubbTest, ADyingGlubbPlaysItsDeadClipAndShakesUntilItGoes)
{
    PlaceHero({30.0f, 20.0f, 0.0f});
    for (bool phased : {false, true}) {
        SCOPED_TRACE(phased ? "phased" : "standing");
        FriendlyGlubb& g = MakeGlubb({0.0f, 100.0f, 0.0f});
        // The handle becomes empty once the glubb is destroyed, while the plain reference would
        // dangle. It is therefore the one to ask after the last step.
        engine::Handle<FriendlyGlubb> alive(&g);
        g.Health = 1;
        // 30 steps give the standing glubb time to come down from y = 100. The phased one needs a
        // single step, since it leaves the ground rules behind anyway.
        StepFixed(phased ? 1 : 30);
        if (phased) {
            g.OnSetPhasing(true);
            StepFixed(12);
            ASSERT_TRUE(g.IsPhasing());
        }
        g.OnPlayerDamaged();
        ASSERT_TRUE(g.Dead());
        // Runs one step fewer than the death lasts and checks before each step. With 20 death
        // steps that is 19 checks, and the step after the loop is the 20th, which removes the
        // glubb.
        for (int step = 1; step < Familiar::kDeathSteps; ++step) {
            EXPECT_EQ(Playing(g), "dead") << step;
            ASSERT_NE(g.BodyShake(), nullptr);
            EXPECT_TRUE(g.BodyShake()->IsShaking()) << step;
            EXPECT_TRUE(g.BodyShake()->Constant()) << step;
            StepFixed(1);
            // Ends the test at once if the glubb goes too early, before the next round would use
            // the reference.
            ASSERT_TRUE(alive) << step;
        }
        StepFixed(1);
        EXPECT_FALSE(alive);
    }
}

} // namespace

// Hatched twins hop apart: the first's first jump goes left, the second's right; a single egg forces nothing.
TEST_F(FriendlyGlubbTest, TwinsHopApartOnTheirFirstJump)
{
    struct Case {
        const char* name;
        Familiar::APPEAR_TYPE appear;
        int sibling;
        GlubbDir forced;
    };
    // The first and the last row share sibling number 1 but differ in the way of appearing, which
    // shows that the number alone does not force a direction.
    const Case cases[] = {
        {"first twin", Familiar::APPEAR_TYPE::FROM_EGG_TWINS, 1, GlubbDir::LEFT},
        {"second twin", Familiar::APPEAR_TYPE::FROM_EGG_TWINS, 2, GlubbDir::RIGHT},
        {"single egg", Familiar::APPEAR_TYPE::FROM_EGG, 1, GlubbDir::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FriendlyGlubb& g = MakeGlubb({0.0f, 40.0f, 0.0f});
        g.Appear(c.appear, false, false, c.sibling);
        // Appear sets the direction during the call, so it can be checked without a step and
        // before a jump uses it up.
        EXPECT_EQ(g.m_ForcedJumpDirection, c.forced);
        engine::Destroy(&g.GetObject());
        StepFixed(1);
    }
}

// The genie's glubb shows no sparkle while it phases, but still draws its next sparkle time.
TEST_F(FriendlyGlubbTest, APhasingGenieGlubbShowsNoSparkle)
{
    for (bool phasing : {false, true}) {
        SCOPED_TRACE(phasing ? "phasing" : "solid");
        FriendlyGlubb& g = MakeGlubb({0.0f, 40.0f, 0.0f});
        // A second Init on the same glubb, now with the genie flag set; MakeGlubb has initialised
        // it without.
        g.Init(hero, true, 1, -1);
        if (phasing) g.ForcePhasing(true, false);
        ASSERT_EQ(g.IsPhasing(), phasing);
        // With the timer at 0.9 and the next sparkle due at 0, the sparkle falls due in the single
        // step below.
        g.m_GenieSparkleTimerSeconds = 0.9f;
        g.m_NextGenieSparkleTime = 0.0f;
        // Begins after the setup, so draws made by Init or by the start of the phase are not
        // counted.
        engine::RandomDrawRecorder draws;
        StepFixed(1);
        int circles = 0, nextTimes = 0;
        for (const engine::DrawRecord& d : draws.Draws()) {
            // The sparkle's place comes from a draw inside the unit circle, so one such draw
            // stands for one sparkle shown. The next time is recognised by its upper bound of 2.2,
            // compared with a tolerance because a float 2.2 is not exactly the double 2.2.
            if (d.kind == engine::DrawKind::INSIDE_UNIT_CIRCLE) ++circles;
            if (d.kind == engine::DrawKind::RANGE_FLOAT && std::abs(d.b - 2.2) < 1e-6) ++nextTimes;
        }
        EXPECT_EQ(circles, phasing ? 0 : 1);
        EXPECT_EQ(nextTimes, 1);
        engine::Destroy(&g.GetObject());
        StepFixed(1);
    }
}

namespace {
// A pool of one reusable phase puff around the glubb fixture.
class FriendlyGlubbPuffTest : public FriendlyGlubbTest {
protected:
    // Holds the pool for the duration of one test; TearDown releases it while the world from the
    // base fixture still exists.
    std::unique_ptr<pooltest::PoolScope> scope;
    std::filesystem::path dir;
    void SetUp() override
    {
        // The pool starts with one puff, so a puff that has been returned is the one handed out
        // next. It may grow, so a missing return would show up as a fresh puff and not as a
        // failure to get one.
        const std::string entries =
            R"({"name": "glubb phase puff", "total": 1, "expandPool": true, "variants": ["glubb phase puff"]})";
        // The process number keeps test processes that run at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("friendly_glubb_puff_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        scope = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, world, dir);
    }
    void TearDown() override
    {
        // The pool goes first, then its directory. The removal reports errors through the code and
        // does not throw, so a leftover directory cannot fail the test.
        scope.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Finds the puff currently in use, or null if the pool has no such entry or its puff is
    // resting. The pool files its objects under the name followed by the variant's number, here 0.
    // An object counts when its handle is set, it is not destroyed and it is active, since a
    // returned puff stays in the list.
    engine::SceneObject* LivePuff() const
    {
        auto it = scope->pool->objNames.find(std::string(FriendlyGlubb::kPhasePuffPool) + "0");
        if (it == scope->pool->objNames.end()) return nullptr;
        for (const auto& h : it->second.objs) {
            if (h && !h->IsDestroyed() && h->ActiveSelf()) return h.Get();
        }
        return nullptr;
    }
};
} // namespace

// The phase puff keeps time in a shop exactly while its glubb stands in the shop line-up, even when
// the pooled puff comes back from an earlier use; a genie glubb's puff is the green one.
TEST_F(FriendlyGlubbPuffTest, APhasePuffRunsThroughAShopFreezeOnlyWhileTheGlubbIsInTheShop)
{
    struct Row {
        const char* name;
        Familiar::SHOP_STATE shop;
        bool genie;
        const char* anim;
        bool bypass;
    };
    // The order matters: a row without the bypass follows one that had it, so the last row shows
    // that the reused puff has it switched off again. The genie flag changes independently of the
    // shop state, which keeps the clip and the bypass apart.
    const Row rows[] = {
        {"outside", Familiar::SHOP_STATE::NONE, false, "puff", false},
        {"walking to its spot", Familiar::SHOP_STATE::MOVE_TO_POS, false, "puff", true},
        {"at its spot, genie", Familiar::SHOP_STATE::STAY_AT_POS, true, "genie puff", true},
        {"outside again, genie", Familiar::SHOP_STATE::NONE, true, "genie puff", false},
    };
    PlaceHero({0.0f, 0.0f, 0.0f});
    FriendlyGlubb& g = MakeGlubb({0.0f, 0.0f, 0.0f});
    StepFixed(30);   // the spawn puff has gone back into its pool
    ASSERT_EQ(LivePuff(), nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g.Init(hero, r.genie, 1, -1);
        // Set before the phase starts, because the puff takes its clip and its bypass from the
        // glubb's state at that moment.
        g.m_ShopState = r.shop;
        g.ForcePhasing(true, false);
        StepFixed(1);
        engine::SceneObject* puff = LivePuff();
        ASSERT_NE(puff, nullptr);
        EXPECT_EQ(puff->GetComponentInChildren<Animated>()->GetCurrentAnimation(), r.anim);
        ASSERT_NE(puff->GetComponent<TimeScaleBypass>(), nullptr);
        EXPECT_EQ(puff->GetComponent<TimeScaleBypass>()->IsEnabled(), r.bypass);
        // The glubb leaves the shop state before the phase ends, so the 30 steps run under
        // ordinary conditions and the puff can return to the pool. The check after them makes sure
        // that the next row reuses it.
        g.m_ShopState = Familiar::SHOP_STATE::NONE;
        g.StopPhasing();
        StepFixed(30);
        ASSERT_EQ(LivePuff(), nullptr);
    }
}
