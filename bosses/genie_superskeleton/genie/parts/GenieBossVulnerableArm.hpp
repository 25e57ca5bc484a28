#pragma once
// The two-arm rooms' vulnerable arm: it takes the room's damage, and the hit that uses the room's
// damage up drops the cage key from it and sinks it with the defeat variant of its disappearing.
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "engine/core/Object.hpp"

class Animated;

namespace Enemies::Genie_Boss {

class GenieBoss;

class GenieBossVulnerableArm : public engine::Component {
public:
    static constexpr int kIdleAltPercent = 33;

    // Links set in the template.
    engine::SceneObject* keySpawnPoint = nullptr;
    engine::SceneObject* centrePivot = nullptr;
    Animated* animated = nullptr;

    GenieBoss* genieBoss = nullptr;

    void Bind(GenieBossPart& part);
    void OnInit(GenieBoss* boss);
    void OnStartDisappear();
    void OnHurt(GenieBossPart::PartTakeHitData&) {}
    void OnDamageDealt();
    engine::SceneObject* CentrePivot() const { return centrePivot; }

private:
    bool RoomIsFinished() const;
};

} // namespace Enemies::Genie_Boss
