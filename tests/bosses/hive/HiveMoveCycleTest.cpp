// The hive boss's move choice: the table's names, the cooldown edge, the hit window's bypass of
// the general cooldown, no repeat, the bop reaction and how anger ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bosses/hive/HiveMoveCycle.hpp"

namespace hive_move_cycle_test {

using namespace HiveMoveCycle;

// Builds a table row without going through LoadTable. The name is derived from the move, so the
// two agree, and a row made with the defaults is bound both by the general cooldown and by its own
// cooldown of 10. Condition lists and the allowed flags are left for the test to fill in.
HiveZiroveState State(Move move, bool general = true, float cooldown = 10.0f)
{
    HiveZiroveState s;
    s.move = move;
    s.CoroutineName = std::string(NameOf(move));
    s.UsesGeneralCooldown = general;
    s.Cooldown = cooldown;
    return s;
}

const Cycle::Evaluate kAllHold = [](Condition) { return true; };
// First and NoExtra take the place of the random draws in Choose: one picks entry 0 of the
// candidates, the other answers 0 whatever its bounds, so a result follows from table, clock and
// hits alone.
int First(int) { return 0; }
int NoExtra(int, int) { return 0; }

TEST(HiveMoveCycleTest, TheTableKeepsKnownNamesAndDropsARecordNamingNothing)
{
    const std::optional<engine::Value> v = engine::Value::Parse(R"([
        {"CoroutineName": "FlightCor", "ConditionNames": ["IsWalkingOnGround", "IsZerarFree"]},
        {"CoroutineName": "SleepCor"},
        {"CoroutineName": "NetCatchCor", "ConditionNames": ["IsPlayerInNetRange", "IsHungry"]},
        {"CoroutineName": "DirtballCor", "UsesGeneralCooldown": false, "Cooldown": 300,
         "AllowedAsBopReaction": true, "AsBopReactionConditionNames": ["IsDirtAbove"]}
    ])");
    ASSERT_TRUE(v);
    const std::vector<HiveZiroveState> table = LoadTable(*v);
    // SleepCor is dropped for its own name, NetCatchCor for an unknown name among its conditions:
    // one such condition costs the whole record, since keeping the move without it would make it
    // easier to choose.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].move, Move::FlightCor);
    EXPECT_EQ(table[0].ConditionNames, (std::vector<Condition>{Condition::IsWalkingOnGround, Condition::IsZerarFree}));
    EXPECT_EQ(table[1].move, Move::DirtballCor);
    EXPECT_FALSE(table[1].UsesGeneralCooldown);
    EXPECT_FLOAT_EQ(table[1].Cooldown, 300.0f);
    EXPECT_EQ(table[1].AsBopReactionConditionNames, std::vector<Condition>{Condition::IsDirtAbove});
    // A default Value, which is no array, gives an empty table instead of an error.
    EXPECT_TRUE(LoadTable(engine::Value()).empty());
}

TEST(HiveMoveCycleTest, AMoveWithCooldownTenEndedAt500IsACandidateFrom511)
{
    struct Case {
        int clock;
        bool candidate;
    };
    // The comparison is strict: at 510 exactly 10 steps have passed and the move is still held
    // back, at 511 it's 11 and the move qualifies. The row is outside the general cooldown, so
    // only its own one is measured.
    for (const Case c : {Case{505, false}, Case{510, false}, Case{511, true}, Case{600, true}}) {
        Cycle cycle;
        cycle.m_States = {State(Move::BoomerangCor, false)};
        cycle.m_ChooseMoveTimer = 500;
        cycle.OnStateEnd(Move::BoomerangCor, false);
        cycle.m_ChooseMoveTimer = c.clock;
        EXPECT_EQ(cycle.Candidates(kAllHold).size(), c.candidate ? 1u : 0u) << c.clock;
    }
}

TEST(HiveMoveCycleTest, AHeroHitLetsMovesThroughTheGeneralCooldownForFiftySteps)
{
    Cycle cycle;
    cycle.m_States = {State(Move::FlightCor)};
    cycle.m_NextCooldown = 200;
    for (int i = 0; i < 60; ++i) cycle.Tick(false);
    EXPECT_TRUE(cycle.Candidates(kAllHold).empty());
    cycle.OnHit(false, true);
    EXPECT_EQ(cycle.Candidates(kAllHold).size(), 1u);
    // The hit came at clock 60. At 109 the window is still open and the tick to 110 closes it,
    // while the general cooldown runs on unchanged underneath.
    for (int i = 0; i < 49; ++i) cycle.Tick(false);
    EXPECT_EQ(cycle.Candidates(kAllHold).size(), 1u);
    cycle.Tick(false);
    EXPECT_TRUE(cycle.Candidates(kAllHold).empty());
    // The general cooldown itself ends strictly after clock 0 + 200.
    for (int i = 0; i < 90; ++i) cycle.Tick(false);
    EXPECT_EQ(cycle.m_ChooseMoveTimer, 200);
    EXPECT_TRUE(cycle.Candidates(kAllHold).empty());
    cycle.Tick(false);
    EXPECT_EQ(cycle.Candidates(kAllHold).size(), 1u);
}

TEST(HiveMoveCycleTest, NoGeneralMoveRepeatsButAMoveWithoutItMayAndKeepsTheExclusion)
{
    Cycle cycle;
    cycle.m_States = {State(Move::FlightCor, true, 0.0f), State(Move::DirtballCor, false, 0.0f)};
    cycle.m_ChooseMoveTimer = 1000;
    cycle.m_NextCooldown = 0;
    ASSERT_EQ(cycle.Choose(kAllHold, First, NoExtra), 0);   // flight
    // Even a cooldown of zero needs the clock to move on, because the comparison is strict.
    cycle.m_ChooseMoveTimer += 5;
    EXPECT_EQ(cycle.Candidates(kAllHold), std::vector<int>{1});
    ASSERT_EQ(cycle.Choose(kAllHold, First, NoExtra), 1);   // dirt ball, outside the rule
    cycle.m_ChooseMoveTimer += 5;
    // Choosing the dirt ball neither bars it from coming again nor takes flight's place as the
    // excluded move.
    EXPECT_EQ(cycle.Candidates(kAllHold), std::vector<int>{1});   // flight still excluded
    EXPECT_EQ(cycle.Choose(kAllHold, First, NoExtra), 1);
}

TEST(HiveMoveCycleTest, TwoQuickBopsGiveAReactionEvenUnderCooldownAndRepeat)
{
    struct Case {
        int gap;
        bool reaction;
    };
    // A second bop counts with the first up to 49 steps later. At 50 it starts a new pair, so the
    // count is 1 and not 2.
    for (const Case c : {Case{10, true}, Case{49, true}, Case{50, false}}) {
        Cycle cycle;
        HiveZiroveState net = State(Move::NetCatchCor);
        net.AllowedAsBopReaction = true;
        cycle.m_States = {net};
        // The net is the previous move and the general cooldown is far from over, so a choice can
        // only come about through the bop reaction.
        cycle.m_Previous = 0;
        cycle.m_NextCooldown = 10000;
        cycle.m_LastMoveFrame = 0;
        cycle.OnHit(true, true);
        for (int i = 0; i < c.gap; ++i) cycle.Tick(false);
        cycle.OnHit(true, true);
        EXPECT_EQ(cycle.m_BoppedCount, c.reaction ? 2 : 1) << c.gap;
        EXPECT_EQ(cycle.Choose(kAllHold, First, NoExtra).has_value(), c.reaction) << c.gap;
        if (c.reaction) {
            // Choosing the reaction uses up the pair, so the same two bops can't set off a second
            // one.
            EXPECT_EQ(cycle.m_BoppedCount, 0);
        }
    }
}

TEST(HiveMoveCycleTest, AngerEndsAfter326MoveFreeStepsOrTheSecondMoveEnd)
{
    Cycle idle;
    idle.m_Angry = true;
    for (int i = 0; i < 325; ++i) EXPECT_FALSE(idle.Tick(false));
    EXPECT_TRUE(idle.m_Angry);
    // Tick answers true on the very step that ends the anger, here the 326th, and false on those
    // before.
    EXPECT_TRUE(idle.Tick(false));
    EXPECT_FALSE(idle.m_Angry);

    Cycle busy;   // steps with a move running do not count
    busy.m_Angry = true;
    for (int i = 0; i < 400; ++i) busy.Tick(true);
    EXPECT_TRUE(busy.m_Angry);

    Cycle ends;
    ends.m_States = {State(Move::FlightCor), State(Move::NetCatchCor)};
    ends.m_Angry = true;
    ends.m_ChooseMoveTimer = 300;
    ends.OnStateEnd(Move::FlightCor, false);
    // The end of an angry move pushes the clock on by 50, but the start of the general cooldown is
    // stamped with the 300 from before the jump, so 50 steps of it are already spent.
    EXPECT_EQ(ends.m_ChooseMoveTimer, 350);
    EXPECT_EQ(ends.m_LastMoveFrame, 300);
    // All rows are set back to -200, not just the one that ended: at clock 350 that is 550 steps
    // ago, so a cooldown of 10 holds none of them up.
    for (const HiveZiroveState& s : ends.m_States) EXPECT_EQ(s.m_LastUseFrame, -200);
    EXPECT_TRUE(ends.m_Angry);
    ends.OnStateEnd(Move::NetCatchCor, true);   // after a catch: no restart of the general cooldown
    EXPECT_EQ(ends.m_LastMoveFrame, 300);
    EXPECT_FALSE(ends.m_Angry);
}

TEST(HiveMoveCycleTest, WhileAngryOnlyMovesAllowedWhenAngryAndWithTheirConditionsQualify)
{
    Cycle cycle;
    HiveZiroveState flight = State(Move::FlightCor, false, 0.0f);
    flight.AllowedWhenAngry = true;
    flight.ConditionNames = {Condition::IsZerarFree};
    cycle.m_States = {flight, State(Move::BoomerangCor, false, 0.0f)};
    // With zero cooldowns and the clock at 100 both rows are ready, so whatever drops out below
    // does so because of anger or a condition.
    cycle.m_ChooseMoveTimer = 100;
    cycle.m_Angry = true;
    EXPECT_EQ(cycle.Candidates(kAllHold), std::vector<int>{0});
    EXPECT_TRUE(cycle.Candidates([](Condition c) { return c != Condition::IsZerarFree; }).empty());
    cycle.m_Angry = false;
    EXPECT_EQ(cycle.Candidates(kAllHold), (std::vector<int>{0, 1}));
}

TEST(HiveMoveCycleTest, AForcedMoveReplacesADrawnChoiceButNotABopReaction)
{
    struct Case {
        const char* what;
        bool bops;
        bool forcedAnswers;
        int want;
    };
    const Case cases[] = {{"forced and available", false, true, 2},
                          {"forced but unavailable", false, false, 0},
                          {"bop reaction", true, true, 1}};
    for (const Case& c : cases) {
        Cycle cycle;
        cycle.m_States = {State(Move::FlightCor), State(Move::NetCatchCor), State(Move::DirtballCor)};
        cycle.m_States[1].AllowedAsBopReaction = true;
        cycle.m_ChooseMoveTimer = 500;
        cycle.m_NextCooldown = 10;
        if (c.bops) {
            // Two hits with no tick between them are a gap of 0, which is enough for a reaction.
            cycle.OnHit(true, true);
            cycle.OnHit(true, true);
        }
        // An empty answer means the forced move isn't available, and the drawn choice then stands.
        // In the bop case the function would answer 2, yet the reaction in row 1 wins.
        std::function<std::optional<int>()> forced = [&c]() -> std::optional<int> {
            if (c.forcedAnswers) return 2;
            return std::nullopt;
        };
        // The draw picks the bop candidate's only entry or the first regular one.
        EXPECT_EQ(cycle.Choose(kAllHold, First, NoExtra, forced), c.want) << c.what;
        // However the move was picked, its row is stamped with the clock at the moment of choice.
        EXPECT_EQ(cycle.m_States[static_cast<size_t>(c.want)].m_LastUseFrame, 500) << c.what;
    }
}

} // namespace hive_move_cycle_test
