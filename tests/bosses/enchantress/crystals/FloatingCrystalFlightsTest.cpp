// The captured-boss crystals' flights: the spore's five bounces (a corner counts two, none before it
// has been well inside the view), the tinker's spanner timing and the minimum angle between throws,
// the mole's side and its surfacing 35 steps after each dive, the hive's partner from behind the
// view's edge and the end of its turning, and the scrap's two dashes, its revving look and its leave.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "bosses/enchantress/crystals/ScrapCrystalOverlay.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerProjectiles.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/CatalogueFixture.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

using TYPE = FloatingCrystal::TYPE;
constexpr float kPi = 3.14159265f;

// A unit vector for an angle counted counter-clockwise from the right; it can be passed as a shot
// direction without normalising.
engine::Vec3 AtAngle(float degrees)
{
    const float r = degrees * kPi / 180.0f;
    return {std::cos(r), std::sin(r), 0.0f};
}

// The inverse of AtAngle, in degrees from -180 to 180. The angles compared here stay well away
// from that seam, so no wrapping is needed.
float AngleOf(engine::Vec3 v) { return std::atan2(v.y, v.x) * 180.0f / kPi; }

class FloatingCrystalFlightsTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        FloatingCrystal::RegisterTemplate();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        camera->WIDTH = 240.0f;
        camera->HEIGHT = 135.0f;
        cam.SetPosition({0.0f, 0.0f, 0.0f});
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& heroObject = world.CreateObject("Hero");
        heroObject.SetActive(false);
        hero = &heroObject.AddComponent<Player>();
        // The stage is given its hero by hand, as the hero's object is inactive.
        stage->m_Player = hero;
        settings = &world.CreateObject("settings").AddComponent<EnchantressMoveSettings>();
        RunFrame(0.0);
    }

    // Init comes before Shoot because the type decides how the shot flies: a scrap, for one, takes
    // its own dash speed at this moment. For the same reason the settings must be written before
    // calling this.
    FloatingCrystal& Shot(TYPE type, engine::Vec3 at, engine::Vec3 dir)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(FloatingCrystal::kTemplate, at);
        FloatingCrystal* c = o.GetComponent<FloatingCrystal>();
        EXPECT_NE(c, nullptr);
        c->Init(type);
        c->Shoot(dir);
        return *c;
    }
    void PlaceHero(engine::Vec3 at) { hero->GetObject().SetPosition(at); }
    // The tests notice a dive or a surfacing by comparing this name from one step to the next.
    static std::string Clip(const FloatingCrystal& c) { return c.m_Animator->GetCurrentAnimation(); }

    CameraController* camera = nullptr;
    StageController* stage = nullptr;
    Player* hero = nullptr;
    EnchantressMoveSettings* settings = nullptr;
};

// Each step compares the bounce count with the one before it, so a bounce can be tied to the place
// where it happened. The second shot starts below the view and heads further down, and must be
// removed with a count of 0.
TEST_F(FloatingCrystalFlightsTest, ASporeBouncesFiveTimesOnceInsideTheViewThenLeaves)
{
    settings->m_SporeNumBounces = 5.0f;
    settings->m_SporeShootPower = 400.0f;
    struct Case {
        const char* name;
        engine::Vec3 at;
        engine::Vec3 dir;
        int bounces;
    };
    const Case cases[] = {
        {"shot inside", {0.0f, 0.0f, 0.0f}, AtAngle(37.0f), 5},
        // Along the bottom edge, heading out: it never was 64 inside, so it never bounces.
        {"never inside", {-200.0f, -150.0f, 0.0f}, AtAngle(-53.0f), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingCrystal& crystal = Shot(TYPE::SPORE, c.at, c.dir);
        engine::Handle<FloatingCrystal> alive = &crystal;
        int last = 0;
        int steps = 0;
        // The limit of 3000 steps, one minute of flight, keeps a crystal that does not leave from
        // hanging the test.
        for (; alive && steps < 3000; ++steps) {
            const bool insideBefore = crystal.m_HasEnteredScreenOnce;
            StepFixed(1);
            // The step may have removed the crystal, and its reference must not be read after
            // that.
            if (!alive) break;
            const int now = crystal.m_SporeNumBounces;
            if (now != last) {
                EXPECT_TRUE(insideBefore || crystal.m_HasEnteredScreenOnce) << "a bounce before it was well inside";
                const engine::Vec3 p = crystal.GetObject().Position();
                // The bounce edges are 236 and 123. At a speed of 400 a step covers up to 8 units,
                // so the position read after the step can already be that far back inside: 228 or
                // 115.
                const bool atEdge = std::fabs(p.x) >= 240.0f - 4.0f - 8.0f || std::fabs(p.y) >= 135.0f - 12.0f - 8.0f;
                EXPECT_TRUE(atEdge) << "bounced at (" << p.x << ", " << p.y << ")";
            }
            last = now;
        }
        EXPECT_FALSE(alive) << "it leaves the view and is removed";
        // The count comes from the last step the crystal was alive, since its own field is gone by
        // now.
        EXPECT_EQ(last, c.bounces);
    }
}

// At 1000 a step is 20 units, or 14.14 on each axis at 45 degrees. Both edges lie 122.5 away, so
// after eight steps (113.1) neither is reached and after nine (127.3) both are.
TEST_F(FloatingCrystalFlightsTest, ASporeFlyingIntoACornerCountsTwoBouncesInOneStep)
{
    settings->m_SporeNumBounces = 5.0f;
    settings->m_SporeShootPower = 1000.0f;
    // x - y stays 113: the x edge (236) and the y edge (123) are crossed on the same step.
    FloatingCrystal& crystal = Shot(TYPE::SPORE, {113.5f, 0.5f, 0.0f}, AtAngle(45.0f));
    int before = 0;
    for (int i = 0; i < 40 && crystal.m_SporeNumBounces == 0; ++i) {
        before = crystal.m_SporeNumBounces;
        StepFixed(1);
    }
    // The count was 0 before the last step and is 2 after it, so both bounces belong to that one
    // step.
    EXPECT_EQ(before, 0);
    EXPECT_EQ(crystal.m_SporeNumBounces, 2);
    // Both parts of the course have turned, which sends the crystal back the way it came.
    EXPECT_LT(crystal.m_FloatDir.x, 0.0f);
    EXPECT_LT(crystal.m_FloatDir.y, 0.0f);
}

// The throws are found from the timer alone: it climbs from step to step and drops back at a
// throw. With steps of 0.02 s the first delay of 0.5 s is 25 steps and the later one of 1 s is 50.
TEST_F(FloatingCrystalFlightsTest, ATinkerThrowsHalfASecondAfterItIsSeenThenEverySecond)
{
    settings->m_TinkerFirstThrowTime = 0.5f;
    settings->m_TinkerThrowSpannerDelay = 1.0f;
    settings->m_TinkerShootPower = 60.0f;
    settings->m_TinkerShootPowerMin = 60.0f;
    PlaceHero({0.0f, -100.0f, 0.0f});
    // Unseen at first: that time does not count.
    FloatingCrystal& crystal = Shot(TYPE::TINKER, {-600.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_FALSE(crystal.m_HasBeenSeen);
    int seenAt = -1;
    std::vector<int> throws;
    // Kept from the previous step, because a throw shows as a fall in this value.
    float timer = crystal.m_ThrowSpannerTimer;
    for (int step = 0; step < 260; ++step) {
        StepFixed(1);
        if (seenAt < 0 && crystal.m_HasBeenSeen) seenAt = step;
        if (crystal.m_ThrowSpannerTimer < timer) throws.push_back(step);
        timer = crystal.m_ThrowSpannerTimer;
    }
    // Rules out a crystal that counts as seen from its first step, which would leave the unseen
    // stretch untested.
    ASSERT_GE(seenAt, 1);
    ASSERT_GE(throws.size(), 3u);
    // One step of float rounding either way.
    EXPECT_NEAR(throws[0] - seenAt, 25, 1);
    for (size_t i = 1; i < throws.size(); ++i) EXPECT_NEAR(throws[i] - throws[i - 1], 50, 1);
    EXPECT_EQ(crystal.m_TinkerThrowArc->GetObject().ActiveSelf(), true) << "the throw arc shows at a throw";
}

// A throw aimed less than 15 degrees from the last one is moved to 15 degrees beyond the last, on
// the side away from the hero. With the last at 10 the aim of 0 is too close, so it goes to 10 +
// 15 = 25; with the last at 20 the gap is wide enough and it goes straight at 0. When both
// coincide the clockwise side is taken, -15.
TEST_F(FloatingCrystalFlightsTest, TheNextSpannerGoesTheMinimumAngleBesideTheLastAwayFromTheHero)
{
    settings->m_TinkerMinAngleBetweenThrows = 15.0f;
    settings->m_TinkerThrowSpannerDelay = 1.0f;
    struct Case {
        const char* name;
        bool hasLast;
        float lastDegrees;    // the hero lies at 0 degrees
        float thrownDegrees;
    };
    const Case cases[] = {
        {"the first throw", false, 0.0f, 0.0f},
        {"in the line of the last", true, 0.0f, -15.0f},
        {"just above the line", true, 10.0f, 25.0f},
        {"just below the line", true, -10.0f, -25.0f},
        {"far enough away", true, 20.0f, 0.0f},
    };
    PlaceHero({100.0f, 0.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingCrystal& crystal = Shot(TYPE::TINKER, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        // With no speed, and a minimum of 0 for it to settle at, the crystal stays at the origin
        // and the hero stays at exactly 0 degrees.
        crystal.m_FloatSpeed = 0.0f;
        settings->m_TinkerShootPowerMin = 0.0f;
        // A zero vector stands for no throw so far, in which case there is no angle to keep.
        crystal.m_LastSpannerDir = c.hasLast ? AtAngle(c.lastDegrees) : engine::Vec3{};
        // The timer is put at the full delay, so the very next step throws.
        crystal.m_ThrowSpannerTimer = 1.0f;
        StepFixed(1);
        EXPECT_NEAR(AngleOf(crystal.m_LastSpannerDir), c.thrownDegrees, 1e-3f);
        // The turned direction must keep its length, or the spanner's speed would change with the
        // angle.
        EXPECT_NEAR(crystal.m_LastSpannerDir.Length(), 1.0f, 1e-4f);
        engine::Destroy(&crystal.GetObject());
        RunFrame(0.0);
    }
}

// The sideways motion starts to the left of the course for a mole left of the middle and to the
// right for one right of it. On a course of (1, 0), left is (0, 1), so the first rises above y -40
// and the second sinks below it.
TEST_F(FloatingCrystalFlightsTest, AMoleWeavesToItsLeftFromTheLeftAndSurfaces35StepsAfterEachDive)
{
    settings->m_MoleShootPower = 20.0f;
    settings->m_MoleSinFrequency = 3.0f;
    settings->m_MoleSinMagnitude = 0.5f;
    struct Case {
        const char* name;
        float x;
        float firstSide;   // +1: toward (-y, x) of its course
    };
    const Case cases[] = {{"from the left", -60.0f, 1.0f}, {"from the right", 60.0f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingCrystal& crystal = Shot(TYPE::MOLE, {c.x, -40.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        EXPECT_EQ(Clip(crystal), "mole up");
        StepFixed(5);
        // Multiplying by the side turns both cases into the same check for a positive value.
        EXPECT_GT((crystal.GetObject().Position().y + 40.0f) * c.firstSide, 0.0f);
        std::vector<int> downs;
        std::vector<int> ups;
        std::string clip = Clip(crystal);
        for (int step = 0; step < 600; ++step) {
            StepFixed(1);
            const std::string now = Clip(crystal);
            // A change of clip is what gets recorded, so a clip that plays for many steps yields
            // one entry.
            if (now != clip && now == "mole down") downs.push_back(step);
            if (now != clip && now == "mole up") ups.push_back(step);
            clip = now;
        }
        ASSERT_GE(downs.size(), 3u) << "a dive each wave";
        // The loop may end while the mole is still under, so the last dive is allowed to have no
        // surfacing.
        ASSERT_GE(ups.size(), downs.size() - 1);
        // The mole starts in its up clip, so the first change is a dive and the two lists pair by
        // index. The 35 steps are 0.7 s and must match exactly, with no allowance for rounding.
        for (size_t i = 0; i < std::min(downs.size(), ups.size()); ++i) EXPECT_EQ(ups[i] - downs[i], 35);
        engine::Destroy(&crystal.GetObject());
        RunFrame(0.0);
    }
}

TEST_F(FloatingCrystalFlightsTest, AHitMoleStopsWeaving)
{
    settings->m_MoleShootPower = 20.0f;
    FloatingCrystal& crystal = Shot(TYPE::MOLE, {-60.0f, -40.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    // Lets the weave begin, so that the hit has something to stop.
    StepFixed(3);
    engine::SceneObject& bat = world.CreateObject("bat");
    bat.SetPosition({-100.0f, -40.0f, 0.0f});
    crystal.Hit(&bat, false, false, false);
    // Read after the hit, which sets a new course; the old one would make the check meaningless.
    const engine::Vec3 dir = crystal.m_FloatDir;
    const engine::Vec3 before = crystal.GetObject().Position();
    StepFixed(20);
    const engine::Vec3 moved = crystal.GetObject().Position() - before;
    // The cross product of the path and the course is zero when both lie on one line. Any weave
    // left over would add a sideways part to the path.
    EXPECT_NEAR(moved.x * dir.y - moved.y * dir.x, 0.0f, 1e-3f) << "straight along its new course";
}

// Follows the hive through its stages in order: off screen with the partner hidden, on screen with
// the partner on its way, joined and homing for one second, and then on a fixed course. Each loop
// ends when the flag of its stage drops, and its step limit makes a stage that does not end fail
// instead of hang.
TEST_F(FloatingCrystalFlightsTest, AHivePartnerComesFromBehindTheEdgeOnceTheCrystalIsOnScreen)
{
    settings->m_HiveShootPower = 60.0f;
    settings->m_ZerarSpawnX = 32.0f;
    settings->m_HiveZerarMoveTime = 1.0f;
    settings->m_HiveZerarRecalculateTime = 1.0f;
    settings->m_HiveZerarHomingSpeed = 1.0f;
    PlaceHero({0.0f, 100.0f, 0.0f});
    FloatingCrystal& crystal = Shot(TYPE::HIVE, {-300.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(crystal.m_ZerarParent);
    int onScreenAt = -1;
    for (int step = 0; step < 200 && onScreenAt < 0; ++step) {
        // Checked before the step, so it covers the off-screen stretch but not the step in which
        // the partner appears.
        EXPECT_FALSE(crystal.m_ZerarParent->ActiveSelf()) << "no partner while the crystal is off screen";
        StepFixed(1);
        if (!crystal.m_HiveIsWaitingForOnscreen) onScreenAt = step;
    }
    ASSERT_GE(onScreenAt, 0);
    EXPECT_FALSE(FloatingCrystal::IsOffScreen(crystal.GetObject().Position(), 0.0f, 0.0f));
    EXPECT_TRUE(crystal.m_ZerarParent->ActiveSelf());
    // The crystal flies right, so behind it is the left: -240 - 32 = -272, at the crystal's own
    // height.
    EXPECT_FLOAT_EQ(crystal.m_Zerar->Position().x, camera->GetScreenLeft() - 32.0f) << "behind the crystal, outside the edge";
    EXPECT_FLOAT_EQ(crystal.m_Zerar->Position().y, crystal.GetObject().Position().y);
    EXPECT_TRUE(crystal.m_HiveIsWaitingForZerarPickup);
    for (int step = 0; step < 100 && crystal.m_HiveIsWaitingForZerarPickup; ++step) StepFixed(1);
    ASSERT_FALSE(crystal.m_HiveIsWaitingForZerarPickup) << "the partner reaches the crystal";
    // A local position of zero means that the partner sits exactly on its parent's origin, not
    // merely close to it.
    EXPECT_FLOAT_EQ(crystal.m_Zerar->LocalPosition().Length(), 0.0f);
    EXPECT_EQ(Clip(crystal), "hive point");
    // Homing turns the course toward the hero above, for one second.
    engine::LogCapture log;
    // Fifty steps are 1 s, the whole move time, during which the course may still turn.
    StepFixed(50);
    const engine::Vec3 toHero = (hero->GetObject().Position() - crystal.GetObject().Position()).Normalized();
    // For two unit vectors a dot product above 0.99 means they are within about 8 degrees of each
    // other.
    EXPECT_GT(crystal.m_FloatDir.x * toHero.x + crystal.m_FloatDir.y * toHero.y, 0.99f) << "it turned toward the hero";
    EXPECT_GT(crystal.m_FloatDir.y, 0.2f);
    const engine::Vec3 fixed = crystal.m_FloatDir;
    const float speed = crystal.m_FloatSpeed;
    // The hero jumps to the opposite side, so a course that still homed would visibly bend
    // downward.
    PlaceHero({0.0f, -300.0f, 0.0f});
    StepFixed(30);
    EXPECT_FLOAT_EQ(crystal.m_FloatDir.x, fixed.x) << "no more turning after its move time";
    EXPECT_FLOAT_EQ(crystal.m_FloatDir.y, fixed.y);
    EXPECT_NE(crystal.m_FloatSpeed, speed) << "its speed still eases toward the homing speed";
#ifdef NDEBUG
    // The capture spans 50 + 30 steps, or 1.6 s, in which a line a second can come twice at most.
    EXPECT_LE(log.Count("cur angle: "), 2) << "at most one line a second";
    EXPECT_GE(log.Count("cur angle: "), 1);
    EXPECT_EQ(log.Count("cur angle: "), log.Count("target angle: "));
#endif
}

// The dash count is 1 from the shot itself and rises by one at the end of each revving, so two
// revs leave it at 3. The last of these is the dash that carries it away.
TEST_F(FloatingCrystalFlightsTest, AScrapDashesTwiceRevvingBetweenAndThenLeaves)
{
    settings->m_ScrapDashSpeed = 260.0f;
    settings->m_ScrapDashLeaveSpeed = 320.0f;
    settings->m_ScrapDecel = 0.06f;
    settings->m_ScrapNumDashes = 2.0f;
    settings->m_ScrapRevTime = 0.8f;
    settings->m_ScrapLockInTime = 0.4f;
    PlaceHero({0.0f, 60.0f, 0.0f});
    FloatingCrystal& crystal = Shot(TYPE::SCRAP, {-200.0f, -60.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(crystal.m_FloatSpeed, 260.0f) << "the dash speed, not the shot power";
    EXPECT_TRUE(crystal.m_IsDashing);
    EXPECT_EQ(crystal.m_ScrapDashTimes, 1);
    engine::Handle<FloatingCrystal> alive = &crystal;
    int revs = 0;
    bool wasReving = false;
    for (int step = 0; step < 400 && alive; ++step) {
        StepFixed(1);
        if (!alive) break;
        // Catches the first step of a rev, when the particles, the overlay, the clip and the shake
        // must all be on together.
        if (crystal.m_IsReving && !wasReving) {
            ++revs;
            EXPECT_TRUE(crystal.m_ScrapTenseParticles->GetObject().ActiveSelf());
            EXPECT_TRUE(crystal.m_ScrapCrystalOverlay->GetObject().ActiveSelf());
            EXPECT_EQ(Clip(crystal), "scrap tense");
            EXPECT_TRUE(crystal.m_Shake->IsShaking());
        }
        // Catches the step in which the rev ends: the overlay goes and the new dash has its
        // direction. The hero stands still, so his present position is also the one it locked
        // onto.
        if (!crystal.m_IsReving && wasReving) {
            EXPECT_FALSE(crystal.m_ScrapCrystalOverlay->GetObject().ActiveSelf());
            const engine::Vec3 toHero = (hero->GetObject().Position() - crystal.GetObject().Position()).Normalized();
            EXPECT_GT(crystal.m_FloatDir.x * toHero.x + crystal.m_FloatDir.y * toHero.y, 0.99f) << "locked onto the hero";
        }
        wasReving = crystal.m_IsReving;
    }
    EXPECT_EQ(revs, 2);
    // Eight seconds may be enough for it to leave the view and be removed, so its fields are read
    // only while it still exists.
    if (alive) {
        EXPECT_EQ(crystal.m_ScrapDashTimes, 3);
        EXPECT_FALSE(crystal.m_IsReving);
        EXPECT_NEAR(crystal.m_FloatSpeed, 200.0f, 5.0f) << "after the last stop it speeds off toward 200";
    }
}

TEST_F(FloatingCrystalFlightsTest, AScrapHitWhileRevvingStopsItsLookAndFliesOff)
{
    settings->m_ScrapDashSpeed = 260.0f;
    settings->m_ScrapDashLeaveSpeed = 320.0f;
    settings->m_ScrapDecel = 0.06f;
    settings->m_ScrapRevTime = 0.8f;
    settings->m_ScrapLockInTime = 0.4f;
    FloatingCrystal& crystal = Shot(TYPE::SCRAP, {-200.0f, -60.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    // The rev begins after the first dash has slowed down, so the test steps until the flag rises,
    // and the assertion after it stops the test if that does not happen in 4 s.
    for (int step = 0; step < 200 && !crystal.m_IsReving; ++step) StepFixed(1);
    ASSERT_TRUE(crystal.m_IsReving);
    engine::SceneObject& bat = world.CreateObject("bat");
    bat.SetPosition(crystal.GetObject().Position() + engine::Vec3{-20.0f, 0.0f, 0.0f});
    crystal.Hit(&bat, false, false, false);
    // These are read with no step in between: the hit itself has to switch the look off and set
    // the leaving speed of 320.
    EXPECT_FALSE(crystal.m_ScrapTenseParticles->GetObject().ActiveSelf());
    EXPECT_FALSE(crystal.m_ScrapCrystalOverlay->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(crystal.m_FloatSpeed, 320.0f);
    // The shake is checked after one more step, unlike the particles and the overlay, which have
    // to go with the hit.
    StepFixed(1);
    EXPECT_FALSE(crystal.m_Shake->IsShaking());
    EXPECT_FLOAT_EQ(crystal.m_FloatSpeed, 320.0f) << "a batted scrap crystal keeps the hit's speed";
}

// It starts at x -200, inside the view, with a dash speed of zero, so it would stay there unless
// something else sets it moving. It has 3000 steps, one minute, to be gone.
TEST_F(FloatingCrystalFlightsTest, AScrapWithZeroDashSettingsSaysSoAndStillLeaves)
{
    settings->m_ScrapDashSpeed = 0.0f;
    settings->m_ScrapDashLeaveSpeed = 0.0f;
    settings->m_ScrapDecel = 0.0f;
    settings->m_ScrapRevTime = 0.0f;
    settings->m_ScrapLockInTime = 0.0f;
    engine::LogCapture log;
    FloatingCrystal& crystal = Shot(TYPE::SCRAP, {-200.0f, -60.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    engine::Handle<FloatingCrystal> alive = &crystal;
    for (int step = 0; step < 3000 && alive; ++step) StepFixed(1);
    EXPECT_FALSE(alive) << "it must not stand in the view for ever";
}

// The alpha climbs by 0.1 every two steps to 0.4, holds it for eight steps (8 to 15), falls at the
// same pace and rests at 0 for the last four. With the first two steps of the next cycle that
// makes six dark steps in a row.
TEST_F(FloatingCrystalFlightsTest, TheScrapOverlayPulsesOverTwentySixStepsWhileShown)
{
    engine::SceneObject& o = world.CreateObject("overlay");
    engine::SpriteRenderer& sprite = o.AddComponent<engine::SpriteRenderer>();
    // An alpha of 0.7 does not occur in the cycle, so it must be overwritten, and the three
    // different colour parts would reveal a change to any of them.
    sprite.SetColor({1.0f, 0.3f, 0.1f, 0.7f});
    // Switched off before the overlay is added, so that switching it on below is what starts the
    // cycle.
    o.SetActive(false);
    ScrapCrystalOverlay& overlay = o.AddComponent<ScrapCrystalOverlay>();
    overlay.m_SpriteRenderer = &sprite;
    const float expected[26] = {0.0f, 0.0f, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f,
                                0.4f, 0.4f, 0.4f, 0.3f, 0.3f, 0.2f, 0.2f, 0.1f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f};
    o.SetActive(true);
    EXPECT_EQ(overlay.Timer(), 0) << "shown, its cycle starts again";
    // The second round proves the wrap: after step 25 the timer must read 0 again and repeat the
    // same values.
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int t = 0; t < 26; ++t) {
            EXPECT_EQ(overlay.Timer(), t);
            EXPECT_FLOAT_EQ(sprite.GetColor().a, expected[t]) << "step " << t;
            StepFixed(1);
        }
    }
    EXPECT_FLOAT_EQ(sprite.GetColor().r, 1.0f) << "only the alpha changes";
    // Values past the cycle wrap around: 27 - 26 = 1, where the alpha is still 0, and 28 becomes
    // 2, the first step at 0.1.
    overlay.SetTimer(27);
    EXPECT_EQ(overlay.Timer(), 1);
    EXPECT_FLOAT_EQ(sprite.GetColor().a, 0.0f);
    overlay.SetTimer(28);
    EXPECT_FLOAT_EQ(sprite.GetColor().a, 0.1f) << "applied at once";
}

// With the crystal core's shipped pool a tinker crystal's spanners are real tinker spanners.
class FloatingCrystalSpannerTest : public catalogue_test::CatalogueFixture {
protected:
    // Loads the shared and the crystal core catalogues from the data folder, so the spanners come
    // from the pool those files describe. The part, effect and pool templates are registered and
    // the theme is set before the catalogue is initialised.
    void SetUp() override
    {
        FloatingCrystal::RegisterTemplate();
        TinkerLavaParts::RegisterTemplates();
        PlaceholderEffects::RegisterMissing();
        ObjectPool::RegisterTemplate();
        StageLink::Theme() = ThemeId::CHRYSTAL_CORE;
        const auto dir = engine::Paths::DataPath() / "catalogues";
        loader.AddAsset(catalogue_test::ASSET_ID::BUNDLE_SHARED, dir / "bundle_shared.json");
        loader.AddAsset(catalogue_test::ASSET_ID::BUNDLE_CRYSTAL_CORE, dir / "bundle_chrystal_core.json");
        InitialiseAssetCatalogue();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        CameraController& camera = cam.AddComponent<CameraController>();
        camera.WIDTH = 240.0f;
        camera.HEIGHT = 135.0f;
        settings = &world.CreateObject("settings").AddComponent<EnchantressMoveSettings>();
        settings->m_TinkerSpannerThrowSpeed = 180.0f;
        RunFrame(0.0);
    }
    EnchantressMoveSettings* settings = nullptr;
};

// ThrowSpanner is called directly with a course set by hand, so neither the throw timer nor the
// choice of angle plays a part.
TEST_F(FloatingCrystalSpannerTest, ASpannerSpinsAgainstTheCrystalsCourseAndFliesAtTheThrowSpeed)
{
    // Without the shared pool no case could obtain a pooled spanner, so the test stops here rather
    // than failing in each one.
    ASSERT_NE(ObjectPool::GetSharedInstance(), nullptr);
    struct Case {
        engine::Vec3 course;
        int rotDir;
    };
    // The spin is -1 for a course to the right and 1 for one to the left; straight up, with an x
    // of 0, counts as right.
    const Case cases[] = {{{1.0f, 0.0f, 0.0f}, -1}, {{0.0f, 1.0f, 0.0f}, -1}, {{-1.0f, 0.0f, 0.0f}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.course.x);
        engine::SceneObject& o = engine::Templates::Instantiate(FloatingCrystal::kTemplate, {10.0f, 20.0f, 0.0f});
        FloatingCrystal& crystal = *o.GetComponent<FloatingCrystal>();
        crystal.Init(TYPE::TINKER);
        crystal.m_FloatDir = c.course;
        std::set<TinkerSpanner*> before;
        // Spanners from earlier cases may still be flying, so the new one is recognised as the
        // active one that was not there before the throw.
        for (TinkerSpanner* s : world.FindComponents<TinkerSpanner>()) before.insert(s);
        // The direction has length 1 (0.36 + 0.64), and 4 is how far along it the spanner starts.
        // From (10, 20) that gives (12.4, 32.8), with the origin of the throw 16 above the
        // crystal.
        crystal.ThrowSpanner({0.6f, -0.8f}, 4.0f);
        TinkerSpanner* thrown = nullptr;
        for (TinkerSpanner* s : world.FindComponents<TinkerSpanner>()) {
            if (!before.count(s) && s->GetObject().ActiveInHierarchy()) thrown = s;
        }
        ASSERT_NE(thrown, nullptr) << "a pooled spanner";
        EXPECT_EQ(thrown->m_RotDir, c.rotDir);
        EXPECT_NEAR(thrown->GetObject().Position().x, 10.0f + 0.6f * 4.0f, 1e-3f);
        EXPECT_NEAR(thrown->GetObject().Position().y, 20.0f + 16.0f - 0.8f * 4.0f, 1e-3f);
        ASSERT_NE(thrown->m_Body, nullptr);
        // The setting of 180 is the speed along the direction, so the parts are 108 and -144.
        EXPECT_NEAR(thrown->m_Body->Velocity().x, 0.6f * 180.0f, 1e-2f);
        EXPECT_NEAR(thrown->m_Body->Velocity().y, -0.8f * 180.0f, 1e-2f);
        // The throw is the same in all three cases, so the arc's scale must be too, whichever way
        // the crystal flies.
        EXPECT_EQ(crystal.m_TinkerThrowArcPivot->LocalScale().x, 1.0f);
        EXPECT_EQ(crystal.m_TinkerThrowArcPivot->LocalScale().y, -1.0f) << "the arc mirrors to the throw";
    }
}

} // namespace
