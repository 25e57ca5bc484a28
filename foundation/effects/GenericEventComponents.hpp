#pragma once
// Small glue components that level designers put on objects to connect engine events to behaviour.
#include <memory>

#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"

#include <string>

namespace engine {
class Collider;
class Rigidbody;
struct PhysicsMaterial;
class UiAnimator;
} // namespace engine

class Animated;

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

// Restarts the animator's current state from its start whenever the object is enabled.
class PlayOnEnable : public engine::Component {
public:
    engine::Handle<engine::UiAnimator> animator;   // the object's own when not set

protected:
    void OnEnable() override;
};

// Holds (freeze) or switches off the animator while the object is disabled.
class StopOnDisable : public engine::Component {
public:
    bool freeze = false;
    engine::Handle<engine::UiAnimator> animator;   // the object's own when not set

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Plays an animation, a trigger, a sound and a pooled particle when the hero strikes the object.
class PlayAnimOnPlayerHit : public engine::Component {
public:
    // What the hit pipeline reports of one hit.
    struct HitInfo {
        bool byPlayer = false;   // the hero struck it
        bool bopped = false;     // a bounce on top
    };

    std::string particleName;            // pool entry; empty: none
    float particleRange = 16.0f;
    engine::Handle<engine::SceneObject> particleOrigin;
    std::string sfxName;                 // sound key; empty: none
    engine::Handle<Animated> animated;
    std::string animName = "hit";
    engine::Handle<engine::UiAnimator> animator;
    std::string triggerName = "hit";

    void OnHitByPlayer(const HitInfo& hit);
};

// In the magic landfill, decorations standing in a portal switch themselves off.
class DeactivateInPortal : public engine::Component {
public:
    void CheckInPortal();

protected:
    void OnAwake() override { CheckInPortal(); }
    void OnEnable() override { CheckInPortal(); }
};
