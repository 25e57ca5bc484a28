#pragma once
// What a familiar can fly to: enemies, pickups, dirt piles, money bags, characters, seats and skulls.
// The answers are each object's own; the familiars only aim, draw themselves in front of or behind it,
// and tell it when they choose it, reach it and let go of it.
//
// Objects that are not found by a physics query or the enemy list offer themselves through one of
// four stage-wide registries while they are enabled: a query raises the registry with an empty list
// and each subscriber appends itself.
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}

class IFamiliarTarget {
public:
    virtual ~IFamiliarTarget() = default;
    // familiarType is the familiar's kind number; familiarFacing is +1 right, -1 left.
    virtual engine::Vec3 GetOffsetForFamiliar(int familiarType, int familiarFacing) const = 0;
    virtual engine::SceneObject* FamiliarGetTransform() const = 0;
    virtual std::string FamiliarGetSortingLayerName() const = 0;
    virtual int FamiliarGetSortingOrder() const = 0;
    virtual int FamiliarGetFacing() const = 0;
    virtual bool FamiliarCanTarget(bool isAttack) const = 0;
    virtual engine::SceneObject* FamiliarGetRideTransform() const { return nullptr; }
    virtual void OnFamiliarStartTarget() {}
    virtual void OnFamiliarReachTarget() {}
    virtual void OnFamiliarStopTarget() {}
};

namespace FamiliarTargets {
using TargetList = std::vector<IFamiliarTarget*>;
using Registry = engine::Event<TargetList&>;

// They live for the program run and start empty.
Registry& DirtPiles();
Registry& MoneyBags();
Registry& Skulls();
Registry& AmiiboSeats();

// A fresh list filled by the registry's subscribers (empty with none).
TargetList Query(Registry& registry);

// Subscribes a target to a registry while it is enabled: call Enable from OnEnable and Disable
// from OnDisable.
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Disable(); }
    void Enable(Registry& registry, IFamiliarTarget& target);
    void Disable();
    bool Active() const { return m_Registry != nullptr; }

private:
    Registry* m_Registry = nullptr;
    engine::EventToken m_Token = 0;
};
} // namespace FamiliarTargets
