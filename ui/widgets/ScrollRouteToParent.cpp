/*
 * Decides at the start of a drag whether it belongs to this view or to its ancestors, and holds to
 * that until the drag ends. OnBeginDrag stores the choice in routeToParent; OnDrag and OnEndDrag
 * follow it.
 */
#include "ui/widgets/ScrollRouteToParent.hpp"

#include <cmath>

template <class Handler, class Call>
void ScrollRouteToParent::DoForParents(Call call)
{
    for (engine::SceneObject* o = GetObject().Parent(); o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            if (auto* handler = dynamic_cast<Handler*>(component.get())) call(*handler);
        }
    }
}

void ScrollRouteToParent::OnInitializePotentialDrag(const engine::PointerEventData& e)
{
    // Both sides get this notice, since the drag's axis is judged only in OnBeginDrag.
    DoForParents<engine::IInitializePotentialDragHandler>([&](auto& h) { h.OnInitializePotentialDrag(e); });
    engine::ScrollView::OnInitializePotentialDrag(e);
}

void ScrollRouteToParent::OnBeginDrag(const engine::PointerEventData& e)
{
    const float dx = std::abs(e.delta.x);
    const float dy = std::abs(e.delta.y);
    // For a view that scrolls only vertically, a delta of (8, 3) goes to the ancestors and (3, 8)
    // stays. A tie such as (5, 5) also stays, as both comparisons are strict.
    if ((!horizontal && dx > dy) || (!vertical && dx < dy)) {
        routeToParent = true;
        DoForParents<engine::IBeginDragHandler>([&](auto& h) { h.OnBeginDrag(e); });
    } else {
        routeToParent = false;
        engine::ScrollView::OnBeginDrag(e);
    }
}

void ScrollRouteToParent::OnDrag(const engine::PointerEventData& e)
{
    if (routeToParent) DoForParents<engine::IDragHandler>([&](auto& h) { h.OnDrag(e); });
    else engine::ScrollView::OnDrag(e);
}

void ScrollRouteToParent::OnEndDrag(const engine::PointerEventData& e)
{
    if (routeToParent) DoForParents<engine::IEndDragHandler>([&](auto& h) { h.OnEndDrag(e); });
    else engine::ScrollView::OnEndDrag(e);
    routeToParent = false;
}
