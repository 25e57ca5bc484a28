// The shipped maze chunks as the maze reads them once built: the ambush room's doors, the start
// room's guard blocks and its super skeleton, and the bone plugs that break the arrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../ShippedChunkCells.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "levelgen/RoomExit.hpp"
#include "stage/doors/Door.hpp"
#include "stage/maze/BoneBlock.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/maze/MazeManager.hpp"
#include "stage/maze/MazeRoom.hpp"
#include "terrain/TerrainTemplates.hpp"

namespace {

using Geometry = RoomExit::GEOMETRY;

// Builds every registered template a cell names, as the stage's context does.
class RegisteredTemplatesContext : public DefaultLevelContext {
public:
    // A name resolves to itself if such a template is registered and otherwise to nothing.
    // Templates therefore have to be registered before a level is built, which the fixture's
    // constructor does.
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
};

const std::filesystem::path kChunksMaze = engine::Paths::DataPath() / "levels" / "maze_levels";

// Reads a chunk by its path below the maze folder. A file that can't be read gives empty text.
std::string ChunkText(const std::string& file) { return engine::Files::ReadText(kChunksMaze / file).value_or(""); }

// Holds one built chunk at a time and offers counts over its bone blocks. The maze links are
// answered from the level member, so the manager sees the chunk that the latest Build call
// produced.
class MazeChunksTest : public engine::test::WorldTest {
protected:
    MazeChunksTest()
    {
        MazeLinksAccess::Reset();
        MazeManager::RegisterTemplates();
        Door::RegisterTemplates();
        TerrainTemplates::RegisterAll();
        // The context is a member and the static pointer to it is cleared in the destructor,
        // before the member goes away.
        Level::SetContext(&context);
        MazeLinks& links = MazeLinksAccess::Links();
        links.levels = [this] { return std::vector<Level*>{level}; };
        links.currentLevel = [this] { return level; };
    }
    ~MazeChunksTest() override
    {
        if (MazeManager::Instance) engine::DestroyImmediate(&MazeManager::Instance->GetObject());
        MazeManager::Instance = nullptr;
        MazeLinksAccess::Reset();
        Level::SetContext(nullptr);
    }

    // Destroys the previous level at once, so references and block pointers from an earlier call
    // are dead after this one. The text is then parsed and the level built step by step until
    // BuildNextStep reports that it is done. The read is checked with EXPECT because ASSERT can't
    // be used in a function that returns a value; the build continues even after a failed read.
    Level& Build(const std::string& file, SpecialRoomType type, bool mirror)
    {
        if (level) engine::DestroyImmediate(&level->GetObject());
        level = &world.CreateObject("Level " + file).AddComponent<Level>();
        level->m_SpecialType = type;
        LevelImporter& importer = level->GetObject().AddComponent<LevelImporter>();
        EXPECT_TRUE(importer.ReadLevelXml(ChunkText(file), *level, mirror, file));
        while (!level->BuildNextStep(true)) {
        }
        return *level;
    }
    std::vector<BoneBlock*> Blocks() const { return level->GetObject().GetComponentsInChildren<BoneBlock>(true); }
    // Counts blocks by their editor tile. Blocks already marked as destroyed are left out, so the
    // count is right even while a broken block's object still exists. The rule is a plain function
    // pointer, hence the static predicates below.
    int BlocksWhere(bool (*rule)(const ObjectImporter::INIT_DATA&)) const
    {
        int n = 0;
        for (const BoneBlock* block : Blocks()) {
            if (!block->m_Destroyed && rule(block->m_InitData)) ++n;
        }
        return n;
    }
    // Five columns by two rows, ten cells in all, bounds included. A fully packed window therefore
    // holds exactly ten blocks.
    static bool InGuardWindow(const ObjectImporter::INIT_DATA& d)
    {
        return d.xEditorTile >= 14 && d.xEditorTile <= 18 && d.yEditorTile >= 15 && d.yEditorTile <= 16;
    }
    // Together with BelowRow16 this splits the room in two with no overlap. The guard window lies
    // wholly in this upper part.
    static bool UpToRow16(const ObjectImporter::INIT_DATA& d) { return d.yEditorTile <= 16; }
    static bool BelowRow16(const ObjectImporter::INIT_DATA& d) { return d.yEditorTile > 16; }
    // Turns an exit's grid column into a local x. A grid unit is 8, half a tile, so an exit at
    // grid column 28 lies at x 224, which makes it comparable with a door's local position.
    float LocalX(const RoomExit& exit) const { return 8.0f * static_cast<float>(exit.m_GridPosition.x); }

    RegisteredTemplatesContext context;
    Level* level = nullptr;
};

// The order of the two doors carries meaning, so the test checks which is which and not just how
// many there are. Comparing distances to the entrance instead of left and right lets the same
// check serve the room as written and mirrored.
TEST_F(MazeChunksTest, TheAmbushRoomHasTwoDoorsTheSecondAtTheEntrance)
{
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "as written");
        Level& room = Build("ambush/maze_ambush_1.xml", SpecialRoomType::MAZE_START, mirror);
        ASSERT_GE(room.m_AmbushDoors.size(), 2u);
        EXPECT_TRUE(room.m_IsAmbushRoom);
        ASSERT_NE(room.m_Entrance, nullptr);
        ASSERT_FALSE(room.m_Exits.empty()) << "the rebuilt start room keeps its way down";
        EXPECT_EQ(room.m_Exits.front()->m_Geometry, Geometry::BOTTOM_NARROW);
        // Door 1 shuts the way back up for good after a wrong path; door 0 is the way on.
        const float entrance = LocalX(*room.m_Entrance);
        const float door0 = room.m_AmbushDoors[0]->LocalPosition().x;
        const float door1 = room.m_AmbushDoors[1]->LocalPosition().x;
        EXPECT_LT(std::abs(door1 - entrance), std::abs(door0 - entrance));
    }
}

// Holds the chunks a start room can be rebuilt from to the same layout: one narrow exit at the
// bottom, two doors and the same opening positions. It also checks the hero's tile against the
// chunk's text.
TEST_F(MazeChunksTest, StartRoomsMatchTheAmbushRoomsOpeningsAndPlaceTheHero)
{
    struct Case {
        const char* file;
        bool superSkeleton;
    };
    const Case kCases[] = {{"start/maze_start_1.xml", false}, {"start/maze_start_2.xml", true},
                           {"ambush/maze_ambush_1.xml", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        Level& room = Build(c.file, SpecialRoomType::MAZE_START, false);
        ASSERT_NE(room.m_Entrance, nullptr);
        ASSERT_EQ(room.m_Exits.size(), 1u);
        EXPECT_EQ(room.m_Exits[0]->m_Geometry, Geometry::BOTTOM_NARROW);
        EXPECT_EQ(room.m_AmbushDoors.size(), 2u);
        // The room below was placed for the first chunk: every chunk the room is rebuilt from
        // opens in the same places, and the hero lands on the hall floor.
        EXPECT_EQ(room.m_Entrance->m_GridPosition, (Int2{0, 18}));
        EXPECT_EQ(room.m_Exits[0]->m_GridPosition.x, 28);
        // Reads the same file a second time without the importer, so the hero's tile is compared
        // with what the chunk says and not with the importer's own result.
        const std::optional<ShippedChunkCells> cells = ReadShippedChunkFile(kChunksMaze / c.file);
        ASSERT_TRUE(cells.has_value());
        EXPECT_TRUE(cells->Has(room.m_PlayerTilePos.x, room.m_PlayerTilePos.y, "g:Player"));
        // Rows count downwards, so y + 1 is the tile under the hero's feet.
        EXPECT_TRUE(cells->Solid(room.m_PlayerTilePos.x, room.m_PlayerTilePos.y + 1));
        EXPECT_EQ(cells->Has(16, 17, "g:Super_skeleton"), c.superSkeleton) << "under the guard blocks";
    }
}

// Counts the bone in three areas: the guard window, the rest of the room down to row 16, and the
// plug below it. The reveal depends on all three, since it waits for the first, clears the second
// and spares the third.
TEST_F(MazeChunksTest, StartRoomsGuardTheWayDownWithBone)
{
    for (const char* file : {"start/maze_start_1.xml", "start/maze_start_2.xml"}) {
        SCOPED_TRACE(file);
        Build(file, SpecialRoomType::MAZE_START, false);
        // Ten is the full window, five columns by two rows. A chunk with a gap would still reveal,
        // but after fewer blocks.
        EXPECT_EQ(BlocksWhere(InGuardWindow), 10) << "columns 14 to 18, rows 15 and 16";
        EXPECT_GT(BlocksWhere(UpToRow16), BlocksWhere(InGuardWindow)) << "more bone the reveal clears";
        EXPECT_GE(BlocksWhere(BelowRow16), 5) << "the plug over the exit";
        for (const BoneBlock* block : Blocks()) {
            SCOPED_TRACE(block->m_InitData.xEditorTile);
            // Ties each block's position to the tile it was read from: column 14 must give x 232
            // and row 15 must give y -248. Rules based on position and rules based on tiles then
            // agree.
            const engine::Vec3 p = block->GetObject().LocalPosition();
            EXPECT_FLOAT_EQ(p.x, 16.0f * static_cast<float>(block->m_InitData.xEditorTile) + 8.0f) << "centred on its tile";
            EXPECT_FLOAT_EQ(p.y, -16.0f * static_cast<float>(block->m_InitData.yEditorTile) - 8.0f);
        }
    }
}

// Breaking the guard blocks of the shipped start room reveals the super skeleton on the last one;
// the reveal then clears the bone up to row 16 and leaves the plug.
TEST_F(MazeChunksTest, TheStartRoomsGuardBlocksRevealTheSuperSkeleton)
{
    Build("start/maze_start_2.xml", SpecialRoomType::MAZE_START, false);
    MazeRoom::Of(*level).m_SuperSkeleton = &world.CreateObject("super skeleton");
    MazeManager& manager = *MazeManager::Create();
    StepFixed();
    int reveals = 0;
    MazeManager::OnRevealSuperSkeletonEvent().Add([&] { ++reveals; });
    // Collected before the first hit. Each pointer is used for one hit only, ahead of the step
    // that removes its block, so none is touched after its block is gone.
    std::vector<BoneBlock*> guards;
    for (BoneBlock* block : Blocks()) {
        if (InGuardWindow(block->m_InitData)) guards.push_back(block);
    }
    ASSERT_EQ(guards.size(), 10u);
    for (size_t i = 0; i < guards.size(); ++i) {
        SCOPED_TRACE(i);
        // Runs before each of the ten hits, so the reveal can't come earlier than the tenth.
        EXPECT_EQ(reveals, 0);
        guards[i]->OnHit({false, nullptr});
        StepFixed();
    }
    EXPECT_EQ(reveals, 1);
    EXPECT_TRUE(manager.HasDestroyedBlocksInStartRoom());
    // Counted after the reveal but before the clearing, so the later comparison shows that the
    // clearing took nothing below row 16.
    const int plug = BlocksWhere(BelowRow16);
    StepFixed(20);   // 0.3 s later
    EXPECT_EQ(BlocksWhere(UpToRow16), 0);
    EXPECT_EQ(BlocksWhere(BelowRow16), plug);
    // The listener refers to a local counter, and the static event would otherwise keep it after
    // the test.
    MazeManager::OnRevealSuperSkeletonEvent().Clear();
}

// Each narrow exit of a room that leads on is plugged with bone that breaks that exit's arrow.
TEST_F(MazeChunksTest, BonePlugsBreakTheArrowOfTheirExit)
{
    // The exits are those of the chunk as written. For the mirrored run the test derives the
    // expected set from them.
    struct Case {
        const char* file;
        std::vector<Geometry> exits;
    };
    const Case kCases[] = {
        {"normal_top_entrance/maze_normal_top_1.xml", {Geometry::LEFT_NARROW, Geometry::RIGHT_NARROW, Geometry::BOTTOM_NARROW}},
        {"normal_top_entrance/maze_normal_top_2.xml", {Geometry::LEFT_NARROW, Geometry::RIGHT_NARROW, Geometry::BOTTOM_NARROW}},
        {"normal_side_entrance/maze_normal_side_1.xml", {Geometry::RIGHT_NARROW, Geometry::BOTTOM_NARROW}},
        {"normal_side_entrance/maze_normal_side_2.xml", {Geometry::RIGHT_NARROW, Geometry::BOTTOM_NARROW}},
    };
    for (const Case& c : kCases) {
        for (bool mirror : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (mirror ? " mirrored" : ""));
            Level& room = Build(c.file, SpecialRoomType::MAZE_NORMAL, mirror);
            MazeManager::SpawnArrowsInLevel(room);
            MazeRoom& maze = MazeRoom::Of(room);
            // Points at the room's own handle for an arrow instead of copying it, so the same
            // table can be read before and after the blocks break.
            struct Arrow {
                Geometry exit;
                engine::Handle<engine::SceneObject>* slot;
            };
            std::vector<Arrow> arrows = {{Geometry::LEFT_NARROW, &maze.m_MazeArrowLeft},
                                         {Geometry::RIGHT_NARROW, &maze.m_MazeArrowRight},
                                         {Geometry::BOTTOM_NARROW, &maze.m_MazeArrowDown}};
            for (Arrow& arrow : arrows) {
                std::vector<Geometry> expected = c.exits;
                // Mirroring swaps left and right and leaves the bottom alone: a room with right
                // and bottom exits is expected to have a left and a down arrow.
                if (mirror) {
                    for (Geometry& g : expected) {
                        if (g == Geometry::LEFT_NARROW) g = Geometry::RIGHT_NARROW;
                        else if (g == Geometry::RIGHT_NARROW) g = Geometry::LEFT_NARROW;
                    }
                }
                const bool has = std::find(expected.begin(), expected.end(), arrow.exit) != expected.end();
                // Compares presence with expectation for all three slots, so an arrow on a side
                // without an exit fails just as a missing one does.
                EXPECT_EQ(arrow.slot->Get() != nullptr, has) << RoomExit::GeometryName(arrow.exit);
            }
            // A hit that is not a dig breaks a block at once, so one pass over the blocks is
            // enough. No hitter is given.
            for (BoneBlock* block : Blocks()) block->OnHit({false, nullptr});
            StepFixed();
            // Slots that were empty before pass trivially. For the others a null handle means that
            // some bone lay close enough to that exit to burst its arrow.
            for (Arrow& arrow : arrows) EXPECT_EQ(arrow.slot->Get(), nullptr) << RoomExit::GeometryName(arrow.exit);
        }
    }
}

} // namespace
