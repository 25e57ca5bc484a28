// The hub's controller: the intro's timer and its end, the skip's order, the populate event, the
// grave's save keys, the firefly trails, the seal-of-virtue text and the fire light.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../player/hero/HeroTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/core/Templates.hpp"
#include "hub/Overworld.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "stage/links/StageItemsHooks.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "story/sequences/SkippableSequence.hpp"

namespace {

// Drives the hub's controller frame by frame and step by step on a fresh save with a hero in
// place. The fixture resets the save, makes the stage and the hero, and counts populate events;
// MakeHub then creates the hub and runs its first frame, and StartIntro plays the title's part.
// The tests follow the intro to its end or through a skip, then check the grave, the firefly
// trails, the fire light, the blueprint and the background elements. Saved keys that steer the hub
// must be written before MakeHub.
class OverworldTest : public herotest::HeroTest {
protected:
    OverworldTest()
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        StageController::Stage = 0;
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        MakeHero({0.0f, 0.0f});
        // player1 is a static pointer to this fixture's hero, so the destructor clears it again.
        GameSessionController::player1 = &hero->GetObject();
        populateToken = Overworld::OnPopulateEvent().Add([this] { ++populated; });
    }
    ~OverworldTest() override
    {
        // The listener captures this fixture, so it must be gone before the fixture is.
        Overworld::OnPopulateEvent().Remove(populateToken);
        GameSessionController::player1 = nullptr;
        // The canvas parts are shared between tests; resetting them keeps the next test from
        // seeing handles into this one's world.
        SkippableSequence::Canvas() = {};
        SaveManager::ResetForTests();
    }

    // The hub as the stage makes it, its first frame run.
    Overworld& MakeHub()
    {
        Overworld& hub = Overworld::Create(*stage);
        RunFrame(0.02);
        return hub;
    }
    // The title's hand-over once its pan has ended.
    void StartIntro(Overworld& hub)
    {
        hub.m_CutScene->SetActive(true);
        hub.ResetParentsIntoCutscene();
        hub.StartIntroTimer();
    }
    // No renderer of the hero's sprite draws.
    bool HeroHidden() const
    {
        for (const engine::SpriteRenderer* r : hero->SpriteObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            if (r->IsEnabled()) return false;
        }
        return true;
    }
    bool HeroShown() const { return !HeroHidden(); }
    int SeenIntro() const { return SaveManager::GetInt(Overworld::HAS_SEEN_INTRO_CUTSCENE, 0); }

    StageController* stage = nullptr;
    int populated = 0;
    engine::EventToken populateToken = 0;
};

// Follows the whole intro and checks both sides of the final step, so an end that comes one step
// early or late fails.
TEST_F(OverworldTest, FreshSaveHidesTheHeroAndEndsTheIntroOnTheStepTheTimerReaches1033)
{
    engine::LogCapture log;
    Overworld& hub = MakeHub();
    EXPECT_TRUE(hub.IsIntroPlaying());
    EXPECT_TRUE(hub.HasPlayedIntroCutscene);
    EXPECT_TRUE(HeroHidden());
    EXPECT_FALSE(hub.m_CutScene->ActiveSelf());
    EXPECT_FALSE(hub.IsSkippable()) << "no skip while the title shows";
    // The timer waits for the title.
    StepFixed(50);
    EXPECT_EQ(hub.Timer(), 0);
    EXPECT_EQ(SeenIntro(), 0);

    StartIntro(hub);
    EXPECT_TRUE(hub.IsSkippable());
    hero->Flip(false);
    // The counter already stands at 1 when it is started. With an end at 1033, 1031 steps bring it
    // to 1032, and the single step below brings the end.
    StepFixed(Overworld::kIntroEndTimer - 2);
    EXPECT_EQ(hub.Timer(), Overworld::kIntroEndTimer - 1);
    EXPECT_EQ(SeenIntro(), 0);
    EXPECT_TRUE(HeroHidden());
    StepFixed(1);
    EXPECT_EQ(hub.Timer(), Overworld::kIntroEndTimer);
    EXPECT_EQ(SeenIntro(), 1);
    EXPECT_FALSE(hub.IsIntroPlaying());
    EXPECT_TRUE(HeroShown());
    EXPECT_FALSE(hub.m_CutScene->ActiveSelf());
    EXPECT_TRUE(hero->IsFacingRight());
    EXPECT_FLOAT_EQ(hero->GetObject().Position().x, Overworld::kHeroAfterIntro.x);
    EXPECT_EQ(hub.NoMusicTimer(), Overworld::kMusicAfterIntroFrames);
    // The counter stops there, and the music waits 25 steps.
    StepFixed(Overworld::kMusicAfterIntroFrames - 1);
    EXPECT_EQ(hub.Timer(), Overworld::kIntroEndTimer);
    EXPECT_EQ(hub.NoMusicTimer(), 1);
    StepFixed(1);
    EXPECT_EQ(hub.NoMusicTimer(), 0);
    // The counter stays on its end value during the steps above, so the log is searched to show
    // that the end ran once and not on each of them.
    int ends = 0;
    for (const engine::LogLine& line : log.Lines()) ends += line.text == Overworld::kEndCutsceneLog ? 1 : 0;
    EXPECT_EQ(ends, 1);
}

TEST_F(OverworldTest, SeenIntroKeepsTheHeroShownAndTheTimerIdle)
{
    SaveManager::SetInt(Overworld::HAS_SEEN_INTRO_CUTSCENE, 1);
    Overworld& hub = MakeHub();
    EXPECT_FALSE(hub.IsIntroPlaying());
    EXPECT_FALSE(hub.HasPlayedIntroCutscene);
    EXPECT_TRUE(HeroShown());
    hub.StartIntroTimer();
    StepFixed(10);
    // Starting sets the counter to 1 even here; the ten steps add nothing because no intro is
    // playing.
    EXPECT_EQ(hub.Timer(), 1) << "without the intro the counter never runs";
}

TEST_F(OverworldTest, PopulateIsRaisedOnceOnTheFirstFrameNotAtCreation)
{
    // Created directly, since MakeHub would already run the frame that raises the event.
    Overworld& hub = Overworld::Create(*stage);
    EXPECT_EQ(populated, 0);
    EXPECT_EQ(Overworld::FromStage(), &hub);
    RunFrame(0.02);
    EXPECT_EQ(populated, 1);
    // Switching the hub off and on must not make it populate again.
    hub.GetObject().SetActive(false);
    hub.GetObject().SetActive(true);
    RunFrame(0.02);
    EXPECT_EQ(populated, 1);
}

// The swipe covers the screen before the hub changes; a second passes under it; the swipe uncovers
// the hub, and only then the hero has his input back.
TEST_F(OverworldTest, SkipCoversTheScreenBeforeTheSceneryChangesAndGivesInputBackLast)
{
    engine::SceneObject& canvas = world.CreateObject("canvas");
    // The swipe is one of these parts, so they have to exist before the skip is taken.
    SkippableSequence::BuildCanvasParts(canvas);
    Overworld& hub = MakeHub();
    StartIntro(hub);
    // Input is taken away first, so that the live input checked at the end is known to have been
    // given back by the skip.
    hero->DisablePlayerInput();
    RunFrame(0.02);
    SkippableSequence::OnEscOrOptionsKeyDown(hub);   // shows the prompt
    // The prompt alone, left for five frames, must not begin the skip; that takes a second press.
    for (int i = 0; i < 5; ++i) RunFrame(0.02);
    EXPECT_FALSE(hub.IsSkippingSequence());
    SkippableSequence::OnEscOrOptionsKeyDown(hub);   // takes it
    RunFrame(0.02);
    EXPECT_TRUE(hub.IsSkippingSequence());
    engine::UiImage* swipe = SkippableSequence::Canvas().m_SkipSequenceFade.Get();
    ASSERT_NE(swipe, nullptr);
    EXPECT_TRUE(swipe->GetObject().ActiveSelf());
    struct Moment {
        double untilSeconds;
        int seenIntro;
        bool resuming;
        bool skipping;
        bool swipeShown;
    };
    const std::vector<Moment> moments = {
        {0.3, 0, false, true, true},   // swiping in
        {0.9, 1, false, true, true},   // covered: the hub has changed under it
        {1.7, 1, true, true, true},    // a second on: swiping out
        {2.6, 1, false, false, false}, // uncovered, the sequence stopped
    };
    double t = 0.0;
    for (const Moment& m : moments) {
        // The time runs on across the moments and is not restarted: the first takes about 15
        // frames of 0.02 s, the second about 30 more to reach 0.9 s.
        while (t < m.untilSeconds) {
            RunFrame(0.02);
            t += 0.02;
        }
        SCOPED_TRACE(m.untilSeconds);
        EXPECT_EQ(SeenIntro(), m.seenIntro);
        EXPECT_EQ(hub.IsResumingGame(), m.resuming);
        EXPECT_EQ(hub.IsSkippingSequence(), m.skipping);
        EXPECT_EQ(swipe->GetObject().ActiveSelf(), m.swipeShown);
    }
    EXPECT_FALSE(hub.IsSkippable());
    EXPECT_TRUE(HeroShown());
    EXPECT_TRUE(hero->InputLive());
}

// Among the states tried, only 3 also writes the hand key. The quest completes when the state is
// above 2 and is saved, so state 4 without saving changes neither the keys nor the quest.
TEST_F(OverworldTest, GraveStatesWriteTheirKeysAndCompleteTheQuestPastTwo)
{
    struct Case {
        int state;
        bool save;
        int graveKey;   // -1: unset
        int handKey;
    };
    const Case cases[] = {{3, true, 3, 1}, {2, true, 2, -1}, {4, false, -1, -1}, {4, true, 4, -1}};
    Overworld& hub = MakeHub();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // With both keys deleted, the default of -1 in the reads below can only mean that nothing
        // was written.
        SaveManager::DeleteKey(Overworld::VARUZU_VEVORU_GRAVE);
        SaveManager::DeleteKey(Overworld::VARUZU_VEVORU_HAND);
        Quests::Quest grave;
        grave.id = Quests::QuestId::FIND_VARUZU_VEVORU_GRAVE;
        grave.showStartNotification = grave.playStartJingle = false;
        grave.showCompleteNotification = grave.playCompleteJingle = false;
        Quests::QuestCatalogue::SetQuests({grave});
        // The checks use the catalogue's quest, which is the one the hub completes, and not the
        // local one it was set from.
        Quests::Quest& quest = Quests::QuestCatalogue::GetQuest(grave.id);
        quest.Start();
        hub.SetVaruzuVevoruGrave(c.state, c.save);
        EXPECT_EQ(SaveManager::GetInt(Overworld::VARUZU_VEVORU_GRAVE, -1), c.graveKey);
        EXPECT_EQ(SaveManager::GetInt(Overworld::VARUZU_VEVORU_HAND, -1), c.handKey);
        EXPECT_EQ(quest.IsComplete(), c.save && c.state > 2);
        quest.Reset();
    }
    Quests::QuestCatalogue::Unload();
}

// A trail is given back by switching it off. The pool hands out an inactive trail if it has one
// and grows only when all are in use.
TEST_F(OverworldTest, TrailsAreReusedOnceGivenBack)
{
    Overworld& hub = MakeHub();
    std::vector<engine::SceneObject*> trails;
    for (int i = 0; i < 4; ++i) trails.push_back(hub.GetFireflyTrail());
    EXPECT_EQ(hub.m_FireflyTrailPool.size(), 4u);
    for (size_t i = 0; i < trails.size(); ++i) {
        ASSERT_NE(trails[i], nullptr);
        EXPECT_TRUE(trails[i]->ActiveSelf());
        for (size_t j = 0; j < i; ++j) EXPECT_NE(trails[i], trails[j]);
    }
    trails[2]->SetActive(false);
    EXPECT_EQ(hub.GetFireflyTrail(), trails[2]);
    EXPECT_TRUE(trails[2]->ActiveSelf());
    EXPECT_EQ(hub.m_FireflyTrailPool.size(), 4u);
    // All four trails are active again at this point, so this request has to add a fifth.
    hub.GetFireflyTrail();
    EXPECT_EQ(hub.m_FireflyTrailPool.size(), 5u);
}

TEST_F(OverworldTest, SealOfVirtueCountsInTheGuildsYellowBeforeTheNotice)
{
    const std::string text = Overworld::SealOfVirtueText(2);
    // rfind with position 0 looks at the very start only, so this is a test for the prefix.
    EXPECT_EQ(text.rfind("<color=#FFDC00>2/3 </color>", 0), 0u) << text;
    // The text must go on after the count; the prefix alone would pass the check above.
    EXPECT_GT(text.size(), std::string("<color=#FFDC00>2/3 </color>").size());
}

TEST_F(OverworldTest, FireLightStaysBetweenTheFlickerAndTheSwell)
{
    Overworld& hub = MakeHub();
    // Covers 200 frames of 0.02 s, about 4 seconds of flicker. The alpha must stay between 5/6 and
    // 7/6, roughly 0.833 to 1.167, with a small allowance for float rounding.
    for (int i = 0; i < 200; ++i) {
        RunFrame(0.02);
        EXPECT_GE(hub.FireLightAlpha(), 1.0f - 1.0f / 6.0f - 1e-5f);
        EXPECT_LE(hub.FireLightAlpha(), 1.0f + 1.0f / 6.0f + 1e-5f);
    }
}

} // namespace

namespace {
// Stands in for the item side and records each blueprint it is asked to set up, with its level and
// editor tile, in the order of the calls.
struct BlueprintSetUps : IStageItems {
    struct Call {
        engine::SceneObject* blueprint;
        Level* level;
        int x, y;
    };
    std::vector<Call> calls;
    void SetUpBlueprint(engine::SceneObject& blueprint, Level& level, int editorX, int editorY) override
    {
        calls.push_back({&blueprint, &level, editorX, editorY});
    }
};

// With the black zirove's blueprint in the game and the hero waking by the log, its blueprint lies
// beside him at (73, -224) of the room, editor tile (4, 14); the intro's first visit places none.
TEST_F(OverworldTest, TheLastBlueprintLiesByTheLogOnlyWhenTheHeroWakesThere)
{
    // An empty builder is enough, because the test looks at where the object is placed and not at
    // what it contains.
    engine::Templates::Register("Blueprint", [](engine::SceneObject&, const engine::Value&) {});
    Level& pit = world.CreateObject("lvl_overworld_pit").AddComponent<Level>();
    stage->m_CurrentLevel = &pit;
    BlueprintSetUps items;
    // The hook holds a pointer to a local object, which is why it is set back to null before the
    // test returns.
    StageItemsHooks::Set(&items);
    BlueprintManager::SetBlueprintFound(BlueprintManager::STATE::RESCUE_ARMOURER);
    SaveManager::SetInt(BlueprintManager::kZirovemareAllComplete, 1);
    struct Case {
        bool seenIntro;
        size_t placed;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.seenIntro);
        // The recorder is shared by both cases, so the count has to start from zero for each hub.
        items.calls.clear();
        SaveManager::SetInt(Overworld::HAS_SEEN_INTRO_CUTSCENE, c.seenIntro ? 1 : 0);
        Overworld& hub = MakeHub();
        ASSERT_EQ(items.calls.size(), c.placed);
        if (c.placed) {
            const BlueprintSetUps::Call& call = items.calls.front();
            EXPECT_EQ(call.level, &pit);
            EXPECT_EQ(call.blueprint->Parent(), &pit.GetObject());
            EXPECT_FLOAT_EQ(call.blueprint->LocalPosition().x, 73.0f);
            EXPECT_FLOAT_EQ(call.blueprint->LocalPosition().y, -224.0f);
            EXPECT_EQ(call.x, 4);
            EXPECT_EQ(call.y, 14);
        }
        // Destroyed at once, so that the next case builds its hub without the old one still in the
        // world.
        engine::DestroyImmediate(&hub.GetObject());
    }
    StageItemsHooks::Set(nullptr);
}
} // namespace

namespace {
// The hub's background elements take the camera's place as their room's centre, inactive ones too.
TEST_F(OverworldTest, BackgroundElementsTakeTheCameraAsTheirRoomCentre)
{
    engine::SceneObject& cameraObject = world.CreateObject("camera");
    cameraObject.AddComponent<CameraController>();
    Overworld& hub = MakeHub();
    std::vector<BackgroundElement*> elements;
    for (bool active : {true, false}) {
        engine::SceneObject& o = hub.GetObject().CreateChild("tree");
        elements.push_back(&o.AddComponent<BackgroundElement>());
        // Switched off after the component is added, so the second element is inactive by the time
        // the hub looks for its elements.
        o.SetActive(active);
    }
    const engine::Vec3 at{264.0f, -176.0f, -10.0f};
    // The camera is moved after the hub's first frame, so matching values must come from the call
    // below and not from the hub's creation.
    cameraObject.SetPosition(at);
    hub.PositionBackgroundElementsInWorld();
    for (const BackgroundElement* e : elements) {
        EXPECT_FLOAT_EQ(e->m_CenterRoomPosition.x, at.x);
        EXPECT_FLOAT_EQ(e->m_CenterRoomPosition.y, at.y);
    }
}
} // namespace
