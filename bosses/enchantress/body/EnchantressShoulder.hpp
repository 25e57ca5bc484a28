#pragma once
// The shoulder of an enchantress arm: at rest, or raised for the double-arm attack. It eases its
// pivots toward the pose of its current move type on every step.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Enchantress;

class EnchantressShoulder : public engine::Component {
public:
    enum class MOVE_TYPE { REST = 0, STRETCH_UP_FOR_DOUBLE_ARM_IN = 1 };

    engine::Handle<engine::SceneObject> movePivot;
    engine::Handle<engine::SceneObject> rotPivot;
    engine::Handle<Enchantress> m_Enchantress;
    engine::Handle<engine::SceneObject> stretchUpPos;
    float stretchUpRot = 0.0f;

    void UpdateMovement(MOVE_TYPE moveType) { currentMoveType = moveType; }
    void UpdateRest();
    void UpdateStretchUp();
    bool IsAtRest() const;

    int ExecutionOrder() const override { return 1; }

    engine::Vec3 initialPos{};
    float initialRot = 0.0f;
    MOVE_TYPE currentMoveType = MOVE_TYPE::REST;

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;

private:
    void EaseTo(engine::Vec3 localPos, float angle, float moveSpeed, float rotSpeed);
};
