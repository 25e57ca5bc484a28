#pragma once
// The fifteen languages of the game: codes (stored in saves), term-table names and display names,
// and the device's system language.
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct LanguageInfo {
    std::string_view code;          // "en", "pt-br", "zh-CN"... compared exactly
    std::string_view name;          // the term table's name: "English", "Brazilian Portuguese"...
    std::string_view displayName;   // the language's own name for itself
    bool rightToLeft = false;
};

// In the language menu's row order: en, ar, pt-br, fr, fr-ca, nl, de, it, ja, ko, ru, zh-CN, es, zh-TW, tr.
std::span<const LanguageInfo> Languages();
const LanguageInfo* FindLanguageByCode(std::string_view code);
const LanguageInfo* FindLanguageByName(std::string_view name);
// "English" for a code outside the table.
std::string_view LanguageNameForCode(std::string_view code);
bool IsRightToLeftLanguage(std::string_view name);

// The device language as a name such as "English", "Portuguese", "Chinese", "ChineseSimplified",
// "ChineseTraditional" or "Unknown", read from a POSIX locale ("pt_BR.UTF-8").
std::string SystemLanguageFromLocale(std::string_view locale);
std::string RegionFromLocale(std::string_view locale);   // "US" from "en_US.UTF-8"; empty when none
// The locale of this process (LC_ALL, LC_MESSAGES, LANG), "C" when unset.
std::string ProcessLocale();
std::string SystemLanguage();
std::string SystemRegion();
// The game's code for a system language name; "en" for any language the game does not offer.
// Chinese without a script counts as simplified; French never becomes "fr-ca".
std::string_view LanguageCodeForSystemLanguage(std::string_view systemLanguage);

} // namespace engine
