#pragma once
// The game's fonts by name and their fallback tables per language, read from data/fonts/fonts.json.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/text/FontAsset.hpp"

namespace engine {

class FontLibrary {
public:
    // The shared library, loaded from the data folder on first use; it follows the current language.
    static FontLibrary& Get();
    // Drops every font and table (tests; the next Get() loads again).
    static void ResetShared();

    // Reads a font table file; false (logged) when it is missing or malformed, keeping what was there.
    bool Load(const std::filesystem::path& file);
    // Parses a font table from text; `baseDir` resolves relative font paths.
    bool LoadFromText(std::string_view json, const std::filesystem::path& baseDir, std::string_view sourceName);

    // A font by name; an unknown name or a font whose files are all missing logs once
    // and gives the default font. nullptr only when no font could be loaded at all.
    FontAsset* Find(std::string_view name);
    FontAsset* Default();
    const std::string& DefaultName() const { return m_DefaultName; }
    bool Has(std::string_view name) const { return m_Entries.count(std::string(name)) != 0; }
    // The font's file is open (fallback and bold fonts open only once a text needs them).
    bool IsLoaded(std::string_view name) const
    {
        auto it = m_Entries.find(name);
        return it != m_Entries.end() && it->second.asset != nullptr;
    }

    // Fallback fonts for a term-table language name ("Japanese", "Korean", ...); the "default"
    // table for names without one of their own.
    std::vector<FontAsset*> FallbackTable(std::string_view languageName);
    // The names of the fonts of the table, and of a language's fallback list (the "default" list
    // for a language without one).
    std::vector<std::string> FontNames() const;
    std::vector<std::string> FallbackNames(std::string_view languageName) const;
    // Gives one font its own fallback list by font names (unknown names are skipped), now or, for a
    // font not loaded yet, when it loads; until the language changes. False, and nothing changed,
    // when the font is not in the table or cannot be loaded.
    bool SetFallbackNames(std::string_view fontName, const std::vector<std::string>& names);
    // Gives every loaded font (and fonts loaded later) the language's fallback table.
    void ApplyLanguage(std::string_view languageName);
    const std::string& Language() const { return m_Language; }
    // Bumped whenever fallback tables change, so laid-out text knows to pick its fonts again.
    uint64_t Generation() const { return m_Generation; }

private:
    struct Entry {
        std::vector<std::string> files;
        bool pointFilter = false;
        std::unique_ptr<FontAsset> asset;
        bool tried = false;
        bool failed = false;
    };
    FontAsset* LoadEntry(const std::string& name, Entry& entry);
    // Hands the font the language's table, opened when the font first needs a fallback.
    void GiveLanguageTable(FontAsset& font, const std::string& languageName);
    // The names of a list that can stand in a font's table: known, not failed, not the font itself.
    std::vector<std::string> UsableNames(const std::vector<std::string>& names, std::string_view fontName) const;

    std::map<std::string, Entry, std::less<>> m_Entries;
    std::map<std::string, std::vector<std::string>, std::less<>> m_Fallbacks;
    std::map<std::string, bool, std::less<>> m_ReportedUnknown;
    std::map<std::string, std::vector<std::string>, std::less<>> m_OwnFallbacks;
    // The names behind each loaded font's table (its table is opened lazily from them).
    std::map<std::string, std::vector<std::string>, std::less<>> m_AppliedNames;
    std::string m_DefaultName;
    std::string m_Language = "English";
    uint64_t m_Generation = 0;
    ScopedEventHandler<> m_LanguageHandler;
};

} // namespace engine
