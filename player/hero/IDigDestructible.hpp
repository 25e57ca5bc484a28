#pragma once
// What the digging service and the hero's swing need of a hittable object that may behave like
// dirt. The enemy framework's destructible fills it in; until then DigDestructibleStandIn does.
namespace engine {
class SceneObject;
}
class Player;

class IDigDestructible {
public:
    virtual ~IDigDestructible() = default;
    // Dug like dirt: every dig over it triggers it.
    virtual bool DirtBehaviour() const = 0;
    virtual bool Boppable() const = 0;
    // Who hit it last (none when not the hero).
    virtual void SetPlayer(Player* player) = 0;
    // The hit of a dig; fires at most once per fixed step.
    virtual void TriggerEventForDirtBehaviour(Player* player, engine::SceneObject* digObject) = 0;
};
