#pragma once
// The pixie game's host: it pops out of its sign in the hub, offers the catching game in dialogue,
// starts it with the difficulty the story calls for (NORMAL until the guild trial is won, HARD after)
// and turns the results into quest progress.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "minigames/pixies/PixieData.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class Minigame;
class NPC;
class Overworld;
class PixieAnimation;

class PixieMinigameNPC : public NPCBehaviour {
public:
    static constexpr std::string_view kTemplateName = "Pixie_Minigame_NPC";
    static constexpr std::string_view kChoiceLine = "PIXIE_MINIGAME_CHOICE";
    static constexpr std::string_view kAcceptLine = "PIXIE_MINIGAME_ACCEPT";
    static constexpr std::string_view kDeclineLine = "PIXIE_MINIGAME_DECLINE";
    static constexpr std::string_view kPoppedOutFact = "HAS_PIXIE_POPPED_OUT";
    static constexpr std::string_view kHarderReward = "BUFF";
    static constexpr std::string_view kSortingLayer = "Default";
    static constexpr int kSortingOrder = -990;
    static constexpr int kPopOutFrames = 60;            // steps in its level before it pops out
    static constexpr int kInfoBubbleDelayFrames = 70;
    static constexpr int kStartQuestDelayFrames = 10;   // 0.2 s after the opening swipe
    // The two games: time limit and the seconds a hurt takes off the timer.
    struct GameRules {
        Pixie_Minigame::PixieDifficulty difficulty;
        int maxTimeSeconds;
        float hurtPenaltySeconds;
    };
    static constexpr GameRules kNormalRules{Pixie_Minigame::PixieDifficulty::NORMAL, 90, 5.0f};
    static constexpr GameRules kHardRules{Pixie_Minigame::PixieDifficulty::HARD, 105, 10.0f};

    // Links and authored content.
    NPC* m_Npc = nullptr;
    engine::Handle<PixieAnimation> animation;
    std::string minigamePrefab{"Minigame_pixies"};
    std::optional<CharacterDialogue> minigameFailQuestDialogue, minigameFailHardDialogue;
    std::optional<CharacterDialogue> minigameCompleteQuestDialogue, minigameCompleteHardDialogue;
    std::optional<CharacterDialogue> minigameCompleteHardFirstTimeDialogue, minigameCompleteHardNewHighscoreDialogue;
    std::optional<CharacterDialogue> minigameQuitDialogue;

    // NPCBehaviour
    void OnInit() override;
    void OnInteract(const CharacterDialogue& dialogue) override;
    void AddLineEvents(const CharacterDialogue& rawDialogue, CharacterDialogue& dialogueInstance) override;
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;

    void UpdateHarderMinigameBubble();
    void Appear();
    void OnPixieMinigameChoice(CharacterDialogue& dialogue, int lineIndex, bool accepted);
    // The game the story calls for.
    void PlayMinigame();
    // The game with these rules; hard also saves the high score and starts the harder quest.
    void PlayMinigame(const GameRules& rules);
    void StartQuest();
    void OnMinigameEnd(bool won);
    // One fixed step: the pop-out count, the bubble's delay and the quest's start.
    void Step();

    bool HasAppeared() const { return m_HasAppeared; }
    int DoAppearTimerFrames() const { return m_DoAppearTimerFrames; }
    bool ShouldPlayMinigameAfterDialogue() const { return m_ShouldPlayMinigameAfterDialogue; }
    bool ShouldStartHarderPixiesMissionAfterDialogue() const { return m_ShouldStartHarderPixiesMissionAfterDialogue; }
    Minigame* MinigameInstance() const { return m_MinigameInstance.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override { Step(); }

private:
    bool m_ShouldPlayMinigameAfterDialogue = false;
    bool m_ShouldStartHarderPixiesMissionAfterDialogue = false;
    bool m_HasAppeared = false;
    int m_DoAppearTimerFrames = 0;
    int m_EnableInfoBubbleCountdownFrames = 0;
    int m_StartQuestTimerFrames = 0;
    bool m_AutoPopOut = false;
    engine::Handle<Overworld> m_Overworld;
    engine::Handle<Minigame> m_MinigameInstance;
    engine::EventToken m_QuestToken = 0;
};
