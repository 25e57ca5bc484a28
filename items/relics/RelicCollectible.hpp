#pragma once
// One relic object: carried by the hero (inactive, under the hero) or lying in a level as a
// pickup ("RelicPickup_Body"). It keeps its own magic, so a relic dropped and picked up again
// keeps its points. Lying, it floats with a sway (Static) or falls and bounces (Body); touching it
// collects it once its "appear" has run past the cool-down.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/HookableToFishingRod.hpp"

namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
} // namespace engine
class Animated;
class GroundDetection;
class Player;
struct UpgradeItem;

class RelicCollectible : public engine::Component, public IHookableToFishingRod {
public:
    enum class RelicPickupType : int32_t { Static = 0, Body = 1 };

    static constexpr std::string_view kTemplateName = "RelicPickup_Body";
    static constexpr std::string_view kDroppedScrewdriverTemplate = "dropped_magic_screwdriver";
    static constexpr std::string_view ANIM_APPEAR = "appear";
    static constexpr std::string_view ANIM_FALL = "fall";
    static constexpr std::string_view kPickupSound = "player_pickup_relic";
    static constexpr std::string_view kBigRewardSound = "big reward jingle";
    static constexpr std::string_view kStackedSuffix = " (Stacked)";
    static constexpr int32_t COOL_DOWN_NORMAL = 91;
    static constexpr int32_t kFishingRodSecretCoolDown = 35;
    static constexpr int32_t kAppearFrames = 7;
    static constexpr int32_t kMaxMagicPoints = 99;
    static constexpr int32_t MaxGenieMagicPoints = 100;
    static constexpr float kRelicWellCollectDrop = 150.0f;
    static constexpr float kNoOverlapRadius = 5.0f;

    // Registers "RelicPickup_Body".
    static void RegisterTemplate();

    const UpgradeItem* Item() const { return m_Item; }
    // The item (none: a random owned relic; still none destroys the relic) and its grime (mud
    // cover index below 0 is clean). The "appear" ends on the relic's own picture.
    void SetItem(const UpgradeItem* item, int mudCoverIndex);
    bool IsGrimey() const { return m_MudCoverIndex >= 0; }
    int32_t MudCoverIndex() const { return m_MudCoverIndex; }
    void OnGrimeyCleared(int newMudCoverIndex);
    // The sprite address shown in the slot: the item's pickup picture, or the grime cover.
    std::string_view GetSmallSprite() const;
    std::string_view GetSparkle() const;

    int32_t MagicPoints() const { return m_MagicPoints; }
    // Clamped to 0..99.
    void SetMagicPoints(int32_t points);
    int32_t GenieMagicPoints() const { return m_GenieMagicPoints; }
    // Clamped to 0..100.
    void SetGenieMagicPoints(int32_t points);
    void Stack(int32_t magicPoints) { SetMagicPoints(m_MagicPoints + magicPoints); }
    void StoreMagic() { m_MagicPointsStore = m_MagicPoints; }
    void SetMagicToLastStore();

    RelicPickupType Type() const { return m_Type; }
    void SetType(RelicPickupType type) { m_Type = type; }
    // Body kinematic for Static; a Body relic hops up with a random side speed.
    void UpdateBody();
    void SetFallingState(bool right, float xVelMultiplier);
    void SetupForFishingRodSecret();

    // The collect sequence; returns whether the relic was taken (stacked or carried).
    bool Collect(Player& player, bool usePickupEffect, bool useTrail, engine::Vec3 customTrailStartPos,
                 bool destroyDroppedRelic, bool showNotificationIfFirstTime, bool fromGenieRoulette);
    // Drops the carried relic that must make room for a new one.
    static void CheckForRelicToDrop(Player& player, bool destroyDroppedRelic, bool replaceItemFromRoulette);
    // The owned relic items.
    static std::vector<const UpgradeItem*> GetRelicList();

    engine::Rigidbody* Body() const { return m_Body; }
    engine::SpriteRenderer* Sprite() const { return m_Rend; }
    Animated* Anim() const { return m_Animated; }
    GroundDetection* Ground() const { return m_GroundedDetection; }
    bool Collected() const { return m_Collected; }
    bool DropFlicker() const { return m_DropFlicker; }
    int32_t CoolDownTotalTime() const { return m_CoolDownTotalTime; }
    bool HasBeenCollectedBefore() const { return m_HasBeenCollectedBefore; }
    void SetHasBeenDropped(bool dropped) { m_Dropped = dropped; }

    bool UseGenieMagic = false;
    bool IsHiddenDuringCollectSequence = false;
    bool m_Dropped = false;
    bool m_IsOnRelicPedestal = false;
    // A template's relic: this item is taken on start and falls (none: the relic is given its item).
    std::string m_DropItemIdOnStart;
    int32_t m_BlitzSharpnerMultiplier = 0;
    // The first omega driver picked up in this program run.
    static inline bool s_ScrewdriverPickedUp = false;
    engine::Vec2 m_SwayAmpl{0.0f, 2.0f};
    engine::Vec2 m_SwayFreq{0.0f, 3.0f};
    engine::Vec2 m_SpawnHop{60.0f, 200.0f};

    // IHookableToFishingRod: a thrown relic falls as a body toward the hero.
    bool AttachedToFishingRod() const override { return m_AttachedToFishingRod; }
    void SetAttachedToFishingRod(bool attached) override { m_AttachedToFishingRod = attached; }
    bool WaitingForNoOverlapState() const override { return m_WaitingForNoOverlapState; }
    void SetWaitingForNoOverlapStateFlag(bool waiting) override { m_WaitingForNoOverlapState = waiting; }
    void FishingRodReset() override {}
    void SetCollidersForFishingRod(bool enabled) override;
    void SetWaitingForNoOverlapState(bool on) override
    {
        HookableToFishingRodExtension::SetWaitingForNoOverlapState_base(*this, on);
    }
    void OnStartFishingRod() override;
    void OnEndFishingRod() override;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    // A portal's arrival (its teleport event).
    void OnTeleport();

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void FindReferences();
    void OnTouch(engine::Collider& other);
    void BuildAppearFrames();
    void SpawnSparkle(engine::Vec3 at, int variant) const;

    const UpgradeItem* m_Item = nullptr;
    RelicPickupType m_Type = RelicPickupType::Static;
    int32_t m_MudCoverIndex = -1;
    int32_t m_MagicPoints = 0;
    int32_t m_GenieMagicPoints = 0;
    int32_t m_MagicPointsStore = -1;
    int32_t m_CoolDownTotalTime = COOL_DOWN_NORMAL;
    int32_t m_Timer = 0;
    int32_t m_SparkleTimer = 0;
    bool m_Collected = false;
    bool m_DropFlicker = false;
    bool m_HasBeenCollectedBefore = false;
    bool m_AttachedToFishingRod = false;
    bool m_WaitingForNoOverlapState = false;
    engine::Vec3 m_StartPos;
    engine::Rigidbody* m_Body = nullptr;
    GroundDetection* m_GroundedDetection = nullptr;
    engine::SpriteRenderer* m_Rend = nullptr;
    Animated* m_Animated = nullptr;
};
