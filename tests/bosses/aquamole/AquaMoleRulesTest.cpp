// The aqua mole's sums and draws: the move bag and its half-health rule, the waits in steps, the
// sea's splash and nearest part, the bubble contents, the spike-ball count, the dolphin chain, the
// slide's speed, the splash clamps and the ending's fish line.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "bosses/aquamole/AquaMoleRules.hpp"
#include "engine/core/Random.hpp"

namespace {

using AquaMoleRules::MoveFlags;
using Item = Bubble::ItemInside;

std::vector<MoveFlags> Table(int included, bool withAdvanced)
{
    std::vector<MoveFlags> t = {{"Idle", false, false}};
    for (int i = 0; i < included; ++i) t.push_back({"M" + std::to_string(i), true, false});
    if (withAdvanced) {
        t.push_back({"Adv1", true, true});
        t.push_back({"Adv2", true, true});
    }
    return t;
}

} // namespace

TEST(AquaMoleRulesTest, HalfHealthTruncatesAndCountsAtOrBelow)
{
    struct Case {
        int initial;
        float health;
        int half;
        bool atOrBelow;
    };
    for (const Case& c : {Case{25, 13.0f, 12, false}, Case{25, 12.0f, 12, true}, Case{24, 12.5f, 12, false},
                          Case{24, 12.0f, 12, true}, Case{1, 0.5f, 0, false}, Case{1, 0.0f, 0, true}}) {
        SCOPED_TRACE(c.initial);
        EXPECT_EQ(AquaMoleRules::HalfHealth(c.initial), c.half);
        EXPECT_EQ(AquaMoleRules::AtOrBelowHalf(c.health, c.initial), c.atOrBelow);
    }
}

TEST(AquaMoleRulesTest, EligibleRecordsLeaveOutIdleAdvancedAboveHalfAndThePreviousMoveFromThreeOn)
{
    struct Case {
        const char* name;
        int included;
        bool advanced;
        int prev;
        bool half;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"two included: the previous move stays in", 2, false, 1, false, {1, 2}},
        {"three included: the previous move leaves", 3, false, 2, false, {1, 3}},
        {"advanced above half are out", 2, true, -1, false, {1, 2}},
        {"advanced at half join, previous left out (4 included)", 2, true, 3, true, {1, 2, 4}},
        {"no previous: all", 3, false, -1, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AquaMoleRules::EligibleMoves(Table(c.included, c.advanced), c.prev, c.half), c.expected);
    }
    // A record left out (its room cannot run it) is never drawn but still counts as included.
    auto table = Table(3, false);
    table[3].leftOut = true;
    EXPECT_EQ(AquaMoleRules::EligibleMoves(table, 2, false), (std::vector<int>{1}));
}

// Over many bags: with three or more included the same move never comes twice in a row; with two
// it does across a bag boundary; a bag filled above half holds no advanced move.
TEST(AquaMoleRulesTest, TheBagNeverRepeatsWithThreeAndMayWithTwo)
{
    engine::Random::InitState(7);
    for (int included : {2, 3, 4}) {
        SCOPED_TRACE(included);
        const auto table = included == 4 ? Table(2, true) : Table(included, false);
        std::vector<int> bag;
        int prev = -1;
        bool repeated = false;
        std::set<int> seen;
        for (int draw = 0; draw < 400; ++draw) {
            const int d = AquaMoleRules::DrawMove(bag, table, prev, false, false);
            ASSERT_GE(d, 0);
            EXPECT_FALSE(table[static_cast<size_t>(d)].advanced);
            if (d == prev) repeated = true;
            seen.insert(d);
            prev = d;
        }
        EXPECT_EQ(static_cast<int>(seen.size()), included == 4 ? 2 : included) << "above half: no advanced record";
        EXPECT_EQ(repeated, included == 2);
    }
}

// The first draw at or below half puts the first advanced record in front, whatever the bag
// holds; later draws at half do not force it again; with no advanced record the bag is left.
TEST(AquaMoleRulesTest, TheFirstDrawAtHalfForcesTheFirstAdvancedRecord)
{
    engine::Random::InitState(3);
    const auto table = Table(3, true);   // Adv1 at index 4
    struct Case {
        const char* name;
        bool half;
        bool prevHalf;
        bool forced;
    };
    for (const Case& c : {Case{"above half", false, false, false}, Case{"first at half", true, false, true},
                          Case{"already at half before", true, true, false}}) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 20; ++round) {
            std::vector<int> bag = {1, 2, 3};
            const int d = AquaMoleRules::DrawMove(bag, table, -1, c.half, c.prevHalf);
            if (c.forced) {
                EXPECT_EQ(d, 4);
                EXPECT_EQ(bag, (std::vector<int>{1, 2, 3}));
            } else {
                EXPECT_EQ(d, 1);
            }
        }
    }
    std::vector<int> bag = {1, 2};
    EXPECT_EQ(AquaMoleRules::DrawMove(bag, Table(3, false), -1, true, false), 1) << "no advanced record: bag unchanged";
    // A bag that already holds the advanced record loses that copy to the front.
    bag = {1, 4, 2};
    EXPECT_EQ(AquaMoleRules::DrawMove(bag, table, -1, true, false), 4);
    EXPECT_EQ(bag, (std::vector<int>{1, 2}));
    std::vector<int> empty;
    EXPECT_EQ(AquaMoleRules::DrawMove(empty, {{"Idle", false, false}}, -1, false, false), -1);
}

TEST(AquaMoleRulesTest, SecondsWaitsLastTheirStepsInSinglePrecision)
{
    struct Case {
        float seconds;
        int steps;
    };
    for (const Case& c : {Case{0.25f, 13}, Case{0.5f, 25}, Case{1.0f, 51}, Case{0.3f, 16}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(AquaMoleRules::StepsForSeconds(c.seconds, 0.02f), c.steps);
    }
}

TEST(AquaMoleRulesTest, ASplashRaisesTwoReachLessOneParts)
{
    struct Case {
        int splashed;
        int reach;
        int raised;
    };
    for (const Case& c : {Case{10, 5, 9}, Case{10, 3, 5}, Case{0, 5, 5}, Case{10, 1, 1}, Case{19, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << "at " << c.splashed << " reach " << c.reach);
        const auto waves = AquaMoleRules::SplashWaves(20, c.splashed, c.reach, 6.0f, 0.5f, 0.25f);
        int raised = 0;
        for (int i = 0; i < 20; ++i) {
            const auto& w = waves[static_cast<size_t>(i)];
            const int dist = std::abs(i - c.splashed);
            EXPECT_FLOAT_EQ(w.offset, 0.25f * static_cast<float>(dist));
            EXPECT_FLOAT_EQ(w.height, dist < c.reach ? 3.0f : 0.0f);
            raised += w.height > 0.0f;
        }
        EXPECT_EQ(raised, c.raised);
    }
}

TEST(AquaMoleRulesTest, TheNearestPartGoesByItsXPlusEightEarliestOnATie)
{
    const std::vector<float> xs = {0.0f, 16.0f, 32.0f, 48.0f};
    struct Case {
        float x;
        int part;
    };
    for (const Case& c : {Case{8.0f, 0}, Case{24.0f, 1}, Case{16.0f, 0}, Case{500.0f, 3}, Case{-100.0f, 0}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(AquaMoleRules::NearestPart(xs, c.x), c.part);
    }
    EXPECT_EQ(AquaMoleRules::NearestPart({}, 0.0f), -1);
}

// The mended draw: r in [0, W), the first entry whose running sum exceeds r. (1, 1) gives both.
TEST(AquaMoleRulesTest, TheBubbleDrawGivesEveryWeightedEntryItsShare)
{
    const std::vector<WeightedItemsChance> pair = {{Item::RedGem, 1}, {Item::Fish, 1}};
    EXPECT_EQ(AquaMoleRules::BubbleContentAt(pair, 0), Item::RedGem);
    EXPECT_EQ(AquaMoleRules::BubbleContentAt(pair, 1), Item::Fish);
    engine::Random::InitState(11);
    std::map<Item, int> counts;
    for (int i = 0; i < 2000; ++i) ++counts[AquaMoleRules::DrawBubbleContent(pair)];
    EXPECT_GT(counts[Item::RedGem], 850);
    EXPECT_GT(counts[Item::Fish], 850);
    EXPECT_EQ(counts[Item::Nothing], 0);

    struct Case {
        const char* name;
        std::vector<WeightedItemsChance> weights;
        int r;
        Item expected;
    };
    const Case cases[] = {
        {"a zero weight is never drawn", {{Item::RedGem, 0}, {Item::Fish, 2}}, 0, Item::Fish},
        {"last of three", {{Item::RedGem, 2}, {Item::Fish, 1}, {Item::Cog, 3}}, 5, Item::Cog},
        {"just past the first", {{Item::RedGem, 2}, {Item::Fish, 1}, {Item::Cog, 3}}, 2, Item::Fish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AquaMoleRules::BubbleContentAt(c.weights, c.r), c.expected);
    }
    EXPECT_EQ(AquaMoleRules::DrawBubbleContent({}), Item::Nothing);
    EXPECT_EQ(AquaMoleRules::DrawBubbleContent({{Item::Fish, 0}}), Item::Nothing);
}

TEST(AquaMoleRulesTest, SpikeBallsTheDolphinChainAndTheSlideSpeed)
{
    engine::Random::InitState(5);
    EXPECT_EQ(AquaMoleRules::SpikeBallCount(0), 0);
    EXPECT_EQ(AquaMoleRules::SpikeBallCount(1), 1);
    EXPECT_EQ(AquaMoleRules::SpikeBallCount(2), 2);
    for (int i = 0; i < 50; ++i) {
        const int k = AquaMoleRules::SpikeBallCount(5);
        EXPECT_GE(k, 2);
        EXPECT_LT(k, 5);
    }
    EXPECT_EQ(AquaMoleRules::DolphinChainOffsets(4), (std::vector<int>{15, 30, 45, 60}));
    EXPECT_EQ(AquaMoleRules::DolphinChainOffsets(2), (std::vector<int>{15, 30}));
    EXPECT_EQ(AquaMoleRules::DolphinChainOffsets(2, 20), (std::vector<int>{30, 45})) << "the counter runs on";
    EXPECT_TRUE(AquaMoleRules::DolphinChainOffsets(0).empty());
    struct Case {
        float speed;
        bool dug;
        float next;
    };
    for (const Case& c : {Case{120.0f, false, 138.0f}, Case{120.0f, true, 123.0f}, Case{300.0f, true, 285.0f}, Case{300.0f, false, 300.0f}}) {
        SCOPED_TRACE(c.speed);
        EXPECT_FLOAT_EQ(AquaMoleRules::BellySpeedStep(c.speed, c.dug), c.next);
    }
}

TEST(AquaMoleRulesTest, SplashClampsAndTheEndingsFishLine)
{
    EXPECT_FLOAT_EQ(AquaMoleRules::ClampBigSplashX(1000.0f, 0.0f, true), 169.0f);
    EXPECT_FLOAT_EQ(AquaMoleRules::ClampBigSplashX(-1000.0f, 0.0f, false), -180.0f);
    EXPECT_FLOAT_EQ(AquaMoleRules::ClampSmallSplashX(1000.0f, 10.0f), 200.0f);
    EXPECT_FLOAT_EQ(AquaMoleRules::ClampSharkX(-1000.0f, 0.0f), -179.0f);
    struct Case {
        const char* name;
        float bossX;
        bool left;
        float start;
        float end;
    };
    // A level from x 100, 512 wide: centre 356.
    for (const Case& c : {Case{"left of centre: from the right", 200.0f, true, 676.0f, 36.0f},
                          Case{"exactly at the centre: from the left", 356.0f, false, 36.0f, 676.0f},
                          Case{"right of centre: from the left", 500.0f, false, 36.0f, 676.0f}}) {
        SCOPED_TRACE(c.name);
        const auto line = AquaMoleRules::DeathFishLine(c.bossX, 100.0f, 512.0f);
        EXPECT_EQ(line.bossOnLeft, c.left);
        EXPECT_FLOAT_EQ(line.startX, c.start);
        EXPECT_FLOAT_EQ(line.endX, c.end);
    }
    EXPECT_FLOAT_EQ(AquaMoleRules::FishLineStep(10.0f, 0.0f), 8.0f);
    EXPECT_FLOAT_EQ(AquaMoleRules::FishLineStep(1.5f, 0.0f), 0.0f);
}

TEST(AquaMoleRulesTest, TheEndingsCarryEasesFromTheDisplayWithAHopAndAnUprightSquish)
{
    // A boss right of centre: the line comes from the left, the carry point 64 ahead of it.
    AquaMoleRules::Carry carry;
    carry.target = {100.0f, 0.0f, 0.0f};
    // Carry point 16 + 64 = 80 short of the display: not yet.
    AquaMoleRules::CarryPose pose = AquaMoleRules::CarryStep(carry, {100.0f, 0.0f, 0.0f}, 20.0f, false, -100.0f, 0.0f, 1);
    EXPECT_FALSE(carry.carried);
    EXPECT_FLOAT_EQ(pose.position.x, 100.0f);
    EXPECT_FLOAT_EQ(pose.position.y, 0.0f);
    EXPECT_FLOAT_EQ(pose.scale.x, 1.0f);

    // Within 16: picked up. Goal (106, -100 + 110 + 0); a tenth of the way, raised by the hop 3 - 0.2.
    pose = AquaMoleRules::CarryStep(carry, {100.0f, 0.0f, 0.0f}, 42.0f, false, -100.0f, 0.0f, 2);
    ASSERT_TRUE(carry.carried);
    EXPECT_FLOAT_EQ(pose.position.x, 100.6f);
    EXPECT_FLOAT_EQ(pose.position.y, 1.0f + 2.8f);
    const float s = 0.3f * std::sin(1.6f);
    EXPECT_FLOAT_EQ(pose.scale.x, 1.0f + s);
    EXPECT_FLOAT_EQ(pose.scale.y, 1.0f - s);
    EXPECT_FLOAT_EQ(carry.squish, 0.24f);

    // The next step eases from where the display stands (hop included), not from the last target.
    const engine::Vec3 display = pose.position;
    pose = AquaMoleRules::CarryStep(carry, display, 44.0f, false, -100.0f, 0.0f, 3);
    EXPECT_FLOAT_EQ(pose.position.x, display.x + (108.0f - display.x) * 0.1f);
    EXPECT_FLOAT_EQ(pose.position.y, display.y + (10.0f - display.y) * 0.1f + 2.6f);

    // A boss left of centre: the line comes from the right, the carry point 64 behind its x.
    AquaMoleRules::Carry left;
    left.target = {100.0f, 0.0f, 0.0f};
    AquaMoleRules::CarryStep(left, {100.0f, 0.0f, 0.0f}, 181.0f, true, -100.0f, 0.0f, 1);
    EXPECT_FALSE(left.carried) << "117 - 16 is not yet past 100";
    pose = AquaMoleRules::CarryStep(left, {100.0f, 0.0f, 0.0f}, 179.0f, true, -100.0f, 0.0f, 2);
    EXPECT_TRUE(left.carried);
    EXPECT_FLOAT_EQ(pose.position.x, 100.0f + 15.0f * 0.1f);
    EXPECT_GT(pose.scale.x, 0.0f) << "the squish never mirrors the display";
}
