// Effects are handed out from the pool many times a step: a hand-out must stay a short scan and a
// reactivation, never an instantiation.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

#include "engine/core/Templates.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"

namespace {
using ASSET_ID = TemporaryAssetLoader::ASSET_ID;

// A pool of 32 "dust puff" instances, half of them busy; each iteration hands one out and takes it back.
void BM_PoolHandOutAndReturn(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::Templates::Register("bench dust puff", [](engine::SceneObject&, const engine::Value&) {});
    ObjectPool::RegisterTemplate();
    auto& loader = env.GetWorld().CreateObject("loader").AddComponent<TemporaryAssetLoader>();
    const auto shared = env.UserDir() / "shared.json";
    std::ofstream(shared) << R"({"version":1,"themeSpecific":false,
        "categories":[{"id":"Objects","templates":["Object Pool"]},{"id":"Enemies","templates":[]}],
        "pooledObjects":[{"name":"dust puff","total":32,"expandPool":true,"variants":["bench dust puff"]}]})";
    const auto empty = env.UserDir() / "empty.json";
    std::ofstream(empty) << R"({"version":1,"themeSpecific":false})";
    loader.AddAsset(ASSET_ID::BUNDLE_SHARED, shared);
    for (ASSET_ID id : {ASSET_ID::BUNDLE_DLC_1_SHARED, ASSET_ID::BUNDLE_DLC_2_SHARED, ASSET_ID::BUNDLE_MUSHROOM}) {
        loader.AddAsset(id, empty);
    }
    AssetCatalogue::ClearInstance();
    std::make_shared<AssetCatalogue>()->Initialise();
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    for (int i = 0; i < 16; ++i) pool->Create("dust puff", 0, engine::Vec3{});
    for (auto _ : state) {
        engine::SceneObject* o = pool->Create("dust puff", 0, engine::Vec3{1, 2, 0});
        benchmark::DoNotOptimize(o);
        pool->Remove(*o);
    }
    AssetCatalogue::ClearInstance();
}
BENCHMARK(BM_PoolHandOutAndReturn);
} // namespace
