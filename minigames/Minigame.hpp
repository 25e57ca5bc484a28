#pragma once
// The frame around one short game: it takes the hero's control and gives it back, runs the swipes,
// the countdown and the time limit, the result dialogues with their offer to play again, the high
// score in the save store and the hit penalties. The game component on the same template object
// listens to its events, keeps its score here and calls StopGame. At most one frame runs.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class ItemFollow;
class MinigameWidget;
class MinigameCountdown;
class MinigameTimer;

class Minigame : public engine::Component {
public:
    enum class ID : int32_t { NONE = 0, ZUDOZEDA = 1, VOLLEYBALL = 2, DOVOVI = 3, DOWSING = 4 };
    enum class HighscoreFormat : int32_t { Default = 0, HourMinuteSeconds = 1, MinutesSecondsMilliseconds = 2 };
    enum class STATE : int32_t { NONE = 0, COUNTDOWN = 1, PLAY = 2, STOPPED = 3, END_DIALOGUE = 4, END = 5 };
    enum class TRANSITION_STATE : int32_t { NONE = 0, TRANSITION = 1 };
    enum class COMPLETITION_STATE : int32_t { NONE = 0, WIN = 1, LOSE = 2 };

    struct TransitionData {
        std::function<void()> callback;
        float delay = 0.0f;
        bool swipeIn = false;
    };
    // A result dialogue with its play-again line and the line said when the player declines.
    struct ResultDialogue {
        std::optional<CharacterDialogue> dialogue;
        std::optional<std::string> restartLineID;
        std::optional<std::string> rejectedLineID;
    };
    using GetUncollectedFollowItemsToDisable = std::function<void(std::vector<ItemFollow*>&)>;

    static constexpr int defaultScore = -1;
    static constexpr std::string_view kInputKey = "minigame";
    static constexpr std::string_view kHighscoreKeyPrefix = "minigame highscore: ";
    static constexpr std::string_view kTimerTemplate = "minigame_timer";
    static constexpr std::string_view kCountdownTemplate = "minigame_countdown";
    static constexpr std::string_view kCounterTemplate = "minigame_counter";
    static constexpr std::string_view kCounterWithLimitTemplate = "minigame_counter_with_limit";
    static constexpr float kSwipeSeconds = 1.0f;

    static inline Minigame* instance = nullptr;
    static inline engine::Event<std::vector<ItemFollow*>&> OnGetUncollectedFollowItemsToDisableEvent;

    // Authored settings.
    ID id = ID::NONE;
    bool useQuitPopup = false;
    bool useCountdown = false;
    bool startCountdownAutomatically = true;
    std::optional<float> maxTimeInSeconds;
    bool swipeInToStart = false;
    engine::Vec2 playerStartPosition{};
    bool playerStartGoingRight = true;
    engine::Event<> OnSwipeToStartEvent;
    engine::Event<> OnStartEvent;
    engine::Event<> OnFixedUpdateEvent;
    engine::Event<bool> OnStopEvent;
    std::optional<CharacterDialogue> overLoseDialogue;
    std::optional<CharacterDialogue> overWinDialogue;
    engine::Event<bool> OnStoppedDialogueClosedEvent;
    bool swipeInAfterStop = false;
    std::optional<engine::Vec2> playerReturnToStartPosition;
    std::optional<bool> playerReturnToStartGoingRight;
    engine::Event<bool> OnSwipeAfterStopEvent;
    bool swipeBeforeEndWhenNotRestarting = false;
    engine::Event<> onSwipeBeforeEndWhenNotRestartingEvent;
    engine::Event<bool> OnEndEvent;
    engine::Event<bool> OnEndWithoutRestartEvent;
    bool showHighscoreInChoiceDialogue = false;
    // The quest conditions under which the play-again line shows the high score (none: always).
    std::function<bool()> conditionToShowHighscoreInChoiceDialogue;
    std::optional<int> hitDefaultIntScorePenalty;
    std::optional<float> hitTimerSecondsPenalty;
    ResultDialogue postLose, postWin, postNewHighscore, postQuit;
    bool saveHighscore = false;
    bool useHighscoreOnWinOnly = false;

    // Static queries; all false while no frame exists.
    static bool IsRunning();
    static bool IsPlayingMusic();
    static bool IsControllingMusic();
    static bool IsPreventingPause();
    static bool IsUsingQuitPopupOnPause();
    static void OnPlayerHurt();
    static void PutPlayerInPosition(engine::Vec2 position, bool goingRight);
    static void SetChoiceLine(CharacterDialogue& dialogueInstance, std::string_view defaultChoiceLineText, bool showHighscore,
                              std::string_view highscoreString, CharacterDialogue::ChoiceCallback choiceAction);

    // High scores: "minigame highscore: " + the ID's name in the current slot, -1 for none. A stored
    // value that is not a number is logged and read as none (it stays until a new score replaces it).
    static std::string HighscoreKey(ID id);
    static HighscoreFormat GetHighscoreFormat(ID id);
    static int GetHighscore(ID id);
    // Stores the value and asks for a save, so a score is kept even if the game quits right after.
    static void SaveHighscore(ID id, int score);
    static void ResetHighscore(ID id);
    static std::string GetFormattedHighscore(ID id, bool includeBest);
    static std::string_view IdName(ID id);

    // Life cycle.
    void StartGame();
    void StartCountdown();
    void StopGame(bool win);
    void End(bool restart);
    bool IsWon() const { return m_CompletionState == COMPLETITION_STATE::WIN; }
    void Transition(TransitionData data);

    // Host set-up.
    void SetPostLoseDialogue(const CharacterDialogue* dialogue, std::string_view lineID, std::string_view rejectedID);
    void SetPostWinDialogue(const CharacterDialogue* dialogue, std::string_view lineID, std::string_view rejectedID);
    void SetPostNewHighscoreDialogue(const CharacterDialogue* dialogue, std::string_view lineID, std::string_view rejectedID);
    void SetPostQuitDialogue(const CharacterDialogue* dialogue, std::string_view lineID, std::string_view rejectedID);
    void RemovePostLoseDialogue();
    void SetSwipeInToStart(bool value) { swipeInToStart = value; }
    void SetSwipeInAfterStop(bool value) { swipeInAfterStop = value; }
    void SetSaveHighscore(bool value) { saveHighscore = value; }
    void SetSaveHighscoreOnWinOnly(bool value) { useHighscoreOnWinOnly = value; }
    void SetMaxTimeInSeconds(int seconds) { maxTimeInSeconds = static_cast<float>(seconds); }
    void SetOverWinDialogue(std::optional<CharacterDialogue> dialogue) { overWinDialogue = std::move(dialogue); }
    void SetOverLoseDialogue(std::optional<CharacterDialogue> dialogue) { overLoseDialogue = std::move(dialogue); }
    void SetHitTimerSecondsPenalty(std::optional<float> seconds) { hitTimerSecondsPenalty = seconds; }

    int CurrentDefaultIntScore() const { return m_CurrentDefaultIntScore; }
    void SetCurrentDefaultIntScore(int score) { m_CurrentDefaultIntScore = score < 0 ? 0 : score; }
    STATE State() const { return m_State; }
    void SetState(STATE state);
    TRANSITION_STATE TransitionState() const { return m_TransitionState; }
    void SetTransitionState(TRANSITION_STATE state);
    float StateTimer() const { return m_StateTimer; }
    COMPLETITION_STATE CompletionState() const { return m_CompletionState; }
    bool IsCompletedWithNewHighscore() const { return m_IsCompletedWithNewHighscore; }
    bool IsCompletedWithQuit() const { return m_IsCompletedWithQuit; }

    // Listeners.
    void AddOnSwipeInToStartListener(std::function<void()> fn) { OnSwipeToStartEvent.Add(std::move(fn)); }
    void AddOnStopListener(std::function<void(bool)> fn) { OnStopEvent.Add(std::move(fn)); }
    void AddOnSwipeBeforeEndWhenNotRestartingListener(std::function<void()> fn) { onSwipeBeforeEndWhenNotRestartingEvent.Add(std::move(fn)); }
    void AddOnEndWithoutRestartListener(std::function<void(bool)> fn) { OnEndWithoutRestartEvent.Add(std::move(fn)); }
    void AddOnEndListener(std::function<void(bool)> fn) { OnEndEvent.Add(std::move(fn)); }
    engine::EventToken AddOnRestartMinigameListener(std::function<void()> fn) { return OnRestartMinigameEvent.Add(std::move(fn)); }
    void RemoveOnRestartMinigameListener(engine::EventToken token) { OnRestartMinigameEvent.Remove(token); }

    bool WillShowHighscoreInChoiceDialogue() const;
    std::string GetFormattedHighscoreForDialogue() const { return GetFormattedHighscore(id, false); }

    // The widgets the frame made (the counter is the game's).
    MinigameWidget* TimerWidget() const { return m_TimerInstance.Get(); }
    MinigameTimer* Timer() const;
    MinigameCountdown* CountdownWidget() const { return m_CountdownInstance.Get(); }
    engine::Handle<MinigameWidget> counterInstance;

    // The pause key's exit pop-up was confirmed.
    void OnQuitMinigame();
    // One fixed step of dt seconds (the engine's step calls it with the fixed step length).
    void Step(float dt);
    // The result dialogue's answer to its play-again line.
    void OnMakeRestartDialogueChoice(CharacterDialogue& dialogue, int indexLine, bool accepted);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    void Countdown();
    void BeginPlay();
    void AfterStop();
    void GoToEndDialogue();
    void OpenResultDialogue();
    void DoEnd(bool doRestart);
    bool UpdateHighscore();
    bool HasOverDialogue() const;
    void HideFollowers();
    void ShowFollowers();
    void RemoveTimerWidget(bool instantly);
    void ApplyHitPenalty();
    std::string RejectedLineID() const;

    float m_StateTimer = 0.0f;
    float m_TransitionStateTimer = 0.0f;
    bool m_SwipeRunning = false;
    float m_SwipeTimer = 0.0f;
    std::optional<TransitionData> m_TransitionData;
    engine::Handle<MinigameWidget> m_TimerInstance;
    engine::Handle<MinigameCountdown> m_CountdownInstance;
    STATE m_State = STATE::NONE;
    TRANSITION_STATE m_TransitionState = TRANSITION_STATE::NONE;
    int m_CurrentDefaultIntScore = 0;
    COMPLETITION_STATE m_CompletionState = COMPLETITION_STATE::NONE;
    bool m_IsCompletedWithNewHighscore = false;
    bool m_IsCompletedWithQuit = false;
    bool m_HasDisabledFollowers = false;
    bool m_HasReenabledFollowers = false;
    bool m_IsCallingStopFromQuit = false;
    bool m_EndDialogueOpened = false;
    bool m_NotificationShown = false;
    bool m_OverDialogueShown = false;
    bool m_HudSlidOut = false;
    engine::Event<> OnRestartMinigameEvent;
};
