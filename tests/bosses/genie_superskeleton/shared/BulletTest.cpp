// Bullets of the ultimate: the angles of a wave, the arcs of a trajectory with its spirals, a
// bullet's arming near the hero and its removal off screen or on a hit, a meta pattern's timeline,
// and the bullet data with its bad entries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/shared/Bullet.hpp"
#include "bosses/genie_superskeleton/shared/BulletData.hpp"
#include "bosses/genie_superskeleton/shared/BulletMetaPattern.hpp"
#include "bosses/genie_superskeleton/shared/BulletPattern.hpp"
#include "bosses/genie_superskeleton/shared/BulletTrajectory.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/LocalPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

// The comparison is strict: the cases below arm a bullet at 79 units from the hero and leave it
// harmless at exactly 80.
constexpr float kArmedDistance = 80.0f;
constexpr float kScreenMargin = 48.0f;
constexpr float kPi = 3.14159265f;

// Keeps the angles in the order the callback receives them. The wave test compares by index, so a
// changed firing order fails even when the set of angles is the same.
std::vector<float> Angles(BulletWave w)
{
    std::vector<float> out;
    BulletPattern::CalculateBulletAngles(w, [&](float a) { out.push_back(a); });
    return out;
}

void ExpectNear(engine::Vec3 a, engine::Vec3 b, const char* what)
{
    // Failures inside this helper all report the helper's own lines, so the trace label is what
    // tells which call went wrong.
    SCOPED_TRACE(what);
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(BulletPatternTest, WaveAnglesSpreadClumpsRoundTheCircle)
{
    struct Case {
        const char* name;
        BulletWave wave;
        std::vector<float> angles;
        bool tooBig;
    };
    // Clump starts divide the circle evenly and bullets inside a clump follow at the fixed
    // spacing. For 4 x 3, the starts are 90 apart and 3 * 30 = 90 just fits, so no error. For 3 x
    // 6, the starts are 120 apart but a clump takes 6 * 30 = 180, which logs the error. All 18
    // bullets still come out, with angles past 360 left unwrapped. Zero clumps give an empty wave
    // and no error about size.
    const Case kCases[] = {
        {"4 x 3 at 30", {0, 4, 30.0f, 3}, {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}, false},
        {"2 x 5 leaves a gap of 120", {0, 2, 30.0f, 5}, {0, 30, 60, 90, 120, 180, 210, 240, 270, 300}, false},
        {"1 x 1 fires at the initial angle", {45, 1, 30.0f, 1}, {45}, false},
        {"3 x 6 overlaps", {0, 3, 30.0f, 6}, {0, 30, 60, 90, 120, 150, 120, 150, 180, 210, 240, 270, 240, 270, 300, 330, 360, 390}, true},
        {"no bullets", {0, 0, 30.0f, 3}, {}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A capture made anew for each case keeps the error of one wave from being counted against
        // the next.
        engine::LogCapture log;
        const std::vector<float> got = Angles(c.wave);
        // Must be fatal: the loop below indexes the expected angles by the size of the result.
        ASSERT_EQ(got.size(), c.angles.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.angles[i], 1e-3f) << "bullet " << i;
        EXPECT_EQ(log.Contains(engine::LogLevel::ERROR, "clumps are too big"), c.tooBig);
    }
}

TEST(BulletTrajectoryTest, AnglesCountCounterClockwiseFromUp)
{
    struct Case {
        float angle;
        engine::Vec3 dir;
    };
    // The direction is (-sin a, cos a), so 90 points left and 270 points right. Every angle in
    // these tests, including the one given to a runner, follows this convention.
    const Case kCases[] = {{0, {0, 1, 0}}, {90, {-1, 0, 0}}, {180, {0, -1, 0}}, {270, {1, 0, 0}}};
    for (const Case& c : kCases) ExpectNear(BulletTrajectoryRunner::GetDirFromAngle(c.angle), c.dir, std::to_string(c.angle).c_str());
}

TEST(BulletTrajectoryTest, ArcsTurnAboutACentreBesideTheStart)
{
    // Quarter turns of radius 10 from (0, 0) heading up, one step of a second each.
    struct Case {
        const char* name;
        bool clockwise;
        float radiusMult;
        engine::Vec3 afterOne;
        engine::Vec3 afterTwo;
    };
    // The centre lies one radius to the side of the heading: left, at (-10, 0), for a
    // counter-clockwise turn and right, at (10, 0), for a clockwise one. Half a turn therefore
    // ends 20 units away on that side.
    const Case kCases[] = {
        {"counter-clockwise turns left", false, 1.0f, {-10, 10, 0}, {-20, 0, 0}},
        {"clockwise turns right", true, 1.0f, {10, 10, 0}, {20, 0, 0}},
        // The radius halves after each step: the second position is 5 from the centre (10, 0).
        {"a spiral closes on the fixed centre", true, 0.5f, {10, 10, 0}, {15, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Speed is in radians per second but the sweep limit is in degrees. A one-second step at
        // pi / 2 turns 90 degrees, so the limit of 180 is reached on the second step.
        BulletMovementSection s{kPi / 2.0f, 180.0f, 10.0f, c.clockwise, c.radiusMult};
        BulletTrajectorySectionRunner r(s, {0, 0, 0}, {0, 1, 0});
        ExpectNear(r.GetPosition(), {0, 0, 0}, "start");
        r.OnFixedUpdate(1.0f);
        ExpectNear(r.GetPosition(), c.afterOne, "one step");
        EXPECT_FALSE(r.IsDone());
        r.OnFixedUpdate(1.0f);
        ExpectNear(r.GetPosition(), c.afterTwo, "two steps");
        EXPECT_TRUE(r.IsDone()) << "180 degrees swept";
    }
}

TEST(BulletTrajectoryTest, ARadiusOfZeroHoldsStillWithNoDirection)
{
    // Five steps of 0.02 s at 1 radian per second sweep about 6 degrees of the 90 allowed, so the
    // section is still running during all the checks.
    BulletTrajectorySectionRunner r({1.0f, 90.0f, 0.0f, false, 1.0f}, {3, 4, 0}, {0, 1, 0});
    for (int i = 0; i < 5; ++i) {
        r.OnFixedUpdate(0.02f);
        ExpectNear(r.GetPosition(), {3, 4, 0}, "still");
        // A bullet that has not moved has no chord to normalise. The result must be a true zero
        // vector, since a NaN from dividing by zero length would fail this comparison.
        ExpectNear(r.GetRefDir(), {0, 0, 0}, "no direction");
    }
}

TEST(BulletTrajectoryTest, SectionsRunInTurnAndTheRunnerEndsAfterTheLast)
{
    // A quarter turn left, then a quarter turn right taken up from the heading it left with.
    auto sections = std::make_shared<const std::vector<BulletMovementSection>>(std::vector<BulletMovementSection>{
        {kPi / 2.0f, 90.0f, 10.0f, false, 1.0f}, {kPi / 2.0f, 90.0f, 10.0f, true, 1.0f}});
    // The start angle 0 means up, so the first arc's centre is (-10, 0).
    BulletTrajectoryRunner runner(sections, 0.0f, {0, 0, 0});
    runner.OnFixedUpdate(1.0f);
    ExpectNear(runner.GetPosition(), {-10, 10, 0}, "end of the first arc");
    // The index moves on in the same step that completes the arc, so the next step already belongs
    // to the second section.
    EXPECT_EQ(runner.index, 1u);
    EXPECT_FALSE(runner.IsDone());
    // Heading up-left (the chord's direction); the clockwise arc swings back round to the right.
    runner.OnFixedUpdate(1.0f);
    EXPECT_TRUE(runner.IsDone());
    const float h = 10.0f / std::sqrt(2.0f);
    const engine::Vec3 start{-10, 10, 0};
    // The chord from (0, 0) to (-10, 10) gives a heading of about (-0.707, 0.707). The arc's
    // tangent at that point would be (-1, 0) and would end the second arc at (-20, 20) instead of
    // about (-10, 24.14), so this check tells the two apart.
    const engine::Vec3 fwd{-h / 10.0f, h / 10.0f, 0};
    // Rotating the heading a quarter turn clockwise gives the side on which a clockwise arc has
    // its centre. The end point is that centre plus one radius along the heading.
    const engine::Vec3 right{fwd.y, -fwd.x, 0};
    ExpectNear(runner.GetPosition(), start + fwd * 10.0f + right * 10.0f, "end of the second arc");
    runner.OnFixedUpdate(1.0f);
    ExpectNear(runner.GetPosition(), start + fwd * 10.0f + right * 10.0f, "a done runner stays");
}

TEST(BulletTest, TheScreenAreaGrowsByTheMarginWithEdgesIncluded)
{
    const engine::Rect screen{0.0f, 0.0f, 100.0f, 50.0f};
    struct Case {
        engine::Vec2 p;
        bool inside;
    };
    // With a margin of 48, x is accepted from -48 to 148 and y from -48 to 98. The pairs 0.1 apart
    // pin down that the limits themselves count as inside.
    const Case kCases[] = {
        {{-kScreenMargin, 25.0f}, true}, {{-kScreenMargin - 0.1f, 25.0f}, false}, {{100.0f + kScreenMargin, 0.0f}, true},
        {{100.0f + kScreenMargin + 0.1f, 0.0f}, false}, {{50.0f, 50.0f + kScreenMargin}, true}, {{50.0f, -kScreenMargin - 0.1f}, false},
    };
    for (const Case& c : kCases) EXPECT_EQ(Bullet::IsInsideScreen(screen, c.p), c.inside) << c.p.x << ", " << c.p.y;
}

class BulletWorldTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // Templates have to be registered before a test asks the pool or the template registry for
        // a bullet or a meta pattern.
        Enemies::Super_Skeleton::SuperSkeleton::RegisterTemplates();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        camera = &world.CreateObject("Main Camera");
        camera->AddComponent<engine::Camera>();
        camera->AddComponent<CameraController>();
        engine::SceneObject& heroObject = world.CreateObject("Hero");
        // The hero object stays inactive in all these tests. They use its position and its
        // pointer, so no hero behaviour is needed.
        heroObject.SetActive(false);
        hero = &heroObject.AddComponent<Player>();
        stage->m_Player = hero;
        StepFixed();
    }
    // A still trajectory: a bullet stays where it is fired.
    static BulletSections Still()
    {
        // With a speed of 0 the swept angle stays at 0 and cannot reach the limit of 1 degree, so
        // the trajectory does not finish during a test.
        return std::make_shared<const std::vector<BulletMovementSection>>(std::vector<BulletMovementSection>{{0.0f, 1.0f, 0.0f, false, 1.0f}});
    }
    // Fires at angle 0, which is up. The reference is to a pooled object: once the bullet has been
    // removed, the pool may hand the same object out again.
    Bullet& FireAt(engine::Vec3 at, BulletSections path)
    {
        engine::SceneObject* o = pool.Create(Enemies::Super_Skeleton::SuperSkeleton::kBulletTemplate, at);
        Bullet* b = o->GetComponent<Bullet>();
        b->Fire(0.0f, std::move(path), nullptr);
        return *b;
    }
    StageController* stage = nullptr;
    engine::SceneObject* camera = nullptr;
    Player* hero = nullptr;
    // GoogleTest builds a new fixture for each test, so instance counts start from zero every
    // time.
    LocalPool pool{{std::string(Enemies::Super_Skeleton::SuperSkeleton::kBulletTemplate)}};
};

TEST_F(BulletWorldTest, BulletsHurtAndCanBeHitOnlyNearTheHero)
{
    const engine::Vec2 centre = camera->Position2D();
    // Putting the hero at the camera's centre lets distance from the hero decide the outcome. A
    // bullet that leaves the screen area is disarmed as well, which would hide the result.
    hero->GetObject().SetPosition(engine::Vec3{centre.x, centre.y, 0.0f});
    struct Case {
        float distance;
        bool armed;
    };
    const Case kCases[] = {{0.0f, true}, {kArmedDistance - 1.0f, true}, {kArmedDistance, false}, {kArmedDistance + 20.0f, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.distance);
        Bullet& b = FireAt({centre.x + c.distance, centre.y, 0.0f}, Still());
        // Arming happens in the fixed step and not in Fire, so even the bullet fired at distance 0
        // begins with its trigger off.
        EXPECT_FALSE(b.attackTrigger->ActiveSelf()) << "a fired bullet starts harmless";
        StepFixed();
        EXPECT_EQ(b.attackTrigger->ActiveSelf(), c.armed);
        EXPECT_EQ(b.destructibleTrigger->ActiveSelf(), c.armed);
        b.GetObject().SetActive(false);
    }
}

TEST_F(BulletWorldTest, ABulletLeavingTheScreenAreaFadesBackToThePool)
{
    const engine::Camera* cam = camera->GetComponent<engine::Camera>();
    const engine::Rect view = cam->ViewRect();
    // Flying right at 1 unit a step, starting 2 units inside the grown area.
    auto path = std::make_shared<const std::vector<BulletMovementSection>>(std::vector<BulletMovementSection>{{0.05f, 90.0f, 1000.0f, true, 1.0f}});
    const float startX = view.x + view.width + kScreenMargin - 2.0f;
    Bullet& b = FireAt({startX, view.y + view.height * 0.5f, 0.0f}, path);
    // FireAt has set the bullet off upwards, so its runner is replaced with one heading right
    // (270) from the same position.
    b.runner.emplace(path, 270.0f, b.GetObject().Position());
    StepFixed();
    EXPECT_FALSE(b.IsStopped()) << "still inside at " << b.GetObject().Position().x;
    // The bullet needs about three steps in all to cross the limit. The spare steps absorb
    // rounding at the edge, where a position exactly on it is still inside.
    for (int i = 0; i < 4 && !b.IsStopped(); ++i) StepFixed();
    EXPECT_TRUE(b.IsStopped());
    EXPECT_GT(b.GetObject().Position().x, view.x + view.width + kScreenMargin);
    EXPECT_FALSE(b.attackTrigger->ActiveSelf());
    // Allows up to one second for the animation, so a bullet that never returns fails the next
    // check and does not hang the test.
    for (int i = 0; i < 50 && b.GetObject().ActiveSelf(); ++i) StepFixed();
    EXPECT_FALSE(b.GetObject().ActiveSelf()) << "\"disappear\" ends by returning it to the pool";
    EXPECT_EQ(pool.Create(Enemies::Super_Skeleton::SuperSkeleton::kBulletTemplate, {}), &b.GetObject()) << "reused";
}

TEST_F(BulletWorldTest, OnlyTheHerosHitRemovesABulletAndOnlyOnce)
{
    const engine::Vec2 centre = camera->Position2D();
    Bullet& b = FireAt({centre.x, centre.y, 0.0f}, Still());
    // Default hit data carries no player, and that is what makes the bullet ignore it.
    b.OnHit(Destructible::HitData{});
    EXPECT_FALSE(b.IsStopped()) << "a hit from no hero does nothing";
    Destructible::HitData fromHero;
    fromHero.player = hero;
    b.OnHit(fromHero);
    EXPECT_TRUE(b.IsStopped());
    StepFixed(2);
    // No step runs between this reading and the next one, so a different frame number could come
    // from nothing but the second Remove.
    const int frame = b.animated->GetCurrentFrame();
    b.Remove();
    EXPECT_EQ(b.animated->GetCurrentFrame(), frame) << "a second removal does not restart \"disappear\"";
}

TEST_F(BulletWorldTest, AMetaPatternPlaysItsPatternsWithTheirDelays)
{
    // The shipped ultimate: a ring of 3 waves (12 bullets, 0.5 s apart), 0.6 s, then a fan of 4 waves
    // (10 bullets, 0.4 s apart), 1 s.
    engine::SceneObject* o = engine::Templates::TryInstantiate(Enemies::Super_Skeleton::SuperSkeleton::kMetaPatternTemplate);
    ASSERT_NE(o, nullptr);
    BulletMetaPattern* meta = o->GetComponent<BulletMetaPattern>();
    const engine::Vec2 centre = camera->Position2D();
    meta->Init({centre.x, centre.y, 0.0f}, &pool, std::string(Enemies::Super_Skeleton::SuperSkeleton::kBulletTemplate), nullptr);
    int step = 0, doneAt = -1;
    std::vector<int> startsAt;
    // The step counter is captured by reference and raised before each StepFixed, so the first
    // fixed step is recorded as 1.
    meta->OnPatternStartEvent.Add([&] { startsAt.push_back(step); });
    // Remove destroys the object, which would leave the raw pointer dangling. The handle can still
    // be asked afterwards and then gives null.
    engine::Handle<engine::SceneObject> handle(o);
    // The limit of 400 steps is 8 seconds, well beyond the expected end near step 236. If the
    // pattern does not finish, doneAt stays -1 and the check on it fails.
    while (step < 400 && doneAt < 0) {
        ++step;
        StepFixed();
        if (meta->IsDone()) doneAt = step;
    }
    const int kBulletKeyCount = pool.InstanceCount(Enemies::Super_Skeleton::SuperSkeleton::kBulletTemplate);
    // The ring: started on step 1, waves on steps 25, 50, 75; its pause of 30 steps ends on step 105,
    // the fan starts on 106 with waves on 125, 145, 165, 185, and the 50-step pause ends on 235.
    ASSERT_EQ(startsAt.size(), 2u);
    EXPECT_EQ(startsAt[0], 1);
    // The small tolerances here and on the end step allow for rounding when delays are added up
    // from steps of 0.02 s.
    EXPECT_NEAR(startsAt[1], 106, 1);
    EXPECT_NEAR(doneAt, 236, 3);
    // The pattern fires 3 * 12 + 4 * 10 = 76 bullets, but finished ones can be reused. The safe
    // lower bound is one ring wave, whose 12 bullets exist together.
    EXPECT_GE(kBulletKeyCount, 12) << "bullets come from the pool given";
    meta->Remove();
    StepFixed();
    EXPECT_FALSE(handle.Get());
}

TEST(BulletDataTest, BadEntriesAreNamedAndSkipped)
{
    // "lost" is itself well formed and fails because "bent" was rejected, so trajectories must be
    // settled before the patterns that name them. A bad step costs a meta pattern that step alone:
    // "m" survives with one of its two.
    const char* kDoc = R"({"version": 1,
      "trajectories": [{"name": "t", "sections": [{"speed": 1, "maxAngle": 90, "radius": 10}]},
                       {"name": "bent", "sections": [{"speed": 1, "spin": 2}]}],
      "patterns": [{"name": "good", "trajectory": "t", "numClumps": 1, "numInClump": 1, "numWaves": 1},
                   {"name": "late", "trajectory": "t", "waveDelaySeconds": -1},
                   {"name": "odd", "trajectory": "t", "colour": "red"},
                   {"name": "lost", "trajectory": "bent"}],
      "metaPatterns": [{"name": "m", "steps": [{"pattern": "good", "postDelay": 1}, {"pattern": "good", "postDelay": -2}]}]})";
    engine::LogCapture log;
    BulletData::Library lib;
    // The parse result is dereferenced unchecked, so the document must stay valid JSON. Its faults
    // belong in the fields, not in the syntax.
    BulletData::Read(*engine::Value::Parse(kDoc), "bullets/bad.json", lib);
    EXPECT_EQ(lib.trajectories.size(), 1u);
    EXPECT_EQ(lib.patterns.size(), 1u);
    EXPECT_TRUE(lib.patterns.contains("good"));
    ASSERT_EQ(lib.metaPatterns["m"].size(), 1u);
    struct Line {
        const char* text;
    };
    // Sections and steps are numbered from zero in the messages, so "step 1" is the second step of
    // "m".
    const Line kLines[] = {{"'bullets/bad.json': trajectory \"bent\" section 0 has unknown field \"spin\""},
                           {"'bullets/bad.json': pattern \"late\" has a negative waveDelaySeconds"},
                           {"'bullets/bad.json': pattern \"odd\" has unknown field \"colour\""},
                           {"'bullets/bad.json': pattern \"lost\" names no known trajectory \"bent\""},
                           {"'bullets/bad.json': meta pattern \"m\" step 1 has a negative postDelay"}};
    for (const Line& l : kLines) EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, l.text)) << l.text;
}

TEST(BulletDataTest, ShippedBulletsLoadWithoutComplaint)
{
    engine::LogCapture log;
    const BulletData::Library lib = BulletData::LoadAll();
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    ASSERT_TRUE(lib.metaPatterns.contains(Enemies::Super_Skeleton::SuperSkeleton::kMetaPatternTemplate));
    // The timeline test relies on a ring followed by a fan, hence at least two steps. The key is
    // made a std::string because at() wants the map's own key type, whereas contains() can take
    // other comparable types.
    EXPECT_GE(lib.metaPatterns.at(std::string(Enemies::Super_Skeleton::SuperSkeleton::kMetaPatternTemplate)).size(), 2u);
    EXPECT_GE(lib.trajectories.size(), 1u);
}

TEST_F(BulletWorldTest, AWaveOfNoBulletsFiresNothingAndSaysSoOnce)
{
    engine::SceneObject& o = world.CreateObject("empty pattern");
    // Clump counts are left at their defaults, which produce a wave with no bullets.
    BulletPattern& p = o.AddComponent<BulletPattern>();
    p.Init(&pool, std::string(Enemies::Super_Skeleton::SuperSkeleton::kBulletTemplate), nullptr);
    p.waveDelaySeconds = 0.02f;
    p.numWaves = 3;
    p.bulletTrajectory = Still();
    engine::LogCapture log;
    // The pattern is stepped by hand and the world is not, so each call is the one advance it
    // gets. A delay of 0.02 s makes one wave due per call: three waves, with two calls to spare.
    for (int i = 0; i < 5; ++i) p.Step(0.02f);
    EXPECT_TRUE(p.IsDone());
    EXPECT_EQ(pool.InstanceCount(Enemies::Super_Skeleton::SuperSkeleton::kBulletTemplate), 0);
    // Three empty waves must share one message, so a badly set up pattern does not flood the log.
    EXPECT_EQ(log.Count("a wave of no bullets"), 1);
}

} // namespace
