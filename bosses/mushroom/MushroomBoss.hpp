#pragma once
// The first theme's boss: a mushroom zirove under a springy hat. It hops after the hero, sinks and
// comes up at another waypoint of its room, and from there sends a ground wave, throws its hat or
// jumps to rain spores. All of it runs in its step on the animation state; the hat takes bops
// until it is thrown.
#include <string>
#include <string_view>
#include <vector>

#include "bosses/mushroom/MushroomBossRules.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class Animated;
class BossRoomEvents;
class GroundDetection;
class Level;
class Player;
namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
} // namespace engine

class MushroomBoss : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "SporeZirove";
    static constexpr std::string_view ANIM_BOPPED = "bopped";
    static constexpr std::string_view ANIM_HURT = "hurt";
    static constexpr std::string_view ANIM_HURT_NO_HAT = "hurt no hat";
    static constexpr std::string_view kFriendlyHatName = "BossShroomgoon hat";
    static constexpr int kHurtLimitSteps = 65;
    static constexpr int kGroundWaitSteps = 45;
    static constexpr int kFlipSteps = 19;
    using WaveData = MushroomBossRules::WaveData;
    using WayPointSelectionType = MushroomBossRules::WayPointSelectionType;

    // Templates (names).
    std::string WaveSinglePrefab = "Mushroom boss wave";
    std::string MushroomHatPrefab = "Mushroom boss hat";
    std::string MushroomOddJobHatPrefab = "Mushroom boss oddjob hat";
    std::string MushroomWaveTrailAnimPrefab = "Mushroom boss wave head";
    std::string SporeTossPrefab = "Mushroom boss spore toss";
    std::string TeleportWarningPrefab = "Mushroom boss teleport warning";
    std::string TeleportBouncerPrefab = "Mushroom boss teleport bouncer";
    std::string SporePF = "Mushroom boss spore";
    engine::Handle<engine::SceneObject> m_TeleportWarning;
    engine::Handle<engine::SceneObject> m_TeleportBouncer;

    // Parts.
    Animated* m_Anim = nullptr;
    engine::Rigidbody* m_Body = nullptr;
    Enemy* m_Enemy = nullptr;
    BossRoomEvents* m_BossRoomEvents = nullptr;
    engine::SceneObject* m_Colliders = nullptr;
    engine::Collider* m_HatCollider = nullptr;
    engine::Collider* m_HatAttackTrigger = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    bool m_GroundMiddleDetect = false;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    engine::SceneObject* m_SpriteObject = nullptr;
    std::vector<engine::SceneObject*> m_AttackTriggers;

    // Tuning and state.
    bool m_HatThrown = false;
    bool m_WaitingForOnGround = false;
    int m_WaitingForGroundCount = 0;
    int m_FollowTimeLimit = 100;
    int m_FollowTimer = 0;
    engine::Vec2 m_JumpForce{48.0f, 450.0f};
    int m_WaveDistance = 50;
    int m_WaveLifetime = 30;
    int m_WaveSpeed = 2;
    std::vector<WaveData> m_WaveDatas;
    int m_SortingOrder = 0;
    std::string m_SortingLayerName;
    int m_LastDecision = 0;
    bool m_jumpAltinator = false;
    float m_TeleportPause = 1.0f;
    float m_Delay = 0.0f;
    int m_FlipTimer = 0;
    bool m_HasJumped = false;
    bool m_OnDirt = false;
    engine::Vec3 m_TeleportTo;
    int m_WayPointIndex = -1;
    float m_MinTeleportDist = 64.0f;
    bool m_CanTeleportAgainAwayFromPlayer = false;
    WayPointSelectionType m_WayPointSelection = WayPointSelectionType::RANDOM;
    float m_SporeLengthTime = 7.0f;
    float m_SporeActiveTime = 0.0f;
    float m_SporeTimeGap = 0.75f;
    bool m_SporesSpawning = false;
    bool m_Initalized = false;
    bool m_Intro = true;
    bool m_SaveKinematic = false;
    bool m_TeleportLogged = false;

    // Bound handlers.
    void Init();
    void PhysicsUpdate();
    void TakeHit(Enemy::TakeHitData* hit);
    void OnDeactivate();
    void OnReactivate();
    void PlayBossMusic();
    void OnDialogueEnd();
    void SetKnockbackValue(float value);
    void ResetKnockbackValue() { SetKnockbackValue(0.3f); }

    // Called by others.
    bool TestForPlayerBounceWithoutBopCollider(Player& hero);
    void OddJobHatReturned();
    bool HatCollidersOn() const;
    void StartWaveAttack();
    // Where a hero standing on a block would be, for the wave: solid walls or objects of the level.
    bool GetSolidTile(int bx, int by) const;

    static void RegisterTemplates();

protected:
    void OnAwake() override;
    void OnStart() override;

private:
    Level* CurrentLevel() const;
    std::string CurrentAnimation() const;
    int Frame() const;
    bool Grounded() const;
    void Play(std::string_view clip, bool restart = false);
    void SetHatColliders(bool on);
    void SetDamaging(bool damaging);
    void SetVelocity(engine::Vec2 v);
    void SetHorizontalVelocity(float vx);
    engine::Vec2 Velocity() const;
    void SetKinematic(bool kinematic);
    bool IsHeroInFront() const;
    void FaceHero();
    void Flip(bool right);
    bool FacingRight() const;
    void StartFollow();
    void Jump(float forwardSpeed);
    void JumpToThrow();
    void ThrowSpores();
    void AddRandomSpore();
    void DecideNextMove(bool forceTeleport);
    void SpecialAttack1();
    void SpecialAttack2(bool forceBoomerang);
    void SpecialAttack3();
    void SpecialAttack4(bool reTeleport);
    void TeleportIn(float randomChance);
    void TeleportOut();
    bool ShouldTeleportAgainAwayFromPlayer();
    void Hop();
    void DefensiveMove();
    void EnterHurt();
    void ThrowBoomerangHat();
    void ThrowDiagonalHat();
    void BounceEffects();
    void DustPair(float ax0, float ax1, float bx0, float bx1);
    void DestroyWarning();
    void DestroyBouncer();
    void RestoreSorting();
    bool CellUnderHasDirt(engine::Vec3 localPos) const;
    bool GroundAtCell(int x, int y) const;
    engine::SceneObject* Spawn(const std::string& name, engine::Vec3 localPos);

    // The boomerang hat on its way: a hat that broke on the way (on the hero, a shovel) never comes
    // back to say so, and the boss regrows its own then.
    engine::Handle<engine::SceneObject> m_OddJobHat;
};
