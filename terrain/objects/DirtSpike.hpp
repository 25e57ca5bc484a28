#pragma once
// The spikes on a border piece of spiky dirt, switched by the stage's spiky-dirt cycle: rest,
// warning, out (harmful unless it came out off screen), in.
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class Collider;
}
class Animated;

class DirtSpike : public engine::Component {
public:
    static constexpr int kColliderOffStep = 1;   // steps into "spike in"
    static constexpr int kColliderOnStep = 7;    // steps into "spike out"
    static constexpr float kOffscreenMargin = -4.0f;

    void Trigger();
    void Retract();
    void Reset();
    void Warning(bool fast);
    // Out at once, harmful (a piece made while the spikes are out).
    void TriggerNow();

    Animated* m_Anim = nullptr;
    engine::Collider* m_Collider = nullptr;

protected:
    void OnStart() override;
};
