/*
 * Spawns a fireball that flies level and turns it round between its two targets as it is struck
 * back. The facing has no field of its own: it lives in the sign of an x scale, which Face writes
 * and IsGoingRight reads. Each fixed step sets the velocity again from that facing and the number
 * of reflections, and removes the fireball once it is well off screen.
 */
#include "bosses/black_zirove/BlackZiroveFireball.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
constexpr int kOnScreenCheckEvery = 10;   // rendered frames
constexpr float kFireballOffScreenMargin = 80.0f;
constexpr float kReflectNudge = 16.0f;    // out of the striker's reach at once
} // namespace

BlackZiroveFireball* BlackZiroveFireball::Create(engine::Vec2 pos, bool goingRight, const BlackZiroveFireballValues& values)
{
    engine::SceneObject* o = engine::Templates::TryInstantiate(kTemplate, {pos.x, pos.y, 0.0f});
    if (!o) return nullptr;
    auto* fireball = o->GetComponent<BlackZiroveFireball>();
    if (!fireball) fireball = &o->AddComponent<BlackZiroveFireball>();
    fireball->values = values;
    fireball->body = o->GetComponentInChildren<engine::Rigidbody>(true);
    if (engine::Rigidbody* b = fireball->body.Get()) b->SetPosition(pos);
    fireball->SetTarget(TARGET::PLAYER);
    // Face comes before UpdateVelocity, which takes its direction from the scale set here.
    fireball->Face(goingRight);
    fireball->UpdateVelocity();
    SoundManager::Play(kSound, 0.7f, false, 8, false, 1.0f, 128);
    return fireball;
}

BlackZiroveFireball* BlackZiroveFireball::Of(engine::SceneObject* source)
{
    for (engine::SceneObject* o = source; o; o = o->Parent()) {
        if (auto* f = o->GetComponent<BlackZiroveFireball>()) return f;
    }
    return nullptr;
}

bool BlackZiroveFireball::IsGoingRight() const
{
    const engine::SceneObject* pivot = flipPivot.Get();
    return (pivot ? pivot->LocalScale().x : GetObject().LocalScale().x) > 0.0f;
}

// Keeps the size of the x scale and replaces only its sign, so facing the same way twice changes
// nothing. Without a pivot it flips the fireball's own object, the same fallback IsGoingRight
// uses.
void BlackZiroveFireball::Face(bool right)
{
    engine::SceneObject* pivot = flipPivot.Get();
    engine::SceneObject& o = pivot ? *pivot : GetObject();
    const engine::Vec3 s = o.LocalScale();
    o.SetLocalScale(engine::Vec3{std::fabs(s.x) * (right ? 1.0f : -1.0f), s.y, s.z});
}

// Leaves one trigger active and the other off, so the fireball's attack reaches only its current
// target's side.
void BlackZiroveFireball::SetTarget(TARGET t)
{
    target = t;
    if (engine::SceneObject* p = attackTriggerTargettingPlayer.Get()) p->SetActive(t == TARGET::PLAYER);
    if (engine::SceneObject* b = attackTriggerTargettingBoss.Get()) b->SetActive(t == TARGET::BOSS);
}

// The first reflection flies at the plain reflectSpeed and later ones grow linearly: with the
// default values 100, then 110, then 120.
float BlackZiroveFireball::Speed() const
{
    if (numReflections < 1) return values.firedSpeed;
    return values.reflectSpeed * (1.0f + values.reflectionSpeedMult * static_cast<float>(numReflections - 1));
}

void BlackZiroveFireball::UpdateVelocity()
{
    if (engine::Rigidbody* b = body.Get()) b->SetVelocity({(IsGoingRight() ? 1.0f : -1.0f) * Speed(), 0.0f});
}

void BlackZiroveFireball::Step()
{
    UpdateVelocity();
    // The screen test runs only while the rendered frame number divides by 10, and not at all
    // without a camera.
    if (engine::Time::FrameCount() % kOnScreenCheckEvery != 0 || !CameraController::Instance()) return;
    const engine::Vec3 at = GetObject().Position();
    if (CameraController::IsOnScreen(engine::Vec2{at.x, at.y}, kFireballOffScreenMargin, kFireballOffScreenMargin) == CameraController::OnScreenState::OffScreen) {
        engine::Destroy(&GetObject());
    }
}

void BlackZiroveFireball::OnHit(bool byPlayer, bool playerFacingRight)
{
    // A fireball already flying at the boss ignores the hero, so a swing that lands twice counts
    // as one reflection.
    if (!byPlayer || target == TARGET::BOSS) return;
    engine::Log::Info(std::string("black zirove fireball: struck back ") + (playerFacingRight ? "right" : "left") + " by the hero");
    Reflect(TARGET::BOSS, playerFacingRight);
}

void BlackZiroveFireball::Reflect(TARGET newTarget, bool goingRight)
{
    if (newTarget == target) return;
    // Counted before UpdateVelocity, which reads the count through Speed.
    ++numReflections;
    SetTarget(newTarget);
    Face(goingRight);
    UpdateVelocity();
    const float dir = goingRight ? 1.0f : -1.0f;
    if (engine::Rigidbody* b = body.Get()) b->SetPosition(b->Position() + engine::Vec2{dir * kReflectNudge, 0.0f});
    else GetObject().SetPosition(GetObject().Position() + engine::Vec3{dir * kReflectNudge, 0.0f, 0.0f});
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(1.0f, 0.0f, 1.3f, 0.82f, 1.0f, false, true);
}
