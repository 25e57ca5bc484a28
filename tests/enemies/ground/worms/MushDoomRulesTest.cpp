#include <gtest/gtest.h>

#include "engine/render/Mesh.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/ground/worms/MushDoom.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"

namespace {
using D = MushDoomRules::DIRECTION;
class MushDoomRulesTest : public engine::test::WorldTest {};
} // namespace

// The placement test: odd tiles go, by the mirroring rules.
TEST_F(MushDoomRulesTest, OddPlacementTilesAreRefused)
{
    struct Case {
        int x, y;
        bool mirrored;
        int width;
        bool valid;
    };
    const Case cases[] = {
        {4, 6, false, 20, true},  {5, 6, false, 20, false}, {4, 7, false, 20, false},
        {4, 6, true, 20, true},   {5, 6, true, 20, false},  {5, 6, true, 21, true},
        {4, 6, true, 21, false},  {5, 7, true, 21, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MushDoomRules::PlacementIsValid(c.x, c.y, c.mirrored, c.width), c.valid)
            << c.x << "," << c.y << (c.mirrored ? " mirrored " : " ") << c.width;
    }
}

// The segment's picture by the new and old direction.
TEST_F(MushDoomRulesTest, TheIndexTable)
{
    struct Case {
        D next, old;
        int index;
        bool mirrored;
    };
    const Case cases[] = {
        {D::UP, D::UP, 6, false},       {D::UP, D::DOWN, 6, false},     {D::UP, D::RIGHT, 0, true},     {D::UP, D::LEFT, 0, false},
        {D::DOWN, D::UP, 6, false},     {D::DOWN, D::DOWN, 6, false},   {D::DOWN, D::RIGHT, 3, true},   {D::DOWN, D::LEFT, 3, false},
        {D::RIGHT, D::UP, 3, false},    {D::RIGHT, D::DOWN, 0, false},  {D::RIGHT, D::RIGHT, 8, false}, {D::RIGHT, D::LEFT, 8, false},
        {D::LEFT, D::UP, 3, true},      {D::LEFT, D::DOWN, 0, true},    {D::LEFT, D::RIGHT, 8, true},   {D::LEFT, D::LEFT, 8, true},
    };
    for (const Case& c : cases) {
        const MushDoomRules::SpriteChoice s = MushDoomRules::SpriteIndexFor(c.next, c.old);
        EXPECT_EQ(s.index, c.index) << static_cast<int>(c.next) << " after " << static_cast<int>(c.old);
        EXPECT_EQ(s.mirrored, c.mirrored) << static_cast<int>(c.next) << " after " << static_cast<int>(c.old);
    }
}

// Crossing an earlier segment: a corner becomes 0/3 over a horizontal one, 1/4 over a vertical one,
// 2/5 over another corner; the cut corner stays only for the same corner group and mirroring over a
// segment that has small pieces. The crossing segment takes over the earlier bones, keeping three.
TEST_F(MushDoomRulesTest, ACrossingMergesAndKeepsThreeBones)
{
    EXPECT_EQ(MushDoomRules::MergedIndex(8, 0), 0);
    EXPECT_EQ(MushDoomRules::MergedIndex(6, 0), 1);
    EXPECT_EQ(MushDoomRules::MergedIndex(3, 0), 2);
    EXPECT_EQ(MushDoomRules::MergedIndex(8, 3), 3);
    EXPECT_EQ(MushDoomRules::MergedIndex(6, 3), 4);
    EXPECT_EQ(MushDoomRules::MergedIndex(0, 3), 5);
    EXPECT_EQ(MushDoomRules::MergedIndex(0, 6), 6);
    EXPECT_EQ(MushDoomRules::MergedIndex(6, 8), 8);
    EXPECT_TRUE(MushDoomRules::KeepsCutCorner(1, false, true, 2, false));
    EXPECT_FALSE(MushDoomRules::KeepsCutCorner(1, false, true, 4, false)) << "another corner group";
    EXPECT_FALSE(MushDoomRules::KeepsCutCorner(1, false, true, 2, true)) << "other mirroring";
    EXPECT_FALSE(MushDoomRules::KeepsCutCorner(1, false, false, 2, false)) << "no small pieces left";
    EXPECT_FALSE(MushDoomRules::KeepsCutCorner(6, false, true, 6, false));

    engine::SceneObject& earlierObject = world.CreateObject("earlier");
    MushdoomBodyTile& earlier = earlierObject.AddComponent<MushdoomBodyTile>();
    std::vector<engine::Handle<engine::SceneObject>> bones;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& bone = world.CreateObject("bone " + std::to_string(i));
        bone.AddComponent<engine::SpriteRenderer>();
        bones.emplace_back(&bone);
        earlier.AddBone(&bone, nullptr);
    }
    EXPECT_EQ(earlier.m_Bones->size(), 3u);
    engine::SceneObject& crossingObject = world.CreateObject("crossing");
    MushdoomBodyTile& crossing = crossingObject.AddComponent<MushdoomBodyTile>();
    engine::SceneObject& newBone = world.CreateObject("new bone");
    newBone.AddComponent<engine::SpriteRenderer>();
    crossing.AddBone(&newBone, &earlier);
    StepFixed();
    ASSERT_EQ(crossing.m_Bones->size(), 3u);
    EXPECT_EQ(crossing.m_Bones, earlier.m_Bones) << "one list for the place";
    EXPECT_EQ(bones[0].Get(), nullptr) << "the oldest went";
    EXPECT_EQ((*crossing.m_Bones)[2].Get(), &newBone);
    EXPECT_EQ(newBone.GetComponent<engine::SpriteRenderer>()->SortingOrder(), 0);
    EXPECT_EQ(bones[1].Get()->GetComponent<engine::SpriteRenderer>()->SortingOrder(), -1);
}

// On death bone i of n cracks at (n - i) x 3 + 26: the newest after 29 steps, each older 3 later; a
// segment cracks only the first bone filed with it.
TEST_F(MushDoomRulesTest, BonesCrackAt29Then32AndOn)
{
    EXPECT_EQ(MushDoomRules::BoneBreakTimer(4, 3), 29);
    EXPECT_EQ(MushDoomRules::BoneBreakTimer(4, 2), 32);
    EXPECT_EQ(MushDoomRules::BoneBreakTimer(4, 0), 38);
    engine::SceneObject& segmentObject = world.CreateObject("segment");
    MushdoomBodyTile& segment = segmentObject.AddComponent<MushdoomBodyTile>();
    engine::SceneObject& first = world.CreateObject("first");
    engine::SceneObject& second = world.CreateObject("second");
    segment.BreakBone(&first, 29);
    segment.BreakBone(&second, 32);
    int crackedAt = 0;
    for (int step = 1; step <= 40; ++step) {
        engine::SceneObject* bone = segment.StepBreak();
        if (bone) {
            EXPECT_EQ(bone, &first);
            EXPECT_EQ(crackedAt, 0) << "only one bone";
            crackedAt = segment.m_BreakTimer;
        }
    }
    EXPECT_EQ(crackedAt, 29);
}

// Availability: never back; a wall, a "Single" object or a screw stop in the 16 cells blocks; above
// row 4 or in the last 3 rows blocks; after 60 active steps the 8 cells by the side borders block;
// another worm's target blocks.
TEST_F(MushDoomRulesTest, AvailabilityOfTheNextSegment)
{
    TileGrid& grid = world.CreateObject("grid").AddComponent<TileGrid>();
    grid.CreateGrid(40, 40);
    MushDoomRules::Availability a;
    a.grid = &grid;
    a.levelHeightTiles = 20;
    Int2 target;
    EXPECT_TRUE(MushDoomRules::NextTileIsAvailable(a, {10, 8}, D::RIGHT, D::RIGHT, target));
    EXPECT_EQ(target, (Int2{24, 16}));
    EXPECT_FALSE(MushDoomRules::NextTileIsAvailable(a, {10, 8}, D::LEFT, D::RIGHT, target)) << "a reversal";
    EXPECT_FALSE(MushDoomRules::NextTileIsAvailable(a, {10, 3}, D::UP, D::UP, target)) << "target row 2";
    EXPECT_TRUE(MushDoomRules::NextTileIsAvailable(a, {10, 4}, D::UP, D::UP, target)) << "target row 4";
    EXPECT_FALSE(MushDoomRules::NextTileIsAvailable(a, {10, 16}, D::DOWN, D::DOWN, target)) << "into the last rows";
    EXPECT_TRUE(MushDoomRules::NextTileIsAvailable(a, {3, 8}, D::LEFT, D::LEFT, target)) << "border, early";
    a.activeSteps = 61;
    EXPECT_FALSE(MushDoomRules::NextTileIsAvailable(a, {3, 8}, D::LEFT, D::LEFT, target)) << "border after 60 steps";
    EXPECT_FALSE(MushDoomRules::NextTileIsAvailable(a, {15, 8}, D::RIGHT, D::RIGHT, target)) << "right border";
    a.activeSteps = 0;
    AutoTile wall;
    grid.AddTile(&wall, 25, 17, false);
    EXPECT_FALSE(MushDoomRules::NextTileIsAvailable(a, {10, 8}, D::RIGHT, D::RIGHT, target)) << "a wall cell";
    grid.RemoveTile(25, 17);
    engine::SceneObject& single = world.CreateObject("Single_block");
    grid.AddGenericTile(&single, 22, 15);
    EXPECT_FALSE(MushDoomRules::NextTileIsAvailable(a, {10, 8}, D::RIGHT, D::RIGHT, target)) << "a Single object";
    grid.RemoveGenericTile(22, 15);
    grid.SetProperty(23, 14, TileGrid::STOP_SCREW_PLATFORM);
    EXPECT_FALSE(MushDoomRules::NextTileIsAvailable(a, {10, 8}, D::RIGHT, D::RIGHT, target)) << "a screw stop";
    grid.RemoveProperty(23, 14, TileGrid::STOP_SCREW_PLATFORM);
    a.otherTargets = {{24, 16}};
    EXPECT_FALSE(MushDoomRules::NextTileIsAvailable(a, {10, 8}, D::RIGHT, D::RIGHT, target)) << "another worm's target";
    EXPECT_TRUE(MushDoomRules::NextTileIsAvailable(a, {10, 8}, D::DOWN, D::RIGHT, target));
}

// The hunt: cross toward the hero once level with him, else keep on, else the side toward him first.
TEST_F(MushDoomRulesTest, TheHuntingChoice)
{
    auto all = [](D) { return true; };
    EXPECT_EQ(MushDoomRules::FindNextDirection(D::UP, 40.0f, 0.0f, false, all), D::RIGHT);
    EXPECT_EQ(MushDoomRules::FindNextDirection(D::UP, 40.0f, 100.0f, false, all), D::UP);
    EXPECT_EQ(MushDoomRules::FindNextDirection(D::RIGHT, 0.0f, -50.0f, false, all), D::DOWN);
    EXPECT_EQ(MushDoomRules::FindNextDirection(D::RIGHT, 0.0f, -50.0f, true, all), D::RIGHT) << "wandering";
    auto notAhead = [](D d) { return d != D::UP; };
    EXPECT_EQ(MushDoomRules::FindNextDirection(D::UP, -5.0f, 100.0f, false, notAhead), D::LEFT);
    EXPECT_EQ(MushDoomRules::FindNextDirection(D::UP, 5.0f, 100.0f, false, notAhead), D::RIGHT);
    auto none = [](D) { return false; };
    EXPECT_EQ(MushDoomRules::FindNextDirection(D::LEFT, 5.0f, 100.0f, false, none), D::LEFT);
}

// The path: straight runs between points, a diagonal keeps the direction, the last point builds.
TEST_F(MushDoomRulesTest, PathDirections)
{
    const std::vector<Int2> path = {{2, 2}, {2, 6}, {8, 6}, {10, 8}};
    int current = 0;
    bool built = false;
    EXPECT_EQ(MushDoomRules::NextPathDirection(path, current, {2, 2}, D::UP, built), D::DOWN);
    EXPECT_EQ(MushDoomRules::NextPathDirection(path, current, {2, 6}, D::DOWN, built), D::RIGHT);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(MushDoomRules::NextPathDirection(path, current, {8, 6}, D::RIGHT, built), D::RIGHT) << "diagonal";
    EXPECT_FALSE(built);
    EXPECT_EQ(MushDoomRules::NextPathDirection(path, current, {10, 8}, D::RIGHT, built), D::RIGHT);
    EXPECT_TRUE(built);
}

// The turn table: the head swings about the inner corner.
TEST_F(MushDoomRulesTest, TurnsSwingAboutTheInnerCorner)
{
    EXPECT_FALSE(MushDoomRules::TurnFor(D::UP, D::UP).has_value());
    const auto t = MushDoomRules::TurnFor(D::LEFT, D::UP);
    ASSERT_TRUE(t.has_value());
    EXPECT_FLOAT_EQ(t->targetAngle, 90.0f);
    EXPECT_EQ(t->sense, D::LEFT);
    EXPECT_FLOAT_EQ(t->containerOffset.x, -16.0f);
    EXPECT_FLOAT_EQ(t->containerOffset.y, -16.0f);
    const auto d = MushDoomRules::TurnFor(D::DOWN, D::RIGHT);
    ASSERT_TRUE(d.has_value());
    EXPECT_FLOAT_EQ(d->targetAngle, 180.0f);
    EXPECT_EQ(d->sense, D::RIGHT);
}

// Texture coordinates from the 16-tile strip, mirrored or not, and the triangle pieces by angle.
TEST_F(MushDoomRulesTest, UVsAndTriangles)
{
    const std::shared_ptr<engine::Mesh> made = engine::Mesh::Create();
    engine::Mesh& mesh = *made;
    MushDoomRules::CreateTriangleMesh(mesh, 90);
    ASSERT_EQ(mesh.Vertices().size(), 3u);
    EXPECT_FLOAT_EQ(mesh.Vertices()[1].x, 4.0f);
    EXPECT_FLOAT_EQ(mesh.Vertices()[1].y, 4.0f);
    MushDoomRules::CalculateUV(mesh, 3, {8.0f, 8.0f}, 1.0f, false);
    ASSERT_EQ(mesh.Uvs().size(), 3u);
    EXPECT_FLOAT_EQ(mesh.Uvs()[0].x, (96.0f + 8.0f) / 512.0f - 4.0f / 512.0f);
    EXPECT_FLOAT_EQ(mesh.Uvs()[0].y, 8.0f / 32.0f - 4.0f / 32.0f);
    MushDoomRules::CalculateUV(mesh, 3, {8.0f, 8.0f}, 1.0f, true);
    EXPECT_FLOAT_EQ(mesh.Uvs()[0].x, (96.0f + 8.0f) / 512.0f + 4.0f / 512.0f) << "mirrored";
    MushDoomRules::CreateTriangleMesh(mesh, 45);
    for (const engine::Vec3& v : mesh.Vertices()) {
        EXPECT_FLOAT_EQ(v.x, 0.0f);
        EXPECT_FLOAT_EQ(v.y, 0.0f);
    }
}

// Which segment a look takes, and where its blocks and pieces draw from in the strip tile.
TEST_F(MushDoomRulesTest, SegmentTemplatesAndTheirTexturePositions)
{
    struct TemplateCase {
        int index;
        bool mirrored;
        bool cut;
        std::string_view name;
    };
    const TemplateCase templates[] = {
        {0, false, true, MushDoom::kBodyBottomLeftTemplate},  {2, true, true, MushDoom::kBodyBottomRightTemplate},
        {3, false, true, MushDoom::kBodyTopLeftTemplate},     {5, true, true, MushDoom::kBodyTopRightTemplate},
        {4, false, false, MushDoom::kBodyTemplate},           {6, false, true, MushDoom::kBodyTemplate},
        {8, true, true, MushDoom::kBodyTemplate},             {1, false, true, MushDoom::kBodyBottomLeftTemplate},
    };
    for (const TemplateCase& c : templates) {
        EXPECT_EQ(MushDoomRules::BodyTemplateFor(c.index, c.mirrored, c.cut), c.name) << c.index << " " << c.mirrored << " " << c.cut;
    }
    // Blocks of the segment on tile (6, 4): the quarter by the block's side, the texture position
    // from the left edge (mirrored: the right edge) and the bottom of the strip tile.
    struct BlockCase {
        engine::Vec2 local;
        bool mirrored;
        Int2 quarter;
        engine::Vec2 texture;
    };
    const BlockCase blocks[] = {
        {{-8.0f, 8.0f}, false, {5, 3}, {8.0f, 24.0f}},  {{8.0f, 8.0f}, false, {6, 3}, {24.0f, 24.0f}},
        {{8.0f, -8.0f}, false, {6, 4}, {24.0f, 8.0f}},  {{-8.0f, -8.0f}, false, {5, 4}, {8.0f, 8.0f}},
        {{-8.0f, 8.0f}, true, {5, 3}, {24.0f, 24.0f}},  {{8.0f, -8.0f}, true, {6, 4}, {8.0f, 8.0f}},
    };
    for (const BlockCase& c : blocks) {
        const MushDoomRules::BlockTexture t = MushDoomRules::BlockTextureFor(6, 4, c.local, c.mirrored);
        EXPECT_EQ(t.quarter, c.quarter) << c.local.x << "," << c.local.y << " " << c.mirrored;
        EXPECT_FLOAT_EQ(t.texturePosition.x, c.texture.x) << c.local.x << "," << c.local.y << " " << c.mirrored;
        EXPECT_FLOAT_EQ(t.texturePosition.y, c.texture.y) << c.local.x << "," << c.local.y << " " << c.mirrored;
    }
    EXPECT_FLOAT_EQ(MushDoomRules::PieceTexturePosition({-12.0f, 4.0f}, false).x, 4.0f);
    EXPECT_FLOAT_EQ(MushDoomRules::PieceTexturePosition({-12.0f, 4.0f}, false).y, 20.0f);
    EXPECT_FLOAT_EQ(MushDoomRules::PieceTexturePosition({-12.0f, 4.0f}, true).x, 28.0f) << "|32 - 4|";
    EXPECT_FLOAT_EQ(MushDoomRules::PieceTexturePosition({12.0f, -4.0f}, true).x, 4.0f);
}

// A triangle piece's angle from its turn; anything but the four right angles collapses it.
TEST_F(MushDoomRulesTest, TrianglePieceAnglesFromTheirTurn)
{
    const std::pair<float, int> cases[] = {{0.0f, 0},     {90.0f, 90},   {180.0f, 180}, {270.0f, 270}, {-90.0f, 270},
                                           {-90.6f, 270}, {-180.0f, 180}, {359.5f, 0},   {45.0f, 45}};
    for (auto [rotation, angle] : cases) EXPECT_EQ(MushDoomRules::TriangleAngleFor(rotation), angle) << rotation;
    // The solid half of each triangle: the vertex off the cut diagonal.
    const std::pair<int, engine::Vec2> corners[] = {{0, {-4.0f, -4.0f}}, {90, {4.0f, -4.0f}}, {180, {4.0f, 4.0f}}, {270, {-4.0f, 4.0f}}};
    for (auto [angle, corner] : corners) {
        const std::shared_ptr<engine::Mesh> mesh = engine::Mesh::Create();
        MushDoomRules::CreateTriangleMesh(*mesh, angle);
        ASSERT_EQ(mesh->Vertices().size(), 3u);
        ASSERT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2}));
        // The right angle sits at the vertex both others share an axis with.
        int rightAngles = 0;
        for (const engine::Vec3& v : mesh->Vertices()) {
            int shared = 0;
            for (const engine::Vec3& w : mesh->Vertices()) shared += (&v != &w) && (v.x == w.x || v.y == w.y);
            if (shared == 2) {
                ++rightAngles;
                EXPECT_FLOAT_EQ(v.x, corner.x) << angle;
                EXPECT_FLOAT_EQ(v.y, corner.y) << angle;
            }
        }
        EXPECT_EQ(rightAngles, 1) << angle;
    }
}
