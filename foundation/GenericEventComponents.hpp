#pragma once
// Small glue components that level designers put on objects to connect engine events to behaviour.
#include <memory>

#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Collider;
class Rigidbody;
struct PhysicsMaterial;
} // namespace engine

// Relays trigger contacts of the object's collider to event lists, with the other collider.
class TriggerEventRelay : public engine::Component {
public:
    engine::EventListOf<engine::Collider*> onEnter;
    engine::EventListOf<engine::Collider*> onStay;
    engine::EventListOf<engine::Collider*> onExit;

    void OnTriggerEnter(engine::Collider& other) override { onEnter.Invoke(&other); }
    void OnTriggerStay(engine::Collider& other) override { onStay.Invoke(&other); }
    void OnTriggerExit(engine::Collider& other) override { onExit.Invoke(&other); }
};

// Hides a sprite that only marks the object while authoring.
class DisableSpriteWhenAppPlaying : public engine::Component {
protected:
    void OnAwake() override;
};

// Takes the bouncy material off a slow body so that a resting bouncy object does not jitter.
class StopShakeOnBouncy : public engine::Component {
public:
    float m_Threshold = 7.0f;   // world units per second
    engine::Handle<engine::Collider> m_Col;
    engine::Handle<engine::Rigidbody> m_Body;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    std::shared_ptr<engine::PhysicsMaterial> m_PhysicsMaterialStore;
};
