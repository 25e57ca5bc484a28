/*
 * Keeps named fonts and per-language fallback lists parsed from JSON, and opens a font file only
 * when something asks for it. LoadFromText records entries without opening fonts; Find, Default,
 * FallbackTable and the bold and fallback callbacks reach the disk through LoadEntry, which
 * remembers success and failure. ApplyLanguage hands loaded fonts a new lazy table and stores the
 * language for fonts opened later, while SetFallbackNames overrides one font's table until the
 * next language change. Both can move the generation number that marks older layouts as stale.
 */
#include "engine/text/FontLibrary.hpp"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"

namespace engine {

namespace {
constexpr std::string_view kDefaultTable = "default";
std::unique_ptr<FontLibrary>& Shared()
{
    Localization::LanguageChanged();   // made first so it outlives the library's handler on it
    static std::unique_ptr<FontLibrary> s_Library;
    return s_Library;
}
} // namespace

FontLibrary& FontLibrary::Get()
{
    auto& lib = Shared();
    if (!lib) {
        lib = std::make_unique<FontLibrary>();
        lib->Load(Paths::DataPath() / "fonts" / "fonts.json");
        lib->ApplyLanguage(Localization::CurrentLanguage());
        FontLibrary* raw = lib.get();
        lib->m_LanguageHandler = ScopedEventHandler<>(Localization::LanguageChanged(),
                                                      [raw] { raw->ApplyLanguage(Localization::CurrentLanguage()); });
    }
    return *lib;
}

// Destroys the library and the FontAsset objects its entries own, so pointers obtained from Find,
// Default or FallbackTable must not be used afterwards.
void FontLibrary::ResetShared() { Shared().reset(); }

bool FontLibrary::Load(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) {
        Log::Error("Font table " + file.string() + " is missing; text will use no fonts");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadFromText(ss.str(), file.parent_path(), file.string());
}

bool FontLibrary::LoadFromText(std::string_view text, const std::filesystem::path& baseDir, std::string_view sourceName)
{
    // Parsing with exceptions off turns bad JSON into a discarded value. The fonts object is
    // checked before the first member changes, which is how a malformed table leaves the known
    // fonts alone.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("fonts") || !root["fonts"].is_object()) {
        Log::Error("Font table " + std::string(sourceName) + " is malformed; keeping the fonts already known");
        return false;
    }
    for (auto& [name, value] : root["fonts"].items()) {
        Entry entry;
        // A font's value may be one path, an array of paths tried in order, or an object holding
        // either under "files". An object without "files" yields an entry with no paths, which
        // fails when first loaded.
        const nlohmann::json& files = value.is_object() && value.contains("files") ? value["files"] : value;
        auto addFile = [&](const nlohmann::json& f) {
            if (!f.is_string()) return;
            std::filesystem::path p = f.get<std::string>();
            entry.files.push_back(p.is_absolute() ? p.string() : (baseDir / p).string());
        };
        if (files.is_array()) {
            for (const auto& f : files) addFile(f);
        } else {
            addFile(files);
        }
        if (value.is_object() && value.value("pointFilter", false)) entry.pointFilter = true;
        // Labels hold glyphs of loaded fonts: a second table cannot swap those out from under them.
        if (auto it = m_Entries.find(name); it != m_Entries.end() && it->second.asset) {
            Log::Warning("Font \"" + name + "\" is already in use; " + std::string(sourceName) + " cannot replace it");
            continue;
        }
        // Replacing an unopened entry also resets its tried and failed flags, so a font that
        // failed earlier gets another chance with the new files.
        m_Entries[name] = std::move(entry);
    }
    if (root.contains("fallbacks") && root["fallbacks"].is_object()) {
        for (auto& [lang, list] : root["fallbacks"].items()) {
            std::vector<std::string> names;
            if (list.is_array()) {
                for (const auto& n : list) {
                    if (n.is_string()) names.push_back(n.get<std::string>());
                }
            }
            // Anything but an array stores an empty list, which still counts as the language's
            // own: lookups then give no fallbacks instead of turning to the default list.
            m_Fallbacks[lang] = std::move(names);
        }
    }
    if (root.contains("default") && root["default"].is_string()) m_DefaultName = root["default"].get<std::string>();
    if (m_DefaultName.empty() && !m_Entries.empty()) m_DefaultName = m_Entries.begin()->first;
    return true;
}

// Opens the first listed file that exists and gives a valid face, then wires up its fallback table
// and bold source. A loaded asset is returned at once afterwards, and an entry tried without
// success returns nullptr without touching the disk or logging again.
FontAsset* FontLibrary::LoadEntry(const std::string& name, Entry& entry)
{
    if (entry.asset) return entry.asset.get();
    if (entry.tried) return nullptr;
    entry.tried = true;
    for (const std::string& file : entry.files) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        auto asset = std::make_unique<FontAsset>(name, file);
        if (!asset->IsValid()) continue;
        asset->SetPointFilter(entry.pointFilter);
        // Stored before the fallback table is set, because SetFallbackNames finds the font through
        // its entry and would otherwise take it for one not loaded yet.
        entry.asset = std::move(asset);
        FontAsset* loaded = entry.asset.get();
        if (auto own = m_OwnFallbacks.find(name); own != m_OwnFallbacks.end()) {
            const std::vector<std::string> names = own->second;
            SetFallbackNames(name, names);
        } else {
            GiveLanguageTable(*loaded, m_Language);
        }
        // For "Sans" this looks up "Sans Bold". The callback keeps the name and finds the entry
        // again when it runs, so a table loaded in between can still change the bold files.
        if (auto bold = m_Entries.find(name + " Bold"); bold != m_Entries.end() && &bold->second != &entry) {
            loaded->SetBoldSource([this, boldName = bold->first, loaded]() -> FontAsset* {
                auto it = m_Entries.find(boldName);
                FontAsset* boldFace = it == m_Entries.end() ? nullptr : LoadEntry(it->first, it->second);
                // A bold entry that fell back to the regular file is no bold face: embolden instead.
                if (boldFace && boldFace != loaded && boldFace->Path() != loaded->Path()) return boldFace;
                return nullptr;
            });
        }
        return loaded;
    }
    std::string list;
    for (const std::string& f : entry.files) list += (list.empty() ? "" : ", ") + f;
    Log::Error("Font \"" + name + "\": none of its files could be loaded (" + list + "); using the fallback font");
    entry.failed = true;
    return nullptr;
}

FontAsset* FontLibrary::Find(std::string_view name)
{
    auto it = m_Entries.find(name);
    if (it != m_Entries.end()) {
        if (FontAsset* f = LoadEntry(it->first, it->second)) return f;
    } else if (!m_ReportedUnknown[std::string(name)]) {
        m_ReportedUnknown[std::string(name)] = true;
        Log::Error("Unknown font \"" + std::string(name) + "\"; using the fallback font");
    }
    if (name == m_DefaultName) return nullptr;
    return Default();
}

FontAsset* FontLibrary::Default()
{
    auto it = m_Entries.find(m_DefaultName);
    if (it != m_Entries.end()) {
        if (FontAsset* f = LoadEntry(it->first, it->second)) return f;
    }
    // The default font is gone too: any font that loads will do.
    for (auto& [name, entry] : m_Entries) {
        if (FontAsset* f = LoadEntry(name, entry)) return f;
    }
    return nullptr;
}

// Opens the fonts of a language's list in list order and leaves out unknown or unloadable ones.
// FallbackNames does the same lookup without opening anything.
std::vector<FontAsset*> FontLibrary::FallbackTable(std::string_view languageName)
{
    auto it = m_Fallbacks.find(languageName);
    if (it == m_Fallbacks.end()) it = m_Fallbacks.find(kDefaultTable);
    std::vector<FontAsset*> out;
    if (it == m_Fallbacks.end()) return out;
    const std::vector<std::string> names = it->second;   // LoadEntry may consult the table again
    for (const std::string& n : names) {
        auto e = m_Entries.find(n);
        if (e == m_Entries.end()) continue;
        if (FontAsset* f = LoadEntry(e->first, e->second)) out.push_back(f);
    }
    return out;
}

void FontLibrary::ApplyLanguage(std::string_view languageName)
{
    static uint64_t s_Generations = 0;   // never repeats, even across libraries
    m_Language = std::string(languageName);
    m_Generation = ++s_Generations;
    m_OwnFallbacks.clear();   // a new language gives every font its table again
    for (auto& [name, entry] : m_Entries) {
        if (entry.asset) GiveLanguageTable(*entry.asset, m_Language);
    }
}

void FontLibrary::GiveLanguageTable(FontAsset& font, const std::string& languageName)
{
    // For the list A, B, C and the font A this records B, C, or just B if C has already failed.
    // SetFallbackNames later compares against it.
    m_AppliedNames[font.Name()] = UsableNames(FallbackNames(languageName), font.Name());
    // The callback can hold a reference to the font because a loaded asset lives on the heap and
    // its entry is not replaced. The language is copied, so the table matches the one asked for
    // here however late it is opened.
    font.SetFallbackSource([this, &font, languageName] {
        std::vector<FontAsset*> table;
        for (FontAsset* f : FallbackTable(languageName)) {
            if (f != &font) table.push_back(f);
        }
        return table;
    });
}

std::vector<std::string> FontLibrary::UsableNames(const std::vector<std::string>& names, std::string_view fontName) const
{
    std::vector<std::string> out;
    for (const std::string& n : names) {
        auto e = m_Entries.find(n);
        // A font not yet tried counts as usable, so code that opens these names must still skip a
        // null result.
        if (e != m_Entries.end() && !e->second.failed && n != fontName) out.push_back(n);
    }
    return out;
}

std::vector<std::string> FontLibrary::FontNames() const
{
    std::vector<std::string> out;
    for (const auto& [name, entry] : m_Entries) out.push_back(name);
    return out;
}

std::vector<std::string> FontLibrary::FallbackNames(std::string_view languageName) const
{
    auto it = m_Fallbacks.find(languageName);
    if (it == m_Fallbacks.end()) it = m_Fallbacks.find(kDefaultTable);
    return it == m_Fallbacks.end() ? std::vector<std::string>{} : it->second;
}

bool FontLibrary::SetFallbackNames(std::string_view fontName, const std::vector<std::string>& names)
{
    auto it = m_Entries.find(fontName);
    if (it == m_Entries.end() || it->second.failed) return false;
    // Kept unfiltered: names are checked against the entries when the list is applied, which may
    // be much later.
    m_OwnFallbacks[it->first] = names;
    // A font not loaded yet takes its list when it loads: nothing is read from disk for it now.
    FontAsset* font = it->second.asset.get();
    if (!font) return true;
    // Compared by name, so that neither list has to open its fonts.
    std::vector<std::string> usable = UsableNames(names, it->first);
    if (auto applied = m_AppliedNames.find(it->first); applied != m_AppliedNames.end() && applied->second == usable) return true;
    // Starting at 2^40 keeps these numbers from meeting ApplyLanguage's counter. A later language
    // change can make the generation smaller, so compare it for inequality, not order.
    static uint64_t s_PackGenerations = uint64_t{1} << 40;   // apart from the language generations
    m_Generation = ++s_PackGenerations;
    font->SetFallbackSource([this, font, usable] {
        std::vector<FontAsset*> table;
        for (const std::string& n : usable) {
            auto e = m_Entries.find(n);
            if (e == m_Entries.end()) continue;
            FontAsset* f = LoadEntry(e->first, e->second);
            if (f && f != font) table.push_back(f);
        }
        return table;
    });
    m_AppliedNames[it->first] = std::move(usable);
    return true;
}

} // namespace engine
