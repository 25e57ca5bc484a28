// The scrap boss's magic bag: the pull's stop 14 ahead, the flight's speed and swirl, the white fade
// over the switch, the lid over the hero (a fall of 88, or landing below it in a shallow room), the
// sparkles, the bag phase skipped without a bag room, and the way back: none before the suction,
// rising in steps of 8.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/scrap/BagOverlay.hpp"
#include "bosses/scrap/ScrapZirove.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Extensions.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"

namespace {

// Checks the scrap boss's bag phase piece by piece against a small simulated world. Pure rules
// such as PullMayGoOn, FlightFor and LidShouldClose are called directly with tables of cases,
// while the overlay, the suction and the screen fade are instantiated from templates or built by
// hand and then advanced with Step. The later tests run the boss's own routines and the way back
// through BossDeathControl. The boss, the death control and the session controller are reached
// through static pointers, so a test that sets one has to clear it before the world goes away.
// Objects need RunPendingStarts before their wired-up members are read.
class ScrapBagTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        ScrapZirove::RegisterTemplates();
        // A fixed seed makes the random choices the same on each run, so checks after many steps
        // do not vary.
        engine::Random::InitState(7);
        GameSessionController::player1 = &heroObject;
    }
    void TearDown() override
    {
        // The static pointers outlive the fixture, and player1 holds the address of a fixture
        // member. They are cleared before the base teardown so that the next test does not start
        // with a dangling hero or boss.
        GameSessionController::player1 = nullptr;
        ScrapZirove::Instance = nullptr;
        WaterCreaturesTest::TearDown();
    }
    // Puts an overlay into the level with its lid at the given height. The pending starts run
    // before it is returned, so the caller gets an overlay that is already set up.
    BagOverlay& Overlay(float lidY)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(BagOverlay::kTemplate, {0.0f, lidY, 0.0f}, &levelObject);
        world.RunPendingStarts();
        return *o.GetComponent<BagOverlay>();
    }
};

// With the hero's input service, so that its input lock can be seen.
class ScrapBagInputTest : public ScrapBagTest {
protected:
    void SetUp() override
    {
        ScrapBagTest::SetUp();
        // Wired as the game wires it: a lock taken shows.
        hero.DisablePlayerInput();
        // A fatal failure here keeps the test body from running. Without a working lock, the later
        // checks that the hero has its input would pass without proving anything.
        ASSERT_FALSE(hero.InputLive()) << "the hero has no input service to lock";
        hero.ReEnablePlayerInput();
        ASSERT_TRUE(hero.InputLive());
    }
    // Member initialisers run before SetUp and after the base fixture is built, so the world
    // already exists here and the input service is in place when the base SetUp runs.
    PlayerInput& input = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
};

} // namespace

TEST_F(ScrapBagTest, ThePullStopsAtAnObstacleFourteenAheadAtFootOrHeadHeight)
{
    const engine::LayerMask layers = engine::LayerMask::Everything();
    // A box 4 wide whose near edge stands 13 to 15 units ahead of the hero, at the given height.
    struct Case {
        const char* what;
        float nearEdge;
        float bottom, top;
        bool goesOn;
    } cases[] = {
        {"nothing ahead", 40.0f, 0.0f, 40.0f, true},
        {"a wall 13 ahead", 13.0f, 0.0f, 40.0f, false},
        {"a wall 16 ahead", 16.0f, 0.0f, 40.0f, true},
        {"a step at foot height", 13.0f, 0.0f, 6.0f, false},
        {"a beam at head height", 13.0f, 18.0f, 24.0f, false},
        {"a gap between feet and head", 13.0f, 8.0f, 14.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box is given by its centre: the hero's x of 100, the distance to the near edge, and
        // half the width of 4. A wall 13 ahead is centred at 115 and spans 113 to 117, inside the
        // reach to 114; one 16 ahead begins at 116, beyond it.
        engine::SceneObject& box = Floor(100.0f + c.nearEdge + 2.0f, 4.0f, c.top - c.bottom, (c.top + c.bottom) * 0.5f);
        world.RunPendingStarts();
        EXPECT_EQ(ScrapZirove::PullMayGoOn({100.0f, 0.0f}, true, layers), c.goesOn);
        // The same box is tested with the direction flipped, so the answer has to depend on the
        // side the pull goes to and not just on the distance.
        EXPECT_TRUE(ScrapZirove::PullMayGoOn({100.0f, 0.0f}, false, layers)) << "behind the hero it does not count";
        // Each case needs its own box alone: a wall left at 13 would also stop the later cases
        // that expect the pull to go on.
        engine::Destroy(&box);
        Step();
    }
}

TEST_F(ScrapBagTest, TheFlightSpeedAndSwirlGrowWithTheDistanceUpTo160)
{
    // Both values grow linearly and are capped at 160: speed from 1 to 4, curve from 20 to 80. At
    // 80, half the range, that gives 1 + 1.5 = 2.5 and 20 + 30 = 50; at 400 the values stay those
    // of 160.
    struct Case {
        float distance, speedMax, curve;
    } cases[] = {{0.0f, 1.0f, 20.0f}, {80.0f, 2.5f, 50.0f}, {160.0f, 4.0f, 80.0f}, {400.0f, 4.0f, 80.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const ScrapZirove::FlightShape f = ScrapZirove::FlightFor(c.distance);
        EXPECT_FLOAT_EQ(f.speedMax, c.speedMax);
        EXPECT_FLOAT_EQ(f.curve, c.curve);
    }
}

TEST_F(ScrapBagTest, TheSuctionWaitsHiddenAtTheBagsMouthAndTheSwirlLeavesTheLineOnlyMidway)
{
    engine::SceneObject& o = engine::Templates::Instantiate(ScrapZirove::kTemplate, {160.0f, 0.0f, 0.0f}, &levelObject);
    ScrapZirove& boss = *o.GetComponent<ScrapZirove>();
    world.RunPendingStarts();
    ASSERT_NE(boss.m_SuckAnim, nullptr) << "the hero flies to the suction, not to a guessed point";
    EXPECT_FALSE(boss.m_SuckAnim->ActiveSelf()) << "shown only while the bag sucks";
    // The boss stands at (160, 0), so the mouth is expected 20 above its origin.
    const engine::Vec3 mouth = boss.m_SuckAnim->Position();
    EXPECT_NEAR(mouth.x, 160.0f, 0.01f);
    EXPECT_NEAR(mouth.y, 20.0f, 0.01f);
    Animated* effect = boss.m_SuckAnim->GetComponent<Animated>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetCurrentAnimation(), "suction");
    // In the fight the bag's own object is hidden on the boss's back; the suction still shows.
    ASSERT_NE(boss.BagObject(), nullptr);
    // ActiveInHierarchy is false under an inactive parent, so this fails if the suction is ever
    // hung below the bag's object, even though its own active flag would still be set.
    boss.BagObject()->SetActive(false);
    boss.m_SuckAnim->SetActive(true);
    EXPECT_TRUE(boss.m_SuckAnim->ActiveInHierarchy()) << "seen while the bag sucks";
    boss.m_SuckAnim->SetActive(false);
    // The sideways offset, in units, of the widest flight at a share of the way still to go.
    const float widest = ScrapZirove::FlightFor(160.0f).curve;
    struct Case {
        const char* what;
        float t;
        float minOffset, maxOffset;
    } cases[] = {
        {"the first step: from where the hero stands, no sideways jump", 1.0f, 0.0f, 0.5f},
        {"midway: the widest swirl", 0.5f, widest * 0.9f, widest},
        {"at the mouth: on the line again", 0.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The curve takes the share of the way left, so 1 is the start and 0 the mouth. The
        // absolute value leaves open to which side the hero swings.
        const float offset = std::fabs(Extensions::EvaluateNormalized(boss.m_SuckCurve, c.t) * widest);
        EXPECT_GE(offset, c.minOffset);
        EXPECT_LE(offset, c.maxOffset);
    }
}

TEST_F(ScrapBagTest, TheLidClosesAfterAFallOf88OrOnceTheHeroStandsBelowIt)
{
    // In the air the limit is strict: with the lid at 200, a hero at 112 leaves it open and one at
    // 111.5 closes it. On the ground the 88 do not matter, only whether the hero is below the lid.
    struct Case {
        const char* what;
        float heroY;
        bool grounded;
        bool closes;
    } cases[] = {
        {"just inside the view", 190.0f, false, false},
        {"falling, 88 under the lid", 200.0f - 88.0f, false, false},
        {"falling, past 88 under the lid", 200.0f - 88.0f - 0.5f, false, true},
        {"landed on a shallow floor below the lid", 150.0f, true, true},
        {"standing above the lid", 210.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BagOverlay::LidShouldClose(c.heroY, c.grounded, 200.0f), c.closes);
    }
    // On the overlay: open until asked, tested at once when asked, and closed for good.
    BagOverlay& overlay = Overlay(200.0f);
    heroObject.SetPosition(engine::Vec3{60.0f, 150.0f, 0.0f});
    Step(3);
    EXPECT_FALSE(overlay.IsTopColliderActive());
    // The hero is 50 under the lid and in the air, so the request alone must not close it.
    overlay.SetActivateTopCollision(true);
    EXPECT_FALSE(overlay.IsTopColliderActive());
    heroObject.SetPosition(engine::Vec3{60.0f, 100.0f, 0.0f});
    // Asked again with the hero 100 under the lid. No step runs before the check, so the test has
    // to happen inside the call and not in a later update.
    overlay.SetActivateTopCollision(true);
    EXPECT_TRUE(overlay.IsTopColliderActive());
    // Far above the lid the closing rule no longer holds, so a collider that is still active shows
    // that the closed state is kept and not worked out anew.
    heroObject.SetPosition(engine::Vec3{60.0f, 500.0f, 0.0f});
    Step(3);
    EXPECT_TRUE(overlay.IsTopColliderActive());
}

TEST_F(ScrapBagTest, TheFrontFadesToClearWhiteOnceAsked)
{
    BagOverlay& overlay = Overlay(200.0f);
    Step(20);
    EXPECT_EQ(overlay.m_SparklesMade, 0) << "no sparkles before the hero arrives";
    overlay.SetHideFront(true);
    // At 0.02 seconds a step this is 0.6 seconds, long enough for the fade to end. Red is checked
    // along with the opacity because a fade to clear black would also end at zero alpha.
    Step(30);
    ASSERT_NE(overlay.m_Rend, nullptr);
    const engine::Color c = overlay.m_Rend->GetColor();
    EXPECT_NEAR(c.a, 0.0f, 0.01f);
    EXPECT_NEAR(c.r, 1.0f, 0.01f);
    EXPECT_GE(overlay.m_SparklesMade, 1);
    // Taking the request back must not stop the sparkles: the count has to pass the one already
    // seen.
    overlay.SetHideFront(false);
    Step(200);
    EXPECT_GE(overlay.m_SparklesMade, 2) << "the sparkles go on once started";
}

TEST_F(ScrapBagInputTest, WithoutABagRoomTheBagPhaseIsSkippedAndTheHeroKeepsItsInput)
{
    engine::SceneObject& o = engine::Templates::Instantiate(ScrapZirove::kTemplate, {160.0f, 0.0f, 0.0f}, &levelObject);
    ScrapZirove& boss = *o.GetComponent<ScrapZirove>();
    boss.m_Enemy->Init(&level, false);
    world.RunPendingStarts();
    // The capture has to exist before the routine starts, or a message logged on its first run
    // would be missed.
    engine::LogCapture log;
    boss.StartRoutine(boss.BagTransitionCor());
    Step(5);
    EXPECT_TRUE(log.Contains("the stage has no magic bag level; the bag phase is skipped"));
    EXPECT_TRUE(hero.InputLive()) << "the hero is not left locked out there";
    EXPECT_EQ(boss.m_BagPhaseSkipped, 1);
    EXPECT_FALSE(boss.IsInMagicBag);
    // The skipped phase must hand the boss back in its normal state; left invincible or harmless,
    // it would make the fight unwinnable or pointless.
    EXPECT_FALSE(boss.m_Enemy->m_Invincible);
    EXPECT_FALSE(boss.m_Enemy->m_Harmless);
    // The fight goes on where it is, and a later apex does not try again.
    boss.m_Enemy->m_Health = 5.0f;
    Step(400);
    EXPECT_EQ(boss.m_BagPhaseStarts, 0);
    EXPECT_EQ(boss.m_BagPhaseSkipped, 1);
    // Proves that the boss did jump during the 400 steps. Without a jump the unchanged counters
    // above would say nothing about a later apex.
    EXPECT_FALSE(boss.m_JumpLog.empty());
    EXPECT_TRUE(hero.InputLive());
}

TEST_F(ScrapBagInputTest, DroppedIntoTheBagTheHeroGetsItsInputBackOnlyOnceTheLidHasClosed)
{
    engine::SceneObject& o = engine::Templates::Instantiate(ScrapZirove::kTemplate, {160.0f, 0.0f, 0.0f}, &levelObject);
    ScrapZirove& boss = *o.GetComponent<ScrapZirove>();
    boss.m_Enemy->Init(&level, false);
    world.RunPendingStarts();
    // Both passes use the same boss. With an overlay the routine waits for the lid; with a null
    // overlay there is nothing to wait for, and the fight must start within the two steps below.
    for (bool withOverlay : {true, false}) {
        SCOPED_TRACE(withOverlay ? "under the lid" : "a room without an overlay");
        BagOverlay* overlay = withOverlay ? &Overlay(200.0f) : nullptr;
        // Put back to the state before the entry, because the first pass leaves the boss in the
        // bag and vulnerable, and the second pass would then succeed without the routine doing its
        // work.
        boss.IsInMagicBag = false;
        boss.m_Enemy->m_Invincible = true;
        // Dropped in from above the view, the lid still open.
        heroObject.SetPosition(engine::Vec3{60.0f, 400.0f, 0.0f});
        hero.DisablePlayerInput();
        // The closing is asked for while the hero is at 400, above the lid at 200, so it stays
        // open until the hero has fallen far enough.
        if (overlay) overlay->SetActivateTopCollision(true);
        engine::LogCapture log;
        boss.StartRoutine(boss.FightInBagOnceLidClosedCor(overlay, hero));
        if (overlay) {
            // Above the lid, 10 under it, and exactly 88 under it, which is still open because the
            // limit is strict. The last height relies on the hero staying where it was put during
            // the ten steps.
            for (float y : {300.0f, 190.0f, 112.0f}) {
                heroObject.SetPosition(engine::Vec3{60.0f, y, 0.0f});
                Step(10);
                SCOPED_TRACE(y);
                EXPECT_FALSE(overlay->IsTopColliderActive());
                EXPECT_FALSE(hero.InputLive()) << "still falling into the room: no input yet";
                EXPECT_FALSE(boss.IsInMagicBag);
                EXPECT_TRUE(boss.m_Enemy->m_Invincible);
            }
            // 100 under the lid, past the limit of 88, so the lid may close and the routine may go
            // on.
            heroObject.SetPosition(engine::Vec3{60.0f, 100.0f, 0.0f});
        }
        Step(2);
        if (overlay) {
            EXPECT_TRUE(overlay->IsTopColliderActive());
        }
        EXPECT_TRUE(hero.InputLive());
        EXPECT_TRUE(boss.IsInMagicBag);
        EXPECT_FALSE(boss.m_Enemy->m_Invincible);
        EXPECT_TRUE(log.Contains("magic bag: entered"));
        // The first pass's overlay and routines are shut down so that neither the closed lid nor
        // the running fight acts on the second pass.
        if (overlay) overlay->GetObject().SetActive(false);
        boss.StopAllRoutines();
    }
}

TEST_F(ScrapBagTest, TheWayBackIsNoneBeforeTheSuctionAndRisesInEightsOutOfTheGround)
{
    EXPECT_FALSE(ScrapZirove::MoveBackToBossLevel()) << "no sequence, no way back";
    engine::SceneObject& sequence = world.CreateObject("sequence");
    BossDeathControl& control = sequence.AddComponent<BossDeathControl>();
    BossDeathControl::Instance = &control;
    // The sequence exists now but holds no stored position, which is a separate reason for
    // refusing from having no sequence at all.
    EXPECT_FALSE(ScrapZirove::MoveBackToBossLevel()) << "a boss beaten before the suction stored none";
    // The hero's height is the camera's 10 plus the offset. At -30 it starts at -20 and rises by
    // eights through -12, -4, 4 and 12 to 20, five steps or 40. At 6 it is at 16 and already
    // clear. At -410 it starts at -400 and stops after 20 steps, still deep down, so the search
    // cannot run on without end.
    struct Case {
        const char* what;
        float heroOffsetY;   // the hero against the camera
        float risen;
    } cases[] = {
        {"standing clear of the ground", 30.0f, 0.0f},
        {"16 over the ground", 6.0f, 0.0f},
        {"inside the ground", -30.0f, 40.0f},
        {"deep under it: at most 160", -410.0f, 160.0f},
    };
    Level& bag = world.CreateObject("magic bag level").AddComponent<Level>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set to the bag anew for each case; otherwise the level left by the previous case would
        // already satisfy the last check.
        stage.m_CurrentLevel = &bag;
        // The stored data are the level to return to, the camera's position there, and the hero's
        // offset from that camera.
        control.m_CurRepositionPlayerFromMagicBagData = BossDeathControl::RepositionPlayerFromMagicBagData{&level, {100.0f, 10.0f, -10.0f}, {20.0f, c.heroOffsetY, 0.0f}};
        int left = 0;
        const uint64_t token = ScrapZirove::OnPlayerLeaveMagicBagEvent.AddListener([&left] { ++left; });
        ASSERT_TRUE(ScrapZirove::MoveBackToBossLevel());
        // The listener writes to a local of this pass, so it is taken off before that local ends.
        // It also keeps the count at one for the next case.
        ScrapZirove::OnPlayerLeaveMagicBagEvent.RemoveListener(token);
        EXPECT_EQ(left, 1);
        EXPECT_NEAR(heroObject.Position().x, 120.0f, 0.01f);
        EXPECT_NEAR(heroObject.Position().y, 10.0f + c.heroOffsetY + c.risen, 0.01f);
        // The camera rises by the same amount as the hero, so the hero keeps its place in the
        // picture.
        EXPECT_NEAR(camera.GetObject().Position().y, 10.0f + c.risen, 0.01f);
        EXPECT_EQ(stage.m_CurrentLevel, &level) << "the stage is back in the boss room too";
    }
    BossDeathControl::Instance = nullptr;
}

TEST_F(ScrapBagTest, AtTheLightningTheScrapEndingTakesTheHeroBackAndKeepsTheSequenceOnScreen)
{
    const BossDeathControl::Branch* branch = BossDeathControl::FindBranch(BossDeathControl::BossAnimation::ScrapZirove);
    ASSERT_NE(branch, nullptr);
    ASSERT_TRUE(branch->start && branch->flash);
    engine::SceneObject& sequence = world.CreateObject("sequence");
    BossDeathControl& control = sequence.AddComponent<BossDeathControl>();
    BossDeathControl::Instance = &control;
    sequence.SetPosition(engine::Vec3{300.0f, 200.0f, 0.0f});
    camera.GetObject().SetPosition(engine::Vec3{-400.0f, 60.0f, -10.0f});
    // Nothing is stored yet, so the flash must leave the sequence where it is.
    branch->flash(control);
    EXPECT_NEAR(sequence.Position().x, 300.0f, 0.01f) << "beaten outside the bag: nothing moves";
    // The sequence has to move by the camera's whole shift: 100 - (-400) = 500 across and 10 + 40
    // - 60 = -10 up, taking it from (300, 200) to (800, 190).
    control.m_CurRepositionPlayerFromMagicBagData = BossDeathControl::RepositionPlayerFromMagicBagData{&level, {100.0f, 10.0f, -10.0f}, {0.0f, -30.0f, 0.0f}};
    branch->flash(control);
    // The camera went from (-400, 60) to (100, 10) and rose 40 out of the ground.
    EXPECT_NEAR(sequence.Position().x, 800.0f, 0.01f);
    EXPECT_NEAR(sequence.Position().y, 190.0f, 0.01f);
    BossDeathControl::Instance = nullptr;
}

TEST_F(ScrapBagTest, TheWhiteFadeTakesSevenTenthsOfASecondEachWayAndLeavesNothingOverTheScreen)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    engine::SceneObject& fadeObject = canvas.GetObject().CreateChild("Cutscene screen fade");
    engine::UiImage& fade = fadeObject.AddComponent<engine::UiImage>();
    // Starts hidden, so the first case also shows that the fade itself turns the image on.
    fadeObject.SetActive(false);
    canvas.m_CutsceneScreenFade = &fade;
    engine::SceneObject& o = engine::Templates::Instantiate(ScrapZirove::kTemplate, {160.0f, 0.0f, 0.0f}, &levelObject);
    ScrapZirove& boss = *o.GetComponent<ScrapZirove>();
    world.RunPendingStarts();
    // The opacity after so many fixed steps (35 to the seven tenths of a second), and whether it is drawn.
    struct Case {
        float from, to;
        int steps;
        float alpha;
        bool shown;
    } cases[] = {
        {0.0f, 1.0f, 1, 1.0f / 35.0f, true}, {0.0f, 1.0f, 18, 18.0f / 35.0f, true}, {0.0f, 1.0f, 34, 34.0f / 35.0f, true},
        {0.0f, 1.0f, 35, 1.0f, true},        {1.0f, 0.0f, 18, 17.0f / 35.0f, true}, {1.0f, 0.0f, 35, 0.0f, false},
        {1.0f, 0.0f, 80, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " after " + std::to_string(c.steps));
        bool done = false;
        // The lambda is a coroutine, so its values come in as parameters, which are kept in the
        // coroutine's frame. Captures would live in the temporary closure, which is gone before
        // the first later step resumes the routine.
        boss.StartRoutine([](ScrapZirove& b, float from, float to, bool& finished) -> engine::Routine {
            co_await b.WhiteFadeCor(from, to, 0.7f);
            finished = true;
        }(boss, c.from, c.to, done));
        Step(c.steps);
        EXPECT_NEAR(fade.GetColor().a, c.alpha, 0.001f);
        EXPECT_EQ(fadeObject.ActiveSelf(), c.shown);
        EXPECT_NEAR(fade.GetColor().r * fade.GetColor().g * fade.GetColor().b, 1.0f, 0.0001f) << "white";
        EXPECT_EQ(done, c.steps >= 35) << "the switch waits for the whole fade";
        // Lets the fade run out before the next case. After the one-step case 34 steps are left,
        // so 40 are enough, and the routine has written its flag before that local goes out of
        // scope.
        Step(40);
    }
    // Beaten while the screen is still white: the fade does not stay over the ending.
    boss.StartRoutine(boss.WhiteFadeCor(0.0f, 1.0f, 0.7f));
    // 20 of the 35 steps, so the boss dies with the fade still under way.
    Step(20);
    ASSERT_TRUE(fadeObject.ActiveSelf());
    boss.OnDeath(nullptr);
    // Long enough for the fade to have reached full white, where it would stay drawn. The hidden
    // image therefore shows that the death both stopped the routine and cleared the screen.
    Step(40);
    EXPECT_FALSE(fadeObject.ActiveSelf());
}
