#pragma once
// One of the enchantress's two tentacle arms. Seen from the fight, an arm is a positioned, rotated
// object with a movement channel and a rotation channel, both stepped in its own fixed step, and an
// asynchronous state that runs a punch to its end by itself and brings the arm back to its default
// pose. The fight states only choose attacks whose arms are free and at that pose.
#include "bosses/enchantress/EnchantressStates.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Enchantress;

class EnchantressArm : public engine::Component {
public:
    enum class Side { LEFT = 0, RIGHT = 1, BOTH = 2 };
    enum class MOVE { none = 0, localMove = 1, worldMove = 2, localLerp = 3, worldLerp = 4, worldFollowY = 6, localMoveX = 7, worldMoveX = 8 };
    enum class RotateType { none = 0, lerp = 1, linear = 2 };
    enum class ASYNC_STATE { NONE = 0, PUNCH_SIDE = 1, RETRACT_SIDE = 2, PUNCH_UP = 3, RETRACT_UP = 4, RECOIL_SHOOT = 5, RETURN_SHOOT = 6, BLOCKED_SIDE = 7 };

    static constexpr float HAND_LENGTH = 80.0f;   // also the off-screen margin
    static constexpr float kDefaultX = 200.0f;
    static constexpr float kDefaultY = 32.0f;
    static constexpr float kLaneShift = 32.0f;

    // Editor references (the template sets them).
    Side m_Side = Side::LEFT;
    engine::Handle<Enchantress> m_Enchantress;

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
    // The way the drill points, from the arm's turn in its parent's frame (0 degrees: +x).
    engine::Vec3 Direction() const;

    // Channel commands: they only set the channel; the fixed step moves.
    void MoveToPosition(MOVE moveType, engine::Vec3 position, float speed);
    void MoveToPosition(MOVE moveType, float x, float speed);
    void StopMoving();
    void RotateTo(RotateType rotateType, float rot, float speed);
    void StopRotating();
    void SnapToTarget();
    void MoveBackToDefault();
    void RemoveAllUpdates();
    void StopAsyncState();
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

protected:
    void OnFixedUpdate() override;

private:
    void UpdateMovement(float dt);
    void UpdateRotation(float dt);
    engine::Vec3 CurrentPoint() const;   // local or world by the move type
    bool m_HasDefaults = false;
};
