#pragma once
// Anchors a heads-up element at screen edges (canvas units from the edge) and knows where it sits
// while the heads-up display is slid off screen.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class UIElementPositionning : public engine::Component {
public:
    // Tuning (scene values). A negative distance leaves that edge unanchored; left wins over right,
    // top over bottom.
    bool repositionOnStart = true;
    float left = -1.0f;
    float right = -1.0f;
    float top = -1.0f;
    float bottom = -1.0f;
    engine::Vec2 outsideOffset{};

    // Screen size of the last computation.
    float m_Height = 0.0f;
    float m_Width = 0.0f;

    // Local position for the display on (inside) or off screen; the current one without a camera.
    engine::Vec2 GetPosition(bool inside);
    void Reposition(bool inside);
    void RepositionYOnly(bool inside);

protected:
    void OnEnable() override;

private:
    bool m_PlacedOnce = false;
};
