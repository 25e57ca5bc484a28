// The hub's earthquakes: the entry decision, the tower fall's timeline on the shipped scenery, the
// tremor, the sky flash, the guard who explains once, and the start and stop events.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "hub/EarthquakeBird.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/FallJiddering.hpp"
#include "hub/HubInstall.hpp"
#include "hub/HubSceneInstall.hpp"
#include "hub/gamestart/GameStartDelvar.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCWalkToPoint.hpp"
#include "stage/SessionFixture.hpp"
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {
using Quake = EarthquakeManager::EARTHQUAKE_TYPE;
using CharacterId = CharacterCatalogue::CHARACTER_ID;

// Registered by the fixture's constructor and handed to a manager only by MakeManager(true).
constexpr std::string_view kGuardTemplate = "Guard_test_earthquake";

// Sets up a hub of three rooms with the hero's level set to the pit, and a save in which a quake
// is due. It records each start and stop event in order, so a test can check both the types and
// the number of events.
class EarthquakeManagerTest : public SessionTest {
protected:
    EarthquakeManagerTest()
    {
        SaveManager::Initialize();
        StageController::Stage = 0;
        StageController::inTitleScreen = false;
        HubSceneInstall::RegisterTemplates();
        // A minimal guard: a character with the silver guard's ID and a walk component. The walk's
        // m_Npc is wired by hand, as nothing else in this template links the two.
        engine::Templates::Register(std::string(kGuardTemplate), [](engine::SceneObject& root, const engine::Value&) {
            NPC& npc = root.AddComponent<NPC>();
            npc.SetID(CharacterId::GUARD_SILVER);
            root.AddComponent<NPCWalkToPoint>().m_Npc = &npc;
        });
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        pit = &MakeRoom("lvl_overworld_pit", {0.0f, 0.0f});
        shop = &MakeRoom("lvl_shop", {528.0f, 0.0f});
        left = &MakeRoom("lvl_overworld_left", {-1040.0f, 0.0f});
        stage->levels = {pit, shop, left};
        stage->m_CurrentLevel = pit;
        // The events outlive the test object and the handlers capture it, so both tokens are kept
        // for the destructor to remove.
        m_Start = EarthquakeManager::OnEarthquakeStartEvent().Add([this](Quake type) { starts.push_back(type); });
        m_Stop = EarthquakeManager::OnEarthquakeStopEvent().Add([this](Quake type) { stops.push_back(type); });
        // The merchant came and the tinker fell: the hub may shake.
        SaveManager::SetInt("has seen didarod enter", 1);
        SaveManager::SetInt("TINKER_ZIROVE_DEFEATED", 1);
    }
    // Undoes what would leak into the next test through static state: the two handlers, the bubble
    // hooks and the title screen flag. The hooks matter because a test may install one that refers
    // to its own local variable.
    ~EarthquakeManagerTest() override
    {
        EarthquakeManager::OnEarthquakeStartEvent().Remove(m_Start);
        EarthquakeManager::OnEarthquakeStopEvent().Remove(m_Stop);
        InfoBubbleLinks::Get() = InfoBubbleLinks::Hooks{};
        StageController::inTitleScreen = true;
    }

    Level& MakeRoom(const std::string& name, engine::Vec2 at)
    {
        Level& level = MakeLevel(at, name);
        level.m_LevelName = name;
        level.m_Width = 33;
        level.m_Height = 24;
        return level;
    }

    // The shipped manager with its scenery, as the hub's room makes it.
    EarthquakeManager& MakeManager(bool withGuard = false)
    {
        engine::SceneObject& object = engine::Templates::Instantiate("Earthquake_manager");
        EarthquakeManager& quake = *object.GetComponent<EarthquakeManager>();
        // Set before the caller runs Init or starts a tremor, so the name is in place when the
        // script reaches the guard's entrance at step 15.
        if (withGuard) quake.m_GuardSilverExplainingEarthquakeTemplate = std::string(kGuardTemplate);
        return quake;
    }

    // Puts a character in a room the way the entry decision looks for one: the ID is set first,
    // then Init ties it to the level.
    NPC& PlaceCharacter(Level& level, CharacterId id)
    {
        engine::SceneObject& o = world.CreateObject("character");
        NPC& npc = o.AddComponent<NPC>();
        npc.SetID(id);
        npc.Init(&level);
        return npc;
    }

    // Needs a live handle to an object that carries a FallJiddering; neither is checked.
    static FallJiddering& Fall(const engine::Handle<engine::SceneObject>& object)
    {
        return *object.Get()->GetComponent<FallJiddering>();
    }

    StageController* stage = nullptr;
    Level* pit = nullptr;
    Level* shop = nullptr;
    Level* left = nullptr;
    std::vector<Quake> starts;
    std::vector<Quake> stops;

private:
    engine::EventToken m_Start = 0;
    engine::EventToken m_Stop = 0;
};

// One visit to the hub: the saved values before it, who stands in which room, and what Init must
// decide. An empty inPit or inShop places nobody.
struct DecisionCase {
    const char* what;
    int didarodSeen, tinker, aquaMole, towerFallen, towerRisen, tremorCounter;
    std::optional<CharacterId> inPit, inShop;
    Quake type;
    bool waitsForShop;
    int counterAfter;
};

TEST_F(EarthquakeManagerTest, TheEntryDecision)
{
    // The tremor rows use a counter of 3, where the tremor is certain and the counter returns to
    // 0. A lower count with the tower fallen would leave the result to a random draw, which has
    // its own test. A blocked visit leaves the counter alone: the miner's row stays at 3.
    const DecisionCase cases[] = {
        {"first qualifying visit", 1, 1, 0, 0, 0, 0, {}, {}, Quake::FALLING_TOD, false, 0},
        {"the aqua mole will do", 1, 0, 1, 0, 0, 0, {}, {}, Quake::FALLING_TOD, false, 0},
        {"the merchant not come yet", 0, 1, 0, 0, 0, 0, {}, {}, Quake::NONE, false, 0},
        {"no boss down yet", 1, 0, 0, 0, 0, 0, {}, {}, Quake::NONE, false, 0},
        {"the tower rose again", 1, 1, 0, 1, 1, 2, {}, {}, Quake::NONE, false, 2},
        {"the fourth visit since a tremor", 1, 1, 0, 1, 0, 3, {}, {}, Quake::TREMOR, false, 0},
        {"the owl in the centre blocks nothing", 1, 1, 0, 0, 0, 0, CharacterId::OWL, {}, Quake::FALLING_TOD, false, 0},
        {"the miner in the centre", 1, 1, 0, 1, 0, 3, CharacterId::MINER_SMILEY, {}, Quake::NONE, false, 3},
        {"the hoop kid in the shop blocks nothing", 1, 1, 0, 1, 0, 3, {}, CharacterId::HOOP_KID, Quake::TREMOR, false, 0},
        {"the smuggler in the shop", 1, 1, 0, 0, 0, 0, {}, CharacterId::SMUGGLER, Quake::NONE, false, 0},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.what);
        SaveManager::SetInt("has seen didarod enter", c.didarodSeen);
        SaveManager::SetInt("TINKER_ZIROVE_DEFEATED", c.tinker);
        SaveManager::SetInt("AQUA_MOLE_ZIROVE_DEFEATED", c.aquaMole);
        SaveManager::SetInt("has tower of dusk falled", c.towerFallen);
        SaveManager::SetInt("has tower of dusk risen", c.towerRisen);
        SaveManager::SetInt("tremor counter", c.tremorCounter);
        NPC* pitCharacter = c.inPit ? &PlaceCharacter(*pit, *c.inPit) : nullptr;
        NPC* shopCharacter = c.inShop ? &PlaceCharacter(*shop, *c.inShop) : nullptr;
        EarthquakeManager& quake = MakeManager();
        // Init is called directly, so the decision is read before a single step has run and the
        // delays are still whole.
        quake.Init();
        EXPECT_EQ(EarthquakeManager::Instance(), &quake);
        EXPECT_EQ(quake.m_CurEarthquakeType, c.type);
        EXPECT_EQ(quake.WaitsForShop(), c.waitsForShop);
        EXPECT_EQ(SaveManager::GetInt("tremor counter"), c.counterAfter);
        if (c.type == Quake::FALLING_TOD) {
            EXPECT_EQ(quake.StartDelay(), EarthquakeManager::kFallingTODStartDelay);
        }
        // The tremor's delay is drawn at random, so only its range can be checked: 1000 up to but
        // not including 2000.
        if (c.type == Quake::TREMOR) {
            EXPECT_GE(quake.StartDelay(), 1000);
            EXPECT_LT(quake.StartDelay(), 2000);
        }
        // A chosen quake is armed at script step 1 at once, although its start delay still has to
        // pass; 0 means no quake.
        EXPECT_EQ(quake.EarthQuakeTimer, c.type == Quake::NONE ? 0 : 1);
        // A fallen tower is not shown again.
        EXPECT_EQ(quake.m_TODWithoutTop.Get()->ActiveSelf(), c.towerFallen == 0);
        // Everyone placed must be gone before the next row. The miner left in the centre would
        // block the tremor that the hoop kid's row expects.
        engine::Destroy(&quake.GetObject());
        if (pitCharacter) engine::Destroy(&pitCharacter->GetObject());
        if (shopCharacter) engine::Destroy(&shopCharacter->GetObject());
        StepFixed();
    }
}

TEST_F(EarthquakeManagerTest, BetweenGuaranteedTremorsOneComesWithFifteenPercentAndWaitsForTheShop)
{
    // With the tower already fallen, a tremor is the only quake left to choose.
    SaveManager::SetInt("has tower of dusk falled", 1);
    EarthquakeManager& quake = MakeManager();
    int tremors = 0;
    for (int seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        // Each seed plays a first visit after a tremor. The counter has to go back to 0, or by the
        // fourth round it would reach 3 and force a tremor whatever the draw.
        SaveManager::SetInt("tremor counter", 0);
        quake.m_CurEarthquakeType = Quake::NONE;
        engine::Random::InitState(seed);
        // Makes the draw ahead of Init, then rewinds the generator so that Init gets the same
        // number. This holds only while the 0 to 100 roll is the first random number Init takes:
        // another draw put before it would break the prediction.
        const engine::RandomState before = engine::Random::GetState();
        const bool expected = engine::Random::Range(0.0f, 100.0f) < 15.0f;
        engine::Random::SetState(before);
        quake.Init();
        EXPECT_EQ(quake.m_CurEarthquakeType, expected ? Quake::TREMOR : Quake::NONE);
        // Checked only when a tremor came. A drawn tremor waits for the shop, unlike the
        // guaranteed one in the entry decision.
        EXPECT_TRUE(!expected || quake.WaitsForShop());
        // The visit is counted whether or not the draw brings a tremor; only the guaranteed tremor
        // sets the counter back to 0.
        EXPECT_EQ(SaveManager::GetInt("tremor counter"), 1);
        tremors += expected ? 1 : 0;
    }
    // Keeps the loop from passing on one outcome alone. At 15 percent about 9 of the 60 seeds
    // should give a tremor.
    EXPECT_GT(tremors, 0);
    EXPECT_LT(tremors, 60);
}

// The start delay does not count down while the hero's wake-up double is there and enabled.
TEST_F(EarthquakeManagerTest, TheStartDelayWaitsWhileTheHeroSleeps)
{
    // The hooks are shared by all managers, so they are put back at the end of the test.
    const EarthquakeManager::HubHooks saved = EarthquakeManager::Hooks();
    HubInstall::InstallLinks();
    EarthquakeManager& quake = MakeManager(true);
    quake.Init();
    ASSERT_EQ(quake.m_CurEarthquakeType, Quake::FALLING_TOD);
    engine::SceneObject& sleeper = engine::Templates::Instantiate(GameStartDelvar::kTemplateName, {}, &pit->GetObject());
    // Ten steps longer than the whole delay: if it were counting down, the quake would have begun
    // by now.
    StepFixed(EarthquakeManager::kFallingTODStartDelay + 10);
    EXPECT_EQ(quake.StartDelay(), EarthquakeManager::kFallingTODStartDelay);
    EXPECT_TRUE(starts.empty());
    // Disabling the sleeper is enough to let the countdown go on; it need not be destroyed.
    sleeper.SetActive(false);
    // The full delay passes without an event, and the start comes on the step after it.
    StepFixed(EarthquakeManager::kFallingTODStartDelay);
    EXPECT_TRUE(starts.empty());
    StepFixed();
    EXPECT_EQ(starts, std::vector<Quake>{Quake::FALLING_TOD});
    engine::Destroy(&sleeper);
    EarthquakeManager::Hooks() = saved;
}

TEST_F(EarthquakeManagerTest, TheTowerFallsOnItsTimelineAndADialogueHoldsIt)
{
    EarthquakeManager& quake = MakeManager(true);
    quake.Init();
    ASSERT_EQ(quake.m_CurEarthquakeType, Quake::FALLING_TOD);
    // The start waits out its delay, then the script runs from step 1.
    StepFixed(EarthquakeManager::kFallingTODStartDelay);
    EXPECT_TRUE(starts.empty());
    // This step both fires the start event and runs script step 1.
    StepFixed();
    EXPECT_EQ(starts, std::vector<Quake>{Quake::FALLING_TOD});
    EXPECT_FALSE(quake.StrongerShake());

    // What must have happened once the given script step has run. The flags stay true from then
    // on.
    struct Moment {
        int step;   // the scripted step just run
        bool tree1, tree2, tower, birds, guard;
    };
    // Pairs of neighbouring steps pin an event exactly: the guard at 15, the first tree at 125,
    // the tower at 300. The second tree and the birds are only bounded, the tree to steps 126 to
    // 175 and the birds to 176 to 250.
    const Moment moments[] = {
        {14, false, false, false, false, false},
        {15, false, false, false, false, true},
        {124, false, false, false, false, true},
        {125, true, false, false, false, true},
        {175, true, true, false, false, true},
        {250, true, true, false, true, true},
        {299, true, true, false, true, true},
        {300, true, true, true, true, true},
    };
    // Step 1 has already run with the start event, so the first round advances 14 - 1 = 13 steps.
    int step = 1;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.step);
        StepFixed(m.step - step);
        step = m.step;
        // A tree may sink its whole distance and be hidden before the last moments are checked, so
        // a hidden tree counts as having fallen. The tower is checked only up to the step on which
        // it begins to fall, so IsFalling is enough.
        EXPECT_EQ(Fall(quake.m_FallingTree1).IsFalling() || !quake.m_FallingTree1.Get()->ActiveSelf(), m.tree1);
        EXPECT_EQ(Fall(quake.m_FallingTree2).IsFalling() || !quake.m_FallingTree2.Get()->ActiveSelf(), m.tree2);
        EXPECT_EQ(Fall(quake.m_TODWithoutTop).IsFalling(), m.tower);
        // A bird's velocity is drawn when it takes off (upwards, a little off the vertical).
        for (const engine::Handle<EarthquakeBird>& bird : quake.m_EarthquakeBirds) EXPECT_EQ(bird.Get()->vel.y > 1.5f, m.birds);
        EXPECT_EQ(quake.GuardSilver() != nullptr, m.guard);
    }
    EXPECT_TRUE(quake.StrongerShake());

    // A dialogue on screen holds the script at its step.
    bool dialogue = true;
    // The hook reads the local variable by reference, so changing that variable opens and closes
    // the dialogue.
    InfoBubbleLinks::Get().dialogueBoxActive = [&] { return dialogue; };
    // The timer holds the next step to run, 301 here. Running 301 to 650 inclusive therefore takes
    // 650 - 301 + 1 = 350 steps, hence the + 1 below.
    const int held = quake.EarthQuakeTimer;
    StepFixed(40);
    EXPECT_EQ(quake.EarthQuakeTimer, held);
    dialogue = false;
    // The step that runs 650 ends the script; the ending lasts 9 steps counting that one.
    StepFixed(EarthquakeManager::kFallingTODFrames - held + 1);
    // The timer is back at 0 while the ending is still playing, so a zero timer alone doesn't mean
    // that the quake has stopped. The stop event comes 8 steps later.
    EXPECT_EQ(quake.EarthQuakeTimer, 0);
    EXPECT_TRUE(stops.empty());
    StepFixed(7);
    EXPECT_TRUE(stops.empty());
    StepFixed();
    EXPECT_EQ(stops, std::vector<Quake>{Quake::FALLING_TOD});
    EXPECT_EQ(quake.m_CurEarthquakeType, Quake::NONE);
    EXPECT_FALSE(quake.m_TODWithoutTop.Get()->ActiveSelf());
    EXPECT_FALSE(quake.EarthquakeLoop());
}

TEST_F(EarthquakeManagerTest, TheSkyFlashRisesAndFades)
{
    EarthquakeManager& quake = MakeManager();
    quake.SkyFlash();
    std::vector<float> alphas;
    for (int i = 0; i < 20; ++i) {
        StepFixed();
        alphas.push_back(quake.SkyFlashAlpha());
    }
    // The alpha climbs by 0.16 a step to 0.8 at step 4, drops to 0.56, then loses 0.04 a step: 14
    // more steps bring it to 0 at step 19. The twentieth sample shows that it stays at 0 and
    // doesn't go negative.
    const float expected[] = {0.32f, 0.48f, 0.64f, 0.8f, 0.56f, 0.52f, 0.48f, 0.44f, 0.40f, 0.36f,
                              0.32f, 0.28f, 0.24f, 0.20f, 0.16f, 0.12f, 0.08f, 0.04f, 0.0f, 0.0f};
    for (size_t i = 0; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i], expected[i], 1e-4f) << "step " << i + 1;
}

TEST_F(EarthquakeManagerTest, TheGuardComesOnlyUntilHeHasExplained)
{
    EarthquakeManager& quake = MakeManager(true);
    // The debug start skips the long random delay: the next step is already script step 1, so 15
    // steps bring the guard in.
    quake.DebugStartTremor();
    StepFixed(15);
    NPC* guard = quake.GuardSilver();
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->ID(), CharacterId::GUARD_SILVER);
    // He walks in from beyond the view's left to his place.
    EXPECT_TRUE(guard->GetObject().GetComponent<NPCWalkToPoint>()->IsEnabled());
    StepFixed();
    // His presence alone saves nothing. The key is written on the step that finds him talking.
    EXPECT_EQ(SaveManager::GetInt("has explained earthquake"), 0);
    guard->SetIsTalking(true);
    StepFixed();
    EXPECT_TRUE(quake.HasPlayerSpokenToGuardSilver());
    EXPECT_EQ(SaveManager::GetInt("has explained earthquake"), 1);
    quake.HideGuardSilver(true);
    EXPECT_FALSE(guard->GetObject().ActiveSelf());
    // Ends the first quake before a second manager starts its own.
    quake.StopEarthquake(true);

    EarthquakeManager& later = MakeManager(true);
    // The second manager has not met the guard itself and can know of the talk only from the save.
    // Its 20 steps go past step 15, where he would have appeared.
    later.DebugStartTremor();
    StepFixed(20);
    EXPECT_EQ(later.GuardSilver(), nullptr);
}

TEST_F(EarthquakeManagerTest, AQuakeWaitsOutsideTheLeftPartAndOnlyARealStartIsStopped)
{
    EarthquakeManager& quake = MakeManager();
    stage->m_CurrentLevel = left;
    quake.DebugStartTremor();
    StepFixed(30);
    EXPECT_TRUE(starts.empty());
    // The quake is still armed at its first step: being in the left part holds it there without
    // cancelling it.
    EXPECT_EQ(quake.EarthQuakeTimer, 1);
    // Leaving for the left part before it began: aborted without a stop event.
    quake.OnReset();
    EXPECT_EQ(quake.m_CurEarthquakeType, Quake::NONE);
    EXPECT_TRUE(stops.empty());

    // The same calls from the pit: here the tremor really begins, so the later reset in the left
    // part has to report a stop.
    stage->m_CurrentLevel = pit;
    quake.DebugStartTremor();
    StepFixed(3);
    EXPECT_EQ(starts, std::vector<Quake>{Quake::TREMOR});
    stage->m_CurrentLevel = left;
    quake.OnReset();
    EXPECT_EQ(stops, std::vector<Quake>{Quake::TREMOR});
    quake.StopEarthquake(true);   // nothing left to stop
    // A second stop must not fire the event again, or listeners would see two ends for one start.
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(EarthquakeManagerTest, AFallingPieceSpeedsUpAndHidesOnceSunkItsDistance)
{
    EarthquakeManager& quake = MakeManager();
    FallJiddering& tree = Fall(quake.m_FallingTree1);
    engine::SceneObject& object = tree.GetObject();
    StepFixed();
    // The resting height that the sinking distance is measured from and that Reset must restore.
    const float startY = object.Position().y;
    tree.StartFalling();
    StepFixed(2);
    // Two steps of falling give a speed of 0.02; the checks below follow it up to 0.5.
    EXPECT_NEAR(tree.CurrentSpeed(), 0.02f, 1e-5f);
    tree.SetPaused(true);
    StepFixed(10);
    // A pause keeps the speed reached, so the fall resumes from 0.02 and doesn't start over.
    EXPECT_NEAR(tree.CurrentSpeed(), 0.02f, 1e-5f);
    tree.SetPaused(false);
    int steps = 0;
    // The limit of 1000 steps turns a piece that never hides into a failed check instead of an
    // endless loop.
    while (object.ActiveSelf() && steps < 1000) {
        StepFixed();
        ++steps;
    }
    EXPECT_FALSE(object.ActiveSelf());
    // The piece hides on the first step that takes it past its distance, so it overshoots a
    // little, but by no more than one step at m_FallingSpeed; the extra 0.001 allows for rounding.
    EXPECT_LT(object.Position().y, startY - tree.m_FallDistance);
    EXPECT_GT(object.Position().y, startY - tree.m_FallDistance - tree.m_FallingSpeed - 1e-3f);
    EXPECT_NEAR(tree.CurrentSpeed(), 0.5f, 1e-5f);
    tree.Reset();
    EXPECT_FLOAT_EQ(object.Position().y, startY);
}

} // namespace
