#pragma once
// A throwable that, once whacked, no longer falls but ricochets off every surface at a fixed
// speed, digging as it goes and following the chain of levels, until its 15th counted bounce
// bursts it. While it rests it may be a bounce pad for the hero.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class BoxCollider;
class CircleCollider;
class Rigidbody;
}   // namespace engine
class Animated;
class Level;

class BounceAround : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "BounceAround";
    static constexpr int kBurstBounces = 15;
    static constexpr int kBounceGapSteps = 3;
    static constexpr float kDigRadius = 30.0f;
    static constexpr float kSmackBehind = 18.0f;
    static constexpr float kLevelMargin = 32.0f;
    static constexpr float kOffViewMargin = 80.0f;

    void StartBouncing();
    void PlayerBounce();
    void MoveToNextLevel();
    void MoveToPreviousLevel();

    bool IsBouncing() const { return m_Bouncing; }
    int Bounces() const { return m_Bounces; }
    bool HasLanded() const { return m_HasLanded; }
    engine::Vec2 Velocity() const { return m_Velocity; }

    Level* m_CurrentLevel = nullptr;
    engine::Rigidbody* m_Body = nullptr;
    engine::BoxCollider* m_BodyCollider = nullptr;
    engine::CircleCollider* m_CircleCollider = nullptr;
    engine::SceneObject* m_BouncyMushroom = nullptr;
    float m_Speed = 710.0f;
    std::vector<engine::SceneObject*> m_Debris;
    bool m_HasDustTrail = true;
    bool m_DoStuckInDirtFix = false;

    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    void Ricochet();
    void TrackLevel();
    void Burst();

    bool m_Bouncing = false;
    engine::Vec2 m_Velocity{};
    bool m_HasLanded = false;
    int m_Bounces = 0;
    int m_BounceTimer = 0;
    Animated* m_Anim = nullptr;
};
