/*
 * Checks that a stage with no level and hero locator is reported once and not on every lookup.
 * Lookups answer null or an empty optional while no locator is set, and log an error just while a
 * FakeStage is alive. The test goes from no stage to a bare stage to a fully linked one, with one
 * log capture read between them.
 */
#include <gtest/gtest.h>

#include "FakeStage.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"

namespace {
class StageLinkTest : public engine::test::WorldTest {};
} // namespace

TEST_F(StageLinkTest, StageWithoutLocatorsLogsOneErrorAndFindsNothing)
{
    engine::LogCapture log;
    // Outside a stage nothing is expected to be installed.
    EXPECT_EQ(StageLink::LevelAtPosition({0, 0}), nullptr);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
    {
        stage_test::FakeStage stage;
        // Six failed lookups, two in each of three rounds, still add up to one error.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(StageLink::LevelAtPosition({0, 0}), nullptr);
            EXPECT_FALSE(StageLink::HeroPosition().has_value());
        }
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no level and hero locator installed"));
    }
    // Each new stage gets its own error; one with both locators gets none.
    log.Clear();
    {
        stage_test::FakeStage stage;
        stage_test::FakeLevel level;
        StageLink::SetLevelLocator([&](engine::Vec2) { return &level; });
        StageLink::SetHeroLocator([] { return std::optional<engine::Vec2>(engine::Vec2{1, 2}); });
        EXPECT_EQ(StageLink::LevelAtPosition({0, 0}), &level);
        EXPECT_TRUE(StageLink::HeroPosition().has_value());
        // The level locator holds a reference to the local level, so it is cleared before that
        // level goes out of scope.
        StageLink::SetLevelLocator(nullptr);
        StageLink::SetHeroLocator(nullptr);
    }
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
}
