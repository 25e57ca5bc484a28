#pragma once
// A zone in which the hero is drawn on another layer or order (walking behind scenery). Entered only
// while falling or standing; the hero keeps the zone's sorting until it has left every zone.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/OverlappingRequest.hpp"

namespace engine {
class Collider;
}
class PlayerSortingLink;

class SwapQZLayer : public engine::Component {
public:
    static constexpr float kSideReach = 10.0f;   // world units past either end that still count

    // Bound to the stay and exit events of the zone's trigger relay.
    void OnPlayerStayInTrigger(engine::Collider& col);
    void OnPlayerExitTrigger(engine::Collider& col);

    engine::Vec2 LeftExtent() const;
    engine::Vec2 RightExtent() const;

    std::string sortingLayerName = "Default";
    int sortingOrder = -1;
    engine::Handle<engine::SceneObject> heightThreshold;
    int width = 0;
    engine::Handle<engine::SceneObject> heightThreshold2;
    int sortingOrder2 = -1;
    bool isEnabled = false;

    // Hero sorting instance -> zone colliders it is inside (shared by all zones).
    static inline std::map<uint64_t, std::set<uint64_t>> storedColliderInstances;
    static inline OverlappingRequest numEnabled;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Untrack(PlayerSortingLink& sorting, engine::Collider& col);
};
