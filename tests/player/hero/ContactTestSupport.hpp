#pragma once
// A damage source for the contact tests and a fixture that restores the run's health.
#include "GroundTestSupport.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "player/hero/links/IDamageSource.hpp"
#include "player/hero/sensing/SpikeCollisions.hpp"
#include "stage/StageController.hpp"

namespace herotest {

class TestDamage : public IDamageSource {
public:
    int points = 1;
    bool spike = false, spikeDetection = false, ice = false, electrocutes = false;
    int playerEvents = 0;

    int DamagePoints() const override { return points; }
    bool IsSpike() const override { return spike; }
    bool UseSpikeDetection() const override { return spikeDetection; }
    bool IsIce() const override { return ice; }
    bool Electrocutes() const override { return electrocutes; }
    void RaisePlayerEvent(Player&) override { ++playerEvents; }
};

class ContactTest : public GroundTest {
protected:
    // A full bar without a health bar; hits cost health off the hub only.
    static constexpr int kHealth = StageController::kStartHealth;
    ContactTest()
    {
        StageController::Stage = 1;
        StageController::SetHealth(kHealth);
    }
    ~ContactTest() override
    {
        StageController::Stage = 0;
        StageController::SetHealth(StageController::kStartHealth);
    }

    static int Lost() { return kHealth - StageController::Health(); }

    // A landed hit leaves the hero hurt and invincible, which swallows the next one: end both between cases.
    static void Recover(Player& p)
    {
        p.EndOfInvincibility();
        if (p.IsHurt()) p.PlayAnimation(Player::IDLE, true);
    }

    // The hero's collider of that shape (its first foot circle or its body box).
    engine::Collider* HeroCollider(Player& p, engine::ColliderShape shape)
    {
        for (engine::Collider* c : p.Colliders()->GetComponentsInChildren<engine::Collider>()) {
            if (c->Shape() == shape) return c;
        }
        return nullptr;
    }

    // A collision record as the physics step would hand it to the hero.
    engine::Collision Touch(Player& p, engine::SceneObject& other, engine::ColliderShape own = engine::ColliderShape::BOX)
    {
        engine::Collision c;
        c.object = &other;
        c.collider = other.GetComponent<engine::Collider>();
        c.ownCollider = HeroCollider(p, own);
        c.ownRigidbody = p.Body();
        c.contactCount = 1;
        c.contacts[0].point = p.Position();
        return c;
    }
};

} // namespace herotest
