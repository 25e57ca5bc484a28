#pragma once
// The forager's part in the entry-map quest: it wanders with its map, offers the boot and water dig
// games in dialogue, reminds the hero during play and, after the water game, walks to the spout.
#include <optional>
#include <string_view>

#include "hub/characters/NPCBehaviour.hpp"
#include "minigames/guild/GuildEntryMapMinigame.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "story/quests/QuestCondition.hpp"

class Minigame;
class NPC;
class NPCWalkingVariations;

class GuildEntryMapForager : public NPCBehaviour {
public:
    static constexpr std::string_view kTemplateName = "Forager";
    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_WALK = "walk";
    static constexpr std::string_view ANIM_WALK_FAST = "walk fast";
    static constexpr std::string_view ANIM_WALK_TO_MAP = "walk to map";
    static constexpr std::string_view ANIM_IDLE_MAP = "idle map";
    static constexpr std::string_view ANIM_IDLE_MAP_TO_WALK = "idle map to walk";
    static constexpr std::string_view ANIM_MAP_FLIP_IDLE = "map flip idle";
    static constexpr float NEXT_TO_SPOUT_X = -828.0f;
    static constexpr engine::Vec2 kSpoutStand{-828.0f, -240.0f};
    static constexpr int kTurnToSpoutSteps = 190;
    static constexpr float kRunSpeed = 83.0f;

    std::optional<Quests::QuestCondition> guildEntryCondition;
    std::optional<CharacterDialogue> guildEntryMapStartBootDialogue, guildEntryMapStartBootRepeatDialogue;
    std::optional<CharacterDialogue> guildEntryMapStartWaterDialogue, guildEntryMapStartWaterRepeatDialogue;
    std::optional<CharacterDialogue> guildEntryMapCompleteDialogue, guildEntryMapCompleteRepeatDialogue;
    std::optional<CharacterDialogue> guildEntryMapRemindBootDialogue, guildEntryMapRemindWaterDialogue;
    std::string bootMinigamePrefab{GuildEntryMapMinigame::kBootTemplate};
    std::string waterMinigamePrefab{GuildEntryMapMinigame::kWaterTemplate};
    NPC* m_Npc = nullptr;
    // The spout's place in the world (the template moves it with the hub's left part).
    engine::Vec2 spoutStand = kSpoutStand;
    float walkSpeed = 20.0f;   // its wandering pace

    // NPCBehaviour
    void OnInit() override;
    void OnInteract(const CharacterDialogue& dialogue) override;
    const CharacterDialogue* GetDialogueOverride() override;
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;
    void AddLineEvents(const CharacterDialogue& rawDialogue, CharacterDialogue& dialogueInstance) override;
    void OnSetToNPCLocation(NPCLocation& location) override;

    void UpdateStateOutsideDialogue();
    void OnDialogueChoice(CharacterDialogue& dialogue, int lineIndex, bool accepted);
    // Makes the chosen game's copy and starts it; nothing without a kind or a template.
    void PlayMinigame();
    void SetMinigameType(GuildEntryMapMinigame::TYPE type) { m_CurrentMinigameType = type; }
    GuildEntryMapMinigame::TYPE MinigameType() const { return m_CurrentMinigameType; }
    void OnMinigameStart();
    void OnMinigameReturn(bool stillHasDialogue);
    void OnMinigameEnd();
    Minigame* MinigameInstance() const { return m_MinigameInstance.Get(); }
    // One fixed step: the walk to the spout.
    void Step();
    int TurnToSpoutTimer() const { return m_TurnToSpoutTimer; }
    int RunToSpoutTimer() const { return m_RunToSpoutTimer; }
    bool ShouldPlayMinigameAfterDialogue() const { return m_ShouldPlayMinigameAfterDialogue; }
    // The quest's stage (0 before it starts).
    static int QuestStage();

protected:
    void OnFixedUpdate() override { Step(); }

private:
    void StopWalking();
    void PlayFromStart(std::string_view anim);
    GuildEntryMapMinigame::TYPE m_CurrentMinigameType = GuildEntryMapMinigame::TYPE::NONE;
    engine::Handle<NPCWalkingVariations> m_WalkingVariations;
    bool m_ShouldPlayMinigameAfterDialogue = false;
    int m_TurnToSpoutTimer = 0;
    int m_RunToSpoutTimer = 0;
    engine::Handle<Minigame> m_MinigameInstance;
};
