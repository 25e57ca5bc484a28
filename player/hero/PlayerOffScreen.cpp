// Moments when the hero is out of the player's hands: off-screen parking for a second player, the
// walk to the marked spot of a boss room, the shop pose and the developer fly mode.
#include <cmath>

#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/DeathCanvasLink.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kReleaseDigRadius = 16.0f;
// Boss-room walk
constexpr int kBossWalkStartFrames = 5;
// Upper limit on the state timer in ordinary boss rooms; the two slow room types are not bound by
// it.
constexpr int kBossWalkLatestFrames = 13;
constexpr float kBossWalkSpeed = 160.0f;
constexpr float kSlowBossWalkSpeed = 99.0f;
constexpr float kBossWalkArrived = 1.0f;
constexpr float kVaultEntranceDrop = 80.0f;
constexpr float kTombRoomDrop = 16.0f;
constexpr float kCellUnits = 16.0f;
constexpr float kCellMiddle = 8.0f;
constexpr float kBossWalkFloorAbove = 32.0f;
// Fly mode
constexpr float kFlyStep = 9.0f;
} // namespace

// Any index other than 1 counts as an extra player: he skips the landing animation, and the
// stage's own hero gets his input back.
void Player::SetUpPlayer(PlayerInput* input, int index)
{
    m_Input = engine::Handle<PlayerInput>(input);
    m_PlayerIndex = index;
    if (index != 1) {
        m_WillPlayDropLandAnim = false;
        if (StageController* stage = StageController::Instance(); stage && stage->m_Player) stage->m_Player->ReEnablePlayerInput();
    }
}

// OffScreenAutoControlRelease undoes the three switches made here: input, kinematic body and
// colliders. The velocity is cleared before the body turns kinematic, so the parked hero has no
// speed left to drift with.
void Player::OffScreenAutoControl()
{
    DisablePlayerInput();
    if (m_Body) {
        m_Body->SetVelocity({0.0f, 0.0f});
        m_Body->SetKinematic(true);
    }
    if (m_Colliders) m_Colliders->SetActive(false);
}

// The hole is dug at the hero's position while his colliders are still off, so the dirt there is
// cut before they return and he does not come back stuck in it. Without a digging service or level
// the release goes on undug.
void Player::OffScreenAutoControlRelease()
{
    const engine::Vec2 at = Position();
    if (Vazovi* service = Vazovi::Instance()) {
        if (ITerrainLevel* level = DigLevel()) service->Dig({at.x, at.y, 0.0f}, level, kReleaseDigRadius, true, false, 0, this, nullptr);
    }
    ReEnablePlayerInput();
    if (m_Body) m_Body->SetKinematic(false);
    if (m_Colliders) m_Colliders->SetActive(true);
}

// Meant to be called repeatedly while the state is on; each call sets the sideways speed anew and
// checks whether the walk is over. The timer must first reach 5, and a missing level just leaves
// the state running for the next call.
void Player::AdjustXPositionForBossRoom()
{
    if (!IsState(ADJUST_POS_FOR_BOSS_ROOM) || !m_Body) return;
    const int lasted = StateTimer(ADJUST_POS_FOR_BOSS_ROOM);
    if (lasted < kBossWalkStartFrames) return;
    IStageLink* stage = StageLink::Current();
    const Level* level = stage ? dynamic_cast<const Level*>(stage->CurrentLevel()) : nullptr;
    if (!level) return;
    const int type = level->SpecialRoomType();
    const bool vaultEntrance = type == static_cast<int>(SpecialRoomType::VAULT_ENTRANCE);
    const bool tomb = type == static_cast<int>(SpecialRoomType::TOMB_ROOM);
    const bool slowRoom = vaultEntrance || tomb;
    const engine::Vec2 l = level->LevelPosition();
    const engine::Vec2 p = Position();
    // The target is the middle of the marked cell: with the level at x = 320 and tile 7 it is 320
    // + 16 * 7 + 8 = 440.
    const float target = l.x + kCellUnits * static_cast<float>(level->m_PlayerTilePos.x) + kCellMiddle;
    const float dif = target - p.x;
    const float speed = slowRoom ? kSlowBossWalkSpeed : kBossWalkSpeed;

    bool stop = false;
    // In the slow rooms the hero first has to drop far enough below the level's origin, 80 units
    // at a vault entrance and 16 in a tomb. For a level at y = 0 the vault walk starts once his y
    // is -80 or lower; until then he is not steered.
    const bool waiting = slowRoom && p.y > l.y - (vaultEntrance ? kVaultEntranceDrop : kTombRoomDrop);
    if (!waiting) {
        if (slowRoom && InputLive()) DisablePlayerInput();
        // Within one unit of the target on either side the walk counts as arrived, which keeps the
        // hero from turning back and forth around the exact spot.
        if (dif > kBossWalkArrived) {
            m_Body->SetVelocity({speed, m_Body->Velocity().y});
        } else if (dif < -kBossWalkArrived) {
            m_Body->SetVelocity({-speed, m_Body->Velocity().y});
        } else {
            stop = true;
        }
        if (slowRoom && !stop) FlipImmediate(true);
    }
    // Tile rows count downwards from the level's origin, and the limit lies 32 units above the
    // marked row: origin 0 and row 10 give -160 + 32 = -128. A grounded hero at or below it stops,
    // even if he is not yet at the target.
    const float floor = l.y - kCellUnits * static_cast<float>(level->m_PlayerTilePos.y) + kBossWalkFloorAbove;
    if (IsGrounded() && p.y <= floor) stop = true;
    if (!slowRoom && lasted >= kBossWalkLatestFrames) stop = true;
    if (!stop) return;
    // Only the sideways speed is cleared, so a hero who is still falling goes on falling.
    m_Body->SetVelocity({0.0f, m_Body->Velocity().y});
    StopState(ADJUST_POS_FOR_BOSS_ROOM);
    // The snap to the exact middle is made only from less than one unit away. A walk ended by the
    // floor or by the time limit leaves the hero where he is instead of jumping him across the
    // room.
    if (std::fabs(dif) < kBossWalkArrived) m_Body->SetPosition({target, p.y});
}

void Player::Shopping(bool active)
{
    m_shopping = active;
    // Read before anything below changes it. On leaving, the hero returns to idle only out of a
    // shop pose, so another animation that has taken over is not cut off.
    const std::string anim = GetCurrentAnimation();
    if (active) {
        CatchBoomerang();
        if (IsplayingIdleAnim()) PlayAnimation("shopping start", true);
    } else if (anim == "shopping" || anim == "shopping start") {
        PlayAnimation(IDLE, true);
    }
}

void Player::ToggleFlyCheat()
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    // A dead hero gets up first, with full health, unless the run is already over on its panel.
    if (IsDead() && !DeathCanvasLink::Current().IsEndOfRunPanelOpen()) {
        // Health is filled before the pips are redrawn, so that they are drawn from the new value,
        // and before the hero is revived.
        StageController::SetHealth(MaxHealth());
        if (IHealthBarLink* link = HealthBarLink::Current(); link && link->PlayerHealthBar()) {
            link->PlayerHealthBar()->UpdatePipSprites(-1);
        }
        Revive(false);
        stage->UpdateMusic(false);
    }
    // No toggle while one of the "first land" clips plays; the substring also matches the longer
    // names such as "first land for vault room". A revival done above stands even when the toggle
    // is refused.
    if (GetCurrentAnimation().find("first land") != std::string::npos) return;
    // The stage owns the flag, and ProcessFlyCheatControls reads it there. SetFlyCheat only
    // prepares the body and the sensors and does not store the mode.
    stage->DEBUG_FLIGHT_MODE = !stage->DEBUG_FLIGHT_MODE;
    SetFlyCheat(stage->DEBUG_FLIGHT_MODE);
}

void Player::SetFlyCheat(bool active)
{
    if (m_Body) {
        if (active) m_Body->SetVelocity({0.0f, 0.0f});
        m_Body->SetKinematic(active);
    }
    // The colliders are only switched on here, when flight ends; switching them off is left to
    // ProcessFlyCheatControls.
    if (!active && m_Colliders) m_Colliders->SetActive(true);
    if (m_GroundDetection) {
        m_GroundDetection->SetEnabled(!active);
        // Cleared in both directions. With detection off a stale value would otherwise last
        // through the whole flight, and afterwards the hero counts as airborne until the ground is
        // found again.
        m_GroundDetection->m_Grounded = false;
    }
    if (m_PushDetection) m_PushDetection->SetEnabled(!active);
}

// Returns true when flight has moved the hero in this call, and false when the mode is off or the
// camera is panning, in which case nothing has been touched.
bool Player::ProcessFlyCheatControls()
{
    const StageController* stage = StageController::Instance();
    if (!stage || !stage->DEBUG_FLIGHT_MODE) return false;
    if (const CameraController* camera = CameraController::Instance(); camera && camera->Panning()) return false;
    engine::Vec2 p = Position();
    const PlayerInput::HOR_DIRECTION dir = m_Input ? m_Input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;
    // One direction is used per call and sideways wins over up and down, so the hero moves 9 units
    // along one axis and never diagonally.
    if (dir == PlayerInput::HOR_DIRECTION::LEFT) {
        p.x -= kFlyStep;
    } else if (dir == PlayerInput::HOR_DIRECTION::RIGHT) {
        p.x += kFlyStep;
    } else if (m_Input && m_Input->m_HoldingUp) {
        p.y += kFlyStep;
    } else if (m_Input && m_Input->m_HoldingDown) {
        p.y -= kFlyStep;
    }
    if (m_Body) m_Body->SetPosition(p);
    if (engine::SceneObject* bop = HitObject(kBopAttack); bop && bop->ActiveSelf()) bop->SetActive(false);
    // Repeated on each call, so colliders that something else switched on during the flight go off
    // again.
    if (m_Colliders) m_Colliders->SetActive(false);
    SetState(AIR, true);
    return true;
}
