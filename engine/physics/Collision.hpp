#pragma once
// What a collision notice carries, seen from the component's own side.
#include "engine/core/Math.hpp"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec2 point;              // world units
    Vec2 normal;             // from the other collider towards the own one
    float separation = 0.0f; // negative while overlapping
};

struct Collision {
    static constexpr int kMaxContacts = 2;

    Collider* collider = nullptr;        // the other collider
    Collider* ownCollider = nullptr;     // which of our colliders touched
    SceneObject* object = nullptr;       // the other collider's object
    Rigidbody* rigidbody = nullptr;      // the other collider's body (null for a plain static collider)
    Rigidbody* ownRigidbody = nullptr;
    Vec2 relativeVelocity;               // other body's velocity minus ours, world units per second
    int contactCount = 0;                // 0 on exit
    ContactPoint contacts[kMaxContacts];

    const ContactPoint& GetContact(int i) const { return contacts[i < 0 ? 0 : (i >= kMaxContacts ? kMaxContacts - 1 : i)]; }
};

} // namespace engine
