#pragma once
// A pooled water spark that skates along the floor: the sponge glubb's landing throws two, the aqua
// mole boss its own. It speeds up toward TargetSpeed in Direction, its collider off for a while, and
// goes back to its pool once it has run its course or left the view.
#include "engine/core/Object.hpp"

namespace engine {
class Collider;
class Rigidbody;
}

class AMKPirrouetteSparks : public engine::Component {
public:
    float TargetSpeed = 95.0f;      // units per second
    int Direction = 1;              // +1 right, -1 left
    int InactiveColliderTimer = 0;  // steps with the collider off
    int m_LifeSteps = 90;

    engine::Rigidbody* m_Body = nullptr;
    engine::Collider* m_Col = nullptr;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    int m_Age = 0;
};
