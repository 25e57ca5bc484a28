#pragma once
// The screen-space layer drawn after the world. UI code registers a canvas layer with the render
// system and, each frame, submits textured quads and triangles in screen pixels (origin bottom-left).
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

struct CanvasVertex {
    Vec2 position;   // screen pixels, origin bottom-left
    Vec2 uv;         // v up
    Color color = Color::White();
};

class CanvasPainter {
public:
    // Screen size in pixels of the target being drawn.
    Vec2 ScreenSize() const { return m_ScreenSize; }
    // Screen pixels per canvas unit of what is drawn next (materials in local units read it).
    float UnitScale() const { return m_UnitScale; }
    void SetUnitScale(float pixelsPerUnit) { m_UnitScale = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f; }
    // texture may be null (a solid colour); material null means the default sprite material.
    void DrawQuad(const TexturePtr& texture, Rect screenRect, Rect uvRect, Color color,
                  const MaterialPtr& material = nullptr);
    void DrawTriangles(const TexturePtr& texture, const std::vector<CanvasVertex>& vertices,
                       const std::vector<uint32_t>& indices, const MaterialPtr& material = nullptr);
    // The same, taking the vertices and indices over instead of copying them.
    void DrawTriangles(const TexturePtr& texture, std::vector<CanvasVertex>&& vertices, std::vector<uint32_t>&& indices,
                       const MaterialPtr& material = nullptr);
    // Clip rectangles (screen pixels) nest: each push intersects with the current one.
    void PushClip(Rect screenRect);
    void PopClip();

    struct Item {
        TexturePtr texture;
        MaterialPtr material;
        std::vector<CanvasVertex> vertices;
        std::vector<uint32_t> indices;
        bool hasClip = false;
        Rect clip;
        float unitScale = 1.0f;
    };
    // Internals read by the render system.
    std::vector<Item>& Items() { return m_Items; }
    void Reset(Vec2 screenSize);

private:
    Vec2 m_ScreenSize;
    float m_UnitScale = 1.0f;
    std::vector<Item> m_Items;
    std::vector<Rect> m_Clips;
};

class ICanvasLayer {
public:
    virtual ~ICanvasLayer() = default;
    // Lower orders draw first (below). Remove a layer from the render system before it is destroyed.
    virtual int CanvasOrder() const { return 0; }
    virtual void DrawCanvas(CanvasPainter& painter) = 0;
    // A frame not drawn (headless): what DrawCanvas would have left behind (its layout), without painting.
    virtual void LayOutCanvas(Vec2 /*screenSize*/) {}
};

} // namespace engine
