// The genie's confession in its lamp room: where the scene puts everyone, its frame-counted timeline
// (part 1 at step 50, the dark screen 39 steps after line 9, the box closed 239 after it, part 2 and the
// frog, the end), the hero's lock held to the end and released, the stage's confession flags, the
// companion's line reactions on its owl, the frog's hops, and a dialogue without its lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/confession/ANMConfession.hpp"
#include "hub/owl/Owl.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/ItemTable.hpp"
#include "items/Inventory.hpp"
#include "hub/owl/OwlInstall.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"

namespace {
using GSTATE = ANMConfessionGenieBehaviour::STATE;
using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;

// Holds a stage whose only level is the lamp room, with the hero already in it. A test calls
// MakeCast, then GiveDialogues, then BuildScene: GiveDialogues reaches through the genie pointer,
// which is null until MakeCast has run.
class ANMConfessionTest : public SessionTest {
protected:
    // Templates are registered before anything is instantiated from them: the hero is made a few
    // lines below, the owl later in MakeCast.
    ANMConfessionTest()
    {
        SaveManager::Initialize();
        StageController::Stage = 2;
        OwlInstall::RegisterTemplates();
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        room = &MakeLevel({0.0f, 0.0f}, "genie_lamp_room");
        // The error log expected when the cast is absent quotes this name, so the two strings have
        // to stay the same.
        room->m_LevelName = "genie_lamp_room";
        // A width of 40 goes with the room centre at x 320, which is 16 units per column. Changing
        // it moves the centre, and with it which way the companion faces in the first test.
        room->m_Width = 40;
        stage->levels = {room};
        stage->m_CurrentLevel = room;
        input = &world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
        Player::RegisterTemplate();
        hero = engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
        stage->m_Player = hero;
        // Far from both places the scene gives him, (140, -184) and (560, -184), so a hero who was
        // never moved fails the position checks.
        hero->GetObject().SetPosition({20.0f, -100.0f, 0.0f});
    }
    // Stage is static and outlives the fixture, so it is put back to 0 for whatever test runs
    // next.
    ~ANMConfessionTest() override { StageController::Stage = 0; }

    // The companion at x, its owl a child of it, and the genie somewhere in the room.
    void MakeCast(float companionX)
    {
        engine::SceneObject& c = world.CreateObject("companion");
        c.SetParent(&room->GetObject(), false);
        // Each call overwrites the companion, owl and genie pointers. A test that loops must
        // destroy the old cast through them before it calls this again.
        c.SetPosition({companionX, -200.0f, 0.0f});
        companion = &c.AddComponent<NPC>();
        companion->SetID(CHARACTER_ID::RAVADA_VUZAZI);
        companion->Init(room);
        engine::SceneObject& o = engine::Templates::Instantiate(std::string(Owl::kTemplateName), {}, &c);
        // Relative to the companion, so with the companion at x 100 the owl is at x 80, the value
        // the link test reads back.
        o.SetLocalPosition({-20.0f, 30.0f, 0.0f});
        owl = o.GetComponent<Owl>();
        owl->InitWithRavadaVuzazi(false, false, false);
        engine::SceneObject& g = world.CreateObject("genie");
        g.SetParent(&room->GetObject(), false);
        g.SetPosition({500.0f, -150.0f, 0.0f});
        genie = &g.AddComponent<Genie>();
        genieNpc = &g.AddComponent<NPC>();
        genieNpc->SetID(CHARACTER_ID::GENIE);
        genieNpc->Init(room);
    }

    // The genie's two dialogues, part 1 with `part1Lines` lines.
    ANMConfessionGenieBehaviour& GiveDialogues(int part1Lines)
    {
        // Line ids count from 1, so `part1Lines` of 9 includes the line that starts the dark
        // screen and 8 leaves it out. Part 2 has three lines in either case.
        auto& behaviour = genie->GetObject().AddComponent<ANMConfessionGenieBehaviour>();
        CharacterDialogue part1("anm_confession_part_1");
        for (int i = 1; i <= part1Lines; ++i)
            part1.m_Lines.emplace_back("ANM_GENIE_CONFESSION_PART_1_LINE_" + std::to_string(i), CHARACTER_ID::GENIE);
        CharacterDialogue part2("anm_confession_part_2");
        for (int i = 1; i <= 3; ++i)
            part2.m_Lines.emplace_back("ANM_GENIE_CONFESSION_PART_2_LINE_" + std::to_string(i), CHARACTER_ID::GENIE);
        behaviour.anmConfessionPart1Dialogue = part1;
        behaviour.anmConfessionPart2Dialogue = part2;
        return behaviour;
    }

    // Raises the line-start event directly, with no box on screen, so a test picks the exact step
    // on which a line begins.
    static void Line(const std::string& id) { DialogueBox::OnStartLineEvent().Invoke(id); }
    // Each frame lasts exactly one fixed step, which is what lets the tests state timings as whole
    // step counts.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) RunFrame(engine::Time::FixedDeltaTime());
    }
    // Asks for the lock under the scene's own key, not whether input is locked in general.
    bool Locked() const { return input->IsLockHeld(ANMNPCConfessionBehaviour::INPUT_KEY); }

    // Plain pointers to components that live on the world's objects; the fixture does not own
    // them, and destroying an object leaves its pointer dangling.
    StageController* stage = nullptr;
    Level* room = nullptr;
    PlayerInput* input = nullptr;
    Player* hero = nullptr;
    NPC* companion = nullptr;
    Owl* owl = nullptr;
    Genie* genie = nullptr;
    NPC* genieNpc = nullptr;
};

// With the companion at 100, left of the centre, it faces right and steps to 108, the hero stands
// at 140 and the genie at 240. At 600 the row is mirrored: 592, 560 and 460.
TEST_F(ANMConfessionTest, TheSceneLinesEveryoneUpFromTheCompanionsFacing)
{
    struct Case {
        float companionX;   // the room's centre is at 320
        float facing;
    };
    for (const Case c : {Case{100.0f, 1.0f}, Case{600.0f, -1.0f}}) {
        SCOPED_TRACE(c.companionX);
        MakeCast(c.companionX);
        ANMConfessionGenieBehaviour& behaviour = GiveDialogues(9);
        ASSERT_TRUE(ANMNPCConfessionBehaviour::BuildScene(*room));
        // The forward step is taken back off because the hero and the genie are placed from where
        // the companion stood before it.
        const float cx = companion->GetObject().Position().x - c.facing * 8.0f;   // it stepped 8 forward
        EXPECT_FLOAT_EQ(companion->Facing() >= 0.0f ? 1.0f : -1.0f, c.facing);
        EXPECT_FLOAT_EQ(hero->GetObject().Position().x, cx + c.facing * 40.0f);
        EXPECT_FLOAT_EQ(hero->GetObject().Position().y, -200.0f + 16.0f);
        EXPECT_EQ(hero->IsFacingRight(), c.facing > 0.0f);
        EXPECT_FLOAT_EQ(genie->GetObject().Position().x, cx + c.facing * 140.0f);
        EXPECT_FLOAT_EQ(genie->GetObject().Position().y, -200.0f);
        EXPECT_FALSE(genie->m_IsAllowedToHover);
        EXPECT_TRUE(Locked());
        EXPECT_TRUE(stage->IsGenieConfession);
        EXPECT_TRUE(stage->IsGenieConfessionEightHoursLater);
        EXPECT_FALSE(stage->CanPauseGame());
        // The state is already part 1 as soon as the scene is built, although the dialogue opens
        // only at step 50.
        EXPECT_EQ(behaviour.CurrentState(), GSTATE::DIALOGUE_PART_1);
        EXPECT_EQ(behaviour.ravadaVuzaziGoingRight, c.facing > 0.0f);
        behaviour.EndScene();
        EXPECT_FALSE(Locked());
        EXPECT_FALSE(stage->IsGenieConfession);
        engine::Destroy(&companion->GetObject());
        engine::Destroy(&genie->GetObject());
        // Gives the destroyed cast a frame to go before the next case builds its own.
        Step();
    }
}

// The hero's carried key is put away for the scene and comes back, at the hero, when it ends.
TEST_F(ANMConfessionTest, FollowItemsArePutAwayForTheSceneAndComeBackAfterIt)
{
    engine::SceneObject& invObject = world.CreateObject("Inventory Player 1");
    // The object stays inactive until the catalogue is set, so the inventory never becomes active
    // without one.
    invObject.SetActive(false);
    Inventory& inv = invObject.AddComponent<Inventory>();
    inv.SetCatalogue(ItemTable::LoadShipped());
    invObject.SetActive(true);
    ItemFollow::RegisterTemplates();
    engine::SceneObject* key = Inventory::SpawnKey("key_metal", {300.0f, -50.0f, 0.0f}, false);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(inv.PickUpFollowItem(*key->GetComponent<ItemFollow>()));
    // The handle shows that the key object still exists after the scene is built, before the raw
    // pointer is read: the key must be switched off, not destroyed.
    const engine::Handle<engine::SceneObject> keyHandle(key);
    MakeCast(100.0f);
    ANMConfessionGenieBehaviour& behaviour = GiveDialogues(9);
    ASSERT_TRUE(ANMNPCConfessionBehaviour::BuildScene(*room));
    ASSERT_TRUE(keyHandle.Get());
    EXPECT_FALSE(key->ActiveSelf());
    behaviour.EndScene();
    EXPECT_TRUE(key->ActiveSelf());
    const engine::Vec3 h = hero->GetObject().Position();
    const engine::Vec3 k = key->Position();
    // The key was spawned at (300, -50) and the hero now stands near (140, -184), about 294 apart
    // by this sum. Merely switching the key back on where it was spawned would fail.
    EXPECT_LT(std::abs(k.x - h.x) + std::abs(k.y - h.y), 64.0f);
}

TEST_F(ANMConfessionTest, TheTimelineCountsFromTheReturnAndFromLineNine)
{
    // Line 9 comes whenever the reader gets there: the dark screen follows 39 steps later and the
    // box is shut 239 steps after it, while part 1 always opened on the 50th step.
    for (const int line9At : {60, 300}) {
        SCOPED_TRACE(line9At);
        MakeCast(100.0f);
        ANMConfessionGenieBehaviour& b = GiveDialogues(9);
        ASSERT_TRUE(ANMNPCConfessionBehaviour::BuildScene(*room));
        ASSERT_NE(b.filterInstance, nullptr);
        ASSERT_NE(b.textInstance, nullptr);
        Step(49);
        EXPECT_EQ(b.stateTimerFrames, 49);
        Step(line9At - 49);
        Line("Dialogues/ANM_GENIE_CONFESSION_PART_1_LINE_9");
        // The count is 1 as soon as the line starts, before any step has run.
        EXPECT_EQ(b.filterActiveTimerFrames, 1);
        Step(38);
        EXPECT_FALSE(b.filterInstance->GetObject().ActiveSelf());
        Step();
        EXPECT_TRUE(b.filterInstance->GetObject().ActiveSelf());
        EXPECT_EQ(b.CurrentState(), GSTATE::DIALOGUE_PART_1);
        Step(199);
        EXPECT_EQ(b.CurrentState(), GSTATE::DIALOGUE_PART_1);
        Step();
        EXPECT_EQ(b.CurrentState(), GSTATE::FADE_HOLD);
        // The time-passing text at 15, part 2 and the frog at 165, part 2's state at 180.
        Step(14);
        // Steps since the hold began add up as 14 and 15 for the text, 164 and 165 for the frog,
        // 179 and 180 for the change of state.
        EXPECT_FALSE(b.textInstance->GetObject().ActiveSelf());
        Step();
        EXPECT_TRUE(b.textInstance->GetObject().ActiveSelf());
        Step(149);
        EXPECT_EQ(b.tadvoltInstance, nullptr);
        Step();
        engine::SceneObject* frog = b.tadvoltInstance;
        ASSERT_NE(frog, nullptr);
        EXPECT_FLOAT_EQ(frog->Position().x, genie->GetObject().Position().x + 12.0f);
        Step(14);
        EXPECT_EQ(b.CurrentState(), GSTATE::FADE_HOLD);
        Step();
        EXPECT_EQ(b.CurrentState(), GSTATE::DIALOGUE_PART_2);
        EXPECT_TRUE(Locked());
        // No box holds part 2 open: the genie rises and goes, and the scene ends once the screen is back.
        const float genieY = genie->GetObject().Position().y;
        Step();
        EXPECT_EQ(b.CurrentState(), GSTATE::CLOSE_FILTER);
        EXPECT_FLOAT_EQ(genie->GetObject().Position().y, genieY + 48.0f);
        EXPECT_TRUE(Locked());
        // The length of the closing fade is not fixed here, only capped at 200 steps; if the cap
        // runs out, the state check below fails.
        for (int i = 0; i < 200 && b.CurrentState() != GSTATE::STOPPED; ++i) Step();
        EXPECT_EQ(b.CurrentState(), GSTATE::STOPPED);
        EXPECT_FALSE(b.IsActive());
        EXPECT_FALSE(Locked());
        EXPECT_FALSE(stage->IsGenieConfessionEightHoursLater);
        engine::Destroy(&companion->GetObject());
        engine::Destroy(&genie->GetObject());
        if (frog) engine::Destroy(frog);
        Step();
    }
}

TEST_F(ANMConfessionTest, TheCompanionsOwlStartlesSleepsAndWakesOnItsLines)
{
    MakeCast(100.0f);
    GiveDialogues(9);
    ASSERT_TRUE(ANMNPCConfessionBehaviour::BuildScene(*room));
    auto* reactions = companion->GetObject().GetComponent<ANMConfessionRavadaVuzaziBehaviour>();
    // MakeCast does not add this component, yet it must be on the companion once the scene is
    // built.
    ASSERT_NE(reactions, nullptr);
    EXPECT_EQ(reactions->owl, owl);
    reactions->OnGenieKickLampReact();
    EXPECT_EQ(owl->State(), Owl::STATE::GENIE_CONFESSION_STARTLE);
    // Read before the line starts, because the line moves the companion too. From x 108 the owl
    // goes to 81 and the companion to 120, so both offsets are measured from the old place.
    const engine::Vec3 c = companion->GetObject().Position();
    // The id comes without the "Dialogues/" prefix used in the timeline test; the reactions are
    // expected to work with either form.
    Line("ANM_GENIE_CONFESSION_PART_2_LINE_1");
    EXPECT_EQ(owl->State(), Owl::STATE::GENIE_CONFESSION_SLEEP);
    EXPECT_FLOAT_EQ(owl->GetObject().Position().x, c.x - 27.0f);
    EXPECT_FLOAT_EQ(owl->GetObject().Position().y, c.y + 38.0f);
    EXPECT_FLOAT_EQ(companion->GetObject().Position().x, c.x + 12.0f);
    Line("ANM_GENIE_CONFESSION_PART_2_LINE_3");
    EXPECT_EQ(owl->State(), Owl::STATE::GENIE_CONFESSION_WAKE_UP);
}

TEST_F(ANMConfessionTest, WithoutItsLinesOrItsCastTheSceneEndsAndLetsTheHeroGo)
{
    {
        // The inner block ends this capture before the second one starts, so each check reads its
        // own log.
        engine::LogCapture log;
        EXPECT_FALSE(ANMNPCConfessionBehaviour::BuildScene(*room));
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie confession: no shield companion in 'genie_lamp_room'"));
        EXPECT_FALSE(Locked());
    }
    MakeCast(100.0f);
    ANMConfessionGenieBehaviour& b = GiveDialogues(8);   // no line 9: the screen would never darken
    engine::LogCapture log;
    // True even though the scene stops at once: the result does not tell whether the scene is
    // still running, so the state is checked separately.
    ASSERT_TRUE(ANMNPCConfessionBehaviour::BuildScene(*room));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie confession: the dialogue has no line \"ANM_GENIE_CONFESSION_PART_1_LINE_9\""));
    EXPECT_EQ(b.CurrentState(), GSTATE::STOPPED);
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(stage->IsGenieConfession);
}

// The frog runs alone here, with no cast and no scene, moved only by the line event. It prepares
// by the 10th step after its prompt and leaves the ground on the 20th.
TEST_F(ANMConfessionTest, TheFrogHopsTenStepsAfterItsPromptWithTheSmallJumpFirst)
{
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(ANMConfessionGenieBehaviour::kTadvoltTemplate));
        auto& frog = *object.GetComponent<ANMConfessionTadvolt>();
        frog.Init(right, {10.0f, -50.0f, 0.0f});
        EXPECT_FLOAT_EQ(frog.startY, -50.0f);
        // Facing right is the mirrored scale, a negative x.
        EXPECT_EQ(object.LocalScale().x < 0.0f, right);
        Line("ANM_GENIE_CONFESSION_PART_2_LINE_2");
        EXPECT_EQ(frog.jumpTimer, 40);
        StepFixed(10);
        EXPECT_EQ(frog.animated->GetCurrentAnimation(), "prepare jump");
        StepFixed(9);
        EXPECT_EQ(frog.jumpCount, 0);
        StepFixed();
        EXPECT_EQ(frog.jumpCount, 1);
        EXPECT_EQ(frog.animated->GetCurrentAnimation(), "jump");
        // The body has to stop being kinematic for the jump, so that physics carries it with the
        // velocity checked next.
        EXPECT_FALSE(frog.body->IsKinematic());
        EXPECT_FLOAT_EQ(frog.body->Velocity().x, right ? 25.0f : -25.0f);
        engine::Destroy(&object);
        StepFixed();
    }
}
} // namespace

namespace {
// The genie's lead-in reaches the companion's owl through the hub's answers: found by the companion
// in the level, switched off and on, sent to the hero, reset beside the companion.
TEST_F(ANMConfessionTest, TheGeniesOwlLinksFindTheCompanionsOwl)
{
    OwlInstall::InstallLinks();
    GenieLinks::Hooks& links = GenieLinks::Get();
    EXPECT_FALSE(links.hasRavadaVuzazi(*room));
    EXPECT_FLOAT_EQ(links.ravadaShocked(*room, {300.0f, 0.0f, 0.0f}).x, 300.0f);   // no owl: the lamp
    MakeCast(100.0f);
    EXPECT_TRUE(links.hasRavadaVuzazi(*room));
    links.setOwlActive(*room, false);
    EXPECT_FALSE(owl->GetObject().ActiveSelf());
    // The owl must be found again while it is switched off, or it could never be switched back on.
    links.setOwlActive(*room, true);
    EXPECT_TRUE(owl->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(links.owlPosition(*room).x, 80.0f);
    bool arrived = false;
    // The callback writes to a local by reference, so the wait below stays in the same scope. It
    // is capped at 400 steps, and a flight that never ends fails the check instead of hanging.
    links.owlToHero(*room, {80.0f, -120.0f, 0.0f}, [&arrived] { arrived = true; });
    for (int i = 0; i < 400 && !arrived; ++i) Step();
    EXPECT_TRUE(arrived);
    links.resetOwl(*room, {70.0f, -160.0f, 0.0f});
    EXPECT_EQ(owl->State(), Owl::STATE::WITH_RAVADA_VUZAZI);
    EXPECT_FLOAT_EQ(owl->GetObject().Position().x, 70.0f);
    // The installed links are shared beyond this test, so they are cleared at the end. A failed
    // EXPECT still gets here, but a failed ASSERT added above would return first and leave them in
    // place.
    GenieLinks::Reset();
}
} // namespace
