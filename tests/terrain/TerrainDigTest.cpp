#include <gtest/gtest.h>

#include <optional>

#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TerrainDig.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {

class TerrainDigTest : public engine::test::WorldTest {
protected:
    TerrainDigTest()
    {
        m_Set.m_Name = "test dirt";
        m_Spiky.m_Name = "spiky dirt";
        m_Spiky.m_Id = DiggableTileSet::SPIKY;
    }
    ~TerrainDigTest() override { TerrainHeroLink::Reset(); }

    // The centre of a cell of a level at the origin.
    static engine::Vec2 CellCentre(int x, int y) { return {8.0f * x + 4.0f, -8.0f * y - 4.0f}; }

    DiggableTileSet m_Set;
    DiggableTileSet m_Spiky;
};

// A wide, flat dig tidies far to the sides but only a little above and below it: a lone cell six
// rows under its middle is past its reach and stays, one three rows under goes.
TEST_F(TerrainDigTest, AFlatDigTidiesByItsExtentOnEachAxis)
{
    FakeTerrainLevel level(world, 12, 12);
    level.AddDirt(10, 8, &m_Set);
    level.AddDirt(10, 11, &m_Set);
    level.AddDirt(18, 5, &m_Set);
    TerrainDig::Dig(level, DigShape::Box(CellCentre(10, 5), {48.0f, 4.0f}));
    EXPECT_EQ(level.m_Front->GetDiggableTile(10, 8, true), nullptr) << "within two rows and two more";
    EXPECT_EQ(level.m_Front->GetDiggableTile(18, 5, true), nullptr) << "within the dig's width and two more";
    EXPECT_NE(level.m_Front->GetDiggableTile(10, 11, true), nullptr) << "past the dig's height";
}

// Spiky dirt cut on screen warns the stage's spikes; off screen, or other dirt, does not.
TEST_F(TerrainDigTest, SpikyDirtCutOnScreenWarnsTheSpikes)
{
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    engine::SceneObject& camObj = world.CreateObject("Main Camera");
    camObj.AddComponent<engine::Camera>();
    camObj.AddComponent<CameraController>().ResetCamera();
    struct Case {
        const char* name;
        bool spiky;
        bool onScreen;
        int warnings;
    };
    const Case cases[] = {
        {"spiky dirt on screen", true, true, 1},
        {"spiky dirt off screen", true, false, 0},
        {"plain dirt on screen", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int warnings = 0;
        TerrainHeroLink::Services().warnDirtSpikes = [&] { ++warnings; };
        FakeTerrainLevel level(world, 4, 4);
        level.Draw({"........", "..dd....", "..dd....", "........"}, c.spiky ? &m_Spiky : &m_Set);
        const engine::Vec2 at = CellCentre(2, 1);
        camObj.SetPosition(c.onScreen ? engine::Vec3{at.x, at.y, camObj.Position().z}
                                      : engine::Vec3{at.x + 5000.0f, at.y, camObj.Position().z});
        TerrainDig::Dig(level, DigShape::Circle(at, 4.0f));
        EXPECT_EQ(warnings, c.warnings);
    }
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}

// Digging moving dirt redraws only the dug level's own cells, except in a vault, where the cells of
// the level above within reach are redrawn too.
TEST_F(TerrainDigTest, MovingDirtRedrawsPastItsLevelOnlyInAVault)
{
    DiggableTileSet moving;
    moving.m_Name = "belt dirt";
    moving.m_Id = DiggableTileSet::MOVING_SET_1;
    for (bool vault : {false, true}) {
        SCOPED_TRACE(vault ? "a vault" : "a plain room");
        FakeTerrainLevel upper(world, 4, 2, {0.0f, 32.0f});
        FakeTerrainLevel level(world, 4, 2);
        ChainGrids(upper, level);
        level.m_SpecialRoomType = vault ? 8 : 0;
        upper.Draw({"........", "........", "..dd....", "..dd...."}, &moving);
        level.AddDirt(2, 0, &moving);
        DiggableTile* above = upper.m_Front->GetDiggableTile(2, 3, true);
        ASSERT_NE(above, nullptr);
        above->m_BitTileInfo = -1;
        const DigResult dug = TerrainDig::Dig(level, DigShape::Circle(CellCentre(2, 0), 3.0f));
        ASSERT_TRUE(dug.onlyMovingSets);
        EXPECT_EQ(above->m_BitTileInfo != -1, vault);
    }
}

} // namespace
