/*
 * Steers a rolling shell by comparing two records of its heading: the body's velocity and the
 * direction in its MovingProperty. A hit writes both; from then on the fixed step takes a
 * difference between them for a wall bounce, counts it, speeds the shell up and holds the heroes
 * in m_PlayersInside between its walls. Until the first hit sets m_HasStarted, the late step pins
 * the shell. At the bounce limit Burst frees the heroes, and m_Burst stops both steps.
 */
#include "terrain/moving/BigShell.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {
constexpr float kStepSeconds = 0.02f;
constexpr float kRiderShare = 0.93f;
constexpr float kStoppedSpeed = 0.5f;
constexpr float kSmackOffset = 26.0f;
constexpr float kSpikeDelaySeconds = 0.2f;
constexpr float kBurstThrow = 200.0f;
constexpr engine::Vec2 kBurstPieceSpeed{100.0f, 450.0f};
constexpr float kBurstPieceSpin = 300.0f;

using DIRECTION = MovingProperty::DIRECTION;
} // namespace

void BigShell::OnStart()
{
    m_StartX = GetObject().Position().x;
    if (!m_Body) m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (!m_MovingProperty) m_MovingProperty = GetObject().GetComponent<MovingProperty>();
}

bool BigShell::IsInside(const engine::SceneObject& hero) const
{
    return std::any_of(m_PlayersInside.begin(), m_PlayersInside.end(),
                       [&hero](const engine::Handle<engine::SceneObject>& h) { return h.Get() == &hero; });
}

void BigShell::SetHeroSorting(engine::SceneObject& hero, std::string_view layer, int order)
{
    if (s_SetHeroSorting) s_SetHeroSorting(hero, layer, order);
}

// Contact calls this step after step, so the list is checked first: a second entry would make the
// loops below treat the same hero twice.
void BigShell::PutInside(engine::SceneObject& hero)
{
    SetHeroSorting(hero, kInsideLayer, kInsideOrder);
    if (!IsInside(hero)) m_PlayersInside.emplace_back(&hero);
    if (s_SetHeroShell) s_SetHeroShell(hero, this);
}

// The shell link goes at once, but the sorting waits 0.2 seconds in ResetLayerLater. A hero still
// touching the inside collider is put back by OnCollisionStay.
void BigShell::PlayerJumpsOff(engine::SceneObject& hero)
{
    std::erase_if(m_PlayersInside, [&hero](const engine::Handle<engine::SceneObject>& h) { return h.Raw() == &hero; });
    if (s_SetHeroShell) s_SetHeroShell(hero, nullptr);
    StartRoutine(ResetLayerLater(engine::Handle<engine::SceneObject>(&hero)));
}

engine::Routine BigShell::ResetLayerLater(engine::Handle<engine::SceneObject> hero)
{
    co_await engine::WaitSeconds(kLayerResetDelaySeconds);
    // The handle is asked only after the wait, because the hero may be gone by then.
    if (engine::SceneObject* h = hero.Get()) SetHeroSorting(*h, kOutsideLayer, kOutsideOrder);
}

void BigShell::OnCollisionStay(const engine::Collision& c)
{
    if (!c.object || !c.collider || !c.ownCollider) return;
    if (!c.object->CompareTag(kPlayerTag) || !c.collider->IsEnabled()) return;
    if (!c.ownCollider->GetObject().CompareTag(kInsideTag)) return;
    PutInside(*c.object);
}

void BigShell::OnTakeHit(const ShellHit& hit)
{
    if (!hit.byHero || hit.downThrust || !m_MovingProperty) return;
    m_HasStarted = true;
    const DIRECTION d = m_MovingProperty->m_Direction;
    const bool inside = hit.hero && IsInside(*hit.hero);
    // True when the strike goes against the present heading. A resting shell has direction NONE,
    // so a first strike from inside always counts as such and starts at 10; a strike from outside
    // starts at m_HitSpeed, 200 by default.
    const bool facesAway = hit.facingRight ? d != DIRECTION::RIGHT : d != DIRECTION::LEFT;
    m_CurrentSpeed = inside && facesAway ? kSlowStart : m_HitSpeed;
    // Direction and velocity must turn together; with only one changed, the next OnFixedUpdate
    // would see them disagree and count a wall bounce.
    m_MovingProperty->m_Direction = hit.facingRight ? DIRECTION::RIGHT : DIRECTION::LEFT;
    if (m_Body) {
        const engine::Vec2 v = m_Body->Velocity();
        m_Body->SetVelocity({hit.facingRight ? m_CurrentSpeed : -m_CurrentSpeed, v.y});
    }
    m_MovingProperty->m_CurrentSpeed = m_CurrentSpeed * kStepSeconds;
    StartRoutine(ActivateSpikesLater());
}

engine::Routine BigShell::ActivateSpikesLater()
{
    co_await engine::WaitSeconds(kSpikeDelaySeconds);
    ActivateSpikes();
}

void BigShell::ActivateSpikes()
{
    if (m_DeadlyObject) m_DeadlyObject->SetActive(true);
}

void BigShell::OnFixedUpdate()
{
    if (!m_Body || !m_MovingProperty || m_Burst) return;
    engine::Vec2 v = m_Body->Velocity();
    const engine::Vec3 p = GetObject().Position();
    DIRECTION& d = m_MovingProperty->m_Direction;
    auto bounce = [&](float speed, float smackX) {
        if (CameraController* camera = CameraController::Instance()) {
            camera->ScreenShake(kBounceShake.x, kBounceShake.y, 1.3f, 0.82f, 1.0f, false, true);
        }
        m_CurrentSpeed = m_HitSpeed;
        // A bounce at 10 or less still shakes the camera and shows the smack, but brings the burst
        // no nearer.
        if (speed > kSlowStart) ++m_HitCount;
        if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objTotals.count(kSmackPool)) {
            pool->Create(kSmackPool, 0, engine::Vec3{smackX, p.y, p.z});
        }
    };
    // A body slower than 0.5 gets back the velocity saved in the last step and keeps its
    // direction, so a momentary stop is not taken for a bounce.
    if (std::fabs(v.x) < kStoppedSpeed) {
        m_Body->SetVelocity(m_Velocity_last);
        v = m_Velocity_last;
    } else if (v.x > 0.0f) {
        // Moving right while the direction still says LEFT means something on the left turned the
        // shell, so the smack appears 26 units to that side.
        if (d == DIRECTION::LEFT) bounce(v.x, p.x - kSmackOffset);
        d = DIRECTION::RIGHT;
    } else {
        if (d == DIRECTION::RIGHT) bounce(-v.x, p.x + kSmackOffset);
        d = DIRECTION::LEFT;
    }
    if (m_HasStarted && (d == DIRECTION::LEFT || d == DIRECTION::RIGHT)) {
        // With the default speeds a bounce resets to 200 and the steps give 220, 240, 250; from a
        // slow start of 10 the cap is reached after twelve steps.
        m_CurrentSpeed = std::min(m_CurrentSpeed + kAcceleration, m_MaxSpeed);
        v = m_Body->Velocity();
        m_Body->SetVelocity({d == DIRECTION::RIGHT ? m_CurrentSpeed : -m_CurrentSpeed, v.y});
        // Riders get a distance per step, slightly less than the shell's own: at 250 it is 250 *
        // 0.02 * 0.93 = 4.65.
        m_MovingProperty->m_CurrentSpeed = m_CurrentSpeed * kStepSeconds * kRiderShare;
    }
    m_Velocity_last = m_Body->Velocity();
    for (const engine::Handle<engine::SceneObject>& h : m_PlayersInside) {
        engine::SceneObject* hero = h.Get();
        if (!hero) continue;
        const engine::Vec3 hp = hero->Position();
        // Heroes are kept within 13 units of the x read at the start of the step: with the shell
        // at 100, a hero at 85 is set to 87.
        if (hp.x < p.x - kHoldInside) {
            hero->SetPosition(engine::Vec3{p.x - kHoldInside, hp.y, hp.z});
            if (s_HoldHeroAtWall) s_HoldHeroAtWall(*hero, true);
        }
        if (hp.x > p.x + kHoldInside) {
            hero->SetPosition(engine::Vec3{p.x + kHoldInside, hp.y, hp.z});
            if (s_HoldHeroAtWall) s_HoldHeroAtWall(*hero, false);
        }
    }
    v = m_Body->Velocity();
    if (v.y < kMaxFall) m_Body->SetVelocity({v.x, kMaxFall});
    // The count grows by at most one per step, so the equality cannot be skipped. This comes last
    // because Burst empties the list walked above and destroys the object.
    if (m_HitCount == kBurstBounces) Burst();
}

void BigShell::Burst()
{
    m_Burst = true;
    const engine::Vec3 p = GetObject().Position();
    const bool right = m_MovingProperty && m_MovingProperty->m_Direction == DIRECTION::RIGHT;
    if (!m_ShellParticle.empty()) {
        if (engine::SceneObject* piece = engine::Templates::TryInstantiate(m_ShellParticle, {p.x, p.y, 0.0f})) {
            if (engine::Rigidbody* body = piece->GetComponent<engine::Rigidbody>()) {
                body->SetVelocity({right ? kBurstPieceSpeed.x : -kBurstPieceSpeed.x, kBurstPieceSpeed.y});
                body->SetAngularVelocity(kBurstPieceSpin);
            }
        }
    }
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(kBurstShake.x, kBurstShake.y, 1.0f, 0.88f, 1.0f, false, true);
    }
    // Heroes are let go here rather than through PlayerJumpsOff, which would erase from the list
    // being walked.
    for (const engine::Handle<engine::SceneObject>& h : m_PlayersInside) {
        engine::SceneObject* hero = h.Get();
        engine::Rigidbody* body = hero ? hero->GetComponent<engine::Rigidbody>() : nullptr;
        if (body) body->SetVelocity({body->Velocity().x, kBurstThrow});
        if (hero) {
            SetHeroSorting(*hero, kOutsideLayer, kOutsideOrder);
            if (s_SetHeroShell) s_SetHeroShell(*hero, nullptr);
        }
    }
    m_PlayersInside.clear();
    engine::Destroy(&GetObject());
}

void BigShell::OnLateUpdate()
{
    if (m_HasStarted || !m_Body || m_Burst) return;
    // A resting shell is pinned where it lies.
    if (m_MovingProperty) m_MovingProperty->m_Direction = DIRECTION::NONE;
    const engine::Vec2 v = m_Body->Velocity();
    // Only the sideways speed is removed, so a resting shell can still fall.
    m_Body->SetVelocity({0.0f, v.y});
    const engine::Vec3 p = GetObject().Position();
    if (p.x != m_StartX) m_Body->SetPosition({m_StartX, p.y});
}
