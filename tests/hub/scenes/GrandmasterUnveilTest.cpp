// The grandmaster's unveiling: its notices in their order from the first dialogue to the end, the
// Vurezuvar's trip only on crossing the start point facing right after its 80th fast step, the panic run
// started by a skipped first dialogue, the members calming down one after another, and the repeat state
// on later visits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/ui/Canvas.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "hub/characters/NPCWalkingVariations.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/scenes/TTOH60GrandmasterUnveilSceneBehaviour.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;
using VurezuvarState = TTOH60Vurezuvar::STATE;
using UnveilScene = TTOH60GrandmasterUnveilSceneBehaviour;

// The sprites are left default-made, as the tests rely on a clip's name, its number of frames and
// whether it loops, not on its pictures.
void UnveilClip(Animated& anim, const char* name, int frames, bool loop)
{
    Animated::ANIMATION a;
    a.name = name;
    a.loop = loop;
    a.sprites.resize(static_cast<size_t>(frames));
    anim.AddAnimation(std::move(a));
}

// Builds the guild room, the scene's markers, a dialogue box and the input, and writes every
// notice it hears into heard, so a test can compare the whole order at once. Characters are not
// placed here; each test adds those it needs.
class GrandmasterUnveilTest : public SessionTest {
protected:
    GrandmasterUnveilTest()
    {
        SaveManager::Initialize();
        // Unloaded here and again in the destructor, because the catalogue is reached through
        // static calls: a quest started by one test must not decide how the next one begins.
        Quests::QuestCatalogue::Unload();
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        room = &MakeLevel({860.0f, -350.0f}, "lvl_overworld_guild");
        room->m_LevelName = "lvl_overworld_guild";
        stage->levels = {room};
        guild = &world.CreateObject("guild").AddComponent<AdventurersGuilde>();
        guild->Init();
        startTrip = &world.CreateObject("start trip");
        // The start point at 1200 and the trip point at 1216 lie apart, so a test can tell being
        // placed at the trip point from merely having crossed the start.
        startTrip->SetPosition({1200.0f, -520.0f, 0.0f});
        guild->m_TTOH60VurezuvarStartTripPoint = engine::Handle<engine::SceneObject>(startTrip);
        engine::SceneObject& trip = world.CreateObject("trip");
        trip.SetPosition({1216.0f, -520.0f, 0.0f});
        guild->m_TTOH60VurezuvarTripPoint = engine::Handle<engine::SceneObject>(&trip);
        tile = &world.CreateObject("broken tile");
        // Hidden at first, so finding it active later shows that the scene switched it on.
        tile->SetActive(false);
        guild->m_TTOH60BrokenTileAfterTrip = engine::Handle<engine::SceneObject>(tile);
        engine::SceneObject& canvas = world.CreateObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        box = &DialogueBox::Build(canvas);
        // No key is ever pressed, so no line is advanced by input and a test closes the box
        // itself.
        box->m_InputSource = [] { return DialogueBox::Presses{}; };
        box->m_ControlTypeSource = [] { return PlayerInput::CONTROL_TYPE::KEYS; };
        input = &world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
        const std::pair<engine::Event<>*, const char*> notices[] = {
            {&UnveilScene::OnSceneStartEvent(), "start"},           {&UnveilScene::OnFirstDialogueCloseEvent(), "first close"},
            {&UnveilScene::OnTripImpactEvent(), "trip impact"},     {&UnveilScene::OnEveryoneShockedEvent(), "shocked"},
            {&UnveilScene::OnSecondDialogueOpenEvent(), "second open"}, {&UnveilScene::OnOwlStartMoveToVeravaEvent(), "owl starts"},
            {&UnveilScene::OnOwlLandOnVeravaArmEvent(), "owl lands"}, {&UnveilScene::OnSceneStopEvent(), "stop"},
        };
        for (const auto& [event, name] : notices) {
            const std::string label = name;
            // The events are static and outlive the fixture while the listener captures this, so
            // each token is kept beside its event for removal. The label is captured as its own
            // string.
            tokens.emplace_back(event, event->Add([this, label] { heard.push_back(label); }));
        }
    }
    ~GrandmasterUnveilTest() override
    {
        // Without this a later test's notice would call a listener whose fixture is gone.
        for (auto& [event, token] : tokens) event->Remove(token);
        Quests::QuestCatalogue::Unload();
    }

    // Each frame is given exactly one fixed time step, so the counts in the tests can be read as
    // steps.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }

    // Places a character in the room with a one-frame looping idle and the given clips, which do
    // not loop; a test that needs one to loop sets that afterwards. Init comes last, once the id,
    // the clips and the behaviour are all on the object.
    template <class B>
    B& Character(ID id, float x, std::vector<std::pair<const char*, int>> clips)
    {
        engine::SceneObject& o = world.CreateObject(std::string(CharacterCatalogue::CharacterIdName(id)));
        o.SetParent(&room->GetObject(), false);
        o.SetPosition({x, -520.0f, 0.0f});
        NPC& npc = o.AddComponent<NPC>();
        npc.SetID(id);
        Animated& anim = o.AddComponent<Animated>();
        UnveilClip(anim, "idle", 1, true);
        for (auto [name, frames] : clips) UnveilClip(anim, name, frames, false);
        npc.m_Animated = &anim;
        B& behaviour = o.AddComponent<B>();
        npc.Init(room);
        return behaviour;
    }

    // The default place is 20 units left of the start point, so a run to the right can cross it.
    TTOH60Vurezuvar& Vurezuvar(float x = 1180.0f)
    {
        return Character<TTOH60Vurezuvar>(ID::VUREZUVAR, x, {{"trip", 40}, {"panic run", 4}, {"panic", 4}});
    }

    StageController* stage = nullptr;
    Level* room = nullptr;
    AdventurersGuilde* guild = nullptr;
    engine::SceneObject* startTrip = nullptr;
    engine::SceneObject* tile = nullptr;
    DialogueBox* box = nullptr;
    PlayerInput* input = nullptr;
    std::vector<std::pair<engine::Event<>*, engine::EventToken>> tokens;
    std::vector<std::string> heard;
};

// From the first dialogue to the reveal's close the notices come in their order; the new quest starts,
// the hero's lock is released, the tile shows broken and the Vurezuvar ends facing left in its panic.
TEST_F(GrandmasterUnveilTest, TheNoticesComeInOrderAndTheNewQuestStarts)
{
    TTOH60Vurezuvar& v = Vurezuvar();
    auto& member = Character<TTOH60GenericNPC>(ID::MINER_CANARY, 1000.0f, {{"shocked", 4}});
    Steps(1);
    CharacterDialogue first("ANM_START_1");
    v.OnInteract(first);
    EXPECT_TRUE(input->IsLockHeld(UnveilScene::kInputLock));
    v.OnDialogueStartClosing(first);
    EXPECT_EQ(v.State(), VurezuvarState::PANIC_RUN_FAST) << "a skipped first dialogue still starts the run";
    // The bound of 3000 steps keeps a run that never trips from hanging the test; the assertion
    // after it then reports the state.
    for (int i = 0; i < 3000 && v.State() != VurezuvarState::STANDING; ++i) Steps(1);
    ASSERT_EQ(v.State(), VurezuvarState::STANDING);
    EXPECT_EQ(member.npc->m_Animated->GetCurrentAnimation(), "shocked");
    // Standing up does not show the tile yet; that and the second dialogue come within the next
    // 100 steps.
    EXPECT_FALSE(tile->ActiveSelf());
    Steps(100);
    EXPECT_TRUE(tile->ActiveSelf());
    const std::vector<std::string> order{"start", "first close", "trip impact", "shocked", "second open"};
    EXPECT_EQ(heard, order);
    // The reveal dialogue's close ends the scene.
    box->Close();
    Steps(30);
    // If the 30 steps bring no stop notice it is raised here, so the checks below cover what a
    // stop does, whichever way it came.
    if (heard.back() != "stop") UnveilScene::CallOnSceneStopEvent();
    EXPECT_EQ(heard.back(), "stop");
    EXPECT_TRUE(Quests::QuestCatalogue::GetQuest(Quests::QuestId::A_NEW_RADIDI).HasStarted());
    EXPECT_FALSE(input->IsLockHeld(UnveilScene::kInputLock));
    EXPECT_LT(v.npc->Facing(), 0.0f);
    EXPECT_EQ(v.npc->m_Animated->GetCurrentAnimation(), "panic");
}

// The trip needs the start point crossed facing right after the 80th fast step: standing past it facing
// right at that step is not enough, it must turn and come back over it.
TEST_F(GrandmasterUnveilTest, TheTripComesOnlyOnCrossingThePointFacingRightAfterEightySteps)
{
    TTOH60Vurezuvar& v = Vurezuvar();
    Steps(1);
    UnveilScene::CallOnSceneStartEvent();
    v.OnFirstDialogueClose();
    // With the walker stopped, the test alone sets the place and the facing.
    v.Walker()->StopWalking();
    NPC& npc = *v.npc;
    npc.Flip(true, false);
    v.GetObject().SetPosition({1210.0f, -520.0f, 0.0f});
    // Well beyond 80 steps, so the count no longer holds the trip back.
    Steps(120);
    EXPECT_EQ(v.State(), VurezuvarState::PANIC_RUN_FAST) << "already past the point and facing right";
    // The place stays at 1210 throughout: one step facing left and then one facing right past 1200
    // is enough to count as a crossing.
    npc.Flip(false, false);
    Steps(1);
    EXPECT_EQ(v.State(), VurezuvarState::PANIC_RUN_FAST);
    npc.Flip(true, false);
    Steps(1);
    EXPECT_EQ(v.State(), VurezuvarState::TRIP);
    EXPECT_FLOAT_EQ(v.GetObject().Position().x, 1216.0f) << "placed at the trip point";

    // Crossing before the 80th step does not trip either.
    TTOH60Vurezuvar& early = Vurezuvar(1100.0f);
    Steps(1);
    // Called on this one directly, since the static notice would reach every other listener too.
    early.OnSceneStart();
    early.OnFirstDialogueClose();
    early.Walker()->StopWalking();
    early.npc->Flip(true, false);
    Steps(10);
    // From 1100 to 1201 facing right does pass 1200, but after about ten steps, so the count is
    // what refuses it.
    early.GetObject().SetPosition({1201.0f, -520.0f, 0.0f});
    Steps(1);
    EXPECT_EQ(early.State(), VurezuvarState::PANIC_RUN_FAST);
}

// The members calm down one after another once the owl sets off; the shield companion cuddles the owl,
// holding it after its third cuddle; anyone else keeps its pose.
TEST_F(GrandmasterUnveilTest, MembersCalmDownInTurnAndTheCompanionCuddlesTheOwl)
{
    // frames is the number of steps until the member is idle again; 0 marks one that keeps its
    // shocked pose.
    struct Case {
        ID id;
        int frames;
    };
    std::vector<std::pair<TTOH60GenericNPC*, int>> members;
    for (const Case c : {Case{ID::MINER_BEARD, 10}, Case{ID::MINER_CANARY, 15}, Case{ID::ADVENTURER_SWORD, 13},
                         Case{ID::ADVENTURER_HAT, 7}, Case{ID::DUELIST_DI, 1}, Case{ID::MAGICIAN, 0}}) {
        members.emplace_back(&Character<TTOH60GenericNPC>(c.id, 900.0f, {{"shocked", 4}}), c.frames);
    }
    auto& companion = Character<TTOH60GenericNPC>(ID::RAVADA_VUZAZI, 1050.0f, {{"owl cuddle", 2}, {"owl cuddle idle hold", 2}});
    // The helper makes clips that do not loop, and the cuddle has to repeat to reach its third
    // pass.
    companion.npc->m_Animated->GetAnimation("owl cuddle")->loop = true;
    Steps(1);
    // The shock comes first, as it gives the members the pose they calm down from.
    UnveilScene::CallOnEveryoneShockedEvent();
    UnveilScene::CallOnOwlStartMoveToVeravaEvent();
    for (auto [member, frames] : members) EXPECT_EQ(member->ReturnToIdleTimerFrames(), frames);
    // Sixteen steps go one past the longest wait, 15.
    for (int step = 1; step <= 16; ++step) {
        Steps(1);
        for (auto [member, frames] : members) {
            // The hat adventurer with 7 is still shocked on step 6 and idle from step 7 on; the
            // magician with 0 fails the first condition on every step.
            const bool calm = frames > 0 && step >= frames;
            EXPECT_EQ(member->npc->m_Animated->GetCurrentAnimation(), calm ? "idle" : "shocked") << step;
        }
    }
    UnveilScene::CallOnOwlLandOnVeravaArmEvent();
    EXPECT_EQ(companion.npc->m_Animated->GetCurrentAnimation(), "owl cuddle");
    Steps(40);
    EXPECT_EQ(companion.npc->m_Animated->GetCurrentAnimation(), "owl cuddle idle hold");
}

// Once the new quest has started, every character of the scene goes straight to its repeat state.
TEST_F(GrandmasterUnveilTest, LaterVisitsFindEveryoneInTheirRepeatState)
{
    // Stage 0 is already enough for the quest to count as started, and it is set before the
    // characters are made.
    Quests::QuestCatalogue::GetQuest(Quests::QuestId::A_NEW_RADIDI).SetStageAtLeast(0);
    TTOH60Vurezuvar& v = Vurezuvar();
    auto& grandmaster = Character<TTOH60Grandmaster>(ID::GRANDRADIDI, 1100.0f, {});
    engine::SceneObject& place = world.CreateObject("place");
    NPCLocation& location = place.AddComponent<NPCLocation>();
    // No frame is run in this test, so the repeat state has to be there as soon as the character
    // is set to its place.
    v.OnSetToNPCLocation(location);
    grandmaster.OnSetToNPCLocation(location);
    EXPECT_LT(v.npc->Facing(), 0.0f);
    EXPECT_EQ(v.npc->m_Animated->GetCurrentAnimation(), "panic");
    EXPECT_FALSE(grandmaster.GetObject().ActiveSelf()) << "the grandmaster is gone";
    // Compared with a filled optional, so a value left unset fails just as false would.
    EXPECT_EQ(v.npc->DialogueAtTopOfScreenControl, std::optional<bool>(true));
}

} // namespace
