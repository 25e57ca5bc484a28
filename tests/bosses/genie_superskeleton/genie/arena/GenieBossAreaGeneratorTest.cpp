// The genie arena's layout and its moves in and out: the rooms' places and links, the developer's
// start room, a missing chunk, the way back without a genie room, and the replay reward's timeline.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCage.hpp"
#include "engine/core/Files.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/genie/GenieLamp.hpp"
#include "items/pickups/AutoGem.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/FlappingOwl.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

using Gen = Enemies::Genie_Boss::GenieBossAreaGenerator;

// These cases drive the generator at three depths: static tables and timelines checked as plain
// values, rooms built from the chunk files in a levels folder, and the teleports and reward
// routine run step by step with a hero, an owl or a lamp. Building fills BuiltRooms and sets the
// stage's current level, which the cases then read together with the captured log. The generator's
// statics, the save keys, developer mode and the template registry are shared state, so what a
// case sets there has to be put back. Templates are registered before the code that makes objects
// from them runs.
class GenieBossAreaGeneratorTest : public engine::test::WorldTest {
protected:
    // The derived folder fixture calls this last from its own TearDown, so both kinds of case
    // leave the same clean statics behind.
    void TearDown() override
    {
        Gen::SavedPlayerPosition = {};
        Gen::EditorStartRoomOverride = -1;
    }
};

TEST_F(GenieBossAreaGeneratorTest, TheDeveloperStartPicksRoomsOneToNineAndElseTheStartRoom)
{
    struct Case {
        int setting;
        int room;
    };
    // The settings 9 and 10 pin the upper edge: 9 is the last room, while 10 falls back to the
    // start room, as -1 does.
    const Case cases[] = {{0, 0}, {1, 1}, {5, 5}, {9, 9}, {10, 0}, {-1, 0}};
    for (const Case& k : cases) EXPECT_EQ(Gen::StartRoomFor(k.setting), k.room) << k.setting;
}

TEST_F(GenieBossAreaGeneratorTest, TheRoomsFormAThreeByThreeGridBelowTheStartRoomLinkedAsAPath)
{
    struct Case {
        int room;
        engine::Vec2 topLeft;
        int previous;
        std::vector<int> next;
    };
    // Each row holds the room, its top left corner, its previous room and its next rooms. Rooms 1
    // to 3 form the top row, 4 to 6 the middle and 7 to 9 the bottom, with y falling by 352 per
    // row. Room 0 sits above room 2 and has -1 for its previous room, as nothing leads to it.
    const Case cases[] = {
        {0, {-2500, 0}, -1, {2}},          {1, {-3028, -352}, 2, {4}},      {2, {-2500, -352}, 0, {1, 3, 5}},
        {3, {-1972, -352}, 2, {6}},        {4, {-3028, -704}, 7, {1, 5}},   {5, {-2500, -704}, 2, {4, 6, 8}},
        {6, {-1972, -704}, 3, {5, 9}},     {7, {-3028, -1056}, 8, {4}},     {8, {-2500, -1056}, 9, {5, 7}},
        {9, {-1972, -1056}, 6, {8}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Gen::Rooms()[k.room].topLeft, k.topLeft) << k.room;
        EXPECT_EQ(Gen::PreviousRoom(k.room), k.previous) << k.room;
        std::vector<int> next;
        // Slots without a link hold a negative number and are skipped, so room 1 yields {4} alone.
        for (int n : Gen::NextRooms()[k.room]) {
            if (n >= 0) next.push_back(n);
        }
        EXPECT_EQ(next, k.next) << k.room;
    }
    EXPECT_EQ(std::string(Gen::Rooms()[0].chunk), "genie_boss_start");
    // The path runs 0, 2, 3, 6, 9, 8, 7, 4, and then 1 and 5 follow. Both of those have room 2 as
    // their previous room, which is already in the list by then.
    EXPECT_EQ(Gen::CreationOrder(), (std::array<int, 10>{0, 2, 3, 6, 9, 8, 7, 4, 1, 5}));
}

TEST_F(GenieBossAreaGeneratorTest, AMissingChunkBuildsNoArenaAndLeavesTheStageAsItWas)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& room = world.CreateObject("side").AddComponent<Level>();
    stage.levels.push_back(&room);
    // The capture starts before Create, because the two errors checked below are logged during
    // that call.
    engine::LogCapture log;
    EXPECT_FALSE(Gen::Create());
    // The name looked for has "_alt" added to the table's "genie_boss_start".
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie arena: no chunk \"genie_boss_start_alt\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie arena: not built"));
    EXPECT_EQ(stage.levels.size(), 1u);
}

// The genie took the hero's input for the way in; with no arena to go into it must give it back.
TEST_F(GenieBossAreaGeneratorTest, AMissingChunkGivesTheHeroBackTheInputTheGenieTookForTheWayIn)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& room = world.CreateObject("side").AddComponent<Level>();
    stage.levels.push_back(&room);
    stage.m_CurrentLevel = &room;
    PlayerInput& input = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    // The hero is added while its object is off, then switched on once to wake and find the
    // PlayerInput made above, and switched off again so it does not act during the test. The input
    // therefore has to exist before the hero wakes.
    heroObject.SetActive(false);
    Player& hero = heroObject.AddComponent<Player>();
    heroObject.SetActive(true);
    heroObject.SetActive(false);
    ASSERT_EQ(hero.Input(), &input);
    stage.m_Player = &hero;
    // Input is locked under a key, so Create has to release this same key for the hero to move
    // again.
    input.DisableInput(std::string(Gen::DISABLE_INPUT_DURING_TRANSITION_KEY));
    // Shows that the lock really holds beforehand; without this the check after Create would pass
    // even if nothing had been locked.
    ASSERT_TRUE(input.DisabledInput());
    EXPECT_FALSE(Gen::Create());
    EXPECT_FALSE(input.DisabledInput());
    EXPECT_EQ(stage.m_CurrentLevel, &room);
}

// The arena's chunks read from the developer's genie folder, as the editor's genie room test does.
class GenieArenaFromFolderTest : public GenieBossAreaGeneratorTest {
protected:
    void SetUp() override
    {
        // The editor's switches act in developer runs only.
        GameSessionController::DeveloperMode = true;
        SaveManager::SetInt("editor mode", 1);
        SaveManager::SetInt("editor room type", 3);
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
    }
    // Developer mode, the save keys and BuiltRooms outlive the test. BuiltRooms is emptied because
    // its pointers lead to Levels of this test's world, which a later case must not follow. The
    // folder is removed only when UseEditedChunks made one, as the path is empty otherwise.
    void TearDown() override
    {
        GameSessionController::DeveloperMode = false;
        SaveManager::DeleteKey("editor mode");
        SaveManager::DeleteKey("editor room type");
        SaveManager::DeleteKey(Gen::kEditorGenieStartKey);
        Gen::BuiltRooms().fill(nullptr);
        if (!folder.empty()) std::filesystem::remove_all(folder);
        GenieBossAreaGeneratorTest::TearDown();
    }
    // A copy of the shipped chunks under a levels folder of the test's own, each edited by `edit`.
    void UseEditedChunks(const std::function<void(const std::string& name, std::string& text)>& edit)
    {
        // The running test's name is part of the path, so two cases that edit chunks do not write
        // into the same folder.
        folder = std::filesystem::temp_directory_path() /
                 ("genie_arena_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Keeps the genie_levels/boss_alt path the shipped chunks have under their levels folder,
        // so only the root differs.
        const std::filesystem::path into = folder / "genie_levels" / "boss_alt";
        std::filesystem::create_directories(into);
        for (const auto& entry : std::filesystem::directory_iterator(engine::Paths::DataPath() / "levels" / "genie_levels" / "boss_alt")) {
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The edit gets the file name without its extension, such as "genie_boss_5_alt", and
            // changes the text in place; leaving the text alone copies the chunk as it is.
            edit(entry.path().stem().string(), text);
            // The stream is a temporary that closes at the end of this statement, so the chunk is
            // fully written before Create reads it.
            std::ofstream(into / entry.path().filename()) << text;
        }
        // Only this stage is redirected, and only builds after this point read the copy, so
        // UseEditedChunks has to be called before Create.
        stage->m_LevelContext.m_LevelsFolder = folder;
    }
    // Clears one arena away so a case can build the next in the same world. The stage's level list
    // is emptied before the step, so that step does not walk over destroyed rooms. BuiltRooms is
    // not reset here, so its entries must not be followed until another Create has filled them.
    void RemoveArena()
    {
        for (Level* level : Gen::BuiltRooms()) {
            if (level) engine::Destroy(&level->GetObject());
        }
        stage->levels.clear();
        StepFixed();
    }

    StageController* stage = nullptr;
    std::filesystem::path folder;
};

TEST_F(GenieArenaFromFolderTest, TheDevelopersGenieStartPutsTheHeroInTheRoomOfThatNumberAndElseInTheStartRoom)
{
    struct Case {
        int setting;
        int room;
    };
    // Unlike the plain StartRoomFor table, these settings go through the save key and a full
    // build, so they also prove that the stage ends up in the chosen room.
    const Case cases[] = {{0, 0}, {5, 5}, {9, 9}, {10, 0}};
    for (const Case& k : cases) {
        SaveManager::SetInt(Gen::kEditorGenieStartKey, k.setting);
        // A new capture for each setting, so the message of an earlier build cannot satisfy a
        // later check.
        engine::LogCapture log;
        ASSERT_TRUE(Gen::Create()) << k.setting;
        EXPECT_TRUE(log.Contains("genie arena built: 10 rooms")) << k.setting;
        ASSERT_NE(Gen::BuiltRooms()[k.room], nullptr);
        EXPECT_EQ(stage->m_CurrentLevel, Gen::BuiltRooms()[k.room]) << k.setting;
        // The built level carries the chunk's name with "_alt" added: setting 0 gives
        // "genie_boss_start_alt".
        EXPECT_EQ(stage->m_CurrentLevel->m_LevelName, std::string(Gen::Rooms()[k.room].chunk) + "_alt") << k.setting;
        RemoveArena();
    }
}

// A save carried out of a developer run: its editor switches and genie start are not read.
TEST_F(GenieArenaFromFolderTest, AReleaseRunReadsNeitherTheEditorModeNorTheGenieStart)
{
    // A start of 5 is saved on purpose: if it were read, room 5 would become the current level
    // instead of room 0.
    SaveManager::SetInt(Gen::kEditorGenieStartKey, 5);
    GameSessionController::DeveloperMode = false;
    EXPECT_FALSE(stage->IsEditorMode());
    // The arena comes from the shipped catalogue then (none is loaded here), and starts in its start room.
    if (Gen::Create()) {
        EXPECT_EQ(stage->m_CurrentLevel, Gen::BuiltRooms()[0]);
        RemoveArena();
    } else {
        // With no catalogue to build from, the slot of the room the save asked for must stay
        // empty.
        EXPECT_EQ(Gen::BuiltRooms()[5], nullptr);
    }
    // With developer mode on again the same save counts as editor mode, which shows that the
    // switch was still stored and had only been ignored.
    GameSessionController::DeveloperMode = true;
    EXPECT_TRUE(stage->IsEditorMode());
}

TEST_F(GenieArenaFromFolderTest, EveryRoomTwentyTwoTilesHighGetsTheBackLayerAtItsMiddleOneLayerBehind)
{
    // Registered before Create, since a template has to be known by the time the build makes
    // objects from it.
    Enemies::Genie_Boss::GenieBossLampManager::RegisterTemplate();
    ASSERT_TRUE(Gen::Create());
    for (int room = 0; room < Gen::kRoomCount; ++room) {
        Level& level = *Gen::BuiltRooms()[room];
        std::vector<engine::SceneObject*> layers;
        for (const auto& child : level.GetObject().Children()) {
            // Matches on part of the name, so a layer whose object name has something added to the
            // template's name is still found.
            if (child->Name().find(Gen::kMidLayerTemplate) != std::string::npos) layers.push_back(child.get());
        }
        // The layer fits one height only, so a room of another height must have none at all.
        if (level.m_Height != 22) {
            EXPECT_TRUE(layers.empty()) << room;
            continue;
        }
        ASSERT_EQ(layers.size(), 1u) << room;
        // Half a 16-unit tile is 8, so width * 8 and height * 8 give the room's middle. The
        // position is local to the top left corner and y runs downward, hence the minus: a room 32
        // tiles wide and 22 high gives (256, -176, 2).
        EXPECT_EQ(layers[0]->LocalPosition(),
                  (engine::Vec3{level.m_Width * 8.0f, -level.m_Height * 8.0f, 2.0f})) << room;
        EXPECT_NE(layers[0]->GetComponent<engine::SpriteRenderer>(), nullptr) << room;
    }
}

TEST_F(GenieArenaFromFolderTest, AnArenaWithoutACageRoomOrWithMoreKeyRoomsThanLocksIsReportedWhenBuilt)
{
    // The cage room turns into a seventh key room: no cage, and one key room more than the locks.
    UseEditedChunks([](const std::string& name, std::string& text) {
        // Only room 5's chunk is changed, and only the first place where the name occurs. The
        // other chunks are copied untouched, so the six real key rooms remain.
        const std::string_view from = "Editor_genie_boss_cage_locked";
        const size_t at = text.find(from);
        if (name == "genie_boss_5_alt" && at != std::string::npos) text.replace(at, from.size(), "Editor_genie_boss_elec_pair");
    });
    engine::LogCapture log;
    // Both problems are reported but do not stop the build, so Create still returns true.
    ASSERT_TRUE(Gen::Create());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie arena: no cage_locked room"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie arena: 7 key rooms for 6 locks of the cage"));
}

TEST_F(GenieArenaFromFolderTest, ACageWithFewerLocksThanKeyRoomsIsReportedWhenTheArenaIsBuilt)
{
    using Enemies::Genie_Boss::GenieBossCage;
    using Enemies::Genie_Boss::GenieBossLock;
    Enemies::Genie_Boss::GenieBossLampManager::RegisterTemplate();
    // Registers a cage with three locks under the real cage's template name, so the build picks it
    // up without any change to the chunks.
    engine::Templates::Register(std::string(GenieBossCage::kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        GenieBossCage& cage = root.AddComponent<GenieBossCage>();
        for (int i = 0; i < 3; ++i) cage.m_Locks.push_back(&root.CreateChild("lock").AddComponent<GenieBossLock>());
    });
    engine::LogCapture log;
    ASSERT_TRUE(Gen::Create());
    // Here the locks of the cage that was built are counted: 3 against the 6 key rooms of the
    // shipped chunks.
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie arena: the cage has 3 locks for 6 key rooms"));
    // Puts the real cage templates back under the name taken above, so the three-lock cage does
    // not stay for whatever runs next.
    GenieBossCage::RegisterTemplates();
}

TEST_F(GenieArenaFromFolderTest, TheShippedArenaHasItsCageAndNoMoreKeyRoomsThanLocks)
{
    engine::LogCapture log;
    ASSERT_TRUE(Gen::Create());
    EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, "genie arena: no cage_locked room"));
    // The number in front is left out, so the message is caught whatever count of key rooms it
    // reports.
    EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, "key rooms for"));
}

TEST_F(GenieBossAreaGeneratorTest, WithoutAGenieRoomTheWayBackLeadsToTheRoomTheHeroCameFrom)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    auto add = [&](const std::string& name, engine::Vec3 at, SpecialRoomType type) -> Level& {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetPosition(at);
        Level& l = o.AddComponent<Level>();
        l.m_LevelName = name;
        l.m_Width = 32;
        l.m_Height = 24;
        l.m_SpecialType = type;
        // The index is read before the level is added: the first gets 0, "came from" 1 and the
        // arena room 2, each matching its slot in the list.
        l.m_LevelIndex = static_cast<int>(stage.levels.size());
        stage.levels.push_back(&l);
        return l;
    };
    add("above", {0, 0, 0}, SpecialRoomType::NONE);
    // "above" spans y 0 to -384 (24 tiles of 16 units) and this room -384 to -768. Only this one
    // holds the saved point (100, -500), so picking simply the first ordinary room would fail the
    // test.
    Level& came = add("came from", {0, -384, 0}, SpecialRoomType::NONE);
    Level& arena = add("genie_boss_2_alt", {-2500, -352, 0}, SpecialRoomType::GENIE_BOSS);
    stage.m_CurrentLevel = &arena;
    // The stage number is static and would carry over into other cases, so it is restored below.
    const int savedStage = StageController::Stage;
    StageController::Stage = 1;
    Gen::SavedPlayerPosition = {100.0f, -500.0f, 0.0f};
    engine::LogCapture log;
    Gen::TeleportBack();
    EXPECT_EQ(stage.m_CurrentLevel, &came);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "genie arena: no genie side room; back to came from"));
    StageController::Stage = savedStage;
    StepFixed();
}

TEST_F(GenieBossAreaGeneratorTest, WithoutAnArenaTheWayBackChangesNothing)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& room = world.CreateObject("boss room").AddComponent<Level>();
    stage.levels.push_back(&room);
    // The hero stands in an ordinary room, so a return that moved him anyway would show as a
    // changed current level.
    stage.m_CurrentLevel = &room;
    engine::LogCapture log;
    Gen::TeleportBack();
    EXPECT_EQ(stage.m_CurrentLevel, &room);
    EXPECT_TRUE(log.Contains("genie arena: none built; no return"));
}

TEST_F(GenieBossAreaGeneratorTest, TheReplayRewardPaysTwentyGemsOfAHundredAndLocksInputUntilStep240)
{
    int total = 0;
    for (int gem = 0; gem < Gen::kRewardGemCount; ++gem) total += Gen::kRewardGemValue;
    // 20 gems of 100 each.
    EXPECT_EQ(total, 2000);
    EXPECT_EQ(Gen::RewardGemStep(0), 40);
    // The last gem has index 19, and 40 + 19 * 8 = 192, well before the input is released at 240.
    EXPECT_EQ(Gen::RewardGemStep(Gen::kRewardGemCount - 1), 192);
    struct Case {
        int step;
        bool locked;
    };
    // Step -1 stands for the time before the reward starts. 239 and 240 pin the release, and 252
    // shows that the lock does not come back.
    const Case cases[] = {{-1, false}, {0, true}, {120, true}, {239, true}, {240, false}, {252, false}};
    for (const Case& k : cases) EXPECT_EQ(Gen::RewardLocksInputAt(k.step), k.locked) << k.step;
}

TEST_F(GenieBossAreaGeneratorTest, TheReplayRewardComesOutOfTheSideRoomsLamp)
{
    // The routine makes gems, the egg and the key, so both sets of templates must be registered
    // before it starts.
    AutoGem::RegisterTemplates();
    ItemFollow::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& side = world.CreateObject("genie side room").AddComponent<Level>();
    stage.levels.push_back(&side);
    stage.m_CurrentLevel = &side;
    engine::SceneObject& lampObject = world.CreateObject("genie lamp");
    // The lamp belongs to the side room's object, and that room is what the routine is given to
    // work from.
    lampObject.SetParent(&side.GetObject());
    lampObject.SetPosition({40.0f, -100.0f, 0.0f});
    GenieLamp& lamp = lampObject.AddComponent<GenieLamp>();
    engine::SceneObject& picture = world.CreateObject("lamp picture");
    picture.SetParent(&lampObject);
    picture.SetPosition({40.0f, -100.0f, 0.0f});
    lamp.m_LampObject = &picture;
    Animated::ANIMATION idle{"idle"}, reaction{"reaction"};
    // The reaction is a one-shot, while idle keeps its default looping.
    reaction.loop = false;
    Animated& anim = picture.AddComponent<Animated>(std::vector<Animated::ANIMATION>{idle, reaction});
    engine::LogCapture log;
    stage.StartRoutine(Gen::ReplayRewardCor(&side));
    auto gems = [&] { return world.FindComponents<AutoGem>(true).size(); };
    // Stops one step short of the first gem, so the next single step proves that the reaction and
    // the first gem fall on exactly the same step.
    StepFixed(Gen::kRewardFirstGemStep - 1);
    EXPECT_EQ(gems(), 0u);
    EXPECT_EQ(anim.GetCurrentAnimation(), "idle");
    StepFixed();
    EXPECT_EQ(anim.GetCurrentAnimation(), "reaction");
    EXPECT_EQ(gems(), 1u);
    // One every 8 steps out of the lamp's mouth, each worth 100.
    StepFixed(Gen::RewardGemStep(Gen::kRewardGemCount - 1) - Gen::kRewardFirstGemStep);
    const std::vector<AutoGem*> made = world.FindComponents<AutoGem>(true);
    EXPECT_EQ(made.size(), static_cast<size_t>(Gen::kRewardGemCount));
    for (const AutoGem* gem : made) EXPECT_EQ(gem->Value() + gem->ValueStore(), Gen::kRewardGemValue);   // held or credited
    // Runs only the steps left between the last gem and the egg and key, so the total matches the
    // timeline.
    StepFixed(Gen::kRewardHealStep - Gen::RewardGemStep(Gen::kRewardGemCount - 1));
    size_t eggs = 0, keys = 0;
    for (const ItemFollow* item : world.FindComponents<ItemFollow>(true)) {
        // Counted by type, so a second egg or key would fail the test just as a missing one would.
        eggs += item->m_Type == ItemFollow::TYPE::EGG ? 1 : 0;
        keys += item->m_Type == ItemFollow::TYPE::KEY_METAL ? 1 : 0;
    }
    EXPECT_EQ(eggs, 1u);
    EXPECT_EQ(keys, 1u);
    EXPECT_TRUE(log.Contains("genie replay reward: 2000 gems, the egg and the key given"));
}

TEST_F(GenieBossAreaGeneratorTest, AReplayRewardWithoutALampComesAtTheHeroAndSaysSo)
{
    AutoGem::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& side = world.CreateObject("genie side room").AddComponent<Level>();
    stage.levels.push_back(&side);
    // No lamp is made and no hero is set on the stage, yet the routine must still run and pay.
    engine::LogCapture log;
    stage.StartRoutine(Gen::ReplayRewardCor(&side));
    StepFixed(Gen::kRewardFirstGemStep);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "genie replay reward: the side room has no genie lamp"));
    // The first gem comes on its usual step; a missing lamp does not delay the timeline.
    EXPECT_EQ(world.FindComponents<AutoGem>(true).size(), 1u);
}

TEST_F(GenieBossAreaGeneratorTest, TheReplayRewardHoldsTheHerosInputFromItsStartUntilTheEggAndKey)
{
    AutoGem::RegisterTemplates();
    ItemFollow::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& side = world.CreateObject("genie side room").AddComponent<Level>();
    stage.levels.push_back(&side);
    stage.m_CurrentLevel = &side;
    PlayerInput& input = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    // Switched off before Player is added, so the hero wakes only when the object is switched on,
    // with the input already in the world.
    heroObject.SetActive(false);
    Player& hero = heroObject.AddComponent<Player>();
    heroObject.SetActive(true);   // woken once, so it finds the input; then kept still
    heroObject.SetActive(false);
    ASSERT_EQ(hero.Input(), &input);
    // The stage's player is how the routine reaches the input it has to lock.
    stage.m_Player = &hero;
    stage.StartRoutine(Gen::ReplayRewardCor(&side));
    // The routine's own lock, step by step, against the timeline.
    for (int step = 0; step <= Gen::kRewardHealStep + 2; ++step) {
        // Checked before stepping, so step 0 is the moment right after StartRoutine: the lock must
        // already hold before any fixed step has run.
        EXPECT_EQ(input.DisabledInput(), Gen::RewardLocksInputAt(step)) << "step " << step;
        StepFixed();
    }
    EXPECT_FALSE(input.DisabledInput());
}

TEST_F(GenieBossAreaGeneratorTest, TheWayInSwitchesTheHerosOwlOnAboveHimAndTheWayOutPutsItBackOnHim)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player::RegisterTemplate();
    // Made from the template, not as a bare component, because the case needs the owl and the
    // sprite object that come with the hero.
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {40.0f, -100.0f, 0.0f}).GetComponent<Player>();
    stage.m_Player = &hero;
    StepFixed();
    FlappingOwl* owl = hero.m_FlappingOwl.Get();
    ASSERT_NE(owl, nullptr);
    // The owl has to start switched off, or the check after the way in would prove nothing.
    ASSERT_FALSE(owl->GetObject().ActiveSelf());
    engine::SceneObject& roomObject = world.CreateObject("genie_boss_2_alt");
    roomObject.SetPosition(engine::Vec3{-2500.0f, -352.0f, 0.0f});
    Level& arenaRoom = roomObject.AddComponent<Level>();
    arenaRoom.m_Width = 32;
    arenaRoom.m_Height = 24;
    arenaRoom.m_SpecialType = SpecialRoomType::GENIE_BOSS;
    arenaRoom.m_PlayerTilePos = {10, 12};
    owl->m_IsDoingThumbsUpForDefeat = true;   // left from an earlier win

    // The second argument picks the direction: true is the way in, false the way out. The same
    // room serves for both, so the differences in the owl come from this flag alone.
    Gen::TeleportWithPlayer(arenaRoom, true);
    EXPECT_TRUE(owl->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(owl->m_Attached) << "it flies free";
    EXPECT_FALSE(owl->m_IsDoingThumbsUpForDefeat) << "and carries again on this visit";
    // Read after the teleport, since the owl must be above the hero's new place, not the one he
    // left.
    const engine::Vec3 at = hero.GetObject().Position();
    EXPECT_NEAR(owl->GetObject().Position().x, at.x, 0.01f);
    // y grows upward, so 60 more puts the owl over his head.
    EXPECT_NEAR(owl->GetObject().Position().y, at.y + 60.0f, 0.01f);

    Gen::TeleportWithPlayer(arenaRoom, false);
    EXPECT_FALSE(owl->GetObject().ActiveSelf());
    EXPECT_TRUE(owl->m_Attached);
    // Attached again also means being a child of the hero's sprite, so the owl follows him and
    // does not stay behind in the arena.
    EXPECT_EQ(owl->GetObject().Parent(), hero.SpriteObject());
    EXPECT_FALSE(hero.IsCarriedByFlappingOwl());
}

} // namespace
