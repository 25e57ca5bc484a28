/*
 * Builds small rooms from XML text, rebuilds or extends them, and checks what stands in them
 * afterwards. ReadRoom seeds the shared random generator, imports the text and steps the build to
 * its end; Snapshot then turns the live room into plain values, so that the room before and after
 * RebuildLevel can be compared. A rebuild leaves the old children in the list until the frame
 * ends, so the tests that compare objects run one frame first. The level context and the hero
 * locator are static: SetUp installs the context, and TearDown clears both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "levelgen/RoomDump.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// Registered templates answer for themselves; the hero's moves are recorded.
class RebuildContext : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
    void MoveHeroTo(Level&, engine::Vec2 position) override { moves.push_back(position); }
    std::vector<engine::Vec2> moves;
};

// SetUp calls this before each test, so a name that is already registered is left as it is. The
// template adds nothing to its object, which is enough for tests that look at names and positions.
void RegisterPlain(const char* name)
{
    if (!engine::Templates::Has(name)) engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
}

struct Built {
    int randomizedSet = 0;
    std::string grids;
    std::vector<std::string> objects;   // name and local position of every live child
};

// Children are listed in the order the room holds them, so equal lists mean the same objects in
// the same order. Positions are local, which keeps the result independent of where the room
// stands.
Built Snapshot(Level& level)
{
    Built b;
    b.randomizedSet = level.m_RandomizedSet;
    b.grids = DumpRoomGrids(level);
    for (const auto& child : level.GetObject().Children()) {
        // A destroyed child can still be in the list until the frame ends; taking it in would mix
        // the old build with the new one.
        if (child->IsDestroyed()) continue;
        const engine::Vec3 p = child->LocalPosition();
        b.objects.push_back(child->Name() + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    return b;
}

class LevelRebuildTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        Level::SetContext(&context);
        RegisterPlain("RebuildTest_lamp");
        RegisterPlain("TOD_platform_auto");
        for (const char* gem : {"Gem_new1", "Gem_new2", "Gem_new3"}) RegisterPlain(gem);
    }
    // The context is a member of the fixture, so the static pointer to it has to be cleared before
    // the fixture is destroyed.
    void TearDown() override
    {
        Level::SetContext(nullptr);
        StageLink::SetHeroLocator(nullptr);
    }
    // The seed is set before the component is added because a level draws at its creation; seeding
    // later would leave that draw to whatever ran before. BuildNextStep answers true once the
    // build is done, hence the empty loop. The import is checked with EXPECT, since ASSERT cannot
    // be used in a function that returns a value.
    Level& ReadRoom(const std::string& text, int seed)
    {
        engine::Random::InitState(seed);
        Level& level = world.CreateObject("Level rebuild(0)").AddComponent<Level>();
        EXPECT_TRUE(importer.ReadLevelXml(text, level, false, "rebuild.xml"));
        while (!level.BuildNextStep(true)) {
        }
        return level;
    }
    RebuildContext context;
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
};

// Dirt on both sides of the A/B switch, walls and a lamp: nothing in it draws after creation.
constexpr const char* kSwitchRoom =
    R"(<level w="4" h="2"><t>Tile_16,Tile_dig_A,Tile_dig_B,Tile_16,Tile_dig,Tile_dig_A,Tile_dig_B,Tile_16</t>)"
    R"(<g>-,RebuildTest_lamp,-,-,-,-,-,-</g></level>)";
// Gems that draw their variant as they are built.
constexpr const char* kGemRoom =
    R"(<level w="6" h="1"><g>Gem_2,Gem_2,Gem_2,Gem_2,Gem_2,Gem_2</g></level>)";

TEST_F(LevelRebuildTest, ARebuildKeepsTheSwitchCellsAndObjectsOfTheFirstBuild)
{
    // The A/B switch is drawn at creation, so a single seed would test a single setting.
    for (int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        Level& level = ReadRoom(kSwitchRoom, seed);
        const Built first = Snapshot(level);
        // Guards the comparisons below: if the first build had lost the lamp, two rooms without it
        // would still compare equal.
        ASSERT_EQ(std::count_if(first.objects.begin(), first.objects.end(),
                                [](const std::string& o) { return o.starts_with("RebuildTest_lamp"); }),
                  1);
        level.RebuildLevel(kSwitchRoom, false);
        RunFrame(0.02);   // the old children go at the end of the frame
        const Built again = Snapshot(level);
        EXPECT_EQ(again.randomizedSet, first.randomizedSet);
        EXPECT_EQ(again.grids, first.grids);
        EXPECT_EQ(again.objects, first.objects);
        // Removed at once, so that the next seed's room does not share the world with this one.
        engine::DestroyImmediate(&level.GetObject());
    }
}

TEST_F(LevelRebuildTest, ARebuildDrawsFromTheStateSavedAtCreation)
{
    Level& level = ReadRoom(kGemRoom, 9);
    const engine::RandomState saved = level.m_RandomState;
    level.RebuildLevel(kGemRoom, false);
    // Taken before a frame runs, so that it holds the rebuild's draws and nothing that a frame
    // might add.
    const engine::RandomState afterOnce = engine::Random::GetState();
    RunFrame(0.02);
    const Built once = Snapshot(level);
    // Whatever was drawn in between, the next rebuild replays the same draws.
    for (int i = 0; i < 5; ++i) engine::Random::Range(0, 100);
    level.RebuildLevel(kGemRoom, false);
    EXPECT_EQ(engine::Random::GetState(), afterOnce);
    RunFrame(0.02);
    EXPECT_EQ(Snapshot(level).objects, once.objects);
    // The creation draws are not repeated: the state saved is the one from before them.
    EXPECT_EQ(level.m_RandomState, saved);
    // Winds back to before creation and makes just the switch draw. Had the rebuild drawn no more
    // than that, the two states would match.
    engine::Random::SetState(saved);
    engine::Random::Range(0, 2);   // the A/B switch
    EXPECT_FALSE(engine::Random::GetState() == afterOnce);
}

TEST_F(LevelRebuildTest, ARebuildDropsTheOneOffOptionsAndCountsAfresh)
{
    constexpr const char* kRoom =
        R"(<level w="4" h="1"><g>Editor_spawner,-,Editor_spawner,Editor_spawner</g></level>)";
    Level& level = ReadRoom(kRoom, 5);
    // Set by hand to values that a rebuild must not leave behind, so that each one still in place
    // afterwards shows up.
    level.m_ForcedSimpleCrack = true;
    level.m_ForceTinyExitForRegularShrunkLevel = true;
    level.m_ReducedGems = true;
    level.m_WalkerSpawnCount = 2.5f;
    level.m_FlyerSpawnCount = 1.5f;
    level.m_ContinuousThreat2Value = 4;
    level.RebuildLevel(kRoom, false);
    EXPECT_FALSE(level.m_ForcedSimpleCrack);
    EXPECT_FALSE(level.m_ForceTinyExitForRegularShrunkLevel);
    EXPECT_FALSE(level.m_ReducedGems);
    // One for each of the three Editor_spawner cells; counting on from the first build would give
    // more. No cell here adds to the second value, so the 4 set above has to fall to 0.
    EXPECT_EQ(level.m_ContinuousThreat1Value, 3);
    EXPECT_EQ(level.m_ContinuousThreat2Value, 0);
    EXPECT_FLOAT_EQ(level.m_WalkerSpawnCount, 0.0f);
    EXPECT_FLOAT_EQ(level.m_FlyerSpawnCount, 0.0f);
    // No cell may be left waiting in the list that a build over frames walks with buildIndex.
    EXPECT_EQ(level.m_StoredTiles.size(), 0u);
}

TEST_F(LevelRebuildTest, ARebuiltRoomKeepsItsPlace)
{
    Level& level = ReadRoom(kSwitchRoom, 3);
    level.GetObject().SetPosition(engine::Vec3{320.0f, -96.0f, 0.0f});
    level.RebuildLevel(kSwitchRoom, false);
    EXPECT_FLOAT_EQ(level.GetObject().Position().x, 320.0f);
    EXPECT_FLOAT_EQ(level.GetObject().Position().y, -96.0f);
    ASSERT_NE(level.FrontGrid(), nullptr);
    // Four editor tiles of two grid columns each.
    EXPECT_EQ(level.FrontGrid()->Width(), 8);
}

// The expected x is that of the last column in the first run of four free ones, at 8 units a
// column. In the open room that is column 3, so 100 + 24 = 124. A wall tile at the left fills
// columns 0 and 1, the run becomes 2 to 5, and x is 100 + 40 = 140. Walls at tiles 1 and 3 leave
// gaps of two columns, so the hero is not moved.
TEST_F(LevelRebuildTest, TheHeroGoesAboveTheFirstFourFreeColumns)
{
    struct Case {
        const char* what;
        const char* room;
        bool hero;
        std::optional<float> x;   // world x the hero is moved to
    };
    // Editor tiles are two grid columns wide: a wall tile fills columns 2x and 2x + 1.
    const Case cases[] = {
        {"open room", R"(<level w="4" h="2"><t>-,-,-,-,-,-,-,-</t></level>)", true, 100.0f + 8.0f * 3},
        {"wall at the left", R"(<level w="4" h="2"><t>Tile_16,-,-,-,-,-,-,-</t></level>)", true, 100.0f + 8.0f * 5},
        {"no hero", R"(<level w="4" h="2"><t>-,-,-,-,-,-,-,-</t></level>)", false, std::nullopt},
        {"no four free columns", R"(<level w="4" h="2"><t>-,Tile_16,-,Tile_16,-,-,-,-</t></level>)", true,
         std::nullopt},
        {"walls below row 2 only", R"(<level w="2" h="3"><t>-,-,-,-,Tile_16,Tile_16</t></level>)", true,
         100.0f + 8.0f * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.moves.clear();
        // The locator outlives a case, so the case without a hero has to clear what the one before
        // it set.
        if (c.hero) {
            StageLink::SetHeroLocator([] { return std::optional<engine::Vec2>(engine::Vec2{0.0f, 0.0f}); });
        } else {
            StageLink::SetHeroLocator(nullptr);
        }
        Level& level = ReadRoom(c.room, 1);
        // Moved after the build, so the expected values show that the result follows the room's
        // place in the world: y comes out as -50 - 32 = -82.
        level.GetObject().SetPosition(engine::Vec3{100.0f, -50.0f, 0.0f});
        level.RepositionPlayerNearEntrance();
        if (!c.x) {
            EXPECT_TRUE(context.moves.empty());
        } else {
            ASSERT_EQ(context.moves.size(), 1u);
            EXPECT_FLOAT_EQ(context.moves[0].x, *c.x);
            EXPECT_FLOAT_EQ(context.moves[0].y, -50.0f - 32.0f);
        }
        engine::DestroyImmediate(&level.GetObject());
    }
}

// Puts wallRowCells walls at the left of the top row, leaves the rest of that row empty and fills
// the lower rows with the given cell. TowerRoom(2, 2, 1) gives the cells Tile_16,-,-,-.
std::string TowerRoom(int width, int height, int wallRowCells, const char* below = "-")
{
    std::string cells;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!cells.empty()) cells += ",";
            cells += (y == 0 && x < wallRowCells) ? "Tile_16" : y == 0 ? "-" : below;
        }
    }
    return "<level w=\"" + std::to_string(width) + "\" h=\"" + std::to_string(height) + "\"><t>" + cells +
           "</t></level>";
}

TEST_F(LevelRebuildTest, TowerPlatformRowsRunOnAlongTheirWalls)
{
    struct Case {
        const char* what;
        int width;
        int height;
        int wallCells;   // walls from the left of the top row
        std::vector<Int2> built;
        std::vector<std::array<float, 4>> runs;   // world x, world y, width, platforms
    };
    // Row y lies at 50 - 16 * y, so row 7 is at 50 - 112 = -62, and tile x lies at 100 + 16 * x.
    // Without walls a row gets a platform at each end, which is a single one in a room one tile
    // wide. Walls add platforms along their cells: two walls in a row of four tiles give cells 0,
    // 1 and 3, recorded as a run of width 32 at 100 and one of width 16 at 148. Seven rows end at
    // row 6, so row 7 gets nothing.
    const Case cases[] = {
        {"ten rows: rows 0 and 7", 3, 10, 0, {{0, 0}, {2, 0}, {0, 7}, {2, 7}},
         {{100, 50, 16, 1}, {132, 50, 16, 1}, {100, -62, 16, 1}, {132, -62, 16, 1}}},
        {"seven rows: row 0 only", 3, 7, 0, {{0, 0}, {2, 0}}, {{100, 50, 16, 1}, {132, 50, 16, 1}}},
        {"eight rows: rows 0 and 7", 3, 8, 0, {{0, 0}, {2, 0}, {0, 7}, {2, 7}},
         {{100, 50, 16, 1}, {132, 50, 16, 1}, {100, -62, 16, 1}, {132, -62, 16, 1}}},
        {"a wall under the whole row", 3, 8, 3, {{0, 0}, {1, 0}, {2, 0}, {0, 7}, {2, 7}},
         {{100, 50, 48, 3}, {100, -62, 16, 1}, {132, -62, 16, 1}}},
        {"a wall under the left two", 4, 1, 2, {{0, 0}, {1, 0}, {3, 0}}, {{100, 50, 32, 2}, {148, 50, 16, 1}}},
        {"one tile wide", 1, 1, 0, {{0, 0}}, {{100, 50, 16, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level& level = ReadRoom(TowerRoom(c.width, c.height, c.wallCells), 1);
        level.GetObject().SetPosition({100.0f, 50.0f, 0.0f});
        const std::vector<Int2> built = level.AddTODPlatformRows();
        // A wrong size has to stop the test here, as the loop below indexes both lists.
        ASSERT_EQ(built.size(), c.built.size());
        for (size_t i = 0; i < built.size(); ++i) {
            EXPECT_EQ(built[i].x, c.built[i].x) << i;
            EXPECT_EQ(built[i].y, c.built[i].y) << i;
        }
        // Side by side platforms of a row are one run, recorded by its left end.
        ASSERT_EQ(level.m_TOD_Platforms.size(), c.runs.size());
        for (size_t i = 0; i < c.runs.size(); ++i) {
            const Level::TOD_PLATFORM& run = level.m_TOD_Platforms[i];
            EXPECT_EQ(run.x, c.runs[i][0]) << i;
            EXPECT_EQ(run.y, c.runs[i][1]) << i;
            EXPECT_EQ(run.width, c.runs[i][2]) << i;
            ASSERT_EQ(run.objects.size(), static_cast<size_t>(c.runs[i][3])) << i;
            // An empty slot reads as -1, which fails the comparison without following a null
            // pointer.
            const float firstX = run.objects[0] ? run.objects[0]->Position().x : -1.0f;
            EXPECT_EQ(firstX, c.runs[i][0]) << i;
        }
        engine::DestroyImmediate(&level.GetObject());
    }
}

TEST_F(LevelRebuildTest, ATowerRoomHangsBelowTheCurrentRoomAndBuildsOverFrames)
{
    Level& current = ReadRoom(TowerRoom(3, 4, 3), 1);
    // Seeded again, so that the second room's creation does not depend on what building the first
    // one drew.
    engine::Random::InitState(2);
    Level& next = world.CreateObject("Level tower(1)").AddComponent<Level>();
    // Enough cells that the build needs more than one frame.
    ASSERT_TRUE(importer.ReadLevelXml(TowerRoom(40, 10, 40, "Tile_dig"), next, false, "tower.xml"));
    // The room has been read but not stepped, so its building is left to this call and the frames
    // after it. The links between the rooms and between their grids must hold as soon as it
    // returns, while cells are still waiting.
    next.BuildTODIncrementally(current);
    ASSERT_EQ(current.m_NextLevels.size(), 1u);
    EXPECT_EQ(current.m_NextLevels[0], &next);
    EXPECT_EQ(next.m_PreviousLevel, &current);
    EXPECT_EQ(current.FrontGrid()->m_NextVerticalGrid, next.FrontGrid());
    EXPECT_EQ(next.FrontGrid()->m_PreviousVerticalGrid, current.FrontGrid());
    EXPECT_LT(next.buildIndex, static_cast<int>(next.m_StoredTiles.size()));
    // Forty frames are the limit within which the build must finish.
    for (int i = 0; i < 40; ++i) RunFrame(0.02);
    EXPECT_EQ(next.buildIndex, static_cast<int>(next.m_StoredTiles.size()));
    int platforms = 0;
    for (const auto& child : next.GetObject().Children()) platforms += child->Name().find("TOD_platform") != std::string::npos;
    // Row 0 has walls across its 40 tiles and gets 40 platforms; row 7 has none and gets one at
    // each end.
    EXPECT_EQ(platforms, 40 + 2);
}

}   // namespace
