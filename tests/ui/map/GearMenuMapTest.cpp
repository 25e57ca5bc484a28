/*
 * Checks the static path state of GearMenuMap without building a view: which worlds a run's path
 * lists and which world counts as current. Both tests start from EnterOverworld and end with
 * ResetPath, because that state outlives a single test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/map/GearMenuMap.hpp"

namespace {
constexpr int s = GearMenuMap::kSkippedWorldIndex;

TEST(GearMenuMapTest, PathOfARunByItsFirstTier)
{
    struct Case {
        const char* name;
        int tier;
        int calls;   // the stage flow and the panel may both ask
        std::vector<int> path;
    };
    const Case cases[] = {
        {"first theme", 0, 1, {0}},
        {"hive start", 2, 1, {0, s, s}},
        {"hive start asked twice", 2, 2, {0, s, s}},
        {"castle start", 3, 1, {0, s, s, s}},
    };
    for (const Case& c : cases) {
        GearMenuMap::EnterOverworld();
        GearMenuMap::LeftOverworld();
        // Tier 2 gives the leading 0 plus one skip marker per tier, three entries in all; a
        // repeated call must add none.
        for (int i = 0; i < c.calls; ++i) GearMenuMap::UnlockWorld(c.tier, c.tier);
        EXPECT_EQ(GearMenuMap::m_WorldsCompleted, c.path) << c.name;
    }
    GearMenuMap::ResetPath();
}

TEST(GearMenuMapTest, CompletingAWorldAddsItOnceAndMovesTheCurrentWorld)
{
    GearMenuMap::EnterOverworld();
    GearMenuMap::SetCurrentWorld(0);
    // The index is one past the theme, since 0 is the surface.
    EXPECT_EQ(GearMenuMap::m_CurrentWorldIndex, 1);
    GearMenuMap::UnlockWorld(1, 0);
    GearMenuMap::UnlockWorld(1, 0);
    GearMenuMap::SetCurrentWorld(1);
    EXPECT_EQ(GearMenuMap::m_WorldsCompleted, (std::vector<int>{0, 1}));
    EXPECT_EQ(GearMenuMap::m_CurrentWorldIndex, 2);
    GearMenuMap::SetCurrentWorld(9);   // not a theme: unchanged
    EXPECT_EQ(GearMenuMap::m_CurrentWorldIndex, 2);
    GearMenuMap::ResetPath();
    EXPECT_TRUE(GearMenuMap::m_WorldsCompleted.empty());
}
} // namespace
