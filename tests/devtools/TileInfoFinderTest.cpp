// The tile inspector: which cell the pointer names, the text it builds for a cell, and the console's
// switch with the canvas text and highlights it shows and hides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/ConsoleToolCommands.hpp"
#include "devtools/TileInfoFinder.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/TextLabel.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/session/GameSessionController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/water/WaterTile.hpp"
#include "ui/UICanvas.hpp"

namespace {

TEST(TileInfoFinderCells, PointerToCellTable)
{
    struct Case {
        engine::Vec2 offset;   // from the level's top-left corner
        int size;
        int x, y;
    };
    const engine::Vec2 level{100.0f, -50.0f};
    const std::vector<Case> cases = {
        {{25.0f, -41.0f}, 8, 3, 5},
        {{25.0f, -41.0f}, 16, 2, 4},     // odd positive coordinates go to the editor tile's first cell
        {{-25.0f, -41.0f}, 16, -3, 4},   // odd negative ones stay
        {{-25.0f, -41.0f}, 8, -3, 5},    // whole part towards zero, not down
        {{33.0f, -49.0f}, 16, 4, 6},     // even ones stay
        {{0.5f, 3.0f}, 8, 0, 0},         // just above the top edge is still row 0
        {{7.9f, -7.9f}, 8, 0, 0},
        {{8.0f, -8.0f}, 8, 1, 1},
    };
    for (const Case& c : cases) {
        const Int2 cell = TileInfoFinder::CellAt(level + c.offset, level, c.size);
        EXPECT_EQ(cell.x, c.x) << c.offset.x << "," << c.offset.y << " size " << c.size;
        EXPECT_EQ(cell.y, c.y) << c.offset.x << "," << c.offset.y << " size " << c.size;
    }
}

TEST(TileInfoFinderCells, PropertyNamesInValueOrder)
{
    EXPECT_EQ(TileInfoFinder::PropertyNames(0), "none");
    EXPECT_EQ(TileInfoFinder::PropertyNames(TileGrid::GENIE_BOSS_CLOUD_PLATFORM | TileGrid::BLOCKS_WATER),
              "BLOCKS_WATER, GENIE_BOSS_CLOUD_PLATFORM");
    EXPECT_EQ(TileInfoFinder::PropertyNames(TileGrid::PORTAL | TileGrid::BEHIND_PORTAL | TileGrid::GRUB), "PORTAL, BEHIND_PORTAL, GRUB");
    // A bit no flag names shows in the value only.
    EXPECT_EQ(TileInfoFinder::PropertyNames(1u << 30), "none");
}

class TileInfoFinderTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
    }
    void TearDown() override { SaveManager::ResetForTests(); }
};

TEST_F(TileInfoFinderTest, CellTextNamesEveryPart)
{
    TileGrid& grid = world.CreateObject("grid").AddComponent<TileGrid>();
    grid.CreateGrid(6, 6);
    grid.SetProperty(2, 3, TileGrid::BLOCKS_WATER | TileGrid::STOP_BADGER);

    AutoTilingSet wallSet;
    wallSet.m_Id = 7;
    AutoTile wall;
    wall.m_AutoTileSet = &wallSet;
    wall.m_BitTileValue = 42;
    grid.AddTile(&wall, 2, 3, false);

    DiggableTileSet coal;
    coal.m_Id = DiggableTileSet::COAL;
    DiggableTile dirt;
    dirt.m_DiggableTileSet = &coal;
    dirt.xT = 4;
    dirt.yT = 1;
    dirt.m_Indestructible = true;
    grid.AddDiggableTile(&dirt, 4, 1, false);

    EXPECT_EQ(TileInfoFinder::Describe(grid, 2, 3),
              "COORDINATES: (2, 3)\nPROPERTIES: BLOCKS_WATER, STOP_BADGER\nPROPERTIES VALUE: 16385\nPATHFINDING VALUE: 0\nAUTO 7, 42");
    wall.EditExtras().m_SecretsInside.emplace_back(&world.CreateObject("secret"));
    EXPECT_EQ(TileInfoFinder::Describe(grid, 2, 3),
              "COORDINATES: (2, 3)\nPROPERTIES: BLOCKS_WATER, STOP_BADGER\nPROPERTIES VALUE: 16385\nPATHFINDING VALUE: 0\n"
              "AUTO 7, 42, HAS SECRET INSIDE");
    EXPECT_EQ(TileInfoFinder::Describe(grid, 4, 1),
              "COORDINATES: (4, 1)\nPROPERTIES: none\nPROPERTIES VALUE: 0\nPATHFINDING VALUE: 0\nDIGGABLE COAL, 4, 1, m_Indestructible");
    EXPECT_EQ(TileInfoFinder::Describe(grid, 0, 0), "COORDINATES: (0, 0)\nPROPERTIES: none\nPROPERTIES VALUE: 0\nPATHFINDING VALUE: 0");
    // A water cell names the tile's object.
    WaterTile& water = world.CreateObject("water tile 5").AddComponent<WaterTile>();
    water.xT = 5;
    water.yT = 5;
    grid.AddWaterTile(&water);
    EXPECT_EQ(TileInfoFinder::Describe(grid, 5, 5),
              "COORDINATES: (5, 5)\nPROPERTIES: none\nPROPERTIES VALUE: 0\nPATHFINDING VALUE: 0\nWATER: True, null: water tile 5");
    grid.AddTile(nullptr, 2, 3, false);
    grid.AddDiggableTile(nullptr, 4, 1, false);
}

// The console's switch: on with the size asked (the canvas text shown), off again (text and marks
// hidden). With no level under the pointer the text is empty.
TEST_F(TileInfoFinderTest, ConsoleSwitchShowsAndHidesTheCanvasText)
{
    const bool developer = GameSessionController::DeveloperMode;
    GameSessionController::DeveloperMode = true;   // the canvas carries the text in developer runs only
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    GameSessionController::DeveloperMode = developer;
    ASSERT_TRUE(canvas.m_DebugTileInfo);
    engine::TextLabel& text = *canvas.m_DebugTileInfo;
    EXPECT_FALSE(text.GetObject().ActiveSelf());
    world.CreateObject("Main Camera").AddComponent<engine::Camera>();
    RunFrame(0.02);

    std::vector<std::string> printed;
    auto print = [&](const std::string& line) { printed.push_back(line); };
    using Pair = DebugConsole::Console::PARAMETER_PAIR;
    Pair sixteen;
    sixteen.keyword = "16";
    ConsoleToolCommands::TileInfo({sixteen}, print);
    TileInfoFinder* finder = engine::Camera::Main()->GetObject().GetComponent<TileInfoFinder>();
    ASSERT_NE(finder, nullptr);
    RunFrame(0.02);
    EXPECT_EQ(finder->currentSize, 16);
    EXPECT_TRUE(text.GetObject().ActiveSelf());
    ASSERT_TRUE(finder->tileHighlight_8 && finder->tileHighlight_16);
    EXPECT_FALSE(finder->tileHighlight_8->ActiveSelf());
    text.SetText("stale");
    finder->InspectAt({1000.0f, 1000.0f});   // no stage, so no level there
    EXPECT_EQ(text.GetText(), "");

    ConsoleToolCommands::TileInfo({}, print);
    EXPECT_FALSE(finder->IsEnabled());
    EXPECT_EQ(finder->currentSize, 8);
    EXPECT_FALSE(text.GetObject().ActiveSelf());
    EXPECT_FALSE(finder->tileHighlight_8->ActiveSelf());
    EXPECT_FALSE(finder->tileHighlight_16->ActiveSelf());
    EXPECT_EQ(printed, (std::vector<std::string>{"Tile inspector on, cells of 16", "Tile inspector off"}));
}

TEST(TileInfoFinderConsole, SizeWordsLastWins)
{
    using Pair = DebugConsole::Console::PARAMETER_PAIR;
    auto words = [](std::vector<const char*> names) {
        std::vector<Pair> pairs;
        for (const char* n : names) {
            Pair p;
            p.keyword = n;
            pairs.push_back(p);
        }
        return pairs;
    };
    EXPECT_EQ(ConsoleToolCommands::TileInfoSize(words({})), 8);
    EXPECT_EQ(ConsoleToolCommands::TileInfoSize(words({"16"})), 16);
    EXPECT_EQ(ConsoleToolCommands::TileInfoSize(words({"16", "8"})), 8);
    EXPECT_EQ(ConsoleToolCommands::TileInfoSize(words({"8", "16"})), 16);
}

} // namespace
