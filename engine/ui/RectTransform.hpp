#pragma once
// The box of a UI element inside its parent's box: anchors, pivot, anchored position and size delta,
// as canvas layout works. Canvas units have their origin at the canvas's bottom-left, y up.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {

class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return m_AnchorMin; }
    Vec2 AnchorMax() const { return m_AnchorMax; }
    Vec2 Pivot() const { return m_Pivot; }
    Vec2 AnchoredPosition() const { return m_AnchoredPosition; }
    Vec2 SizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(Vec2 v) { m_AnchorMin = v; }
    void SetAnchorMax(Vec2 v) { m_AnchorMax = v; }
    void SetAnchors(Vec2 min, Vec2 max) { m_AnchorMin = min; m_AnchorMax = max; }
    void SetPivot(Vec2 v) { m_Pivot = v; }
    void SetAnchoredPosition(Vec2 v) { m_AnchoredPosition = v; }
    void SetSizeDelta(Vec2 v) { m_SizeDelta = v; }
    // Size along one axis with the anchors as they are (0 = x, 1 = y).
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Corners relative to the anchor corners.
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The box in its own space: relative to the pivot, unscaled.
    Rect LocalRect() const;
    float Width() const { return LocalRect().width; }
    float Height() const { return LocalRect().height; }
    // The box of the parent element (a zero box at the origin for a root without a canvas).
    Rect ParentRect() const;
    RectTransform* ParentRectTransform() const;

    // Canvas-space mapping: canvas = origin + scale * local.
    struct Frame {
        Vec2 origin;
        Vec2 scale{1, 1};
        Vec2 Apply(Vec2 local) const { return {origin.x + scale.x * local.x, origin.y + scale.y * local.y}; }
    };
    Frame CanvasFrame() const;
    // The same two answers for an element that is no canvas root, from its parent element's frame
    // and box, for walks that go down the tree and already hold them.
    Frame CanvasFrameIn(const Frame& parentFrame, Rect parentRect) const;
    Rect LocalRectIn(Rect parentRect) const;
    // A local box mapped through a frame, as a box with positive sides.
    static Rect MapRect(const Frame& frame, Rect local);
    // The box in canvas units, and the pivot's canvas position.
    Rect CanvasRect() const;
    Vec2 CanvasPosition() const { return CanvasFrame().origin; }
    bool ContainsCanvasPoint(Vec2 canvasPoint) const { return CanvasRect().Contains(canvasPoint); }

    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();

private:
    Vec2 m_AnchorMin{0.5f, 0.5f};
    Vec2 m_AnchorMax{0.5f, 0.5f};
    Vec2 m_Pivot{0.5f, 0.5f};
    Vec2 m_AnchoredPosition;
    Vec2 m_SizeDelta{100.0f, 100.0f};
};

// The element's RectTransform, added when missing.
RectTransform& RectOf(SceneObject& object);

} // namespace engine
