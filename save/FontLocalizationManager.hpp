#pragma once
// Switches the fallback fonts of the game's fonts for Chinese, Japanese and Korean texts. Each pack
// names a font of the font table and the fallback lists it takes per language.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class FontLocalizationManager : public engine::Component {
public:
    using FallbackList = std::shared_ptr<const std::vector<std::string>>;   // font names
    struct FontPack {
        std::string m_FontAsset;
        FallbackList m_DefaultFallbackList;
        FallbackList m_ChineseFallbackList;
        FallbackList m_JapaneseFallbackList;
        FallbackList m_KoreanFallbackList;
    };

    std::vector<FontPack> m_FontPacks;

    // The packs built from the font table's own per-language tables, one per font.
    static std::vector<FontPack> PacksFromFontTable();
    void SetFontFallback(std::string_view languageName);
    // The list last given to each pack's font (tests).
    const std::vector<FallbackList>& AppliedLists() const { return m_Applied; }

    // The manager of the current in-game canvas, or nullptr.
    static FontLocalizationManager* Current();

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    std::vector<FallbackList> m_Applied;
};
