#pragma once
// Four opaque border pieces on the transition canvas that cover whatever lies outside the game view:
// the bars of a letterboxed screen and the margin a viewport scale below 1 leaves.
#include "engine/core/Object.hpp"

namespace engine {
class Canvas;
}

class ScaleScreenBorders : public engine::Component {
public:
    void UpdateBorders();
    void Reposition();
    bool ShouldBordersBeVisible() const;
    float BorderWidth() const { return m_BorderWidth; }
    void SetBorderWidth(float w) { m_BorderWidth = w; }

    engine::Handle<engine::Canvas> m_Canvas;
    engine::Handle<engine::SceneObject> m_Top;
    engine::Handle<engine::SceneObject> m_Bottom;
    engine::Handle<engine::SceneObject> m_Left;
    engine::Handle<engine::SceneObject> m_Right;

private:
    float m_BorderWidth = 0.0f;
};
