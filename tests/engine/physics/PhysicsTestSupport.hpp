/*
 * Records the physics callbacks an object receives and builds simple box objects for tests. A
 * callback is copied into a Notice, appended to the recorder's log and then handed to an optional
 * hook, so a test can check it later or act on it at once. The fixture resets the layer table
 * around a test and creates its objects in the world inherited from WorldTest.
 */
#pragma once
// Shared helpers of the physics tests: a notice recorder and scene builders.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine::test {

// Trigger notices leave own, ownCollider, contacts, normal and point at their defaults. The
// collider pointers are borrowed, while the names are copies that outlive the colliders.
struct Notice {
    std::string kind;    // "TriggerEnter", "CollisionStay", ...
    std::string other;   // the other collider's object
    std::string own;     // own collider's object (collisions)
    uint64_t step = 0;
    int contacts = 0;
    Vec2 normal;
    Vec2 point;
    const Collider* ownCollider = nullptr;
    const Collider* otherCollider = nullptr;
};

class Recorder : public Component {
public:
    std::vector<Notice> log;
    // Runs inside the physics callback; left empty, notices are only logged.
    std::function<void(const Notice&)> react;

    int Count(const std::string& kind) const
    {
        int n = 0;
        for (const Notice& x : log) n += x.kind == kind;
        return n;
    }
    // Returns null if no such notice was logged. The pointer goes into log, so the next notice may
    // invalidate it.
    const Notice* First(const std::string& kind) const
    {
        for (const Notice& x : log) {
            if (x.kind == kind) return &x;
        }
        return nullptr;
    }

    void OnTriggerEnter(Collider& o) override { Add("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { Add("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { Add("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }

private:
    void Add(const char* kind, Collider& o)
    {
        Notice n;
        n.kind = kind;
        n.other = o.Name();
        n.otherCollider = &o;
        n.step = Time::FixedStepCount();
        Push(n);
    }
    void Add(const char* kind, const Collision& c)
    {
        Notice n;
        n.kind = kind;
        n.other = c.collider ? c.collider->Name() : "?";
        n.own = c.ownCollider ? c.ownCollider->Name() : "?";
        n.ownCollider = c.ownCollider;
        n.otherCollider = c.collider;
        n.step = Time::FixedStepCount();
        n.contacts = c.contactCount;
        // With no contacts, contacts[0] is not read and normal and point keep their defaults.
        if (c.contactCount > 0) {
            n.normal = c.contacts[0].normal;
            n.point = c.contacts[0].point;
        }
        Push(n);
    }
    void Push(const Notice& n)
    {
        // Logged before react runs, so the hook already finds this notice in log.
        log.push_back(n);
        if (react) react(n);
    }
};

class PhysicsTest : public WorldTest {
protected:
    // Layers is reached through static calls, so a change made by one test would otherwise carry
    // over to the next.
    void SetUp() override { Layers::ResetToDefaults(); }
    void TearDown() override { Layers::ResetToDefaults(); }

    Physics& physics() { return Physics::Of(world); }

    // No Rigidbody is added. Size is the full extent: 16 wide at x 0 covers -8 to 8.
    BoxCollider& StaticBox(const std::string& name, Vec2 pos, Vec2 size, int layer = 0)
    {
        SceneObject& o = world.CreateObject(name);
        o.SetLayer(layer);
        o.SetPosition(pos);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }

    Rigidbody& DynamicBox(const std::string& name, Vec2 pos, Vec2 size, float gravityScale = 1.0f, int layer = 0)
    {
        SceneObject& o = world.CreateObject(name);
        o.SetLayer(layer);
        o.SetPosition(pos);
        o.AddComponent<BoxCollider>().SetSize(size);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetGravityScale(gravityScale);
        return rb;
    }
};

} // namespace engine::test
