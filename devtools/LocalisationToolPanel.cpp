/*
 * Holds the state and rules of the term review, with no drawing of its own. GetList filters the
 * loaded term table into a category's list, and m_TermIndex points into that list; category
 * changes, arrow steps and typed numbers pass through ClampItemIndex, while a typed term sets the
 * index it was found at. UpdateTermList and the check methods derive rows from this state on
 * demand, reading the table each time. Open must run before the checks mean anything across
 * languages, since it fills m_LanguageCodes. Import only marks a reload, which the next StepImport
 * carries out.
 */
#include "devtools/LocalisationToolPanel.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"

namespace {

using CATEGORY = LocalisationToolPanel::CATEGORY;

// The enum value is the index into Categories, so both must keep the same order.
std::string_view CategoryName(CATEGORY category) { return LocalisationToolPanel::Categories[static_cast<size_t>(category)]; }

// substr cuts at the end of s, so a string shorter than the prefix compares unequal instead of
// failing.
bool HasPrefix(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool HasSuffix(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The full key of a list entry or a typed id.
std::string FullKey(std::string_view term, CATEGORY category)
{
    // A term that already carries its category is left alone: for items, "SWORD_NAME" and
    // "Items/SWORD_NAME" both give "Items/SWORD_NAME". The default category has an empty name and
    // adds nothing.
    const std::string_view name = CategoryName(category);
    if (name.empty() || HasPrefix(term, std::string(name) + "/")) return std::string(term);
    return LocalisationToolPanel::GetCategoryId(term, category);
}

// The reverse of FullKey, for display. The default category is excluded because its prefix would
// be a bare "/".
std::string WithoutCategory(std::string_view term, CATEGORY category)
{
    const std::string prefix = std::string(CategoryName(category)) + "/";
    if (category != CATEGORY::DEFAULT && HasPrefix(term, prefix)) return std::string(term.substr(prefix.size()));
    return std::string(term);
}

// Raw cell of the speaker column. It may hold a name or a character limit, and the caller decides
// which it expects; a missing cell reads as empty.
std::string SpeakerEntry(std::string_view key)
{
    const engine::TermTable& table = engine::Localization::Table();
    const std::string* cell = table.Find(key, LocalisationToolPanel::kSpeakerColumn);
    return cell ? *cell : std::string();
}

// The raw text of a term in the language with this code; empty when it has none.
std::string CellForCode(std::string_view key, std::string_view code)
{
    const engine::TermTable& table = engine::Localization::Table();
    for (const engine::LanguageColumn& column : table.Columns()) {
        if (column.code != code) continue;
        const std::string* cell = table.Find(key, column.name);
        return cell ? *cell : std::string();
    }
    return {};
}

// Counts the bytes that do not have the form 10xxxxxx, which are the ones that begin a UTF-8
// character. "é" is two bytes, C3 A9, and counts once, so accented text is not charged double
// against its limit.
size_t CodePoints(std::string_view utf8)
{
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A whole number, or 0 (no limit) for anything else.
int Limit(std::string_view text)
{
    // Nine digits at most keep the value at 999999999 or below, which fits an int; a longer text
    // counts as no limit.
    if (text.empty() || text.size() > 9) return 0;
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// Builds a new vector in table order, and indexes are positions in it. They stay comparable
// between calls as long as the table is not reloaded, which is why StepImport clamps afterwards.
std::vector<std::string> LocalisationToolPanel::GetList(CATEGORY category)
{
    engine::Localization::EnsureLoaded();
    const engine::TermTable& table = engine::Localization::Table();
    // Matching includes the slash, so "ItemsExtra" would not be taken for an "Items/" term.
    if (category != CATEGORY::DEFAULT) {
        const std::string prefix = std::string(CategoryName(category)) + "/";
        std::vector<std::string> list;
        for (const std::string& term : table.Terms())
            if (HasPrefix(term, prefix)) list.push_back(term);
        return list;
    }
    std::vector<std::string> list;
    for (const std::string& term : table.Terms()) {
        // The default list is what remains. These prefixes are tested without a slash, so any term
        // that merely begins with one of the words is left out too.
        if (HasPrefix(term, "Items") || HasPrefix(term, "Dialogues") || HasPrefix(term, "Speakers") || HasPrefix(term, "Achievements"))
            continue;
        list.push_back(term);
    }
    return list;
}

// The upper bound is applied first and the lower one last, so the result is at least 1. In a list
// of 5, index 9 becomes 4 and 0 becomes 1; an empty list also gives 1, past its end, so readers
// must test the range before using it.
int LocalisationToolPanel::ClampItemIndex(int index, CATEGORY category)
{
    const int last = static_cast<int>(GetList(category).size()) - 1;
    if (index > last) index = last;
    if (index < 2) index = 1;   // the list's first term is never selected
    return index;
}

std::string LocalisationToolPanel::GetCategoryId(std::string_view id, CATEGORY category)
{
    if (category == CATEGORY::DEFAULT) return std::string(id);
    return std::string(CategoryName(category)) + "/" + std::string(id);
}

// Maps either half of an item's pair to the name term: "Items/SWORD_DESCRIPTION" loses its
// 12-character suffix and becomes "Items/SWORD_NAME". The category prefix is kept.
std::string LocalisationToolPanel::GetItemNameId(std::string_view id)
{
    if (HasSuffix(id, "_DESCRIPTION")) return std::string(id.substr(0, id.size() - 12)) + "_NAME";
    return std::string(id);   // "_NAME" already, or neither
}

// Counterpart of GetItemNameId. A key with neither suffix is returned as it is, so both halves
// then resolve to the same term.
std::string LocalisationToolPanel::GetItemDescriptionId(std::string_view id)
{
    if (HasSuffix(id, "_DESCRIPTION")) return std::string(id);
    if (HasSuffix(id, "_NAME")) return std::string(id.substr(0, id.size() - 5)) + "_DESCRIPTION";
    return std::string(id);
}

// Going through the name id first lets one suffix test serve both halves:
// "Items/SWORD_DESCRIPTION" and "Items/SWORD_NAME" both end as "SWORD".
std::string LocalisationToolPanel::GetItemIdStripped(std::string_view id)
{
    std::string name = GetItemNameId(id);
    std::string_view view = name;
    if (HasSuffix(view, "_NAME")) view.remove_suffix(5);
    if (HasPrefix(view, "Items/")) view.remove_prefix(6);
    return std::string(view);
}

// The part that identifies the conversation: "CAVE_LINE_3" gives "CAVE". A key without "_LINE_"
// gives an empty string.
std::string LocalisationToolPanel::GetIDBeforeLineNumber(std::string_view id)
{
    const size_t at = id.find("_LINE_");
    return at == std::string_view::npos ? std::string() : std::string(id.substr(0, at));
}

int LocalisationToolPanel::GetLineNumberInID(std::string_view id)
{
    const size_t at = id.find("LINE_");
    if (at == std::string_view::npos) return 0;
    int value = 0;
    for (size_t i = at + 5; i < id.size() && std::isdigit(static_cast<unsigned char>(id[i])); ++i) {
        // At the cut-off value of 100000000 one more digit gives at most 1000000009, still within
        // a 32-bit int.
        if (value > 100000000) break;   // no line number runs that long: stop before the int would
        value = value * 10 + (id[i] - '0');
    }
    return value;
}

// Decides whether a line is introduced by its speaker's name, by looking back for the previous
// line of the same conversation. With CAVE_LINE_1 by A and CAVE_LINE_2 by A the second stays
// unnamed; if the second is by B, the name shows. An index outside the list answers true.
bool LocalisationToolPanel::ShouldNameBeVisible(int index, CATEGORY category, std::string_view speaker) const
{
    const std::vector<std::string> list = GetList(category);
    if (index < 0 || index >= static_cast<int>(list.size())) return true;
    const std::string& key = list[static_cast<size_t>(index)];
    // A key outside the numbered lines shows a name only when it is an "_INTRO".
    if (key.find("_LINE_") == std::string::npos) return HasSuffix(key, "_INTRO");
    if (index == 0) return true;
    const std::string conversation = GetIDBeforeLineNumber(key);
    const int line = GetLineNumberInID(key);
    int j = index - 1;
    // Steps over entries with the same line number in the same conversation, since they belong to
    // the line being judged. It stops at the first entry that differs, or at index 0.
    while (j > 0) {
        const std::string& previous = list[static_cast<size_t>(j)];
        const int previousLine = GetLineNumberInID(previous);
        if (GetIDBeforeLineNumber(previous) != conversation || line <= 0 || previousLine <= 0 || previousLine != line) break;
        --j;
    }
    const std::string& reached = list[static_cast<size_t>(j)];
    // Reaching the top of the list or another conversation means no earlier line was found to
    // compare with, so the name is shown.
    if (j == 0 || reached.find("_LINE_") == std::string::npos || GetIDBeforeLineNumber(reached) != conversation) return true;
    return SpeakerEntry(reached) != speaker;
}

// One limit holds for all languages, and one translation above it is enough to fail the term. A
// limit of 20 accepts 20 characters and rejects 21. Before Open has filled the code list there is
// nothing to measure and the answer is true.
bool LocalisationToolPanel::CheckAllCharacterLimitsForTerm(std::string_view term, CATEGORY category) const
{
    const std::string key = FullKey(term, category);
    const int limit = Limit(SpeakerEntry(key));
    if (limit == 0) return true;   // none, a speaker's name, or 0
    for (const std::string& code : m_LanguageCodes)
        if (CodePoints(CellForCode(key, code)) > static_cast<size_t>(limit)) return false;
    return true;
}

// A language without a column and one with an empty cell both count as untranslated.
bool LocalisationToolPanel::CheckAllTranslationsForTerm(std::string_view term, CATEGORY category) const
{
    const std::string key = FullKey(term, category);
    for (const std::string& code : m_LanguageCodes)
        if (CellForCode(key, code).empty()) return false;
    return true;
}

std::vector<LocalisationToolPanel::Row> LocalisationToolPanel::UpdateTermList() const
{
    const std::vector<std::string> list = GetList(m_Category);
    std::vector<Row> rows(kRows);
    for (int r = 0; r < kRows; ++r) {
        // Centres the window on the selection. With m_TermIndex 1, rows 0 to 2 map to -3 to -1 and
        // stay blank, row 3 shows index 0 and row 4 the selected term.
        const int index = m_TermIndex + r - kSelectedRow;
        // Past either end (clamping would move it) the row stays blank.
        if (index < 0 || index >= static_cast<int>(list.size())) continue;
        const std::string& key = list[static_cast<size_t>(index)];
        const bool selected = r == kSelectedRow;
        Row& row = rows[static_cast<size_t>(r)];
        row.term = WithoutCategory(key, m_Category);
        row.status = selected ? "ALL TRANSLATIONS" : "AT";
        row.statusColor = kGreen;
        const bool fits = CheckAllCharacterLimitsForTerm(key, m_Category);
        row.fit = fits ? (selected ? "FITS" : "FIT") : (selected ? "OVERFLOW" : "OVR");
        row.fitColor = fits ? kGreen : kRed;
        // Numbers run from 2 for the first entry; OnInputNumberEndEdit subtracts the same 2, so a
        // typed number leads back to its row.
        row.number = std::to_string(index + 2);
    }
    return rows;
}

void LocalisationToolPanel::Open()
{
    m_IsOpen = true;
    // Clamping here goes through GetList, which makes sure the table is loaded before the
    // languages are read below.
    SetDefaultCategory();
    m_LanguageCodes = engine::Localization::LanguageCodes();
    const std::string current = engine::Localization::CurrentLanguageCode();
    const auto it = std::find(m_LanguageCodes.begin(), m_LanguageCodes.end(), current);
    // A current language missing from the list falls back to the first one as index only; the
    // language itself is not switched until CycleLanguage runs.
    m_IndexLanguage = it == m_LanguageCodes.end() ? 0 : static_cast<int>(it - m_LanguageCodes.begin());
}

void LocalisationToolPanel::Close() { m_IsOpen = false; }

void LocalisationToolPanel::UpdateCategory(CATEGORY category)
{
    switch (category) {
    case CATEGORY::DEFAULT: SetDefaultCategory(); break;
    case CATEGORY::ITEMS: SetItemsCategory(); break;
    case CATEGORY::DIALOGUES: SetDialoguesCategory(); break;
    }
}

// The index is kept across a category change and merely clamped to the new list. The old warning
// belongs to another term, so it is dropped.
void LocalisationToolPanel::SetDefaultCategory()
{
    engine::Log::Info("SetDefaultCategory");
    m_Category = CATEGORY::DEFAULT;
    m_TermIndex = ClampItemIndex(m_TermIndex, m_Category);
    m_WarningMessage.clear();
}

void LocalisationToolPanel::SetItemsCategory()
{
    engine::Log::Info("SetItemsCategory");
    m_Category = CATEGORY::ITEMS;
    m_TermIndex = ClampItemIndex(m_TermIndex, m_Category);
    m_WarningMessage.clear();
}

void LocalisationToolPanel::SetDialoguesCategory()
{
    engine::Log::Info("SetDialoguesCategory");
    m_Category = CATEGORY::DIALOGUES;
    m_TermIndex = ClampItemIndex(m_TermIndex, m_Category);
    m_WarningMessage.clear();
}

// Common path of the arrows and the typed number, so neither can leave the range or keep a stale
// warning.
void LocalisationToolPanel::SelectIndex(int index)
{
    m_TermIndex = ClampItemIndex(index, m_Category);
    m_WarningMessage.clear();
}

// Must be called once per frame, as the timer counts calls. Both directions share it, so a press
// of either restarts the delay for both.
void LocalisationToolPanel::StepArrows(bool downPressed, bool downHeld, bool upPressed, bool upHeld)
{
    ++m_HoldingTimer;
    // The threshold of 19 is odd and the timer must be even, so the first repeat falls on 20, then
    // 22, 24 and so on.
    const bool repeat = m_HoldingTimer >= kHoldRepeatFrom && m_HoldingTimer % 2 == 0;
    if (downPressed) {
        m_HoldingTimer = 0;
        SelectIndex(m_TermIndex + 1);
    } else if (downHeld && repeat) {
        SelectIndex(m_TermIndex + 1);
    }
    if (upPressed) {
        m_HoldingTimer = 0;
        SelectIndex(m_TermIndex - 1);
    } else if (upHeld && repeat) {
        SelectIndex(m_TermIndex - 1);
    }
    m_HoldingDown = downHeld;
    m_HoldingUp = upHeld;
}

void LocalisationToolPanel::CycleLanguage(int direction)
{
    if (m_LanguageCodes.empty()) return;
    const int count = static_cast<int>(m_LanguageCodes.size());
    // The remainder of a negative number is negative in C++, so count is added before a second
    // remainder. With 5 languages, left from 0 gives -1, then 4.
    m_IndexLanguage = ((m_IndexLanguage + direction) % count + count) % count;
    engine::Localization::SetCurrentLanguageByCode(m_LanguageCodes[static_cast<size_t>(m_IndexLanguage)]);
}

// Searches the categories in enum order and takes the first exact match; text that matches nothing
// leaves the selection as it was.
void LocalisationToolPanel::OnInputTermEndEdit(std::string_view text)
{
    if (text.size() < 2) return;
    std::string key(text);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (CATEGORY category : {CATEGORY::DEFAULT, CATEGORY::ITEMS, CATEGORY::DIALOGUES}) {
        const std::vector<std::string> list = GetList(category);
        const std::string wanted = GetCategoryId(key, category);
        const auto it = std::find(list.begin(), list.end(), wanted);
        if (it == list.end()) continue;
        UpdateCategory(category);
        // Assigned after UpdateCategory, which would otherwise clamp the old index over the found
        // one. It is the position as found, so the first term can be selected this way.
        m_TermIndex = static_cast<int>(it - list.begin());
        return;
    }
}

void LocalisationToolPanel::OnInputNumberEndEdit(std::string_view text)
{
    // Only digits pass, at most nine, so std::stoi below can neither throw nor overflow.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return;
    SelectIndex(std::stoi(std::string(text)) - 2);
}

// The advice depends on the category; in the default one an overflow leaves the message alone.
void LocalisationToolPanel::OnOverflow()
{
    if (m_Category == CATEGORY::ITEMS) m_WarningMessage = kItemOverflow;
    else if (m_Category == CATEGORY::DIALOGUES) m_WarningMessage = kDialogueOverflow;
}

void LocalisationToolPanel::Import()
{
    m_ImportText = "Importing...";
    m_ImportPending = true;
}

void LocalisationToolPanel::StepImport()
{
    if (!m_ImportPending) return;
    // Cleared before the reload, so one request causes one reload.
    m_ImportPending = false;
    // No online sheet here: the import re-reads the term files.
    engine::Localization::Reload();
    m_ImportText = "Import";
    // The reloaded table may have fewer terms, so the old index is brought back into range.
    m_TermIndex = ClampItemIndex(m_TermIndex, m_Category);
}
