#pragma once
// One authored guild member that may be placed among the guild's generic characters: who, under
// which quest conditions, forced or by chance, and where it may stand.
#include <functional>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "story/quests/QuestCondition.hpp"

class NPC;
class NPCLocation;

struct RandomGuildMemberData {
    struct ConditionedLocation {
        engine::Handle<NPCLocation> location;
        std::vector<Quests::QuestCondition> conditions;
    };

    CharacterCatalogue::CHARACTER_ID npcTemplate = CharacterCatalogue::CHARACTER_ID::DELVAR;
    std::vector<Quests::QuestCondition> conditions;
    std::vector<Quests::QuestCondition> forceConditions;
    bool allowingWalking = false;
    std::vector<ConditionedLocation> conditionedLocations;
    std::vector<engine::Handle<NPCLocation>> locations;
    std::vector<engine::Handle<NPCLocation>> prohibitedRandomLocations;

    // The member's dialogue for the quests as they stand; the campfire's prompter brings the choice.
    // Until then a member keeps its template's dialogues.
    static std::function<void(const RandomGuildMemberData& data, NPC& npc)>& AssignDialogueHook();
    void AssignDialogueToNPC(NPC& npc) const
    {
        if (AssignDialogueHook()) AssignDialogueHook()(*this, npc);
    }
};
