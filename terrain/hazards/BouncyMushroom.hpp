#pragma once
// A bounce pad that launches the hero (or the coffer relic) along its facing direction: from its
// centre toward its direction point.
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine
class Animated;

class BouncyMushroom : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Bouncy_mushroom";
    static constexpr std::string_view PLAYER_BODY = "colliders";
    static constexpr std::string_view PLAYER_BOP = "bop attack";
    static constexpr std::string_view PLAYER_COFFER = "coffer";
    static constexpr float kSidewaysForceLoss = 180.0f;
    static constexpr int kBouncedFrames = 30;
    static constexpr int kNearGroundAirFrames = 5;
    static void RegisterTemplate();

    // The launch speed for a body moving at current; smallHero for the hero's small form.
    engine::Vec2 LaunchVelocity(engine::Vec2 current, bool smallHero) const;
    // Launches the body; false while the pad plays its exit.
    bool PlayerJump(engine::Rigidbody& body, bool smallHero);
    // Launches the hero's body (hero) or the coffer relic's (coffer); nothing without either.
    bool PlayerJump(engine::Rigidbody* body, engine::SceneObject* hero, engine::Rigidbody* coffer, bool smallHero);
    // Back where it started, when it stands on a moving object (not a triggered block).
    void OnReset();
    float Force() const { return m_Force; }

    Animated* m_Anim = nullptr;
    bool m_Diagonal = false;
    engine::SceneObject* m_DirectionPoint = nullptr;
    engine::SceneObject* m_BounceEffect = nullptr;
    float m_Force = 400.0f;
    bool m_Small = true;
    bool m_BouncePlayerWithoutExtraCondition = false;
    engine::Event<> m_PlayerJumpEvent;

protected:
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Vec2 Direction() const;
    void CollectGemsOnPad();
    const engine::SceneObject* StandingOn() const;
};
