/*
 * Moves a hand-placed crystal by its current velocity and eases that velocity back to the base
 * drift after a hit. Bop replaces the current velocity, and OnUpdate blends it back, then decides
 * whether the crystal has left the view and must be destroyed. That decision depends on the
 * stage's crystal generator, looked up once at start. During a cutscene the enabled animator
 * suspends all of this until OnCutsceneAnimEnd destroys the object.
 */
#include "bosses/enchantress/crystals/ContinuousThreatCrystals.hpp"

#include <algorithm>

#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "engine/core/World.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kAboveTop = 160.0f;
constexpr float kOutside = 64.0f;
// The strip just below the left half of the view where crystals lurk while the hero falls.
constexpr float kLurkLeft = 160.0f;
constexpr float kLurkHigh = 64.0f;
constexpr float kLurkLow = 160.0f;
}

void ContinuousThreatCrystals::OnStart()
{
    // Without a stage or generator the handle stays empty, which OnUpdate treats as a generator
    // that is not running.
    if (const StageController* stage = StageController::Instance()) {
        m_CrystalContThreatGenerator = stage->GetObject().GetComponent<CrystalContThreatGenerator>();
    }
}

void ContinuousThreatCrystals::OnUpdate()
{
    if (const engine::Component* anim = m_CutsceneAnimator.Get(); anim && anim->IsEnabled()) return;
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    GetObject().SetPosition(GetObject().Position() + m_Movement * dt);
    // Closes a share of the gap to the base drift: a frame of 0.02 s closes 6 per cent. The clamp
    // matters for frames longer than a third of a second, which would otherwise overshoot.
    m_Movement = m_Movement + (m_BaseMovement - m_Movement) * std::clamp(dt * BopResetSpeed, 0.0f, 1.0f);
    const CameraController* cam = CameraController::Instance();
    if (!cam) return;
    const engine::Vec3 p = GetObject().Position();
    const Player* hero = StageController::CurrentHero();
    // A hero in the air with input disabled clears crystals from a strip 160 wide, left of the
    // camera's centre and 64 to 160 below the view.
    if (hero && hero->Input() && hero->Input()->DisabledInput() && !hero->IsGrounded()) {
        const float camX = cam->GetObject().Position().x;
        const float bottom = cam->GetScreenBottom();
        if (camX - kLurkLeft <= p.x && p.x <= camX && bottom - kLurkLow <= p.y && p.y <= bottom - kLurkHigh) {
            engine::Destroy(&GetObject());
            return;
        }
    }
    const CrystalContThreatGenerator* gen = m_CrystalContThreatGenerator.Get();
    // While the generator runs, a crystal left of or below the view is kept, as it may still drift
    // in; with the generator off, leaving by any side removes it.
    if (IsOffscreenTopOrRight() || ((!gen || !gen->IsEnabled()) && IsOffscreenAnyDirection())) engine::Destroy(&GetObject());
}

engine::Vec3 ContinuousThreatCrystals::GetMovementFromPlayerHit(const engine::SceneObject& crystal, const engine::SceneObject& hero, bool bopped)
{
    if (bopped) return BopMovement;
    // HitMovement points right, so a hero standing on the right flips it and the crystal flies
    // left, away from him.
    return hero.Position().x > crystal.Position().x ? HitMovement * -1.0f : HitMovement;
}

void ContinuousThreatCrystals::Bop(engine::SceneObject* hero, bool bopped)
{
    if (!hero) return;
    m_Movement = GetMovementFromPlayerHit(GetObject(), *hero, bopped);
}

void ContinuousThreatCrystals::OnCutsceneStopCrystals()
{
    // Crystals outside the view are not frozen and go on drifting.
    if (IsOffscreenAnyDirection()) return;
    if (engine::Component* anim = m_CutsceneAnimator.Get()) anim->SetEnabled(true);
    if (engine::SceneObject* d = m_DoDamageObject.Get()) d->SetActive(false);
    if (engine::SceneObject* d = m_DestructibleObject.Get()) d->SetActive(false);
}

void ContinuousThreatCrystals::OnCutsceneAnimEnd() { engine::Destroy(&GetObject()); }

bool ContinuousThreatCrystals::IsOffscreenTopOrRight() const
{
    const CameraController* cam = CameraController::Instance();
    if (!cam) return false;
    const engine::Vec3 p = GetObject().Position();
    return p.y > cam->GetScreenTop() + kAboveTop || p.x > cam->GetScreenRight() + kOutside;
}

bool ContinuousThreatCrystals::IsOffscreenAnyDirection() const
{
    const CameraController* cam = CameraController::Instance();
    if (!cam) return false;
    const engine::Vec3 p = GetObject().Position();
    return p.y > cam->GetScreenTop() + kOutside || p.y < cam->GetScreenBottom() - kOutside || p.x > cam->GetScreenRight() + kOutside ||
           p.x < cam->GetScreenLeft() - kOutside;
}
