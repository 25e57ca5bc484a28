/*
 * Each rendered frame, Apply finds the material of the sprite renderer or image and sends it the
 * colour pairs of the chosen substitution set. Colours written as text are parsed again on every
 * send, which is why bad text and bad indices are logged with a memory of what was already
 * reported. A pair count of 0 tells the material to substitute nothing. SetColors and the hex
 * parsers are static and keep no state of the component, so other code can use them with its own
 * material and arrays.
 */
#include "foundation/effects/sprites/RecolourSprite.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/text/RichText.hpp"
#include "engine/ui/UiImage.hpp"

namespace {

constexpr size_t kRgbDigits = 6;
constexpr size_t kRgbaDigits = 8;

std::string WithoutAll(std::string text, std::string_view part)
{
    // The search goes on from the cut, as the following text has moved up to that place. Matching
    // is case-sensitive, so "0X" stays in and the digit check rejects it.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

// Called every rendered frame with the same bad text, so each text is reported once.
void LogBadHexOnce(std::string_view hex)
{
    // Guards the set, which is shared by all callers and keeps every distinct bad text until the
    // program ends.
    static std::mutex s_Mutex;
    static std::set<std::string, std::less<>> s_Logged;
    std::lock_guard lock(s_Mutex);
    if (!s_Logged.insert(std::string(hex)).second) return;
    engine::Log::Error("colour text \"" + std::string(hex) + "\" is not hexadecimal RGB or RGBA; using opaque white");
}

// Most objects sit without a substitution for long stretches: leave the material's version alone then.
void SendNoSubstitution(engine::Material& material)
{
    if (material.GetInt(RecolourSprite::COLOR_ARRAY_SIZE) != 0) material.SetInt(RecolourSprite::COLOR_ARRAY_SIZE, 0);
}

engine::Color Pick(bool useColors, const std::string& hex, engine::Color color)
{
    // The length is that of the raw text, prefix included. "#FF00" has 5 characters and falls back
    // to the plain colour, while "0xFF00" has 6, passes, and is then reported as bad because only
    // 4 digits remain.
    if (useColors || hex.size() < kRgbDigits) return color;
    return RecolourSprite::HexToColor(hex);
}

} // namespace

engine::Color RecolourSprite::ColorSwap::Color1() const { return Pick(UseColors, hexColor1, color1); }
engine::Color RecolourSprite::ColorSwap::Color2() const { return Pick(UseColors, hexColor2, color2); }

std::optional<engine::Color> RecolourSprite::TryHexToColor(std::string_view hex)
{
    const std::string clean = WithoutAll(WithoutAll(std::string(hex), "0x"), "#");
    if (clean.size() < kRgbDigits) return std::nullopt;
    // The unsigned char parameter matters: isxdigit is undefined for negative values, which plain
    // char can give for non-ASCII bytes.
    if (!std::all_of(clean.begin(), clean.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) return std::nullopt;
    // Alpha only from exactly eight digits; any other length keeps the first six and is opaque.
    engine::Color colour;
    // "0x80FF0040" leaves 8 digits, so 40 is its alpha; 7 digits such as "FF80001" are cut to
    // "FF8000". The view points into clean, which must outlive the parse.
    const std::string_view digits = clean.size() == kRgbaDigits ? std::string_view(clean) : std::string_view(clean).substr(0, kRgbDigits);
    if (!engine::ParseHexColor(digits, colour)) return std::nullopt;
    return colour;
}

engine::Color RecolourSprite::HexToColor(std::string_view hex)
{
    if (std::optional<engine::Color> c = TryHexToColor(hex)) return *c;
    LogBadHexOnce(hex);
    return engine::Color::White();
}

int RecolourSprite::SetColors(const SubstitutionSet& set, engine::Material& material, engine::ColorArray& color1Array,
                              engine::ColorArray& color2Array)
{
    const int count = std::min(static_cast<int>(set.colorSwaps.size()), kMaxPairs);
    // The arrays grow but never shrink. Entries from count onward keep older colours, and the
    // count sent below marks where the valid ones end.
    if (color1Array.size() < static_cast<size_t>(count)) color1Array.resize(static_cast<size_t>(count));
    if (color2Array.size() < static_cast<size_t>(count)) color2Array.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const ColorSwap& swap = set.colorSwaps[static_cast<size_t>(i)];
        color1Array[static_cast<size_t>(i)] = swap.Color1();
        color2Array[static_cast<size_t>(i)] = swap.Color2();
    }
    material.SetInt(COLOR_ARRAY_SIZE, count);
    material.SetColorArray(COLOR_ARRAY_1, color1Array);
    material.SetColorArray(COLOR_ARRAY_2, color2Array);
    return count;
}

void RecolourSprite::ForceUpdate() { Apply(); }

void RecolourSprite::OnEnable()
{
    // Has to come before Apply, which writes to whatever material the renderer holds at that
    // moment.
    Initialise();
    Apply();
}

void RecolourSprite::OnStart() { Initialise(); }

void RecolourSprite::OnUpdate() { Apply(); }

void RecolourSprite::Initialise()
{
    // Runs once per component, so whichever of OnEnable and OnStart comes second does nothing
    // here.
    if (m_Initialised) return;
    if (m_DisableWhenOff && !m_Image.Get()) {
        if (engine::SpriteRenderer* sr = m_Sr.Get()) sr->SetSharedMaterial(m_RecolourMaterial);
    }
    m_Initialised = true;
}

void RecolourSprite::Apply()
{
    engine::Material* material = nullptr;
    // The material is looked up on every call, so one swapped in elsewhere gets the colours at the
    // next frame. The sprite renderer wins when both links are set.
    if (engine::SpriteRenderer* sr = m_Sr.Get()) {
        material = sr->GetMaterial().get();
    } else if (engine::UiImage* image = m_Image.Get()) {
        material = image->GetMaterial().get();
    }
    if (!material) return;
    if (m_CurrentSubstitutionSet < 0) {
        SendNoSubstitution(*material);
        return;
    }
    // Negative values have returned above, so the cast cannot wrap.
    if (static_cast<size_t>(m_CurrentSubstitutionSet) >= m_SubstitutionSets.size()) {
        // Beyond the list: shown unchanged rather than with whatever the arrays last held.
        if (m_LoggedIndex != m_CurrentSubstitutionSet) {
            engine::Log::Error("'" + GetObject().Name() + "': substitution set " + std::to_string(m_CurrentSubstitutionSet) +
                               " is beyond its " + std::to_string(m_SubstitutionSets.size()) + " sets; drawing without substitution");
            m_LoggedIndex = m_CurrentSubstitutionSet;
        }
        SendNoSubstitution(*material);
        return;
    }
    const SubstitutionSet& set = m_SubstitutionSets[static_cast<size_t>(m_CurrentSubstitutionSet)];
    // One flag serves the whole component, so only the first overlong set it meets is reported.
    if (set.colorSwaps.size() > static_cast<size_t>(kMaxPairs) && !m_LoggedLongSet) {
        engine::Log::Error("'" + GetObject().Name() + "': substitution set " + std::to_string(m_CurrentSubstitutionSet) + " holds " +
                           std::to_string(set.colorSwaps.size()) + " pairs; only the first " + std::to_string(kMaxPairs) + " are used");
        m_LoggedLongSet = true;
    }
    SetColors(set, *material, m_Color1Array, m_Color2Array);
}
