/*
 * Reads one small room twice into the same Level, with ClearForRebuild between the reads, and
 * checks that the second read starts its counts from nothing. The fixture installs a level context
 * for each test and takes it away afterwards, because Level keeps a pointer to a fixture member.
 */
#include <gtest/gtest.h>

#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"

namespace {

class RebuildCountsTest : public engine::test::WorldTest {
protected:
    void SetUp() override { Level::SetContext(&context); }
    void TearDown() override { Level::SetContext(nullptr); }
    DefaultLevelContext context;
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
};

TEST_F(RebuildCountsTest, AReadAgainRoomCountsItsCellsAfresh)
{
    constexpr const char* kRoom = R"(<level w="4" h="1"><g>Editor_spawner,-,Editor_spawner,Editor_spawner</g></level>)";
    Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
    ASSERT_TRUE(importer.ReadLevelXml(kRoom, level, false, "spawners.xml"));
    const int first = level.m_ContinuousThreat1Value;
    // Three of the four cells are Editor_spawner and one is "-", hence 3. Counts carried over into
    // the second read would give 6.
    EXPECT_EQ(first, 3);
    // Values the room text does not produce, so a leftover after the clear shows up below.
    level.m_WalkerSpawnCount = 2.5f;
    level.m_FlyerSpawnCount = 1.0f;
    level.m_ContinuousThreat2Value = 4;
    level.m_AmbushIsActivated = true;
    level.ClearForRebuild();
    ASSERT_TRUE(importer.ReadLevelXml(kRoom, level, false, "spawners.xml"));
    EXPECT_EQ(level.m_ContinuousThreat1Value, first);
    EXPECT_EQ(level.m_ContinuousThreat2Value, 0);
    EXPECT_FLOAT_EQ(level.m_WalkerSpawnCount, 0.0f);
    EXPECT_FLOAT_EQ(level.m_FlyerSpawnCount, 0.0f);
    EXPECT_FALSE(level.m_AmbushIsActivated);
}

}   // namespace
