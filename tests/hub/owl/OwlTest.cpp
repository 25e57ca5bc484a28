// The shipped owl in the hub: its sign signalling, hits and circuits, bops over the well, petting,
// the well blink, its animation rules and sorting lock, and the movement layer's paths and turns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/owl/Owl.hpp"
#include "hub/owl/OwlInstall.hpp"
#include "hub/owl/OwlQuestRecord.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {
using STATE = Owl::STATE;
using INTERRUPT = Owl::INTERRUPT_TYPE;
using MOVE = Owl::MOVE_STATE;
using Quake = EarthquakeManager::EARTHQUAKE_TYPE;

// Exercises the shipped owl in the overworld pit, from sitting on its sign through hits, bops,
// petting and blinking to the flight paths beneath them. The fixture supplies a stage with one pit
// level and a helper that places the owl, and most tests then set a state by hand and step until
// the owl returns to a known one. Interrupts such as a block or bop lie over the owl's state and
// its movement, so tests check all three layers after one ends. Saved values, link hooks and
// static owl pointers are shared between cases, so loops reset them and destroy their owl before
// going on.
constexpr engine::Vec3 kPlaced{360.0f, -248.0f, 0.0f};
// Given to the owl as its tunnel centre, and also the point from which the well cases measure the
// owl's and the hero's distance.
constexpr engine::Vec3 kTunnelCentre{264.0f, -288.0f, 0.0f};

class OwlTest : public SessionTest {
protected:
    OwlTest()
    {
        SaveManager::Initialize();
        StageController::inTitleScreen = false;
        // The quest record is static, so progress made in another test is wiped before an owl
        // reads it.
        OwlQuestRecord::Reset();
        OwlInstall::RegisterTemplates();
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        pit = &MakeLevel({0.0f, 0.0f}, "lvl_overworld_pit");
        pit->m_LevelName = "lvl_overworld_pit";
        stage->levels = {pit};
        stage->m_CurrentLevel = pit;
    }
    ~OwlTest() override
    {
        // Hooks set by a test are replaced with empty ones here as well, in case a failed
        // assertion left the test before its own reset.
        InfoBubbleLinks::Get() = InfoBubbleLinks::Hooks{};
        StageController::inTitleScreen = true;
    }

    // The shipped owl placed on the pit's floor and settled on its sign.
    Owl& MakeOwl(bool settle = true)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(Owl::kTemplateName), {}, &pit->GetObject());
        object.SetPosition(kPlaced);
        Owl& owl = *object.GetComponent<Owl>();
        // The fallback centre is set before InitInOverworld so that the owl already knows the well
        // when it settles. With settle false the owl stays uninitialised, for tests of the init
        // itself or of pure movement.
        owl.m_TunnelCentreFallback = kTunnelCentre;
        if (settle) owl.InitInOverworld();
        return owl;
    }

    Player& MakeHero(engine::Vec3 at)
    {
        Player::RegisterTemplate();
        Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
        stage->m_Player = &hero;
        hero.GetObject().SetPosition(at);
        return hero;
    }

    static std::string Anim(Owl& owl) { return owl.CurrentAnimation(); }

    // Steps until the owl's state is the given one; false when it never came.
    bool StepUntil(Owl& owl, STATE state, int limit)
    {
        // The state is looked at before each step and once more after the last, so an owl already
        // in the wanted state costs no step.
        for (int i = 0; i < limit; ++i) {
            if (owl.State() == state) return true;
            StepFixed();
        }
        return owl.State() == state;
    }

    StageController* stage = nullptr;
    Level* pit = nullptr;
};

TEST_F(OwlTest, SettlesOnItsPerchAndSignalsFromTheFiftiethCountedStepBackToTheSign)
{
    Owl& owl = MakeOwl(false);
    owl.InitInOverworld();
    EXPECT_EQ(owl.State(), STATE::OVERWORLD_IDLE_SIGN);
    EXPECT_TRUE(owl.IsHittable());
    EXPECT_EQ(Owl::OverworldInstance(), &owl);

    // A sign state: the title and nothing else hold the count back.
    owl.SetState(STATE::OVERWORLD_SIGN_LEFT);
    // Made unhittable by hand, so that being hittable at the end proves the signalling sequence
    // restored it.
    owl.SetHittable(false, true);
    StageController::inTitleScreen = true;
    // Thirty steps under the title leave the timer at 0, so the count is held back and does not
    // catch up later.
    StepFixed(30);
    EXPECT_EQ(owl.SignalTimer(), 0);
    StageController::inTitleScreen = false;
    // 49 counted steps bring no hop yet; the next one, the fiftieth, starts it.
    StepFixed(49);
    EXPECT_EQ(owl.SignalTimer(), 49);
    EXPECT_NE(Anim(owl), std::string(Owl::ANIM_IDLE_HOP));
    StepFixed();
    EXPECT_EQ(Anim(owl), std::string(Owl::ANIM_IDLE_HOP));
    // Hop, pull out, five pointing loops, put back, idle: on the sign again and hittable.
    std::vector<std::string> seen;
    for (int i = 0; i < 400 && owl.State() != STATE::OVERWORLD_IDLE_SIGN; ++i) {
        StepFixed();
        // Repeats in a row are stored once, so the five pointing loops appear as a single "fly
        // sign left" in the expected list.
        if (seen.empty() || seen.back() != Anim(owl)) seen.push_back(Anim(owl));
    }
    EXPECT_EQ(owl.State(), STATE::OVERWORLD_IDLE_SIGN);
    EXPECT_TRUE(owl.IsHittable());
    const std::vector<std::string> expected = {"idle hop", "fly sign left into", "fly sign left", "fly sign left out", "idle"};
    EXPECT_EQ(seen, expected);
    // The sign is a separate animation of its own and must end pointing the way the owl has just
    // set it.
    EXPECT_EQ(owl.m_SignAnim->GetCurrentAnimation(), "idle left");
}

TEST_F(OwlTest, AStruckOwlFliesTwoCircuitsThenBackToItsSign)
{
    Owl& owl = MakeOwl();
    // With the first field false the hit is answered by a block. The later hit uses true, which
    // would cause a bop on an owl that was free to react.
    owl.Hit({false, nullptr});
    EXPECT_EQ(owl.CurrentInterrupt(), INTERRUPT::BLOCK);
    EXPECT_FALSE(owl.IsHittable());
    // A second hit while blocking is ignored.
    owl.Hit({true, nullptr});
    EXPECT_EQ(owl.CurrentInterrupt(), INTERRUPT::BLOCK);
    ASSERT_TRUE(StepUntil(owl, STATE::OVERWORLD_LOOP, 100));
    EXPECT_EQ(owl.CurrentInterrupt(), INTERRUPT::NONE);
    EXPECT_EQ(owl.MoveState(), MOVE::MOVE_TO_TARGET);
    // The limits of 5000 and 2000 steps are just ceilings; the number of circuits is what is
    // checked.
    ASSERT_TRUE(StepUntil(owl, STATE::OVERWORLD_FLY_TO_SIGN, 5000));
    EXPECT_EQ(owl.CircuitCount(), 2);
    ASSERT_TRUE(StepUntil(owl, STATE::OVERWORLD_IDLE_SIGN, 2000));
    EXPECT_EQ(owl.MoveState(), MOVE::NONE);
    // Landing is compared for equality with the perch, so the owl must be set exactly on it and
    // not merely near it.
    EXPECT_FLOAT_EQ(owl.GetObject().Position().x, owl.m_OverworldSignPerch.x);
    EXPECT_FLOAT_EQ(owl.GetObject().Position().y, owl.m_OverworldSignPerch.y);
}

TEST_F(OwlTest, ABopOverTheWellWithinTwentySixDivesAndSavesItElseThePlainBopGoesOn)
{
    struct Case {
        float fromCentre;
        INTERRUPT interrupt;
        STATE after;
    };
    // The limit is inclusive on both sides: x = 264 + 26 = 290 dives, x = 290.5 gives the plain
    // bop.
    const Case cases[] = {
        {0.0f, INTERRUPT::BOP_DOWN_WELL, STATE::OVERWORLD_LOOP_START_DIVE},
        {26.0f, INTERRUPT::BOP_DOWN_WELL, STATE::OVERWORLD_LOOP_START_DIVE},
        {-26.0f, INTERRUPT::BOP_DOWN_WELL, STATE::OVERWORLD_LOOP_START_DIVE},
        {26.5f, INTERRUPT::BOP, STATE::OVERWORLD_LOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromCentre);
        // The save is cleared per row, as the dives before the last row would otherwise leave a 1
        // where it expects 0.
        SaveManager::SetInt(Owl::HAS_BOPPED_DOWN_WELL_ONCE, 0);
        Owl& owl = MakeOwl();
        owl.SetState(STATE::OVERWORLD_LOOP);
        owl.GetObject().SetPosition({kTunnelCentre.x + c.fromCentre, -150.0f, 0.0f});
        owl.Hit({true, nullptr});
        EXPECT_EQ(owl.CurrentInterrupt(), c.interrupt);
        // 120 steps are enough for either interrupt to run out, after which the state below it
        // shows which way the owl went.
        StepFixed(120);
        EXPECT_EQ(owl.CurrentInterrupt(), INTERRUPT::NONE);
        const bool dived = c.after == STATE::OVERWORLD_LOOP_START_DIVE;
        if (dived) {
            EXPECT_TRUE(owl.IsDiving());
            EXPECT_FALSE(owl.Interruptable());
            EXPECT_EQ(Owl::InstanceInTunnelLoop(), &owl);
        } else {
            EXPECT_EQ(owl.State(), STATE::OVERWORLD_LOOP);
            // The plain bop must bring the owl back to the height at which it was struck.
            EXPECT_FLOAT_EQ(owl.GetObject().Position().y, -150.0f);
        }
        // Only the dive may write the save, which is also what later allows the well blink.
        EXPECT_EQ(SaveManager::GetInt(Owl::HAS_BOPPED_DOWN_WELL_ONCE, 0), dived ? 1 : 0);
        engine::Destroy(&owl.GetObject());
        StepFixed();
    }
}

TEST_F(OwlTest, ABlockDuringABopSavesTheBopWhichResumesAndRunsTheEndActionsOnlyAtItsEnd)
{
    Owl& owl = MakeOwl();
    // State NONE leaves the interrupts as the thing under test, with no circuit or sign behaviour
    // mixed in.
    owl.SetState(STATE::NONE);
    int ended = 0;
    // The bop's end adds 1 and the block's end adds 10, so the total tells which actions ran and
    // how often.
    owl.StartInterruptState(INTERRUPT::BOP, [&ended] { ++ended; });
    StepFixed(10);
    const int bopTimer = owl.BopTimer();
    EXPECT_EQ(bopTimer, 10);
    owl.StartInterruptState(INTERRUPT::BLOCK, [&ended] { ended += 10; });
    EXPECT_EQ(owl.CurrentInterrupt(), INTERRUPT::BLOCK);
    EXPECT_EQ(owl.PreviousInterrupt(), INTERRUPT::BOP);
    // Ending the block brings back the saved bop with its timer still at 10 and not restarted. No
    // end action has run yet, neither the block's nor the bop's.
    owl.EndInterruptState();
    EXPECT_EQ(owl.CurrentInterrupt(), INTERRUPT::BOP);
    EXPECT_EQ(owl.BopTimer(), bopTimer);
    EXPECT_EQ(ended, 0);
    for (int i = 0; i < 400 && owl.CurrentInterrupt() != INTERRUPT::NONE; ++i) StepFixed();
    EXPECT_EQ(owl.CurrentInterrupt(), INTERRUPT::NONE);
    // 11 = 1 + 10, so both actions ran exactly once, after the resumed bop was over. A total of 1
    // would mean the block's action was lost with it.
    EXPECT_EQ(ended, 11);
}

TEST_F(OwlTest, PettingIsRefusedInEveryUnfitMomentAndStartsWithoutWalkingWhenAlreadyThere)
{
    struct Case {
        const char* what;
        bool grounded = true;
        STATE state = STATE::OVERWORLD_IDLE_SIGN;
        bool earthquake = false;
        bool minigame = false;
        bool interrupt = false;
        bool canPet = true;
    };
    // The first row fits in all respects, and each later one spoils a single condition, so a
    // refusal can be traced to that condition.
    const Case cases[] = {
        {"all fit"},
        {"airborne", false, STATE::OVERWORLD_IDLE_SIGN, false, false, false, false},
        {"in a circuit", true, STATE::OVERWORLD_LOOP, false, false, false, false},
        {"an earthquake", true, STATE::OVERWORLD_IDLE_SIGN, true, false, false, false},
        {"a minigame", true, STATE::OVERWORLD_IDLE_SIGN, false, true, false, false},
        {"an interrupt", true, STATE::OVERWORLD_IDLE_SIGN, false, false, true, false},
    };
    Owl& owl = MakeOwl();
    Player& hero = MakeHero(owl.GetObject().Position() + engine::Vec3{-20.0f, -30.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owl.SetState(c.state);
        // Clears an earthquake left from the row before, so that rows do not influence each other.
        owl.OnEarthquakeStop(Quake::NONE);
        if (c.earthquake) owl.OnEarthquakeStart(Quake::TREMOR);
        InfoBubbleLinks::Get().minigameRunning = [minigame = c.minigame] { return minigame; };
        if (c.interrupt) owl.StartInterruptState(INTERRUPT::STARTLE, nullptr);
        hero.Ground()->m_Grounded = c.grounded;
        // The trigger is updated after all conditions are in place, since the answer read below is
        // the one worked out by this call.
        owl.UpdatePetTrigger(true);
        EXPECT_EQ(owl.PlayerCanPet(), c.canPet);
        EXPECT_EQ(Owl::CanPetOwl(), c.canPet);
        // The interrupt is ended by hand; still running, it would refuse the petting checked after
        // the loop.
        if (c.interrupt) owl.EndInterruptState();
        InfoBubbleLinks::Get() = InfoBubbleLinks::Hooks{};
    }
    // Leaving the pet area refuses too.
    owl.SetState(STATE::OVERWORLD_IDLE_SIGN);
    owl.OnEarthquakeStop(Quake::NONE);
    hero.Ground()->m_Grounded = true;
    owl.UpdatePetTrigger(true);
    ASSERT_TRUE(Owl::CanPetOwl());
    owl.UpdatePetTrigger(false);
    EXPECT_FALSE(Owl::CanPetOwl());

    // Within one unit of the pet spot the hero pets at once and the owl's picture gives way to his.
    const engine::Vec3 spot = owl.GetObject().Position() + engine::Vec3{-26.0f, -30.0f, 0.0f};
    hero.GetObject().SetPosition(spot + engine::Vec3{0.5f, 0.0f, 0.0f});
    Owl::OnPetStart();
    EXPECT_EQ(owl.State(), STATE::OVERWORLD_PET);
    EXPECT_TRUE(owl.PlayerAtPetPos());
    // The owl's own sprite is off during the petting and must come back when the hero's animation
    // ends, or the owl would stay invisible.
    EXPECT_FALSE(owl.m_SpriteRenderer->IsEnabled());
    EXPECT_FLOAT_EQ(hero.GetObject().Position().x, spot.x);
    Owl::OnPlayerEndPetAnim();
    EXPECT_EQ(owl.State(), STATE::OVERWORLD_IDLE_SIGN);
    EXPECT_TRUE(owl.m_SpriteRenderer->IsEnabled());
    // Farther away it waits for the hero to walk up.
    hero.GetObject().SetPosition(spot + engine::Vec3{-40.0f, 0.0f, 0.0f});
    Owl::OnPetStart();
    EXPECT_FALSE(owl.PlayerAtPetPos());
}

TEST_F(OwlTest, TheWellOwlBlinksAtMostOncePerSixHundredStepsWhileTheHeroStandsBelowTheWell)
{
    struct Case {
        const char* what;
        bool bopped;
        engine::Vec3 hero;
        int blinks;   // in 1300 steps
    };
    // The well's half width of 32 is inclusive: 32 blinks and 33 does not. The other rows fail on
    // height or on the missing earlier bop.
    const Case cases[] = {
        {"bopped, hero in the well at 32", true, {kTunnelCentre.x + 32.0f, kTunnelCentre.y - 40.0f, 0.0f}, 3},
        {"bopped, hero beside the well", true, {kTunnelCentre.x + 33.0f, kTunnelCentre.y - 40.0f, 0.0f}, 0},
        {"bopped, hero above the centre", true, {kTunnelCentre.x, kTunnelCentre.y + 8.0f, 0.0f}, 0},
        {"never bopped", false, {kTunnelCentre.x, kTunnelCentre.y - 40.0f, 0.0f}, 0},
    };
    Player& hero = MakeHero({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveManager::SetInt(Owl::HAS_BOPPED_DOWN_WELL_ONCE, c.bopped ? 1 : 0);
        Owl& owl = MakeOwl();
        hero.GetObject().SetPosition(c.hero);
        int blinks = 0;
        for (int i = 0; i < 1300; ++i) {
            const int before = owl.BlinkForTunnelLoopTimer();
            StepFixed();
            // The hero is put back after the step because he would otherwise move away from the
            // tested spot during the long run.
            hero.GetObject().SetPosition(c.hero);
            // The timer otherwise counts down, so a rise from one step to the next marks a new
            // blink.
            if (owl.BlinkForTunnelLoopTimer() > before) ++blinks;
        }
        EXPECT_EQ(blinks, c.blinks);
        engine::Destroy(&owl.GetObject());
        StepFixed();
    }
}

TEST_F(OwlTest, PlayAnimationKeepsBlinksAndAlternativesAndPlaysTheIntoFormFirst)
{
    struct Case {
        std::string_view current;
        std::string_view request;
        bool restart;
        std::string_view expected;
    };
    // Without restart, a running blink or numbered alternative counts as the requested animation
    // and is kept. With restart it is replaced, and an animation that has an "into" form begins
    // from that form again.
    const Case cases[] = {
        {"fly blink", "fly", false, "fly blink"},
        {"fly blink", "fly", true, "fly"},
        {"fly peek alt 1", "fly peek", false, "fly peek alt 1"},
        {"fly peek alt 2", "fly peek", false, "fly peek alt 2"},
        {"idle", "fly sign left", false, "fly sign left into"},
        {"fly sign left into", "fly sign left", false, "fly sign left into"},
        {"fly sign left", "fly sign left", false, "fly sign left"},
        {"fly sign left", "fly sign left", true, "fly sign left into"},
        {"idle", "dive", false, "dive"},
    };
    Owl& owl = MakeOwl();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " <- " + std::string(c.request));
        // The starting animation is set on the animation component directly, as the owl's own
        // PlayAnimation would apply the rules under test to it.
        owl.m_Animated->PlayAnimation(c.current, true);
        owl.PlayAnimation(c.request, c.restart);
        EXPECT_EQ(Anim(owl), c.expected);
    }
    // A block faces the hero: mirrored only while the hero is to the right.
    Player& hero = MakeHero(owl.GetObject().Position() + engine::Vec3{30.0f, 0.0f, 0.0f});
    owl.m_Animated->PlayAnimation("idle", true);
    owl.PlayAnimation(Owl::ANIM_INTERRUPT_BLOCK, false);
    EXPECT_TRUE(owl.m_SpriteRenderer->FlipX());
    // Changing to another animation must clear the mirroring, or the idle owl would stay turned
    // towards a hero it is no longer blocking.
    owl.PlayAnimation(Owl::ANIM_IDLE, false);
    EXPECT_FALSE(owl.m_SpriteRenderer->FlipX());
    hero.GetObject().SetPosition(owl.GetObject().Position() + engine::Vec3{-30.0f, 0.0f, 0.0f});
    owl.PlayAnimation(Owl::ANIM_INTERRUPT_BLOCK, false);
    EXPECT_FALSE(owl.m_SpriteRenderer->FlipX());
}

TEST_F(OwlTest, TheIntroHoldsTheSortingUntilItEnds)
{
    Owl& owl = MakeOwl(false);
    // The intro is set before the init so that the init, which would otherwise choose the ordinary
    // sorting, meets the lock.
    owl.SetForIntroCutscene();
    owl.InitInOverworld();
    EXPECT_EQ(owl.m_SpriteRenderer->SortingLayerName(), "Intro cutscene");
    EXPECT_EQ(owl.m_SpriteRenderer->SortingOrder(), 101);
    EXPECT_FALSE(owl.CanBlink());
    owl.SetSortingLayer("Effects", 5, true);
    EXPECT_EQ(owl.m_SpriteRenderer->SortingLayerName(), "Intro cutscene");
    owl.OnIntroCutsceneEnd();
    // After the intro the owl takes its ordinary layer, Default at -2; the "Effects" request made
    // during the lock was dropped and is not applied later.
    EXPECT_EQ(owl.m_SpriteRenderer->SortingLayerName(), "Default");
    EXPECT_EQ(owl.m_SpriteRenderer->SortingOrder(), -2);
    EXPECT_TRUE(owl.CanBlink());
    owl.SetSortingLayer("Effects", 5, true);
    EXPECT_EQ(owl.m_SpriteRenderer->SortingLayerName(), "Effects");
}

TEST_F(OwlTest, ClosingTheScrewdriverNoticeTurnsTheHeroToTheOwlThatDroppedIt)
{
    struct Case {
        const char* what;
        bool dropOwl;
        float owlFromHero;
        bool facesRight;
    };
    const Case cases[] = {
        {"owl to the right", true, 40.0f, true},
        {"owl to the left", true, -40.0f, false},
        {"no drop owl: the hero keeps facing right", false, -40.0f, true},
    };
    Player& hero = MakeHero({100.0f, -200.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owl::ResetScrewdriverDrop();
        // The hero first faces away from the expected side, so a pass needs an actual turn.
        // Without a drop owl he is set facing right and must simply stay so.
        hero.FlipImmediate(!c.facesRight);
        if (!c.dropOwl) hero.FlipImmediate(true);
        Owl& owl = MakeOwl(false);
        owl.GetObject().SetPosition({100.0f + c.owlFromHero, -150.0f, 0.0f});
        // This makes the owl the static drop instance, which is how the static close call knows
        // whom the hero should face.
        if (c.dropOwl) owl.BecomeDropScrewdriverInstance();
        Owl::OnCloseOmegaDriverDescription();
        EXPECT_TRUE(Owl::HasNewItemUIForScrewdriverClosed());
        // The instance is let go when the notice closes, so a later close cannot turn the hero
        // towards this owl.
        EXPECT_EQ(Owl::DropScrewdriverInstance(), nullptr);
        EXPECT_EQ(hero.IsFacingRight(), c.facesRight);
        engine::Destroy(&owl.GetObject());
        StepFixed();
    }
    Owl::ResetScrewdriverDrop();
}

// --- Movement ------------------------------------------------------------------------------------------

float SideOf(engine::Vec2 p, engine::Vec3 a, engine::Vec3 b)
{
    // Signed distance of p from the line through a and b, positive to the left of the direction a
    // to b. For a = (0, 0), b = (160, 0) and p = (80, 10) it gives (80 * 0 + 10 * 160) / 160 = 10.
    // The points a and b must differ, as their distance is the divisor.
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    return ((p.x - a.x) * -dy + (p.y - a.y) * dx) / len;
}

TEST_F(OwlTest, APathHasSixteenPointsEndsOnTheTargetAndBendsOnlyFromThirtyTwo)
{
    struct Case {
        engine::Vec3 target;
        bool bends;
    };
    // The straight rows are 20, 31 and 25 long and the shortest bending one 40, so the lengths lie
    // on both sides of the limit.
    const Case cases[] = {
        {{20.0f, 0.0f, 0.0f}, false}, {{31.0f, 0.0f, 0.0f}, false}, {{0.0f, -25.0f, 0.0f}, false},
        {{40.0f, 0.0f, 0.0f}, true},  {{200.0f, 60.0f, 0.0f}, true}, {{-150.0f, -90.0f, 0.0f}, true},
    };
    Owl& owl = MakeOwl(false);
    const engine::Vec3 start{0.0f, 0.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.x + c.target.y);
        const float len = std::hypot(c.target.x, c.target.y);
        // The owl already heads straight for the target, so a bend found here comes from the
        // distance and not from a heading that has to be corrected.
        owl.SetCurMoveDir({c.target.x / len, c.target.y / len, 0.0f});
        const std::vector<engine::Vec2> path = owl.GetPath(start, c.target, 0.0f, 15);
        // Fifteen segments need sixteen points, the last of them on the target.
        ASSERT_EQ(path.size(), 16u);
        EXPECT_NEAR(path.back().x, c.target.x, 1e-3f);
        EXPECT_NEAR(path.back().y, c.target.y, 1e-3f);
        float most = 0.0f;
        // Keeps the largest distance from the straight line, to either side, which is near zero
        // for a straight path.
        for (const engine::Vec2& p : path) most = std::max(most, std::abs(SideOf(p, start, c.target)));
        if (c.bends) EXPECT_GT(most, 0.5f);
        else EXPECT_LT(most, 1e-3f);
    }
}

TEST_F(OwlTest, ForcedBendFlipsTheSideForOnePathAndZeroChangesNothing)
{
    Owl& owl = MakeOwl(false);
    const engine::Vec3 start{};
    const engine::Vec3 target{160.0f, 0.0f, 0.0f};
    auto sideOfMiddle = [&](int force) {
        // Heading up and to the right: the automatic side is the one it already heads to (up).
        owl.SetCurMoveDir({0.6f, 0.8f, 0.0f});
        owl.ForceBend(force);
        // Point 8 of 0 to 15 lies about halfway, where the side of the bend is clear; at the ends
        // the distance goes to zero.
        return SideOf(owl.GetPath(start, target, 0.0f, 15)[8], start, target);
    };
    const float automatic = sideOfMiddle(0);
    EXPECT_GT(automatic, 0.0f);
    EXPECT_LT(sideOfMiddle(-1), 0.0f);
    // The path after the forced one has the automatic bend again, so the forced sign is used up by
    // one path and zero does not set a new one.
    EXPECT_FLOAT_EQ(sideOfMiddle(0), automatic);   // the forced sign was for one path only
}

TEST_F(OwlTest, ATargetBehindTurnsFirstForAtMostTheTurnTimeAndArrivesOnTheTarget)
{
    Owl& owl = MakeOwl(false);
    owl.GetObject().SetPosition({0.0f, 0.0f, 0.0f});
    // Heading right with the target to the left is the hardest case: the owl has to come all the
    // way round.
    owl.SetCurMoveDir({1.0f, 0.0f, 0.0f});
    OwlMovementParameters params;
    params.m_TurnTime = 20;
    params.m_Turn = 0.01f;   // too slow to come round within the turn time
    bool arrived = false;
    owl.StartMove({-200.0f, 0.0f, 0.0f}, Owl::MOVE_ANIM::FLY, [&arrived] { arrived = true; }, Owl::MOVE_STATE::WAIT_AT_TARGET, &params);
    int turning = 0;
    // The path is made only when the turn is over, so the steps without one measure the turn. The
    // 500 stops the loop if no path is ever made.
    while (!owl.HasMadePath() && turning < 500) {
        StepFixed();
        if (!owl.HasMadePath()) {
            ++turning;
            EXPECT_TRUE(owl.SlowFly());
            // The owl slows in the turn but must not fall below the minimum turning speed; the
            // small margin covers float rounding.
            EXPECT_GE(owl.CurSpeed(), params.m_TurnMinSpeed - 1e-3f);
        }
    }
    // The turn rate is too low to finish, so the time limit ends the turn: 20 + 1 = 21 steps
    // without a path.
    EXPECT_EQ(turning, params.m_TurnTime + 1);
    for (int i = 0; i < 2000 && !arrived; ++i) StepFixed();
    EXPECT_TRUE(arrived);
    EXPECT_EQ(owl.MoveState(), Owl::MOVE_STATE::WAIT_AT_TARGET);
    // Arrival puts the owl exactly on the target with no speed left, so a waiting owl does not
    // drift.
    EXPECT_FLOAT_EQ(owl.GetObject().Position().x, -200.0f);
    EXPECT_FLOAT_EQ(owl.CurSpeed(), 0.0f);
    // A quick turner sets off as soon as it faces within the cosine bound.
    owl.SetCurMoveDir({1.0f, 0.0f, 0.0f});
    params.m_Turn = 0.5f;
    params.m_TurnTime = 75;
    owl.StartMove({200.0f, 1.0f, 0.0f}, Owl::MOVE_ANIM::FLY, nullptr, Owl::MOVE_STATE::NONE, &params);
    // The heading is reversed after StartMove, so that the turning itself is tested with the
    // target behind the owl.
    owl.SetCurMoveDir({-1.0f, 0.0f, 0.0f});
    int quick = 0;
    for (; quick < 100 && !owl.HasMadePath(); ++quick) StepFixed();
    // Under 8 steps, far less than the allowed 75, shows that facing the target ends the turn
    // before the time does.
    EXPECT_LT(quick, 8);
}

TEST_F(OwlTest, AMovementEntryThatCannotFlyIsRefusedByName)
{
    struct Case {
        const char* json;
        bool flies;
    };
    // An empty entry flies on the default values. Zero or negative speeds and a zero turn time are
    // refused, while other fields may be left out freely.
    const Case cases[] = {
        {R"({})", true},
        {R"({"maxSpeed": 0})", false},
        {R"({"speedFromStationary": -5})", false},
        {R"({"turnTime": 0})", false},
        {R"({"minSpeed": 12, "turnTime": 3})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture per row keeps the message of a refused entry from being counted against
        // the next.
        engine::LogCapture log;
        const auto value = engine::Value::Parse(c.json);
        ASSERT_TRUE(value);
        EXPECT_EQ(OwlMovementParameters::FromValue(*value, "startle").has_value(), c.flies);
        // The named message must appear exactly when the entry is refused, so a refusal is never
        // silent and a good entry logs none.
        EXPECT_EQ(log.Contains("owl movement \"startle\""), !c.flies);
    }
}

} // namespace
