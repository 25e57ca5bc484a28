/*
 * Gives a hero the zone's sorting while its reference point is within bounds, driven by the
 * trigger's stay and exit calls. All zones share one map from hero to colliders: a stay call adds
 * to it, while an exit, or a stay out of bounds, removes through Untrack, which resets the sorting
 * once that hero has no collider left.
 */
#include "foundation/effects/sprites/SwapQZLayer.hpp"

#include "engine/physics/Collider.hpp"
#include "foundation/links/HeroLink.hpp"

void SwapQZLayer::OnEnable()
{
    // The flag keeps requests and unrequests paired, so a zone counts once in numEnabled.
    if (isEnabled) return;
    isEnabled = true;
    numEnabled.Request();
}

void SwapQZLayer::OnDisable()
{
    if (!isEnabled) return;
    isEnabled = false;
    numEnabled.Unrequest();
    // The shared map may still serve other zones, so only the last one to go clears it.
    if (numEnabled.IsRequested()) return;
    if (IStageLink* stage = StageLink::Current()) {
        if (IHeroLink* hero = stage->Hero(0)) {
            if (PlayerSortingLink* sorting = hero->Sorting()) sorting->SetMatchLandingDustToSortingLayer(false);
        }
    }
    storedColliderInstances.clear();
}

engine::Vec2 SwapQZLayer::LeftExtent() const
{
    engine::Vec2 p = heightThreshold ? heightThreshold->Position2D() : GetObject().Position2D();
    return {p.x - static_cast<float>(width) / 2.0f, p.y};
}

engine::Vec2 SwapQZLayer::RightExtent() const
{
    engine::Vec2 p = heightThreshold ? heightThreshold->Position2D() : GetObject().Position2D();
    return {p.x + static_cast<float>(width) / 2.0f, p.y};
}

void SwapQZLayer::Untrack(PlayerSortingLink& sorting, engine::Collider& col)
{
    auto it = storedColliderInstances.find(sorting.InstanceId());
    if (it != storedColliderInstances.end()) {
        it->second.erase(col.InstanceId());
        // The key's presence alone means tracked, so an empty set must not stay behind.
        if (it->second.empty()) storedColliderInstances.erase(it);
    }
    if (!storedColliderInstances.contains(sorting.InstanceId())) {
        sorting.ResetSortingLayer(true);
        sorting.SetMatchLandingDustToSortingLayer(false);
    }
}

void SwapQZLayer::OnPlayerStayInTrigger(engine::Collider& col)
{
    PlayerSortingLink* sorting = col.GetObject().GetComponentInParent<PlayerSortingLink>();
    if (!sorting) return;
    const engine::Vec2 p = sorting->GetRefPosition();
    const float thresholdY = heightThreshold ? heightThreshold->Position().y : GetObject().Position().y;
    // Width 40 centred on x 100 has ends 80 and 120, so x from 70 to 130 counts.
    const bool out = p.y < thresholdY || p.x > RightExtent().x + kSideReach || p.x < LeftExtent().x - kSideReach;
    const bool tracked = storedColliderInstances.contains(sorting->InstanceId());
    // Rising bars only a new entry; a hero already tracked can jump without losing the sorting.
    const bool refused = !tracked && sorting->GetRefVelocity().y > 0.0f;
    if (out || refused) {
        Untrack(*sorting, col);
        return;
    }
    if (StageLink::StageNumber() == 0) sorting->SetMatchLandingDustToSortingLayer(true);
    storedColliderInstances[sorting->InstanceId()].insert(col.InstanceId());
    int order = sortingOrder;
    if (heightThreshold2 && p.y > heightThreshold2->Position().y) order = sortingOrder2;
    sorting->SetSortingLayer(sortingLayerName, order, true);
}

void SwapQZLayer::OnPlayerExitTrigger(engine::Collider& col)
{
    PlayerSortingLink* sorting = col.GetObject().GetComponentInParent<PlayerSortingLink>(true);
    if (!sorting) return;
    Untrack(*sorting, col);
}
