// The drill boss: its thresholds, wall and screen tests and dirt-pattern pair as numbers, then the
// component on a headless world: the state table, the hit events and the short states.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bosses/framework/BossRoomColliderControl.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/ZoridOzavuvRules.hpp"
#include "bosses/ridur/states/ZoridOzavuvStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "tests/foundation/assets/PoolTestSupport.hpp"
#include "terrain/moving/ConveyorDirtPatternCreator.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"
#include "terrain/moving/DirtGenerator.hpp"

namespace {

namespace ZR = ZoridOzavuvRules;
using Enemies::ZoridOzavuv::ZoridOzavuv;

// Each row asks both rules, so a row written for one switch also shows the other staying quiet.
// Phase 1 moves on at 18 health (18.5 is too much) and phase 2 at 6 (6.5 is too much). A destroyed
// machine blocks the health route into phase 3, yet the debug flag still forces it, even at 20
// health.
TEST(ZoridOzavuvRulesTest, PhaseSwitchesFallDueAtTheirHealthAndOnlyFromTheirPhase)
{
    struct Case {
        const char* what;
        int phase;
        float health;
        bool bigDestroyed, debug2, debug3;
        bool to2, to3;
    } const kCases[] = {
        {"phase 1 at 18", 1, 18.0f, false, false, false, true, false},
        {"phase 1 at 18.5", 1, 18.5f, false, false, false, false, false},
        {"phase 1 forced", 1, 30.0f, false, true, false, true, false},
        {"phase 0 at 5", 0, 5.0f, false, false, false, false, false},
        {"phase 2 at 6", 2, 6.0f, false, false, false, false, true},
        {"phase 2 at 6.5", 2, 6.5f, false, false, false, false, false},
        {"phase 2 at 6, machine destroyed", 2, 6.0f, true, false, false, false, false},
        {"phase 2 machine destroyed but forced", 2, 20.0f, true, false, true, false, true},
        {"phase 3 at 1", 3, 1.0f, false, false, false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZR::ShouldMoveToPhase2(c.phase, c.health, c.debug2), c.to2);
        EXPECT_EQ(ZR::ShouldMoveToPhase3(c.phase, c.health, c.bigDestroyed, c.debug3), c.to3);
    }
}

// The expected values are compared exactly, without a tolerance. They are sums and halves of small
// whole numbers, which a float holds exactly.
TEST(ZoridOzavuvRulesTest, WallSideAndScreenTestsTreatTiesAndEdgesAsWritten)
{
    // Walls at 16 and 496: halfway is 256.
    struct Dir {
        // The direction points away from the nearer wall. At 255 the left wall is nearer and the
        // answer is +1; at 257 it is -1. The tie at 256 goes to -1, as if the right wall were
        // nearer.
        float x, expected;
    } const kDirs[] = {{256.0f, -1.0f}, {255.0f, 1.0f}, {257.0f, -1.0f}, {20.0f, 1.0f}, {490.0f, -1.0f}};
    for (const Dir& d : kDirs) EXPECT_EQ(ZR::DirectionXBasedOnWallDistance(d.x, 16.0f, 496.0f), d.expected) << d.x;

    // The rule picks the wall on the far side from the hero and comes in from it by half the 48
    // width. A hero at 100 gives 496 - 24 = 472, and one at 400 gives 16 + 24 = 40. A hero exactly
    // halfway counts as being on the right, so he gets the left wall.
    struct Wall {
        float heroX, expected;
    } const kWalls[] = {{100.0f, 496.0f - 24.0f}, {400.0f, 16.0f + 24.0f}, {256.0f, 16.0f + 24.0f}};
    for (const Wall& w : kWalls) EXPECT_EQ(ZR::WallAndOffsetBasedOnPlayerSide(w.heroX, 16.0f, 496.0f, 48.0f), w.expected) << w.heroX;

    // View at (0, 0), half 240 x 135, boss 48 x 48: in x within 288 - errorX, in y within 183 - errorY.
    struct Screen {
        // A limit is the half view plus the boss's full size: 240 + 48 = 288 across and 135 + 48 =
        // 183 up or down. Standing exactly on the limit still counts as on screen. The error
        // narrows it: with 20 the limit across becomes 268, so 270 is already off.
        const char* what;
        float x, y, errorX, errorY;
        bool off;
    } const kScreens[] = {
        {"centre", 0.0f, 0.0f, 0.0f, 0.0f, false},     {"x on the edge", 288.0f, 0.0f, 0.0f, 0.0f, false},
        {"x past the edge", 288.5f, 0.0f, 0.0f, 0.0f, true}, {"x inside a margin", 270.0f, 0.0f, 20.0f, 0.0f, true},
        {"y on the edge", 0.0f, -183.0f, 0.0f, 0.0f, false}, {"y past it", 0.0f, 184.0f, 0.0f, 0.0f, true},
    };
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(ZR::IsOffScreen(s.x, s.y, 0.0f, 0.0f, 240.0f, 135.0f, 48.0f, 48.0f, s.errorX, s.errorY), s.off);
    }
}

TEST(ZoridOzavuvRulesTest, ThePatternPairIsOneOddEvenPairAndTooFewPatternsMeanSolidDirt)
{
    // A pair starts on an odd pattern and takes the even one after it, up to numPatterns - 1.
    // Seven patterns give three pairs and three patterns leave just {1, 2}. Below three no such
    // pair fits, and {0, 0} stands for solid dirt.
    struct Case {
        int numPatterns;
        std::vector<std::pair<int, int>> possible;
    } const kCases[] = {
        {3, {{1, 2}}},
        {5, {{1, 2}, {3, 4}}},
        {7, {{1, 2}, {3, 4}, {5, 6}}},
        {2, {{0, 0}}},
        {0, {{0, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.numPatterns);
        // Every value the draw may give, lowest to highest.
        std::vector<std::pair<int, int>> seen;
        // Four picks are more than the widest range here needs. The draw's upper bound is
        // exclusive, so the lambda holds the answer at hi - 1 and the surplus picks repeat the
        // last pair.
        for (int pick = 0; pick < 4; ++pick) {
            bool asked = false;
            const ZR::PatternPair pair = ZR::ChoosePatterns(c.numPatterns, [&](int lo, int hi) {
                asked = true;
                EXPECT_GE(hi - lo, 1) << "an empty draw range";
                return std::min(lo + pick, hi - 1);
            });
            // With too few patterns the rule has to answer without drawing at all, since there
            // would be no range to draw from.
            if (c.numPatterns < 3) {
                EXPECT_FALSE(asked);
            }
            // Dropping a repeat of the neighbour is enough because the picks rise. A pair that
            // came back later would be listed twice and fail the comparison.
            if (seen.empty() || seen.back() != std::make_pair(pair.one, pair.two)) seen.emplace_back(pair.one, pair.two);
        }
        EXPECT_EQ(seen, c.possible);
    }
}

TEST(ZoridOzavuvRulesTest, PatternChangesAlternateWithinThePairAndACoinDecidesFromOutside)
{
    // From inside the pair the other member follows, whatever the coin says: 3 gives 4 with coin 0
    // and 4 gives 3 with coin 0.9. From outside, a coin under 0.5 takes the first member and 0.5
    // itself takes the second. Both 0 and 7 count as outside.
    const ZR::PatternPair pair{3, 4};
    struct Case {
        int conveyorNext;
        float coin;
        int expected;
    } const kCases[] = {{3, 0.0f, 4}, {4, 0.9f, 3}, {0, 0.49f, 3}, {0, 0.5f, 4}, {7, 0.1f, 3}};
    for (const Case& c : kCases) EXPECT_EQ(ZR::NextPattern(pair, c.conveyorNext, c.coin), c.expected) << c.conveyorNext;
    // Called again on its own answer it alternates.
    int next = 0;
    // The first call comes from 0, outside the pair, so the coin of 0.9 picks 4. After that the
    // answer fed back in is a member, the coin no longer matters and the calls swing 3, 4, 3.
    std::vector<int> asked;
    for (int i = 0; i < 4; ++i) asked.push_back(next = ZR::NextPattern(pair, next, 0.9f));
    EXPECT_EQ(asked, (std::vector<int>{4, 3, 4, 3}));
}

TEST(ZoridOzavuvRulesTest, DecisionsAfterIdlePunchAndRun)
{
    // An empty name means that Idle stays where it is, which phases 0 and 3 expect. In phase 1 a
    // due switch outranks the draw; otherwise a draw below 0.2 shoots and 0.2 itself already
    // jumps. Phase 2 goes to the spinning top.
    struct Idle {
        int phase;
        bool due;
        float draw;
        std::string_view expected;
    } const kIdle[] = {{0, false, 0.0f, ""},          {3, false, 0.0f, ""},
                       {1, true, 0.0f, "CallDirtToStart"}, {1, false, 0.19f, "ShootRidur"},
                       {1, false, 0.2f, "JumpToRidurAttack"}, {2, false, 0.0f, "SpinTopAttack"}};
    for (const Idle& c : kIdle) EXPECT_EQ(ZR::IdleChoice(c.phase, c.due, c.draw), c.expected) << c.phase << " " << c.draw;

    // Distance comes before luck. At 63 on either side the boss jumps even with a draw of 0.99,
    // which at 64 would make him shoot. A due switch outranks both, however close the hero is.
    struct Punch {
        bool due;
        float dx, draw;
        std::string_view expected;
    } const kPunch[] = {{false, 63.0f, 0.99f, "JumpToRidurAttack"}, {false, -63.0f, 0.99f, "JumpToRidurAttack"},
                        {false, 64.0f, 0.99f, "ShootRidur"},       {false, 64.0f, 0.2f, "JumpToRidurAttack"},
                        {true, 10.0f, 0.0f, "CallDirtToStart"}};
    for (const Punch& c : kPunch) EXPECT_EQ(ZR::PunchChoice(c.due, c.dx, c.draw), c.expected) << c.dx;

    // The due flag is looked at before the phase, so a waiting switch sends the run to the dirt
    // call. Without one, phase 1 shoots and phases 2 and 3 use the body attack.
    EXPECT_EQ(ZR::RunToWallChoice(true, 1), "CallDirtToStart");
    EXPECT_EQ(ZR::RunToWallChoice(false, 1), "ShootRidur");
    EXPECT_EQ(ZR::RunToWallChoice(false, 2), "RidurBodyAttack");
    EXPECT_EQ(ZR::RunToWallChoice(false, 3), "RidurBodyAttack");
}

TEST(ZoridOzavuvRulesTest, TheFartCloudDrifts39UnitsIn12StepsAndStops)
{
    // The speed has to live in a variable of the caller, because the step slows it from call to
    // call. At a constant 6 the twelve steps would cover 72. A loss of 0.5 a step fits the
    // expected distance: 6 + 5.5 + ... + 0.5 = 39, and the thirteenth step adds nothing.
    float speed = 6.0f;
    float moved = 0.0f;
    for (int i = 0; i < 12; ++i) moved += ZR::FartCloudStep(speed);
    EXPECT_FLOAT_EQ(moved, 39.0f);
    EXPECT_EQ(ZR::FartCloudStep(speed), 0.0f);
}

// Builds the boss by hand and wires the references he needs straight into his fields. Tests start
// from a grounded boss with 30 health who has taken his first step and sits in Wait. Those with
// several rows reuse this one boss, so each row has to put back the state the row before it
// changed.
class ZoridOzavuvTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& o = world.CreateObject("ZoridOzavuv");
        enemy = &o.AddComponent<Enemy>();
        Animated& anim = o.AddComponent<Animated>();
        // The dirt call's clips too: without them it calls the dirt and leaves at once.
        for (const char* name : {"idle", "idle_back", "run", "quick turn", "turn_from_back", "ridur punch_hit",
                                 "zoridozavuv_direct_left_into", "zoridozavuv_direct_left_loop",
                                 "zoridozavuv_direct_right_into", "zoridozavuv_direct_right_loop"}) {
            Animated::ANIMATION clip;
            clip.name = name;
            // The name is wrapped in a string_view so that == compares the text and not two
            // pointers. The idle, run and _loop clips repeat; the others run out, which is what
            // the turn and the dirt call's opening clips need.
            clip.loop = std::string_view(name) == "idle" || std::string_view(name) == "run" ||
                        std::string_view(name).ends_with("_loop");
            // Twelve sprites are frames 0 to 11. The intro tests need frame 11 to exist, since the
            // first attack is bound to it, so a shorter clip would break them.
            clip.sprites.resize(12);
            anim.AddAnimation(std::move(clip));
        }
        enemy->m_Anim = &anim;
        // Well above the 18 at which phase 1 ends, so no switch falls due unless a test lowers it.
        enemy->m_Health = 30.0f;
        ground = &o.AddComponent<GroundDetection>();
        ground->m_Grounded = true;
        engine::SceneObject& bodyObject = world.CreateObject("body", &o);
        body = &bodyObject.AddComponent<engine::BoxCollider>();
        // An offset off zero on both axes lets the hit test tell the collider's centre from the
        // boss's own position.
        body->SetOffset({4.0f, 10.0f});
        boss = &o.AddComponent<ZoridOzavuv>();
        boss->_enemy = enemy;
        boss->_ground = ground;
        boss->_bodyCollider = body;
        boss->WallLeftX = 16.0f;
        boss->WallRightX = 496.0f;
        // The shipped belt's pattern count, read by the boss as it starts.
        savedPatterns = ConveyorDirtPatternCreator::NumPatterns;
        // This has to come before the step below, where the boss starts and reads it. It is a
        // static value shared by the whole process, hence the saved copy that TearDown puts back.
        ConveyorDirtPatternCreator::NumPatterns = 7;
        // The first step runs the start of the components. The walls and references above must be
        // in place by then, and the state machine the tests use is ready afterwards.
        StepFixed();
    }
    void TearDown() override
    {
        ConveyorDirtPatternCreator::NumPatterns = savedPatterns;
    }
    // The text is the same kind of name that ChangeState takes, so tests can compare it directly
    // with the rules' answers.
    std::string Current() const { return boss->Machine()->GetCurrentState()->ToString(); }

    int savedPatterns = 0;

    // Borrowed pointers: the components belong to the scene objects made in SetUp.
    Enemy* enemy = nullptr;
    GroundDetection* ground = nullptr;
    engine::BoxCollider* body = nullptr;
    ZoridOzavuv* boss = nullptr;
};

TEST_F(ZoridOzavuvTest, StartsWaitingWithItsEighteenStatesInTableOrder)
{
    EXPECT_EQ(ZoridOzavuv::Instance, boss);
    EXPECT_FALSE(ZoridOzavuv::m_IsOnWall);
    // The list is compared whole, so it pins the order as well as the names. A state that is
    // added, renamed or moved in the boss's table has to be changed here too.
    std::vector<std::string> names;
    for (State* s : boss->Machine()->GetStates()) names.push_back(s->ToString());
    const std::vector<std::string> expected = {"Wait", "Enter", "Idle", "SpinTopAttack", "JumpToRidurAttack",
        "RidurIntoWallOrDirt", "TransformOutOfRidurFormAndFallPhase1", "WallSlam", "WallSlamBackwards", "Punch",
        "ShootRidur", "ShootRidurInDirt", "WalkThroughDirt", "CallDirtToStart", "RidurBodyAttack", "WaitForNextState",
        "ControlBigRidur", "OnTriggerTrueEnding"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Current(), "Wait");
    EXPECT_EQ(enemy->m_Anim->GetCurrentAnimation(), "idle_back");
    EXPECT_FALSE(enemy->m_CanBePushedByWind);
}

TEST_F(ZoridOzavuvTest, HitEventsFollowInvincibilityAsEachListenerLeavesIt)
{
    // The rows fix an order inside OnTakeHit. The plain hit event fires first and for every hit,
    // even a blocked one. Invincibility is read after it, which is why a listener can still turn
    // the hit into a blocked one. The damage event follows, and then the not-bopped event unless
    // the hit was a bop.
    struct Case {
        const char* what;
        bool bopped;
        bool invincibleBefore;
        bool listenerMakesInvincible;
        int damage, notBopped;
        bool blocked;
    } const kCases[] = {
        {"a plain hit", false, false, false, 1, 1, false},
        {"a bop", true, false, false, 1, 0, false},
        {"already invincible", false, true, false, 0, 0, true},
        {"made invincible by the first listener", false, false, true, 0, 0, true},
    };
    // The listeners are added once, before the loop, because adding them per row would count a hit
    // several times. They read this flag by reference, so each row can switch the behaviour on or
    // off.
    bool makeInvincible = false;
    int hits = 0, damage = 0, notBopped = 0;
    boss->OnTakeHitFromPlayerEvent.Add([&] {
        ++hits;
        if (makeInvincible) enemy->m_Invincible = true;
    });
    boss->OnTakeDamageEvent.Add([&] { ++damage; });
    boss->OnTakeDamageNotBoppedEvent.Add([&] { ++notBopped; });
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        hits = damage = notBopped = 0;
        // Needed in every row: the first listener may have left the enemy invincible, and the next
        // hit would then be blocked for the wrong reason.
        enemy->m_Invincible = c.invincibleBefore;
        makeInvincible = c.listenerMakesInvincible;
        Enemy::TakeHitData hit;
        hit.bopped = c.bopped;
        boss->OnTakeHit(&hit);
        EXPECT_EQ(hits, 1);
        EXPECT_EQ(damage, c.damage);
        EXPECT_EQ(notBopped, c.notBopped);
        EXPECT_EQ(hit.blocked, c.blocked);
        if (c.blocked) {
            // The shield shows at the body collider's centre.
            EXPECT_FLOAT_EQ(hit.veravaPosition.x, boss->Position().x + 4.0f);
            EXPECT_FLOAT_EQ(hit.veravaPosition.y, boss->Position().y + 10.0f);
        }
    }
}

TEST_F(ZoridOzavuvTest, IdleLeavesForTheDirtWhenASwitchIsDueAndStaysInPhasesZeroAndThree)
{
    struct Case {
        const char* what;
        int phase;
        float health;
        // Phase 1 with no switch due draws at random, so both possible states are joined with a
        // bar and the check looks for the current name inside the text. The other rows hold a
        // single name.
        std::string after;
    } const kCases[] = {
        {"phase 0", 0, 30.0f, "Idle"},
        {"phase 3", 3, 3.0f, "Idle"},
        {"phase 1 at 18", 1, 18.0f, "CallDirtToStart"},
        {"phase 1 at 30", 1, 30.0f, "JumpToRidurAttack|ShootRidur"},
        {"phase 2 at 30", 2, 30.0f, "SpinTopAttack"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        boss->CurrentAttackPhase = c.phase;
        enemy->m_Health = c.health;
        boss->Machine()->ChangeState("Idle");
        // One step is enough for Idle to decide, because no turn clip is playing. The rows share
        // the boss, so ChangeState brings him back from the attack the previous row started.
        boss->PhysicsUpdate();
        EXPECT_NE(c.after.find(Current()), std::string::npos) << Current();
    }
}

TEST_F(ZoridOzavuvTest, TheIntroTurnPlaysOnceAndASkippedDialogueAttacksOnItsFrame11)
{
    struct Case {
        const char* what;
        bool skipping;
        bool attacks;
    } const kCases[] = {{"the third line", false, false}, {"bad news", false, false}, {"dialogue skipped", true, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The turn is guarded by this flag. Unless it is cleared, the call below would do nothing
        // from the second row on.
        boss->_hasIntroTurned = false;
        boss->CurrentAttackPhase = 1;
        enemy->m_Health = 30.0f;
        boss->Machine()->ChangeState("Idle");
        boss->IntroTurnAround(c.skipping);
        EXPECT_TRUE(boss->HasIntroTurned());
        EXPECT_EQ(boss->CurrentAnimation(), "turn_from_back");
        // Swapping the clip makes a second turn visible: if the guard failed, the next call would
        // put turn_from_back on again.
        boss->Play("idle", true);
        boss->IntroTurnAround(c.skipping);   // once only
        EXPECT_EQ(boss->CurrentAnimation(), "idle");
        // Frame 11 of the turn starts the first attack only when the dialogue was skipped.
        boss->Play("turn_from_back", true);
        // Starting at frame 10 leaves one frame to go. Just the animator is stepped, not the boss,
        // so a change of state here can come from the frame's delegate and not from Idle making
        // its own choice. The loop stops as soon as that happens.
        enemy->m_Anim->SetCurrentFrame(10);
        for (int i = 0; i < 4 && Current() == "Idle"; ++i) enemy->m_Anim->FixedUpdateStep(0.05f);
        EXPECT_EQ(Current() != "Idle", c.attacks) << Current();
    }
}

TEST_F(ZoridOzavuvTest, TheIntroEndTurnsTheBossOnlyIfTheLineHadNot)
{
    struct Case {
        const char* what;
        bool turnedAtLine;
        bool turnsAtEnd;   // and attacks on frame 11
    } const kCases[] = {{"dialogue read to its end", true, false}, {"dialogue skipped before the line", false, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        boss->_hasIntroTurned = false;
        boss->CurrentAttackPhase = 1;
        enemy->m_Health = 30.0f;
        boss->Machine()->ChangeState("Enter");
        // Plays the part of the dialogue line that turns the boss. Putting idle on afterwards
        // stands for a finished turn, so a turn clip seen after the dialogue's end must have been
        // started by that end.
        if (c.turnedAtLine) {
            boss->IntroTurnAround(false);
            boss->Play("idle", true);   // the turn has played out
        }
        // Ending the dialogue moves the boss from Enter to Idle in both rows. If he has not turned
        // yet it also starts the turn, this time with the attack bound to frame 11 as for a
        // skipped dialogue.
        boss->OnIntroDialogueEnded();
        EXPECT_TRUE(boss->HasIntroTurned());
        EXPECT_EQ(Current(), "Idle");
        EXPECT_EQ(boss->CurrentAnimation() == "turn_from_back", c.turnsAtEnd) << boss->CurrentAnimation();
        if (!c.turnsAtEnd) continue;
        // Idle holds still through the turn until frame 11 starts the first attack.
        for (int i = 0; i < 5; ++i) boss->PhysicsUpdate();
        EXPECT_EQ(Current(), "Idle");
        enemy->m_Anim->SetCurrentFrame(10);
        for (int i = 0; i < 4 && Current() == "Idle"; ++i) enemy->m_Anim->FixedUpdateStep(0.05f);
        EXPECT_NE(Current(), "Idle");
    }
}

TEST_F(ZoridOzavuvTest, OnlyTheIntroTurningLineTurnsTheBossAndOnlyWhileItIsEnabled)
{
    // The first row sends a different line to an enabled boss and the second the right line to a
    // disabled one, so each condition is shown to matter alone. The third row meets both.
    struct Case {
        const char* line;
        bool enabled;
        bool turns;
    } const kCases[] = {{"Dialogues/BOSS_ZORID_OZAVUV_FULL_LINE_2", true, false},
                        {"Dialogues/BOSS_ZORID_OZAVUV_FULL_LINE_3", false, false},
                        {"Dialogues/BOSS_ZORID_OZAVUV_FULL_LINE_3", true, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.line) + (c.enabled ? " enabled" : " disabled"));
        boss->_hasIntroTurned = false;
        boss->CurrentAttackPhase = 1;
        enemy->m_Health = 30.0f;
        boss->Machine()->ChangeState("Idle");
        boss->Play("idle", true);
        // The boss is disabled just for the event and enabled again before the checks, so the next
        // row does not inherit a sleeping boss.
        boss->SetEnabled(c.enabled);
        DialogueBox::OnStartLineEvent().Invoke(c.line);
        boss->SetEnabled(true);
        EXPECT_EQ(boss->HasIntroTurned(), c.turns);
        EXPECT_EQ(boss->CurrentAnimation() == "turn_from_back", c.turns);
        if (!c.turns) continue;
        // A turn at the line binds no attack to frame 11: Idle waits for the turn to end.
        enemy->m_Anim->SetCurrentFrame(10);
        for (int i = 0; i < 4; ++i) enemy->m_Anim->FixedUpdateStep(0.05f);
        EXPECT_EQ(Current(), "Idle");
    }
}

TEST(ZoridOzavuvTrueEndingRulesTest, CutscenePlaceWalkAndBlastReach)
{
    // For a view centred on 300 the place is a band from 172 to 204, which is 128 to 96 left of
    // the centre, with both ends included. A hero outside is put on the nearer end: 400 becomes
    // 204 and -50 becomes 172. Inside the band the walk direction still reads 1, so it has to be
    // used together with the in-place test.
    struct Place {
        float heroX;
        bool inPlace;
        int walk;
        float placedX;
    } const kPlaces[] = {{172.0f, true, 1, 172.0f},   {200.0f, true, 1, 200.0f},   {204.0f, true, 1, 204.0f},
                         {171.0f, false, 1, 172.0f},  {205.0f, false, -1, 204.0f}, {400.0f, false, -1, 204.0f},
                         {-50.0f, false, 1, 172.0f}};
    for (const Place& p : kPlaces) {
        EXPECT_EQ(ZR::HeroInCutscenePosition(p.heroX, 300.0f), p.inPlace) << p.heroX;
        EXPECT_EQ(ZR::CutsceneWalkDirection(p.heroX, 300.0f), p.walk) << p.heroX;
        EXPECT_FLOAT_EQ(ZR::CutscenePlaceX(p.heroX, 300.0f), p.placedX) << p.heroX;
        // Ties the two rules together: a hero who has been placed must count as being in place, or
        // the ending would go on waiting for him.
        EXPECT_TRUE(ZR::HeroInCutscenePosition(ZR::CutscenePlaceX(p.heroX, 300.0f), 300.0f)) << p.heroX;
    }
    // An argument of 32 gives 268.8, or 8.4 for each unit, and the flag doubles that. Zero gives
    // 64 and not an empty radius, which is the limit the landing blast test meets without a level.
    EXPECT_FLOAT_EQ(ZR::DirtBlastMaxRadius(32, false), 268.8f);
    EXPECT_FLOAT_EQ(ZR::DirtBlastMaxRadius(32, true), 537.6f);
    EXPECT_FLOAT_EQ(ZR::DirtBlastMaxRadius(0, false), 64.0f);
}

// The landing's blast grows 3 a step from 43 to its limit, kills enemies (not the hero) and digs;
// its radius is never reset, so a second landing adds nothing.
TEST_F(ZoridOzavuvTest, TheLandingBlastGrowsThreeAStepToItsLimitOnce)
{
    // The pool entry below names this template as its variant, so it is registered before the pool
    // is built.
    Explosion::RegisterTemplate();
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "explosion trigger", "total": 4, "expandPool": true,
                                                             "variants": ["explosion trigger"]})"},
                             world, ::testing::TempDir());
    boss->GroundY = -176.0f;
    std::vector<float> radii;
    // Looks at the active blasts in the pool and notes each radius once, since a blast that lives
    // for several steps is seen again. The lambda returns nothing because ASSERT_NE leaves with a
    // plain return; it ends this call and not the whole test.
    auto collect = [&] {
        for (const auto& h : pool.pool->objNames.at("explosion trigger0").objs) {
            if (!h || !h->ActiveSelf()) continue;
            const Explosion* blast = h->GetComponent<Explosion>();
            ASSERT_NE(blast, nullptr);
            EXPECT_TRUE(blast->m_DestroyDirt);
            EXPECT_TRUE(h->CompareTag(StageController::KILL_ENEMIES));
            EXPECT_TRUE(blast->m_Damage->m_EnemyInstantKill);
            EXPECT_FALSE(blast->m_Damage->m_IsFire || blast->m_Damage->m_IsExplosion);
            EXPECT_TRUE(blast->m_Damage->IsBlackListed(enemy->GetObject().Name()));   // the boss lives on
            if (std::find(radii.begin(), radii.end(), blast->Radius()) == radii.end()) radii.push_back(blast->Radius());
        }
    };
    // Gathering before each step also catches a blast placed by the call itself. Eight sizes are
    // expected, 43 + 7 x 3 = 64, so twenty rounds leave room to notice a blast that grows too far.
    boss->DestroyAllDirt(false);   // no level: the limit is 64
    for (int i = 0; i < 20; ++i) {
        collect();
        StepFixed();
    }
    // The pool's order says nothing about size, so the radii are sorted before they are compared.
    std::sort(radii.begin(), radii.end());
    const std::vector<float> expected = {43.0f, 46.0f, 49.0f, 52.0f, 55.0f, 58.0f, 61.0f, 64.0f};
    EXPECT_EQ(radii, expected);
    radii.clear();
    // The old blasts must be inactive before the second landing, or their radii would be gathered
    // again and look like new ones.
    StepFixed(60);   // the last blasts die out
    boss->DestroyAllDirt(false);
    for (int i = 0; i < 5; ++i) {
        StepFixed();
        collect();
    }
    EXPECT_TRUE(radii.empty());
}

// The boss's death and the giant drill's landing both take the spikes out of the room's dirt: every
// collider control under the boss's level switches off; one in another level stays.
TEST_F(ZoridOzavuvTest, DeathAndTheMachinesLandingSwitchTheRoomsSpikesOff)
{
    struct Case {
        const char* what;
        // The lambdas capture nothing and so convert to plain function pointers. Both rows run on
        // the same boss, the landing after OnDie has already been called on him.
        void (*call)(ZoridOzavuv&);
    } const kCases[] = {
        {"death", [](ZoridOzavuv& b) { b.OnDie(nullptr); }},
        {"machine hits the floor", [](ZoridOzavuv& b) { b.OnBigRidurHitsFloor(); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& room = world.CreateObject("vault");
        Level& level = room.AddComponent<Level>();
        engine::SceneObject& other = world.CreateObject("another room");
        other.AddComponent<Level>();
        // Makes a piece with its collider on a child object. The flag chooses what the control
        // does when the room is cleared: switch the whole piece off, or leave it active and
        // disable its collider.
        auto spikes = [&](engine::SceneObject& parent, bool deactivate) -> engine::SceneObject& {
            engine::SceneObject& piece = world.CreateObject("spiked dirt", &parent);
            piece.CreateChild("spike").AddComponent<engine::BoxCollider>();
            piece.AddComponent<BossRoomColliderControl>().m_DeactivateGameObject = deactivate;
            return piece;
        };
        // The extra object puts one piece two levels below the room, so a search through the
        // direct children alone would miss it.
        engine::SceneObject& deep = world.CreateObject("wall", &room);
        engine::SceneObject& inRoom = spikes(deep, false);
        engine::SceneObject& whole = spikes(room, true);
        engine::SceneObject& elsewhere = spikes(other, false);
        enemy->m_Level = &level;

        c.call(*boss);
        EXPECT_FALSE(inRoom.GetComponentInChildren<engine::BoxCollider>()->IsEnabled());
        EXPECT_FALSE(whole.ActiveSelf());
        EXPECT_TRUE(elsewhere.GetComponentInChildren<engine::BoxCollider>()->IsEnabled());
        // Cleared before the room is destroyed, so that the enemy does not keep a pointer to a
        // level that is gone.
        enemy->m_Level = nullptr;
        engine::Destroy(&room);
        engine::Destroy(&other);
        StepFixed();
    }
}

// Without a cutscene player the ending is the room's defeat: it waits for the boss to jump down from
// the wall; a boss that never lands is given 10 s, with a warning.
TEST_F(ZoridOzavuvTest, TheEndingsStandInWaitsForTheLandingOrTenSeconds)
{
    // The world takes 50 steps a second: 100 steps are the 2 s and 500 the 10 s. Each limit allows
    // a step or so for the routine to notice, and the lower bound two steps under it catches a
    // defeat that comes too early.
    struct Case {
        const char* what;
        int landsAfterSteps;   // -1: never
        int defeatedBySteps;
        bool warned;
    } const kCases[] = {{"lands after 2 s", 100, 102, false}, {"never lands", -1, 501, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        enemy->m_Health = 6.0f;
        boss->_hasLandedForTrueEnding = false;
        boss->OnTrueEndingCutscene(CutsceneObject::ID::ZORID_OZAVUV_END_TRUE_FAIL);
        int steps = 0;
        // The cap of 1000 is twice the longest wait, so a defeat that fails to come ends in a
        // failed check and not in an endless loop.
        while (enemy->m_Health > 0.0f && steps < 1000) {
            if (steps == c.landsAfterSteps) boss->_hasLandedForTrueEnding = true;
            StepFixed();
            ++steps;
            if (c.landsAfterSteps >= 0 && steps <= c.landsAfterSteps) {
                ASSERT_GT(enemy->m_Health, 0.0f) << steps;
            }
        }
        EXPECT_LE(steps, c.defeatedBySteps);
        EXPECT_GE(steps, c.defeatedBySteps - 2);
        EXPECT_FLOAT_EQ(enemy->m_Health, 0.0f);
        EXPECT_EQ(log.Contains(engine::LogLevel::WARNING, "never landed for the ending"), c.warned);
    }
}

// With the cutscene player the ending is its cutscene (here the one without all five gems): it
// plays in the boss's level and the fight is not ended as a defeat behind it.
TEST_F(ZoridOzavuvTest, TheEndingPlaysItsCutsceneWhenThereIsAPlayer)
{
    InGameCutscenePlayer& player = InGameCutscenePlayer::Create();
    enemy->m_Health = 6.0f;
    // With the landing already done, the defeat that stands in for the cutscene would come within
    // a few steps. The 120 steps below are therefore long enough to show that it was not started.
    boss->_hasLandedForTrueEnding = true;
    boss->OnTrueEndingCutscene(CutsceneObject::ID::ZORID_OZAVUV_END_TRUE_FAIL);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.GetCurrentCutsceneID(), CutsceneObject::ID::ZORID_OZAVUV_END_TRUE_FAIL);
    StepFixed(120);
    EXPECT_FLOAT_EQ(enemy->m_Health, 6.0f) << "no defeat behind the cutscene";
    player.StopCutscene(true);
    engine::Destroy(&player.GetObject());
    StepFixed();
}

// The true ending's after-state takes the drill boss away; with no boss it does nothing.
TEST_F(ZoridOzavuvTest, TheTrueEndingsEndTakesTheBossAway)
{
    // The answers are one shared set of callbacks. They are copied and put back at the end, so
    // that later tests do not call into the ones installed here.
    CutsceneEnding::Answers& answers = CutsceneEnding::Stand();
    const CutsceneEnding::Answers saved = answers;
    ZoridOzavuv::InstallEndingAnswers();
    ASSERT_TRUE(answers.deactivateDrillBoss);
    ASSERT_EQ(ZoridOzavuv::Instance, boss);
    answers.deactivateDrillBoss();
    EXPECT_FALSE(boss->GetObject().ActiveSelf());
    boss->GetObject().SetActive(true);
    // The ending's cutscene finds the boss and sees its landing.
    ASSERT_TRUE(answers.drillBossObject && answers.drillBossLandedForTrueEnding);
    EXPECT_EQ(answers.drillBossObject(), &boss->GetObject());
    boss->_hasLandedForTrueEnding = false;
    EXPECT_FALSE(answers.drillBossLandedForTrueEnding());
    boss->_hasLandedForTrueEnding = true;
    EXPECT_TRUE(answers.drillBossLandedForTrueEnding());
    ZoridOzavuv* const was = ZoridOzavuv::Instance;
    // Without an instance the callbacks must still be callable: taking the boss away does nothing,
    // his object is null and the landing reads as false. The pointer is restored afterwards
    // because the fixture's boss still exists.
    ZoridOzavuv::Instance = nullptr;
    answers.deactivateDrillBoss();
    EXPECT_EQ(answers.drillBossObject(), nullptr);
    EXPECT_FALSE(answers.drillBossLandedForTrueEnding());
    ZoridOzavuv::Instance = was;
    answers = saved;
}

// The shipped true endings hold the boss in view while he comes down from the wall; once he stands
// on the floor their own figure of him takes his place, where he landed.
TEST_F(ZoridOzavuvTest, TheShippedTrueEndingsSwapInTheirFigureOnceTheBossHasLanded)
{
    CutsceneEnding::Answers& answers = CutsceneEnding::Stand();
    const CutsceneEnding::Answers saved = answers;
    ZoridOzavuv::InstallEndingAnswers();
    InGameCutscenePlayer& player = InGameCutscenePlayer::Create();
    for (CutsceneObject::ID id : {CutsceneObject::ID::ZORID_OZAVUV_END_TRUE, CutsceneObject::ID::ZORID_OZAVUV_END_TRUE_FAIL}) {
        SCOPED_TRACE(CutsceneObject::IdName(id));
        // The previous ending switched the boss off when its figure took over, so he is switched
        // on again for the second one.
        boss->GetObject().SetActive(true);
        boss->_hasLandedForTrueEnding = false;
        ASSERT_TRUE(player.PlayCutscene(id, nullptr));
        ASSERT_NE(player.CurrentInstance(), nullptr);
        engine::SceneObject* figure = player.CurrentInstance()->GetObject().FindChild("DK figure");
        ASSERT_NE(figure, nullptr);
        StepFixed(100);   // past the start delay: the swap waits
        EXPECT_TRUE(boss->GetObject().ActiveSelf());
        EXPECT_FALSE(figure->ActiveSelf());
        // The boss is moved after the cutscene has begun. The figure can match these numbers if it
        // reads his place at the swap, but not if it took it at the start.
        boss->GetObject().SetPosition({321.0f, -123.0f, 0.0f});
        boss->_hasLandedForTrueEnding = true;
        StepFixed(2);
        EXPECT_FALSE(boss->GetObject().ActiveSelf());
        EXPECT_TRUE(figure->ActiveSelf());
        EXPECT_FLOAT_EQ(figure->Position().x, 321.0f);
        EXPECT_FLOAT_EQ(figure->Position().y, -123.0f);
        EXPECT_TRUE(player.IsPlaying()) << "the cutscene plays on with the figure";
        player.StopCutscene(true);
    }
    engine::Destroy(&player.GetObject());
    StepFixed();
    boss->GetObject().SetActive(true);
    answers = saved;
}

// 0.75 s after the machine goes haywire the hero is walked to his place for the ending; one already
// there is not walked, and one who cannot get there (here: a hero without controls) is put in his
// place after 10 s rather than holding the ending forever or watching it from outside the shot.
TEST_F(ZoridOzavuvTest, TheHaywireWalkEndsInPlaceOrPlacesTheHeroAfterTenSeconds)
{
    engine::SceneObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>();
    CameraController& camera = cam.AddComponent<CameraController>();
    camera.m_FloatPosition = {300.0f, 0.0f, 0.0f};
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    // Made inactive before the Player is added, so that the hero's own code does not run. He stays
    // where the test puts him and cannot answer the walk.
    heroObject.SetActive(false);
    Player& hero = heroObject.AddComponent<Player>();
    stage.m_Player = &hero;
    StepFixed();
    // The place is worked out from the camera's position. The step above ran the controller, so it
    // is switched off and the position is written again; a drifting view would move the 172 to 204
    // band.
    camera.SetEnabled(false);   // the view stays put
    camera.m_FloatPosition = {300.0f, 0.0f, 0.0f};
    ASSERT_EQ(CameraController::Instance(), &camera);
    struct Case {
        const char* what;
        float heroX;
        bool movedAt5s;
        bool placed;
        float endX;
    } const kCases[] = {{"already in place", 200.0f, true, false, 200.0f},
                        {"cannot walk there from the right", 400.0f, false, true, 204.0f},
                        {"cannot walk there from the left", 20.0f, false, true, 172.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        heroObject.SetPosition({c.heroX, -176.0f, 0.0f});
        boss->_hasPlayerMoved = false;
        boss->OnBigRidurStartsGoingHaywire();
        // Half a second, short of the 0.75 s wait, so even a hero already in place must not be
        // reported yet.
        for (int i = 0; i < 5; ++i) RunFrame(0.1);
        EXPECT_FALSE(boss->_hasPlayerMoved);   // the 0.75 s wait
        // Brings the time to 5 s. The hero who stood in the band is done by now, while the two
        // outside it are still being waited for.
        for (int i = 0; i < 45; ++i) RunFrame(0.1);
        EXPECT_EQ(boss->_hasPlayerMoved, c.movedAt5s);
        // Brings the time to 11 s, just past the 0.75 s wait and the 10 s limit together. By now
        // the hero at 400 has been put at 204 and the one at 20 at 172, with his height unchanged.
        for (int i = 0; i < 60; ++i) RunFrame(0.1);
        EXPECT_TRUE(boss->_hasPlayerMoved);
        EXPECT_EQ(log.Contains(engine::LogLevel::WARNING, "could not walk to the ending's place"), c.placed);
        EXPECT_FLOAT_EQ(heroObject.Position().x, c.endX);
        EXPECT_FLOAT_EQ(heroObject.Position().y, -176.0f);
        EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "the hero is in place for the ending"));
        EXPECT_TRUE(boss->QZAlertControllerCor);   // watching the machine again
        // The watch on the machine starts again when the hero is in place. It is stopped here so
        // that it does not run on into the next row.
        boss->StopQZAlertController();
    }
    stage.m_Player = nullptr;
}

TEST_F(ZoridOzavuvTest, IdleWaitsForTheTurnFromBackBeforeChoosing)
{
    boss->CurrentAttackPhase = 1;
    // The clip is put on before the state is entered, so Idle must leave a running turn alone and
    // not replace it with its own clip.
    boss->Play("turn_from_back", true);
    boss->Machine()->ChangeState("Idle");
    for (int i = 0; i < 3; ++i) boss->PhysicsUpdate();
    EXPECT_EQ(Current(), "Idle");
    EXPECT_EQ(boss->CurrentAnimation(), "turn_from_back");
    // Takes the place of the turn coming to its end. The very next step is then free to choose an
    // attack.
    boss->Play("idle", true);
    boss->PhysicsUpdate();
    EXPECT_NE(Current(), "Idle");
}

TEST_F(ZoridOzavuvTest, TheRunToTheLeftWallLetsMovingGroundCarryTheBossAgain)
{
    // Without a hero the boss "sees" him where it stands and runs left.
    struct Case {
        const char* what;
        float x;
        bool grounded;
        bool movingGroundDisabled;
        bool turning;
    } const kCases[] = {
        {"mid room", 256.0f, true, true, false},
        {"by the left wall", 70.0f, true, false, true},
        {"airborne", 256.0f, false, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        boss->CurrentAttackPhase = 1;
        // Passing through Wait makes the next change a fresh entry into the run, even if the
        // previous row was left in it.
        boss->Machine()->ChangeState("Wait");
        ground->m_Grounded = c.grounded;
        ground->SetDisableMovingWithGround(false);
        boss->GetObject().SetPosition(engine::Vec3{c.x, 0.0f, 0.0f});
        // No step is taken before the checks, so all of this is decided on entry. In mid room the
        // run switches moving ground off. At 70, which is 54 from the left wall, it goes straight
        // into the turn and switches it back on. In the air it hands over to ShootRidur at once,
        // with moving ground left off.
        boss->Machine()->ChangeState("WallSlamBackwards");
        EXPECT_EQ(ground->DisableMovingWithGround(), c.movingGroundDisabled);
        if (!c.grounded) {
            EXPECT_EQ(Current(), "ShootRidur");
        }
        if (c.turning) {
            EXPECT_EQ(Current(), "WallSlamBackwards");
            EXPECT_EQ(boss->CurrentAnimation(), "quick turn");
        }
    }
}

TEST_F(ZoridOzavuvTest, ADirectDirtSpeedChangeCancelsAWaitingDelayedOne)
{
    // The room's belt: one roll with one generator, held still (it only records the speed asked for).
    engine::SceneObject& room = world.CreateObject("vault");
    Level& level = room.AddComponent<Level>();
    engine::SceneObject& rollObject = world.CreateObject("roller", &room);
    ConveyorWallRoll& roll = rollObject.AddComponent<ConveyorWallRoll>();
    DirtGenerator& generator = world.CreateObject("generator", &room).AddComponent<DirtGenerator>();
    // A disabled generator does not work through its setting, so the number read at the end is the
    // last one the boss asked for.
    generator.SetEnabled(false);
    roll.m_Generators.push_back(&generator);
    level.ConveyorWallRolls().push_back(&roll);
    roll.m_Level = &level;
    enemy->m_Level = &level;

    struct Case {
        const char* what;
        int directAtStep;   // -1: none
        bool directFromRoutine;
        int speedAfter;
    } const kCases[] = {
        {"the delayed change alone lands after its 0.2 s", -1, false, 1},
        {"a direct change while it waits cancels it", 3, false, 3},
        {"a call marked as the routine's own leaves it waiting", 3, true, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The start value differs from both 1 and 3, so a request that was lost would show up as a
        // 2.
        generator.m_NextSpeedSetting = 2;
        boss->SetDirtSpeedAfter(0.2f, 1);
        for (int step = 0; step < 25; ++step) {
            // The delay of 0.2 s is 10 steps, so a call at step 3 falls inside it. The unmarked
            // call cancels the wait and 3 remains. The marked one sets 3 as well, but the delayed
            // change then lands and leaves 1. The 25 steps run well past that moment.
            if (step == c.directAtStep) boss->SetDirtSpeed(3, c.directFromRoutine);
            StepFixed();
        }
        EXPECT_EQ(generator.m_NextSpeedSetting, c.speedAfter);
    }
    enemy->m_Level = nullptr;
}

TEST_F(ZoridOzavuvTest, TheTrueEndingsLandingSnapsBesideTheRightWallWithOneLandingSound)
{
    // Static, because a lambda without captures can reach a local variable only if it has static
    // storage. It would keep its contents when the test is repeated, hence the clear.
    static std::vector<std::string> heard;
    heard.clear();
    ZoridOzavuv::s_SoundObserver = [](std::string_view key) { heard.emplace_back(key); };
    const auto lands = [] { return std::count(heard.begin(), heard.end(), std::string("player_land_slam")); };
    boss->GroundY = 0.0f;
    boss->_hasLandedForTrueEnding = false;
    boss->GetObject().SetPosition(engine::Vec3{300.0f, 80.0f, 0.0f});
    boss->Machine()->ChangeState("OnTriggerTrueEnding");
    // Drops whatever the state played on entry, so that the counts below cover the landing alone.
    heard.clear();
    // Still in the air (the fixture has no body: the test lowers it).
    boss->PhysicsUpdate();
    EXPECT_EQ(lands(), 0);
    EXPECT_FALSE(boss->_hasLandedForTrueEnding);
    // At 1.5 above the floor the boss counts as landed. He is then set exactly on GroundY and 59
    // inside the right wall, at 437, although he came down at 300.
    boss->GetObject().SetPosition(engine::Vec3{300.0f, 1.5f, 0.0f});
    boss->PhysicsUpdate();
    EXPECT_TRUE(boss->_hasLandedForTrueEnding);
    EXPECT_FLOAT_EQ(boss->Position().x, 496.0f - 59.0f);
    EXPECT_FLOAT_EQ(boss->Position().y, 0.0f);
    EXPECT_EQ(lands(), 1);
    // Landed once: later steps make no sound of it.
    for (int i = 0; i < 5; ++i) boss->PhysicsUpdate();
    EXPECT_EQ(lands(), 1);
    // The observer is static and outlives the test, so it is taken off before anything else can
    // play a sound into this list.
    ZoridOzavuv::s_SoundObserver = nullptr;
}

TEST_F(ZoridOzavuvTest, TheRunAwayFromTheHeroTurnsAtEitherWallAndOnlyTheLeftLetsMovingGroundBack)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    heroObject.SetActive(false);
    Player& hero = heroObject.AddComponent<Player>();
    stage.m_Player = &hero;
    // The hero is entered both as the stage's player and in the first link, and both are cleared
    // at the end so that the stage does not keep him.
    stage.m_HeroLinks[0] = &hero;
    StepFixed();
    struct Case {
        // The boss runs away from the hero and starts close enough to the far wall, 46 and 44 from
        // it, to turn on entry. At the left wall moving ground is switched on again, while at the
        // right wall it stays off.
        const char* what;
        float heroX, bossX;
        bool right;
        bool movingGroundDisabled;
    } const kCases[] = {
        {"hero on the left: to the right wall, moving ground stays off", 100.0f, 450.0f, true, true},
        {"hero on the right: to the left wall, moving ground on again", 400.0f, 60.0f, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        boss->CurrentAttackPhase = 1;
        boss->Machine()->ChangeState("Wait");
        ground->m_Grounded = true;
        ground->SetDisableMovingWithGround(false);
        heroObject.SetPosition({c.heroX, 0.0f, 0.0f});
        boss->GetObject().SetPosition(engine::Vec3{c.bossX, 0.0f, 0.0f});
        boss->Machine()->ChangeState("WallSlamBackwards");
        // The direction belongs to the state's own type and not to the common base, hence the
        // cast. A null result also catches a run that has already been left for another attack.
        auto* run = dynamic_cast<Enemies::ZoridOzavuv::States::DK_RunToWall*>(boss->Machine()->GetCurrentState());
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->IsGoingRight(), c.right);
        EXPECT_EQ(boss->CurrentAnimation(), "quick turn");
        EXPECT_EQ(ground->DisableMovingWithGround(), c.movingGroundDisabled);
    }
    stage.m_Player = nullptr;
    stage.m_HeroLinks[0] = nullptr;
}

TEST_F(ZoridOzavuvTest, WithTooFewPatternsTheDirtStaysSolidAndTheShortageIsLoggedOnce)
{
    const int saved = ConveyorDirtPatternCreator::NumPatterns;
    // The boss started with a count of 7, so the shortage is found when a pattern is asked for and
    // not from the number he saw at the start.
    ConveyorDirtPatternCreator::NumPatterns = 2;
    engine::LogCapture log;
    // A value other than 0, so the check below shows that the boss really wrote the solid pattern.
    // The second ChangePattern is there to prove that the error is not logged again.
    ConveyorWallRoll::NextPattern = 5;
    boss->ChangePattern();
    boss->ChangePattern();
    EXPECT_EQ(ConveyorWallRoll::NextPattern, 0);
    EXPECT_EQ(boss->Patterns().one, 0);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);
    EXPECT_EQ(log.Count("fewer than 3"), 1);
    ConveyorDirtPatternCreator::NumPatterns = saved;
}

TEST_F(ZoridOzavuvTest, TooFewPatternsAreFoundAtTheBosssFirstStepAndLoggedOnceForTheFight)
{
    ConveyorDirtPatternCreator::NumPatterns = 2;
    engine::LogCapture log;
    engine::SceneObject& o = world.CreateObject("second boss");
    Enemy& other = o.AddComponent<Enemy>();
    // This boss has an animator without clips and no ground sensor. The count of 2 is set before
    // he is created, so he meets the shortage from the beginning.
    o.AddComponent<Animated>();
    ZoridOzavuv& second = o.AddComponent<ZoridOzavuv>();
    second._enemy = &other;
    StepFixed();
    second.OnPlayerEnteredRoom();
    EXPECT_EQ(log.Count("fewer than 3"), 0);   // the room has not read its belt yet
    second.PhysicsUpdate();
    EXPECT_EQ(log.Count("fewer than 3"), 1);   // its first step, before any pattern is asked for
    // The value -1 means that no pair has been chosen yet. The first step reports the shortage
    // without drawing; the pair becomes {0, 0} at the first ChangePattern.
    EXPECT_EQ(second.Patterns().one, -1);
    ConveyorWallRoll::NextPattern = 5;
    for (int i = 0; i < 3; ++i) second.ChangePattern();
    EXPECT_EQ(ConveyorWallRoll::NextPattern, 0);
    EXPECT_EQ(second.Patterns().one, 0);
    EXPECT_EQ(second.Patterns().two, 0);
    EXPECT_EQ(log.Count("fewer than 3"), 1);
}

TEST_F(ZoridOzavuvTest, ASoundBindingsMissingClipIsNamedOnceAndItsSoundsSkipped)
{
    // A boss whose animator holds only the two turns: the top's change of form carries three sounds.
    engine::LogCapture log;
    engine::SceneObject& o = world.CreateObject("second boss");
    Enemy& other = o.AddComponent<Enemy>();
    Animated& anim = o.AddComponent<Animated>();
    for (const char* name : {"quick turn", "turn_from_back"}) {
        Animated::ANIMATION clip;
        clip.name = name;
        clip.sprites.resize(12);
        anim.AddAnimation(std::move(clip));
    }
    other.m_Anim = &anim;
    ZoridOzavuv& second = o.AddComponent<ZoridOzavuv>();
    second._enemy = &other;
    // The sounds are bound to the clips during this first step. The log was opened after the
    // fixture's own boss had started, so just this boss's messages are counted.
    StepFixed();
    struct Case {
        const char* clip;
        int logged;
    } const kCases[] = {{"quick turn", 0},
                        {"turn_from_back", 0},
                        {"zoridozavuv_punch_stuckwall_pull", 1},
                        {"ridur punch_hit", 1},
                        {"zoridozavuv_landtransform_in", 1}};
    for (const Case& c : kCases) {
        EXPECT_EQ(log.Count(std::string("animation \"") + c.clip + "\" is missing; its sounds are skipped"), c.logged) << c.clip;
    }
    // Five clips in all are named: the three expected above and two more. The change of form
    // carries three sounds and is still named once, so the message goes by clip and not by sound.
    EXPECT_EQ(log.Count("is missing; its sounds are skipped"), 5);
    // The turns still play theirs.
    static std::vector<std::string> heard;
    heard.clear();
    ZoridOzavuv::s_SoundObserver = [](std::string_view key) { heard.emplace_back(key); };
    // Calls the frame's delegate directly, without playing the clip. Exactly one sound shows that
    // the two missing turns of other clips did not disturb this binding and that it was made once.
    anim.GetAnimation("quick turn")->m_FrameDelegates[0].Invoke();
    EXPECT_EQ(heard.size(), 1u);
    ZoridOzavuv::s_SoundObserver = nullptr;
}

TEST_F(ZoridOzavuvTest, SoundsSkipOneHeldBackStuckAndQuakeOnlyTheFirstTimeTheDirtIsDirected)
{
    static std::vector<std::string> heard;
    heard.clear();
    ZoridOzavuv::s_SoundObserver = [](std::string_view key) { heard.emplace_back(key); };
    // The order of the rows matters, because the boss carries his state from one to the next. The
    // first row sets the hold-back flag and the call uses it up in silence, so the second is
    // heard. The first direction ends in the earthquake and the second in the ordinary belt start.
    struct Case {
        const char* what;
        void (*act)(ZoridOzavuv&);
        std::vector<std::string> expected;
    } const kCases[] = {
        {"stuck, held back", [](ZoridOzavuv& b) { b._preventNextStuckSFX = true; b.StuckSFX(); }, {}},
        {"stuck again", [](ZoridOzavuv& b) { b.StuckSFX(); }, {"mushdoom_move"}},
        {"first direction",
         [](ZoridOzavuv& b) { b.DirectDirtSFX(); },
         {"big laser thruster spin", "big laser charge", "side_ridur_enter", "earthquake"}},
        {"second direction",
         [](ZoridOzavuv& b) { b.DirectDirtSFX(); },
         {"big laser thruster spin", "big laser charge", "side_ridur_enter", "conveyor_dirt_start"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        c.act(*boss);
        EXPECT_EQ(heard, c.expected);
    }
    EXPECT_EQ(boss->_numTimesDirected, 2);
    // The turn's frames play their sounds.
    heard.clear();
    // Plays the clip for real, unlike the direct calls above. Eight steps are 0.16 s, and the
    // check looks for one key because other sounds may be heard as well.
    boss->Play("quick turn", true);
    StepFixed(8);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "radidi_parry"), heard.end());
    ZoridOzavuv::s_SoundObserver = nullptr;
}

} // namespace

// The screwdriver's hit ends the fight for the boss: invincible, out of the companions' reach and
// without its shield flash; the machine's landing clears the room without a tremble of the boss's own.
TEST_F(ZoridOzavuvTest, TheScrewdriversHitTakesTheShieldFlashAwayAndTheLandingAddsNoTremble)
{
    engine::SceneObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>();
    CameraController& camera = cam.AddComponent<CameraController>();
    boss->GetObject().AddComponent<VeravaEffect>();
    boss->OnScrewdriverStart();
    // The shield effect is looked for after a step, which gives its removal time to take effect.
    StepFixed();
    EXPECT_EQ(boss->GetObject().GetComponent<VeravaEffect>(), nullptr);
    EXPECT_TRUE(enemy->m_Invincible);
    EXPECT_FALSE(enemy->m_IsAttackableByFamiliars);
    // Clears any shake left from before, so that one seen later must come from the landing. The
    // steps that follow also give a delayed tremble the chance to show.
    camera.StopScreenShake();
    boss->OnBigRidurHitsFloor();
    for (int i = 0; i < 5; ++i) {
        boss->PhysicsUpdate();
        StepFixed();
    }
    EXPECT_FALSE(camera.IsShaking());
}

