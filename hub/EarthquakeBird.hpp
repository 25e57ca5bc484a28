#pragma once
// A bird that bursts up out of the hub's trees when the ground shakes, and waits hidden again once
// it has flown off the screen.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;

class EarthquakeBird : public engine::Component {
public:
    void Fly();
    void Reset();
    bool IsFlying() const;

    Animated* animated = nullptr;
    engine::Vec3 vel;     // units per step
    engine::Vec3 start;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void TakeStart();
    bool m_HasStart = false;
};
