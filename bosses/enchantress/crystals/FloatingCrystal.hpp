#pragma once
// A floating crystal: a hazard of the crystal-core rooms that drifts up and to the right, hurts the
// hero on contact and can be batted away with the shovel (a batted one hurts enemies), and the
// enchantress's ammunition: her hand sucks one in, aims and shoots it at the hero. Seven types: the
// plain STANDARD and SPIKE, and five captured-boss types showing a boss inside, which fly with that
// boss's attack once shot (FloatingCrystalFlights.cpp). Crystals live in the generator's pool.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"

class Animated;
class CrystalContThreatGenerator;
class ScrapCrystalOverlay;
class Throb;
class Destructible;
class FloatingCrystalTelegraph;
class Shake;
namespace engine {
class Collider;
class SortingGroup;
class SpriteRenderer;
}

class FloatingCrystal : public engine::Component {
public:
    enum class TYPE { STANDARD = 0, SPORE = 1, TINKER = 2, MOLE = 3, HIVE = 4, SCRAP = 5, SPIKE = 6 };
    enum class STATE { FLOAT = 0, SHOOT = 1, MOVE_TO_LOCAL_ZERO = 2, CUSTOM = 3 };

    static constexpr std::string_view kTemplate = "FloatingCrystal";
    static constexpr int defaultSortingOrder = 170;
    static constexpr int defaultHitSortingOrder = 231;
    static constexpr int sortingOrderRange = 60;
    static constexpr float DefaultFloatSpeed = 25.0f;
    static constexpr float DefaultFloatAngle = 0.7853982f;
    static constexpr std::string_view TAG_HURT_PLAYER = "kill player";
    static constexpr std::string_view TAG_HURT_ENCHANTRESS = "kill enemies";
    static constexpr std::string_view ANIM_STANDARD_FIRE = "fire_";
    static constexpr std::string_view ANIM_STANDARD_SUCK = "suck_";
    static constexpr float kBatSpeed = 230.0f;
    static constexpr float kParrySpeed = 300.0f;

    // Registers "FloatingCrystal".
    static void RegisterTemplate();

    // Shared by every crystal.
    static inline int nextSortingOrder = defaultSortingOrder;
    static inline int nextHitSortingOrder = defaultHitSortingOrder;
    static inline std::vector<TYPE> m_BossCrystalTypes{TYPE::SPORE, TYPE::HIVE, TYPE::TINKER, TYPE::SCRAP, TYPE::MOLE};

    // The ally's object and its shield while the ally is in the fight; none until it exists.
    static inline engine::Handle<engine::SceneObject> s_Ally;
    static inline engine::Handle<engine::SceneObject> s_AllyShield;

    // Editor references.
    std::vector<engine::Handle<engine::Collider>> m_HurtBoxes;
    engine::MaterialPtr m_TintMaterial;
    engine::MaterialPtr m_RGBSwapMaterial;
    engine::Handle<::Shake> m_Shake;
    engine::Handle<engine::SortingGroup> m_SortingGroup;
    engine::Handle<engine::SceneObject> m_ParticleParent;
    std::string m_TelegraphObjectTemplate;
    std::vector<engine::Handle<Destructible>> m_Destructibles;
    engine::Handle<Animated> m_Animator;
    engine::Handle<engine::SpriteRenderer> m_Renderer;
    std::vector<engine::Handle<engine::SceneObject>> m_NormalCollision;   // one per standard look, 1..4
    engine::Handle<engine::SceneObject> m_SpikeCollision;
    engine::Handle<engine::SceneObject> m_BossCollision;
    // Parts of the captured-boss flights.
    engine::Handle<::Throb> m_Throb;
    engine::Handle<engine::SceneObject> m_ZerarParent;
    engine::Handle<engine::SceneObject> m_Zerar;
    engine::Handle<Animated> m_TinkerSpark;
    engine::Handle<Animated> m_TinkerThrowArc;
    engine::Handle<engine::SceneObject> m_TinkerThrowArcPivot;
    engine::Handle<Animated> m_ScrapTenseParticles;
    engine::Handle<ScrapCrystalOverlay> m_ScrapCrystalOverlay;
    static constexpr std::string_view kSporeBounce = "enchantress spore bounce";
    static constexpr std::string_view kTinkerSpanner = "enchantress tinker spanner";

    // The crystal attack's calls, in order.
    void Init(TYPE crystalType);
    void OnSuckStart();
    void LerpToTarget(engine::Vec3 lerpTarget, float maxStep, float speed);
    bool IsAtLerpTarget(float minDist) const;
    void OnAimAtPlayerStart(engine::Vec2 aimDir);
    void UpdateAimDir(engine::Vec2 aimDir) { m_AimedDir = aimDir; }
    void Shoot(engine::Vec3 direction);
    void OnDrop();

    // Hits.
    void OnHitByPlayer(engine::SceneObject* player, bool bopped);
    bool CanBeHitByVerava() const;
    void OnHitByVerava(engine::SceneObject& shield);
    void Hit(engine::SceneObject* hitter, bool smackEffect, bool aimAtEnchantress, bool fromVerava);
    engine::Vec3 GetDeflectDirection(engine::SceneObject* hitter, bool aimAtEnchantress) const;
    static float GetShootPower(TYPE crystalType);

    static TYPE GetRandomBossCrystalType();
    static bool IsOffScreen(engine::Vec3 pos, float padding, float extraXPadding);
    static bool ShouldRemove(engine::Vec3 pos, bool battedAway, STATE behaviour, bool hasEnteredScreenOnce);
    static bool ShouldRemove(engine::Vec3 pos) { return ShouldRemove(pos, false, STATE::FLOAT, false); }
    void RemoveMe();
    void SetOnMoveToLocalZero(engine::SceneObject& newParent);

    // Look and collision.
    void Shake(bool shake);
    void PlayIdle();
    void FlashCrystal();
    void SetHurtBoxTag(std::string_view tag);
    void ToggleCollision(bool isActive);
    void DisableHurtBoxForTime(int duration);
    void StartColorChanges();
    void StopColorChanges();
    void SetToNextSortingOrder();
    void SetToNextHitSortingOrder();
    std::string GetBossName() const;
    std::string GetIdleAnimName() const;
    void UpdateNonBossAnim(std::string_view prefix);

    TYPE Type() const { return m_Type; }
    STATE State() const { return m_State; }
    void SetState(STATE state) { m_State = state; }
    bool IsGembore() const { return m_Type != TYPE::STANDARD && m_Type != TYPE::SPIKE; }
    static bool IsGembore(TYPE t) { return t != TYPE::STANDARD && t != TYPE::SPIKE; }
    CrystalContThreatGenerator* Generator() const { return m_Generator.Get(); }
    void SetGenerator(CrystalContThreatGenerator* g) { m_Generator = g; }
    FloatingCrystalTelegraph* Telegraph() const { return m_TelegraphObjectInstance.Get(); }
    int SortingOrder() const;
    // A crystal without a live hurt box cannot hurt anyone (logged once by name at Init).
    bool HasHurtBox() const;

    // State (public for the fight code and the telegraph).
    TYPE m_Type = TYPE::STANDARD;
    STATE m_State = STATE::FLOAT;
    engine::Vec3 m_FloatDir{0.70710677f, 0.70710677f, 0.0f};
    float m_FloatSpeed = DefaultFloatSpeed;
    engine::Vec3 m_LerpTarget{};
    engine::Vec3 m_MoveToLocalZeroStartPos{};
    float m_MoveToOrbitDelayTimer = 0.0f;
    float m_MoveToLocalZeroStartTimer = 0.0f;
    bool m_HasEnteredScreenOnce = false;
    bool m_HasBeenSeen = false;
    bool m_UpdateColorChanges = false;
    float m_ColorChangeTimer = 0.0f;
    int m_ColorIndex = 0;
    std::vector<engine::Color> m_Colors{{0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.92156863f, 0.015686275f, 1.0f}, {0.4f, 0.2f, 1.0f, 1.0f}};
    int m_ReenableHurtBoxTimer = 0;
    engine::Vec2 m_AimedDir{};
    bool m_BeingShotAtPlayer = false;
    bool m_BeingAimed = false;
    int m_AimedTime = 0;
    bool m_HasCreatedTelegraph = false;
    bool m_DestructibleActive = true;
    int m_StandardVersion = -1;
    bool m_HitByProtagonist = false;
    // Captured-boss flight state: zero on creation, not reset by Init, set by Shoot where a flight needs it.
    int m_SporeNumBounces = 0;
    float m_ThrowSpannerTimer = 0.0f;
    engine::Vec3 m_LastSpannerDir{};
    float m_MoleSinTimer = 0.0f;
    bool m_MoleStartedLeft = false;
    float m_MoleWaveLast = 0.0f;
    bool m_MoleHasDoneUpThrob = false;
    int m_MolePlayUpAnimTimer = 0;
    bool m_HiveIsWaitingForOnscreen = false;
    bool m_HiveHasSetZerarSpeed = false;
    float m_HiveApproxZerarTime = 0.0f;
    bool m_HiveIsWaitingForZerarPickup = false;
    float m_HiveZerarSpeed = 0.0f;
    float m_HiveZerarMoveTimer = 0.0f;   // seconds of homing
    engine::Vec3 m_HiveTargetFloatDir{};
    engine::Vec3 m_HiveRecoilDir{};
    float m_HiveRecoilSpeed = 0.0f;
    float m_HiveAngleLogTimer = 0.0f;    // the homing's angle lines are kept to one a second
    bool m_IsReving = false;
    bool m_IsDashing = false;
    float m_ScrapRevTimer = 0.0f;
    int m_ScrapDashTimes = 0;

    // The captured-boss flights: the per-type part of Shoot, and one fixed step of each.
    void SetUpBossShot();
    void UpdateFiredSpore();
    void UpdateFiredTinker();
    void ThrowSpanner(engine::Vec2 direction, float spawnOffset);
    void UpdateFiredMole();
    void UpdateFireHive();
    void UpdateFiredScrap();
    engine::Vec3 GetZerarStartPos() const;
    void StartScrapTense();
    void StopScrapTense();
    // Hides the flights' parts (Init).
    void HideFlightParts();
    // The stand-in parts the flights show, on the crystal's template.
    static void BuildFlightParts(engine::SceneObject& root, FloatingCrystal& crystal);

protected:
    void OnFixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdateTelegraph();
    // Moves one step along the course (times speedUpUnseen while not yet seen).
    void MoveStraight(float speedUpUnseen);
    void Move();
    void UpdateTargetDirection();
    void Pulse(float x, float y, float frequency, float decrease, bool xFirst);
    void PlayFromStart(std::string_view clip);
    void UpdateColorChanges();
    void SetDestructiblesEnabled(bool enabled);
    void StopTelegraph();
    void SetMaterial(const engine::MaterialPtr& material);

    engine::Handle<CrystalContThreatGenerator> m_Generator;
    engine::Handle<FloatingCrystalTelegraph> m_TelegraphObjectInstance;
    engine::MaterialPtr m_CurrentMaterial;
    bool m_LoggedNoHurtBox = false;
};
