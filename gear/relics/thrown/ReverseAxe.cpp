/*
 * Throws an axe whose velocity is rebuilt on each unpaused step from a turned direction and a
 * separate speed value. SpawnFromPlayer creates the object and Throw gives it its first velocity;
 * from then on OnFixedUpdate turns it, speeds it up, leaves a trail and removes it outside the
 * view. A step timer, which stands still during a pause, decides when the trail, the sharper
 * turning and the speed-up begin. Throw raises a static total and OnDestroy lowers it, once per
 * axe.
 */
#include "gear/relics/thrown/ReverseAxe.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"

engine::SceneObject* ReverseAxe::SpawnFromPlayer(std::string_view templateName, engine::Vec2 heroPosition, bool facingRight,
                                                 engine::SceneObject* parent)
{
    // A hero at (100, 50) facing left throws from (77, 56).
    const engine::Vec2 at{heroPosition.x + (facingRight ? kThrowOffset.x : -kThrowOffset.x), heroPosition.y + kThrowOffset.y};
    engine::SceneObject* object = engine::Templates::TryInstantiate(templateName, {at.x, at.y, 0.0f}, parent);
    if (!object) return nullptr;
    ReverseAxe* axe = object->GetComponent<ReverseAxe>();
    if (!axe) {
        engine::Log::Error("reverse axe: template \"" + std::string(templateName) + "\" has no axe; nothing is thrown");
        engine::Destroy(object);
        return nullptr;
    }
    axe->Throw(facingRight);
    return object;
}

float ReverseAxe::TurnFactor(int timer)
{
    if (timer < kSharpTurnFrom) return kBaseTurn;
    // Jumps from 0.006 at step 16 to 0.084 at step 17 (17 / 50 * 0.23 + 0.006), then grows by
    // 0.0046 a step.
    return static_cast<float>(timer) / kTurnSteps * kTurnGrowth + kBaseTurn;
}

void ReverseAxe::Throw(bool facingRight)
{
    if (sprite) sprite->SetLocalScale(engine::Vec2{facingRight ? 1.0f : -1.0f, -1.0f});
    const engine::Vec2 direction = engine::Vec2{facingRight ? kThrowDirection.x : -kThrowDirection.x, kThrowDirection.y}.Normalized();
    if (body) body->SetVelocity(direction * speed);
    if (!m_Counted) {
        m_Counted = true;
        ++s_TotalReverseAxes;
    }
}

void ReverseAxe::OnFixedUpdate()
{
    // Tested before the pause check, so a paused axe outside the view goes too.
    if (FarOutsideView()) {
        engine::Destroy(&GetObject());
        return;
    }
    if (isPaused || !body) return;
    const float turn = TurnFactor(timer);
    if (timer >= kTrailFrom && engine::Time::FixedStepCount() % 2 == 0) SpawnTrail();
    const engine::Vec2 turned = Utilities::CircularLerp(body->Velocity(), engine::Vec2{0.0f, 1.0f}, turn, true);
    if (timer > kSpeedUpAfter && turned.y > kHeadingUpSpeed) speed += kSpeedUp;
    body->SetVelocity(turned.Normalized() * speed);
    ++timer;
}

void ReverseAxe::SpawnTrail() const
{
    // The run's draws come first, so a missing effect leaves the sequence as it is.
    engine::Vec3 at = GetObject().Position();
    if (timer > kTrailJitterAfter) {
        const engine::Vec2 jitter = engine::Random::InsideUnitCircle() * kTrailJitter;
        at.x += jitter.x;
        at.y += jitter.y;
    }
    const bool mirrored = engine::Random::Range(0, 2) == 0;
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool || !pool->objNames.count(std::string(kTrailEffect) + "0")) return;
    pool->Create(kTrailEffect, 0, at, nullptr, mirrored);
}

bool ReverseAxe::FarOutsideView() const
{
    // Without a game camera there is no view to leave.
    if (!CameraController::Instance()) return false;
    const engine::Vec3 at = GetObject().Position();
    return CameraController::IsOnScreen(engine::Vec2{at.x, at.y}, 2.0f * kRemoveMargin, 2.0f * kRemoveMargin) ==
           CameraController::OnScreenState::OffScreen;
}

void ReverseAxe::OnDeactivate()
{
    // A second pause would store the already zeroed velocity, and the axe would hang still after
    // resuming.
    if (isPaused) return;
    isPaused = true;
    if (!body) return;
    velStore = body->Velocity();
    body->SetVelocity({0.0f, 0.0f});
}

void ReverseAxe::OnReactivate()
{
    if (!isPaused) return;
    isPaused = false;
    if (body) body->SetVelocity(velStore);
}

void ReverseAxe::OnReset() { engine::Destroy(&GetObject()); }

void ReverseAxe::OnDestroy()
{
    if (!m_Counted) return;
    m_Counted = false;
    // The setter clamps at zero, so a total that was reset while axes fly doesn't go negative as
    // they are destroyed.
    SetTotalReverseAxes(s_TotalReverseAxes - 1);
}
