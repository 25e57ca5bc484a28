#pragma once
// An outlet placed in a level: while active and enabled it emits one water tile per water step
// into its level's front grid (TileGrid::StepWaterTiles reads the sources of its level).
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/Sprite.hpp"

class WaterSource : public engine::Component {
public:
    // Snaps to the cell grid and shows the outlet picture (when it has one) on its first activation.
    void SetUp();
    // Switches the source's object off after that much game time, or at once.
    void DeActivateOverTime(float seconds);
    void DeActivate();

    // Every enabled source, in the order they were enabled.
    static const std::vector<WaterSource*>& All();

    bool m_FacingRight = true;
    bool m_Falling = true;
    bool m_FromBubble = false;
    bool m_FishCanEnter = true;
    bool m_SnapToGrid = true;
    bool m_FastWater = false;
    bool m_HasSprite = false;
    engine::SpritePtr m_BackgroundSprite;
    engine::LayerMask m_TileLayer = engine::LayerMask::Everything();
    bool m_StoppedAfterLeftBehind = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;

private:
    bool m_SetUp = false;
};
