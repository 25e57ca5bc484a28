// The scrap boss's choices apart from the scene: which jumps may come next, the wall-throw stand-in,
// the launch caps, the bag-phase test at a jump apex, the junk's swap rule and shapes, the wall
// volley's pick, the roller's speeds, the slam's drop point, and the table checks at load.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bosses/scrap/ScrapRules.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Value.hpp"

namespace {

namespace SR = ScrapRules;

// The three flags are positional in the order from wall, grounded, on wall, so J("wall leap",
// 0.9f, true, false, true) may leave a wall, need not be grounded and must be on a wall. Weight
// comes last, so a zero-weight jump has to spell out the flags before it.
SR::JumpScale J(const char* name, float scaleY, bool fromWall = false, bool grounded = false, bool onWall = false, int weight = 1)
{
    SR::JumpScale j;
    j.name = name;
    j.ScaleY = scaleY;
    j.Weight = weight;
    j.AllowFromWall = fromWall;
    j.MustBeGrounded = grounded;
    j.MustBeOnWall = onWall;
    return j;
}

// Repeat defaults to false, so a move built with the defaults is barred when the context's last
// move is its own index. Fields not set here, such as the two height offsets, keep the defaults of
// SR::Move.
SR::Move M(std::string_view name, int weight = 1, bool onWall = false, bool repeat = false)
{
    SR::Move m;
    m.CoroutineName = std::string(name);
    m.Weight = weight;
    m.MustBeOnWall = onWall;
    m.AllowRepeat = repeat;
    return m;
}

// Turns indices into names in pick order, so a failed comparison prints readable jumps and also
// catches a changed order. Each index must lie inside the table, because the lookup has no bounds
// check.
std::vector<std::string> Names(const std::vector<SR::JumpScale>& jumps, const std::vector<int>& picks)
{
    std::vector<std::string> out;
    for (int i : picks) out.push_back(jumps[static_cast<size_t>(i)].name);
    return out;
}

using engine::LogCapture;

// The result is unwrapped at once, so the literals passed in must be well-formed JSON; the tests
// target the table checks, not the parser.
engine::Value Parse(const char* json) { return engine::Value::Parse(json).value(); }

} // namespace

TEST(ScrapRulesTest, JumpEligibilityFollowsTheWallAndGroundFlagsAndNeverRunsTwice)
{
    // Table order matters, since the expected lists below name the surviving records in this
    // order. "high" may leave a wall and demands nothing, so it survives in all six cases.
    const std::vector<SR::JumpScale> jumps = {J("run", 0.0f, false, true), J("high", 1.2f, true), J("hop", 0.6f),
                                          J("wall leap", 0.9f, true, false, true), J("ground only", 1.0f, false, true)};
    struct Case {
        const char* what;
        // Read the four flags as leaving a wall, grounded, just ran, just turned to the hero. With
        // {true, true, false, false} the wall flag outweighs the ground: "ground only" is grounded
        // but lacks AllowFromWall, so it drops out along with "run" and "hop".
        SR::TakeOff at;
        std::vector<std::string> expected;
    } cases[] = {
        {"on the ground", {false, true, false, false}, {"run", "high", "hop", "ground only"}},
        {"in the air: nothing that must be grounded", {false, false, false, false}, {"high", "hop"}},
        {"leaving a wall: only records allowed from it", {true, false, false, false}, {"high", "wall leap"}},
        {"leaving a wall standing on the floor", {true, true, false, false}, {"high", "wall leap"}},
        {"right after a run", {false, true, true, false}, {"high", "hop", "ground only"}},
        {"right after turning to the hero", {false, true, false, true}, {"high", "hop", "ground only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(jumps, SR::EligibleJumps(jumps, c.at)), c.expected);
    }
}

TEST(ScrapRulesTest, AWeightedPickFollowsTheRunningSumAndAnEmptyChoiceFallsBackToAPlainJump)
{
    // A set seed makes the 3000 draws repeatable, so the tolerance below cannot fail by chance
    // from one run to the next.
    engine::Random::InitState(3);
    std::vector<int> counts(3, 0);
    // The first list holds the indices to choose among, the second the weights of the whole table.
    // The weights sum to 4 and entry 2 holds 3 of them, so about 2250 of 3000 draws should land
    // there; the tolerance of 0.04 allows 120 either way.
    for (int i = 0; i < 3000; ++i) ++counts[static_cast<size_t>(*SR::PickWeighted({0, 1, 2}, {1, 0, 3}))];
    EXPECT_EQ(counts[1], 0) << "a weight of 0 is never picked";
    EXPECT_NEAR(counts[2] / 3000.0, 0.75, 0.04);
    // The weight is looked up by table index, not by position in the choice list: entry 1 weighs
    // 0, so there is nothing to draw. Reading by position would find weight 1 and return a pick.
    EXPECT_FALSE(SR::PickWeighted({1}, {1, 0, 3}).has_value());
    EXPECT_FALSE(SR::PickWeighted({}, {1}).has_value());
    // Only a run is left but it may not follow a run: the first real jump stands in.
    const std::vector<SR::JumpScale> jumps = {J("run", 0.0f, false, true), J("wall leap", 0.9f, true, false, true), J("hop", 0.6f)};
    // On the ground after a run, "run" is barred and "wall leap" needs a wall, so the answer is
    // "hop" at index 2.
    EXPECT_EQ(SR::PickJump(jumps, {false, true, true, false}), 2);
    const std::vector<SR::JumpScale> zero = {J("run", 0.0f, false, false, false, 0), J("a", 1.0f, false, false, false, 0)};
    EXPECT_EQ(SR::PickJump(zero, {}), 1);
}

// The result is the smaller of the jump's own scale and a cap. Above the object the cap is 1.2;
// for a wall jump that is also above the centre it falls to 0.6. So 1.5 becomes 0.6 there, while
// 0.4 is already lower and stays. Being above the centre without being above the object sets no
// cap.
TEST(ScrapRulesTest, LaunchesAreCappedAboveTheCamera)
{
    struct Case {
        float scaleY;
        bool onWall;
        bool aboveObject;
        bool aboveCentre;
        float factor;
    } cases[] = {
        {1.5f, false, false, false, 1.5f}, {1.5f, false, true, false, 1.2f}, {1.5f, false, true, true, 1.2f},
        {1.5f, true, true, true, 0.6f},    {1.5f, true, true, false, 1.2f},  {0.4f, true, true, true, 0.4f},
        {1.5f, true, false, true, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaleY << " wall " << c.onWall << " above " << c.aboveObject << "/" << c.aboveCentre);
        // The wall flag travels inside the jump record as MustBeOnWall; LaunchFactor gets no
        // separate word about where the boss stands.
        EXPECT_FLOAT_EQ(SR::LaunchFactor(J("j", c.scaleY, false, false, c.onWall), c.aboveObject, c.aboveCentre), c.factor);
    }
}

TEST(ScrapRulesTest, TheBagOpensAtSevenHealthButNotAboveNorForAHeroDeadForGood)
{
    // The threshold includes 7.0 itself, and lower values such as 3.0 start the phase too, so a
    // hit that skips past 7 does not lose it. A hero who is gone blocks the start whatever the
    // health.
    struct Case {
        float health;
        bool heroGone;
        bool starts;
    } cases[] = {{7.0f, false, true}, {7.5f, false, false}, {3.0f, false, true}, {10.0f, false, false}, {7.0f, true, false}, {1.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " dead " << c.heroGone);
        EXPECT_EQ(SR::StartsBagPhase(c.health, c.heroGone), c.starts);
    }
}

TEST(ScrapRulesTest, AtAWallTheAirThrowAndNoMoveGiveWayToTheWallVolley)
{
    engine::Random::InitState(9);
    // Several rows give the volley a weight of 0. It then cannot win the weighted draw, so seeing
    // it at a wall proves that it replaced the air throw after the pick.
    struct Case {
        const char* what;
        std::vector<SR::Move> moves;
        bool facingWall;
        // One flag per move, matched by index; an empty list restricts nothing. {true, false}
        // rules out the volley at index 1, and the air throw then stands even at a wall.
        std::vector<bool> height;
        // Index of the move that ran last. With 1 here and the boss at a wall, the volley comes
        // again although its AllowRepeat is false, because the replacement is not held back by the
        // repeat rule.
        std::optional<int> lastMove;
        std::set<std::string> expected;   // "" for none
    } cases[] = {
        {"away from walls the air throw stands", {M(SR::kThrowItem), M(SR::kThrowItemOnWall, 1, true)}, false, {}, {}, {"ThrowItemCor"}},
        {"at a wall the air throw becomes the volley", {M(SR::kThrowItem), M(SR::kThrowItemOnWall, 0, true)}, true, {}, {}, {"ThrowItemOnWallCor"}},
        {"at a wall another move stands", {M(SR::kRollerBag), M(SR::kThrowItemOnWall, 0, true)}, true, {}, {}, {"RollerBagCor"}},
        {"at a wall with nothing eligible the volley comes", {M(SR::kThrowItem), M(SR::kThrowItemOnWall, 1, true, false)}, true, {}, 1, {"ThrowItemOnWallCor"}},
        {"a volley too high keeps the air throw", {M(SR::kThrowItem), M(SR::kThrowItemOnWall, 1, true)}, true, {true, false}, {}, {"ThrowItemCor"}},
        {"nothing eligible away from walls: no move", {M(SR::kThrowItem), M(SR::kThrowItemOnWall, 1, true)}, false, {}, 0, {""}},
        {"a repeat is skipped unless allowed", {M(SR::kRollerBag, 1, false, true), M(SR::kThrowItemOnWall, 1, true)}, false, {}, 0, {"RollerBagCor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SR::MoveContext at;
        at.facingWall = c.facingWall;
        at.rightHeight = c.height;
        at.lastMove = c.lastMove;
        std::set<std::string> seen;
        // The choice may be random, so 40 picks are gathered in a set. Comparing the whole set
        // shows both that the expected name turns up and that no other does.
        for (int i = 0; i < 40; ++i) {
            const std::optional<int> pick = SR::ChooseMove(c.moves, at);
            // No pick is stored as the empty string, which lets "no move" be compared like a name.
            seen.insert(pick ? c.moves[static_cast<size_t>(*pick)].CoroutineName : "");
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(ScrapRulesTest, TheHeightWindowIsOpenWithEitherOffsetZero)
{
    SR::Move m = M(SR::kThrowItem);
    struct Case {
        float maxOffset, groundOffset, y;
        bool ok;
    } cases[] = {{0, 40, -100, true}, {24, 0, 900, true}, {24, 40, 41, true}, {24, 40, 40, false}, {24, 40, 175, true}, {24, 40, 176, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        m.maxHeightOffset = c.maxOffset;
        m.groundOffset = c.groundOffset;
        // With ground 0 and top 200, offsets 40 and 24 leave the window between 40 and 200 - 24 =
        // 176. Both ends are excluded: 41 and 175 pass, 40 and 176 do not. A zero in either offset
        // lifts both limits, which is why y = -100 passes although groundOffset is 40.
        EXPECT_EQ(SR::AtRightHeight(m, c.y, 0.0f, 200.0f), c.ok);
    }
}

TEST(ScrapRulesTest, TheSwapRuleKeepsItsCoolDownsAndTheBagAllowsNoChanceBomb)
{
    // The chances run food, potion, bomb. The tests use only 0 and 100, so the outcome depends on
    // the rule and not on a draw, and no seed is needed here.
    const SR::SwapChances all{100.0f, 100.0f, 100.0f};
    struct Case {
        const char* what;
        SR::AttackPattern pattern;
        bool food;
        int t;
        bool inBag;
        SR::SwapChances chances;
        SR::Swap expected;
    } cases[] = {
        {"no food before 3000 steps", SR::AttackPattern::NORMAL, true, 2999, false, {100, 0, 0}, SR::Swap::None},
        {"food after 3000", SR::AttackPattern::NORMAL, true, 3000, false, {100, 0, 0}, SR::Swap::Food},
        {"food not allowed", SR::AttackPattern::NORMAL, false, 5000, false, {100, 0, 0}, SR::Swap::None},
        {"no potion before 1500", SR::AttackPattern::NORMAL, true, 1499, false, {0, 100, 0}, SR::Swap::None},
        {"potion after 1500", SR::AttackPattern::NORMAL, true, 1500, false, {0, 100, 0}, SR::Swap::Potion},
        {"no bomb before 1500", SR::AttackPattern::NORMAL, true, 1499, false, {0, 0, 100}, SR::Swap::None},
        {"bomb after 1500", SR::AttackPattern::NORMAL, true, 1500, false, {0, 0, 100}, SR::Swap::Bomb},
        {"no chance bomb in the bag", SR::AttackPattern::NORMAL, true, 1500, true, {0, 0, 100}, SR::Swap::None},
        {"food comes first", SR::AttackPattern::NORMAL, true, 3000, false, all, SR::Swap::Food},
        {"all bombs at step 0", SR::AttackPattern::ALL_BOMBS, false, 0, false, {}, SR::Swap::Bomb},
        {"all bombs in the bag too", SR::AttackPattern::ALL_BOMBS, true, 0, true, {}, SR::Swap::Bomb},
        {"no relic, no potion", SR::AttackPattern::NORMAL, true, 9000, false, {0, 0, 0}, SR::Swap::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh marks for each row, so the cool-downs count from step 0 and no row inherits a swap
        // from the row before.
        SR::SwapMarks marks;
        EXPECT_EQ(SR::DecideSwap(c.pattern, c.food, c.t, c.inBag, c.chances, marks), c.expected);
    }
    // A swap sets its mark: the next food waits another 3000 steps, a bomb does not wait on food.
    SR::SwapMarks marks;
    EXPECT_EQ(SR::DecideSwap(SR::AttackPattern::NORMAL, true, 3001, false, all, marks), SR::Swap::Food);
    EXPECT_EQ(marks.food, 3001);
    // Food is now one step old and must wait, so the next kind in line comes. Each kind keeps its
    // own mark: food 3001, potion 3002, bomb 3003, and by step 3004 all three are waiting.
    EXPECT_EQ(SR::DecideSwap(SR::AttackPattern::NORMAL, true, 3002, false, all, marks), SR::Swap::Potion);
    EXPECT_EQ(SR::DecideSwap(SR::AttackPattern::NORMAL, true, 3003, false, all, marks), SR::Swap::Bomb);
    EXPECT_EQ(SR::DecideSwap(SR::AttackPattern::NORMAL, true, 3004, false, all, marks), SR::Swap::None);
    // Potion has waited 4503 - 3002 = 1501 steps and bomb exactly 1500, so both are due; potion
    // wins because it is tested before the bomb.
    EXPECT_EQ(SR::DecideSwap(SR::AttackPattern::NORMAL, true, 4503, false, all, marks), SR::Swap::Potion);
    // Food is due again after 6002 - 3001 = 3001 steps and is tested ahead of the others.
    EXPECT_EQ(SR::DecideSwap(SR::AttackPattern::NORMAL, true, 6002, false, all, marks), SR::Swap::Food);
    EXPECT_EQ(SR::DecideSwap(SR::AttackPattern::ALL_BOMBS, true, 6003, false, all, marks), SR::Swap::Bomb) << "all bombs ignores the marks";
    EXPECT_EQ(marks.bomb, 3003) << "and sets none";
}

TEST(ScrapRulesTest, ATyreThePieceMayNotTakeIsDrawnAgainAmongTheFirstSix)
{
    engine::Random::InitState(11);
    std::set<int> allowed, barred;
    // Index 6 is the tyre. 700 draws are plenty for each of the seven shapes to appear, so the
    // sets can be compared exactly: a barred piece must still reach 0 to 5 and must not yield 6.
    for (int i = 0; i < 700; ++i) {
        allowed.insert(SR::DrawShape(true));
        barred.insert(SR::DrawShape(false));
    }
    EXPECT_EQ(allowed, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(barred, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

// The interval is 50 steps a second divided by the rate, as a whole number: 50 / 12 = 4.17 gives
// 4. Rates outside 1 to 50 yield no value, which also keeps 0 from being used as a divisor.
TEST(ScrapRulesTest, TheSpinIntervalNeedsARateFromOneToFifty)
{
    struct Case {
        int fps;
        std::optional<int> interval;
    } cases[] = {{25, 2}, {50, 1}, {1, 50}, {12, 4}, {0, std::nullopt}, {51, std::nullopt}, {-3, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        EXPECT_EQ(SR::SpinInterval(c.fps), c.interval);
    }
}

TEST(ScrapRulesTest, TheVolleyNeverTakesANeighbourOfTheLastEntry)
{
    // Entries 0 to 6 stay eligible when they differ from the previous one by more than 1: after 3
    // that removes 2, 3 and 4. A previous of -1 means no throw yet, and since 0 is its neighbour
    // the first throw cannot take entry 0.
    struct Case {
        int previous;
        std::vector<int> eligible;
    } cases[] = {{-1, {1, 2, 3, 4, 5, 6}}, {0, {2, 3, 4, 5, 6}}, {3, {0, 1, 5, 6}}, {6, {0, 1, 2, 3, 4}}, {1, {3, 4, 5, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        EXPECT_EQ(SR::VolleyEligible(c.previous), c.eligible);
        // A middle entry removes three of seven, the worst case, so at least four remain and the
        // pick cannot run dry.
        EXPECT_GE(SR::VolleyEligible(c.previous).size(), 4u);
    }
    engine::Random::InitState(4);
    int previous = -1;
    // Each pick becomes the next previous, so this walks a long volley and not isolated draws.
    for (int i = 0; i < 500; ++i) {
        const int pick = SR::PickVolley(previous);
        EXPECT_GT(std::abs(pick - previous), 1) << "after " << previous;
        previous = pick;
    }
}

TEST(ScrapRulesTest, TheRollerSpeedsUpWithEachWallAndGrindsFasterAfterOneAndTwo)
{
    // The factor starts at 0.8 and gains 0.4 with each wall met: 0.8 + 3 * 0.4 = 2.0 after three.
    const float speeds[] = {0.8f, 1.2f, 1.6f, 2.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(SR::RollerSpeedFactor(i), speeds[i]) << i;
    // A shorter gap means faster grinding. It shrinks to 9 and 8 after one and two walls, then
    // returns to 10 at three, so it does not follow the speed.
    const int gaps[] = {10, 9, 8, 10};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SR::GrindGap(i), gaps[i]) << i;
}

TEST(ScrapRulesTest, TheSlamDropsOverTheHeroSixteenInsideTheWallsAndBelowTheCeiling)
{
    struct Case {
        const char* what;
        float heroX, viewTop, left, right, ceiling;
        // The drop holds bagX, bagY and bossY. The bag is 8 above the view top (300 gives 308) and
        // the boss 80 below the bag (228), unless the ceiling less 34 is lower: 250 - 34 = 216.
        // The ceiling moves only the boss; the bag stays at 308.
        SR::SlamDrop expected;
    } cases[] = {
        {"over the hero", 200, 300, 0, 400, 500, {200, 308, 228}},
        {"16 from the left wall", 5, 300, 0, 400, 500, {16, 308, 228}},
        {"16 from the right wall", 399, 300, 0, 400, 500, {384, 308, 228}},
        {"never above 34 under the ceiling", 200, 300, 0, 400, 250, {200, 308, 216}},
        {"walls too close: the middle", 10, 300, 0, 20, 500, {10, 308, 228}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The x is held between left + 16 and right - 16. With walls at 0 and 20 those limits
        // cross, 16 against 4, so the middle, 10, is used.
        const SR::SlamDrop d = SR::SlamDropPoint(c.heroX, c.viewTop, c.left, c.right, c.ceiling);
        EXPECT_FLOAT_EQ(d.bagX, c.expected.bagX);
        EXPECT_FLOAT_EQ(d.bagY, c.expected.bagY);
        EXPECT_FLOAT_EQ(d.bossY, c.expected.bossY);
    }
}

TEST(ScrapRulesTest, TablesAreCheckedAsTheyLoad)
{
    {
        LogCapture log;
        const engine::Value v = Parse(R"([{"coroutineName": "ThrowItemCor", "weight": 2},
            {"coroutineName": "DanceCor", "weight": 5}, {"coroutineName": "RollerBagCor", "weight": 1}])");
        const std::vector<SR::Move> moves = SR::ReadMoves(v, "t");
        // Asserted, since moves[1] is read below. Dropping the unknown middle record shifts the
        // roller from index 2 to 1, so indices refer to the cleaned table, not to the JSON.
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_TRUE(log.Contains("\"DanceCor\", which the boss has not; dropped"));
        // A missing volley is reported but not added: the table still holds just the two known
        // moves.
        EXPECT_TRUE(log.Contains("no \"ThrowItemOnWallCor\""));
        // The JSON never sets this flag; the loader turns it on itself and logs that it did.
        EXPECT_TRUE(moves[1].CancelJump) << "a roller must end the jump, or two movement routines would run";
        EXPECT_TRUE(log.Contains("must end the jump"));
    }
    // Each faulty table breaks one requirement: a "run" record whose scaleY is 0, a third record
    // because the bag's hop is found by index 2, a weighted jump that may leave a wall, or any
    // positive weight at all.
    struct Case {
        const char* what;
        const char* json;
        const char* logged;   // nullptr: clean
    } cases[] = {
        {"a good table", R"([{"name": "run", "scaleY": 0, "weight": 1, "mustBeGrounded": true}, {"name": "a", "weight": 1, "allowFromWall": true},
                             {"name": "hop", "weight": 1}])", nullptr},
        {"no run", R"([{"name": "a", "weight": 1, "allowFromWall": true}, {"name": "b", "weight": 1}, {"name": "c", "weight": 1}])",
         "no \"run\" record"},
        {"a run that jumps", R"([{"name": "run", "scaleY": 1, "weight": 1}, {"name": "a", "weight": 1, "allowFromWall": true},
                                 {"name": "c", "weight": 1}])", "no \"run\" record"},
        {"too short for the bag's hop", R"([{"name": "run", "scaleY": 0, "weight": 1}, {"name": "a", "weight": 1, "allowFromWall": true}])",
         "the bag's hop is record 2"},
        {"nothing leaves a wall", R"([{"name": "run", "scaleY": 0, "weight": 1}, {"name": "a", "weight": 1}, {"name": "c", "weight": 1}])",
         "no jump of positive weight takes off from a wall"},
        {"zero weights", R"([{"name": "run", "scaleY": 0, "weight": 0}, {"name": "a", "weight": 0, "allowFromWall": true},
                             {"name": "c", "weight": 0}])", "no jump of positive weight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture per row, so a message from one table cannot satisfy the check of the next.
        LogCapture log;
        (void)SR::ReadJumps(Parse(c.json), "t");
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        } else {
            // The good table is judged at error level and above; lesser messages would not fail
            // it.
            EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
        }
    }
}
