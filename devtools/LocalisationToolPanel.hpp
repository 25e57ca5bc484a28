#pragma once
// The translators' review of the term table: pages through a category's terms (menu texts, items,
// dialogue lines), lists the neighbours with their row numbers and whether each fits its character
// limit, and cycles the display language. The speaker column of a term holds a dialogue line's
// speaker, or a character limit for other terms.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

class LocalisationToolPanel {
public:
    enum class CATEGORY : int { DEFAULT = 0, ITEMS = 1, DIALOGUES = 2 };
    static constexpr std::array<std::string_view, 3> Categories = {"", "Items", "Dialogues"};
    static constexpr std::string_view kSpeakerColumn = "Speaker";
    static constexpr int kSelectedRow = 4;
    static constexpr int kRows = 9;
    static constexpr int kHoldRepeatFrom = 19;
    static constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr std::string_view kItemOverflow = "!!!! Line overflow !!! Press Down to scroll down";
    static constexpr std::string_view kDialogueOverflow = "!!!! Line overflow !!! Press Space to move to the end of the line.";

    // One row of the term list: key (without its category), translation status, fit status, row number.
    struct Row {
        std::string term, status, fit, number;
        engine::Color statusColor{}, fitColor{};
        bool operator==(const Row&) const = default;
    };

    bool m_IsOpen = false;
    int m_TermIndex = 1;
    CATEGORY m_Category = CATEGORY::DEFAULT;
    std::vector<std::string> m_LanguageCodes;
    int m_IndexLanguage = 0;
    bool m_HoldingUp = false, m_HoldingDown = false;
    int m_HoldingTimer = 0;
    std::string m_WarningMessage;   // shown while not empty

    static std::vector<std::string> GetList(CATEGORY category);
    static int ClampItemIndex(int index, CATEGORY category);
    static std::string GetCategoryId(std::string_view id, CATEGORY category);
    static std::string GetItemNameId(std::string_view id);
    static std::string GetItemDescriptionId(std::string_view id);
    // The item's string ID: the name id without "Items/" and "_NAME" (each only where it is there).
    static std::string GetItemIdStripped(std::string_view id);
    static std::string GetIDBeforeLineNumber(std::string_view id);
    // Every digit after the first "LINE_" ("LINE_12" is 12); 0 without one.
    static int GetLineNumberInID(std::string_view id);

    bool ShouldNameBeVisible(int index, CATEGORY category, std::string_view speaker) const;
    bool CheckAllCharacterLimitsForTerm(std::string_view term, CATEGORY category) const;
    bool CheckAllTranslationsForTerm(std::string_view term, CATEGORY category) const;
    // The list around the selected term (row kSelectedRow); rows past either end are blank.
    std::vector<Row> UpdateTermList() const;

    // Opening reads the project's languages and starts on the default category.
    void Open();
    void Close();
    void SetDefaultCategory();
    void SetItemsCategory();
    void SetDialoguesCategory();
    void UpdateCategory(CATEGORY category);
    // One frame of the arrow keys: a press moves one term, holding repeats every second frame from
    // the 20th frame after the press.
    void StepArrows(bool downPressed, bool downHeld, bool upPressed, bool upHeld);
    // Left (-1) or right (+1) through the language codes, wrapping; sets the current language.
    void CycleLanguage(int direction);
    void OnInputTermEndEdit(std::string_view text);
    void OnInputNumberEndEdit(std::string_view text);
    void OnOverflow();
    // The re-import of the term table from data/loc/: started here, so "Importing..." is shown for a
    // frame, and done by the next StepImport.
    void Import();
    void StepImport();
    const std::string& ImportText() const { return m_ImportText; }

private:
    void SelectIndex(int index);
    std::string m_ImportText = "Import";
    bool m_ImportPending = false;
};
