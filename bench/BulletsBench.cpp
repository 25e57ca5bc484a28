// The bullet hell at its fullest: one fixed step with 120 bullets flying their curling arcs from the
// pool, and three flames burning on a stone floor checking their ground.
// Budget: 0.3 ms a step (1.5 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/shared/Bullet.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonProjectile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/assets/LocalPool.hpp"

namespace {

using Skeleton = Enemies::Super_Skeleton::SuperSkeleton;
using Flame = Enemies::Super_Skeleton::SuperSkeletonProjectile;

// A floor of stone below row 30, every other cell open.
class BenchFloor : public Enemies::Super_Skeleton::IFlameGround {
public:
    Int2 CellAt(engine::Vec2 w) const override { return {static_cast<int>(w.x / 8.0f), static_cast<int>(-w.y / 8.0f)}; }
    bool IsSolidAt(Int2 c) const override { return c.y >= 30; }
    bool IsWaterAt(Int2) const override { return false; }
    void LaunchFireSpread(engine::Vec3) const override {}
};

void BM_BulletHellBurst(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    Skeleton::RegisterTemplates();
    env.GetWorld().CreateObject("Main Camera").AddComponent<engine::Camera>();
    LocalPool pool({std::string(Skeleton::kBulletTemplate)});
    // Curls that never end, so the burst stays at its size.
    auto path = std::make_shared<const std::vector<BulletMovementSection>>(
        std::vector<BulletMovementSection>{{1.2f, 1.0e9f, 40.0f, false, 1.0f}});
    std::vector<Bullet*> bullets;
    for (int i = 0; i < 120; ++i) {
        engine::SceneObject* o = pool.Create(Skeleton::kBulletTemplate, {0.0f, 0.0f, 0.0f});
        Bullet* b = o ? o->GetComponent<Bullet>() : nullptr;
        if (!b) {
            state.SkipWithError("the bullet template did not build");
            return;
        }
        b->Fire(static_cast<float>(i) * 3.0f, path, nullptr);
        bullets.push_back(b);
    }
    auto ground = std::make_shared<const BenchFloor>();
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* o = engine::Templates::TryInstantiate(Flame::kTemplate);
        Flame* f = o ? o->GetComponent<Flame>() : nullptr;
        if (!f) {
            state.SkipWithError("the flame template did not build");
            return;
        }
        f->Init({40.0f * i, -200.0f}, Flame::Target({40.0f * i, -240.0f, 0.0f}, ground), nullptr);
    }
    env.StepFixed(60);   // the flames land and burn
    for (auto _ : state) env.StepFixed(1);
    int flying = 0;
    for (Bullet* b : bullets) flying += b->IsFlying() ? 1 : 0;
    state.counters["bullets flying"] = flying;
    state.counters["flames"] = Flame::NumActive();
}
// 400 steps keep the flames inside their ten seconds of burning.
BENCHMARK(BM_BulletHellBurst)->Unit(benchmark::kMicrosecond)->Iterations(400);

} // namespace
