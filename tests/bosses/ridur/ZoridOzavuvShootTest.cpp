// The drill boss's shot: the evenly sampled flight path, the mirrored and eased flight, the centre
// path's crossing, then on a headless world the charge loops (5, or 1 after a blow), the early catch,
// the flight while frozen and the dirt-run shot's 1500-step gate on calling the dirt.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/ZoridOzavuvRules.hpp"
#include "bosses/ridur/states/ZoridOzavuvShoot.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SplinePath.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/RaycastCollider.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {

namespace ZR = ZoridOzavuvRules;
using Enemies::ZoridOzavuv::ZoridOzavuv;
using Enemies::ZoridOzavuv::States::DK_CallDirtToStart;
using Enemies::ZoridOzavuv::States::DK_ShootRidur;
using Enemies::ZoridOzavuv::States::DK_ShootRidurInDirt;
using engine::Vec2;

class SplineSampleTest : public engine::test::WorldTest {
protected:
    // Each call builds its own path object, so several calls in one test do not share points. The
    // spacing is fixed at 10, the distance the checks below rely on.
    std::vector<Vec2> Sample(std::vector<Vec2> points, bool curved)
    {
        engine::SplinePath& path = world.CreateObject("path").AddComponent<engine::SplinePath>();
        path.SetCurved(curved);
        path.SetPoints(std::move(points));
        return path.SampleEvenly(10.0f, 10);
    }
};

TEST_F(SplineSampleTest, PointsLieTenApartAlongTheCurve)
{
    // A straight line: exactly every 10 from the start, the end the last point.
    const std::vector<Vec2> line = Sample({{0.0f, 0.0f}, {100.0f, 0.0f}}, false);
    // 100 / 10 gives ten gaps, and both ends are listed, hence 11 points.
    ASSERT_EQ(line.size(), 11u);
    for (size_t i = 0; i < line.size(); ++i) EXPECT_NEAR(line[i].x, 10.0f * static_cast<float>(i), 1e-3f) << i;

    // A bent curve, as the shot's paths are: every gap is 10 along the curve, so its chord is just
    // under 10; the last gap may be shorter (the end point closes the list).
    const std::vector<Vec2> bent = Sample({{20.0f, 20.0f}, {120.0f, 40.0f}, {240.0f, 90.0f}, {320.0f, 180.0f}, {340.0f, 300.0f}}, true);
    // The straight legs between the control points sum to about 474, some 48 points at ten apart.
    // 30 is a loose floor that also keeps the loop below from passing on a nearly empty list.
    ASSERT_GT(bent.size(), 30u);
    EXPECT_EQ(bent.front(), Vec2(20.0f, 20.0f));
    EXPECT_NEAR(bent.back().x, 340.0f, 1e-3f);
    EXPECT_NEAR(bent.back().y, 300.0f, 1e-3f);
    // The bound i + 1 < size leaves out the last gap, the one that may fall short of 10.
    for (size_t i = 1; i + 1 < bent.size(); ++i) {
        const float gap = Vec2::Distance(bent[i - 1], bent[i]);
        EXPECT_GT(gap, 9.8f) << i;
        EXPECT_LE(gap, 10.001f) << i;
    }

    // Nothing to sample: the points as they are.
    EXPECT_EQ(Sample({{5.0f, 5.0f}}, true).size(), 1u);
    EXPECT_TRUE(Sample({}, true).empty());
}

TEST(ZoridOzavuvShotRulesTest, ChargeTargetsEaseCrossingAndChoices)
{
    EXPECT_EQ(ZR::ShotChargeLoops(false), 5);
    EXPECT_EQ(ZR::ShotChargeLoops(true), 1);

    // In phases 1 and 2 the target is (|x| * facing, y - 8) and pathAt has no effect: (30, 20)
    // facing -1 gives (-30, 12). In phase 3 pathAt is added instead and the facing is ignored:
    // (-30 + 5, 20 - 4) = (-25, 16).
    struct Target {
        Vec2 point;
        int phase, facing;
        Vec2 pathAt, want;
    } const kTargets[] = {
        {{30.0f, 20.0f}, 1, 1, {5.0f, 5.0f}, {30.0f, 12.0f}},      // mirrored by facing, 8 lower
        {{30.0f, 20.0f}, 2, -1, {5.0f, 5.0f}, {-30.0f, 12.0f}},
        {{-30.0f, 20.0f}, 1, 1, {}, {30.0f, 12.0f}},                // the side is the facing's alone
        {{-30.0f, 20.0f}, 3, 1, {5.0f, -4.0f}, {-25.0f, 16.0f}},   // phase 3: offset, unmirrored
    };
    for (const Target& t : kTargets) {
        const Vec2 got = ZR::ShotTarget(t.point, t.phase, t.facing, t.pathAt);
        EXPECT_EQ(got, t.want) << t.phase << " facing " << t.facing;
    }

    // Each step moves the current value toward a target speed by the lerp share. Outward, an index
    // below accelIndex aims at startSpeed: from 0 halfway to 300 is 150. From index 10 on it aims
    // at finalSpeed: from 300 halfway to 100 is 200.
    ZR::PathEaseData ease;
    ease.accelIndex = 10;
    ease.startSpeed = 300.0f;
    ease.finalSpeed = 100.0f;
    ease.lerpSpeed = 0.5f;
    // On a reversed flight the index counts down from the end of the path, so the test is turned
    // round: index 10 still takes reverse_startSpeed, 200, and index 9 already takes
    // reverse_finalSpeed, 40.
    ease.reverse_accelIndex = 10;
    ease.reverse_startSpeed = 200.0f;
    ease.reverse_finalSpeed = 40.0f;
    ease.reverse_lerpSpeed = 2.0f;   // clamped to 1: straight to the target
    struct Ease {
        float amplify;
        int index;
        bool reversed;
        float want;
    } const kEase[] = {{0.0f, 3, false, 150.0f}, {300.0f, 10, false, 200.0f}, {0.0f, 9, true, 40.0f}, {0.0f, 10, true, 200.0f}};
    for (const Ease& e : kEase) EXPECT_FLOAT_EQ(ZR::ShotEaseStep(e.amplify, ease, e.index, e.reversed), e.want) << e.index;

    // The centre path crosses once: the factor stays -1 even when the points come back over 0.
    float lastSign = 0.0f;
    float factor = 1.0f;
    // The 0 is no crossing and leaves the factor at 1; the flip comes at -100, the first point on
    // the other side. The order of the points matters, as each step is given the factor the last
    // one returned.
    const float xs[] = {20.0f, 0.0f, 100.0f, -100.0f, -20.0f, 30.0f};
    const float wants[] = {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f};
    for (size_t i = 0; i < std::size(xs); ++i) {
        factor = ZR::CentreFactorStep(xs[i], lastSign, factor);
        EXPECT_EQ(factor, wants[i]) << xs[i];
    }

    // With 100 left to go the step is 4, which over 0.02 s is 200 a second, although 120 is passed
    // in. With only 2 left it is cut to 98 % of the distance, 1.96.
    EXPECT_FLOAT_EQ(ZR::ShotStep(120.0f, 0.02f, 100.0f), 4.0f);
    EXPECT_FLOAT_EQ(ZR::ShotStep(120.0f, 0.02f, 2.0f), 1.96f);   // never past the point

    // The first call is due at once. After that more than 1500 steps must have passed since the
    // last one: 1500 - 0 is not enough, 1501 - 0 is, and 3000 - 1600 = 1400 is not.
    struct Gate {
        bool changedOnce;
        int now, last;
        bool due;
    } const kGates[] = {{false, 10, 0, true}, {true, 1500, 0, false}, {true, 1501, 0, true}, {true, 3000, 1600, false}};
    for (const Gate& g : kGates) EXPECT_EQ(ZR::DirtCallDue(g.changedOnce, g.now, g.last), g.due) << g.now << " " << g.last;

    // The random draw is an argument, so the edges can be tested exactly. An edge belongs to the
    // upper choice: in phase 2 a draw of 0.5 already gives RidurBodyAttack, in phase 1 a draw of
    // 0.8 already gives WallSlam.
    EXPECT_EQ(ZR::ShotCatchChoice(true, true, 1, 0.0f), "CallDirtToStart");
    EXPECT_EQ(ZR::ShotCatchChoice(false, false, 3, 0.9f), "ControlBigRidur");
    EXPECT_EQ(ZR::ShotCatchChoice(false, false, 2, 0.49f), "SpinTopAttack");
    EXPECT_EQ(ZR::ShotCatchChoice(false, false, 2, 0.5f), "RidurBodyAttack");
    EXPECT_EQ(ZR::ShotCatchChoice(false, false, 1, 0.79f), "JumpToRidurAttack");
    EXPECT_EQ(ZR::ShotCatchChoice(false, false, 1, 0.8f), "WallSlam");
    EXPECT_EQ(ZR::DirtRunLeaveChoice(true, 0.1f), "ControlBigRidur");
    EXPECT_EQ(ZR::DirtRunLeaveChoice(false, 0.6f), "RidurBodyAttack");
    EXPECT_EQ(ZR::DirtRunLeaveChoice(false, 0.8f), "SpinTopAttack");
}

class ZoridOzavuvShootTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& o = world.CreateObject("ZoridOzavuv");
        // 250 lies just left of the middle between the walls, (16 + 496) / 2 = 256. The dirt call
        // picks its left or right clip by this, so moving the boss changes which clip the tests
        // must expect.
        o.SetPosition(engine::Vec3{250.0f, 0.0f, 0.0f});
        enemy = &o.AddComponent<Enemy>();
        enemy->m_Body = &o.AddComponent<engine::Rigidbody>();
        // The world has no floor for the boss to stand on: gravity is off and the ground sensor is
        // set to grounded by hand below.
        enemy->m_Body->SetGravityScale(0.0f);
        enemy->m_FlippableObject = &o;
        Animated& anim = o.AddComponent<Animated>();
        for (const auto& [name, frames, loop] : std::vector<std::tuple<const char*, int, bool>>{
                 {"idle", 4, true}, {"idle_back", 4, true}, {"run", 8, true}, {"quick turn", 4, false}, {"alert", 4, false},
                 {"zoridozavuv_shoot_into", 4, false}, {"zoridozavuv_shoot_charge", 4, true},
                 {"zoridozavuv_shoot_shot_combined", 8, false}, {"zoridozavuv_shoot_catch", 30, false},
                 {"zoridozavuv_cling_charge", 4, true}, {"zoridozavuv_cling_shoot", 6, false}, {"zoridozavuv_cling_catch", 6, false},
                 {"ridur punch_hit", 6, false}, {"ridur punch_hit_holdpose", 3, false}, {"zoridozavuv_floorlaugh", 4, true},
                 {"zoridozavuv_direct_left_into", 8, false}, {"zoridozavuv_direct_left_loop", 4, true},
                 {"zoridozavuv_direct_right_into", 8, false}, {"zoridozavuv_direct_right_loop", 4, true}}) {
            Animated::ANIMATION clip;
            clip.name = name;
            clip.loop = loop;
            clip.sprites.resize(static_cast<size_t>(frames));
            anim.AddAnimation(std::move(clip));
        }
        enemy->m_Anim = &anim;
        enemy->m_Health = 30.0f;
        ground = &o.AddComponent<GroundDetection>();
        ground->m_Grounded = true;
        boss = &o.AddComponent<ZoridOzavuv>();
        boss->_enemy = enemy;
        boss->_ground = ground;
        boss->WallLeftX = 16.0f;
        boss->WallRightX = 496.0f;
        boss->CurrentAttackPhase = 1;
        // The drill and its paths hang under one frame object on the boss, so the drill's local
        // position can be compared directly with the path's points.
        engine::SceneObject& frame = world.CreateObject("shot frame", &o);
        boss->_ridurProjectile = &world.CreateObject("ridur shot", &frame);
        boss->_ridurProjectile->SetActive(false);
        auto makePath = [&](std::vector<Vec2> points) {
            engine::SplinePath& path = world.CreateObject("path", &frame).AddComponent<engine::SplinePath>();
            path.SetPoints(std::move(points));
            return &path;
        };
        // Out along the floor and back, 140 there and back.
        boss->_ridurPaths = {makePath({{20.0f, 20.0f}, {80.0f, 20.0f}, {90.0f, 28.0f}, {80.0f, 36.0f}, {20.0f, 36.0f}})};
        // Start and final speeds are equal and the lerp is 1, so the flight aims at one speed from
        // its first step and the flight tests do not depend on easing.
        ZR::PathEaseData ease;
        ease.startSpeed = ease.finalSpeed = 400.0f;
        ease.reverse_startSpeed = ease.reverse_finalSpeed = 400.0f;
        ease.lerpSpeed = ease.reverse_lerpSpeed = 1.0f;
        boss->_pathEaseData = {ease};
        boss->_phase2EaseData = ease;
        // Out in front, over the top and down behind.
        boss->_centreRidurPath =
            makePath({{20.0f, 20.0f}, {100.0f, 40.0f}, {100.0f, 100.0f}, {-100.0f, 100.0f}, {-100.0f, 40.0f}, {-20.0f, 20.0f}});
        StepFixed();
        // IsCentred is static and outlives the fixture. Without this reset, a test that left it
        // true would send the next test's shot along the centre path.
        DK_ShootRidurInDirt::IsCentred = false;
    }
    // Null as soon as another state is current, so the tests also use it to ask whether the boss
    // is still in the shot.
    DK_ShootRidur* Shot() const { return dynamic_cast<DK_ShootRidur*>(boss->Machine()->GetCurrentState()); }
    DK_ShootRidurInDirt* DirtRun() const { return dynamic_cast<DK_ShootRidurInDirt*>(boss->Machine()->GetCurrentState()); }
    std::string StateKey() const { return boss->Machine()->GetCurrentState()->ToString(); }
    Animated& Anim() const { return *enemy->m_Anim; }
    // Runs the boss's own update alone. The clips do not advance by it, which is why the tests
    // call the clip callbacks themselves; StepFixed steps the whole world instead.
    void Step() { boss->PhysicsUpdate(); }
    engine::Vec3 ShotAt() const { return boss->_ridurProjectile->LocalPosition(); }
    // Enters the shot and fires it (the charge's five loops passed).
    void Fire()
    {
        boss->Machine()->ChangeState(DK_ShootRidur::Key);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(Shot(), nullptr);
        for (int i = 0; i < 5; ++i) Shot()->OnChargeComplete();
        Shot()->ShootRidur();
        ASSERT_TRUE(Shot()->Flying());
    }

    Enemy* enemy = nullptr;
    GroundDetection* ground = nullptr;
    ZoridOzavuv* boss = nullptr;
};

TEST_F(ZoridOzavuvShootTest, ChargeLoopsFiveOrOneAfterABlow)
{
    for (const auto& [hit, loops] : {std::pair{false, 5}, std::pair{true, 1}}) {
        // Leaving for Idle first makes each pass a fresh entry, so the loop count and a blow taken
        // in the pass before do not carry over.
        boss->Machine()->ChangeState("Idle");
        boss->Machine()->ChangeState(DK_ShootRidur::Key);
        ASSERT_NE(Shot(), nullptr);
        EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_shoot_into");
        // The blow has to come after the entry: it cuts the charge that is already under way to a
        // single loop.
        if (hit) boss->OnTakeDamageNotBoppedEvent.Invoke();
        for (int i = 1; i < loops; ++i) {
            Shot()->OnChargeComplete();
            EXPECT_NE(boss->CurrentAnimation(), "zoridozavuv_shoot_shot_combined") << "loop " << i;
        }
        Shot()->OnChargeComplete();
        EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_shoot_shot_combined") << "hit " << hit;
        EXPECT_EQ(Shot()->ChargeCount(), loops);
        EXPECT_FALSE(Shot()->Flying());   // the fourth frame fires
    }
}

TEST_F(ZoridOzavuvShootTest, FliesTheMirroredPathAndBackThenCatches)
{
    enemy->Flip(true);   // facing left: the points mirror to -x
    Fire();
    EXPECT_TRUE(boss->_ridurProjectile->ActiveSelf());
    // The drill may fly this path from either end. The direction is read before the flight because
    // it decides where the flight must stop.
    const bool reversed = Shot()->Reversed();
    float farthest = 0.0f;
    int steps = 0;
    // The cap of 500 steps, 10 s of flight, turns a drill that never arrives into a failure
    // instead of an endless loop.
    while (Shot() && Shot()->Flying() && steps < 500) {
        Step();
        ++steps;
        EXPECT_LE(ShotAt().x, 0.0f) << steps;
        farthest = std::min(farthest, ShotAt().x);
    }
    ASSERT_LT(steps, 500);
    // The farthest control point is (90, 28), mirrored to -90. The slack of 1 is there because the
    // drill goes by sampled points.
    EXPECT_NEAR(farthest, -90.0f, 1.0f);
    // A reversed flight ends at the first point and a forward one at the last. The size of x is
    // taken and negated, since the boss faces left.
    EXPECT_NEAR(ShotAt().x, -std::abs(Shot()->PathPoints()[reversed ? 0 : Shot()->PathPoints().size() - 1].x), 0.01f);
    EXPECT_FALSE(boss->_ridurProjectile->ActiveSelf());
    EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_shoot_catch");
    Shot()->OnCatchComplete();
    // In phase 1 a random draw picks the next state, so either of its two choices is right.
    EXPECT_TRUE(StateKey() == "JumpToRidurAttack" || StateKey() == "WallSlam") << StateKey();
}

TEST_F(ZoridOzavuvShootTest, CentrePathCrossesOverAndTheBossTurnsOnTheCatch)
{
    // Set before Fire, because the shot chooses its path when the state is entered.
    DK_ShootRidurInDirt::IsCentred = true;
    enemy->Flip(false);   // facing right
    Fire();
    EXPECT_FALSE(Shot()->Reversed());
    EXPECT_EQ(Shot()->Path(), boss->_centreRidurPath);
    bool wentRight = false, cameBackLeft = false;
    int steps = 0;
    while (Shot()->Flying() && steps < 500) {
        Step();
        ++steps;
        wentRight = wentRight || ShotAt().x > 90.0f;
        // Counts only once the drill has been out on the right, so the test proves the order of
        // the two sides and not just that both were visited.
        cameBackLeft = cameBackLeft || (wentRight && ShotAt().x < -90.0f);
    }
    EXPECT_TRUE(wentRight);
    EXPECT_TRUE(cameBackLeft);
    // ShotTarget drops the sign of a point's x in phase 1, so the crossing shows in this factor,
    // which ends the flight at -1.
    EXPECT_EQ(Shot()->CentreFactor(), -1.0f);
    // The flag is true for a boss facing left here, matching Flip(true) in the mirrored flight;
    // the boss began this shot with Flip(false), facing right.
    EXPECT_TRUE(enemy->m_GoingRight);   // turned toward where the drill came back
    // The catch uses the flag up, so the next shot is not taken for a centred one.
    EXPECT_FALSE(DK_ShootRidurInDirt::IsCentred);
}

TEST_F(ZoridOzavuvShootTest, HitFlashingThroughTheCatchEndsItAfterTenSteps)
{
    for (bool flashing : {false, true}) {
        boss->Machine()->ChangeState("Idle");
        Fire();
        Shot()->OnCatchRidur();
        ASSERT_EQ(boss->CurrentAnimation(), "zoridozavuv_shoot_catch");
        if (flashing) Anim().SetState(Enemy::HIT_FLASH, true);
        // Only the animator is stepped, so the flash gets older while the boss stands still.
        // Eleven steps take it past ten, and the single boss step after them is enough to notice.
        // Without the flash the catch clip is still running and the shot state stays.
        for (int i = 0; i < 11; ++i) Anim().FixedUpdateStep(0.02f);
        Step();
        EXPECT_EQ(Shot() == nullptr, flashing) << StateKey();
        if (flashing) Anim().StopState(Enemy::HIT_FLASH);
    }
}

TEST_F(ZoridOzavuvShootTest, TheDrillFliesOnWhileTheBossIsFrozenAndTheCatchThaws)
{
    Fire();
    enemy->Freeze();
    ASSERT_TRUE(enemy->Frozen());
    const engine::Vec3 before = ShotAt();
    StepFixed(3);   // the enemy's step stands still; the boss's own keeps the drill going
    EXPECT_NE(ShotAt().x, before.x);
    int steps = 0;
    while (Shot()->Flying() && steps < 500) {
        StepFixed();
        ++steps;
    }
    EXPECT_FALSE(Shot()->Flying());
    EXPECT_FALSE(enemy->Frozen());
}

TEST_F(ZoridOzavuvShootTest, ShortEaseListsAndOnePointPathsAreSurvived)
{
    // Two paths, one ease record: the second path flies with the last record.
    engine::SplinePath& lone = boss->_ridurProjectile->Parent()->CreateChild("lone").AddComponent<engine::SplinePath>();
    lone.SetPoints({{30.0f, 20.0f}});
    boss->_ridurPaths.push_back(&lone);
    // Marks the only ease record, so the check below can tell that the second path, index 1, fell
    // back to it.
    boss->_pathEaseData.front().startSpeed = 123.0f;
    bool sawLone = false;
    // The path is drawn at random on entry, so the shot is entered anew until the lone one comes
    // up; 50 tries make a miss very unlikely.
    for (int tries = 0; tries < 50 && !sawLone; ++tries) {
        boss->Machine()->ChangeState("Idle");
        boss->Machine()->ChangeState(DK_ShootRidur::Key);
        sawLone = Shot()->Path() == &lone;
    }
    ASSERT_TRUE(sawLone);
    EXPECT_FLOAT_EQ(Shot()->EaseData().startSpeed, 123.0f);
    // One point is no flight: the shot is skipped and the boss catches at once.
    for (int i = 0; i < 5; ++i) Shot()->OnChargeComplete();
    Shot()->ShootRidur();
    EXPECT_FALSE(Shot()->Flying());
    EXPECT_FALSE(boss->_ridurProjectile->ActiveSelf());
    EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_shoot_catch");
}

TEST_F(ZoridOzavuvShootTest, DirtRunCallsTheDirtOnlyOncePer1500Steps)
{
    // Into the dirt run until its 40 % draw sends it away from the hero rather than to the middle.
    auto runAway = [&] {
        for (int tries = 0; tries < 50; ++tries) {
            boss->Machine()->ChangeState("Idle");
            boss->Machine()->ChangeState(DK_ShootRidurInDirt::Key);
            // The state may already have moved on by the time it is looked at, so the null check
            // comes before the question about the centre.
            if (DirtRun() && !DirtRun()->GoesToCentre()) return DirtRun();
        }
        // The lambda returns a value, so a fatal ASSERT cannot be used in it; ADD_FAILURE marks
        // the test failed and lets it go on.
        ADD_FAILURE() << "always to the middle";
        return DirtRun();
    };
    boss->_lastPatternChangeTime = -2000;   // the gate open (no stage: the step counter is 0)
    DK_ShootRidurInDirt* run = runAway();
    EXPECT_TRUE(run->IsRunning());
    run->OnTurnEnd();
    EXPECT_TRUE(run->IsCallingInDirt());
    // The gate is stamped with the current step, 0, when the calling starts, before CallDirt
    // itself has run.
    EXPECT_EQ(boss->_lastPatternChangeTime, 0);
    EXPECT_TRUE(boss->CurrentAnimation() == "zoridozavuv_direct_left_into" || boss->CurrentAnimation() == "zoridozavuv_direct_right_into");
    run->CallDirt();
    EXPECT_TRUE(run->HasChangedPatternOnce());
    for (int i = 0; i < 15; ++i) run->OnDirtCalled();
    EXPECT_EQ(DirtRun(), run);   // 15 loops: still calling
    run->OnDirtCalled();
    EXPECT_EQ(DirtRun(), nullptr);   // the 16th leaves

    // Within 1500 steps of that call the next run goes straight to the shot.
    run = runAway();
    run->OnTurnEnd();
    // The dirt has been called once and 0 - 0 is not more than 1500, so the gate is shut. That the
    // dirt was called is remembered from the earlier run, or the gate would open as for a first
    // call.
    EXPECT_EQ(StateKey(), "ShootRidur");

    // A blow during the run: once calling, it leaves 10 steps later.
    boss->_lastPatternChangeTime = -2000;
    run = runAway();
    boss->OnTakeDamageEvent.Invoke();
    run->OnTurnEnd();
    ASSERT_TRUE(run->IsCallingInDirt());
    // The blow came before the calling, yet the ten steps count from its start: nine leave the run
    // in place and the tenth ends it.
    for (int i = 0; i < 9; ++i) Step();
    EXPECT_EQ(DirtRun(), run);
    Step();
    EXPECT_EQ(DirtRun(), nullptr) << StateKey();
}

TEST_F(ZoridOzavuvShootTest, DirtCallLeavesAfter35LoopsOr10StepsAfterABlow)
{
    struct Case {
        bool hit;
        const char* next;
    } const kCases[] = {{false, "SpinTopAttack"}, {true, "RidurBodyAttack"}};
    for (const Case& c : kCases) {
        boss->Machine()->ChangeState("Idle");
        boss->Machine()->ChangeState(DK_CallDirtToStart::Key);
        auto* call = dynamic_cast<DK_CallDirtToStart*>(boss->Machine()->GetCurrentState());
        ASSERT_NE(call, nullptr);
        // Entering the state moves the boss from phase 1 to phase 2.
        EXPECT_EQ(boss->CurrentAttackPhase, 2);
        EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_direct_left_into");   // 250: left of the middle, 256
        if (c.hit) {
            boss->OnTakeDamageEvent.Invoke();
            for (int i = 0; i < 9; ++i) Step();
            EXPECT_FALSE(call->HasCalledDirt());
            Step();
            // Read after the machine has moved on, so this relies on the state object outliving
            // its exit.
            EXPECT_TRUE(call->HasCalledDirt());   // called on the way out
        } else {
            call->CallDirt();
            for (int i = 0; i < 34; ++i) call->OnDirtCalled();
            EXPECT_EQ(boss->CurrentAnimation(), "zoridozavuv_floorlaugh");   // the 20th loop laughed
            EXPECT_EQ(StateKey(), "CallDirtToStart");
            // The 35th loop, the one that leaves.
            call->OnDirtCalled();
        }
        EXPECT_EQ(StateKey(), c.next) << "hit " << c.hit;
        // Back to phase 1, so that in the next case a phase of 2 can only come from entering the
        // state.
        boss->CurrentAttackPhase = 1;
    }
}

TEST_F(ZoridOzavuvShootTest, TintAndDirtPaceFollowTheDirtCallAcrossAStateChange)
{
    boss->Machine()->ChangeState(DK_CallDirtToStart::Key);
    auto* call = dynamic_cast<DK_CallDirtToStart*>(boss->Machine()->GetCurrentState());
    ASSERT_NE(call, nullptr);
    // Starts two delayed changes, the tint and the dirt's pace. Their handles sit on the boss and
    // not on the state, which is how the checks below can follow them after the state is gone.
    call->CallDirt();
    boss->Machine()->ChangeState("Idle");   // the boss moves on; the delayed changes do not go with it
    // 450 steps of 0.02 s are 9 s, when both changes must still be waiting. The next 30 and 50
    // steps bracket the end of each one in turn.
    StepFixed(9 * 50);
    EXPECT_TRUE(boss->fadeTintAfterCorInstance);
    EXPECT_TRUE(boss->setDirtSpeedAfterCorInstance);
    StepFixed(30);   // 9.6 s: the tint has come in
    EXPECT_FALSE(boss->fadeTintAfterCorInstance);
    EXPECT_TRUE(boss->setDirtSpeedAfterCorInstance);
    StepFixed(50);   // 10.6 s: the dirt's pace is back to 2
    EXPECT_FALSE(boss->setDirtSpeedAfterCorInstance);
}

} // namespace
