#pragma once
// A planned money bag in its stage: it waits just outside one side of its level, drifts across
// once the hero comes level with it, bobs, and when the hero catches it bursts into a ring of
// eight auto gems plus a remainder. It pays exactly its value: what its gems will not credit is
// paid directly.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "foundation/links/HookableToFishingRod.hpp"
#include "items/money/MoneyBagManager.hpp"

namespace engine {
class CircleCollider;
class Collider;
class Rigidbody;
class SpriteRenderer;
} // namespace engine
class Animated;
class AutoGem;
class IMoneyBagCatcher;
class Level;

class MoneyBag : public engine::Component, public IHookableToFishingRod, public IFamiliarTarget {
public:
    static constexpr std::string_view kTemplateName = "MoneyBag";
    static constexpr int SMALL = 0;
    static constexpr int MEDIUM = 1;
    static constexpr int BIG = 2;
    static constexpr int kRingGems = 8;
    static constexpr float kLeaveAboveView = 160.0f;
    static constexpr std::string_view kMoneyGrabberFeat = "MONEY_GRABBER";

    struct RingGem {
        engine::Handle<AutoGem> Gem;
        int Index = 0;
    };

    static void RegisterTemplate();

    void Init(int gemValue, int levelIndex, MoneyBagManager::MoneyBagInfo* bagInfo);
    // For tests and callers that hold the level themselves.
    void Init(int gemValue, Level* level, MoneyBagManager::MoneyBagInfo* bagInfo);
    void SetPositionWithinLevel(int amountOfBagsInLevel, int bagIndex);
    engine::Vec3 GetLevelCenter() const;
    static engine::Vec2 GetBob(float scale, float offset, float time);
    // Caught by the hero (or what it threw): the ring and the direct payment.
    void Collect(engine::SceneObject* player, IMoneyBagCatcher* reverseAxe = nullptr);
    // A hit: by the hero, by a catcher (the reverse axe) or by the fishing rod's hook.
    void OnTakeHit(const Destructible::HitData& hit);
    // The bags enabled in the stage, in the order they were enabled (the companions' targets).
    static const std::vector<MoneyBag*>& InStage();
    // As a companion's target: no offset, facing its drift, only once it drifts.
    engine::Vec3 GetOffsetForFamiliar() const { return {}; }
    engine::Vec3 GetOffsetForFamiliar(int /*familiarType*/, int /*familiarFacing*/) const override { return {}; }
    engine::SceneObject* FamiliarGetTransform() const override { return &GetObject(); }
    std::string FamiliarGetSortingLayerName() const override;
    int FamiliarGetSortingOrder() const override;
    int FamiliarGetFacing() const override { return m_Direction; }
    bool FamiliarCanTarget(bool /*isAttack*/) const override { return m_Moving; }
    int32_t ThrownByFishingRodTimer() const { return m_ThrownByFishingRodTimer; }

    // IHookableToFishingRod: a bag has no waiting state; the rod's throw sends it to the hero.
    bool AttachedToFishingRod() const override { return m_AttachedToFishingRod; }
    void SetAttachedToFishingRod(bool attached) override { m_AttachedToFishingRod = attached; }
    bool WaitingForNoOverlapState() const override { return m_WaitingForNoOverlapState; }
    void SetWaitingForNoOverlapStateFlag(bool waiting) override { m_WaitingForNoOverlapState = waiting; }
    void FishingRodReset() override {}
    void SetCollidersForFishingRod(bool enabled) override;
    void SetWaitingForNoOverlapState(bool /*on*/) override {}
    void OnStartFishingRod() override;
    void OnEndFishingRod() override;
    void AddValueDirectly();
    // The denomination the collect routine uses for a value: 100, 50, 10, 5 or 1.
    static int Denomination(float value);

    int32_t Value() const { return m_Value; }
    int32_t Direction() const { return m_Direction; }
    bool Moving() const { return m_Moving; }
    bool Caught() const { return m_PlayerCollected.Get() != nullptr || m_Caught; }
    std::string_view SizeAnimation() const { return m_SizeAnimation; }
    float CircleGemRadius() const { return m_CircleGemRadius; }
    const std::vector<RingGem>& Ring() const { return m_RingGems; }
    Level* GetLevel() const { return m_Level; }
    MoneyBagManager::MoneyBagInfo* BagInfo() const { return m_BagInfo; }
    // Gold paid directly at the catch (what no gem credits).
    int32_t PaidDirectly() const { return m_PaidDirectly; }

    // Authored.
    float m_Speed = 0.6f;
    float m_VerticalAmplitude = 0.3f;
    float m_VerticalFrequency = 1.0f;
    float m_ActivationDistance = 120.0f;
    float m_SpawnDistanceFromLevelEdge = 24.0f;

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    FamiliarTargets::Subscription m_FamiliarTargetSubscription;
    void ReleaseFromPlan();
    AutoGem* TakeGem(engine::Vec3 at) const;

    int32_t m_Direction = 1;
    int32_t m_Value = 0;
    int32_t m_PaidDirectly = 0;
    bool m_Moving = false;
    bool m_Caught = false;
    bool m_RingStarted = false;
    bool m_AttachedToFishingRod = false;
    bool m_WaitingForNoOverlapState = false;
    int32_t m_ThrownByFishingRodTimer = 0;
    engine::Vec3 m_ThrownByFishingRodTarget;
    float m_MoveTimer = 0.0f;
    float m_BobOffset = 0.0f;
    float m_BobTimer = 0.0f;
    float m_CircleGemRadius = 16.0f;
    float m_Radius = 6.0f;
    float m_Delta = 0.0f;
    float m_RotVel = 18.0f;
    static constexpr std::string_view kSmall = "small";
    static constexpr std::string_view kMedium = "medium";
    static constexpr std::string_view kBig = "big";
    std::string_view m_SizeAnimation = kSmall;
    std::vector<RingGem> m_RingGems;
    engine::Handle<engine::SceneObject> m_PlayerCollected;
    Level* m_Level = nullptr;
    MoneyBagManager::MoneyBagInfo* m_BagInfo = nullptr;
    engine::Rigidbody* m_Body = nullptr;
    engine::CircleCollider* m_Collider = nullptr;
    engine::SceneObject* m_Picture = nullptr;
    engine::SpriteRenderer* m_Display = nullptr;
    Animated* m_SizeAnim = nullptr;
};
