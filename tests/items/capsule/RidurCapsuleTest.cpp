/*
 * Plays the capsule's visit from the fall to the end: it lands, takes the collected cogs, then
 * pays gems, opens to offer prizes, jams, or leaves with nothing. A typical test spawns a machine
 * with a given number of cogs, steps until a state flag or timer mark is set, and compares the
 * marks. A mark holds the machine's own step count and is negative until set. Owl, list and trails
 * are replaced through shared links, which the fixture resets. The later tests record random draws
 * and check their ranges and order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "items/capsule/CapsuleTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/anim/Animated.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "engine/core/Random.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "foundation/util/Utilities.hpp"

using capsuletest::CapsuleTest;

namespace {

class RidurCapsuleTest : public CapsuleTest {};

// Steps (0.02 s each) between two capsule timer marks: a delayed call of t seconds lands on t / 0.02
// steps, or the one after.
void RidurCapsuleExpectDelay(int from, int to, float seconds)
{
    // An unset mark is negative, so both are checked first. A failed assertion leaves only this
    // helper, and the calling test goes on.
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    // 0.02 has no exact float form, so the quotient is rounded. 0.8 s gives 40 steps, and 0.25 s
    // gives 12.5, which rounds up to 13, so a gap of 13 or 14 is accepted for it.
    const int steps = static_cast<int>(std::lround(seconds / 0.02f));
    EXPECT_GE(to - from, steps);
    EXPECT_LE(to - from, steps + 1);
}

TEST_F(RidurCapsuleTest, TheCogCountDecidesWhatTheMachinePays)
{
    struct Case {
        int cogs;
        size_t spits;
        std::vector<int32_t> food;
        bool potions;
        bool opens;
    };
    // One or two cogs pay in spits and food while the machine stays shut. Three open it, with
    // prizes besides the five spits. No cogs pay nothing.
    const Case cases[] = {
        {0, 0, {}, false, false},
        {1, 3, {0}, false, false},
        {2, 4, {2}, true, false},
        {3, 5, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cogs);
        RidurCapsule& capsule = Spawn(c.cogs);
        const engine::Handle<RidurCapsule> handle(&capsule);
        // A machine that pays reaches the first flag, while one without cogs goes straight to
        // leaving, so the wait accepts either.
        ASSERT_GT(StepUntil([&] { return capsule.m_HasSpatGems || capsule.m_GoAwayAt >= 0; }), 0);
        EXPECT_EQ(capsule.m_NumGearsPopped, c.cogs);
        EXPECT_EQ(capsule.m_NumGearsReceived, c.cogs);
        EXPECT_EQ(capsule.m_HasOpened, c.opens);
        ASSERT_EQ(capsule.m_Spits.size(), c.spits);
        for (const RidurCapsule::Spit& spit : capsule.m_Spits) {
            EXPECT_EQ(spit.potions, c.potions);
            EXPECT_GE(spit.value, 5);
            // The top value rises with the cogs: 25 for one, 40 from two up.
            EXPECT_LE(spit.value, c.cogs >= 2 ? 40 : 25);
        }
        // The spits come every 12 steps.
        for (size_t i = 1; i < capsule.m_Spits.size(); ++i) EXPECT_EQ(capsule.m_Spits[i].timer - capsule.m_Spits[i - 1].timer, 12);
        EXPECT_EQ(capsule.m_FoodGiven, c.food);
        if (c.cogs == 0) {
            EXPECT_EQ(pool->Live("ridur fart"), 1);
            // With no payout to wait for, the machine leaves 40 or 41 steps after the pop-out
            // ends.
            RidurCapsuleExpectDelay(capsule.m_PopOutEndedAt, capsule.m_GoAwayAt, 0.8f);
        }
        if (c.opens) {
            EXPECT_TRUE(capsule.m_Item1->ActiveSelf());
            // The second place may hold a prize or the note that it is out of stock, so either
            // will do.
            EXPECT_TRUE(capsule.m_Item2->ActiveSelf() || capsule.m_OutOfStockNote->ActiveSelf());
            EXPECT_EQ(capsule.m_GoAwayAt, -1) << "an open machine waits for the choice";
            // Nobody chooses a prize here, so the machine is removed by hand to let the loop go
            // on.
            engine::Destroy(&capsule.GetObject());
        } else if (c.cogs > 0) {
            StepUntil([&] { return capsule.m_GoAwayAt >= 0; }, 200);
            EXPECT_GE(capsule.m_GoAwayAt, 0);
        }
        StepUntil([&] { return !handle.Get(); }, 200);
        EXPECT_EQ(handle.Get(), nullptr);
        // Both ways of finding the machine must be empty again, or the next case would start with
        // a link to one that is gone.
        EXPECT_EQ(level->m_RidurCapsule, nullptr);
        EXPECT_EQ(RidurCapsule::Instance(), nullptr);
    }
}

TEST_F(RidurCapsuleTest, AChosenPrizeClosesTheMachineWhichLeavesAndIsGoneEightyStepsLater)
{
    RidurCapsule& capsule = Spawn(3);
    const engine::Handle<RidurCapsule> handle(&capsule);
    // The prizes appear some time after the machine opens, so the wait is for the prize itself.
    ASSERT_GT(StepUntil([&] { return capsule.m_Item1->ActiveSelf(); }), 0);
    for (int hit = 0; hit < 3; ++hit) capsule.BreakItem1();
    ASSERT_GT(StepUntil([&] { return capsule.m_ClosedAt >= 0; }), 0);
    EXPECT_EQ(capsule.m_AwardedItem, 1);
    EXPECT_TRUE(capsule.m_HasSpatGems);
    ASSERT_GT(StepUntil([&] { return capsule.m_GoAwayAt >= 0; }), 0);
    // A quarter of a second is 13 or 14 steps by the helper's rounding.
    RidurCapsuleExpectDelay(capsule.m_ClosedAt, capsule.m_GoAwayAt, 0.25f);
    const float leftFrom = capsule.GetObject().Position().y;
    const int steps = StepUntil([&] { return !handle.Get(); }, 200);
    // One step of slack covers whether the step that set the mark counts as the first of the way
    // out.
    EXPECT_GE(steps, RidurCapsule::kGoAwaySteps - 1);
    EXPECT_LE(steps, RidurCapsule::kGoAwaySteps);
    (void)leftFrom;
}

TEST_F(RidurCapsuleTest, ItFallsUntilTheWallAndRestsOnTheFloorsTopRowEvenWithoutSmokePuffs)
{
    // The capture starts before the spawn so that the landing message falls inside it.
    engine::LogCapture log;
    RidurCapsule& capsule = Spawn(1);
    EXPECT_EQ(level->m_RidurCapsule, &capsule);
    EXPECT_EQ(RidurCapsule::Instance(), &capsule);
    // No "smoke puff" in this pool: only the puffs are skipped, the fall and landing go on.
    ASSERT_GT(StepUntil([&] { return capsule.m_HasHitGround; }, 100), 0);
    EXPECT_GE(capsule.m_LandedAt, RidurCapsule::kFirstLandingStep);
    // It fell past the wall's top within one 14-unit step; the floor search puts it back on top.
    EXPECT_FLOAT_EQ(capsule.GetObject().Position().y, capsuletest::kRestY);
    // The floor's top is at -8 * 40 = -320 and the machine rests 20 above it, at -300.
    EXPECT_FLOAT_EQ(capsule.m_FloorHeight, capsuletest::kRestY);
    const float y = capsule.GetObject().Position().y;
    // A few more steps show that nothing pulls it down once it has landed.
    StepFixed(5);
    EXPECT_FLOAT_EQ(capsule.GetObject().Position().y, y);
    EXPECT_TRUE(log.Contains("ridur capsule: landed with 1 cogs"));
}

// The two cogs beyond the slots are paid as gems: one big spit's draw each when the reward starts.
TEST_F(RidurCapsuleTest, MoreThanThreeCogsPopAsThreeAndAreLogged)
{
    engine::LogCapture log;
    RidurCapsule& capsule = Spawn(5);
    engine::RandomDrawRecorder draws;
    ASSERT_GT(StepUntil([&] { return capsule.m_HasOpened; }), 0);
    EXPECT_EQ(capsule.m_NumGearsToPop, 3);
    EXPECT_EQ(capsule.m_NumGearsPopped, 3);
    EXPECT_TRUE(log.Contains("5 cogs collected; only 3 fit the machine"));
    // The extra cogs have been paid by now, so none are left waiting.
    EXPECT_EQ(capsule.m_ExtraCogs, 0);
    // Five cogs leave two beyond the slots, each worth 5 to 40, so the sum lies between 10 and 80.
    EXPECT_GE(capsule.m_ExtraCogGems, 2 * 5);
    EXPECT_LE(capsule.m_ExtraCogGems, 2 * 40);
    int extraDraws = 0;
    // Each match adds one, as a true bool counts as 1. A big spit draws from the same range, so
    // the count means extra cogs only while no spit has happened, which the last check confirms.
    for (const engine::DrawRecord& d : draws.Draws()) extraDraws += d.kind == engine::DrawKind::RANGE_FLOAT && d.a == 5.0 && d.b == 40.0;
    EXPECT_EQ(extraDraws, 2);
    EXPECT_TRUE(capsule.m_Spits.empty()) << "the open machine's own spits come after";
}

// The counterpart of the test above: with the slots just filled, nothing may be paid on top.
TEST_F(RidurCapsuleTest, ThreeCogsOrFewerPayNoExtraGems)
{
    RidurCapsule& capsule = Spawn(3);
    ASSERT_GT(StepUntil([&] { return capsule.m_HasOpened; }), 0);
    EXPECT_EQ(capsule.m_ExtraCogGems, 0);
}

// A tunnel entrance gets the machine on a plain well's stages other than 0 and 3; a boss connection
// room always does.
TEST_F(RidurCapsuleTest, TheMachineServesAPlainWellsTunnelAndEveryBossConnection)
{
    struct Case {
        int stage;
        WellType well;
        bool bossConnection;
        bool made;
    };
    // The last two rows use a stage and a well that a tunnel was refused for, to show that a boss
    // connection overrides both rules.
    const Case cases[] = {
        {1, WellType::NORMAL, false, true},  {2, WellType::NORMAL, false, true},
        {0, WellType::NORMAL, false, false}, {3, WellType::NORMAL, false, false},
        {1, WellType::RELICS, false, false}, {2, WellType::BONUS, false, false},
        {3, WellType::NORMAL, true, true},   {1, WellType::RELICS, true, true},
    };
    LevelGenerator generator;
    // The generator lives on this test's stack and the stage only points to it, so the pointer has
    // to be cleared before the test returns. The loop uses EXPECT, which doesn't leave early, so
    // that line is reached.
    stage->m_LevelGenerator = &generator;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + (c.bossConnection ? " boss connection" : " tunnel"));
        StageController::Stage = c.stage;
        generator.m_WellParameters->wellType = c.well;
        // Just one of the two flags is set in each case, so it is clear which rule made or refused
        // the machine.
        level->m_HasTunnelEntrance = !c.bossConnection;
        level->m_IsBossConnectionLevel = c.bossConnection;
        RidurCapsule* capsule = RidurCapsule::Spawn(*level);
        EXPECT_EQ(capsule != nullptr, c.made);
        // A refused spawn gives null, so there is something to destroy only when one was made.
        if (capsule) engine::Destroy(&capsule->GetObject());
        StepFixed();
    }
    stage->m_LevelGenerator = nullptr;
    // Stage is static and would carry the last case's number into later tests.
    StageController::Stage = 1;
}

// Landing in a boss connection room lifts the camera's view by 30; elsewhere it stays.
TEST_F(RidurCapsuleTest, LandingInABossConnectionRoomRaisesTheCameraOffset)
{
    // Makes a controller only when there is none yet, so that Instance() isn't faced with two.
    if (!CameraController::Instance()) {
        engine::SceneObject& c = world.CreateObject("Main Camera");
        c.AddComponent<engine::Camera>();
        c.AddComponent<CameraController>();
    }
    CameraController& camera = *CameraController::Instance();
    // Its own updates are kept off, so the view stays where the loop puts it.
    camera.SetEnabled(false);
    camera.HEIGHT = 80.0f;
    for (bool boss : {false, true}) {
        SCOPED_TRACE(boss ? "boss connection" : "tunnel entrance");
        camera.GetObject().SetPosition({0.0f, 0.0f, 0.0f});
        // Clears the lift of an earlier run, so that before holds the neutral offset.
        camera.ResetCenterYOffset();
        const float before = camera.GetYOffset();
        level->m_IsBossConnectionLevel = boss;
        RidurCapsule& capsule = Spawn(0);
        // Camera at 0, plus the 80 set above, plus 60 more: the machine starts at 140.
        EXPECT_FLOAT_EQ(capsule.GetObject().Position().y, 0.0f + 80.0f + 60.0f) << "above the view";
        ASSERT_GT(StepUntil([&] { return capsule.m_HasHitGround; }, 100), 0);
        EXPECT_FLOAT_EQ(camera.GetYOffset(), boss ? 30.0f : before);
        engine::Destroy(&capsule.GetObject());
        StepFixed();
    }
    level->m_IsBossConnectionLevel = false;
}

// It falls with its body's gravity on top of its fixed drop, never faster than 350 a second from the
// body, and its body stops dead on landing.
TEST_F(RidurCapsuleTest, ItsBodyFallsWithGravityClampedAndGoesStillOnLanding)
{
    RidurCapsule& capsule = Spawn(1);
    ASSERT_NE(capsule.m_Body, nullptr);
    ASSERT_NE(capsule.m_GroundDetection, nullptr);
    const engine::Vec3 p = capsule.GetObject().Position();
    // Lifted far up to allow a long fall. The fixed drop of 14 and about 7 at most from the body
    // (350 * 0.02) make 21 a step, so after 100 steps it is still near 900 or higher, well above
    // the floor.
    capsule.GetObject().SetPosition({p.x, 3000.0f, p.z});
    StepFixed(5);
    const float early = capsule.m_Body->Velocity().y;
    EXPECT_LT(early, 0.0f) << "gravity pulls it";
    StepFixed(95);
    ASSERT_FALSE(capsule.m_HasHitGround);
    // The clamp holds at its own step; one physics step of gravity may follow it.
    const float g = RidurCapsule::kGravityScale * 9.81f * 0.02f;
    // Speeds are negative downwards, so the lower bound is the faster one: the clamp plus one step
    // of gravity. The 0.01 takes up float error.
    EXPECT_LE(capsule.m_Body->Velocity().y, RidurCapsule::kMinVerticalSpeed + 0.01f);
    EXPECT_GE(capsule.m_Body->Velocity().y, RidurCapsule::kMinVerticalSpeed - g - 0.01f);
    ASSERT_GT(StepUntil([&] { return capsule.m_HasHitGround; }, 300), 0);
    EXPECT_TRUE(capsule.m_Body->IsKinematic());
    EXPECT_FLOAT_EQ(capsule.m_Body->Velocity().y, 0.0f);
    const float y = capsule.GetObject().Position().y;
    EXPECT_FLOAT_EQ(y, capsuletest::kRestY);
    StepFixed(5);
    EXPECT_FLOAT_EQ(capsule.GetObject().Position().y, y);
}

// Landing needs both: the sensor on a body and a wall cell at its first ground point.
TEST_F(RidurCapsuleTest, ItLandsOnlyWhereTheSensorFindsGroundOverAWallCell)
{
    struct Case {
        const char* what;
        bool body;
        bool wallCells;
        bool lands;
    };
    // The order matters. The last case removes the wall cells and doesn't put them back, so a case
    // added after it would find none.
    const Case cases[] = {
        {"wall with its body", true, true, true},
        {"wall cells with no body", false, true, false},
        {"a body over no wall cells (dirt)", true, false, false},
    };
    engine::SceneObject* floor = world.Find("CapsuleTest floor");
    ASSERT_NE(floor, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Switching the floor object off takes its collider away from the sensor, while the grid
        // keeps its cells.
        floor->SetActive(c.body);
        if (!c.wallCells) {
            for (int row = capsuletest::kFloorRow; row < 60; ++row) {
                // Covers the same rows and columns that the fixture filled, so no wall cell is
                // left although the floor's collider still stands.
                for (int column = 0; column < 40; ++column) grid.RemoveTile(column, row);
            }
        }
        RidurCapsule& capsule = Spawn(1);
        const engine::Handle<RidurCapsule> handle(&capsule);
        // The result goes unused because two of the cases must run out the 60 steps without
        // landing. The flag is compared afterwards.
        StepUntil([&] { return capsule.m_HasHitGround; }, 60);
        EXPECT_EQ(capsule.m_HasHitGround, c.lands);
        engine::Destroy(&capsule.GetObject());
        StepFixed();
    }
}

TEST_F(RidurCapsuleTest, TwoCogsAndTheStringCogOpenTheMachineAndTheStringCogFliesHome)
{
    // Given before the machine is made, so the string cog is there whenever the machine looks at
    // the hero's items.
    GiveStringCog();
    RidurCapsule& capsule = Spawn(2);
    ASSERT_GT(StepUntil([&] { return capsule.m_HasOpened; }), 0);
    // Two plain cogs and then the string cog make three pops, and the last gap has its own length.
    ASSERT_EQ(capsule.m_PopTimes.size(), 3u);
    EXPECT_EQ(capsule.m_PopTimes[1] - capsule.m_PopTimes[0], RidurCapsule::kPopOutGap);
    EXPECT_EQ(capsule.m_PopTimes[2] - capsule.m_PopTimes[1], RidurCapsule::kStringCogGap);
    EXPECT_TRUE(capsule.m_UsingCogOnStringToOpen);
    // With two plain cogs in, the string cog takes the third slot, index 2, and the machine opens
    // with the animation for it.
    EXPECT_TRUE(capsule.m_CogsOnString[2]->ActiveSelf());
    EXPECT_EQ(capsule.midAnim->GetCurrentAnimation(), "open string");
    ASSERT_GT(StepUntil([&] { return capsule.m_Item1->ActiveSelf(); }), 0);
    for (int hit = 0; hit < 3; ++hit) capsule.BreakItem2();
    ASSERT_GT(StepUntil([&] { return !world.FindComponents<CogOnStringReturn>().empty(); }), 0);
    // The returning cog is now an object of its own, so the slot must be empty or the string cog
    // would show in two places.
    EXPECT_FALSE(capsule.m_CogsOnString[2]->ActiveSelf());
    EXPECT_EQ(capsule.m_AwardedItem, 2);
}

TEST_F(RidurCapsuleTest, WithTheOwlOnThreeCogsAndTheStringCogJamTheMachineWhichPaysForThreeHits)
{
    GiveStringCog();
    // The owl's stand-in: seated at once; its catch plays the jam at once.
    auto& owl = CapsuleLinks::Get();
    owl.owlOnMachine = [](const RidurCapsule&) { return true; };
    owl.owlSeated = [](const RidurCapsule&) { return true; };
    owl.owlPosition = [](const RidurCapsule& c) { return c.GetObject().Position() + engine::Vec3{0.0f, 71.0f, 0.0f}; };
    int catches = 0;
    owl.owlCatchStringCog = [&catches](RidurCapsule& c) {
        ++catches;
        c.OnJam();
    };
    RidurCapsule& capsule = Spawn(3);
    ASSERT_GT(StepUntil([&] { return capsule.m_IsBroken; }), 0);
    EXPECT_EQ(catches, 1);
    // Three plain cogs and the string cog. The machine jams instead of opening, so its first prize
    // must not show.
    EXPECT_EQ(capsule.m_NumGearsPopped, 4);
    EXPECT_FALSE(capsule.m_HasOpened);
    EXPECT_FALSE(capsule.m_WillJam);
    EXPECT_FALSE(capsule.m_Item1->ActiveSelf());
    EXPECT_TRUE(capsule.m_BrokenHit->ActiveSelf());
    // Hits pay by their number: the first 3 to 5 gems, the second the same plus 5, so 8 to 10, the
    // third 100, and the fourth nothing.
    capsule.OnHit();
    const int first = capsule.m_BrokenGemsPaid;
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 5);
    capsule.OnHit();
    EXPECT_GE(capsule.m_BrokenGemsPaid - first, 3 + 5);
    EXPECT_LE(capsule.m_BrokenGemsPaid - first, 5 + 5);
    const int two = capsule.m_BrokenGemsPaid;
    capsule.OnHit();
    EXPECT_EQ(capsule.m_BrokenGemsPaid - two, 100);
    capsule.OnHit();
    EXPECT_EQ(capsule.m_BrokenGemsPaid - two, 100);
    // Broken for good: it never leaves.
    StepFixed(300);
    EXPECT_EQ(capsule.m_GoAwayAt, -1);
}

TEST_F(RidurCapsuleTest, ASpelunkerBetTiesItUpAndItLeavesWithNothing)
{
    // Load has to come first, so that there is a current run to write the bet into.
    RunHistory::Load();
    ASSERT_NE(RunHistory::Current(), nullptr);
    RunHistory::Current()->SetInt(RunHistory::INT::ID::SPELUNKER_BET, 1);
    RidurCapsule& capsule = Spawn(3);
    ASSERT_GT(StepUntil([&] { return capsule.m_GoAwayAt >= 0; }), 0);
    // 1.5 s after landing is 75 or 76 steps. No cog pops in that time, so even three cogs buy
    // nothing.
    RidurCapsuleExpectDelay(capsule.m_LandedAt, capsule.m_GoAwayAt, 1.5f);
    EXPECT_EQ(capsule.m_NumGearsPopped, 0);
    EXPECT_TRUE(capsule.m_Spits.empty());
    EXPECT_FALSE(capsule.m_HasOpened);
}

TEST_F(RidurCapsuleTest, AnEmptyRegimentedListGivesTheHeroBackAndClosesTheMachine)
{
    // The inventory and the hero each keep their own record of the armour, so the test sets both.
    inventory->WearArmour(inventory->GetItemByID(RidurCapsule::kRegimentedArmour), false, false);
    hero->CurrentArmourType = Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR;
    // Keeps the shop-state changes in order. The hero must be taken in and then let out again,
    // giving true and then false.
    std::vector<bool> shopStates;
    CapsuleLinks::Get().setItemShopState = [&shopStates](bool inShop) { shopStates.push_back(inShop); };
    RidurCapsule& capsule = Spawn(2);
    const engine::Handle<RidurCapsule> handle(&capsule);
    ASSERT_GT(StepUntil([&] { return capsule.hasOpenRegimentedArmourUI; }), 0);
    EXPECT_EQ(shopStates, (std::vector<bool>{true, false}));
    EXPECT_TRUE(capsule.m_HasClosed);
    // Nothing is left to pop although two cogs were collected, so the closed machine doesn't wait
    // for them.
    EXPECT_EQ(capsule.m_NumGearsToPop, 0);
    ASSERT_GT(StepUntil([&] { return !handle.Get(); }), 0);
    // Asked of the class and not of a machine, so it must be false again once this one has gone.
    EXPECT_FALSE(RidurCapsule::WillOpenRegimentedArmourUI());
}

// The list counts as opened when its trail arrives; a quick open meanwhile opens it once, and the
// trail's end then opens nothing more.
TEST_F(RidurCapsuleTest, TheRegimentedListOpensWhenItsTrailArrivesAndOnlyOnce)
{
    hero->CurrentArmourType = Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR;
    // Keeps the arrival callbacks instead of running them, so the test decides when a trail lands.
    std::vector<std::function<void()>> trails;
    CapsuleLinks::Get().launchTrail = [&trails](const CapsuleLinks::Trail&, std::function<void()> onArrive) {
        trails.push_back(std::move(onArrive));
    };
    int opens = 0;
    // Counts the call and answers true in one expression, as ++opens is above 0 from the first
    // call on.
    CapsuleGearLink::Get().openRegimentedArmourUI = [&opens](std::function<void()>) { return ++opens > 0; };
    for (bool quickOpenMeanwhile : {false, true}) {
        SCOPED_TRACE(quickOpenMeanwhile ? "a quick open while the trail flies" : "the trail alone");
        trails.clear();
        opens = 0;
        RidurCapsule& capsule = Spawn(0);
        capsule.OpenRegimentedArmourUI(false);
        // The second slow call comes while the trail is in the air and must not launch another.
        capsule.OpenRegimentedArmourUI(false);
        ASSERT_EQ(trails.size(), 1u) << "one trail";
        EXPECT_FALSE(capsule.hasOpenRegimentedArmourUI);
        // While the trail flies the list is promised but not yet open, so these two answers
        // differ.
        EXPECT_TRUE(RidurCapsule::WillOpenRegimentedArmourUI());
        if (quickOpenMeanwhile) {
            capsule.OpenRegimentedArmourUI(true);
            EXPECT_EQ(opens, 1);
            EXPECT_TRUE(capsule.hasOpenRegimentedArmourUI);
        }
        // Stands for the trail's arrival. Alone it takes opens from 0 to 1. After a quick open it
        // finds the list open already and leaves opens at 1.
        trails[0]();
        EXPECT_EQ(opens, 1);
        EXPECT_TRUE(capsule.hasOpenRegimentedArmourUI);
        EXPECT_FALSE(RidurCapsule::WillOpenRegimentedArmourUI());
        engine::Destroy(&capsule.GetObject());
        StepFixed();
    }
}

TEST_F(RidurCapsuleTest, TheStageHookMakesTheCapsuleOnlyOncePerStage)
{
    RidurCapsule::InstallLinks();
    level->m_HasTunnelEntrance = true;
    StageController::Stage = 1;
    stage->TrySpawnRidurCapsule(*level);
    stage->TrySpawnRidurCapsule(*level);
    // Counts the machines in the world, so a second one would be seen even if the level no longer
    // pointed to it.
    EXPECT_EQ(world.FindComponents<RidurCapsule>().size(), 1u);
    // CapsuleTest's destructor resets the capsule's links but not these, so the test does it.
    StageFlowLinks::Reset();
}

// A template that lacks parts (an authored override gone wrong) names each missing one; the machine
// still takes its cogs and spits without them.
TEST_F(RidurCapsuleTest, ATemplateLackingSlotsAndPrizesIsReportedAndStillPays)
{
    // Registers a bare machine: a top and an animated middle, with no cog slots, prizes or
    // overlays.
    engine::Templates::Register("RidurCapsuleTest partial capsule", [](engine::SceneObject& root, const engine::Value&) {
        engine::SceneObject& machine = root.CreateChild("machine");
        machine.CreateChild("top");
        machine.CreateChild("middle").AddComponent<Animated>();
        root.AddComponent<RidurCapsule>();
    });
    // Missing parts are reported while the template is being made, so the capture has to be in
    // place before that.
    engine::LogCapture log;
    engine::SceneObject& made = engine::Templates::Instantiate("RidurCapsuleTest partial capsule", {}, &level->GetObject());
    RidurCapsule& capsule = *made.GetComponent<RidurCapsule>();
    for (const char* part : {"lacks cog slot 0", "lacks string cog slot 2", "lacks the health prize", "lacks the buff prize's overlay"}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, part)) << part;
    }
    stage->m_TotalGearsCollectedInStage = 3;
    // This machine is not made by RidurCapsule::Spawn, so the cog total is set and Init called by
    // hand, in that order.
    capsule.Init(*level);
    ASSERT_GT(StepUntil([&] { return capsule.m_HasOpened; }), 0);
    EXPECT_EQ(capsule.m_NumGearsReceived, 3);
    capsule.ItemsAppear();   // no prizes to show: nothing breaks
    capsule.BreakItem1();
    ASSERT_GT(StepUntil([&] { return capsule.m_HasSpatGems; }, 200), 0);
    // The five spits of a three-cog machine must still come, although the choice awards nothing.
    EXPECT_EQ(capsule.m_Spits.size(), 5u);
    EXPECT_EQ(capsule.m_AwardedItem, 0);
}

// The run's generator: the fall's puffs, the landing's debris and the cogs' twinkles draw from it
// before the spits, but none of them is a spit's draw; then one float per spit, from 5 to 25, or to 40
// from two cogs.
TEST_F(RidurCapsuleTest, OnlyTheSpitsDrawTheSpitRangesFromTheRunsGenerator)
{
    for (int cogs : {1, 2}) {
        SCOPED_TRACE(cogs);
        RidurCapsule& capsule = Spawn(cogs);
        // Runs from the spawn to the first sign of the spit-out, so a draw from a spit range in
        // here would be out of place.
        engine::RandomDrawRecorder beforeSpit;
        ASSERT_GT(StepUntil([&] { return capsule.m_SpitOutTimer > 0; }), 0);
        EXPECT_GT(beforeSpit.Count(), 0) << "the fall and the landing draw from the run's generator";
        for (const engine::DrawRecord& d : beforeSpit.Draws()) EXPECT_FALSE(d.a == 5.0 && (d.b == 25.0 || d.b == 40.0));
        engine::RandomDrawRecorder spits;
        ASSERT_GT(StepUntil([&] { return capsule.m_HasSpatGems; }), 0);
        const double top = cogs >= 2 ? 40.0 : 25.0;
        int spitDraws = 0;
        for (const engine::DrawRecord& d : spits.Draws()) {
            // Only draws from the range for this cog count are counted, one for each spit. Other
            // draws may lie between them.
            spitDraws += d.kind == engine::DrawKind::RANGE_FLOAT && d.a == 5.0 && d.b == top;
        }
        EXPECT_EQ(spitDraws, static_cast<int>(capsule.m_Spits.size()));
        ASSERT_FALSE(spits.Draws().empty());
        // The payout's first draw must be the spit's own value, ahead of anything its effects
        // draw.
        EXPECT_EQ(spits.Draws().front().kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(spits.Draws().front().b, top);
        engine::Destroy(&capsule.GetObject());
        StepFixed();
    }
}

} // namespace

namespace {

// The fixture's pool with "warning debris" too: kinematic bodies that keep the velocity given.
class RidurCapsuleDebrisTest : public CapsuleTest {
protected:
    // The base fixture has already built its pool when this runs, so that pool is swapped for one
    // with debris. The debris template is registered first because the new pool's entry names it.
    RidurCapsuleDebrisTest()
    {
        engine::Templates::Register("RidurCapsuleTest debris", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<engine::Rigidbody>().SetKinematic(true);
        });
        engine::Destroy(&pool->pool->GetObject());
        if (engine::SceneObject* loader = world.Find("Temporary Asset Loader")) engine::Destroy(loader);
        RunFrame(0.0);   // the old pool and its loader go at the frame's end
        // Emptied before the new scope is built. Assignment alone would construct the new one
        // while the old one still lived, and the two would overlap.
        pool.reset();
        pool = std::make_unique<pooltest::PoolScope>(
            pooltest::PoolScope::Entries{
                R"({"name": "warning debris", "total": 8, "expandPool": true, "variants": ["RidurCapsuleTest debris"]})"},
            world, ::testing::TempDir());
    }
};

// Each landing debris draws its place (a, c) and then its velocity, then the puff's place, from the
// run's generator: six times four plus two draws in that order.
TEST_F(RidurCapsuleDebrisTest, TheLandingDebrisDrawsItsPlaceThenItsVelocity)
{
    // A trial machine is landed just to learn the step of the landing. The second falls the same
    // way, so it can be stopped one step short and the recorder covers the landing step alone.
    RidurCapsule& first = Spawn(0);
    ASSERT_GT(StepUntil([&] { return first.m_HasHitGround; }, 100), 0);
    const int landing = first.m_LandedAt;
    engine::Destroy(&first.GetObject());
    StepFixed();
    RidurCapsule& capsule = Spawn(0);
    ASSERT_GT(StepUntil([&] { return capsule.m_Timer == landing - 1; }, 100), 0);
    engine::RandomDrawRecorder draws;
    StepFixed();
    ASSERT_TRUE(capsule.m_HasHitGround);
    // One debris draws its x offset and height, then its velocity in x and y, then the puff's x
    // offset and height. Six such rows make 36 draws.
    const std::vector<std::pair<double, double>> landingRanges{{-26, 26}, {0, 8}, {-8, 8}, {-3, -1}, {-26, 26}, {0, 8}};
    size_t start = 0;
    while (start < draws.Draws().size() && !(draws.Draws()[start].a == -26.0 && draws.Draws()[start].b == 26.0)) ++start;
    // Other draws may come before the first debris, so the block starts at the first range of -26
    // to 26 and must fit whole after it.
    ASSERT_LE(start + 6 * landingRanges.size(), draws.Draws().size());
    for (size_t i = 0; i < 6 * landingRanges.size(); ++i) {
        const engine::DrawRecord& d = draws.Draws()[start + i];
        EXPECT_EQ(d.kind, engine::DrawKind::RANGE_FLOAT) << i;
        EXPECT_EQ(d.a, landingRanges[i % 6].first) << i;
        EXPECT_EQ(d.b, landingRanges[i % 6].second) << i;
    }
    const float x = capsule.GetObject().Position().x;
    const float a = static_cast<float>(draws.Draws()[start].result);
    const float c = static_cast<float>(draws.Draws()[start + 1].result);
    const engine::Vec2 v{static_cast<float>(draws.Draws()[start + 2].result), static_cast<float>(draws.Draws()[start + 3].result)};
    bool found = false;
    for (engine::Rigidbody* body : world.FindComponents<engine::Rigidbody>()) {
        const engine::Vec3 p = body->GetObject().Position();
        const engine::Vec2 bv = body->Velocity();
        // The velocity must match exactly. The place is allowed 0.5 because the debris may have
        // moved already: at up to 8 a second, one step of 0.02 s adds at most 0.16.
        found |= bv.x == v.x && bv.y == v.y && std::fabs(p.x - (x + a)) < 0.5f &&
                 std::fabs(p.y - (capsule.m_FloorHeight + c)) < 0.5f;
    }
    EXPECT_TRUE(found) << "the first debris at (" << x + a << ", " << capsule.m_FloorHeight + c << ") moving (" << v.x
                       << ", " << v.y << ")";
}

} // namespace

namespace {

// These tests call the machine's methods directly, with no step in between, so the recorder holds
// just the draws of that call.
class RidurCapsuleDrawsTest : public CapsuleTest {};

// A hit on the broken machine: the next spark time first, then the gems, then the spark count, one
// point of the disc per spark and the shake's x, 4 or 5, last.
TEST_F(RidurCapsuleDrawsTest, AHitOnTheBrokenMachineDrawsSparkTimeGemsSparksThenShake)
{
    RidurCapsule& capsule = Spawn(0);
    ASSERT_GT(StepUntil([&] { return capsule.m_HasHitGround; }, 100), 0);
    // Set directly to skip the owl and the jam, which play no part in these draws.
    capsule.m_IsBroken = true;
    engine::RandomDrawRecorder draws;
    capsule.OnHit();
    const auto& d = draws.Draws();
    ASSERT_GE(d.size(), 4u);
    EXPECT_EQ(d.front().kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(d.front().a, 50.0);
    EXPECT_EQ(d.front().b, 150.0);
    EXPECT_EQ(d.back().kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(d.back().a, 4.0);
    EXPECT_EQ(d.back().b, 6.0);
    // Sparks are counted backwards from the shake, as the number of gem draws isn't checked here.
    // With six draws and two sparks, indexes 4 and 3 are sparks and the count is at 6 - 2 - 2 = 2.
    size_t sparks = 0;
    while (sparks + 2 < d.size() && d[d.size() - 2 - sparks].kind == engine::DrawKind::INSIDE_UNIT_CIRCLE) ++sparks;
    const engine::DrawRecord& count = d[d.size() - 2 - sparks];
    EXPECT_EQ(count.kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(count.a, 1.0);
    // The top of an integer range is left out, so this gives one or two sparks.
    EXPECT_EQ(count.b, 3.0);
    EXPECT_EQ(static_cast<double>(sparks), count.result);
}

// Each glass shard draws its variant, its place in x and y, then its velocity in x and y, made or not.
TEST_F(RidurCapsuleDrawsTest, GlassShardsDrawVariantPlaceThenVelocity)
{
    RidurCapsule& capsule = Spawn(0);
    engine::RandomDrawRecorder draws;
    // The draws must happen even when no shard can be made, or the run's later draws would depend
    // on what the pool holds.
    capsule.SpawnGlassDebris({0.0f, 0.0f, 0.0f}, 2);
    const std::vector<std::pair<double, double>> ranges{{0, 2}, {-16, 16}, {-16, 16}, {-50, 50}, {90, 250}};
    ASSERT_EQ(draws.Count(), 10);
    for (int i = 0; i < 10; ++i) {
        // i % 5 is the place within one shard: 0 is the variant, an integer, and 1 to 4 are
        // floats. Draw 7, for example, is the second shard's y offset.
        EXPECT_EQ(draws.Draws()[i].kind, i % 5 == 0 ? engine::DrawKind::RANGE_INT : engine::DrawKind::RANGE_FLOAT) << i;
        EXPECT_EQ(draws.Draws()[i].a, ranges[i % 5].first) << i;
        EXPECT_EQ(draws.Draws()[i].b, ranges[i % 5].second) << i;
    }
}

} // namespace
