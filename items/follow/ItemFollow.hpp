#pragma once
// A key, egg or bomb that lies loose in a level until the hero touches it, and then trails the
// hero in the inventory's follow chain: it retraces the hero's recorded path with its own delay,
// spreads out behind the hero when the hero stands still, hides while the hero is hidden, and falls
// off when the hero is hit. Hit-falls can schedule its break.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "foundation/links/HookableToFishingRod.hpp"

namespace engine {
class Collider;
class Rigidbody;
class SceneObject;
class SpriteRenderer;
} // namespace engine
class Animated;
class TimeScaleBypass;
class IKeyhole;
class INest;
class Level;
class GroundDetection;
class Inventory;
class Player;

class ItemFollow : public engine::Component, public IHookableToFishingRod {
public:
    enum class TYPE : int32_t {
        KEY_METAL = 0, KEY_WOOD = 1, KEY_GLASS = 2, EGG = 3, EGG_GLASS = 4, KEY_RELIC = 5, BOMB = 6,
        KEY_SKELETON = 7, KEY_ZIROVEMARE = 8, EGG_ZIROVEMARE = 9, BOMB_WOOD = 10, KEY_GENIE_CAGE = 11,
    };

    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };

    static constexpr int m_PickupAgainTime = 60;
    static constexpr int kNewItemLooseCount = 100;
    static constexpr int kHoppedLooseCount = 20;
    static constexpr int kSpreadAfterIdleSteps = 11;      // spreads once the idle count exceeds this
    static constexpr int kEaseBackSteps = 12;
    static constexpr int kReappearStart = 2;
    static constexpr int kReappearAt = 19;
    static constexpr float kTargetBelowHero = 6.0f;
    static constexpr float kLedgeProbeSide = 5.0f;
    static constexpr float kSpreadMaxStep = 1.5f;

    // The follow templates, by their lower-case names ("key_metal", ..., "egg", ..., "bomb").
    static void RegisterTemplates();
    // The follow item's body, sensor, picture and clips of a kind, for a template another folder
    // registers (the hub's wooden bomb).
    static void BuildFollowItem(engine::SceneObject& root, TYPE type);

    // The catalogue item the menus show for a kind (its name, description and picture).
    static std::string_view UpgradeItemId(TYPE type);
    // The kind's lower-case name ("key_metal", "egg", "bomb", ...).
    static std::string_view TypeName(TYPE type);
    static bool IsOrdinaryKey(TYPE type);
    static bool IsTypeKey(TYPE type);
    static bool IsTypeEgg(TYPE type);
    static bool IsEgg(TYPE type) { return IsTypeEgg(type); }
    // Hit-falls before a break for the type; -1 keeps the authored value.
    static int FallsAllowedForType(TYPE type);

    // Joins the chain; false when it was refused.
    bool PickUp(bool playSound, bool bypassShouldHide);
    // Leaves the chain into the level (called by the inventory, which removes it from its list).
    void Drop(bool fromHit, bool playDropSound);
    void HopWhenSpawned(float yVel, float xVel);
    // Flies to the lock's keyhole (staying in the chain list until it is destroyed).
    void TravelToKeyhole(IKeyhole& keyhole, engine::Vec3 targetPoint);
    IKeyhole* TargetKeyhole() const;
    // Leaves the chain list for the nest and jumps in once level with it.
    void TravelToNest(INest& nest, engine::Vec3 targetPoint);
    INest* TargetNest() const;
    // The nest gives its companions (two with twins); the nest is free again.
    void HatchEgg();
    // The twin flash of a hatch: from frame 64 until the companions come.
    void TryStartGenieHatchFlash();
    void TryStopGenieHatchFlash();
    static constexpr float m_IntoNestJumpHalfTime = 0.25f;
    static constexpr float m_IntoNestJumpTime = 0.5f;
    static constexpr float m_IntoNestZenithOffset = 32.0f;
    // The nest jump's rise (toward the zenith) and fall (into the nest), over their own time range.
    AnimationCurve m_IntoNestJumpEaseIn;
    AnimationCurve m_IntoNestJumpEaseOut;
    static constexpr float kNestReadyBelow = 18.0f;
    static constexpr float kNestReadyAbove = 16.0f;
    static constexpr int kNestHopExitFrame = 9;
    // An egg never level with its nest rejoins the chain after this many steps (or a level change).
    static constexpr int kNestGiveUpSteps = 300;
    bool m_EggHasTwins = false;
    static constexpr std::string_view kOologyFeat = "OOLOGY";
    static constexpr std::string_view kGlassKeyFeat = "GLASSKEY";
    static constexpr int kMementoHatchFruddle = 27;
    static constexpr int kMementoHatchGrivane = 28;
    static constexpr int kMementoHatchFairy = 29;
    static constexpr int kMementoHatchGlubb = 30;
    // The memento a hatch of the companion kind unlocks; -1 for none.
    static int HatchMementoOf(int kind);
    // The theme a glass key was first picked up in; -1 before.
    int m_GlassKeyTheme = -1;
    // The genie cage's lock a cage key opens (the number of the arena room that gave it); 0 for none.
    int GenieRoomID = 0;
    bool m_PortalRight = false;
    bool m_PortalLeft = false;
    bool m_HasStartedMoveToNest = false;
    // The flight to a target; true while it moves the item (the follow step is then skipped).
    bool CheckForTarget();
    static constexpr float kLockStepDivisor = 5.0f;
    static constexpr float kLockMaxStep = 4.2f;
    static constexpr float kLockArriveDistance = 5.0f;
    void SnapToPlayer();
    void Spread();
    void ShiftPositions(engine::Vec3 move);
    void DestroyItem();
    void Deactivate();
    bool CanBeDropped() const;
    bool ShouldHideWhenPlayerIsDeactivated() const;
    // The current animation without its crack suffix.
    std::string GetAnimation() const;
    void PlayAnimation(std::string_view name, bool restart = false);

    // Breaking, burning and hazards.
    static constexpr int kBreakAfterSteps = 4;
    static constexpr int kPortalPassesBeforeBreak = 3;
    static constexpr int kPortalPassesBreakAnyway = 6;
    static constexpr int kStepsAfterLastPortal = 10;
    static constexpr int GENIE_PARTICLE_TIME = 40;
    static constexpr int kGlowAfterLooseSteps = 30;
    static constexpr int kGlowMaxOpacity = 80;
    static constexpr int kGlowOpacityStep = 8;
    static constexpr int kTwinkleEvery = 44;
    void SetItemToBreak() { m_ItemWillBreak = 1; }
    void BreakItem();
    void BurnItem();
    // A portal carried the item.
    void OnTeleportMove();
    // A loose item touches something: the hero takes it; spikes, fire and weights break it by type.
    void OnHazardContact(const engine::SceneObject& other);
    // The shop screen shows the chain above its freeze.
    void SetInShop(bool inShop);
    void UpdateInShop();
    // The bypasses keep the item stepping while the shop freezes game time.
    void ToggleTimeScaleBypassInShop(bool on);
    std::vector<TimeScaleBypass*> m_TimeScaleBypassesForShop;
    std::vector<engine::SpriteRenderer*> m_AdditionalRenderersToChangeLayerInShop;
    bool IsInShop() const { return m_IsInShop; }
    // A minigame hides the loose items it does not use.
    void SetActiveForMinigame(bool active);
    void OnMinigameGetUncollectedFollowItemsToDisable(std::vector<ItemFollow*>& list);
    // The hero left the magic-bag room: an item dropped there comes back to the chain.
    void OnPlayerLeaveMagicBag();
    // Raised by the scrap boss when the hero leaves a magic-bag room: every enabled item hears it.
    static void PlayerLeftMagicBag();
    // A minigame's request: the enabled loose items it hides while it runs.
    static std::vector<ItemFollow*> UncollectedFollowItemsToDisable();
    // IHookableToFishingRod
    bool AttachedToFishingRod() const override { return m_AttachedToFishingRod; }
    void SetAttachedToFishingRod(bool attached) override { m_AttachedToFishingRod = attached; }
    bool WaitingForNoOverlapState() const override { return m_WaitingForNoOverlapState; }
    void SetWaitingForNoOverlapStateFlag(bool waiting) override { m_WaitingForNoOverlapState = waiting; }
    void FishingRodReset() override { HookableToFishingRodExtension::FishingRodReset_base(*this); }
    void SetCollidersForFishingRod(bool enabled) override;
    void SetWaitingForNoOverlapState(bool on) override { HookableToFishingRodExtension::SetWaitingForNoOverlapState_base(*this, on); }
    void OnStartFishingRod() override;
    void OnEndFishingRod() override;
    int GenieParticleTimer() const { return m_GenieParticleTimer; }
    int GlowOpacity() const { return m_GlowOpacity; }
    int NumTeleportsWhileWillBreak() const { return m_NumTeleportsWhileWillBreak; }
    bool m_BreakImmediately = false;
    std::string m_Twinkle_prefab;
    std::string m_GenieSpark_prefab;
    std::string m_CurseDestroyEffect_prefab;
    std::string m_Spirit_prefab;
    engine::SceneObject* m_DebrisLeft = nullptr;
    engine::SceneObject* m_DebrisRight = nullptr;

    // The chain's draw order: the sprite at the order on the layer, the glow one below.
    void ApplySorting(std::string_view layer, int order);
    // The stage tunnel: the sprite draws on "Effects" and the body stops interpolating.
    void SetTransitionState(bool inTransition);

    // The hero's position as the chain records it: whole units (halves to even), 6 below.
    static Point RecordedPosition(engine::Vec2 hero);

    // Authored.
    TYPE m_Type = TYPE::KEY_METAL;
    int m_TotalFallsAllowed = 0;
    bool m_UseBrokenStateAnims = false;
    bool m_IdleIsAHop = false;
    int m_IdleHopExitFrame = 15;
    engine::SceneObject* m_SpriteObject = nullptr;
    engine::SceneObject* m_FlippableObject = nullptr;
    engine::SceneObject* m_VoidDetect = nullptr;
    engine::SceneObject* m_ColliderObj = nullptr;
    Animated* m_Anim = nullptr;
    engine::SceneObject* m_GlowObj = nullptr;
    // The body's surface in the chain and lying loose.
    std::shared_ptr<engine::PhysicsMaterial> m_FollowMaterial;
    std::shared_ptr<engine::PhysicsMaterial> m_DroppedMaterial;
    // Portals may carry it while it lies loose, never in the chain or on its way to a lock or nest.
    void SetPortalPassage(bool on);
    // Kept facing the sprite's way when the flippable part turns.
    std::vector<engine::SceneObject*> m_ObjectsToNotFlip;

    // Written by the chain.
    int32_t m_FrameDelay = 11;
    bool m_InTransition = false;
    bool m_HideForCutscene = false;
    int32_t m_SortingOrder = 0;
    bool m_UseAnimationStep = true;

    // Run-time state.
    Player* m_Player = nullptr;
    engine::Handle<Player> m_PlayerAlive;
    int m_NotAttachedTimer = kNewItemLooseCount;
    int m_ItemWillBreak = 0;
    bool m_BrokeWhileScheduled = false;   // the scheduled break came (its spirit is still due)
    int m_CurrentNumberOfFalls = 0;
    int m_BrokenState = 0;
    bool m_Deactivated = false;
    bool m_Hidden = false;
    bool m_Spreading = false;
    bool m_Idling = false;
    bool m_WasDroppedInMagicBag = false;
    bool m_MovingToKeyholeOrNest = false;
    bool m_CanBeDropped = true;        // an outside veto (a door or nest holding it)
    bool m_CanBeCollected = true;      // an outside veto on every pick-up (a bomb still dropping)
    bool m_Dropped = false;            // has left the chain at least once
    int m_ReappearTimer = 0;
    int m_SillTimer = 0;
    int m_NoSpreadingTimer = 100;
    bool m_RightGround = true;
    bool m_LeftGround = true;
    Point m_Target;
    Point m_Target_last;
    std::deque<Point> m_PlayerPos;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void GlowStep();
    // True when the scheduled break went off.
    bool ScheduledBreakStep();
    void ThrowDebris();
    void ReleaseSpirit();
    // KEYS_DONT_BREAK: sparks instead of a break; true when they stood in for it.
    bool SparksInsteadOfBreak();
    int m_NumTeleportsWhileWillBreak = 0;
    int m_LastTeleportStep = -1000;
    int m_GenieParticleTimer = 0;
    bool m_HasResetGenieParticleSfx = true;
    int m_GlowOpacity = 0;
    int m_TwinkleTimer = 0;
    bool m_IsInShop = false;
    std::vector<std::pair<engine::Handle<engine::SpriteRenderer>, std::string>> m_SortingLayerStoreDatas;
    bool m_AttachedToFishingRod = false;
    bool m_WaitingForNoOverlapState = false;
    void FindReferences();
    bool InChain(const Inventory& inventory) const;
    Player* Hero();
    void SetPhysical(bool on);
    bool Grounded() const;
    void Follow();
    void SpreadStep();
    void AnimationStep();
    // True when the step stops after the hiding check.
    bool HidingStep();
    void MoveTo(engine::Vec2 to);
    bool ProbeGround(engine::Vec2 at) const;
    // A portal end turned by the angle overlaps the point.
    bool ProbePortal(engine::Vec2 at, float degrees) const;

    void OnUnlockEnd();
    bool NestStep(INest& nest);
    void AbandonNest();
    INest* m_TargetNest = nullptr;
    engine::Handle<engine::SceneObject> m_TargetNestObj;
    engine::Vec3 m_IntoNestStart, m_IntoNestEnd, m_IntoNestZenith;
    float m_IntoNestTimer = 0.0f;
    int m_NestWaitSteps = 0;
    Level* m_NestLevel = nullptr;
    bool m_Hatching = false;
    void AddUnlockCallbacks();
    void SetHatchFlash(engine::Color colour, float intensity);

    IKeyhole* m_TargetKeyhole = nullptr;
    engine::Handle<engine::SceneObject> m_TargetKeyholeObj;
    engine::Vec3 m_TargetPoint;
    bool m_ArrivedAtKeyhole = false;
    engine::Rigidbody* m_Body = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
};
