#pragma once
// The black zirove's fireball: it flies level at the hero, who can strike it back at the boss; he
// may bat it back again, each return a little faster.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
class SpriteRenderer;
} // namespace engine

struct BlackZiroveFireballValues {
    float firedSpeed = 100.0f;           // before any reflection
    float reflectSpeed = 100.0f;
    float reflectionSpeedMult = 0.1f;    // per reflection after the first
};

class BlackZiroveFireball : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_fireball";
    static constexpr std::string_view kSound = "black_zirove_fireball";
    enum class TARGET { BOSS = 0, PLAYER = 1 };

    // None when the template is missing (logged by the instantiation).
    static BlackZiroveFireball* Create(engine::Vec2 pos, bool goingRight, const BlackZiroveFireballValues& values);
    // The fireball a damage source belongs to (the source's object or one of its parents), or none.
    static BlackZiroveFireball* Of(engine::SceneObject* source);

    // A hit by the hero sends it at the boss in the hero's facing.
    void OnHit(bool byPlayer, bool playerFacingRight);
    // Turned round toward newTarget; nothing when it already flies at it.
    void Reflect(TARGET newTarget, bool goingRight);
    float Speed() const;
    bool IsGoingRight() const;
    TARGET Target() const { return target; }
    void SetTarget(TARGET t);
    void Step();

    // Editor-set.
    engine::Handle<engine::SceneObject> flipPivot;
    engine::Handle<engine::SceneObject> attackTriggerTargettingPlayer;
    engine::Handle<engine::SceneObject> attackTriggerTargettingBoss;
    engine::SpriteRenderer* spriteRenderer = nullptr;

    // Run time.
    engine::Handle<engine::Rigidbody> body;
    BlackZiroveFireballValues values;
    int numReflections = 0;

protected:
    void OnFixedUpdate() override { Step(); }

private:
    void Face(bool right);
    void UpdateVelocity();
    TARGET target = TARGET::PLAYER;
};
