/*
 * Paces a horse character across the hub, turns it at two marks and at last stops it to stare at
 * the tower. The walk animation doubles as the pacing switch: OnFixedUpdate moves the horse while
 * it plays, LookAtTower halts it with the idle one, and a closing dialogue starts it again. Init
 * supplies the marks that the turns depend on. The earthquake-stop event changes which dialogue is
 * offered.
 */
#include "hub/characters/named/NPC_Vurezuvar_Falling_TOD.hpp"

#include <cmath>

#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/characters/NPC.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kHorseWalk = "walk";
constexpr std::string_view kHorseIdle = "idle";
// A little short of the screen's width, so the turn happens just inside it.
constexpr float kFarTurnInset = 16.0f;

bool IsHorseWalking(const NPC& npc)
{
    return npc.m_Animated && npc.m_Animated->GetCurrentAnimation() == kHorseWalk;
}
} // namespace

void NPC_Vurezuvar_Falling_TOD::OnEnable()
{
    // The callback holds a handle instead of a raw pointer, so an event that arrives after the
    // horse is gone finds null and does nothing.
    const engine::Handle<NPC_Vurezuvar_Falling_TOD> self(this);
    m_StopToken = EarthquakeManager::OnEarthquakeStopEvent().Add([self](EarthquakeManager::EARTHQUAKE_TYPE) {
        if (NPC_Vurezuvar_Falling_TOD* horse = self.Get()) horse->OnEarthquakeStop();
    });
}

void NPC_Vurezuvar_Falling_TOD::OnDisable()
{
    if (m_StopToken) EarthquakeManager::OnEarthquakeStopEvent().Remove(m_StopToken);
    m_StopToken = 0;
}

void NPC_Vurezuvar_Falling_TOD::Init(engine::SceneObject* turnPosition, engine::SceneObject* tunnelCentre)
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    if (m_Npc) {
        m_Npc->Flip(false, true);
        if (m_Npc->m_Animated) m_Npc->m_Animated->PlayAnimation(kHorseWalk, true);
    }
    m_TurnPosition = turnPosition;
    m_TunnelCentre = tunnelCentre;
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    // With the camera at x 400 and WIDTH 480 this gives 400 + 240 + 48 = 688: a horse placed at
    // 600 is moved out to 688, one already beyond that stays put.
    const float rightEdge = camera->GetObject().Position().x + camera->WIDTH * 0.5f + kEntryMargin;
    engine::Vec3 position = GetObject().Position();
    if (position.x < rightEdge) {
        position.x = rightEdge;
        GetObject().SetPosition(position);
    }
}

void NPC_Vurezuvar_Falling_TOD::OnFixedUpdate()
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    if (!m_Npc || m_Npc->IsTalking() || !IsHorseWalking(*m_Npc)) return;
    engine::SceneObject& self = GetObject();
    engine::Vec3 position = self.Position();
    position.x += kPaceStep * static_cast<float>(curMoveDir);
    self.SetPosition(position);
    const engine::SceneObject* turn = m_TurnPosition.Get();
    const engine::SceneObject* tunnel = m_TunnelCentre.Get();
    const CameraController* camera = CameraController::Instance();
    const float width = camera ? camera->WIDTH : 0.0f;
    // Testing the direction along with the mark gives one turn per pass: with the mark at 100, a
    // step from 101 to 98 flips curMoveDir, and the step back to 101 does not flip it again.
    if (curMoveDir < 0 && turn && position.x < turn->Position().x) {
        curMoveDir = 1;
        m_Npc->Flip(true, true);
    } else if (curMoveDir > 0 && tunnel && position.x > tunnel->Position().x + width - kFarTurnInset) {
        curMoveDir = -1;
        m_Npc->Flip(false, true);
    }
    // The request stays pending until the hero is more than 32 units away sideways, or there is no
    // hero.
    if (shouldLookAtTower) {
        const Player* hero = StageController::CurrentHero();
        if (!hero || std::fabs(hero->GetObject().Position().x - position.x) > kLookAwayDistance) {
            shouldLookAtTower = false;
            LookAtTower();
        }
    }
}

void NPC_Vurezuvar_Falling_TOD::LookAtTower()
{
    // Set ahead of the early return, so a closing dialogue leaves the horse facing the tower.
    isLookingAtTower = true;
    if (!m_Npc || m_Npc->IsTalking()) return;
    m_Npc->PlayAnimation(kHorseIdle);
    m_Npc->Flip(false, true);
}

const CharacterDialogue* NPC_Vurezuvar_Falling_TOD::GetDialogueOverride()
{
    if (hasEarthquakeStopped) return towerFallenDialogue ? &*towerFallenDialogue : nullptr;
    return towerFallingDialogue ? &*towerFallingDialogue : nullptr;
}

void NPC_Vurezuvar_Falling_TOD::OnInteract(const CharacterDialogue&)
{
    if (EarthquakeManager* quake = EarthquakeManager::Instance()) quake->SetFallingObjectsPaused(true);
}

void NPC_Vurezuvar_Falling_TOD::OnDialogueStartClosing(const CharacterDialogue&)
{
    if (EarthquakeManager* quake = EarthquakeManager::Instance()) quake->SetFallingObjectsPaused(false);
    if (!m_Npc) return;
    if (isLookingAtTower) {
        m_Npc->Flip(false, true);
        return;
    }
    // Without the walk animation OnFixedUpdate would keep returning early and the horse would
    // stand still.
    m_Npc->PlayAnimation(kHorseWalk);
    m_Npc->Flip(curMoveDir > 0, true);
}
