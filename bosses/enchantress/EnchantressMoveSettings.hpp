#pragma once
// The final fight's tuning record: timings, speeds, distances and chances of the enchantress's body,
// states and arms, of the captured-boss crystals, the shoulders and foreground tentacles, the ally's
// path planning, and the developer switches. One record lives on the fight's object; every reader
// goes through Instance(). Read from data/bosses/enchantress_move_settings.json; a value left out
// keeps its default.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"

class EnchantressMoveSettings : public engine::Component {
public:
    static constexpr std::string_view kAddress = "bosses/enchantress_move_settings";
    static constexpr int kVersion = 1;

    // The enabled record, or none (the tower picker and the crystal generator check first).
    static EnchantressMoveSettings* Instance() { return s_Instance; }

    // Any captured-boss crystal type is forced.
    bool DEBUG_GEMBORE() const { return m_DEBUG_Spore || m_DEBUG_Tinker || m_DEBUG_Mole || m_DEBUG_Hive || m_DEBUG_Scrap; }

    // Values from the record's JSON form over the current ones. A value of the wrong type, an unknown
    // key and a newer version are logged naming the record; the value in place is kept.
    void Read(const engine::Value& v, std::string_view name);
    // The shipped record over the defaults; the defaults (logged) when the file is missing.
    void ReadShipped();

    struct GeneralSettings {
        float m_MoveDelay = 40.0f;          // steps "Think" waits before choosing
        float m_ChainedMoveDelay = 40.0f;   // the same during a claw chain
    };
    struct ShootAimSettings {
        float m_Time = 1.0f;
        float m_LockInTime = 0.1f;   // the last part of the aim time, direction locked
        float m_Speed = 0.1f;
        float m_Threshold = 2.0f;    // degrees
    };
    struct ChooseCrystalSettings {
        float m_BelowY = 80.0f;
        float m_AboveY = 80.0f;
        float m_RangeX = 200.0f;
    };
    struct SuckCrystalSettings {
        float m_PointSpeed = 0.2f;
        float m_Delay = 0.25f;
        float m_Offset = 96.0f;
        float m_MaxStep = 16.0f;
        float m_Speed = 4.5f;
        float m_RetractDistance = 16.0f;
        float m_RetractSpeed = 0.05f;
    };
    struct ShootCrystalSettings {
        float m_Power = 240.0f;
        float m_Offset = 96.0f;
    };
    struct ShootRecoilSettings {
        float m_Delay = 0.1f;
        float m_Distance = 80.0f;
        float m_Speed = 0.2f;
    };
    struct ShootReturnSettings {
        float m_Delay = 1.0f;
        float m_Speed = 100.0f;
        float m_RotateDelay = 0.25f;
        float m_RotateSpeed = 80.0f;
    };

    // Developer switches.
    bool m_DEBUG_AllowRepeatedAttacks = false;
    bool m_DEBUG_DontAttackVerava = false;
    bool m_DEBUG_DontClawAttack = false;
    bool m_DEBUG_DontVerticalClawAttack = false;
    bool m_DEBUG_DontSingleSideClawAttack = false;
    bool m_DEBUG_DontDoubleSideClawAttack = false;
    bool m_DEBUG_DontCrystalAttack = false;
    bool m_DEBUG_Spore = false;
    bool m_DEBUG_Tinker = false;
    bool m_DEBUG_Mole = false;
    bool m_DEBUG_Hive = false;
    bool m_DEBUG_Scrap = false;
    bool m_DEBUG_ForceBopStage = false;
    bool m_DEBUG_ForceVeravaBopStage = false;

    // Fight rhythm and shield attacks.
    GeneralSettings m_General;
    int m_AttackRavadaVuzaziChance = 33;           // percent, once the minimum gap has passed
    int m_MinFramesBetweenVeravaAttack = 2000;     // rendered frames
    int m_MaxFramesBetweenVeravaAttack = 6000;     // rendered frames; then the attack is certain
    float m_AttackVeravaTeleSpeed = 128.0f;
    float m_AttackVeravaSidePunchDelay = 0.5f;
    float m_SidePunchFollowVeravaSpeed = 1.0f;

    // Arm defaults and wind-up.
    float m_MoveToDefaultSpeed = 128.0f;
    float m_RotateToDefaultSpeed = 128.0f;
    float m_TeleSpeed = 64.0f;
    float m_SidePunchWindUpDelay = 0.7f;
    float m_VerticalPunchWindUpDelay = 0.7f;
    float m_DoubleSidePunchWindUpDelay = 0.7f;

    // Side punches.
    float m_SidePunchDelay = 3.0f;
    float m_DoubleSidePunchDelay = 3.0f;
    unsigned int m_SidePunchDist = 68;
    unsigned int m_DoubleSidePunchDist = 68;
    float m_SidePunchSpeed = 320.0f;
    float m_SidePunchRetractSpeed = 200.0f;
    float m_SidePunchResetSpeed = 200.0f;
    float m_SidePunchResetRotateSpeed = 200.0f;
    float m_SidePunchFollowOffsetY = -64.0f;
    float m_DoubleSidePunchFollowOffsetY = -64.0f;
    float m_SidePunchFollowSpeed = 1.0f;
    float m_SidePunchFollowYMaxLag = 64.0f;
    int m_SidePunchExtendingEffectFrequency = 2;   // rendered frames
    int m_SidePunchHoldEffectFrequency = 10;       // rendered frames
    float m_SidePunchHoldSeconds = 2.0f;
    float m_SidePunchCooldownSeconds = 0.33f;

    // Up punches.
    float m_VerticalPunchSpeed = 800.0f;
    float m_VerticalPunchDist = 200.0f;
    float m_VerticalPunchRetractLerpSpeed = 0.14f;
    float m_VerticalPunchRetractRotateDist = 100.0f;
    float m_VerticalPunchRetractStopDist = 3.0f;
    int m_VerticalPunchExtendingEffectFrequency = 2;
    int m_VerticalPunchHoldEffectFrequency = 10;
    float m_VerticalPunchHoldSeconds = 0.5f;
    float m_VerticalPunchCooldownSeconds = 0.33f;

    // Shoulders and foreground tentacles.
    float m_ShoulderDoubleArmInRaiseTime = 25.0f;
    float m_FGTentacleInDelay = 0.0f;
    float m_ShoulderMoveToRestSpeed = 0.0f;
    float m_ShoulderRotateToRestSpeed = 0.0f;
    float m_ShoulderMoveToStretchUpSpeed = 0.0f;
    float m_ShoulderRotateToStretchUpSpeed = 0.0f;
    float m_FGInSpeed = 0.2f;
    float m_FGOutSpeed = 0.2f;

    // Crystal attack groups.
    ShootAimSettings m_ShootAim;
    ChooseCrystalSettings m_ChooseCrystal;
    SuckCrystalSettings m_SuckCrystal;
    ShootCrystalSettings m_ShootCrystal;
    ShootRecoilSettings m_ShootRecoil;
    ShootReturnSettings m_ShootReturn;

    // Captured-boss crystals.
    float m_SporeShootPower = 5.0f;
    float m_SporeNumBounces = 5.0f;
    float m_HiveShootPower = 5.0f;
    float m_HiveZerarPickupSpeed = 500.0f;
    float m_HiveZerarSnapDist = 2.0f;
    float m_HiveZerarHomingSpeed = 1.0f;
    float m_HiveZerarMovementSpeed = 120.0f;
    float m_HiveZerarDecel = 0.1f;
    float m_HiveZerarRecalculateTime = 3.0f;
    float m_HiveZerarMoveTime = 3.0f;
    float m_ZerarSpawnX = 32.0f;
    float m_ScrapShootPower = 5.0f;
    float m_ScrapDashSpeed = 0.0f;
    float m_ScrapDashLeaveSpeed = 0.0f;
    float m_ScrapDecel = 0.0f;
    float m_ScrapNumDashes = 2.0f;
    float m_ScrapRevTime = 0.0f;
    float m_ScrapLockInTime = 0.0f;
    float m_MoleShootPower = 5.0f;
    float m_MoleSinFrequency = 3.0f;
    float m_MoleSinMagnitude = 6.0f;
    float m_TinkerShootPower = 5.0f;
    float m_TinkerShootPowerMin = 120.0f;
    float m_TinkerShootDecel = 0.1f;
    float m_TinkerThrowSpannerDelay = 1.0f;
    float m_TinkerSpannerThrowSpeed = 180.0f;
    float m_TinkerFirstThrowTime = 0.5f;
    float m_TinkerMinAngleBetweenThrows = 15.0f;
    // The floating crystal's glide to a new parent.
    float m_SuperAttackMoveToOrbitDelay = 0.0f;
    float m_SuperAttackMoveToOrbitTime = 0.0f;

    // The ally.
    float m_VeravaFlyDownAcrossChance = 20.0f;   // percent, when it plans its next nodes

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    static inline EnchantressMoveSettings* s_Instance = nullptr;
};
