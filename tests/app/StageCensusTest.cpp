// The census of what generated stages place, and the rule it keeps: every template built from a room
// cell is placed by a shipped room or the stages generated from them, or is named in
// data/census_code_spawned.json with the code that spawns it.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/GameWiring.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "stage/RunStateReset.hpp"
#include "stage/StageCensus.hpp"
#include "terrain/ObjectImporter.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAllowListFile = "census_code_spawned.json";

TEST(StageCensusCellsTest, EveryLayersCellsCountByNameWithoutTheirMarks)
{
    struct Case {
        const char* name;
        const char* text;
        std::map<std::string, int> cells;
    };
    const Case cases[] = {
        {"runs and marks", R"(<level w="4" h="1"><g>Chest**+:2,-,Apple</g></level>)", {{"Chest", 2}, {"Apple", 1}}},
        {"layers add up", R"(<level w="2" h="1"><t>Tile_16:2</t><f2>-,Tile_16</f2></level>)", {{"Tile_16", 3}}},
        {"rectangles are no cells", R"(<level w="1" h="1"><merged_tiles><rect x="0" y="0" width="2" height="2"/></merged_tiles></level>)", {}},
        {"no size, no cells", R"(<level><g>Chest</g></level>)", {}},
        {"not a chunk", "no xml", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, int> cells;
        CountChunkCells(c.text, "case.xml", cells);
        EXPECT_EQ(cells, c.cells);
    }
}

class StageCensusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (registered) return;
        registered = true;
        RegisterGame();
    }
    StageCensusTest() { ResetRunState(); }
    ~StageCensusTest() override { ResetRunState(); }
    engine::test::HeadlessWorld env;   // a user folder of the test's own: a fresh save
};

// The cells every shipped room holds, or (testRooms) those of the tests' own test_rooms.
std::map<std::string, int> ShippedCells(bool testRooms = false)
{
    std::map<std::string, int> cells;
    const fs::path levels = engine::Paths::DataPath() / "levels";
    for (const fs::path& file : engine::Files::List(levels, ".xml", true)) {
        if ((fs::relative(file, levels).begin()->string() == "test_rooms") != testRooms) continue;
        if (const std::optional<std::string> text = engine::Files::ReadText(file)) {
            CountChunkCells(*text, file.filename().string(), cells);
        }
    }
    return cells;
}

// {"version": 1, "spawnedByCode": {"template": "what spawns it", ...}}
std::map<std::string, std::string> AllowList(std::string_view section)
{
    std::map<std::string, std::string> out;
    const std::optional<std::string> text = engine::Files::ReadText(engine::Paths::DataPath() / kAllowListFile);
    const std::optional<engine::Value> doc = text ? engine::Value::Parse(*text) : std::nullopt;
    if (!doc) {
        ADD_FAILURE() << "data/" << kAllowListFile << " cannot be read";
        return out;
    }
    for (const auto& [name, what] : (*doc)[section].Members()) out[name] = what.AsString();
    return out;
}

// A template made to be placed from a room cell takes the cell's placement data.
bool IsRoomCellTemplate(const std::string& name)
{
    engine::SceneObject* object = engine::Templates::TryInstantiateInactive(name);
    if (!object) return false;
    const bool placed = object->GetComponent<ObjectImporter>() != nullptr;
    engine::DestroyImmediate(object);
    return placed;
}

TEST_F(StageCensusTest, EveryRoomCellTemplateIsPlacedByARoomOrSpawnedByCode)
{
    const StageCensus census = TakeStageCensus(1);
    EXPECT_EQ(census.stages, 1 + kThemeCount * 3);   // the hub, then every theme's stages 1 to 3
    EXPECT_GT(census.cells.at("WarpDoor"), 0);
    EXPECT_GT(census.templates.at("WarpDoor"), 0);
    const std::map<std::string, int> shipped = ShippedCells();
    const std::map<std::string, std::string> byCode = AllowList("spawnedByCode");
    // A "Test_" template is a fixture of the tests' own rooms (a vendor, a boss), never the game's.
    const std::map<std::string, int> testRooms = ShippedCells(true);
    for (const std::string& name : engine::Templates::Names()) {
        if (!IsRoomCellTemplate(name)) continue;
        const auto placed = census.templates.find(name);
        if ((placed != census.templates.end() && placed->second > 0) || shipped.count(name) || byCode.count(name)) {
            continue;
        }
        if (name.rfind("Test_", 0) == 0 && testRooms.count(name)) continue;
        ADD_FAILURE() << "room-cell template \"" << name << "\" is placed by no shipped room, and data/"
                      << kAllowListFile << " names no code that spawns it";
    }
    for (const auto& [name, count] : shipped) {
        EXPECT_NE(name.rfind("Test_", 0), 0u) << "a shipped room places the test fixture \"" << name << "\"";
    }
    // The list stays true: each entry a registered template no shipped room places, with its spawner.
    for (const auto& [name, what] : byCode) {
        EXPECT_TRUE(engine::Templates::Has(name)) << "\"" << name << "\" is not registered; take it off the list";
        EXPECT_FALSE(shipped.count(name)) << "\"" << name << "\" is placed by a shipped room; take it off the list";
        EXPECT_FALSE(what.empty()) << "\"" << name << "\" names no spawner";
    }
    // Only code-spawned templates are listed: a list of rooms still to come is no allow-list.
    const std::optional<std::string> text = engine::Files::ReadText(engine::Paths::DataPath() / kAllowListFile);
    const std::optional<engine::Value> doc = text ? engine::Value::Parse(*text) : std::nullopt;
    ASSERT_TRUE(doc);
    for (const auto& [section, entries] : doc->Members()) {
        EXPECT_TRUE(section == "version" || section == "spawnedByCode") << "unexpected section \"" << section << "\"";
    }
}

TEST_F(StageCensusTest, TheCommandPrintsEveryRegisteredTemplateAndThePlacedCells)
{
    std::ostringstream out;
    engine::LogCapture log;
    EXPECT_EQ(StageCensusCommand(1, out), 0);
    // Generated stages read their vendors' wares from the inventory as in play, not from nowhere.
    EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, "in the item table"));
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("census: 1 seeds, 22 stages\n", 0), 0u);
    for (const std::string& name : engine::Templates::Names()) {
        EXPECT_NE(text.find("\ntemplate " + name + " "), std::string::npos) << name;
    }
    EXPECT_NE(text.find("\ncell Sign_mushroom "), std::string::npos);
    EXPECT_EQ(text.find("\ncell - "), std::string::npos);   // empty cells are no cells
}

} // namespace
