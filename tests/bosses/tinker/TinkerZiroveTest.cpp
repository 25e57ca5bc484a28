// The tinker boss: which hatch move may come next and the weighted draw, the start move, the
// scoop's weight cut, the ship-attack queue and its half-health rebuild, the zirovemare health and
// bar slots, the table checks at load, the pause-aware waits in steps, and the hit rules on the
// template-built boss.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bosses/BossesInstall.hpp"
#include "bosses/tinker/TinkerDeck.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerProjectiles.hpp"
#include "bosses/tinker/TinkerRidur.hpp"
#include "bosses/tinker/TinkerRules.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PlatformEffector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/StoppableCoroutine.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "save/DifficultySettings.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/FlameThrower.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "tests/foundation/assets/PoolTestSupport.hpp"

namespace {

using TinkerRules::HatchKind;
using TinkerRules::Move;
using TinkerRules::SubmarineMove;

// Builds a hatch move for the tests. Fields not set here, such as Scoopable and Kinematic, keep
// the defaults of Move, so a test that needs them sets them on the record afterwards. The default
// weight of 100 lets a plain M("A") take part in a draw.
Move M(const char* name, HatchKind type = HatchKind::Floor, int weight = 100, bool preventSubmerged = false, bool inTest = false)
{
    Move m;
    m.Coroutine = name;
    m.HatchType = type;
    m.Weight = weight;
    m.PreventDuringSubmerged = preventSubmerged;
    m.IncludeInTest = inTest;
    return m;
}

// Builds a ship attack. The four flags are plain bools side by side, so their order matters: after
// half, before half, needs a pipe, in test mode. A record with both half-health flags set is not
// barred from either half; the queue test below relies on that with its missiles.
SubmarineMove S(const char* name, int times = 1, bool after = false, bool before = false, bool pipe = false, bool inTest = false)
{
    SubmarineMove s;
    s.Coroutine = name;
    s.TimesPerWave = times;
    s.OnlyAfterHalfHealth = after;
    s.OnlyBeforeHalfHealth = before;
    s.RequiresPipe = pipe;
    s.IncludeInTest = inTest;
    return s;
}

} // namespace

// Runs IsLegalMove over a table in which a row changes the candidate, the state flags or the
// current move. The rows cover three separate reasons to allow a repeat: the caller allows it, the
// ship is submerged, or test mode is on.
TEST(TinkerRulesTest, LegalityFollowsSubmergedTestModeAndRepeats)
{
    const Move floor = M("A");
    const Move window = M("W", HatchKind::Window);
    const Move both = M("B", HatchKind::Both);
    const Move barred = M("P", HatchKind::Floor, 100, true);
    const Move tested = M("T", HatchKind::Floor, 100, false, true);
    // Same routine name as floor but a different record. The last row expects it to count as
    // another move, so the rule against repeats compares the address of the record and not its
    // Coroutine text.
    const Move twin = M("A");
    struct Case {
        const char* what;
        const Move* move;
        bool allowRepeat, submerged, testMode;
        // The move that has just run; nullptr stands for no move so far, in which case the rule
        // against repeats has nothing to compare with.
        const Move* current;
        bool legal;
    };
    const Case cases[] = {
        {"a fresh move", &floor, false, false, false, &window, true},
        {"no move follows itself", &floor, false, false, false, &floor, false},
        {"a repeat when allowed", &floor, true, false, false, &floor, true},
        {"submerged: a floor move may repeat", &floor, false, true, false, &floor, true},
        {"submerged: no window move", &window, false, true, false, nullptr, false},
        {"submerged: no Both move", &both, false, true, false, nullptr, false},
        {"submerged: barred floor move", &barred, false, true, false, nullptr, false},
        {"not submerged: the barred move is fine", &barred, false, false, false, nullptr, true},
        {"test mode: unflagged out", &floor, false, false, true, nullptr, false},
        {"test mode: flagged may repeat", &tested, false, false, true, &tested, true},
        {"another record of the same routine may follow", &floor, false, false, false, &twin, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TinkerRules::IsLegalMove(*c.move, c.allowRepeat, c.submerged, c.testMode, c.current), c.legal);
    }
}

// Checks the weighted draw by frequency. Weights of 100, 300 and 0 should give about 2000, 6000
// and exactly 0 of the 8000 draws, and a list with no weight to draw from gives -1 in place of an
// index.
TEST(TinkerRulesTest, WeightsDrawInProportionAndZeroNeverWins)
{
    // A fixed seed makes the counts the same from run to run, so the tolerance below cannot fail
    // now and then by chance.
    engine::Random::InitState(3);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 8000; ++i) {
        const int d = TinkerRules::DrawByWeight({100, 300, 0});
        // Has to come before the count: a draw of -1 would otherwise write in front of the array.
        ASSERT_GE(d, 0);
        ++counts[d];
    }
    EXPECT_EQ(counts[2], 0);
    // The ratio of the second weight to the first is 300 / 100 = 3. The cast keeps the division
    // from being cut to a whole number, which would hide a drift.
    EXPECT_NEAR(static_cast<double>(counts[1]) / counts[0], 3.0, 0.25);
    EXPECT_EQ(TinkerRules::DrawByWeight({}), -1);
    EXPECT_EQ(TinkerRules::DrawByWeight({0, 0}), -1);
}

// Halving goes through a round to the nearest even number: 3 gives 1.5 and so 2, 5 gives 2.5 and
// so 2, 7 gives 3.5 and so 4. A weight of 1 would give 0.5 and so 0, which the floor lifts back to
// 1; without it the move could no longer be drawn.
TEST(TinkerRulesTest, ScoopHalvesToTheNearestEvenWithAFloorOfOne)
{
    for (auto [before, after] : std::vector<std::pair<int, int>>{{100, 50}, {3, 2}, {2, 1}, {1, 1}, {5, 2}, {7, 4}}) {
        SCOPED_TRACE(before);
        EXPECT_EQ(TinkerRules::ScoopedWeight(before), after);
    }
}

// The bar has one slot for two points of health, with halves rounded to the even number. The first
// argument gives perm and the second gives permWithoutZirovemare: 15 / 2 = 7.5 becomes 8, while 10
// / 2 is 5 with nothing to round.
TEST(TinkerRulesTest, ZirovemareHealthAndBarSlotsRoundHalvesToEven)
{
    const float full = 10.0f * TinkerRules::kZirovemareHealthFactor;
    EXPECT_FLOAT_EQ(full, 15.0f);
    const TinkerRules::BarSlots slots = TinkerRules::HealthBarSlots(full, 10.0f);
    EXPECT_EQ(slots.perm, 8);   // 7.5 goes to 8
    EXPECT_EQ(slots.permWithoutZirovemare, 5);
    EXPECT_EQ(TinkerRules::HealthBarSlots(13.0f, 13.0f).perm, 6);   // 6.5 goes to 6
    // The half-health border belongs to the lower half: 5 of 10 already counts, 5.5 does not. The
    // ship queue test further down sets the health to exactly half and depends on this.
    EXPECT_TRUE(TinkerRules::AtHalfHealth(5.0f, 10.0f));
    EXPECT_FALSE(TinkerRules::AtHalfHealth(5.5f, 10.0f));
}

// FilterSubmarineMoves takes the list, then test mode, then whether the room has a pipe. Two pipe
// attacks vanish without a pipe and both stay with one; in test mode a record stays if it is
// flagged for it, so the dive stays and the slam goes.
TEST(TinkerRulesTest, ShipAttacksNeedingAPipeLeaveAPipelessRoomAndTestModeFilters)
{
    const std::vector<SubmarineMove> all = {S("FlamePipesCor", 1, false, false, true), S("BombsPipesCor", 1, false, false, true)};
    EXPECT_TRUE(TinkerRules::FilterSubmarineMoves(all, false, false).empty());
    EXPECT_EQ(TinkerRules::FilterSubmarineMoves(all, false, true).size(), 2u);
    const std::vector<SubmarineMove> mixed = {S("DiveCor", 1, false, false, false, true), S("SlamCor")};
    const auto tested = TinkerRules::FilterSubmarineMoves(mixed, true, false);
    ASSERT_EQ(tested.size(), 1u);
    EXPECT_EQ(tested[0].Coroutine, "DiveCor");
}

// The queue holds indices into the move table, not the moves themselves. The two flags after the
// table say whether the boss is at half health and whether an after-half attack must lead. The
// queue is shuffled, so the checks run over 30 draws and test what must hold in whatever order
// comes out.
TEST(TinkerRulesTest, TheQueueRepeatsEachAttackAndPutsAnAfterHalfAttackFirstWhenForced)
{
    const std::vector<SubmarineMove> moves = {S("SlamCor", 2, false, true), S("FlameHatchesCor", 1), S("DiveCor", 1, true),
                                              S("MissilesCor", 3, true, true)};
    engine::Random::InitState(11);
    for (int round = 0; round < 30; ++round) {
        // Above half: the slam (twice in a row), the flames and the both-flagged missiles (three times).
        const auto above = TinkerRules::CreateSubmarineQueue(moves, false, false);
        // Counts how often an index turns up. Index 2, the dive, must be missing altogether, as a
        // key with any count would make the maps differ.
        std::map<int, int> n;
        for (int i : above) ++n[i];
        EXPECT_EQ(n, (std::map<int, int>{{0, 2}, {1, 1}, {3, 3}}));
        // Equal neighbours are allowed for the records that run more than once in a wave: 0 with
        // two runs and 3 with three. The flames at index 1 run once, so finding them next to
        // themselves would mean a wrong repeat.
        for (size_t i = 1; i < above.size(); ++i) {
            if (above[i] != above[i - 1]) continue;
            EXPECT_TRUE(above[i] == 0 || above[i] == 3);
        }
        // At half with the forced start: an after-half record leads (the dive or the missiles).
        const auto half = TinkerRules::CreateSubmarineQueue(moves, true, true);
        // Stops here on an empty queue, because calling front() on an empty vector is undefined.
        ASSERT_FALSE(half.empty());
        EXPECT_TRUE(half.front() == 2 || half.front() == 3);
        for (int i : half) EXPECT_NE(i, 0) << "the before-half slam is out at half health";
    }
    // A table holding nothing but an after-half attack has nothing to offer above half health, and
    // the result is an empty queue, not an attack used too early.
    EXPECT_TRUE(TinkerRules::CreateSubmarineQueue({S("DiveCor", 1, true)}, false, false).empty());
}

// HasShipAttackAtEveryHealth returns true exactly when no gap is logged. The rows give it tables
// that leave one half, both halves, or both halves of a room without a pipe uncovered, and list
// the text that must name the gap.
TEST(TinkerRulesTest, AShipTableWithNothingForSomeHealthIsNamedAsItLoads)
{
    struct Case {
        const char* what;
        std::vector<SubmarineMove> moves;
        bool testMode;
        std::vector<std::string> gaps;   // the logged gaps
    };
    const Case cases[] = {
        {"one for every health", {S("FlameHatchesCor")}, false, {}},
        {"either side of half", {S("SlamCor", 1, false, true), S("DiveCor", 1, true)}, false, {}},
        {"nothing after half", {S("SlamCor", 1, false, true)}, false, {"at or under half health"}},
        {"nothing before half", {S("DiveCor", 1, true)}, false, {"over half health"}},
        {"only pipe attacks", {S("FlamePipesCor", 1, false, false, true)}, false,
         {"over half health in a room without a pipe", "at or under half health in a room without a pipe"}},
        {"test mode leaves nothing", {S("FlameHatchesCor")}, true, {"over half health", "at or under half health"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture in each pass, opened before the call, so messages from an earlier row
        // are not counted in this one.
        engine::LogCapture log;
        EXPECT_EQ(TinkerRules::HasShipAttackAtEveryHealth(c.moves, c.testMode, "test"), c.gaps.empty());
        std::vector<std::string> errors;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.text.find("the ship attack table has nothing") != std::string::npos) errors.push_back(line.text);
        }
        // The count matters next to the text search: "over half health" is also found inside the
        // longer line about a room without a pipe, so the search alone could accept a wrong or
        // extra message.
        EXPECT_EQ(errors.size(), c.gaps.size());
        for (const std::string& gap : c.gaps) {
            const bool named = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(gap) != std::string::npos; });
            EXPECT_TRUE(named) << gap;
        }
    }
}

// Feeds the table readers small JSON texts. It pins what a reader drops, what it fills in when a
// key is missing, and which tables HasDrawableMove refuses because a draw from them would get
// stuck.
TEST(TinkerRulesTest, TablesAreCheckedAsTheyLoad)
{
    const std::vector<std::string_view> routines = {"ThrowSpannerCor", "WalkAroundShipCor"};
    // The second record names a routine outside the allowed list and is dropped, so the third one
    // ends up at index 1. Its hatchType 2 is read as Both, and the keys it leaves out show the
    // defaults: it can be interrupted and has a minimum of 8 above the lava.
    const engine::Value v = *engine::Value::Parse(R"([{"coroutine": "ThrowSpannerCor", "weight": 300},
        {"coroutine": "NoSuchRoutine"}, {"coroutine": "WalkAroundShipCor", "hatchType": 2, "scoopable": true}])");
    const auto moves = TinkerRules::ReadMoves(v, routines, "test");
    ASSERT_EQ(moves.size(), 2u) << "a record naming no routine is dropped";
    EXPECT_EQ(moves[0].Weight, 300);
    EXPECT_EQ(moves[1].HatchType, HatchKind::Both);
    EXPECT_TRUE(moves[1].Scoopable);
    EXPECT_TRUE(moves[1].CanInterrupt);
    EXPECT_EQ(moves[1].MinDistAboveLavaIfSubmerged, 8);
    EXPECT_TRUE(TinkerRules::HasDrawableMove(moves, false, "test"));
    // One move cannot follow itself, and zero weights draw nothing.
    EXPECT_FALSE(TinkerRules::HasDrawableMove({M("A")}, false, "test"));
    EXPECT_FALSE(TinkerRules::HasDrawableMove({M("A", HatchKind::Floor, 0), M("B", HatchKind::Floor, 0)}, false, "test"));
    // A single move is enough in test mode, since a flagged move may follow itself there. The same
    // table shape was refused above for normal play.
    EXPECT_TRUE(TinkerRules::HasDrawableMove({M("A", HatchKind::Floor, 100, false, true)}, true, "test"));
    const engine::Value ship = *engine::Value::Parse(R"([{"coroutine": "DiveCor", "timesPerWave": 0}, {"coroutine": "Nope"}])");
    const auto attacks = TinkerRules::ReadSubmarineMoves(ship, {"DiveCor"}, "test");
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0].TimesPerWave, 1) << "a wave of 0 is taken as 1";
}

namespace {

// Wraps the boss's wait so that a test can see when it ends. The flag is held by reference across
// the suspension, so the caller's bool must live until the routine has finished or been stopped.
engine::Routine SecondsWait(TinkerZirove& boss, float seconds, bool& done)
{
    co_await boss.WaitForSecondsOrWhilePaused(seconds);
    done = true;
}

class TinkerZiroveTest : public WaterCreaturesTest {
protected:
    // The base fixture goes first because it sets up the world and level used later. The boss
    // templates must be registered before Boss() can build from them, and the random seed is set
    // last so that draws start from the same point in each test.
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        TinkerZirove::RegisterTemplates();
        engine::Random::InitState(5);
    }
    // Builds the boss from its template under the level object. The level is handed to its enemy
    // part before the pending starts run, so start code that looks at the level finds it. The
    // scene object owns the boss; a test that builds several must destroy them itself.
    TinkerZirove& Boss()
    {
        engine::SceneObject& o = engine::Templates::Instantiate(TinkerZirove::kTemplate, {160.0f, 40.0f, 0.0f}, &levelObject);
        TinkerZirove& boss = *o.GetComponent<TinkerZirove>();
        boss.m_Enemy->m_Level = &level;
        world.RunPendingStarts();
        return boss;
    }
    // Steps the world until the flag turns true and returns the number of steps. The flag is a
    // reference, so it is read afresh each time round. A result equal to the limit means that it
    // gave up, which an exact comparison by the caller turns into a failure.
    int StepsUntil(const bool& flag, int limit = 500)
    {
        int steps = 0;
        while (!flag && steps < limit) {
            Step();
            ++steps;
        }
        return steps;
    }
};

} // namespace

// Pins the exact length of the pause-aware wait in steps. At about 50 steps a second, 0.2 s is 10
// steps and the wait takes 11; 0.5 s takes 25, 1 s takes 51 and 3 s takes 151. Attack timings
// elsewhere build on these counts, so a change by one step matters.
TEST_F(TinkerZiroveTest, PauseAwareWaitsLastTheirStepsAndHoldWhilePaused)
{
    TinkerZirove& boss = Boss();
    for (auto [seconds, steps] : std::vector<std::pair<float, int>>{{0.2f, 11}, {0.5f, 25}, {1.0f, 51}, {3.0f, 151}}) {
        SCOPED_TRACE(seconds);
        bool done = false;
        boss.StartRoutine(SecondsWait(boss, seconds, done));
        EXPECT_EQ(StepsUntil(done), steps);
    }
    bool done = false;
    boss.StartRoutine(SecondsWait(boss, 0.2f, done));
    Step(5);
    boss.IsPaused = true;
    Step(40);
    EXPECT_FALSE(done) << "a pause holds the wait";
    boss.IsPaused = false;
    // Five steps ran before the pause, and 5 + 6 = 11 is the same total as for the unbroken 0.2 s
    // wait. The 40 paused steps therefore add nothing and the time already waited is kept.
    EXPECT_EQ(StepsUntil(done), 6);
}

// The first draw hands out the address of m_StartMove, which lies outside the m_Moves table. After
// that the draws come from the table, are never the start move as long as something is legal, and
// do not repeat the current routine.
TEST_F(TinkerZiroveTest, TheFirstMoveIsTheStartMoveThenNoMoveFollowsItself)
{
    TinkerZirove& boss = Boss();
    ASSERT_GE(boss.m_Moves.size(), 2u) << "the shipped table";
    boss.m_TestMode = true;   // the start move is handed out even where it would not be legal
    const TinkerRules::Move* first = boss.GetRandomMove();
    EXPECT_EQ(first, &boss.m_StartMove);
    boss.m_TestMode = false;
    for (int i = 0; i < 200; ++i) {
        boss.m_CurrentMove = boss.GetRandomMove();
        ASSERT_NE(boss.m_CurrentMove, &boss.m_StartMove);
        const TinkerRules::Move* next = boss.GetRandomMove();
        // This compares routine names, which is stricter than the legality rule that compares
        // records. If the shipped table ever lists one routine twice, this line can fail although
        // the draw followed its rule.
        ASSERT_NE(next->Coroutine, boss.m_CurrentMove->Coroutine);
    }
    // Submerged: only floor moves not barred from it.
    boss.m_Submerged = true;
    // The current move is left alone in this loop; that does no harm, as floor moves may repeat
    // while submerged.
    for (int i = 0; i < 200; ++i) {
        const TinkerRules::Move* m = boss.GetRandomMove();
        ASSERT_EQ(m->HatchType, TinkerRules::HatchKind::Floor);
        ASSERT_FALSE(m->PreventDuringSubmerged);
    }
}

// Covers the draw that finds no legal move. The only record is also the current one, so it may not
// follow itself, and the start move is returned in place of a null pointer.
TEST_F(TinkerZiroveTest, ADrawWithNothingLegalFallsBackToTheStartMove)
{
    TinkerZirove& boss = Boss();
    // Uses up the first call, which gives the start move anyway. Without it the checks below would
    // pass even if there were no fallback.
    boss.GetRandomMove();
    boss.m_Moves = {M("ThrowSpannerCor")};
    // Replacing the table has done away with the old records, so the current move must point into
    // the new one before the next draw looks at it.
    boss.m_CurrentMove = &boss.m_Moves[0];
    EXPECT_EQ(boss.GetRandomMove(), &boss.m_StartMove) << "the runner keeps going rather than stopping";
    // An empty table is no different: nothing to draw, so the start move stands in.
    boss.m_CurrentMove = &boss.m_StartMove;
    boss.m_Moves.clear();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boss.GetRandomMove(), &boss.m_StartMove) << "draw " << i;
}

// Spawns the boss with the boss health rule set to 2. Its phase-two health must be 15, which is 10
// raised by the factor of 1.5, and a second Init of the enemy part must not scale the plane's
// health by the rule.
TEST_F(TinkerZiroveTest, ZirovemareRaisesPhaseTwoHealthAndTheSharedScalingSkipsTheBoss)
{
    // Set before the boss is built, so that whatever reads the rule while the boss starts up
    // already sees it.
    rules.on[DifficultySettings::ID::BOSS_HP] = 2.0f;
    TinkerZirove& boss = Boss();
    EXPECT_FLOAT_EQ(boss.m_FullHealth, 15.0f);
    EXPECT_FLOAT_EQ(boss.m_FullHealthWithZirovemare, 10.0f);
    const float before = boss.m_Enemy->m_Health;
    boss.m_Enemy->Init(&level, false);
    EXPECT_FLOAT_EQ(boss.m_Enemy->m_Health, before) << "the plane's health is not doubled";
}

// Sends hits through OnTakeHit against a health of 5. Damage of 1 leaves the boss alive: it marks
// the move as hit and drops the running routine, and asks for the bop animation if the hit was a
// bop. Damage of 5 would kill, and then flag, animation request and routine are all left as they
// were.
TEST_F(TinkerZiroveTest, PhaseTwoHitsInterruptAndALethalHitLeavesTheMoveAlone)
{
    TinkerZirove& boss = Boss();
    boss.PhaseTwo = true;
    boss.m_Enemy->m_Health = 5.0f;
    struct Case {
        float damage;
        bool bopped;
        bool hitFlag;
        bool doBop;
    };
    for (const Case& c : {Case{1.0f, true, true, true}, Case{1.0f, false, true, false}, Case{5.0f, true, false, false}}) {
        SCOPED_TRACE(c.damage);
        boss.m_HitThisMove = false;
        boss.m_DoBopAnim = false;
        boss.m_CurrentMove = &boss.m_Moves[0];
        bool done = false;
        // A ten-second wait stands in for the move. It cannot end by itself during the case, so a
        // cleared m_CurrentMoveCor can come from nothing but the hit.
        boss.m_CurrentMoveCor = StartStoppableRoutine(boss, SecondsWait(boss, 10.0f, done));
        Enemy::TakeHitData hit;
        hit.damage = c.damage;
        hit.bopped = c.bopped;
        boss.OnTakeHit(&hit);
        EXPECT_EQ(boss.m_HitThisMove, c.hitFlag);
        EXPECT_EQ(boss.m_DoBopAnim, c.doBop);
        EXPECT_EQ(boss.m_CurrentMoveCor == nullptr, c.hitFlag) << "a non-lethal hit stops the move";
        // After the lethal hit the routine is still alive and holds a reference to the local flag,
        // so it must be stopped before this pass of the loop ends.
        if (boss.m_CurrentMoveCor) boss.m_CurrentMoveCor->Stop();
        boss.m_CurrentMoveCor.reset();
    }
}

// The only attack in the table needs a pipe and the room has none. With a gap of 0.1 s between
// attacks, 200 steps give the runner many chances, and the attack log must still be empty. Phase
// two itself starts as usual with full health.
TEST_F(TinkerZiroveTest, APipelessRoomStartsNoShipAttackAndTheRunnerLogsItsMoves)
{
    TinkerZirove& boss = Boss();
    boss.m_SubmarineMoves = {S("FlamePipesCor", 1, false, false, true)};
    boss.m_TimeBetweenSubMoves = {0.1f, 0.1f};
    boss.OnPhaseOneEnd();
    RunFrame(0.02);
    Step(200);
    EXPECT_TRUE(boss.m_SubmarineLog.empty());
    EXPECT_TRUE(boss.PhaseTwo);
    EXPECT_FLOAT_EQ(boss.m_Enemy->m_Health, boss.m_FullHealth);
}

// Bounces the boss directly, without a hit. A lava bounce takes 2 health, counts itself and leaves
// the move weights alone; a scoop takes no health and halves the weight of the feet move, leaving
// other weights as they are.
TEST_F(TinkerZiroveTest, ALavaBounceCostsTwoAndAScoopHalvesThePopFeetWeight)
{
    TinkerZirove& boss = Boss();
    boss.PhaseTwo = true;
    boss.m_Enemy->m_PreventDeath = false;
    boss.m_Enemy->m_Harmless = false;
    boss.m_Enemy->m_Health = 6.0f;
    boss.m_Moves = {M("ThrowSpannerCor"), M("PopFeetFromHatchCor", HatchKind::Floor, 3)};
    boss.Bounce(TinkerZirove::BOUNCE_TYPE::LAVA);
    EXPECT_FLOAT_EQ(boss.m_Enemy->m_Health, 4.0f);
    EXPECT_EQ(boss.m_NumLavaBounces, 1);
    EXPECT_TRUE(boss.m_CanBeHurtByLava);
    EXPECT_EQ(boss.m_Moves[1].Weight, 3) << "only a scoop cuts the weight";
    // Starting at 3, three scoops give 2 (from 1.5), then 1, then 1 again because of the floor.
    for (int expected : {2, 1, 1}) {
        boss.Bounce(TinkerZirove::BOUNCE_TYPE::SCOOP);
        EXPECT_EQ(boss.m_Moves[1].Weight, expected);
    }
    EXPECT_FLOAT_EQ(boss.m_Enemy->m_Health, 4.0f) << "a scoop itself takes no health";
    EXPECT_EQ(boss.m_Moves[0].Weight, 100);
}

// Follows two full trips of the boss between hatches through the log. On the first it has no hatch
// to leave; on the second it must enter and close its current hatch before it looks for the next
// one. The log is the witness, so changing these messages breaks the test.
TEST_F(TinkerZiroveTest, TheTransitLogsItsStepsInOrderAndTheMoveStartsAtTheFoundHatch)
{
    TinkerZirove& boss = Boss();
    // The hatches have to stand in the room before OnDelvarEnter, which collects them into
    // m_Hatches. There are two so that the second trip has somewhere else to go.
    for (float x : {64.0f, 192.0f}) engine::Templates::Instantiate("Tinker_hatch", {x, 40.0f, 0.0f}, &levelObject);
    world.RunPendingStarts();
    boss.m_ShaftShakeTime = 0.1f;
    boss.OnDelvarEnter();
    ASSERT_EQ(boss.m_Hatches.size(), 2u);
    engine::LogCapture log;
    // With no ship attacks in the table, nothing locks the hatches or takes part in the log while
    // the hatch moves run.
    boss.m_SubmarineMoves.clear();
    boss.OnPhaseOneEnd();
    // Runs until the second move has begun or 600 passes are over. The start move has no end of
    // its own, so a hit is faked on every 50th pass while it is running; without that the loop
    // would use up its limit with one move logged.
    for (int i = 0; i < 600 && boss.m_MoveLog.size() < 2; ++i) {
        Step();
        RunFrame(0.02);
        // The start move waits to be hit.
        if (boss.m_MoveLog.size() == 1 && boss.m_CurrentMoveCor && i % 50 == 0) boss.m_HitThisMove = true;
    }
    ASSERT_GE(boss.m_MoveLog.size(), 2u);
    EXPECT_EQ(boss.m_MoveLog[0], boss.m_StartMove.Coroutine);
    // The order of the first transit (no hatch yet) and of the second (back in, then out again).
    const std::vector<std::string> order = {"Next Move: FirstMoveCor", "Start HatchMovCor", "No hatch found - pick a random hatch...",
                                            "Found hatch, leaving hatch...", "Do Move: FirstMoveCor", "Next Move: ",
                                            "Start HatchMovCor", "Enter Current Hatch", "Close Current Hatch",
                                            "No hatch found - pick a random hatch...", "Found hatch, leaving hatch...", "Do Move: "};
    size_t at = 0;
    // Matches the expected texts as a subsequence: the index moves on when the awaited text
    // appears, and other lines in between are ignored. The later entries stop after "Next Move: "
    // and "Do Move: " because the second move is drawn at random.
    for (const engine::LogLine& line : log.Lines()) {
        if (at < order.size() && line.text.find(order[at]) != std::string::npos) ++at;
    }
    EXPECT_EQ(at, order.size()) << "stopped before: " << (at < order.size() ? order[at] : std::string());
    ASSERT_NE(boss.m_CurrentHatch, nullptr);
    EXPECT_TRUE(boss.m_CurrentHatch->Occupied);
}

// The links must be installed before the relic side can ask. The hook answers true for one case
// alone, this boss's enemy part before phase two; the same enemy in phase two and a different
// enemy both give false.
TEST_F(TinkerZiroveTest, TheRelicHookTellsThePlanePhaseFromTheSecond)
{
    BossesInstall::InstallLinks();
    TinkerZirove& boss = Boss();
    Enemy& other = MakeEnemy();
    EXPECT_TRUE(RelicLinks::Get().tinkerBeforeSecondPhase(*boss.m_Enemy));
    boss.PhaseTwo = true;
    EXPECT_FALSE(RelicLinks::Get().tinkerBeforeSecondPhase(*boss.m_Enemy));
    EXPECT_FALSE(RelicLinks::Get().tinkerBeforeSecondPhase(other)) << "any other enemy";
}

namespace {

// The boss's room with its drill ship: the ship's deck left of the hero's spot, a hatch and a
// scaffold placed on it, and the lava sea below (which stays where it is).
class TinkerShipFightTest : public TinkerZiroveTest {
protected:
    // Widens the level and moves the room up by 320, away from the world's origin, so code that
    // mixes up room positions and world positions gives results that are visibly off.
    void SetUp() override
    {
        TinkerZiroveTest::SetUp();
        TinkerLavaParts::RegisterTemplates();
        level.m_Width = 33;
        levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 0.0f});
    }
    // Places ship, hatch, scaffold and lava before the boss, so they are all there when the boss
    // starts and when OnDelvarEnter looks for them. The attack table is emptied so that the
    // attacks in a test are the ones it starts itself. Another call overwrites the fixture's
    // pointers, so tests that loop destroy the old pieces first.
    TinkerZirove& Room(engine::Vec3 shipAt = {40.0f, 0.0f, 0.0f})
    {
        ship = engine::Templates::Instantiate(TinkerRidurScript::kTemplate, shipAt, &levelObject).GetComponent<TinkerRidurScript>();
        hatch = engine::Templates::Instantiate("Tinker_hatch", shipAt + engine::Vec3{64.0f, 0.0f, 0.0f}, &levelObject).GetComponent<HatchScript>();
        scaffold = &levelObject.CreateChild("Big_scaffold");
        scaffold->AddComponent<ObjectImporter>();
        lava = engine::Templates::Instantiate(TinkerLava::kTemplate, {0.0f, -120.0f, 0.0f}, &levelObject).GetComponent<TinkerLava>();
        TinkerZirove& boss = Boss();
        boss.m_SubmarineMoves.clear();
        return boss;
    }
    // Looks up an attack by the name used in the tables and calls the member function behind it.
    // at() throws on an unknown name, so a mistyped attack fails the test at once. The routine
    // returned is meant for StartRoutine.
    engine::Routine Attack(TinkerZirove& boss, const char* name) { return (boss.*TinkerZirove::SubmarineRoutines().at(name))(); }
    // Steps as long as the condition holds and returns the number of steps. It calls Step without
    // RunFrame, so tests that also need frames run their own loop. Reaching the limit is not
    // reported; callers check the state or the count afterwards.
    int StepWhile(const std::function<bool()>& condition, int limit = 3000)
    {
        int steps = 0;
        while (condition() && steps < limit) {
            Step();
            ++steps;
        }
        return steps;
    }

    TinkerRidurScript* ship = nullptr;
    HatchScript* hatch = nullptr;
    engine::SceneObject* scaffold = nullptr;
    TinkerLava* lava = nullptr;
};

} // namespace

// Entering the room hangs hatch and scaffold on the ship's container, while the lava and the boss
// stay on the level object. The ship's rest position is taken as 16 up and 2 deep from where it
// was placed. With the plane phase ahead the ship waits 800 up; when that phase is skipped it
// stays where it was put.
TEST_F(TinkerShipFightTest, EnteringPutsTheShipsPiecesOnItAndHidesItHighUntilThePlaneIsDown)
{
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "straight to phase two" : "with the plane");
        TinkerZirove& boss = Room();
        boss.m_SkipIntroAndPhaseOne = skip;
        const engine::Vec3 placed = ship->GetObject().Position();
        const engine::Vec3 hatchAt = hatch->GetObject().Position();
        boss.OnDelvarEnter();
        ASSERT_EQ(boss.m_Ridur, ship);
        EXPECT_EQ(hatch->GetObject().Parent(), ship->m_Container);
        EXPECT_EQ(scaffold->Parent(), ship->m_Container);
        EXPECT_EQ(lava->GetObject().Parent(), &levelObject) << "the sea does not ride the ship";
        EXPECT_EQ(boss.GetObject().Parent(), &levelObject);
        EXPECT_EQ(ship->m_StartPos, (placed + engine::Vec3{0.0f, 16.0f, 2.0f}));
        const engine::Vec3 lift = skip ? engine::Vec3{} : engine::Vec3{0.0f, 800.0f, 2.0f};
        EXPECT_EQ(ship->GetObject().Position(), (placed + lift));
        EXPECT_EQ(hatch->GetObject().Position().y, hatchAt.y + lift.y) << "the hatch went with it";
        EXPECT_EQ(ship->m_Moving, !skip);
        EXPECT_FALSE(ship->IsEnabled()) << "on only in phase two";
        // Hatch and scaffold are not in the list, as they are now children of the ship and go with
        // it. The step that follows gives the destruction time to take effect before the next room
        // is built.
        for (engine::SceneObject* o : {&ship->GetObject(), &lava->GetObject(), &boss.GetObject()}) engine::Destroy(o);
        StepFixed();
    }
}

// Walks through the dive's order: lock the hatches, wait for the boss to be inside, sink, unlock
// at the bottom, stay down, then rise again. The submerged flag outlasts the hatch lock, and this
// is what limits the boss to floor hatches while the ship is down.
TEST_F(TinkerShipFightTest, TheDiveWaitsForTheBossInsideAndLetsItOutOnlyAtTheBottom)
{
    TinkerZirove& boss = Room();
    boss.m_SkipIntroAndPhaseOne = true;
    boss.OnDelvarEnter();
    ship->SetEnabled(true);
    ship->m_WaitBeforeResurface = 1.8f;
    const engine::RoutineHandle dive = boss.StartRoutine(Attack(boss, "DiveCor"));
    // Both flags are checked without a single step in between, so the dive must set them in its
    // first stretch, before its first wait. Otherwise the boss could leave by a hatch in the
    // meantime.
    EXPECT_TRUE(boss.m_Submerged);
    EXPECT_TRUE(boss.m_PreventHatch);
    const engine::Vec3 rest = ship->GetObject().Position();
    Step(100);
    EXPECT_EQ(ship->GetObject().Position().y, rest.y) << "no dive while the boss is out";
    // Plays the part of the hatch runner: the flag tells the attack that the boss is back inside.
    // The 100 steps before it, about two seconds, must not have moved the ship.
    boss.m_LookingForHatch = true;
    const int down = StepWhile([&] { return boss.m_PreventHatch; });
    EXPECT_NEAR(ship->GetObject().Position().y, ship->m_StartPos.y - ship->m_SinkDistance, 1e-3f);
    // More than 25 steps shows that the ship sinks over time and does not jump to its lowest
    // point.
    EXPECT_GT(down, 25);
    EXPECT_TRUE(boss.m_Submerged) << "still down: only floor hatches above the lava";
    EXPECT_TRUE(lava->Rise);
    StepWhile([&] { return boss.IsRunning(dive); });
    EXPECT_FALSE(boss.m_Submerged);
    EXPECT_FALSE(lava->Rise);
    EXPECT_EQ(ship->m_BallsThrown, 1);
    EXPECT_EQ(ship->GetObject().Position(), ship->m_StartPos);
}

// Both attacks lock the hatches as they start and open them after a fixed time, while the attack
// itself goes on. The boss is flagged as inside beforehand, so the lock is timed from the start of
// the attack.
TEST_F(TinkerShipFightTest, SlamAndMissilesHoldTheBossInsideForOneAndAHalfSeconds)
{
    for (const char* attack : {"SlamCor", "MissilesCor"}) {
        SCOPED_TRACE(attack);
        TinkerZirove& boss = Room();
        boss.m_SkipIntroAndPhaseOne = true;
        boss.OnDelvarEnter();
        ship->SetEnabled(true);
        boss.m_LookingForHatch = true;
        const engine::RoutineHandle h = boss.StartRoutine(Attack(boss, attack));
        EXPECT_TRUE(boss.m_PreventHatch);
        const int held = StepWhile([&] { return boss.m_PreventHatch; });
        // 1.5 s at 50 steps a second is 75 steps; two steps either way are allowed for where the
        // wait begins and ends.
        EXPECT_NEAR(held, 75, 2);
        EXPECT_TRUE(boss.IsRunning(h)) << "the attack goes on with the hatches open again";
        StepWhile([&] { return boss.IsRunning(h); });
        if (std::string(attack) == "SlamCor") {
            EXPECT_EQ(ship->m_WavesMade, 3);
        } else {
            EXPECT_EQ(boss.m_MissilesDropped, 0) << "no pool in this room: nothing dropped, nothing broken";
        }
        for (engine::SceneObject* o : {&ship->GetObject(), &lava->GetObject(), &boss.GetObject()}) engine::Destroy(o);
        StepFixed();
    }
}

// Ends the plane phase with its final hit and watches the ship until phase two begins. A hero over
// the deck gets a straight rise; one right of the ship gets a rise next to him followed by a move
// sideways to the rest position.
TEST_F(TinkerShipFightTest, ThePhaseChangeRaisesTheShipUnderOrBesideTheHeroAndHidesTheBossInIt)
{
    struct Case {
        const char* what;
        float heroX;
        bool sideways;
    };
    const Case cases[] = {
        {"hero over the deck: straight up", 120.0f, false},
        {"hero right of the ship: up beside him, then across", 420.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TinkerZirove& boss = Room();
        heroObject.SetPosition(engine::Vec3{c.heroX, 0.0f, 0.0f});
        // Gives the hero ground to stand on at his spot, as he would otherwise fall during the
        // many steps of the phase change.
        Floor(c.heroX, 64.0f);
        boss.OnDelvarEnter();
        boss.FinalHitForPhaseOne();
        float lowest = 1e9f;
        float minX = 1e9f;
        float maxX = -1e9f;
        int steps = 0;
        while (!boss.PhaseTwo && steps < 2000) {
            Step();
            RunFrame(0.02);
            ++steps;
            const engine::Vec3 p = ship->GetObject().Position();
            // The ship starts out hidden 800 up. Samples are taken only below 200, so its way down
            // from the hiding place does not spoil the lowest point or the sideways range.
            if (p.y < 200.0f) {
                lowest = std::min(lowest, p.y);
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
            }
        }
        ASSERT_TRUE(boss.PhaseTwo);
        EXPECT_NEAR(lowest, ship->m_StartPos.y - 300.0f, 1.0f) << "it rises from 300 below its rest";
        // A spread in x of more than 1 counts as sideways movement, so the straight rise may have
        // tiny differences but no real drift.
        EXPECT_EQ(maxX - minX > 1.0f, c.sideways);
        EXPECT_EQ(ship->GetObject().Position(), ship->m_StartPos) << "settled exactly at rest, back at depth 2";
        EXPECT_TRUE(ship->IsEnabled());
        EXPECT_FALSE(ship->m_Moving);
        EXPECT_TRUE(boss.m_Enemy->m_IsHidden) << "the boss waits inside the ship";
        EXPECT_FALSE(boss.m_ChangingPhase);
        for (engine::SceneObject* o : {&ship->GetObject(), &lava->GetObject(), &boss.GetObject()}) engine::Destroy(o);
        StepFixed();
    }
}

// OnDeath is called without hit data. The ship's colliders must be off before any step has run, so
// nothing can stand on or bump into a bursting ship; the 75 explosions then play out within 100
// steps, after which the ship is switched off.
TEST_F(TinkerShipFightTest, TheBossesDeathBurstsTheShip)
{
    TinkerZirove& boss = Room();
    boss.m_SkipIntroAndPhaseOne = true;
    boss.OnDelvarEnter();
    ship->SetEnabled(true);
    boss.OnDeath(nullptr);
    for (const engine::Collider* col : ship->GetObject().GetComponentsInChildren<engine::Collider>()) EXPECT_FALSE(col->IsEnabled());
    Step(100);
    EXPECT_EQ(ship->m_ExplosionsMade, 75);
    EXPECT_FALSE(ship->IsEnabled());
}

// Runs a routine as the current move with no runner around it. The two moves marked -1 must go
// through 1000 steps without ending and then stop one step after the hit flag is set. The feet
// move ends by itself after 4 s, which is 200 steps and the one extra that the wait test shows for
// 3 s and 151.
TEST_F(TinkerZiroveTest, TheStartMoveWaitsForAHitThePopFeetMoveForFourSeconds)
{
    TinkerZirove& boss = Boss();
    struct Case {
        const char* move;
        int steps;   // -1: until interrupted
    };
    for (const Case& c : {Case{"FirstMoveCor", -1}, Case{"ThrowSpannersAsync", -1}, Case{"PopFeetFromHatchCor", 201}}) {
        SCOPED_TRACE(c.move);
        boss.m_CurrentMove = &boss.m_StartMove;
        // Rewrites the start move's routine name, since GetCurrentMoveCor builds its routine from
        // the record that m_CurrentMove points to.
        boss.m_StartMove.Coroutine = c.move;
        boss.m_CurrentMoveCor = boss.GetCurrentMoveCor();
        ASSERT_NE(boss.m_CurrentMoveCor, nullptr);
        int steps = 0;
        while (!boss.m_CurrentMoveCor->IsTerminated() && steps < 1000) {
            Step();
            ++steps;
        }
        if (c.steps >= 0) {
            EXPECT_EQ(steps, c.steps);
        } else {
            EXPECT_EQ(steps, 1000) << "no end of its own";
            boss.m_HitThisMove = true;
            Step();
            EXPECT_EQ(boss.m_CurrentMoveCor, nullptr) << "a hit ends it";
        }
        boss.m_HitThisMove = false;
        boss.m_CurrentMoveCor.reset();
    }
}

// Checks what rides the ship and when the pipe burns. On entering, pipe and platforms become
// children of the ship's container, and the platforms' MovingProperty parts join the ship's list,
// so that they move along with it.
TEST_F(TinkerShipFightTest, TheShipsPipeBurnsOnlyInItsAttackAndItsPlatformsRideItMarkedInTheGrid)
{
    FlameThrower::RegisterTemplates();
    TinkerZirove::RegisterTemplates();
    engine::SceneObject& pipeObject = engine::Templates::Instantiate("Tinker_pipe", {48.0f, 40.0f, 0.0f}, &levelObject);
    TinkerPipeScript& pipe = *pipeObject.GetComponent<TinkerPipeScript>();
    ASSERT_NE(pipe.m_Flame, nullptr);
    std::vector<TinkerPlatform*> platforms;
    for (int x : {6, 7}) {
        engine::SceneObject& o = engine::Templates::Instantiate("Tinker_platform", {16.0f * x, 56.0f, 0.0f}, &levelObject);
        // The importer data carries the tile position, here column 6 or 7 in row 16. Applying it
        // is what marks the platform in the tile grid, so it has to happen before the grid is
        // read.
        o.GetComponent<ObjectImporter>()->ApplyInitData({"Tinker_platform", &level, x, 16, 0, false});
        platforms.push_back(o.GetComponent<TinkerPlatform>());
    }
    pipeObject.GetComponent<ObjectImporter>()->ApplyInitData({"Tinker_pipe", &level, 3, 17, 0, false});
    // The grid has two cells to a tile in each direction: tile 6 in row 16 is cell 12 in row 32,
    // and tile 7 is cell 14.
    for (int x : {6, 7}) EXPECT_TRUE(level.m_TileGrid->GetProperty(2 * x, 32, TileGrid::TINKERPLATFORM));
    TinkerZirove& boss = Room();
    boss.m_SkipIntroAndPhaseOne = true;
    boss.OnDelvarEnter();
    EXPECT_EQ(pipeObject.Parent(), ship->m_Container);
    for (TinkerPlatform* p : platforms) {
        EXPECT_EQ(p->GetObject().Parent(), ship->m_Container);
        const auto& riders = ship->m_MovingProperties;
        EXPECT_NE(std::find(riders.begin(), riders.end(), p->GetObject().GetComponent<MovingProperty>()), riders.end());
    }
    EXPECT_EQ(boss.m_Pipes.size(), 1u);
    Step(30);
    EXPECT_EQ(pipe.m_Flame->m_BallsEmitted, 0) << "cold between attacks";
    const engine::RoutineHandle attack = pipe.DoFlame(0.1f);
    int burning = 0;
    while (pipe.IsRunning(attack)) {
        Step();
        RunFrame(0.02);
        // Counts the steps with the flame lit. It needs to burn at some point during the attack
        // but not all the way through, as the attack may begin with a warning.
        burning += pipe.m_Flame->m_IsOn ? 1 : 0;
    }
    EXPECT_GT(burning, 0);
    EXPECT_FALSE(pipe.m_Flame->m_IsOn);
}

// Checks the links that let the gust relic know the ship. Without a ship the floor height is an
// empty optional, so a caller must test it before use. The deck's collider belongs to the ship and
// not to a pipe, and the boss's own body does not belong to the ship.
TEST_F(TinkerShipFightTest, TheGustHooksKnowTheShipsFloorItsCollidersAndThePipes)
{
    BossesInstall::InstallLinks();
    EXPECT_FALSE(RelicLinks::Get().tinkerShipFloorY().has_value()) << "no ship yet";
    TinkerZirove& boss = Room();
    boss.m_SkipIntroAndPhaseOne = true;
    boss.OnDelvarEnter();
    ship->SetEnabled(true);
    ASSERT_TRUE(RelicLinks::Get().tinkerShipFloorY().has_value());
    EXPECT_FLOAT_EQ(*RelicLinks::Get().tinkerShipFloorY(), ship->FloorMarker()->Position().y);
    const engine::Collider* deck = ship->m_Container->GetComponent<engine::Collider>();
    ASSERT_NE(deck, nullptr);
    EXPECT_TRUE(RelicLinks::Get().partOfTinkerShip(*deck));
    EXPECT_FALSE(RelicLinks::Get().partOfTinkerPipe(*deck));
    const engine::Collider* bossBody = boss.m_Enemy->m_MainColliderObject->GetComponentInChildren<engine::Collider>(true);
    ASSERT_NE(bossBody, nullptr);
    EXPECT_FALSE(RelicLinks::Get().partOfTinkerShip(*bossBody));
}

// With one lava bounce already counted, the next one makes the boss aim for a hatch. It loses 2
// health, from 9 to 7, logs that it looks for a target, and closes the gap of 150 in the air and,
// if need be, on foot.
TEST_F(TinkerShipFightTest, ASecondLavaBounceSteersTheBossOntoTheNearestFreeHatchAboveTheLava)
{
    TinkerZirove& boss = Room();
    boss.m_SkipIntroAndPhaseOne = true;
    boss.OnDelvarEnter();
    ship->SetEnabled(true);
    // The sea notes its start position before it is switched on, so the sea level used by the
    // bounce and by the last check is taken from where it was placed.
    lava->TakeStartPosition();
    lava->Activated = true;
    boss.PhaseTwo = true;
    boss.m_Enemy->m_PreventDeath = false;
    boss.m_Enemy->m_Health = 9.0f;
    boss.GetObject().SetPosition(hatch->GetPosition() + engine::Vec3{150.0f, 0.0f, 0.0f});
    boss.m_NumLavaBounces = 1;
    engine::LogCapture log;
    boss.Bounce(TinkerZirove::BOUNCE_TYPE::LAVA);
    EXPECT_FLOAT_EQ(boss.m_Enemy->m_Health, 7.0f);
    bool picked = false;
    for (const engine::LogLine& line : log.Lines()) picked = picked || line.text.find("try pick target hatch") != std::string::npos;
    EXPECT_TRUE(picked);
    float closest = 1e9f;
    const float startGap = std::fabs(boss.GetObject().Position().x - hatch->GetPosition().x);
    float flightGap = startGap;
    for (int i = 0; i < 600; ++i) {
        Step();
        const float gap = std::fabs(boss.GetObject().Position().x - hatch->GetPosition().x);
        // Samples the gap after 40 steps, still in the air. From a start of 150 it must be under
        // 100 by then, which tells steering in flight apart from merely walking there after the
        // landing.
        if (i == 40) flightGap = gap;
        closest = std::min(closest, gap);
    }
    EXPECT_LT(flightGap, startGap - 50.0f) << "in the air it drifts toward the hatch";
    EXPECT_LT(closest, 0.5f) << "and ends in it, by the drift or by the walk after landing";
    EXPECT_GE(boss.GetObject().Position().y, lava->GetSeaLevel().y - 16.0f - 1e-3f) << "never deeper than 16 in the sea";
}

// Flips left, right and left again, so both directions of the change are covered. GetFacingDir
// gives 1 for right and -1 for left, which other code can use directly as a sign.
TEST_F(TinkerZiroveTest, TheFacingIsTheFlippedObjectsSide)
{
    TinkerZirove& boss = Boss();
    for (bool right : {false, true, false}) {
        boss.m_Enemy->Flip(right);
        EXPECT_EQ(boss.GetFacingDir(), right ? 1 : -1);
    }
}

// The attack must hold back until the boss's own exit warning, then take a random number of free
// floor hatches, shake them, burn and free them. The number depends on how many are free: 2 to 4
// of six, 2 of three, and the single one if there is just one. Window hatches and the boss's hatch
// are left out.
TEST_F(TinkerShipFightTest, HatchFlamesWaitForTheExitWarningAndTakeOnlyFreeFloorHatches)
{
    struct Case {
        int freeFloor;   // free floor hatches besides the one the boss comes out of
        int least;
        int most;
    };
    for (const Case& c : {Case{6, 2, 4}, Case{3, 2, 2}, Case{1, 1, 1}}) {
        SCOPED_TRACE(c.freeFloor);
        TinkerZirove& boss = Room();
        boss.m_ShaftShakeTime = 0.2f;
        boss.m_FlameTime = 0.3f;
        std::vector<engine::SceneObject*> made;
        std::vector<HatchScript*> free;
        for (int i = 0; i < c.freeFloor; ++i) {
            engine::SceneObject& o = engine::Templates::Instantiate("Tinker_hatch", {24.0f + 40.0f * i, 40.0f, 0.0f}, &levelObject);
            made.push_back(&o);
            free.push_back(o.GetComponent<HatchScript>());
        }
        engine::SceneObject& windowObject = engine::Templates::Instantiate("Tinker_hatch_window", {300.0f, 90.0f, 0.0f}, &levelObject);
        made.push_back(&windowObject);
        HatchScript* window = windowObject.GetComponent<HatchScript>();
        world.RunPendingStarts();
        HatchScript* out = hatch;   // the boss's hatch: occupied from the moment the search found it
        // OnDelvarEnter is not called here, so the test fills in by hand what the hatch search
        // would leave behind: the list of hatches, and the boss's own one already occupied.
        out->Occupied = true;
        boss.m_Hatches = free;
        boss.m_Hatches.push_back(out);
        boss.m_Hatches.push_back(window);
        std::set<int> counts;
        for (int trial = 0; trial < 12; ++trial) {
            const engine::RoutineHandle attack = boss.StartRoutine(Attack(boss, "FlameHatchesCor"));
            for (int i = 0; i < 60; ++i) {
                Step();
                RunFrame(0.02);
            }
            for (HatchScript* h : boss.m_Hatches) {
                ASSERT_EQ(h->Occupied, h == out) << "nothing happens before the warning";
                ASSERT_FALSE(h->m_Shake->IsShaking());
            }
            // The flag that the boss is about to come out is what the attack waits for. One step
            // later the hatches must be taken and shaking, so their warning runs together with the
            // boss's.
            boss.m_TinkerWillComeOutOfHatch = true;
            Step();
            RunFrame(0.02);
            std::vector<HatchScript*> taken;
            for (HatchScript* h : free) {
                EXPECT_EQ(h->m_Shake->IsShaking(), h->Occupied) << "every taken hatch shakes while it warns";
                if (h->Occupied) taken.push_back(h);
            }
            EXPECT_FALSE(window->Occupied) << "the window hatch never burns";
            EXPECT_FALSE(window->m_Shake->IsShaking());
            EXPECT_FALSE(out->IsOpen) << "nor the boss's own";
            EXPECT_GE(static_cast<int>(taken.size()), c.least);
            EXPECT_LE(static_cast<int>(taken.size()), c.most);
            counts.insert(static_cast<int>(taken.size()));
            // Cleared straight away, so that the attack of the next trial has to wait for a new
            // warning.
            boss.m_TinkerWillComeOutOfHatch = false;
            std::set<HatchScript*> opened;
            while (boss.IsRunning(attack)) {
                Step();
                RunFrame(0.02);
                // Remembers a hatch once it has been seen open, since the flames may close again
                // before the attack ends. An open hatch must no longer shake.
                for (HatchScript* h : taken) {
                    if (!h->IsOpen) continue;
                    opened.insert(h);
                    EXPECT_FALSE(h->m_Shake->IsShaking()) << "the shake stops as the flame starts";
                }
            }
            EXPECT_EQ(opened.size(), taken.size()) << "each taken hatch flamed";
            for (int i = 0; i < 15; ++i) Step();   // the flames burn on 0.2 s past the attack's end
            for (HatchScript* h : taken) EXPECT_FALSE(h->Occupied) << "freed when its flame closes it";
            EXPECT_TRUE(out->Occupied);
        }
        // The set is sorted, so its first and last entries are the smallest and largest number of
        // hatches taken over the 12 trials. Both ends of the range must have come up.
        EXPECT_EQ(*counts.begin(), c.least);
        EXPECT_EQ(*counts.rbegin(), c.most) << "the draw reaches both ends";
        for (engine::SceneObject* o : made) engine::Destroy(o);
        // The hatch is destroyed by name here: without OnDelvarEnter it was never hung on the
        // ship, so it would stay behind in the next room.
        for (engine::SceneObject* o : {&ship->GetObject(), &hatch->GetObject(), &lava->GetObject(), &boss.GetObject()}) engine::Destroy(o);
        StepFixed();
    }
}

// Both pipe attacks wait for the boss's exit warning, then shake the pipe before anything comes
// out. With a shake time of 0.2 s, or 10 steps, the bombs start after 10 steps and the flame after
// twice that, 20.
TEST_F(TinkerShipFightTest, PipeAttacksWaitForTheExitWarningAndTheFlameShakesTwiceAsLong)
{
    FlameThrower::RegisterTemplates();
    struct Case {
        const char* attack;
        int stepsToStart;   // from the warning to the flame or the first bomb: the pipe's shake
    };
    for (const Case& c : {Case{"FlamePipesCor", 20}, Case{"BombsPipesCor", 10}}) {
        SCOPED_TRACE(c.attack);
        engine::SceneObject& pipeObject = engine::Templates::Instantiate("Tinker_pipe", {48.0f, 40.0f, 0.0f}, &levelObject);
        pipeObject.GetComponent<ObjectImporter>()->ApplyInitData({"Tinker_pipe", &level, 3, 17, 0, false});
        TinkerPipeScript& pipe = *pipeObject.GetComponent<TinkerPipeScript>();
        TinkerZirove& boss = Room();
        boss.m_Pipes = {&pipe};
        boss.m_ShaftShakeTime = 0.2f;
        const engine::RoutineHandle attack = boss.StartRoutine(Attack(boss, c.attack));
        for (int i = 0; i < 60; ++i) Step();
        EXPECT_FALSE(pipe.m_Shake->IsShaking()) << "no warning before the boss's";
        EXPECT_FALSE(pipe.m_Flame->m_IsOn);
        EXPECT_EQ(pipe.m_BombsSpawned, 0);
        boss.m_TinkerWillComeOutOfHatch = true;
        int steps = 0;
        // Ends on whichever comes first, flame or bomb, so the same loop serves both attacks. The
        // limit keeps a pipe that never starts from hanging the test.
        while (!pipe.m_Flame->m_IsOn && pipe.m_BombsSpawned == 0 && steps < 200) {
            Step();
            ++steps;
        }
        EXPECT_NEAR(steps, c.stepsToStart, 2);
        boss.m_TinkerWillComeOutOfHatch = false;
        StepWhile([&] { return boss.IsRunning(attack); });
        EXPECT_FALSE(pipe.m_Flame->m_IsOn);
        for (engine::SceneObject* o : {&pipeObject, &ship->GetObject(), &hatch->GetObject(), &lava->GetObject(), &boss.GetObject()}) engine::Destroy(o);
        StepFixed();
    }
}

// Checks where a spanner starts, how it flies and how it spins, in a room placed away from the
// origin. It starts 16 above the boss, shifted by the offset toward the facing side, and hangs on
// the level object, not on the boss.
TEST_F(TinkerShipFightTest, ASpannerLeaves16AboveTheBossInTheRoomsOwnSpaceSpinningByTheFacing)
{
    // Sets up a pool that knows the spanner, because the throw takes its object from there.
    pooltest::PoolScope scope(pooltest::PoolScope::Entries{
                                  R"({"name": "tinker spanner", "total": 4, "expandPool": true, "variants": ["tinker spanner"]})"},
                              world, ::testing::TempDir());
    ASSERT_NE(scope.pool, nullptr);
    levelObject.SetPosition(engine::Vec3{96.0f, 320.0f, 0.0f});   // a room of a stage, far from the origin
    TinkerZirove& boss = Room();
    boss.m_SpannerThrowSpeed = 150.0f;
    struct Case {
        const char* what;
        bool right;
        engine::Vec2 direction;
        float offset;
        engine::Vec2 from;   // from the boss
        engine::Vec2 velocity;
        int spin;
    };
    // A direction of zero, or one as tiny as 1e-6, means straight ahead in the facing direction. A
    // real one is multiplied by the speed: (0.6, -0.8) x 150 = (90, -120). The spin follows the
    // facing and not the flight, so the last row throws to the right but spins as for left.
    const Case cases[] = {
        {"straight ahead, right", true, {}, 16.0f, {16.0f, 16.0f}, {150.0f, 0.0f}, -1},
        {"straight ahead, left", false, {}, 16.0f, {-16.0f, 16.0f}, {-150.0f, 0.0f}, 1},
        {"a hair of a direction counts as none", false, {1e-6f, 0.0f}, 16.0f, {-16.0f, 16.0f}, {-150.0f, 0.0f}, 1},
        {"at the hero, facing away from the throw", false, {0.6f, -0.8f}, 0.0f, {0.0f, 16.0f}, {90.0f, -120.0f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boss.m_Enemy->Flip(c.right);
        // Notes the spanners that are already in the room, so the new one can be told apart from
        // those of earlier rows, which are still there.
        const std::vector<TinkerSpanner*> before = levelObject.GetComponentsInChildren<TinkerSpanner>();
        boss.ThrowSpanner(c.direction, c.offset);
        TinkerSpanner* thrown = nullptr;
        for (TinkerSpanner* s : levelObject.GetComponentsInChildren<TinkerSpanner>()) {
            if (std::find(before.begin(), before.end(), s) == before.end()) thrown = s;
        }
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(thrown->GetObject().Parent(), &levelObject);
        // Measures from the boss, so the expected offsets do not depend on where the room is
        // placed.
        const engine::Vec3 at = thrown->GetObject().Position() - boss.GetObject().Position();
        EXPECT_NEAR(at.x, c.from.x, 1e-3f);
        EXPECT_NEAR(at.y, c.from.y, 1e-3f);
        EXPECT_EQ(thrown->m_RotDir, c.spin);
        const engine::Vec2 v = thrown->GetObject().GetComponent<engine::Rigidbody>()->Velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
    }
}

// While the ship is down the boss may leave by floor hatches that lie high enough over the ship's
// floor. One hatch is 10 under the line, one 10 over it, and a window hatch 60 over it is ruled
// out by its kind. After using the one that fits, the boss must wait inside until the ship is up.
TEST_F(TinkerShipFightTest, WhileTheShipIsDownOnlyFloorHatchesThirtyOverItsFloorLetTheBossOut)
{
    TinkerZirove& boss = Room();
    boss.m_SkipIntroAndPhaseOne = true;
    boss.m_ShaftShakeTime = 0.1f;
    boss.OnDelvarEnter();
    ship->SetEnabled(true);
    const float least = ship->GetMinHeightForHatchWhileSubmerged();
    ASSERT_GT(least - 20.0f, lava->GetSeaLevel().y + 8.0f) << "both hatches stand clear of the lava";
    // Either side of the floor's +30 line; the window hatch high above both.
    auto place = [&](const char* name, float x, float y) {
        HatchScript* h = engine::Templates::Instantiate(name, {x, 0.0f, 0.0f}, &levelObject).GetComponent<HatchScript>();
        // Takes the hatch's own offset off again, so that the point it reports as its position
        // lands exactly on the wanted height and not beside the line under test.
        h->GetObject().SetPosition(engine::Vec3{x, y, 0.0f} - engine::Vec3{h->m_Offset.x, h->m_Offset.y, 0.0f});
        return h;
    };
    HatchScript* low = place("Tinker_hatch", 80.0f, least - 10.0f);
    HatchScript* high = place("Tinker_hatch", 200.0f, least + 10.0f);
    HatchScript* window = place("Tinker_hatch_window", 140.0f, least + 60.0f);
    world.RunPendingStarts();
    boss.m_Hatches = {low, high, window};
    // Sets the state of a dive by hand: submerged, but with the hatches unlocked, as it is at the
    // bottom. No dive is running, so the test decides when it ends.
    boss.m_Submerged = true;
    boss.m_PreventHatch = false;
    boss.OnPhaseOneEnd();
    ship->m_Moving = false;
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            Step();
            RunFrame(0.02);
        }
    };
    int steps = 0;
    while (boss.m_MoveLog.empty() && steps++ < 400) run(1);
    ASSERT_EQ(boss.m_MoveLog.size(), 1u);
    EXPECT_EQ(boss.m_CurrentHatch, high) << "the low hatch is under the line";
    // Back in: the high hatch is its own, so nothing else will do while the ship stays down.
    boss.m_HitThisMove = true;
    // 300 passes, about six seconds, are plenty for a move to start if a hatch were accepted. The
    // log must still show one move.
    run(300);
    EXPECT_EQ(boss.m_MoveLog.size(), 1u) << "no hatch fits: the boss waits inside";
    EXPECT_TRUE(boss.m_LookingForHatch);
    // Lifting the flag is the only change, so the second move that now starts shows that the
    // submerged rule was holding the boss back.
    boss.m_Submerged = false;
    steps = 0;
    while (boss.m_MoveLog.size() < 2 && steps++ < 400) run(1);
    ASSERT_EQ(boss.m_MoveLog.size(), 2u);
    EXPECT_NE(boss.m_CurrentHatch, high);
}

// Follows the boss's parent object through a move. On a dynamic move it belongs to the level, so
// physics carries it; on a kinematic one, when paused, or when back in its hatch it hangs on the
// ship's container and moves with it.
TEST_F(TinkerShipFightTest, InsideHiddenPausedOrOnAKinematicMoveTheBossRidesTheShip)
{
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic move" : "dynamic move");
        TinkerZirove& boss = Room();
        boss.m_SkipIntroAndPhaseOne = true;
        boss.m_ShaftShakeTime = 0.1f;
        // Set on the start move before the fight begins, because the parent is chosen when the
        // boss comes out for that move.
        boss.m_StartMove.Kinematic = kinematic;
        boss.OnDelvarEnter();
        ship->SetEnabled(true);
        ship->m_Moving = false;
        boss.OnPhaseOneEnd();
        for (int i = 0; i < 400 && boss.m_MoveLog.empty(); ++i) {
            Step();
            RunFrame(0.02);
        }
        ASSERT_EQ(boss.m_MoveLog.size(), 1u);
        engine::SceneObject* expected = kinematic ? ship->m_Container : &levelObject;
        EXPECT_EQ(boss.GetObject().Parent(), expected) << "out of its hatch";
        // A pause holds it on the ship; the resume gives it back where it was.
        boss.OnDeactivate();
        EXPECT_EQ(boss.GetObject().Parent(), ship->m_Container);
        boss.OnReactivate();
        EXPECT_EQ(boss.GetObject().Parent(), expected);
        // Back in its hatch (the only one, so it stays inside): it moves with the ship.
        boss.m_HitThisMove = true;
        for (int i = 0; i < 200 && !boss.m_LookingForHatch; ++i) {
            Step();
            RunFrame(0.02);
        }
        ASSERT_TRUE(boss.m_LookingForHatch);
        EXPECT_EQ(boss.GetObject().Parent(), ship->m_Container);
        const engine::Vec3 before = boss.GetObject().Position();
        // Moves the container itself by 30 down. The boss must drop by the same 30 at once,
        // without a step, which works only through the parent link.
        ship->m_Container->SetPosition(ship->m_Container->Position() + engine::Vec3{0.0f, -30.0f, 0.0f});
        EXPECT_NEAR(boss.GetObject().Position().y, before.y - 30.0f, 1e-3f);
        for (engine::SceneObject* o : {&boss.GetObject(), &ship->GetObject(), &lava->GetObject()}) engine::Destroy(o);
        StepFixed();
    }
}

// Places one kind of surface at a time under the boss and asks the two downward probes about it,
// then tests the side probe and the overlap probe with a wall. Triggers and one-way platforms do
// not count as floor, and lava counts as lava but not as floor.
TEST_F(TinkerShipFightTest, TheProbesTellFloorLavaAndWallsFromTheBossesOwnAndPassableColliders)
{
    TinkerZirove& boss = Room();
    // A kinematic body stays where the test puts it, so the fixed steps needed to update the
    // colliders do not let the boss fall.
    boss.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
    lava->GetObject().SetPosition(engine::Vec3{-400.0f, -400.0f, 0.0f});   // out of the way but for its case
    const float x = 200.0f;
    const float top = 400.0f;   // world y of the piece's top: far above the fixture's floor
    struct Case {
        const char* what;
        const char* parent;   // nullptr: no piece under the boss
        bool trigger;
        bool oneWay;
        bool sea;   // the lava sea under the boss, awake
        bool floor;
        bool inLava;
    };
    const Case cases[] = {
        {"plain ground", "ground", false, false, false, true, false},
        {"a trigger", "ground", true, false, false, false, false},
        {"a one-way platform", "ground", false, true, false, false, false},
        {"a lava tile", "lava_tile", false, false, false, false, true},
        {"nothing under it", nullptr, false, false, false, false, false},
        {"the lava sea", nullptr, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::SceneObject*> made;
        if (c.parent) {
            engine::SceneObject& parent = world.CreateObject(c.parent);
            engine::SceneObject& piece = parent.CreateChild(std::string(c.parent) + " face");
            // The box is 16 high and sits with its middle 8 under the line, so its upper edge is
            // exactly at top.
            piece.SetPosition(engine::Vec3{x, top - 8.0f, 0.0f});
            piece.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
            auto& box = piece.AddComponent<engine::BoxCollider>();
            box.SetSize({64.0f, 16.0f});
            box.SetTrigger(c.trigger);
            if (c.oneWay) {
                piece.AddComponent<engine::PlatformEffector>().SetUseOneWay(true);
                box.SetUsedByEffector(true);
            }
            made.push_back(&parent);
        }
        lava->Activated = c.sea;
        // The sea is moved under the boss for its own case and back out of the way for the others,
        // so it cannot answer in place of the piece being tested.
        lava->GetObject().SetPosition(c.sea ? engine::Vec3{x - 100.0f, top, 0.0f} : engine::Vec3{-400.0f, -400.0f, 0.0f});
        // Standing with the hurtbox circle's bottom on the top.
        boss.GetObject().SetPosition(engine::Vec3{x, top + 6.0f, 0.0f});
        StepFixed();
        EXPECT_EQ(boss.CheckFloorBelow(), c.floor);
        EXPECT_EQ(boss.CheckLava(), c.inLava);
        for (engine::SceneObject* o : made) engine::Destroy(o);
        StepFixed();
    }
    // A wall just past the boss's right side: ahead only while it faces it, and never inside it.
    engine::SceneObject& wall = world.CreateObject("wall");
    // The wall is 4 wide with its middle at x + 12.5, so its near side is at x + 10.5. The boss
    // reaches to x + 10, which leaves a gap of 0.5: close enough to be ahead, but no overlap.
    wall.SetPosition(engine::Vec3{x + 12.5f, top + 20.0f, 0.0f});
    wall.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    wall.AddComponent<engine::BoxCollider>().SetSize({4.0f, 40.0f});
    boss.GetObject().SetPosition(engine::Vec3{x, top + 6.0f, 0.0f});
    StepFixed();
    const engine::Rect own = boss.GetFullBounds();
    EXPECT_NEAR(own.width, 20.0f, 1e-3f) << "the boss's own box: the hurtbox circle and the wider solid body";
    EXPECT_NEAR(own.y, top, 1e-3f) << "from the circle's bottom";
    for (bool right : {true, false}) {
        boss.m_Enemy->Flip(right);
        EXPECT_EQ(boss.CheckAhead(), right);
    }
    EXPECT_FALSE(boss.CheckIsInsideCollision());
    // Four to the right, the boss reaches x + 14 and the wall begins at x + 10.5, an overlap of
    // 3.5.
    boss.GetObject().SetPosition(engine::Vec3{x + 4.0f, top + 6.0f, 0.0f});
    StepFixed();
    EXPECT_TRUE(boss.CheckIsInsideCollision()) << "the wall cuts into its box";
}

// Starts the walk to the right of a hatch that lies left of the ship's middle. The boss heads for
// the middle first, meets the wall, turns, and takes the hatch when it passes over it. This rules
// out a walk that simply makes for the nearest hatch.
TEST_F(TinkerShipFightTest, TheWalkTurnsAboutAtAWallAndDivesIntoTheHatchOnItsWayBack)
{
    TinkerZirove& boss = Room();
    boss.m_SkipIntroAndPhaseOne = true;
    boss.OnDelvarEnter();
    StepFixed();
    const engine::Rect body = ship->GetMainBodyBounds();
    const float deck = body.y + body.height;
    const float hx = hatch->GetPosition().x;
    ASSERT_LT(hx, body.x + body.width * 0.5f) << "the hatch lies left of the ship's middle";
    // Right of the hatch, short of the middle: it faces the middle, so away from the hatch,
    // toward a wall standing on the deck.
    const float start = hx + 40.0f;
    const float wallFace = start + 40.0f;
    engine::SceneObject& wall = world.CreateObject("wall");
    // The wall is 8 wide, so a middle at wallFace + 4 puts its near side exactly on wallFace, 40
    // from the start.
    wall.SetPosition(engine::Vec3{wallFace + 4.0f, deck + 20.0f, 0.0f});
    wall.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    wall.AddComponent<engine::BoxCollider>().SetSize({8.0f, 40.0f});
    boss.GetObject().SetPosition(engine::Vec3{start, deck + 6.0f, 0.0f});
    boss.m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);   // as a move out of its hatch leaves it
    boss.m_CurrentHatch = nullptr;
    boss.m_CurrentWalkAroundShipType = TinkerZirove::WALK_AROUND_SHIP_TYPE::BOUNCE_RECOVERY;
    const engine::RoutineHandle walk = boss.StartRoutine((boss.*TinkerZirove::HatchMoveRoutines().at("WalkAroundShipCor"))());
    float most = start;
    int steps = 0;
    for (; steps < 400 && boss.m_CurrentHatch != hatch; ++steps) {
        Step();
        RunFrame(0.02);
        most = std::max(most, boss.GetObject().Position().x);
    }
    EXPECT_GT(most, start + 20.0f) << "it walks on toward the middle first, not straight to the hatch";
    // The boss's box reaches 10 to each side, so its middle should stop about 10 short of the
    // wall; 3 more are allowed for the distance covered before it turns. From the start that is
    // less than 33.
    EXPECT_LT(most, wallFace - 10.0f + 3.0f) << "and turns about at the wall";
    EXPECT_EQ(boss.m_CurrentHatch, hatch) << "on its way back it dives into the hatch";
    StepWhile([&] { return boss.IsRunning(walk); }, 200);
    EXPECT_FALSE(boss.IsRunning(walk)) << "the dive lands in the hatch and the move ends";
}

// Puts the boss exactly over a hatch and starts the walk. It should dive within two steps unless
// it is being pushed by the wind or a super knockback. A plain knock does not stop it, so being in
// the pushed state is not enough by itself; the kind of push decides as well.
TEST_F(TinkerShipFightTest, OverItsHatchTheWalkDivesUnlessTheWindPushesIt)
{
    struct Case {
        const char* what;
        Enemy::PUSH_TPE kind;
        bool pushed;
        bool dives;
    };
    const Case cases[] = {
        {"calm", Enemy::PUSH_TPE::NORMAL, false, true},
        {"a plain knock", Enemy::PUSH_TPE::NORMAL, true, true},
        {"the wind", Enemy::PUSH_TPE::WIND, true, false},
        {"a super knockback", Enemy::PUSH_TPE::SUPER_KNOCKBACK, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TinkerZirove& boss = Room();
        boss.m_SkipIntroAndPhaseOne = true;
        boss.OnDelvarEnter();
        StepFixed();
        const engine::Rect body = ship->GetMainBodyBounds();
        boss.GetObject().SetPosition(engine::Vec3{hatch->GetPosition().x, body.y + body.height + 6.0f, 0.0f});
        boss.m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
        boss.m_CurrentHatch = nullptr;
        boss.m_CurrentWalkAroundShipType = TinkerZirove::WALK_AROUND_SHIP_TYPE::BOUNCE_RECOVERY;
        boss.m_Enemy->m_PushType = c.kind;
        if (c.pushed) boss.m_Enemy->m_Anim->SetState(Enemy::PUSHED);
        EXPECT_EQ(boss.IsBeingPushedByWind(), c.pushed && !c.dives);
        boss.StartRoutine((boss.*TinkerZirove::HatchMoveRoutines().at("WalkAroundShipCor"))());
        // The pushed state is set again after each step, so that the push is still on when the
        // walk checks for it in the next one.
        for (int i = 0; i < 2; ++i) {
            Step();
            if (c.pushed) boss.m_Enemy->m_Anim->SetState(Enemy::PUSHED);
        }
        EXPECT_EQ(boss.m_CurrentHatch == hatch, c.dives);
        for (engine::SceneObject* o : {&boss.GetObject(), &ship->GetObject(), &lava->GetObject()}) engine::Destroy(o);
        StepFixed();
    }
}

// Scoops the boss near the left end of the deck and follows it until it lands. It may land no
// closer than 8 to either end; if it drifts off, it falls into the lava, bounces and comes back.
// The hero's direction decides which way it drifts.
TEST_F(TinkerShipFightTest, AScoopedBossLandsOnlyClearOfTheShipsEndsAndOffThemFallsIntoTheLava)
{
    struct Case {
        const char* what;
        float fromLeft;   // start, from the body's left end
        bool heroRight;
        bool lavaBounce;
        bool floorUnderSea;   // the room's floor lies under the sea's surface, as in the shipped room
    };
    const Case cases[] = {
        {"over the deck", 30.0f, true, false, false},
        {"drifting off the left end", 20.0f, false, true, false},
        {"drifting off the left end onto the floor under the sea", 20.0f, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TinkerZirove& boss = Room({150.0f, 0.0f, 0.0f});   // clear of the room's left clamp
        engine::SceneObject* floor = nullptr;
        if (c.floorUnderSea) {
            floor = &world.CreateObject("ground");
            // The box is 528 wide and 32 high with its middle 16 under the lava object, so it
            // covers the 33 tiles of the room at 16 each and its top is level with that object. It
            // must not be taken for a landing place.
            floor->SetPosition(lava->GetObject().Position() + engine::Vec3{264.0f, -16.0f, 0.0f});
            floor->AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
            floor->AddComponent<engine::BoxCollider>().SetSize({528.0f, 32.0f});   // its top on the surface
        }
        boss.m_SkipIntroAndPhaseOne = true;
        boss.OnDelvarEnter();
        lava->TakeStartPosition();
        lava->Activated = true;
        boss.PhaseTwo = true;
        boss.m_Enemy->m_PreventDeath = false;
        boss.m_Enemy->m_Health = 9.0f;
        boss.m_Moves = {M("PopFeetFromHatchCor")};
        StepFixed();
        const engine::Rect body = ship->GetMainBodyBounds();
        boss.GetObject().SetPosition(engine::Vec3{body.x + c.fromLeft, body.y + body.height + 6.0f, 0.0f});
        hero.m_GoingRight = c.heroRight;
        boss.m_NumLavaBounces = 1;   // a lava bounce came before: it may land
        boss.Bounce(TinkerZirove::BOUNCE_TYPE::SCOOP);
        float landedAt = -1e9f;
        float lowest = 1e9f;
        // Landing is recognised by the walk type changing to bounce recovery. landedAt keeps its
        // huge negative start value until then, and this ends the loop; 1200 steps without a
        // landing fail at the assert below.
        for (int i = 0; i < 1200 && landedAt < -1e8f; ++i) {
            Step();
            const float x = boss.GetObject().Position().x;
            // While in flight the main collider may be on only over the part of the deck where
            // landing is allowed. If it were on near an end, the boss could catch on the ship's
            // edge.
            const bool on = boss.m_Enemy->m_MainColliderObject->ActiveSelf();
            if (on && boss.m_CurrentWalkAroundShipType != TinkerZirove::WALK_AROUND_SHIP_TYPE::BOUNCE_RECOVERY) {
                ASSERT_GE(x, body.x + 8.0f) << "never solid within 8 of an end";
                ASSERT_LE(x, body.x + body.width - 8.0f);
            }
            lowest = std::min(lowest, boss.GetObject().Position().y);
            if (boss.m_CurrentWalkAroundShipType == TinkerZirove::WALK_AROUND_SHIP_TYPE::BOUNCE_RECOVERY) landedAt = x;
        }
        ASSERT_GT(landedAt, -1e8f) << "it lands in the end";
        EXPECT_GE(landedAt, body.x + 8.0f);
        EXPECT_LE(landedAt, body.x + body.width - 8.0f);
        const float lost = 9.0f - boss.m_Enemy->m_Health;
        // The boss may bounce off the lava more than once before it gets back, so the exact loss
        // is not fixed. It must be a multiple of 2, and zero when it came down on the deck.
        EXPECT_EQ(std::fmod(lost, 2.0f), 0.0f) << "each lava bounce costs 2";
        EXPECT_EQ(lost > 0.0f, c.lavaBounce);
        if (c.lavaBounce) {
            EXPECT_LE(lowest, lava->GetSeaLevel().y) << "down in the lava sea";
        } else {
            EXPECT_GT(lowest, body.y) << "it came down on the deck";
        }
        for (engine::SceneObject* o : {&boss.GetObject(), &ship->GetObject(), &lava->GetObject()}) engine::Destroy(o);
        // The extra floor is an object of the world and not of the room, so destroying the ship or
        // the lava does not remove it.
        if (floor) engine::Destroy(floor);
        StepFixed();
    }
}

// Sends the same hit three times and changes which of the hero's attack objects is active and
// whether the move is scoopable. The scoop needs both the downward attack and a scoopable move; in
// the other two rows the hit still ends the move but starts no bounce and leaves the weights
// alone.
TEST_F(TinkerZiroveTest, OnlyTheShovelsDigDownScoopsAScoopableMove)
{
    engine::SceneObject& down = heroObject.CreateChild(std::string(Player::kDownAttack));
    engine::SceneObject& side = heroObject.CreateChild(std::string(Player::kSideAttack));
    struct Case {
        const char* what;
        engine::SceneObject* attack;
        bool scoopable;
        bool scooped;
    };
    const Case cases[] = {
        {"the dig-down on a scoopable move", &down, true, true},
        {"a side swing", &side, true, false},
        {"the dig-down on a move that is not", &down, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TinkerZirove& boss = Boss();
        boss.PhaseTwo = true;
        boss.m_Enemy->m_Health = 5.0f;
        boss.m_Moves = {M("ThrowSpannerCor"), M("PopFeetFromHatchCor", HatchKind::Floor, 100)};
        boss.m_Moves[0].Scoopable = c.scoopable;
        boss.m_CurrentMove = &boss.m_Moves[0];
        bool done = false;
        boss.m_CurrentMoveCor = StartStoppableRoutine(boss, SecondsWait(boss, 10.0f, done));
        // The hit carries the hero but not the kind of swing; what differs between the rows is
        // which attack object is active when it lands.
        down.SetActive(c.attack == &down);
        side.SetActive(c.attack == &side);
        Enemy::TakeHitData hit;
        hit.damage = 1.0f;
        hit.player = &hero;
        boss.OnTakeHit(&hit);
        EXPECT_EQ(boss.IsRunning(boss.m_PhaseTwoBounceCor), c.scooped);
        EXPECT_EQ(boss.m_Moves[1].Weight, c.scooped ? 50 : 100) << "a scoop halves the feet move's weight";
        EXPECT_EQ(boss.m_CurrentMoveCor, nullptr) << "either way the move ends";
        engine::Destroy(&boss.GetObject());
        StepFixed();
    }
}

// Lets one ship attack run above half health, then drops the health to exactly half. The queue
// must be rebuilt at that point: the after-half dive comes next, the before-half slam is out, and
// the dive leads because of the rebuild, not by luck of the shuffle.
TEST_F(TinkerZiroveTest, CrossingHalfHealthRebuildsTheShipQueueOnceWithTheAfterHalfAttackFirst)
{
    TinkerZirove& boss = Boss();
    // Without the ship these attacks are short; the dive without lava ends at once.
    boss.m_SubmarineMoves = {S("SlamCor", 1, false, true), S("MissilesCor"), S("DiveCor", 1, true)};
    boss.m_TimeBetweenSubMoves = {0.1f, 0.1f};
    boss.OnPhaseOneEnd();
    // Runs until the given number of attacks has been logged. It stops right after the wanted
    // entry, so the health can be changed before the next attack is chosen.
    auto runUntil = [&](size_t attacks) {
        for (int i = 0; i < 3000 && boss.m_SubmarineLog.size() < attacks; ++i) {
            Step();
            RunFrame(0.02);
        }
    };
    runUntil(1);
    ASSERT_EQ(boss.m_SubmarineLog.size(), 1u);
    EXPECT_NE(boss.m_SubmarineLog[0], "DiveCor") << "not before half health";
    boss.m_Enemy->m_Health = boss.m_FullHealth * 0.5f;
    // Five more attacks go past a single wave of two, the dive and the missiles, so waves refilled
    // later are checked for the slam too.
    runUntil(6);
    ASSERT_EQ(boss.m_SubmarineLog.size(), 6u);
    EXPECT_EQ(boss.m_SubmarineLog[1], "DiveCor") << "the queue is rebuilt with the after-half attack first";
    for (size_t i = 1; i < boss.m_SubmarineLog.size(); ++i) EXPECT_NE(boss.m_SubmarineLog[i], "SlamCor") << "the before-half slam is gone: " << i;
}

namespace {

// A room missing the drill ship, the lava, or both: the boss says so once and fights on foot.
struct RoomGap {
    // Also used as the name of the test instance, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char* what;
    bool ship;
    bool lava;
};

class TinkerRoomGapTest : public TinkerShipFightTest, public ::testing::WithParamInterface<RoomGap> {};

// Counts log lines that contain the text; a line with the text in it twice still counts once. The
// tests below compare the result with exactly 0 or 1, so a message repeated on each frame would
// show up.
int LinesWith(const engine::LogCapture& log, const std::string& text)
{
    int n = 0;
    for (const engine::LogLine& line : log.Lines()) n += line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

} // namespace

// Builds the room without Room(), so that ship and lava can be left out one by one. The boss must
// log a missing piece one time, even when entered twice and through the start of the fight, and
// still come out of a hatch with its start move.
TEST_P(TinkerRoomGapTest, TheMissingPieceIsLoggedOnceAndTheBossFightsOnFoot)
{
    const RoomGap& gap = GetParam();
    if (gap.ship) ship = engine::Templates::Instantiate(TinkerRidurScript::kTemplate, {40.0f, 0.0f, 0.0f}, &levelObject).GetComponent<TinkerRidurScript>();
    if (gap.lava) lava = engine::Templates::Instantiate(TinkerLava::kTemplate, {0.0f, -120.0f, 0.0f}, &levelObject).GetComponent<TinkerLava>();
    for (float x : {64.0f, 192.0f}) engine::Templates::Instantiate("Tinker_hatch", {x, 40.0f, 0.0f}, &levelObject);
    TinkerZirove& boss = Boss();
    boss.m_SubmarineMoves.clear();
    boss.m_ShaftShakeTime = 0.1f;
    // Makes sure that the shared lava instance matches this room. One left over from an earlier
    // test would hide the missing piece.
    ASSERT_EQ(TinkerLava::Instance != nullptr, gap.lava);

    engine::LogCapture log;
    boss.OnDelvarEnter();
    boss.OnDelvarEnter();   // entering again says nothing new
    EXPECT_EQ(LinesWith(log, "NULL ship"), gap.ship ? 0 : 1);
    EXPECT_EQ(LinesWith(log, "NULL lava"), gap.lava ? 0 : 1);
    // With no ship built the fixture's pointer is still null, so this one line covers both cases:
    // the ship was found, or the boss's own pointer stayed empty.
    EXPECT_EQ(boss.m_Ridur, ship);

    boss.OnPhaseOneEnd();
    for (int i = 0; i < 600 && boss.m_MoveLog.empty(); ++i) {
        Step();
        RunFrame(0.02);
    }
    EXPECT_TRUE(boss.PhaseTwo);
    ASSERT_FALSE(boss.m_MoveLog.empty()) << "the hatch moves go on without the missing piece";
    EXPECT_EQ(boss.m_MoveLog[0], boss.m_StartMove.Coroutine);
    EXPECT_NE(boss.m_CurrentHatch, nullptr) << "out of a hatch";
    EXPECT_EQ(LinesWith(log, "NULL ship"), gap.ship ? 0 : 1) << "still once, through the fight";
    EXPECT_EQ(LinesWith(log, "NULL lava"), gap.lava ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Rooms, TinkerRoomGapTest,
                         ::testing::Values(RoomGap{"NoShip", false, true}, RoomGap{"NoLava", true, false}, RoomGap{"Neither", false, false}),
                         [](const ::testing::TestParamInfo<RoomGap>& info) { return std::string(info.param.what); });
