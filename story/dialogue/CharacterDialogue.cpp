/*
 * Keeps the editable line list of one conversation and the name-based identity that ties a copy to
 * its source. Clones share each line's choice event with the source, so a listener added through
 * either is heard by both until AddEventToLine gives a line a fresh event. Identity is the object
 * name without its clone suffix, and the generated first-line ID builds on the same base, so a
 * copy and its source yield the same ID.
 */
#include "story/dialogue/CharacterDialogue.hpp"

#include <cctype>

namespace {
constexpr std::string_view kCloneSuffix = "(Clone)";
constexpr std::string_view kFirstLineSuffix = "_LINE_1";
} // namespace

void CharacterDialogue::MyChoiceEvent::Invoke(CharacterDialogue& dialogue, int lineIndex, bool accepted) const
{
    // A callback may replace this very event (AddEventToLine): call from a copy.
    const std::vector<ChoiceCallback> calls = callbacks;
    for (const ChoiceCallback& call : calls) {
        if (call) call(dialogue, lineIndex, accepted);
    }
}

CharacterDialogue::LINE::LINE(std::string _text, CHARACTER_ID _characterID, bool _hideName, NAV_INFO _navInfo,
                              bool _alreadyTranslated, ChoiceCallback _choiceAction, bool _showAllAtOnce)
    : text(std::move(_text)),
      characterID(_characterID),
      speakerID(CharacterCatalogue::CharacterIdName(_characterID)),
      hideName(_hideName),
      navInfo(_navInfo),
      m_AlreadyTranslated(_alreadyTranslated),
      showAllAtOnce(_showAllAtOnce)
{
    if (_choiceAction) {
        choiceEvent = std::make_shared<MyChoiceEvent>();
        choiceEvent->AddListener(std::move(_choiceAction));
    }
}

CharacterDialogue CharacterDialogue::Clone() const
{
    CharacterDialogue copy = *this;
    copy.m_Name += kCloneSuffix;
    return copy;
}

std::string CharacterDialogue::GetFirstLineID() const
{
    if (!m_AutoGenerateFirstLineID) return m_FirstLineID;
    std::string id = GetObjectBaseName();
    // toupper is undefined for negative char values, hence the unsigned cast. "Intro(Clone)" ends
    // up as "INTRO_LINE_1".
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return id + std::string(kFirstLineSuffix);
}

std::string CharacterDialogue::GetObjectBaseName() const
{
    std::string name = m_Name;
    // The search resumes where the suffix was erased, so adjacent ones go too: "A(Clone)(Clone)"
    // becomes "A".
    for (size_t at = name.find(kCloneSuffix); at != std::string::npos; at = name.find(kCloneSuffix, at))
        name.erase(at, kCloneSuffix.size());
    return name;
}

bool CharacterDialogue::IsEquivalentTo(const CharacterDialogue* otherDialogue) const
{
    return otherDialogue && otherDialogue->GetObjectBaseName() == GetObjectBaseName();
}

void CharacterDialogue::CutDialogueAfterLine(int indexLine)
{
    // Without this guard -1 would empty the list and lower values would pop an empty vector.
    if (indexLine < 0) return;
    while (static_cast<int>(m_Lines.size()) > indexLine + 1) m_Lines.pop_back();
}

void CharacterDialogue::AddEventToLine(std::string_view lineID, ChoiceCallback callback)
{
    for (LINE& line : m_Lines) {
        if (line.text != lineID) continue;
        // The old event is emptied (copies sharing it hear nothing more) and the line gets its own.
        if (line.choiceEvent) line.choiceEvent->RemoveAllListeners();
        line.choiceEvent = std::make_shared<MyChoiceEvent>();
        line.choiceEvent->AddListener(std::move(callback));
        return;
    }
}
