// The gem values a total splits into, the gem suck's spiral and spawning, and the banked-gems
// tally's counting, states and blinking.
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "bosses/molethief/FloatingBankedGemsTally.hpp"
#include "bosses/molethief/HooverGemEffect.hpp"
#include "bosses/molethief/RandomGemSequence.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"

namespace {

using Enemies::Mole_Thief::HooverGem;
using Enemies::Mole_Thief::HooverGemEffect;

// Uses the sequence up, so a test that also wants GetLength() reads it first.
std::vector<int> Drain(RandomGemSequence& sequence)
{
    std::vector<int> values;
    while (!sequence.IsFinished()) values.push_back(sequence.GetNextGem());
    return values;
}

TEST(RandomGemSequenceTest, TotalsSplitIntoGemsThatAddUpExactly)
{
    struct Case {
        int total;
        // The values a total may be made of. For 0 the set is empty, so a single gem would fail; a
        // gem larger than the total is ruled out too, such as a 10 in 7.
        std::set<int> allowed;
    };
    const Case cases[] = {{0, {}}, {1, {1}}, {7, {1, 5}}, {49, {1, 5, 10}}, {499, {1, 5, 10, 50, 100}}, {1000, {1, 5, 10, 50, 100}}};
    for (const Case& c : cases) {
        // The split is drawn, so each total is tried with several seeds: the gems may differ, the
        // sum may not.
        for (int seed = 0; seed < 5; ++seed) {
            engine::Random::InitState(seed);
            RandomGemSequence sequence(c.total, RandomGemSequence::DefaultWeights());
            const int length = sequence.GetLength();
            const std::vector<int> values = Drain(sequence);
            EXPECT_EQ(static_cast<int>(values.size()), length);
            EXPECT_EQ(std::accumulate(values.begin(), values.end(), 0), c.total) << c.total;
            for (int v : values) EXPECT_TRUE(c.allowed.count(v)) << v << " in a total of " << c.total;
        }
    }
    RandomGemSequence empty(0, RandomGemSequence::DefaultWeights());
    EXPECT_TRUE(empty.IsFinished());
    EXPECT_EQ(empty.GetLength(), 0);
}

TEST(RandomGemSequenceTest, ATableWithoutOnesStillAddsUpWithOneGemsForTheRest)
{
    // 23 from 5s and 10s leaves a rest no entry fits: it comes as 1-gems instead of a throw.
    RandomGemSequence sequence(23, {{10, 5}, {5, 5}});
    const std::vector<int> values = Drain(sequence);
    EXPECT_EQ(std::accumulate(values.begin(), values.end(), 0), 23);
    EXPECT_EQ(std::count(values.begin(), values.end(), 1), 3);
    // With an empty table the rest is the whole total, so 4 becomes four 1-gems.
    RandomGemSequence none(4, {});
    EXPECT_EQ(none.GetLength(), 4);
}

class GemSuckTest : public engine::test::WorldTest {};

TEST_F(GemSuckTest, AGemA100AwayReachesTheTargetOnItsTwentyThirdStep)
{
    HooverGem& gem = world.CreateObject("gem").AddComponent<HooverGem>();
    gem.Init({100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 5);
    // The spiral's radius starts as the distance from the start to the target.
    EXPECT_FLOAT_EQ(gem.radius, 100.0f);
    int steps = 0;
    while (!gem.IsFinished() && steps < 100) {
        gem.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 23);
    EXPECT_NEAR(gem.GetObject().Position().x, 0.0f, 1e-4f);
}

TEST_F(GemSuckTest, TwoOriginsSpawnEverySecondStepAndReportEveryGem)
{
    // The effect makes its gems from the template of this name, so it has to be registered before
    // the first spawn.
    engine::Templates::Register(std::string(HooverGem::kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<HooverGem>();
    });
    // The sequences are drawn in Init, so the seed comes before it.
    engine::Random::InitState(3);
    HooverGemEffect effect;
    int spawned = 0, caught = 0, spawnCalls = 0;
    std::vector<int> spawnSteps;
    const float seconds = effect.Init({{0, 100, 0}, {0, -100, 0}}, {0, 0, 0}, {400, 100}, RandomGemSequence::DefaultWeights(),
                                      [&](int v) { spawned += v; ++spawnCalls; }, [&](int v) { caught += v; });
    // The origins spawn side by side, so the longer sequence sets the time: 0.04 s for each of its
    // gems, which is two steps of 0.02 s.
    const int longer = std::max(effect.spawnData[0].gemSequence.GetLength(), effect.spawnData[1].gemSequence.GetLength());
    EXPECT_FLOAT_EQ(seconds, static_cast<float>(longer) * 0.04f);
    for (int step = 1; step <= 4; ++step) {
        // Comparing the call count before and after lists a step once, even when both origins
        // spawn a gem on it.
        const int before = spawnCalls;
        effect.OnFixedUpdate();
        if (spawnCalls > before) spawnSteps.push_back(step);
    }
    EXPECT_EQ(spawnSteps, (std::vector<int>{2, 4}));   // every second step, from the second
    // Spawning ends before the last gems arrive, so the effect is run on until it reports itself
    // finished. By then both sums must be 400 + 100.
    for (int i = 0; i < 2000 && !effect.IsFinished(); ++i) effect.OnFixedUpdate();
    EXPECT_TRUE(effect.IsFinished());
    EXPECT_EQ(spawned, 500);
    EXPECT_EQ(caught, 500);

    // No origins means no time and a finished effect straight away, so a caller waiting for it
    // isn't held up; the empty callbacks have no gem to report.
    HooverGemEffect nothing;
    EXPECT_FLOAT_EQ(nothing.Init({}, {}, {}, RandomGemSequence::DefaultWeights(), {}, {}), 0.0f);
    EXPECT_TRUE(nothing.IsFinished());
}

class BankedGemsTallyTest : public engine::test::WorldTest {
protected:
    FloatingBankedGemsTally& Tally(int value)
    {
        engine::SceneObject& object = world.CreateObject("tally");
        FloatingBankedGemsTally& tally = object.AddComponent<FloatingBankedGemsTally>();
        tally.Init(value, {0.0f, 23.0f, 0.0f});
        return tally;
    }
};

TEST_F(BankedGemsTallyTest, TheCountTicksUpToTheTotalAndNeverPast)
{
    struct Case {
        int value;
        int perTick;
        int ticks;
    };
    // For 1000, 22 ticks of 45 make 990 and the 23rd adds the last 10, so the final tick is cut to
    // fit. Small totals go up by at least 1 a tick, or they would not finish.
    for (const Case& c : {Case{10, 1, 10}, Case{1000, 45, 23}, Case{1, 1, 1}, Case{22, 1, 22}}) {
        FloatingBankedGemsTally& tally = Tally(c.value);
        EXPECT_EQ(tally.valueIncreasePerTallyStep, c.perTick);
        EXPECT_EQ(tally.Label(), "+0");
        // Runs for as long as the state is TALLY, with the limit for a count that sticks, and
        // checks after every tick that the total isn't passed.
        for (int i = 0; i < 1000 && tally.CurState() == FloatingBankedGemsTally::STATE::TALLY; ++i) {
            tally.Step();
            EXPECT_LE(tally.CurrentValue(), c.value);
        }
        EXPECT_EQ(tally.tallyTicks, c.ticks) << c.value;
        EXPECT_EQ(tally.Label(), "+" + std::to_string(c.value));
    }
}

TEST_F(BankedGemsTallyTest, TheChestShutsFloatsOffBlinkingAndIsGone)
{
    FloatingBankedGemsTally& tally = Tally(10);
    engine::SceneObject& chest = tally.GetObject().CreateChild("chest");
    tally.chestSprite = &chest.AddComponent<engine::SpriteRenderer>();
    // Tells whether the object still exists without touching it. The tally reference is of no use
    // once the object has been removed.
    engine::Handle<engine::SceneObject> alive = &tally.GetObject();
    using S = FloatingBankedGemsTally::STATE;
    std::vector<S> seen;
    std::string shownDuringFloat;
    for (int i = 0; i < 500; ++i) {
        tally.Step();
        // Notes a state when it changes, so the list shows the order of the states and not how
        // long they last.
        if (seen.empty() || seen.back() != tally.CurState()) seen.push_back(tally.CurState());
        const bool floating = tally.CurState() == S::FLOAT_OFF;
        // Twenty steps, one character for each: three full rounds of four hidden and two shown,
        // then the first two hidden steps of a fourth.
        if (floating && tally.stateTimerFrames >= 42 && tally.stateTimerFrames <= 61) shownDuringFloat += tally.ChestShown() ? 'o' : '.';
        // Leaves the loop before another step, because the tally is about to be removed and must
        // not be used after that. The StepFixed below lets the removal happen.
        if (floating && tally.stateTimerFrames > 61) break;
    }
    StepFixed();
    EXPECT_FALSE(alive) << "removed after step 61 of the float";
    EXPECT_EQ(seen, (std::vector<S>{S::TALLY, S::SHOW_TALLY_RESULT, S::SHUT, S::HOLD_SHUT, S::FLOAT_OFF}));
    // Steps 42 to 61 of the float: hidden 4, shown 2, and again.
    EXPECT_EQ(shownDuringFloat, "....oo....oo....oo..");
}

} // namespace
