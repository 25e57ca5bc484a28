/*
 * Turns tags into character ranges and moves the glyphs in them each frame. ParseText strips the
 * tags and fills one range list per kind, StartEffects copies the layout as rest positions, and
 * OnLateUpdate has RunPass write rest position plus offset into the live vertices. Ranges and rest
 * positions belong to one text, and ParseText only appends to the lists, so StopEffects has to run
 * before another text is parsed. The layout is copied with the character limit lifted, which
 * MakeAllCharactersVisible and ResetMaxVisibleCharacters do as a pair.
 */
#include "foundation/text/TextEffects.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/text/RichText.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr int kAllVisible = 99999;
constexpr float kWavePhaseSpacing = 1.1f;   // units of x per step of the wave's phase
// Same order as keywords: ParseText picks the range list by the same 0, 1 and 2.
enum TextEffectsPass { kJitterPass = 0, kWavePass = 1, kLoadingPass = 2 };
} // namespace

void TextEffects::OnAwake()
{
    if (!textMesh) textMesh = engine::Handle<engine::TextLabel>(GetObject().GetComponent<engine::TextLabel>());
}

// Retries the lookup while textMesh is unset, so a call before OnAwake still finds the label.
engine::TextLabel* TextEffects::Label()
{
    if (!textMesh) textMesh = engine::Handle<engine::TextLabel>(GetObject().GetComponent<engine::TextLabel>());
    return textMesh.Get();
}

int TextEffects::CountTagCharacters(std::string_view text, size_t limit)
{
    return CountTagCharacters(engine::DecodeUtf8(text), limit);
}

// Skips from each '<' to the next '>', whatever stands between, so ordinary rich-text tags count
// too. For a letter, a three-character tag and a second letter, limit 4 gives 3, which puts the
// second letter at laid-out index 4 - 3 = 1.
int TextEffects::CountTagCharacters(std::u32string_view text, size_t limit)
{
    int count = 0;
    size_t pos = 0;
    while (pos < limit) {
        const size_t open = text.find('<', pos);
        if (open == std::string_view::npos || open >= limit) break;
        const size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos) break;
        count += static_cast<int>(close - open + 1);
        pos = close + 1;
    }
    return count;
}

// Holds a single saved limit: a second call before ResetMaxVisibleCharacters would save 99999 over
// the caller's value.
void TextEffects::MakeAllCharactersVisible()
{
    engine::TextLabel* label = Label();
    if (!label) return;
    maxVisibleCharactersStore = label->MaxVisibleCharacters();
    label->SetMaxVisibleCharacters(kAllVisible);
    label->ForceMeshUpdate();
}

void TextEffects::ResetMaxVisibleCharacters()
{
    engine::TextLabel* label = Label();
    if (!label) return;
    label->SetMaxVisibleCharacters(maxVisibleCharactersStore);
    label->ForceMeshUpdate();
}

void TextEffects::ParseText(bool startEffects)
{
    isAnyTag = false;
    engine::TextLabel* label = Label();
    if (!label) return;
    bool found = false;
    for (std::string_view k : keywords) found = found || label->GetText().find(k) != std::string::npos;
    if (!found) return;
    // Positions count characters, not bytes, so ranges match the laid-out characters.
    std::u32string text = engine::DecodeUtf8(label->GetText());
    std::array<std::u32string, 3> opens;
    std::array<std::u32string, 3> closes;
    for (size_t k = 0; k < keywords.size(); ++k) {
        opens[k] = engine::DecodeUtf8(AllKeywordsAndClosuresPairs[k].first);
        closes[k] = engine::DecodeUtf8(AllKeywordsAndClosuresPairs[k].second);
    }
    isAnyTag = true;
    MakeAllCharactersVisible();

    size_t search = 0;
    for (;;) {
        size_t start = std::string::npos;
        size_t kind = 0;
        // Takes the leftmost opening tag of the three kinds, so an outer tag goes before those
        // inside it and nested effects each get a range.
        for (size_t k = 0; k < keywords.size(); ++k) {
            const size_t at = text.find(opens[k], search);
            if (at != std::u32string::npos && (start == std::string::npos || at < start)) {
                start = at;
                kind = k;
            }
        }
        if (start == std::string::npos) break;
        const std::u32string& open = opens[kind];
        const std::u32string& close = closes[kind];
        const size_t closeAt = text.find(close, start);
        if (closeAt == std::u32string::npos) {
            // Without this step the same tag would be found again and the loop would not end.
            ++search;   // an unclosed tag stays in the text
            continue;
        }
        // With start at 10 and 7 characters of other tags before it, s is 3. A closing tag found
        // at 15 moves to 12 once the 3-character opening tag is erased, so end is 12 - 7 = 5 and
        // letters 3 and 4 are covered.
        const int s = static_cast<int>(start) - CountTagCharacters(text, start);
        text.erase(start, open.size());
        const size_t e = closeAt - open.size();
        const int end = static_cast<int>(e) - CountTagCharacters(text, e);
        text.erase(e, close.size());
        std::vector<Range>& list = kind == 0 ? jitterRanges : kind == 1 ? waveRanges : loadingRanges;
        list.emplace_back(s, end);
    }
    label->SetText(engine::EncodeUtf8(text));
    if (startEffects) {
        startEffectsOptimised = true;
        // StartEffects skips its own layout while startEffectsOptimised is set, so the stripped
        // text is laid out here, with the limit still lifted.
        label->ForceMeshUpdate();
        StartEffects();
        startEffectsOptimised = false;
    }
    ResetMaxVisibleCharacters();
}

void TextEffects::StartEffects()
{
    if (!isAnyTag) return;
    engine::TextLabel* label = Label();
    if (!label) return;
    if (!startEffectsOptimised) MakeAllCharactersVisible();
    cachedTextInfo = label->GetTextInfo();
    m_HasCache = true;
    updateWave = updateJitter = updateLoading = effectsActive = true;
    if (!startEffectsOptimised) ResetMaxVisibleCharacters();
}

void TextEffects::StopEffects()
{
    if (m_HasCache) {
        for (engine::TextSubMesh& sub : cachedTextInfo.subMeshes) sub.vertices.clear();
    }
    updateWave = updateJitter = updateLoading = effectsActive = false;
    cachedTextInfo = engine::TextInfo{};
    m_HasCache = false;
    jitterRanges.clear();
    waveRanges.clear();
    loadingRanges.clear();
}

void TextEffects::OnLateUpdate()
{
    engine::TextLabel* label = Label();
    if (!label) return;
    // Has to come before the passes, as a fresh layout would overwrite their offsets. Each pass
    // starts from the rest positions, so a letter in two lists keeps only the later pass's offset.
    if (effectsActive) label->ForceMeshUpdate();
    if (updateJitter) RunPass(jitterRanges, kJitterPass);
    if (updateWave) RunPass(waveRanges, kWavePass);
    if (updateLoading) RunPass(loadingRanges, kLoadingPass);
}

void TextEffects::RunPass(const std::vector<Range>& ranges, int kind)
{
    engine::TextLabel* label = Label();
    if (!label || !m_HasCache) return;
    engine::TextInfo& info = label->MutableTextInfo();
    const float t = static_cast<float>(engine::Time::GameTime());
    const float u = static_cast<float>(engine::Time::UnscaledTime());
    for (const Range& range : ranges) {
        for (int i = range.first; i < range.second; ++i) {
            // The ranges date from the parse; if the label's text has become shorter since,
            // letters that no longer exist are skipped.
            if (i < 0 || i >= static_cast<int>(info.characters.size())) continue;
            const engine::TextCharacterInfo& c = info.characters[static_cast<size_t>(i)];
            if (!c.isVisible) continue;
            const int m = c.subMeshIndex;
            const int v = c.vertexIndex;
            if (m < 0 || m >= static_cast<int>(info.subMeshes.size()) || m >= static_cast<int>(cachedTextInfo.subMeshes.size()))
                continue;
            std::vector<engine::TextVertex>& live = info.subMeshes[static_cast<size_t>(m)].vertices;
            const std::vector<engine::TextVertex>& rest = cachedTextInfo.subMeshes[static_cast<size_t>(m)].vertices;
            if (v < 0 || v + 4 > static_cast<int>(live.size()) || v + 4 > static_cast<int>(rest.size())) continue;
            engine::Vec3 offset{0.0f, 0.0f, 0.0f};
            if (kind == kJitterPass) {
                // Drawn every rendered frame: the system generator, so a seeded run does not depend on
                // the frame rate.
                const float rx = Utilities::srand(-jitterStepX, jitterStepX);
                const float ry = Utilities::srand(-jitterStepY, jitterStepY);
                offset.x = jitterAmplitudeX * std::sin(jitterFrequencyX * t + rx);
                offset.y = jitterAmplitudeY * std::cos(jitterFrequencyY * t + ry);
            } else if (kind == kWavePass) {
                float meanX = 0.0f;
                for (int k = 0; k < 4; ++k) meanX += rest[static_cast<size_t>(v + k)].position.x;
                // Letters whose centres round to the same step share a phase: corners at x 10, 10,
                // 14 and 14 average 12, and 12 / 1.1 rounds to 11, so the phase is shifted by 11 *
                // waveStep.
                const float q = std::round(meanX / 4.0f / kWavePhaseSpacing);
                offset.y = waveAmplitude * std::sin(waveFrequency * u + waveStep * q);
            } else if (i % 2 == loadingParity) {
                // Goes by the letter's index in the whole text: with loadingParity 0, range 3 to 5
                // lifts letter 4 only, until StepLoading swaps the halves.
                offset.y = static_cast<float>(loadingAmplitude);
            }
            for (int k = 0; k < 4; ++k) {
                const engine::Vec3 p = rest[static_cast<size_t>(v + k)].position;
                live[static_cast<size_t>(v + k)].position = engine::Vec3{p.x + offset.x, p.y + offset.y, p.z + offset.z};
            }
        }
    }
}
