/*
 * Turns the process's locale into a system language name and that name into one of the game's
 * codes, and looks languages up in the game's own table. The locale is split into language and
 * region, the language is matched against ISO codes, and the resulting name against a second list:
 * pt_PT.UTF-8 gives Portuguese, then pt-br. A locale that matches nothing becomes Unknown, which
 * has no pair and so ends as en. The tables are constants, so returned views and pointers into
 * them stay valid for the program run.
 */
#include "engine/loc/Languages.hpp"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {
constexpr LanguageInfo kLanguages[] = {
    {"en", "English", "English", false},
    {"ar", "Arabic", "العربية", true},
    {"pt-br", "Brazilian Portuguese", "Português do Brasil", false},
    {"fr", "French", "Français", false},
    {"fr-ca", "French Canada", "Français canadien", false},
    {"nl", "Dutch", "Nederlands", false},
    {"de", "German", "Deutsch", false},
    {"it", "Italian", "Italiano", false},
    {"ja", "Japanese", "日本語", false},
    {"ko", "Korean", "한국어", false},
    {"ru", "Russian", "Русский", false},
    {"zh-CN", "Simplified Chinese", "简体中文", false},
    {"es", "Spanish", "Español", false},
    {"zh-TW", "Traditional Chinese", "繁體中文", false},
    {"tr", "Turkish", "Türkçe", false},
};

struct SystemName {
    std::string_view iso;
    std::string_view name;
};
// Several codes may share a name (nb and no, sr and hr). Chinese has no row because
// SystemLanguageFromLocale settles it before scanning this table.
constexpr SystemName kSystemNames[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
    {"et", "Estonian"},  {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
    {"el", "Greek"},     {"he", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},  {"id", "Indonesian"},
    {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},
    {"nb", "Norwegian"}, {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},   {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
    {"es", "Spanish"},   {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"}, {"hi", "Hindi"},
};

std::string Lower(std::string_view s)
{
    std::string out(s);
    // The cast matters for non-ASCII bytes: a plain char may be negative, and tolower is undefined
    // for negative values other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "pt_BR.UTF-8@euro" -> language "pt", region "BR"
void SplitLocale(std::string_view locale, std::string& language, std::string& region)
{
    // Encoding and modifier are cut off first, or the hyphen in de.UTF-8 would be taken for the
    // separator and give the region 8.
    const size_t cut = locale.find_first_of(".@");
    std::string_view base = locale.substr(0, cut);
    const size_t sep = base.find_first_of("_-");
    language = Lower(base.substr(0, sep));
    region.clear();
    // Without this test npos + 1 would wrap to 0, and a plain en would get the region EN.
    if (sep != std::string_view::npos) {
        for (char c : base.substr(sep + 1)) region += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}
} // namespace

std::span<const LanguageInfo> Languages() { return kLanguages; }

const LanguageInfo* FindLanguageByCode(std::string_view code)
{
    for (const LanguageInfo& l : kLanguages) {
        if (l.code == code) return &l;
    }
    return nullptr;
}

const LanguageInfo* FindLanguageByName(std::string_view name)
{
    for (const LanguageInfo& l : kLanguages) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

std::string_view LanguageNameForCode(std::string_view code)
{
    const LanguageInfo* l = FindLanguageByCode(code);
    // The fallback makes the result usable as a term-table name even for a stale or empty code.
    return l ? l->name : std::string_view("English");
}

bool IsRightToLeftLanguage(std::string_view name)
{
    const LanguageInfo* l = FindLanguageByName(name);
    return l && l->rightToLeft;
}

std::string SystemLanguageFromLocale(std::string_view locale)
{
    std::string language, region;
    SplitLocale(locale, language, region);
    if (language == "zh") {
        // Region is tested before script. The region holds everything after the first separator,
        // so zh_Hant_TW yields HANT_TW, matches neither region test and is decided by the script
        // search below. A bare zh falls through to Chinese.
        if (region == "TW" || region == "HK" || region == "MO") return "ChineseTraditional";
        if (region == "CN" || region == "SG") return "ChineseSimplified";
        // Searches the locale as given, since the split copies have changed case; the match is
        // case-sensitive.
        if (locale.find("Hant") != std::string_view::npos) return "ChineseTraditional";
        if (locale.find("Hans") != std::string_view::npos) return "ChineseSimplified";
        return "Chinese";
    }
    for (const SystemName& s : kSystemNames) {
        if (s.iso == language) return std::string(s.name);
    }
    return "Unknown";
}

std::string RegionFromLocale(std::string_view locale)
{
    std::string language, region;
    SplitLocale(locale, language, region);
    return region;
}

std::string ProcessLocale()
{
    // This is the POSIX order of precedence: LC_ALL overrides the others and LANG is the general
    // default. A variable set to empty text counts as unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "C";
}

std::string SystemLanguage() { return SystemLanguageFromLocale(ProcessLocale()); }
std::string SystemRegion() { return RegionFromLocale(ProcessLocale()); }

std::string_view LanguageCodeForSystemLanguage(std::string_view s)
{
    struct Pair {
        std::string_view system;
        std::string_view code;
    };
    // The left-hand names are those SystemLanguageFromLocale produces, not the names in
    // kLanguages: Portuguese here is Brazilian Portuguese there. A change to a name in either
    // function has to be made in both.
    static constexpr Pair kPairs[] = {
        {"English", "en"},   {"Arabic", "ar"},   {"Portuguese", "pt-br"}, {"French", "fr"},   {"Dutch", "nl"},
        {"German", "de"},    {"Italian", "it"},  {"Japanese", "ja"},      {"Korean", "ko"},   {"Russian", "ru"},
        {"ChineseSimplified", "zh-CN"}, {"Chinese", "zh-CN"}, {"Spanish", "es"}, {"ChineseTraditional", "zh-TW"},
        {"Turkish", "tr"},
    };
    for (const Pair& p : kPairs) {
        if (p.system == s) return p.code;
    }
    return "en";
}

} // namespace engine
