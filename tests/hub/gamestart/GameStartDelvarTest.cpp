// The hero's wake-up at the hub's start: when the double waits, what wakes it, how long the hero stays
// locked, and when the hub places no double at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../player/hero/HeroTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "hub/Overworld.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/gamestart/GameStartDelvar.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace game_start_test {

using STATE = GameStartDelvar::STATE;

// File-wide so that a case can change the answer while the hook stays installed. The placement
// loop puts it back to false before each case, and only the falling-tower case raises it.
bool s_TowerFalls = false;
bool TowerFalls() { return s_TowerFalls; }

// Overrides one answer and leaves the rest of the session story at its defaults. SessionServices
// is given a bare pointer to it, so the test must take the story out again before this object goes
// out of scope.
struct CreditsDue : ISessionStory {
    bool WillPlayPreCreditsCutscene() const override { return true; }
};

class GameStartDelvarTest : public herotest::HeroTest {
protected:
    // Builds the world in order of need: the save first, then the stage, the hero the stage points
    // at, and the templates before anything is instantiated from them. No double is made here, so
    // each test chooses when the sequence begins.
    GameStartDelvarTest()
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // The intro counts as seen by default. With 0 here the hub would place no double, as the
        // placement test shows.
        SaveManager::SetInt(Overworld::HAS_SEEN_INTRO_CUTSCENE, 1);
        StageController::Stage = 0;
        StageController::inTitleScreen = false;
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        MakeHero({0.0f, 0.0f});
        stage->m_Player = hero;
        GameSessionController::player1 = &hero->GetObject();
        GameStartDelvar::RegisterTemplate();
        CameraController::RegisterTemplate();
        camera = engine::Templates::Instantiate(CameraController::kTemplateName).GetComponentInChildren<CameraController>(true);
        camera->HEIGHT = 180.0f;
        Settle();
    }
    // Puts back the statics, which outlive a single test. This body runs before the base class is
    // torn down, so player1 is cleared while the hero still exists. IsSequencePlaying is reset by
    // hand because some tests destroy the double in mid-sequence.
    ~GameStartDelvarTest() override
    {
        GameSessionController::player1 = nullptr;
        StageController::inTitleScreen = true;
        GameStartDelvar::IsSequencePlaying = false;
        SaveManager::ResetForTests();
    }

    // The new double has not been stepped yet: its first frame comes with the caller's next step,
    // so a test can still move the view or read the hero's state before the sequence starts. The
    // reference is good for as long as the object lives.
    GameStartDelvar& MakeDouble(engine::Vec2 at = {0.0f, 0.0f})
    {
        engine::SceneObject& object = engine::Templates::Instantiate(GameStartDelvar::kTemplateName, {at.x, at.y, 0.0f});
        return *object.GetComponent<GameStartDelvar>();
    }
    // One frame of one fixed step with Z (a bound button) going down in it.
    void Press(engine::KeyCode key = engine::KeyCode::Z)
    {
        input->PressKey(key);
        StepFixed(1);
        input->ReleaseKey(key);
        StepFixed(1);
    }
    // Moves the view so that its bottom edge is at that height.
    void LookAtBottom(float bottom)
    {
        engine::SceneObject& object = camera->GetObject();
        const float y = bottom + (object.Position().y - camera->GetScreenBottom());
        object.SetPosition(engine::Vec3{0.0f, y, object.Position().z});
    }
    // Asks for the lock under the double's own name, so a lock held by something else does not
    // count.
    bool Locked() const { return hero->Input()->IsLockHeld(GameStartDelvar::GAME_START); }
    // Looks at the sprite's object and not the hero's own, since the hero is hidden while he stays
    // active.
    bool HeroShown() const { return hero->SpriteObject()->ActiveSelf(); }

    StageController* stage = nullptr;
    CameraController* camera = nullptr;
};

// The double waits until it is in view with no fade running and the title gone; only then does a press count.
TEST_F(GameStartDelvarTest, TheDoubleWaitsForTheViewTheFadeAndTheTitle)
{
    struct Case {
        const char* what;
        float bottom;     // the view's bottom edge; the double lies at 0
        bool fading;
        bool title;
        bool readies;
    };
    // The double lies at 0, so the bottom edge may be up to 64 above him: 64 itself still readies
    // him and 70 does not. The last two cases keep the good view of the first and add one obstacle
    // each, so the obstacle alone explains the result.
    const Case cases[] = {
        {"in view", -180.0f, false, false, true},
        {"just below the bottom, within the margin", 60.0f, false, false, true},
        {"at the margin", 64.0f, false, false, true},
        {"below the margin", 70.0f, false, false, false},
        {"in view under a fade", -180.0f, true, false, false},
        {"in view under the title's camera", -180.0f, false, true, false},
    };
    TransitionController::RegisterTemplate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LookAtBottom(c.bottom);
        // Set before the double is made, so that his very first step already sees the title and
        // the fade.
        StageController::inTitleScreen = c.title;
        engine::SceneObject* fade = c.fading ? &engine::Templates::Instantiate(TransitionController::kTemplateName) : nullptr;
        // Without this check a controller that opened with no fade would make the case prove
        // nothing.
        if (fade) {
            ASSERT_TRUE(TransitionController::Instance()->IsFading()) << "a new controller opens with a fade";
        }
        GameStartDelvar& sleeper = MakeDouble();
        StepFixed(3);
        EXPECT_EQ(sleeper.CurState(), c.readies ? STATE::WAIT_FOR_PROMPT_ONE : STATE::WAIT_FOR_VISIBLE);
        // A press before he is ready is lost; it does not wake him later either.
        Press();
        // Compares two truths, so it works both ways: a ready double must be getting up, and one
        // that was not ready must not be. The two steps of the press are far fewer than the
        // wake-up takes, so a woken double is still in GET_UP here.
        EXPECT_EQ(sleeper.CurState() == STATE::GET_UP, c.readies);
        // Everything the case switched on is undone before the next one. The input lock is
        // released by hand, so the next case starts with a free hero whatever state this double
        // was in when it was destroyed.
        StageController::inTitleScreen = false;
        if (fade) engine::DestroyImmediate(fade);
        engine::DestroyImmediate(&sleeper.GetObject());
        hero->Input()->EnableInput(GameStartDelvar::GAME_START);
    }
}

// What wakes him: a bound button, not P, Escape or the pause; the pause holds presses back.
TEST_F(GameStartDelvarTest, PauseAndTheMenuKeysDoNotWakeHim)
{
    // The view is not moved here: where the fixture leaves the camera, a double at the origin is
    // already in view, as the assertion after two steps confirms.
    GameStartDelvar& sleeper = MakeDouble();
    StepFixed(2);
    ASSERT_EQ(sleeper.CurState(), STATE::WAIT_FOR_PROMPT_ONE);
    struct Case {
        const char* what;
        engine::KeyCode key;
        bool paused;
    };
    // One double goes through all three cases, so each must leave him waiting for the next. In the
    // paused case both the press and the release fall inside the pause.
    for (const Case& c : {Case{"P", engine::KeyCode::P, false}, Case{"Escape", engine::KeyCode::ESCAPE, false},
                          Case{"Z while paused", engine::KeyCode::Z, true}}) {
        SCOPED_TRACE(c.what);
        stage->m_IsPaused = c.paused;
        Press(c.key);
        EXPECT_EQ(sleeper.CurState(), STATE::WAIT_FOR_PROMPT_ONE);
    }
    stage->m_IsPaused = false;
    // The same key that was held back by the pause now wakes him, which shows that the earlier
    // cases left him able to wake.
    Press();
    EXPECT_EQ(sleeper.CurState(), STATE::GET_UP);
}

// The lock holds from the double's first frame to the end of "get up", which starts 15 steps after the press.
TEST_F(GameStartDelvarTest, TheHeroStaysLockedAndHiddenUntilHeHasGotUp)
{
    // Opened before the double exists, so that the whole sequence is in the log when its closing
    // line is counted.
    engine::LogCapture log;
    EXPECT_FALSE(Locked());
    // An edge at 500 is far beyond the margin of 64, so the double cannot become ready until the
    // view is moved back.
    LookAtBottom(500.0f);
    GameStartDelvar& sleeper = MakeDouble();
    // The double destroyed at the end leaves the sleeper reference dangling. The handle can still
    // be asked, so the loop and the checks after it go through the handle.
    const engine::Handle<engine::SceneObject> object(&sleeper.GetObject());
    // One step is enough to take the lock and hide the hero, although the double is out of view.
    StepFixed(1);
    EXPECT_TRUE(GameStartDelvar::IsSequencePlaying);
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(HeroShown()) << "hidden but present";
    EXPECT_TRUE(hero->GetObject().ActiveSelf());
    // Held input does not move him while the double lies out of view.
    const float startX = hero->GetObject().Position().x;
    Hold("right");
    StepFixed(20);
    Release("right");
    EXPECT_FLOAT_EQ(hero->GetObject().Position().x, startX);
    EXPECT_EQ(sleeper.CurState(), STATE::WAIT_FOR_VISIBLE);
    LookAtBottom(-180.0f);
    StepFixed(2);
    ASSERT_EQ(sleeper.CurState(), STATE::WAIT_FOR_PROMPT_ONE);

    // Pressed by hand because Press would run a second step, and the countdown would no longer be
    // at its full value.
    input->PressKey(engine::KeyCode::Z);
    StepFixed(1);
    input->ReleaseKey(engine::KeyCode::Z);
    ASSERT_EQ(sleeper.CurState(), STATE::GET_UP);
    EXPECT_EQ(sleeper.GetUpTime(), GameStartDelvar::kGetUpSteps);
    EXPECT_EQ(sleeper.anim->GetCurrentAnimation(), GameStartDelvar::ANIM_WAKE_UP);
    // The countdown is followed to its edge. From 15, fourteen steps leave 1 with the wake-up
    // still playing; the next step reaches 0 and starts "get up" in that same step.
    StepFixed(GameStartDelvar::kGetUpSteps - 1);
    EXPECT_EQ(sleeper.GetUpTime(), 1);
    EXPECT_EQ(sleeper.anim->GetCurrentAnimation(), GameStartDelvar::ANIM_WAKE_UP);
    StepFixed(1);
    EXPECT_EQ(sleeper.GetUpTime(), 0);
    EXPECT_EQ(sleeper.anim->GetCurrentAnimation(), GameStartDelvar::ANIM_GET_UP);
    // Through "get up" he stays locked and hidden; its end swaps him in and the double goes.
    int steps = 0;
    // The handle may still give an object that is already marked destroyed, so both are asked. The
    // limit of 600 makes an animation that does not end fail the test instead of hanging it. The
    // checks come before each step, so the step that makes the swap is not held to them.
    while (object.Get() && !object.Get()->IsDestroyed() && steps < 600) {
        EXPECT_TRUE(Locked());
        EXPECT_FALSE(HeroShown());
        StepFixed(1);
        ++steps;
    }
    EXPECT_GT(steps, 1) << "\"get up\" plays before the swap";
    EXPECT_LT(steps, 600);
    // The destruction may still be pending when the loop ends; one more step carries it out, and
    // only then must the handle be empty.
    StepFixed(1);
    EXPECT_FALSE(object.Get());
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(HeroShown());
    EXPECT_FALSE(GameStartDelvar::IsSequencePlaying);
    int gotUp = 0;
    // The whole line must match, and the sum must be exactly one: a second swap would log it
    // twice.
    for (const engine::LogLine& line : log.Lines()) gotUp += line.text == GameStartDelvar::kGotUpLog ? 1 : 0;
    EXPECT_EQ(gotUp, 1);
}

// The hub's start places the double at its anchor only when the hero sleeps by the log.
TEST_F(GameStartDelvarTest, TheHubPlacesNoDoubleWhenTheHeroDoesNotSleepByTheLog)
{
    // The current level must be set before the hub runs, as the double is looked for beneath this
    // level's object and not beneath the hub's.
    Level& pit = world.CreateObject("lvl_overworld_pit").AddComponent<Level>();
    stage->m_CurrentLevel = &pit;
    struct Case {
        const char* what;
        // Changes one thing from the plain start that the loop restores, so a missing double can
        // be put down to that one thing.
        std::function<void()> arrange;
        bool sleeps;
    };
    OverworldEvents::s_IsEarthquakeFallingTowerOfDusk = &TowerFalls;
    CreditsDue credits;
    const Case cases[] = {
        {"a plain start", [] {}, true},
        {"the intro plays", [] { SaveManager::SetInt(Overworld::HAS_SEEN_INTRO_CUTSCENE, 0); }, false},
        {"the tower of dusk falls", [] { s_TowerFalls = true; }, false},
        {"the campfire prompt shows",
         [] { SaveManager::SetInt(OverworldEvents::kTotalRunsKey, OverworldEvents::NUM_DEATHS_FOR_CAMPFIRE_BUILDING); }, false},
        {"a credits cutscene is due", [&credits] { SessionServices::SetStory(&credits); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The four inputs are restored before arrange runs. Otherwise the run count of the
        // campfire case, for one, would carry over and keep the double away in the credits case as
        // well.
        SaveManager::SetInt(Overworld::HAS_SEEN_INTRO_CUTSCENE, 1);
        SaveManager::SetInt(OverworldEvents::kTotalRunsKey, 0);
        s_TowerFalls = false;
        SessionServices::SetStory(nullptr);
        c.arrange();
        Overworld& hub = Overworld::Create(*stage);
        engine::SceneObject& anchor = world.CreateObject("anchor");
        anchor.SetPosition(engine::Vec3{40.0f, -8.0f, 0.0f});
        // The anchor is given after Create and before the first frame, which is the frame that
        // reads it and places the double.
        hub.m_GameStartDelvarAnchor = &anchor;
        RunFrame(0.02);
        GameStartDelvar* sleeper = pit.GetObject().GetComponentInChildren<GameStartDelvar>(true);
        EXPECT_EQ(sleeper != nullptr, c.sleeps);
        if (sleeper) {
            // The anchor stands away from the hero at the origin, so these values can only have
            // come from the anchor.
            EXPECT_FLOAT_EQ(sleeper->GetObject().Position().x, 40.0f);
            EXPECT_FLOAT_EQ(sleeper->GetObject().Position().y, -8.0f);
            // Must go before the next case, whose search through the same level would otherwise
            // find this double.
            engine::DestroyImmediate(&sleeper->GetObject());
        }
        engine::DestroyImmediate(&hub.GetObject());
        engine::DestroyImmediate(&anchor);
        hero->Input()->EnableInput(GameStartDelvar::GAME_START);
    }
    // Both hooks are static, and the story points at a local of this test, so they are emptied
    // before it returns.
    OverworldEvents::s_IsEarthquakeFallingTowerOfDusk = nullptr;
    SessionServices::SetStory(nullptr);
}

} // namespace game_start_test

namespace game_start_test {

// The shield companion sits by the well at its anchor when unlocked and the hero sleeps, and is asked to
// prompt about the previous run's first missed step (none: a random line).
TEST_F(GameStartDelvarTest, TheCompanionSitsByTheWellWithTheMissedStep)
{
    using F = RunHistory::FLAG;
    // A bare NPC under the companion's template name is enough, as the test reads just its parent,
    // its position and the prompt asked for.
    engine::Templates::Register("RavadaVuzazi", [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<NPC>(); });
    Level& pit = world.CreateObject("lvl_overworld_pit").AddComponent<Level>();
    stage->m_CurrentLevel = &pit;
    std::vector<F> prompts;
    // The call returns the hook itself, which is replaced by a recorder. It captures a local by
    // reference, so it is taken out at the end of the test.
    GameStartRavadaVuzazi::StartPromptEUnlock() = [&prompts](engine::SceneObject&, F trigger) { prompts.push_back(trigger); };
    struct Case {
        const char* what;
        int unlocked;
        uint32_t missed;
        bool sits;
        F trigger;
    };
    // The cases differ in the unlock alone; the missed step is the same in both. The trigger of
    // the second is not looked at, as no companion is there to prompt.
    const Case cases[] = {
        {"unlocked, a step missed", 1, static_cast<uint32_t>(F::EQ_MISSED_COG_ON_A_STRING), true, F::EQ_MISSED_COG_ON_A_STRING},
        {"not unlocked", 0, static_cast<uint32_t>(F::EQ_MISSED_COG_ON_A_STRING), false, F::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        SaveManager::SetInt(OverworldEvents::kHasUnlockedRavadaVuzaziKey, c.unlocked);
        SaveManager::SetInt(OverworldEvents::PROMPTED_CAMPFIRE, 1);
        // The flags are written under the previous run's prefix, and Load has to follow, since it
        // is what brings the saved value into the history.
        SaveManager::SetInt(std::string(RunHistory::kPreviousPrefix) + std::string(RunHistory::kFlagsKey), static_cast<int>(c.missed));
        RunHistory::Load();
        Overworld& hub = Overworld::Create(*stage);
        hub.m_RavadaVuzaziShouldSitByWellWithRandomDialogue = false;
        engine::SceneObject& anchor = world.CreateObject("well anchor");
        anchor.SetPosition(engine::Vec3{-24.0f, -16.0f, 0.0f});
        hub.m_GameStartEUnlockPromptRavadaVuzaziAnchor = &anchor;
        RunFrame(0.02);
        engine::SceneObject* companion = hub.m_GameStartRavadaVuzaziInstance.Get();
        ASSERT_EQ(companion != nullptr, c.sits);
        if (companion) {
            // The companion hangs on the level and not on the hub, so destroying the hub does not
            // take it away and it is destroyed separately.
            EXPECT_EQ(companion->Parent(), &pit.GetObject());
            EXPECT_FLOAT_EQ(companion->Position().x, -24.0f);
            EXPECT_FLOAT_EQ(companion->Position().y, -16.0f);
            // Comparing the whole list checks the count too: exactly one prompt, with this
            // trigger.
            EXPECT_EQ(prompts, std::vector<F>{c.trigger});
            engine::DestroyImmediate(companion);
        } else {
            EXPECT_TRUE(prompts.empty());
        }
        for (GameStartDelvar* d : pit.GetObject().GetComponentsInChildren<GameStartDelvar>(true)) engine::DestroyImmediate(&d->GetObject());
        engine::DestroyImmediate(&hub.GetObject());
        engine::DestroyImmediate(&anchor);
        hero->Input()->EnableInput(GameStartDelvar::GAME_START);
    }
    GameStartRavadaVuzazi::StartPromptEUnlock() = nullptr;
}

} // namespace game_start_test
