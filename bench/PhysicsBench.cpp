// Physics costs: one fixed step of a stage-sized world (2,000 static tiles, 200 bodies, 100 triggers),
// while the bodies fall and tumble and once they have come to rest, both as bare physics calls and
// through a whole World frame; plus probe queries and the heap allocations each query makes.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"

// Every heap allocation of the program is counted, so a case can report allocations per query.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<uint64_t> s_Allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace engine;

class Counter : public Component {
public:
    int notices = 0;
    void OnTriggerStay(Collider&) override { ++notices; }
    void OnCollisionStay(const Collision&) override { ++notices; }
};

struct Stage {
    std::unique_ptr<World> world = std::make_unique<World>();
    Physics* physics = nullptr;

    Stage()
    {
        physics = &Physics::Of(*world);
        // Ground: 100 × 20 tiles of 16 units, each its own box as the tile grid makes them.
        SceneObject& level = world->CreateObject("level");
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 100; ++x) {
                SceneObject& tile = world->CreateObject("tile", &level);
                tile.SetLocalPosition(Vec2{x * 16.0f + 8.0f, -y * 16.0f - 8.0f});
                tile.SetLayer(3);
                tile.AddComponent<BoxCollider>().SetSize({16.0f, 16.0f});
            }
        }
        // Triggers on the surface (gems, doors, hazards).
        for (int i = 0; i < 100; ++i) {
            SceneObject& t = world->CreateObject("trigger");
            t.SetPosition(Vec2{i * 16.0f + 8.0f, 10.0f});
            auto& c = t.AddComponent<CircleCollider>();
            c.SetRadius(6.0f);
            c.SetTrigger(true);
            t.AddComponent<Counter>();
        }
        // Debris and enemies dropping in.
        for (int i = 0; i < 200; ++i) {
            SceneObject& b = world->CreateObject("body");
            b.SetPosition(Vec2{(i % 50) * 32.0f + 16.0f, 40.0f + (i / 50) * 24.0f});
            b.AddComponent<BoxCollider>().SetSize({10.0f, 10.0f});
            auto& rb = b.AddComponent<Rigidbody>();
            rb.SetGravityScale(50.0f);
            rb.SetVelocity({(i % 7) * 10.0f - 30.0f, 0.0f});
            b.AddComponent<Counter>();
        }
        world->RunFrame(0.0);
        physics->SyncTransforms();   // builds the new colliders, as the level's first step would
    }

    void Step()
    {
        physics->OnPhysicsStep(0.02);
        physics->OnAfterPhysics();
    }
    // One frame of exactly one fixed step, as the game runs it.
    void Frame() { world->RunFrame(world->Config().fixedDeltaSeconds); }
};

void CountResting(benchmark::State& state, Stage& stage, int warmSteps)
{
    int awake = 0;
    for (Rigidbody* rb : stage.world->FindComponents<Rigidbody>()) awake += rb->IsAwake();
    int notices = 0;
    for (Counter* c : stage.world->FindComponents<Counter>()) notices += c->notices;
    state.counters["awake"] = awake;
    state.counters["checks/step"] = static_cast<double>(stage.physics->Stats().colliderChecks) /
                                    static_cast<double>(state.iterations() + static_cast<uint64_t>(warmSteps));
    state.counters["notices/step"] =
        static_cast<double>(notices) / static_cast<double>(state.iterations() + static_cast<uint64_t>(warmSteps));
}

// The first second after the bodies are dropped: contacts begin, bodies bounce and slide.
void BM_PhysicsStepFalling(benchmark::State& state)
{
    auto stage = std::make_unique<Stage>();
    int steps = 0;
    for (auto _ : state) {
        if (steps == 50) {
            state.PauseTiming();
            stage = std::make_unique<Stage>();
            steps = 0;
            state.ResumeTiming();
        }
        stage->Step();
        ++steps;
    }
    state.counters["bodies"] = 200;
    state.counters["tiles"] = 2000;
    state.counters["triggers"] = 100;
}
BENCHMARK(BM_PhysicsStepFalling)->Unit(benchmark::kMicrosecond);

// Everything resting on the ground (bodies asleep, stays still sent every step).
void BM_PhysicsStepResting(benchmark::State& state)
{
    Stage stage;
    for (int i = 0; i < 300; ++i) stage.Step();
    for (auto _ : state) stage.Step();
    CountResting(state, stage, 300);
}
BENCHMARK(BM_PhysicsStepResting)->Unit(benchmark::kMicrosecond);

// The same resting stage through World::RunFrame: fixed updates, physics, notices, frame phases.
void BM_FrameResting(benchmark::State& state)
{
    Stage stage;
    for (int i = 0; i < 300; ++i) stage.Frame();
    for (auto _ : state) stage.Frame();
    CountResting(state, stage, 300);
}
BENCHMARK(BM_FrameResting)->Unit(benchmark::kMicrosecond);

// A hero-style probe set per step: 8 small circles, 4 rays, 2 boxes, into fixed buffers.
void BM_ProbeQueries(benchmark::State& state)
{
    Stage stage;
    std::array<Collider*, 5> cols{};
    std::array<RayHit, 2> hits{};
    const QueryFilter solid = QueryFilter::Solid(LayerMask::Of(3));
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 1500.0f ? 0.0f : x + 7.0f;
        int n = 0;
        for (int i = 0; i < 8; ++i) n += stage.physics->OverlapCircle({x + i, 0.5f}, 1.0f, solid, cols);
        for (int i = 0; i < 4; ++i) n += stage.physics->RayCast({x, 20.0f}, {0.0f, -1.0f}, 30.0f, solid, hits);
        n += stage.physics->OverlapBox({x, 4.0f}, {15.0f, 15.0f}, 0.0f, solid, cols);
        n += stage.physics->OverlapBox({x, -30.0f}, {7.0f, 7.0f}, 0.0f, solid, cols);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ProbeQueries)->Unit(benchmark::kMicrosecond);

// Heap allocations of each buffer-form query, and of first-hit rays and casts.
void BM_QueryAllocations(benchmark::State& state)
{
    Stage stage;
    std::array<Collider*, 5> cols{};
    std::array<RayHit, 2> hits{};
    const QueryFilter solid = QueryFilter::Solid(LayerMask::Of(3));
    uint64_t circle = 0, box = 0, ray = 0, point = 0, firstRay = 0, boxCast = 0, queries = 0;
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 1500.0f ? 0.0f : x + 7.0f;
        int n = 0;
        uint64_t before = s_Allocations.load();
        n += stage.physics->OverlapCircle({x, 0.5f}, 9.0f, solid, cols);
        circle += s_Allocations.load() - before;
        before = s_Allocations.load();
        n += stage.physics->OverlapBox({x, 4.0f}, {15.0f, 15.0f}, 0.0f, solid, cols);
        box += s_Allocations.load() - before;
        before = s_Allocations.load();
        n += stage.physics->RayCast({x, 20.0f}, {0.0f, -1.0f}, 60.0f, solid, hits);
        ray += s_Allocations.load() - before;
        before = s_Allocations.load();
        n += stage.physics->OverlapPoint({x, -8.0f}, solid, cols);
        point += s_Allocations.load() - before;
        before = s_Allocations.load();
        n += stage.physics->RayCast({x, 20.0f}, {0.0f, -1.0f}, 60.0f, solid).has_value();
        firstRay += s_Allocations.load() - before;
        before = s_Allocations.load();
        n += stage.physics->BoxCast({x, 20.0f}, {6.0f, 6.0f}, 0.0f, {0.0f, -1.0f}, 60.0f, solid, hits);
        boxCast += s_Allocations.load() - before;
        ++queries;
        benchmark::DoNotOptimize(n);
    }
    const double q = static_cast<double>(queries);
    state.counters["allocs/OverlapCircle"] = static_cast<double>(circle) / q;
    state.counters["allocs/OverlapBox"] = static_cast<double>(box) / q;
    state.counters["allocs/RayCast"] = static_cast<double>(ray) / q;
    state.counters["allocs/OverlapPoint"] = static_cast<double>(point) / q;
    state.counters["allocs/RayCastFirst"] = static_cast<double>(firstRay) / q;
    state.counters["allocs/BoxCast"] = static_cast<double>(boxCast) / q;
}
BENCHMARK(BM_QueryAllocations)->Unit(benchmark::kMicrosecond);

// A first-hit ray of 800 units down a column of 100 stacked tiles (8 units high): only the top one counts.
void BM_RayCastFirstHitColumn(benchmark::State& state)
{
    World world;
    Physics& physics = Physics::Of(world);
    SceneObject& column = world.CreateObject("column");
    for (int y = 0; y < 100; ++y) {
        SceneObject& tile = world.CreateObject("tile", &column);
        tile.SetLocalPosition(Vec2{8.0f, -y * 8.0f - 4.0f});
        tile.AddComponent<BoxCollider>().SetSize({16.0f, 8.0f});
    }
    world.RunFrame(0.0);
    physics.SyncTransforms();
    int hits = 0;
    for (auto _ : state) {
        auto hit = physics.RayCast({8.0f, 1.0f}, {0.0f, -1.0f}, 800.0f);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["tiles"] = 100;
    state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayCastFirstHitColumn)->Unit(benchmark::kMicrosecond);

} // namespace
