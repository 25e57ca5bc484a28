#pragma once
// Terms and their text per language column, read from JSON term files (data/loc/*.json):
//
//   {"version": 1,
//    "columns": [{"name": "English", "code": "en"}, ..., {"name": "Speaker", "enabled": false}],
//    "terms": [{"term": "UI_LOADING", "values": {"English": "Loading", "French": "Chargement"}}]}
//
// "columns" may be left out of every file but the first read (files are read in name order, so the
// column list lives in "00_columns.json"). A term's category is the part of its key before the last "/" ("Dialogues/INTRO_1" is in "Dialogues";
// a key without "/" is in ""). Terms keep the order of the files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct LanguageColumn {
    std::string name;
    std::string code;      // empty for columns that are not languages ("Speaker")
    bool enabled = true;   // disabled columns hold data but are no language to pick
};

class TermTable {
public:
    // Adds the file's columns and terms (a later file's text for a term replaces an earlier one).
    // A malformed file is logged with its name and adds nothing: false.
    bool LoadText(std::string_view json, std::string_view sourceName);
    bool LoadFile(const std::filesystem::path& path);
    // Every "*.json" under the folder, in name order; answers how many loaded cleanly.
    int LoadFolder(const std::filesystem::path& folder);
    void Clear();

    const std::vector<LanguageColumn>& Columns() const { return m_Columns; }
    int ColumnIndex(std::string_view name) const;   // -1 when absent
    bool HasTerm(std::string_view term) const;
    // nullptr when the term or the column is absent; an empty string when the cell is empty.
    const std::string* Find(std::string_view term, std::string_view columnName) const;
    const std::string* FindAt(std::string_view term, int columnIndex) const;
    // The term has a cell of its own in the column (an empty text counts; a cell left out does not).
    bool HasCell(std::string_view term, std::string_view columnName) const;
    std::vector<std::string> TermsInCategory(std::string_view category) const;
    std::vector<std::string> Categories() const;
    const std::vector<std::string>& Terms() const { return m_Order; }

private:
    int AddColumn(const LanguageColumn& column);

    std::vector<LanguageColumn> m_Columns;
    std::vector<std::string> m_Order;
    std::unordered_map<std::string, std::vector<std::optional<std::string>>> m_Cells;   // term -> column texts
};

std::string_view TermCategory(std::string_view term);

} // namespace engine
