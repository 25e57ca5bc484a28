/*
 * Moves a content box by writing its anchored position, from drag deltas while a drag lasts and
 * from a decaying velocity after the release. Both ways go through Clamped, which holds the box to
 * its limits and freezes an axis that is switched off. The dragging flag keeps coasting out during
 * a drag, and the last step actually made becomes the release speed.
 */
#include "engine/ui/ScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {
constexpr float kStopSpeed = 1.0f;   // canvas units per second below which coasting ends
} // namespace

void ScrollView::OnInitializePotentialDrag(const PointerEventData&) { m_Velocity = {}; }

void ScrollView::OnBeginDrag(const PointerEventData& e)
{
    m_Dragging = true;
    m_Velocity = {};
    m_LastDragPosition = e.position;
    m_LastFrameDrag = {};
}

void ScrollView::OnDrag(const PointerEventData& e)
{
    RectTransform* c = content.Get();
    if (!m_Dragging || !c) return;
    Vec2 move = e.delta;
    if (!horizontal) move.x = 0.0f;
    if (!vertical) move.y = 0.0f;
    const Vec2 before = c->AnchoredPosition();
    c->SetAnchoredPosition(Clamped({before.x + move.x, before.y + move.y}));
    const Vec2 after = c->AnchoredPosition();
    // Measured after clamping, so content held at an edge leaves no speed along that axis for the
    // release.
    m_LastFrameDrag = {after.x - before.x, after.y - before.y};
    m_LastDragPosition = e.position;
}

void ScrollView::OnEndDrag(const PointerEventData&)
{
    m_Dragging = false;
    const float dt = static_cast<float>(Time::UnscaledDeltaTime());
    // A last step of 5 units in a 0.02 s frame gives 250 units per second; a zero frame time gives
    // no speed.
    m_Velocity = inertia && dt > 0.0f ? Vec2{m_LastFrameDrag.x / dt, m_LastFrameDrag.y / dt} : Vec2{};
}

void ScrollView::OnUpdate() { StepCoast(static_cast<float>(Time::UnscaledDeltaTime())); }

void ScrollView::StepCoast(float deltaSeconds)
{
    RectTransform* c = content.Get();
    if (m_Dragging || !c || deltaSeconds <= 0.0f) return;
    if (std::abs(m_Velocity.x) < kStopSpeed && std::abs(m_Velocity.y) < kStopSpeed) {
        m_Velocity = {};
        return;
    }
    const Vec2 p = c->AnchoredPosition();
    const Vec2 next = Clamped({p.x + m_Velocity.x * deltaSeconds, p.y + m_Velocity.y * deltaSeconds});
    // Meeting an edge ends the movement along that axis.
    if (next.x != p.x + m_Velocity.x * deltaSeconds) m_Velocity.x = 0.0f;
    if (next.y != p.y + m_Velocity.y * deltaSeconds) m_Velocity.y = 0.0f;
    c->SetAnchoredPosition(next);
    // The power makes the decay independent of frame rate: at 0.135, two half-second steps keep
    // about 0.367 each, 0.135 together.
    const float keep = std::pow(decelerationRate, deltaSeconds);
    m_Velocity = {m_Velocity.x * keep, m_Velocity.y * keep};
}

Vec2 ScrollView::Clamped(Vec2 position) const
{
    RectTransform* c = content.Get();
    RectTransform* view = viewport.Get();
    if (!view) view = GetObject().GetComponent<RectTransform>();
    if (!c || !view) return position;
    // The content may move by as much as it is larger than the viewport, and no further.
    const float spareX = std::max(0.0f, c->Width() - view->Width());
    const float spareY = std::max(0.0f, c->Height() - view->Height());
    const Vec2 rest = c->AnchoredPosition();
    Vec2 out = position;
    // Content 300 wide in a view 200 wide may have x from -100 to 0; with 100 spare in height, y
    // runs from 0 to 100.
    out.x = horizontal ? std::clamp(position.x, -spareX, 0.0f) : rest.x;
    out.y = vertical ? std::clamp(position.y, 0.0f, spareY) : rest.y;
    return out;
}

} // namespace engine
