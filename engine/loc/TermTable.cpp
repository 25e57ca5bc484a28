/*
 * Parses JSON term files into rows of optional strings, one row per term and one slot per column,
 * and answers lookups by term and column. A file is checked as a whole against the known columns
 * plus its own, and only then merged in. A column's index is its place in a list that only grows
 * until Clear, so rows stored earlier can be shorter than that list, and the lookups allow for it.
 * A separate key list holds the order of the terms, which the hash map cannot give.
 */
#include "engine/loc/TermTable.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
constexpr int kTermFileVersion = 1;
} // namespace

// The result is a view into the caller's text and must not outlive it. The last slash splits:
// "A/B/X" gives "A/B".
std::string_view TermCategory(std::string_view term)
{
    const size_t slash = term.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : term.substr(0, slash);
}

int TermTable::AddColumn(const LanguageColumn& column)
{
    // A known name keeps its index and its first entry, code and enabled flag included. LoadText
    // relies on this when it passes the existing columns through again.
    if (int i = ColumnIndex(column.name); i >= 0) return i;
    m_Columns.push_back(column);
    return static_cast<int>(m_Columns.size()) - 1;
}

bool TermTable::LoadText(std::string_view json, std::string_view sourceName)
{
    const std::string source(sourceName);
    auto fail = [&](const std::string& why) {
        Log::Error("term file '" + source + "': " + why + "; its terms show as their keys");
        return false;
    };
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // line tests.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not valid JSON");
    if (doc.value("version", 0) != kTermFileVersion) return fail("expected \"version\": 1");
    const auto columns = doc.find("columns");
    const auto terms = doc.find("terms");
    if (columns != doc.end() && !columns->is_array()) return fail("\"columns\" is not a list");
    if (columns == doc.end() && m_Columns.empty()) return fail("no \"columns\" list, and no earlier file gave one");
    if (terms == doc.end() || !terms->is_array()) return fail("no \"terms\" list");

    // Validate everything before touching the table, so a bad file leaves no half of itself behind.
    std::vector<LanguageColumn> newColumns = m_Columns;
    // newColumns starts with the table's own columns, so a file may use names that an earlier file
    // declared. Duplicates do no harm here, since AddColumn drops them.
    for (const auto& c : columns == doc.end() ? nlohmann::json::array() : *columns) {
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) return fail("a column without a \"name\"");
        LanguageColumn col;
        col.name = c["name"].get<std::string>();
        col.code = c.value("code", std::string());
        col.enabled = c.value("enabled", true);
        newColumns.push_back(col);
    }
    for (const auto& t : *terms) {
        if (!t.is_object() || !t.contains("term") || !t["term"].is_string() || t["term"].get<std::string>().empty()) {
            return fail("a term entry without a \"term\" key");
        }
        const auto values = t.find("values");
        if (values == t.end() || !values->is_object()) return fail("term '" + t["term"].get<std::string>() + "' has no \"values\"");
        for (const auto& [column, text] : values->items()) {
            if (!text.is_string()) return fail("term '" + t["term"].get<std::string>() + "', column '" + column + "' is not text");
            if (std::none_of(newColumns.begin(), newColumns.end(), [&, &column = column](const LanguageColumn& c) { return c.name == column; })) {
                return fail("term '" + t["term"].get<std::string>() + "' names the unknown column '" + column + "'");
            }
        }
    }

    // Columns go in before terms, because the rows below are sized and indexed by the finished
    // list.
    for (const LanguageColumn& c : newColumns) AddColumn(c);
    for (const auto& t : *terms) {
        const std::string key = t["term"].get<std::string>();
        // A repeated term keeps its row and its place in the order. Only the cells this file names
        // are overwritten: a later entry with just French leaves the English text alone.
        auto [it, inserted] = m_Cells.try_emplace(key);
        if (inserted) m_Order.push_back(key);
        auto& cells = it->second;
        cells.resize(m_Columns.size());
        // ColumnIndex cannot give -1 here, as the checks above refused any unknown column; the
        // cast depends on that.
        for (const auto& [column, text] : t["values"].items()) cells[static_cast<size_t>(ColumnIndex(column))] = text.get<std::string>();
    }
    return true;
}

bool TermTable::LoadFile(const std::filesystem::path& path)
{
    auto text = Files::ReadText(path);
    if (!text) {
        Log::Error("term file '" + path.string() + "': could not be read; its terms show as their keys");
        return false;
    }
    return LoadText(*text, path.string());
}

int TermTable::LoadFolder(const std::filesystem::path& folder)
{
    int loaded = 0;
    // A file that fails is not counted and does not stop the ones after it.
    for (const auto& path : Files::List(folder, ".json")) loaded += LoadFile(path) ? 1 : 0;
    return loaded;
}

void TermTable::Clear()
{
    m_Columns.clear();
    m_Order.clear();
    m_Cells.clear();
}

int TermTable::ColumnIndex(std::string_view name) const
{
    for (size_t i = 0; i < m_Columns.size(); ++i) {
        if (m_Columns[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool TermTable::HasTerm(std::string_view term) const { return m_Cells.count(std::string(term)) > 0; }

// The pointer leads into the table, so a later load or Clear can invalidate it. With three columns
// and a row of two cells, index 2 gives the shared empty string and index 3 gives nullptr.
const std::string* TermTable::FindAt(std::string_view term, int columnIndex) const
{
    auto it = m_Cells.find(std::string(term));
    if (it == m_Cells.end() || columnIndex < 0) return nullptr;
    static const std::string kEmpty;
    const auto& cells = it->second;
    if (static_cast<size_t>(columnIndex) >= cells.size() || !cells[static_cast<size_t>(columnIndex)]) {
        return static_cast<size_t>(columnIndex) < m_Columns.size() ? &kEmpty : nullptr;
    }
    return &*cells[static_cast<size_t>(columnIndex)];
}

const std::string* TermTable::Find(std::string_view term, std::string_view columnName) const
{
    return FindAt(term, ColumnIndex(columnName));
}

// Tells a missing cell from an empty text, which Find answers alike.
bool TermTable::HasCell(std::string_view term, std::string_view columnName) const
{
    auto it = m_Cells.find(std::string(term));
    const int column = ColumnIndex(columnName);
    if (it == m_Cells.end() || column < 0) return false;
    const auto& cells = it->second;
    return static_cast<size_t>(column) < cells.size() && cells[static_cast<size_t>(column)].has_value();
}

std::vector<std::string> TermTable::TermsInCategory(std::string_view category) const
{
    std::vector<std::string> out;
    for (const std::string& t : m_Order) {
        if (TermCategory(t) == category) out.push_back(t);
    }
    return out;
}

// Lists categories in order of first appearance. The linear search keeps that order without a
// second container.
std::vector<std::string> TermTable::Categories() const
{
    std::vector<std::string> out;
    for (const std::string& t : m_Order) {
        std::string c(TermCategory(t));
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

} // namespace engine
