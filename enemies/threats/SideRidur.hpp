#pragma once
// The side drills: while the hero lingers in a side-drill level, a horizontal drill bursts out of
// the level's left or right wall at about his height (lower when he keeps digging down), picks at
// the wall, then rushes across, digging through the dirt in its way, and vanishes beyond the view.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "stage/links/ILevelThreat.hpp"

namespace engine {
class SpriteRenderer;
class CircleCollider;
}
class Animated;
class Level;

class SideRidur : public engine::Component {
public:
    enum class State { IDLE = 0, RUSH = 1, PUFF_OUT = 2 };

    static constexpr std::string_view kTemplateName = "SideRidur";
    static constexpr std::string_view SFX_CHASER_CHOPPING = "chaser_chopping";
    static constexpr std::string_view kKillAllTag = "kill all";
    static constexpr float kRowProbeRadius = 24.0f;
    static constexpr float kRowStep = 16.0f;
    static constexpr int kCogWait = 270;
    static constexpr float kCogRange = 40.0f;

    engine::LayerMask m_Mask = engine::LayerMask::Everything();
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_Sr = nullptr;
    engine::CircleCollider* m_AttackTrigger = nullptr;
    int32_t m_Counter = 0;
    int32_t m_NosePickingTime = 90;
    int32_t m_NosePickingMovingTime = 90;
    int32_t m_AnticipationPause = 10;
    float m_RidurSpeed = 4.0f;
    float m_RidurSpeedDigging = 3.0f;
    float m_Acceleration = 0.25f;
    float m_CurrentSpeed = 0.0f;
    int32_t m_RidurDir = 1;
    engine::Vec3 m_StartPos;
    bool m_Digging = false;
    State m_State = State::IDLE;
    bool m_HasEnteredGameArea = false;
    static inline int32_t m_LastSortingOrder = 0;
    int32_t m_WillHitCogTimer = 0;
    int32_t m_PuffOutTimer = 0;
    float m_PuffOutFlashIntensity = 0.0f;

    void Init(int dir, engine::Vec3 start, bool hardVersion);
    bool IsOnScreenX(float padding) const;
    bool IsOnScreenY(float yBuffer) const;
    static bool IsSideRoom();
    void RemoveRidur();
    void StartPuffOut();
    // The attack trigger's offset x in the drill's own frame (mirrored with the drill).
    float m_TriggerOffsetX = 40.0f;

    static void RegisterTemplate();

protected:
    void OnFixedUpdate() override;

private:
    void EdgeForward();
    void MoveAcross();
    void PuffOutStep();
    void UpdateAttackTrigger();
};

class SideRidurManager : public engine::Component, public ILevelThreat {
public:
    int32_t m_MaxIdleTime = 30;
    int32_t m_PostRidurCreationPause = 90;
    float m_RidurMinDistApart = 48.0f;
    engine::Vec3 m_StartPos;
    float m_PlayerLastY = 0.0f;
    int32_t m_Counter = 0;
    int32_t m_RidurDir = 1;
    float m_LastRidurY = 0.0f;
    float m_MeanPlayerVel = 0.0f;
    bool m_PlayerReady = false;
    bool hardVersion = false;
    bool m_TemplateMissing = false;   // logged once; the threat stays off

    void Init(Level& level);
    // Answers the drill made (none when vetoed or the template is missing).
    SideRidur* AddRidur(engine::Vec3 start, int dir);
    // 0 none, 1 a side-room-like level, 2 a boss level.
    static int RoomType(engine::Vec3 position);

    static void RegisterOnStage();

    int LevelThreatOrder() const override { return ILevelThreat::SIDE_DRILLS; }
    void InitLevelThreat(Level& level) override { Init(level); }

protected:
    // Every stage's drills start their sorting orders afresh.
    void OnAwake() override { SideRidur::m_LastSortingOrder = 0; }
    void OnStart() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
};
