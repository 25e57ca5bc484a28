#pragma once
// One authored guild member that may be placed among the guild's generic characters: who, under
// which quest conditions, forced or by chance, and where it may stand.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "story/dialogue/ConditionedDialogue.hpp"
#include "story/quests/QuestCondition.hpp"

class NPC;
class NPCLocation;

struct RandomGuildMemberData {
    struct ConditionedLocation {
        engine::Handle<NPCLocation> location;
        std::vector<Quests::QuestCondition> conditions;
    };

    std::string descriptiveName;   // for authors
    CharacterCatalogue::CHARACTER_ID npcTemplate = CharacterCatalogue::CHARACTER_ID::DELVAR;
    std::vector<Quests::QuestCondition> conditions;
    std::vector<Quests::QuestCondition> forceConditions;
    bool allowingWalking = false;
    std::vector<ConditionedLocation> conditionedLocations;
    std::vector<engine::Handle<NPCLocation>> locations;
    std::vector<engine::Handle<NPCLocation>> prohibitedRandomLocations;

    std::vector<ConditionedDialoguePackage> conditionedDialoguePackages;
    std::vector<Quests::ConditionedDialogue> genericDialoguePool;

    // The member's dialogue for the quests as they stand: the first package that takes the character,
    // else a line of the generic pool; with neither the character keeps what it has.
    void AssignDialogueToNPC(NPC& npc) const;
};
