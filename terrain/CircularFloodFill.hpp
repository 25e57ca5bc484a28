#pragma once
// A coal fire that runs through a whole body of coal dirt at once: each cell's burn delay is
// worked out up front from its distance to the start, then the cells catch one after another,
// outward from the start. The fill removes itself once nothing waits.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class DiggableTile;
class ITerrainLevel;
class TileGrid;

class CircularFloodFill : public engine::Component {
public:
    // What a fire attack creates at its source before it calls FloodFillFromPosition.
    static constexpr std::string_view kTemplateName = "circular flood fill";
    static constexpr float kUnitsPerStep = 1.45f;
    static constexpr int kMaxCells = 500;

    // False when the grid (or the grid it chains to) has no dirt at the cell.
    bool FloodFillFromPosition(TileGrid& grid, int xT, int yT);
    // A spreading fire near a point of a level: scans the cells within xCells and yCells of the
    // point's cell (columns left to right, rows top to bottom) and starts one fill from the first
    // cell that can burn. False when none could.
    static bool LaunchFireSpread(ITerrainLevel* level, engine::Vec2 worldPoint, int xCells, int yCells);
    // Fires on a ring: one attempt at each sixteenth of a turn, at the cell xCells by yCells out from
    // the point's cell (less one each way); every attempt that finds dirt starts its own fill. The
    // number of fills started.
    static int LaunchFireSpreadOnCircle(ITerrainLevel* level, engine::Vec2 worldPoint, int xCells, int yCells);
    static constexpr int kCircleAttempts = 16;
    // The fills now running, oldest first (the stage's list).
    static const std::vector<CircularFloodFill*>& Running();

    std::vector<DiggableTile*> m_Tiles;     // waiting to burn
    std::vector<DiggableTile*> m_Visited;
    TileGrid* m_TileGrid = nullptr;
    int m_Timer = 0;

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;
};
