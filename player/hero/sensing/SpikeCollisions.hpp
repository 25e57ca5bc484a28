#pragma once
// Spike tiles are solid: a spike-detection damage source hurts only when the hero meets its pointed
// face and nothing else touched in the same step shields it. The contact handler feeds this during
// the physics callbacks; the decision is made at the start of the next fixed step.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Collider;
struct Collision;
}
class IDamageSource;
class Player;
class PlayerInput;

class SpikeCollisions : public engine::Component {
public:
    // The side of the hero that meets the spike's points.
    enum class SPIKE_DIR : int32_t { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3 };
    static constexpr float kSpikeHalfCell = 8.0f;

    engine::Handle<engine::SceneObject> spikeObject;
    engine::Handle<IDamageSource> spikeDoDamage;
    bool hasHitSpikes = false;
    std::vector<engine::Handle<engine::Collider>> nonSpikeColliders;
    SPIKE_DIR spikeDir = SPIKE_DIR::TOP;
    float spikeTop = 0.0f, spikeBottom = 0.0f, spikeLeft = 0.0f, spikeRight = 0.0f;

    // Whether the hero meets the spike's pointed face; also records the side and the spike's box.
    bool CheckSpikeCollisionEdge(const engine::Collision& spikeCol, engine::Vec2 posLast, const PlayerInput* input);
    void RegisterSpikeCollision(engine::SceneObject& go, IDamageSource& doDamage);
    // Start of the hero's fixed step: hurts when nothing shields the hero, then forgets the step.
    void ProcessSpikeCollisions(Player& player);
};
