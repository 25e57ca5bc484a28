/*
 * Lets a patch of ash crumble under a recorder of random draws and checks the order of the draws
 * on the crumbling step.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {

class CrumbleSoundDrawsTest : public engine::test::WorldTest {};

// The crumble's sound draws its gap and pitch first, with or without a sound service to play it.
TEST_F(CrumbleSoundDrawsTest, TheCrumblingStepDrawsTheSoundsGapThenItsPitch)
{
    FakeTerrainLevel level(world, 3, 3);
    DiggableTileSet ash;
    ash.m_Id = DiggableTileSet::ASH;
    level.Draw({"......", "......", "......", "dddddd", "dddddd", "......"}, &ash);
    // With 8-unit cells this point lies in column 2, row 3, the top row of dirt.
    level.m_Front->DelayedCrumble(engine::Vec3{20.0f, -28.0f, 0.0f});
    {
        // The first 16 steps must draw nothing; the scope ends this recorder before the next one
        // starts.
        engine::RandomDrawRecorder waiting;
        StepFixed(16);
        EXPECT_EQ(waiting.Count(), 0);
    }
    engine::RandomDrawRecorder recorder;
    StepFixed(1);
    // The missing tile proves that the recorded step, the 17th, is the one that crumbled.
    ASSERT_EQ(level.m_Front->GetDiggableTile(2, 3, true), nullptr);
    const std::vector<engine::DrawRecord>& d = recorder.Draws();
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(d[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(d[0].a, 20);
    EXPECT_EQ(d[0].b, 35);
    EXPECT_EQ(d[1].kind, engine::DrawKind::VALUE);
}

} // namespace
