#pragma once
// The smuggler's sack the hero lands in at the start of a skipped-to stage: it hops under left and
// right once it has settled, jumps on the jump input, and bursts on the action input (a dig launch)
// or breaks on a hazard (one damage).
#include <string_view>

#include "engine/core/Math.hpp"
#include "player/hero/links/HeroSackRide.hpp"
#include "player/input/PlayerInput.hpp"

namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
struct Collision;
} // namespace engine
class Animated;
class GroundDetection;
class Player;

class SmugglerSack : public HeroSackRide {
public:
    static constexpr std::string_view kTemplateName = "smuggler sack";
    static constexpr int AIR = 100;
    static constexpr int kHopAfterGroundedSteps = 8;
    static constexpr float kSteerSpeed = 120.0f;
    static constexpr float kGroundedRiseLimit = 5.0f;
    static constexpr float kJumpAnimationSpeed = -20.0f;
    static constexpr float kHeroBelowSack = 3.0f;
    // The jump's rise, as the hero's: held at the variable speed for the first steps, cut when jump is
    // let go after the first step, and eased at the last held step.
    static constexpr int kVariableJumpHoldSteps = 8;
    static constexpr int kVariableJumpEndStep = 9;
    static constexpr float kVariableJumpEndDivisor = 1.545f;
    static constexpr float kReleaseDivisorBase = 1.45f;
    static constexpr float kReleaseDivisorPerStep = 0.0135f;

    // Registers "smuggler sack".
    static void RegisterTemplate();

    void SetPlayerInside(Player& hero) override;
    void Jump() override;
    void Attack() override { SetPlayerOutside(false); }
    // The hero gets out: hurt by a hazard, or bursting out with a dig launch.
    void SetPlayerOutside(bool hurt);
    // A contact that breaks the sack: a hazard trigger of an enemy (a flame thrower's is harmless), or
    // a deadly body.
    static bool TriggerBreaksSack(const engine::SceneObject& other);
    static bool CollisionBreaksSack(const engine::SceneObject& other);

    bool HasPlayerInside() const;
    int GroundedTimer() const { return m_GroundedTimer; }
    int JumpTimer() const { return m_JumpTimer; }
    PlayerInput::HOR_DIRECTION LastDirection() const { return m_LastDirection; }

    // Links, set by the template.
    engine::Rigidbody* m_Body = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SpriteRenderer* m_Sr = nullptr;
    Animated* m_Anim = nullptr;
    engine::SceneObject* m_SackBreaking = nullptr;

    float m_HopForceX = 100.0f;
    float m_HopForceY = 160.0f;
    float m_HighestCameraPoint = 0.0f;
    float m_JumpForce = 428.0f;
    float m_VariableJumpVel = 333.6f;
    bool m_HasLetGoJumpButton = true;
    int m_JumpTimer = -1;   // fixed steps since the jump left the ground; -1 on the ground
    float m_BuffJumpMultiplier = 1.0f;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;

protected:
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    Player* LiveHero() const;
    PlayerInput::HOR_DIRECTION HeldDirection() const;
    bool Grounded() const;
    bool Playing(std::string_view animation);
    void Animate(bool grounded, float vy);
    // The rising speed for this step of a jump (the speed unchanged once the rule has let go).
    float VariableJumpSpeed(float vy);
    bool JumpHeld() const;

    Player* m_Player = nullptr;
    engine::Handle<engine::SceneObject> m_PlayerObject;
    int m_GroundedTimer = 0;
    engine::Vec2 m_Velocity{};
    engine::Vec2 m_VelocityLast{};
    PlayerInput::HOR_DIRECTION m_LastDirection = PlayerInput::HOR_DIRECTION::NONE;
    bool m_Out = false;
};
