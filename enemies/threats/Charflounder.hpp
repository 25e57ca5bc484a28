#pragma once
// The lava fish: it leaps out of the lava surface, hangs in the air for a moment and drops back,
// splashing as it passes the surface. Two bops send it down early. The lava tide makes it.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class Shake;

class Charflounder : public engine::Component {
public:
    enum class PHASE : int { MOVE_UP = 0, STAY_UP = 1, MOVE_DOWN = 2 };

    static constexpr std::string_view kTemplate = "Charflounder";
    static constexpr std::string_view kPlopTemplate = "lava plop";
    static constexpr float kStartSpeed = 7.4f;
    static constexpr float kRiseSlowing = 0.29f;
    static constexpr float kStayUpBelowSpeed = 0.25f;
    static constexpr float kFallGravity = 0.2f;
    static constexpr int kLeaveListAfter = 35;
    static constexpr int kStayUpSteps = 55;
    static constexpr float kSplashLine = 4.0f;      // below the surface
    static constexpr float kRemoveBelow = 20.0f;
    static constexpr int kNoRemovalSteps = 30;
    static constexpr int kBopTriggerOff = 15;
    static constexpr int kBopAllowTooHigh = 50;

    static void RegisterTemplate();
    // A splash of the template at a world position under parent, mirrored half of the time, gone
    // once its "plop" ends.
    static engine::SceneObject* Plop(std::string_view splashTemplate, engine::Vec3 position, engine::SceneObject* parent);

    void PhysicsUpdate();
    void TakeHit(Enemy::TakeHitData& data);
    void Die();
    void OnReset();
    bool IsFalling() const { return m_IsFalling; }

    Enemy* m_Enemy = nullptr;
    Shake* m_Shake = nullptr;
    engine::Handle<engine::SceneObject> m_AttackTrigger;
    float m_VerticalVel = kStartSpeed;
    int m_Timer = 0;
    PHASE m_Phase = PHASE::MOVE_UP;
    int m_StayUpTimer = 0;
    int m_BopCount = 0;
    int m_DisableAttackTriggerTimer = 0;
    int m_AllowTooHighTimer = 0;
    bool m_HasPloppedUp = false;
    bool m_HasPloppedDown = false;
    std::string m_LavaPlopTemplate = std::string(kPlopTemplate);
    float m_MaxDistAboveCam = 140.0f;

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    void UpdateAttackTrigger();
    void Splash();
    void LeaveTide();
    bool m_IsFalling = false;
};
