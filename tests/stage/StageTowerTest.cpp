/*
 * Builds stages from level texts and checks what StageController does with them: tower levels hung
 * below a tomb room, a hub that lacks one of its rooms, a single level on its own, and the legs of
 * a flyby. A test that needs rooms looked up installs LevelContentData::Instance first, then makes
 * the controller through MakeStage, and creates levels last. Theme, stage, session record and
 * flyby flags are shared statics, so run state is reset around each test. Tests that loop over
 * cases also destroy their levels and controller before the next case begins.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "RunStateReset.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/background/BackgroundElementGenerator.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/dressing/Tower.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"

namespace {

// Initialised with the other namespace-scope objects, before a fixture exists, so DataPath() has
// to answer without a world.
const std::filesystem::path kLevels = engine::Paths::DataPath() / "levels";


// Wraps level text in an asset made by hand, so a test can pass in a real level or a broken one
// without writing a file. The name matters as much as the text, because the tests look for it
// again as the level's name or in the log.
LevelTextAssetPtr Chunk(const std::string& name, std::string text)
{
    auto chunk = std::make_shared<LevelTextAsset>();
    chunk->name = name;
    chunk->text = std::move(text);
    return chunk;
}

class StageTowerTest : public engine::test::WorldTest {
protected:
    // The reset here drops what an earlier test left behind; the one in the destructor keeps this
    // test's theme, stage and session from reaching the next.
    StageTowerTest() { ResetRunState(); }
    ~StageTowerTest() override { ResetRunState(); }

    // Theme and Stage are statics and are set before the component is added, so code that runs on
    // adding it already sees them. The levels folder belongs to the controller's own context and
    // can only follow; a test that wants another folder overwrites it afterwards.
    StageController& MakeStage(ThemeId theme, int stage)
    {
        StageController::Theme = theme;
        StageController::Stage = stage;
        StageController& controller = world.CreateObject("Stage Controller").AddComponent<StageController>();
        controller.m_LevelContext.m_LevelsFolder = kLevels;
        return controller;
    }
    // The room the tower hangs below, as the stage's last room.
    Level& FirstRoom(StageController& stage)
    {
        CreateLevelInit init;
        init.levelName = "lvl_tomb_room";
        init.specialRoomType = SpecialRoomType::TOMB_ROOM;
        Level* level = stage.CreateLevel(init);
        // CreateLevel does not list the level by itself, so activating it, adding it to
        // stage.levels and making it current are separate steps here. The level counts checked in
        // the tests rely on this one entry.
        stage.ActivateLevelAtOnce(*level);
        stage.levels.push_back(level);
        stage.m_CurrentLevel = level;
        return *level;
    }
};

TEST_F(StageTowerTest, TheTowerGrowsBelowInItsRhythm)
{
    LevelContentData::Instance = LevelContentData::ProcessData(kLevels);
    StageController& stage = MakeStage(ThemeId::CHRYSTAL_CORE, 3);
    // Fixes the random sequence before the first room is made, so the chunk picks repeat from run
    // to run. The kinds listed below are checked for this seed alone.
    engine::Random::InitState(4);
    Level* above = &FirstRoom(stage);
    using T = TowerPicker::TOD_LEVEL_TYPE;
    // Kinds may follow themselves, as DIG does at indices 1 to 3 and BOP at 4 and 5, but the same
    // chunk may not come twice running. The loop checks both rules.
    const T expected[] = {T::START, T::DIG, T::DIG, T::DIG, T::BOP, T::BOP, T::DIG, T::VERAVA_BOP, T::DIG, T::DIG};
    std::string last;
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        Level* level = stage.AddTowerLevel(*above);
        ASSERT_NE(level, nullptr);
        // The start chunk is recognised by its exact name just below, so KindOf is asked from
        // index 1 on.
        const T kind = i == 0 ? T::START : TowerPicker::KindOf(level->m_LevelName);
        EXPECT_EQ(kind, expected[i]) << level->m_LevelName;
        if (i == 0) {
            EXPECT_EQ(level->m_LevelName, "tower_of_dusk_00_start");
        }
        EXPECT_NE(level->m_LevelName, last);
        last = level->m_LevelName;
        EXPECT_EQ(level->m_SpecialType, SpecialRoomType::ENDLESS_TOWER);
        EXPECT_EQ(level->m_ProgressionValue, LevelGenerator::kTowerProgressionValue);
        EXPECT_EQ(stage.levels.back(), level);
        EXPECT_EQ(level->m_PreviousLevel, above);
        // Each level hangs below its predecessor by that predecessor's own height, at 16 units a
        // tile: a level at y 0 that is 20 tiles high puts the next one at -320.
        EXPECT_FLOAT_EQ(level->GetObject().Position().y,
                        above->GetObject().Position().y - 16.0f * static_cast<float>(above->m_Height));
        // The new level becomes the parent of the next call, so the tower is a chain rather than a
        // row of siblings under the first room.
        above = level;
    }
    // Tiles are built over several frames. After 200 frames of 0.02, 4 seconds in all, buildIndex
    // must have run through the whole list of stored tiles in each level, the first room included.
    for (int i = 0; i < 200; ++i) RunFrame(0.02);
    for (Level* level : stage.levels) EXPECT_EQ(level->buildIndex, static_cast<int>(level->m_StoredTiles.size()));
}

// Two levels are listed before the move, so a count of three afterwards means the tower's start
// chunk was added on entering, and two means nothing grew.
TEST_F(StageTowerTest, EnteringTheTombRoomStartsTheTowerAndOnlyThere)
{
    struct Case {
        const char* what;
        SpecialRoomType entered;
        bool sideRoom;
        ThemeId theme;
        bool grows;
    };
    const Case cases[] = {
        {"tomb room", SpecialRoomType::TOMB_ROOM, false, ThemeId::CHRYSTAL_CORE, true},
        {"a side room without next rooms", SpecialRoomType::NONE, true, ThemeId::CHRYSTAL_CORE, false},
        {"an ordinary last room", SpecialRoomType::NONE, false, ThemeId::CHRYSTAL_CORE, false},
        {"a tomb room of another theme", SpecialRoomType::TOMB_ROOM, false, ThemeId::MUSHROOM, false},
    };
    LevelContentData::Instance = LevelContentData::ProcessData(kLevels);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController& stage = MakeStage(c.theme, 3);
        Level& first = FirstRoom(stage);
        CreateLevelInit init;
        // Each row enters the same chunk, and only the special type, the side room flag and the
        // theme differ. The rows that do not grow therefore show that the chunk's name is not what
        // starts the tower.
        init.levelName = "lvl_tomb_room";
        init.specialRoomType = c.entered;
        init.isSideRoom = c.sideRoom;
        Level& next = *stage.CreateLevel(init);
        // Put one room's height below the first and linked in both directions by hand, so a
        // downward move out of the first room has a neighbour at that spot.
        next.GetObject().SetPosition(engine::Vec3{0.0f, -16.0f * static_cast<float>(first.m_Height), 0.0f});
        stage.levels.push_back(&next);
        first.m_NextLevels.push_back(&next);
        next.m_PreviousLevel = &first;
        const engine::Vec3 inside = next.GetObject().Position();
        // Forty units right of and below the origin is two and a half tiles into the room, so the
        // target point lies within the room being entered and not on its edge.
        stage.MoveToNextLevelAt(CameraPanningDirection::DOWN, {inside.x + 40.0f, inside.y - 40.0f});
        ASSERT_EQ(stage.m_CurrentLevel, &next);
        EXPECT_EQ(stage.levels.size(), c.grows ? 3u : 2u);
        if (c.grows) {
            EXPECT_EQ(stage.levels.back()->m_LevelName, "tower_of_dusk_00_start");
        }
        // No frame is run between cases, so a deferred destroy would leave the old stage alive
        // beside the next one. The levels go first, because the list being walked belongs to the
        // controller.
        for (Level* level : stage.levels) engine::DestroyImmediate(&level->GetObject());
        engine::DestroyImmediate(&stage.GetObject());
    }
}

// The set holds a readable start and a single dig chunk that cannot be parsed. The level after the
// start is a dig, so the second call has just the broken chunk to take.
TEST_F(StageTowerTest, AnUnreadableTowerChunkIsLeftOutWithItsName)
{
    auto content = std::make_shared<LevelContentData>();
    LevelContentData::LEVEL_SET& set = content->m_LevelSets[0];
    set.name = "tower_of_dusk";
    set.m_LevelCategories.push_back({"vertical", "", {}});
    const std::optional<std::string> start = engine::Files::ReadText(kLevels / "tower_of_dusk" /
                                                                     "tower_of_dusk_vertical" / "tower_of_dusk_00_start.xml");
    ASSERT_TRUE(start.has_value());
    set.m_LevelCategories[0].m_LevelDataList.push_back({Chunk("tower_of_dusk_00_start", *start), 0, {}, false});
    set.m_LevelCategories[0].m_LevelDataList.push_back({Chunk("tower_of_dusk_dig_broken", "not a level"), 0, {}, false});
    LevelContentData::Instance = content;
    StageController& stage = MakeStage(ThemeId::CHRYSTAL_CORE, 3);
    Level& room = FirstRoom(stage);
    Level* tower = stage.AddTowerLevel(room);
    ASSERT_NE(tower, nullptr);
    // Capturing begins after the start level has been built, so the chunk's name can only come
    // from the failed second call.
    engine::LogCapture log;
    EXPECT_EQ(stage.AddTowerLevel(*tower), nullptr);
    EXPECT_TRUE(log.Contains("tower_of_dusk_dig_broken"));
    // The room and the start chunk remain. A level that failed must neither be listed nor stay
    // linked as a next level of the tower.
    EXPECT_EQ(stage.levels.size(), 2u);
    EXPECT_TRUE(tower->m_NextLevels.empty());
}

TEST_F(StageTowerTest, AMissingHubRoomIsLeftOutWithItsName)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "hub_without_shop";
    // Clears what an interrupted earlier run may have left; a stray room file there would change
    // which rooms the hub can find.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : {"lvl_overworld_pit", "lvl_overworld_left", "lvl_overworld_guild", "lvl_overworld_guild_secret"}) {
        std::filesystem::copy_file(kLevels / (std::string(name) + ".xml"), folder / (std::string(name) + ".xml"));
    }
    LevelContentData::Instance = LevelContentData::ProcessData(folder);
    StageLinks::Session& session = StageLinks::SessionRecord();
    session.runSeed = 7;
    session.theme = ThemeId::MUSHROOM;
    session.stage = 0;
    StageController& stage = MakeStage(ThemeId::MUSHROOM, 0);
    // MakeStage has pointed the context at the full levels folder. It has to be moved to the copy
    // before creation, or the shop's file would still be within reach.
    stage.m_LevelContext.m_LevelsFolder = folder;
    engine::LogCapture log;
    stage.RunStageCreation();
    EXPECT_TRUE(log.Contains("lvl_shop"));
    ASSERT_EQ(stage.levels.size(), 4u);
    EXPECT_EQ(stage.levels[0]->m_LevelName, "lvl_overworld_pit");
    // The pit links to the left part alone, so the room left out leaves no empty entry among the
    // next levels.
    EXPECT_EQ(stage.levels[0]->m_NextLevels, (std::vector<Level*>{stage.levels[1]}));
    EXPECT_EQ(stage.levels[1]->m_LevelName, "lvl_overworld_left");
    // A few frames are run so the hub is also exercised with the room absent, not just put
    // together.
    for (int i = 0; i < 4; ++i) RunFrame(0.02);
    std::filesystem::remove_all(folder);
}

TEST_F(StageTowerTest, ASingleLevelStandsAloneOrWhereTheHubsLeftPartDoes)
{
    const std::optional<std::string> text = engine::Files::ReadText(kLevels / "lvl_overworld_left.xml");
    ASSERT_TRUE(text.has_value());
    for (bool creditFlyby : {false, true}) {
        SCOPED_TRACE(creditFlyby);
        StageController& stage = MakeStage(ThemeId::MUSHROOM, 0);
        stage.m_LevelGenerator->CreateSingleLevel(Chunk("lvl_overworld_left", *text), creditFlyby);
        ASSERT_EQ(stage.levels.size(), 1u);
        Level& level = *stage.levels[0];
        EXPECT_EQ(stage.m_CurrentLevel, &level);
        EXPECT_TRUE(level.GetObject().ActiveSelf());
        // The flyby form stands 65 tiles of 16 units to the left, at -1040; the plain form stands
        // at the origin.
        EXPECT_FLOAT_EQ(level.GetObject().Position().x, creditFlyby ? -1040.0f : 0.0f);
        // No frame has run yet, so the call itself must have begun building tiles.
        EXPECT_GT(level.buildIndex, 0);
        engine::DestroyImmediate(&level.GetObject());
        engine::DestroyImmediate(&stage.GetObject());
    }
}

// A flyby leg's stage is its one level, built from the leg's chunk, with the hero put away; the
// drill's smelt-works leg is the ambush room only on nightmares above 9.
TEST_F(StageTowerTest, AFlybyLegIsBuiltFromItsChunk)
{
    using Session = GameSessionController;
    // The credits table as the story folder answers it: legs 3 and 6 go without parallax.
    struct BareLegs : ISessionStory {
        bool FlybyHidesParallax(int leg) const override { return leg == 3 || leg == 6; }
    } bareLegs;
    SessionServices::SetStory(&bareLegs);
    // Takes the pointer back however the test ends, a failed ASSERT included. It is declared after
    // bareLegs and so destroyed before it, which keeps the services from holding a pointer to a
    // dead object.
    struct PutBack {
        ~PutBack() { SessionServices::SetStory(nullptr); }
    } putBack;
    // Every theme names a parallax generator, so a leg without one shows the table was asked.
    BackgroundElementGenerator::RegisterTemplates();
    auto catalogue = std::make_shared<AssetCatalogue>();
    catalogue->Initialise();
    ASSERT_EQ(AssetCatalogue::Instance(), catalogue.get());
    for (ThemeTileSet& set : catalogue->m_ThemeTileSets) set.backgroundElements = "background elements mushroom";
    struct LegCase {
        const char* label;
        bool drill;
        int leg;
        ThemeId theme;
        int nightmare;   // 0: not a nightmare run
        const char* chunk;
        int stage = 1;
        float x = 0.0f;   // where the leg's level stands
        bool noParallax = false;
    };
    // The smelt-works rows straddle the limit: nightmare 9 keeps the plain leg 5 chunk and 10
    // takes the ambush one. Credits leg 3 also runs at nightmare 10 and keeps its own chunk, so
    // the switch belongs to the drill.
    const LegCase cases[] = {
        {"drill leg 1", true, 1, ThemeId::DK_CASTLE, 0, "special/flyby_ridur_1"},
        {"drill leg 6", true, 6, ThemeId::MUSHROOM, 0, "special/flyby_ridur_6"},
        {"drill smelt leg", true, 5, ThemeId::SMELT_WORKS, 0, "special/flyby_ridur_5"},
        {"drill smelt leg, nightmare 9", true, 5, ThemeId::SMELT_WORKS, 9, "special/flyby_ridur_5"},
        {"drill smelt leg, nightmare 10", true, 5, ThemeId::SMELT_WORKS, 10, "special/flyby_ridur_smelt_ambush"},
        // The credits flyby's first leg is the hub's stage, built without the hub, left of where it stands.
        {"credits leg 1", false, 1, ThemeId::MUSHROOM, 0, "special/flyby_credits_1", 0, -1040.0f},
        {"credits leg 3", false, 3, ThemeId::SMELT_WORKS, 10, "special/flyby_credits_3", 1, 0.0f, true},
        {"credits leg 4", false, 4, ThemeId::WATER, 0, "special/flyby_credits_4"},
        {"credits leg 6", false, 6, ThemeId::DK_CASTLE, 0, "special/flyby_credits_6", 1, 0.0f, true},
    };
    for (const LegCase& c : cases) {
        SCOPED_TRACE(c.label);
        engine::SceneObject& hero = world.CreateObject("Hero");
        Session::player1 = &hero;
        // The two flags exclude each other here, and with the leg index they choose the chunk.
        // They must be set before RunStageCreation, which reads them.
        Session::RIDUR_FLYBY_QUICK_LOAD() = c.drill;
        Session::CREDITS_FLYBY_QUICK_LOAD = !c.drill;
        Session::FLYBY_LEVEL_INDEX = c.leg;
        Session::SetGameMode(c.nightmare ? Session::GAME_MODE::ZIROVEMARE : Session::GAME_MODE::NORMAL);
        DifficultySettings::SetDifficultyLevel(c.nightmare);
        StageLinks::Session& session = StageLinks::SessionRecord();
        session.theme = c.theme;
        session.stage = c.stage;
        StageController& stage = MakeStage(c.theme, c.stage);
        engine::LogCapture log;
        stage.RunStageCreation();
        ASSERT_EQ(stage.levels.size(), 1u);
        EXPECT_EQ(stage.levels[0]->m_LevelName, c.chunk);
        EXPECT_FLOAT_EQ(stage.levels[0]->GetObject().Position().x, c.x);
        EXPECT_EQ(stage.m_CurrentLevel, stage.levels[0]);
        EXPECT_TRUE(log.Contains(std::string("built from its chunk ") + c.chunk));
        EXPECT_FALSE(hero.ActiveSelf());
        // Drill leg 6 is the telling row: the table answers true for 6, yet that leg keeps its
        // generator, while credits leg 6 goes without one.
        EXPECT_EQ(stage.m_BackgroundElementGenerator.Get() == nullptr, c.noParallax)
            << "the drill's legs never ask the credits table";
        EXPECT_EQ(log.Contains("no parallax elements"), c.noParallax);
        for (Level* level : stage.levels) engine::DestroyImmediate(&level->GetObject());
        engine::DestroyImmediate(&stage.GetObject());
        engine::DestroyImmediate(&hero);
    }
    // A leg past the chunks is named and builds nothing: the stage is generated as usual.
    StageController& stage = MakeStage(ThemeId::MUSHROOM, 1);
    // The last row left the credits flag on and the drill flag off, which is why the message below
    // speaks of the credits flyby.
    Session::FLYBY_LEVEL_INDEX = 7;
    engine::LogCapture log;
    EXPECT_FALSE(stage.BuildFlybyLeg());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "leg 7 of the credits flyby has no chunk"));
    EXPECT_TRUE(stage.levels.empty());
    // Flyby flags, mode and hero pointer are statics, and are put back so that later tests
    // generate ordinary stages.
    Session::RIDUR_FLYBY_QUICK_LOAD() = false;
    Session::CREDITS_FLYBY_QUICK_LOAD = false;
    Session::FLYBY_LEVEL_INDEX = 0;
    Session::SetGameMode(Session::GAME_MODE::NORMAL);
    Session::player1 = nullptr;
}

}   // namespace
