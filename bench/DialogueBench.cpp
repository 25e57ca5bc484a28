// The dialogue box's page cut: a line that lays out in five rendered lines, with a wave, a colour pair
// and the speaker's name, cut into a page of three lines and the rest, as the box does when it writes
// the line (every tag-safe break from the end laid out until one fits).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/loc/Localization.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "story/dialogue/DialogueBox.hpp"

namespace {
constexpr const char* kFiveLines =
    "<color=#858ef2>Vurezuvar<color=#FFFFFF>: <w>Mind your footing, digger.</w> The dirt down here remembers every boot that "
    "ever walked on it, and it has a long memory for the ones who dug too deep, too fast, without a lamp or a "
    "<color=#FF0000>single thought<color=#FFFFFF> for the ones who would come after them. So tread lightly, dig "
    "slowly, and come back with gems.";

void BM_DialogueFiveLinePageCut(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::Localization::EnsureLoaded();
    engine::SceneObject& root = env.GetWorld().CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    DialogueBox& box = DialogueBox::Build(root);
    engine::TextLabel& label = *box.m_TMP_dialogue_keynav.Get();
    const int lines = DialogueBox::GetLineCount(label, kFiveLines);
    if (lines != 5) {
        state.SkipWithError(("the line lays out in " + std::to_string(lines) + " lines, not five").c_str());
        return;
    }
    for (auto _ : state) {
        auto cut = DialogueBox::CutPage(kFiveLines, [&label](std::string_view text) { return DialogueBox::GetLineCount(label, text); });
        benchmark::DoNotOptimize(cut);
    }
}
BENCHMARK(BM_DialogueFiveLinePageCut)->Unit(benchmark::kMicrosecond);
} // namespace
