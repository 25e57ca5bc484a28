#pragma once
// Places its object on a 2D spline path at a fraction of the path's length, with easing
// (1 eases out, -1 eases in, 0 none). Without a path it stays inactive (logged once).
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SplinePath;
class SpriteRenderer;
} // namespace engine

class FollowSpline : public engine::Component {
public:
    engine::SplinePath* spline = nullptr;   // nullptr: the object's own path
    float position = 0.0f;                  // 0..1 along the path
    float easing = 0.0f;
    // Editor preview only.
    bool marker = true;
    float markerSize = 5.0f;
    engine::Color markerColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    engine::SpriteRenderer* previewSprite = nullptr;
    engine::Vec2 origin{};
    bool initialized = false;

    // The eased fraction the path is read at.
    static float Eased(float position, float easing);
    void Place();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override { Place(); }
};
