/*
 * Chooses a fallback font list for the current language and hands it to the font library, pack by
 * pack. OnAwake registers the manager as the current one and applies the language of that moment;
 * a later language change needs another SetFontFallback call.
 */
#include "save/FontLocalizationManager.hpp"

#include <set>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/text/FontLibrary.hpp"

namespace {
FontLocalizationManager* s_CurrentFontManager = nullptr;

FontLocalizationManager::FallbackList FontListFor(std::string_view language)
{
    return std::make_shared<const std::vector<std::string>>(engine::FontLibrary::Get().FallbackNames(language));
}
} // namespace

FontLocalizationManager* FontLocalizationManager::Current() { return s_CurrentFontManager; }

std::vector<FontLocalizationManager::FontPack> FontLocalizationManager::PacksFromFontTable()
{
    // The four lists are built once and shared by the packs through their pointers, not copied for
    // every font.
    const FallbackList defaults = FontListFor("default");
    const FallbackList chinese = FontListFor("Simplified Chinese");
    const FallbackList japanese = FontListFor("Japanese");
    const FallbackList korean = FontListFor("Korean");
    std::vector<FontPack> packs;
    for (const std::string& name : engine::FontLibrary::Get().FontNames()) packs.push_back({name, defaults, chinese, japanese, korean});
    return packs;
}

void FontLocalizationManager::OnAwake()
{
    s_CurrentFontManager = this;
    SetFontFallback(engine::Localization::CurrentLanguage());
}

void FontLocalizationManager::OnDestroy()
{
    // If another manager has awoken since, it stays the current one.
    if (s_CurrentFontManager == this) s_CurrentFontManager = nullptr;
}

void FontLocalizationManager::SetFontFallback(std::string_view languageName)
{
    static std::set<std::string> s_Reported;   // once per program run and font
    // Rebuilt on every call, with one entry per pack in pack order, including packs whose font is
    // unknown.
    m_Applied.clear();
    for (const FontPack& pack : m_FontPacks) {
        FallbackList list = pack.m_DefaultFallbackList;
        // Both Chinese variants share one list. A language not named here, such as French, keeps
        // the default list.
        if (languageName == "Simplified Chinese" || languageName == "Traditional Chinese") list = pack.m_ChineseFallbackList;
        else if (languageName == "Japanese") list = pack.m_JapaneseFallbackList;
        else if (languageName == "Korean") list = pack.m_KoreanFallbackList;
        // Only a null pointer falls back to the default; a list that exists but is empty is
        // applied as it is. If the default is null too, kNone is passed below.
        if (!list) list = pack.m_DefaultFallbackList;
        m_Applied.push_back(list);
        static const std::vector<std::string> kNone;
        const bool known = engine::FontLibrary::Get().SetFallbackNames(pack.m_FontAsset, list ? *list : kNone);
        // The insert succeeds only for a name not seen before, so switching languages repeatedly
        // does not log the same font again.
        if (!known && s_Reported.insert(pack.m_FontAsset).second) {
            engine::Log::Error("FontLocalizationManager: the font \"" + pack.m_FontAsset +
                               "\" of a font pack is not in the font table; its texts keep the default font's fallbacks");
        }
    }
}
