#pragma once
// Inline effect tags on a rich-text label: "<j>" jitters, "<w>" waves and "<l>" bobs the letters they
// enclose. The tags are stripped from the text, the covered character ranges remembered, and after
// every frame's updates the covered glyphs are moved from their rest positions.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/text/TextLayout.hpp"

namespace engine {
class TextLabel;
}

class TextEffects : public engine::Component {
public:
    using Range = std::pair<int, int>;   // first character, end (exclusive)

    static constexpr std::array<std::string_view, 3> keywords{"<j>", "<w>", "<l>"};
    static constexpr std::array<std::string_view, 6> AllKeywordsAndClosures{"<j>", "</j>", "<w>", "</w>", "<l>", "</l>"};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> AllKeywordsAndClosuresPairs{
        std::pair<std::string_view, std::string_view>{"<j>", "</j>"},
        std::pair<std::string_view, std::string_view>{"<w>", "</w>"},
        std::pair<std::string_view, std::string_view>{"<l>", "</l>"}};

    engine::Handle<engine::TextLabel> textMesh;
    float jitterFrequencyX = 1.0f;
    float jitterAmplitudeX = 1.0f;
    float jitterStepX = 1.0f;
    float jitterFrequencyY = 1.0f;
    float jitterAmplitudeY = 1.0f;
    float jitterStepY = 1.0f;
    float waveFrequency = 1.0f;
    float waveAmplitude = 1.0f;
    float waveStep = 1.0f;
    int loadingAmplitude = 1;

    std::vector<Range> jitterRanges;
    std::vector<Range> waveRanges;
    std::vector<Range> loadingRanges;
    bool updateWave = false;
    bool updateJitter = false;
    bool updateLoading = false;
    bool effectsActive = false;
    bool isAnyTag = false;
    int loadingParity = 0;
    int maxVisibleCharactersStore = 0;
    bool startEffectsOptimised = false;

    void ParseAndStartEffects() { ParseText(true); }
    void ParseText(bool startEffects);
    void StartEffects();
    void StopEffects();
    void StepLoading() { loadingParity = loadingParity == 0 ? 1 : 0; }
    void SetWaveFreq(float f) { waveFrequency = f; }
    void SetWaveAmplitude(float a) { waveAmplitude = a; }
    void MakeAllCharactersVisible();
    void ResetMaxVisibleCharacters();

    // The number of "<...>" tag characters that stand before limit in text (both brackets counted).
    static int CountTagCharacters(std::string_view text, size_t limit);
    static int CountTagCharacters(std::u32string_view text, size_t limit);
    // Whether rest positions are held (the effects have started since the last stop).
    bool HasCachedLayout() const { return m_HasCache; }

protected:
    void OnAwake() override;
    void OnDisable() override { StopEffects(); }
    void OnLateUpdate() override;

private:
    engine::TextLabel* Label();
    void RunPass(const std::vector<Range>& ranges, int kind);

    engine::TextInfo cachedTextInfo;   // layout with its rest positions, taken at the start
    bool m_HasCache = false;
};
