#pragma once
// Everything a character says: an authored list of lines, or a pointer to a run of numbered
// "Dialogues/" terms in the term table. The dialogue box and the characters work on copies, so a
// conversation's edits (cuts, appended replies, choice callbacks) last only for that conversation.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/assets/CharacterCatalogue.hpp"

class CharacterDialogue {
public:
    using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;
    enum class NAV_INFO : int32_t { OK = 0, BACK = 1, OK_BACK = 2 };

    // Run when a typed line is answered: (the box's working dialogue, the line's index, accepted).
    using ChoiceCallback = std::function<void(CharacterDialogue& dialogue, int lineIndex, bool accepted)>;
    struct MyChoiceEvent {
        std::vector<ChoiceCallback> callbacks;
        void RemoveAllListeners() { callbacks.clear(); }
        void AddListener(ChoiceCallback callback) { callbacks.push_back(std::move(callback)); }
        void Invoke(CharacterDialogue& dialogue, int lineIndex, bool accepted) const;
    };

    struct LINE {
        std::string text;   // a "Dialogues" term (prefix optional), or literal for translated lines and pages
        CHARACTER_ID characterID = CHARACTER_ID::DELVAR;
        std::string speakerID;   // a CHARACTER_ID member name: the name term and colour
        bool hideName = false;
        NAV_INFO navInfo = NAV_INFO::OK;
        bool isOverflowLine = false;   // a page the box cut from a longer line
        bool m_AlreadyTranslated = false;
        // Shared between copies of the line, as the asset's callbacks must reach the box's copy.
        std::shared_ptr<MyChoiceEvent> choiceEvent;
        bool showAllAtOnce = false;
        bool preventFastForward = false;
        int OriginalIndex = 0;   // the authored line this line or page comes from

        LINE() = default;
        // A line code appends at run time; the speaker is the character's member name.
        LINE(std::string _text, CHARACTER_ID _characterID, bool _hideName = false, NAV_INFO _navInfo = NAV_INFO::OK,
             bool _alreadyTranslated = false, ChoiceCallback _choiceAction = {}, bool _showAllAtOnce = false);
    };

    std::vector<LINE> m_Lines;
    bool m_TopofScreen = false;
    std::string m_ID;
    std::string m_FirstLineID;   // empty: m_Lines are used
    bool m_AutoGenerateFirstLineID = false;

    CharacterDialogue() = default;
    explicit CharacterDialogue(std::string objectName) : m_Name(std::move(objectName)) {}

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    // A copy named as an instantiated copy is ("… (Clone)"); its lines share the choice events.
    CharacterDialogue Clone() const;

    // With m_AutoGenerateFirstLineID: the base name in upper case + "_LINE_1"; else m_FirstLineID.
    std::string GetFirstLineID() const;
    // The object name with every "(Clone)" removed, so copies and the asset share it.
    std::string GetObjectBaseName() const;
    bool IsEquivalentTo(const CharacterDialogue* otherDialogue) const;
    // Removes lines from the end until line indexLine is the last (nothing when it is, or when
    // the list is shorter).
    void CutDialogueAfterLine(int indexLine);
    // The first line whose text is lineID gets a choice event holding only callback; no match, no change.
    void AddEventToLine(std::string_view lineID, ChoiceCallback callback);

private:
    std::string m_Name;
};
