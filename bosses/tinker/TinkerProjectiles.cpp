/*
 * Drives the flight, impact and clean-up of the thrown objects. A missile enters through Init or
 * InitFromPlane, which both reset it and replace its routines; either way it ends in Drop, which
 * waits for a contact callback to set m_Impact. Whether its body is kinematic is the shared
 * signal: contacts, smoke and the warning flash all read it to tell hanging from falling. The show
 * missile just steers its velocity upward each step. The spanner spins on a kinematic body until a
 * bop makes it dynamic, after which it can splash once into the lava.
 */
#include "bosses/tinker/TinkerProjectiles.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

constexpr engine::Color kFlashRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kFlashIntensity = 0.4f;

void SetFlash(engine::SpriteRenderer* rend, engine::Color colour, float intensity)
{
    if (!rend) return;
    const engine::MaterialPtr& material = rend->GetMaterial();
    // A renderer without a material is skipped, so callers needn't check for one.
    if (!material) return;
    material->SetColor("_Color", colour);
    material->SetFloat("_Intensity", intensity);
}

// A pooled effect, or none when the pool lacks it (the missile goes on without its smoke).
engine::SceneObject* PoolEffect(std::string_view name, engine::Vec3 at, engine::SceneObject* parent)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return nullptr;
    // Callers give world positions, which are converted here for the parent the effect is created
    // under.
    const engine::Vec3 local = parent ? parent->InverseTransformPoint(at) : at;
    return pool->Create(name, 0, local, parent, false);
}

// The object's up axis along v (or straight up when v is nearly zero).
void TurnUpAlong(engine::SceneObject& object, engine::Vec2 v)
{
    // A vector this short has no usable direction, so the object gets a fixed one.
    if (std::sqrt(v.x * v.x + v.y * v.y) < 1e-5f) {
        object.SetRotation(0.0f);
        return;
    }
    // Rotation 0 points up while atan2 measures from the right, hence the 90 degrees: v = (1, 0)
    // gives -90, which points the up axis right.
    object.SetRotation(std::atan2(v.y, v.x) * 57.29578f - 90.0f);
}

engine::Vec2 UpAxis(const engine::SceneObject& object)
{
    // The reverse of TurnUpAlong: a rotation of -90 gives back (1, 0).
    const float r = object.Rotation() / 57.29578f;
    return {-std::sin(r), std::cos(r)};
}

bool HasTinkerBossAbove(const engine::SceneObject* object)
{
    // The walk starts at the object itself, and a null object simply gives false.
    for (const engine::SceneObject* o = object; o; o = o->Parent()) {
        if (o->GetComponent<TinkerZirove>()) return true;
    }
    return false;
}

} // namespace

// The missile ------------------------------------------------------------------------------------

void TinkerMissile::OnEnable()
{
    // A pooled missile is switched on and off repeatedly, so the flag keeps it to one listener per
    // active spell.
    if (m_Subscribed) return;
    m_FlashToken = BossDeathControl::OnFlashEvent.AddListener([this] { RemoveMissile(); });
    m_Subscribed = true;
}

void TinkerMissile::OnDisable()
{
    if (m_Subscribed) BossDeathControl::OnFlashEvent.RemoveListener(m_FlashToken);
    m_Subscribed = false;
}

// Undoes what the previous flight left behind: a hidden sprite, a dynamic body, a set m_Impact.
// Both entry points call it first, because a stale m_Impact would make the next Drop explode at
// once.
void TinkerMissile::ResetVars()
{
    if (m_SpriteObj) m_SpriteObj->SetActive(true);
    if (m_ExplosionHitBox) m_ExplosionHitBox->SetActive(false);
    if (m_Body) {
        m_Body->SetType(engine::BodyType::KINEMATIC);
        m_Body->SetVelocity({0.0f, 0.0f});
    }
    m_Impact = false;
    // Both colliders stay off until Drop, so a hanging missile touches nothing.
    if (m_SolidCol) m_SolidCol->SetEnabled(false);
    if (m_TriggerCol) m_TriggerCol->SetEnabled(false);
    if (m_Rend && m_Rend->GetMaterial()) m_Rend->GetMaterial()->SetFloat("_Intensity", 0.0f);
    m_Placements = 0;
    m_HitBoxStepsOn = 0;
    m_Puffs = 0;
}

void TinkerMissile::SetLayer()
{
    if (!m_Rend) return;
    // The same flag later picks the smoke pool, so missile and trail stay in matching layers.
    m_Rend->SetSortingLayerName(m_OnEffectsLayer ? "Effects" : "Default");
    m_Rend->SetSortingOrder(m_OnEffectsLayer ? 21 : -3);
}

void TinkerMissile::Init(float xPos, float waitTime)
{
    ResetVars();
    const CameraController* camera = CameraController::Instance();
    // HEIGHT is the view's half height: the top edge is that far above the camera.
    const float top = camera ? camera->GetScreenTop() : GetObject().Position().y + 8.0f;
    // Must be set before Hang starts, since Hang takes the current position as the place to hang.
    GetObject().SetPosition(engine::Vec3{xPos, top - 8.0f, 0.0f});
    GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    // Ends routines from an earlier flight, which would otherwise move or explode the reused
    // missile.
    StopAllRoutines();
    StartRoutine(Hang(waitTime));
    StartRoutine(FlashRoutine());
    m_OnEffectsLayer = true;
    SetLayer();
    m_Timer = 0;
    m_TrailDelay = 0;
}

void TinkerMissile::InitFromPlane(engine::Vec3 pos)
{
    ResetVars();
    GetObject().SetPosition(pos);
    StopAllRoutines();
    // A missile from the plane falls at once, without slide or flash.
    StartRoutine(Drop());
    m_OnEffectsLayer = false;
    SetLayer();
    m_Timer = 0;
    // The timer is raised before it is tested, so the first smoke can come on the eighth step.
    m_TrailDelay = 8;
}

engine::Routine TinkerMissile::Hang(float waitTime)
{
    const engine::Vec3 h = GetObject().Position();
    // The slide begins 32 units above the hanging place and takes about fifty fixed steps; at b =
    // 0.5 the missile is 16 units above it.
    const engine::Vec3 above = h + engine::Vec3{0.0f, 32.0f, 0.0f};
    GetObject().SetPosition(above);
    if (m_Body) {
        m_Body->SetType(engine::BodyType::KINEMATIC);
        m_Body->SetVelocity({0.0f, 0.0f});
    }
    float b = 0.0f;
    do {
        const float t = std::clamp(b, 0.0f, 1.0f);
        GetObject().SetPosition(above + (h - above) * t);
        ++m_Placements;
        b += 0.02f;
        co_await engine::NextFixedStep{};
    } while (b < 1.0f);
    co_await engine::WaitSeconds(waitTime);
    // Awaited inside this routine, so the fall can't begin before the wait is over.
    co_await Drop();
}

engine::Routine TinkerMissile::FlashRoutine()
{
    if (m_Rend && m_Rend->GetMaterial()) m_Rend->GetMaterial()->SetColor("_Color", kFlashRed);
    int k = 0;
    float i = 0.0f;
    while (true) {
        // Drop makes the body dynamic, and that is what ends the flash and clears the tint.
        if (!m_Body || !m_Body->IsKinematic()) {
            SetFlash(m_Rend, engine::Color::White(), 0.0f);
            co_return;
        }
        // The intensity flips every fourth step: on at 4, off at 8, on again at 12.
        if (++k % 4 == 0) {
            i = i == 0.0f ? kFlashIntensity : 0.0f;
            if (m_Rend && m_Rend->GetMaterial()) m_Rend->GetMaterial()->SetFloat("_Intensity", i);
        }
        co_await engine::NextFixedStep{};
    }
}

engine::Routine TinkerMissile::Drop()
{
    // From here the contact callbacks count, because they ignore a kinematic body.
    if (m_Body) m_Body->SetType(engine::BodyType::DYNAMIC);
    if (m_SolidCol) m_SolidCol->SetEnabled(true);
    if (m_TriggerCol) m_TriggerCol->SetEnabled(true);
    co_await engine::WaitUntil([this] { return m_Impact; });
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(1.0f, 2.0f, 1.3f, 0.7f);
    if (m_SpriteObj) m_SpriteObj->SetActive(false);
    if (m_ExplosionHitBox) m_ExplosionHitBox->SetActive(true);
    // The solid and trigger contacts have done their work; from here only the explosion's hit box
    // is active.
    if (m_SolidCol) m_SolidCol->SetEnabled(false);
    if (m_TriggerCol) m_TriggerCol->SetEnabled(false);
    SoundManager::Play("small_explode", 0.55f, false, 8, false, 1.0f + engine::Random::Range(-0.2f, 0.2f));
    const engine::Vec3 at = m_ExplosionHitBox ? m_ExplosionHitBox->Position() : GetObject().Position();
    m_Explosion = PoolEffect("explosion standard", at, GetObject().Parent());
    // The hit box stays on for seven fixed steps, however long the explosion effect plays.
    for (int step = 0; step < kHitBoxSteps; ++step) {
        co_await engine::NextFixedStep{};
        ++m_HitBoxStepsOn;
    }
    if (m_ExplosionHitBox) m_ExplosionHitBox->SetActive(false);
    // The missile stays out of the pool until its explosion has gone or been switched off; if no
    // effect was created, the wait ends at once.
    co_await engine::WaitUntil([this] {
        const engine::SceneObject* effect = m_Explosion.Get();
        return !effect || !effect->ActiveInHierarchy();
    });
    RemoveMissile();
}

void TinkerMissile::RemoveMissile()
{
    // The defeat flash can call this in mid-flight, so a pending hang, flash or drop must be
    // stopped before the object is handed back.
    StopAllRoutines();
    ObjectPool* pool = ObjectPool::Instance();
    if (pool && pool->HasPool(kPoolName)) pool->Remove(GetObject());
    else GetObject().SetActive(false);   // made outside the pool: it simply goes out
}

void TinkerMissile::OnFixedUpdate()
{
    ++m_Timer;
    // Smoke appears on even steps of a free fall only, so not while hanging or after impact.
    if (m_Timer < m_TrailDelay || !m_Body || m_Body->IsKinematic() || m_Timer % 2 != 0 || m_Impact) return;
    const char* puff = m_OnEffectsLayer ? "smoke puff" : "smoke puff behind";
    // Six units up is behind a falling missile.
    PoolEffect(puff, GetObject().Position() + engine::Vec3{0.0f, 6.0f, 0.0f}, GetObject().Parent());
    ++m_Puffs;
}

void TinkerMissile::OnCollisionEnter(const engine::Collision& c)
{
    if (!m_Body || m_Body->IsKinematic()) return;
    // The boss's own parts don't set it off, as the search climbs from the object hit through its
    // parents; anything else solid does.
    if (!HasTinkerBossAbove(c.object)) m_Impact = true;
}

void TinkerMissile::OnTriggerEnter(engine::Collider& other)
{
    if (!m_Body || m_Body->IsKinematic()) return;
    const engine::SceneObject& object = other.GetObject();
    // The tag alone isn't enough: a Player component must be found from that object upward.
    if (object.Tag() == "Player" && object.GetComponentInParent<Player>()) m_Impact = true;
}

// The show missile -------------------------------------------------------------------------------

void TinkerMissileAnimation::Init(float dir)
{
    // The starting direction is shorter than one, so the first velocity is low: with dir 1 and a =
    // 0.5 it is 10 units per second.
    const float a = engine::Random::Range(0.4f, 0.8f);
    _dir = {dir * a, 0.0f};
    m_Speed = 20.0f;
    // A random turning rate gives each missile its own curve.
    m_Lerp = engine::Random::Range(0.03f, 0.1f);
    m_Timer = 0;
    if (m_Body) m_Body->SetVelocity(_dir * m_Speed);
    FaceVelocity();
}

void TinkerMissileAnimation::FaceVelocity() { TurnUpAlong(GetObject(), _dir * m_Speed); }

void TinkerMissileAnimation::OnFixedUpdate()
{
    const float t = std::clamp(m_Lerp, 0.0f, 1.0f);
    _dir = engine::Vec2::Lerp(_dir, {0.0f, 1.0f}, t);
    const float len = std::sqrt(_dir.x * _dir.x + _dir.y * _dir.y);
    // Scaling back to length one leaves the speed to m_Speed alone. With a turning rate of 0.05,
    // (0.5, 0) first becomes (0.475, 0.05), then about (0.99, 0.10). The test avoids dividing by
    // zero.
    _dir = len < 1e-5f ? engine::Vec2{} : engine::Vec2{_dir.x / len, _dir.y / len};
    // Closes a fifth of the gap to 180 each step: 20, 52, 77.6 and so on.
    m_Speed += (180.0f - m_Speed) * 0.2f;
    if (m_Body) m_Body->SetVelocity(_dir * m_Speed);
    FaceVelocity();
    const int count = m_Timer++;
    // The count is taken before the increment, so puffs come on the second, fourth and sixth
    // steps.
    if (count % 2 == 0) return;
    const engine::Vec2 up = UpAxis(GetObject());
    // The object faces along its flight, so ten units against its up axis is behind it.
    engine::Vec3 at = GetObject().Position() - engine::Vec3{up.x * 10.0f, up.y * 10.0f, 0.0f};
    at.z = 2.0f;
    engine::SceneObject* puff = PoolEffect(kPuffPool, at, GetObject().Parent());
    if (!puff) return;
    if (Animated* anim = puff->GetComponent<Animated>(); anim && anim->HasAnimation("puff")) {
        anim->Initialise();
        anim->PlayAnimation("puff", true);
        // Set after the clip is chosen, so the puff joins that clip at frame 3.
        anim->SetCurrentFrame(3);
    }
}

// The spanner ------------------------------------------------------------------------------------

int TinkerSpanner::CheckedFps(int fps, std::string_view where)
{
    if (fps >= 1 && fps <= 50) return fps;
    engine::Log::Error(std::string(where) + ": spanner spin rate " + std::to_string(fps) + " lies outside 1..50; using " +
                       std::to_string(kDefaultFps));
    return kDefaultFps;
}

// Whole-number division: 25 gives 2 steps and 20 also gives 2, while everything from 26 to 50
// gives 1. The clamp covers an m_Fps written without CheckedFps and keeps the result above zero,
// which the remainder test in OnFixedUpdate needs.
int TinkerSpanner::SpinInterval() const { return 50 / std::clamp(m_Fps, 1, 50); }

// Readies a spanner for a throw by undoing everything Bop changes: body type, tags, falling flags
// and the right to be bopped. It also looks up the body, so SetVel belongs after it.
void TinkerSpanner::Init(int rotDir, float throwSpeed)
{
    m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (m_Body) m_Body->SetType(engine::BodyType::KINEMATIC);
    GetObject().SetTag(std::string(StageController::KILL_PLAYER));
    if (m_SpriteRend) m_SpriteRend->SetTag(std::string(StageController::KILL_PLAYER));
    m_DoneSplash = false;
    m_Falling = false;
    m_FallFreeze = false;
    m_DefaultThrowSpeed = throwSpeed;
    m_RotDir = rotDir;
    m_Timer = 0;
    m_Plops = 0;
    // Starts at 0.4 of full size and grows in OnFixedUpdate; without m_ScaleUp the size is left
    // alone.
    if (m_ScaleUp && m_SpriteRend) m_SpriteRend->SetLocalScale(engine::Vec3{0.4f, 0.4f, 0.4f});
    m_RandOffset = engine::Random::Range(0, 100);
    if (m_Destructible) m_Destructible->m_CanBreakWithBop = true;
}

void TinkerSpanner::SetVel(engine::Vec2 direction, float throwSpeed)
{
    // The direction isn't normalised, so its length scales the speed as well.
    if (m_Body) m_Body->SetVelocity(direction * throwSpeed);
}

void TinkerSpanner::OnHit(const Destructible::HitData& hit)
{
    // Hits other than a bop have no effect here.
    if (hit.bopped) StartRoutine(Bop());
}

engine::Routine TinkerSpanner::Bop()
{
    SoundManager::Play("enemy_bopped", 0.7f);
    // Stops spin and growth from the next fixed step, which is why full size is set directly
    // below.
    m_Falling = true;
    if (m_SpriteRend) m_SpriteRend->SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    m_FallFreeze = true;
    if (m_Body) m_Body->SetVelocity({0.0f, 0.0f});
    if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    // Both tags are cleared before the wait, so the spanner loses its deadly tag at the moment of
    // the bop.
    GetObject().SetTag("Untagged");
    if (m_SpriteRend) m_SpriteRend->SetTag("Untagged");
    // The spanner hangs shaking for a tenth of a second; only then does the dynamic body let it
    // fall.
    co_await engine::WaitSeconds(0.1f);
    if (m_Shake) m_Shake->StopShake();
    m_FallFreeze = false;
    if (m_Body) m_Body->SetType(engine::BodyType::DYNAMIC);
    if (m_Destructible) m_Destructible->m_CanBreakWithBop = false;
}

void TinkerSpanner::OnFixedUpdate()
{
    if (!m_Falling) {
        if (m_ScaleUp && m_SpriteRend) {
            const engine::Vec3 s = m_SpriteRend->LocalScale();
            // Each step closes 0.3 of the gap to full size: 0.4, 0.58, 0.706.
            m_SpriteRend->SetLocalScale(engine::Vec3{s.x + (1.0f - s.x) * 0.3f, s.y + (1.0f - s.y) * 0.3f, s.z + (1.0f - s.z) * 0.3f});
        }
        if (m_Rotate) {
            ++m_Timer;
            // At the default rate this turns 45 degrees every second step, a full turn in 16
            // steps; m_RotDir of -1 reverses it.
            if (m_Timer % SpinInterval() == 0 && m_SpriteRend) {
                m_SpriteRend->SetLocalRotation(m_SpriteRend->LocalRotation() + m_AnglePerFrame * static_cast<float>(m_RotDir));
            }
        }
        return;
    }
    // The crystal core has no lava sea to splash in.
    if (StageController::Theme == ThemeId::CHRYSTAL_CORE || m_FallFreeze || m_DoneSplash) return;
    const TinkerLava* lava = TinkerLava::Instance;
    if (!lava) return;
    const engine::Vec3 sea = lava->GetSeaLevel();
    const engine::Vec3 p = GetObject().Position();
    // Only the height of the sea point matters here; its x offset plays no part.
    if (p.y >= sea.y) return;
    // Set before the effect is requested, so each fall gets one splash, even if the pool has none
    // to give.
    m_DoneSplash = true;
    ++m_Plops;
    // The plop sits at the spanner's x but on the lava's surface, as the spanner may already be
    // below it.
    PoolEffect(kPlopPool, engine::Vec3{p.x, sea.y, p.z}, GetObject().Parent());
}
