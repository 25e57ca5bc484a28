// A view full of explosives, one fixed step: 60 stones (20 of them thrown), 10 burning bombs, 10
// buried mines, 4 live explosion triggers and 20 spit balls in flight.
#include <benchmark/benchmark.h>

#include <climits>
#include <vector>

#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/framework/Mine.hpp"
#include "enemies/framework/Projectile.hpp"
#include "enemies/framework/SpitProjectile.hpp"
#include "engine/core/Templates.hpp"
#include "BenchStage.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
// Times fixed steps of a stage crowded with explosives and keeps that crowd busy for as long as
// the loop runs. Setup places bombs, mines, blasts and stones; then refresh relights the bombs and
// launches the balls, and throwStones whacks the first stones. The loop calls both lambdas again
// every twentieth iteration with the timer paused, so re-arming stays out of the result. Handles
// tell the lambdas which stones and balls still exist.
constexpr int kRefreshEvery = 20;   // steps before a bomb would blow or a ball leave the view

void BM_StepExplosivesInView(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {160.0f, -160.0f, -10.0f}, 20, 20);
    Explosion::RegisterTemplate();
    Bomb::RegisterTemplate();
    Mine::RegisterTemplate();
    SpitProjectile::RegisterTemplates();
    Projectile::RegisterTemplates();

    // Raw pointers, which refresh follows unchecked: the bombs must last the whole run, so their
    // fuse animation is restarted before it can end.
    std::vector<Bomb*> bombs;
    for (int i = 0; i < 10; ++i) {
        const engine::Vec3 at{60.0f + 20.0f * static_cast<float>(i), -120.0f, 0.0f};
        bombs.push_back(engine::Templates::Instantiate(Bomb::kTemplateName, at).GetComponent<Bomb>());
    }
    for (int i = 0; i < 10; ++i) {
        const engine::Vec3 at{60.0f + 20.0f * static_cast<float>(i), -220.0f, 0.0f};
        engine::Templates::Instantiate(Mine::kTemplateName, at, &level.GetObject());
    }
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 at{80.0f + 50.0f * static_cast<float>(i), -180.0f, 0.0f};
        Explosion& blast = *engine::Templates::Instantiate(Explosion::kTemplateName, at).GetComponent<Explosion>();
        blast.m_ExplodeTime = INT_MAX;   // live for every step
        blast.m_DigTime = INT_MAX;
    }
    // Stones lying in the open; a third of them thrown again at every refresh.
    std::vector<engine::Handle<Projectile>> stones;
    for (int i = 0; i < 60; ++i) {
        const engine::Vec3 at{50.0f + 4.0f * static_cast<float>(i), -200.0f, 0.0f};
        engine::SceneObject& stone = engine::Templates::Instantiate("Stone_small", at, &level.GetObject());
        // A stone without the component stays in the scene but is never thrown.
        if (Projectile* p = stone.GetComponent<Projectile>()) {
            p->InitOutsideDirt();
            stones.emplace_back(p);
        }
    }
    auto throwStones = [&] {
        for (size_t i = 0; i < stones.size() && i < 20; ++i) {
            Projectile* p = stones[i].Get();
            if (!p || !p->GetObject().ActiveSelf()) continue;
            p->GetObject().SetPosition(engine::Vec3{50.0f + 8.0f * static_cast<float>(i), -190.0f, 0.0f});
            // The hit comes from 10 units to the left at the same height: stone 3 lies at x 74 and
            // is whacked from x 64.
            p->GetWhacked(engine::Vec3{40.0f + 8.0f * static_cast<float>(i), -190.0f, 0.0f}, true, true, nullptr);
        }
    };
    // A ball that left the view is gone: a new one takes its place. (No dirt here: none digs.)
    std::vector<engine::Handle<SpitProjectile>> balls(20);
    auto refresh = [&] {
        for (Bomb* bomb : bombs) bomb->m_Anim->PlayAnimation(Bomb::kStart, true);
        for (size_t i = 0; i < balls.size(); ++i) {
            // The handles start empty, so the first call makes all twenty balls; later calls
            // replace just the lost ones.
            if (!balls[i].Get()) {
                // Slots 0, 4, 8, 12 and 16 hold spike balls, and a replacement keeps its slot's
                // kind.
                const std::string_view kind = i % 4 == 0 ? SpitProjectile::kSpikeBallTemplate : SpitProjectile::kSpitBallTemplate;
                balls[i] = engine::Handle<SpitProjectile>(engine::Templates::Instantiate(kind, {}).GetComponent<SpitProjectile>());
                balls[i].Get()->m_Digs = false;
            }
            SpitProjectile& ball = *balls[i].Get();
            const float x = 70.0f + 12.0f * static_cast<float>(i);
            ball.GetObject().SetPosition(engine::Vec3{x, -160.0f, 0.0f});
            // Odd slots aim 100 units right and even ones 100 left, 10 units up: ball 1 starts at
            // x 82 and aims at x 182.
            ball.Init(engine::Vec3{x + (i % 2 ? 100.0f : -100.0f), -150.0f, 0.0f}, nullptr, i % 3 == 0, SpitProjectile::kIdle);
        }
    };
    refresh();
    throwStones();
    env.StepFixed(2);
    int steps = 0;
    for (auto _ : state) {
        // The count goes up before the step, so the first refresh follows 2 untimed and 19 timed
        // steps; later ones are 20 steps apart.
        if (++steps % kRefreshEvery == 0) {
            state.PauseTiming();
            refresh();
            throwStones();
            state.ResumeTiming();
        }
        env.StepFixed(1);
    }
    // 60 stones, 10 bombs, 10 mines, 4 blasts and 20 balls make 104 items a step.
    state.SetItemsProcessed(state.iterations() * 104);
}
BENCHMARK(BM_StepExplosivesInView)->Unit(benchmark::kMicrosecond);
} // namespace
