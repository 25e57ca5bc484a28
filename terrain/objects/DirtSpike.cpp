/*
 * Turns the stage's calls into animations and lets timer delegates, set once in OnStart, switch
 * the collider at fixed steps inside "spike out" and "spike in". The collider therefore follows
 * the picture, not the call.
 */
#include "terrain/objects/DirtSpike.hpp"

#include "engine/physics/Collider.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

void DirtSpike::OnStart()
{
    if (!m_Anim) return;
    engine::Handle<DirtSpike> self(this);
    m_Anim->SetAnimTimerDelegate("spike in", kColliderOffStep, [self] {
        DirtSpike* spike = self.Get();
        if (spike && spike->m_Collider) spike->m_Collider->SetEnabled(false);
    });
    m_Anim->SetAnimTimerDelegate("spike out", kColliderOnStep, [self] {
        DirtSpike* spike = self.Get();
        if (!spike || !spike->m_Collider) return;
        // A spike that comes out unseen stays harmless until its next cycle.
        if (GroundObjectLinks::Services().isObjectOffscreen(spike->GetObject(), kOffscreenMargin)) return;
        spike->m_Collider->SetEnabled(true);
    });
}

void DirtSpike::Trigger()
{
    if (m_Anim) m_Anim->PlayAnimation("spike out", false);
}

void DirtSpike::TriggerNow()
{
    // Enabling the collider here skips both the wait for step kColliderOnStep and the off-screen
    // test. The "spike out" delegate can only enable it too, so it can't undo this.
    Trigger();
    if (m_Collider) m_Collider->SetEnabled(true);
}

void DirtSpike::Retract()
{
    if (m_Anim) m_Anim->PlayAnimation("spike in", false);
}

void DirtSpike::Reset()
{
    if (m_Anim) m_Anim->PlayAnimation("idle", false);
}

void DirtSpike::Warning(bool fast)
{
    if (m_Anim) m_Anim->PlayAnimation(fast ? "warning fast" : "warning", true);
}
