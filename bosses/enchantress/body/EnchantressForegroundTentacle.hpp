#pragma once
// One tentacle per arm drawn in front of the play area: it slides up into the bottom corner of the
// view while its arm punches from the side and hides below the view afterwards. Hanging from the
// enchantress it never rises above m_maxLocalY.
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "engine/core/Object.hpp"

class Enchantress;

class EnchantressForegroundTentacle : public engine::Component {
public:
    enum class MOVE_TYPE { OUT = 0, IN = 1 };
    enum class PARENT_TYPE { ENCHANTRESS = 0, CAMERA = 1 };
    static constexpr float height = 43.0f;   // how far below the view it hides

    engine::Handle<Enchantress> m_Enchantress;
    EnchantressArm::Side m_Side = EnchantressArm::Side::LEFT;
    MOVE_TYPE curMoveType = MOVE_TYPE::OUT;
    float m_maxLocalY = 0.0f;

    bool IsAtTarget(float thresh) const;
    void UpdateMoveType(MOVE_TYPE moveType) { curMoveType = moveType; }
    void PinToCamera();
    void PinToEnchantress(float maxLocalY);
    PARENT_TYPE GetParentType() const;
    float GetLocalYFromMoveType(MOVE_TYPE moveType) const;
    float GetLocalYFromCamOffset(float camOffsetY) const;
    void LerpLocalHeight(float localY, float p);
    void UpdateIn();
    void UpdateOut();

    int ExecutionOrder() const override { return 1; }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};
