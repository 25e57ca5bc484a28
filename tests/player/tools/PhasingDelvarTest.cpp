/*
 * Checks the form that carries the hero through magic dirt, from the swing that starts it to the
 * exit that puts the hero back. One test plays the whole trip with held buttons and fixed steps.
 * Most others place a form with the fixture's helper and call single methods on it, filling in
 * fields such as the held directions, the bend or the entry position themselves. Positions are
 * world units with y falling downwards and grid cells 8 wide, so expected numbers can be worked
 * out from the room's layout. The instance pointer and the debug switch are static and shared
 * between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../hero/HeroDigTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "player/hero/links/IDamageSource.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleportable.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"

namespace {

using D = PhasingDelvar::DIRECTION;

// A spike's damage source as the phasing form reads it.
class PhasingTestSpike : public IDamageSource {
public:
    int DamagePoints() const override { return 2; }
    bool IsSpike() const override { return true; }
};

// The room: magic dirt in editor columns 4..13 and rows 4..9 (cells 8..27, 8..19), walls around,
// a wall slab in row 5 left of it over a cave in rows 6..9, the open air in rows 1..3.
class PhasingDelvarTest : public digtest::HeroDigTest {
protected:
    PhasingDelvarTest()
    {
        BuildRoom("magic_dirt_room.xml");
        // The stage controller is told which level is current because this room is built by the
        // test and not entered through a stage.
        if (StageController* stage = StageController::Instance()) stage->m_CurrentLevel = room->level;
    }
    // One test turns the static debug switch on and leaves it on, so it is cleared here before the
    // next test reads it.
    ~PhasingDelvarTest() override { PhasingDelvar::DEBUG = false; }

    // A form made for the hero at a body position, not started.
    PhasingDelvar& Form(engine::Vec2 at, D facing)
    {
        engine::SceneObject& obj = engine::Templates::Instantiate(PhasingDelvar::kTemplateName, {at.x, at.y, 0.0f});
        PhasingDelvar& f = *obj.GetComponent<PhasingDelvar>();
        f.m_Player = hero;
        f.m_FacingDirection = facing;
        f.m_MoveDir = PhasingDelvar::GetVectorFromDirection(facing);
        return f;
    }
    // At 0 degrees the points face up and at 90 they face left. The box is one cell in size, so a
    // spike centred at (156, -68) covers x 152 to 160 and y -72 to -64, which is exactly one cell.
    void Spike(engine::Vec2 at, float degrees)
    {
        engine::SceneObject& s = world.CreateObject("spike");
        s.SetLayer(engine::Layers::NameToLayer("Spike"));
        s.SetTag(std::string(StageController::KILL_PLAYER));
        s.SetPosition(at);
        s.SetRotation(degrees);
        s.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
        s.AddComponent<PhasingTestSpike>();
        // One step passes before the caller looks for the spike, so the new collider has been
        // through the physics first.
        StepFixed();
    }
    // Swings at the magic dirt from the start (right held), as a player does.
    void SwingIntoTheDirt()
    {
        Hold("right");
        Hold("attack");
        StepFixed();
        Release("attack");
        // Right stays held for these seven steps after the attack button is let go, eight steps in
        // all, so the hero is still pressing towards the dirt when the swing lands.
        StepFixed(7);
        Release("right");
    }
};

TEST_F(PhasingDelvarTest, DirectionsVectorsAndSnapsFollowTheirTables)
{
    struct Case {
        D d;
        engine::Vec2 vector;
        D opposite;
    };
    const Case kCases[] = {
        {D::LEFT, {-1.0f, 0.0f}, D::RIGHT}, {D::RIGHT, {1.0f, 0.0f}, D::LEFT}, {D::UP, {0.0f, 1.0f}, D::DOWN},
        {D::DOWN, {0.0f, -1.0f}, D::UP},   {D::NONE, {0.0f, -1.0f}, D::DOWN},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.d));
        EXPECT_EQ(PhasingDelvar::GetVectorFromDirection(c.d).x, c.vector.x);
        EXPECT_EQ(PhasingDelvar::GetVectorFromDirection(c.d).y, c.vector.y);
        EXPECT_EQ(PhasingDelvar::GetOppositeDirection(c.d), c.opposite);
    }
    // A y of -0.1 outweighs an x of 0.5: the sign of y is looked at before x, not the larger
    // component. Diagonals therefore face up or down.
    EXPECT_EQ(PhasingDelvar::GetDirectionFromVector({0.5f, -0.1f}), D::DOWN) << "y decides first";
    EXPECT_EQ(PhasingDelvar::GetDirectionFromVector({-0.5f, 0.0f}), D::LEFT);
    EXPECT_EQ(PhasingDelvar::GetDirectionFromVector({0.0f, 0.0f}), D::NONE);
    // The two values bracket the snapping threshold: 0.59 falls to 0, while -0.6 already goes to
    // -1. Each axis is snapped on its own, so a diagonal keeps two whole components and is not of
    // unit length.
    const engine::Vec2 s = PhasingDelvar::Snapped({0.59f, -0.6f});
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, -1.0f);
    EXPECT_EQ(PhasingDelvar::Snapped({0.0f, 0.7f}).y, 1.0f);
}

TEST_F(PhasingDelvarTest, ASwingAtMagicDirtHidesThePinnedHeroUntilItLeaves)
{
    Player& p = MakeHero(40.0f, -78.0f);
    engine::LogCapture log;
    SwingIntoTheDirt();
    PhasingDelvar* form = PhasingDelvar::Instance;
    ASSERT_NE(form, nullptr) << "the swing started the form";
    EXPECT_TRUE(p.IsState(Player::PHASING));
    EXPECT_TRUE(p.Body()->IsKinematic());
    EXPECT_FALSE(p.SpriteObject()->ActiveSelf());
    EXPECT_TRUE(p.IsInvincible());
    EXPECT_FALSE(p.m_Teleportable->CanTeleport());
    // The pinning is checked one step after entry, once the form has moved and the hero has
    // followed it.
    StepFixed();
    // Pinned where the body stood at the start of the step (it moves on in its routine after).
    EXPECT_FLOAT_EQ(p.Position().x, form->m_PrevPosition.x);
    EXPECT_FLOAT_EQ(p.Position().y, form->m_PrevPosition.y - PhasingDelvar::kHeroBelowBody);
    EXPECT_EQ(log.Count("phasing: enter"), 1);

    // The count of 300 only bounds the wait, so a form that never leaves fails the next check and
    // does not hang the run.
    for (int i = 0; i < 300 && PhasingDelvar::Instance; ++i) StepFixed();
    EXPECT_EQ(PhasingDelvar::Instance, nullptr) << "straight through, turned back by the far wall, and out";
    EXPECT_EQ(log.Count("phasing: exit"), 1);
    EXPECT_FALSE(p.IsState(Player::PHASING));
    EXPECT_FALSE(p.Body()->IsKinematic());
    EXPECT_TRUE(p.SpriteObject()->ActiveSelf());
    EXPECT_TRUE(p.m_Teleportable->CanTeleport());
    const TileGrid& grid = room->Grid();
    // The probe is taken 4 above the hero's position, half a cell, so that it falls inside a cell
    // and not on the line between two rows.
    const Int2 feet = TileGrid::GridPositionFromPosition(p.Position() + engine::Vec2{0.0f, 4.0f});
    EXPECT_EQ(grid.GetDiggableTile(feet.x, feet.y, false), nullptr) << "put outside the dirt";
}

TEST_F(PhasingDelvarTest, WithoutMagicDirtToEnterTheFormGoesAndTheHeroIsUntouched)
{
    Player& p = MakeHero(40.0f, -78.0f);
    PhasingDelvar& f = Form({40.0f, -40.0f}, D::RIGHT);   // the open air above
    f.Init(p, false, true);
    // The instance is already clear when Init returns, but the object itself is only expected to
    // be gone after the steps below.
    EXPECT_EQ(PhasingDelvar::Instance, nullptr);
    StepFixed(2);
    EXPECT_TRUE(world.FindComponents<PhasingDelvar>().empty());
    EXPECT_FALSE(p.IsState(Player::PHASING));
    EXPECT_FALSE(p.Body()->IsKinematic());
    EXPECT_TRUE(p.SpriteObject()->ActiveSelf());
}

TEST_F(PhasingDelvarTest, ATemplateWithoutACheckSetRefusesPhasingAndSaysSoOnce)
{
    Player& p = MakeHero(40.0f, -78.0f);
    engine::LogCapture log;
    // Two forms are tried because the refusal must remove each body while the message appears only
    // for the first.
    for (int i = 0; i < 2; ++i) {
        PhasingDelvar& f = Form({88.0f, -72.0f}, D::RIGHT);
        f.m_DownChecks.clear();
        f.Init(p, false, true);
        EXPECT_EQ(PhasingDelvar::Instance, nullptr);
        StepFixed(2);
    }
    EXPECT_TRUE(world.FindComponents<PhasingDelvar>().empty()) << "both bodies removed";
    EXPECT_FALSE(p.IsState(Player::PHASING));
    // At most one, not exactly one: the message is limited per program run, so an earlier test in
    // the same process may already have used it up.
    EXPECT_LE(log.Count("lacks a check set"), 1) << "logged once in the program run";
}

TEST_F(PhasingDelvarTest, ASidewaysEntryIsNudgedDownwardsFirstToWhereItFits)
{
    MakeHero(40.0f, -78.0f);
    // Its back half would sit in the wall slab of row 5: the first cell down is slab too, the
    // second is the cave's air.
    PhasingDelvar& f = Form({64.0f, -88.0f}, D::RIGHT);
    EXPECT_FALSE(f.CanPhaseAtCurrentPosition({1.0f, 0.0f}, true, true));
    // This check moves the form as well as answering: the position below is the result of the
    // nudge, so its callers must not rely on the position they had before.
    EXPECT_TRUE(f.IsDirtToEnter());
    EXPECT_FLOAT_EQ(f.GetObject().Position().x, 64.0f);
    EXPECT_FLOAT_EQ(f.GetObject().Position().y, -104.0f);
}

TEST_F(PhasingDelvarTest, HeldPerpendicularDirectionsBendUpToThreeEighthsAfterThirtySteps)
{
    MakeHero(40.0f, -78.0f);
    PhasingDelvar& f = Form({136.0f, -120.0f}, D::RIGHT);
    f.m_HoldingDirections = {D::DOWN};
    // Each step adds 1/80 up to a limit of 30/80, or 0.375. Ten steps give 0.125, and at step 45
    // the plain sum would be 0.5625 but stays at 0.375. The counts are totals, so the inner loop
    // only runs the steps still missing.
    const struct {
        int steps;
        float bend;
    } kSteps[] = {{1, 1.0f / 80.0f}, {10, 10.0f / 80.0f}, {30, 0.375f}, {45, 0.375f}};
    int done = 0;
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.steps);
        for (; done < s.steps; ++done) ASSERT_TRUE(f.TryBendTrajectory());
        EXPECT_FLOAT_EQ(f.m_BendingVector.y, -s.bend);
        EXPECT_FLOAT_EQ(f.m_BendingVector.x, 0.0f);
        // The move direction is the facing vector plus the bend, brought back to length one, so
        // bending does not make the form faster. At the limit the length is about 1.068 and the
        // direction about (0.936, -0.351).
        const float length = std::sqrt(1.0f + s.bend * s.bend);
        EXPECT_NEAR(f.m_MoveDir.x, 1.0f / length, 1e-5f);
        EXPECT_NEAR(f.m_MoveDir.y, -s.bend / length, 1e-5f);
    }
    // Above the room's floor the bend downwards meets a wall: no bend that step.
    f.GetObject().SetPosition(engine::Vec3{136.0f, -152.0f, 0.0f});
    // The result stays true because a perpendicular direction is held; only the bend itself is set
    // to zero. It turns false further down, when nothing perpendicular is held.
    ASSERT_TRUE(f.TryBendTrajectory());
    EXPECT_FLOAT_EQ(f.m_BendingVector.y, 0.0f);
    EXPECT_FLOAT_EQ(f.m_MoveDir.x, 1.0f);
    // Nothing perpendicular held: no bend at all.
    f.m_HoldingDirections = {D::RIGHT};
    EXPECT_FALSE(f.TryBendTrajectory());
}

TEST_F(PhasingDelvarTest, TheMostRecentlyHeldCandidateWinsTheBend)
{
    MakeHero(40.0f, -78.0f);
    PhasingDelvar& f = Form({136.0f, -104.0f}, D::DOWN);
    // The list is ordered from oldest to newest, so RIGHT at the back is the later press and wins
    // although LEFT is also held. The sprite's horizontal scale takes the sign of the chosen side.
    f.m_HoldingDirections = {D::LEFT, D::RIGHT};
    ASSERT_TRUE(f.TryBendTrajectory());
    EXPECT_EQ(f.m_HoldingDirection, D::RIGHT);
    EXPECT_GT(f.m_BendingVector.x, 0.0f);
    EXPECT_GT(f.GetObject().LocalScale().x, 0.0f);
    f.m_HoldingDirections = {D::LEFT};
    ASSERT_TRUE(f.TryBendTrajectory());
    EXPECT_EQ(f.m_HoldingDirection, D::LEFT);
    EXPECT_EQ(f.m_BendingSameDirectionTimer, 1) << "a new direction starts its count again";
    EXPECT_LT(f.m_BendingVector.x, 0.0f);
    EXPECT_LT(f.GetObject().LocalScale().x, 0.0f);
}

TEST_F(PhasingDelvarTest, TheHeldListKeepsTheTwoNewestInOrder)
{
    MakeHero(40.0f, -78.0f);
    PhasingDelvar& f = Form({136.0f, -104.0f}, D::DOWN);
    // Two steps pass after each change so that the input system has registered it before the list
    // is refreshed.
    auto hold = [&](const char* action, bool on) {
        on ? Hold(action) : Release(action);
        StepFixed(2);
        f.RefreshHeldDirections();
    };
    hold("down", true);
    hold("left", true);
    EXPECT_EQ(f.m_HoldingDirections, (std::vector<D>{D::DOWN, D::LEFT}));
    hold("up", true);
    EXPECT_EQ(f.m_HoldingDirections, (std::vector<D>{D::LEFT, D::UP})) << "the oldest of three goes";
    hold("up", false);
    // DOWN was dropped when UP came in and is not restored when UP goes, although its button is
    // still held. It would have to be pressed anew to get back into the list.
    EXPECT_EQ(f.m_HoldingDirections, (std::vector<D>{D::LEFT})) << "a direction still held is not taken back";
}

TEST_F(PhasingDelvarTest, WallsAheadAreSeenOnTheGridAndMagicDirtIsNot)
{
    MakeHero(40.0f, -78.0f);
    // The right wall starts at x 224. From 208 it is two cells away and not yet seen, from 216 it
    // is one cell away and blocks.
    PhasingDelvar& f = Form({208.0f, -72.0f}, D::RIGHT);
    EXPECT_FALSE(f.IsWallInDirection({1.0f, 0.0f}));
    f.GetObject().SetPosition(engine::Vec3{216.0f, -72.0f, 0.0f});
    EXPECT_TRUE(f.IsWallInDirection({1.0f, 0.0f})) << "the right wall's cells";
    EXPECT_FALSE(f.IsDirtToContinue()) << "nor dirt to go on into";
}

TEST_F(PhasingDelvarTest, ASpikeFacingTheFormHurtsOncePerNinetySteps)
{
    Player& p = MakeHero(40.0f, -78.0f);
    StageController::SetHealth(8);
    // A spike in the cell ahead, its points facing left, towards a form moving right.
    Spike({156.0f, -68.0f}, 90.0f);
    PhasingDelvar& f = Form({144.0f, -72.0f}, D::RIGHT);
    f.m_Player = &p;
    // This check has side effects: meeting a spike's points takes health, starts the flash and
    // tints the sprite, all before it returns true. Calling it twice is harmless only because the
    // running flash timer holds back a second hit.
    EXPECT_TRUE(f.IsWallInDirection({1.0f, 0.0f}));
    EXPECT_EQ(StageController::Health(), 6);
    // The flash's first step runs at once: tinted at 90, the count on at 89.
    EXPECT_EQ(f.m_DamagedTimer, PhasingDelvar::kDamageFlashFrames - 1);
    EXPECT_FLOAT_EQ(f.m_SpriteRenderer->GetColor().g, 0.0f);
    // After 45 steps the timer is at about half, so the spike must block without hurting. The 50
    // steps that follow bring the total to 95, past the 89 left after the hit, so the timer
    // reaches 0 and stays there.
    StepFixed(45);
    EXPECT_TRUE(f.IsWallInDirection({1.0f, 0.0f})) << "still a wall while the flash runs";
    EXPECT_EQ(StageController::Health(), 6);
    StepFixed(50);
    EXPECT_EQ(f.m_DamagedTimer, 0);
    EXPECT_FLOAT_EQ(f.m_SpriteRenderer->GetColor().g, 1.0f) << "untinted again";
    EXPECT_TRUE(f.IsWallInDirection({1.0f, 0.0f}));
    EXPECT_EQ(StageController::Health(), 4) << "hurts again once the flash is over";
}

TEST_F(PhasingDelvarTest, ASpikeSeenFromItsSideIsAPlainWallUnlessHeldInto)
{
    Player& p = MakeHero(40.0f, -78.0f);
    StageController::SetHealth(8);
    Spike({156.0f, -68.0f}, 0.0f);   // points up
    PhasingDelvar& f = Form({144.0f, -72.0f}, D::RIGHT);
    f.m_Player = &p;
    EXPECT_TRUE(f.IsWallInDirection({1.0f, 0.0f}));
    EXPECT_EQ(StageController::Health(), 8);
    EXPECT_EQ(f.m_DamagedTimer, 0);
    // Checking downwards onto its points with down held hurts.
    f.GetObject().SetPosition(engine::Vec3{152.0f, -56.0f, 0.0f});
    f.m_HoldingDirections = {D::DOWN};
    EXPECT_TRUE(f.IsWallInDirection({0.0f, -1.0f}));
    EXPECT_EQ(StageController::Health(), 6);
}

TEST_F(PhasingDelvarTest, DyingInsideSendsTheFormBackToWhereTheHeroEntered)
{
    Player& p = MakeHero(40.0f, -78.0f);
    // The spike deals 2, exactly the health left, so the single hit kills.
    StageController::SetHealth(2);
    Spike({156.0f, -68.0f}, 90.0f);
    PhasingDelvar& f = Form({144.0f, -72.0f}, D::RIGHT);
    f.m_Player = &p;
    // Init did not run, so the entry position is given by hand; death and exit both fall back on
    // it.
    f.m_PlayerEnterPosition = {40.0f, -80.0f, 0.0f};
    EXPECT_TRUE(f.IsWallInDirection({1.0f, 0.0f}));
    EXPECT_TRUE(f.m_HasDied);
    // Death moves the form at once, inside the wall check. The hero follows only when the exit
    // runs.
    EXPECT_FLOAT_EQ(f.GetObject().Position().x, 40.0f);
    f.ExitDirt();
    EXPECT_FLOAT_EQ(p.Position().x, 40.0f) << "put back where it entered";
    EXPECT_FLOAT_EQ(p.Position().y, -80.0f);
    EXPECT_FLOAT_EQ(p.Body()->Velocity().x, 0.0f) << "no air boost";
    EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 0.0f);
}

TEST_F(PhasingDelvarTest, LeavingSnapsToTheLatticeAndShiftsFifteenTowardsTheBend)
{
    struct Case {
        const char* name;
        float bendX;
        float heroX;
        float boostX;
    };
    // The bend shifts the hero 15 to its side, from 128 to 143 or 113, and changes the sideways
    // boost of 400 by 60 for a bend of 0.2. The form itself stays on the lattice in each case.
    const Case kCases[] = {
        {"straight", 0.0f, 128.0f, 400.0f},
        {"bent right", 0.2f, 143.0f, 460.0f},
        {"bent left", -0.2f, 113.0f, 340.0f},
    };
    Player& p = MakeHero(40.0f, -78.0f);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // In the open air above the dirt, moving right: pushed 24 on and put on multiples of 8.
        PhasingDelvar& f = Form({101.3f, -35.7f}, D::RIGHT);
        f.m_Player = &p;
        f.m_BendingVector = {c.bendX, 0.0f};
        f.ExitDirt();
        EXPECT_FLOAT_EQ(f.GetObject().Position().x, 128.0f);
        EXPECT_FLOAT_EQ(f.GetObject().Position().y, -32.0f);
        EXPECT_FLOAT_EQ(p.Position().x, c.heroX);
        EXPECT_FLOAT_EQ(p.Position().y, -32.0f - PhasingDelvar::kHeroBelowBody);
        EXPECT_FLOAT_EQ(p.Body()->Velocity().x, c.boostX);
        EXPECT_TRUE(p.m_GoingRight);
        EXPECT_TRUE(p.IsInvincible()) << "two steps of grace outside";
        EXPECT_FALSE(p.Body()->IsKinematic());
        // The exit is called directly, so the test removes the form itself and steps once, leaving
        // none behind for the next case.
        engine::Destroy(&f.GetObject());
        StepFixed();
    }
    // Where the exit cell is dirt the side shift is dropped.
    PhasingDelvar& f = Form({101.3f, -75.7f}, D::RIGHT);
    f.m_Player = &p;
    f.m_BendingVector = {0.2f, 0.0f};
    f.ExitDirt();
    EXPECT_FLOAT_EQ(f.GetObject().Position().x, 128.0f);
    EXPECT_FLOAT_EQ(f.GetObject().Position().y, -72.0f);
    EXPECT_FLOAT_EQ(p.Position().x, 128.0f);
}

TEST_F(PhasingDelvarTest, TheDebugRecordIsOffUnlessAskedFor)
{
    MakeHero(40.0f, -78.0f);
    PhasingDelvar& f = Form({136.0f, -104.0f}, D::RIGHT);
    EXPECT_FALSE(PhasingDelvar::DEBUG);
    f.CanPhaseAtCurrentPosition({1.0f, 0.0f}, true, false);
    EXPECT_TRUE(f.DEBUG_DATA.empty());
    PhasingDelvar::DEBUG = true;
    f.CanPhaseAtCurrentPosition({1.0f, 0.0f}, true, false);
    // One record is kept for each check point, from the normal and the extra horizontal sets
    // together, so the size shows that no point was skipped.
    EXPECT_EQ(f.DEBUG_DATA.size(), f.m_HorizontalChecks.size() + f.m_ExtraHorizontalChecks.size());
}

TEST_F(PhasingDelvarTest, ARebounderReflectsTheFormAndSnapsItsDirection)
{
    MakeHero(40.0f, -78.0f);
    struct Case {
        const char* name;
        float degrees;
        D facing;
        engine::Vec2 snapped;
    };
    // A face turned by 22.5 degrees turns the reflected path by twice that, 45 degrees off
    // straight back. That gives components of about 0.707, which snap to whole ones. As y decides
    // first, the diagonal faces up or down and not left.
    const Case kCases[] = {
        {"met square on: straight back", 0.0f, D::LEFT, {-1.0f, 0.0f}},
        {"met aslant: onto a diagonal", 22.5f, D::DOWN, {-1.0f, -1.0f}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& r = world.CreateObject("rebounder");
        r.SetPosition(engine::Vec2{160.0f, -104.0f});
        r.SetRotation(c.degrees);
        r.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
        r.AddComponent<Rebounder>();
        StepFixed();
        PhasingDelvar& f = Form({136.0f, -104.0f}, D::RIGHT);
        // The ray is 32 long and the rebounder's centre 24 away, so the ray reaches it.
        f.CheckRebounder(f.GetObject().Position2D(), 32.0f);
        // The face's turn decides up or down; the facing follows the reflected direction.
        const float ySign = c.snapped.y == 0.0f ? 0.0f : (f.m_MoveDir.y < 0.0f ? -1.0f : 1.0f);
        const D facing = c.facing == D::DOWN && ySign > 0.0f ? D::UP : c.facing;
        EXPECT_EQ(f.m_FacingDirection, facing);
        EXPECT_FLOAT_EQ(f.m_MoveDir.x, c.snapped.x);
        EXPECT_FLOAT_EQ(std::fabs(f.m_MoveDir.y), std::fabs(c.snapped.y));
        const engine::Vec2 at = f.GetObject().Position2D();
        // The distances along x and y are added and must exceed 5, while the box reaches 4 from
        // its centre when unturned, so the form may not end up at the rebounder's middle.
        EXPECT_GT(std::fabs(at.x - 160.0f) + std::fabs(at.y + 104.0f), 5.0f) << "put beside the rebounder";
        engine::Destroy(&f.GetObject());
        engine::Destroy(&r);
        StepFixed();
    }
    // Nothing on the ray: the direction stays.
    PhasingDelvar& f = Form({136.0f, -104.0f}, D::RIGHT);
    f.CheckRebounder(f.GetObject().Position2D(), 32.0f);
    EXPECT_EQ(f.m_FacingDirection, D::RIGHT);
}

TEST_F(PhasingDelvarTest, TheCameraHoldsLevelChangesWhileTheFormPassesAPortal)
{
    Player& p = MakeHero(40.0f, -78.0f);
    StepFixed(10);
    const int heroOwn = p.TimeSinceMovingIntoPortal();
    // The hero's own count must already be above 3, or the zero read below could come from the
    // hero and would prove nothing about the form.
    ASSERT_GT(heroOwn, 3);
    PhasingDelvar& f = Form({136.0f, -104.0f}, D::RIGHT);
    // Init was not called, so the instance is set by hand; it is what makes the hero report the
    // form's portal count in place of its own.
    PhasingDelvar::Instance = &f;
    f.GetTeleportable()->ResetTimeSinceMovingIntoPortal();
    EXPECT_EQ(p.TimeSinceMovingIntoPortal(), 0) << "the form's count while it is the hero's";
    engine::Destroy(&f.GetObject());
    StepFixed();
    // Destroying the form also clears the static pointer, without which the hero would go on
    // reading the count of an object that is gone.
    EXPECT_EQ(PhasingDelvar::Instance, nullptr);
    EXPECT_GT(p.TimeSinceMovingIntoPortal(), 3);
}

TEST_F(PhasingDelvarTest, OutOfATeleporterTheExitsTurnGivesTheFacing)
{
    MakeHero(40.0f, -78.0f);
    const struct {
        // The facing is the upward vector turned counterclockwise by the exit's angle, so 90
        // degrees gives left and 270 gives right.
        float zRot;
        D facing;
    } kCases[] = {{0.0f, D::UP}, {180.0f, D::DOWN}, {270.0f, D::RIGHT}, {90.0f, D::LEFT}};
    PhasingDelvar& f = Form({136.0f, -104.0f}, D::RIGHT);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.zRot);
        // A diagonal is put in before each case to show that the old direction is replaced
        // outright and not turned by the angle.
        f.m_MoveDir = {0.7f, 0.7f};
        f.OnTeleportMove(c.zRot);
        EXPECT_EQ(f.m_FacingDirection, c.facing);
        const engine::Vec2 v = PhasingDelvar::GetVectorFromDirection(c.facing);
        EXPECT_EQ(f.m_MoveDir.x, v.x);
        EXPECT_EQ(f.m_MoveDir.y, v.y);
    }
}

} // namespace
