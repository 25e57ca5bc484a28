/*
 * Runs a standing caster whose state lives in its animation: the clip being played decides the
 * state, and state timers and a frame callback move it on. PhysicsUpdate starts a charge on the
 * shared stage beat, the callbacks set in OnStart then show the flash and play "cast", and a frame
 * of that clip calls CastItem. Hits, freezing, falling and resets break the chain simply by
 * playing another clip, and the next charge waits for a later beat. Each of these interruptions
 * must also hide the glow, since only the flash step hides it otherwise.
 */
#include "enemies/air/books/Zanzim.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

void Zanzim::OnStart()
{
    if (!m_Anim && m_Enemy) m_Anim = m_Enemy->m_Anim;
    if (!m_Anim) return;
    // The callbacks hold a handle instead of this, so one that fires after the component is gone
    // finds nothing and does nothing.
    engine::Handle<Zanzim> self(this);
    m_Anim->SetAnimFrameDelegate("cast", kCastFrame, [self] {
        if (Zanzim* z = self.Get(); z && !z->EnemyInactive()) z->CastItem();
    });
    // A charge that ends while the zanzim is inactive waits, four steps at a time, until it is active.
    m_Anim->SetStateTimerDelegate(CHARGING, kFlashStep, [self] {
        Zanzim* z = self.Get();
        if (!z) return;
        if (z->EnemyInactive()) {
            // Setting the timer back from 59 to 55 makes the flash step come round again four
            // steps later.
            z->m_Anim->SetUniqueStateTimer(CHARGING, kInactiveSetBack);
            return;
        }
        z->ShowElementFlash();
        z->HideGlow();
    });
    m_Anim->SetStateTimerDelegate(CHARGING, kCastStep, [self] {
        Zanzim* z = self.Get();
        if (!z) return;
        if (z->EnemyInactive()) {
            // Going back from 60 to 55 passes step 59 again, so a zanzim that is active by then
            // repeats its flash before it casts.
            z->m_Anim->SetUniqueStateTimer(CHARGING, kInactiveSetBack);
            return;
        }
        z->m_Anim->PlayAnimation("cast", true);
    });
    m_Anim->PlayAnimation("fall", true);
    // Idle is the clip that remains; if there is no ground below, the first PhysicsUpdate switches
    // to "fall".
    m_Anim->PlayAnimation("idle", true);
}

void Zanzim::HideGlow()
{
    if (m_ChargingObject) m_ChargingObject->SetActive(false);
}

// Runs once per physics step from the enemy's update event. Ground is settled first, so a zanzim
// that lands on a beat step is already idle when the beat is tested.
void Zanzim::PhysicsUpdate()
{
    if (!m_Anim) return;
    if (m_GroundDetection) {
        m_GroundDetection->UpdateGrounded();
        if (!m_GroundDetection->m_Grounded) {
            m_Anim->PlayAnimation("fall");
            HideGlow();
        } else if (m_Anim->GetCurrentAnimation() == "fall") {
            m_Anim->PlayAnimation("idle", true);
        }
    }
    StageController* stage = StageController::Instance();
    const Player* hero = StageController::CurrentHero();
    const bool heroFrozen = hero && hero->Frozen();
    const bool heroDead = hero && hero->IsDead();
    // All zanzims read the same stage counter, so idle ones charge together at steps 0, 134, 268
    // and so on. One that is busy on a beat misses it and waits for the next. A frozen hero holds
    // back only the ice kind, a dead hero all kinds, and having no hero none.
    if (m_Anim->GetCurrentUniqueState() == IDLE && (m_Type != TYPE::ICE || !heroFrozen) && !heroDead && stage &&
        stage->Timer() % kBeat == 0) {
        StartCharge();
    }
    if (m_Anim->GetCurrentUniqueState() == HURT) {
        m_Anim->PlayAnimation("hurt");
        // The state timer must exceed 24, so the hurt pose gives way to idle at step 25.
        if (m_Anim->GetStateTimer(HURT) > kHurtSteps) m_Anim->PlayAnimation("idle", true);
    }
}

void Zanzim::StartCharge()
{
    if (!m_Anim) return;
    m_Anim->PlayAnimation("charge", true);
    if (m_ChargingObject) {
        m_ChargingObject->SetActive(true);
        if (auto* glow = m_ChargingObject->GetComponent<Animated>()) glow->PlayAnimation("appear", true);
    }
    if (!IsOffscreenForSFX()) {
        SoundManager::Play("zanzim charge", 0.55f, false, 8, true);
    }
}

// Called from frame 2 of "cast". The early returns suppress only the spell and its sound; the clip
// plays on.
void Zanzim::CastItem()
{
    StageController* stage = StageController::Instance();
    const engine::Vec3 p = GetObject().Position();
    if (m_Type == TYPE::WIND) {
        CameraController* camera = stage ? stage->m_Camera : nullptr;
        // A wind zanzim is held back only when it is far below the view, not beside or above it.
        // With the bottom of the screen at y = -100, it stops casting at y = -356 and lower.
        if (camera && p.y <= camera->GetScreenBottom() - kWindBelowView) return;
    } else if (stage && stage->IsObjectOffscreen(GetObject(), kOffscreenCastMargin)) {
        return;
    }
    if (m_Type == TYPE::EARTH) return;   // an earth zanzim has no spell of its own
    if (m_SpawnObject_prefab.empty() || !engine::Templates::Has(m_SpawnObject_prefab)) {
        // The error is logged once per zanzim; without the flag it would repeat on every cast.
        if (!m_SaidNoSpell) {
            engine::Log::Error("zanzim '" + GetObject().Name() + "': spell template '" + m_SpawnObject_prefab +
                               "' is not registered; it casts nothing");
            m_SaidNoSpell = true;
        }
        return;
    }
    const bool right = m_Enemy ? m_Enemy->m_GoingRight : true;
    // Mirrors the horizontal offset only: a fire spell starts 22 units ahead and 3 below, which is
    // x - 22 when facing left.
    const float s = right ? 1.0f : -1.0f;
    engine::SceneObject* spell = nullptr;
    std::string_view sound;
    auto& cast = EnemyGearHooks::Get().castRelicSpell;
    switch (m_Type) {
    case TYPE::FIRE:
        spell = cast(0, m_SpawnObject_prefab, right, p + engine::Vec3{22.0f * s, -3.0f, 0.0f}, nullptr);
        sound = "zanzim cast fire";
        break;
    case TYPE::ICE:
        spell = cast(1, m_SpawnObject_prefab, right, p + engine::Vec3{22.0f * s, 2.0f, 0.0f}, nullptr);
        sound = "zanzim cast ice";
        break;
    case TYPE::WIND:
        spell = cast(2, m_SpawnObject_prefab, right, p + engine::Vec3{33.0f * s, 6.0f, 0.0f}, &GetObject());
        sound = "zanzim cast wind";
        break;
    case TYPE::EARTH: break;
    }
    // Only spells that were really created are counted.
    if (spell) ++m_CastCount;
    if (spell && m_Type == TYPE::FIRE && m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) {
        EnemyStoryHooks::Get().addSnowGlobeDebris(*spell);
    }
    if (!IsOffscreenForSFX()) {
        SoundManager::Play(sound, 0.7f, false, 8, true);
    }
}

// Tests a box around the enemy's centre, apart from the casting limits above, so a wind zanzim
// outside the view can cast silently.
bool Zanzim::IsOffscreenForSFX() const
{
    const engine::Vec2 offset = m_Enemy ? m_Enemy->m_CenterOffset : engine::Vec2{};
    const engine::Vec3 p = GetObject().Position();
    return CameraController::IsOnScreen(engine::Vec2{p.x + offset.x, p.y + offset.y}, 32.0f, 32.0f) == CameraController::OnScreenState::OffScreen;
}

void Zanzim::OnTakeHit()
{
    if (m_Anim) m_Anim->PlayAnimation("hurt");
    HideGlow();
}

void Zanzim::ShowElementFlash()
{
    const std::string* effect = nullptr;
    // The order fire, ice, wind decides when several names are set. The pointer is kept rather
    // than the text, so that the check further down can tell which field was used.
    for (const std::string* name : {&m_FireEffect_prefab, &m_IceEffect_prefab, &m_WindEffect_prefab}) {
        if (!name->empty()) {
            effect = name;
            break;
        }
    }
    if (!effect) return;
    const bool right = m_Enemy ? m_Enemy->m_GoingRight : true;
    const engine::Vec3 at = GetObject().Position() + engine::Vec3{right ? 2.0f : -2.0f, 16.0f, 0.0f};
    engine::SceneObject* flash = engine::Templates::TryInstantiate(*effect, at);
    if (!flash) return;   // the template says why
    const engine::Vec3 scale = flash->LocalScale();
    // The horizontal scale is replaced by 1 or -1, not multiplied, so any width scale in the
    // template is dropped while y and z are kept.
    flash->SetLocalScale(engine::Vec3{right ? 1.0f : -1.0f, scale.y, scale.z});
    if (effect == &m_FireEffect_prefab && m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) {
        EnemyStoryHooks::Get().addSnowGlobeDebris(*flash);
    }
}

void Zanzim::OnDeath()
{
    if (!m_Debris) return;
    engine::SceneObject& piece = m_Debris->GetObject();
    // The piece leaves the zanzim before it is activated, so hiding the dead zanzim's object does
    // not hide the piece too.
    piece.SetParent(GetObject().Parent(), true);
    piece.SetActive(true);
    const bool right = m_Enemy ? m_Enemy->m_GoingRight : true;
    const int i = engine::Random::Range(115, 140);
    const int j = engine::Random::Range(330, 375);
    // The piece flies up and backwards: facing right with i = 120 and j = 350 gives an impulse of
    // (-120, 350).
    m_Debris->AddForce(engine::Vec2{static_cast<float>(right ? -i : i), static_cast<float>(j)}, engine::ForceMode::IMPULSE);
    if (auto* remover = piece.GetComponent<RemoveOutOfScreen>()) remover->SetEnabled(true);
    if (auto* recolour = piece.GetComponent<RecolourSprite>()) recolour->SetEnabled(true);
    if (m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) EnemyStoryHooks::Get().addSnowGlobeDebris(piece);
}

void Zanzim::OnFreeze() { HideGlow(); }

void Zanzim::OnEndFreeze()
{
    // The interrupted charge is dropped, not resumed; the zanzim is idle again and waits for a
    // beat.
    if (m_Anim) m_Anim->PlayAnimation("idle");
}

void Zanzim::OnReset()
{
    if (m_Anim) m_Anim->PlayAnimation("idle", true);
    HideGlow();
}
