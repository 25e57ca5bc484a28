/*
 * Exercises the hero's states and what hangs on them: animation names, timed states, input locks,
 * landing callbacks, sorting, effects and the link to the stage. Playing an animation brings its
 * state along, fixed steps run it down, and its end leads to a follow-up animation or back to
 * standing. Tests set fields or states directly, step the clock under an upper limit and check
 * what is left. Where a table needs a new hero for each case, the old one is destroyed and a step
 * is run before the next is made.
 */
#include <gtest/gtest.h>

#include "HeroGearTestSupport.hpp"
#include "HeroTestSupport.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/sprites/SortRelativeToPlayer.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "stage/StageController.hpp"

using herotest::HeroTest;

namespace {
// Fills in just a name and a state id, enough for the name lookup to find the variant and for its
// state to be taken over when it plays.
void AddAnimation(Player& p, const std::string& name, int state = 0)
{
    Animated::ANIMATION a;
    a.name = name;
    a.stateID = state;
    p.Anim()->AddAnimation(std::move(a));
}
} // namespace

TEST_F(HeroTest, AnimationVariantsAndPlainNames)
{
    Player& p = MakeHero();
    Settle();
    AddAnimation(p, "tiny idle");
    AddAnimation(p, "tiny dig side charge", Player::DIG);
    AddAnimation(p, "dig side boomerang", Player::DIG);
    AddAnimation(p, "run no shovel");
    // asked goes into PlayAnimation, played is the name it returns, and plain is what
    // GetCurrentAnimation reports with prefix and suffix taken off: "run" without the shovel plays
    // "run no shovel" and still reports "run".
    struct Case {
        const char* name;
        bool small;
        bool noShovel;
        const char* asked;
        const char* played;
        const char* plain;
    };
    // The "jump" row has no "jump no shovel" added above, so it shows the fallback to the asked
    // name.
    const Case cases[] = {
        {"small duck plays tiny idle", true, false, "idle duck", "tiny idle", "idle"},
        {"no shovel run", false, true, "run", "run no shovel", "run"},
        {"no shovel without the variant", false, true, "jump", "jump", "jump"},
        {"boomerang suffix stripped", false, false, "dig side boomerang", "dig side boomerang", "dig side"},
        {"idle", false, false, "idle", "idle", "idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.m_IsSmall = c.small;
        p.m_NoVazovi = c.noShovel;
        const std::string played = p.PlayAnimation(c.asked, true);
        if (std::string(c.plain).empty()) {
            EXPECT_EQ(played, "") << "an animation that does not exist plays nothing";
            continue;
        }
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(p.GetCurrentAnimation(), c.plain);
    }
    p.m_IsSmall = false;
    p.m_NoVazovi = false;
    // A small hero in its charge swing reports the plain swing.
    p.m_IsSmall = true;
    // Played on the animator itself, so the exact name runs without the hero's own choice of
    // variant. Both the "tiny" prefix and the "charge" suffix have to go to leave "dig side".
    p.Anim()->PlayAnimation("tiny dig side charge");
    EXPECT_EQ(p.GetCurrentAnimation(), "dig side");
    EXPECT_EQ(p.UniqueState(), Player::DIG);
    p.m_IsSmall = false;

    // Nothing but regrow plays while regrow plays.
    p.PlayAnimation("regrow");
    // The refused call returns an empty name and leaves the running animation untouched.
    EXPECT_EQ(p.PlayAnimation("idle"), "");
    EXPECT_EQ(p.RawAnimation(), "regrow");
}

TEST_F(HeroTest, AnimationStatesComeWithTheAnimations)
{
    Player& p = MakeHero();
    Settle();
    struct Case {
        const char* anim;
        int state;
    };
    const Case cases[] = {{"dig side", Player::DIG}, {"idle", Player::DEFAULT}, {"slam", Player::SPECIAL_SLAM},
                          {"run", Player::DEFAULT}, {"air attack full", Player::DIG}, {"shrink", Player::SHRINK},
                          {"fire wand", Player::RELIC}, {"rising dagger", Player::RISING_DAGGER},
                          {"flare razer", Player::FLARE_RAZER}, {"armadillo start", Player::ARMADILLO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anim);
        // No state is set by hand. Each animation replaces the unique state left by the row
        // before, so going from "dig side" to "idle" also shows that DIG is dropped.
        p.PlayAnimation(c.anim);
        EXPECT_EQ(p.UniqueState(), c.state);
    }
}

TEST_F(HeroTest, GeneralResetKeepsTheLastingStates)
{
    struct Case {
        bool stopAirState;
        bool airKept;
    };
    const Case cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAirState);
        // High enough that the hero is still falling after two steps, which gives him the AIR
        // state and a downward speed for the reset to act on.
        Player& p = MakeHero({0.0f, 300.0f});
        StepFixed(2);
        // True adds a state beside the others, so all six hold together; the slam below is set
        // with false and becomes the unique state.
        for (int s : {Player::DEAD, Player::SMALL, Player::INVINCIBLE, Player::PUSHED, Player::BOP, Player::GLIDE_CLOUD}) p.SetState(s, true);
        p.SetState(Player::SPECIAL_SLAM, false);
        // Both fields get values the reset has to change; left alone, they could match the
        // expected result without any reset.
        p.m_EarlyJumpBufferTimer = 2;
        p.m_HasJumpedBeforeAir = true;
        p.ResetStates(true, true, c.stopAirState, true);
        for (int s : {Player::DEAD, Player::SMALL, Player::INVINCIBLE}) EXPECT_TRUE(p.IsState(s)) << s;
        for (int s : {Player::PUSHED, Player::BOP, Player::GLIDE_CLOUD}) EXPECT_FALSE(p.IsState(s)) << s;
        // The third argument alone decides this: with false the hero stays in the air state, with
        // true he leaves it.
        EXPECT_EQ(p.IsState(Player::AIR), c.airKept);
        EXPECT_EQ(p.UniqueState(), Player::DEFAULT);
        // The value DisablePlayerInput leaves behind as well when it drops a buffered jump.
        EXPECT_EQ(p.m_EarlyJumpBufferTimer, 1000);
        EXPECT_FALSE(p.m_HasJumpedBeforeAir);
        EXPECT_FLOAT_EQ(p.Velocity().y, 0.0f);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

TEST_F(HeroTest, AutoWalkSteersALockedHeroAndPlayerInputLockDropsBufferedJumps)
{
    Player& p = MakeHero();
    Settle();
    p.AutoWalkRight();
    // Gives the steered hero time to reach the walking speed of 120 while his input is locked.
    StepFixed(12);
    EXPECT_TRUE(service->DisabledInput());
    EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, 120.0f);
    p.StopAutoWalk();
    EXPECT_FALSE(service->DisabledInput());
    EXPECT_EQ(service->m_AutoDirection, PlayerInput::HOR_DIRECTION::NONE);

    p.DisablePlayerInput();
    EXPECT_EQ(p.m_EarlyJumpBufferTimer, 1000);
    EXPECT_TRUE(p.m_HasLetGoJumpButton);
    // Taken before the press, so the check holds whatever the count was.
    const int jumps = p.m_JumpsThisRun;
    p.OnJumpInput();
    EXPECT_EQ(p.m_JumpsThisRun, jumps) << "a locked hero does not jump";
    p.ReEnablePlayerInput();
    EXPECT_FALSE(service->DisabledInput());
}

TEST_F(HeroTest, FirstLandingReleasesTheTunnelLock)
{
    Player& p = MakeHero({0.0f, 20.0f});
    // Marks the coming landing as the first one; that landing, not a timer, has to release the
    // lock taken under the name "tunnel".
    p.m_WillPlayDropLandAnim = true;
    service->DisableInput("tunnel", true, false);
    for (int i = 0; i < 120 && service->IsLockHeld("tunnel"); ++i) StepFixed();
    EXPECT_FALSE(service->IsLockHeld("tunnel"));
    EXPECT_FALSE(p.m_WillPlayDropLandAnim);
}

TEST_F(HeroTest, AMissingFirstLandAnimationEndsTheLandingAtOnce)
{
    Player& p = MakeHero({0.0f, 20.0f});
    // A hero whose animator lacks "first land".
    p.m_WillPlayDropLandAnim = true;
    service->DisableInput("tunnel", true, false);
    // Animations() hands out a const list, so the const is cast away to remove one entry from this
    // hero's animator.
    auto& list = const_cast<std::vector<Animated::AnimationPtr>&>(p.Anim()->Animations());
    std::erase_if(list, [](const Animated::AnimationPtr& a) { return a->name == "first land"; });
    // Has to exist before the steps run, or the message naming the absent animation would not be
    // caught.
    engine::LogCapture log;
    // With no animation to wait for, the flag has to clear soon after touching down. If it stayed
    // set, the hero would remain locked, since the end of this landing releases "tunnel".
    for (int i = 0; i < 30 && p.m_WillPlayDropLandAnim; ++i) StepFixed();
    EXPECT_FALSE(service->IsLockHeld("tunnel"));
    EXPECT_TRUE(log.Contains("\"first land\""));
}

TEST_F(HeroTest, FreshHeroDefaultsAndAccessors)
{
    // Built without a scene object or a step, so these are the values the constructor leaves.
    Player p;
    EXPECT_EQ(p.m_EarlyJumpBufferTimer, 0);
    EXPECT_EQ(p.m_NotBeingCrushedTimer, 1000);
    EXPECT_EQ(p.m_TimeSinceLastTeleport, 100);
    ASSERT_EQ(p.m_Attacks.size(), 12u);
    EXPECT_EQ(p.m_Attacks[3].animName, "dig side whip");
    EXPECT_EQ(p.m_Attacks[3].minAttackFrames, 10);
    p.SetKillsWithoutChainExplode(5);
    // The buff is off already, so this changes nothing and the count stays 5; turning it on is a
    // real change and zeroes the count.
    p.SetBUFF_CHAIN_EXPLODE(false);
    EXPECT_EQ(p.KillsWithoutChainExplode(), 5) << "the same value leaves the counter";
    p.SetBUFF_CHAIN_EXPLODE(true);
    EXPECT_EQ(p.KillsWithoutChainExplode(), 0);
    // Negative counts are raised to 0.
    p.SetKillsWithoutChainExplode(-3);
    EXPECT_EQ(p.KillsWithoutChainExplode(), 0);
}

TEST_F(HeroTest, GroundCallbacksRunAtOnceOrOnTheNextLanding)
{
    Player& p = MakeHero();
    Settle();
    int runs = 0;
    // On the ground the callback runs inside this call and is not stored.
    p.AddGroundCallback([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(p.HasGroundCallback());
    p.Jump();
    // One step takes the hero off the ground, so the next callback has to wait.
    StepFixed();
    p.AddGroundCallback([&] { ++runs; });
    EXPECT_TRUE(p.HasGroundCallback());
    for (int i = 0; i < 80 && p.HasGroundCallback(); ++i) StepFixed();
    // Exactly 2: the waiting callback ran once on landing and was then dropped.
    EXPECT_EQ(runs, 2);
}

TEST_F(HeroTest, SortingSetsResetsAndTellsRelativeSorters)
{
    Player& p = MakeHero();
    Settle();
    auto* sorting = static_cast<PlayerSorting*>(p.Sorting());
    ASSERT_NE(sorting, nullptr);
    const std::string defaultLayer = sorting->GetSortingLayerName();
    const int defaultOrder = sorting->GetSortingOrder();
    int notices = 0;
    // Counts the layer notices, which are sent through a static event and not through the hero.
    engine::ScopedEventHandler<> counter(SortRelativeToPlayer::OnPlayerChangeLayerEvent(), [&] { ++notices; });
    struct Case {
        bool relative;
        int notices;
    };
    // With the flag on, setting the layer and resetting it each send one notice, 1 + 1 = 2; with
    // it off neither does.
    for (const Case& c : {Case{true, 2}, Case{false, 0}}) {
        SCOPED_TRACE(c.relative);
        notices = 0;
        sorting->m_UpdateObjectsSortingRelativeToPlayer = c.relative;
        sorting->SetSortingLayer("Effects", 300, true);
        EXPECT_EQ(sorting->GetSortingLayerName(), "Effects");
        EXPECT_EQ(p.SpriteRenderer()->SortingOrder(), 300);
        sorting->ResetSortingLayer(true);
        EXPECT_EQ(sorting->GetSortingLayerName(), defaultLayer);
        EXPECT_EQ(sorting->GetSortingOrder(), defaultOrder);
        EXPECT_EQ(notices, c.notices);
    }
    EXPECT_FLOAT_EQ(sorting->GetRefPosition().x, p.Position().x);
    EXPECT_FLOAT_EQ(sorting->GetRefVelocity().y, p.Velocity().y);
    sorting->SetMatchLandingDustToSortingLayer(true);
    EXPECT_TRUE(sorting->MatchLandingDustToSortingLayer());
}

TEST_F(HeroTest, AnimationHandlersPlaySoundsAndShakesAtTheirFrames)
{
    struct Effect {
        std::string what;
        float value;
        int frame;
        int timer;
    };
    struct Case {
        const char* animation;
        std::vector<Effect> expected;   // frame for frame rows, timer for timer rows, -1 where not pinned
    };
    // Sounds are pinned by the animation's frame and the horn's shakes by its timer, at 15, 25 and
    // 30; the slam sound is checked for name and volume alone.
    const Case cases[] = {
        {"slam prepare", {{"slam", 0.7f, -1, -1}}},
        {"tiny slam prepare", {{"slam", 0.7f, -1, -1}}},
        {"war horn", {{"shake", 6.0f, -1, 15}, {"shake", 4.0f, -1, 25}, {"shake", 4.0f, -1, 30}}},
        {"first land", {{"player_sword_zing", 1.5f, 3, -1}}},
        {"first land mole thief steal", {{"player_sword_zing", 1.5f, 3, -1}}},
        {"first land for screwdriver", {{"player_sword_zing", 1.5f, 3, -1}}},
        {"drop to random armour", {{"player_sword_zing", 1.5f, 3, -1}, {"ridur_soldier_surprise", 0.7f, 67, -1}}},
        {"tinker zirove phase one victory",
         {{"vazovi_spin", 1.0f, 0, -1}, {"player_sword_zing", 0.7f, 16, -1}, {"player_land_jingle", 0.7f, 22, -1}}},
    };
    Player& p = MakeHero();
    Settle();
    std::vector<Effect> seen;
    // Replaces the hero's sound effect with a recorder, and the shake below likewise. Both read
    // the animator at the moment of the call.
    p.m_Effects.playSound = [&](std::string_view sound, float volume) {
        seen.push_back({std::string(sound), volume, p.Anim()->GetCurrentFrame(), p.Anim()->AnimationTimer()});
    };
    p.m_Effects.shake = [&](float x, float y) {
        EXPECT_FLOAT_EQ(x, y);
        seen.push_back({"shake", x, p.Anim()->GetCurrentFrame(), p.Anim()->AnimationTimer()});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        seen.clear();
        // Only a "tiny" row is played by a small hero, so the flag agrees with the animation.
        p.m_IsSmall = std::string_view(c.animation).starts_with("tiny ");
        p.Anim()->PlayAnimation(c.animation, true);
        if (p.UniqueState() != Player::SPECIAL_SLAM) p.SetState(Player::RELIC, false);   // keeps the animation step out
        // Ends as soon as the expected number of effects has come; 400 steps is the limit if one
        // never does.
        for (int i = 0; i < 400 && seen.size() < c.expected.size(); ++i) {
            // Remembers where this step's entries begin, so the frame is read again for the new
            // ones and the earlier ones keep theirs.
            const size_t before = seen.size();
            StepFixed();
            // The frame a frame callback belongs to is the one shown once its step is done.
            for (size_t k = before; k < seen.size(); ++k) seen[k].frame = p.Anim()->GetCurrentFrame();
        }
        // Stops the test on a different count, because the loop below indexes both lists together.
        ASSERT_EQ(seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].what, c.expected[i].what);
            EXPECT_FLOAT_EQ(seen[i].value, c.expected[i].value);
            if (c.expected[i].frame >= 0) {
                EXPECT_EQ(seen[i].frame, c.expected[i].frame);
            }
            if (c.expected[i].timer >= 0) {
                EXPECT_EQ(seen[i].timer, c.expected[i].timer);
            }
        }
        p.m_IsSmall = false;
        // The state set for the last row is taken back before "idle" plays, so the next row starts
        // from a standing hero.
        p.SetState(Player::DEFAULT, false);
        p.Anim()->PlayAnimation("idle", true);
        StepFixed();
    }
}

TEST_F(HeroTest, TheHeroRegistersWithTheStageAsItsHeroLink)
{
    // Made before the hero, so there is a stage for him to register with.
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& p = MakeHero({40.0f, 0.0f});
    Settle();
    EXPECT_EQ(stage.m_Player, &p);
    // Cast to the link type so that both sides are the same kind of pointer; a base part can sit
    // at another address than the whole hero.
    EXPECT_EQ(stage.Hero(0), static_cast<IHeroLink*>(&p));
    EXPECT_EQ(stage.Hero(1), nullptr);
    ASSERT_TRUE(StageLink::HeroPosition().has_value());
    EXPECT_FLOAT_EQ(StageLink::HeroPosition()->x, 40.0f);
    engine::Destroy(&p.GetObject());
    // Once the destruction has gone through, the stage must hold no pointer to the dead hero.
    StepFixed();
    EXPECT_EQ(stage.Hero(0), nullptr);
    EXPECT_EQ(stage.m_Player, nullptr);
}

// A slam, an instant knock-back, a rising dagger and the greaves' speed boost each run out after
// their own number of steps.
TEST_F(HeroTest, TimedStatesRunOutByThemselves)
{
    struct Case {
        const char* name;
        int state;
        bool additive;
        int steps;
    };
    // The slam and the dagger are set as the unique state, the other two are added beside it.
    const Case cases[] = {{"slam", Player::SPECIAL_SLAM, false, 40},
                          {"instant knock-back", Player::INSTANT_KNOCKBACK, true, 8},
                          {"rising dagger", Player::RISING_DAGGER, false, 35},
                          {"greaves speed boost", Player::DYNAMO_GREAVES_SPEED_BOOST, true, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slam is timed in a long fall, where no landing ends it first.
        const bool slam = c.state == Player::SPECIAL_SLAM;
        Player& p = slam ? MakeHero({0.0f, 3000.0f}) : MakeHero();
        if (slam) {
            StepFixed(2);
            // The slam gets its animation as well as its state, because this hero is falling and
            // not settled.
            p.PlayAnimation("slam");
        } else {
            Settle();
        }
        p.SetState(c.state, c.additive);
        int steps = 0;
        // Runs up to two steps past the expected time so that a late end shows: a slam of 40
        // passes at 39 to 41 steps and fails at 42. The dagger is followed by its animation, since
        // its last swing still has the RISING_DAGGER state.
        while (steps < c.steps + 2 && p.IsState(c.state) && p.RawAnimation() != "rising dagger out") {
            StepFixed();
            ++steps;
        }
        EXPECT_GE(steps, c.steps - 1) << "not before its time";
        EXPECT_LE(steps, c.steps + 1) << "it runs out";
        if (c.state == Player::RISING_DAGGER) {
            EXPECT_EQ(p.RawAnimation(), "rising dagger out");
        } else {
            EXPECT_FALSE(p.IsState(c.state));
        }
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// A general reset and the info bubble's reset both end a running armadillo roll.
TEST_F(HeroTest, ResetsStopTheArmadilloRoll)
{
    geartest::GearScope scope;
    struct Case {
        const char* name;
        bool infoBubble;
        bool rolling;
    };
    const Case cases[] = {{"general reset, rolling", false, true},
                          {"general reset, walking", false, false},
                          {"info bubble, rolling", true, true},
                          {"info bubble, walking", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, since the scope lives through all four.
        scope.gear.rollStops = 0;
        Player& p = MakeHero();
        Settle();
        if (c.rolling) p.SetState(Player::ARMADILLO, false);
        if (c.infoBubble) {
            p.ResetForInfoBubble();
        } else {
            p.ResetStates(true, true, true, true);
        }
        // One stop for a running roll and none for a walking hero, so a reset must look at the
        // state before it ends anything.
        EXPECT_EQ(scope.gear.rollStops, c.rolling ? 1 : 0);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// Relic casts and wands are not looped: each hands back to "idle" after its own number of steps.
TEST_F(HeroTest, CastsHandBackToIdleAfterTheirSteps)
{
    struct Case {
        const char* animation;
        int steps;
    };
    const Case cases[] = {{"fire wand", 24}, {"ice wand", 24},      {"wind wand", 24},    {"earth wand", 24},
                          {"relic side", 24}, {"relic up", 24},     {"fulton device", 24}, {"genie wand", 32},
                          {"grimey relic", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        Player& p = MakeHero();
        Settle();
        p.PlayAnimation(c.animation, true);
        int steps = 0;
        // Three spare steps: a cast of 24 still running after 27 leaves the loop and fails the
        // "idle" check, and one that ends before step 23 fails the check above it.
        while (steps < c.steps + 3 && p.RawAnimation() == c.animation) {
            StepFixed();
            ++steps;
        }
        EXPECT_GE(steps, c.steps - 1) << "not before its time";
        EXPECT_EQ(p.RawAnimation(), "idle");
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// The rising dagger's last swing ends the dagger: standing state and normal gravity again.
TEST_F(HeroTest, TheRisingDaggerOutEndsTheDagger)
{
    Player& p = MakeHero();
    Settle();
    // Starts at the last swing, so the rise before it is not needed.
    p.PlayAnimation("rising dagger out", true);
    ASSERT_EQ(p.UniqueState(), Player::RISING_DAGGER);
    // Set to 0 by hand; otherwise the scale could be normal all along and the check at the end
    // would prove nothing.
    p.Body()->SetGravityScale(0.0f);
    for (int i = 0; i < 200 && p.UniqueState() == Player::RISING_DAGGER; ++i) StepFixed();
    EXPECT_EQ(p.UniqueState(), Player::DEFAULT);
    EXPECT_FLOAT_EQ(p.Body()->GravityScale(), Player::NORMAL_GRAVITY_SCALE);
}

// A landing action that has to wait, and a buffered jump that runs one, have the relic slot
// refresh its usable state.
TEST_F(HeroTest, WaitingLandingActionsRefreshTheRelicSlot)
{
    geartest::GearScope scope;
    Player& p = MakeHero();
    Settle();
    p.AddGroundCallback([] {});
    EXPECT_EQ(scope.gear.slotRefreshes, 0) << "run at once, nothing waits";
    // Asks for a jump at the next chance; the hero stands, so one step is enough for the jump and
    // its refresh.
    p.m_WillBufferJump = true;
    StepFixed();
    EXPECT_EQ(p.m_JumpsThisRun, 1);
    EXPECT_EQ(scope.gear.slotRefreshes, 1) << "the buffered jump";
    // Lifts the hero clear of the floor, so the next callback is stored and not run at once.
    StepFixed(2);
    ASSERT_FALSE(p.IsGrounded());
    p.AddGroundCallback([] {});
    EXPECT_EQ(scope.gear.slotRefreshes, 2) << "the action waits for the landing";
    // The hero goes, with his action still waiting, while the gear scope is alive; the scope is
    // local and ends before the fixture does.
    engine::Destroy(&p.GetObject());
    StepFixed();
}
