#pragma once
// What the digging service and the hero's swing need of a hittable object that may behave like
// dirt, and of an enemy the swing strikes. The enemy framework fills them in; until then
// DigDestructibleStandIn stands for the destructible.
#include <string_view>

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
    // Struck by the swing, it keeps the swing's burst move from starting.
    virtual bool AffectsPlayerBurstMove() const { return false; }
    // A solid object dug like dirt that stays in place (a book the hero stands on): a downward
    // dig into it leaves the hero on top instead of moving him down through it.
    virtual bool KeepsDiggerOnTop() const { return false; }
    // The sound a bop off it plays when its hit raises no event (empty for none), and its volume.
    virtual std::string_view NoEventBopSound() const { return {}; }
    virtual float NoEventBopSoundVolume() const { return 0.7f; }
};

// What the hero's swing needs of an enemy it strikes. The enemy framework fills it in.
class IDigEnemy {
public:
    virtual ~IDigEnemy() = default;
    virtual float HalfWidth() const = 0;
    virtual bool IsGrub() const { return false; }
    virtual bool StopsPlayerDownwardsDigMoveWhenHittingEnemy() const { return false; }
    virtual bool PushPlayerWhenHit() const { return false; }
    virtual bool AllowPlayerDigMoveWhenBeingHit() const { return true; }
    virtual void SetLongKnockBack() {}
};
