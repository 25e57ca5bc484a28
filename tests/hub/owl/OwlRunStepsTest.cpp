// The owl's questline steps in runs, on the shipped owl: the find-owl chest and its celebration loops,
// the chest shop, the cog machine's hover end and the capsule's links, the side-room lock (released on
// restart and with the owl), the screwdriver drop's timing and the genie-confession moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/owl/Owl.hpp"
#include "hub/owl/OwlInstall.hpp"
#include "hub/owl/OwlQuestRecord.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/ItemsLinks.hpp"
#include "items/capsule/CapsuleLinks.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"

namespace {
using STATE = Owl::STATE;
using MOVE = Owl::MOVE_STATE;

// Drives the shipped owl through its in-run quest scenes by building a bare session, putting the
// owl into a scene and advancing fixed steps until its state, animation or recorded progress
// changes. The fixture makes a stage, one room and a player input, and its helpers add the hero,
// dialogue box, inventory or side room when a test needs them. The owl reads much of its world
// from shared places (the stage, the story and capsule links, the quest record and static flags),
// so these must be set before the owl is created or stepped. The constructor therefore resets that
// shared state and the destructor puts back the links and title values it changed. Step counts in
// the tests are exact where a timer is under test and generous limits where only arrival matters.
class OwlRunStepsTest : public SessionTest {
protected:
    OwlRunStepsTest()
    {
        SaveManager::Initialize();
        // Title flag, stage number, quest record and owl flags are static and outlive a test, so
        // they are set afresh here; otherwise an earlier test's progress would decide which owl
        // appears.
        StageController::inTitleScreen = false;
        StageController::Stage = 1;
        OwlQuestRecord::Reset();
        Owl::ResetScrewdriverDrop();
        Owl::s_CanOwlPerformSideRoomAction = false;
        // The template has to be registered before MakeOwl can instantiate it by name, and the
        // links before a test calls the chest or capsule hooks.
        OwlInstall::RegisterTemplates();
        OwlInstall::InstallLinks();
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        // The room answers to "lvl_start", the name the find-owl condition asks for; a test that
        // needs another start room overwrites m_LevelName.
        room = &MakeLevel({0.0f, 0.0f}, "lvl_start");
        room->m_LevelName = "lvl_start";
        stage->levels = {room};
        stage->m_CurrentLevel = room;
        input = &world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    }
    ~OwlRunStepsTest() override
    {
        // The subquest hook is a static link holding a test's list, so it is cleared here rather
        // than left to answer for the next test.
        GeneratorLinks::StoryLink().isEnchantressSubquestActive = nullptr;
        CapsuleLinks::Reset();
        StageController::inTitleScreen = true;
        StageController::Stage = 0;
    }

    void SetActiveSubquests(std::vector<std::string> active)
    {
        GeneratorLinks::StoryLink().isEnchantressSubquestActive = nullptr;
        // The lambda captures the list by value, since the hook is called long after this function
        // has returned. An empty list makes it answer false for any subquest.
        GeneratorLinks::StoryLink().isEnchantressSubquestActive = [active](std::string_view subquest) {
            for (const std::string& s : active)
                if (s == subquest) return true;
            return false;
        };
    }

    Owl& MakeOwl(engine::Vec3 at = {100.0f, -100.0f, 0.0f})
    {
        // The owl is made as a child of the room, which is how the chest test finds it and how the
        // room's switching off reaches it.
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(Owl::kTemplateName), {}, &room->GetObject());
        object.SetPosition(at);
        Owl& owl = *object.GetComponent<Owl>();
        // InitInRun comes before the scene-specific call a test makes next, such as
        // OnCreateDynamically or InitOnCogMachine, so that those start from an owl that already
        // has its room.
        owl.InitInRun(room);
        return owl;
    }

    Player& MakeHero(engine::Vec3 at)
    {
        Player::RegisterTemplate();
        Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
        // The stage's m_Player is set by hand because nothing else here spawns a hero. A test that
        // skips this helper runs with no hero on the stage.
        stage->m_Player = &hero;
        hero.GetObject().SetPosition(at);
        return hero;
    }

    DialogueBox& MakeDialogueBox()
    {
        // Texts and characters are loaded before the box is built, so a dialogue opened later can
        // resolve its speakers and lines.
        engine::Localization::Reload();
        CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath)->Initialise();
        engine::SceneObject& canvas = world.CreateObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        DialogueBox& box = DialogueBox::Build(canvas);
        // An empty set of presses is reported on each poll, so a dialogue never advances by itself
        // and stays open until the test calls Close.
        box.m_InputSource = [] { return DialogueBox::Presses{}; };
        box.m_ControlTypeSource = [] { return PlayerInput::CONTROL_TYPE::KEYS; };
        return box;
    }

    Inventory& MakeInventory()
    {
        RelicCollectible::RegisterTemplate();
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        // The object is switched off while the component is added and given its item table, and on
        // again afterwards, so that activation happens with the catalogue already in place.
        o.SetActive(false);
        Inventory& inv = o.AddComponent<Inventory>();
        inv.SetCatalogue(ItemTable::LoadShipped());
        o.SetActive(true);
        return inv;
    }

    // The hero in the skeleton door's side room, the owl created for it waiting there (its door and the
    // screwdriver it carries out set up on the stage).
    Owl& OwlWaitingBehindTheSkeletonDoor()
    {
        Level& side = MakeLevel({-600.0f, 0.0f}, "lvl_side");
        // These fields mark the level as the skeleton key's side room; listing it in m_NextLevels
        // below ties it to the start room, from which the owl looks for it.
        side.m_IsSideRoom = true;
        side.m_FlippedX = true;
        side.m_SideRoomInfo.questID = "PROTECT_SKELETON_KEY";
        room->m_NextLevels = {&side};
        engine::SceneObject& door = world.CreateObject("door");
        door.SetParent(&room->GetObject(), false);
        // Door and relic must be on the stage before the owl is created, as OnCreateDynamically
        // needs the blockade to set up a side-room wait.
        stage->m_SideRoomBlockadeForOwl = &door;
        engine::SceneObject& relic = world.CreateObject("relic");
        relic.SetPosition({40.0f, -150.0f, 0.0f});
        stage->m_ScrewDriverRelicForOwl = &relic;
        Owl& leaver = MakeOwl();
        AppearInRunCondition condition;
        condition.conditionName = std::string(Owl::SKELETON_DOOR_WAIT);
        leaver.OnCreateDynamically(*room, condition);
        // The hero's level changes last, so the owl is created as if the hero were still outside.
        // Callers set m_CurrentLevel back to the start room when they are done.
        stage->m_CurrentLevel = &side;
        return leaver;
    }

    // Steps until the predicate holds; the steps taken, or -1 when it never held.
    template <typename F>
    int StepsUntil(F done, int limit)
    {
        // The predicate is tested before a step is taken, so a condition that already holds gives
        // 0. With a limit of 600 there are at most 600 steps and one last check after them, which
        // may return 600. Callers compare with GE 0, since -1 is the one failure value.
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            StepFixed();
        }
        return done() ? limit : -1;
    }

    // Plain pointers to objects made in the test world by the constructor; the fixture does not
    // delete them itself.
    StageController* stage = nullptr;
    Level* room = nullptr;
    PlayerInput* input = nullptr;
};

// Asks the owl's list of conditions which one holds in a given setting, then creates the start owl
// and asks again.
TEST_F(OwlRunStepsTest, TheAppearConditionsNeedTheirSubquestTheStartRoomAndTheFirstStage)
{
    struct Case {
        std::vector<std::string> subquests;
        int stageNumber;
        const char* levelName;
        const char* expected;   // the condition met, "" for none
    };
    // Neighbouring rows differ in one input: "find owl" is met on stage 1 in lvl_start, and fails
    // when just the stage becomes 2 or just the room becomes mushroom_vertical_1.
    const Case cases[] = {
        {{}, 1, "lvl_start", ""},
        {{"find owl"}, 1, "lvl_start", "owl find owl start"},
        {{"find owl"}, 2, "lvl_start", ""},
        {{"find owl"}, 1, "mushroom_vertical_1", ""},
        {{"destroy drill machine"}, 1, "castle_start", "owl destroy drill machine start"},
        // The side-room waits need the stage's door or wall for the owl.
        {{"blow up wall"}, 1, "lvl_start", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelName);
        SetActiveSubquests(c.subquests);
        StageController::Stage = c.stageNumber;
        room->m_LevelName = c.levelName;
        std::string met;
        for (const AppearInRunCondition& condition : Owl::GetAppearInRunConditions(*room)) {
            EXPECT_FALSE(condition.onceOnly);
            // The first condition that holds wins, as met.empty() stops later predicates from
            // being called. If none holds, met stays empty and matches the "" rows.
            if (met.empty() && condition.appearCondition()) met = condition.conditionName;
        }
        EXPECT_EQ(met, c.expected);
    }
    // Once flown off in this run, the start owl does not come back.
    SetActiveSubquests({"find owl"});
    StageController::Stage = 1;
    room->m_LevelName = "lvl_start";
    Owl& owl = MakeOwl();
    // Entry 0 of the list is the find-owl start condition; other tests in this file rely on the
    // same order and take entry 1 for the skeleton door.
    owl.OnCreateDynamically(*room, Owl::GetAppearInRunConditions(*room)[0]);
    EXPECT_EQ(owl.State(), STATE::FIND_OWL_WAIT_FOR_PLAYER);
    // MakeOwl put it at (100, -100), so these values show that the creation call moved it to its
    // own waiting spot.
    EXPECT_FLOAT_EQ(owl.GetObject().Position().x, 200.0f);
    EXPECT_FLOAT_EQ(owl.GetObject().Position().y, -260.0f);
    // No step has run since the creation, and subquest, stage and room still fit, so creating the
    // owl is by itself enough to turn the condition off.
    EXPECT_FALSE(Owl::GetAppearInRunConditions(*room)[0].appearCondition());
}

TEST_F(OwlRunStepsTest, TheFindOwlChestHidesTheOwlAndEachFindAddsALoop)
{
    // The chest's link puts the owl 38 above the chest; the chest's opening startles it out.
    engine::SceneObject& chest = world.CreateObject("chest");
    chest.SetParent(&room->GetObject(), false);
    chest.SetPosition({64.0f, -96.0f, 0.0f});
    // The two rounds share one quest record on purpose: the count carries over, so the second find
    // must give 2 and two loops.
    for (int find = 1; find <= 2; ++find) {
        SCOPED_TRACE(find);
        // The link returns the action to run when the chest opens. The ASSERT matters because
        // calling an empty std::function would throw.
        std::function<void()> onOpen = PickupStoryLinks::Get().perchOwlOnChest(chest, room, 4, 6);
        ASSERT_TRUE(onOpen);
        Owl* owl = nullptr;
        for (Owl* o : room->GetObject().GetComponentsInChildren<Owl>()) {
            // The owl of the first round may still be flying under the same room, so the newly
            // perched one is picked out by its idle state.
            if (o->State() == STATE::FIND_OWL_IDLE) owl = o;
        }
        ASSERT_NE(owl, nullptr);
        // The height is worked out from the chest: -96 + 38 = -58.
        EXPECT_FLOAT_EQ(owl->GetObject().Position().y, -96.0f + 38.0f);
        EXPECT_FALSE(owl->CanBlink());
        onOpen();
        EXPECT_EQ(OwlQuestRecord::Run().findOwlCount, find);
        EXPECT_TRUE(OwlQuestRecord::IsSubquestComplete("find owl"));
        EXPECT_EQ(owl->State(), STATE::FIND_OWL_FLY_AWAY);
        EXPECT_EQ(owl->MoveState(), MOVE::LOOP_DE_LOOP);
        EXPECT_EQ(owl->LoopDeLoopTotalLoops(), find);
        EXPECT_FALSE(owl->IsHittable());
        // Opened again (or hit) away from its chest: nothing more is found.
        owl->OnChestOpen();
        EXPECT_EQ(OwlQuestRecord::Run().findOwlCount, find);
    }
}

TEST_F(OwlRunStepsTest, TheChestShopOwlLeavesOnlyOnceTheCogOnAStringIsBought)
{
    Player& hero = MakeHero({0.0f, -200.0f, 0.0f});
    Owl& owl = MakeOwl();
    owl.InitInDidarodShop();
    EXPECT_EQ(owl.State(), STATE::BREAK_COG_MACHINE_HOVER_DIDAROD);
    EXPECT_EQ(owl.MoveState(), MOVE::FIGURE_OF_EIGHT);
    // Shut without buying: it keeps hovering.
    owl.OnCloseDidarodShop();
    // Twenty steps pass so that a departure merely delayed by a few steps would show up too.
    StepFixed(20);
    EXPECT_EQ(owl.State(), STATE::BREAK_COG_MACHINE_HOVER_DIDAROD);
    EXPECT_FALSE(OwlQuestRecord::Run().hasBoughtCogOnString);
    // A purchase is simulated by putting the item in the hero's temporary items, where closing the
    // shop looks for it. The same close call then has the opposite result.
    HeroItemBuffs::Ensure(hero).m_TempItems.push_back(std::string(Owl::kCogString));
    owl.OnCloseDidarodShop();
    EXPECT_EQ(owl.State(), STATE::BREAK_COG_MACHINE_HOVER_DIDAROD_LEAVE);
    EXPECT_TRUE(OwlQuestRecord::Run().hasBoughtCogOnString);
    // Three happy loops, the thumbs up, then off the bottom.
    EXPECT_GE(StepsUntil([&] { return owl.MoveState() == MOVE::CONTINUE_MOVING_AND_REMOVE_OFFSCREEN || owl.MoveState() == MOVE::MOVE_TO_TARGET; }, 600), 0);
}

TEST_F(OwlRunStepsTest, TheCogMachineHoverEndsAfterBothTheHundredStepsAndTheAwardEnd)
{
    struct Case {
        int awardEndAt;      // steps into the hover
        int returnAtLeast;   // the return starts no sooner
    };
    // The return comes at the later of step 100 and the award's end: an end at 10 or 99 still
    // waits for 100, while an end at 150 holds the owl until 150.
    const Case cases[] = {{10, 100}, {99, 100}, {150, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awardEndAt);
        Owl& owl = MakeOwl();
        owl.InitOnCogMachine(nullptr, "Default", 3);
        EXPECT_TRUE(owl.IsSittingOnCogMachine());
        EXPECT_FALSE(owl.IsHittable());
        owl.OnComboCuirassAwardStart();
        EXPECT_EQ(owl.State(), STATE::BREAK_COG_MACHINE_HOVER_COG_MACHINE);
        int called = 0;
        int returnedAt = -1;
        // The loop stops at the first step that looks like the return. The limit of 400 leaves
        // returnedAt at -1 if the owl never comes back, which the GE check then reports.
        for (int step = 1; step <= 400 && returnedAt < 0; ++step) {
            StepFixed();
            // The award's end is signalled after the step has run, so the owl may react to it one
            // step later. This is why the upper bound below allows one extra step.
            if (step == c.awardEndAt) owl.OnComboCuirassAwardEnd([&called] { ++called; });
            // A zero hover timer together with a move to a target marks the flight back. Step 1 is
            // left out because the timer can still be zero there with the hover just beginning.
            if (owl.HoverCogMachineTimer() == 0 && owl.MoveState() == MOVE::MOVE_TO_TARGET && step > 1) returnedAt = step;
        }
        EXPECT_GE(returnedAt, c.returnAtLeast);
        EXPECT_LE(returnedAt, c.returnAtLeast + 1);
        // Landed with a hop, seated again, and the capsule's callback ran once.
        EXPECT_GE(StepsUntil([&] { return called > 0; }, 600), 0);
        EXPECT_EQ(called, 1);
        EXPECT_TRUE(owl.IsSittingOnCogMachine());
        // The callback refers to the local counter, so the owl is removed within the same round,
        // before that counter goes out of scope.
        engine::Destroy(&owl.GetObject());
        StepFixed();
    }
}

TEST_F(OwlRunStepsTest, TheCapsuleSeatsAnOwlOnlyOnTheFirstStageOfTheCogMachineSubquest)
{
    struct Case {
        bool subquest;
        int stageNumber;
        bool seated;
    };
    // Subquest and stage are both required: the first row lacks the subquest, the second has the
    // wrong stage, and only the third seats an owl.
    for (const Case c : {Case{false, 1, false}, Case{true, 2, false}, Case{true, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.subquest << " stage " << c.stageNumber);
        SetActiveSubquests(c.subquest ? std::vector<std::string>{"break cog machine"} : std::vector<std::string>{});
        StageController::Stage = c.stageNumber;
        RidurCapsule& capsule = world.CreateObject("capsule").AddComponent<RidurCapsule>();
        CapsuleLinks::Get().seatOwl(capsule, *room);
        EXPECT_EQ(CapsuleLinks::Get().owlOnMachine(capsule), c.seated);
        EXPECT_EQ(CapsuleLinks::Get().owlSeated(capsule), c.seated);
        // The sad reaction waits for the owl's "cog sad"; without an owl it ends at once.
        bool ended = false;
        CapsuleLinks::Get().owlSadReaction(capsule, [&ended] { ended = true; });
        // Read straight after the call, with no step between: an empty capsule must already have
        // run the callback, a seated owl must not.
        EXPECT_EQ(ended, !c.seated);
        if (c.seated) {
            EXPECT_GE(StepsUntil([&] { return ended; }, 200), 0);
            EXPECT_FALSE(CapsuleLinks::Get().owlOnMachine(capsule));   // flying off
        }
        // Capsule and owl scenes are kept apart per row; the step after Destroy lets the removal
        // take effect.
        engine::Destroy(&capsule.GetObject());
        StepFixed();
    }
}

TEST_F(OwlRunStepsTest, CatchingTheCogOnAStringUsesItUpAndBreaksTheMachine)
{
    Player& hero = MakeHero({0.0f, -200.0f, 0.0f});
    // Two cogs and an unrelated item show that one catch removes exactly one cog: {"A", cog, cog}
    // becomes {"A", cog}.
    HeroItemBuffs::Ensure(hero).m_TempItems = {"A", std::string(Owl::kCogString), std::string(Owl::kCogString)};
    SetActiveSubquests({"break cog machine"});
    RidurCapsule& capsule = world.CreateObject("capsule").AddComponent<RidurCapsule>();
    CapsuleLinks::Get().seatOwl(capsule, *room);
    Owl* owl = Owl::CogMachineOwl(capsule);
    ASSERT_NE(owl, nullptr);
    CapsuleLinks::Get().owlCatchStringCog(capsule);
    // The record and the item are checked before any step, so both change at the catch itself and
    // do not wait for the smash animation.
    EXPECT_TRUE(OwlQuestRecord::Run().hasBrokenCogMachine);
    EXPECT_EQ(HeroItemBuffs::Of(&hero)->m_TempItems, (std::vector<std::string>{"A", std::string(Owl::kCogString)}));
    // Catch, smash into, smash, smash out: then it flies off happy.
    std::vector<std::string> seen;
    // The predicate also does the recording. It runs once before each step and notes an animation
    // only when it differs from the last, and it records before testing the state, so the final
    // "fly happy" is included.
    EXPECT_GE(StepsUntil([&] {
        if (seen.empty() || seen.back() != owl->CurrentAnimation()) seen.push_back(owl->CurrentAnimation());
        return owl->State() == STATE::BREAK_COG_MACHINE_FLY_OFF_COG_MACHINE;
    }, 400), 0);
    const std::vector<std::string> expected = {"cog catch", "cog smash into", "cog smash", "cog smash out", "fly happy"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(owl->CurMoveAnim(), Owl::MOVE_ANIM::FLY_HAPPY);
}

TEST_F(OwlRunStepsTest, TheSideRoomLockIsTakenInTheRoomAndReleasedOnRestartAndWithTheOwl)
{
    Level& sideRoom = MakeLevel({400.0f, -100.0f}, "hive_owl_rooms_2");
    sideRoom.m_IsSideRoom = true;
    // A flipped side room lies on the left, which the checks below confirm; the owl then waits on
    // the other side of the door.
    sideRoom.m_FlippedX = true;
    sideRoom.m_SideRoomInfo.questID = "PROTECT_SKELETON_KEY";
    room->m_NextLevels = {&sideRoom};
    engine::SceneObject& door = world.CreateObject("door");
    door.SetParent(&room->GetObject(), false);
    door.SetLocalPosition({300.0f, -120.0f, 0.0f});
    stage->m_SideRoomBlockadeForOwl = engine::Handle<engine::SceneObject>(&door);
    // The condition needs the active subquest as well as the room's own quest ID, set just below.
    SetActiveSubquests({"protect skeleton key"});
    room->m_SideRoomInfo.questID = "PROTECT_SKELETON_KEY";

    // The same entry is played twice, as the lock has two separate ways of being released and a
    // leak in either would leave the hero unable to move.
    for (const bool byRestart : {true, false}) {
        SCOPED_TRACE(byRestart ? "restart" : "owl destroyed");
        // The first round ends with the hero in the side room, so he is put back in the start room
        // before the next owl is created.
        stage->m_CurrentLevel = room;
        Owl& owl = MakeOwl();
        owl.OnCreateDynamically(*room, Owl::GetAppearInRunConditions(*room)[1]);
        EXPECT_EQ(owl.State(), STATE::SIDE_ROOM_WAIT_OUTSIDE_DOOR);
        EXPECT_EQ(owl.SideRoom(), &sideRoom);
        EXPECT_TRUE(owl.SideRoomOnLeftSide());
        // The waiting spot is measured from the door: 300 + 96 = 396 across and -120 + 32 = -88
        // up.
        EXPECT_FLOAT_EQ(owl.GetObject().LocalPosition().x, 300.0f + 96.0f);
        EXPECT_FLOAT_EQ(owl.GetObject().LocalPosition().y, -120.0f + 32.0f);
        // While the hero is still outside, waiting alone must not take the lock.
        StepFixed(5);
        EXPECT_FALSE(input->IsLockHeld(Owl::kEnterSideRoomLock));
        // The hero already in the side room: the owl enters at once, with the door closed.
        stage->m_CurrentLevel = &sideRoom;
        StepFixed();
        EXPECT_TRUE(input->IsLockHeld(Owl::kEnterSideRoomLock));
        EXPECT_EQ(owl.State(), STATE::SIDE_ROOM_ENTER_ROOM);
        if (byRestart) {
            // With false the reset drops the owl's lock along with the others; with true, in the
            // other branch, this lock survives.
            input->ResetDisableEvents(false);
            EXPECT_FALSE(input->IsLockHeld(Owl::kEnterSideRoomLock));
            engine::Destroy(&owl.GetObject());
        } else {
            // A stage change keeps it; the owl's end lets it go.
            input->ResetDisableEvents(true);
            EXPECT_TRUE(input->IsLockHeld(Owl::kEnterSideRoomLock));
            engine::Destroy(&owl.GetObject());
            // The release belongs to the owl's destruction, which needs a step to be carried out,
            // so the lock is read after it.
            StepFixed();
            EXPECT_FALSE(input->IsLockHeld(Owl::kEnterSideRoomLock));
        }
        StepFixed();
    }
}

TEST_F(OwlRunStepsTest, ASideRoomOwlWithoutItsSideRoomIsLoggedAndRemoved)
{
    // The wall is supplied but the room has no next levels, so it is the missing side room that
    // makes the setup fail.
    engine::SceneObject& wall = world.CreateObject("wall");
    stage->m_SideRoomBlockadeForOwl = engine::Handle<engine::SceneObject>(&wall);
    Owl& owl = MakeOwl();
    // The handle reads null once the object is destroyed, which lets the test see the removal
    // without touching a dead reference.
    const engine::Handle<Owl> handle(&owl);
    AppearInRunCondition condition;
    condition.conditionName = std::string(Owl::BOMBABLE_WALL_WAIT);
    // The capture has to exist before the creation call, because the error is logged during that
    // call.
    engine::LogCapture log;
    owl.OnCreateDynamically(*room, condition);
    StepFixed();
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "owl: no side room (or no blockade) after 'lvl_start'"));
}

TEST_F(OwlRunStepsTest, TheScrewdriverDialogueWaitsForTheNoticeThenTwentyFiveStepsAndTheHeroWaitsFortyNineMore)
{
    DialogueBox& box = MakeDialogueBox();
    MakeInventory();
    Player& hero = MakeHero({300.0f, -100.0f, 0.0f});
    (void)hero;
    Owl& owl = MakeOwl();
    const engine::Handle<Owl> handle(&owl);
    AppearInRunCondition condition;
    condition.conditionName = std::string(Owl::DESTROY_RIDUR_MACHINE_START);
    static_cast<NPC&>(owl).OnCreateDynamically(*room, condition);
    EXPECT_EQ(owl.State(), STATE::DROP_SCREWDRIVER_WAIT);
    // True before the handover and false after it, so the drill scene's start depends on
    // hasOwlGivenScrewdriver being recorded.
    EXPECT_TRUE(Owl::DrillSceneStartsHere());
    ASSERT_EQ(owl.Dialogues().size(), 1u);
    // The hero far below the drop point: the owl enters, drops, celebrates and comes to talk.
    ASSERT_GE(StepsUntil([&] { return owl.State() == STATE::DROP_SCREWDRIVER_DIALOGUE; }, 2000), 0);
    EXPECT_TRUE(OwlQuestRecord::Run().hasOwlGivenScrewdriver);
    EXPECT_FALSE(Owl::DrillSceneStartsHere());
    // The screwdriver it let fall lies in the room as the omega driver.
    const engine::SceneObject* dropped = stage->m_ScrewDriverRelicForOwl.Get();
    ASSERT_NE(dropped, nullptr);
    const RelicCollectible* relic = dropped->GetComponent<RelicCollectible>();
    // Both the component and its item are required here, as the next lines dereference them.
    ASSERT_TRUE(relic && relic->Item());
    EXPECT_EQ(relic->Item()->m_ID, "MAGIC_SCREWDRIVER");
    EXPECT_EQ(relic->Type(), RelicCollectible::RelicPickupType::Body);
    // Sixty steps is well beyond the 25-step delay, so a timer that ignored the open notice would
    // already have started the talk.
    StepFixed(60);
    EXPECT_EQ(owl.DropScrewdriverDialogueTimer(), 0);   // the notice is still up
    EXPECT_FALSE(box.IsActive());
    Owl::OnCloseOmegaDriverDescription();
    // The count begins when the notice closes: after 24 steps the box is still shut, and step 25
    // opens it.
    StepFixed(24);
    EXPECT_EQ(owl.DropScrewdriverDialogueTimer(), 24);
    EXPECT_FALSE(box.IsActive());
    StepFixed();
    EXPECT_EQ(owl.DropScrewdriverDialogueTimer(), 25);
    // The owl speaks first, the hero answers.
    ASSERT_TRUE(box.IsActive());
    std::vector<std::string> speakers;
    for (const CharacterDialogue::LINE& line : box.CurrentDialogue().m_Lines) speakers.push_back(line.speakerID);
    EXPECT_EQ(speakers, (std::vector<std::string>{"OWL", "DELVAR", "OWL"}));
    // Its dialogue closing: off below, and the hero's tunnel lock goes 49 steps later.
    input->DisableInput(std::string(Player::kTunnelLock));
    box.Close();
    EXPECT_EQ(owl.State(), STATE::DROP_SCREWDRIVER_LEAVE);
    // Removal is held back while the hero is still locked. If the owl were removed on leaving the
    // screen first, nothing would be left to count the remaining steps and free him.
    EXPECT_FALSE(owl.m_ContinueMovingAndRemoveOffscreenAllowRemove);
    // 48 steps leave the lock in place and the 49th releases it and allows the removal together.
    StepFixed(48);
    EXPECT_TRUE(input->IsLockHeld(Player::kTunnelLock));
    ASSERT_NE(handle.Get(), nullptr);
    StepFixed();
    EXPECT_FALSE(input->IsLockHeld(Player::kTunnelLock));
    EXPECT_TRUE(owl.m_ContinueMovingAndRemoveOffscreenAllowRemove);
}

TEST_F(OwlRunStepsTest, WithoutItsDialogueTheScrewdriverOwlStillLeavesAndFreesTheHero)
{
    MakeDialogueBox();
    Player& hero = MakeHero({300.0f, -100.0f, 0.0f});
    (void)hero;
    Owl& owl = MakeOwl();
    // The dialogue is taken away before creation, since that is when the owl looks for it and logs
    // the error.
    owl.m_DestroyRidurMachineStart.reset();
    AppearInRunCondition condition;
    condition.conditionName = std::string(Owl::DESTROY_RIDUR_MACHINE_START);
    engine::LogCapture log;
    static_cast<NPC&>(owl).OnCreateDynamically(*room, condition);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "owl: no screwdriver-drop dialogue"));
    ASSERT_GE(StepsUntil([&] { return owl.State() == STATE::DROP_SCREWDRIVER_DIALOGUE; }, 2000), 0);
    input->DisableInput(std::string(Player::kTunnelLock));
    Owl::OnCloseOmegaDriverDescription();
    // The delay after the notice stays at 25 steps, but with nothing to say the owl goes straight
    // to leaving. The 49 steps to the hero's release then follow as usual, 74 in all.
    StepFixed(25);
    EXPECT_EQ(owl.State(), STATE::DROP_SCREWDRIVER_LEAVE);
    StepFixed(49);
    EXPECT_FALSE(input->IsLockHeld(Player::kTunnelLock));
}

// Owls that fly off downwards keep going and are gone once below the screen.
TEST_F(OwlRunStepsTest, TheStartOfRunOwlAndTheSkeletonRoomOwlAreRemovedBelowTheScreen)
{
    engine::SceneObject& cameraObject = world.CreateObject("camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    SetActiveSubquests({"find owl"});
    Owl& finder = MakeOwl();
    const engine::Handle<Owl> findHandle(&finder);
    // Creation moves the owl to its fixed spot, so its place within the camera's view has to be
    // set afterwards.
    finder.OnCreateDynamically(*room, Owl::GetAppearInRunConditions(*room)[0]);
    // The camera holds still without a hero: the owl starts within its view.
    finder.GetObject().SetPosition({200.0f, camera.GetScreenBottom() + 40.0f, 0.0f});
    // The owl may be gone by the time it is looked at, so the handle is tested before it is
    // followed.
    ASSERT_GE(StepsUntil([&] { return !findHandle.Get() || findHandle->MoveState() == MOVE::CONTINUE_MOVING_AND_REMOVE_OFFSCREEN; }, 1000), 0);
    if (Owl* o = findHandle.Get()) {
        EXPECT_LT(o->CurMoveDir().y, 0.0f);
    }
    ASSERT_GE(StepsUntil([&] { return !findHandle.Get(); }, 1000), 0);

    // The skeleton door's owl, away with the screwdriver.
    Owl& leaver = OwlWaitingBehindTheSkeletonDoor();
    const engine::Handle<Owl> leaveHandle(&leaver);
    ASSERT_GE(StepsUntil([&] { return leaver.State() == STATE::SIDE_ROOM_WAIT_FOR_PLAYER; }, 1000), 0);
    // With no questline created in this test, the static flag serves as the cue for the owl to
    // act.
    Owl::s_CanOwlPerformSideRoomAction = true;
    // Two waits in a row: first the departure with the screwdriver, then the removal. From here on
    // only the handle is used, as the reference may no longer be valid.
    ASSERT_GE(StepsUntil([&] { return OwlQuestRecord::Run().hasOwlFlownOffWithScrewdriver || !leaveHandle.Get(); }, 2000), 0);
    ASSERT_GE(StepsUntil([&] { return !leaveHandle.Get(); }, 3000), 0);
    stage->m_CurrentLevel = room;
}

// The companion's word that the owl may act in the side room comes through the run's questline, or,
// without one, the owl's own flag: either sends the skeleton door's owl off with the screwdriver, once.
TEST_F(OwlRunStepsTest, TheSideRoomCueComesFromTheQuestlineOrTheOwlsOwnFlag)
{
    for (const bool throughQuestline : {true, false}) {
        SCOPED_TRACE(throughQuestline ? "the questline's flag" : "the owl's flag");
        // Record and flag are cleared per round; the first round's departure would otherwise
        // satisfy the wait of the second at once.
        OwlQuestRecord::Reset();
        Owl::s_CanOwlPerformSideRoomAction = false;
        EnchantressQuest* quest = throughQuestline ? &EnchantressQuest::Create(false) : nullptr;
        Owl& leaver = OwlWaitingBehindTheSkeletonDoor();
        const engine::Handle<Owl> handle(&leaver);
        ASSERT_GE(StepsUntil([&] { return leaver.State() == STATE::SIDE_ROOM_WAIT_FOR_PLAYER; }, 1000), 0);
        // The pause shows that reaching the waiting state does not itself start the departure.
        StepFixed(20);
        EXPECT_EQ(leaver.State(), STATE::SIDE_ROOM_WAIT_FOR_PLAYER) << "no cue yet: it waits";
        if (quest) {
            quest->m_CanOwlPerformSideRoomAction = true;
        } else {
            Owl::s_CanOwlPerformSideRoomAction = true;
        }
        const int steps = StepsUntil([&] { return OwlQuestRecord::Run().hasOwlFlownOffWithScrewdriver || !handle.Get(); }, 2000);
        ASSERT_GE(steps, 0);
        // The wait above also ends if the owl merely disappears, so the record is checked to tell
        // the two apart.
        EXPECT_TRUE(OwlQuestRecord::Run().hasOwlFlownOffWithScrewdriver) << "away with the screwdriver after " << steps;
        // The cue is used up when the owl acts on it; left set, it would send off the next waiting
        // owl without a new word.
        EXPECT_FALSE(Owl::s_CanOwlPerformSideRoomAction);
        if (quest) {
            EXPECT_FALSE(quest->m_CanOwlPerformSideRoomAction) << "taken once";
        }
        // By now the owl may have removed itself, so it is destroyed only if the handle still
        // finds it.
        if (Owl* owl = handle.Get()) engine::Destroy(&owl->GetObject());
        StepFixed();
        stage->m_CurrentLevel = room;
    }
    OwlQuestRecord::Reset();
}

// Its level switched off, the owl holds still and cannot be struck; switched on, it goes on. The owl
// bound for its side room keeps flying while the hero is in there, or the hero would wait locked.
TEST_F(OwlRunStepsTest, ASwitchedOffOwlHoldsStillUnlessTheHeroIsInItsSideRoom)
{
    Owl& owl = MakeOwl();
    StepFixed();   // its reset part has joined the room
    // A downward flight gives the pause something to stop: the height must stay the same while the
    // room is off and drop again once it is on.
    owl.StartMove(owl.GetObject().Position() + engine::Vec3{0.0f, -200.0f, 0.0f}, Owl::MOVE_ANIM::FLY, nullptr, MOVE::NONE,
                  nullptr);
    StepFixed(3);
    room->Deactivate();
    EXPECT_TRUE(owl.IsPaused());
    EXPECT_FALSE(owl.IsHittable());
    const float y = owl.GetObject().Position().y;
    StepFixed(10);
    EXPECT_FLOAT_EQ(owl.GetObject().Position().y, y);
    room->Activate(0);
    EXPECT_FALSE(owl.IsPaused());
    EXPECT_TRUE(owl.IsHittable());
    StepFixed(3);
    EXPECT_LT(owl.GetObject().Position().y, y);
    // A reset leaves it where it is.
    const engine::Vec3 at = owl.GetObject().Position();
    room->Reset();
    EXPECT_FLOAT_EQ(owl.GetObject().Position().y, at.y);
    // The first owl is removed before the side-room part, so that the room's switching off
    // concerns just the guide.
    engine::Destroy(&owl.GetObject());
    StepFixed();

    Level& sideRoom = MakeLevel({400.0f, -100.0f}, "hive_owl_rooms_2");
    sideRoom.m_IsSideRoom = true;
    sideRoom.m_SideRoomInfo.questID = "PROTECT_SKELETON_KEY";
    room->m_NextLevels = {&sideRoom};
    engine::SceneObject& door = world.CreateObject("door");
    door.SetParent(&room->GetObject(), false);
    stage->m_SideRoomBlockadeForOwl = engine::Handle<engine::SceneObject>(&door);
    Owl& guide = MakeOwl();
    AppearInRunCondition condition;
    condition.conditionName = std::string(Owl::SKELETON_DOOR_WAIT);
    guide.OnCreateDynamically(*room, condition);
    StepFixed();
    // The hero's level changes before the start room is switched off, which is the order that
    // makes the guide an exception to the pause.
    stage->m_CurrentLevel = &sideRoom;
    room->Deactivate();
    StepFixed();
    EXPECT_EQ(guide.State(), STATE::SIDE_ROOM_ENTER_ROOM);
    const float x = guide.GetObject().Position().x;
    StepFixed(10);
    // This side room is not flipped, so the way in leads to the right and x must grow although the
    // owl's own room is off.
    EXPECT_GT(guide.GetObject().Position().x, x);
    stage->m_CurrentLevel = room;
}

// Both durations are checked on their last step and the one before it, so a timer that is off by
// one fails.
TEST_F(OwlRunStepsTest, TheConfessionStartleLastsNinetyStepsAndTheWakeUpTwentyFive)
{
    Owl& owl = MakeOwl();
    owl.InitWithRavadaVuzazi(false, false, true);
    EXPECT_EQ(owl.State(), STATE::WITH_RAVADA_VUZAZI);
    EXPECT_EQ(owl.CurMoveAnim(), Owl::MOVE_ANIM::FLY_HAPPY);
    owl.GenieConfession_Startle();
    EXPECT_EQ(owl.CurrentAnimation(), std::string(Owl::ANIM_FLY_STARTLE_LOOP));
    // After 89 steps the startle still holds; the 90th returns the owl to its former state.
    StepFixed(89);
    EXPECT_EQ(owl.State(), STATE::GENIE_CONFESSION_STARTLE);
    StepFixed();
    EXPECT_EQ(owl.State(), STATE::WITH_RAVADA_VUZAZI);

    owl.GenieConfession_Sleep({50.0f, -60.0f, 0.0f});
    EXPECT_EQ(owl.State(), STATE::GENIE_CONFESSION_SLEEP);
    EXPECT_FALSE(owl.CanBlink());
    // Ten steps asleep must leave it where it was put, with x still at 50.
    StepFixed(10);
    EXPECT_FLOAT_EQ(owl.GetObject().Position().x, 50.0f);
    owl.GenieConfession_WakeUp({90.0f, -50.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(owl.CanBlink());
    // The wake-up keeps the owl in place for 24 steps and starts the flight on the 25th.
    StepFixed(24);
    EXPECT_EQ(owl.MoveState(), MOVE::NONE);
    StepFixed();
    EXPECT_EQ(owl.MoveState(), MOVE::MOVE_TO_TARGET);
    ASSERT_GE(StepsUntil([&] { return owl.State() == STATE::WITH_RAVADA_VUZAZI; }, 600), 0);
}
} // namespace
