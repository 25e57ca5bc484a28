// A frame of 5,000 sprites in 4 materials: building the draw list (each material on its own order,
// and all interleaved on one order), and drawing it offscreen when a display is available. Reports
// the draw calls per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/GlWindow.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/HeadlessWorld.hpp"

using namespace engine;

namespace {
constexpr int kSprites = 5000;
constexpr int kMaterials = 4;

void BuildScene(World& world)
{
    SortingLayers::Define({"Background", "Default", "Effects"});
    auto& cam = world.CreateObject("Main Camera").AddComponent<Camera>();
    cam.SetOrthographicSize(90);
    std::vector<SpritePtr> sprites;
    std::vector<MaterialPtr> materials;
    const std::string_view shaders[kMaterials] = {Shaders::kSpriteDefault, Shaders::kTintFlash, Shaders::kRecolour,
                                                  Shaders::kGreyscale};
    for (int m = 0; m < kMaterials; ++m) {
        PlaceholderDesc d;
        sprites.push_back(Placeholders::MakeSprite("bench sprite " + std::to_string(m), d));
        materials.push_back(Material::Create(shaders[m]));
    }
    for (int i = 0; i < kSprites; ++i) {
        SceneObject& o = world.CreateObject("s");
        o.SetPosition(Vec2{static_cast<float>(i % 100) * 3.2f - 160, static_cast<float>(i / 100) * 3.6f - 90});
        int m = i % kMaterials;
        auto& sr = o.AddComponent<SpriteRenderer>(sprites[m]);
        sr.SetSharedMaterial(materials[m]);
        sr.SetSortingOrder(m);   // each material on its own order: one draw each
    }
}

// Builds the draw list of the scene build makes, once per iteration.
void MeasureDrawList(benchmark::State& state, void (*build)(World&))
{
    test::HeadlessWorld env;
    build(env.GetWorld());
    RenderSystem& r = RenderSystem::For(env.GetWorld());
    for (auto _ : state) {
        r.BuildDrawList();
        benchmark::DoNotOptimize(r.LastDrawList().vertices.data());
    }
    state.counters["draw_calls"] = r.Stats().drawCalls;
    state.counters["sprites"] = r.Stats().sprites;
}

void BM_BuildDrawList5000Sprites(benchmark::State& state) { MeasureDrawList(state, BuildScene); }
BENCHMARK(BM_BuildDrawList5000Sprites)->Unit(benchmark::kMillisecond);

// 5,000 sprites on one sorting order, the materials and 40 placeholder sprites interleaved, laid out
// so that none overlap: reordering within the order lets them share draw calls.
void BuildInterleavedScene(World& world)
{
    SortingLayers::Define({"Background", "Default", "Effects"});
    auto& cam = world.CreateObject("Main Camera").AddComponent<Camera>();
    cam.SetOrthographicSize(260);
    constexpr int kLooks = 40;
    std::vector<SpritePtr> sprites;
    PlaceholderDesc d;
    d.width = d.height = 8;
    for (int k = 0; k < kLooks; ++k) sprites.push_back(Placeholders::MakeSprite("interleaved " + std::to_string(k), d));
    std::vector<MaterialPtr> materials;
    const std::string_view shaders[kMaterials] = {Shaders::kSpriteDefault, Shaders::kTintFlash, Shaders::kRecolour,
                                                  Shaders::kGreyscale};
    for (std::string_view s : shaders) materials.push_back(Material::Create(s));
    for (int i = 0; i < kSprites; ++i) {
        SceneObject& o = world.CreateObject("s");
        o.SetPosition(Vec2{static_cast<float>(i % 100) * 9.0f - 450, static_cast<float>(i / 100) * 9.0f - 225});
        auto& sr = o.AddComponent<SpriteRenderer>(sprites[static_cast<size_t>(i % kLooks)]);
        sr.SetSharedMaterial(materials[static_cast<size_t>(i % kMaterials)]);
    }
}

void BM_BuildDrawList5000InterleavedSprites(benchmark::State& state) { MeasureDrawList(state, BuildInterleavedScene); }
BENCHMARK(BM_BuildDrawList5000InterleavedSprites)->Unit(benchmark::kMillisecond);

// A stage's worth of renderers, 5,000 sprites 16 units apart on a 100 x 50 grid (a deep stage's
// tiles), of which the camera sees 500 (25 x 20 of them): the frame visits those near the view,
// not the other 4,500. A tenth move each frame, as the hero, enemies and pickups do.
void BM_BuildDrawList5000With500InView(benchmark::State& state)
{
    test::HeadlessWorld env;
    World& world = env.GetWorld();
    SortingLayers::Define({"Background", "Default", "Effects"});
    auto& cam = world.CreateObject("Main Camera").AddComponent<Camera>();
    // 25 x 20 sprites: a view 400 by 320 units wide, so a half height of 160 on a 5 : 4 target.
    cam.SetOrthographicSize(160);
    cam.GetObject().SetPosition(Vec2{200.0f, 160.0f});
    RenderSystem& r = RenderSystem::For(world);
    r.SetTargetSize(1000, 800);
    PlaceholderDesc d;
    d.width = d.height = 12;
    d.hasSize = true;
    std::vector<SpritePtr> sprites;
    for (int k = 0; k < 8; ++k) sprites.push_back(Placeholders::MakeSprite("in view " + std::to_string(k), d));
    std::vector<SceneObject*> movers;
    for (int i = 0; i < kSprites; ++i) {
        SceneObject& o = world.CreateObject("s");
        // Centres at 8, 24, ...: the view's edges fall between sprites.
        o.SetPosition(Vec2{static_cast<float>(i % 100) * 16.0f + 8.0f, static_cast<float>(i / 100) * 16.0f + 8.0f});
        o.AddComponent<SpriteRenderer>(sprites[static_cast<size_t>(i % 8)]);
        if (i % 10 == 0) movers.push_back(&o);
    }
    r.BuildDrawList();
    float wobble = 0.25f;
    for (auto _ : state) {
        wobble = -wobble;
        for (SceneObject* o : movers) o->Translate(Vec3{wobble, 0.0f, 0.0f});
        r.BuildDrawList();
        benchmark::DoNotOptimize(r.LastDrawList().vertices.data());
    }
    state.counters["sprites"] = r.Stats().sprites;
    state.counters["draw_calls"] = r.Stats().drawCalls;
}
BENCHMARK(BM_BuildDrawList5000With500InView)->Unit(benchmark::kMicrosecond);

void BM_RenderOffscreen5000Sprites(benchmark::State& state)
{
    static GlWindow* s_Window = [] {
        GlWindowOptions o;
        o.hidden = true;
        return GlWindow::Create(o).release();
    }();
    if (!s_Window) {
        state.SkipWithError("no display with OpenGL 3.3 (run under xvfb-run)");
        return;
    }
    test::HeadlessWorld env;
    BuildScene(env.GetWorld());
    RenderSystem& r = RenderSystem::For(env.GetWorld());
    if (!r.AttachGl()) {
        state.SkipWithError("OpenGL 3.3 unavailable");
        return;
    }
    for (auto _ : state) {
        Image img = r.RenderOffscreen(1280, 720);
        benchmark::DoNotOptimize(img.rgba.data());
    }
    state.counters["draw_calls"] = r.Stats().drawCalls;
    r.DetachGl();
}
BENCHMARK(BM_RenderOffscreen5000Sprites)->Unit(benchmark::kMillisecond);
} // namespace
