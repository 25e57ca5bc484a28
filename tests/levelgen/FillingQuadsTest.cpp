#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/FillingQuads.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "terrain/AutoTilingSet.hpp"
#include "terrain/TerrainTemplates.hpp"

namespace {

class FillingQuadsTest : public engine::test::WorldTest {
protected:
    FillingQuadsTest()
    {
        TerrainTemplates::RegisterAll();
        Level::SetContext(&m_Context);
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
        EXPECT_EQ(quad->Position(), (engine::Vec3{50.0f, -20.0f, 1.0f}));
        EXPECT_EQ(quad->LocalScale(), (engine::Vec3{100.0f, 40.0f, 1.0f}));
        const float shift = theme == ThemeId::DK_CASTLE ? 113.0f / 64.0f : 0.0f;
        const std::vector<engine::Vec2>& uv = quad->GetComponent<engine::MeshRenderer>()->GetMesh()->Uvs();
        ASSERT_EQ(uv.size(), 4u);
        const engine::Vec2 expected[4] = {{0.0f, -0.625f}, {1.5625f, -0.625f}, {0.0f, 0.0f}, {1.5625f, 0.0f}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(uv[i].x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(uv[i].y, expected[i].y + shift) << i;
        }
    }
    m_Set.m_FrontLayer = false;
    engine::SceneObject* back = FillingQuads::CreateFillingQuad(level, {0.0f, 0.0f, 16.0f, 16.0f}, m_Set, true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), "filling square back");
    EXPECT_EQ(back->Position().z, 60.0f);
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
