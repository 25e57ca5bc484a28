// The far background and its parallax elements step every rendered frame behind every run stage:
// one frame of the mushroom grid (both layers) and 100 elements under a moving camera, with the
// draw list built, stays within its budget (bench/budgets.json).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/background/Background.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "terrain/TerrainLayers.hpp"

namespace {

// Laid out below as ten columns by ten rows.
constexpr int kElements = 100;

void BM_BackgroundFrameWithHundredElements(benchmark::State& state)
{
    // This override and the stage number outlive the world, so both are put back at the end for
    // whatever benchmark runs next in the process.
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    {
        // The inner block destroys the world before the screen size override is lifted.
        engine::test::HeadlessWorld env;
        engine::World& world = env.GetWorld();
        StageLink::StageNumber() = 1;
        StageLink::Theme() = ThemeId::MUSHROOM;
        ObjectPool::RegisterTemplate();
        Background::RegisterTemplates();
        TerrainLayers::DefineGameSortingLayers();
        world.CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
        // Drops any catalogue left from an earlier run before a new one is initialised. It is
        // cleared again after the loop, while the world still exists.
        AssetCatalogue::ClearInstance();
        std::make_shared<AssetCatalogue>()->Initialise();
        ObjectPool::GetSharedInstance();
        engine::SceneObject& camObject = world.CreateObject("Main Camera");
        camObject.SetTag("MainCamera");
        camObject.AddComponent<engine::Camera>();
        CameraController& camera = camObject.AddComponent<CameraController>();
        camera.SetEnabled(false);   // moved by hand below
        Background& background = *Background::ForCamera(camera);
        background.Generate(ThemeId::MUSHROOM, false);
        const engine::SpritePtr sprite = engine::SpriteLibrary::Get("bg mushroom stalk");
        for (int i = 0; i < kElements; ++i) {
            engine::SceneObject& o = world.CreateObject("element " + std::to_string(i));
            // Integer division picks the row: element 57 is in column 7, row 5, so it sits at x =
            // 420, y = -600.
            o.SetPosition(engine::Vec3{static_cast<float>(i % 10) * 60.0f, -static_cast<float>(i / 10) * 120.0f, 100});
            auto& r = o.AddComponent<engine::SpriteRenderer>();
            r.SetSprite(sprite);
            r.SetSortingLayerName(TerrainLayers::kBackground);
            auto& e = o.AddComponent<BackgroundElement>();
            // The values climb evenly from 0.3 to 0.696, so no two elements share one.
            e.SetParalaxValue(0.3f + 0.004f * static_cast<float>(i));
        }
        engine::RenderSystem::For(world);
        // These frames run outside the timed loop and do not count towards the result.
        for (int i = 0; i < 4; ++i) env.RunFrame(1.0 / 60.0);   // past the frozen frames
        // The camera drops 4 units every frame and never climbs back. Its x direction flips on
        // every 240th frame before the move is applied, so from its start it goes right by 239 * 3
        // = 717, then back left by 720, and keeps swinging between -3 and 717.
        engine::Vec3 step{3.0f, -4.0f, 0.0f};
        int frame = 0;
        for (auto _ : state) {
            // A camera falling and swinging: lines recycle on both axes now and then.
            if (++frame % 240 == 0) step.x = -step.x;
            camObject.SetPosition(camObject.Position() + step);
            env.RunFrame(1.0 / 60.0);
        }
        benchmark::DoNotOptimize(background.Grid().size());
        AssetCatalogue::ClearInstance();
    }
    // An empty optional removes the override set at the top.
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
    StageLink::StageNumber() = 0;
}
BENCHMARK(BM_BackgroundFrameWithHundredElements)->Unit(benchmark::kMicrosecond);

} // namespace
