// Interface text and canvas costs: 200 labels fading, a typewriter reveal, a canvas of 200 images
// from one atlas plus 200 labels (draw calls per frame reported), one rendered frame of 20 labels
// whose letters wave and jitter, and six pixel digits laid out anew.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/RenderSystem.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/text/TextComponent.hpp"
#include "foundation/text/TextEffects.hpp"

using namespace engine;

namespace {
constexpr int kLabels = 200;
constexpr int kImages = 200;

RectTransform& Box(SceneObject& parent, Rect r)
{
    SceneObject& o = parent.CreateChild("box");
    RectTransform& rt = RectOf(o);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(r.Min());
    rt.SetSizeDelta({r.width, r.height});
    return rt;
}

Canvas& MakeCanvas(World& world)
{
    auto& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
    canvas.SetScreenSize({1280, 720});
    return canvas;
}

// Rows of an icon and its label, as in an inventory list.
std::vector<TextLabel*> AddLabels(Canvas& canvas, int count, float x0)
{
    std::vector<TextLabel*> labels;
    for (int i = 0; i < count; ++i) {
        const Rect r{x0 + static_cast<float>(i / 40) * 120.0f, static_cast<float>(i % 40) * 17.0f, 100, 16};
        auto& label = Box(canvas.GetObject(), r).GetObject().AddComponent<TextLabel>();
        label.SetFontSize(13);
        label.SetText("Gem pouch " + std::to_string(i));
        labels.push_back(&label);
    }
    return labels;
}

void BM_FadingLabels(benchmark::State& state)
{
    test::HeadlessWorld env;
    Canvas& canvas = MakeCanvas(env.GetWorld());
    std::vector<TextLabel*> labels = AddLabels(canvas, kLabels, 0.0f);
    canvas.CollectDrawItems();
    int frame = 0;
    for (auto _ : state) {
        const float alpha = 0.5f + 0.5f * static_cast<float>(frame++ % 50) / 50.0f;
        for (TextLabel* l : labels) l->SetAlpha(alpha);
        benchmark::DoNotOptimize(canvas.CollectDrawItems());
    }
}
BENCHMARK(BM_FadingLabels)->Unit(benchmark::kMillisecond);

void BM_TypewriterReveal(benchmark::State& state)
{
    test::HeadlessWorld env;
    Canvas& canvas = MakeCanvas(env.GetWorld());
    auto& label = Box(canvas.GetObject(), {0, 0, 600, 200}).GetObject().AddComponent<TextLabel>();
    label.SetFontSize(15);
    std::string text;
    for (int i = 0; i < 12; ++i) text += "The burrow goes deeper than anyone remembers, and the lamps are running low. ";
    label.SetText(text);
    label.GetTextInfo();
    int shown = 0;
    for (auto _ : state) {
        label.SetMaxVisibleCharacters(shown++ % label.CharacterCount());
        benchmark::DoNotOptimize(label.GetTextInfo().subMeshes.data());
    }
    state.counters["shapes"] = label.ShapeCount();
}
BENCHMARK(BM_TypewriterReveal)->Unit(benchmark::kMicrosecond);

void BM_CanvasImagesAndLabels(benchmark::State& state)
{
    test::HeadlessWorld env;
    World& world = env.GetWorld();
    Canvas& canvas = MakeCanvas(world);
    TexturePtr atlas = Texture::Create(256, 256);
    for (int i = 0; i < kImages; ++i) {
        const Rect r{static_cast<float>(i / 40) * 120.0f, static_cast<float>(i % 40) * 17.0f, 16, 16};
        auto& image = Box(canvas.GetObject(), r).GetObject().AddComponent<UiImage>();
        const float cell = static_cast<float>(i % 16) * 16.0f;
        image.SetSprite(Sprite::Create(atlas, Rect{cell, cell, 16, 16}, {0.5f, 0.5f}));
        const Rect lr{r.x + 18.0f, r.y, 100, 16};
        auto& label = Box(canvas.GetObject(), lr).GetObject().AddComponent<TextLabel>();
        label.SetFontSize(13);
        label.SetText("Gem pouch " + std::to_string(i));
    }
    RenderSystem& rs = RenderSystem::For(world);
    rs.BuildDrawList();
    for (auto _ : state) {
        rs.BuildDrawList();
        benchmark::DoNotOptimize(rs.LastDrawList().vertices.data());
    }
    state.counters["draw_calls"] = rs.Stats().drawCalls;
}
BENCHMARK(BM_CanvasImagesAndLabels)->Unit(benchmark::kMillisecond);

} // namespace

// One rendered frame of 20 labels with 80 effect characters each (40 waving, 40 jittering): the
// effects reset the layout and move the glyphs after the frame's updates. Budget: bench/budgets.json. Argument 0
// leaves the effects off (the tags then show as text), for comparison.
void BM_EffectLabelsFrame(benchmark::State& state)
{
    test::HeadlessWorld env;
    Canvas& canvas = MakeCanvas(env.GetWorld());
    const std::string wave(40, 'w');
    const std::string jitter(40, 'j');
    for (int i = 0; i < 20; ++i) {
        const Rect r{0.0f, static_cast<float>(i) * 30.0f, 1200, 28};
        SceneObject& o = Box(canvas.GetObject(), r).GetObject();
        auto& label = o.AddComponent<TextLabel>();
        label.SetFontSize(13);
        label.SetText("<w>" + wave + "</w><j>" + jitter + "</j>");
        if (state.range(0) != 0) o.AddComponent<TextEffects>().ParseAndStartEffects();
    }
    env.RunFrame(1.0 / 60.0);
    for (auto _ : state) {
        env.RunFrame(1.0 / 60.0);
        benchmark::DoNotOptimize(canvas.CollectDrawItems());
    }
}
BENCHMARK(BM_EffectLabelsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A six-digit counter changing every call: the glyph objects are made again. Budget: bench/budgets.json.
void BM_SixDigitCounter(benchmark::State& state)
{
    test::HeadlessWorld env;
    Canvas& canvas = MakeCanvas(env.GetWorld());
    auto& digits = canvas.GetObject().CreateChild("digits").AddComponent<TextComponent>();
    digits.align = TextComponent::ALIGN::RIGHT;
    int value = 100000;
    for (auto _ : state) {
        digits.setStringValue(std::to_string(value++));
        if (value % 64 == 0) env.RunFrame(1.0 / 60.0);   // the replaced glyphs go at the frame's end
        benchmark::DoNotOptimize(digits.getTotalSize());
    }
}
BENCHMARK(BM_SixDigitCounter)->Unit(benchmark::kMicrosecond);
