// One fixed step of a built room (data/levels/test_rooms/relic_room.xml) with 2 flares, 2 ice spells,
// 2 crawling gusts, 3 earth blocks, a drop spark and 2 flare razer waves. Whatever runs out (a spell
// dissipates, a gust's time ends, a wave plants its flames) is made again outside the timing.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/wands/DropSpark.hpp"
#include "gear/relics/wands/EarthRod.hpp"
#include "gear/relics/wands/FireRod.hpp"
#include "gear/relics/wands/FlareRazerWave.hpp"
#include "gear/relics/wands/IceSpell.hpp"
#include "gear/relics/wands/WindRod.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"

namespace {
// Room cells are 8 units; its floor's top is at y = -112 and the pen walls stand at x 112..128 and 160..176.
constexpr float kFloor = -112.0f;

struct Slot {
    std::function<engine::SceneObject*()> make;
    engine::Handle<engine::SceneObject> object;
    bool Live() const
    {
        const engine::SceneObject* o = object.Get();
        if (!o || o->IsDestroyed() || !o->ActiveSelf()) return false;
        const WindRod* gust = o->GetComponent<WindRod>();
        const IceSpell* spell = o->GetComponent<IceSpell>();
        return !(gust && gust->IsDissipating()) && !(spell && spell->Dissipating());
    }
};

engine::SceneObject* Hovering(engine::SceneObject* o)
{
    if (auto* body = o ? o->GetComponent<engine::Rigidbody>() : nullptr) {
        body->SetGravityScale(0.0f);
        body->SetVelocity({});
    }
    return o;
}

void BM_RelicsStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    auto world = std::make_unique<engine::World>();
    engine::Scene& scene = world->CreateScene("bench");
    world->SetActiveScene(scene);
    Vazovi::RegisterTemplate();
    RoomBuildOptions options;
    options.file = engine::Paths::DataPath() / "levels" / "test_rooms" / "relic_room.xml";
    Level* level = BuildRoom(scene, options);
    for (int i = 0; i < 8; ++i) world->RunFrame(0.02);
    if (StageController* stage = StageController::Instance()) stage->m_CurrentLevel = level;
    GearInstall::RegisterTemplates();

    std::vector<Slot> slots;
    for (float x : {40.0f, 200.0f}) {
        slots.push_back({[x] { return Hovering(FireRod::Spawn(FireRod::kTemplate, true, {x, kFloor + 60.0f, 0.0f}, 1)); }, {}});
        slots.push_back({[x] { return IceSpell::Spawn(IceSpell::kTemplate, true, {x, kFloor + 40.0f, 0.0f}, 1, false); }, {}});
        slots.push_back({[x] { return WindRod::Spawn(WindRod::kTemplate, x < 100.0f, {x + 20.0f, kFloor + 10.0f, 0.0f}, nullptr, 1); }, {}});
        slots.push_back({[x] {
                             FlareRazerWave* w = FlareRazerWave::Spawn({x, kFloor, 2.0f}, {1.0f, 0.0f});
                             return w ? &w->GetObject() : nullptr;
                         },
                         {}});
    }
    for (float x : {24.0f, 56.0f, 88.0f}) {
        slots.push_back({[x] { return EarthRod::Spawn(EarthRod::kTemplate, true, {x, kFloor + 90.0f, 0.0f}); }, {}});
    }
    // Without the game's pool the spark is made from its template and put back where it started.
    engine::SceneObject& sparkObject = engine::Templates::Instantiate(DropSpark::kPoolName, {24.0f, kFloor, 0.0f});
    slots.push_back({[&sparkObject] {
                         sparkObject.SetPosition(engine::Vec3{24.0f, kFloor, 0.0f});
                         sparkObject.SetActive(true);
                         sparkObject.GetComponent<DropSpark>()->Init();
                         return &sparkObject;
                     },
                     {}});
    const auto refill = [&] {
        for (Slot& s : slots) {
            if (!s.Live()) {
                if (engine::SceneObject* o = s.object.Get(); o && !o->IsDestroyed() && o->GetComponent<DropSpark>() == nullptr) {
                    engine::Destroy(o);
                }
                s.object = engine::Handle<engine::SceneObject>(s.make());
            }
        }
    };
    refill();
    for (int i = 0; i < 20; ++i) world->RunFrame(0.02);
    double live = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        for (const Slot& s : slots) live += s.Live() ? 1.0 : 0.0;
        state.ResumeTiming();
        world->RunFrame(0.02);
    }
    // Objects out per step (12 when the scene is whole).
    state.counters["objects"] = benchmark::Counter(live, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RelicsStep)->Unit(benchmark::kMicrosecond);
} // namespace
