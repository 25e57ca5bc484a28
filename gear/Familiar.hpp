#pragma once
// A companion creature of the hero: its kind, health and maximum, power level, how it appeared,
// its hurt and healing with the hero, its death, and the operations the familiar manager forwards.
// Movement and the kinds' actions live in the kind components beside it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class Animated;
class FamiliarHealthBar;
class FriendlyGlubb;
class IFamiliarTarget;
class Player;
class RecolourSprite;
class Shake;
class TimeScaleBypass;
namespace engine {
class SpriteRenderer;
}

class Familiar : public engine::Component {
public:
    enum class FamiliarType : int32_t {
        Grivane = 0, Fruddle = 1, Fairy = 2, Glubb = 3, Amiibo_Delvar = 4, Amiibo_Gold_Delvar = 5,
        Amiibo_Kelbrin = 6, Amiibo_Zaphet = 7, Amiibo_Ostrum = 8, None = 9, Zudozeda = 10,
    };
    enum class APPEAR_TYPE : int32_t { NONE = 0, FROM_EGG = 1, AMIIBO_SPAWN = 2, FROM_EGG_TWINS = 3 };
    enum class ReappearType : int32_t { TUNNEL_LOOP = 0, MAGIC_BAG = 1 };

    static bool IsAmiiboType(FamiliarType type);

    // Guidance down after the tunnel or a magic bag: the familiar first keeps its x (and, through
    // the tunnel, rides down with the screen) until the hero falls past it.
    struct ReappearFromTunnelData {
        static constexpr int kTunnelHoldSteps = 90;
        static constexpr int kMagicBagSteps = 55;
        ReappearType m_Type = ReappearType::TUNNEL_LOOP;
        Familiar* m_Familiar = nullptr;
        float m_CamDifY = 0.0f;
        int m_Timer = 0;
        bool m_PlayerFellPastFamiliar = false;
        // Whether the hero's input is still held (the tunnel's guidance lasts that long).
        std::function<bool()> m_HeroInputDisabled;
        // Adjusts the follow point; true once the guidance is over.
        bool UpdateTargetPosition(engine::Vec3& targetPos, bool& moveFaster, bool& snapToTarget);
    };
    ReappearFromTunnelData* CurReappearFromTunnelData() const { return m_ReappearData.get(); }
    // The movement step's entry: applies the guidance and drops it once over.
    void UpdateReappearTarget(engine::Vec3& targetPos, bool& moveFaster, bool& snapToTarget);

    static constexpr const char* kDefaultSortingLayer = "Gems";
    static constexpr int kDefaultSortingOrder = 60;
    static constexpr int AppearFromEggDelayTime = 60;
    static constexpr int AppearBounceUpTime = 15;
    static constexpr int AppearBounceUpTimeTwins = 18;
    // The gradual loss of maximum health: a pip every 13 steps once past 50.
    static constexpr int kMaxHealthLossStart = 50;
    static constexpr int kMaxHealthLossEvery = 13;
    static constexpr int kIDCountWrap = 10000;
    // Steps of the death before the familiar goes (two 0.2 s waits).
    static constexpr int kDeathSteps = 20;
    static constexpr const char* kDeathPuffPool = "death puff";
    // The bar goes for good after the first 0.2 s of the death.
    static constexpr int kDeathHideBarStep = 10;
    static constexpr const char* kEmberPool = "zirovemare ember";
    static constexpr const char* kLoseMaxHealthSound = "lose max health";
    // The hit flash's additive state and its length.
    static constexpr int HIT_EFFECT = 102;
    static constexpr int m_HitTime = 23;
    static constexpr const char* MAT_COLOR = "_Color";
    static constexpr const char* MAT_INTENSITY = "_Intensity";
    static constexpr float kGenieSparkleStart = 0.8f;
    static constexpr const char* kGenieSparkPool = "genie spark generic";
    static constexpr float kGenieSparkleRise = 0.22f;
    static constexpr const char* kHealthParticlePool = "health particle";
    static constexpr int kGenieSparkFrames = 60;

    void Init(Player* hero, bool hasInfiniteHealthFromGenie, int powerLevel, int recolourIndex);
    void Appear(APPEAR_TYPE type, bool flashEffect, bool spawnedByGenie, int eggSiblingID);
    // Sets the flash start (8 frames for twins, 5 otherwise) and begins after delay frames.
    void DoAppearFlash(int delay);
    // One pip of maximum lost toward the reduced maximum; health follows it down.
    void StepMaxHealthDown(bool showBar);
    int MaxHealth() const { return m_InitHealth; }
    // Stores the health and, with a bar, shows it in the pips.
    void SetHealth(int value);
    bool Dead() const { return m_Dead; }
    static int IDCount() { return m_IDCount; }
    static void SetIDCountForTests(int value) { m_IDCount = value; }
    bool IsAmiibo() const { return IsAmiiboType(m_Type); }
    bool IsGrounded() const { return m_Type == FamiliarType::Glubb; }

    // Forwarded by the manager.
    virtual void SnapToPlayer() {}
    virtual void OnPlayerDamaged();
    virtual void OnPlayerHealed(bool isFullHeal);
    virtual void SetPhasing(bool /*phasing*/) {}
    // Shops: the familiars line up beside the hero above the item description box while time
    // stands, and bob there until the shop closes.
    enum class SHOP_STATE : int32_t { NONE = 0, MOVE_TO_POS = 1, STAY_AT_POS = 2 };
    static constexpr float kShopSlotSpacing = 48.0f;
    static constexpr float kShopHeroMargin = 50.0f;
    static constexpr float kShopVendorMargin = 48.0f;
    static constexpr float kShopEdgeMargin = 16.0f;
    static constexpr float kShopJitter = 4.0f;
    static constexpr float kShopAboveBox = 20.0f;
    static constexpr float kShopBelowHero = 32.0f;
    static constexpr int kShopGlubbSpread = 24;
    static constexpr float kShopGlubbBelowHero = 16.0f;
    static constexpr int kShopMoveFromFrame = 10;
    static constexpr float kShopGlubbApproach = 0.3f;
    static constexpr float kShopFlyStep = 2.0f;
    static constexpr float kShopFrameSeconds = 0.016f;
    virtual void SetInShop(bool inShop, engine::Vec3 shopPosition, bool reposition);
    engine::Vec3 GetShopPos(engine::Vec3 shopPosition);
    // One rendered frame of the line-up while time stands (the shop bypasses' freeze event).
    void UpdateInShop();
    virtual void SetBehindOpenShop();
    virtual void ResetFromBehindOpenShop();
    // Body to the layer and order at local z; effects one above, wings one and the skull cloud two below.
    virtual void SetLayering(const char* sortingLayer, int sortingOrder, float z);
    virtual void ResetLayering() { SetLayering(kDefaultSortingLayer, kDefaultSortingOrder, 0.0f); }
    void SetLayeringBehind(const IFamiliarTarget& target, int z);
    // In front of the target, unless already drawn above it (or forced).
    void SetLayeringInFront(const IFamiliarTarget& target, bool forceUpdate);
    void SetWingsBehind(const IFamiliarTarget& target);
    void SetFacing(bool goingRight);
    int GetFacing() const;
    void ToggleSprite(bool on);
    virtual void ToggleTimeScaleBypass(bool isActive);
    virtual void ReappearFromTunnel(float x, float y, float z, ReappearType /*type*/);
    // Figure companion reactions (their flying part's): AR_Cheer 0, AR_Cry 1, AR_Laugh 2, AR_VazoviSpin 3,
    // and the two started by the companion itself, AR_Brandish 4 and AR_Spawn 5.
    enum class Reaction : int32_t { AR_Cheer = 0, AR_Cry = 1, AR_Laugh = 2, AR_VazoviSpin = 3, AR_Brandish = 4, AR_Spawn = 5 };
    virtual void TriggerReaction(Reaction /*reaction*/, float /*chance*/) {}
    virtual void BrandishReaction() {}
    virtual void StopBrandishReaction() {}

    FamiliarType m_Type = FamiliarType::None;
    int32_t Health = 3;
    // The body's animator and shaker (the kind component's).
    virtual Animated* BodyAnim() const { return nullptr; }
    virtual Shake* BodyShake() const { return nullptr; }
    // The glubb walks and phases through the ground where the others fly: the places that treat
    // it apart ask it here.
    virtual FriendlyGlubb* AsFriendlyGlubb() { return nullptr; }
    // The level-reset component's pause and resume.
    void OnDeactivate() { IsPaused = true; }
    void OnReactivate() { IsPaused = false; }

    // Template data.
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    // Palette swap, optional (the zudozeda's colours, the genie pet's green).
    RecolourSprite* m_Recolour = nullptr;
    // Every renderer the appear flash lights.
    std::vector<engine::SpriteRenderer*> m_Renderers;
    engine::Color m_HitColorEffect{0.55f, 0.0f, 0.0f, 1.0f};
    float m_HealedFlashIntensity = 0.0f;
    float m_GenieGlowTimerSeconds = 0.0f;
    float m_GenieSparkleTimerSeconds = 0.0f;
    float m_NextGenieSparkleTime = 0.0f;
    Animated* m_Wings = nullptr;
    engine::SceneObject* m_FlipPivot = nullptr;
    Animated* m_TearsEffect1 = nullptr;
    Animated* m_TearsEffect2 = nullptr;
    Animated* m_LiftEffect1 = nullptr;
    Animated* m_LiftEffect2 = nullptr;
    Animated* m_ConfettiEffect1 = nullptr;
    Animated* m_ConfettiEffect2 = nullptr;
    Animated* m_StarEffect1 = nullptr;
    Animated* m_StarEffect2 = nullptr;
    Animated* m_IgniteSkullCloud = nullptr;
    bool m_HasHealthBar = false;
    FamiliarHealthBar* m_HealthBar = nullptr;
    // The pips over the familiar are showing (set partway through a hatching's delay).
    bool m_HealthBarShown = false;
    bool m_HurtWhenPlayerGetsHurt = true;
    bool m_HealsWhenPlayerGetsHealed = true;
    // Bound by the kind components on the template.
    engine::Event<> m_OnInit;
    engine::Event<> m_OnDamaged;
    engine::Event<> m_OnHealed;
    engine::Event<> m_OnDeath;
    engine::Event<> m_OnEnterShop;
    engine::Event<> m_OnLeaveShop;

    SHOP_STATE m_ShopState = SHOP_STATE::NONE;
    engine::Vec3 m_ShopPos{};
    int32_t m_ShopTimer = 0;
    int32_t m_ShopBobOffset = 0;
    // A figure companion on a seat keeps it through a shop.
    bool m_IsSittingInShop = false;
    bool m_HasStartedRepositionInShop = false;
    bool m_BehindOpenShop = false;
    // Template data: what keeps the familiar moving while time stands.
    std::vector<TimeScaleBypass*> m_TimeScaleBypassesInShop;

    int32_t m_InitHealth = 3;
    int32_t m_KnigtmareModifiedInitHealth = 3;
    int32_t m_ZirovemareReduceMaxHealthTimer = 0;
    int32_t m_InstanceID = 0;
    int32_t m_AppearDelay = 0;
    int32_t m_AppearBounceTimer = 0;
    engine::Vec3 m_AppearBounceDirecton{0.0f, 1.0f, 0.0f};
    int32_t m_AppearFlashTimer = 0;
    int32_t m_AppearFlashStartTime = 0;
    bool m_FacingRight = true;
    bool IsPaused = false;
    bool m_HasInfiniteHealthFromGenie = false;
    int32_t m_PowerLevel = 1;
    std::string m_LevelUpEffectPrefab = "familiar level up effect";
    engine::Vec2 m_LevelUpEffectOffset{0.0f, 16.0f};
    int32_t m_RecolourIndex = -1;
    APPEAR_TYPE m_AppearType = APPEAR_TYPE::NONE;
    Player* m_Player = nullptr;

protected:
    void OnFixedUpdate() override;
    void OnUpdate() override;

private:
    void Die();
    void StepHitFlash();
    void StepHealFlash();
    // Sparks around a pet the genie has just given, for 60 rendered frames.
    engine::Routine GenieSparkRoutine();
    void PlayLevelUpEffect();
    void StepGenieEffects(float dt);
    void SetBodyFlash(engine::Color colour, float intensity);
    bool TwinAppearance() const { return m_AppearType == APPEAR_TYPE::FROM_EGG_TWINS; }
    static inline int m_IDCount = 0;
    engine::Handle<engine::Component> m_PlayerAlive;
    bool m_HadPlayer = false;
    bool m_LoggedNoWings = false;
    std::unique_ptr<ReappearFromTunnelData> m_ReappearData;
    bool m_Dead = false;
    int32_t m_DeathTimer = 0;
};
