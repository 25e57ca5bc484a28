#pragma once
// The row of flames under the enchantress's head: touching it reports the hero to the body. A hero
// who cannot be touched through colliders (invincible) is tested by hand against the flames' top.
#include "engine/core/Object.hpp"

class Enchantress;
namespace engine {
class BoxCollider;
class Collider;
}

class EnchantressFlames : public engine::Component {
public:
    engine::Handle<Enchantress> enchantress;
    engine::Handle<engine::BoxCollider> trigger;

    void ProcessCollision(engine::Collider& collision);
    // World y of the flames' top edge.
    float Top() const;

protected:
    void OnFixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override { ProcessCollision(other); }
};
