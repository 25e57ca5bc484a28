/*
 * Drives one minigame from start to finish as a state machine stepped in fixed time: COUNTDOWN,
 * PLAY, STOPPED, END_DIALOGUE, END. Swipes lie over these states: while one runs, Step does not
 * advance the state, and the swipe's callback decides what comes next. The static instance is the
 * frame that the static queries and the quit popup talk to. Callbacks hold a handle to the frame,
 * not a pointer, because a dialogue, timer or popup can outlive it. The game's own rules attach
 * through the events, and the surroundings are reached through the minigame world.
 */
#include "minigames/Minigame.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/Utilities.hpp"
#include "minigames/MinigameWorld.hpp"
#include "minigames/widgets/MinigameCountdown.hpp"
#include "minigames/widgets/MinigameCounter.hpp"
#include "minigames/widgets/MinigameTimer.hpp"
#include "minigames/widgets/MinigameWidget.hpp"
#include "save/SaveManager.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/popups/GenericMessagePopup.hpp"

namespace {
// Frame times, in seconds of fixed-step time.
constexpr float kHudOutSeconds = 0.1f;
// Counted from the moment the state was entered, since SetState puts the timer back to zero.
constexpr float kOverDialogueSeconds = 1.0f;
constexpr float kResultDialogueSeconds = 0.5f;
constexpr float kHighscoreDialogueSeconds = 2.0f;
constexpr float kStartSwipeOutDelay = 0.3f;
constexpr int kRunMusicHoldSteps = 75;

constexpr std::string_view kWinSound = "ui_startgame_mobile";
constexpr float kWinSoundVolume = 0.3f;
constexpr std::string_view kJingleSound = "player_land_jingle";
constexpr float kJingleVolume = 0.9f;
constexpr std::string_view kDialoguesPrefix = "Dialogues/";
constexpr std::string_view kWithHighscoreSuffix = "_WITH_HIGHSCORE";
constexpr std::string_view kHighscoreYellow = "#FFEB04";
// Both spellings of the placeholder are replaced, so a translation may use either.
const std::vector<std::string> kScoreKeys = {"<X>", "<x>"};
constexpr engine::Vec2 kPenaltyTextOffset{0.0f, 20.0f};
constexpr int kPenaltyTextChars = 5;

// IdName indexes this by the ID's value, so the order must match the enum. The names are also part
// of the save keys: renaming one would lose the scores stored under it.
constexpr std::array<std::string_view, 5> kIdNames = {"NONE", "ZUDOZEDA", "VOLLEYBALL", "DOVOVI", "DOWSING"};

// "Reaches x": the step in which the old value was below x and the new one is at least x. The
// slack takes up the float sum of the steps (100 steps of 0.02 s fall just short of 2).
constexpr float kTimeSlack = 1e-4f;
bool Reached(float before, float after, float x) { return before < x - kTimeSlack && after >= x - kTimeSlack; }

IMinigameWorld& World() { return MinigameWorldLink::Current(); }
bool InHub() { return StageLink::StageNumber() == 0; }

// A line rebuilt as a translated line: its character and navigation kept, the rest back to defaults.
CharacterDialogue::LINE Rebuilt(const CharacterDialogue::LINE& old, std::string text, bool translated)
{
    // The new line has no choice event, so an event must be attached after a line is rebuilt, not
    // before.
    CharacterDialogue::LINE line(std::move(text), old.characterID, false, old.navInfo, translated);
    line.speakerID.clear();
    line.isOverflowLine = false;
    return line;
}
} // namespace

// --- Static queries ---

bool Minigame::IsRunning()
{
    // The transition counts too, because during the opening swipe the state is still NONE.
    return instance && (instance->m_State != STATE::NONE || instance->m_TransitionState == TRANSITION_STATE::TRANSITION);
}

bool Minigame::IsPlayingMusic() { return instance && instance->m_State == STATE::PLAY; }

// False from END on, which DoEnd sets before it asks for music again.
bool Minigame::IsControllingMusic() { return IsRunning() && instance->m_State != STATE::END; }

bool Minigame::IsPreventingPause()
{
    if (!instance) return false;
    // Swipes and the countdown cannot be paused in any game. With a quit popup the whole game
    // refuses the normal pause.
    return instance->m_TransitionState == TRANSITION_STATE::TRANSITION || instance->m_State == STATE::COUNTDOWN ||
           (instance->useQuitPopup && instance->m_State != STATE::NONE);
}

bool Minigame::IsUsingQuitPopupOnPause() { return instance && instance->m_State == STATE::PLAY && instance->useQuitPopup; }

void Minigame::OnPlayerHurt()
{
    if (instance) instance->ApplyHitPenalty();
}

void Minigame::PutPlayerInPosition(engine::Vec2 position, bool goingRight) { World().PutHero(position, goingRight); }

// --- High scores ---

std::string_view Minigame::IdName(ID id)
{
    // The unsigned cast turns a negative value into a huge one, so a single comparison catches
    // both ends and falls back to NONE.
    const auto index = static_cast<size_t>(id);
    return index < kIdNames.size() ? kIdNames[index] : kIdNames[0];
}

std::string Minigame::HighscoreKey(ID id) { return std::string(kHighscoreKeyPrefix) + std::string(IdName(id)); }

Minigame::HighscoreFormat Minigame::GetHighscoreFormat(ID id)
{
    return id == ID::ZUDOZEDA ? HighscoreFormat::MinutesSecondsMilliseconds : HighscoreFormat::Default;
}

// Returns defaultScore when no record counts, and callers compare with it to tell that case apart
// from a real score.
int Minigame::GetHighscore(ID id)
{
    const std::string key = HighscoreKey(id);
    if (!SaveManager::HasKey(key)) return defaultScore;
    const std::string text = SaveManager::GetString(key);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "12a" parses as 12 but stops before the end, so it is
    // rejected too.
    if (error != std::errc() || end != text.data() + text.size()) {
        // Read as 0 it would be a record no game could beat (a time of nothing): none instead.
        engine::Log::Error("save key \"" + key + "\": \"" + text + "\" is not a whole number; no high score counted");
        return defaultScore;
    }
    return value;
}

void Minigame::SaveHighscore(ID id, int score)
{
    // Saved at once. ResetHighscore only sets the value and leaves the saving to its caller.
    SaveManager::SetInt(HighscoreKey(id), score);
    SaveManager::Save();
}

void Minigame::ResetHighscore(ID id) { SaveManager::SetInt(HighscoreKey(id), defaultScore); }

std::string Minigame::GetFormattedHighscore(ID id, bool includeBest)
{
    const int value = GetHighscore(id);
    // Without a record the text is empty, even when includeBest asks for the frame around it.
    if (value == defaultScore) return {};
    const std::string text = GetHighscoreFormat(id) == HighscoreFormat::MinutesSecondsMilliseconds
                                 ? Utilities::MilliToMinSecHundr(value)
                                 : std::to_string(value);
    return includeBest ? "- BEST: " + text + " -" : text;
}

// Returns true when the result was stored as a new record. The first result counts whatever its
// value, and a tie does not. For ZUDOZEDA a lower time is better; for the other games a higher
// score is.
bool Minigame::UpdateHighscore()
{
    const int stored = GetHighscore(id);
    if (id == ID::ZUDOZEDA) {
        const MinigameTimer* timer = Timer();
        if (!maxTimeInSeconds || !timer) return false;
        // The timer holds the time left. With a limit of 60 and 18.5 left, 41.5 seconds were used,
        // stored as 41500 ms. The clamp keeps the result between nothing and the full limit.
        const float elapsed = std::clamp(*maxTimeInSeconds - timer->TimerSeconds(), 0.0f, *maxTimeInSeconds);
        const int ms = Utilities::SecondsToMilliseconds(elapsed);
        if (stored != defaultScore && ms >= stored) return false;
        SaveHighscore(id, ms);
        return true;
    }
    if (stored != defaultScore && m_CurrentDefaultIntScore <= stored) return false;
    SaveHighscore(id, m_CurrentDefaultIntScore);
    return true;
}

// --- Dialogue lines ---

void Minigame::SetChoiceLine(CharacterDialogue& dialogueInstance, std::string_view defaultChoiceLineText, bool showHighscore,
                             std::string_view highscoreString, CharacterDialogue::ChoiceCallback choiceAction)
{
    // The line is found by its exact text. If it is missing, the dialogue stays unchanged and gets
    // no choice event, which OpenResultDialogue checks for.
    auto it = std::find_if(dialogueInstance.m_Lines.begin(), dialogueInstance.m_Lines.end(),
                           [&](const CharacterDialogue::LINE& line) { return line.text == defaultChoiceLineText; });
    if (it == dialogueInstance.m_Lines.end()) return;
    std::string text = it->text;
    if (showHighscore) {
        // For a line "ASK" the translated term is "Dialogues/ASK_WITH_HIGHSCORE", with the score
        // put in for the placeholder.
        text = Utilities::TranslateAndReplaceKey(std::string(kDialoguesPrefix) + std::string(defaultChoiceLineText) +
                                                     std::string(kWithHighscoreSuffix),
                                                 kScoreKeys, highscoreString, kHighscoreYellow);
    }
    *it = Rebuilt(*it, text, showHighscore);
    // Attached by the final text, after the line was replaced; the original text may no longer be
    // in the dialogue.
    dialogueInstance.AddEventToLine(text, std::move(choiceAction));
}

// --- Enable and set-up ---

void Minigame::OnEnable()
{
    // A second game is logged but still takes over as the instance.
    if (instance && instance != this) engine::Log::Error("There are two Minigames running at once!!");
    instance = this;
    // The popup's callback holds this handle, so it does nothing once the frame is gone.
    const engine::Handle<Minigame> self(this);
    GenericMessagePopup::OnQuitMinigameEvent = [self] {
        if (Minigame* game = self.Get()) game->OnQuitMinigame();
    };
}

void Minigame::OnDisable()
{
    // Only this frame's own registration: a restart's new frame is enabled before the old one goes.
    if (instance == this) {
        instance = nullptr;
        GenericMessagePopup::OnQuitMinigameEvent = nullptr;
    }
}

void Minigame::OnDestroy()
{
    if (instance == this) instance = nullptr;
}

void Minigame::OnQuitMinigame()
{
    if (!useQuitPopup) return;
    // Set only around the call, so StopGame can tell a quit from an ordinary loss. Outside PLAY,
    // StopGame returns early and no quit is recorded.
    m_IsCallingStopFromQuit = true;
    StopGame(false);
    m_IsCallingStopFromQuit = false;
}

namespace {
// Null or empty arguments leave the earlier value in place, so a result can be filled in over
// several calls. Clearing the lose result takes RemovePostLoseDialogue. The dialogue is copied, so
// the caller's own need not stay alive.
void SetResult(Minigame::ResultDialogue& result, const CharacterDialogue* dialogue, std::string_view lineID, std::string_view rejectedID)
{
    if (dialogue) result.dialogue = *dialogue;
    if (!lineID.empty()) result.restartLineID = std::string(lineID);
    if (!rejectedID.empty()) result.rejectedLineID = std::string(rejectedID);
}
} // namespace

void Minigame::SetPostLoseDialogue(const CharacterDialogue* d, std::string_view l, std::string_view r) { SetResult(postLose, d, l, r); }
void Minigame::SetPostWinDialogue(const CharacterDialogue* d, std::string_view l, std::string_view r) { SetResult(postWin, d, l, r); }
void Minigame::SetPostNewHighscoreDialogue(const CharacterDialogue* d, std::string_view l, std::string_view r)
{
    SetResult(postNewHighscore, d, l, r);
}
void Minigame::SetPostQuitDialogue(const CharacterDialogue* d, std::string_view l, std::string_view r) { SetResult(postQuit, d, l, r); }
void Minigame::RemovePostLoseDialogue() { postLose = {}; }

// The timer restarts with the state because Step measures its delays from entry. Setting m_State
// directly would let old time trigger a later threshold or skip it.
void Minigame::SetState(STATE state)
{
    m_State = state;
    m_StateTimer = 0.0f;
}

void Minigame::SetTransitionState(TRANSITION_STATE state)
{
    m_TransitionState = state;
    m_TransitionStateTimer = 0.0f;
}

// Replaces any swipe still pending, including its callback. The delay counts from this call, and
// the game's state waits until the cover has finished its path.
void Minigame::Transition(TransitionData data)
{
    SetTransitionState(TRANSITION_STATE::TRANSITION);
    m_TransitionData = std::move(data);
    m_SwipeRunning = false;
    m_SwipeTimer = 0.0f;
}

bool Minigame::WillShowHighscoreInChoiceDialogue() const
{
    // Without a condition, the flag alone decides.
    return showHighscoreInChoiceDialogue && (!conditionToShowHighscoreInChoiceDialogue || conditionToShowHighscoreInChoiceDialogue());
}

// Null when the game has no time limit, when the template failed, or after RemoveTimerWidget;
// callers must check.
MinigameTimer* Minigame::Timer() const
{
    const MinigameWidget* widget = m_TimerInstance.Get();
    return widget ? widget->GetObject().GetComponent<MinigameTimer>() : nullptr;
}

// --- Life cycle ---

void Minigame::StartGame()
{
    if (m_State != STATE::NONE) return;
    if (id == ID::ZUDOZEDA && saveHighscore && !maxTimeInSeconds) {
        // Its score is the time taken, read from the timer: without a limit there is none.
        engine::Log::Error("minigame ZUDOZEDA: a high score needs a time limit; the game does not start");
        return;
    }
    // The hero stays locked through swipe and countdown until BeginPlay releases him.
    World().SetInputLock(kInputKey, true);
    if (swipeInToStart) {
        const engine::Handle<Minigame> self(this);
        // The hero is moved while the cover fills the view, so the jump is not seen. A second
        // transition then uncovers the scene after 0.3 seconds and leads to the countdown.
        Transition({[self] {
                        Minigame* game = self.Get();
                        if (!game) return;
                        game->HideFollowers();
                        PutPlayerInPosition(game->playerStartPosition, game->playerStartGoingRight);
                        game->OnSwipeToStartEvent.Invoke();
                        game->Transition({[self] {
                                              if (Minigame* g = self.Get()) g->Countdown();
                                          },
                                          kStartSwipeOutDelay, false});
                    },
                    0.0f, true});
    } else {
        Countdown();
    }
    World().ChooseMusic();
}

void Minigame::Countdown()
{
    SetState(STATE::COUNTDOWN);
    HideFollowers();
    // If the countdown is not automatic, the game stays in COUNTDOWN until StartCountdown is
    // called.
    if (useCountdown && startCountdownAutomatically) StartCountdown();
}

void Minigame::StartCountdown()
{
    if (m_CountdownInstance) {
        engine::Log::Error("Countdown already exists and you are trying to create another one!");
        return;
    }
    engine::SceneObject* object = engine::Templates::TryInstantiate(kCountdownTemplate, {}, World().WidgetParent());
    MinigameCountdown* countdown = object ? object->GetComponent<MinigameCountdown>() : nullptr;
    if (!countdown || !countdown->Init()) {
        // Without its countdown the game would wait for ever with the hero locked: play begins at once.
        engine::Log::Error("minigame: template \"" + std::string(kCountdownTemplate) + "\" gives no working countdown; play begins without it");
        if (object) engine::Destroy(object);
        // Step sees this flag on its next pass through COUNTDOWN and calls BeginPlay.
        useCountdown = false;
        return;
    }
    m_CountdownInstance = engine::Handle<MinigameCountdown>(countdown);
}

// Reached from Step when no countdown is used or it has finished. The state is set before the
// start event, so subscribers already see a running game, and the time limit is read after the
// event.
void Minigame::BeginPlay()
{
    SetState(STATE::PLAY);
    World().SetInputLock(kInputKey, false);
    OnStartEvent.Invoke();
    World().ChooseMusic();
    if (!maxTimeInSeconds) return;
    engine::SceneObject* object = engine::Templates::TryInstantiate(kTimerTemplate, {}, World().WidgetParent());
    MinigameWidget* widget = object ? object->GetComponent<MinigameWidget>() : nullptr;
    MinigameTimer* timer = object ? object->GetComponent<MinigameTimer>() : nullptr;
    if (!widget || !timer) {
        // Play goes on without a timer, so no time-out can end it and ZUDOZEDA gets no record from
        // it.
        engine::Log::Error("minigame: template \"" + std::string(kTimerTemplate) + "\" lacks its widget or timer; the game runs without a time limit");
        if (object) engine::Destroy(object);
        return;
    }
    m_TimerInstance = engine::Handle<MinigameWidget>(widget);
    const engine::Handle<Minigame> self(this);
    // Running out of time counts as a loss.
    timer->Init(*maxTimeInSeconds, [self] {
        if (Minigame* game = self.Get()) game->StopGame(false);
    });
}

void Minigame::StopGame(bool win)
{
    // Only the first stop counts. A time-out after a win, or a quit after a loss, changes nothing.
    if (m_State != STATE::PLAY) return;
    SetState(STATE::STOPPED);
    if (win) {
        // After a loss the timer needs no stop call: Step steps it in PLAY alone.
        if (MinigameTimer* timer = Timer()) timer->Stop();
    }
    World().SetInputLock(kInputKey, true);
    m_CompletionState = win ? COMPLETITION_STATE::WIN : COMPLETITION_STATE::LOSE;
    m_IsCompletedWithNewHighscore = false;
    // Read before OnStopEvent, while the timer is still there, so subscribers find the record flag
    // already decided. A lost game can set a record too, unless useHighscoreOnWinOnly is on.
    if (saveHighscore && (win || !useHighscoreOnWinOnly)) m_IsCompletedWithNewHighscore = UpdateHighscore();
    if (m_IsCallingStopFromQuit) m_IsCompletedWithQuit = true;
    OnStopEvent.Invoke(win);
    World().ChooseMusic();
    if (win) {
        World().PlaySound(kWinSound, kWinSoundVolume);
        World().PlaySound(kJingleSound, kJingleVolume);
    }
}

bool Minigame::HasOverDialogue() const
{
    if (m_CompletionState == COMPLETITION_STATE::WIN) return overWinDialogue.has_value();
    // After a quit the lose dialogue is skipped and the game goes straight on.
    return overLoseDialogue.has_value() && !m_IsCompletedWithQuit;
}

void Minigame::AfterStop()
{
    if (!swipeInAfterStop) {
        GoToEndDialogue();
        return;
    }
    const engine::Handle<Minigame> self(this);
    // The state stays STOPPED through both swipes. Step does not call AfterStop again meanwhile,
    // because the second transition starts inside the first one's callback and the last callback
    // leaves STOPPED.
    Transition({[self] {
                    Minigame* game = self.Get();
                    if (!game) return;
                    // Removed at once, since the cover hides it.
                    game->RemoveTimerWidget(true);
                    // HeroGoingRight has an answer even without a hero, so his presence is checked
                    // separately. He keeps his facing here, and the next step turns him only if a
                    // direction was set.
                    if (game->playerReturnToStartPosition && World().HasHero()) {
                        PutPlayerInPosition(*game->playerReturnToStartPosition, World().HeroGoingRight());
                    }
                    if (game->playerReturnToStartGoingRight) World().TurnHero(*game->playerReturnToStartGoingRight);
                    game->OnSwipeAfterStopEvent.Invoke(game->IsWon());
                    game->Transition({[self] {
                                          if (Minigame* g = self.Get()) g->GoToEndDialogue();
                                      },
                                      0.0f, false});
                },
                0.0f, true});
}

void Minigame::GoToEndDialogue()
{
    // Restarts the state timer, from which the delay before the result dialogue is counted.
    SetState(STATE::END_DIALOGUE);
    m_EndDialogueOpened = false;
    m_NotificationShown = false;
    World().SlideHud(true);
}

std::string Minigame::RejectedLineID() const
{
    // Starts with the line for the win or loss. A new high score's line replaces it, and a quit's
    // line does so only when no high score line was used. The result can be empty.
    std::string rejected = (m_CompletionState == COMPLETITION_STATE::LOSE ? postLose : postWin).rejectedLineID.value_or("");
    if (m_IsCompletedWithNewHighscore && postNewHighscore.rejectedLineID) rejected = *postNewHighscore.rejectedLineID;
    else if (m_IsCompletedWithQuit && postQuit.rejectedLineID) rejected = *postQuit.rejectedLineID;
    return rejected;
}

void Minigame::OpenResultDialogue()
{
    const bool won = m_CompletionState == COMPLETITION_STATE::WIN;
    // The dialogue for the win or loss is the base choice. A high score dialogue comes before it,
    // and a quit dialogue before it only when there is no high score case.
    const ResultDialogue* chosen = won ? &postWin : &postLose;
    const bool highscoreCase = m_IsCompletedWithNewHighscore && postNewHighscore.dialogue.has_value();
    if (highscoreCase) chosen = &postNewHighscore;
    else if (m_IsCompletedWithQuit && postQuit.dialogue) chosen = &postQuit;
    if (!chosen->dialogue) {
        End(false);
        return;
    }
    // Worked on as a copy, because the lines are rewritten below and the stored dialogue must stay
    // as it was set.
    CharacterDialogue copy = chosen->dialogue->Clone();

    std::optional<std::string> lineID;
    // The play-again line is chosen separately from the dialogue, so a high score's line can apply
    // even when the win or lose dialogue is shown.
    if (m_IsCompletedWithNewHighscore && postNewHighscore.restartLineID) lineID = postNewHighscore.restartLineID;
    else if (m_IsCompletedWithQuit && postQuit.restartLineID) lineID = postQuit.restartLineID;
    else lineID = (won ? postWin : postLose).restartLineID;

    std::function<void()> closeAction;
    std::string choiceText;
    // No play-again line means there is nothing to choose, and closing the dialogue ends the game.
    if (!lineID) {
        const engine::Handle<Minigame> self(this);
        closeAction = [self] {
            if (Minigame* game = self.Get()) game->End(false);
        };
    } else {
        // In a high score case the lines below already name the score, so the choice line does not
        // repeat it. With a choice line the close action stays empty, and the answer sets it
        // later.
        const bool showHighscore = !highscoreCase && WillShowHighscoreInChoiceDialogue();
        const engine::Handle<Minigame> self(this);
        SetChoiceLine(copy, *lineID, showHighscore, GetFormattedHighscore(id, false),
                      [self](CharacterDialogue& dialogue, int index, bool accepted) {
                          if (Minigame* game = self.Get()) game->OnMakeRestartDialogueChoice(dialogue, index, accepted);
                      });
        for (const CharacterDialogue::LINE& line : copy.m_Lines) {
            if (line.choiceEvent) choiceText = line.text;
        }
        if (choiceText.empty()) {
            // Without its play-again line the dialogue could only close into nothing: the game ends.
            engine::Log::Error("minigame: result dialogue \"" + copy.m_ID + "\" has no line \"" + *lineID + "\"; it ends the game when it closes");
            closeAction = [self] {
                if (Minigame* game = self.Get()) game->End(false);
            };
        }
    }
    if (highscoreCase) {
        const std::string score = GetFormattedHighscore(id, false);
        for (CharacterDialogue::LINE& line : copy.m_Lines) {
            // Rebuilding the choice line would drop its event, and a translated line must not be
            // looked up again.
            if (line.m_AlreadyTranslated || (lineID && line.choiceEvent)) continue;
            // Some lines already carry the prefix, so it is added only when absent.
            const std::string term = line.text.starts_with(kDialoguesPrefix) ? line.text : std::string(kDialoguesPrefix) + line.text;
            line = Rebuilt(line, Utilities::TranslateAndReplaceKey(term, kScoreKeys, score, kHighscoreYellow), true);
        }
    }
    World().OpenDialogue(copy, false, std::move(closeAction));
}

void Minigame::OnMakeRestartDialogueChoice(CharacterDialogue& dialogue, int indexLine, bool accepted)
{
    const engine::Handle<Minigame> self(this);
    // Nothing ends yet: both answers replace the close action, and the game ends when the dialogue
    // closes.
    if (accepted) {
        World().ReplaceDialogueCloseEvents([self] {
            if (Minigame* game = self.Get()) game->End(true);
        });
        return;
    }
    // The lines after the choice belong to the accepted path. They are cut before the rejection
    // line is added, or that line would be cut too.
    dialogue.CutDialogueAfterLine(indexLine);
    CharacterDialogue::CHARACTER_ID speaker = CharacterDialogue::CHARACTER_ID{};
    // The rejection is spoken by whoever asked. An index outside the lines falls back to the
    // default speaker.
    if (indexLine >= 0 && indexLine < static_cast<int>(dialogue.m_Lines.size())) speaker = dialogue.m_Lines[indexLine].characterID;
    dialogue.m_Lines.emplace_back(RejectedLineID(), speaker, false, CharacterDialogue::NAV_INFO::OK, false);
    World().ReplaceDialogueCloseEvents([self] {
        if (Minigame* game = self.Get()) game->End(false);
    });
}

void Minigame::End(bool restart)
{
    if (m_State == STATE::END) return;
    // A restart leaves at once, since the new game brings its own opening.
    if (restart || !swipeBeforeEndWhenNotRestarting) {
        DoEnd(restart);
        return;
    }
    const engine::Handle<Minigame> self(this);
    Transition({[self] {
                    Minigame* game = self.Get();
                    if (!game) return;
                    game->onSwipeBeforeEndWhenNotRestartingEvent.Invoke();
                    // Followers come back under the cover. The call in DoEnd then does nothing,
                    // because ShowFollowers works once per frame object.
                    game->ShowFollowers();
                    game->Transition({[self] {
                                          if (Minigame* g = self.Get()) g->DoEnd(false);
                                      },
                                      0.0f, false});
                },
                0.0f, true});
}

// Everything the frame placed in the world is taken back before the end events fire, so
// subscribers find the hero unlocked. On a restart the followers stay hidden for the next game.
void Minigame::DoEnd(bool doRestart)
{
    SetState(STATE::END);
    World().SlideHud(true);
    World().SetInputLock(kInputKey, false);
    RemoveTimerWidget(false);
    World().RemoveSwipeCover();
    if (MinigameCountdown* countdown = m_CountdownInstance.Get()) engine::Destroy(&countdown->GetObject());
    m_CountdownInstance.Reset();
    const bool won = IsWon();
    OnEndEvent.Invoke(won);
    if (!doRestart) {
        OnEndWithoutRestartEvent.Invoke(won);
        ShowFollowers();
        // During a run the music is held faded out for 75 steps; in the hub it is chosen again
        // right away.
        if (!InHub()) World().HoldMusicFadedOut(kRunMusicHoldSteps);
        else World().ChooseMusic();
    }
    engine::Destroy(&GetObject());
    // This frame is gone at the end of the frame: the restart's new one takes its place at once.
    if (doRestart && instance == this) instance = nullptr;
    // Raised last, after the instance was cleared, so the new frame's OnEnable does not report two
    // games.
    if (doRestart) OnRestartMinigameEvent.Invoke();
}

void Minigame::RemoveTimerWidget(bool instantly)
{
    if (MinigameWidget* widget = m_TimerInstance.Get()) widget->Remove(instantly);
    // The handle is dropped even if the widget still animates out, so Timer gives null from here
    // on.
    m_TimerInstance.Reset();
}

// --- Followers ---

void Minigame::HideFollowers()
{
    // Hiding works only in the hub and once per frame object. Both StartGame's swipe and Countdown
    // call it, and the second call does nothing.
    if (!InHub() || m_HasDisabledFollowers) return;
    m_HasDisabledFollowers = true;
    World().HideFollowers();
}

void Minigame::ShowFollowers()
{
    // Shows followers only if this frame hid them, so a game that ended before hiding them touches
    // nothing.
    if (!InHub() || !m_HasDisabledFollowers || m_HasReenabledFollowers) return;
    m_HasReenabledFollowers = true;
    World().ShowFollowers();
}

// --- Hits ---

void Minigame::ApplyHitPenalty()
{
    // Hits during countdown, swipes or dialogues cost nothing.
    if (m_State != STATE::PLAY) return;
    IMinigameWorld& world = World();
    const engine::Vec2 at = world.HeroPosition() + kPenaltyTextOffset;
    if (hitTimerSecondsPenalty) {
        // Without a timer no time is taken and no text is shown. The score penalty below is
        // separate, and a game may use both.
        if (MinigameTimer* timer = Timer()) {
            timer->ApplyPenalty(*hitTimerSecondsPenalty);
            const std::string text = Utilities::MilliToMinSecHundr(Utilities::SecondsToMilliseconds(*hitTimerSecondsPenalty));
            world.FloatingText("-" + text.substr(0, kPenaltyTextChars), at);
        }
    }
    if (hitDefaultIntScorePenalty) {
        SetCurrentDefaultIntScore(m_CurrentDefaultIntScore - *hitDefaultIntScorePenalty);
        if (MinigameWidget* counter = counterInstance.Get()) {
            // The counter gets the score as the setter left it, not the raw difference. The
            // variant with a limit is tried first.
            if (auto* limited = counter->GetObject().GetComponent<MinigameCounterWithLimit>()) limited->SetCount(m_CurrentDefaultIntScore);
            else if (auto* plain = counter->GetObject().GetComponent<MinigameCounter>()) plain->SetCount(m_CurrentDefaultIntScore);
        }
        world.FloatingText("-" + std::to_string(*hitDefaultIntScorePenalty), at);
    }
}

// --- Fixed step ---

void Minigame::OnFixedUpdate() { Step(static_cast<float>(engine::Time::FixedDeltaTime())); }

void Minigame::Step(float dt)
{
    // The old times are kept because the thresholds compare the time before and after this step.
    const float oldState = m_StateTimer;
    const float oldTransition = m_TransitionStateTimer;
    m_StateTimer += dt;
    m_TransitionStateTimer += dt;

    // A running swipe returns before the state switch, so play, dialogues and the countdown check
    // wait for it.
    if (m_TransitionState == TRANSITION_STATE::TRANSITION) {
        if (!m_SwipeRunning) {
            const float delay = m_TransitionData ? m_TransitionData->delay : 0.0f;
            // Starts on the step that passes the delay. With no delay that is the first step; with
            // 0.3 and steps of 0.02 it is the sixteenth, from 0.30 to 0.32.
            if (!(oldTransition <= delay + kTimeSlack && m_TransitionStateTimer > delay + kTimeSlack)) return;
            m_SwipeRunning = true;
            m_SwipeTimer = 0.0f;
        }
        // The swipe of the story's sequences (the same cover path and ease), stepped here with the
        // frame so that it keeps the frame's fixed steps: in from two view widths right of the
        // centre, or out to two widths left.
        m_SwipeTimer += dt;
        const bool swipeIn = m_TransitionData && m_TransitionData->swipeIn;
        // The last step is set to exactly 1 so that the cover ends in its place.
        const float t = m_SwipeTimer >= kSwipeSeconds - kTimeSlack ? 1.0f : m_SwipeTimer / kSwipeSeconds;
        const float eased = SkippableSequence::EaseOutQuart(t);
        // With an eased value of 0.75 the cover is at 0.5 on the way in and at -1.5 on the way
        // out. After an outward swipe it is hidden; after an inward one it stays and covers the
        // view.
        World().PlaceSwipeCover(swipeIn ? 2.0f * (1.0f - eased) : -2.0f * eased, swipeIn || t < 1.0f);
        if (t < 1.0f) return;
        m_SwipeRunning = false;
        // The transition is cleared and its callback moved out before the call, because the
        // callback may start the next transition, which this cleanup would otherwise erase.
        SetTransitionState(TRANSITION_STATE::NONE);
        std::function<void()> callback = m_TransitionData ? std::move(m_TransitionData->callback) : nullptr;
        m_TransitionData.reset();
        if (callback) callback();
        return;
    }

    switch (m_State) {
    case STATE::COUNTDOWN:
        // Covers games without a countdown as well as one whose template failed. Otherwise the
        // game waits until a countdown exists and has finished.
        if (!useCountdown) {
            BeginPlay();
        } else if (MinigameCountdown* countdown = m_CountdownInstance.Get(); countdown && countdown->IsFinished()) {
            m_CountdownInstance.Reset();
            BeginPlay();
        }
        break;
    case STATE::PLAY:
        // The timer steps before the game's own event, so game code sees the time already advanced
        // for this step.
        if (MinigameWidget* timer = m_TimerInstance.Get()) timer->OnFixedUpdate(dt);
        OnFixedUpdateEvent.Invoke();
        break;
    case STATE::STOPPED:
        if (!HasOverDialogue()) {
            AfterStop();
        } else {
            // The HUD leaves at 0.1 seconds and the dialogue opens at 1.0. After that the state
            // waits for the dialogue's close action to call AfterStop.
            if (Reached(oldState, m_StateTimer, kHudOutSeconds)) World().SlideHud(false);
            if (Reached(oldState, m_StateTimer, kOverDialogueSeconds)) {
                const CharacterDialogue& over = IsWon() ? *overWinDialogue : *overLoseDialogue;
                const engine::Handle<Minigame> self(this);
                // Captured now so that the close event reports the result the dialogue was chosen
                // for.
                const bool won = IsWon();
                World().OpenDialogue(over.Clone(), true, [self, won] {
                    Minigame* game = self.Get();
                    if (!game) return;
                    game->OnStoppedDialogueClosedEvent.Invoke(won);
                    game->AfterStop();
                });
            }
        }
        break;
    case STATE::END_DIALOGUE: {
        const bool won = IsWon();
        const bool h = m_IsCompletedWithNewHighscore && postNewHighscore.dialogue.has_value();
        const bool d = won ? postWin.dialogue.has_value() : postLose.dialogue.has_value();
        // With neither a high score dialogue nor one for the win or loss, the game ends without
        // waiting for a delay.
        if (!h && !d) {
            End(false);
            break;
        }
        if (!h) {
            if (Reached(oldState, m_StateTimer, kResultDialogueSeconds)) OpenResultDialogue();
        } else {
            // The notice comes at 0.5 seconds and the dialogue at 2.0, which leaves the player
            // time to read the notice.
            if (Reached(oldState, m_StateTimer, kResultDialogueSeconds)) World().ShowNewHighscoreNotification();
            if (Reached(oldState, m_StateTimer, kHighscoreDialogueSeconds)) OpenResultDialogue();
        }
        break;
    }
    case STATE::NONE:
    case STATE::END:
        break;
    }
}
