#pragma once
// One of the enchantress's two tentacle arms. Seen from the fight, an arm is a positioned, rotated
// object with a movement channel and a rotation channel, both stepped in its own fixed step, and an
// asynchronous state that runs a punch to its end by itself and brings the arm back to its default
// pose. The fight states only choose attacks whose arms are free and at that pose.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/enchantress/states/EnchantressStates.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
class Enchantress;
class IEnchantressAlly;
class Shake;
namespace engine {
class Collider;
class SortingGroup;
}

class EnchantressArm : public engine::Component {
public:
    enum class Side { LEFT = 0, RIGHT = 1, BOTH = 2 };
    enum class MOVE { none = 0, localMove = 1, worldMove = 2, localLerp = 3, worldLerp = 4, worldFollowY = 6, localMoveX = 7, worldMoveX = 8 };
    enum class RotateType { none = 0, lerp = 1, linear = 2 };
    enum class ASYNC_STATE { NONE = 0, PUNCH_SIDE = 1, RETRACT_SIDE = 2, PUNCH_UP = 3, RETRACT_UP = 4, RECOIL_SHOOT = 5, RETURN_SHOOT = 6, BLOCKED_SIDE = 7 };
    enum class ARM_ANIM { COILED = 0, UNCOILED = 1 };

    // Hand animations and the shoulder's and foreground tentacle's move types the arm asks for.
    static constexpr std::string_view kHandIdleOpen = "idle open";
    static constexpr std::string_view kHandIdleDrill = "idle drill";
    static constexpr std::string_view kHandChargeDrill = "charge drill";
    static constexpr std::string_view kShoulderRest = "REST";
    static constexpr std::string_view kShoulderStretchUp = "STRETCH_UP_FOR_DOUBLE_ARM_IN";
    static constexpr std::string_view kTentacleIn = "IN";
    static constexpr std::string_view kTentacleOut = "OUT";
    static constexpr std::string_view kDigParticle = "giga drill particle";

    // What the arm asks of its hand, shoulder, foreground tentacle and diggers, whose components
    // fill these in. Left empty, the request is only remembered (m_HandAnim, ...), and a digger
    // asked to stop after its next dig step stops at once.
    struct PartLinks {
        std::function<void(EnchantressArm&, std::string_view anim, bool randomFrame)> showHand;
        std::function<void(EnchantressArm&, std::string_view moveType)> shoulderTakes;
        std::function<void(EnchantressArm&, std::string_view moveType)> tentacleTakes;
        std::function<bool(EnchantressArm&)> tentacleNearTarget;   // within 16 of where it is going
        std::function<void(engine::SceneObject& digger)> disableAfterNextDigStep;
    };
    static PartLinks& Parts();

    static constexpr float HAND_LENGTH = 80.0f;   // also the off-screen margin
    static constexpr float PIVOT_TO_BACK_LENGTH = 390.0f;
    static constexpr int kWeakpointOffSteps = 100;
    static constexpr float kDefaultX = 200.0f;
    static constexpr float kDefaultY = 32.0f;
    static constexpr float kLaneShift = 32.0f;

    // Editor references (the template sets them).
    Side m_Side = Side::LEFT;
    engine::Handle<Enchantress> m_Enchantress;
    // Parts; any left unset is looked for by name under the arm on its first step.
    engine::Handle<engine::SceneObject> m_ArmFront;
    engine::Handle<engine::SceneObject> m_ArmBack;
    engine::Handle<engine::SceneObject> m_Hand;
    engine::Handle<engine::SceneObject> shoulder;
    engine::Handle<engine::SceneObject> fgTentacle;
    engine::Handle<engine::SceneObject> m_DigConstantlys;       // up punch
    engine::Handle<engine::SceneObject> m_DigConstantlysSide;   // side punch
    engine::Handle<engine::SceneObject> m_VeravaDig;            // pushing the shield
    engine::Handle<engine::SceneObject> arm_0;
    engine::Handle<engine::SceneObject> arm_1;
    engine::Handle<engine::SceneObject> armUncoiled_0_1;
    engine::Handle<engine::SceneObject> armUncoiled_0_1_glow;
    std::vector<engine::Handle<Animated>> flashAnims;
    engine::Handle<Shake> m_Shake;
    engine::Handle<engine::SceneObject> m_ShakeContainer;
    engine::Handle<engine::Collider> m_Weakpoint;
    engine::Handle<engine::SortingGroup> m_SortingGroup;

    // Queries.
    engine::Vec3 GetOriginalPosition() const;
    bool IsAtMoveTarget(float minDist) const;
    bool IsAtRotTarget(float minAngle) const;
    bool IsAtDefaultPosAndRot() const;
    bool IsAsync() const { return m_CurAsyncState != ASYNC_STATE::NONE; }
    bool IsAbleToDoAttack() const { return !IsAsync() && IsAtDefaultPosAndRot(); }
    // Side attacks may also start from off screen, where the arm bursts in from the edge anyway.
    bool IsAbleToDoAttack(E_ClawAttack::ATTACK clawAttack) const;
    bool IsOffscreen() const;
    bool IsMovingInWorldSpace() const;
    bool IsRotating() const { return m_CurrentRotateType != RotateType::none; }
    bool HasDefaults() const { return m_HasDefaults; }
    // The way the drill points: from m_ArmBack to m_ArmFront (zero when they meet); without them,
    // from the arm's turn in its parent's frame (0 degrees: +x).
    engine::Vec3 Direction() const;
    engine::Vec3 m_ArmDirectionReversed() const { return Direction() * -1.0f; }
    float GetOutsideX() const;
    float GetFollowTargetY() const;
    bool ShouldSpeedUpAsync() const;
    bool VinesShouldNotGoLowerThanHeight(float& height) const;
    // The other arm of the body, or none.
    EnchantressArm* OtherArm() const;
    // The arm lacks the digger an attack needs (logged once, naming the arm): the attack is not chosen.
    bool HasDiggersFor(E_ClawAttack::ATTACK attack) const;

    // Channel commands: they only set the channel; the fixed step moves.
    void MoveToPosition(MOVE moveType, engine::Vec3 position, float speed);
    void MoveToPosition(MOVE moveType, float x, float speed);
    void StopMoving();
    void RotateTo(RotateType rotateType, float rot, float speed);
    void StopRotating();
    void SnapToTarget();
    void FollowYPosition(engine::SceneObject* target, engine::Vec3 offset, float speed, bool single);
    void SnapRotationAndMoveToCameraSide();
    void SnapOutsideOriginalPosition();
    void MoveBackToDefault();
    void RemoveAllUpdates(bool updateHandAnim);
    void StopAsyncState();

    // Effect commands.
    void UpdateDig(bool dig);
    void UpdateSideDig(bool dig);
    void UpdateDigParticles(bool shouldPlayDiggingEffects, int digParticleFrequency, bool parentDigParticles);
    void StabilizeY(bool stabilize);
    void UpdateShake(bool shake, float distance, float speed);
    void UpdateArmAnim(ARM_ANIM armAnim);
    void FlashArm();
    void SetTopArm();
    void OnPlayerHitArm() { m_WeakpointEnableTimer = kWeakpointOffSteps; }
    void OnFreeze();
    void OnUnfreeze();
    void ShowHand(std::string_view anim, bool randomFrame = false);
    void TellShoulder(std::string_view moveType);
    void TellTentacle(std::string_view moveType);

    // Asynchronous commands: each runs to its end in the arm's own step.
    void AsyncSidePunch(bool single, E_ClawAttack::ATTACK fromAttack);
    void AsyncRetractFromSidePunch(bool stopShake);
    void AsyncVerticalPunch(E_ClawAttack::ATTACK fromAttack);
    void AsyncRetractFromUpPunch();
    void AsyncRecoilFromShootCrystal();
    void OnArmHitVerava(IEnchantressAlly& shield);

    // The push on the shield per step, t seconds into the block: 3 up to 0.75 s, then fading to 0 at 2 s.
    static float BlockPush(float seconds);
    // The push cut so the target stays 208 in from the arm's own screen edge (never negative).
    static float LimitBlockPush(Side side, float targetX, float push, float screenLeft, float screenRight);
    // Sets the defaults once; the first fixed step does it when nobody has.
    void InitDefaults();
    void Step(float dt);

    ASYNC_STATE m_CurAsyncState = ASYNC_STATE::NONE;
    E_ClawAttack::ATTACK asyncFromAttack = E_ClawAttack::ATTACK::None;
    MOVE m_CurrentMoveType = MOVE::none;
    engine::Vec3 m_MoveTo{};
    float m_MoveX = 0.0f;
    float m_MoveSpeed = 0.0f;
    RotateType m_CurrentRotateType = RotateType::none;
    float m_RotateTo = 0.0f;
    float m_RotateSpeed = 0.0f;
    engine::Vec3 m_OriginalPosition{};
    engine::Vec3 m_OriginalPositionShiftedLeft{};
    engine::Vec3 m_OriginalPositionShiftedRight{};
    float m_OriginalRotation = 0.0f;
    engine::Handle<engine::SceneObject> m_FollowTarget;
    engine::Vec3 m_FollowYOffset{};
    float m_FollowSpeed = 0.0f;
    bool m_FollowSingle = true;
    float m_ArmAttackTimer = 0.0f;
    int m_WeakpointEnableTimer = 0;
    bool m_Blockable = false;
    bool m_QuickAsync = false;
    engine::Vec3 m_PunchStartWorld{};
    bool m_IsPlayingGrindLoop = false;
    bool m_UpdateShake = false;
    float m_ShakeDistance = 0.0f;
    bool m_UpdateStabilizeY = false;
    float m_StabilizeY = 0.0f;
    bool m_ShouldDig = false;
    bool m_ShouldUpdateDigParticles = false;
    int m_DigParticleFrequency = 0;
    bool m_ParentDigParticles = false;
    int m_LastParticleSide = 1;
    ARM_ANIM m_ArmAnim = ARM_ANIM::COILED;
    int m_SortOrder = 120;
    // The last requests to the parts, kept for the parts that are not built and for tests.
    std::string m_HandAnim;
    std::string m_ShoulderMove;
    std::string m_TentacleMove;
    // The shield being pushed while BLOCKED_SIDE.
    IEnchantressAlly* m_BlockingShield = nullptr;

protected:
    void OnFixedUpdate() override;

private:
    void BindParts();
    void UpdateMovement(float dt);
    void UpdateRotation(float dt);
    void UpdateAsyncState(float dt);
    void UpdatePunchSide(float dt);
    void UpdateRetractSide();
    void UpdatePunchUp(float dt);
    void UpdateRetractUp();
    void UpdateRecoilShoot(float dt);
    void UpdateReturnShoot(float dt);
    void UpdateBlockedSide(float dt);
    void SpawnDigParticle();
    void CountGrindLoop();
    void ReleaseGrindLoop();
    void SetDigger(engine::Handle<engine::SceneObject>& digger, bool on);
    void DisableAfterNextDigStep(engine::Handle<engine::SceneObject>& digger);
    engine::Vec3 CurrentPoint() const;   // local or world by the move type
    bool m_HasDefaults = false;
    bool m_PunchLanded = false;           // the first step at the punch's target has passed
    mutable bool m_LoggedMissingUpDigger = false;
    mutable bool m_LoggedMissingSideDigger = false;
};
