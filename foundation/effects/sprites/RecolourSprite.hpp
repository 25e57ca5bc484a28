#pragma once
// Palette variants of one sprite sheet: numbered substitution sets, each up to 20 pairs of colours,
// of which the chosen one is fed to a recolour material ("Sprites/Recolour") every rendered frame.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"

namespace engine {
class SpriteRenderer;
class UiImage;
} // namespace engine

class RecolourSprite : public engine::Component {
public:
    static constexpr std::string_view COLOR_ARRAY_SIZE = "_ColorArraySize";
    static constexpr std::string_view COLOR_ARRAY_1 = "_ColorArray1";
    static constexpr std::string_view COLOR_ARRAY_2 = "_ColorArray2";
    static constexpr int kMaxPairs = engine::Shaders::kPaletteSize;

    struct ColorSwap {
        std::string hexColor1;
        std::string hexColor2;
        bool UseColors = false;
        engine::Color color1{};
        engine::Color color2{};

        // colorN when UseColors is set or hexColorN is shorter than 6 characters, else the hex text.
        engine::Color Color1() const;
        engine::Color Color2() const;
    };
    struct SubstitutionSet {
        std::vector<ColorSwap> colorSwaps;
    };

    // Negative: no substitution. The change shows at the next rendered frame or ForceUpdate.
    int32_t CurrentSubstitutionSet() const { return m_CurrentSubstitutionSet; }
    void SetCurrentSubstitutionSet(int32_t index) { m_CurrentSubstitutionSet = index; }
    // Applies the active set now, as one rendered frame would.
    void ForceUpdate();

    // Entry i of the arrays from pair i; the material gets the pair count and both arrays. Only the
    // first kMaxPairs pairs of a longer set are used. Answers the count sent.
    static int SetColors(const SubstitutionSet& set, engine::Material& material, engine::ColorArray& color1Array,
                         engine::ColorArray& color2Array);
    // "#FF8000", "0x80FF0040", "ff0000": every "0x" and "#" is dropped, then bytes RGB(A); alpha is
    // read only from exactly 8 digits. Text that is not hexadecimal is logged once and gives opaque white.
    static engine::Color HexToColor(std::string_view hex);
    // As HexToColor, without the log: nullopt for text that is not hexadecimal (for data readers).
    static std::optional<engine::Color> TryHexToColor(std::string_view hex);

    engine::Handle<engine::SpriteRenderer> m_Sr;
    engine::Handle<engine::UiImage> m_Image;   // recoloured when there is no sprite renderer
    bool m_DisableWhenOff = false;              // at initialisation, put m_RecolourMaterial on m_Sr
    engine::MaterialPtr m_NormalMaterial;
    engine::MaterialPtr m_RecolourMaterial;
    std::vector<SubstitutionSet> m_SubstitutionSets;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Initialise();
    void Apply();

    int32_t m_CurrentSubstitutionSet = 0;
    bool m_Initialised = false;
    engine::ColorArray m_Color1Array = engine::ColorArray(kMaxPairs);
    engine::ColorArray m_Color2Array = engine::ColorArray(kMaxPairs);
    int32_t m_LoggedIndex = -1;   // the last index beyond the list that was logged
    bool m_LoggedLongSet = false;
};
