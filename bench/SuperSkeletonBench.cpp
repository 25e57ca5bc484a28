// The super skeleton landing its slam in its shipped test room, played as the program plays it: the
// room is entered in the hive (tier 3, the slam is its first move), the bone pile rises and the
// skeleton leaps, falls and lands. Timed, each step of the landing: the skeleton's own step (its
// enemy framework and state machine starting the three pairs), every shock wave crawling the room's
// tile grid and dropping its trail flames, and every flame's animation (and its going). The frame
// around it runs untimed, so those parts step twice a frame and the landing passes in half the frames.
// Budget: 0.2 ms a step (1 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "ScriptedRun.hpp"
#include "app/HeroRoom.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonShockwave.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/WorldImpl.hpp"
#include "enemies/framework/Enemy.hpp"
#include "stage/RoomBuild.hpp"

namespace {

using Enemies::Super_Skeleton::SuperSkeleton;
using Wave = Enemies::Super_Skeleton::SuperSkeletonShockwave;
using Flame = Enemies::Super_Skeleton::SuperSkeletonShockwaveDeadlyObject;

constexpr uint64_t kLandedBy = 1500;   // frames: the run's slam lands long before

ScriptedRun SkeletonRoomRun()
{
    return ScriptedRun("super_skeleton_hive.input", [](engine::World& world) {
        RoomBuildOptions room;
        room.file = engine::Paths::DataPath() / "levels" / "test_rooms" / "super_skeleton_room.xml";
        room.theme = ThemeId::HIVE;
        RegisterHeroRoomScene(room);
        world.LoadScene(std::string(kHeroRoomSceneName));
        return std::string();
    });
}

void BM_SuperSkeletonSlamLandingStepInItsRoom(benchmark::State& state)
{
    ScriptedRun run = SkeletonRoomRun();
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    engine::World& world = run.World();
    SuperSkeleton* skeleton = nullptr;
    while (run.FrameNumber() < kLandedBy) {
        run.Frame();
        skeleton = world.FindComponent<SuperSkeleton>();
        if (skeleton && skeleton->CurrentStateName() == "SuperSlamLand") break;
    }
    if (!skeleton || !skeleton->enemy || skeleton->CurrentStateName() != "SuperSlamLand") {
        state.SkipWithError("the skeleton's slam did not land in its room");
        return;
    }
    long landingSteps = 0, waveSteps = 0, flameSteps = 0;
    int wavesPeak = 0;
    for (auto _ : state) {
        run.Frame();
        // Gathered untimed; anything removed this step is destroyed only at the frame's end.
        const std::vector<Wave*> waves = world.FindComponents<Wave>();
        const std::vector<Flame*> flames = world.FindComponents<Flame>();
        const auto t0 = std::chrono::steady_clock::now();
        engine::ComponentAccess::FixedUpdate(*skeleton->enemy);
        for (Wave* w : waves) engine::ComponentAccess::FixedUpdate(*w);
        for (Flame* f : flames)
            if (f->m_Animated) engine::ComponentAccess::FixedUpdate(*f->m_Animated);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (skeleton->CurrentStateName() == "SuperSlamLand") ++landingSteps;
        waveSteps += static_cast<long>(waves.size());
        flameSteps += static_cast<long>(flames.size());
        wavesPeak = std::max(wavesPeak, static_cast<int>(waves.size()));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["landing_share"] = static_cast<double>(landingSteps) / n;
    state.counters["waves_mean"] = static_cast<double>(waveSteps) / n;
    state.counters["waves_peak"] = wavesPeak;
    state.counters["flames_mean"] = static_cast<double>(flameSteps) / n;
}
// The landing lasts 155 of the skeleton's steps and the last pair's waves up to 175 more: the
// iterations, two steps each, cover the landing and the waves' crawl after it.
BENCHMARK(BM_SuperSkeletonSlamLandingStepInItsRoom)->Iterations(120)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
