// The animation clock runs on every visible object each fixed step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/Animated.hpp"

namespace {
Animated::ANIMATION Anim(const char* name, int frames)
{
    Animated::ANIMATION a;
    a.name = name;
    a.fps = 12.0f;
    for (int i = 0; i < frames; ++i) a.sprites.push_back(std::make_shared<engine::Sprite>());
    return a;
}

// 1,000 animators with two additive states and frame and state callbacks, one fixed step each.
void BM_StepThousandAnimators(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    int fired = 0;
    for (int i = 0; i < 1000; ++i) {
        auto& obj = env.GetWorld().CreateObject("anim");
        obj.AddComponent<engine::SpriteRenderer>();
        auto& a = obj.AddComponent<Animated>(std::vector<Animated::ANIMATION>{Anim("idle", 8), Anim("walk", 6)});
        a.SetAnimFrameDelegate("idle", 3, [&fired] { ++fired; });
        a.SetState(1, true);
        a.SetState(2, true);
        a.SetStateTimerDelegate(1, 40, [&fired] { ++fired; });
    }
    for (auto _ : state) env.StepFixed(1);
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StepThousandAnimators);
} // namespace
