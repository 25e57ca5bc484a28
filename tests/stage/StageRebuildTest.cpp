/*
 * Checks that rebuilding a room in place gives exactly the room it was first built as. A room is
 * built from its file with a fixed random seed, run for a few frames, dumped and compared with a
 * golden text; then it is rebuilt from its own kept text and dumped again. The level context is
 * global while each case has its own world, so the context is cleared before that world goes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"
#include "TestPaths.hpp"

// Its own scope: the test programs compile their files a dozen at a time.
namespace stage_rebuild_test {

namespace {

const std::filesystem::path kGoldenDir = testpaths::FromProgram(BM_STAGE_TEST_DIR) / "golden";
const std::filesystem::path kRebuildRooms = engine::Paths::DataPath() / "levels" / "test_rooms";
constexpr int kSettleFrames = 8;

// The golden file without its two header lines (the file name and the cell legend).
std::string GoldenBody(const char* name)
{
    const std::optional<std::string> golden = engine::Files::ReadText(kGoldenDir / name);
    if (!golden) return {};
    size_t at = 0;
    // Each round moves just past a newline: with header lines of 10 and 20 characters the start
    // goes 0, 11, 32.
    for (int i = 0; i < 2 && at != std::string::npos; ++i) at = golden->find('\n', at) + 1;
    return golden->substr(at);
}

class StageRebuildTest : public ::testing::Test {
protected:
    ~StageRebuildTest() override
    {
        // Needed when a fatal assertion leaves the test before the loop clears the context itself.
        Level::SetContext(nullptr);
        StageController::Stage = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
};

void Settle(engine::World& world)
{
    // Both dumps follow the same 8 × 0.02 = 0.16 seconds, so they show the room at the same age.
    for (int i = 0; i < kSettleFrames; ++i) world.RunFrame(0.02);
}

TEST_F(StageRebuildTest, ARebuiltRoomDumpsAsTheFirstBuild)
{
    struct Case {
        const char* what;
        bool reducedGems;
        bool forcedCrack;
    };
    const Case cases[] = {{"plain", false, false}, {"reduced gems", true, false}, {"forced simple crack", false, true}};
    const std::string golden = GoldenBody("dig_room_built.txt");
    ASSERT_FALSE(golden.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        engine::Scene& scene = world.CreateScene("Room build");
        world.SetActiveScene(scene);
        engine::Random::InitState(7);
        RoomBuildOptions options;
        options.file = kRebuildRooms / "dig_room.xml";
        engine::LogCapture log;
        Level* level = BuildRoom(scene, options);
        ASSERT_NE(level, nullptr);
        // Set only after the first build, so the first dump still matches the golden text; the
        // rebuild must drop both flags and not let them alter the room.
        level->m_ReducedGems = c.reducedGems;
        level->m_ForcedSimpleCrack = c.forcedCrack;
        Settle(world);
        const std::string first = DumpBuiltRoom(*level);
        EXPECT_EQ(first, golden);
        const int index = level->m_LevelIndex;
        const int randomizedSet = level->m_RandomizedSet;
        ASSERT_FALSE(level->m_TextAsset.empty());
        // The generator is not seeded again, so the rebuild has to reach the same room without
        // help from the seed.
        level->RebuildLevel(level->m_TextAsset, false);
        Settle(world);
        EXPECT_EQ(DumpBuiltRoom(*level), golden);
        EXPECT_EQ(level->m_LevelIndex, index);
        EXPECT_EQ(level->m_RandomizedSet, randomizedSet);
        EXPECT_FALSE(level->m_ReducedGems);
        EXPECT_FALSE(level->m_ForcedSimpleCrack);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
        Level::SetContext(nullptr);
    }
}

}   // namespace

} // namespace stage_rebuild_test
