// One fixed step of the hive fight: the boss walking its room, its partner bug thrown on its
// boomerang arc, six rebound balls and four burning lanterns (budget 0.2 ms a step); and the same
// with the partner carrying the boss over the hero in the hall 528 wide.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchStage.hpp"

#include "bosses/hive/ExplodingLantern.hpp"
#include "bosses/hive/HKReboundBall.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

// Six rebound balls and four lanterns, fresh: the old ones (bounced out, burnt down) go first.
void HiveBalls(engine::World& world, engine::SceneObject& levelObject, Level& level)
{
    // Leftovers are destroyed at once rather than at the end of a step, so each call leaves
    // exactly the six balls and four lanterns made below, however many survived from the previous
    // set.
    for (HKReboundBall* b : world.FindComponents<HKReboundBall>(true)) engine::DestroyImmediate(&b->GetObject());
    for (ExplodingLantern* l : world.FindComponents<ExplodingLantern>(true)) engine::DestroyImmediate(&l->GetObject());
    for (int i = 0; i < 6; ++i) {
        // Balls start 50 apart, from x 120 to x 370, and the arguments vary by index so that they
        // don't move in unison: ball 0 gets (-1, -1, 130), ball 1 (1, 1, 140) and ball 3 (1, -1,
        // 160).
        engine::SceneObject& ball = engine::Templates::Instantiate(HKReboundBall::kTemplate, {120.0f + 50.0f * i, -200.0f, 0.0f}, &levelObject);
        if (auto* b = ball.GetComponent<HKReboundBall>()) b->Init(i % 2 ? 1 : -1, i % 3 ? 1 : -1, 130.0f + 10.0f * i, 4);
    }
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject& lantern = engine::Templates::Instantiate(ExplodingLantern::kTemplate, {150.0f + 60.0f * i, -200.0f, 0.0f}, &levelObject);
        // Lanterns 0 and 2 get true, 1 and 3 false. The level goes in by address, so it has to
        // outlive them.
        if (auto* l = lantern.GetComponent<ExplodingLantern>()) l->Init(i % 2 == 0, &level, ExplodingLantern::MOVEMENT_TYPE::DROP, {});
    }
}

void BM_HiveFightStep(benchmark::State& state)
{
    // Messages below error level stay off stderr, where writing them would add to the timed steps.
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    // Templates have to be registered before the Instantiate calls that name them.
    HiveZirove::RegisterTemplates();
    HKReboundBall::RegisterTemplates();
    ExplodingLantern::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("Level hive_boss_1(0)");
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 33;
    level.m_Height = 24;
    stage.m_CurrentLevel = &level;
    engine::SceneObject& floor = world.CreateObject("floor", &levelObject);
    // The floor is 16 high and centred at -280, so its top lies at -280 + 8 = -272, the height at
    // which the boss is placed. Centred at 264 and 528 wide, it runs from x 0 to x 528, which is
    // 33 level units of 16.
    floor.SetPosition(engine::Vec3{264.0f, -280.0f, 0.0f});
    floor.AddComponent<engine::BoxCollider>().SetSize({528.0f, 16.0f});
    engine::Templates::Instantiate(ZerarScript::kTemplate, {200.0f, -150.0f, 0.0f}, &levelObject);
    engine::SceneObject& object = engine::Templates::Instantiate(HiveZirove::kTemplate, {256.0f, -272.0f, 0.0f}, &levelObject);
    HiveZirove& boss = *object.GetComponent<HiveZirove>();
    boss.m_Cycle.m_States.clear();   // no move: the walk and the partner's throw alone
    HiveBalls(world, levelObject, level);
    // Components added so far get their pending starts here, so that the walk and the throw below
    // act on started objects. The move list is already empty by then.
    world.RunPendingStarts();
    boss.StartWalk();
    // Without a partner the throw is skipped and the boss is measured alone; the carrying
    // benchmark stops with an error instead.
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->DoBoomerang(1);
    // Twenty steps off the clock get the walk and the throw under way before timing begins.
    env.StepFixed(20);
    for (auto _ : state) env.StepFixed();
}
// Results print in microseconds, so the 0.2 ms budget reads as 200.
BENCHMARK(BM_HiveFightStep)->Unit(benchmark::kMicrosecond);

void BM_HiveFightStepCarrying(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    HiveZirove::RegisterTemplates();
    HKReboundBall::RegisterTemplates();
    ExplodingLantern::RegisterTemplates();
    BenchStage bench = MakeBenchStage(world, {264.0f, -180.0f, -10.0f}, 33, 24);
    engine::SceneObject& levelObject = bench.level.GetObject();
    // The hall: floor, side walls and ceiling, as the shipped room's.
    const struct { engine::Vec3 at; engine::Vec2 size; } walls[] = {
        {{264.0f, -280.0f, 0.0f}, {528.0f, 16.0f}}, {{24.0f, -180.0f, 0.0f}, {48.0f, 216.0f}},
        {{504.0f, -180.0f, 0.0f}, {48.0f, 216.0f}}, {{264.0f, -88.0f, 0.0f}, {528.0f, 16.0f}}};
    // The boxes leave a free space from x 48 to x 480 and from y -272 to y -96: the side walls are
    // 48 thick, the floor's top is at -280 + 8 and the ceiling's underside at -88 - 8.
    for (const auto& w : walls) {
        engine::SceneObject& wall = world.CreateObject("wall", &levelObject);
        wall.SetPosition(w.at);
        wall.AddComponent<engine::BoxCollider>().SetSize(w.size);
    }
    engine::SceneObject& heroObject = world.CreateObject("Player");
    heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    heroObject.SetPosition(engine::Vec3{150.0f, -272.0f, 0.0f});
    bench.stage.m_Player = &hero;
    engine::Templates::Instantiate(ZerarScript::kTemplate, {200.0f, -150.0f, 0.0f}, &levelObject);
    engine::SceneObject& object = engine::Templates::Instantiate(HiveZirove::kTemplate, {264.0f, -272.0f, 0.0f}, &levelObject);
    HiveZirove& boss = *object.GetComponent<HiveZirove>();
    // The boss's enemy part is handed the level before the pending starts run and before the first
    // step.
    boss.m_Enemy->m_Level = &bench.level;
    // The flight alone, started again whenever it ends: the partner carries the boss.
    std::vector<HiveMoveCycle::HiveZiroveState> flight;
    // Flights are copied into a second list because the boss's own list can't be replaced while it
    // is being walked. Their order is kept, and a boss without flights ends up with an empty list,
    // which the check below catches.
    for (const HiveMoveCycle::HiveZiroveState& s : boss.m_Cycle.m_States)
        if (s.move == HiveMoveCycle::Move::FlightCor) flight.push_back(s);
    boss.m_Cycle.m_States = flight;
    // With picking off, the StartState calls below decide when a flight begins.
    boss.m_CanPickMove = false;
    HiveBalls(world, levelObject, bench.level);
    world.RunPendingStarts();
    boss.StartWalk();
    env.StepFixed(5);
    ZerarScript* zerar = ZerarScript::Instance();
    // Both conditions guard later lines: StartState(0) needs a first entry, and the loop and the
    // last counter read through the partner pointer. Returning here reports the error without
    // timing anything.
    if (boss.m_Cycle.m_States.empty() || !zerar) {
        state.SkipWithError("no flight move or no partner");
        return;
    }
    boss.StartState(0);
    env.StepFixed(20);
    long step = 0, carrying = 0, balls = 0, lanterns = 0, samples = 0;
    for (auto _ : state) {
        // Upkeep runs only on every tenth step because pausing the timer has a cost of its own. A
        // flight that ends on step 11 is therefore started again on step 20.
        if (++step % 10 == 0) {
            state.PauseTiming();
            if (!boss.MoveRunning()) boss.StartState(0);
            // This test sits inside the tenth-step branch and still works because 100 is a
            // multiple of 10. The refill comes before the counting, so that sample sees the new
            // set.
            if (step % 100 == 0) HiveBalls(world, levelObject, bench.level);
            balls += static_cast<long>(world.FindComponents<HKReboundBall>().size());
            lanterns += static_cast<long>(world.FindComponents<ExplodingLantern>().size());
            ++samples;
            state.ResumeTiming();
        }
        env.StepFixed();
        carrying += zerar->m_CarryingHiveZirove ? 1 : 0;
    }
    // The share of steps on which the partner held the boss: 600 of 1000 gives 0.6. Balls and
    // lanterns are averaged over the samples instead, so a run of fewer than ten steps reports 0
    // for both.
    state.counters["carrying"] = step > 0 ? static_cast<double>(carrying) / static_cast<double>(step) : 0.0;
    state.counters["balls"] = samples > 0 ? static_cast<double>(balls) / static_cast<double>(samples) : 0.0;
    state.counters["lanterns"] = samples > 0 ? static_cast<double>(lanterns) / static_cast<double>(samples) : 0.0;
    // Reported as the partner holds it, not divided by the steps, so compare it only between runs
    // of similar length.
    state.counters["carries"] = static_cast<double>(zerar->m_Carries);
}
BENCHMARK(BM_HiveFightStepCarrying)->Unit(benchmark::kMicrosecond);

} // namespace
