// Engine core costs: stepping many components, resuming many waiting routines, instantiating templates.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"

namespace {
// Each callback is a single increment, so the measured time is mostly the engine's cost of
// reaching the component.
class Ticker : public engine::Component {
public:
    int fixed = 0;
    int frames = 0;

protected:
    void OnFixedUpdate() override { ++fixed; }
    void OnUpdate() override { ++frames; }
};

// Loop never finishes on its own: it wakes, loops and waits for the next frame again, so the
// number of live routines stays constant while a benchmark runs.
class Waiter : public engine::Component {
public:
    engine::Routine Loop()
    {
        for (;;) co_await engine::NextFrame();
    }
};

// One fixed step plus one frame over 10,000 components (100 objects of 100 components each).
void BM_StepTenThousandComponents(benchmark::State& state)
{
    engine::World world;
    for (int o = 0; o < 100; ++o) {
        engine::SceneObject& obj = world.CreateObject("obj");
        for (int c = 0; c < 100; ++c) obj.AddComponent<Ticker>();
    }
    // A zero-length frame before the loop keeps first-frame work out of the measurement.
    world.RunFrame(0.0);
    // Advancing by exactly one fixed delta pairs each frame with one fixed step; a shorter delta
    // would leave some frames without one.
    for (auto _ : state) world.RunFrame(world.Config().fixedDeltaSeconds);
    state.counters["components"] = 10000;
}
BENCHMARK(BM_StepTenThousandComponents)->Unit(benchmark::kMicrosecond);

// Resuming 10,000 routines that each wait for the next frame.
void BM_ResumeTenThousandRoutines(benchmark::State& state)
{
    engine::World world;
    engine::SceneObject& obj = world.CreateObject("host");
    Waiter& w = obj.AddComponent<Waiter>();
    // Each call to Loop makes a separate coroutine, all hosted by one component, so the load is
    // routines and not objects.
    for (int i = 0; i < 10000; ++i) w.StartRoutine(w.Loop());
    world.RunFrame(0.0);
    for (auto _ : state) world.RunFrame(world.Config().fixedDeltaSeconds);
    state.counters["routines"] = 10000;
}
BENCHMARK(BM_ResumeTenThousandRoutines)->Unit(benchmark::kMicrosecond);

// Deactivating 1,000 objects with one routine each while 10,000 routines are alive.
void BM_DeactivateThousandOfTenThousandRoutines(benchmark::State& state)
{
    engine::World world;
    std::vector<engine::SceneObject*> objects;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 10000; ++i) {
        engine::SceneObject& obj = world.CreateObject("waiter");
        // objects and waiters are filled in step, so index i names an object and its own waiter in
        // both.
        waiters.push_back(&obj.AddComponent<Waiter>());
        waiters.back()->StartRoutine(waiters.back()->Loop());
        objects.push_back(&obj);
    }
    world.RunFrame(0.0);
    for (auto _ : state) {
        // Only this loop is timed. The rest of the iteration restores the first 1,000 objects so
        // the next pass again starts from 10,000 live routines.
        for (int i = 0; i < 1000; ++i) objects[static_cast<size_t>(i)]->SetActive(false);
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i) {
            objects[static_cast<size_t>(i)]->SetActive(true);
            // Deactivation ended the old routine, so a new one is started, and only after its
            // object is active again.
            waiters[static_cast<size_t>(i)]->StartRoutine(waiters[static_cast<size_t>(i)]->Loop());
        }
        world.RunFrame(0.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeactivateThousandOfTenThousandRoutines)->Unit(benchmark::kMillisecond);

// Destroying 5,000 root objects at the end of a frame, first made first.
void BM_DestroyFiveThousandRoots(benchmark::State& state)
{
    engine::World world;
    std::vector<engine::SceneObject*> roots;
    for (auto _ : state) {
        state.PauseTiming();
        // The pointers left from the previous iteration refer to destroyed objects, so they are
        // dropped before the new roots are added.
        roots.clear();
        for (int i = 0; i < 5000; ++i) roots.push_back(&world.CreateObject("root"));
        state.ResumeTiming();
        for (engine::SceneObject* r : roots) engine::Destroy(r);
        // Destroy only marks the objects; the frame's end removes them, so this call belongs
        // inside the timed part.
        world.RunFrame(0.0);
    }
}
BENCHMARK(BM_DestroyFiveThousandRoots)->Unit(benchmark::kMillisecond);

// Instantiating 1,000 objects from a template with a child and two components.
void BM_InstantiateThousand(benchmark::State& state)
{
    engine::Templates::Register("bench thing", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<Ticker>();
        root.CreateChild("part").AddComponent<Ticker>();
    });
    for (auto _ : state) {
        // A fresh world for each iteration stops objects piling up: each pass makes 1,000 roots
        // and 1,000 children. Building and tearing down the world is timed too.
        engine::World world;
        for (int i = 0; i < 1000; ++i) engine::Templates::Instantiate("bench thing", {float(i), 0, 0});
        benchmark::DoNotOptimize(world.ActiveScene().RootObjects().size());
    }
}
BENCHMARK(BM_InstantiateThousand)->Unit(benchmark::kMillisecond);
} // namespace
