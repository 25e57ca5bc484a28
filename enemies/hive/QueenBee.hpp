#pragma once
// The hive's queen bee. She lives relative to the camera, not to a level: a small queen hovers in the
// background, flashes a warning, leaves the view at the top or bottom and comes back as the big queen
// whose long body pokes in from that edge, aims its stinger at the hero, stings, pulls back and flies
// across the view. Her body cannot be hurt; she dies once every sac on her body parts has burst, or at
// once to the level-99 fire rod or the magic screwdriver.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Enemy.hpp"

class Animated;
class QueenBee;
class QueenBeePart;
namespace engine {
class Collider;
class SpriteRenderer;
}

class QueenBeeSac : public engine::Component {
public:
    static constexpr std::string_view DARK_MAGIC_HOOP = "DARK_MAGIC_HOOP";
    static constexpr std::string_view kFireRod99 = "FIRE_ROD_LVL_99";
    static constexpr int kFireRodDamage = 1000;

    QueenBeePart* m_QueenBeePart = nullptr;
    QueenBee* m_QueenBee = nullptr;
    int m_MaxHealth = 3;
    int m_Health = 3;
    bool dead = false;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    engine::Collider* m_Collider = nullptr;
    Animated* m_Anim = nullptr;

    bool Dead() const { return dead; }
    void Hit(const Destructible::HitData& hitData);
    void DestroySac(bool bossInstantKill);
    void DisableSac();
};

class QueenBeePart : public engine::Component {
public:
    QueenBeeSac* m_LeftSac = nullptr;
    QueenBeeSac* m_RightSac = nullptr;
    Animated* m_Anim = nullptr;
    QueenBee* m_QueenBee = nullptr;

    bool Dead() const;
    void CheckSacs(bool bossInstantKill);
};

// The background queen's segment pictures: bulbs show the sacs still alive.
class QueenBeeSmall : public engine::Component {
public:
    struct SmallQueenBeePart {
        engine::SpriteRenderer* m_PartL = nullptr;
        engine::SpriteRenderer* m_PartR = nullptr;
    };
    std::vector<SmallQueenBeePart> m_QueenBeeParts;
    engine::SpritePtr m_MidR_bulb, m_MidR_nobulb, m_MidL_bulb, m_MidL_nobulb;
    engine::SpritePtr m_BottomR_bulb, m_BottomR_nobulb, m_BottomL_bulb, m_BottomL_nobulb;

    void UpdateQueenBeePart(int index, bool leftSacDead, bool rightSacDead);
};

class QueenBee : public engine::Component {
public:
    enum class State : int {
        Background = 0, Warning = 1, ExitTop = 2, ExitBottom = 3, PokeTop = 4, PokeBottom = 5, FlyUp = 6, FlyDown = 7,
        Resetting = 8, Debug = 9,
    };
    static constexpr std::string_view kTemplate = "Queen_bee";
    static constexpr std::string_view kHarderTemplate = "Queen_bee_harder";
    static constexpr std::string_view kDeathState = "queenbee_death";
    static constexpr int kHitFlashSteps = 12;
    static constexpr int kHurtSteps = 60;
    static constexpr float kDestroyAfterDeath = 1.5f;

    // Tuning (seconds of game time; speeds per step).
    float m_HoverFrequency = 1.0f;
    float m_HoverMagnitude = 4.0f;
    float m_HoverSpeed = 3.0f;
    float m_HoverDuration = 3.0f;
    float m_ShakeMagnitude = 1.0f;
    float m_WarningDuration = 3.0f;
    float m_ExitAccel = 2.0f;
    float m_MaxExitSpeed = 4.0f;
    float m_ExitDuration = 2.0f;
    float m_TopPokeDistance = 8.0f;
    float m_BottomPokeDistance = 0.0f;
    float m_PokeSpeed = 0.1f;
    float m_PokeDuration = 2.0f;
    float m_PokeDurationMargin = 0.3f;
    float m_PokeAimSpeed = 1.0f;
    float m_PokeBobFrequency = 1.0f;
    float m_PokeBobMagnitude = 4.0f;
    float m_PullBackSpeed = 2.0f;
    float m_PullBackDuration = 0.2f;
    float m_FlyAccel = 3.0f;
    float m_MaxFlySpeed = 4.0f;
    float m_LaneOffset = 64.0f;
    float m_FlyZigZagSpeed = 2.0f;
    float m_FlyZigZagMagnitude = 4.0f;
    float m_FreezeDuration = 0.1f;
    float m_LengthOffset = 256.0f;
    int m_DeathFlashDuration = 64;
    int m_ExplosionsLoops = 20;
    float m_ExplosionsTimeGap = 0.1f;
    std::vector<int> _spoutingValue;
    float m_GemSpoutingIntervals = 0.1f;

    // Parts.
    Animated* m_AnimTopLegs = nullptr;
    Animated* m_AnimBottomLegs = nullptr;
    Animated* m_AnimAntennae = nullptr;
    Animated* m_AnimHead = nullptr;
    Animated* m_Stinger = nullptr;
    engine::SceneObject* m_AliveParent = nullptr;
    engine::SceneObject* m_DeadSprite = nullptr;
    // The big queen's death animator (on the dead picture, which it draws).
    Animated* m_DeathAnim = nullptr;
    std::vector<QueenBeePart*> m_QueenBeeParts;
    QueenBeeSmall* m_QueenBeeSmall = nullptr;
    Enemy* m_Enemy = nullptr;
    Animated* m_SmallAnim = nullptr;
    std::vector<engine::SpriteRenderer*> m_FlashSpriteRends;
    std::vector<engine::Collider*> m_Colliders;
    std::vector<QueenBeeSac*> m_QueenBeeSacs;
    engine::SceneObject* m_BigQueenBee = nullptr;
    engine::SceneObject* m_SmallQueenBee = nullptr;
    std::string m_TemplateName{kTemplate};

    // State.
    State m_State = State::Background;
    engine::Vec3 m_Movement;
    float m_HoverTimer = 0.0f, m_WarningTimer = 0.0f, m_ExitTimer = 0.0f, m_PokeTimer = 0.0f;
    float m_PullingBackTimer = 0.0f, m_FreezeTimer = 0.0f;
    engine::Vec3 target;
    bool m_Poking = true;
    bool m_Aiming = false;
    bool m_StingerAppearAnim = false;
    bool m_PullingBack = false;
    float m_Lane = 0.0f;
    float m_FlyX = 0.0f;
    float m_FlyZigZagDir = 1.0f;
    std::vector<int> m_PrevAttackDir;
    bool m_Dead = false;
    bool m_Active = true;
    bool m_SpecialLevel = false;
    bool m_Freeze = true;
    bool m_LiftTopLegsAnim = false, m_LiftBottomLegsAnim = false, m_AntennaeShakeAnim = false, m_HeadChompAnim = false;

    // Set up once the parts are in place (the template calls it).
    void Created();
    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* hit);
    void Hit();
    void Freeze();
    void CheckParts(bool bossInstantKill);
    void Die();
    void ResetBee();
    void SetBeeActive(bool active) { m_Active = active; }
    void UpdateDarkMagicHoopTargetOverride();
    void LiftTopLegsAnim() { m_LiftTopLegsAnim = true; }
    void LiftBottomLegsAnim() { m_LiftBottomLegsAnim = true; }
    void AntennaeShakeAnim() { m_AntennaeShakeAnim = true; }
    void HeadChompAnim() { m_HeadChompAnim = true; }
    void StingerAppearAnim()
    {
        m_PullingBack = true;
        m_StingerAppearAnim = false;
    }
    // The gems' total, as the log reports it.
    int SpoutTotal() const;

private:
    void ServeAnimationRequests();
    void StepBackground(float dt, double t, engine::Vec3 camera);
    void StepWarning(float dt);
    bool StepExit(float dt, engine::Vec3 camera);
    void StepPoke(float dt, double t, engine::Vec3 camera, float halfHeight);
    void StepFly(float dt, engine::Vec3 camera);
    void StartPoke();
    void Flash(int steps, bool kill);
    void Attackable(bool on);
    void ScheduleInvoke(const char* name, float seconds, void (QueenBee::*call)());
    engine::RoutineHandle m_FlashCor;
};
