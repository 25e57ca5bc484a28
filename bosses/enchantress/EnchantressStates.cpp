/*
 * Runs the enchantress's entrance and the wait that follows it. E_Enter goes through its waits one
 * after another, steered by flags, each change of phase ending that fixed step; then it readies
 * the body and switches to E_Think, which counts its steps.
 */
#include "bosses/enchantress/EnchantressStates.hpp"

#include <string>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "engine/core/Log.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kEntranceCameraYOffset = -32.0f;
constexpr float kEntrancePanMaxSpeed = 4.0f;
constexpr float kPanArrivedSquared = 1.0f;
} // namespace

void EnchantressState::OnStateEnter()
{
    State::OnStateEnter();
    engine::Log::Info("enchantress: state " + std::string(Key()));
}

// Enter

std::string_view E_Enter::Key() const { return Enchantress::kEnter; }

void E_Enter::OnStateEnter()
{
    EnchantressState::OnStateEnter();
    // Re-entry starts the sequence afresh. OnPlayerEnter counts only after this point, since its
    // flag is cleared here as well.
    m_IsWaitingForPlayerEnter = true;
    m_IsWaitingForPlayerGrounded = false;
    m_IsWaitingForCameraPan = false;
    m_HasPlayerEntered = false;
}

void E_Enter::OnFixedUpdate()
{
    Player* hero = StageController::CurrentHero();
    CameraController* camera = CameraController::Instance();
    if (m_IsWaitingForPlayerEnter) {
        if (!m_HasPlayerEntered) return;
        m_IsWaitingForPlayerEnter = false;
        m_IsWaitingForPlayerGrounded = true;
        return;
    }
    if (m_IsWaitingForPlayerGrounded) {
        // Without a hero or a camera there is nobody to show the entrance to.
        if (hero && !hero->IsGrounded()) return;
        m_IsWaitingForPlayerGrounded = false;
        // Both wait flags are now false, so the next step goes straight to the fight. Input has
        // not been disabled yet and needs no restoring.
        if (!hero || !camera) return;
        hero->DisablePlayerInput();
        if (StageController* stage = StageController::Instance(); stage && stage->m_CurrentLevel) stage->m_CurrentLevel->m_CameraStopsDown = false;
        camera->SetYOffset(kEntranceCameraYOffset, false);
        const engine::Vec3 at = camera->GetObject().Position();
        // The offset is set before this because the target's y uses it: a hero at y 100 with an
        // offset of -32 gives 68. Keeping the camera's own x and z makes the pan vertical.
        camera->SetCameraOnManualTarget({at.x, hero->GetObject().Position().y + camera->GetYOffset(), at.z}, false, 5.0f,
                                        kEntrancePanMaxSpeed, 10.0f, false);
        m_IsWaitingForCameraPan = true;
        return;
    }
    if (m_IsWaitingForCameraPan) {
        if (camera && camera->HasManualTarget()) {
            const engine::Vec3 at = camera->GetObject().Position();
            const float dx = at.x - camera->m_ManualTarget.x;
            const float dy = at.y - camera->m_ManualTarget.y;
            // A target the room's limits keep the camera from reaching ends the pan where it stops,
            // or the hero would wait without input for ever.
            const bool stopped = m_LastCameraPosition && m_LastCameraPosition->x == at.x && m_LastCameraPosition->y == at.y;
            m_LastCameraPosition = at;
            // Squared distances avoid a root: 0.9 units off gives 0.81 and ends the pan, 2 units
            // gives 4 and goes on.
            if (dx * dx + dy * dy >= kPanArrivedSquared && !stopped) return;
        }
        m_LastCameraPosition.reset();
        // Also reached when the camera or its target has gone, so the hero gets input back in that
        // case too.
        if (camera) camera->StopCameraOnManualTarget();
        if (hero) hero->ReEnablePlayerInput();
        m_IsWaitingForCameraPan = false;
        return;
    }
    m_Body.InitialiseAfterEnter();
    m_Body.ChangeState(Enchantress::kThink);
}

// Think

std::string_view E_Think::Key() const { return Enchantress::kThink; }

void E_Think::OnStateEnter()
{
    EnchantressState::OnStateEnter();
    Timer_SinceEntry = 0;
}

void E_Think::OnFixedUpdate()
{
    // OnStateEnter does not refill this delay, so only the first 100 steps spent in this state are
    // held back; later visits count at once.
    if (m_StartDelay >= 1) {
        --m_StartDelay;
        return;
    }
    // The timer stands still during the attack on Verava.
    if (m_Body.CurMovementState() == Enchantress::VER_MOVE_STATE::ATTACKING_VERAVA) return;
    ++Timer_SinceEntry;
}
