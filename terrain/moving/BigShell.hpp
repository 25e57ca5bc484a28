#pragma once
// A huge shell the hero can climb into and drive: struck from outside it shoots off along the
// floor, struck from inside it sets off gently; it speeds up, bounces off walls and bursts after
// five hard bounces. Its MovingProperty carries the heroes standing in it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.hpp"

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class Rigidbody;
struct Collision;
} // namespace engine
class MovingProperty;

// A hit on the shell as its hittable part reports it.
struct ShellHit {
    bool byHero = false;
    bool downThrust = false;
    bool facingRight = true;
    engine::SceneObject* hero = nullptr;
};

class BigShell : public engine::Component {
public:
    static constexpr std::string_view kSmackPool = "smack effect";
    static constexpr std::string_view kInsideTag = "inside shell";
    static constexpr int kBurstBounces = 5;
    static constexpr float kSlowStart = 10.0f;
    static constexpr float kAcceleration = 20.0f;
    static constexpr float kMaxFall = -248.0f;
    static constexpr float kHoldInside = 13.0f;
    static constexpr engine::Vec2 kBounceShake{3.0f, 6.0f};
    static constexpr engine::Vec2 kBurstShake{4.0f, 30.0f};
    static constexpr std::string_view kPlayerTag = "Player";
    // Inside, the hero is drawn behind the shell's front; out again, on the usual layer.
    static constexpr std::string_view kInsideLayer = "Solid";
    static constexpr int kInsideOrder = -11;
    static constexpr std::string_view kOutsideLayer = "Default";
    static constexpr int kOutsideOrder = 20;
    static constexpr float kLayerResetDelaySeconds = 0.2f;

    // Filled by the hero's side: its sprite's sorting, its shell reference (none when it leaves), and
    // the hold at a wall of the shell (left: the left wall) that stops a sideways run into it.
    static inline Hook<void(engine::SceneObject& hero, std::string_view layer, int order)> s_SetHeroSorting{
        "BigShell.s_SetHeroSorting", LinkOwner::kPlayer};
    static inline Hook<void(engine::SceneObject& hero, BigShell* shell)> s_SetHeroShell{
        "BigShell.s_SetHeroShell", LinkOwner::kPlayer};
    static inline Hook<void(engine::SceneObject& hero, bool left)> s_HoldHeroAtWall{
        "BigShell.s_HoldHeroAtWall", LinkOwner::kPlayer};

    void OnTakeHit(const ShellHit& hit);
    void PutInside(engine::SceneObject& hero);
    void PlayerJumpsOff(engine::SceneObject& hero);
    bool IsInside(const engine::SceneObject& hero) const;
    void ActivateSpikes();

    engine::Rigidbody* m_Body = nullptr;
    engine::SceneObject* m_DeadlyObject = nullptr;
    MovingProperty* m_MovingProperty = nullptr;
    // The piece thrown out when the shell bursts.
    std::string m_ShellParticle;
    std::vector<engine::Handle<engine::SceneObject>> m_PlayersInside;
    float m_StartX = 0.0f;
    float m_MaxSpeed = 250.0f;
    float m_HitSpeed = 200.0f;
    float m_CurrentSpeed = 0.0f;
    bool m_HasStarted = false;
    int m_HitCount = 0;
    engine::Vec2 m_Velocity_last;
    bool m_Burst = false;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;
    void OnCollisionStay(const engine::Collision& c) override;

private:
    engine::Routine ActivateSpikesLater();
    engine::Routine ResetLayerLater(engine::Handle<engine::SceneObject> hero);
    static void SetHeroSorting(engine::SceneObject& hero, std::string_view layer, int order);
    void Burst();
};
