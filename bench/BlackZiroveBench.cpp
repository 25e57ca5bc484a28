// One fixed step of the black zirove's fight in his shipped shaft, played as the program plays it:
// the room is entered, the fight built, the fly-in and dialogue pass and he flies his idle passes
// over the travelling drill with the hero riding its deck. Timed: the boss's step (his state
// machine and motions), the drill's step (its machine, the rider's carry, its speed history) and
// the shaft's scroll and death watch, with ten flying bodies beside them standing in for his
// projectiles. Budget: 0.15 ms a step (0.75 % of the 20 ms step). A second step adds what his
// attacks leave flying: 20 dirt clods, 3 meteors with their trails and the flash, and a dash's four
// after-images. Budget: 0.2 ms (1 % of the step).
#include <benchmark/benchmark.h>

#include <vector>

#include "ScriptedRun.hpp"
#include "app/HeroRoom.hpp"
#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveDigProjectile.hpp"
#include "bosses/black_zirove/BlackZiroveMegaDashAfterImage.hpp"
#include "bosses/black_zirove/BlackZiroveMeteor.hpp"
#include "bosses/black_zirove/BlackZiroveMeteorFlash.hpp"
#include "bosses/black_zirove/BlackZiroveWallAttacks.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveScenery.hpp"
#include "engine/core/Files.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/RoomBuild.hpp"

namespace {

constexpr uint64_t kInIdleBy = 400;   // frames: the fly-in and the empty dialogue are over
constexpr int kProjectiles = 10;

ScriptedRun ShaftRun()
{
    return ScriptedRun("black_zirove_still.input", [](engine::World& world) {
        RoomBuildOptions room;
        room.file = engine::Paths::DataPath() / "levels" / "black_zirove_boss.xml";
        room.theme = ThemeId::DK_CASTLE;
        room.bossRoom = true;
        if (!ReadBossRoomBelow(room)) return std::string("the shaft's room below cannot be read");
        RegisterHeroRoomScene(room);
        world.LoadScene(std::string(kHeroRoomSceneName));
        return std::string();
    });
}

void BM_BlackZiroveFightStepInTheShippedShaft(benchmark::State& state)
{
    ScriptedRun run = ShaftRun();
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    while (run.FrameNumber() < kInIdleBy) run.Frame();
    engine::World& world = run.World();
    BlackZiroveBoss* boss = world.FindComponent<BlackZiroveBoss>();
    BlackZiroveRocketRidur* drill = boss ? boss->ridur.Get() : nullptr;
    BlackZiroveBackground* background = boss ? boss->background.Get() : nullptr;
    BlackZirovePlayerDeathManager* deaths = world.FindComponent<BlackZirovePlayerDeathManager>();
    if (!boss || !drill || !background || !deaths || !dynamic_cast<Idle*>(boss->CurrentState())) {
        state.SkipWithError("the shaft's fight did not reach the boss's idle passes with its drill and scenery");
        return;
    }
    // Bodies flying across the shaft in place of the boss's fireballs.
    std::vector<engine::Rigidbody*> shots;
    for (int i = 0; i < kProjectiles; ++i) {
        engine::SceneObject& shot = boss->GetObject().Parent()->CreateChild("bench shot");
        auto& body = shot.AddComponent<engine::Rigidbody>();
        body.SetType(engine::BodyType::KINEMATIC);
        body.SetGravityScale(0.0f);
        shot.AddComponent<engine::CircleCollider>().SetRadius(6.0f);
        body.SetPosition({boss->GetObject().Position().x + 16.0f * static_cast<float>(i), boss->GetObject().Position().y});
        shots.push_back(&body);
    }
    int idleSteps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.Frame();
        state.ResumeTiming();
        boss->OnPhysicsUpdate();
        drill->Step();
        background->Step();
        deaths->Step();
        for (engine::Rigidbody* shot : shots) {
            const engine::Vec2 p = shot->Position();
            shot->SetPosition({p.x + (p.x > 400.0f ? -300.0f : 4.0f), p.y});
        }
        if (dynamic_cast<Idle*>(boss->CurrentState())) ++idleSteps;
    }
    state.counters["idle_share"] = static_cast<double>(idleSteps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BlackZiroveFightStepInTheShippedShaft)->Iterations(2000)->Unit(benchmark::kMicrosecond);

constexpr int kClods = 20;
constexpr int kMeteors = 3;
constexpr int kAfterImages = 4;

template <class T>
std::vector<T*> Live(engine::World& world)
{
    std::vector<T*> out;
    for (T* t : world.FindComponents<T>()) {
        if (t->GetObject().ActiveInHierarchy()) out.push_back(t);
    }
    return out;
}

void BM_BlackZiroveMegaDashStepWithItsProjectilesInFlight(benchmark::State& state)
{
    ScriptedRun run = ShaftRun();
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    while (run.FrameNumber() < kInIdleBy) run.Frame();
    engine::World& world = run.World();
    BlackZiroveBoss* boss = world.FindComponent<BlackZiroveBoss>();
    CameraController* camera = CameraController::Instance();
    auto* call = boss ? dynamic_cast<CallMeteors*>(boss->GetStateByKey(BlackZiroveState::GetKey<CallMeteors>())) : nullptr;
    if (!boss || !camera || !call || !boss->values || !boss->values->megaDashMovement || boss->values->callMeteorSequence.empty()) {
        state.SkipWithError("the shaft's fight has no boss, camera, meteor call or dash curve");
        return;
    }
    const float restingY = call->PlayerRestingY();
    const auto& sequence = boss->values->callMeteorSequence;
    // Keeps the counts up between timed steps: clods and meteors that left the screen are replaced.
    auto refill = [&] {
        const engine::Vec3 at = boss->GetObject().Position();
        for (int i = static_cast<int>(Live<BlackZiroveDigProjectile>(world).size()); i < kClods; ++i) {
            BlackZiroveDigProjectile::CreateProjectile(at + engine::Vec3{static_cast<float>(i % 5) * 6.0f, 0.0f, 0.0f},
                                                       {static_cast<float>(i % 7) * 20.0f - 60.0f, 200.0f}, 200.0f, 1.0f);
        }
        for (int i = static_cast<int>(Live<BlackZiroveMeteor>(world).size()); i < kMeteors; ++i) {
            BlackZiroveMeteor::Create(sequence[static_cast<size_t>(i) % sequence.size()], camera, restingY, call->effectPool.get(), call->flash.Get());
        }
        for (int i = static_cast<int>(Live<BlackZiroveMegaDashAfterImage>(world).size()); i < kAfterImages; ++i) {
            boss->SpawnMegaDashAfterImage(*boss->values->megaDashMovement, {200.0f, 0.0f}, 0.05f * static_cast<float>(i + 1));
        }
    };
    // He dashes throughout: a dash that ends is started again between timed steps.
    auto dashing = [&] {
        BlackZiroveState* s = boss->CurrentState();
        return dynamic_cast<MegaDashStart*>(s) || dynamic_cast<MegaDash*>(s) || dynamic_cast<MegaDashShootFireball*>(s);
    };
    int clods = 0;
    int meteors = 0;
    int dashSteps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.Frame();
        if (!dashing()) boss->stateMachine->ChangeState(BlackZiroveState::GetKey<MegaDashStart>());
        if (dynamic_cast<MegaDash*>(boss->CurrentState())) ++dashSteps;
        refill();
        const auto liveClods = Live<BlackZiroveDigProjectile>(world);
        const auto liveMeteors = Live<BlackZiroveMeteor>(world);
        const auto liveImages = Live<BlackZiroveMegaDashAfterImage>(world);
        clods += static_cast<int>(liveClods.size());
        meteors += static_cast<int>(liveMeteors.size());
        state.ResumeTiming();
        boss->OnPhysicsUpdate();
        for (BlackZiroveDigProjectile* c : liveClods) c->Step();
        for (BlackZiroveMeteor* m : liveMeteors) m->Step();
        for (BlackZiroveMegaDashAfterImage* a : liveImages) a->Step();
        if (BlackZiroveMeteorFlash* f = call->flash.Get()) f->Step();
    }
    state.counters["clods"] = static_cast<double>(clods) / static_cast<double>(state.iterations());
    state.counters["meteors"] = static_cast<double>(meteors) / static_cast<double>(state.iterations());
    state.counters["dashing"] = static_cast<double>(dashSteps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BlackZiroveMegaDashStepWithItsProjectilesInFlight)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
