// The hero's side of level changes: the per-frame border test that asks the camera to move on, the
// pan walk across the border while the camera pans, and the reposition when a move is refused.
#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/SessionLink.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/MultiplayerOnScreenHandler.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/Player.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleportable.hpp"

namespace {
// The trigger lines sit this far inside the camera margins.
constexpr float kBorderInset = 14.0f;
// The level's top holds a rising hero this far inside the top margin and brakes it each frame.
constexpr float kSoftCeilingInset = 12.0f;
constexpr float kSoftCeilingBrake = 0.85f;
constexpr float kCellUnits = 16.0f;
// Steps after leaving a ceiling portal's trigger during which the top lets the hero through.
constexpr int kTopTeleporterGraceFrames = 2;

} // namespace

int Player::TimeSinceMovingIntoPortal() const
{
    int since = m_Teleportable ? m_Teleportable->TimeSinceMovingIntoPortal() : IHeroLink::TimeSinceMovingIntoPortal();
    // While phasing, the form is what passes the portals.
    if (const PhasingDelvar* form = PhasingDelvar::Instance; form && form->m_Player == this && form->GetTeleportable()) {
        since = std::min(since, form->GetTeleportable()->TimeSinceMovingIntoPortal());
    }
    return since;
}

void Player::DetectCameraTransitionTrigger()
{
    CameraController* camera = CameraController::Instance();
    IStageLink* stage = StageLink::Current();
    ILevelLink* level = stage ? stage->CurrentLevel() : nullptr;
    if (!camera || !level || camera->Panning()) return;
    if (m_MultiplayerHandler && m_MultiplayerHandler->BubbleActive()) return;
    if (SessionLink::TunnelLoopIsPresent() && InTunnelTransition) return;   // not in the new stage yet
    const LevelCameraStops stops = level->CameraStops();
    const engine::Vec2 l = level->LevelPosition();
    const engine::Vec2 p = Position();
    const float right = l.x + static_cast<float>(level->WidthTiles()) * kCellUnits - stops.decalRight - kBorderInset;
    const float left = l.x + stops.decalLeft + kBorderInset;
    const float bottom = l.y - static_cast<float>(level->HeightTiles()) * kCellUnits + stops.decalDown + kBorderInset;
    const float top = l.y - stops.decalUp - kBorderInset;
    if (p.x > right) {
        if (!IsInBouncingCoffer()) camera->CheckForLevelChangeRight(*this);
    } else if (p.x < left) {
        if (!IsInBouncingCoffer()) camera->CheckForLevelChangeLeft(*this);
    } else if (p.y < bottom) {
        // The black zirove's shaft has no way down: its lava, and the floor that holds a fallen hero, are
        // below the border, and crossing it would enter his room again and leave the hero parked there.
        if (const Level* shaft = dynamic_cast<const Level*>(level); shaft && shaft->m_IsBlackZiroveBossLevel) return;
        const IHeroLink* other = stage->Hero(m_PlayerIndex == 1 ? 1 : 0);
        if (other && other != this) {
            if (p.y < other->Position().y) camera->CheckForLevelChangeDown(*this);
        } else {
            camera->CheckForLevelChangeDown(*this);
        }
    } else if (p.y > top) {
        if (camera->CheckForLevelChangeUp(*this) || IsInBouncingCoffer() || !m_Body) return;
        // Just out of a ceiling portal's trigger, the hero may still rise through the level's top.
        if (m_Teleportable &&
            Teleportable::StageStep() - m_Teleportable->LastFrameInsideTopTeleporterTriggerForPlayer <= kTopTeleporterGraceFrames) {
            return;
        }
        const bool rising = m_Body->Velocity().y > 0.0f;
        const bool runStage = StageLink::StageNumber() != 0;
        if (!rising || !runStage) return;
        const engine::Vec2 v = m_Body->Velocity();
        m_Body->SetVelocity({v.x, v.y * (UniqueState() == RISING_DAGGER ? 0.0f : kSoftCeilingBrake)});
        const float ceiling = l.y - stops.decalUp + kSoftCeilingInset;
        if (p.y > ceiling) m_Body->SetPosition({p.x, ceiling});
    }
}

void Player::SetCameraPanningMovement(bool active, float slowFactor, CameraPanningDirection direction)
{
    const bool wasActive = m_CameraPanningMovement;
    m_CameraPanningMovement = active;
    m_SlowMovingFactor = slowFactor;
    if (active && !wasActive) {
        // The gear would drive on in a level the camera is leaving.
        if (m_MobileGear.Get()) HeroGearLink::Current().DestroyMobileGear(*this);
        HeroGearLink::Current().InterruptGhostCast(*this);
    }
    if (m_Input) {
        if (active) {
            m_Input->DisableInput(std::string(kCameraPanLock), true, true);
        } else {
            m_Input->EnableInput(kCameraPanLock);
        }
    }
    if (active && !wasActive && m_Body) {
        m_VerticalSpeedCamPan_save = m_Body->Velocity().y;
        m_HasSavedPanSpeed = true;
        m_Body->SetVelocity({0.0f, 0.0f});
    }
    const StageController* controller = StageController::Instance();
    const bool flying = controller && controller->DEBUG_FLIGHT_MODE;
    if (m_Body) {
        m_Body->SetGravityScale(active ? 0.0f : NORMAL_GRAVITY_SCALE);
        m_Body->SetKinematic(active || flying);
    }
    m_CameraTransitionMoveDirection = direction;
    m_HasLetGoJumpButton = true;
    m_EarlyJumpBufferTimer = 1000;
    m_DigBufferTimer = 0;
    if (!active && wasActive && m_Body && m_HasSavedPanSpeed) {
        m_Body->SetVelocity(flying ? engine::Vec2{0.0f, 0.0f} : engine::Vec2{0.0f, m_VerticalSpeedCamPan_save});
        m_HasSavedPanSpeed = false;
    }
    // Spikes mid-cycle would fire in a level the hero has just left.
    if (StageController::Theme == ThemeId::HIVE) {
        if (StageController* stage = StageController::Instance()) stage->ResetAllDirtSpikes();
    }
}

void Player::AdvanceCameraPanningMovement(float deltaSeconds)
{
    engine::Vec2 p = Position();
    switch (m_CameraTransitionMoveDirection) {
    case CameraPanningDirection::UP: p.y += deltaSeconds * m_MaxFallSpeed * m_SlowMovingFactor; break;
    case CameraPanningDirection::DOWN: p.y -= deltaSeconds * m_MaxFallSpeed * m_SlowMovingFactor; break;
    case CameraPanningDirection::LEFT:
        p.x -= deltaSeconds * m_Speed * m_SlowMovingFactor;
        m_GoingRight = false;
        break;
    case CameraPanningDirection::RIGHT:
        p.x += deltaSeconds * m_Speed * m_SlowMovingFactor;
        m_GoingRight = true;
        break;
    }
    if (m_Body) {
        m_Body->SetPosition(p);
        m_Body->SetVelocity({0.0f, 0.0f});
    } else {
        GetObject().SetPosition(p);
    }
    if (m_SpriteObject) {
        engine::Vec3 scale = m_SpriteObject->LocalScale();
        scale.x = m_GoingRight ? 1.0f : -1.0f;
        m_SpriteObject->SetLocalScale(scale);
    }
}

void Player::CameraPanningAnimation()
{
    if (!m_Anim) return;
    const std::string anim = GetCurrentAnimation();
    const bool idleLike = IsplayingIdleAnim() || anim == "turn" || anim == "toe poke";
    const bool airDone = IsState(AIR) && m_Anim->HasFinished() && anim != "jump";
    if (!idleLike && !airDone) return;
    if (!IsState(AIR)) {
        if (!anim.starts_with("run")) PlayAnimation("run");
    } else {
        PlayAnimation(ManualDownthrust() ? "fall normal" : "fall");
    }
}

void Player::RepositionPlayerAtLevelEdge(ILevelLink& level, CameraPanningDirection edge, float margin)
{
    if (edge != CameraPanningDirection::LEFT && edge != CameraPanningDirection::RIGHT) return;
    if (m_Body) m_Body->SetInterpolation(engine::Interpolation::NONE);
    const LevelCameraStops stops = level.CameraStops();
    const engine::Vec2 l = level.LevelPosition();
    const engine::Vec2 p = Position();
    const float x = edge == CameraPanningDirection::RIGHT
                        ? l.x + static_cast<float>(level.WidthTiles()) * kCellUnits - stops.decalRight - kBorderInset - margin
                        : l.x + stops.decalLeft + kBorderInset + margin;
    if (m_Body) {
        m_Body->SetPosition({x, p.y});
    } else {
        GetObject().SetPosition(engine::Vec2{x, p.y});
    }
}
