// The minigame frame: its state walk with swipes and the input lock, the static queries, results
// and high scores, hit penalties, the time limit, and a restart through the play-again line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MinigameTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "minigames/widgets/MinigameTimer.hpp"
#include "minigames/widgets/MinigameWidget.hpp"
#include "save/SaveManager.hpp"
#include "ui/popups/GenericMessagePopup.hpp"

namespace {
// Counts of steps in the expectations below are times divided by this: 0.3 s is 15 steps, 0.5 s is
// 25, 2 s is 100. A change here shifts the literal counts too.
constexpr float kStep = 0.02f;
// Holds only together with kStep, as 50 * 0.02 = 1.0; the two have to be changed together.
constexpr int kSwipeSteps = 50;   // one second

class MinigameTest : public engine::test::WorldTest {
protected:
    // Lives as long as the test, not as long as one frame, so what it records piles up over the
    // rounds of a case loop. Tests that look at one round clear the list they read first.
    RecordingMinigameWorld recorder;

    void SetUp() override
    {
        // Reset then Initialize drops the store held in memory and loads it again. The save-file
        // test below uses the same pair to read back a score that has reached the file.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // The frame builds its timer and countdown from templates looked up by name, so these must
        // be registered before a game starts.
        MinigamesInstall::RegisterTemplates();
        // StageNumber() hands out a reference to shared state. 1 makes this a run stage, which the
        // "hold music 75" expectation depends on; the play-again test sets 0 for the hub instead.
        StageLink::StageNumber() = 1;
    }
    void TearDown() override
    {
        // The number is shared beyond this fixture, so it is put back for whatever test runs next.
        StageLink::StageNumber() = 0;
        SaveManager::ResetForTests();
    }

    // The world owns the object, so the reference is good only until the object is destroyed,
    // either by the StepFixed() after END or by DestroyImmediate. The frame is not started, which
    // leaves the caller free to set its fields first.
    Minigame& MakeFrame(Minigame::ID id = Minigame::ID::VOLLEYBALL)
    {
        engine::SceneObject& object = world.CreateObject("minigame");
        Minigame& frame = object.AddComponent<Minigame>();
        frame.id = id;
        return frame;
    }
    // Steps the frame by hand (its own fixed step runs too when the world steps).
    static void Steps(Minigame& frame, int n)
    {
        for (int i = 0; i < n; ++i) frame.Step(kStep);
    }
    // The position in the list becomes the index in m_Lines, which the play-again test uses to
    // address its choice line. The strings are taken by value because they are moved into the
    // dialogue.
    static CharacterDialogue Dialogue(std::vector<std::string> lines)
    {
        CharacterDialogue d("result");
        for (std::string& text : lines) d.m_Lines.emplace_back(std::move(text), CharacterDialogue::CHARACTER_ID::DELVAR);
        return d;
    }
};

TEST_F(MinigameTest, StateWalkSwipesAndHoldsTheLockUntilPlayAndAgainAfterTheStop)
{
    struct Case {
        const char* name;
        bool swipeInToStart;
        bool swipeInAfterStop;
        // With the start swipe this is 50 + 15 + 50 + 1 = 116 steps; without it the first step
        // already reaches play.
        int stepsToPlay;        // steps of the start swipes before play begins
        // The swipe after the stop goes in and out without the pause of the start swipe, so 1 + 2
        // * 50 = 101 steps.
        int stepsToEndDialogue; // steps after the stop before the end dialogue state
    };
    // Start: swipe in (1 s), swipe out after 0.3 s (1 s more), then the countdown's first step.
    const Case cases[] = {
        {"no swipes", false, false, 1, 1},
        {"start swipe", true, false, kSwipeSteps + 15 + kSwipeSteps + 1, 1},
        {"both swipes", true, true, kSwipeSteps + 15 + kSwipeSteps + 1, 1 + 2 * kSwipeSteps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last event is checked at the end of the round, so nothing from the round before may
        // remain.
        recorder.events.clear();
        Minigame& frame = MakeFrame();
        frame.swipeInToStart = c.swipeInToStart;
        frame.swipeInAfterStop = c.swipeInAfterStop;
        bool started = false;
        frame.OnStartEvent.Add([&] { started = true; });
        frame.StartGame();
        EXPECT_TRUE(recorder.locked);
        EXPECT_TRUE(Minigame::IsRunning()) << "running from the start, swipe or not";
        int steps = 0;
        // The cap of 500 lies well above the longest walk of 116 steps. A frame that gets stuck
        // fails the count below instead of hanging the test.
        while (frame.State() != Minigame::STATE::PLAY && steps < 500) {
            frame.Step(kStep);
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsToPlay);
        EXPECT_TRUE(started);
        EXPECT_FALSE(recorder.locked) << "play gives the hero back";
        // The stop takes effect inside the call: state and lock are checked before any further
        // step.
        frame.StopGame(true);
        EXPECT_EQ(frame.State(), Minigame::STATE::STOPPED);
        EXPECT_TRUE(recorder.locked);
        steps = 0;
        while (frame.State() == Minigame::STATE::STOPPED && steps < 500) {
            frame.Step(kStep);
            ++steps;
        }
        EXPECT_EQ(frame.State(), Minigame::STATE::END_DIALOGUE);
        EXPECT_EQ(steps, c.stepsToEndDialogue);
        frame.Step(kStep);   // no result dialogue: the end at once
        EXPECT_EQ(frame.State(), Minigame::STATE::END);
        EXPECT_FALSE(recorder.locked);
        EXPECT_TRUE(Minigame::IsRunning()) << "still running in END until the object is gone";
        // END does not remove the object by itself; the world's step does, and that clears the
        // instance. It also makes room for the next round's frame.
        StepFixed();
        EXPECT_FALSE(Minigame::IsRunning());
        EXPECT_EQ(Minigame::instance, nullptr);
        EXPECT_EQ(recorder.events.back(), "hold music 75") << "a run stage holds its music after a game";
    }
}

// The swipe after the stop puts the hero back at the return point facing as he was, unless the frame
// names a facing for that swipe.
TEST_F(MinigameTest, TheReturnSwipeKeepsTheHerosFacingUnlessTheFrameNamesOne)
{
    struct Case {
        const char* name;
        bool heroRight;
        std::optional<bool> named;
        // Comparing the whole list also proves that the hero is placed exactly once. In the third
        // case he is still placed facing left, since the named facing does not alter the placement
        // itself.
        std::vector<bool> placed;   // the facing given by the placement (the named turn comes after it)
    } const cases[] = {
        {"facing left, none named", false, std::nullopt, {false}},
        {"facing right, none named", true, std::nullopt, {true}},
        {"facing left, right named", false, true, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.putGoingRight.clear();
        recorder.hasHero = true;
        // The facing is set before the game starts; this is the value the placement must repeat
        // when the hero is returned.
        recorder.heroGoingRight = c.heroRight;
        Minigame& frame = MakeFrame();
        frame.swipeInAfterStop = true;
        frame.playerReturnToStartPosition = engine::Vec2{10.0f, -20.0f};
        frame.playerReturnToStartGoingRight = c.named;
        frame.StartGame();
        Steps(frame, 2);
        ASSERT_EQ(frame.State(), Minigame::STATE::PLAY);
        frame.StopGame(true);
        // 101 steps take the swipe to its end and one more goes past END_DIALOGUE, so the
        // placement has surely happened.
        Steps(frame, 2 * kSwipeSteps + 2);
        EXPECT_EQ(recorder.putGoingRight, c.placed);
        frame.Step(kStep);
        // Lets the world remove the finished frame before the next case makes its own.
        StepFixed();
    }
}

TEST_F(MinigameTest, StaticQueriesPerStateWithAndWithoutTheQuitPopup)
{
    using S = Minigame::STATE;
    struct Row {
        S state;
        // Pausing has two columns because the quit popup changes the answer: in PLAY it is false
        // without the popup and true with it, while in COUNTDOWN it is true either way.
        bool running, playingMusic, controllingMusic, preventsPause, preventsPauseWithPopup, quitPopupOnPause;
    };
    const Row rows[] = {
        {S::NONE, false, false, false, false, false, false},
        {S::COUNTDOWN, true, false, true, true, true, false},
        {S::PLAY, true, true, true, false, true, true},
        {S::STOPPED, true, false, true, false, true, false},
        {S::END_DIALOGUE, true, false, true, false, true, false},
        {S::END, true, false, false, false, true, false},
    };
    // The queries are static and go through the current instance, so they must cope with there
    // being none.
    EXPECT_FALSE(Minigame::IsRunning() || Minigame::IsPlayingMusic() || Minigame::IsControllingMusic() ||
                 Minigame::IsPreventingPause() || Minigame::IsUsingQuitPopupOnPause())
        << "all false without a frame";
    Minigame& frame = MakeFrame();
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.state));
        // The state is forced rather than reached by stepping, so a row tests the queries alone
        // and does not depend on the one before it.
        frame.SetState(row.state);
        for (bool popup : {false, true}) {
            frame.useQuitPopup = popup;
            EXPECT_EQ(Minigame::IsRunning(), row.running);
            EXPECT_EQ(Minigame::IsPlayingMusic(), row.playingMusic);
            EXPECT_EQ(Minigame::IsControllingMusic(), row.controllingMusic);
            EXPECT_EQ(Minigame::IsPreventingPause(), popup ? row.preventsPauseWithPopup : row.preventsPause);
            // Without the popup the answer must be false in every state, whatever the row says;
            // with it, PLAY is the one state that gives true.
            EXPECT_EQ(Minigame::IsUsingQuitPopupOnPause(), popup && row.quitPopupOnPause);
        }
    }
    // NONE answered false to both queries in the table, so if they are true now, the transition
    // alone is the cause.
    frame.SetState(S::NONE);
    frame.Transition({});
    EXPECT_TRUE(Minigame::IsRunning()) << "a transition alone runs";
    EXPECT_TRUE(Minigame::IsPreventingPause());
}

TEST_F(MinigameTest, HighscoresStoredComparedAndFormatted)
{
    using ID = Minigame::ID;
    // ZUDOZEDA: time taken (lower wins) from a 60 s limit; the others: the integer score.
    struct Game {
        ID id;
        // The stored time is limit minus remaining, in milliseconds: 60 - 47.5 = 12.5 s gives
        // 12500, shown as minutes, seconds and hundredths, "00:12:50". Halves and quarters are
        // exact in a float, so no rounding blurs the comparison.
        float remainingSeconds;   // ZUDOZEDA only
        int score;
        bool expectNew;
        int expectStored;
        const char* expectText;
    };
    // The order matters: a row is judged against what the rows before it stored. 12250 beats 12500
    // as the shorter time, while for VOLLEYBALL 7 beats 0 as the higher score.
    const Game sequence[] = {
        {ID::ZUDOZEDA, 47.5f, 0, true, 12500, "00:12:50"},
        {ID::ZUDOZEDA, 47.5f, 0, false, 12500, "00:12:50"},   // equal is not new
        {ID::ZUDOZEDA, 47.75f, 0, true, 12250, "00:12:25"},
        {ID::VOLLEYBALL, 0, 0, true, 0, "0"},                  // none stored: even 0 is a record
        {ID::VOLLEYBALL, 0, 0, false, 0, "0"},
        {ID::VOLLEYBALL, 0, 7, true, 7, "7"},
    };
    for (const Game& g : sequence) {
        SCOPED_TRACE(std::string(Minigame::IdName(g.id)) + " " + std::to_string(g.score));
        Minigame& frame = MakeFrame(g.id);
        frame.saveHighscore = true;
        // Set before StartGame(), which refuses a time game that keeps a high score but has no
        // limit.
        if (g.id == ID::ZUDOZEDA) frame.maxTimeInSeconds = 60.0f;
        frame.StartGame();
        Steps(frame, 1);
        ASSERT_EQ(frame.State(), Minigame::STATE::PLAY);
        // The remaining time is written just before the stop, with no step in between, so the
        // score comes out to the exact millisecond.
        if (MinigameTimer* timer = frame.Timer()) timer->SetTimerSeconds(g.remainingSeconds);
        frame.SetCurrentDefaultIntScore(g.score);
        frame.StopGame(true);
        // The comparison and the storing both happen within StopGame(), so the results are read
        // without another step.
        EXPECT_EQ(frame.IsCompletedWithNewHighscore(), g.expectNew);
        EXPECT_EQ(Minigame::GetHighscore(g.id), g.expectStored);
        // The fallback of -1 tells a missing key from a stored 0, which the VOLLEYBALL rows need.
        EXPECT_EQ(SaveManager::GetInt(Minigame::HighscoreKey(g.id), -1), g.expectStored);
        EXPECT_EQ(Minigame::GetFormattedHighscore(g.id, false), g.expectText);
        // These games are not walked on to END, so the frame is destroyed by hand to leave the
        // next row a free instance.
        engine::DestroyImmediate(&frame.GetObject());
    }
    EXPECT_EQ(Minigame::HighscoreKey(ID::ZUDOZEDA), "minigame highscore: ZUDOZEDA");
    EXPECT_EQ(Minigame::GetFormattedHighscore(ID::ZUDOZEDA, true), "- BEST: 00:12:25 -");
    Minigame::ResetHighscore(ID::VOLLEYBALL);
    // defaultScore is the answer for "none stored". It has to be told apart from a score of 0,
    // which counts as a real record above.
    EXPECT_EQ(Minigame::GetHighscore(ID::VOLLEYBALL), Minigame::defaultScore);
    EXPECT_EQ(Minigame::GetFormattedHighscore(ID::VOLLEYBALL, true), "");
}

TEST_F(MinigameTest, BadHighscoreInputIsLoggedAndRefusedWithoutLosingAnything)
{
    // Must exist before the calls whose errors it is to catch.
    engine::LogCapture log;
    // A stored value that is no number reads as none, not as an unbeatable 0 ms.
    SaveManager::SetString(Minigame::HighscoreKey(Minigame::ID::ZUDOZEDA), "12x");
    // "12x" begins with digits, so a lenient parse would give 12 ms, a time nobody could beat. The
    // text has to be refused as a whole.
    EXPECT_EQ(Minigame::GetHighscore(Minigame::ID::ZUDOZEDA), Minigame::defaultScore);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "minigame highscore: ZUDOZEDA"));
    EXPECT_EQ(SaveManager::GetString(Minigame::HighscoreKey(Minigame::ID::ZUDOZEDA)), "12x") << "left as it was until a score replaces it";

    // A time game with a high score and no limit has nothing to compare: refused, no lock left.
    Minigame& frame = MakeFrame(Minigame::ID::ZUDOZEDA);
    frame.saveHighscore = true;
    frame.StartGame();
    // The refusal leaves the frame as if it had never been started.
    EXPECT_EQ(frame.State(), Minigame::STATE::NONE);
    EXPECT_FALSE(recorder.locked);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "needs a time limit"));
}

TEST_F(MinigameTest, NewHighscoreIsWrittenToTheSaveFileAtOnceRequested)
{
    // The store's file, not only memory: the game may be quit right after the stop.
    Minigame& frame = MakeFrame(Minigame::ID::DOVOVI);
    frame.saveHighscore = true;
    frame.StartGame();
    Steps(frame, 1);
    frame.SetCurrentDefaultIntScore(3);
    frame.StopGame(true);
    RunFrame(3.5);   // past the save buffer's gathering of requests
    // Throws away the copy in memory, so the 3 read below can only have come from the file.
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    EXPECT_EQ(Minigame::GetHighscore(Minigame::ID::DOVOVI), 3);
}

TEST_F(MinigameTest, HitPenaltiesTakeTimeAndScoreOnlyDuringPlay)
{
    Minigame& frame = MakeFrame();
    frame.maxTimeInSeconds = 30.0f;
    frame.hitTimerSecondsPenalty = 5.0f;
    frame.hitDefaultIntScorePenalty = 4;
    // The call is static and finds the frame by itself; the frame exists here but is still in
    // NONE.
    Minigame::OnPlayerHurt();
    EXPECT_TRUE(recorder.floatingTexts.empty()) << "outside play a hit costs nothing";
    frame.StartGame();
    Steps(frame, 1);
    // One less than the penalty of 4, so the subtraction would give -1 and has to be held at 0.
    // The floating text still shows the full "-4".
    frame.SetCurrentDefaultIntScore(3);
    Minigame::OnPlayerHurt();
    EXPECT_EQ(frame.CurrentDefaultIntScore(), 0) << "never below 0";
    ASSERT_NE(frame.Timer(), nullptr);
    // Exactly 30 - 5: the step that enters PLAY takes no time off the timer.
    EXPECT_FLOAT_EQ(frame.Timer()->TimerSeconds(), 25.0f);
    EXPECT_EQ(recorder.floatingTexts, (std::vector<std::string>{"-00:05", "-4"}));
    EXPECT_EQ(frame.TimerWidget()->FlashColourTimerFrames(), 1) << "the timer flashes red";
    // The setter has the same floor as the penalty.
    frame.SetCurrentDefaultIntScore(-3);
    EXPECT_EQ(frame.CurrentDefaultIntScore(), 0);
}

TEST_F(MinigameTest, TimeRunningOutLosesAndAWinStopsTheTimer)
{
    for (bool win : {false, true}) {
        SCOPED_TRACE(win ? "win" : "time out");
        Minigame& frame = MakeFrame();
        frame.maxTimeInSeconds = 1.0f;
        // A list rather than a flag, so that a second stop call would show up in its size.
        std::vector<bool> stops;
        frame.AddOnStopListener([&](bool w) { stops.push_back(w); });
        frame.StartGame();
        Steps(frame, 1);
        MinigameTimer* timer = frame.Timer();
        ASSERT_NE(timer, nullptr);
        if (win) frame.StopGame(true);
        // One second runs out after about 50 steps; 60 leaves room for float rounding. After a win
        // the state is no longer PLAY and the loop does not run at all.
        for (int i = 0; i < 60 && frame.State() == Minigame::STATE::PLAY; ++i) frame.Step(kStep);
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0], win);
        EXPECT_EQ(frame.IsWon(), win);
        // A timer still running would take the 0.5 and count down to 0.48. A stopped one must
        // ignore both the new value and the update.
        timer->SetTimerSeconds(0.5f);
        timer->OnFixedUpdate(kStep);
        EXPECT_FLOAT_EQ(timer->TimerSeconds(), win ? 1.0f : 0.0f) << "a won game's timer keeps its time; a lost one stays at 0";
        engine::DestroyImmediate(&frame.GetObject());
    }
}

TEST_F(MinigameTest, ConfirmedExitLosesByQuittingWithTheQuitDialogue)
{
    Minigame& frame = MakeFrame();
    frame.useQuitPopup = true;
    // Set so that skipping it can be noticed: the quit counts as a loss, yet neither this dialogue
    // nor postLose may be shown.
    frame.overLoseDialogue = Dialogue({"OVER_LOSE"});
    frame.postLose.dialogue = Dialogue({"LOST"});
    frame.postQuit.dialogue = Dialogue({"QUIT"});
    frame.StartGame();
    Steps(frame, 1);
    // The popup's callback is filled in by the running game; calling it stands for the player
    // confirming the exit.
    ASSERT_TRUE(GenericMessagePopup::OnQuitMinigameEvent);
    GenericMessagePopup::OnQuitMinigameEvent();
    EXPECT_EQ(frame.CompletionState(), Minigame::COMPLETITION_STATE::LOSE);
    EXPECT_TRUE(frame.IsCompletedWithQuit());
    Steps(frame, 1);   // no over-lose dialogue after a quit: the end dialogue state at once
    EXPECT_EQ(frame.State(), Minigame::STATE::END_DIALOGUE);
    Steps(frame, 25);
    ASSERT_EQ(recorder.dialogues.size(), 1u) << "the result dialogue at 0.5 s";
    EXPECT_EQ(recorder.dialogues[0].m_Lines[0].text, "QUIT");
    // Closing the dialogue moves the frame on to END within the call, without a step.
    recorder.CloseDialogue();
    EXPECT_EQ(frame.State(), Minigame::STATE::END);
}

TEST_F(MinigameTest, PlayAgainRestartsWithAFreshFrameAndIsRunningThroughout)
{
    StageLink::StageNumber() = 0;   // the hub: followers hidden once, shown once after the last game
    int games = 0;
    int endsWithoutRestart = 0;
    // Declared before it is assigned because the lambda refers to host itself: the frame it makes
    // gets it as the restart listener, so accepting runs it again and sets up the next game.
    std::function<void()> host;
    host = [&] {
        ++games;
        Minigame& frame = MakeFrame();
        frame.postWin.dialogue = Dialogue({"WELL_DONE", "AGAIN?"});
        frame.postWin.restartLineID = "AGAIN?";
        frame.postWin.rejectedLineID = "BYE";
        frame.AddOnEndWithoutRestartListener([&](bool) { ++endsWithoutRestart; });
        frame.AddOnRestartMinigameListener(host);
        frame.StartGame();
    };
    host();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Fetched anew in each round, because accepting in round 0 replaces the frame.
        Minigame* frame = Minigame::instance;
        ASSERT_NE(frame, nullptr);
        frame->Step(kStep);
        frame->StopGame(true);
        // One step to reach END_DIALOGUE and 25 for the half second before the dialogue, with a
        // few to spare.
        for (int i = 0; i < 30; ++i) frame->Step(kStep);
        ASSERT_FALSE(recorder.dialogues.empty());
        CharacterDialogue& shown = recorder.dialogues.back();
        ASSERT_EQ(shown.m_Lines.size(), 2u);
        // The frame attaches the choice to the line whose text equals restartLineID, here the
        // second one.
        ASSERT_TRUE(shown.m_Lines[1].choiceEvent) << "the play-again line carries the choice";
        const bool accept = round == 0;
        shown.m_Lines[1].choiceEvent->Invoke(shown, 1, accept);
        recorder.CloseDialogue();
        if (accept) {
            EXPECT_EQ(games, 2);
            // The old frame is only destroyed at the end of the frame; the new one is the instance.
            StepFixed();
            // Destroying the old frame must not clear an instance that already points to the new
            // one.
            EXPECT_TRUE(Minigame::IsRunning()) << "the restarted game runs after the old object is gone";
            EXPECT_NE(Minigame::instance, nullptr);
        } else {
            EXPECT_EQ(shown.m_Lines.back().text, "BYE");
            // Counted over both games, so it also proves that the accepted end in round 0 did not
            // call this listener.
            EXPECT_EQ(endsWithoutRestart, 1);
        }
    }
    StepFixed();
    EXPECT_FALSE(Minigame::IsRunning());
    // Each game hides them (the second time changes nothing); only the last end shows them.
    EXPECT_EQ(recorder.hides, 2);
    EXPECT_EQ(recorder.shows, 1);
}

TEST_F(MinigameTest, ResultDialoguesPickTheirCaseAndTiming)
{
    struct Case {
        const char* name;
        bool newHighscoreDialogue;
        // Counted from END_DIALOGUE: 25 steps are 0.5 s, and the high score notice stretches the
        // wait to 100 steps, 2 s.
        int stepsToDialogue;
        bool notice;
        const char* firstLine;
    };
    const Case cases[] = {
        {"plain win", false, 25, false, "WIN"},
        {"new high score", true, 100, true, "Dialogues/HIGH"},   // untranslated: the term itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case's 5 would only equal the first one's and not be new. The
        // plain win is a new high score too, but with no dialogue for it the frame falls back to
        // postWin and gives no notice.
        Minigame::ResetHighscore(Minigame::ID::VOLLEYBALL);
        recorder.dialogues.clear();
        recorder.events.clear();
        Minigame& frame = MakeFrame();
        frame.saveHighscore = true;
        frame.postWin.dialogue = Dialogue({"WIN"});
        if (c.newHighscoreDialogue) frame.postNewHighscore.dialogue = Dialogue({"HIGH"});
        frame.StartGame();
        Steps(frame, 1);
        frame.SetCurrentDefaultIntScore(5);
        frame.StopGame(true);
        // This step goes from STOPPED to END_DIALOGUE and is left out of the count.
        Steps(frame, 1);
        int steps = 0;
        while (recorder.dialogues.empty() && steps < 300) {
            frame.Step(kStep);
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsToDialogue);
        EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "new highscore"), c.notice ? 1 : 0);
        ASSERT_FALSE(recorder.dialogues.empty());
        // rfind from position 0 is a starts-with test, so text after the expected beginning is
        // allowed.
        EXPECT_EQ(recorder.dialogues[0].m_Lines[0].text.rfind(c.firstLine, 0), 0u) << recorder.dialogues[0].m_Lines[0].text;
        recorder.CloseDialogue();
        engine::DestroyImmediate(&frame.GetObject());
    }
}

TEST_F(MinigameTest, OverDialogueSlidesTheHudOutAtATenthAndShowsAtOneSecond)
{
    struct Case {
        const char* name;
        bool win;
        bool overWin, overLose;
        // At 0.02 s a step, 5 is 0.1 s and 50 is 1 s after the stop.
        int hudOutStep;     // -1: never
        int dialogueStep;   // -1: none, the after-stop step at once
    };
    const Case cases[] = {
        {"win with its over-dialogue", true, true, false, 5, 50},
        {"loss with its over-dialogue", false, false, true, 5, 50},
        {"loss with only a win's over-dialogue", false, true, false, -1, -1},
        {"win with only a loss's over-dialogue", true, false, true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        recorder.dialogues.clear();
        Minigame& frame = MakeFrame();
        if (c.overWin) frame.overWinDialogue = Dialogue({"OVER_WIN"});
        if (c.overLose) frame.overLoseDialogue = Dialogue({"OVER_LOSE"});
        std::vector<bool> closed;
        frame.OnStoppedDialogueClosedEvent.Add([&](bool won) { closed.push_back(won); });
        frame.StartGame();
        Steps(frame, 1);
        ASSERT_EQ(frame.State(), Minigame::STATE::PLAY);
        frame.StopGame(c.win);
        // Drops what the start and the stop itself recorded, so the loop sees only events from the
        // steps after the stop.
        recorder.events.clear();
        int hudOut = -1, dialogue = -1;
        for (int step = 1; step <= 60 && frame.State() == Minigame::STATE::STOPPED; ++step) {
            frame.Step(kStep);
            // The events carry no time, so they are read and cleared after each step to tie them
            // to its number. The check for < 0 keeps the first occurrence.
            for (const std::string& e : recorder.events) {
                if (e == "hud out" && hudOut < 0) hudOut = step;
                if (e == "dialogue top" && dialogue < 0) dialogue = step;
            }
            recorder.events.clear();
        }
        EXPECT_EQ(hudOut, c.hudOutStep);
        EXPECT_EQ(dialogue, c.dialogueStep);
        if (c.dialogueStep < 0) {
            EXPECT_EQ(frame.State(), Minigame::STATE::END_DIALOGUE) << "no over-dialogue: on at once";
        } else {
            EXPECT_EQ(frame.State(), Minigame::STATE::STOPPED) << "waits for the over-dialogue";
            ASSERT_EQ(recorder.dialogues.size(), 1u);
            EXPECT_EQ(recorder.dialogues[0].m_Lines[0].text, c.win ? "OVER_WIN" : "OVER_LOSE");
            recorder.CloseDialogue();
            // One entry with the game's result: the event fires once, on closing, and the state
            // moves on in the same call.
            EXPECT_EQ(closed, std::vector<bool>{c.win});
            EXPECT_EQ(frame.State(), Minigame::STATE::END_DIALOGUE);
        }
        engine::DestroyImmediate(&frame.GetObject());
    }
}

// A timer or countdown template without its parts is a logged error; the game plays on without it
// and the hero is not left locked.
TEST_F(MinigameTest, WidgetTemplatesWithoutTheirPartsLeaveTheGamePlaying)
{
    // Registers builders under the real names that add nothing to the object, so the lookup
    // succeeds but the widget is missing.
    engine::Templates::Register(std::string(Minigame::kTimerTemplate), [](engine::SceneObject&, const engine::Value&) {});
    engine::Templates::Register(std::string(Minigame::kCountdownTemplate), [](engine::SceneObject&, const engine::Value&) {});
    engine::LogCapture log;
    Minigame& frame = MakeFrame();
    frame.useCountdown = true;
    frame.maxTimeInSeconds = 10.0f;
    frame.StartGame();
    // The same two steps as without a countdown: the broken one must be passed over, not waited
    // for.
    Steps(frame, 2);
    EXPECT_EQ(frame.State(), Minigame::STATE::PLAY);
    EXPECT_FALSE(recorder.locked);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"minigame_countdown\" gives no working countdown"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"minigame_timer\" lacks its widget or timer"));
    // 600 steps are 12 s, past the limit of 10 s that a working timer would have enforced.
    Steps(frame, 600);
    EXPECT_EQ(frame.State(), Minigame::STATE::PLAY) << "no timer: no time-out either";
    frame.StopGame(true);
    Steps(frame, 3);
    EXPECT_EQ(frame.State(), Minigame::STATE::END);
    // Registrations outlast the test, so the working templates are put back over the empty ones.
    MinigamesInstall::RegisterTemplates();
}

} // namespace
