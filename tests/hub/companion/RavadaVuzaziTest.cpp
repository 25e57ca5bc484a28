// The shield companion on its shipped template: unlocking, the eleven run appearances, the landing
// reactions and their refill, the dialogue it picks and what closing each line does, the well prompt,
// the campfire seat, and both exits from a sacrifice room.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/EffectTemplates.hpp"
#include "hub/HubInstall.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/companion/RavadaVuzazi.hpp"
#include "hub/owl/Owl.hpp"
#include "hub/owl/OwlInstall.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/questline/ISacrificeAltar.hpp"
#include "story/questline/Altar.hpp"
#include "story/questline/AltarTemplates.hpp"

namespace {
using RV = RavadaVuzazi;
using Reaction = RV::LANDING_PLATFORM_REACTION;
using Theme = StageController::THEME_ID;

// A stand-in altar recording what the exit with the key asks of it.
struct FakeAltar : ISacrificeAltar {
    // The level and the two flags are answers a test sets before the companion asks. The counters
    // are read afterwards, and being counts they also show a request made twice.
    Level* level = nullptr;
    bool taken = false, nothing = false;
    int alarms = 0, doorCloses = 0, explosions = 0;
    Level* AltarLevel() const override { return level; }
    engine::Vec3 AltarPosition() const override { return {100.0f, -100.0f, 0.0f}; }
    bool HasTakenSacrifice() const override { return taken; }
    bool SaysNothingToOffer() const override { return nothing; }
    void RaiseIntruderAlarm() override { ++alarms; }
    void CloseTopDoor() override { ++doorCloses; }
    void SwitchOnExplosion() override { ++explosions; }
};

// Every test starts in a run on stage 1 with a fresh save, a new questline and one room that is
// also the stage's current level. Much of this state is static, so the destructor puts it back for
// whatever test runs next.
class RavadaVuzaziTest : public SessionTest {
protected:
    RavadaVuzaziTest()
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        StageController::inTitleScreen = false;
        StageController::Stage = 1;
        StageController::Theme = Theme::MUSHROOM;
        EnchantressQuest::Create(false);
        OwlInstall::RegisterTemplates();
        RavadaVuzaziInstall::RegisterTemplate();
        RavadaVuzaziInstall::InstallLinks();
        engine::Localization::Reload();
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        room = &MakeLevel({0.0f, 0.0f}, "lvl_start");
        room->m_LevelName = "lvl_start";
        stage->levels = {room};
        // The hero counts as being in the companion's room through this pointer. Tests that have
        // the hero leave simply point it at another level.
        stage->m_CurrentLevel = room;
    }
    ~RavadaVuzaziTest() override
    {
        EnchantressQuest::ResetForTests();
        StageController::inTitleScreen = true;
        StageController::Stage = 0;
        StageController::Theme = Theme::MUSHROOM;
        // InstallLinks ran in the constructor, and the link is static, so it is cleared here to
        // keep a later test's altar from calling through it.
        ISacrificeAltar::CompanionLink = nullptr;
        SaveManager::ResetForTests();
    }

    // The questline is looked up on every call and not kept, because several tests replace it with
    // Create, and a stored reference would then point at the old one.
    EnchantressQuest& Quest() { return *EnchantressQuest::Instance(); }

    // The companion is made under the room and only then moved, so the position given is a world
    // position. She has no state for an appearance yet; that comes from Create.
    RV& Make(engine::Vec3 at = {100.0f, -100.0f, 0.0f})
    {
        engine::SceneObject& object = engine::Templates::Instantiate(RV::kTemplateName, {}, &room->GetObject());
        object.SetPosition(at);
        NPC& npc = *object.GetComponent<NPC>();
        npc.InitInRun(room);
        return *object.GetComponent<RV>();
    }

    // Applies an appearance by its name alone, without asking whether its condition holds, and
    // goes through the character as a run would.
    void Create(RV& rv, std::string_view condition)
    {
        AppearInRunCondition c;
        c.conditionName = std::string(condition);
        rv.m_Npc->OnCreateDynamically(*room, c);
    }

    DialogueBox& MakeDialogueBox()
    {
        CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath)->Initialise();
        engine::SceneObject& canvas = world.CreateObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        DialogueBox& box = DialogueBox::Build(canvas);
        // The box is cut off from real input: it sees no presses, so it closes only when the test
        // or the code under test closes it.
        box.m_InputSource = [] { return DialogueBox::Presses{}; };
        box.m_ControlTypeSource = [] { return PlayerInput::CONTROL_TYPE::KEYS; };
        return box;
    }

    // The controller is searched for below the template's root, with inactive objects included, so
    // its place in the template does not matter.
    CameraController& MakeCamera()
    {
        CameraController::RegisterTemplate();
        return *engine::Templates::Instantiate(CameraController::kTemplateName).GetComponentInChildren<CameraController>(true);
    }

    StageController* stage = nullptr;
    Level* room = nullptr;
};

// Unlocking happens twice, once through the ending's link and once directly. The single log line
// shows that the second call found the key already stored and did nothing more.
TEST_F(RavadaVuzaziTest, UnlockingStoresTheKeyOnceAndLogs)
{
    EXPECT_FALSE(RV::HasUnlockedRavadaVuzazi());
    engine::LogCapture log;
    ASSERT_TRUE(CutsceneEnding::Stand().unlockRavadaVuzazi);
    CutsceneEnding::Stand().unlockRavadaVuzazi();
    RV::UnlockRavadaVuzazi();
    EXPECT_TRUE(RV::HasUnlockedRavadaVuzazi());
    EXPECT_EQ(SaveManager::GetInt(RV::HAS_UNLOCKED_RAVADA_VUZAZI), 1);
    EXPECT_EQ(log.Count(RV::kUnlockedLog), 1);
}

TEST_F(RavadaVuzaziTest, TheElevenAppearanceRowsHoldOnlyInTheirRooms)
{
    using Q = EnchantressQuest;
    struct Case {
        const char* label;
        std::string_view row;
        std::string_view stageOf;   // the step made current (steps before it complete)
        Theme theme;
        RV::RoomFacts room;
        bool expected;
    };
    // Starts every room as unlocked, with its other facts at their defaults. A case then sets only
    // the facts its row looks at.
    auto facts = [](std::string name, SpecialRoomType type, int stageNumber) {
        RV::RoomFacts f;
        f.levelName = std::move(name);
        f.specialType = type;
        f.stage = stageNumber;
        f.unlocked = true;
        return f;
    };
    RV::RoomFacts bossConnection = facts("boss_connection", SpecialRoomType::BOSS_CONNECTION, 4);
    // The facts that should fail are copies of ones that hold, with a single field changed: the
    // armour, the blockade, the side room's quest, the free character spots or the lamp's quest
    // stage. A failing label then points straight at the field.
    RV::RoomFacts regimented = bossConnection;
    regimented.armour = Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR;
    RV::RoomFacts plated = bossConnection;
    plated.armour = Player::ArmourType::ARMOUR_STALWART_PLATE;
    RV::RoomFacts decision3 = facts("decision", SpecialRoomType::DECISION_ROOM, 3);
    decision3.isMushroom = true;
    RV::RoomFacts start1 = facts("lvl_start", SpecialRoomType::NONE, 1);
    RV::RoomFacts start2 = facts("lvl_start", SpecialRoomType::NONE, 2);
    RV::RoomFacts doorRoom = facts("vertical_2", SpecialRoomType::NONE, 2);
    doorRoom.hasBlockade = true;
    doorRoom.sideRoomQuestID = "PROTECT_SKELETON_KEY";
    RV::RoomFacts wallRoom = doorRoom;
    wallRoom.sideRoomQuestID = "BLOW_UP_WALL";
    RV::RoomFacts noBlockade = doorRoom;
    noBlockade.hasBlockade = false;
    RV::RoomFacts decision1 = facts("decision", SpecialRoomType::DECISION_ROOM, 1);
    RV::RoomFacts sacrifice = facts("sacrifice_room", SpecialRoomType::NONE, 2);
    sacrifice.isSacrificeRoom = true;
    sacrifice.characterPositions = 1;
    RV::RoomFacts sacrificeNoSpot = sacrifice;
    sacrificeNoSpot.characterPositions = 0;
    RV::RoomFacts reward = facts("decision", SpecialRoomType::DECISION_ROOM, 3);
    reward.tier = 2;
    RV::RoomFacts lamp = facts("genie", SpecialRoomType::NONE, 2);
    lamp.isSideRoom = true;
    lamp.sideRoomElement = 23;
    lamp.characterPositions = 1;
    lamp.tier = 3;
    lamp.newRadidiStage = 0;
    RV::RoomFacts lampLater = lamp;
    lampLater.newRadidiStage = 1;

    const Case cases[] = {
        {"fail, no armour", RV::FIND_OWL_FAIL, Q::FIND_OWL, Theme::MUSHROOM, bossConnection, true},
        {"fail, other armour", RV::FIND_OWL_FAIL, Q::FIND_OWL, Theme::MUSHROOM, plated, true},
        {"fail, regimented armour", RV::FIND_OWL_FAIL, Q::FIND_OWL, Theme::MUSHROOM, regimented, false},
        {"succeed in the stage-3 decision room", RV::FIND_OWL_SUCCEED, Q::BREAK_COG_MACHINE, Theme::MUSHROOM, decision3, true},
        {"succeed before the owl is found", RV::FIND_OWL_SUCCEED, Q::FIND_OWL, Theme::MUSHROOM, decision3, false},
        {"sacrifices start", RV::THREE_SACRIFICES_START, Q::THREE_SACRIFICES, Theme::SMELT_WORKS, start1, true},
        {"sacrifices start on stage 2", RV::THREE_SACRIFICES_START, Q::THREE_SACRIFICES, Theme::SMELT_WORKS, start2, false},
        {"key start", RV::PROTECT_SKELETON_KEY_START, Q::PROTECT_SKELETON_KEY, Theme::HIVE, start1, true},
        {"skeleton door", RV::SKELETON_DOOR_ENTER, Q::PROTECT_SKELETON_KEY, Theme::HIVE, doorRoom, true},
        {"skeleton door without blockade", RV::SKELETON_DOOR_ENTER, Q::PROTECT_SKELETON_KEY, Theme::HIVE, noBlockade, false},
        {"wall start", RV::BLOW_UP_WALL_START, Q::BLOW_UP_WALL, Theme::HIVE, start1, true},
        {"bombable wall", RV::BOMBABLE_WALL_ENTER, Q::BLOW_UP_WALL, Theme::HIVE, wallRoom, true},
        {"bombable wall at the door", RV::BOMBABLE_WALL_ENTER, Q::BLOW_UP_WALL, Theme::HIVE, doorRoom, false},
        {"wall fail", RV::BLOW_UP_WALL_FAIL, Q::BLOW_UP_WALL, Theme::HIVE, decision1, true},
        {"sacrifice room", RV::SACRIFICE_ROOM, Q::THREE_SACRIFICES, Theme::SMELT_WORKS, sacrifice, true},
        {"sacrifice room without a spot", RV::SACRIFICE_ROOM, Q::THREE_SACRIFICES, Theme::SMELT_WORKS, sacrificeNoSpot, false},
        {"sacrifice room off the questline", RV::SACRIFICE_ROOM, Q::FIND_OWL, Theme::SMELT_WORKS, sacrifice, false},
        {"reward before three sacrifices", RV::SACRIFICE_ROOM_REWARD, Q::THREE_SACRIFICES, Theme::SMELT_WORKS, reward, false},
        {"genie lamp", RV::GENIE_LAMP, Q::FIND_OWL, Theme::HIVE, lamp, true},
        {"genie lamp after the quest began", RV::GENIE_LAMP, Q::FIND_OWL, Theme::HIVE, lampLater, false},
        {"unknown row", "ravada vuzazi nowhere", Q::FIND_OWL, Theme::MUSHROOM, bossConnection, false},
    };
    // Making a step current completes the ones before it, so each case gets its own questline;
    // progress left from an earlier case could make a later row hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EnchantressQuest& q = EnchantressQuest::Create(false);
        q.SetStage(c.stageOf);
        // Set for every case so that it cannot be what holds back the first row, which leaves the
        // armour to decide among the three fail cases.
        q.VeravaWillAppearForFindOwlFail = true;
        // The theme is not among the room facts given to ConditionHolds, so it has to be set on
        // the stage controller before the call.
        StageController::Theme = c.theme;
        EXPECT_EQ(RV::ConditionHolds(c.row, c.room, q), c.expected);
    }
    // Three sacrifices made: the reward waits in the tier-2 decision room of stage 3.
    EnchantressQuest& q = EnchantressQuest::Create(false);
    // These are the same reward facts that failed in the table with the sacrifices still to be
    // made. Only the count of 3 brings her here.
    q.SetSacrificeCount(3);
    EXPECT_TRUE(RV::ConditionHolds(RV::SACRIFICE_ROOM_REWARD, reward, q));
    // Three sacrifice stages outside the questline also bring her into the room.
    q.SetSacrificeRoomsForNonEuQuest();
    // SetSacrificeRoomsForNonEuQuest takes no number, so the test cannot choose the total. It
    // compares with whatever came out: 3 must bring her, and any other total must not.
    EXPECT_EQ(RV::ConditionHolds(RV::SACRIFICE_ROOM, sacrifice, q), q.GetTotalSacrificeRoomsForNonEuQuest() == 3);
}

TEST_F(RavadaVuzaziTest, TheRowsAreInOrderWithTheirOnceOnlyAndDisappearRules)
{
    const std::vector<AppearInRunCondition> rows = RV::AppearConditions(*room);
    const std::vector<std::string_view> names = {RV::FIND_OWL_FAIL, RV::FIND_OWL_SUCCEED, RV::THREE_SACRIFICES_START,
                                                 RV::PROTECT_SKELETON_KEY_START, RV::SKELETON_DOOR_ENTER, RV::BLOW_UP_WALL_START,
                                                 RV::BOMBABLE_WALL_ENTER, RV::BLOW_UP_WALL_FAIL, RV::SACRIFICE_ROOM,
                                                 RV::SACRIFICE_ROOM_REWARD, RV::GENIE_LAMP};
    ASSERT_EQ(rows.size(), names.size());
    const std::set<std::string_view> onceOnly = {RV::THREE_SACRIFICES_START, RV::PROTECT_SKELETON_KEY_START, RV::BLOW_UP_WALL_START,
                                                 RV::BLOW_UP_WALL_FAIL};
    // Disappearing above the screen goes with the once-only rows, except for the failed wall. That
    // row is once-only but keeps the other way of leaving, so three rows have the flag and not
    // four.
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(rows[i].conditionName, names[i]);
        EXPECT_EQ(rows[i].onceOnly, onceOnly.count(names[i]) == 1);
        EXPECT_EQ(rows[i].disappearAboveScreen, onceOnly.count(names[i]) == 1 && names[i] != RV::BLOW_UP_WALL_FAIL);
    }
    // The rows were built before the questline changes, and their conditions still follow it: they
    // read the questline when they are called. Index 0 is the failed owl search and index 7 the
    // failed wall.
    EXPECT_FALSE(rows[0].disappearCondition());
    Quest().SetFindOwlCount(1);
    EXPECT_TRUE(rows[0].disappearCondition());
    EXPECT_FALSE(rows[7].disappearCondition());
    Quest().SetSubquestComplete(EnchantressQuest::BLOW_UP_WALL);
    EXPECT_TRUE(rows[7].disappearCondition());
}

// The performed list works like a bag that is drawn empty before it is filled again, so three
// appearances in a row do not repeat a reaction.
TEST_F(RavadaVuzaziTest, ThreeLandingReactionsDifferThenTheListRefills)
{
    for (int run = 0; run < 20; ++run) {
        std::vector<int> performed;
        std::set<Reaction> shown;
        // A set drops duplicates, so a size of 3 means three different draws. The outer loop
        // repeats this twenty times because one lucky run could hide a repeat.
        for (int i = 0; i < 3; ++i) shown.insert(RV::DrawLandingReaction(performed));
        EXPECT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown.count(Reaction::NONE), 0u);
        const Reaction fourth = RV::DrawLandingReaction(performed);
        EXPECT_NE(fourth, Reaction::NONE);
        // The fourth draw finds the list full, starts it over and records only itself, so the list
        // goes from three entries to one and not to four.
        EXPECT_EQ(performed, std::vector<int>{static_cast<int>(fourth)});
    }
    // On the template the three landing appearances of a run share the questline's list.
    std::set<Reaction> seen;
    // Three separate companions are made here. Their reactions can differ reliably only because
    // the list lives on the questline and not on the companion.
    for (std::string_view row : {RV::THREE_SACRIFICES_START, RV::PROTECT_SKELETON_KEY_START, RV::BLOW_UP_WALL_START}) {
        RV& rv = Make();
        Create(rv, row);
        EXPECT_EQ(rv.State(), RV::STATE::LANDING_PLATFORM);
        seen.insert(rv.CurLandingPlatformReaction());
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Quest().RavadaVuzaziLandingPlatformReactionsPerformed.size(), 3u);
}

TEST_F(RavadaVuzaziTest, EveryAuthoredDialogueIsShippedWithItsSpeaker)
{
    RV& rv = Make();
    // The dialogues are optionals filled from the shipped template, so each is tested for a value
    // before its lines are read, and for lines before the first speaker is read.
    for (const auto* d : {&rv.findOwlFail, &rv.findOwlSucceed, &rv.findOwlSucceedRepeat, &rv.threeSacrificesStart,
                          &rv.threeSacrificesSucceed1, &rv.threeSacrificesSucceed2, &rv.threeSacrificesNoQuestSucceed1,
                          &rv.threeSacrificesNoQuestSucceed2, &rv.protectSkeletonKeyStartDialogue,
                          &rv.protectSkeletonKeyDoorInsideDialogue, &rv.blowUpWallStart, &rv.blowUpWallStartRepeat,
                          &rv.blowUpWallFail, &rv.blowUpWallSucceed, &rv.SacrificeRoomIntro3Fail,
                          &rv.SacrificeRoomNoQuestIntro3Fail, &rv.SacrificeRoomNoItem, &rv.SacrificeRoomNoQuestNoItem,
                          &rv.aNewRadidiPrompt, &rv.aNewRadidiConfessionPost, &rv.postSnowGlobeDialogue, &rv.eunlockPromptFirstTime}) {
        ASSERT_TRUE(d->has_value());
        ASSERT_FALSE((*d)->m_Lines.empty()) << (*d)->Name();
        EXPECT_EQ((*d)->m_Lines[0].speakerID, "RAVADA_VUZAZI") << (*d)->Name();
    }
    for (const auto* list : {&rv.SacrificeRoomIntros, &rv.SacrificeRoomNoQuestIntros, &rv.SacrificeRoomThankYous})
        for (const auto& d : *list) EXPECT_TRUE(d && !d->m_Lines.empty());
    // One well line for each missed step.
    EXPECT_EQ(rv.dialoguesForEUnlockPrompts.size(), 6u);
    EXPECT_FALSE(rv.randomWellDialogues.empty());
}

// Each block makes a new companion while the questline and the hero carry over from block to
// block. What a companion has already said is her own; what has been handed over is recorded on
// the questline.
TEST_F(RavadaVuzaziTest, TheDialogueFollowsTheConditionAndTheClosingsActOnce)
{
    Player::RegisterTemplate();
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
    // The bomb and the key are given to the hero, so the stage has to know one before any of these
    // dialogues close.
    stage->m_Player = &hero;
    // After the owl: the first line once, then the repeat.
    {
        RV& rv = Make();
        Create(rv, RV::FIND_OWL_SUCCEED);
        const CharacterDialogue* first = rv.GetDialogueOverride();
        ASSERT_EQ(first, &*rv.findOwlSucceed);
        rv.OnDialogueStartClosing(*first);
        // The same companion answers differently now because closing the first line moved her on;
        // the questline was not touched in between.
        EXPECT_EQ(rv.GetDialogueOverride(), &*rv.findOwlSucceedRepeat);
    }
    // The bomb: handed over once, recorded on the questline.
    {
        RV& rv = Make();
        Create(rv, RV::BLOW_UP_WALL_START);
        ASSERT_EQ(rv.GetDialogueOverride(), &*rv.blowUpWallStart);
        rv.OnDialogueStartClosing(*rv.blowUpWallStart);
        EXPECT_TRUE(Quest().HasGivenBomb);
        EXPECT_EQ(hero.m_CollectTreasureType, Player::CollectTreasureType::FOLLOW_BOMB);
        EXPECT_EQ(rv.GetDialogueOverride(), &*rv.blowUpWallStartRepeat);
    }
    // The key: given, the hopping key hidden, the twinkle shown, the step done when it was active.
    {
        StageController::Theme = Theme::SMELT_WORKS;
        // This also completes the steps before it, the cog machine included, which is why the
        // questline's own thanks are expected below and not the ones for a run without the quest.
        Quest().SetStage(EnchantressQuest::THREE_SACRIFICES);
        // Closing the line completes this step only if it is active, so the check further down
        // would mean little without this one.
        ASSERT_TRUE(Quest().IsSubquestActive(EnchantressQuest::THREE_SACRIFICES));
        RV& rv = Make();
        Create(rv, RV::SACRIFICE_ROOM_REWARD);
        EXPECT_TRUE(rv.skeletonKey->ActiveSelf());
        const CharacterDialogue* line = rv.GetDialogueOverride();
        ASSERT_EQ(line, &*rv.threeSacrificesSucceed1);   // the cog machine was broken on the way
        rv.OnDialogueStartClosing(*line);
        EXPECT_EQ(hero.m_CollectTreasureType, Player::CollectTreasureType::SKELETON_KEY);
        EXPECT_FALSE(rv.skeletonKey->ActiveSelf());
        EXPECT_TRUE(rv.skeletonKeyTwinkle->ActiveSelf());
        EXPECT_TRUE(Quest().IsSubquestComplete(EnchantressQuest::THREE_SACRIFICES));
        EXPECT_EQ(rv.GetDialogueOverride(), &*rv.threeSacrificesSucceed2);
    }
    // In the hub every choice is the character's own.
    {
        RV& rv = Make();
        Create(rv, RV::FIND_OWL_FAIL);
        // Stage 0 is the hub. Null means that she forces no dialogue and the character's own
        // choice stands. Putting the stage back to 1 brings the forced line back, so the stage is
        // read at every call.
        StageController::Stage = 0;
        EXPECT_EQ(rv.GetDialogueOverride(), nullptr);
        StageController::Stage = 1;
        EXPECT_EQ(rv.GetDialogueOverride(), &*rv.findOwlFail);
    }
}

TEST_F(RavadaVuzaziTest, TheSacrificeRoomLineFollowsTheAltarAndTheCount)
{
    struct Case {
        const char* label;
        bool onQuestline, taken, nothing;
        int count, altars;
        const char* expectedTerm;
    };
    // A taken sacrifice comes first and picks the thanks by the count, with the same words on and
    // off the questline. Next comes having nothing to offer, then the intro for the altar's
    // number. The third altar expects two sacrifices by then, so with only one it gives the fail
    // line.
    const Case cases[] = {
        {"thanks after the first", true, true, false, 1, 1, "SACRIFICE_ROOM_THANK_YOU_1"},
        {"thanks after the third", false, true, false, 3, 3, "SACRIFICE_ROOM_THANK_YOU_3"},
        {"nothing to offer", true, false, true, 0, 1, "SACRIFICE_ROOM_NO_ITEM"},
        {"nothing to offer off the questline", false, false, true, 0, 1, "SACRIFICE_ROOM_NO_QUEST_NO_ITEM"},
        {"third altar with one sacrifice", true, false, false, 1, 3, "SACRIFICE_ROOM_INTRO_3_FAIL"},
        {"third altar after two", true, false, false, 2, 3, "SACRIFICE_ROOM_INTRO_3"},
        {"first altar", false, false, false, 0, 1, "SACRIFICE_ROOM_NO_QUEST_INTRO_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EnchantressQuest& q = EnchantressQuest::Create(false);
        // Completing the cog machine is what puts a case on the questline. Without it the lines
        // come from the set for runs without the quest.
        if (c.onQuestline) q.SetSubquestComplete(EnchantressQuest::BREAK_COG_MACHINE);
        q.SetSacrificeCount(c.count);
        q.NumAltarsSpawned = c.altars;
        FakeAltar altar;
        altar.level = room;
        altar.taken = c.taken;
        altar.nothing = c.nothing;
        RV& rv = Make();
        Create(rv, RV::SACRIFICE_ROOM);
        rv.AltarInstance = &altar;
        const CharacterDialogue* line = rv.GetDialogueOverride();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Name(), std::string("RAVADA_VUZAZI_") + c.expectedTerm + "_LINE_1");
        // The fake altar is a local that goes at the end of this pass, while the companion lives
        // on in the world, so her pointer is cleared before it can dangle.
        rv.AltarInstance = nullptr;
    }
}

TEST_F(RavadaVuzaziTest, TheWellPromptStartsWithTheFirstTimeLinesOnlyOnce)
{
    RV& first = Make();
    first.StartPromptEUnlock(RunHistory::FLAG::EQ_MISSED_THREE_SACRIFICES);
    const CharacterDialogue* prompt = first.EunlockPromptDialogue();
    ASSERT_NE(prompt, nullptr);
    const std::vector<CharacterDialogue::LINE> firstTime = first.eunlockPromptFirstTime->m_Lines;
    // A first prompt is the first-time lines followed by the line for the missed step, and the
    // repeat is that second part alone. The two sizes therefore differ by exactly the number of
    // first-time lines.
    ASSERT_GT(prompt->m_Lines.size(), firstTime.size());
    EXPECT_EQ(prompt->m_Lines[0].text, firstTime[0].text);
    EXPECT_EQ(first.EunlockPromptRepeatDialogue()->m_Lines.size(), prompt->m_Lines.size() - firstTime.size());
    // Only the key is looked for inside the text, so the check does not depend on anything that
    // may stand around it.
    EXPECT_NE(first.EunlockPromptRepeatDialogue()->m_Lines[0].text.find("RAVADA_VUZAZI_EUNLOCK_PROMPT_THREE_SACRIFICES_LINE_1"), std::string::npos);
    first.OnDialogueStartClosing(*prompt);
    EXPECT_TRUE(OverworldEvents::HasRavadaVuzaziPromptedEQOnce());
    // Two things are remembered: that she has prompted at all, which drops the first-time lines
    // later, and that she has prompted for this particular step.
    EXPECT_TRUE(OverworldEvents::HasRavadaVuzaziPrompted(RunHistory::FLAG::EQ_MISSED_THREE_SACRIFICES));
    // After the prompt closes, the character's own list holds just one dialogue, the short repeat,
    // so talking to her again does not bring back the long version.
    ASSERT_EQ(first.m_Npc->Dialogues().size(), 1u);
    EXPECT_EQ(first.m_Npc->Dialogues()[0]->m_Lines.size(), first.EunlockPromptRepeatDialogue()->m_Lines.size());

    // Later prompts skip the first-time lines.
    RV& later = Make();
    // This is a different companion and a different missed step. She leaves out the first-time
    // lines because that fact is kept outside the companion.
    later.StartPromptEUnlock(RunHistory::FLAG::EQ_MISSED_COG_ON_A_STRING);
    EXPECT_EQ(later.EunlockPromptDialogue()->m_Lines.size(), later.EunlockPromptRepeatDialogue()->m_Lines.size());
    EXPECT_NE(later.EunlockPromptDialogue()->m_Lines[0].text.find("RAVADA_VUZAZI_EUNLOCK_PROMPT_COG_ON_A_STRING_LINE_1"), std::string::npos);
}

TEST_F(RavadaVuzaziTest, AWellPromptWithoutItsLineFallsBackToARandomOneAndLogs)
{
    SaveManager::SetInt("has shield prompted eunlock once", 1);
    RV& rv = Make();
    // Emptied by hand to force the gap: no line is left for any missed step, so the prompt must
    // draw from the random ones and say so in the log.
    rv.dialoguesForEUnlockPrompts.clear();
    engine::LogCapture log;
    rv.StartPromptEUnlock(RunHistory::FLAG::EQ_MISSED_BREAK_BIG_RIDUR);
    EXPECT_EQ(log.Count("no well line for 'EQ_MISSED_BREAK_BIG_RIDUR'"), 1);
    ASSERT_FALSE(rv.EunlockPromptDialogue()->m_Lines.empty());
    EXPECT_NE(rv.EunlockPromptDialogue()->m_Lines[0].text.find("RAVADA_VUZAZI_WELL_RANDOM_"), std::string::npos);
    // Trigger NONE on a first prompt never draws a line kept from first prompts.
    SaveManager::SetInt("has shield prompted eunlock once", 0);
    // The line is drawn at random, so a single prompt could miss the forbidden one by luck. Twenty
    // new companions make a wrong draw very likely to show.
    for (int i = 0; i < 20; ++i) {
        RV& fresh = Make();
        fresh.StartPromptEUnlock(RunHistory::FLAG::NONE);
        EXPECT_EQ(fresh.EunlockPromptRepeatDialogue()->m_Lines.back().text.find("WELL_RANDOM_3"), std::string::npos);
    }
}

TEST_F(RavadaVuzaziTest, TheCampfireSeatPutsTheShieldBehindOrInFront)
{
    const struct {
        int seat;
        int order;
    } cases[] = {{0, -701}, {1, -751}, {2, -751}, {3, -701}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seat);
        RV& rv = Make();
        // The seat is given through the character, as at a real campfire, and the order must reach
        // the seated sprite. Seats 1 and 2 put it 50 lower than seats 0 and 3, which is behind.
        rv.m_Npc->InitAtCampfire(c.seat);
        const auto* sprite = rv.seatedVerava->GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(sprite->SortingOrder(), c.order);
        EXPECT_EQ(sprite->SortingLayerName(), "Default");
    }
}

// The count decides between the exits: with one sacrifice she walks off and jumps, while with
// three she leaves with the key.
TEST_F(RavadaVuzaziTest, ThePlainExitWalksFiftyEightStepsThenJumpsAway)
{
    CameraController::RegisterTemplate();
    CameraController* camera = engine::Templates::Instantiate(CameraController::kTemplateName).GetComponentInChildren<CameraController>(true);
    ASSERT_NE(camera, nullptr);
    room->m_LevelName = "lvl_sacrifice_room";
    RV& rv = Make({100.0f, -100.0f, 0.0f});
    rv.m_Npc->Flip(true, true);
    Quest().SetSacrificeCount(1);
    FakeAltar altar;
    altar.level = room;
    altar.taken = true;
    rv.AltarInstance = &altar;
    Create(rv, RV::SACRIFICE_ROOM);
    rv.OnDialogueStartClosing(*rv.SacrificeRoomThankYous[0]);
    EXPECT_EQ(rv.State(), RV::STATE::SACRIFICE_LEAVE);
    const float startX = rv.GetObject().Position().x;
    // 0.7 s of waiting, then 58 steps of 0.8 along the facing, then 0.6 s still before the jump.
    StepFixed(34);
    // With a fixed step of 0.02 s, 34 steps are 0.68 s, just short of the 0.7 s wait, so she must
    // not have moved yet.
    EXPECT_FLOAT_EQ(rv.GetObject().Position().x, startX);
    StepFixed(66);
    // At 0.02 s a step, 100 steps have now run: 35 of waiting, 58 of walking and 7 standing still.
    // The walk covers 58 * 0.8 = 46.4 units, and the small tolerance takes up the rounding of
    // adding 0.8 that often.
    EXPECT_NEAR(rv.GetObject().Position().x - startX, 58 * 0.8f, 0.01f);
    StepFixed(20);
    // Twenty more steps still fall inside the pause of 0.6 s, which is 30 steps at 0.02 s, so the
    // distance must be unchanged and the jump not yet begun.
    EXPECT_NEAR(rv.GetObject().Position().x - startX, 58 * 0.8f, 0.01f);
    EXPECT_EQ(rv.State(), RV::STATE::SACRIFICE_LEAVE);
    int steps = 0;
    // The exit is over when she is switched off, not destroyed, so she can still be read
    // afterwards. The cap stops the test if she never leaves.
    while (rv.GetObject().ActiveSelf() && steps < 2000) {
        StepFixed();
        ++steps;
    }
    EXPECT_FALSE(rv.GetObject().ActiveSelf());
    // Closing the top door belongs to the exit with the key; the plain one must leave it alone.
    EXPECT_EQ(altar.doorCloses, 0);
}

TEST_F(RavadaVuzaziTest, TheKeyExitKeepsTheAlarmDoorAndKeyWhenTheHeroLeavesMidway)
{
    CameraController::RegisterTemplate();
    CameraController* camera = engine::Templates::Instantiate(CameraController::kTemplateName).GetComponentInChildren<CameraController>(true);
    ASSERT_NE(camera, nullptr);
    engine::SceneObject& filter = camera->GetObject().CreateChild("filter");
    filter.AddComponent<engine::SpriteRenderer>();
    // The filter starts switched off, so the tint seen later can only come from the exit, and
    // finding it off again at the end shows that the exit cleaned up after itself.
    filter.SetActive(false);
    camera->m_ColourFilter = &filter;
    Level& elsewhere = MakeLevel({0.0f, -400.0f}, "lvl_next");
    room->m_LevelName = "lvl_sacrifice_room";
    RV& rv = Make({100.0f, -100.0f, 0.0f});
    Quest().SetSacrificeCount(3);
    FakeAltar altar;
    altar.level = room;
    altar.taken = true;
    rv.AltarInstance = &altar;
    Create(rv, RV::SACRIFICE_ROOM);
    rv.OnDialogueStartClosing(*rv.SacrificeRoomThankYous[2]);
    EXPECT_EQ(rv.State(), RV::STATE::SACRIFICE_LEAVE_WITH_KEY);
    // Debris, puffs and explosions are looks: the run's generator is never drawn during the exit.
    engine::RandomDrawRecorder draws;
    // Records from here to the end of the exit. One extra draw for a piece of debris would shift
    // every later draw of the run, so the expected count is zero.
    int steps = 0;
    // The moment the tint starts is waited for, not counted in steps, so changing the timing
    // before it does not break the test. The step count carries on into the last loop, whose limit
    // of 4000 covers both.
    while (!rv.HasFadeInFilter() && steps < 1000) {
        StepFixed();
        ++steps;
    }
    ASSERT_TRUE(rv.HasFadeInFilter());
    // The alarm has already been raised when the tint begins to fade in. It is counted again at
    // the end, to show that the hero's leaving does not raise it twice.
    EXPECT_EQ(altar.alarms, 1);
    StepFixed(5);
    const float tinted = filter.GetComponent<engine::SpriteRenderer>()->GetColor().a;
    EXPECT_GT(tinted, 0.0f);
    EXPECT_FLOAT_EQ(filter.GetComponent<engine::SpriteRenderer>()->GetColor().r, 1.0f);
    EXPECT_NEAR(filter.GetComponent<engine::SpriteRenderer>()->GetColor().b, 0.207f, 1e-4f);
    // The hero leaves: the tint fades out at once.
    stage->m_CurrentLevel = &elsewhere;
    StepFixed(2);
    EXPECT_TRUE(rv.HasFadeOutFilter());
    // Compared with the strength measured just before the hero left: the tint must already be
    // weaker two steps later, not merely on its way to a fade.
    EXPECT_LT(filter.GetComponent<engine::SpriteRenderer>()->GetColor().a, tinted);
    while (rv.GetObject().ActiveSelf() && steps < 4000) {
        StepFixed();
        ++steps;
    }
    EXPECT_FALSE(rv.GetObject().ActiveSelf());
    EXPECT_EQ(altar.alarms, 1);
    // The hero has been gone since the tint turned, yet the door is closed and the explosion lit
    // exactly once. The room must end in the same state whether or not anyone is watching.
    EXPECT_EQ(altar.doorCloses, 1);
    EXPECT_EQ(altar.explosions, 1);
    EXPECT_FALSE(filter.ActiveSelf());
    EXPECT_FALSE(rv.skeletonKeyAnim->ActiveSelf());
    EXPECT_EQ(draws.Count(), 0);
}

TEST_F(RavadaVuzaziTest, SheFacesTheRoomsCentreWhereTheRowsSayAndPlacesHerOwl)
{
    struct Case {
        const char* levelName;
        std::string_view row;
        float x;
        bool facesRight;
        bool owlShown;
        float owlSide;   // the owl's x sign relative to her facing: behind -1, in front +1
    };
    room->m_Width = 20;   // 160 units to the centre
    const Case cases[] = {
        {"lvl_start", RV::THREE_SACRIFICES_START, 100.0f, true, true, -1.0f},
        {"lvl_start", RV::PROTECT_SKELETON_KEY_START, 250.0f, false, true, -1.0f},
        {"lvl_end_of_stage", RV::FIND_OWL_SUCCEED, 300.0f, false, false, 0.0f},
        {"genie_room", RV::GENIE_LAMP, 100.0f, true, true, 1.0f},
        {"vertical_3", RV::SACRIFICE_ROOM, 300.0f, true, false, 0.0f},   // no turning in other rooms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelName + std::string(" ") + std::string(c.row));
        room->m_LevelName = c.levelName;
        RV& rv = Make({c.x, -100.0f, 0.0f});
        // She starts facing right in every case, so a place left of the centre cannot show a turn.
        // The places beyond 160 can, and vertical_3 at 300 shows that in other rooms she keeps the
        // facing she had.
        rv.m_Npc->Flip(true, true);
        Create(rv, c.row);
        EXPECT_EQ(rv.m_Npc->Facing() > 0.0f, c.facesRight);
        const bool turned = std::string_view(c.levelName) != "vertical_3";
        // Where she turns she also steps back 4 units against her new facing: 100 becomes 96
        // facing right, and 250 becomes 254 facing left. Where she does not turn, she stays
        // exactly where she was put.
        EXPECT_FLOAT_EQ(rv.GetObject().Position().x, turned ? c.x + (c.facesRight ? -4.0f : 4.0f) : c.x);
        EXPECT_EQ(rv.owl->ActiveSelf(), c.owlShown);
        if (c.owlShown) {
            // The owl's side is meant relative to her, so its x is multiplied by her facing.
            // Facing left with the owl behind her, its x is positive, the facing and the wanted
            // side are both negative, and the product comes out positive.
            EXPECT_GT(rv.owl->LocalPosition().x * rv.m_Npc->Facing() * c.owlSide, 0.0f);
        }
        if (std::string_view(c.levelName) == "lvl_end_of_stage") {
            EXPECT_FLOAT_EQ(rv.m_Npc->m_InfoBubble->m_BoxSize.x, 48.0f);
            EXPECT_FLOAT_EQ(rv.m_Npc->m_InfoBubble->m_DetectionPointOffset.y, -7.0f);
        }
    }
}

TEST_F(RavadaVuzaziTest, AtTheSkeletonDoorSheWalksInTalksSendsTheOwlAndLeavesOffScreen)
{
    MakeCamera();
    DialogueBox& box = MakeDialogueBox();
    PlayerInput& input = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    Owl::s_CanOwlPerformSideRoomAction = false;
    engine::SceneObject& blockade = world.CreateObject("blockade");
    blockade.SetParent(&room->GetObject(), false);
    blockade.SetLocalPosition({100.0f, -200.0f, 0.0f});   // below x 160: the side room is on the left
    stage->m_SideRoomBlockadeForRavadaVuzazi = &blockade;
    room->m_LevelName = "vertical_2";
    RV& rv = Make();
    Create(rv, RV::SKELETON_DOOR_ENTER);
    // The side-room companion is published through a static as soon as she is created, while she
    // is still switched off, so she can be found and told to enter.
    ASSERT_EQ(RV::SideRoomInstance(), &rv);
    EXPECT_EQ(rv.CurSideRoomType(), RV::SIDE_ROOM_ENTER_TYPE::SCREWDRIVER);
    EXPECT_FALSE(rv.GetObject().ActiveSelf());
    const engine::Vec3 at = rv.GetObject().Position();
    // She waits 64 units from the blockade, on the side away from the side room, and 32 below it.
    EXPECT_FLOAT_EQ(at.x, blockade.Position().x + 64.0f);
    EXPECT_FLOAT_EQ(at.y, blockade.Position().y - 32.0f);
    EXPECT_LT(rv.m_Npc->Facing(), 0.0f);   // facing the side room

    rv.EnterSideRoom();
    EXPECT_EQ(rv.State(), RV::STATE::SIDE_ROOM_ENTER);
    StepFixed(66);
    EXPECT_EQ(rv.State(), RV::STATE::SIDE_ROOM_WAIT);
    // She walks at 3 units a step towards the side room: 66 steps carry her 198 units to the left,
    // and the wait begins on arrival.
    EXPECT_NEAR(rv.GetObject().Position().x, at.x - 66 * 3.0f, 0.05f);
    // She must still be silent after 48 steps and talking after 50, which sets the pause to within
    // two steps.
    StepFixed(48);
    EXPECT_FALSE(rv.m_Npc->IsTalking());
    StepFixed(2);
    EXPECT_TRUE(rv.m_Npc->IsTalking());
    box.Close();
    // The owl's permission is written in two places, its own static and the questline, and both
    // must change when the dialogue closes.
    EXPECT_TRUE(Owl::s_CanOwlPerformSideRoomAction);
    EXPECT_TRUE(Quest().m_CanOwlPerformSideRoomAction);

    // The test takes the lock itself in place of the owl, so that her leaving has something to
    // release. If it stayed held, the player would be left without control.
    input.DisableInput(std::string(RV::kOwlSideRoomLock));
    rv.LeaveSideRoom();
    // This exit destroys her, unlike the ones from the sacrifice room, so the reference to her
    // must not be used once the loop is done. The handle turns null instead, and the checks after
    // it go through the handle, the input and the static.
    const engine::Handle<engine::SceneObject> handle(&rv.GetObject());
    for (int i = 0; i < 1500 && handle.Get(); ++i) StepFixed();
    EXPECT_FALSE(handle.Get());
    EXPECT_FALSE(input.IsLockHeld(RV::kOwlSideRoomLock));
    EXPECT_EQ(RV::SideRoomInstance(), nullptr);
    // The owl's permission was granted during this test and is static, so it is taken back for the
    // tests that follow.
    Owl::s_CanOwlPerformSideRoomAction = false;
}

TEST_F(RavadaVuzaziTest, LeavingTheLandingRoomMidTalkClosesTheBoxAndSendsTheOwlWithTheScrewdriver)
{
    DialogueBox& box = MakeDialogueBox();
    world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    Level& below = MakeLevel({0.0f, -400.0f}, "lvl_below");
    RV& rv = Make();
    Create(rv, RV::BLOW_UP_WALL_START);
    ASSERT_NE(rv.OwlOf(), nullptr);
    EXPECT_TRUE(rv.owl->ActiveSelf());
    rv.m_Npc->OnInteract();
    ASSERT_TRUE(rv.m_Npc->IsTalking());
    ASSERT_TRUE(box.IsActive());
    stage->m_CurrentLevel = &below;
    StepFixed(2);
    // The box gets no presses and the test does not close it, so the hero's leaving the room is
    // what closed it.
    EXPECT_FALSE(box.IsActive());
    // The owl starts out under her. Flying off means leaving that parent, so her own exit no
    // longer carries the owl along.
    EXPECT_NE(rv.OwlOf()->GetObject().Parent(), &rv.GetObject());   // it flew off on its own
}

// The shipped altar and the companion standing in its room find each other: her line reads what the
// altar has taken, her key exit raises the altar's alarm, closes its top door and lights its explosion
// in its own room, and an altar that goes leaves her holding none.
TEST_F(RavadaVuzaziTest, TheRoomsAltarAnswersHerLineAndHerKeyExitThenLetsGo)
{
    EffectTemplates::RegisterAll();
    AltarTemplates::RegisterTemplates();
    HubInstall::InstallLinks();
    RavadaVuzaziInstall::InstallLinks();
    CameraController& camera = MakeCamera();
    engine::SceneObject& filter = camera.GetObject().CreateChild("filter");
    filter.AddComponent<engine::SpriteRenderer>();
    filter.SetActive(false);
    camera.m_ColourFilter = &filter;
    room->m_LevelName = "lvl_sacrifice_room";
    Quest().SetSubquestComplete(EnchantressQuest::BREAK_COG_MACHINE);
    RV& rv = Make({100.0f, -100.0f, 0.0f});
    Create(rv, RV::SACRIFICE_ROOM);
    // The altar comes after the companion, so it has to find one who is already in the room. The
    // step after Init gives the two time to meet.
    Altar& altar = *engine::Templates::Instantiate(Altar::kTemplateName, {40.0f, -100.0f, 0.0f}, &room->GetObject()).GetComponent<Altar>();
    altar.Init(room);
    StepFixed();
    // Both directions are checked, because each side acts through its own pointer: she reads the
    // altar for her lines and for the exit, and the altar knows her object.
    ASSERT_EQ(rv.AltarInstance, static_cast<ISacrificeAltar*>(&altar));
    EXPECT_EQ(altar.RavadaVuzazi(), &rv.GetObject());

    struct Case {
        const char* label;
        bool taken;
        int count;
        const char* expectedTerm;
    };
    const Case cases[] = {
        {"the hero carries nothing to give", false, 0, "SACRIFICE_ROOM_NO_ITEM"},
        {"the altar took the first", true, 1, "SACRIFICE_ROOM_THANK_YOU_1"},
        {"the altar took the third", true, 3, "SACRIFICE_ROOM_THANK_YOU_3"},
    };
    // The same companion and altar go through all three states, so her line has to be worked out
    // anew at each call. The last case leaves the altar taken and the count at 3, which is what
    // the key exit below needs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        altar.ItemHasBeenUsed = c.taken;
        Quest().SetSacrificeCount(c.count);
        const CharacterDialogue* line = rv.GetDialogueOverride();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Name(), std::string("RAVADA_VUZAZI_") + c.expectedTerm + "_LINE_1");
    }

    // The third sacrifice's exit: the altar's doors hear the alarm and the top door once, for this room.
    std::vector<Level*> alarms, topDoors;
    // Both handlers write to locals of this test while the events are static, so the tokens are
    // kept and the handlers removed before those locals go.
    const engine::EventToken alarmToken = Altar::OnIntruderAlertEvent.Add([&](Level* level) { alarms.push_back(level); });
    const engine::EventToken doorToken = Altar::OnCloseTopDoorEvent.Add([&](Level* level) { topDoors.push_back(level); });
    rv.OnDialogueStartClosing(*rv.SacrificeRoomThankYous[2]);
    ASSERT_EQ(rv.State(), RV::STATE::SACRIFICE_LEAVE_WITH_KEY);
    for (int steps = 0; rv.GetObject().ActiveSelf() && steps < 4000; ++steps) StepFixed();
    Altar::OnIntruderAlertEvent.Remove(alarmToken);
    Altar::OnCloseTopDoorEvent.Remove(doorToken);
    EXPECT_FALSE(rv.GetObject().ActiveSelf());
    // Comparing whole lists checks the room and the number of calls together: a second alarm or an
    // alarm for another level would both fail.
    EXPECT_EQ(alarms, std::vector<Level*>{room});
    EXPECT_EQ(topDoors, std::vector<Level*>{room});
    EXPECT_TRUE(altar.m_TopDoorClosed);
    EXPECT_TRUE(altar.m_Explosion->ActiveSelf());

    // Destroyed at once, with no step in between, so she has to lose her pointer during the
    // destruction itself and not on some later update.
    engine::DestroyImmediate(&altar.GetObject());
    EXPECT_EQ(rv.AltarInstance, nullptr);
}

} // namespace
