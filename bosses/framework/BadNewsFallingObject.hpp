#pragma once
// What drops on the boss when the hero carries the bad-news start item: it strikes the boss once
// for 3 health, shows stun stars over it and spins and bounces away off the screen.
#include <string_view>

#include "bosses/framework/BossId.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"

class BossRoomEvents;

class BadNewsFallingObject : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "bad news falling object";
    static constexpr float kDamage = 3.0f;
    static constexpr float kSpinDegreesPerSecond = 45.0f;

    // The pool row of the stars over a struck boss and their offset from the boss's centre; for the
    // black zirove the x is the boss's own (absolute: true), its centre offset ignored.
    struct Stars {
        std::string_view pooled;
        engine::Vec2 offset;
        bool ownX = false;
    };
    static Stars StarsFor(BossId::BOSS boss);
    static void RegisterTemplate();

    engine::Handle<engine::Rigidbody> body;
    engine::Handle<RemoveOutOfScreen> removeOutOfScreen;
    engine::Handle<engine::SceneObject> sprite;
    bool hasHitBoss = false;
    float targetRotation = 0.0f;
    float currentRotation = 0.0f;
    bool left = false;
    engine::Handle<BossRoomEvents> bossRoomEvents;

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
};
