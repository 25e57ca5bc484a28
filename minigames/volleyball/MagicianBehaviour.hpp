#pragma once
// The magician's part as the host of the three volleyball games: the play choice in his
// invitations, the game's copy made and started with its result dialogues and high-score rules,
// the hub's characters and props hidden and restored around it, and the quests advanced on a win.
// His first meeting is a prompt: when it closes he vanishes with his seal.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class Minigame;
class MementoTrackerBoard;
class NPC;

class MagicianBehaviour : public NPCBehaviour {
public:
    enum class VOLLEYBALL_TYPE : int32_t { NONE = 0, GUILD_ENTRY = 1, HARDER = 2, FREEPLAY = 3 };

    static constexpr std::string_view kTemplateName = "Magician";
    static constexpr std::string_view kChoiceLine = "VOLLEYBALL_CHOICE";
    static constexpr std::string_view kDeclineLine = "VOLLEYBALL_DECLINE";
    static constexpr std::string_view kAcceptLine = "VOLLEYBALL_ACCEPT";
    static constexpr std::string_view kPitLevel = "lvl_overworld_pit";
    static constexpr std::string_view kSealAnim = "magician_seal_disappear";
    static constexpr std::string_view kPromptFact = "TRIGGERED_PROMPT_REWARD_DIALOGUE";
    static constexpr std::string_view kSealCastSound = "zanzim cast ice";
    static constexpr std::string_view kSealBreakSound = "player_follow_glass_key_break";
    static constexpr engine::Vec2 kReturnPoint{1032.0f, -462.0f};
    static constexpr int kHarderWinStage = 10;
    static constexpr int kHideCentreSteps = 2;
    static constexpr float kStartQuestDelay = 0.2f;
    // Where this magician stands in the court's own coordinates (the hub's: he stands at x 60 on the
    // pit's floor row): a copy is laid out from there, so the court follows him into any room.
    static constexpr engine::Vec2 kCourtMagician{60.0f, -240.0f};

    std::string guildEntryVolleyballMinigame;
    std::string harderVolleyballMinigame;
    std::string freeplayVolleyballMinigame;
    std::optional<CharacterDialogue> guildEntryVolleyballPromptDialogue;
    std::optional<CharacterDialogue> guildEntryVolleyballStartDialogue, guildEntryVolleyballStartRepeatDialogue;
    std::optional<CharacterDialogue> guildEntryVolleyballCompleteDialogue;
    std::optional<CharacterDialogue> harderVolleyballStartDialogue, harderVolleyballStartRepeatDialogue;
    std::optional<CharacterDialogue> harderVolleyballCompleteDialogue;
    std::optional<CharacterDialogue> freeplayVolleyballStartDialogue;
    std::optional<CharacterDialogue> freeplayVolleyballCompleteNewHighscoreDialogue;
    std::optional<CharacterDialogue> freeplayVolleyballFailDialogue;
    std::optional<CharacterDialogue> volleyballFailDialogue;
    std::optional<CharacterDialogue> volleyballQuitDialogue;
    VOLLEYBALL_TYPE currentVolleyballType = VOLLEYBALL_TYPE::NONE;
    bool shouldStartHarderVolleyballMissionAfterDialogue = false;
    bool shouldPlayMinigameAfterDialogue = false;
    NPC* npc = nullptr;
    bool disableNPCsInCentre = false;
    int disableNPCsInCentreTimerFrames = 0;

    // NPCBehaviour
    void OnInit() override;
    void OnInteract(const CharacterDialogue& dialogue) override;
    const CharacterDialogue* GetDialogueOverride() override { return nullptr; }
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;
    void AddLineEvents(const CharacterDialogue& rawDialogue, CharacterDialogue& dialogueInstance) override;
    void OnSetToNPCLocation(NPCLocation&) override {}

    void OnVolleyballChoice(CharacterDialogue& dialogue, int indexLine, bool accepted);
    // Makes the chosen game's copy and starts it; the copy, or null when none was made.
    Minigame* PlayMinigame(bool restarting);
    void StartQuest();
    void ReturnToGuild();
    void OnMinigameStop(bool completed);
    void OnMinigameEndWithoutRestart(bool completed);
    void OnMinigameEnd(bool completed);
    void OnSwipeInToStart();
    // The pit's centre characters are hidden two fixed steps after the set-up.
    void Step();
    Minigame* CurrentGame() const { return m_Game.Get(); }

protected:
    void OnFixedUpdate() override { Step(); }
    void OnUpdate() override;
    void OnDisable() override;

private:
    void ChooseDialogues();
    void SetSprite(bool on);
    void SetInteractionActive(bool active);
    engine::Handle<Minigame> m_Game;
    float m_StartQuestDelay = -1.0f;
};
