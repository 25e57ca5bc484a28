// The super skeleton's arithmetic: role, health and pauses by tier, the boss bar's slots, the bop
// window, the idle choice with its memory, the jumps, the lantern anchors, the glow's follow, the
// flash's timeline and the slam landing's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonRules.hpp"

namespace {


namespace SkRules = Enemies::Super_Skeleton::Rules;

TEST(SuperSkeletonRulesTest, RoleComesFromTheRoomThenTheQuest)
{
    struct Case {
        const char* label;
        bool mazeStart, started, complete;
        Quests::QuestId role;
    };
    // The maze start decides before the quest is looked at, whether or not it has started. Outside
    // the maze a quest that has not started and one that is complete both give NONE.
    const std::vector<Case> cases = {
        {"maze start, quest running", true, true, false, Quests::QuestId::PATH_OF_THE_DEAD},
        {"maze start, quest not started", true, false, false, Quests::QuestId::PATH_OF_THE_DEAD},
        {"quest not started", false, false, false, Quests::QuestId::NONE},
        {"quest complete", false, true, true, Quests::QuestId::NONE},
        {"quest running", false, true, false, Quests::QuestId::SUPER_SKELETON},
    };
    for (const Case& c : cases) EXPECT_EQ(SkRules::ChooseRole(c.mazeStart, c.started, c.complete), c.role) << c.label;
    EXPECT_EQ(SkRules::RoleName(Quests::QuestId::NONE), "NONE");
    EXPECT_EQ(SkRules::RoleName(Quests::QuestId::SUPER_SKELETON), "SUPER_SKELETON");
}

TEST(SuperSkeletonRulesTest, HealthAndPausesFollowTheTierAndRole)
{
    struct Case {
        const char* label;
        float base;
        int tier;
        Quests::QuestId role;
        float health;
        float delayMult;
    };
    // Health gains 2 for each tier above the first. The NONE role first loses about a third: from
    // 30 it loses 10, and tier 2 adds 2, giving 22; from 20 it loses 6, giving 14. The pause
    // multiplier falls by 0.1 a tier down to 0.7 at tier 4 and is back to 1 at tier 5.
    const std::vector<Case> cases = {
        {"weaker, tier 2: 9.9 -> 9, made even -> 10", 30.0f, 2, Quests::QuestId::NONE, 22.0f, 0.9f},
        {"weaker, tier 1: 6.6 -> 6", 20.0f, 1, Quests::QuestId::NONE, 14.0f, 1.0f},
        {"quest, tier 1 adds nothing", 20.0f, 1, Quests::QuestId::SUPER_SKELETON, 20.0f, 1.0f},
        {"quest, tier 3", 20.0f, 3, Quests::QuestId::SUPER_SKELETON, 24.0f, 0.8f},
        {"quest, tier 4 adds 6", 20.0f, 4, Quests::QuestId::SUPER_SKELETON, 26.0f, 0.7f},
        {"quest, tier 5 adds 8, pauses unshortened", 20.0f, 5, Quests::QuestId::SUPER_SKELETON, 28.0f, 1.0f},
        {"maze figure keeps its health", 20.0f, 3, Quests::QuestId::PATH_OF_THE_DEAD, 24.0f, 0.8f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(SkRules::AdjustedHealth(c.base, c.tier, c.role), c.health) << c.label;
        EXPECT_FLOAT_EQ(SkRules::DelayMult(c.tier), c.delayMult) << c.label;
    }
    // The pauses of the jump cycle and the bone pile by tier.
    EXPECT_NEAR(SkRules::JumpPrepWaitSeconds(SkRules::DelayMult(2), false), 0.225f, 1e-6f);
    // Taking the multiplier out again gives the unshortened pauses: 0.225 / 0.9 = 0.25 s before a
    // jump, 0.42 / 0.7 = 0.6 s after landing and 0.56 / 0.8 = 0.7 s in the bone pile.
    EXPECT_NEAR(SkRules::LandWaitSeconds(SkRules::DelayMult(4), false), 0.42f, 1e-6f);
    EXPECT_NEAR(SkRules::BonePileRiseDelaySeconds(SkRules::DelayMult(3)), 0.56f, 1e-6f);
    // With the flag set the waits are 0.05 s and 0.1 s, where the same multiplier would otherwise
    // give 0.175 s and 0.42 s.
    EXPECT_FLOAT_EQ(SkRules::JumpPrepWaitSeconds(0.7f, true), 0.05f);
    EXPECT_FLOAT_EQ(SkRules::LandWaitSeconds(0.7f, true), 0.1f);
}

TEST(SuperSkeletonRulesTest, BarSlotsTakeHalfTheHealthWithHalvesToEven)
{
    // Ties go to the even number, unlike std::round: 2.5 becomes 2 and 4.5 becomes 4, but 3.5
    // becomes 4. A health of 1 therefore gets no slot at all.
    const std::vector<std::pair<float, int>> cases = {{5.0f, 2}, {7.0f, 4}, {1.0f, 0}, {3.0f, 2}, {4.0f, 2}, {9.0f, 4}, {22.0f, 11}, {0.0f, 0}};
    for (const auto& [health, slots] : cases) EXPECT_EQ(SkRules::HalfRoundedToEven(health), slots) << health;
}

TEST(SuperSkeletonRulesTest, TwoBopsWithin100StepsOpenA55StepWindow)
{
    struct Case {
        const char* label;
        int second;   // step of the second bop after one at step 1000
        bool opens;
    };
    // The gap must be below 100 steps, and two bops on the same step count as two.
    const std::vector<Case> cases = {{"99 steps apart", 1099, true}, {"100 steps apart", 1100, false}, {"same step", 1000, true}};
    for (const Case& c : cases) {
        SkRules::BopMemory m;
        m.OnBopped(1000);
        EXPECT_FALSE(m.ShouldEvadeBop(1000)) << "one bop alone";
        m.OnBopped(c.second);
        EXPECT_EQ(m.ShouldEvadeBop(c.second), c.opens) << c.label;
        // The window counts from the second bop and includes its step, so offsets 0 to 54 are
        // inside and 55 is the first one outside.
        EXPECT_EQ(m.ShouldEvadeBop(c.second + 54), c.opens) << c.label;
        EXPECT_FALSE(m.ShouldEvadeBop(c.second + 55)) << c.label << ": the window is 55 steps";
    }
    // The first bop of a fight counts from nothing: a bop at step 50 alone opens nothing.
    SkRules::BopMemory early;
    // Step 50 lies within 100 of step 0, so a memory that started out as if a bop had come at step
    // 0 would fail here.
    early.OnBopped(50);
    EXPECT_FALSE(early.ShouldEvadeBop(50));
    // An evasion clears the memory: the next single bop opens nothing.
    SkRules::BopMemory m;
    m.OnBopped(10);
    m.OnBopped(20);
    ASSERT_TRUE(m.ShouldEvadeBop(21));
    // Evading must forget the last bop as well as close the window: the bop at 30 comes only 10
    // steps after the one at 20 and would otherwise open a new window.
    m.EvadedBop();
    EXPECT_FALSE(m.ShouldEvadeBop(21));
    m.OnBopped(30);
    EXPECT_FALSE(m.ShouldEvadeBop(30));
}

TEST(SuperSkeletonRulesTest, IdleWeightsGrowWithTheChoicesSince)
{
    // The position in each list is n. For b 2 the growth over the first weight is doubled and the
    // base is 35: at n 2, 35 + 2 * (100 - 30) = 175.
    const std::vector<int> b1 = {30, 50, 100, 185, 300, 465, 670};
    const std::vector<int> b2 = {35, 75, 175, 345, 575, 905, 1315};
    for (int n = 0; n <= 6; ++n) {
        EXPECT_EQ(SkRules::IdleWeight(n, 1), b1[static_cast<size_t>(n)]) << "b 1, n " << n;
        EXPECT_EQ(SkRules::IdleWeight(n, 2), b2[static_cast<size_t>(n)]) << "b 2, n " << n;
    }
    // n counts filled entries newer than the newest equal one; absent keys count every filled entry.
    SkRules::MoveMemory memory(SkRules::kMoveMemorySize);
    // Of the three candidates slam alone is marked as the tier's own move, so it alone can get b
    // 2.
    const SkRules::IdleCandidate jump{"jump", false, false, false};
    const SkRules::IdleCandidate slam{"slam", true, true, true};
    const SkRules::IdleCandidate other{"other", true, false, true};
    EXPECT_EQ(SkRules::IdleWeightOf(jump, memory, 2), 30) << "empty memory";
    EXPECT_EQ(SkRules::IdleWeightOf(slam, memory, 2), 35) << "empty memory, own move among two";
    // The last argument is the number of move states; with a single one the own move loses its
    // advantage.
    EXPECT_EQ(SkRules::IdleWeightOf(slam, memory, 1), 30) << "own move alone: b 1";
    memory.Push("slam");
    memory.Push("jump");
    EXPECT_EQ(SkRules::IdleWeightOf(jump, memory, 2), 30) << "chosen last: n 0";
    EXPECT_EQ(SkRules::IdleWeightOf(slam, memory, 2), 75) << "one choice since";
    EXPECT_EQ(SkRules::IdleWeightOf(other, memory, 2), 100) << "absent: all 2 filled";
    // Six more pushes fill the memory and drop the old "slam" entry, so it counts like a move that
    // was never chosen, with n at its highest value of 6.
    for (int i = 0; i < 6; ++i) memory.Push("jump");
    EXPECT_EQ(SkRules::IdleWeightOf(slam, memory, 2), 1315) << "absent from a full memory";
    EXPECT_EQ(SkRules::IdleWeightOf(other, memory, 2), 670);
}

TEST(SuperSkeletonRulesTest, IdleForcesTheTiersMoveOnceThenDrawsByWeight)
{
    SkRules::MoveMemory memory(SkRules::kMoveMemorySize);
    int draws = 0;
    // If this were called, its 0 would pick the jump, so the expected index 2 and the count of 0
    // draws both show that the slam was forced.
    const auto never = [&](int) {
        ++draws;
        return 0;
    };
    // The own-tier move never entered is chosen outright, without a draw.
    std::vector<SkRules::IdleCandidate> c = {{"jump", false, false, false}, {"throw", true, false, false}, {"slam", true, true, false}};
    EXPECT_EQ(SkRules::ChooseIdle(c, memory, 2, never), 2);
    EXPECT_EQ(draws, 0);
    // Once entered it is drawn: weights 30, 30, 35 with an empty memory (b 2 for the own move).
    c[2].enteredBefore = true;
    struct Draw {
        int r;
        int chosen;
    };
    // The values sit on the edges of the ranges: 0 to 29 is the jump, 30 to 59 the throw and 60 to
    // 94 the slam.
    for (const Draw d : std::vector<Draw>{{0, 0}, {29, 0}, {30, 1}, {59, 1}, {60, 2}, {94, 2}}) {
        int sum = -1;
        // The draw function receives the sum of the weights and returns a number below it; keeping
        // the sum lets the test check the weights as well as the choice.
        EXPECT_EQ(SkRules::ChooseIdle(c, memory, 2, [&](int s) {
            sum = s;
            return d.r;
        }), d.chosen) << "r " << d.r;
        EXPECT_EQ(sum, 95);
    }
    // Tier 5 has no move of its own: nothing is forced.
    const std::vector<SkRules::IdleCandidate> tier5 = {{"jump", false, false, false}, {"slam", true, false, false}};
    EXPECT_EQ(SkRules::ChooseIdle(tier5, memory, 1, [](int) { return 0; }), 0);
    // Tier 1: the jump cycle is all there is.
    EXPECT_EQ(SkRules::ChooseIdle({{"jump", false, false, false}}, memory, 0, [](int s) { return s - 1; }), 0);
}

TEST(SuperSkeletonRulesTest, IdleDoublesTheOwnMoveByTheTiersMoveStatesNotThoseOnOffer)
{
    // The other move is on cool-down, so only the jump and the own move are offered; the own move's
    // b follows how many move states the tier has.
    SkRules::MoveMemory memory(SkRules::kMoveMemorySize);
    // The list offers just one move besides the jump in every case, so counting the offered moves
    // would give a sum of 60 throughout.
    const std::vector<SkRules::IdleCandidate> offered = {{"jump", false, false, false}, {"slam", true, true, true}};
    struct Case {
        int moveStates;
        int sum;   // jump 30 + slam 30 (b 1) or 35 (b 2)
    };
    for (const Case k : std::vector<Case>{{1, 60}, {2, 65}, {3, 65}}) {
        int sum = -1;
        // The index chosen does not matter here; the sum handed to the draw shows which b was
        // used.
        SkRules::ChooseIdle(offered, memory, k.moveStates, [&](int s) {
            sum = s;
            return 0;
        });
        EXPECT_EQ(sum, k.sum) << k.moveStates << " move states";
    }
}

TEST(SuperSkeletonRulesTest, JumpsHopHopThenLeapAtTheHero)
{
    struct Case {
        const char* label;
        int count;
        bool evading, hopBack, lastBack;
        float speedX;   // units per second, negative backwards
        float v;
        bool harmless, faces, big;
    };
    // Every third jump is the big one, here 3, 6 and 9. Its speed rises from 130 to 160 after a
    // backward hop. Evading overrides speed, harm and facing, but IsBigJump looks at the count
    // alone, so the leap at count 9 is still followed by the big fall.
    const std::vector<Case> cases = {
        {"first hop", 1, false, false, false, 90.0f, 250.0f, false, false, false},
        {"second hop forward", 2, false, false, false, 90.0f, 250.0f, false, false, false},
        {"second hop backwards", 2, false, true, false, -120.0f, 250.0f, false, false, false},
        {"big jump", 3, false, false, false, 130.0f, 360.0f, false, true, true},
        {"big jump after a backward hop", 6, false, false, true, 160.0f, 360.0f, false, true, true},
        {"evasive leap", 4, true, false, false, -200.0f, 360.0f, true, false, false},
        {"evasive leap on a big count keeps the big fall", 9, true, false, false, -200.0f, 360.0f, true, false, true},
        {"the backward chance is only for the second hop", 1, false, true, false, 90.0f, 250.0f, false, false, false},
    };
    for (const Case& c : cases) {
        const SkRules::JumpParams p = SkRules::JumpFor(c.count, c.evading, c.hopBack, c.lastBack);
        // The horizontal speed is stored as a tenth of units per second: 90 is an a of 9.
        EXPECT_FLOAT_EQ(p.a * 10.0f, c.speedX) << c.label;
        EXPECT_FLOAT_EQ(p.v, c.v) << c.label;
        EXPECT_EQ(p.harmless, c.harmless) << c.label;
        EXPECT_EQ(p.facesPlayer, c.faces) << c.label;
        EXPECT_EQ(SkRules::IsBigJump(c.count), c.big) << c.label;
    }
}

TEST(SuperSkeletonRulesTest, SpriteIndexIsTheSuffixAfterTheLastUnderscore)
{
    struct Case {
        const char* name;
        std::optional<int> index;
    };
    // The whole suffix has to be digits, so "idle_7b" gives nothing, and neither does an empty
    // suffix. A name without an underscore is read as a whole, which is why "3" works and "idle"
    // does not.
    const std::vector<Case> cases = {{"super skeleton idle_7", 7}, {"a_b_12", 12}, {"3", 3}, {"idle_", std::nullopt},
                                     {"idle_x", std::nullopt}, {"idle", std::nullopt}, {"idle_7b", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(SkRules::SpriteIndexOf(c.name), c.index) << c.name;
}

TEST(SuperSkeletonRulesTest, GlowTrailsOnARubberBandAndPulses)
{
    // 20 units away: pulled to 5.5, then 47 % of the way: about 2.9 units left.
    const engine::Vec2 p = SkRules::GlowFollow({20.0f, 0.0f}, {0.0f, 0.0f}, 5.5f, 23.5f, 0.02f);
    // The pull to 5.5 comes before the move of 23.5 * 0.02 = 0.47 of the way: 5.5 * 0.53 = 2.915.
    // In the other order 20 * 0.53 = 10.6 would then be pulled to 5.5.
    EXPECT_NEAR(p.x, 5.5f * (1.0f - 0.47f), 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    // Near the target the band does not pull.
    const engine::Vec2 near = SkRules::GlowFollow({2.0f, 0.0f}, {0.0f, 0.0f}, 5.5f, 23.5f, 0.02f);
    EXPECT_NEAR(near.x, 2.0f * 0.53f, 1e-4f);
    // A long step lands on the target (the fraction is clamped to 1).
    EXPECT_FLOAT_EQ(SkRules::GlowFollow({3.0f, 4.0f}, {1.0f, 1.0f}, 5.5f, 23.5f, 1.0f).x, 1.0f);
    // The pulse swings 0.425 .. 0.575 with the defaults; factor 0 makes it transparent.
    EXPECT_NEAR(SkRules::GlowPulseAlpha(1.0f, 0.5f, 0.15f, 15.0f, 3.14159265f / 30.0f), 0.575f, 1e-5f);
    // The check above reads the pulse at its top, since 15 * pi / 30 is a quarter turn, where the
    // sine is 1.
    EXPECT_FLOAT_EQ(SkRules::GlowPulseAlpha(0.0f, 0.5f, 0.15f, 15.0f, 0.3f), 0.0f);
    // Tiers outside 1 to 4 are shown as the nearest end of that range, so tier 5 shares the look
    // of tier 4.
    for (const auto& [tier, shown] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {1, 1}, {4, 4}, {5, 4}, {7, 4}}) {
        EXPECT_EQ(SkRules::ClampLanternTier(tier), shown) << tier;
    }
}

TEST(SuperSkeletonRulesTest, FlashTurnsCyanFadesAndMayGo)
{
    int cyan = -1, fade = -1, firstDestroy = -1;
    for (int n = 0; n < 30; ++n) {
        const SkRules::FlashStep s = SkRules::FlashStepAt(n);
        // The rules count steps from 0 and the expectations from 1. Later hits would overwrite the
        // number, so expecting 5 and 9 also proves that each signal comes once in these 30 steps.
        if (s.turnCyan) cyan = n + 1;
        if (s.startFade) fade = n + 1;
        // This flag may stay on once raised, so just the first step that has it is kept.
        if (s.mayDestroy && firstDestroy < 0) firstDestroy = n + 1;
    }
    EXPECT_EQ(cyan, 5) << "cyan from step 5";
    EXPECT_EQ(fade, 9) << "the fade starts at step 9";
    EXPECT_EQ(firstDestroy, 10) << "gone no earlier than step 10";
}

TEST(SuperSkeletonRulesTest, SlamLandingPairsAndLeaves)
{
    // Every pair found ground: pairs on 1, 66, 131; the leave on 155.
    SkRules::SlamLandClock clock;
    std::vector<int> pairs;
    int leave = -1;
    for (int step = 1; step <= 200 && leave < 0; ++step) {
        const auto act = clock.Step(step);
        if (act == SkRules::SlamLandClock::Act::PAIR) pairs.push_back(step);
        if (act == SkRules::SlamLandClock::Act::LEAVE) leave = step;
    }
    // The pairs are 65 steps apart, 1 + 65 = 66 and 66 + 65 = 131, and the leave follows 24 steps
    // after the last one.
    EXPECT_EQ(pairs, (std::vector<int>{1, 66, 131}));
    EXPECT_EQ(leave, 155);
    // A failed pair: nothing more, and the leave 25 steps later.
    for (int failed : {1, 66, 131}) {
        SkRules::SlamLandClock c;
        int left = -1, later = 0;
        for (int step = 1; step <= 300 && left < 0; ++step) {
            const auto act = c.Step(step);
            // The failure is reported on the very step that asked for the pair, before the clock
            // is stepped again; pairs before it count as successful.
            if (act == SkRules::SlamLandClock::Act::PAIR && step == failed) c.PairFailed();
            else if (act == SkRules::SlamLandClock::Act::PAIR && step > failed) ++later;
            if (act == SkRules::SlamLandClock::Act::LEAVE) left = step;
        }
        // The leaves fall on steps 26, 91 and 156. A failure of the last pair thus leaves one step
        // later than a landing where all pairs succeed.
        EXPECT_EQ(left, failed + 25) << "pair at " << failed;
        EXPECT_EQ(later, 0) << "pair at " << failed;
    }
}

TEST(SuperSkeletonRulesTest, StatesRegisteredByTier)
{
    const std::vector<std::string> base = {"Idle", "JumpPrep", "Jump", "Fall", "Land", "Crumble", "BonePile", "RiseTele",
                                           "Rise", "TalkToPlayer", "JumpOffscreen", "Laugh", "DefeatRecoil", "Die"};
    // Each list extends a copy of the one for the tier below, and comparing vectors checks the
    // order too, so a higher tier has to add its states at the end.
    std::vector<std::string> withThrow = base;
    withThrow.insert(withThrow.end(), {"ThrowProjectilesTele", "ThrowProjectiles"});
    std::vector<std::string> withSlam = withThrow;
    withSlam.insert(withSlam.end(), {"SuperSlamJumpTele", "SuperSlamJump", "SuperSlamFallTele", "SuperSlamFall", "SuperSlamLand"});
    EXPECT_EQ(SkRules::StateNamesForTier(1), base);
    EXPECT_EQ(SkRules::StateNamesForTier(2), withThrow);
    std::vector<std::string> withBulletHell = withSlam;
    withBulletHell.insert(withBulletHell.end(), {"BulletHellTel", "BulletHell"});
    EXPECT_EQ(SkRules::StateNamesForTier(3), withSlam);
    EXPECT_EQ(SkRules::StateNamesForTier(4), withBulletHell);
    // Tier 5 adds no state of its own to those of tier 4.
    EXPECT_EQ(SkRules::StateNamesForTier(5), withBulletHell);
    EXPECT_EQ(SkRules::StateKey("Idle"), "Enemies.Super_Skeleton.SuperSkeleton+Idle");
}

} // namespace

namespace {

TEST(SuperSkeletonRulesTest, TheBulletOriginFliesToTheSpotFarthestFromTheHero)
{
    const engine::Vec3 hero{0.0f, 0.0f, 0.0f};
    // The penalty applies to spots near this point: those at 280, 330 and 250 are 20, 30 and 50
    // units away and get it, while the one at 200, 100 units away, does not. With the hero at the
    // origin a score starts as the spot's squared length.
    const engine::Vec3 spawn{300.0f, 0.0f, 0.0f};
    struct Case {
        const char* name;
        std::vector<engine::Vec3> candidates;
        // The result is an index into the candidates, or nothing for an empty list. A later spot
        // must score strictly higher to win, so the order of the list decides ties.
        std::optional<size_t> chosen;
    };
    const Case kCases[] = {
        {"none", {}, std::nullopt},
        {"the farthest", {{100, 0, 0}, {200, 0, 0}, {-150, 0, 0}}, 1},
        {"equal scores keep the first", {{100, 0, 0}, {0, 100, 0}}, 0},
        // 280^2 - 50000 = 28400 loses to 200^2 = 40000.
        {"next to the lantern loses", {{200, 0, 0}, {280, 0, 0}}, 0},
        {"the only one, even next to the lantern", {{280, 0, 0}}, 0},
        // 330^2 - 50000 = 58900 beats 200^2 = 40000.
        {"next to the lantern but far enough", {{200, 0, 0}, {330, 0, 0}}, 1},
        // 250^2 - 50000 = 12500, against 111.8^2 = 12500: equal, the first wins.
        {"by exactly the penalty the first wins", {{250, 0, 0}, {100, 50, 0}}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SkRules::ChooseBulletHellTarget(c.candidates, hero, spawn), c.chosen);
    }
}

} // namespace
