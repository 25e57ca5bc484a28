/*
 * Checks the decorations a level adds to itself: goo, windows, signs, lantern fields, wall
 * objects, genie gems, tower platforms and flowers. Each test builds a small level, calls one
 * dressing method and then reads the children it placed, the grid cells it dug or marked, or the
 * random draws it used. The fixture's context answers template and theme questions from data the
 * test controls, and LevelDressingLinks carries hooks into other systems. Counting draws matters
 * because an extra draw would shift every later random result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/assets/ThemeTileSet.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "levelgen/dressing/LevelDressing.hpp"
#include "levelgen/dressing/MagicLandfillWallObject.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/SpikeFlower.hpp"

namespace {

// Registered templates answer for themselves; the theme's wall objects are the test's.
class DressingContext : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
    // Every theme shares this one tile set, so a test fills it without caring which theme the
    // level has.
    const ThemeTileSet* GetThemeTileSet(ThemeId) const override { return &tileSet; }
    // Lets the flower test decide whether its level is the one the hero is in.
    bool IsCurrentLevel(const Level&) const override { return current; }
    ThemeTileSet tileSet;
    bool current = false;
};

void RegisterPlain(const std::string& name)
{
    // SetUp runs before each test, and the check keeps a name from being registered twice. The
    // empty builder leaves a bare object, enough for tests that look at names and positions.
    if (!engine::Templates::Has(name)) engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
}

constexpr std::string_view kClone = "(Clone)";

// A copy of what a test needs from a placed child, so it stays usable after the level is
// destroyed.
struct Placed {
    std::string name;
    engine::Vec3 local;
    float worldZ = 0.0f;
    float scaleX = 1.0f;
};

class LevelDressingTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        Level::SetContext(&context);
        for (int i = 1; i <= 4; ++i) {
            RegisterPlain("back_layer_cell_goop_" + std::to_string(i));
            RegisterPlain("back_layer_cell_goop_single_" + std::to_string(i));
        }
        for (const char* name : {"dk_castle_window", "sign_generic", "sign_didarod", "sign_super_skeleton",
                                 "Lantern_electric_field", "Gem_big_genie", "DressingTest_plain"}) {
            RegisterPlain(name);
        }
        if (!engine::Templates::Has("DressingTest_hook")) {
            engine::Templates::Register("DressingTest_hook", [](engine::SceneObject& root, const engine::Value&) {
                // Gives the object the component that wall objects need; DressingTest_plain goes
                // without it to provoke the error case.
                root.AddComponent<MagicLandfillWallObject>().m_AllowVertical = true;
            });
        }
    }
    void TearDown() override
    {
        // Some tests hook in lambdas that refer to their own local variables, so no hook may
        // survive the test.
        LevelDressingLinks::Reset();
        Level::SetContext(nullptr);
    }
    // A room of w x h editor tiles whose walls fill the given grid rectangle.
    Level& WalledRoom(int w, int h, const engine::Rect& walls, bool front)
    {
        Level& level = world.CreateObject("Level dressing(0)").AddComponent<Level>();
        // The grid has two cells to an editor tile each way, while the wall rectangle counts
        // cells: a 16 x 8 room is filled by 32 x 16.
        level.CreateGrid(w, h);
        const AutoTilingSet* set = context.GetThemeWallSet(ThemeId::MUSHROOM, front ? Level::kFrontWallSet : Level::kBackWallSet);
        EXPECT_NE(set, nullptr);
        EXPECT_EQ(set->m_FrontLayer, front);
        level.AddMergedTileGroup(walls, set, true, false, false);
        return level;
    }
    // Looks at direct children only, in the order the level holds them, and passes over those
    // already destroyed. The clone suffix is cut so that names compare with the template's.
    std::vector<Placed> Children(Level& level, std::string_view prefix)
    {
        std::vector<Placed> out;
        for (const auto& child : level.GetObject().Children()) {
            if (child->IsDestroyed() || !child->Name().starts_with(prefix)) continue;
            std::string name = child->Name();
            if (name.ends_with(kClone)) name.resize(name.size() - kClone.size());
            out.push_back({name, child->LocalPosition(), child->Position().z, child->LocalScale().x});
        }
        return out;
    }
    DressingContext context;
};

TEST_F(LevelDressingTest, TheGooRasterTestsColumnsUpToTheGridWidth)
{
    const std::vector<Int2> cells = LevelDressing::GloopCandidates(40, 16, {0.0f, 0.0f});
    std::set<int> columns;
    for (const Int2 c : cells) columns.insert(c.x);
    // Columns are 8 cells apart and the upper bound is included: a width of 40 still yields column
    // 40.
    EXPECT_EQ(columns, (std::set<int>{0, 8, 16, 24, 32, 40}));
    // The raster follows the world: a room 8 cells to the right starts one step into it.
    const std::vector<Int2> shifted = LevelDressing::GloopCandidates(40, 16, {64.0f, 0.0f});
    ASSERT_FALSE(shifted.empty());
    // An origin at x 64 is 8 cells of 8 units, and the first candidate lies at cell 8 instead of
    // 0.
    EXPECT_EQ(shifted.front().x, 8);
    for (const Int2 c : shifted) EXPECT_LE(c.x, 40);
}

TEST_F(LevelDressingTest, GooGoesWhereTheBackWallIsSolid)
{
    struct Case {
        const char* what;
        // The room is 32 cells wide. At 26 the wall ends at x 208, short of the room's edge at
        // 256, and the right half gets a single piece instead of a large one.
        float wallWidth;   // grid cells of back wall from the left
        std::vector<std::pair<std::string, engine::Vec3>> placed;
    };
    const Case cases[] = {
        {"whole wall: two large", 32.0f,
         {{"back_layer_cell_goop_", {64.0f, -64.0f, 0.0f}}, {"back_layer_cell_goop_", {192.0f, -64.0f, 0.0f}}}},
        {"right part open: a single on the right half", 26.0f,
         {{"back_layer_cell_goop_", {64.0f, -64.0f, 0.0f}}, {"back_layer_cell_goop_single_", {178.0f, -64.0f, 0.0f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level& level = WalledRoom(16, 8, engine::Rect{0.0f, 0.0f, c.wallWidth, 16.0f}, false);
        // Starts recording once the room is built, so only the draws made by the goo are counted.
        engine::RandomDrawRecorder draws;
        level.AddGloopOnTexture();
        const std::vector<Placed> goo = Children(level, "back_layer_cell_goop_");
        ASSERT_EQ(goo.size(), c.placed.size());
        EXPECT_EQ(draws.Count(), 2 * static_cast<int>(c.placed.size())) << "a variant and a flip each";
        for (size_t i = 0; i < goo.size(); ++i) {
            // Cuts the variant digit, which is random: back_layer_cell_goop_3 becomes
            // back_layer_cell_goop_. This works as long as variants have one digit.
            const std::string kind = goo[i].name.substr(0, goo[i].name.size() - 1);
            EXPECT_EQ(kind, c.placed[i].first);
            EXPECT_FLOAT_EQ(goo[i].local.x, c.placed[i].second.x);
            EXPECT_FLOAT_EQ(goo[i].local.y, c.placed[i].second.y);
            EXPECT_FLOAT_EQ(goo[i].worldZ, 2.0f);
            // The sign is the random flip, so only the size is compared.
            EXPECT_EQ(std::abs(goo[i].scaleX), 1.0f);
        }
        engine::DestroyImmediate(&level.GetObject());
    }
}

TEST_F(LevelDressingTest, CastleWindowsComeAlongSolidWalls)
{
    // Grid 64 x 24: one window row at 8; seven columns per wall are solid enough.
    int withFirstWindow = 0;
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Level& level = WalledRoom(32, 12, engine::Rect{0.0f, 0.0f, 64.0f, 24.0f}, true);
        // Seeded after the room is built, so nothing drawn during the building can shift the
        // results.
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder draws;
        level.AddWindowsOnWalls();
        ASSERT_GE(draws.Count(), 2);
        // Each wall's first draw is the one-in-two; later ones the 9999 in 10000.
        EXPECT_EQ(draws.Draws()[0].b, 2.0);
        // A wall that wins its first draw goes on to draw once for each of its seven columns; one
        // that loses draws nothing more.
        const int left = draws.Draws()[0].result != 0.0 ? 7 : 0;
        // Index of the right wall's first draw. If the left wall won, draws 0 to 7 are its own and
        // the right begins at 8; if it lost, the right begins at 1.
        const size_t rightFirst = left ? 8 : 1;
        ASSERT_GT(draws.Count(), static_cast<int>(rightFirst));
        EXPECT_EQ(draws.Draws()[rightFirst].b, 2.0);
        const int right = draws.Draws()[rightFirst].result != 0.0 ? 7 : 0;
        for (size_t i = 1; i < rightFirst; ++i) EXPECT_EQ(draws.Draws()[i].b, 10000.0);
        // Seven per winning wall assumes that none of these seeds hits the one in 10000 that
        // leaves a column empty, so other seeds may need another look.
        EXPECT_EQ(static_cast<int>(Children(level, "dk_castle_window").size()), left + right);
        withFirstWindow += (left > 0) + (right > 0);
        engine::DestroyImmediate(&level.GetObject());
    }
    EXPECT_GT(withFirstWindow, 0);
    // Twelve seeds with two walls each make 24 first draws. They must come out both ways, or the
    // test would cover just one branch.
    EXPECT_LT(withFirstWindow, 24);

    Level& decision = WalledRoom(32, 12, engine::Rect{0.0f, 0.0f, 64.0f, 24.0f}, true);
    decision.m_SpecialType = SpecialRoomType::DECISION_ROOM;
    engine::RandomDrawRecorder draws;
    decision.AddWindowsOnWalls();
    // A decision room is turned away before the first draw, so it leaves the random sequence
    // untouched.
    EXPECT_EQ(draws.Count(), 0);
    EXPECT_TRUE(Children(decision, "dk_castle_window").empty());
}

TEST_F(LevelDressingTest, ASignStandsBesideAnOpenSideExitInADugSpace)
{
    struct Case {
        const char* what;
        RoomExit::GEOMETRY geometry;
        SideExitType exitType;
        KeyElement element;
        // Decides which half of the checks a row runs: with a name the sign and the digging are
        // compared, with nullptr the earth must be whole.
        const char* sign;   // nullptr: none
        float x;
        float scaleX;
        Int2 dugCell;   // inside the round dig, outside the box
    };
    using G = RoomExit::GEOMETRY;
    const Case cases[] = {
        {"right exit", G::RIGHT_NARROW, SideExitType::OPEN, KeyElement::DIDAROD, "sign_didarod", 160.0f - 73.0f, 1.0f, {5, 13}},
        {"left exit", G::LEFT_NARROW, SideExitType::OPEN, KeyElement::CHEST, "sign_generic", 160.0f + 73.0f, -1.0f, {33, 13}},
        {"super skeleton", G::RIGHT_NARROW, SideExitType::OPEN, KeyElement::SUPER_SKELETON, "sign_super_skeleton",
         160.0f - 73.0f, 1.0f, {5, 13}},
        {"not open", G::RIGHT_NARROW, SideExitType::SECRET, KeyElement::DIDAROD, nullptr, 0.0f, 1.0f, {}},
        {"wide exit", G::RIGHT_WIDE, SideExitType::OPEN, KeyElement::DIDAROD, nullptr, 0.0f, 1.0f, {}},
    };
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
    std::string cells;
    // Fills all 240 tiles with diggable earth, joined by commas, so that any digging leaves a gap
    // that can be found.
    for (int i = 0; i < 20 * 12; ++i) cells += i ? ",Tile_dig" : "Tile_dig";
    const std::string room = "<level w=\"20\" h=\"12\"><t>" + cells + "</t></level>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level& level = world.CreateObject("Level signs(0)").AddComponent<Level>();
        ASSERT_TRUE(importer.ReadLevelXml(room, level, false, "signs.xml"));
        auto exit = std::make_shared<RoomExit>();
        exit->m_ExitType = RoomExit::EXIT_TYPE::SIDE_ROOM;
        exit->m_Geometry = c.geometry;
        // In editor tiles of 16 units: the exit lies at x 160 and y -80. The sign stands 73 to its
        // left for a right exit, at 87, and 73 to its right for a left one, at 233, mirrored.
        exit->m_Position = {10.0f, 5.0f};
        level.m_Exits.push_back(exit);
        level.m_SideRoomInfo.exitType = c.exitType;
        level.m_SideRoomInfo.element = c.element;
        level.AddSideExitSigns();
        const std::vector<Placed> signs = Children(level, "sign_");
        TileGrid& grid = *level.FrontGrid();
        if (!c.sign) {
            EXPECT_TRUE(signs.empty());
            // The same cell that the right exit rows find dug, so a missing sign also means no
            // digging.
            EXPECT_NE(grid.GetDiggableTile(10, 12, true), nullptr);
        } else {
            ASSERT_EQ(signs.size(), 1u);
            EXPECT_EQ(signs[0].name, c.sign);
            EXPECT_FLOAT_EQ(signs[0].local.x, c.x);
            EXPECT_FLOAT_EQ(signs[0].local.y, -80.0f);
            EXPECT_FLOAT_EQ(signs[0].local.z, 10.0f);
            EXPECT_FLOAT_EQ(signs[0].scaleX, c.scaleX);
            // The box under the sign and the round dig towards the opening.
            const int signCell = static_cast<int>(c.x / 8.0f);
            // Grid cells are 8 units wide: a sign at x 87 stands in column 10, one at 233 in
            // column 29.
            EXPECT_EQ(grid.GetDiggableTile(signCell, 12, true), nullptr);
            EXPECT_EQ(grid.GetDiggableTile(c.dugCell.x, c.dugCell.y, true), nullptr);
            // A cell in the far corner keeps its earth, so the dig stays local.
            EXPECT_NE(grid.GetDiggableTile(1, 1, true), nullptr);
        }
        EXPECT_TRUE(Children(level, "Lantern_electric_field").empty()) << "no lantern curse";
        engine::DestroyImmediate(&level.GetObject());
    }
}

namespace {
class LevelDressingCurseStage : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return GameMode::NORMAL; }
};
} // namespace

TEST_F(LevelDressingTest, TheCursedLanternsCurseSignIsHandedOnToShoot)
{
    LevelDressingCurseStage session;
    // The save context is given the address of a local object, so it has to be cleared before this
    // test returns.
    SaveContext::SetSession(&session);
    DifficultySettings::ResetForTests();
    DifficultySettings::SetFeature(DifficultySettings::ID::CURSED_LANTERNS, true);
    RegisterPlain("sign_genie_cursed");
    std::vector<std::string> armed;
    // Stands in for the code that arms the sign and only notes which signs are passed to it.
    LevelDressingLinks::Get().armCursedSign = [&](engine::SceneObject& sign) { armed.push_back(sign.Name()); };
    for (KeyElement element : {KeyElement::DIDAROD, KeyElement::SUPER_SKELETON}) {
        Level& level = world.CreateObject("Level cursed(0)").AddComponent<Level>();
        level.CreateGrid(20, 12);
        auto exit = std::make_shared<RoomExit>();
        exit->m_ExitType = RoomExit::EXIT_TYPE::SIDE_ROOM;
        exit->m_Geometry = RoomExit::GEOMETRY::RIGHT_NARROW;
        exit->m_Position = {10.0f, 5.0f};
        level.m_Exits.push_back(exit);
        level.m_SideRoomInfo.exitType = SideExitType::OPEN;
        level.m_SideRoomInfo.element = element;
        level.AddSideExitSigns();
        engine::DestroyImmediate(&level.GetObject());
    }
    ASSERT_EQ(armed.size(), 1u) << "the super skeleton's sign stays its own";
    // Searches within the name instead of comparing all of it, since a placed object may carry the
    // clone suffix.
    EXPECT_NE(armed[0].find("sign_genie_cursed"), std::string::npos);
    DifficultySettings::ResetForTests();
    SaveContext::SetSession(nullptr);
}

TEST_F(LevelDressingTest, LanternFieldsOnceBesideANarrowOpenExit)
{
    Level& level = world.CreateObject("Level lantern(0)").AddComponent<Level>();
    // Two exits at the same spot, differing only in being tiny. The tiny one comes first, so it
    // has to be passed over and must not end the search.
    for (auto [geometry, tiny] : {std::pair{RoomExit::GEOMETRY::LEFT_NARROW, true}, std::pair{RoomExit::GEOMETRY::LEFT_NARROW, false}}) {
        auto exit = std::make_shared<RoomExit>();
        exit->m_ExitType = RoomExit::EXIT_TYPE::SIDE_ROOM;
        exit->m_Geometry = geometry;
        exit->m_IsTiny = tiny;
        exit->m_Position = {4.0f, 3.0f};
        level.m_Exits.push_back(exit);
    }
    level.m_SideRoomInfo.exitType = SideExitType::OPEN;
    level.AddLanternElectricFields();
    level.AddLanternElectricFields();
    const std::vector<Placed> fields = Children(level, "Lantern_electric_field");
    ASSERT_EQ(fields.size(), 1u) << "the tiny exit is passed over; the second call finds the toll added";
    // Tile 4, 3 is x 64 and y -48; the field stands 48 further right and 32 lower, mirrored for a
    // left exit.
    EXPECT_FLOAT_EQ(fields[0].local.x, 64.0f + 48.0f);
    EXPECT_FLOAT_EQ(fields[0].local.y, -48.0f - 32.0f);
    EXPECT_FLOAT_EQ(fields[0].scaleX, -1.0f);
    EXPECT_FALSE(level.m_Exits[0]->LanternTollHasBeenAdded);
    EXPECT_TRUE(level.m_Exits[1]->LanternTollHasBeenAdded);
}

TEST_F(LevelDressingTest, MagicLandfillWallObjectsTakeThirtyTriesOnce)
{
    struct Case {
        const char* what;
        const char* wallObject;
        int placed;
        int errors;
    };
    const Case cases[] = {
        {"one tile: placed once, then the tile is taken", "DressingTest_hook", 1, 0},
        {"a template without its component", "DressingTest_plain", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With one template and one tile to pick from, the random picks cannot change the outcome,
        // only the number of draws.
        context.tileSet.m_MagicLandfillWallObjects = {c.wallObject};
        Level& level = WalledRoom(8, 8, engine::Rect{0.0f, 0.0f, 16.0f, 16.0f}, true);
        level.m_PatchList.push_back(level.FrontGrid()->GetAutoTileWithinLevel(6, 6));
        engine::LogCapture log;
        engine::RandomDrawRecorder draws;
        level.AddMagicLandfillObjectsOnWalls();
        // All thirty tries draw both values, even when the tile has been taken by an earlier one,
        // so the total is 60 in both cases.
        EXPECT_EQ(draws.Count(), 2 * 30) << "a tile and a template each try";
        EXPECT_EQ(static_cast<int>(Children(level, "DressingTest_").size()), c.placed);
        // The template without the component is reported once, although it is picked in all thirty
        // tries.
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), c.errors);
        // The mark on the tile is what keeps later tries off it, and a failed placement must not
        // leave it behind.
        EXPECT_EQ(level.FrontGrid()->GetProperty(6, 6, TileGrid::REED_ON_TOP), c.placed > 0);
        draws.Clear();
        // The second call returns before drawing, in the failed case too: the method counts as
        // done whether or not it placed something.
        level.AddMagicLandfillObjectsOnWalls();
        EXPECT_EQ(draws.Count(), 0) << "once per level";
        engine::DestroyImmediate(&level.GetObject());
    }
}

TEST_F(LevelDressingTest, TheGenieWishTurnsBigGemsButGemBig2)
{
    // Tells the level what each child is by its name. Gem_valueless reports 0, Gem_small reports
    // false for the flag, and anything not named Gem is no gem at all.
    LevelDressingLinks::Get().gemOf = [](engine::SceneObject& object) -> std::optional<LevelDressingLinks::GEM> {
        const std::string& name = object.Name();
        if (!name.starts_with("Gem")) return std::nullopt;
        return LevelDressingLinks::GEM{name == "Gem_valueless" ? 0 : 200, name != "Gem_small", {6, 4}};
    };
    Level& level = world.CreateObject("Level genie(0)").AddComponent<Level>();
    level.CreateGrid(8, 8);
    for (const char* name : {"Gem_big_1", "Gem_big_2", "Gem_big_2_offset", "Gem_small", "Gem_valueless", "Gem_big_1"}) {
        engine::SceneObject& gem = world.CreateObject(name);
        gem.SetParent(&level.GetObject(), false);
    }
    level.GetObject().Children().back()->SetActive(false);   // inactive ones count too
    level.TurnBigGemsIntoGenieGems();
    // The loop below does not skip destroyed children, so a frame passes first to let the replaced
    // gems leave the level.
    RunFrame(0.02);
    std::multiset<std::string> names;
    for (const auto& child : level.GetObject().Children()) names.insert(child->Name());
    // Both Gem_big_1 are replaced, the inactive one included. The two Gem_big_2 names stay despite
    // having the same values as the replaced gems, so the name alone spares them.
    EXPECT_EQ(names, (std::multiset<std::string>{"Gem_big_2", "Gem_big_2_offset", "Gem_small", "Gem_valueless",
                                                 "Gem_big_genie(Clone)", "Gem_big_genie(Clone)"}));
}

TEST_F(LevelDressingTest, TowerPlatformCollidersFollowTheRunAtTheirPlace)
{
    Level& level = world.CreateObject("Level tower(0)").AddComponent<Level>();
    std::vector<engine::BoxCollider*> boxes;
    for (float y : {3.7f, 10.0f}) {
        Level::TOD_PLATFORM run;
        // The fractions are what the test is about: 2.9 and 3.7 are found under 2 and 3, where
        // rounding would give 3 and 4.
        run.x = 2.9f;
        run.y = y;
        for (int i = 0; i < 2; ++i) {
            engine::SceneObject& platform = world.CreateObject("TOD_platform");
            // Two boxes per run, so 0 and 1 belong to the run at y 3.7 and 2 and 3 to the one at y
            // 10.
            boxes.push_back(&platform.AddComponent<engine::BoxCollider>());
            run.objects.emplace_back(&platform);
        }
        level.m_TOD_Platforms.push_back(std::move(run));
    }
    level.SetTODPlatformCollidersEnabled(2, 3, false);
    EXPECT_FALSE(boxes[0]->IsEnabled());
    EXPECT_FALSE(boxes[1]->IsEnabled());
    EXPECT_TRUE(boxes[2]->IsEnabled()) << "another run's place";
    level.SetTODPlatformCollidersEnabled(2, 3, true);
    EXPECT_TRUE(boxes[0]->IsEnabled());
    // Place 3, 10 would match the second run if 2.9 were rounded; as it is cut to 2, nothing is
    // switched off.
    level.SetTODPlatformCollidersEnabled(3, 10, false);
    EXPECT_TRUE(boxes[2]->IsEnabled()) << "x is cut, not rounded";
}

TEST_F(LevelDressingTest, TheFlowerWishOpensEveryFlowerButSparklesOnlyInTheHerosRoom)
{
    const std::string spark(SpikeFlower::kSparkPool);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_flower_wish";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(world, dir, {spark});
    for (const bool current : {false, true}) {
        SCOPED_TRACE(current ? "current room" : "another room");
        context.current = current;
        Level& level = world.CreateObject("Level flowers(0)").AddComponent<Level>();
        std::vector<engine::SceneObject*> holders;
        for (int i = 0; i < 2; ++i) {
            engine::SceneObject& holder = world.CreateObject("spike", &level.GetObject());
            world.CreateObject("flower", &holder).AddComponent<SpikeFlower>();
            // The flower sits under a holder that is switched off, so the wish has to reach
            // inactive objects and switch the holder on.
            holder.SetActive(false);
            holders.push_back(&holder);
        }
        StepFixed(1);
        // The level of the first round is not destroyed, so sparks are counted as a difference
        // rather than a total.
        const int before = pool.Live(spark);
        level.TurnSpikesIntoFlowers();
        StepFixed(1);
        for (engine::SceneObject* holder : holders) EXPECT_TRUE(holder->ActiveSelf());
        // One spark per flower in the hero's room and none elsewhere, while the holders are
        // switched on in both.
        EXPECT_EQ(pool.Live(spark) - before, current ? 2 : 0);
    }
}

}   // namespace
