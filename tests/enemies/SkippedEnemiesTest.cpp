/*
 * Places each name in SkippedEnemies::kNames three times and expects that one fixed step later no
 * object remains and the log has named that kind exactly once.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/SkippedEnemies.hpp"

namespace {

class SkippedEnemiesTest : public engine::test::WorldTest {};

TEST_F(SkippedEnemiesTest, PlacementsOfUnbuiltKindsLeaveNothingAndAreNamedOnce)
{
    SkippedEnemies::RegisterTemplates();
    // The expected count of 1 relies on starting with no kind already reported.
    SkippedEnemies::ResetLog();
    engine::LogCapture log;
    for (std::string_view name : SkippedEnemies::kNames) {
        SCOPED_TRACE(name);
        std::vector<engine::Handle<engine::SceneObject>> placed;
        // The three copies stand at x = 0, 16 and 32.
        for (int i = 0; i < 3; ++i) placed.emplace_back(&engine::Templates::Instantiate(name, {16.0f * i, 0.0f, 0.0f}));
        StepFixed();
        for (const auto& handle : placed) EXPECT_EQ(handle.Get(), nullptr);
        EXPECT_EQ(log.Count("enemy \"" + std::string(name) + "\" is not built yet"), 1);
    }
    SkippedEnemies::ResetLog();
}

} // namespace
