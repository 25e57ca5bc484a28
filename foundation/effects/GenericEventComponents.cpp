/*
 * Small components that react to engine callbacks on the object they sit on. The two animator
 * components share AnimatorOf, which finds and keeps the animator, and RestartCurrentState, which
 * rewinds it. The bouncy one captures its collider's material once at start and swaps it each
 * physics step. The hit and portal components act only when called or enabled and keep no state
 * between calls.
 */
#include "foundation/effects/GenericEventComponents.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/links/StageLink.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"

void DisableSpriteWhenAppPlaying::OnAwake()
{
    if (auto* sr = GetObject().GetComponent<engine::SpriteRenderer>()) sr->SetEnabled(false);
}

void StopShakeOnBouncy::OnStart()
{
    if (!m_Body || !m_Col) {
        engine::Log::Error("No reference to Rigidbody/Collider for StopShakeOnBouncy in use by " + Name());
        SetEnabled(false);
        return;
    }
    // Captured once, since OnFixedUpdate overwrites the collider's material from the first physics
    // step on.
    m_PhysicsMaterialStore = m_Col->SharedMaterial();
}

void StopShakeOnBouncy::OnFixedUpdate()
{
    engine::Collider* col = m_Col.Get();
    engine::Rigidbody* body = m_Body.Get();
    if (!col || !body) return;
    // Squared lengths avoid a square root: with the threshold 7 the limit is 49, so a speed of 5
    // (25) clears the material and 8 (64) restores it.
    const bool fast = body->Velocity().SqrLength() > m_Threshold * m_Threshold;
    col->SetSharedMaterial(fast ? m_PhysicsMaterialStore : nullptr);
}

namespace {
// Fills an empty link from the owner's object and stores it, so later calls skip the lookup; the
// result is still null when the object has no animator.
engine::UiAnimator* AnimatorOf(engine::Handle<engine::UiAnimator>& link, engine::Component& owner)
{
    if (!link) link = owner.GetObject().GetComponent<engine::UiAnimator>();
    return link.Get();
}

void RestartCurrentState(engine::UiAnimator& a)
{
    if (!a.CurrentStateName().empty()) a.Play(a.CurrentStateName(), 0.0f);
}
} // namespace

void PlayOnEnable::OnEnable()
{
    if (engine::UiAnimator* a = AnimatorOf(animator, *this)) RestartCurrentState(*a);
}

void StopOnDisable::OnEnable()
{
    engine::UiAnimator* a = AnimatorOf(animator, *this);
    if (!a) return;
    // A frozen animator was never switched off, so restoring its speed lets it carry on from the
    // held pose instead of restarting.
    if (freeze) {
        a->SetSpeed(1.0f);
    } else {
        a->SetEnabled(true);
        RestartCurrentState(*a);
    }
}

void StopOnDisable::OnDisable()
{
    engine::UiAnimator* a = AnimatorOf(animator, *this);
    if (!a) return;
    if (freeze) {
        a->SetSpeed(0.0f);   // holds its pose
    } else {
        a->SetEnabled(false);
    }
}

void PlayAnimOnPlayerHit::OnHitByPlayer(const HitInfo& hit)
{
    if (!hit.byPlayer || hit.bopped) return;
    if (Animated* a = animated.Get()) a->PlayAnimation(animName, true);
    if (engine::UiAnimator* a = animator.Get()) a->SetTrigger(triggerName);
    if (!sfxName.empty()) {
        if (SoundManager* sm = SoundManager::GetInstance()) sm->PlaySound(sfxName, 0.7f, false, 8, false, 1.0f, 128, -1, 0, 0.0f);
    }
    if (!particleName.empty()) {
        engine::SceneObject* origin = particleOrigin ? particleOrigin.Get() : &GetObject();
        engine::Vec3 at = origin->Position();
        // Scatters the particle within particleRange units of the origin in x and y; z stays the
        // origin's.
        engine::Vec2 offset = engine::Random::InsideUnitCircle() * particleRange;
        if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(particleName, 0, engine::Vec3{at.x + offset.x, at.y + offset.y, at.z});
    }
}

void DeactivateInPortal::CheckInPortal()
{
    if (StageLink::Theme() != ThemeId::MAGIC_LANDFILL) return;
    const engine::Vec2 at = GetObject().Position2D();
    if (ILevelLink* level = StageLink::LevelAtPosition(at); level && level->IsPointInPortal(at)) GetObject().SetActive(false);
}
