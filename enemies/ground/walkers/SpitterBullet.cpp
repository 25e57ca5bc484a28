/*
 * Carries a pooled bullet through one flight and switches it off at the end. OnEnable restores the
 * state of a fresh shot, because the same object is used again, and OnFixedUpdate then shapes the
 * arc, matches the collider to the current animation and counts frames out of view. Hits and the
 * offscreen tests end in RemoveObject, which deactivates the object rather than destroying it.
 */
#include "enemies/ground/walkers/SpitterBullet.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/links/HeroLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kRiseGravity = 75.0f;
constexpr float kFallGravity = 20.0f;
constexpr float kDampingSteps = 1000.0f;
constexpr float kMaxFall = -135.0f;
constexpr float kOffscreenMargin = 12.0f;
constexpr float kFarOffscreenMargin = 90.0f;
constexpr int kBelowHeroOffscreenFrames = 5;
constexpr int kAboveHeroOffscreenFrames = 80;
constexpr int kFlashFrames = 3;
} // namespace

void SpitterBullet::OnAwake()
{
    if (!m_Body) m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (!m_Col) m_Col = GetObject().GetComponentInChildren<engine::Collider>(true);
    if (!m_Anim) m_Anim = GetObject().GetComponent<Animated>();
    if (!m_Renderer) m_Renderer = GetObject().GetComponent<engine::SpriteRenderer>();
    if (m_Col) m_Col->SetEnabled(false);
    if (m_Anim) {
        engine::Handle<SpitterBullet> self(this);
        m_Anim->SetEndOfAnimDelegate("unfold", [self] {
            if (SpitterBullet* b = self.Get()) b->Flash();
        });
    }
}

void SpitterBullet::OnEnable()
{
    timer = 0;
    m_OffscreenTimer = 0;
    if (m_Body) m_Body->SetGravityScale(kRiseGravity);
    if (m_Anim) m_Anim->PlayAnimation("closed", true);
    if (m_Renderer && m_Renderer->GetMaterial()) {
        m_Renderer->GetMaterial()->SetColor("_Color", engine::Color::White());
        m_Renderer->GetMaterial()->SetFloat("_Intensity", 0.0f);
    }
}

void SpitterBullet::OnFixedUpdate()
{
    ++timer;
    if (m_Col && m_Anim) m_Col->SetEnabled(m_Anim->GetCurrentAnimation() == "damage");
    if (m_Body) {
        engine::Vec2 v = m_Body->Velocity();
        // From the first downward tick gravity falls from 75 to 20, so the bullet sinks more
        // gently than it rose; OnEnable puts the stronger value back.
        if (v.y < 0.0f) m_Body->SetGravityScale(kFallGravity);
        // The drag grows with age and compounds: the factor is 0.999 on tick 1 and 0.99 on tick
        // 10, which together leave about 0.946 of the sideways speed.
        m_Body->SetVelocity({v.x * (1.0f - static_cast<float>(timer) / kDampingSteps), std::max(v.y, kMaxFall)});
    }
    StageController* stage = StageController::Instance();
    if (!stage) return;
    // One frame in view sets the count back to zero, so only an unbroken absence removes the
    // bullet.
    m_OffscreenTimer = stage->IsObjectOffscreen(GetObject(), kOffscreenMargin) ? m_OffscreenTimer + 1 : 0;
    const IHeroLink* hero = stage->Hero(0);
    const bool belowHero = hero && GetObject().Position().y < hero->Position().y;
    // A bullet below the hero goes after 5 frames out of view. One level with or above him may
    // still fall back in, so it gets 80, unless it is beyond the wider margin; with no hero the
    // longer wait applies as well.
    if (belowHero) {
        if (m_OffscreenTimer >= kBelowHeroOffscreenFrames) RemoveObject();
    } else if (m_OffscreenTimer > kAboveHeroOffscreenFrames || stage->IsObjectOffscreen(GetObject(), kFarOffscreenMargin)) {
        RemoveObject();
    }
}

void SpitterBullet::SmackHurt() const
{
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(kSmackHurt, 0, GetObject().Position());
}

void SpitterBullet::RemoveObject()
{
    SmackHurt();
    GetObject().SetActive(false);
}

void SpitterBullet::HitPlayer(Player*)
{
    engine::Log::Debug("spitter bullet hit the hero");
    SmackHurt();
    RemoveObject();
}

void SpitterBullet::GetHit(const Destructible::HitData& data)
{
    if (!data.hitObject || data.hitObject->GetComponentInParent<Player>(true)) RemoveObject();
}

void SpitterBullet::Flash()
{
    if (!m_Renderer || !GetObject().ActiveInHierarchy()) return;
    // The bullet is passed as a parameter because a coroutine copies its parameters into its
    // frame, whereas captures would die with this temporary lambda at the first suspension.
    StartRoutine([](SpitterBullet* self) -> engine::Routine {
        const engine::MaterialPtr& m = self->m_Renderer->GetMaterial();
        m->SetColor("_Color", engine::Color::White());
        m->SetFloat("_Intensity", 1.0f);
        for (int i = 0; i < kFlashFrames; ++i) co_await engine::EndOfFrame();
        m->SetFloat("_Intensity", 0.0f);
    }(this));
}
