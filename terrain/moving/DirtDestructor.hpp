#pragma once
// The tail of a conveyor belt: takes back every block that arrives on its 2 x 2 cells.
#include "engine/core/Object.hpp"

class DiggableBigTile;
class IMovingLevel;
class MovingDiggableTileGroup;
class TileGrid;

class DirtDestructor : public engine::Component {
public:
    static constexpr float kPoolOffsetX = -48.0f;   // where pooled blocks wait, left of the level

    void Init(IMovingLevel* level, int xT, int yT);
    // Puts a block back into its belt's pool (also when a conveyor block is dug away).
    static void ResetBigTileToPool(DiggableBigTile& block, MovingDiggableTileGroup& group);

    int m_XT = 0;
    int m_YT = 0;
    IMovingLevel* m_Level = nullptr;
    TileGrid* m_TileGrid = nullptr;

protected:
    void OnFixedUpdate() override;
};
