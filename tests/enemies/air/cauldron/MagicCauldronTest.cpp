/*
 * Tests the cauldron from its first rise to the phantom it leaves, beginning with the plain wrap
 * and edge functions and then running whole objects in a world. The manager spawns a cauldron when
 * its countdown ends, and the cauldron then idles, telegraphs, dashes, recoils, wraps through
 * portals or leaves. Many tests skip the manager's countdown: they instantiate the template, call
 * Init with the manager, then place the object and step the world. Theme, drops link and animation
 * library outlive a single object, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/cauldron/MagicCauldron.hpp"
#include "enemies/air/cauldron/MagicCauldronHand.hpp"
#include "enemies/air/cauldron/MagicCauldronManager.hpp"
#include "enemies/air/cauldron/MagicCauldronPhantom.hpp"
#include "enemies/air/cauldron/MagicCauldronWrap.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"

namespace {
// How far under the bottom of the view a new cauldron starts. With the bottom at -120 that is y =
// -168.
constexpr float kCauldronTestStartBelow = 48.0f;
constexpr int kCauldronTestFirstSpawn = 120;
constexpr int kCauldronTestRespawn = 600;
constexpr float kCauldronTestDashSpeed = 600.0f;

// A view 400 x 240 centred on the origin.
MagicCauldronView CauldronTestView() { return {-200.0f, 200.0f, -120.0f, 120.0f}; }
}  // namespace

TEST(MagicCauldronWrapTest, SideEdgesJumpByTheOvershootAndKeepHeadingIntoTheView)
{
    struct Case {
        float x, vx;
        float wrappedX, vxAfter;
    };
    // The two sides do not mirror each other. 205 is 5 past the right edge and lands at -200 + 5 =
    // -195, inside the view, while -203 is 3 past the left and lands at 200 + 3 = 203, still
    // outside and moving in because its velocity is kept.
    const Case kCases[] = {
        {205.0f, 20.0f, -195.0f, 20.0f},    // out right: in at the left, still heading right
        {-203.0f, -20.0f, 203.0f, -20.0f},  // out left: just outside the right, still heading left
        {150.0f, 20.0f, 150.0f, 20.0f},     // inside: no jump
        {200.0f, 20.0f, 200.0f, 20.0f},     // on the edge counts as inside
    };
    const MagicCauldronView view = CauldronTestView();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.x);
        const float x = MagicCauldronWrap::WrappedX(c.x, view);
        EXPECT_FLOAT_EQ(x, c.wrappedX);
        EXPECT_FLOAT_EQ(MagicCauldronWrap::VelocityXAfterWrap(c.vx, c.x, x, view), c.vxAfter);
    }
}

TEST(MagicCauldronWrapTest, LookAheadFindsTheCrossingPointWithin64)
{
    struct Case {
        const char* what;
        engine::Vec2 at, velocity;
        bool coming;
        bool recorded;
        float crossY;
    };
    // The crossing is where the velocity's line meets the edge. The steep case is 25 from the edge
    // but climbs 10 for each 1 sideways, so it crosses at y = 250: the point is recorded, yet it
    // is too far along the path to count as coming. In mid view the edge itself is 200 away and
    // nothing is recorded.
    const Case kCases[] = {
        {"near right, heading right", {180.0f, 10.0f}, {20.0f, 0.0f}, true, true, 10.0f},
        {"near right, heading left", {180.0f, 10.0f}, {-20.0f, 0.0f}, false, false, 0.0f},
        {"near left, heading left, rising", {-190.0f, 0.0f}, {-10.0f, 10.0f}, true, true, 10.0f},
        {"steep diagonal, crossing far off", {175.0f, 0.0f}, {1.0f, 10.0f}, false, true, 250.0f},
        {"mid view", {0.0f, 0.0f}, {600.0f, 0.0f}, false, false, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        MagicCauldronWrapData data;
        // Seeded with a value other than zero, so that a cleared point can be told from one that
        // was not touched.
        data.pos = {-1.0f, -1.0f};
        EXPECT_EQ(MagicCauldronWrap::WillWrap(c.at, c.velocity, CauldronTestView(), data), c.coming);
        if (c.recorded) {
            EXPECT_NEAR(data.pos.y, c.crossY, 0.01f);
        } else {
            EXPECT_FLOAT_EQ(data.pos.x, 0.0f);   // cleared
        }
    }
    // The entry portal sits on the edge however far past it the cauldron already is, and the exit
    // portal on the opposite edge.
    EXPECT_FLOAT_EQ(MagicCauldronWrap::PortalInX(230.0f, CauldronTestView()), 200.0f);
    EXPECT_FLOAT_EQ(MagicCauldronWrap::PortalOutX(200.0f, CauldronTestView()), -200.0f);
    EXPECT_FLOAT_EQ(MagicCauldronWrap::PortalOutX(-200.0f, CauldronTestView()), 200.0f);
}

TEST(MagicCauldronPhantomTest, LeavesTowardTheNearestEdge)
{
    const engine::Vec2 centre{0.0f, 0.0f};
    // The numbers are the left, right, bottom and top of the view. Here the right edge is 20 away,
    // nearer than the top and bottom at 120 each.
    EXPECT_EQ(MagicCauldronPhantom::NearestEdgeDirection({180.0f, 0.0f}, centre, -200, 200, -120, 120), (engine::Vec2{1, 0}));
    EXPECT_EQ(MagicCauldronPhantom::NearestEdgeDirection({-180.0f, 0.0f}, centre, -200, 200, -120, 120), (engine::Vec2{-1, 0}));
    EXPECT_EQ(MagicCauldronPhantom::NearestEdgeDirection({0.0f, -100.0f}, centre, -200, 200, -120, 120), (engine::Vec2{0, -1}));
    // A tie goes up or down.
    EXPECT_EQ(MagicCauldronPhantom::NearestEdgeDirection({180.0f, 100.0f}, centre, -200, 200, -120, 120), (engine::Vec2{0, 1}));
}

// Builds a stage, camera and hero around the cauldron. The references are initialised in
// declaration order, so heroObject has to stay above the components added to it.
class MagicCauldronTest : public EnemyTest {
protected:
    MagicCauldronManager& manager = stageObject.AddComponent<MagicCauldronManager>();
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    engine::Rigidbody& heroBody = heroObject.AddComponent<engine::Rigidbody>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        MagicCauldron::RegisterTemplates();
        // Off until InitThreatInLevel turns it on, so a test that makes its own cauldron does not
        // get a second one from the countdown.
        manager.SetEnabled(false);
        // Keeps the view still at the origin, which the fixed edge positions in the tests rely on.
        camera.SetEnabled(false);
        level.m_LevelName = "landfill_room";
        level.m_ContinuousThreat2Value = 1;
        // Theme is static and would carry over into other tests, which is why TearDown sets it
        // back.
        StageController::Theme = StageController::THEME_ID::MAGIC_LANDFILL;
        stage.m_LevelGenerator = &generator;
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        stage.m_HeroLinks[0] = &hero;
        // Half sizes: the view spans -200 to 200 and -120 to 120, the same as CauldronTestView.
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        camera.m_FloatPosition = engine::Vec3{0.0f, 0.0f, -10.0f};
        heroObject.SetPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        // Nothing holds the hero up here, so without this he would fall and the directions toward
        // him would drift.
        heroBody.SetGravityScale(0.0f);
    }
    void TearDown() override
    {
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }

    // Starts the threat and steps until the manager's first cauldron exists. Returns null if none
    // has come after 120 steps, so callers assert on it before use.
    MagicCauldron* Spawned()
    {
        manager.InitThreatInLevel(level);
        for (int i = 0; i < kCauldronTestFirstSpawn && !manager.cauldronInstance.Get(); ++i) StepFixed();
        return manager.cauldronInstance.Get();
    }
};

TEST_F(MagicCauldronTest, ThreatRunsOnlyInLandfillLevelsWithTheThreat)
{
    struct Case {
        const char* what;
        StageController::THEME_ID theme;
        int threatValue;
        bool noEvent;
        bool enabled;
    };
    // Each of the last three cases breaks one condition of the first. The manager is reused
    // throughout, so they also show that InitThreatInLevel turns a running threat off again.
    const Case kCases[] = {
        {"landfill with the threat", StageController::THEME_ID::MAGIC_LANDFILL, 1, false, true},
        {"another theme", StageController::THEME_ID::MUSHROOM, 1, false, false},
        {"no threat value, stage without it", StageController::THEME_ID::MAGIC_LANDFILL, 0, false, false},
        {"no events", StageController::THEME_ID::MAGIC_LANDFILL, 1, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        level.m_ContinuousThreat2Value = c.threatValue;
        level.m_NoEvent = c.noEvent;
        manager.InitThreatInLevel(level);
        EXPECT_EQ(manager.IsEnabled(), c.enabled);
    }
}

TEST_F(MagicCauldronTest, FirstCauldronComes120StepsInBelowTheView)
{
    manager.InitThreatInLevel(level);
    // One step short of the spawn, so the next single step has to bring the cauldron.
    StepFixed(kCauldronTestFirstSpawn - 1);
    EXPECT_EQ(manager.cauldronInstance.Get(), nullptr);
    StepFixed();
    MagicCauldron* cauldron = manager.cauldronInstance.Get();
    ASSERT_NE(cauldron, nullptr);
    EXPECT_FLOAT_EQ(cauldron->GetObject().Position().y, camera.GetScreenBottom() - kCauldronTestStartBelow);
    EXPECT_FLOAT_EQ(cauldron->GetObject().Position().x, 0.0f);
    EXPECT_EQ(manager.m_Timer.Timer(), MagicCauldronSpawnTimer::kAfterSpawn) << "a rise restarts the count";
    // One at a time: the countdown holds while it lives.
    StepFixed(kCauldronTestRespawn + 10);
    EXPECT_EQ(manager.cauldronInstance.Get(), cauldron);
}

TEST_F(MagicCauldronTest, DestroyedCauldronRestartsTheCountdown)
{
    // The level was started through the manager, so this cauldron is the one that the manager
    // watches for removal.
    MagicCauldron* cauldron = Spawned();
    ASSERT_NE(cauldron, nullptr);
    engine::Destroy(&cauldron->GetObject());
    StepFixed();
    EXPECT_EQ(manager.cauldronInstance.Get(), nullptr);
    // A range of one step, because the new count may or may not have ticked already in the step
    // that noticed the loss.
    EXPECT_LE(manager.m_Timer.Timer(), kCauldronTestRespawn);
    EXPECT_GE(manager.m_Timer.Timer(), kCauldronTestRespawn - 1);
}

TEST_F(MagicCauldronTest, TelegraphsAfterCooldownOnScreenThenLocksAndDashes)
{
    for (bool harder : {false, true}) {
        SCOPED_TRACE(harder);
        const MagicCauldronTuning tuning = MagicCauldronTuning::For(harder);
        engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
        MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
        ASSERT_NE(cauldron, nullptr);
        // Set before Init, which hands the manager to the cauldron, so that the whole run uses one
        // tuning.
        manager.HARDER = harder;
        cauldron->Init(manager);
        object.SetPosition(engine::Vec3{-50.0f, 30.0f, 0.0f});   // on screen, hero below right
        int idleSteps = 0;
        // The cap ends the loop if the telegraph never comes; the state check after it then fails.
        while (cauldron->curState == MagicCauldron::STATE::IDLE && idleSteps < 1000) {
            StepFixed();
            ++idleSteps;
        }
        EXPECT_EQ(cauldron->curState, MagicCauldron::STATE::TELEGRAPH);
        EXPECT_EQ(idleSteps, tuning.dashCooldown);
        const engine::Vec3 held = object.Position();
        // The step that entered the telegraph counts as its first. In the normal tuning 48 more
        // make 49, and the lock comes on the 50th.
        StepFixed(tuning.LockStep() - 2);
        EXPECT_LT(cauldron->curVel.Length(), 100.0f) << "not locked yet";
        EXPECT_EQ(object.Position(), held) << "it does not move during the telegraph";
        // The lock already stores the dash velocity of 600 in curVel, although the state stays
        // TELEGRAPH until the wind-up is over.
        StepFixed();
        EXPECT_NEAR(cauldron->curVel.Length(), kCauldronTestDashSpeed, 0.01f);
        // Normal tuning: 75 - 50 - 1 = 24 steps lead to step 74 of the telegraph, and the step
        // after it starts the dash.
        StepFixed(tuning.telegraphTime - tuning.LockStep() - 1);
        EXPECT_EQ(cauldron->curState, MagicCauldron::STATE::TELEGRAPH);
        StepFixed();
        EXPECT_EQ(cauldron->curState, MagicCauldron::STATE::DASH);
        int dashSteps = 0;
        while (cauldron->curState == MagicCauldron::STATE::DASH && dashSteps < 500) {
            StepFixed();
            ++dashSteps;
        }
        EXPECT_EQ(cauldron->curState, MagicCauldron::STATE::IDLE);
        EXPECT_LT(cauldron->curVel.Length(), 25.0f);
        // Removed, with a step to let the removal take effect, before the next tuning makes its
        // own cauldron.
        engine::Destroy(&object);
        StepFixed();
    }
}

TEST_F(MagicCauldronTest, IdleWrapThroughEitherEdgeOpensPortalsAndDoesNotBounceBack)
{
    struct Case {
        const char* what;
        float startX, vx;
        bool landsLeft;
    };
    // Both start 5 short of an edge. At 20 per second a step covers 0.4, so the crossing falls
    // well inside the 60 steps below.
    const Case kCases[] = {
        {"right edge", 195.0f, 20.0f, true},
        {"left edge", -195.0f, -20.0f, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
        MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
        ASSERT_NE(cauldron, nullptr);
        manager.HARDER = false;
        cauldron->Init(manager);
        object.SetPosition(engine::Vec3{});
        StepFixed(3);   // settled in and stepping
        // Hero far ahead beyond the edge, so the float keeps pushing outward.
        heroObject.SetPosition(engine::Vec3{c.vx > 0.0f ? 5000.0f : -5000.0f, 0.0f, 0.0f});
        object.SetPosition(engine::Vec3{c.startX, 0.0f, 0.0f});
        cauldron->curVel = {c.vx, 0.0f};
        // Set by hand because a cauldron that has not yet been in the view does not wrap.
        cauldron->hasEnteredScreenOnce = true;
        StepFixed();
        EXPECT_NE(cauldron->portalInInstance.Get(), nullptr) << "look-ahead opens the pair";
        int wraps = 0;
        float lastX = object.Position().x;
        for (int i = 0; i < 60; ++i) {
            StepFixed();
            const float x = object.Position().x;
            // A wrap shows as a change of side together with a jump of more than 100. Floating
            // across the middle changes the sign too, but by a fraction of a unit.
            if ((x < 0.0f) != (lastX < 0.0f) && std::abs(x - lastX) > 100.0f) ++wraps;
            lastX = x;
        }
        EXPECT_EQ(wraps, 1) << "wraps once and keeps heading into the view";
        EXPECT_EQ(object.Position().x < 0.0f, c.landsLeft);
        // The pair is let go after the jump, so the next crossing can open a new one.
        EXPECT_EQ(cauldron->portalInInstance.Get(), nullptr);
        heroObject.SetPosition(engine::Vec3{});
        engine::Destroy(&object);
        StepFixed();
    }
}

TEST_F(MagicCauldronTest, ClosedPortalsAreRemovedOnceTheyHavePlayed)
{
    engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
    MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
    ASSERT_NE(cauldron, nullptr);
    cauldron->Init(manager);
    MagicCauldron::WrapData data;
    data.pos = {200.0f, 0.0f};
    cauldron->OpenPortals(data);
    // Copies of the handles, because closing empties the cauldron's own while the portals still
    // play their closing clip. These copies follow the objects until they are really gone.
    engine::Handle<Animated> in = cauldron->portalInInstance;
    engine::Handle<Animated> out = cauldron->portalOutInstance;
    ASSERT_NE(in.Get(), nullptr);
    ASSERT_NE(out.Get(), nullptr);
    // Hanging from the camera keeps a portal on the edge of the view when the view moves.
    EXPECT_EQ(in->GetObject().Parent(), &camera.GetObject());
    cauldron->TryClosePortals();
    StepFixed(100);
    EXPECT_EQ(in.Get(), nullptr);
    EXPECT_EQ(out.Get(), nullptr);
    engine::Destroy(&object);
    StepFixed();
}

TEST_F(MagicCauldronTest, SpecialLevelSendsItOffAndHoldsTheCountdown)
{
    MagicCauldron* cauldron = Spawned();
    ASSERT_NE(cauldron, nullptr);
    cauldron->GetObject().SetPosition(engine::Vec3{50.0f, 0.0f, 0.0f});
    // Marks the level as a side room while the cauldron is out; the next step has to react to it,
    // whatever the idle timer says.
    level.m_IsSideRoom = true;
    StepFixed();
    EXPECT_EQ(cauldron->curState, MagicCauldron::STATE::LEAVE);
    // The cauldron removes itself during the flight, so it is watched through a handle and not
    // through the raw pointer.
    engine::Handle<MagicCauldron> handle(cauldron);
    StepFixed(300);
    EXPECT_EQ(handle.Get(), nullptr) << "it flew off and was removed";
    const int timer = manager.m_Timer.Timer();
    // Longer than the full count of 600, so a countdown that was still running would bring a new
    // cauldron in this time.
    StepFixed(700);
    EXPECT_EQ(manager.cauldronInstance.Get(), nullptr);
    EXPECT_EQ(manager.m_Timer.Timer(), timer);
}

namespace {
// Hands out a stand-in gem (a root with a drawn child, as the real one) so the thrower's
// sorting of its display can be read back.
class MagicCauldronTestGems : public CountingDrops {
public:
    explicit MagicCauldronTestGems(engine::World& w) : world(w) {}
    engine::World& world;
    std::vector<int> values;
    std::vector<engine::Handle<engine::SpriteRenderer>> displays;
    // Records the value and returns the root of a new gem, whose renderer sits on a child. The
    // thrower therefore has to look below the root to set the sorting.
    engine::SceneObject* ThrowAutoGem(int value, engine::Vec3 at, engine::Vec2, bool, int, bool, bool) override
    {
        values.push_back(value);
        engine::SceneObject& gem = world.CreateObject("test gem");
        gem.SetPosition(at);
        displays.emplace_back(&gem.CreateChild("sprite").AddComponent<engine::SpriteRenderer>());
        return &gem;
    }
};
}  // namespace

TEST_F(MagicCauldronTest, OnlyTheFirstKillsPhantomSpewsGemsAndAPhantomHoldsTheThreat)
{
    MagicCauldronTestGems gems(world);
    // The link is cleared before another is set, here and at the end, where the fixture's own
    // dropLink returns so that nothing points at the local gems any more.
    EnemyLinks::SetDrops(nullptr);
    EnemyLinks::SetDrops(&gems);
    // Twenty gems of 10 and then one of 50, 250 in all. The comparison covers the order too, so
    // the 50 has to come last.
    const std::vector<int> firstSpew = [] {
        std::vector<int> v(20, 10);
        v.push_back(50);
        return v;
    }();
    for (int kill = 0; kill < 2; ++kill) {
        SCOPED_TRACE(kill);
        gems.values.clear();
        MagicCauldron* cauldron = nullptr;
        // The assignment in the condition fetches the instance before each pass. InitThreatInLevel
        // runs once per kill, on the first pass, and the cap leaves ample room for the countdown
        // of 120.
        for (int i = 0; i < 1000 && !(cauldron = manager.cauldronInstance.Get()); ++i) {
            if (i == 0) manager.InitThreatInLevel(level);
            StepFixed();
        }
        ASSERT_NE(cauldron, nullptr);
        cauldron->GetObject().SetPosition(engine::Vec3{0.0f, 40.0f, 0.0f});
        StepFixed(2);
        ASSERT_NE(cauldron->enemy, nullptr);
        // Enough damage to defeat it in one hit. The phantom appears some steps later, which is
        // why the next loop waits for it.
        Hit(*cauldron->enemy, 1000.0f);
        int steps = 0;
        while (!MagicCauldronPhantom::Instance() && steps < 200) {
            StepFixed();
            ++steps;
        }
        ASSERT_NE(MagicCauldronPhantom::Instance(), nullptr) << "the defeat leaves a phantom";
        // While the phantom is about, no cauldron comes, however long the countdown has run.
        manager.m_Timer.AmbushStarts();
        StepFixed(100);
        EXPECT_EQ(manager.cauldronInstance.Get(), nullptr);
        steps = 0;
        while (MagicCauldronPhantom::Instance() && steps < 600) {
            StepFixed();
            ++steps;
        }
        EXPECT_EQ(MagicCauldronPhantom::Instance(), nullptr) << "it flies off and is gone";
        // The values were cleared at the start of this kill, so the second phantom has to have
        // thrown nothing at all.
        EXPECT_EQ(gems.values, kill == 0 ? firstSpew : std::vector<int>{});
        for (const engine::Handle<engine::SpriteRenderer>& display : gems.displays) {
            ASSERT_NE(display.Get(), nullptr);
            EXPECT_EQ(display->SortingLayerName(), MagicCauldronPhantom::kGemSortingLayer);
            EXPECT_EQ(display->SortingOrder(), 150) << "the gems are drawn over the phantom";
        }
        // Emptied so that the second kill does not check the first kill's gems again.
        gems.displays.clear();
    }
    EnemyLinks::SetDrops(nullptr);
    EnemyLinks::SetDrops(&dropLink);
}

TEST_F(MagicCauldronTest, FrozenHeroGetsSixRubbingPlaysOncePerIdle)
{
    engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
    MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
    ASSERT_NE(cauldron, nullptr);
    cauldron->Init(manager);
    object.SetPosition(engine::Vec3{-50.0f, 30.0f, 0.0f});
    StepFixed();   // the hero's start clears any freeze
    hero.Freeze();
    ASSERT_TRUE(hero.Frozen());
    int rubbingSteps = 0;
    int starts = 0;
    bool was = false;
    // With the step before it this makes 281 steps, short of the normal cooldown of 300, so
    // everything happens within one idle.
    for (int i = 0; i < 280; ++i) {
        StepFixed();
        const bool now = cauldron->IsRubbingHands();
        // Counts changes from not rubbing to rubbing, so a second start in the same idle would
        // show as 2.
        if (now && !was) ++starts;
        if (now) ++rubbingSteps;
        was = now;
    }
    EXPECT_EQ(starts, 1);
    // The six plays belong to one start: the clip loops without leaving the rubbing in between.
    EXPECT_EQ(cauldron->rubHandsLoopCount, 6);
    EXPECT_GT(rubbingSteps, 0);
    EXPECT_EQ(cauldron->curState, MagicCauldron::STATE::IDLE);
    engine::Destroy(&object);
    StepFixed();
}

TEST_F(MagicCauldronTest, HitsRecoilItAwayFromTheHeroButNeverStopALeave)
{
    engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
    MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
    ASSERT_NE(cauldron, nullptr);
    cauldron->Init(manager);
    object.SetPosition(engine::Vec3{-60.0f, 0.0f, 0.0f});   // left of the hero
    StepFixed(3);
    Enemy::TakeHitData hit;
    hit.damage = 1.0f;
    // Called directly, so the state and velocity are read before any step has slowed the recoil
    // from its 400.
    cauldron->OnTakeHit(&hit);
    EXPECT_EQ(cauldron->curState, MagicCauldron::STATE::RECOIL);
    EXPECT_LT(cauldron->curVel.x, -300.0f) << "straight away from the hero";
    ASSERT_NE(cauldron->doDamageCollider, nullptr);
    // Off for the recoil, so the knocked-back cauldron does no contact damage until it idles
    // again.
    EXPECT_FALSE(cauldron->doDamageCollider->IsEnabled());
    int steps = 0;
    while (cauldron->curState == MagicCauldron::STATE::RECOIL && steps < 400) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(cauldron->curState, MagicCauldron::STATE::IDLE) << "played out below 40";
    EXPECT_TRUE(cauldron->doDamageCollider->IsEnabled());

    level.m_IsSideRoom = true;
    StepFixed();
    ASSERT_EQ(cauldron->curState, MagicCauldron::STATE::LEAVE);
    // Kept to show that a hit leaves the velocity as it was, not just the state.
    const engine::Vec2 leaving = cauldron->curVel;
    cauldron->OnTakeHit(&hit);
    EXPECT_EQ(cauldron->curState, MagicCauldron::STATE::LEAVE);
    EXPECT_EQ(cauldron->curVel, leaving);
    level.m_IsSideRoom = false;
    engine::Destroy(&object);
    StepFixed();
}

// The back follows the front's frame every step, also while it shows "hidden" through a recoil.
TEST_F(MagicCauldronTest, TheBackTakesTheFrontsFrameEvenWhileHidden)
{
    const engine::AnimationClipPtr shipped = engine::AnimationLibrary::Find("magic cauldron back hidden");
    ASSERT_NE(shipped, nullptr);
    engine::AnimationClip tall = *shipped;
    // Three copies of the one frame look the same, but give the back a frame number that can be
    // compared with the front's.
    tall.frames.assign(3, shipped->frames.front());
    tall.framesPerSecond = 1.0f;   // left alone it would stay on frame 0
    // Replaces the shared clip under the same name, so it has to happen before the cauldron is
    // made, and the shipped clip has to be registered again at the end.
    engine::AnimationLibrary::Register(tall);
    engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
    MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
    ASSERT_NE(cauldron, nullptr);
    cauldron->Init(manager);
    object.SetPosition(engine::Vec3{-60.0f, 0.0f, 0.0f});
    StepFixed(3);
    Enemy::TakeHitData hit;
    hit.damage = 1.0f;
    cauldron->OnTakeHit(&hit);
    ASSERT_EQ(cauldron->curState, MagicCauldron::STATE::RECOIL);
    bool sawLaterFrame = false;
    for (int i = 0; i < 30 && cauldron->curState == MagicCauldron::STATE::RECOIL; ++i) {
        StepFixed();
        // The back has three frames here, so a longer front clip wraps: front frame 4 puts the
        // back on frame 1.
        EXPECT_EQ(cauldron->sprite_back->GetCurrentFrame(), cauldron->sprite_front->GetCurrentFrame() % 3) << "step " << i;
        // Guards against an empty pass: if the front never left frame 0, the comparison above
        // would hold without any following.
        sawLaterFrame = sawLaterFrame || cauldron->sprite_front->GetCurrentFrame() > 0;
    }
    EXPECT_TRUE(sawLaterFrame);
    engine::AnimationLibrary::Register(*shipped);
    engine::Destroy(&object);
    StepFixed();
}

// Steam puffs sit at the steam pivot, switch off once risen and are handed out again from the
// pool; a recoil puts every puff out at once. (Out of view, so that only these puffs rise.)
TEST_F(MagicCauldronTest, SteamPuffsAreReusedOnceRisenAndARecoilPutsThemOut)
{
    engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
    MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
    ASSERT_NE(cauldron, nullptr);
    cauldron->Init(manager);
    object.SetPosition(engine::Vec3{500.0f, 0.0f, 0.0f});
    StepFixed(2);
    ASSERT_NE(cauldron->steamPivot.Get(), nullptr);
    // Both calls come before a step, so the first puff is still rising when the second is asked
    // for and the pool has to grow.
    Animated* first = cauldron->GetSteam();
    Animated* second = cauldron->GetSteam();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "a rising puff is not handed out again";
    EXPECT_EQ(first->GetObject().Parent(), &object);
    EXPECT_EQ(first->GetObject().LocalPosition(), cauldron->steamPivot->LocalPosition());
    EXPECT_EQ(first->GetCurrentAnimation(), MagicCauldron::kSteamAnim);
    StepFixed(60);
    EXPECT_FALSE(first->GetObject().ActiveSelf()) << "risen: switched off";
    EXPECT_FALSE(second->GetObject().ActiveSelf());
    // Puffs that are switched off are found again in pool order, so the same two return and the
    // pool stays at 2.
    EXPECT_EQ(cauldron->GetSteam(), first);
    EXPECT_EQ(cauldron->GetSteam(), second);
    EXPECT_EQ(cauldron->steamPool.size(), 2u);
    EXPECT_TRUE(first->GetObject().ActiveSelf());
    Enemy::TakeHitData hit;
    hit.damage = 1.0f;
    cauldron->OnTakeHit(&hit);
    ASSERT_EQ(cauldron->curState, MagicCauldron::STATE::RECOIL);
    // Both puffs were switched on again just above, so finding them off here is the work of the
    // recoil.
    for (const engine::Handle<Animated>& puff : cauldron->steamPool) {
        ASSERT_NE(puff.Get(), nullptr);
        EXPECT_FALSE(puff->GetObject().ActiveSelf());
    }
    engine::Destroy(&object);
    StepFixed();
}

// A leaving phantom first heads back into the view 30 degrees askew of its exit and turns toward
// it; the after-images it leaves are gone once they have faded.
TEST_F(MagicCauldronTest, ALeavingPhantomTurnsTowardItsEdgeAndItsAfterImagesFade)
{
    struct Case {
        const char* what;
        engine::Vec3 at;
        engine::Vec2 exit;
    };
    // The first lies 30 from the right edge and 110 from the top, the second 20 from the bottom,
    // so each has one clear exit.
    const Case kCases[] = {
        {"near the right edge", {170.0f, 10.0f, 0.0f}, {1.0f, 0.0f}},
        {"near the bottom edge", {20.0f, -100.0f, 0.0f}, {0.0f, -1.0f}},
    };
    const std::string afterImage = std::string(MagicCauldronPhantom::kAfterImageTemplate) + "(Clone)";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kPhantomTemplate, c.at, nullptr);
        MagicCauldronPhantom* phantom = object.GetComponent<MagicCauldronPhantom>();
        ASSERT_NE(phantom, nullptr);
        engine::Handle<MagicCauldronPhantom> handle(phantom);
        // Cuts the hold to its last step, so the next step already starts the leave.
        phantom->holdTimer = 1;
        StepFixed();
        ASSERT_EQ(phantom->curState, MagicCauldronPhantom::STATE::LEAVE);
        EXPECT_EQ(phantom->targetMoveDir, c.exit);
        // 150 degrees off the exit, less the first step's turn (2.5 per second of the gap).
        const float cosine = engine::Vec2::Dot(phantom->curMoveDir, c.exit) / phantom->curMoveDir.Length();
        // The first step closes 2.5 x 0.02 = 5% of the gap, which leaves 142.5 degrees. The exit
        // has length 1, so dividing by the length of curMoveDir is enough for the cosine.
        EXPECT_NEAR(std::acos(cosine) * 180.0f / 3.14159265f, 150.0f * (1.0f - 2.5f * 0.02f), 0.1f);
        std::vector<engine::Handle<engine::SceneObject>> images;
        for (int i = 0; i < 100 && handle.Get(); ++i) {
            StepFixed();
            // After-images are scene roots, not children of the phantom, so they outlive it. They
            // are gathered after each step, since an early one can fade before the phantom is
            // gone.
            for (engine::SceneObject* root : world.ActiveScene().RootObjects()) {
                if (root->Name() != afterImage) continue;
                const bool known = std::any_of(images.begin(), images.end(),
                                               [root](const engine::Handle<engine::SceneObject>& h) { return h.Get() == root; });
                if (!known) images.emplace_back(root);
            }
        }
        EXPECT_EQ(handle.Get(), nullptr) << "off the view it is gone";
        EXPECT_EQ(MagicCauldronPhantom::Instance(), nullptr);
        EXPECT_GE(images.size(), 1u);
        StepFixed(60);
        for (const engine::Handle<engine::SceneObject>& image : images) EXPECT_EQ(image.Get(), nullptr) << "faded and removed";
    }
}

// A wrap's burst sprays 8 to 12 sparks from each portal; each goes back to the pool once played, so
// wraps over a stage do not pile up sparks.
TEST_F(MagicCauldronTest, WrapSparksGoBackToThePoolOncePlayed)
{
    // The pool starts with 4 sparks, fewer than the 16 that one wrap needs at least, so it has to
    // expand for the burst.
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "magic cauldron portal particle", "total": 4,
        "expandPool": true, "variants": ["magic cauldron portal particle"]})"},
                             world, ::testing::TempDir());
    const std::string entry(MagicCauldron::kPortalParticlePool);
    engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
    MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
    ASSERT_NE(cauldron, nullptr);
    cauldron->Init(manager);
    MagicCauldron::WrapData data;
    data.pos = {200.0f, 0.0f};
    for (int wrap = 0; wrap < 2; ++wrap) {
        SCOPED_TRACE(wrap);
        // The order of a real jump: the burst needs both portals, and closing lets go of them.
        cauldron->OpenPortals(data);
        cauldron->SpawnWrapParticles();
        cauldron->TryClosePortals();
        const int live = pool.Live(entry);
        // Two portals with 8 to 12 sparks each make 16 to 24. The same bounds on the second wrap
        // show that none are left from the first.
        EXPECT_GE(live, 16);
        EXPECT_LE(live, 24);
        StepFixed(60);
        EXPECT_EQ(pool.Live(entry), 0) << "played out and back in the pool";
    }
    engine::Destroy(&object);
    StepFixed();
}

// Steam rises while the cauldron idles in view and none while it recoils.
TEST_F(MagicCauldronTest, SteamRisesWhileItIdlesInViewAndNotInARecoil)
{
    engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
    MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
    ASSERT_NE(cauldron, nullptr);
    cauldron->Init(manager);
    object.SetPosition(engine::Vec3{-60.0f, 0.0f, 0.0f});
    // Counts the puffs that are switched on; a handle whose puff is gone adds nothing.
    auto risingPuffs = [&] {
        int n = 0;
        for (const engine::Handle<Animated>& puff : cauldron->steamPool) n += puff.Get() && puff->GetObject().ActiveSelf();
        return n;
    };
    StepFixed(60);
    ASSERT_EQ(cauldron->curState, MagicCauldron::STATE::IDLE);
    EXPECT_GE(risingPuffs(), 1) << "idling in view";
    Enemy::TakeHitData hit;
    hit.damage = 1.0f;
    cauldron->OnTakeHit(&hit);
    int steamInRecoil = 0;
    for (int i = 0; i < 60 && cauldron->curState == MagicCauldron::STATE::RECOIL; ++i) {
        StepFixed();
        // Checked again after the step, because the step that ends the recoil returns to the idle,
        // where steam may rise.
        if (cauldron->curState == MagicCauldron::STATE::RECOIL) steamInRecoil += risingPuffs();
    }
    EXPECT_EQ(steamInRecoil, 0);
    engine::Destroy(&object);
    StepFixed();
}

// A cauldron whose phantom template is missing breaks apart and leaves none, saying so.
TEST_F(MagicCauldronTest, AMissingPhantomTemplateLeavesNoneAndSaysSo)
{
    engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
    MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
    ASSERT_NE(cauldron, nullptr);
    // Replaced before Init and long before the defeat, when the name is looked up.
    cauldron->magicCauldronPhantomPrefab = "no such phantom";
    cauldron->Init(manager);
    object.SetPosition(engine::Vec3{-60.0f, 0.0f, 0.0f});
    StepFixed(2);
    // Opened just before the hit, so the count covers what is logged from the defeat on.
    engine::LogCapture log;
    engine::Handle<MagicCauldron> handle(cauldron);
    Hit(*cauldron->enemy, 1000.0f);
    for (int i = 0; i < 200 && handle.Get(); ++i) StepFixed();
    EXPECT_EQ(handle.Get(), nullptr) << "the defeat played out and the cauldron went";
    EXPECT_EQ(MagicCauldronPhantom::Instance(), nullptr);
    // Exactly one message, so the missing template is not reported again on each step of the
    // defeat.
    EXPECT_EQ(log.Count("phantom template \"no such phantom\" is missing"), 1);
}

// The jump through a side edge: a crossing the look-ahead missed still opens, bursts and closes the
// pair in the jump's step; outside a dash the cauldron is harmless for 25 steps after; and until it
// has been in the view once it never wraps.
TEST_F(MagicCauldronTest, AWrapMissedByTheLookAheadStillOpensAndClosesThePair)
{
    struct Case {
        const char* what;
        MagicCauldron::STATE state;
        bool enteredOnce;
        float x;
        engine::Vec2 velocity;
        float xAfter;
        bool harmless;
    };
    // Each starts already past an edge. 203 lands at -200 + 3 = -197 and -204 at 200 + 4 = 204,
    // while the cauldron that has not been in view stays at 210.
    const Case kCases[] = {
        {"idle, steep crossing", MagicCauldron::STATE::IDLE, true, 203.0f, {1.0f, 10.0f}, -197.0f, true},
        {"dashing", MagicCauldron::STATE::DASH, true, -204.0f, {-300.0f, 300.0f}, 204.0f, false},
        {"never in view yet", MagicCauldron::STATE::IDLE, false, 210.0f, {1.0f, 10.0f}, 210.0f, false},
    };
    const std::string portalName = std::string(MagicCauldron::kPortalTemplate) + "(Clone)";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
        MagicCauldron* cauldron = object.GetComponent<MagicCauldron>();
        ASSERT_NE(cauldron, nullptr);
        cauldron->Init(manager);
        StepFixed();
        object.SetPosition(engine::Vec3{c.x, 0.0f, 0.0f});
        // Forced after the first step, once the cauldron has started, and with no step before the
        // call, so the jump sees exactly these values.
        cauldron->curState = c.state;
        cauldron->curVel = c.velocity;
        cauldron->hasEnteredScreenOnce = c.enteredOnce;
        if (c.enteredOnce) {
            cauldron->TryWrap();
        } else {
            // Goes through the whole physics update, since that is where a cauldron that has not
            // yet entered the view is kept from wrapping; calling TryWrap would skip the check.
            cauldron->OnPhysicsUpdate();
        }
        EXPECT_NEAR(object.Position().x, c.xAfter, 0.5f);
        EXPECT_EQ(cauldron->portalInInstance.Get(), nullptr);
        EXPECT_EQ(cauldron->portalOutInstance.Get(), nullptr);
        std::vector<float> closing;
        for (const auto& child : camera.GetObject().Children()) {
            // A destroyed portal can still be listed among the camera's children, so it is passed
            // over.
            if (child->Name() != portalName || child->IsDestroyed()) continue;
            Animated* anim = child->GetComponent<Animated>();
            if (anim && anim->GetCurrentAnimation() == "despawn") closing.push_back(child->Position().x);
        }
        // Sorted so that the left portal comes first, whatever order the camera lists them in.
        std::sort(closing.begin(), closing.end());
        if (c.enteredOnce) {
            ASSERT_EQ(closing.size(), 2u) << "the pair opened and closed in the jump";
            EXPECT_FLOAT_EQ(closing[0], -200.0f);
            EXPECT_FLOAT_EQ(closing[1], 200.0f);
        } else {
            EXPECT_TRUE(closing.empty());
        }
        EXPECT_EQ(cauldron->enemy->m_Harmless, c.harmless);
        // The count starts at 25 with the jump and no step has run since. A dash leaves it at 0,
        // so the cauldron can still hurt while it dashes through.
        EXPECT_EQ(cauldron->m_ResetHarmlessTimer, c.harmless ? 25 : 0);
        engine::Destroy(&object);
        StepFixed(100);   // the closed portals play out and go
    }
}
