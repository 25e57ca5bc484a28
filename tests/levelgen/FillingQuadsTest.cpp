/*
 * Checks the flat quads that fill solid areas: their position, size and texture coordinates, the
 * side walls added to decision rooms, the switching off of walls that reach into another level,
 * and the rectangle test itself. The base fixture registers the terrain templates and offers one
 * tiling set for direct use. The derived fixture swaps in a context that hands out the same set as
 * a theme wall set, because the side walls are looked up through the context and not passed in.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/FillingQuads.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/TerrainTemplates.hpp"

namespace {

class FillingQuadsTest : public engine::test::WorldTest {
protected:
    FillingQuadsTest()
    {
        TerrainTemplates::RegisterAll();
        Level::SetContext(&m_Context);
        // CreateFillingQuad builds from the template named here, which is why the terrain
        // templates are registered first.
        m_Set.m_FillingSquare_prefab = std::string(TerrainTemplates::kFillingSquare);
        m_Set.m_TextureSize = 64.0f;
    }
    ~FillingQuadsTest() override { Level::SetContext(nullptr); }
    DefaultLevelContext m_Context;
    AutoTilingSet m_Set;
};

TEST_F(FillingQuadsTest, QuadCentreScaleAndTextureCoordinates)
{
    Level& level = world.CreateObject("Level").AddComponent<Level>();
    for (ThemeId theme : {ThemeId::MUSHROOM, ThemeId::DK_CASTLE}) {
        SCOPED_TRACE(ThemeIdName(theme));
        m_Context.m_Theme = theme;
        engine::SceneObject* quad = FillingQuads::CreateFillingQuad(level, {0.0f, 0.0f, 100.0f, 40.0f}, m_Set, true);
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(quad->Name(), "filling square front");
        // The rectangle is given by its top-left corner and y points up, so 100 x 40 at 0,0 has
        // its centre at 50,-20. The quad's size is carried by its scale.
        EXPECT_EQ(quad->Position(), (engine::Vec3{50.0f, -20.0f, 1.0f}));
        EXPECT_EQ(quad->LocalScale(), (engine::Vec3{100.0f, 40.0f, 1.0f}));
        // The castle theme moves the texture along v only, by 113 of its 64-unit lengths' units:
        // 113 / 64 = 1.765625, so the first corner's v goes from -0.625 to 1.140625.
        const float shift = theme == ThemeId::DK_CASTLE ? 113.0f / 64.0f : 0.0f;
        const std::vector<engine::Vec2>& uv = quad->GetComponent<engine::MeshRenderer>()->GetMesh()->Uvs();
        ASSERT_EQ(uv.size(), 4u);
        // Texture coordinates are world units divided by the texture size of 64: 100 / 64 = 1.5625
        // and 40 / 64 = 0.625. The two lower corners come first, then the two upper ones.
        const engine::Vec2 expected[4] = {{0.0f, -0.625f}, {1.5625f, -0.625f}, {0.0f, 0.0f}, {1.5625f, 0.0f}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(uv[i].x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(uv[i].y, expected[i].y + shift) << i;
        }
    }
    // The layer flag of the set decides both the object's name and its depth: 1 in front, 60 at
    // the back.
    m_Set.m_FrontLayer = false;
    engine::SceneObject* back = FillingQuads::CreateFillingQuad(level, {0.0f, 0.0f, 16.0f, 16.0f}, m_Set, true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), "filling square back");
    EXPECT_EQ(back->Position().z, 60.0f);
}

// Answers the test set as every theme's wall set 4.
class SideWallContext : public DefaultLevelContext {
public:
    const AutoTilingSet* GetThemeWallSet(ThemeId theme, int index) override
    {
        return index == 4 ? m_SideWalls : DefaultLevelContext::GetThemeWallSet(theme, index);
    }
    const AutoTilingSet* m_SideWalls = nullptr;
};

class VeravaSideWallsTest : public FillingQuadsTest {
protected:
    // The base constructor has already installed its plain context. This body runs after it, so
    // the side wall context is the one in force during the test.
    VeravaSideWallsTest()
    {
        m_SideContext.m_SideWalls = &m_Set;
        Level::SetContext(&m_SideContext);
    }
    // Sets position, size and type without building a grid, which is enough for the wall code. The
    // position is the level's top-left corner in world units, while width and height are in tiles.
    Level& MakeLevel(engine::Vec2 at, int width, int height, SpecialRoomType type)
    {
        Level& level = world.CreateObject("Level").AddComponent<Level>();
        level.GetObject().SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        level.m_Width = width;
        level.m_Height = height;
        level.m_SpecialType = type;
        return level;
    }
    SideWallContext m_SideContext;
};

TEST_F(VeravaSideWallsTest, ADecisionRoomGetsAWallOnEachSideAsTallAsTheRoom)
{
    Level& room = MakeLevel({0.0f, 0.0f}, 20, 10, SpecialRoomType::DECISION_ROOM);
    FillingQuads::AddExtraSideWallsForVeravaRoom(room);
    ASSERT_EQ(room.m_FillingSquares.size(), 2u);
    // A room of 20 x 10 tiles is 320 x 160 units. The walls are 256 wide and sit against its
    // sides, so the left one spans -256 to 0 with its centre at -128, and the right one 320 to 576
    // with its centre at 448.
    const engine::Vec3 centres[2] = {{-128.0f, -80.0f, 1.0f}, {448.0f, -80.0f, 1.0f}};
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject* quad = room.m_FillingSquares[i].Get();
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(quad->Parent(), &room.GetObject());
        EXPECT_EQ(quad->Position(), centres[i]);
        EXPECT_EQ(quad->LocalScale(), (engine::Vec3{256.0f, 160.0f, 1.0f}));
    }
    Level& plain = MakeLevel({0.0f, -160.0f}, 20, 10, SpecialRoomType::NONE);
    FillingQuads::AddExtraSideWallsForVeravaRoom(plain);
    EXPECT_TRUE(plain.m_FillingSquares.empty());
}

TEST_F(VeravaSideWallsTest, SideWallsReachingIntoALevelAreSwitchedOff)
{
    struct Case {
        float neighbourX;   // a 4-tile level left of the room's left wall (-256 .. 0)
        bool leftWallActive;
    };
    // The neighbour is 64 units wide. At -320 it ends at -256 and just touches the wall, which
    // stays on; at -319 it ends at -255, one unit inside, and the wall goes off. At -400 it ends
    // well clear, and at -200 it lies wholly within the wall.
    const Case cases[] = {{-320.0f, true}, {-319.0f, false}, {-400.0f, true}, {-200.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.neighbourX);
        Level& room = MakeLevel({0.0f, 0.0f}, 20, 10, SpecialRoomType::DECISION_ROOM);
        Level& neighbour = MakeLevel({c.neighbourX, 0.0f}, 4, 10, SpecialRoomType::NONE);
        FillingQuads::AddExtraSideWallsForVeravaRoom(room);
        ASSERT_EQ(room.m_FillingSquares.size(), 2u);
        // Only the levels in this list are compared. Levels from earlier cases still stand in the
        // world, yet the neighbour left at -319 doesn't switch off the wall in the -400 case.
        FillingQuads::RemoveOverlapingFillingSquares({&room, &neighbour});
        EXPECT_EQ(room.m_FillingSquares[0]->ActiveSelf(), c.leftWallActive);
        EXPECT_TRUE(room.m_FillingSquares[1]->ActiveSelf());   // touches the room only
    }
}

TEST_F(FillingQuadsTest, RectangleCollisionCountsTouchingEdges)
{
    struct Case {
        float x2;
        float margin;
        bool overlaps;
    };
    // A 10-wide rectangle at 0 against another 10-wide one at x2.
    const Case cases[] = {{10.0f, 0.0f, true}, {10.5f, 0.0f, false}, {9.0f, 1.0f, true}, {9.5f, 1.0f, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(FillingQuads::RectangleCollision(0, 0, 10, 10, c.x2, 0, 10, 10, c.margin), c.overlaps)
            << c.x2 << " margin " << c.margin;
    }
}

} // namespace
