#pragma once
// The ravada vuzazi in the final fight: a computer-driven ally that follows the hero down the
// tower's side platforms, blocks the enchantress's side punches with its shield, parries floating
// crystals, and holds its shield out as a bounce platform while she waits to be bopped. It is never
// hurt. The route planning and the hops live in BossRavadaVuzaziTravel.cpp.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/IEnchantressAlly.hpp"
#include "bosses/enchantress/ally/TravelNode.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Destructible.hpp"
#include "levelgen/Level.hpp"

class Animated;
class Enchantress;
class FloatingCrystal;
class RavadaVuzaziBlockSparks;
class Shake;
class TrackCurrentLevel;
namespace Generic {
class RaycastCollider;
}
namespace engine {
class BoxCollider;
class CircleCollider;
class Collider;
class Rigidbody;
} // namespace engine

class BossRavadaVuzazi : public engine::Component, public IEnchantressAlly {
public:
    static constexpr std::string_view kTemplate = "BossRavadaVuzazi";

    enum class State {
        Travel_With_Delvar = 0,
        Free_Moving_To_Opposite_Side = 1,
        Moving_To_Block_Platform = 2,
        Waiting_For_Block = 3,
        Blocking_Attack = 4,
        End_Block = 5,
        Move_To_Pre_Bop_Pos = 6,
        Move_To_Bop_Pos = 7,
        Wait_For_Bop = 8,
        End_Bop = 9,
    };
    enum class INCIDENTAL_ACTION_TYPE { NONE = 0, BLOCK = 1, PARRY = 2 };

    static constexpr float LevelLeftX = 0.0f;
    static constexpr float LevelRightX = 528.0f;
    static constexpr float DistToStandFromEdge = 16.0f;
    static constexpr int m_OwlDropFoodFreq = 500;
    static constexpr int m_MaxAdditionalTimeBetweenOwlFood = 500;
    static constexpr int m_OwlDropFoodRange = 100;

    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_RUN = "run";
    static constexpr std::string_view ANIM_JUMP = "jump";
    static constexpr std::string_view ANIM_BRACE = "brace into";
    static constexpr std::string_view ANIM_BLOCK = "block into ground";
    static constexpr std::string_view ANIM_BOP_RISE = "bop rise";
    static constexpr std::string_view ANIM_BOP_FALL = "bop fall";
    static constexpr std::string_view ANIM_PARRY = "parry";
    static constexpr std::string_view ANIM_FLY = "fly";
    static constexpr std::string_view SLIDE_BACK_PARTICLE = "dust puff small ravada vuzazi";

    // The boss owl's side of the ally's work, filled in once the owl exists; every hook is optional
    // and an empty one reads as "no owl".
    struct OwlHooks {
        std::function<bool()> carryingExists;
        std::function<bool()> foodDropExists;
        std::function<bool()> tryStartDropFood;
        std::function<void()> onBlockStart;
        std::function<void(bool hideSprite)> setCarryingSpriteHidden;
        // Whether a carrying owl can be made at all (its template is there).
        std::function<bool()> canSpawnCarryingOwl;
        // The carrying flight: made at a point, flying to meet the ally at a speed.
        std::function<void(engine::Vec3 at, engine::Vec3 meet, float speed)> spawnCarryingOwl;
        std::function<bool(engine::Vec3 point)> isOnScreen;
        std::function<void()> startCarryingFlight;
        std::function<void(engine::SceneObject* pivot)> hold;
        std::function<bool()> isHolding;
        std::function<void()> release;
    };
    static OwlHooks& Owl();

    static BossRavadaVuzazi* Instance() { return s_Instance; }
    static void RegisterTemplate();
    // The enchantress's fight set-up makes the ally (once) and marks her arms for its trigger.
    static void CreateForFight(Enchantress& body);

    // y at or above the enchantress's head top − 5 (true without her).
    static bool IsAboveEnchantress(float y);
    // y at or above the screen bottom (true without a camera).
    static bool IsOnscreen(float y);
    // The ballistic jump from start to end under the world's gravity: (velocity, seconds of flight).
    static std::pair<engine::Vec3, float> GetJump(engine::Vec3 start, engine::Vec3 end, const engine::Rigidbody* body);

    // Editor links.
    engine::Handle<Animated> m_Animator;
    engine::Handle<engine::Rigidbody> m_Body;
    engine::Handle<TrackCurrentLevel> m_LevelTracker;
    engine::Handle<Generic::RaycastCollider> m_RayCollider;
    engine::Handle<engine::BoxCollider> m_Collider;
    std::vector<engine::Handle<engine::CircleCollider>> m_CircleColliders;
    engine::Handle<engine::SceneObject> m_BlockTarget;
    engine::Handle<engine::SceneObject> m_BopTrigger;
    engine::Handle<engine::Collider> m_DetectTrigger;
    std::vector<engine::Handle<engine::SceneObject>> m_SlideBackParticleAnchors;
    engine::Handle<RavadaVuzaziBlockSparks> m_BlockSparks;
    engine::Handle<Shake> m_Shake;
    engine::Handle<engine::SceneObject> m_OwlPivot;
    engine::Handle<engine::SceneObject> m_DEBUG_TrailRenderer;
    // The hub's character component, given through AllyCharacterLink.
    engine::Handle<engine::Component> m_NPC;
    std::string m_OwlTemplate;
    // The level the ally stands in when it has no level tracker.
    Level* m_Level = nullptr;

    // Editor tuning.
    float m_RunSpeed = 0.0f;
    float m_MaxJumpDistance = 0.0f;
    engine::LayerMask m_GroundLayer = engine::LayerMask::Everything();
    engine::LayerMask m_SlideParticleLayer = engine::LayerMask::Everything();
    bool DEBUG_JUMP = true;

    // IEnchantressAlly.
    bool IsInDebugJumpMode() const override { return DEBUG_JUMP; }
    BlockOffer CanStartScheduledBlock() override;
    void StartScheduledBlock(const Level::TOD_PLATFORM& platform) override;
    engine::SceneObject* BlockTarget() override { return m_BlockTarget.Get(); }
    bool ReadyForBlock() const override { return m_ReadyForBlock; }
    void EndBlock() override;
    engine::Vec3 Position() const override { return CurPos(); }
    void SetBlockSlidePos(engine::Vec3 position) override;
    bool ShouldDigDuringBlock() const override { return m_CurState == State::Blocking_Attack; }
    bool ShouldStopBlockEarly() const override;
    void SpawnSlideBackParticle() override;

    // Contacts with the detect trigger (emulated each step from its overlaps).
    void OnArmHitVerava(EnchantressArm& arm);
    void OnCrystalEnterTrigger(FloatingCrystal& crystal);
    void OnBop(const Destructible::HitData& hitData);
    void OnParryHit();
    void OnParryEnd() { UnpauseMovement(); }

    // The platform the scheduled block uses, those at the same height across, and the rest of the
    // block platform choice.
    std::vector<Level::TOD_PLATFORM> GetPlatformForBlock();
    engine::Vec3 GetSidePlatformPositionAfterBlock();
    bool IsGrounded() const;
    bool IsCurrentNodeInterruptable(INCIDENTAL_ACTION_TYPE type) const;
    bool CanDoIncidentalAction(INCIDENTAL_ACTION_TYPE type) const;
    bool CheckForStartBop();
    void EndBop();
    void TryStartDropFood();
    // Food is due: below 70 % once the next drop time has passed, or hurt at all once it is
    // 500 steps behind.
    static bool IsFoodWanted(int maxHealth, int health, int stepCount, int nextDropTime);
    // The next drop's step count after a drop at stepCount (one draw of the run's generator).
    static int NextFoodTime(int stepCount);
    void UpdateAnimation(std::string_view anim);
    void ToggleCollision(bool enabled);
    // The tower's rows lie on its side walls' top cells, so the ally on one often stands in front of
    // wall: there it is held on the row (kinematic, no collisions) rather than pushed out and
    // dropped; where its body is clear of the ground it stands on the row's deck as a body again.
    bool IsBodyClearOfGround() const;
    void HoldOnRow();
    void SettleOnRow();
    void ReleaseHold();   // before a move under gravity
    bool IsHeldOnRow() const { return m_HeldOnRow; }
    void PauseMovement();
    void UnpauseMovement();

    // Travel (BossRavadaVuzaziTravel.cpp).
    const std::vector<Level::TOD_PLATFORM>& GetCurrentPlatforms();
    Level::TOD_PLATFORM GetPlatformAmOn(const std::vector<Level::TOD_PLATFORM>& platforms) const;
    static Level::TOD_PLATFORM GetPlatformDirectlyAcross(const std::vector<Level::TOD_PLATFORM>& platforms,
                                                         const Level::TOD_PLATFORM& platform, int directionX);
    static bool IsOnSameSide(const Level::TOD_PLATFORM& a, const Level::TOD_PLATFORM& b);
    static Level::TOD_PLATFORM GetSidePlatformBelow(const std::vector<Level::TOD_PLATFORM>& platforms,
                                                    const Level::TOD_PLATFORM& above, bool& found);
    static std::pair<bool, Level::TOD_PLATFORM> GetSidePlatformBelowOnOtherSide(const std::vector<Level::TOD_PLATFORM>& platforms,
                                                                                const Level::TOD_PLATFORM& current);
    void PlanNextTravelNodes();
    void Reset();
    void FreeMoveTowardsPos();
    bool UpdateMoveToTargetPos(bool snapAtEnd);
    bool ShouldMoveDown() const;
    void SpawnDustPuffsAtFeet();

    // Reading the state.
    State CurState() const { return m_CurState; }
    void SetCurState(State state);
    static std::string_view StateName(State state);
    engine::Vec3 CurPos() const;
    void SetCurPos(engine::Vec3 position);
    engine::Vec2 Velocity() const;
    void SetVelocity(engine::Vec2 velocity);
    float Facing() const;
    void SetFacing(float facing);
    const std::vector<TravelNode>& TravelNodes() const { return m_TravelNodes; }
    const std::string& CurrentAnimation() const { return m_CurAnim; }
    Level* TrackedLevel() const;
    static std::string RoomName(const Level* level);
    void WarnOnceIfNoWaypoints(const Level* level);

    // State (the planner's and the hop mover's are read by tests and the owl).
    std::vector<TravelNode> m_TravelNodes;
    bool m_HasCurrentNode = false;
    bool m_HasDoneIntro = false;
    int m_NumConsecutiveFalls = 0;
    engine::Vec3 m_CurRunDir{};
    float m_WaitTimer = 0.0f;
    engine::Vec3 m_FreeMovePos{};
    engine::Vec3 m_FreeMoveJumpTarget{};
    int m_JumpCount = 0;
    int m_MaxJumps = 2;
    float m_JumpTimer = 0.0f;
    EnchantressArm::Side m_BlockSide = EnchantressArm::Side::LEFT;
    Level::TOD_PLATFORM m_BlockPlatform;
    bool m_HasBlockPlatform = false;
    bool m_IsIncidentalBlock = false;
    int m_WaitForBlockTimer = 0;
    int m_EndBlockTimer = 0;
    bool m_WaitBeforeEndingBlock = false;
    Level* levelWithWayPoint = nullptr;
    Level::WayPoint wayPoint;
    int m_WaitForBopTimer = 0;
    float m_VazoviNudge = 0.0f;
    int m_VeravaBopCount = 0;
    engine::Handle<FloatingCrystal> m_CrystalToParry;
    int m_TimeSinceLastParry = 0;
    bool m_PauseMovement = false;
    int m_NextOwlDropFoodTime = -1;
    bool IS_DEBUG_JUMPING = false;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void PlaceOutOfView();
    static float OpenRightEnd(const Level& level, const Level::TOD_PLATFORM& run);
    void UpdateDetectTrigger();
    void UpdateContacts();
    void UpdateMovingToBlockPlatform();
    void UpdateWaitingForBlock();
    void UpdateBlockingAttack();
    void UpdateEndBlock();
    bool CancelBopIfEnchantressMoves();
    void UpdateMoveToPreBopPos();
    void UpdateMoveToBopPos();
    void UpdateWaitForBop();
    void UpdateEndBop();
    void StartleCarryingOwl();
    void FaceCameraCentre();
    bool LooksLikeShouldBeStandingOnPlatform() const;
    float ScreenTop() const;
    float ScreenBottom() const;
    // Travel.
    void UpdateTravelWithDelvar();
    void UpdateFreeMoveToOppositeSide();
    void UpdateRunNode();
    void UpdateJumpNode();
    void UpdateFallNode();
    void UpdateFlyNode();
    void UpdateWaitNode();
    void FinishNode();
    void StartHop(engine::Vec3 target);
    bool PlanOwlFlight(const std::vector<Level::TOD_PLATFORM>& platforms, Level::TOD_PLATFORM& current, engine::Vec3& last);

    static inline BossRavadaVuzazi* s_Instance = nullptr;

    State m_CurState = State::Travel_With_Delvar;
    bool m_ReadyForBlock = false;
    bool m_PlacedOutOfView = false;
    bool m_PlaceOutOfViewPending = false;
    std::string m_CurAnim;
    bool m_ParryPlaying = false;
    bool m_PauseKinematicStore = false;
    bool m_PauseCollisionStore = true;
    engine::Vec2 m_PauseVelocityStore{};
    std::string m_PauseAnimStore;
    std::vector<Level::TOD_PLATFORM> currentPlatformsStore;
    Level* lastLevelForCurrentPlatforms = nullptr;
    std::vector<uint64_t> m_CrystalsInTrigger;   // instance ids inside the trigger last step
    bool m_LoggedNoOwl = false;
    Level* m_NoPlatformsLogged = nullptr;
    std::set<std::string> m_NoWaypointsLogged;   // rooms by name, each warned about once
    bool m_HeldForNoPlatforms = false;
    bool m_HeldOnRow = false;
    std::optional<float> m_FollowedRoomTop;   // the top of the deepest tower room the ally has been in
};
