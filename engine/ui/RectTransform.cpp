/*
 * Works out an element's box and its place on the canvas from anchors, pivot, size delta and
 * anchored position. LocalRect and CanvasFrame climb through the parents on each call, up to an
 * object with a Canvas, whose box is the canvas size. LocalRectIn and CanvasFrameIn take the
 * parent's values as arguments, so a caller that already has them is spared the climb.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/ui/Canvas.hpp"

namespace engine {

RectTransform& RectOf(SceneObject& object)
{
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRectTransform() const
{
    if (GetObject().GetComponent<Canvas>()) return nullptr;   // a canvas is the root of its elements
    // Ancestors without a RectTransform are passed over, so the parent box may come from further
    // up.
    for (SceneObject* p = GetObject().Parent(); p; p = p->Parent()) {
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    }
    return nullptr;
}

Rect RectTransform::ParentRect() const
{
    if (RectTransform* parent = ParentRectTransform()) return parent->LocalRect();
    return {};
}

Rect RectTransform::LocalRect() const
{
    if (const Canvas* canvas = GetObject().GetComponent<Canvas>()) {
        const Vec2 size = canvas->Size();
        return {0, 0, size.x, size.y};
    }
    return LocalRectIn(ParentRect());
}

Rect RectTransform::LocalRectIn(Rect pr) const
{
    // The anchors' share of the parent plus the delta: in a parent 200 wide, anchors 0.25 to 0.75
    // and delta 20 give 120, and pivot 0.5 puts x at -60.
    const float w = pr.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x;
    const float h = pr.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y;
    return {-m_Pivot.x * w, -m_Pivot.y * h, w, h};
}

RectTransform::Frame RectTransform::CanvasFrame() const
{
    if (GetObject().GetComponent<Canvas>()) return {};
    if (RectTransform* p = ParentRectTransform()) return CanvasFrameIn(p->CanvasFrame(), p->LocalRect());
    return CanvasFrameIn({}, {});
}

RectTransform::Frame RectTransform::CanvasFrameIn(const Frame& parent, Rect pr) const
{
    const Vec2 aMin{pr.x + pr.width * m_AnchorMin.x, pr.y + pr.height * m_AnchorMin.y};
    const Vec2 aMax{pr.x + pr.width * m_AnchorMax.x, pr.y + pr.height * m_AnchorMax.y};
    // The pivot sits between the anchor points in its own proportion, then shifts by the anchored
    // position, all in the parent's local space.
    const Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * m_Pivot.x + m_AnchoredPosition.x,
                        aMin.y + (aMax.y - aMin.y) * m_Pivot.y + m_AnchoredPosition.y};
    const Vec3 s = GetObject().LocalScale();
    Frame f;
    f.origin = parent.Apply(pivotPos);
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    return f;
}

Rect RectTransform::MapRect(const Frame& f, Rect r)
{
    Vec2 a = f.Apply(r.Min());
    Vec2 b = f.Apply(r.Max());
    // A negative scale swaps the corners; ordering them keeps width and height from going
    // negative.
    if (a.x > b.x) std::swap(a.x, b.x);
    if (a.y > b.y) std::swap(a.y, b.y);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

Rect RectTransform::CanvasRect() const { return MapRect(CanvasFrame(), LocalRect()); }

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size)
{
    const Rect pr = ParentRect();
    // Solves LocalRectIn for the delta: size 120 in that 200 wide parent stores 120 - 100 = 20.
    if (axis == 0) m_SizeDelta.x = size - pr.width * (m_AnchorMax.x - m_AnchorMin.x);
    else m_SizeDelta.y = size - pr.height * (m_AnchorMax.y - m_AnchorMin.y);
}

Vec2 RectTransform::OffsetMin() const
{
    return {m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x, m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y};
}

Vec2 RectTransform::OffsetMax() const
{
    return {m_AnchoredPosition.x + m_SizeDelta.x * (1.0f - m_Pivot.x), m_AnchoredPosition.y + m_SizeDelta.y * (1.0f - m_Pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v)
{
    const Vec2 offset = v - OffsetMin();
    // Moves the lower-left corner while the upper-right stays: with pivot 0.5, delta 100 and
    // position 0, changing OffsetMin.x from -50 to -30 gives delta 80 and position 10, so
    // OffsetMax.x is still 50.
    m_SizeDelta -= offset;
    m_AnchoredPosition += Vec2{offset.x * (1.0f - m_Pivot.x), offset.y * (1.0f - m_Pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 v)
{
    const Vec2 offset = v - OffsetMax();
    // Here the lower-left corner stays, so the position moves by the pivot's share of the growth.
    m_SizeDelta += offset;
    m_AnchoredPosition += Vec2{offset.x * m_Pivot.x, offset.y * m_Pivot.y};
}

void RectTransform::Stretch()
{
    m_AnchorMin = {0, 0};
    m_AnchorMax = {1, 1};
    m_SizeDelta = {0, 0};
    m_AnchoredPosition = {0, 0};
}

} // namespace engine
