#pragma once
// A polyline of world-space points (or points local to the object), drawn as a strip of the given
// width and colour, with mitred joins. Untextured unless the material sets "_MainTex".
#include <array>
#include <vector>

#include "engine/render/Renderer.hpp"

namespace engine {

class LineRenderer : public Renderer {
public:
    LineRenderer() : Renderer(RendererKind::LINE) {}

    const std::vector<Vec2>& Points() const { return m_Points; }
    void SetPoints(std::vector<Vec2> points) { m_Points = std::move(points); }
    // Width in world units (across the line).
    float Width() const { return m_Width; }
    void SetWidth(float width) { m_Width = width > 0.0f ? width : 0.0f; }
    Color GetColor() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    // True (the default): points are world positions; false: local to the object's transform.
    bool UseWorldSpace() const { return m_WorldSpace; }
    void SetUseWorldSpace(bool world) { m_WorldSpace = world; }
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }

    // The strip as quads (4 corners each: two at the segment's start, two at its end), world units.
    std::vector<std::array<Vec2, 4>> BuildQuads() const;
    Rect Bounds() const override;

private:
    std::vector<Vec2> m_Points;
    float m_Width = 1.0f;
    Color m_Color = Color::White();
    bool m_WorldSpace = true;
    bool m_Loop = false;
};

} // namespace engine
