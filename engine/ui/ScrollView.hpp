#pragma once
// A scroll view: a content box moved inside a viewport by drags, along the axes switched on, with
// the content kept inside the viewport and a coasting speed after a release. Its four drag notices
// are virtual so that a game view can hand some drags elsewhere.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

class RectTransform;

class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;   // the view's own box when unset
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;   // share of the speed left after one second

    bool IsDragging() const { return m_Dragging; }
    Vec2 Velocity() const { return m_Velocity; }
    void SetVelocity(Vec2 v) { m_Velocity = v; }
    // Ends the coasting at once.
    void StopMovement() { m_Velocity = {}; }

    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

    // One rendered frame of coasting over the given real seconds.
    void StepCoast(float deltaSeconds);

protected:
    void OnUpdate() override;

private:
    Vec2 Clamped(Vec2 position) const;

    bool m_Dragging = false;
    Vec2 m_Velocity;
    Vec2 m_LastDragPosition;
    Vec2 m_LastFrameDrag;
};

} // namespace engine
