/*
 * Feeds small room texts to a LevelImporter and checks what the Level holds afterwards: walls and
 * dirt in a front and a back grid, objects placed as children, merged rectangles, stored tiles,
 * and the log lines for input that is skipped or refused. Before each test the fixture installs a
 * stage context and builds an asset catalogue from JSON files, because rooms place only catalogued
 * templates. Importing fills the grids and lists; big dirt objects and drawn groups follow through
 * BuildNextStep, and some dressing waits for the first update. Random draws come from one global
 * generator, so tests that need a certain outcome seed it just before the call.
 */
#include <gtest/gtest.h>

#include <set>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Xml.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/assets/ThemeTileSet.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/IPathFollower.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// Follows a path; takes its editor tile from its placement data and joins its room's path list.
class PathRecorder : public engine::Component, public IPathFollower {
public:
    Int2 PathEditorTile() const override { return m_Tile; }
    void AddPathPoint(Int2 point) override { m_Points.push_back(point); }
    Int2 m_Tile;
    std::vector<Int2> m_Points;
};

// Records the placed tiles of the objects connected to it.
class ConnectionRecorder : public engine::Component {
public:
    std::vector<Int2> m_ConnectedFrom;
};

void RegisterTestTemplates()
{
    ObjectPool::RegisterTemplate();
    engine::Templates::Register("LevelTest_path", [](engine::SceneObject& root, const engine::Value&) {
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        PathRecorder* recorder = &root.AddComponent<PathRecorder>();
        // The handler keeps a pointer to the recorder, which sits on the same object as the
        // importer that owns the event.
        importer.m_InitEvent.Add([recorder](const ObjectImporter::INIT_DATA& data) {
            recorder->m_Tile = {data.xEditorTile, data.yEditorTile};
            // Joining this list is what lets a path element read later find the object by its
            // tile.
            data.level->m_PathObjects.push_back(recorder);
        });
    });
    engine::Templates::Register("LevelTest_conn", [](engine::SceneObject& root, const engine::Value&) {
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_HasConnection = true;
        ConnectionRecorder* recorder = &root.AddComponent<ConnectionRecorder>();
        // Runs on the object at the mx, my end of a conn element; other is the one at sx, sy.
        // Storing the other's tile shows both that the link was made and which way it points.
        importer.m_ConnectObjectEvent.Add([recorder](engine::SceneObject& other) {
            const ObjectImporter* from = other.GetComponent<ObjectImporter>();
            recorder->m_ConnectedFrom.push_back({from->m_InitData.xEditorTile, from->m_InitData.yEditorTile});
        });
    });
    engine::Templates::Register("LevelTest_offset", [](engine::SceneObject& root, const engine::Value&) {
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        // With this offset, tile x = 7 in a mirrored room gives 112 + 16 - 4 = 124, the number the
        // anchor test expects.
        importer.m_EditorToGamePositionOffset = {4.0f, -8.0f, 0.0f};
        importer.m_AllowFlipX = true;
        importer.m_AllowRotation = true;
    });
    engine::Templates::Register("LevelTest_bigdirt", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<ObjectImporter>();
        root.AddComponent<DiggableBigTile>();
    });
    // "LevelTest_uncatalogued" is registered like the others but in no catalogue: rooms never place it.
    for (const char* plain : {"LevelTest_pebble", "LevelTest_stone", "LevelTest_sign",
                              "Coal_lump", "coal_pebble 1", "coal_pebble 2", "coal_pebble 3", "Gem_new1", "Gem_big_1", "sign_boss_room",
                              "Tomb_room_background", "LevelTest_uncatalogued", "t spore 0", "t spore 1", "t spore 2", "t spore 3"}) {
        // The four spore templates here are reached through the variants listed in kSharedPool,
        // not through the list of room objects.
        engine::Templates::Register(plain, [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<ObjectImporter>();
        });
    }
}

// The stage as the tests want it: a theme, dirt with a look, and a count of drawn merged groups.
class TestContext : public DefaultLevelContext {
public:
    TestContext()
    {
        m_Dirt.m_Name = "test dirt";
        // Names the template built for each stored dirt tile, so counting its children counts the
        // big tiles.
        m_Dirt.m_Tile_16_prefab = "LevelTest_bigdirt";
    }
    // Answers the same set for every theme and index, so dirt has a look whichever theme a test
    // selects.
    const DiggableTileSet* GetThemeDirtSet(ThemeId theme, int index) override { return &m_Dirt; }
    bool SideExitCandidatePasses(Level& level, int candidateIndex) override
    {
        // Refusing every candidate drives the side exit search to its draw limit; otherwise the
        // default rule decides.
        return m_RefuseSideExits ? false : DefaultLevelContext::SideExitCandidatePasses(level, candidateIndex);
    }
    // Only counts the call and draws nothing, which is enough to show when, and how often, a
    // room's groups are drawn.
    void BuildMergedTileGroup(Level&, const engine::Rect&, const AutoTilingSet&) override { ++m_GroupsDrawn; }
    // Keeps the variant instead of making an object, so the draws counted in the spore test are
    // those of the level alone.
    void CreateSpore(Level&, int variant) override { m_SporeVariants.push_back(variant); }
    void AddDirtBorderObjects(Level&, int count) override { m_BorderObjects += count; }
    std::vector<int> m_SporeVariants;
    // A running sum over all calls, not the last count.
    int m_BorderObjects = 0;
    const ThemeTileSet* GetThemeTileSet(ThemeId) const override { return &m_ThemeSet; }
    std::vector<std::string> GemTemplates() const override { return {"Gem_new1", "Gem_big_1"}; }

    DiggableTileSet m_Dirt;
    ThemeTileSet m_ThemeSet;
    bool m_RefuseSideExits = false;
    int m_GroupsDrawn = 0;
};

// The shared catalogue of the tests' rooms: every test template but "LevelTest_uncatalogued".
constexpr const char* kCataloguedTemplates[] = {
    "LevelTest_path", "LevelTest_conn", "LevelTest_offset", "LevelTest_bigdirt", "LevelTest_pebble",
    "LevelTest_stone", "LevelTest_sign", "Coal_lump", "coal_pebble 1", "coal_pebble 2", "coal_pebble 3",
    "Gem_new1", "Gem_big_1", "sign_boss_room", "Tomb_room_background",
};

// Builds the JSON by joining text. Names go in unescaped, so they must hold no quotes or
// backslashes, and pooled is inserted as ready JSON and left out when empty. The objects a and b
// become "a","b"; an empty list leaves valid empty brackets.
std::string CatalogueJson(const std::string& name, bool themeSpecific, const std::vector<std::string>& objects,
                          const std::string& pooled = {})
{
    std::string list;
    for (const std::string& o : objects) list += (list.empty() ? "\"" : ",\"") + o + "\"";
    return R"({"version":1,"name":")" + name + R"(","themeSpecific":)" + (themeSpecific ? "true" : "false") +
           (themeSpecific ? R"(,"theme":"MUSHROOM")" : "") + R"(,"categories":[{"id":"Objects","templates":[)" + list +
           R"(]},{"id":"Enemies","templates":[]}])" + (pooled.empty() ? "" : R"(,"pooledObjects":)" + pooled) + "}";
}

// The shared pool's spores: four variants, as many as a room can want.
constexpr const char* kSharedPool =
    R"([{"name":"spore","total":40,"expandPool":true,"variants":["t spore 0","t spore 1","t spore 2","t spore 3"]}])";

class LevelImportTest : public engine::test::WorldTest {
protected:
    static void SetUpTestSuite() { RegisterTestTemplates(); }
    // The order matters: the old catalogue is dropped, the files are written, the loader learns
    // their paths, and only then is the catalogue initialised from them. A failed ASSERT here ends
    // SetUp and the test body is not run, though TearDown still is.
    void SetUp() override
    {
        Level::SetContext(&context);
        // Rooms place what the theme's catalogues hold, so the tests build a real asset catalogue.
        AssetCatalogue::ClearInstance();
        using ASSET_ID = TemporaryAssetLoader::ASSET_ID;
        std::vector<std::string> shared(std::begin(kCataloguedTemplates), std::end(kCataloguedTemplates));
        shared.push_back(std::string(ObjectPool::kTemplateName));
        // The two DLC catalogues and the theme's own hold no objects; everything the rooms place
        // comes from the first, shared one.
        const std::pair<ASSET_ID, std::string> catalogues[] = {
            {ASSET_ID::BUNDLE_SHARED, CatalogueJson("BUNDLE_SHARED", false, shared, kSharedPool)},
            {ASSET_ID::BUNDLE_DLC_1_SHARED, CatalogueJson("BUNDLE_DLC_1_SHARED", false, {})},
            {ASSET_ID::BUNDLE_DLC_2_SHARED, CatalogueJson("BUNDLE_DLC_2_SHARED", false, {})},
            {ASSET_ID::BUNDLE_MUSHROOM, CatalogueJson("BUNDLE_MUSHROOM", true, {})},
        };
        for (const auto& [id, json] : catalogues) {
            const std::filesystem::path file = env.UserDir() / (std::string(TemporaryAssetLoader::AssetIdName(id)) + ".json");
            ASSERT_TRUE(engine::Files::WriteAtomic(file, std::string_view(json)));
            loader.AddAsset(id, file);
        }
        // The temporary shared_ptr is gone after this statement, so the catalogue lives on only if
        // Initialise has made it the instance, which the next check confirms.
        std::make_shared<AssetCatalogue>()->Initialise();
        ASSERT_NE(AssetCatalogue::Instance(), nullptr);
    }
    void TearDown() override
    {
        // The context is a member of this fixture and dies with it, so the static pointer to it
        // must be cleared first.
        Level::SetContext(nullptr);
        AssetCatalogue::ClearInstance();
    }

    Level& NewLevel()
    {
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        // Fixes the choice between Editor_A and Editor_B cells to the first set, so no result
        // hangs on a random draw.
        level.m_RandomizedSet = 0;
        return level;
    }
    bool Import(Level& level, std::string_view xml, bool mirrored = false)
    {
        // The last argument only names the chunk in log lines; no file of that name is opened.
        return importer.ReadLevelXml(xml, level, mirrored, "test_room.xml");
    }
    // Looks at direct children only and keeps their order, which tests rely on to tell the n-th
    // built tile. Inactive children are found too.
    static std::vector<engine::SceneObject*> ChildrenFrom(const Level& level, std::string_view templateName)
    {
        std::vector<engine::SceneObject*> out;
        for (const auto& child : level.GetObject().Children()) {
            if (child->TemplateName() == templateName) out.push_back(child.get());
        }
        return out;
    }

    TestContext context;
    // Created while the fixture is constructed, so the loader is ready when SetUp hands it the
    // catalogue files.
    TemporaryAssetLoader& loader = world.CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
};

TEST_F(LevelImportTest, CellsBuildWallsAndDirtInBothGrids)
{
    Level& level = NewLevel();
    ASSERT_TRUE(Import(level, R"(<level w="3" h="2">
        <t>Tile_16,Tile_dig,Tile_destructible,-,Tile_16_2,-</t>
        <b>Tile_16_Back:6</b>
    </level>)"));
    EXPECT_EQ(importer.WIDTH, 3);
    EXPECT_EQ(importer.HEIGHT, 2);
    TileGrid& front = *level.FrontGrid();
    TileGrid& back = *level.BackGrid();
    // Each room tile covers 2 x 2 grid cells, so a 3 x 2 room has grids of 6 x 4.
    EXPECT_EQ(front.Width(), 6);
    EXPECT_EQ(front.Height(), 4);

    AutoTile* wall = front.GetAutoTile(0, 0);
    ASSERT_NE(wall, nullptr);
    // All four cells of a block hold the same tile object, not copies of it.
    EXPECT_EQ(front.GetAutoTile(1, 1), wall);
    EXPECT_FALSE(wall->m_Breakable);
    // Room tile (2, 0) starts at cell (4, 0), where Tile_destructible stands; cell (3, 3) below is
    // the last cell of room tile (1, 1), the Tile_16_2.
    EXPECT_TRUE(front.GetAutoTile(4, 0)->m_Breakable);
    EXPECT_TRUE(front.GetAutoTile(3, 3)->m_Breakable);
    EXPECT_EQ(front.m_AutoTiles.size(), 3u);   // one list entry per block

    DiggableTile* dirt[4] = {};
    // Takes the room tile (1, 0), not a grid cell, and fills in the four small tiles of that
    // block.
    TileGrid::GetSmallDiggableTiles(front, 1, 0, dirt);
    for (DiggableTile* d : dirt) EXPECT_NE(d, nullptr);
    // Dirt is listed once per block here, while the list for the initial borders holds each of the
    // four small tiles.
    EXPECT_EQ(front.m_DiggableTiles.size(), 1u);
    EXPECT_EQ(level.m_DiggableTilesForInitialBorders.size(), 4u);

    // Tile_16_Back:6 repeats the cell six times and so fills the whole 3 x 2 layer, running on
    // from the first row into the second.
    EXPECT_EQ(back.m_AutoTiles.size(), 6u);
    EXPECT_EQ(front.GetAutoTile(0, 2), nullptr);
    ASSERT_EQ(level.m_StoredTiles.size(), 3u);   // the dirt and the two breakable walls
    // Entries keep the order of reading: the dirt, then Tile_destructible, then Tile_16_2. The
    // plain wall is not stored, as it cannot be dug or broken.
    EXPECT_EQ(level.m_StoredTiles[0].name, "Tile_dig");
    EXPECT_EQ(level.m_StoredTiles[0].layer, "t");
    EXPECT_EQ(level.m_StoredTiles[2].name, "Tile_16_2");
}

TEST_F(LevelImportTest, MirroredRoomMirrorsCellsRectanglesAndConnections)
{
    // In a room 10 tiles wide, tile x goes to 9 - x, so the objects at 2 and 7 swap places. The
    // set of occupied tiles looks the same either way and only the direction of the connection
    // reveals a mistake.
    const char* kRoom = R"(<level w="10" h="2">
        <g>-:2,LevelTest_conn,-:4,LevelTest_conn,-:2,-:10</g>
        <t>Tile_dig,-:9,Tile_16:10</t>
        <merged_tiles><rect x="4" y="0" width="6" height="2"/></merged_tiles>
        <conn sx="2" sy="0" mx="7" my="0"/>
    </level>)";
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as written");
        Level& level = NewLevel();
        ASSERT_TRUE(Import(level, kRoom, mirrored));
        TileGrid& front = *level.FrontGrid();

        // Dirt at room tile 0 moves to tile 9, whose first cell is 18.
        EXPECT_NE(front.GetDiggableTile(mirrored ? 18 : 0, 0, true), nullptr);
        // Rectangles are given in cells, so the mirror works on 20: 20 - 4 - 6 = 10. The width has
        // to be taken off as well, because x names the left edge.
        const int rectX = mirrored ? 10 : 4;
        for (int x = 0; x < 20; ++x) {
            const bool inRect = x >= rectX && x < rectX + 6;
            AutoTile* wall = front.GetAutoTileWithinLevel(x, 1);
            EXPECT_EQ(wall != nullptr, inRect) << x;   // row 1's single walls give way to the rectangle
            if (wall) {
                EXPECT_TRUE(wall->m_BelongsToGroup);
            }
        }
        ASSERT_EQ(level.m_MergedTileGroups.size(), 1u);
        EXPECT_EQ(level.m_MergedTileGroups[0].rect.x, static_cast<float>(rectX));

        // The object written at x = 2 is connected to the one written at x = 7.
        const int fromX = mirrored ? 7 : 2;
        const int toX = mirrored ? 2 : 7;
        int receivers = 0;
        for (engine::SceneObject* obj : ChildrenFrom(level, "LevelTest_conn")) {
            const ObjectImporter* data = obj->GetComponent<ObjectImporter>();
            const auto& from = obj->GetComponent<ConnectionRecorder>()->m_ConnectedFrom;
            if (data->m_InitData.xEditorTile == toX) {
                ++receivers;
                EXPECT_EQ(from, (std::vector<Int2>{{fromX, 0}}));
            } else {
                EXPECT_TRUE(from.empty());
            }
        }
        EXPECT_EQ(receivers, 1);
        // Removes the room at once, so the next pass starts without the children and grid of this
        // one.
        engine::DestroyImmediate(&level.GetObject());
    }
}

TEST_F(LevelImportTest, MirroredObjectAnchorsFromItsTileRightEdge)
{
    Level& level = NewLevel();
    // The three asterisks stand for a rotation of +90 as written. Tile 2 of 10 becomes 9 - 2 = 7.
    ASSERT_TRUE(Import(level, R"(<level w="10" h="1"><g>-:2,LevelTest_offset***,-:7</g></level>)", true));
    const std::vector<engine::SceneObject*> placed = ChildrenFrom(level, "LevelTest_offset");
    ASSERT_EQ(placed.size(), 1u);
    const ObjectImporter* importerData = placed[0]->GetComponent<ObjectImporter>();
    EXPECT_EQ(importerData->m_InitData.xEditorTile, 7);
    EXPECT_EQ(importerData->m_InitData.rotation, -90);   // +90 and -90 swap in a mirrored room
    EXPECT_FALSE(importerData->m_InitData.flippedInEditor);
    EXPECT_EQ(placed[0]->LocalPosition(), (engine::Vec3{124.0f, -8.0f, 0.0f}));
    // The object is drawn flipped although flippedInEditor is false: the flip comes from the
    // mirrored room and shows only in the scale.
    EXPECT_EQ(placed[0]->LocalScale().x, -1.0f);
    EXPECT_EQ(placed[0]->LocalRotation(), -90.0f);
}

TEST_F(LevelImportTest, ObjectPositionFollowsFlipRules)
{
    ObjectImporter& importerData = world.CreateObject("Object").AddComponent<ObjectImporter>();
    importerData.m_EditorToGamePositionOffset = {4.0f, 6.0f, 0.0f};
    // Starts as true so that the first call has to write false; a call that left the argument
    // alone would be noticed.
    bool flipped = true;
    // Neither flip allowed: mirrored rooms use the pivot correction.
    importerData.m_LocalXPivotPoint = 3.0f;
    // The editor flip is ignored here because flipping is not allowed: x is 32 + 4 and y is -16 +
    // 6, as for an unflipped object.
    EXPECT_EQ(importerData.Position(2, 1, false, true, flipped), (engine::Vec3{36.0f, -10.0f, 0.0f}));
    EXPECT_FALSE(flipped);
    // Mirrored, x is 48 + 2 * 3 - 4 = 50: the offset of 4 is reflected about the pivot at 3, and
    // not about the tile's middle.
    EXPECT_EQ(importerData.Position(3, 1, true, false, flipped), (engine::Vec3{50.0f, -10.0f, 0.0f}));

    // Random flip, unmirrored room: the draw decides.
    importerData.m_RandomFlipX = true;
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        // The generator is set to the same seed twice: the first draw foretells the one Position
        // makes, the second seeding lets Position make it. This holds only while the flip is the
        // first draw in Position.
        engine::Random::InitState(seed);
        const bool drawnFlip = engine::Random::Range(0, 2) == 0;
        engine::Random::InitState(seed);
        const engine::Vec3 p = importerData.Position(2, 0, false, false, flipped);
        EXPECT_EQ(flipped, drawnFlip);
        // Flipped, the offset counts from the tile's right edge: 32 - 4 + 16 = 44. Unflipped it is
        // 36.
        EXPECT_EQ(p.x, drawnFlip ? 32.0f - 4.0f + 16.0f : 32.0f + 4.0f);
    }

    // A flip converted into a rotation only changes the placement data.
    importerData.m_ConvertFlipIntoRotation = true;
    // A flip becomes a turn by half a circle, and the flip itself is then reported as false. The
    // angles are matched as they stand: 360 is not brought back to 0 first, so it passes through
    // unchanged.
    const int kRotations[][2] = {{0, 180}, {180, 0}, {90, -90}, {-90, 90}, {360, 360}};
    for (auto [given, reported] : kRotations) {
        importerData.ApplyInitData({"Thing", nullptr, 1, 2, given, true});
        EXPECT_EQ(importerData.m_InitData.rotation, reported);
        EXPECT_FALSE(importerData.m_InitData.flippedInEditor);
    }
    // Without a flip there is nothing to convert, so 90 stays 90.
    importerData.ApplyInitData({"Thing", nullptr, 1, 2, 90, false});
    EXPECT_EQ(importerData.m_InitData.rotation, 90);
}

TEST_F(LevelImportTest, PathReachesOnlyObjectsOfEarlierLayers)
{
    // The elements are worked through in file order. The first path comes before the layer holding
    // its object and finds nothing, the second comes after it and also shows that blanks among the
    // points are accepted, and the third lacks its y.
    const char* kRoom = R"(<level w="4" h="1">
        <path x="1" y="0" pts="[1,0]>[3,0]"/>
        <g>-,LevelTest_path,-:2</g>
        <path x="1" y="0" pts="[ 1,0]>[2, 0]"/>
        <path x="1" pts="[0,0]"/>
    </level>)";
    for (bool mirrored : {false, true}) {
        Level& level = NewLevel();
        engine::LogCapture log;
        ASSERT_TRUE(Import(level, kRoom, mirrored));
        const std::vector<engine::SceneObject*> placed = ChildrenFrom(level, "LevelTest_path");
        ASSERT_EQ(placed.size(), 1u);
        const PathRecorder* recorder = placed[0]->GetComponent<PathRecorder>();
        // In a room 4 tiles wide, tile 1 becomes 2. The path's own x has to be mirrored along with
        // it, or the path would miss the object.
        EXPECT_EQ(recorder->m_Tile, (Int2{mirrored ? 2 : 1, 0}));
        // Had the first path been applied as well, its point (3, 0) would be in this list.
        EXPECT_EQ(recorder->m_Points, (std::vector<Int2>{{1, 0}, {2, 0}}));   // points stay unmirrored
        EXPECT_EQ(log.Count("level chunk 'test_room.xml': \"path\" has no \"y\"; element skipped"), 1);
        engine::DestroyImmediate(&level.GetObject());
    }
}

TEST_F(LevelImportTest, MergedTilesSkipSingleWallsReadAfterTheirElement)
{
    Level& level = NewLevel();
    ASSERT_TRUE(Import(level, R"(<level w="3" h="1">
        <f2>Tile_16,-,-</f2>
        <merged_tiles_back/>
        <f2>-,Tile_16,-</f2>
        <t>-,-,Tile_16</t>
        <b>Tile_16_Back:3</b>
    </level>)"));
    // An element without a single rectangle is enough to set the flag, and although it is a back
    // element it also stops the front walls in the layers after it.
    EXPECT_TRUE(level.m_MergedTilesInXml);
    const TileGrid& front = *level.FrontGrid();
    EXPECT_NE(front.GetAutoTile(0, 0), nullptr);   // read before the flag was set
    EXPECT_EQ(front.GetAutoTile(2, 0), nullptr);
    EXPECT_EQ(front.GetAutoTile(4, 0), nullptr);
    // The back layer is the last in the file, so all three of its walls fall under the flag.
    EXPECT_TRUE(level.BackGrid()->m_AutoTiles.empty());
}

TEST_F(LevelImportTest, BackDecorationAndSecondBackWallsFollowTheTheme)
{
    // The back layer stands before the merged element here, so its walls give way only if the
    // rectangles count from the start of the read and not from their own place in the file.
    const char* kRoom = R"(<level w="2" h="1">
        <b>Tile_16_Back_deco,Tile_16_Back</b>
        <merged_tiles_back_2><rect x="0" y="1" width="4" height="1"/></merged_tiles_back_2>
    </level>)";
    struct Case { ThemeId theme; bool decoOnBack; bool decoFlag; bool secondBackWalls; };
    const Case kCases[] = {
        {ThemeId::WATER, true, true, true},
        {ThemeId::DK_CASTLE, true, false, true},
        {ThemeId::HIVE, false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.theme));
        // The theme is set before the import because the importer picks walls by theme while it
        // reads.
        context.m_Theme = c.theme;
        Level& level = NewLevel();
        ASSERT_TRUE(Import(level, kRoom));
        const TileGrid& front = *level.FrontGrid();
        const TileGrid& back = *level.BackGrid();
        // With merged rectangles in the file, the single back walls are left to them.
        EXPECT_EQ(back.GetAutoTileWithinLevel(2, 0), nullptr);
        EXPECT_EQ(back.GetAutoTileWithinLevel(0, 0), nullptr);
        EXPECT_EQ(front.GetAutoTileWithinLevel(0, 0), nullptr);
        // Cell (3, 1) is the last one of the 4 x 1 rectangle in the second row of cells, so a hit
        // shows that its whole width was built.
        EXPECT_EQ(back.GetAutoTileWithinLevel(3, 1) != nullptr, c.secondBackWalls);
        EXPECT_EQ(back.GetPropertyValue(3, 1) == TileGrid::BACKGROUND_DECO, c.theme == ThemeId::WATER);
        EXPECT_EQ(level.m_MergedTileGroups.size(), c.secondBackWalls ? 1u : 0u);
        engine::DestroyImmediate(&level.GetObject());
    }

    // Without merged rectangles the decoration cell builds by theme.
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.theme));
        context.m_Theme = c.theme;
        Level& level = NewLevel();
        ASSERT_TRUE(Import(level, R"(<level w="1" h="1"><b>Tile_16_Back_deco</b></level>)"));
        // A 1 x 1 room has 2 x 2 cells, and (1, 1) is the far corner of the decoration's block. In
        // the HIVE theme the same cell puts its wall in the front grid instead.
        EXPECT_EQ(level.BackGrid()->GetAutoTileWithinLevel(1, 1) != nullptr, c.decoOnBack);
        EXPECT_EQ(level.FrontGrid()->GetAutoTileWithinLevel(1, 1) != nullptr, !c.decoOnBack);
        // Of the three themes only WATER marks the cell as background decoration; DK_CASTLE builds
        // the back wall without the mark.
        EXPECT_EQ(level.BackGrid()->GetPropertyValue(0, 0) == TileGrid::BACKGROUND_DECO, c.decoFlag);
        engine::DestroyImmediate(&level.GetObject());
    }
}

TEST_F(LevelImportTest, UnknownCellsAreSkippedWithOneLinePerName)
{
    Level& level = NewLevel();
    engine::LogCapture log;
    // Nope_thing fills seven cells in two layers, and still one line is expected: names already
    // reported are remembered for the whole chunk, not per layer.
    ASSERT_TRUE(Import(level, R"(<level w="4" h="1"><g>Nope_thing:3,Nope_other</g><h>Nope_thing:4</h></level>)"));
    EXPECT_EQ(log.Count("level chunk 'test_room.xml': nothing builds cell \"Nope_thing\""), 1);
    EXPECT_EQ(log.Count("level chunk 'test_room.xml': nothing builds cell \"Nope_other\""), 1);
    EXPECT_EQ(level.GetObject().ChildCount(), 0);
    // An unknown cell is logged below warning level and does not make the import fail.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
}

TEST_F(LevelImportTest, CellNamesChooseTheirVariants)
{
    // Each list holds a single template, so whichever entry is drawn, the result is the same.
    context.m_ThemeSet.m_ArrowSigns = {"LevelTest_sign"};
    context.m_ThemeSet.m_DirtObjects.pebbles = {"LevelTest_pebble"};
    context.m_ThemeSet.m_DirtObjects.stones = {"LevelTest_stone"};

    Level& level = NewLevel();
    ASSERT_TRUE(Import(level, R"(<level w="6" h="1"><g>Coal_lump_forced:3,Sign_mushroom,Gem_big_1_reward,Gem_conveyor_big_1</g></level>)"));
    EXPECT_EQ(ChildrenFrom(level, "Coal_lump").size(), 3u);
    EXPECT_EQ(ChildrenFrom(level, "LevelTest_sign").size(), 1u);
    const std::vector<engine::SceneObject*> gems = ChildrenFrom(level, "Gem_big_1");
    ASSERT_EQ(gems.size(), 1u);   // the conveyor gem is no gem
    // The object is built from the template Gem_big_1 but keeps the full cell name, ending
    // included, in its placement data.
    EXPECT_EQ(gems[0]->GetComponent<ObjectImporter>()->m_InitData.name, "Gem_big_1_reward");
    EXPECT_TRUE(ChildrenFrom(level, "Gem_new1").empty());
    engine::DestroyImmediate(&level.GetObject());

    // A theme without dirt objects gives a pebble on a draw of 1.
    int seed = 1;
    // Searches for a fitting seed instead of fixing one, so the test does not depend on the
    // generator's number sequence. Range leaves out its upper bound, so the draw is from 0 to 10.
    for (;; ++seed) {
        engine::Random::InitState(seed);
        if (engine::Random::Range(0, 11) == 1) break;
    }
    Level& stones = NewLevel();
    // Seeds after the level is made and right before the import, so that the first draw during the
    // import is the one found above.
    engine::Random::InitState(seed);
    ASSERT_TRUE(Import(stones, R"(<level w="1" h="1"><g>Stone_any</g></level>)"));
    EXPECT_EQ(ChildrenFrom(stones, "LevelTest_pebble").size(), 1u);
}

TEST_F(LevelImportTest, SwitchMarkersBlockLaterLayersButNotWallLayers)
{
    Level& level = NewLevel();
    level.m_RandomizedSet = 0;
    ASSERT_TRUE(Import(level, R"(<level w="2" h="1">
        <f2>Editor_A_switch,Editor_B_switch</f2>
        <t>Tile_dig:2</t>
        <g>LevelTest_conn:2</g>
    </level>)"));
    // With set 0 chosen, the tile marked for the other set is blocked: the B marker at tile 1,
    // while the A marker at tile 0 blocks nothing.
    EXPECT_EQ(level.m_DontInstantiateAtXY, std::vector<int>{1});
    // The dirt in the t layer is stored for both tiles, blocked or not; only the object in the g
    // layer is held back.
    EXPECT_EQ(level.m_StoredTiles.size(), 2u);
    const std::vector<engine::SceneObject*> placed = ChildrenFrom(level, "LevelTest_conn");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->GetComponent<ObjectImporter>()->m_InitData.xEditorTile, 0);
}

TEST_F(LevelImportTest, ParameterCellsReachTheirTileThroughTheLevelEvent)
{
    Level& level = NewLevel();
    std::vector<std::pair<Int2, std::string>> seen;
    // The event is static and the handler captures locals by reference, so the subscription is
    // scoped to end together with this test.
    engine::ScopedEventHandler<Level&, Int2, const std::string&> handler(
        Level::OnEditorParameterEvent, [&](Level& l, Int2 tile, const std::string& name) {
            EXPECT_EQ(&l, &level);
            seen.push_back({tile, name});
        });
    ASSERT_TRUE(Import(level, R"(<level w="3" h="1"><a>-,Editor_slow,Editor_rotate_clockwise_fast</a></level>)", true));
    ASSERT_EQ(seen.size(), 2u);
    // Mirrored in a width of 3, tile 1 stays 1 and tile 2 becomes 0. The events still come in the
    // order of the file, not in that of the tiles.
    EXPECT_EQ(seen[0], (std::pair<Int2, std::string>{{1, 0}, "Editor_slow"}));
    EXPECT_EQ(seen[1], (std::pair<Int2, std::string>{{0, 0}, "Editor_rotate_clockwise_fast"}));
}

TEST_F(LevelImportTest, OneSideExitIsChosenAfterTheFrontLayer)
{
    for (bool forcedOpen : {false, true}) {
        Level& level = NewLevel();
        // Three cells are candidates for the one exit. The fourth is either empty or an exit that
        // is already open, which is no candidate and leaves the list at three entries.
        const std::string room = std::string(R"(<level w="4" h="1"><f>exit_side_5_random,exit_side_5_bombable,exit_side_5_random,)") +
                                 (forcedOpen ? "exit_side_5_open" : "-") + "</f></level>";
        ASSERT_TRUE(Import(level, room));
        ASSERT_EQ(level.m_SideExitChoices.size(), 3u);
        int kept = 0;
        // Losing candidates stay in the list and are only marked, so the unmarked ones are
        // counted: one normally, none when an open exit makes a choice needless.
        for (const Level::SIDE_EXIT_CHOICE& choice : level.m_SideExitChoices) kept += choice.isExtraSideExitToDelete ? 0 : 1;
        EXPECT_EQ(kept, forcedOpen ? 0 : 1);
        engine::DestroyImmediate(&level.GetObject());
    }

    context.m_RefuseSideExits = true;
    Level& level = NewLevel();
    engine::LogCapture log;
    // Counts from here on, so only draws made during the import are seen.
    engine::RandomDrawRecorder draws;
    ASSERT_TRUE(Import(level, R"(<level w="2" h="1"><f>exit_side_5_random:2</f></level>)"));
    // With every candidate refused, each try costs one draw until the limit stops the loop. The
    // import still succeeds, and both candidates stay in the list.
    EXPECT_EQ(draws.Count(), LevelImporter::kMaxSideExitDraws);
    EXPECT_EQ(log.Count("exit loop: exit with simple crack could not be found for BLUEPRINT_MUSHROOM or ARMOURER_AMBUSH"), 1);
    EXPECT_EQ(level.m_SideExitChoices.size(), 2u);
}

// Elements nested n deep, the "level" element the first of them.
std::string NestedChunk(int depth)
{
    // Counting starts at 1 because the level element is the first of the nest: a depth of 32 adds
    // 31 n elements. They share one name, so the closing tags need no order of their own.
    std::string xml = R"(<level w="2" h="1"><t>-,-</t>)";
    for (int i = 1; i < depth; ++i) xml += "<n>";
    for (int i = 1; i < depth; ++i) xml += "</n>";
    return xml + "</level>";
}

// Every refusal is one line naming the chunk, decided by the reader before anything is built: the
// line ChunkRefusal answers is the one the import logs, and nothing else is logged.
TEST_F(LevelImportTest, MalformedFilesAreReportedWithTheirName)
{
    struct Case { std::string xml; std::string logged; };
    // The x characters alone reach the limit, and the tags around them take the text over it. The
    // XML itself is well formed, so only its size can be the reason for refusing it.
    const std::string kOverLimit = R"(<level w="2" h="1"><!--)" + std::string(ChunkFormat::kMaxChunkBytes, 'x') + "--></level>";
    const Case kCases[] = {
        {R"(<level h="2"/>)", "\"w\" is missing, expected a size from 1 to 256; room left empty"},
        {R"(<level w="ten" h="2"/>)", "\"w\" is \"ten\", expected a size from 1 to 256; room left empty"},
        {R"(<level w="2" h="0"/>)", "\"h\" is \"0\", expected a size from 1 to 256; room left empty"},
        {R"(<level w="2" h="999999"/>)", "\"h\" is \"999999\", expected a size from 1 to 256; room left empty"},
        {R"(<level w="257" h="2"/>)", "\"w\" is \"257\", expected a size from 1 to 256; room left empty"},
        {R"(<room w="2" h="2"/>)", "holds no \"level\" element; room left empty"},
        {R"(<level w="2" h=)", "not readable as XML ("},
        {NestedChunk(ChunkFormat::kMaxChunkDepth + 1), "elements nest deeper than 32; room left empty"},
        {NestedChunk(5000), "elements nest deeper than 32; room left empty"},
        {kOverLimit, std::to_string(kOverLimit.size()) + " bytes, over the limit of 1048576; room left empty"},
        {R"(<level w="1" h="1"><merged_tiles><rect x="0" y="0" width="3" height="1"/></merged_tiles></level>)",
         "\"merged_tiles\" rectangle x=0 y=0 width=3 height=1 does not lie inside the room's 2 x 2 cells; room refused"},
    };
    for (const Case& c : kCases) {
        // Cut to 80 characters, or the case over the size limit would put a megabyte into each
        // failure message.
        SCOPED_TRACE(c.xml.substr(0, 80));
        const std::optional<std::string> refusal = LevelImporter::ChunkRefusal(c.xml, "test_room.xml");
        ASSERT_TRUE(refusal.has_value());
        const std::string expected = "level chunk 'test_room.xml': " + c.logged;
        // Compares only the beginning, because for unreadable XML the parser's own words follow
        // the bracket.
        EXPECT_EQ(refusal->substr(0, expected.size()), expected);
        Level& level = NewLevel();
        engine::LogCapture log;
        EXPECT_FALSE(Import(level, c.xml));
        ASSERT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 1);
        // The import has to log the very text ChunkRefusal returned, so both must come from the
        // same check.
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, *refusal));
        // No grid exists, so the refusal came before the level was touched.
        EXPECT_EQ(level.FrontGrid(), nullptr);
        engine::DestroyImmediate(&level.GetObject());
    }
}

// Nesting counts the "level" element: 32 deep reads, 33 deep is refused.
TEST_F(LevelImportTest, ElementsNestAtMostThirtyTwoDeep)
{
    engine::LogCapture log;
    EXPECT_EQ(LevelImporter::ChunkRefusal(NestedChunk(ChunkFormat::kMaxChunkDepth), "deep.xml"), std::nullopt);
    EXPECT_TRUE(LevelImporter::IsReadableChunk(NestedChunk(ChunkFormat::kMaxChunkDepth), "deep.xml"));
    EXPECT_FALSE(LevelImporter::IsReadableChunk(NestedChunk(ChunkFormat::kMaxChunkDepth + 1), "deep.xml"));
    // IsReadableChunk logs a refusal by itself, once, and stays silent for a chunk it accepts.
    EXPECT_EQ(log.Count("level chunk 'deep.xml': elements nest deeper than 32; room left empty"), 1);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 1);
}

TEST_F(LevelImportTest, BrokenElementsAreSkippedAndTheRestIsRead)
{
    Level& level = NewLevel();
    engine::LogCapture log;
    ASSERT_TRUE(Import(level, R"(<level w="4" h="2">
        <t>Tile_dig:2,Tile_dig:x,Tile_dig:5</t>
        <g>Tile_16:999999999</g>
        <merged_tiles>
            <rect x="a" y="0" width="2" height="2"/>
            <rect x="6" y="0" width="2" height="2"/>
            <rect x="0" y="2" width="2" height="2"/>
        </merged_tiles>
        <conn sx="1" sy="0" mx="2"/>
    </level>)"));
    const TileGrid& front = *level.FrontGrid();
    // Only the first Tile_dig:2 is stored. The layer ends at the unreadable count, as the place of
    // what follows is unknown, so Tile_dig:5 is dropped too.
    EXPECT_EQ(level.m_StoredTiles.size(), 2u);
    // A rectangle with a non-numeric value is merely skipped, while one with readable numbers
    // outside the room would refuse the whole room.
    EXPECT_EQ(front.m_AutoTiles.size(), 2u);   // the two rectangles read, their even cells listed
    // The rectangle at (6, 0) reaches cell (7, 1), and the one at (0, 2) reaches (1, 3); both come
    // after the broken one and are still read.
    EXPECT_NE(front.GetAutoTileWithinLevel(7, 1), nullptr);
    EXPECT_NE(front.GetAutoTileWithinLevel(1, 3), nullptr);
    EXPECT_EQ(log.Count("has cell \"Tile_dig:x\" with a count that is not a number"), 1);
    EXPECT_EQ(log.Count("layer \"g\" runs past its 4 x 2 tiles"), 1);
    EXPECT_EQ(log.Count("\"rect\" has a non-numeric \"x\"; element skipped"), 1);
    EXPECT_EQ(log.Count("\"conn\" has no \"my\"; element skipped"), 1);
}

// A merged rectangle that leaves the room (whatever its numbers, mirrored or not) or covers no cell
// refuses the whole room with one line naming the chunk, before anything walks it.
TEST_F(LevelImportTest, MergedRectangleOutsideTheRoomRefusesTheRoom)
{
    struct Case {
        const char* element;
        const char* rect;
        bool mirrored;
        bool refused;
    };
    // The room has 10 x 4 cells. Sums such as 2147483647 + 2147483647, or 10 - x - width for x =
    // -2147483648, do not fit in 32 bits; a bounds test that used such sums would wrap and could
    // accept the rectangle. The last case, mirrored, moves from x = 8 to 10 - 8 - 2 = 0 and stays
    // inside.
    const Case kCases[] = {
        {"merged_tiles", R"(x="0" y="0" width="2000000000" height="1000")", false, true},
        {"merged_tiles", R"(x="0" y="0" width="2000000000" height="4")", true, true},
        {"merged_tiles_back", R"(x="-3" y="-1" width="5" height="3")", false, true},
        {"merged_tiles", R"(x="-2147483648" y="0" width="1" height="1")", true, true},
        {"merged_tiles", R"(x="-2147483648" y="0" width="-1" height="1")", false, true},
        {"merged_tiles", R"(x="0" y="-2147483648" width="1" height="-1")", false, true},
        {"merged_tiles", R"(x="2147483647" y="2147483647" width="2147483647" height="2147483647")", false, true},
        {"merged_tiles", R"(x="4" y="1" width="0" height="3")", false, true},
        {"merged_tiles", R"(x="0" y="0" width="64" height="64")", false, true},
        // Checked in every theme, although only two themes build the second back walls.
        {"merged_tiles_back_2", R"(x="9" y="0" width="2" height="2")", false, true},
        {"merged_tiles", R"(x="0" y="0" width="10" height="4")", false, false},
        {"merged_tiles", R"(x="8" y="2" width="2" height="2")", true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.rect) + (c.mirrored ? " mirrored" : ""));
        const std::string xml = std::string(R"(<level w="5" h="2"><)") + c.element + "><rect " + c.rect + "/></" +
                                c.element + "></level>";
        Level& level = NewLevel();
        engine::LogCapture log;
        EXPECT_EQ(Import(level, xml, c.mirrored), !c.refused);
        // The check without a level must agree with the import, even though it is not told whether
        // the room is mirrored: mirroring moves a rectangle within the room but never across its
        // edge.
        EXPECT_EQ(LevelImporter::IsReadableChunk(xml, "test_room.xml"), !c.refused);
        if (c.refused) {
            EXPECT_EQ(log.Count("level chunk 'test_room.xml': \"" + std::string(c.element) + "\" rectangle"), 2);
            EXPECT_EQ(log.Count("does not lie inside the room's 10 x 4 cells; room refused"), 2);   // once per reading
            EXPECT_EQ(level.FrontGrid(), nullptr);
            EXPECT_TRUE(level.m_MergedTileGroups.empty());
        } else {
            EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
            // The accepted cases show that a rectangle may fill the room exactly or touch its
            // edge.
            EXPECT_EQ(level.m_MergedTileGroups.size(), 1u);
        }
        engine::DestroyImmediate(&level.GetObject());
    }
}

// Rectangles that cover the same cells build each cell's wall once: the first rectangle's stays,
// one tile serves its 2 x 2 block, and no tile is listed that the grid does not hold.
TEST_F(LevelImportTest, OverlappingMergedRectanglesBuildEachCellOnce)
{
    Level& level = NewLevel();
    ASSERT_TRUE(Import(level, R"(<level w="5" h="2"><merged_tiles>
        <rect x="0" y="0" width="10" height="4"/>
        <rect x="0" y="0" width="10" height="4"/>
        <rect x="2" y="0" width="4" height="2"/>
        <rect x="4" y="2" width="6" height="2"/>
    </merged_tiles></level>)"));
    const TileGrid& front = *level.FrontGrid();
    // All four groups are recorded, including those that add no new tile.
    EXPECT_EQ(level.m_MergedTileGroups.size(), 4u);
    ASSERT_EQ(front.m_AutoTiles.size(), 10u);   // the even cells of 10 x 4
    for (const AutoTile* tile : front.m_AutoTiles) {
        // A tile that had been replaced in the grid but stayed in the list would fail here, as its
        // own cell would hold another tile.
        EXPECT_EQ(front.GetAutoTileWithinLevel(tile->xT, tile->yT), tile);
    }
    std::set<const AutoTile*> distinct;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 10; ++x) {
            const AutoTile* tile = front.GetAutoTileWithinLevel(x, y);
            distinct.insert(tile);
            // Taking off the remainder leads to the top-left cell of the block: (7, 3) goes to (6,
            // 2).
            EXPECT_EQ(tile, front.GetAutoTileWithinLevel(x - x % 2, y - y % 2)) << x << ", " << y;
        }
    }
    EXPECT_EQ(distinct.size(), 10u);
    // A null entry would mean that some cell of the room has no wall.
    EXPECT_EQ(distinct.count(nullptr), 0u);
}

// A block's cells share the tile the group made at its top-left; a cell whose top-left lies
// outside the group, or kept an earlier group's tile, gets one of its own (never listed).
TEST_F(LevelImportTest, MergedBlocksShareTheirTopLeftTileWhereTheGroupMadeIt)
{
    struct Case {
        const char* rects;
        // In the second case the rectangle covers cells 1 to 3 both ways. Only the block at (2, 2)
        // has its top-left inside, and its four cells share one tile. The other five cells get one
        // each, which makes 6 tiles on 9 cells with 1 listed.
        size_t distinct;   // tiles over the walled cells
        size_t listed;
        size_t walled;     // cells holding a wall
    };
    // In the third case (0, 0) keeps the first group's tile, so the three cells around it get
    // their own: 4 tiles. In the fourth, (1, 0) and (1, 1) are built first with a tile each, then
    // (0, 0) makes one that only (0, 1) still shares: 3 tiles.
    const Case cases[] = {
        {R"(<rect x="0" y="0" width="4" height="4"/>)", 4, 4, 16},
        {R"(<rect x="1" y="1" width="3" height="3"/>)", 6, 1, 9},   // (2, 2) to (3, 3) share
        {R"(<rect x="0" y="0" width="1" height="1"/><rect x="0" y="0" width="2" height="2"/>)", 4, 1, 4},
        {R"(<rect x="1" y="0" width="1" height="2"/><rect x="0" y="0" width="2" height="2"/>)", 3, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rects);
        Level& level = NewLevel();
        ASSERT_TRUE(Import(level, std::string(R"(<level w="3" h="3"><merged_tiles>)") + c.rects +
                                      "</merged_tiles></level>"));
        const TileGrid& front = *level.FrontGrid();
        std::set<const AutoTile*> distinct;
        size_t walled = 0;
        // Walks the whole 6 x 6 grid and not just the rectangles, so a wall built outside them
        // would raise the count.
        for (int y = 0; y < front.Height(); ++y) {
            for (int x = 0; x < front.Width(); ++x) {
                const AutoTile* tile = front.GetAutoTileWithinLevel(x, y);
                if (!tile) continue;
                ++walled;
                distinct.insert(tile);
                EXPECT_TRUE(tile->m_BelongsToGroup);
                EXPECT_EQ(tile->m_AutoTileSet, level.GetAutoTileSet(Level::kFrontWallSet));
                // A tile's own cell is its top-left: it holds the tile, and so does every cell it serves.
                EXPECT_EQ(front.GetAutoTileWithinLevel(tile->xT, tile->yT), tile);
                // A tile may serve its own cell and the next one to the right and below, nothing
                // further away.
                EXPECT_TRUE(x - tile->xT >= 0 && x - tile->xT <= 1 && y - tile->yT >= 0 && y - tile->yT <= 1);
            }
        }
        EXPECT_EQ(walled, c.walled);
        EXPECT_EQ(distinct.size(), c.distinct);
        EXPECT_EQ(front.m_AutoTiles.size(), c.listed);
    }
}

// Other builders hand the level float rectangles; far or broken numbers never reach a loop.
TEST_F(LevelImportTest, FarMergedGroupsAreCutOrRefused)
{
    Level& level = NewLevel();
    // An empty room still gets its grids and wall sets, which AddMergedTileGroup needs.
    ASSERT_TRUE(Import(level, R"(<level w="5" h="2"></level>)"));
    const AutoTilingSet* walls = level.GetAutoTileSet(Level::kFrontWallSet);
    ASSERT_NE(walls, nullptr);
    engine::LogCapture log;
    // 3e9 lies beyond the range of a 32-bit int, and converting such a float to int is undefined
    // in C++, so the rectangle has to be judged before any conversion.
    level.AddMergedTileGroup(engine::Rect{3e9f, 0, 4e9f, 2}, walls, true, false, false);
    // Every ordered comparison with NaN is false, so a test that asks only whether the value is
    // too small or too large would let it through.
    level.AddMergedTileGroup(engine::Rect{std::nanf(""), 0, 2, 2}, walls, true, false, false);
    level.AddMergedTileGroup(engine::Rect{-1e30f, -1e30f, 3e30f, 3e30f}, walls, true, false, false);
    EXPECT_EQ(log.Count("covers no cell of the room; refused"), 2);   // the far one and the NaN one
    ASSERT_EQ(level.m_MergedTileGroups.size(), 1u);
    // The third rectangle runs from -1e30 to about 2e30 and so covers the whole room; it is cut
    // down to the 10 x 4 cells instead of being refused.
    EXPECT_EQ(level.m_MergedTileGroups[0].rect, (engine::Rect{0, 0, 10, 4}));
    EXPECT_EQ(level.FrontGrid()->m_AutoTiles.size(), 10u);   // every cell, the even ones listed
    EXPECT_EQ(log.Count("reaches outside the room"), 1);
}

TEST_F(LevelImportTest, StoredTilesBuildInBatches)
{
    // 25 x 10 tiles make 250 stored tiles, two full batches and a half one.
    const char* kRoom = R"(<level w="25" h="10"><t>Tile_dig:250</t><merged_tiles><rect x="0" y="0" width="2" height="2"/></merged_tiles></level>)";
    Level& stepped = NewLevel();
    ASSERT_TRUE(Import(stepped, kRoom));
    ASSERT_EQ(stepped.m_StoredTiles.size(), 250u);
    // Without the flag a call builds at most 100 stored tiles and answers true once none are left:
    // 100, 200, then 250.
    EXPECT_FALSE(stepped.BuildNextStep(false));
    EXPECT_EQ(stepped.buildIndex, 100);
    EXPECT_FALSE(stepped.BuildNextStep(false));
    EXPECT_EQ(stepped.buildIndex, 200);
    // Merged groups are drawn only in the call that finishes the room.
    EXPECT_EQ(context.m_GroupsDrawn, 0);
    EXPECT_TRUE(stepped.BuildNextStep(false));
    EXPECT_EQ(stepped.buildIndex, 250);
    EXPECT_EQ(context.m_GroupsDrawn, 1);
    EXPECT_TRUE(stepped.BuildNextStep(false));
    EXPECT_EQ(context.m_GroupsDrawn, 1);   // a built room is not drawn twice

    const std::vector<engine::SceneObject*> bigTiles = ChildrenFrom(stepped, "LevelTest_bigdirt");
    ASSERT_EQ(bigTiles.size(), 250u);
    // The big tile objects are built inactive.
    EXPECT_FALSE(bigTiles[0]->ActiveSelf());
    // Index 26 is 25 + 1, the second tile of the second row. Its centre is at 16 + 8 = 24 to the
    // right and as much downwards.
    EXPECT_EQ(bigTiles[26]->LocalPosition(), (engine::Vec3{24.0f, -24.0f, 1.0f}));
    // Cell (3, 3) belongs to room tile (1, 1), so its small tile has to point at that same big
    // tile.
    const DiggableBigTile* block = stepped.FrontGrid()->GetDiggableTile(3, 3, true)->m_BigTile.Get();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(&block->GetObject(), bigTiles[26]);

    Level& atOnce = NewLevel();
    ASSERT_TRUE(Import(atOnce, kRoom));
    // With the flag set, one call builds all the batches.
    EXPECT_TRUE(atOnce.BuildNextStep(true));
    EXPECT_EQ(atOnce.buildIndex, 250);
}

TEST_F(LevelImportTest, BuiltRoomsGetSporesAndTheirDressing)
{
    Level& mushroomRoom = NewLevel();
    ASSERT_TRUE(Import(mushroomRoom, R"(<level w="1" h="1"></level>)"));
    {
        engine::RandomDrawRecorder draws;
        // The room has no stored tiles, so the first call finishes it and goes on to the spores.
        EXPECT_TRUE(mushroomRoom.BuildNextStep(false));
        const int spores = static_cast<int>(context.m_SporeVariants.size());
        EXPECT_GE(spores, 15);
        EXPECT_LE(spores, 34);
        // One draw sets the number of spores and one more picks the variant of each; an extra draw
        // would shift every random result that follows.
        EXPECT_EQ(draws.Count(), 1 + spores);
        for (int variant : context.m_SporeVariants) EXPECT_TRUE(variant >= 0 && variant < 4);
    }

    context.m_SporeVariants.clear();
    // Set before the room is built, since the stage decides whether spores are made at all.
    context.m_Stage = 0;   // the hub has no spores
    Level& tomb = NewLevel();
    tomb.m_SpecialType = ::SpecialRoomType::TOMB_ROOM;
    ASSERT_TRUE(Import(tomb, R"(<level w="1" h="1"></level>)"));
    // The background is placed in the call that finishes the room, at a fixed position in it and
    // whatever the room's size.
    EXPECT_TRUE(tomb.BuildNextStep(false));
    EXPECT_TRUE(context.m_SporeVariants.empty());
    const std::vector<engine::SceneObject*> background = ChildrenFrom(tomb, "Tomb_room_background");
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0]->LocalPosition(), (engine::Vec3{267.0f, -392.0f, 0.0f}));
}

TEST_F(LevelImportTest, FirstUpdateAddsBossSignAndDirtBorders)
{
    // The results fit the tile count divided by 23 with a floor of 30: 700 / 23 gives 30 and 2300
    // / 23 gives 100, while an empty room still gets 30.
    EXPECT_EQ(Level::DirtBorderPoolSize(0), 30);
    EXPECT_EQ(Level::DirtBorderPoolSize(689), 30);
    EXPECT_EQ(Level::DirtBorderPoolSize(700), 30);
    EXPECT_EQ(Level::DirtBorderPoolSize(2300), 100);

    Level& level = NewLevel();
    level.m_LevelName = "mushroom_boss_connect_2";
    ASSERT_TRUE(Import(level, R"(<level w="2" h="1"><t>Tile_dig:2</t></level>)"));
    // The import alone adds no sign; it appears with the first update, and the level's name has to
    // be set by then.
    EXPECT_TRUE(ChildrenFrom(level, "sign_boss_room").empty());
    StepFixed(1);
    const std::vector<engine::SceneObject*> sign = ChildrenFrom(level, "sign_boss_room");
    ASSERT_EQ(sign.size(), 1u);
    EXPECT_EQ(sign[0]->LocalPosition(), (engine::Vec3{96.0f, -150.0f, 0.0f}));
    // Two dirt tiles are far too few to rise above the smallest pool, so 30 are asked for.
    EXPECT_EQ(context.m_BorderObjects, 30);
}

TEST_F(LevelImportTest, HardDirtIsStoredAndEnteredInTheGrid)
{
    Level& level = NewLevel();
    ASSERT_TRUE(Import(level, R"(<level w="3" h="3"></level>)"));
    // Takes grid cells, and any cell of a block will do: (3, 5) belongs to room tile (1, 2), whose
    // block starts at (2, 4).
    const std::vector<DiggableTile*> tiles = level.BuildDiggableTile(3, 5, true, true);
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(level.FrontGrid()->GetDiggableTile(2, 4, true), tiles[0]);
    // Index 3 is the bottom-left small tile, so the four are not returned row by row.
    EXPECT_EQ(level.FrontGrid()->GetDiggableTile(2, 5, true), tiles[3]);
    EXPECT_TRUE(tiles[2]->m_IsHardDirt && tiles[2]->m_Indestructible);
    ASSERT_EQ(level.m_StoredTiles.size(), 1u);
    // The stored entry counts in room tiles, not in cells: 3 / 2 = 1 and 5 / 2 = 2.
    EXPECT_EQ(level.m_StoredTiles[0].xT, 1);
    EXPECT_EQ(level.m_StoredTiles[0].yT, 2);
}

TEST_F(LevelImportTest, ChunkNamesStayInsideTheirFolder)
{
    const std::filesystem::path levels = engine::Paths::DataPath() / "levels";
    EXPECT_EQ(LevelImporter::ChunkPath("mushroom/room_1", false), levels / "mushroom" / "room_1.xml");
    EXPECT_EQ(LevelImporter::ChunkPath("room_2", true), context.LocalTestFolder() / "room_2.xml");
    // Two dots in a row are refused wherever they stand, so even a..b, which would not leave the
    // folder, is turned down. Absolute paths, the empty name and backslash forms are refused as
    // well.
    for (const char* bad : {"../secret", "mushroom/../../etc/passwd", "/etc/passwd", "a..b", "", "..\\up"}) {
        SCOPED_TRACE(bad);
        engine::LogCapture log;
        EXPECT_FALSE(LevelImporter::ChunkPath(bad, false).has_value());
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "refused"));
    }
    Level& level = NewLevel();
    engine::LogCapture log;
    // A well-formed name without a file takes another way: the read fails and the log says so,
    // rather than calling the name refused.
    EXPECT_FALSE(importer.ReadLevelByName("no_such_room_anywhere", level, false, false));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "level chunk 'no_such_room_anywhere': no file at"));
}

// A stage build asks for the same room files again and again: their text is kept, but any change a
// level author or the editor makes to a file shows on the next ask.
TEST_F(LevelImportTest, AKeptChunkTextIsReadAgainOnceItsFileChanges)
{
    namespace fs = std::filesystem;
    const fs::path dir = env.UserDir() / "kept_chunks";
    fs::create_directories(dir);
    const auto overwrite = [](const fs::path& path, const std::string& text) {   // in place: same file
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the text is in the file when the caller goes on.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    };
    // A fixed time an hour back, so that a case can give a changed file exactly its earlier time
    // again.
    const fs::file_time_type past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    struct Case {
        const char* change;
        std::function<void(const fs::path&)> apply;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a longer text", [&](const fs::path& p) { overwrite(p, "<level w=\"2\" h=\"2\"/>"); }, "<level w=\"2\" h=\"2\"/>"},
        {"the same size, a later time",
         [&](const fs::path& p) {
             // Differs from the first text in one digit only, so the size is the same and just the
             // time gives the change away.
             overwrite(p, "<level w=\"3\"/>");
             fs::last_write_time(p, past + std::chrono::seconds(10));
         },
         "<level w=\"3\"/>"},
        {"the same size and time, a new file renamed over it",
         [&](const fs::path& p) {
             // The text goes to a new file that takes the old one's place. With size and time
             // equal, only the identity of the file tells them apart.
             ASSERT_TRUE(engine::Files::WriteAtomic(p, std::string_view("<level w=\"4\"/>")));
             fs::last_write_time(p, past);
         },
         "<level w=\"4\"/>"},
        {"removed", [](const fs::path& p) { fs::remove(p); }, std::nullopt},
    };
    // A wait of zero lets a file be kept at once. The setting is static and goes on applying until
    // it is put back further down.
    LevelImporter::SetChunkSettleTime(std::chrono::nanoseconds(0));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].change);
        const fs::path path = dir / ("room_" + std::to_string(i) + ".xml");
        overwrite(path, "<level w=\"1\"/>");
        fs::last_write_time(path, past);
        ASSERT_EQ(LevelImporter::ReadChunkText(path), "<level w=\"1\"/>");
        // Taken after the first read, so the next ask must leave the counter where it is.
        const size_t reads = LevelImporter::ChunkTextDiskReads();
        EXPECT_EQ(LevelImporter::ReadChunkText(path), "<level w=\"1\"/>");
        EXPECT_EQ(LevelImporter::ChunkTextDiskReads(), reads) << "an unchanged file is not read again";
        cases[i].apply(path);
        // For the removed file nothing may be returned, although its text was kept a moment ago.
        EXPECT_EQ(LevelImporter::ReadChunkText(path), cases[i].expected);
    }

    // A file too large to keep is read at every ask.
    const fs::path large = dir / "large.xml";
    // The blanks after the root element only add size, about 100 KiB.
    overwrite(large, "<level w=\"1\"/>" + std::string(100 * 1024, ' '));
    fs::last_write_time(large, past);
    const size_t reads = LevelImporter::ChunkTextDiskReads();
    EXPECT_TRUE(LevelImporter::ReadChunkText(large));
    EXPECT_TRUE(LevelImporter::ReadChunkText(large));
    EXPECT_EQ(LevelImporter::ChunkTextDiskReads(), reads + 2);

    // With the game's own wait, a file just written is not kept: a second write within the clock's
    // tick, of the same size, can leave the same times, and must still be seen.
    LevelImporter::SetChunkSettleTime(std::nullopt);
    const fs::path fresh = dir / "fresh.xml";
    overwrite(fresh, "<level w=\"5\"/>");
    EXPECT_EQ(LevelImporter::ReadChunkText(fresh), "<level w=\"5\"/>");
    overwrite(fresh, "<level w=\"6\"/>");
    EXPECT_EQ(LevelImporter::ReadChunkText(fresh), "<level w=\"6\"/>");
}

TEST_F(LevelImportTest, StoredLevelReceivesSecondPassCellsUnmirrored)
{
    // Stands in for a stored room and turns every cell it receives into one line of text, so a
    // single comparison covers layer, name, tile, rotation and flip.
    struct Recorder : IStoredLevel {
        void AddStoredObject(std::string_view layer, const std::string& name, int xT, int yT, int rotation,
                             bool flippedX) override
        {
            cells.push_back(std::string(layer) + " " + name + " " + std::to_string(xT) + "," + std::to_string(yT) +
                            " " + std::to_string(rotation) + (flippedX ? " flip" : ""));
        }
        std::vector<std::string> cells;
    } stored;
    engine::XmlDocument document;
    const char* kRoom = R"(<level w="2" h="1"><f2>Gem,-</f2><merged_tiles><rect x="0" y="0" width="9" height="9"/></merged_tiles><t>-,Tile_16*+</t><conn sx="0" sy="0" mx="1" my="0"/></level>)";
    ASSERT_TRUE(document.Parse(kRoom));
    // No level is passed, only the stored one, and mirroring is asked for. The rectangle of 9 x 9
    // exceeds the 4 x 2 cells but refuses nothing here.
    EXPECT_TRUE(importer.ProcessXmlDocument(document, kRoom, nullptr, true, &stored, "tower.xml"));
    // The t cell stays at tile 1, where mirroring would have put it at 0. The Gem of the f2 layer
    // and the connection do not arrive.
    EXPECT_EQ(stored.cells, std::vector<std::string>{"t Tile_16 1,0 -90 flip"});
}

} // namespace

namespace {
// Acts as the stage for as long as it exists: the constructor installs it and the destructor takes
// it out again. It keeps plain pointers to objects it does not own.
class ContinuousList : public IStageLink {
public:
    ContinuousList() { StageLink::Install(this); }
    ~ContinuousList() override { StageLink::Uninstall(this); }
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return false; }
    void AddContinuousResetObject(engine::SceneObject& o) override { objects.push_back(&o); }
    // Does nothing when the object is not in the list.
    void RemoveContinuousResetObject(engine::SceneObject& o) override { std::erase(objects, &o); }

    TimeScaleBypass::FreezeList freezes;
    std::vector<engine::SceneObject*> objects;
};
} // namespace

TEST_F(LevelImportTest, ResetObjectsInABuiltRoomJoinTheRoomNotTheStage)
{
    // Installed before any Reset component is added, so that one without a room has a stage to
    // join.
    ContinuousList stage;
    Level& level = NewLevel();
    level.m_SpecialType = ::SpecialRoomType::DECISION_ROOM;
    ASSERT_TRUE(Import(level, R"(<level w="3" h="1"><g>Gem_new1,-,Gem_big_1</g></level>)"));
    std::vector<engine::SceneObject*> built = ChildrenFrom(level, "Gem_new1");
    ASSERT_EQ(built.size(), 1u);
    engine::SceneObject& gem = *built[0];
    ::Reset& reset = gem.AddComponent<::Reset>();
    int resets = 0;
    int deactivations = 0;
    int reactivations = 0;
    reset.m_ResetEvent.AddListener([&] { ++resets; });
    reset.m_DeactivateEvent.AddListener([&] { ++deactivations; });
    reset.m_ReactivateEvent.AddListener([&] { ++reactivations; });
    // Created outside the level, so it has no room above it and has to go to the stage's list
    // instead.
    engine::SceneObject& loose = world.CreateObject("loose");
    loose.AddComponent<::Reset>();
    // The components join their lists while this frame runs; before it, both lists could still be
    // empty.
    RunFrame(0.02);

    EXPECT_EQ(reset.GetLevel(), static_cast<ILevelLink*>(&level));
    ASSERT_EQ(level.m_ResetObjects.size(), 1u);
    EXPECT_EQ(level.m_ResetObjects[0].Get(), &gem);
    EXPECT_EQ(stage.objects, std::vector<engine::SceneObject*>{&loose});
    EXPECT_EQ(level.SpecialRoomType(), 1);

    const engine::Vec3 start = gem.Position();
    // Moves the gem away, so that Reset has something to undo. Its start position is read after
    // the frame in which it joined.
    gem.SetPosition(start + engine::Vec3{40.0f, 0.0f, 0.0f});
    level.Reset();
    EXPECT_EQ(gem.Position(), start);
    EXPECT_EQ(resets, 1);
    level.Deactivate();
    EXPECT_FALSE(level.m_Activated);
    // One round of Deactivate and Activate must reach the gem exactly once each way.
    level.Activate(20);
    EXPECT_TRUE(level.m_Activated);
    EXPECT_EQ(deactivations, 1);
    EXPECT_EQ(reactivations, 1);

    engine::Destroy(&gem);
    // Destroy does not act at once; the object goes, and leaves the room's list, while the frame
    // runs.
    RunFrame(0.02);
    EXPECT_TRUE(level.m_ResetObjects.empty());
    level.Reset();
    // The counter stays at 1, so the second Reset no longer reaches the destroyed object.
    EXPECT_EQ(resets, 1);
}

TEST_F(LevelImportTest, LevelBelowFollowsTheFrontGrid)
{
    Level& upper = NewLevel();
    Level& lower = NewLevel();
    ASSERT_TRUE(Import(upper, R"(<level w="1" h="1"><g>-</g></level>)"));
    ASSERT_TRUE(Import(lower, R"(<level w="1" h="1"><g>-</g></level>)"));
    // Both rooms exist, but nothing is below until their grids are linked.
    EXPECT_EQ(upper.LevelBelow(), nullptr);
    // The grids are linked by hand in both directions. The level finds its neighbour through its
    // front grid, so no link between the levels themselves is needed.
    upper.FrontGrid()->m_NextVerticalGrid = lower.FrontGrid();
    lower.FrontGrid()->m_PreviousVerticalGrid = upper.FrontGrid();
    EXPECT_EQ(upper.LevelBelow(), static_cast<ILevelLink*>(&lower));
    EXPECT_EQ(lower.LevelBelow(), nullptr);
}

TEST_F(LevelImportTest, OnlyCataloguedTemplatesArePlaced)
{
    Level& level = NewLevel();
    engine::LogCapture log;
    ASSERT_TRUE(Import(level, R"(<level w="2" h="1"><g>LevelTest_uncatalogued,LevelTest_stone</g></level>)"));
    EXPECT_TRUE(ChildrenFrom(level, "LevelTest_uncatalogued").empty());
    EXPECT_EQ(ChildrenFrom(level, "LevelTest_stone").size(), 1u);
    EXPECT_EQ(log.Count("nothing builds cell \"LevelTest_uncatalogued\""), 1);
    // The catalogue is asked in the direct call too, and not only while a room's text is read.
    EXPECT_EQ(level.InstantiateObjectAtGridPosition("LevelTest_uncatalogued", 0, 0, false, 0), nullptr);
}

TEST_F(LevelImportTest, SporesComeFromTheSharedPoolByDefault)
{
    DefaultLevelContext stageDefaults;   // its own spore making, not the tests' recorder
    // Replaces the context SetUp installed; it has to happen before the spores are made, as the
    // recorder would only note their variants.
    Level::SetContext(&stageDefaults);
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    ASSERT_NE(pool, nullptr);
    Level& level = NewLevel();
    // Called directly, without importing or building a room first.
    level.CreateSpores();

    std::map<std::string, int> byVariant;
    int spores = 0;
    for (const auto& child : level.GetObject().Children()) {
        if (!child->TemplateName().starts_with("t spore")) continue;
        ++spores;
        ++byVariant[child->TemplateName()];
        EXPECT_TRUE(child->ActiveSelf());
    }
    EXPECT_GE(spores, 15);
    EXPECT_LE(spores, 34);
    // With even draws from four variants, 15 spores all agree about once in 4 to the 14th, some
    // 268 million, so this does not fail by chance.
    EXPECT_GE(byVariant.size(), 2u);   // variants are drawn, not always the first
}

TEST_F(LevelImportTest, CoalLumpsTakeTheirDrawsEvenWhenForced)
{
    // Seeds whose first draw of 0..10 is not 0: an unforced lump becomes a pebble.
    int seed = 1;
    for (;; ++seed) {
        engine::Random::InitState(seed);
        if (engine::Random::Range(0, 11) != 0) break;
    }
    struct Case {
        const char* name;
        const char* placed;
        int draws;   // of the global generator
    };
    engine::Random::InitState(seed);
    engine::Random::Range(0, 11);
    // Repeats the draws of an unforced lump: the first decides that it becomes a pebble, the
    // second picks one of three, as 4 is left out. The string must outlive the cases, which keep
    // only its c_str pointer.
    const std::string pebble = "coal_pebble " + std::to_string(engine::Random::Range(1, 4));
    // A forced lump ignores the result of its first draw but still takes it, so both names use up
    // that draw and only the pebble adds a second one.
    const Case cases[] = {
        {"Coal_lump_forced", "Coal_lump", 1},
        {"Coal_lump", pebble.c_str(), 2},
    };
    Level& level = NewLevel();
    ASSERT_TRUE(Import(level, R"(<level w="1" h="1"><g>-</g></level>)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random::InitState(seed);
        // Only the number of draws counts here, not their range: this relies on each Range call
        // moving the generator on by one step.
        for (int i = 0; i < c.draws; ++i) engine::Random::Range(0, 2);
        // The value after the expected draws marks the generator's position. If placing the lump
        // took one draw more or fewer, the draw after it would give another number.
        const int expectedNext = engine::Random::Range(0, 1000000);

        engine::Random::InitState(seed);
        engine::SceneObject* placed = level.InstantiateObjectAtGridPosition(c.name, 0, 0, false, 0);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->TemplateName(), c.placed);
        EXPECT_EQ(engine::Random::Range(0, 1000000), expectedNext);
    }
}
