// Level: the wall surface patches laid once the room's walls have their borders.
#include <string>

#include "engine/core/Random.hpp"
#include "levelgen/Level.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"

namespace {

constexpr int kPatchAttempts = 15;

// Both bands include their end columns and mirror each other around column 32 (8 pairs with 56, 20
// with 44).
bool InColumnsOfTheWells(int xT) { return (xT >= 8 && xT <= 20) || (xT >= 44 && xT <= 56); }

// Start and end rooms keep some of their walls plain.
bool KeepsPlainLook(const std::string& room, const AutoTile& tile)
{
    if (room == "lvl_start") return tile.yT <= 24;
    if (room == "lvl_start_stage") return tile.yT <= 28;
    // Tested before the shorter name below, which this one contains; a boss room would otherwise
    // be judged by rows 34 and 36. Here row 98 counts only inside the two bands, row 99 nowhere,
    // and rows from 100 up across the full width.
    if (room.find("end_of_stage_boss") != std::string::npos) {
        return (tile.yT == 98 && InColumnsOfTheWells(tile.xT)) || tile.yT >= 100;
    }
    if (room.find("end_of_stage") != std::string::npos) {
        return (tile.yT == 34 && InColumnsOfTheWells(tile.xT)) || tile.yT >= 36;
    }
    return false;
}

} // namespace

void Level::AddPatches()
{
    if (m_LevelName == "lvl_start_relic_room" || m_LevelName == "lvl_start_tutorial") return;
    if (m_TileGrid) {
        for (AutoTile* tile : m_TileGrid->m_AutoTiles) {
            if (tile && KeepsPlainLook(m_LevelName, *tile)) tile->m_HasExtraLayerTile = true;
        }
    }
    // An empty list leaves the draw below no valid index.
    if (m_PatchList.empty()) return;
    // The draws are independent, so one entry can be picked several times and another not at all.
    for (int i = 0; i < kPatchAttempts; ++i) {
        m_PatchList[engine::Random::Range(0, static_cast<int>(m_PatchList.size()))]->AddPatch();
    }
}
