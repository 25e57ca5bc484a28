#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/render/SortingLayers.hpp"
#include "terrain/TerrainLayers.hpp"

namespace {

// Every layer the game's objects ask for is defined, so none falls back to "Default" with a warning;
// freed gems draw over the dirt and under the effects; a defeat's flash covers the whole scene.
TEST(TerrainLayersTest, TheGameDefinesEveryLayerItDrawsIn)
{
    TerrainLayers::DefineGameSortingLayers();
    engine::LogCapture log;
    namespace SortingLayers = engine::SortingLayers;
    for (const char* name : {"Background", "Default", "Solid", "Water", "Doors", "Gems", "Effects", "Foreground",
                             "Debris foreground", "Intro cutscene", "Boss Defeat Sequence"}) {
        SortingLayers::Order(name);
    }
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    EXPECT_GT(SortingLayers::Order("Gems"), SortingLayers::Order("Solid"));
    EXPECT_LT(SortingLayers::Order("Gems"), SortingLayers::Order("Effects"));
    // Undefined, these fell back to "Default": the lightning overlay drew under gems and effects, the shop's
    // facade mixed with the hero's layer.
    EXPECT_GT(SortingLayers::Order("Foreground"), SortingLayers::Order("Effects"));
    for (const char* below : {"Gems", "Effects", "Foreground", "Debris foreground", "Intro cutscene"}) {
        EXPECT_GT(SortingLayers::Order("Boss Defeat Sequence"), SortingLayers::Order(below)) << below;
    }
}

} // namespace
