// Tower platforms read from a chunk row: each run is recorded once by its left end, with the end
// sprites and centre pictures of its tiles; the tower's automatic rows record nothing by themselves;
// every platform marks its grid cell and the cell two rows below.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bosses/enchantress/tower/TowerOfDuskPlatform.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// Builds two-row rooms from short level texts and checks how their platform tiles join into runs,
// choose their pictures and mark grid cells. The context lets the importer find the registered
// platform templates by cell name. A test reads a row, collects its platforms from the grid and
// notes their sprites, then runs a frame, in which the runs are measured and the pictures chosen.
// What is to be compared with the state as made must therefore be taken before that first frame.
class TemplateContext : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        // A cell's text doubles as its template name; a name that was never registered yields no
        // template.
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
};

// Away from zero in x and y, so a run recorded in the room's own coordinates would miss the
// expected world values.
constexpr engine::Vec3 kRoomAt{100.0f, -50.0f, 0.0f};

class TowerOfDuskPlatformTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // Set before a test reads its first room. The context is a member of the fixture and
        // TearDown clears the pointer while it still exists.
        Level::SetContext(&context);
        TowerOfDuskPlatform::RegisterTemplates();
    }
    void TearDown() override { Level::SetContext(nullptr); }

    // A room of one platform row over an empty row, placed away from the world's origin.
    Level& ReadRow(const std::string& row, int width)
    {
        Level& level = world.CreateObject("Level tower(0)").AddComponent<Level>();
        // The row must add up to width cells, as the empty second row follows it directly. For
        // "-:2,TOD_platform,-:2" and 5 the cell list becomes "-:2,TOD_platform,-:2,-:5", ten cells
        // for a 5 by 2 room.
        const std::string text = "<level w=\"" + std::to_string(width) + "\" h=\"2\"><g>" + row + ",-:" + std::to_string(width) + "</g></level>";
        EXPECT_TRUE(importer.ReadLevelXml(text, level, false, "tower.xml"));
        while (!level.BuildNextStep(true)) {
        }
        // Moved after building but before a frame runs, so the runs are measured at the final
        // place.
        level.GetObject().SetPosition(kRoomAt);
        return level;
    }
    std::vector<TowerOfDuskPlatform*> PlatformsLeftToRight(Level& level)
    {
        std::vector<TowerOfDuskPlatform*> out;
        const TileGrid& grid = *level.FrontGrid();
        // One editor tile covers two grid cells each way, so tile n of the row sits at grid x 2n;
        // stepping by 2 meets each tile once.
        for (int x = 0; x < grid.Width(); x += 2) {
            // Empty cells are skipped, but a tile without the component goes in as null, which the
            // caller has to check for.
            if (engine::SceneObject* o = grid.GetGenericTile(x, 0)) out.push_back(o->GetComponent<TowerOfDuskPlatform>());
        }
        return out;
    }

    TemplateContext context;
    // Can be made in the initialiser because world belongs to the base class, which is constructed
    // before this member.
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
};

// "e" the end sprite, "c" a centre picture; a capital letter is mirrored.
std::string Looks(const std::vector<TowerOfDuskPlatform*>& platforms, const std::vector<engine::SpritePtr>& ends)
{
    std::string looks;
    for (size_t i = 0; i < platforms.size(); ++i) {
        const engine::SpriteRenderer& sr = *platforms[i]->m_Sr;
        // Both lists must run in the same order, and ends must hold the sprites noted before the
        // first frame; afterwards a centre tile no longer shows its end sprite.
        const bool end = sr.GetSprite() == ends[i];
        char c = end ? 'e' : 'c';
        if (!end) {
            bool known = false;
            // The sprite is compared with this platform's own centre pictures; one that is neither
            // end nor centre gives '?', which matches no expected text.
            for (const engine::SpritePtr& s : platforms[i]->m_CenterSprites) known = known || s == sr.GetSprite();
            if (!known) c = '?';
        }
        looks += sr.FlipX() ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return looks;
}

TEST_F(TowerOfDuskPlatformTest, ARowOfPlatformsIsRecordedOnceByItsLeftEndWithItsPictures)
{
    struct Case {
        const char* name;
        const char* row;
        int width;
        bool centerSprites;
        float x;       // the record's world x
        float length;  // its width
        const char* looks;
    };
    // A tile is 16 wide, so a run from column 2 starts at 100 + 2 * 16 = 132 and three tiles
    // measure 48. A side that touches the room's border gets a centre picture instead of an end,
    // hence "Ce" from the left border and "Cccc" across the row. The first tile is mirrored in
    // either case, except without centre pictures, where the end sprites stay unmirrored.
    const Case cases[] = {
        {"a single platform", "-:2,TOD_platform,-:2", 5, true, 100.0f + 32.0f, 16.0f, "E"},
        {"three in the middle", "-:2,TOD_platform:3,-:2", 7, true, 100.0f + 32.0f, 48.0f, "Ece"},
        {"from the left border", "TOD_platform:2,-:3", 5, true, 100.0f, 32.0f, "Ce"},
        {"to the right border", "-:3,TOD_platform:2", 5, true, 100.0f + 48.0f, 32.0f, "Ec"},
        {"across the whole row", "TOD_platform:4", 4, true, 100.0f, 64.0f, "Cccc"},
        {"no centre pictures", "TOD_platform:3,-:2", 5, false, 100.0f, 48.0f, "eee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level& level = ReadRow(c.row, c.width);
        std::vector<TowerOfDuskPlatform*> platforms = PlatformsLeftToRight(level);
        ASSERT_FALSE(platforms.empty());
        std::vector<engine::SpritePtr> ends;
        for (TowerOfDuskPlatform* p : platforms) {
            ASSERT_NE(p, nullptr);
            // Cleared before the first frame, since that is when the pictures are chosen.
            if (!c.centerSprites) p->m_CenterSprites.clear();
            ends.push_back(p->m_Sr->GetSprite());
        }
        EXPECT_TRUE(level.m_TOD_Platforms.empty()) << "runs are measured once the room is active, not as it is read";
        RunFrame(0.02);
        ASSERT_EQ(level.m_TOD_Platforms.size(), 1u);
        const Level::TOD_PLATFORM& run = level.m_TOD_Platforms[0];
        EXPECT_FLOAT_EQ(run.x, c.x);
        EXPECT_FLOAT_EQ(run.y, kRoomAt.y);
        EXPECT_FLOAT_EQ(run.width, c.length);
        ASSERT_EQ(run.objects.size(), platforms.size());
        // The record lists its objects from left to right, in the order of the grid.
        for (size_t i = 0; i < platforms.size(); ++i) EXPECT_EQ(run.objects[i].Get(), &platforms[i]->GetObject());
        EXPECT_TRUE(platforms[0]->m_FirstLeft);
        for (size_t i = 1; i < platforms.size(); ++i) EXPECT_FALSE(platforms[i]->m_FirstLeft);
        EXPECT_EQ(Looks(platforms, ends), c.looks);
        RunFrame(0.02);
        EXPECT_EQ(level.m_TOD_Platforms.size(), 1u) << "measured once";
        // Each case places its room at the same spot, so this one is removed before the next is
        // read.
        engine::DestroyImmediate(&level.GetObject());
    }
}

// Placed again (a second Init, then activated), a run is measured from its end sprites as made: the
// mirrored end and the centre pictures come out as the first time, not toggled back.
TEST_F(TowerOfDuskPlatformTest, ARunPlacedAgainLooksAsItDidTheFirstTime)
{
    Level& level = ReadRow("-:2,TOD_platform:3,-:2", 7);
    std::vector<TowerOfDuskPlatform*> platforms = PlatformsLeftToRight(level);
    ASSERT_EQ(platforms.size(), 3u);
    std::vector<engine::SpritePtr> ends;
    for (TowerOfDuskPlatform* p : platforms) ends.push_back(p->m_Sr->GetSprite());
    RunFrame(0.02);
    ASSERT_EQ(Looks(platforms, ends), "Ece");
    // Emptied so that the one record expected below can come from the second placement alone.
    level.m_TOD_Platforms.clear();
    // Switched off before Init, so that switching them on afterwards is a fresh activation, which
    // sets off the measuring.
    for (TowerOfDuskPlatform* p : platforms) p->GetObject().SetActive(false);
    for (size_t i = 0; i < platforms.size(); ++i) {
        ObjectImporter::INIT_DATA data;
        data.name = "TOD_platform";
        data.level = &level;
        // Counted in editor tiles, not grid cells: the two empty tiles in front put the run at
        // columns 2, 3 and 4, where it was first read.
        data.xEditorTile = 2 + static_cast<int>(i);
        data.yEditorTile = 0;
        platforms[i]->Init(data);
    }
    for (TowerOfDuskPlatform* p : platforms) p->GetObject().SetActive(true);
    RunFrame(0.02);
    // Compared with the sprites from before the first frame. A mirror flag toggled instead of set
    // would give "ece" here.
    EXPECT_EQ(Looks(platforms, ends), "Ece");
    ASSERT_EQ(level.m_TOD_Platforms.size(), 1u);
    EXPECT_FLOAT_EQ(level.m_TOD_Platforms[0].width, 48.0f);
    engine::DestroyImmediate(&level.GetObject());
}

TEST_F(TowerOfDuskPlatformTest, TwoRunsOfARowAreRecordedApart)
{
    Level& level = ReadRow("TOD_platform:2,-,TOD_platform:3", 6);
    RunFrame(0.02);
    ASSERT_EQ(level.m_TOD_Platforms.size(), 2u);
    // Sorted because the order in which the two runs are recorded is not part of the contract.
    std::vector<float> xs{level.m_TOD_Platforms[0].x, level.m_TOD_Platforms[1].x};
    std::sort(xs.begin(), xs.end());
    EXPECT_FLOAT_EQ(xs[0], kRoomAt.x);
    // The second run starts at column 3, after two platforms and one gap: 3 * 16 = 48.
    EXPECT_FLOAT_EQ(xs[1], kRoomAt.x + 48.0f);
    float total = level.m_TOD_Platforms[0].width + level.m_TOD_Platforms[1].width;
    // 32 for the run of two and 48 for the run of three. Bridging the gap would have given a
    // single run of 96.
    EXPECT_FLOAT_EQ(total, 80.0f);
}

TEST_F(TowerOfDuskPlatformTest, EveryPlatformMarksItsCellAndTheCellTwoRowsBelow)
{
    struct Case {
        const char* cell;
        size_t runs;
    };
    // The automatic rows' platforms are recorded by their room, never by themselves.
    for (const Case c : {Case{"TOD_platform", 1u}, Case{"TOD_platform_auto", 0u}}) {
        SCOPED_TRACE(c.cell);
        Level& level = ReadRow(std::string("-,") + c.cell + ",-", 3);
        RunFrame(0.02);
        const TileGrid& grid = *level.FrontGrid();
        // Column 1 of the text is grid x 2.
        engine::SceneObject* tile = grid.GetGenericTile(2, 0);
        ASSERT_NE(tile, nullptr) << "the platform is its cell's tile";
        EXPECT_NE(tile->GetComponent<TowerOfDuskPlatform>(), nullptr);
        EXPECT_TRUE(grid.GetProperty(2, 0, TileGrid::TOD_PLATFORM));
        // Grid row 2 is the top half of the empty text row, so the mark lands in a tile that holds
        // no platform. Row 1, the lower half of the platform's own tile, stays unmarked, as do the
        // columns beside it.
        EXPECT_TRUE(grid.GetProperty(2, 2, TileGrid::TOD_PLATFORM));
        EXPECT_FALSE(grid.GetProperty(2, 1, TileGrid::TOD_PLATFORM));
        EXPECT_FALSE(grid.GetProperty(0, 0, TileGrid::TOD_PLATFORM));
        EXPECT_FALSE(grid.GetProperty(4, 0, TileGrid::TOD_PLATFORM));
        EXPECT_EQ(level.m_TOD_Platforms.size(), c.runs);
        engine::DestroyImmediate(&level.GetObject());
    }
}

TEST_F(TowerOfDuskPlatformTest, TheTowersAutomaticRowsAreRecordedOnceByTheirRoom)
{
    // No walls: each row gets one platform at each border, each its own run.
    Level& level = ReadRow("-:4", 4);
    // The rows are added to a finished room, and their runs are on record when the call returns,
    // before a frame has run.
    const std::vector<Int2> built = level.AddTODPlatformRows();
    EXPECT_EQ(built.size(), 2u);
    ASSERT_EQ(level.m_TOD_Platforms.size(), 2u);
    RunFrame(0.02);
    EXPECT_EQ(level.m_TOD_Platforms.size(), 2u) << "the platforms add no runs of their own";
    // The returned cells count in editor tiles, so both coordinates are doubled to reach the grid.
    for (const Int2 cell : built) EXPECT_TRUE(level.FrontGrid()->GetProperty(2 * cell.x, 2 * cell.y, TileGrid::TOD_PLATFORM));
}

} // namespace
