/*
 * Declares an enemy component that has no state variable: its queries look for a fragment of the
 * current clip's name, so the spelling of the clip constants is part of the logic. Starting a clip
 * therefore changes the state, while flags such as isInDirt and isPaused add what the clip cannot
 * say. OnStart leads to Initialise, and the small handlers defined here do nothing but set a flag
 * for the other methods to read. The direction, target, timers and flags are plain public members
 * shared by the methods, so their order of change matters as much as their values.
 */
#pragma once
// The landfill's trash badger: it watches, telegraphs and charges along the floor, burrows into
// dirt, swims block by block (2 x 2 cells) along the grid's dirt path toward the nearest hero and
// bursts out again. It never changes the dirt: inside it is a kinematic body moved directly. Its
// state is carried by the name of the animation it plays and a handful of flags and timers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "stage/portals/Teleportable.hpp"

// Forward declarations are enough because the class only holds and returns pointers to these
// types; code that dereferences one must include its header.
class Animated;
class Enemy;
class GroundDetection;
class Level;
class MoveAcrossLevels;
class TileGrid;
namespace engine {
class Collider;
class Rigidbody;
}

class TrashBadger : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "TrashBadger";

    // Each name serves twice, as the clip to play and as the text the queries below test. A
    // renamed clip that loses "Charge_", "Turn", "Idle", "Telegraph", "Recoil", "Fall", "Fly" or
    // "EnterDirt" would still play but would no longer count as that state.
    static constexpr std::string_view ANIM_IDLE_DIRT = "Idle_Dirt";
    static constexpr std::string_view ANIM_IDLE_NODIRT = "Idle_NoDirt";
    static constexpr std::string_view ANIM_TELEGRAPH = "Telegraph";
    static constexpr std::string_view ANIM_CHARGE_DIRT = "Charge_Dirt";
    static constexpr std::string_view ANIM_CHARGE_NODIRT = "Charge_NoDirt";
    static constexpr std::string_view ANIM_TURN_DIRT = "Turn_Dirt";
    static constexpr std::string_view ANIM_ENTER_DIRT = "EnterDirt";
    static constexpr std::string_view ANIM_FLY_OUT = "Fly Out Of Dirt";
    static constexpr std::string_view ANIM_FALL = "Fall";
    static constexpr std::string_view ANIM_RECOIL_DIRT = "Recoil_Dirt";
    static constexpr std::string_view ANIM_RECOIL_NODIRT = "Recoil_NoDirt";

    static constexpr std::string_view kDirtPuff = "dirt puff";
    static constexpr std::string_view kDirtParticle = "dirt particle";
    static constexpr std::string_view kDustPuff = "dust puff";
    static constexpr int kTeleportLayer = 12;
    static constexpr int kBodyLayer = 15;

    // Tuning (built in).
    static constexpr float enterDirtDist = 32.0f;
    static constexpr float enterDirtSpeed = 170.0f;
    static constexpr float leaveDirtSpeed = 240.0f;
    // The aggro and charge boxes share a width of 300 and differ only in height, 144 against 32,
    // so it is the height difference that can put a hero in the first and not in the second.
    static constexpr float aggroDistX_NoDirt = 300.0f;
    static constexpr float aggroDistY_NoDirt = 144.0f;
    static constexpr float chargeDistX_NoDirt = 300.0f;
    static constexpr float chargeDistY_NoDirt = 32.0f;
    static constexpr float chargeSpeed_NoDirt = 320.0f;
    static constexpr float chargeSpeed_Dirt = 290.0f;
    static constexpr int idleTime_NoDirt = 90;
    static constexpr float checkEnterDirtVerticallyStartDist = 16.0f;
    static constexpr float checkAheadDistance = 20.0f;
    static constexpr float obstacleAheadRadius = 12.0f;
    static constexpr float obstacleAheadDistance = 16.0f;
    static constexpr float dirtNearPlayerThreshold = 32.0f;
    static constexpr int pathTileStep = 2;
    static constexpr int turnDelay_Dirt = 20;
    static constexpr float maxCheckChargeDistance = 16.0f;
    static constexpr int kPathRegenerateSteps = 120;
    static constexpr int kDirtRecoilSteps = 50;

    // One candidate step: a direction and the path value found that way. The mark for "not
    // possible" is 1000, as noted at GetPossibleMoves, so the default 0 does not mean unset; a
    // MOVE left unfilled would pass as possible.
    struct MOVE {
        int Value = 0;
        engine::Vec2 Dir;
    };

    static void RegisterTemplate();

    // Handlers (bound by the template).
    void PhysicsUpdate();
    void Initialise();
    void Reset();
    // Raises a flag and nothing else: the clip, the timers and the body stay as they are, so a
    // pause takes effect only where the flag is read.
    void Deactivate() { isPaused = true; }
    void Reactivate() { isPaused = false; }
    // A hit does not start a clip, so it does not change the state by itself.
    void OnTakeHit() { isAggroed = true; }
    // A hero's kill inside dirt pays the gems out as one auto gem.
    void OnDeath(bool causedByHero);
    void OnTeleportMove(const Teleportable::OnTeleportData& data);
    void OnTeleport(const Teleportable::OnTeleportData& data);
    void OnTeleportClear(const Teleportable::OnTeleportData& data);

    // Properties.
    bool IsInDirt() const { return isInDirt; }
    void SetIsInDirt(bool inDirt);
    engine::Vec2 MoveDir() const { return moveDir; }
    void SetMoveDir(engine::Vec2 dir);
    std::string CurrentAnim() const;
    bool AnimContains(std::string_view part) const;
    // Among the clips above, "Fly" occurs only in ANIM_FLY_OUT; "Fall" does not match it, so
    // flying out and falling stay distinct.
    bool IsFlyingOutOfDirt() const { return AnimContains("Fly"); }
    bool IsEnteringDirt() const { return AnimContains("EnterDirt"); }
    // The underscore limits the match to the two charge clips. A turn counts as charging only
    // while isInDirt is set, so with "Turn_Dirt" playing and the flag still false the answer is
    // no; clip and flag have to change together.
    bool IsCharging() const { return AnimContains("Charge_") || (isInDirt && AnimContains("Turn")); }
    bool IsFalling() const { return AnimContains("Fall"); }
    // A telegraph counts as idling too. With "Telegraph" playing, both this and IsTelegraphing are
    // true; with "Idle_Dirt", only this one is, so test IsTelegraphing first where the two must be
    // told apart.
    bool IsIdling() const { return AnimContains("Idle") || AnimContains("Telegraph"); }
    bool IsRecoiling() const { return AnimContains("Recoil"); }
    bool IsTelegraphing() const { return AnimContains("Telegraph"); }
    bool IsGrounded() const;
    Level* CurLevel() const;
    TileGrid* CurTileGrid() const;
    bool IsOnScreen() const;
    engine::Vec3 NearestPlayerPos() const;
    // Both positions are read on the call and the z difference stays in the result, so use x and y
    // alone for a distance in the plane.
    engine::Vec3 ToPlayer() const { return NearestPlayerPos() - CurPos(); }
    engine::Vec3 CurPos() const;
    Int2 CurCoords() const;
    Int2 CurTopLeftCoords() const;
    bool IsBelowScreenBottom() const;
    // The level's position; logs and answers none without a tracker or a level.
    std::optional<engine::Vec3> GetCurLevelPos() const;

    // Geometry.
    engine::Vec3 BlockCentre(Int2 topLeft) const;
    engine::Vec3 TileCoordToWorldCentre(Int2 cell) const;
    bool TileIsOnScreen(Int2 cell) const;
    void SnapToGrid();
    std::optional<Int2> GetCoordsInDirection(engine::Vec2 dir) const;
    void LookAtPlayer();
    void Flip();
    bool PlayerWithinBox(float width, float height) const;
    void RotateToDirection(engine::Vec2 dir);
    bool IsReadyToCharge() const;

    // Cell and band tests.
    bool IsNotSolid(Int2 cell) const;
    bool IsDirt(Int2 cell) const;
    bool IsVacant(Int2 cell) const;
    // The cells fully covered by a band from a to b (world points), half width w, 4 units apart.
    std::vector<Int2> Band(engine::Vec3 a, engine::Vec3 b, float halfWidth) const;
    bool IsAutoTileAhead() const;
    bool IsDirtAhead(bool ahead = true) const;
    bool IsEnterableDirtVertically(bool below) const;
    bool IsNoObstacleAhead() const;
    bool IsDirtTileNearPlayer() const;
    bool DirectionIsSuitable(engine::Vec2 dir) const;
    // Not const, unlike the tests around it, so do not assume that calling it leaves the badger
    // unchanged.
    bool IsAbleToLeaveDirtInDirection(engine::Vec2 dir);
    std::optional<engine::Vec2> HasUnobstructedLineToPlayer() const;

    // Moving in dirt and the path.
    void MoveInDirtTo(engine::Vec3 target);
    void UpdatePath();
    // Possible moves (value not 1000) and, through fallback, every suitable move.
    std::vector<MOVE> GetPossibleMoves(std::vector<MOVE>& fallback) const;
    // The list is taken by value, so whatever is done to it here leaves the caller's vector alone.
    std::optional<MOVE> ChoosePreferredMoveFrom(std::vector<MOVE> moves) const;
    void SetTargetPositionOnPath();
    void StartPathToPlayer();
    void PathToPlayer();
    bool TryToLeaveDirt(engine::Vec2 dir);

    // Actions.
    void ChooseActionNoDirt();
    void ChooseActionInDirt();
    void NoAction();
    void Idle();
    void TelegraphCharge();
    void StartCharge();
    void Charge();
    void Recoil_Dirt();
    void Recoil_NoDirt();
    void StartEnterDirt(bool midCharge);
    void EnterDirt();
    void LeaveDirt();
    void ResetBody();
    void FlyOutOfDirt();
    void Fall();
    void TeleportHold();

    // Parts (template references).
    Enemy* enemy = nullptr;
    GroundDetection* groundDetection = nullptr;
    MoveAcrossLevels* moveAcrossLevels = nullptr;
    engine::Collider* bodyCollider = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::SceneObject* sr = nullptr;   // the sprite's object; its x scale is the facing (+1 left)
    Animated* anim = nullptr;
    engine::SceneObject* hitbox_dirt = nullptr;
    engine::SceneObject* hitbox_noDirt = nullptr;
    bool debug = false;

    int timer_idle = 0;
    int timer_moveOnPath = 0;
    int timer_startFall = 0;
    int timer_flyOutDirt = 0;
    int timer_startCharge = 0;
    int timer_dirtRecoil = 0;
    int timer_canDecideToLeaveDirt = 0;
    // Starting far below zero makes the first update look overdue: at step 0 the difference is
    // 1000, well above the 120 of kPathRegenerateSteps, where a start at 0 would read as just
    // updated.
    int lastPathUpdateFrame = -1000;
    bool isPathing = false;
    bool isAggroed = false;
    bool isInitialised = false;
    bool isEnteringDirtToCharge = false;
    bool isUsingFallbackPath = false;
    bool isInDirt = false;
    engine::Vec2 moveDir;
    engine::Vec3 targetPosition;
    engine::Vec3 initialPosition;
    float initialFacing = 1.0f;
    // A data member despite the query-like name: it is read without parentheses and changes only
    // by assignment.
    bool IsLeavingDirt = false;
    bool isPaused = false;
    bool isTeleportingHolding = false;

protected:
    // Initialise is also a public handler, so its body must not rely on this being the only call.
    void OnStart() override { Initialise(); }

private:
    void Play(std::string_view name, bool restart = false);
    void Log(std::string_view line) const;
    void Shake(float x, float y) const;
    void Particles(std::string_view pool, int count, int variants, engine::Vec3 centre, float radius);
    static int StageStep();
    static float StepLength();
    bool MoveToward(engine::Vec3 target, float speed);
    void Place(engine::Vec3 at);
    float Facing() const;
    // Mutable so that const methods can set it; GetCurLevelPos, which logs a missing level, is
    // const.
    mutable bool m_LoggedNoLevel = false;
    // Both layers below start at kBodyLayer, a real value, so they cannot show by themselves
    // whether anything was stored; this flag can.
    bool m_LayersStored = false;
    int m_BodyLayer = kBodyLayer;
    int m_ColliderLayer = kBodyLayer;
};
