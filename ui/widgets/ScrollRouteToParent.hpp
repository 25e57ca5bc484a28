#pragma once
// A scroll view that hands drags along the axis it does not scroll to its ancestors, so a vertical
// list can sit inside a horizontal pager.
#include "engine/ui/ScrollView.hpp"

class ScrollRouteToParent : public engine::ScrollView {
public:
    bool routeToParent = false;   // the current drag belongs to the ancestors

    void OnInitializePotentialDrag(const engine::PointerEventData& e) override;
    void OnBeginDrag(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnEndDrag(const engine::PointerEventData& e) override;

private:
    // Every ancestor from the parent up to the root; on each, every component taking the notice,
    // in the ancestor's component order.
    template <class Handler, class Call>
    void DoForParents(Call call);
};
