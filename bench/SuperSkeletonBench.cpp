// The super skeleton's slam landing: one fixed step of six shock waves (three pairs) crawling the
// cells of a 40 x 22 room with floor, walls and a block to climb, dropping their trail flames from
// the template. Budget: under 0.2 ms (1 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonShockwave.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/HeadlessWorld.hpp"

namespace {

using Crawler = Enemies::Super_Skeleton::ShockwaveCrawler;
using Flame = Enemies::Super_Skeleton::SuperSkeletonShockwaveDeadlyObject;

// The room's cells: 80 x 44 (40 x 22 tiles of 16 units), walls round it, a floor 8 cells thick and a
// block on it either side of the landing.
class BenchRoomCells : public Enemies::Super_Skeleton::IShockwaveGround {
public:
    static constexpr int kW = 80, kH = 44;
    BenchRoomCells()
    {
        for (int x = 0; x < kW; ++x)
            for (int y = 0; y < kH; ++y) {
                const bool wall = x < 2 || x >= kW - 2 || y < 2 || y >= kH - 8;
                const bool block = (x >= 16 && x < 22 && y >= kH - 14) || (x >= 58 && x < 62 && y >= kH - 18);
                m_Solid[static_cast<size_t>(y * kW + x)] = wall || block;
            }
    }
    Int2 CellAt(engine::Vec2 w) const override { return {static_cast<int>(std::floor(w.x / 8.0f)), static_cast<int>(std::floor(-w.y / 8.0f))}; }
    engine::Vec2 CellCentre(Int2 c) const override { return {c.x * 8.0f + 4.0f, -c.y * 8.0f - 4.0f}; }
    bool IsSurface(Int2 c) const override
    {
        if (c.x < 0 || c.y < 0 || c.x >= kW || c.y >= kH) return true;
        return m_Solid[static_cast<size_t>(c.y * kW + c.x)];
    }

private:
    std::array<bool, kW * kH> m_Solid{};
};

void BM_SuperSkeletonSlamWavesStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    Enemies::Super_Skeleton::SuperSkeleton::RegisterTemplates();
    const BenchRoomCells cells;
    const engine::Vec2 landing{40 * 8.0f, -(BenchRoomCells::kH - 8) * 8.0f + 4.0f};
    std::vector<Crawler> waves(6);
    const auto start = [&](size_t i) {
        waves[i] = Crawler{};
        waves[i].Init({i % 2 == 0 ? -1.0f : 1.0f, 0.0f}, landing, cells);
    };
    for (size_t i = 0; i < waves.size(); ++i) start(i);
    long flames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < waves.size(); ++i) {
            const Crawler::StepResult r = waves[i].Step(0.02f, cells);
            if (r.end != Crawler::End::NONE) {
                start(i);
                continue;
            }
            if (!r.spawnTrail) continue;
            const engine::Vec2 g = waves[i].GroundSide();
            engine::SceneObject* flame = engine::Templates::TryInstantiate(Enemies::Super_Skeleton::SuperSkeletonShockwave::kTrailTemplate,
                                                                           {waves[i].pos.x + g.x * 4.0f, waves[i].pos.y + g.y * 4.0f, 0.0f});
            if (Flame* f = flame ? flame->GetComponent<Flame>() : nullptr) f->Init(waves[i].IsMovingHorizontally());
            ++flames;
        }
        const auto t1 = std::chrono::steady_clock::now();
        // The flames' own animation (and their going) steps with the world, untimed.
        env.StepFixed(1);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["flames alive"] = static_cast<double>(Flame::NumAlive());
    state.counters["flames made"] = static_cast<double>(flames);
}
BENCHMARK(BM_SuperSkeletonSlamWavesStep)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
