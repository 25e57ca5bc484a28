/*
 * Checks how a level turns the cell names of a room file into the names it builds, and which cells
 * it merely records. ReplaceCellName is called directly for the choices, with a context that
 * supplies theme, locks, templates and enemy lists; CreateObject is used where a marker has to
 * reach the level's fields or its grid. Draw recorders count random draws as well as results,
 * because a changed count shifts what a seeded run draws next. The context has to be filled before
 * a level is made, since creating one already reads it and draws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/Level.hpp"
#include "save/DifficultySettings.hpp"
#include "engine/core/Log.hpp"
#include "save/SaveContext.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using Element = LevelGenerator::KEY_ELEMENT;

// Answers the level's questions from public fields that a test sets beforehand. The enemy lists
// and the set of known templates are fixed.
class ReplacementContext : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        // Only these two names can be built. Other names, such as "Torpeeto", have no template,
        // which is how the tests reach the failing paths.
        if (name == "Walker" || name == "Flyer") return std::string(name);
        return std::nullopt;
    }
    int EnemySpawnValue(std::string_view) const override { return m_SpawnValue; }
    int NumberOfLocksLeftToForce() const override { return m_LocksToForce; }
    // Null means that there is no filter at all, which differs from a filter with an empty list.
    const std::vector<std::string>* ThemeFilter() const override { return m_Filter ? &*m_Filter : nullptr; }
    std::vector<std::string> Walkers() const override { return {"Walker", "Other walker"}; }
    std::vector<std::string> Flyers() const override { return {"Flyer"}; }
    std::string CharacterTemplateName(CharacterCatalogue::CHARACTER_ID character) const override
    {
        // An empty name marks a character that exists but has no template.
        return character == CharacterCatalogue::CHARACTER_ID::OWL ? "Owl_guide" : "";
    }
    int m_SpawnValue = 1;
    int m_LocksToForce = 0;
    std::optional<std::vector<std::string>> m_Filter;
};

// A zirovemare run on stage 2, where difficulty features apply.
class ZirovemareSession : public ISessionState {
public:
    ZirovemareSession() { SetGameMode(GameMode::ZIROVEMARE); }
    int Stage() const override { return 2; }
};

class LevelReplacementTest : public engine::test::WorldTest {
protected:
    void SetUp() override { Level::SetContext(&context); }
    void TearDown() override
    {
        // Context, feature and session are global state. Left set, they would carry over into
        // later tests, with pointers to objects that are already destroyed.
        Level::SetContext(nullptr);
        DifficultySettings::SetFeature(DifficultySettings::ID::HP_DROP_AMOUNT, false);
        SaveContext::SetSession(nullptr);
    }
    Level& NewLevel()
    {
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_ProgressionValue = 3;
        return level;
    }
    ReplacementContext context;
};

// One replacement case. The fields from theme to locksToForce are copied into the context or the
// level, and becomes is the name expected back.
struct ReplaceCase {
    const char* name;
    const char* cell;
    ThemeId theme;
    SpecialRoomType type;
    bool sideRoom;
    Element element;
    bool tutorial;
    bool mirrored;
    int locksToForce;
    const char* becomes;
};

TEST_F(LevelReplacementTest, FixedVariantsByRoomThemeAndFlags)
{
    // Some rows pin which rule wins. The crystal room has the WATER theme, yet its spike becomes
    // "Spike_crystal_core", so the room type beats the theme. In the castle, the vault changes the
    // bossman but a boss room does not.
    const ReplaceCase kCases[] = {
        {"tutorial chest", "Chest", ThemeId::MUSHROOM, SpecialRoomType::NONE, false, Element::NONE, true, false, 0,
         "Chest_locked_forced"},
        {"forced lock chest", "Chest", ThemeId::MUSHROOM, SpecialRoomType::NONE, false, Element::NONE, false, false, 2,
         "Chest_locked_forced"},
        {"cloche room chest", "Chest", ThemeId::MUSHROOM, SpecialRoomType::NONE, true, Element::CLOCHE, false, false, 0,
         "SilverPlate"},
        {"blueprint room chest", "Chest", ThemeId::MUSHROOM, SpecialRoomType::NONE, true, Element::BLUEPRINT_MUSHROOM,
         false, false, 0, "Blueprint"},
        {"gem room chest", "Chest", ThemeId::MUSHROOM, SpecialRoomType::NONE, true, Element::GEM, false, false, 0,
         "Chest"},
        {"spike mushroom", "Spike", ThemeId::MUSHROOM, SpecialRoomType::NONE, false, Element::NONE, false, false, 0, "Spike"},
        {"spike water", "Spike", ThemeId::WATER, SpecialRoomType::NONE, false, Element::NONE, false, false, 0, "Spike_water"},
        {"spike castle", "Spike", ThemeId::DK_CASTLE, SpecialRoomType::NONE, false, Element::NONE, false, false, 0, "Spike_dk"},
        {"spike crystal room", "Spike", ThemeId::WATER, SpecialRoomType::CRYSTAL_CORE_END, false, Element::NONE, false,
         false, 0, "Spike_crystal_core"},
        {"spike genie room", "Spike", ThemeId::HIVE, SpecialRoomType::GENIE_BOSS, false, Element::NONE, false, false, 0,
         "Spike_genie_boss"},
        {"gem 200 tutorial", "Gem_val200", ThemeId::MUSHROOM, SpecialRoomType::NONE, false, Element::NONE, true, false, 0,
         "Gem_big_1"},
        {"gem 200 offset reward room", "Gem_val200_offset", ThemeId::MUSHROOM, SpecialRoomType::NONE, true,
         Element::HIGH_REWARD, false, false, 0, "Gem_big_1_offset"},
        {"mirrored block", "Triggered_block_left", ThemeId::MUSHROOM, SpecialRoomType::NONE, false, Element::NONE, false,
         true, 0, "Triggered_block_right"},
        {"mirrored big block", "Triggered_block_big_right", ThemeId::MUSHROOM, SpecialRoomType::NONE, false,
         Element::NONE, false, true, 0, "Triggered_block_big_left"},
        {"block as written", "Triggered_block_left", ThemeId::MUSHROOM, SpecialRoomType::NONE, false, Element::NONE,
         false, false, 0, "Triggered_block_left"},
        {"bossman", "Bossman", ThemeId::MUSHROOM, SpecialRoomType::NONE, false, Element::NONE, false, false, 0, "SporeZirove"},
        {"bossman in the castle vault", "Bossman", ThemeId::DK_CASTLE, SpecialRoomType::VAULT, false, Element::NONE, false,
         false, 0, "ZoridOzavuv"},
        {"bossman in a castle boss room", "Bossman", ThemeId::DK_CASTLE, SpecialRoomType::BOSS, false, Element::NONE, false,
         false, 0, "SporeZirove"},
        {"gem 3", "Gem_3", ThemeId::MUSHROOM, SpecialRoomType::NONE, false, Element::NONE, false, false, 0, "Gem_new1"},
    };
    for (const ReplaceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The context is set before NewLevel and the level's own fields after it, because they
        // belong to the object just created.
        context.m_Theme = c.theme;
        context.m_LocksToForce = c.locksToForce;
        Level& level = NewLevel();
        level.m_SpecialType = c.type;
        level.m_IsSideRoom = c.sideRoom;
        level.m_SideRoomInfo.element = c.element;
        level.m_IsTutorialChunk = c.tutorial;
        level.m_FlippedX = c.mirrored;
        // A cell that builds nothing comes back as an empty optional; "(nothing)" makes that
        // readable in a failure message.
        EXPECT_EQ(level.ReplaceCellName(c.cell).value_or("(nothing)"), c.becomes);
    }
}

TEST_F(LevelReplacementTest, DrawnVariantsFollowTheirOdds)
{
    Level& level = NewLevel();
    // The fixed seed makes the counts repeatable, so the margins below need not allow for an
    // unlucky run each time.
    engine::Random::InitState(11);
    std::map<std::string, int> gems;
    for (int i = 0; i < 8000; ++i) ++gems[*level.ReplaceCellName("Gem_2")];
    // 75 in 80 plain gems, 3 in 80 of the middle kind, 2 in 80 of the best.
    EXPECT_NEAR(gems["Gem_new1"], 7500, 120);
    EXPECT_NEAR(gems["Gem_new2"], 300, 60);
    EXPECT_NEAR(gems["Gem_new3"], 200, 50);

    std::map<std::string, int> eggs;
    for (int i = 0; i < 1000; ++i) {
        // A new recorder for each call keeps the count to that one call.
        engine::RandomDrawRecorder draws;
        ++eggs[*level.ReplaceCellName("egg")];
        ASSERT_EQ(draws.Count(), 2);   // the glass draw and the difficulty draw, always both
    }
    EXPECT_NEAR(eggs["egg_glass"], 500, 70);
    // No zirovemare session is set at this point, so the difficulty draw is spent without changing
    // an egg.
    EXPECT_EQ(eggs["egg_zirovemare"], 0);

    int carrots = 0;
    // The comparison adds 0 or 1. Two in three of 900 apples is 600 carrots.
    for (int i = 0; i < 900; ++i) carrots += *level.ReplaceCellName("Apple") == "Carrot";
    EXPECT_NEAR(carrots, 600, 60);
    ZirovemareSession session;
    SaveContext::SetSession(&session);
    DifficultySettings::SetFeature(DifficultySettings::ID::HP_DROP_AMOUNT, true);
    engine::RandomDrawRecorder draws;
    // With the feature on in a zirovemare run the result is fixed, and no draw is spent on it.
    EXPECT_EQ(*level.ReplaceCellName("Apple"), "Apple_rotten");
    EXPECT_EQ(draws.Count(), 0);
}

TEST_F(LevelReplacementTest, ChestTakesTheClocheDrawEvenWhenNoChestBecomesACloche)
{
    Level& level = NewLevel();
    engine::Random::InitState(5);
    int locked = 0;
    for (int i = 0; i < 300; ++i) {
        engine::RandomDrawRecorder draws;
        const std::string chest = *level.ReplaceCellName("Chest");
        // One draw is for the cloche and one for the lock. Dropping the first because it has no
        // effect here would shift the later draws of a seeded run.
        EXPECT_EQ(draws.Count(), 2);
        EXPECT_NE(chest, "SilverPlate");
        locked += chest == "Chest_locked";
    }
    // One chest in three is locked: 100 of 300.
    EXPECT_NEAR(locked, 100, 30);
}

TEST_F(LevelReplacementTest, SpawnValueFiveBuildsTwoOfEveryFivePlaceholders)
{
    context.m_SpawnValue = 5;
    Level& level = NewLevel();
    // Without a theme filter the level picks no walker, so the test names one itself.
    level.m_Walker = "Walker";
    std::vector<int> built;
    for (int i = 1; i <= 12; ++i) {
        if (level.ReplaceCellName("Enemy_walker")) built.push_back(i);
    }
    // The placeholders go in groups of five, and the first two of each group build: 1 and 2, 6 and
    // 7, 11 and 12.
    EXPECT_EQ(built, (std::vector<int>{1, 2, 6, 7, 11, 12}));
    // Locked placeholders skip the spacing. These are numbers 13 to 17, of which the plain rule
    // would leave out 13, 14 and 15.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(level.ReplaceCellName("Enemy_walker_locked").value_or(""), "Walker");
    // Skipped placeholders count too, or the pattern could not advance: 12 plain ones and 5 locked
    // ones make 17.
    EXPECT_EQ(level.m_WalkerSpawnCount, 17.0f);

    // Without a chosen flyer the placeholder builds nothing, and counts nothing.
    EXPECT_FALSE(level.ReplaceCellName("Enemy_flyer").has_value());
    EXPECT_EQ(level.m_FlyerSpawnCount, 0.0f);
}

TEST_F(LevelReplacementTest, EnemyTypesComeFromTheThemeFilter)
{
    {
        // The recorder has to exist before the level, because the draws happen while the component
        // is added.
        engine::RandomDrawRecorder draws;
        Level& level = NewLevel();
        EXPECT_EQ(draws.Count(), 1);   // the A/B switch only: no filter, no enemy draw
        EXPECT_TRUE(level.m_Walker.empty());
        EXPECT_TRUE(level.m_Flyer.empty());
    }
    // "Other walker" is not in the filter and "Unknown" is in neither enemy list, so one walker
    // and one flyer remain and the picks are certain whatever is drawn.
    context.m_Filter = std::vector<std::string>{"Walker", "Flyer", "Unknown"};
    engine::RandomDrawRecorder draws;
    Level& level = NewLevel();
    // The A/B switch, the walker and the flyer take one draw each, even with a single candidate.
    EXPECT_EQ(draws.Count(), 3);
    EXPECT_EQ(level.m_Walker, "Walker");
    EXPECT_EQ(level.m_Flyer, "Flyer");
}

TEST_F(LevelReplacementTest, WayPointCellsAreRecordedWithTheirPriority)
{
    Level& level = NewLevel();
    level.CreateGrid(4, 4);
    level.CreateObject("f", "waypoint_3", 1, 2, 0, false);
    level.CreateObject("f", "waypoint", 2, 0, 0, false);
    level.CreateObject("f", "waypoint_alt_7", 0, 1, 0, false);
    ASSERT_EQ(level.m_WayPoints.size(), 2u);
    EXPECT_EQ(level.m_WayPoints[0].priority, 3);
    // Tiles are 16 units wide and y grows downwards as a negative number. Tile (1, 2) gives x 16 +
    // 8 = 24, the middle of the tile, and y -2 * 16 = -32.
    EXPECT_EQ(level.m_WayPoints[0].position.x, 24.0f);
    EXPECT_EQ(level.m_WayPoints[0].position.y, -32.0f);
    // A name without a number gets priority 0.
    EXPECT_EQ(level.m_WayPoints[1].priority, 0);
    // Alternative points go to a list of their own and do not add to the two above.
    ASSERT_EQ(level.m_AltWayPoints.size(), 1u);
    EXPECT_EQ(level.m_AltWayPoints[0].priority, 7);
    std::vector<Level::WayPoint> points = level.m_WayPoints;
    // The order is ascending: the unnumbered point with 0 comes before the one with 3.
    std::sort(points.begin(), points.end(), Level::SortWayPointByPriority);
    EXPECT_EQ(points[0].priority, 0);
}

}  // namespace

namespace {

TEST_F(LevelReplacementTest, NoGhostCastMarkerWorksOnABlockedTile)
{
    Level& level = NewLevel();
    level.CreateGrid(4, 4);
    // Fixes the set that is otherwise drawn when the level is created, so the switch marker below
    // blocks its tile on every run.
    level.m_RandomizedSet = 0;
    level.CreateObject("f2", "Editor_B_switch", 1, 1, 0, false);   // blocks the tile in set A
    // This marker must take effect before or regardless of the blocked tile check; the waypoint
    // after it shows that the check still stops other cells.
    level.CreateObject("f", "Editor_no_ghost_cast", 1, 1, 0, false);
    level.CreateObject("f", "waypoint_2", 1, 1, 0, false);   // blocked like any other cell
    // A tile covers two by two grid cells, so tile (1, 1) is cells 2 and 3 in both directions.
    for (auto [x, y] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}}) {
        EXPECT_TRUE(level.FrontGrid()->GetPropertyWithinLevel(x, y, TileGrid::STOP_GHOST_CAST)) << x << "," << y;
    }
    // Cell 4 is the first one of the next tile, so the mark must not spill over.
    EXPECT_FALSE(level.FrontGrid()->GetPropertyWithinLevel(4, 2, TileGrid::STOP_GHOST_CAST));
    EXPECT_TRUE(level.m_WayPoints.empty());
}

}  // namespace

namespace {

// Every marker whose name begins "Editor_no_badger" (numbered copies too) stops badgers on its tile.
TEST_F(LevelReplacementTest, NoBadgerMarkersCountByPrefix)
{
    Level& level = NewLevel();
    level.CreateGrid(6, 6);
    level.CreateObject("f", "Editor_no_badger", 0, 0, 0, false);
    level.CreateObject("f", "Editor_no_badger_2", 2, 0, 0, false);
    level.CreateObject("f", "Editor_no_badger (1)", 0, 2, 0, false);
    const TileGrid& grid = *level.FrontGrid();
    for (auto [tx, ty] : {std::pair{0, 0}, {2, 0}, {0, 2}}) {
        // Walks the four cells of a tile: for tile (2, 0) these are x 4 and 5 with y 0 and 1.
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            EXPECT_TRUE(grid.GetPropertyWithinLevel(2 * tx + dx, 2 * ty + dy, TileGrid::STOP_BADGER)) << tx << "," << ty;
        }
    }
    // Cells (4, 4) and (2, 2) belong to tiles (2, 2) and (1, 1), which hold no marker.
    EXPECT_FALSE(grid.GetPropertyWithinLevel(4, 4, TileGrid::STOP_BADGER));
    EXPECT_FALSE(grid.GetPropertyWithinLevel(2, 2, TileGrid::STOP_BADGER));
}

TEST_F(LevelReplacementTest, RecordCellsStoreWhatTheyMark)
{
    struct Case {
        const char* cell;
        bool mirrored;
        // Reads the level after one cell was placed at tile (1, 2), so the numbers in the checks
        // derive from that tile.
        std::function<bool(const Level&)> check;
    };
    // Units differ between records. For tile row 2 the lava keeps the tile row 2, the block number
    // keeps grid row 2 * 2 = 4, and the portal exit keeps the world height -(2 * 16 + 8) = -40.
    // Mirroring swaps the left and right laser values 1 and 2 and leaves the middle one at 4.
    const Case kCases[] = {
        {"Lava_tile", false, [](const Level& l) { return l.m_HasLavaTide && l.m_LavaTileY == 2; }},
        {"InfiniteMagicZone", false, [](const Level& l) { return l.m_IsInfiniteMagicZone; }},
        {"scrap_zirove_throw", false,
         [](const Level& l) { return l.m_ScrapZiroveThrowPositions.at(0).x == 24.0f; }},
        {"scrap_zirove_throw_edge", false,
         [](const Level& l) { return l.m_ScrapZiroveThrowPositions.at(0).x == 16.0f; }},
        {"scrap_zirove_portal_exit", false,
         [](const Level& l) { return l.m_ScrapZirovePortalExitPositions.at(0).y == -40.0f; }},
        {"prevent_portal_border", false, [](const Level& l) { return l.m_PreventPortalBorderCoords.at(0).y == 2; }},
        {"Cut_intro_Marker", false,
         [](const Level& l) { return l.m_CutsceneAnchor && l.m_CutsceneAnchor->LocalPosition().y == -32.0f; }},
        {"Editor_npc", false, [](const Level& l) { return l.m_NPCCoords.size() == 1; }},
        {"Editor_NoLaser_R", false, [](const Level& l) { return l.bigLaserFilter == 1; }},
        {"Editor_NoLaser_R", true, [](const Level& l) { return l.bigLaserFilter == 2; }},
        {"Editor_NoLaser_L", false, [](const Level& l) { return l.bigLaserFilter == 2; }},
        {"Editor_NoLaser_M", true, [](const Level& l) { return l.bigLaserFilter == 4; }},
        {"Editor_owl", false, [](const Level& l) { return l.m_EditorOwlCoords && l.m_EditorOwlCoords->x == 1; }},
        {"Editor_magic_book_page_pile_yellow", false,
         [](const Level& l) { return l.m_MagicBookPagePiles.size() == 1 && l.m_MagicBookPagePiles[0].yellow; }},
        {"Editor_genie_boss_no_arm_left", false,
         [](const Level& l) { return l.m_GenieBossArmNoLeftPoints.size() == 1 && l.m_GenieBossArmNoUpPoints.empty(); }},
        {"Editor_genie_boss_arm_4", false,
         [](const Level& l) { return l.m_GenieBossArmWayPoints.at(0).priority == 4; }},
        {"Editor_genie_boss_only_diagonal_elec", false, [](const Level& l) { return l.m_GenieBossElectricBarsAreDiagonal; }},
        {"Editor_genie_boss_cage_locked", false, [](const Level& l) { return l.m_GenieBossRoomType == 7; }},
        {"Editor_genie_boss_no_such_room", false, [](const Level& l) { return l.m_GenieBossRoomType == 0; }},
        {"Dovovi_block_number_3", false,
         [](const Level& l) { return l.m_DovoviBlockNumbers.size() == 1 && l.m_DovoviBlockNumbers[0].grid.y == 4; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cell);
        // Each row gets a new level, since a record left by an earlier cell would upset the checks
        // on list sizes and first entries.
        Level& level = NewLevel();
        // The flag must be set before the cell is created, because the marker's side is resolved
        // at that moment.
        level.m_FlippedX = c.mirrored;
        level.CreateGrid(4, 4);
        level.CreateObject("f", c.cell, 1, 2, 0, false);
        EXPECT_TRUE(c.check(level));
    }
}

// The characters' and the owl's markers only record their place: nothing is looked up or built for them.
TEST_F(LevelReplacementTest, CharacterMarkerBuildsNothing)
{
    Level& level = NewLevel();
    level.CreateGrid(4, 4);
    engine::LogCapture log;
    // A null result is the normal outcome for a marker and does not signal an error.
    EXPECT_EQ(level.CreateObject("f", "Editor_npc", 1, 2, 0, false), nullptr);
    ASSERT_EQ(level.m_NPCCoords.size(), 1u);
    EXPECT_EQ(level.m_NPCCoords[0].y, 2);
    EXPECT_EQ(level.CreateObject("f", "Editor_owl", 2, 1, 0, false), nullptr);
    EXPECT_EQ(level.CreateObject("f", "Editor_owl_on_chest", 3, 3, 0, false), nullptr);
    ASSERT_TRUE(level.m_EditorOwlCoords && level.m_EditorOwlOnChestCoords);
    EXPECT_EQ(level.m_EditorOwlCoords->x, 2);
    EXPECT_EQ(level.m_EditorOwlOnChestCoords->y, 3);
    // Null is also what a cell without a template could give, so the log tells the two apart.
    EXPECT_EQ(log.Count("nothing builds cell"), 0);
}

}  // namespace

// A placeholder whose room picked no enemy builds nothing and says nothing; one whose pick has no
// template builds nothing and names both, once per level.
TEST_F(LevelReplacementTest, NpcCellsBecomeTheTemplateOfTheCharacterTheyName)
{
    Level& level = NewLevel();
    engine::LogCapture log;
    EXPECT_EQ(level.ReplaceCellName("Editor_npc_owl").value_or("(nothing)"), "Owl_guide");
    // The character's name is matched without regard to case.
    EXPECT_EQ(level.ReplaceCellName("Editor_npc_Owl").value_or("(nothing)"), "Owl_guide");
    EXPECT_FALSE(level.ReplaceCellName("Editor_npc_genie").has_value()) << "a character without a template";
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    // A known character without a template is passed over quietly, while a name that matches no
    // character is logged.
    EXPECT_FALSE(level.ReplaceCellName("Editor_npc_nobody").has_value());
    EXPECT_EQ(log.Count("\"Editor_npc_nobody\" names no character"), 1);
    EXPECT_EQ(level.ReplaceCellName("Editor_npc").value_or("(nothing)"), "Editor_npc") << "the marker is not a prefix row";
}

TEST_F(LevelReplacementTest, PlaceholdersWithoutABuildableEnemyBuildNothing)
{
    Level& level = NewLevel();
    {
        engine::LogCapture log;
        // An empty pick is an ordinary state of a room, so both the plain and the locked
        // placeholder stay silent.
        EXPECT_FALSE(level.ReplaceCellName("Enemy_walker").has_value());
        EXPECT_FALSE(level.ReplaceCellName("Enemy_flyer_locked").has_value());
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    }
    // The context has no template for this name, so the pick exists but cannot be built.
    level.m_Walker = "Torpeeto";
    engine::LogCapture log;
    EXPECT_FALSE(level.ReplaceCellName("Enemy_walker").has_value());
    EXPECT_FALSE(level.ReplaceCellName("Enemy_walker_locked").has_value());
    // Two placeholders fail, yet one line is logged.
    EXPECT_EQ(log.Count("nothing builds cell \"Enemy_walker\" (picked \"Torpeeto\")"), 1);
    // The spawn count moves only once a buildable enemy is known, so failed placeholders do not
    // disturb the spacing of later ones.
    EXPECT_EQ(level.m_WalkerSpawnCount, 0.0f);
}
