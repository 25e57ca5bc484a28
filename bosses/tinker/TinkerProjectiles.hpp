#pragma once
// What the tinker throws: the bomb-missile (dropped from the plane, or slid in from the top of
// the view to hang flashing over the ship before it falls), the harmless show missile that curves
// up from the ship, and the spinning spanner, which a bop turns into a harmless faller.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "enemies/framework/Destructible.hpp"

class Shake;
namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
} // namespace engine

class TinkerMissile : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "tinker missile";
    static constexpr int kHitBoxSteps = 7;

    engine::SceneObject* m_SpriteObj = nullptr;
    engine::SpriteRenderer* m_Rend = nullptr;
    engine::SceneObject* m_ExplosionHitBox = nullptr;
    engine::Rigidbody* m_Body = nullptr;
    engine::Collider* m_SolidCol = nullptr;
    engine::Collider* m_TriggerCol = nullptr;
    bool m_Impact = false;
    int m_Timer = 0;
    int m_TrailDelay = 0;
    bool m_OnEffectsLayer = false;
    // For tests: slide placements made, fixed steps the explosion's hit box was on, puffs made.
    int m_Placements = 0;
    int m_HitBoxStepsOn = 0;
    int m_Puffs = 0;

    void Init(float xPos, float waitTime);
    void InitFromPlane(engine::Vec3 pos);
    void ResetVars();
    void SetLayer();
    void RemoveMissile();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Hang(float waitTime);
    engine::Routine FlashRoutine();
    engine::Routine Drop();
    uint64_t m_FlashToken = 0;
    bool m_Subscribed = false;
    engine::Handle<engine::SceneObject> m_Explosion;
};

class TinkerMissileAnimation : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "tinker missile animation";
    static constexpr std::string_view kPuffPool = "smoke puff background";

    engine::Rigidbody* m_Body = nullptr;
    engine::Vec2 _dir{};
    float m_Speed = 20.0f;
    int m_Timer = 0;
    float m_Lerp = 0.05f;

    void Init(float dir);

protected:
    void OnFixedUpdate() override;

private:
    void FaceVelocity();
};

class TinkerSpanner : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "tinker spanner";
    static constexpr std::string_view kPlopPool = "lava plop";
    static constexpr int kDefaultFps = 25;

    int m_Fps = kDefaultFps;
    float m_AnglePerFrame = 45.0f;
    engine::SceneObject* m_SpriteRend = nullptr;
    Destructible* m_Destructible = nullptr;
    Shake* m_Shake = nullptr;
    bool m_Rotate = true;
    bool m_ScaleUp = true;
    int m_Timer = 0;
    int m_RandOffset = 0;
    engine::Rigidbody* m_Body = nullptr;
    float m_DefaultThrowSpeed = 0.0f;
    int m_RotDir = 1;
    bool m_Falling = false;
    bool m_FallFreeze = false;
    bool m_DoneSplash = false;
    int m_Plops = 0;   // for tests

    // A spin rate outside 1..50 (the spin interval divides 50 by it) is logged and replaced.
    static int CheckedFps(int fps, std::string_view where);
    // Fixed steps between two spin frames.
    int SpinInterval() const;

    void Init(int rotDir, float throwSpeed);
    void SetVel(engine::Vec2 direction, float throwSpeed);
    void OnHit(const Destructible::HitData& hit);

protected:
    void OnFixedUpdate() override;

private:
    engine::Routine Bop();
};

namespace TinkerProjectiles {
void RegisterTemplates();
}
