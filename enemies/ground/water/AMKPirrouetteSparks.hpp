#pragma once
// A pooled water spark that skids along the floor away from where it was dropped, squashing and
// stretching, and goes back to its pool once it is well off screen: the sponge glubb's landing
// throws two, the aqua mole boss its own.
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class Collider;
class Rigidbody;
}

class AMKPirrouetteSparks : public engine::Component {
public:
    static constexpr std::string_view WATER_EVAPORATE_PARTICLE = "water evaporate";
    static constexpr float kLaunchSpeed = 300.0f;   // units per second, the first push in its direction
    static constexpr float kBlend = 0.1f;           // of the gap to the cruising speed closed each step
    static constexpr float kSquishRate = 1.3f;      // radians of the squash wave per step
    static constexpr float kSquishFade = 0.06f;
    static constexpr int kEvaporateEvery = 10;
    static constexpr float kEvaporateAhead = 4.0f;

    engine::Rigidbody* m_Body = nullptr;
    int m_Direction = 1;                // -1 left, +1 right
    int m_Timer = 0;                    // steps since the direction was set
    int m_InactiveColliderTimer = 0;    // the collider stays off until m_Timer passes it
    float m_SquishScale = 0.0f;
    engine::Collider* m_Col = nullptr;  // found on first use when not given
    float m_DestroyOffscreenDist = 32.0f;
    float TargetSpeed = 95.0f;          // cruising speed, units per second

    // Sets off in direction d (-1 or +1) at the launch speed, squashed fully, its count restarted.
    void SetDirection(int d);
    void SetInactiveColliderTimer(int steps);
    engine::Collider* Col();

protected:
    void OnFixedUpdate() override;

private:
    void UpdateCollider();
};
