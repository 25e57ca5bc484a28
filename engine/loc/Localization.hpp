#pragma once
// The game's term look-up: the term table read from data/loc/, the current language, and text
// helpers (NFKC, right-to-left). One table for the program run.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/loc/Languages.hpp"
#include "engine/loc/TermTable.hpp"

namespace engine::Localization {

TermTable& Table();
// Clears the table and reads every term file of data/loc/ (also the stand-in for a spreadsheet import).
// Answers the number of files read cleanly.
int Reload();
// Reads data/loc/ once, on the first look-up, unless a table was loaded already.
void EnsureLoaded();

// Current language by term-table name ("English" at start). An unknown or disabled name is logged and
// changes nothing (false). Raises LanguageChanged on a change.
bool SetCurrentLanguage(std::string_view name);
bool SetCurrentLanguageByCode(std::string_view code);
const std::string& CurrentLanguage();
std::string CurrentLanguageCode();   // "" when the language has no code
bool IsRightToLeft();                // the current language reads right to left
Event<>& LanguageChanged();

// The term in the current language, or in overrideLanguage when given. A term the language lacks
// answers its English text (logged once per term and language). A term missing from the table
// answers the term itself and is logged once per term; a term present with an empty text answers "".
// applyRtlFix runs FixRightToLeft when the language reads right to left.
std::string Translate(std::string_view term, std::string_view overrideLanguage = {}, bool applyRtlFix = true);
bool TermExists(std::string_view term);
bool TranslatesToEmpty(std::string_view term, std::string_view overrideLanguage = {});
// The raw cell of a column by index (data columns such as "Speaker" included); "" when absent.
std::string RawEntry(std::string_view term, int columnIndex);
std::vector<std::string> TermsInCategory(std::string_view category);
// Codes of the enabled language columns, in table order.
std::vector<std::string> LanguageCodes();

// Right-to-left text stays in logical order: the rich-text label shapes Arabic and lays it out right
// to left itself. The fix drops stray directional marks so they do not show as boxes, and turns
// Windows line breaks into "\n" so each line is ordered on its own.
std::string FixRightToLeft(std::string_view text);
// Unicode NFKC (full-width digits and letters become their ASCII forms). Invalid UTF-8 is logged and
// answered unchanged.
std::string NormalizeNfkc(std::string_view text);

} // namespace engine::Localization
