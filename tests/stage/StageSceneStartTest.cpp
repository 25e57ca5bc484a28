/*
 * Checks what a stage does as it starts: the effects of the controller's first frame, and what its
 * template builds before any frame runs. Tests write the request into static session and stage
 * fields, add a controller or instantiate its template, run a frame and read the result from small
 * recording services, the hero, the level list or the log. The start uses up part of that input,
 * such as the test chunk and the room shortcut, so the looping tests write it again for each case.
 * Other static fields keep their values, so several tests put them back at the end.
 */
#include <gtest/gtest.h>

#include "stage/session/SessionServices.hpp"

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/background/Background.hpp"
#include "SessionFixture.hpp"
#include "stage/links/IContinuousThreat.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"

using Session = GameSessionController;
using engine::Vec3;

namespace {

// Knows one id only, so any other saved string counts as unknown. Given and used items go to
// separate lists, so a temporary item cannot pass for a used buff.
class ItemTable : public ISessionInventory {
public:
    bool IsKnownItem(std::string_view id) const override { return id == "ARMOUR_FINAL_GUARD_RELIC"; }
    void GiveTemporaryItem(std::string_view id) override { given.emplace_back(id); }
    void UseBuff(std::string_view id) override { buffs.emplace_back(id); }
    std::vector<std::string> given;
    std::vector<std::string> buffs;
};

// Holds one guard item and ignores which object is asked about, so a kept item lasts from one
// StartStage to the next within a test.
class KeepingHero : public ISessionHero {
public:
    std::string FinalGuardItem(engine::SceneObject&) const override { return item; }
    void SetFinalGuardItem(engine::SceneObject&, std::string_view id) override { item = std::string(id); }
    void SetWillPlayDropLandAnim(engine::SceneObject&, bool play) override { dropLand = play; }
    std::string item;
    // Starts true, so the first case expecting false passes only if the start really sets it.
    bool dropLand = true;
};

class SceneStartTest : public SessionTest {
protected:
    // The bare object lets the scene start find a hero; tests that want the stage to make its own
    // clear player1 first.
    SceneStartTest()
    {
        SaveManager::Initialize();
        SessionServices::SetInventory(&items);
        SessionServices::SetHero(&hero);
        Session::player1 = &world.CreateObject("hero");
    }

    // A stage controller whose first frame runs the scene start.
    void StartStage(int stage)
    {
        // Set before the controller exists, because the start that reads it runs in the frame
        // below.
        StageController::Stage = stage;
        world.CreateObject("Stage Controller").AddComponent<StageController>();
        RunFrame(0.02);
    }

    ItemTable items;
    KeepingHero hero;
};

} // namespace

TEST_F(SceneStartTest, AFinalGuardItemWaitsInTheHubAndIsAppliedOnTheNextRunStage)
{
    struct Case {
        const char* what;
        std::string saved;
        int stage;
        std::string expectSaved;
        std::vector<std::string> expectBuffs;
        std::string expectKept;
    };
    // An unknown id leaves the saved string alone. A known one empties it: in the hub (stage 0)
    // the item moves to the hero, on stage 2 it is used at once and the hero keeps nothing.
    const Case cases[] = {
        {"unknown item stays saved", "NOT_AN_ITEM", 1, "NOT_AN_ITEM", {}, ""},
        {"known item in the hub waits", "ARMOUR_FINAL_GUARD_RELIC", 0, "", {}, "ARMOUR_FINAL_GUARD_RELIC"},
        {"known item on a run stage is used", "ARMOUR_FINAL_GUARD_RELIC", 2, "", {"ARMOUR_FINAL_GUARD_RELIC"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero.item.clear();
        items.buffs.clear();
        SaveManager::SetString("final guard item", c.saved);
        StartStage(c.stage);
        EXPECT_EQ(SaveManager::GetString("final guard item"), c.expectSaved);
        EXPECT_EQ(items.buffs, c.expectBuffs);
        EXPECT_EQ(hero.item, c.expectKept);
    }
    // The item kept in the hub is used by the next run stage.
    hero.item = "ARMOUR_FINAL_GUARD_RELIC";
    items.buffs.clear();
    // The saved string is empty after the last case, so the buff can come only from the hero's
    // kept item.
    StartStage(1);
    EXPECT_EQ(items.buffs, (std::vector<std::string>{"ARMOUR_FINAL_GUARD_RELIC"}));
}

TEST_F(SceneStartTest, TheRecordsTunnelFlagReturnsToTrueAfterTheDropLandingIsChosen)
{
    struct Case {
        bool tunnel;
    };
    // The false case fixes the order: the landing takes false from the record before the flag goes
    // back to true. Were the flag restored first, dropLand would be true in both cases.
    for (const Case c : {Case{false}, Case{true}}) {
        Session::NextStageInfo = Session::NEXT_STAGE_INFO{ThemeId::MUSHROOM, 1, c.tunnel, false, true};
        StartStage(1);
        EXPECT_EQ(hero.dropLand, c.tunnel);
        EXPECT_TRUE(Session::NextStageInfo->startsWithTunnelTransition);
    }
}

// The cursed spikes start each stage unlit; a black zirove test chunk tells its boss room the hero
// is in, any other test chunk does not.
TEST_F(SceneStartTest, TheSceneStartDimsTheCursedSpikesAndEntersTheBlackZiroveRoom)
{
    struct Case {
        const char* what;
        const char* testChunk;
        Session::TEST_CHUNK_TYPE type;
        int entries;
    };
    // The first row has the black zirove type but no chunk name, which gives 0 entries: the type
    // counts only while a test chunk is set.
    const Case cases[] = {
        {"no test chunk", "", Session::TEST_CHUNK_TYPE::BLACK_ZIROVE, 0},
        {"a vertical test chunk", "test_room", Session::TEST_CHUNK_TYPE::VERTICAL, 0},
        {"the black zirove's test chunk", "test_room", Session::TEST_CHUNK_TYPE::BLACK_ZIROVE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int entries = 0;
        // Refers to this round's counter, so the links are reset before it goes out of scope.
        LevelEntryLinks::Get().bossRoomEntered = [&](Level&) { ++entries; };
        Session::TestChunk = c.testChunk;
        Session::TestChunkType = c.type;
        StageController::Stage = 1;
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        stage.m_CurrentLevel = &MakeLevel({0.0f, 0.0f}, "boss room");
        // A value other than 0, so reading 0 after the frame proves the start wrote it.
        stage.m_CursedSpikeMaterial->SetFloat("_Intensity", 0.7f);
        RunFrame(0.02);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(stage.m_CursedSpikeMaterial->GetFloat("_Intensity"), 0.0f);
        EXPECT_TRUE(Session::TestChunk.empty());
        LevelEntryLinks::Reset();
        engine::Destroy(&stage.GetObject());
        // Destroy takes effect with a frame, so this one removes the controller before the next
        // case adds its own.
        RunFrame(0.02);
    }
    Session::TestChunkType = Session::TEST_CHUNK_TYPE::VERTICAL;
}

TEST_F(SceneStartTest, LogsTheStageStartAndReportsSeenSignSymbols)
{
    StageController::Theme = ThemeId::SMELT_WORKS;
    StageLinks::SessionRecord().runSeed = 4321;   // the seed the stage was generated from
    StageController::SignSymbolIDsToUnlock = {"SIGN_A", "SIGN_B"};
    // Differs from the saved 250, so the check below shows that the save replaces the value in
    // memory.
    StageController::totalGold = 3;
    SaveManager::SetInt("total gold", 250);
    engine::LogCapture log;
    StartStage(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "stage start: stage 2 theme SMELT_WORKS seed 4321"));
    EXPECT_TRUE(StageController::SignSymbolIDsToUnlock.empty());
    EXPECT_EQ(StageController::totalGold, 250);
    StageController::totalGold = 0;
}

TEST_F(SceneStartTest, TheFirstStageOfTheProgramBuildsTheHubWithTheHeroAtItsPlayerCell)
{
    TerrainTemplates::RegisterAll();
    TerrainLayers::DefineGameSortingLayers();
    StageController::RegisterTemplate();
    // The player template adds nothing, which is enough for a hero whose position can be read.
    engine::Templates::Register(std::string(Session::kPlayerTemplate), [](engine::SceneObject&, const engine::Value&) {});
    // With no hero in the session the stage has to make one from that template.
    Session::player1.Reset();
    Session::NextStageInfo = Session::NEXT_STAGE_INFO{ThemeId::MUSHROOM, 0, false, false, false};
    Session::DebugSeed = 100;
    engine::LogCapture log;
    engine::SceneObject& object = engine::Templates::Instantiate(StageController::kTemplateName);
    StageController& stage = *object.GetComponent<StageController>();
    // No frame has run yet: the hub's levels, the seed and the hero all come from instantiating
    // the template.
    ASSERT_FALSE(stage.levels.empty());
    EXPECT_EQ(stage.m_CurrentLevel, stage.levels.front());
    EXPECT_FALSE(Session::GameReset);
    EXPECT_EQ(Session::Seed, 100);
    ASSERT_NE(Session::player1.Get(), nullptr);
    // The placeholder hub's "Player" cell (8, 9) until the hub's own rooms ship.
    if (stage.levels.size() == 1 && stage.levels.front()->m_LevelName.find("placeholder") != std::string::npos) {
        // At 16 units a cell, column 8 gives 8 × 16 + 8 = 136, the cell's middle, and row 9 gives
        // -9 × 16 = -144.
        EXPECT_FLOAT_EQ(Session::player1->Position().x, 136.0f);
        EXPECT_FLOAT_EQ(Session::player1->Position().y, -144.0f);
        EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "'lvl_overworld_pit' not found"));
    }
    RunFrame(0.02);
    EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "stage start: stage 0 theme MUSHROOM seed 100"));
    EXPECT_TRUE(Session::NextStageInfo->startsWithTunnelTransition);
}

namespace {
// A threat manager that counts the levels it was set up for.
class CountingThreat : public engine::Component, public ContinuousThreat {
public:
    void InitThreatInLevel(Level&) override { ++setUps; }
    bool ShouldBeInactiveInAmbush(Level&) override { return false; }
    int setUps = 0;
};
} // namespace

TEST_F(SceneStartTest, TheStageTemplateAddsEachRegisteredThreatManagerOnceBeforeCollectingThem)
{
    TerrainTemplates::RegisterAll();
    TerrainLayers::DefineGameSortingLayers();
    StageController::RegisterTemplate();
    engine::Templates::Register(std::string(Session::kPlayerTemplate), [](engine::SceneObject&, const engine::Value&) {});
    int adds = 0;
    StageController::RegisterThreatManager("counting", [&adds](engine::SceneObject& root) {
        ++adds;
        root.AddComponent<CountingThreat>();
    });
    // The same name replaces the earlier callback, so only this one runs and adds stays 0.
    StageController::RegisterThreatManager("counting", [](engine::SceneObject& root) {
        root.AddComponent<CountingThreat>();
    });
    Session::player1.Reset();
    Session::NextStageInfo = Session::NEXT_STAGE_INFO{ThemeId::MUSHROOM, 0, false, false, false};
    engine::SceneObject& object = engine::Templates::Instantiate(StageController::kTemplateName);
    StageController& stage = *object.GetComponent<StageController>();
    EXPECT_EQ(adds, 0);   // replaced by the second registration
    // One entry before any frame: the manager was added while the template was built, in time to
    // be collected.
    ASSERT_EQ(stage.m_ContinuousThreats.size(), 1u);
    EXPECT_EQ(stage.m_ContinuousThreats.front(), object.GetComponent<CountingThreat>());
    StageController::RegisterThreatManager("counting", nullptr);   // later stages in this program add none
}

TEST_F(SceneStartTest, TheDeveloperRoomShortcutPutsTheHeroInItsRoomOnlyWhenAskedForWithEverythingBuilt)
{
    using ROOM = CutsceneObject::ROOM;
    struct Case {
        const char* what;
        ROOM room;
        bool buildAllAtOnce;
        int expectLevel;   // −1: the hero stays where it was
        bool expectNextActive;
    };
    // expectLevel indexes stage.levels, so 0 is the decision room and 1 the boss room. Both the
    // request and BuildAllAtOnce are needed, and a room type that no level has leaves the hero
    // where he was; the request is cleared all the same.
    const Case cases[] = {
        {"no shortcut", ROOM::NONE, true, -1, false},
        {"not built at once", ROOM::BOSS_ROOM, false, -1, false},
        {"a room the stage lacks", ROOM::TREASURE_VAULT, true, -1, false},
        {"boss room", ROOM::BOSS_ROOM, true, 1, false},
        {"decision room with its next level", ROOM::DECISION_ROOM, true, 0, true},
    };
    const bool buildAllBefore = StageController::BuildAllAtOnce;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level& decision = MakeLevel({0, 0}, "decision");
        decision.m_SpecialType = SpecialRoomType::DECISION_ROOM;
        decision.m_PlayerTilePos = Int2{3, 5};
        decision.m_HasPlayerTile = true;
        Level& boss = MakeLevel({1000, -500}, "boss");
        boss.m_SpecialType = SpecialRoomType::BOSS;
        boss.m_PlayerTilePos = Int2{10, 2};
        boss.m_HasPlayerTile = true;
        Level& after = MakeLevel({0, -1000}, "after the decision");
        // Only the decision row expects this level to be active: the shortcut opens the way on
        // from there as well.
        decision.m_NextLevels = {&after};
        // The depth of 2 must survive the move, as only x and y come from the room.
        Session::player1->SetPosition(Vec3{5, 5, 2});
        StageController::Stage = 1;
        StageController::BuildAllAtOnce = c.buildAllAtOnce;
        StageController::DEBUG_SKIP_TO_LEVEL_TYPE = static_cast<int32_t>(c.room);
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        stage.levels = {&decision, &boss, &after};
        stage.m_CurrentLevel = &decision;
        RunFrame(0.02);
        const Vec3 at = Session::player1->Position();
        if (c.expectLevel < 0) {
            EXPECT_EQ(at, (Vec3{5, 5, 2}));
            EXPECT_FALSE(boss.HasBeenActivated);
            EXPECT_EQ(stage.m_CurrentLevel, &decision);
        } else {
            Level& room = *stage.levels[static_cast<size_t>(c.expectLevel)];
            const Vec3 origin = room.GetObject().Position();
            // Rows run downwards, so y is subtracted. The boss room at (1000, -500) with cell (10,
            // 2) puts the hero at (1160, -532); the decision room at (0, 0) with cell (3, 5) puts
            // him at (48, -80).
            EXPECT_EQ(at, (Vec3{origin.x + 16.0f * room.m_PlayerTilePos.x, origin.y - 16.0f * room.m_PlayerTilePos.y, 2}));
            EXPECT_EQ(stage.m_CurrentLevel, &room);
            EXPECT_TRUE(room.HasBeenActivated);
        }
        EXPECT_EQ(after.HasBeenActivated, c.expectNextActive);
        EXPECT_EQ(StageController::DEBUG_SKIP_TO_LEVEL_TYPE, 0);   // one shortcut per request
        for (Level* level : stage.levels) engine::Destroy(&level->GetObject());
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
    StageController::BuildAllAtOnce = buildAllBefore;
}

// A room past a stage's first has no hero cell: the shortcut makes it the current room but does not
// put the hero in the wall at its corner (with a grid he drops in at its entrance; this one has none).
TEST_F(SceneStartTest, TheShortcutToARoomWithoutAHeroCellLeavesTheHeroOutOfItsCorner)
{
    const bool buildAllBefore = StageController::BuildAllAtOnce;
    // No hero cell is given here, and the corner lies far from the hero's (5, 5), so a wrong move
    // would show.
    Level& cooldown = MakeLevel({-554, -2600}, "cooldown");
    cooldown.m_SpecialType = SpecialRoomType::POST_BOSS;
    Session::player1->SetPosition(Vec3{5, 5, 2});
    StageController::Stage = 3;
    StageController::BuildAllAtOnce = true;
    StageController::DEBUG_SKIP_TO_LEVEL_TYPE = static_cast<int32_t>(CutsceneObject::ROOM::COOLDOWN_ROOM);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    stage.levels = {&cooldown};
    stage.m_CurrentLevel = nullptr;
    engine::LogCapture log;
    RunFrame(0.02);
    StageController::BuildAllAtOnce = buildAllBefore;
    EXPECT_NE(Session::player1->Position(), (Vec3{-554, -2600, 2})) << "not in the room's corner";
    EXPECT_EQ(stage.m_CurrentLevel, &cooldown);
    EXPECT_EQ(Session::player1->Position(), (Vec3{5, 5, 2}));
    EXPECT_TRUE(log.Contains("stage start: 'cooldown' has neither a hero cell nor an open entrance; the hero stays where he was"));
    engine::Destroy(&cooldown.GetObject());
    engine::Destroy(&stage.GetObject());
    RunFrame(0.02);
}

// A stage's decision room is its last: without a next level the shortcut still asks the cutscene
// player there and plays what it names (the console's jump to a questline scene ends there).
TEST_F(SceneStartTest, DecisionRoomShortcutAsksForItsCutsceneWithoutANextLevel)
{
    // Answers 12 whatever it is asked, so a played 12 shows the answer was passed on to
    // PlayCutscene.
    struct AskingStory : ISessionStory {
        std::vector<bool> asked;
        std::vector<int> played;
        int CheckForCutscene(bool secondMode) override
        {
            asked.push_back(secondMode);
            return 12;
        }
        void PlayCutscene(int id, engine::SceneObject*) override { played.push_back(id); }
    } story;
    // The story is a local, so the earlier one is kept and put back before the test ends.
    ISessionStory* before = &SessionServices::Story();
    SessionServices::SetStory(&story);
    const bool buildAllBefore = StageController::BuildAllAtOnce;
    Level& decision = MakeLevel({0, 0}, "decision");
    decision.m_SpecialType = SpecialRoomType::DECISION_ROOM;
    decision.m_PlayerTilePos = Int2{3, 5};
    decision.m_HasPlayerTile = true;
    StageController::Stage = 3;
    StageController::BuildAllAtOnce = true;
    StageController::DEBUG_SKIP_TO_LEVEL_TYPE = static_cast<int32_t>(CutsceneObject::ROOM::DECISION_ROOM);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    stage.levels = {&decision};
    stage.m_CurrentLevel = &decision;
    RunFrame(0.02);
    SessionServices::SetStory(before);
    StageController::BuildAllAtOnce = buildAllBefore;
    // One question, with false, and one scene played: a second ask or play would fail.
    EXPECT_EQ(story.asked, std::vector<bool>{false});
    EXPECT_EQ(story.played, std::vector<int>{12});
    EXPECT_EQ(stage.m_CurrentLevel, &decision);
    engine::Destroy(&decision.GetObject());
    engine::Destroy(&stage.GetObject());
    RunFrame(0.02);
}

TEST_F(SceneStartTest, RunStagesShowTheFarBackgroundExceptInDarkThemesWhichClearToDarkRed)
{
    struct Case {
        const char* what;
        ThemeId theme;
        int stage;
        bool simulation;
        bool expectShown;
        bool expectDarkRed;
    };
    // HIVE and DK_CASTLE hide the background and clear to dark red; a simulation does the same
    // even in the MUSHROOM theme, which shows it otherwise. The hub has neither, so a hidden
    // background does not by itself mean dark red.
    const Case cases[] = {
        {"mushroom run stage", ThemeId::MUSHROOM, 1, false, true, false},
        {"smelt works run stage", ThemeId::SMELT_WORKS, 2, false, true, false},
        {"hive", ThemeId::HIVE, 1, false, false, true},
        {"zorid ozavuv castle", ThemeId::DK_CASTLE, 3, false, false, true},
        {"a data-collection simulation", ThemeId::MUSHROOM, 1, true, false, true},
        {"the hub", ThemeId::MUSHROOM, 0, false, false, false},
    };
    // A fixed screen size keeps the result from depending on the machine's display; the null at
    // the end lifts it.
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& camObject = world.CreateObject("Main Camera");
        engine::Camera& cam = camObject.AddComponent<engine::Camera>();
        CameraController& camera = camObject.AddComponent<CameraController>();
        // Black is not the dark red looked for, so a match means the start changed the colour.
        cam.SetBackgroundColor(engine::Color::Black());
        StageController::Theme = c.theme;
        Session::DataCollectSettings.runningSimulation = c.simulation;
        StartStage(c.stage);
        engine::SceneObject* far = camera.m_Background.Get();
        // Either no background object or an inactive one counts as not shown.
        EXPECT_EQ(far != nullptr && far->ActiveSelf(), c.expectShown);
        if (c.expectShown) {
            ASSERT_NE(far->GetComponent<Background>(), nullptr);
            EXPECT_EQ(static_cast<int>(far->GetComponent<Background>()->Theme()), static_cast<int>(c.theme));
            EXPECT_FALSE(far->GetComponent<Background>()->Grid().empty());
        }
        const engine::Color clear = cam.BackgroundColor();
        EXPECT_EQ(clear.r == 35.0f / 255.0f && clear.g == 10.0f / 255.0f && clear.b == 1.0f / 255.0f, c.expectDarkRed);
        engine::Destroy(&camObject);
        RunFrame(0.02);
    }
    Session::DataCollectSettings.runningSimulation = false;
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}
