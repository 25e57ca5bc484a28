#pragma once
// A dialogue coupled with quest conditions and with what happens the first time it is heard, and
// the ordered packages of them from which the first whose conditions hold goes to a character.
#include <string>
#include <vector>

#include "foundation/util/Optional.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "story/dialogue/IDialogueHolder.hpp"
#include "story/quests/QuestCondition.hpp"
#include "story/quests/QuestId.hpp"

namespace Quests {

class ConditionedDialogue {
public:
    struct FactsToSetData {
        std::string factName;
        QuestId questID = QuestId::NONE;
    };
    struct RewardsToGiveData {
        std::string rewardID;
        QuestId questID = QuestId::NONE;
    };
    using EquivalenceData = DialogueEquivalence;

    std::string descriptiveName;
    CharacterDialogue dialogue;
    Optional<CharacterDialogue> repeatDialogue;   // said on later talks
    bool useImportantDialogueBubble = false;
    bool allowFirstTimeMeetingDialogue = false;
    std::vector<QuestCondition> conditions;
    std::vector<QuestId> questsToAdvance;
    std::vector<FactsToSetData> factsToSet;
    std::vector<RewardsToGiveData> questRewardsToGive;

    bool IsConditionMet() const;
    bool HasRepeatDialogue() const { return repeatDialogue.Enabled(); }
    // Reassigning the data the character holds keeps its state (first-time action, repeat dialogue).
    void AssignToNPC(IDialogueHolder& npc, const EquivalenceData& data) const;
    // Rewards, then quests advanced, then facts set, each in list order. A quest or fact the
    // catalogue lacks is logged and skipped.
    void OnFirstTimeClose(IDialogueHolder& npc, bool topOfScreen) const;
};

} // namespace Quests

class ConditionedDialoguePackage {
public:
    ConditionedDialoguePackage() = default;
    explicit ConditionedDialoguePackage(std::string assetName) : m_Name(std::move(assetName)) {}

    std::vector<Quests::ConditionedDialogue> conditionedDialogues;   // in priority order

    // The package ID of its dialogues' equivalence data.
    const std::string& Name() const { return m_Name; }
    // The first entry whose conditions hold goes to the character; false (the character left as it
    // was) when none holds or the list is empty.
    bool TryAssignToNPC(IDialogueHolder& npc) const;

private:
    std::string m_Name;
};
