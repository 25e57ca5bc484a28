// A busy first-theme view: 50 enemies of the theme and 150 ambient spores, one fixed step.
#include <benchmark/benchmark.h>

#include <climits>

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "BenchStage.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/air/FuzzFly.hpp"
#include "enemies/air/Spore.hpp"
#include "enemies/air/SporeEnemy.hpp"
#include "enemies/air/SporeEnemyGenerator.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/ground/MushroomSpitter.hpp"
#include "enemies/ground/ShroomGoon.hpp"
#include "enemies/ground/Skeleton.hpp"
#include "enemies/ground/SpitterBullet.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
void BM_StepFiftyEnemiesAndSpores(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {160.0f, -160.0f, -10.0f}, 20, 20);
    SporeEnemy::RegisterTemplate();
    FlyingRat::RegisterTemplate();
    FuzzFly::RegisterTemplate();
    ShroomGoon::RegisterTemplate();
    Skeleton::RegisterTemplate();
    MushroomSpitter::RegisterTemplate();

    // 20 spore enemies, then 6 each of rats, flies, goons, skeletons and spitters.
    for (int i = 0; i < 20; ++i) {
        const engine::Vec3 at{10.0f + 6.0f * static_cast<float>(i), -200.0f + static_cast<float>(i % 7) * 10.0f, 0.0f};
        engine::SceneObject& object = engine::Templates::Instantiate(SporeEnemyGenerator::kSporeEnemyTemplate, at);
        SporeEnemy& spore = *object.GetComponent<SporeEnemy>();
        spore.m_Lifetime = INT_MAX;   // stay for every iteration
        spore.SidewayVelocity = (i % 2) ? 3.0f : -3.0f;
        spore.m_GoingRight = i % 2 == 1;
        object.GetComponent<Enemy>()->Init(&level, false);
    }
    const std::string_view kinds[] = {FlyingRat::kTemplate, FuzzFly::kTemplate, ShroomGoon::kTemplate,
                                      Skeleton::kTemplate, MushroomSpitter::kTemplate};
    for (int i = 0; i < 30; ++i) {
        const engine::Vec3 at{20.0f + 10.0f * static_cast<float>(i), -240.0f, 0.0f};
        engine::SceneObject& object = engine::Templates::Instantiate(kinds[i % 5], at);
        object.GetComponent<Enemy>()->Init(&level, false);
    }
    for (int i = 0; i < 150; ++i) {
        engine::SceneObject& object = level.GetObject().CreateChild("spore");
        object.AddComponent<engine::SpriteRenderer>();
        Spore& spore = object.AddComponent<Spore>();
        spore.GeneratePosition(&level);
        spore.m_HomePosition.y = -100.0f - static_cast<float>(i % 100);   // all in view
    }
    env.StepFixed(2);
    for (auto _ : state) env.StepFixed(1);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_StepFiftyEnemiesAndSpores)->Unit(benchmark::kMicrosecond);
} // namespace
