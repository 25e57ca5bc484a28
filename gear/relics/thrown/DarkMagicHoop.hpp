#pragma once
// The dark magic hoop: launched ahead of the hero, it homes on an enemy, strikes it and flies back
// toward a point in front of the hero; struck again by the hero it is relaunched at the next enemy,
// each flight with its own speed, angle and damage, until its enemy hits are spent or it has been
// off screen too long.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"

namespace engine {
class Rigidbody;
class Value;
} // namespace engine
class Animated;
class DoDamage;
class Enemy;
class Level;
class Player;
class TrackCurrentLevel;

class DarkMagicHoop : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "dark magic hoop";
    static constexpr std::string_view kTrailEffect = "dark_magic_hoop_trail";
    static constexpr std::string_view kSmackEffect = "smack effect";
    static constexpr float kSpawnForward = 20.0f;
    static constexpr float kSpawnUp = 1.0f;
    static constexpr float kReturnAhead = 32.0f;
    static constexpr float kTrailRadius = 12.0f;
    static constexpr float kOffscreenMargin = 24.0f;
    static constexpr int kOffscreenStepsLaunch = 40;
    static constexpr int kOffscreenStepsReturn = 100;
    static constexpr int kImpactDelaySteps = 4;
    static constexpr int kImpactSteps = 2;
    static constexpr int kSearchEverySteps = 10;
    static constexpr float kLaunchTurnToTarget = 30.0f;
    // A fade whose animation never reports its end still ends.
    static constexpr int kDisappearMaxSteps = 60;

    enum class STATE { NONE = 0, HOME = 1, IMPACT_ENEMY = 2, DISAPPEAR = 3 };

    struct HomingParamaters {
        std::string m_Name;
        float m_InitialSpeed = 200.0f;
        float m_AngleDegrees = 0.0f;
        engine::Vec2 m_ScreenShake;
        int m_Damage = 1;
        // Fixed for every entry.
        float m_MinAngleToHome = 75.0f;
        float m_DistanceToScaleAngle = 160.0f;
        float m_HomingEfficiency = 0.1f;
        float m_Gravity = -0.03f;
    };

    struct TargetData {
        engine::Handle<engine::SceneObject> m_Enemy;
        bool m_ToPlayer = false;
        bool m_HoopWasBopped = false;
        engine::Handle<engine::SceneObject> m_PlayerAttack;
        bool m_UseInitialTargetPosition = false;
        engine::Vec2 m_InitialPosition;
        bool m_HasSetInitialPosition = false;

        bool ToEnemy() const { return !m_ToPlayer; }
        Enemy* GetEnemy() const;
        bool IsValid() const;
        engine::Vec2 GetTargetPosition();
    };

    struct HomingMovement {
        HomingParamaters m_HomingParameters;
        engine::Rigidbody* m_Body = nullptr;
        TargetData* m_TargetData = nullptr;
        engine::Vec2 m_Direction{1.0f, 0.0f};
        bool m_HasSetInitialSignToTarget = false;
        int m_InitialSignToTarget = 1;
        bool m_PassedTarget = false;

        // One step of steering from position at the flight's speed; answers the new velocity.
        engine::Vec2 UpdateMovement(engine::Vec2 position);
    };

    // Registers "dark magic hoop"; its lists and hit count come from data/templates/.
    static void RegisterTemplate();
    // Launched from the hero; nullptr (logged) without the template.
    static engine::SceneObject* Create(Player& hero);

    // The aim point of an enemy: its hoop target override, else its centre.
    static engine::Vec2 GetEnemyPos(const Enemy& enemy);
    static bool IsOnScreen(engine::Vec2 point);
    // Turns direction upward by angle (scaled by distance / scaling when both are 0 or more).
    static engine::Vec2 RotateDirUpwards(engine::Vec2 direction, float angle, float distance, float scaling);
    // The enemy to home on from origin along direction within tolerance degrees: a boss or the
    // preferred enemy at once, else the least angle.
    static Enemy* TryGetTargetEnemy(engine::Vec2 origin, engine::Vec2 direction, const Level* level, float tolerance,
                                    const Enemy* preferred);
    // The fixed homing angle: wider in the crystal core.
    static float MinAngleToHome();

    // Entries past a list's end reuse its last entry; short lists are reported when set.
    void SetParameterLists(std::vector<HomingParamaters> launches, std::vector<HomingParamaters> returns);
    const HomingParamaters& LaunchParameters(int index) const;
    const HomingParamaters& ReturnParameters(int index) const;

    void StartHome(bool toPlayer, bool bopped, Enemy* enemy);
    void StartDisappear();
    void OnHitEnemy(Enemy* enemy);
    void OnHitByPlayer(const Destructible::HitData& hit);

    STATE State() const { return m_State; }
    const TargetData& CurrentTarget() const { return m_CurTargetData; }
    engine::Vec2 Velocity() const;

    engine::Handle<Animated> m_Animated;
    TrackCurrentLevel* m_TrackCurrentLevel = nullptr;
    DoDamage* m_AttackTrigger = nullptr;
    Destructible* m_HittableTrigger = nullptr;
    int m_MaxEnemyHits = 3;
    STATE m_State = STATE::NONE;
    std::vector<HomingParamaters> m_PlayerLaunchParameters;
    std::vector<HomingParamaters> m_EnemyBounceParameters;
    HomingParamaters m_CurHomingParameters;
    HomingMovement m_CurHomingMovement;
    TargetData m_CurTargetData;
    int m_StateTimerFrames = 0;
    engine::Handle<engine::SceneObject> m_LastEnemyTargeted;
    engine::Rigidbody* m_Body = nullptr;
    int m_PlayerLaunchCount = 0;
    int m_EnemyBounceCount = 0;
    bool m_ShouldImpactEnemy = false;
    int m_OffscreenTimer = 0;
    bool m_HasBeenFiredAtLeastOnce = false;
    int trailTimerFrames = 0;
    engine::Handle<Player> m_Player;

protected:
    void OnFixedUpdate() override;
    void OnDisable() override;

private:
    void SetState(STATE state);
    void StartMovement();
    void OnImpact();
    void Trail();
    void SetTriggers(bool attack, bool hittable);
    Enemy* LastTargeted() const;
};
