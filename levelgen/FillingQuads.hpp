#pragma once
// Filling quads: one textured rectangle drawing a solid area of wall (a merged wall rectangle)
// in one draw; its texture continues the wall tiles' world-space texture.
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}
class AutoTilingSet;
class Level;

namespace FillingQuads {

inline constexpr float kCastleTextureShiftY = 113.0f;
inline constexpr float kFrontDepth = 1.0f;
inline constexpr float kBackDepth = 60.0f;

// A world rectangle given by its top-left corner (x, y), width and height, reaching down.
struct TopLeftRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A new quad of the set's filling square over r (not parented); nullptr (logged once per set)
// when the set names no registered template.
engine::SceneObject* CreateFillingQuad(const Level& level, const TopLeftRect& r, const AutoTilingSet& tileset,
                                       bool allowSecondLayerInHive);
// A decision room's two side walls: quads of the theme's wall set 4, 256 units wide and as tall as
// the room, left and right of it; parented to the room and kept in its m_FillingSquares.
void AddExtraSideWallsForVeravaRoom(Level& level);
// Deactivates every level's extra quad that reaches 1 unit or more into any of the levels.
void RemoveOverlapingFillingSquares(const std::vector<Level*>& levels);
// The overlap test of two top-left rectangles, each shrunk by the margin.
bool RectangleCollision(float x1, float y1, float width1, float height1, float x2, float y2, float width2,
                        float height2, float margin);

} // namespace FillingQuads
