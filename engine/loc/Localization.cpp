/*
 * Answers terms as text in the current language, from one shared state that holds the term table,
 * the language name and the warnings already given. Look-ups call EnsureLoaded first, so the table
 * is read on first need. Translate tries the requested language, then English, then the term
 * itself, and finally cleans right-to-left text. Switching language checks the table's columns
 * before it stores the name and raises the change event.
 */
#include "engine/loc/Localization.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utf8proc.h>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace engine::Localization {
namespace {
constexpr std::string_view kDefaultLanguage = "English";

struct State {
    TermTable table;
    bool loaded = false;
    std::string current = std::string(kDefaultLanguage);
    // Holds term, line break and language as one string; the separator keeps different pairs from
    // running together into the same entry.
    std::set<std::string, std::less<>> loggedMissing;
    Event<> changed;
};

// The state is a static local, so it is constructed on first use, even when that happens during
// another file's static initialisation.
State& S()
{
    static State s;
    return s;
}

// The pointer leads into the table's own columns, so do not keep it across a Reload, which clears
// them.
const LanguageColumn* Column(std::string_view name)
{
    int i = S().table.ColumnIndex(name);
    return i < 0 ? nullptr : &S().table.Columns()[static_cast<size_t>(i)];
}
} // namespace

TermTable& Table() { return S().table; }

int Reload()
{
    State& s = S();
    s.table.Clear();
    // Forgetting the logged terms lets a reload report again what is still missing. The current
    // language stays and LanguageChanged is not raised, so text already shown stays as it is until
    // it is asked for again.
    s.loggedMissing.clear();
    s.loaded = true;
    const auto folder = Paths::DataPath() / "loc";
    const int n = s.table.LoadFolder(folder);
    if (s.table.Columns().empty()) Log::Warning("localisation: no term files in '" + folder.string() + "'; terms show as their keys");
    return n;
}

void EnsureLoaded()
{
    // Columns put in through Table() beforehand count as loaded and are not overwritten from disk.
    if (!S().loaded && S().table.Columns().empty()) Reload();
    // Set even when nothing was read, so an empty folder is not scanned again at each look-up.
    S().loaded = true;
}

bool SetCurrentLanguage(std::string_view name)
{
    EnsureLoaded();
    const LanguageColumn* c = Column(name);
    if (!c || !c->enabled || c->code.empty()) {
        Log::Warning("localisation: no language '" + std::string(name) + "' in the term table; keeping " + S().current);
        return false;
    }
    // Choosing the current language again succeeds without raising the event.
    if (S().current == name) return true;
    // The name is stored before the event is raised, so listeners that call Translate get the new
    // language.
    S().current = std::string(name);
    S().changed.Invoke();
    return true;
}

bool SetCurrentLanguageByCode(std::string_view code)
{
    EnsureLoaded();
    for (const LanguageColumn& c : S().table.Columns()) {
        if (c.enabled && !c.code.empty() && c.code == code) return SetCurrentLanguage(c.name);
    }
    Log::Warning("localisation: no language with the code '" + std::string(code) + "'");
    return false;
}

// The reference shows later changes too; copy the string to compare the language before and after
// a switch.
const std::string& CurrentLanguage() { return S().current; }

std::string CurrentLanguageCode()
{
    EnsureLoaded();
    const LanguageColumn* c = Column(S().current);
    if (c) return c->code;
    // With no column for the language, as when no term files were found, the built-in table
    // supplies the code: English still gives en.
    const LanguageInfo* l = FindLanguageByName(S().current);
    return l ? std::string(l->code) : std::string();
}

bool IsRightToLeft() { return IsRightToLeftLanguage(S().current); }

Event<>& LanguageChanged() { return S().changed; }

std::string Translate(std::string_view term, std::string_view overrideLanguage, bool applyRtlFix)
{
    EnsureLoaded();
    State& s = S();
    const std::string_view language = overrideLanguage.empty() ? std::string_view(s.current) : overrideLanguage;
    const std::string* text = s.table.Find(term, language);
    // HasCell is asked as well as Find, so text that Find returns without the language having its
    // own cell gives way to English. If English has no cell either, such text is still used
    // further down.
    if (language != kDefaultLanguage && (!text || !s.table.HasCell(term, language))) {
        // A term the language's column lacks reads in English, which every term file starts from.
        if (const std::string* english = s.table.HasCell(term, kDefaultLanguage) ? s.table.Find(term, kDefaultLanguage) : nullptr) {
            // insert reports true for a new pair only, which limits the warning to one per term
            // and language until the next Reload.
            if (s.loggedMissing.insert(std::string(term) + "\n" + std::string(language)).second) {
                Log::Warning("localisation: no term '" + std::string(term) + "' for " + std::string(language) + "; showing the English text");
            }
            return *english;
        }
    }
    if (!text) {
        if (s.loggedMissing.insert(std::string(term) + "\n" + std::string(language)).second) {
            Log::Warning("localisation: no term '" + std::string(term) + "' for " + std::string(language) + "; showing the key");
        }
        return std::string(term);
    }
    if (applyRtlFix && IsRightToLeftLanguage(language)) return FixRightToLeft(*text);
    return *text;
}

bool TermExists(std::string_view term)
{
    EnsureLoaded();
    return S().table.HasTerm(term);
}

bool TranslatesToEmpty(std::string_view term, std::string_view overrideLanguage)
{
    EnsureLoaded();
    // Looks in the one language without the English fallback, so a term that is not found answers
    // false, not true.
    const std::string* text = S().table.Find(term, overrideLanguage.empty() ? std::string_view(S().current) : overrideLanguage);
    return text && text->empty();
}

std::string RawEntry(std::string_view term, int columnIndex)
{
    EnsureLoaded();
    const std::string* text = S().table.FindAt(term, columnIndex);
    return text ? *text : std::string();
}

std::vector<std::string> TermsInCategory(std::string_view category)
{
    EnsureLoaded();
    return S().table.TermsInCategory(category);
}

std::vector<std::string> LanguageCodes()
{
    EnsureLoaded();
    std::vector<std::string> out;
    for (const LanguageColumn& c : S().table.Columns()) {
        if (c.enabled && !c.code.empty()) out.push_back(c.code);
    }
    return out;
}

std::string FixRightToLeft(std::string_view text)
{
    // U+200E LRM, U+200F RLM, U+202A..U+202E embeddings and overrides, U+2066..U+2069 isolates.
    static constexpr std::string_view kMarks[] = {"\u200E", "\u200F", "\u202A", "\u202B", "\u202C", "\u202D", "\u202E",
                                                  "\u2066", "\u2067", "\u2068", "\u2069"};
    std::string out;
    out.reserve(text.size());
    // Copies byte by byte and has no step in the loop header, since a mark advances i by its whole
    // UTF-8 length. Near the end substr returns a shorter piece, which cannot equal a mark.
    for (size_t i = 0; i < text.size();) {
        bool skipped = false;
        for (std::string_view m : kMarks) {
            if (text.substr(i, m.size()) == m) {
                i += m.size();
                skipped = true;
                break;
            }
        }
        if (skipped) continue;
        if (text[i] == '\r') {
            // In a CR LF pair the CR is dropped and the LF is copied on the next pass; a lone CR
            // becomes LF. Both a CR LF b and a CR b thus give a LF b.
            if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
            ++i;
            continue;
        }
        out += text[i++];
    }
    return out;
}

std::string NormalizeNfkc(std::string_view text)
{
    utf8proc_uint8_t* out = nullptr;
    // These three flags together are utf8proc's NFKC form. Null termination is not among them, so
    // the length passed below sets the end and the view needs no terminator.
    const auto options = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT);
    const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                            static_cast<utf8proc_ssize_t>(text.size()), &out, options);
    if (n < 0 || !out) {
        std::free(out);
        Log::Warning(std::string("localisation: text is not valid UTF-8 (") + utf8proc_errmsg(n) + "); left as it is");
        return std::string(text);
    }
    // utf8proc_map allocates the buffer with malloc and leaves it to the caller, so it is copied
    // by its byte count n and then released with free.
    std::string result(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
    std::free(out);
    return result;
}

} // namespace engine::Localization
