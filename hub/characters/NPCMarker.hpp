#pragma once
// An authored marker in the hub that stands for one character: it creates the character at its
// location while the marker's quest conditions hold, removes it by its remove conditions, settles
// copies of the same character elsewhere in the hub, and keeps handing it its conditioned dialogue.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "story/dialogue/ConditionedDialogue.hpp"
#include "story/quests/QuestCondition.hpp"
#include "story/quests/QuestId.hpp"
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"

class NPC;
class NPCLocation;

// Remembers whether a character's object was active before the markers hid it.
class NPCMarkerIsHiddenStore : public engine::Component {
public:
    bool wasActive = true;
};

class NPCMarker : public SubcribesToOverworldAndQuestEvents {
public:
    using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;

    static constexpr std::string_view DEFAULT_DIALOGUE_PACKAGE_ID = "npc_marker";
    static constexpr std::string_view kPitLevel = "lvl_overworld_pit";
    static constexpr std::string_view kPreviewChild = "[preview]";

    // The campfire and the guild own the other places a character can be; until they are built each
    // answers "not there" and does nothing.
    struct HubPlaces {
        std::function<bool(const NPC&)> isAtCampfire;
        std::function<bool(const NPC&)> hasCampfireWalkon;
        std::function<void()> initCampfire;
        std::function<void()> initWalkons;
        std::function<bool(const NPC&)> isInGuild;
        std::function<void(NPC&, bool destroy)> removeFromGuild;
        std::function<void(NPCLocation&, NPC&)> addToGuild;
    };
    static HubPlaces& Places();

    static engine::Event<bool>& HideNPCsEvent();
    // True hides every marker's character, false shows them again as they were.
    static void HideNPCs(bool hide) { HideNPCsEvent().Invoke(hide); }

    std::string notes;   // a designer's note
    std::optional<CHARACTER_ID> npcTemplate;
    // None: the location on the marker's own object.
    std::optional<engine::Handle<NPCLocation>> location;
    engine::Vec2 locationOffset{};
    std::optional<std::string> animationName;
    std::optional<bool> lookAtPlayerDuringDialogue;
    std::optional<Quests::QuestId> showAvailableQuest;
    std::optional<std::string> behaviour;
    bool allowDuplicates = false;
    std::vector<Quests::QuestCondition> conditions;
    std::optional<std::vector<Quests::QuestCondition>> removeConditions;
    std::vector<Quests::ConditionedDialogue> dialogues;
    std::vector<ConditionedDialoguePackage> conditionedDialoguePackages;
    bool isUninteractable = false;

    NPC* Instance() const { return m_NpcInstance.Get(); }
    bool AssignsDialogue() const { return m_AssignsDialogue; }

    void OnEventInvoked() override;
    bool ShouldNPCBePresent() const;
    // None (logged) when the marker has neither its own location nor one on its object.
    NPCLocation* GetLocation() const;
    engine::Vec3 GetPosition() const;
    void UpdateDialogues();
    void AssignDialogue();
    void OnHideNPCs(bool hidden);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    bool Holds(const std::vector<Quests::QuestCondition>& list) const;
    bool RemoveConditionsHold() const;
    void RemoveCharacter(NPC& npc) const;

    engine::Handle<NPC> m_NpcInstance;
    bool m_AssignsDialogue = false;
    bool m_PreviewHidden = false;
    std::vector<std::pair<engine::Event<>*, engine::EventToken>> m_DialogueTokens;
    engine::EventToken m_HideToken = 0;
};
