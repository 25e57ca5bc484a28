/*
 * Starts a catalyst's fire spread one cell away from a piece of coal and checks that the coal is
 * burnt after a single fixed step. The fixture registers the flood fill's template under its own
 * name, and the test installs the enemies' links before launching. The log capture is opened ahead
 * of the launch, so a complaint about a lacking fire blob would be counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "enemies/EnemiesInstall.hpp"
#include "enemies/framework/Catalyst.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/TerrainTestSupport.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {
class CatalystFireSpreadTest : public engine::test::WorldTest {
protected:
    CatalystFireSpreadTest() : level(world, 16, 8)
    {
        engine::Templates::Register(std::string(CircularFloodFill::kTemplateName),
                                    [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<CircularFloodFill>(); });
        coal.m_Id = DiggableTileSet::COAL;
    }
    FakeTerrainLevel level;
    DiggableTileSet coal;
};
} // namespace

// With the enemies' links in, a blast's fire spread is the fire blob's: coal within reach catches,
// and nothing says the spread is missing.
TEST_F(CatalystFireSpreadTest, ABlastsFireSpreadSetsCoalWithinReachAlight)
{
    EnemiesInstall::InstallLinks();
    engine::LogCapture log;
    DiggableTile& cell = level.AddDirt(4, 5, &coal);
    engine::SceneObject& go = level.m_Object->CreateChild("cell");
    // Cells are 8 units wide and rows run downwards, so cell (4, 5) has its centre at (36, -44).
    // The blast below starts at (28, -44), the centre of the neighbour on the left.
    go.SetLocalPosition(engine::Vec3{8.0f * 4 + 4.0f, -8.0f * 5 - 4.0f, 0.0f});
    cell.m_Go = &go;
    Catalyst::s_LaunchFireSpread(level, engine::Vec3{8.0f * 3 + 4.0f, -8.0f * 5 - 4.0f, 0.0f}, 1, false);
    StepFixed();
    EXPECT_TRUE(cell.m_Burnt);
    EXPECT_EQ(log.Count("no fire blob"), 0);
}
