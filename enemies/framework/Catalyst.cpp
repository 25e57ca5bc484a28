/*
 * Runs a charged stone from its flashing state to its final blast, with m_ExplodeTimer as the
 * state: 0 means not exploding, and any higher value is the current step of the countdown.
 * TurnIntoCatalyst and RevertToNormal switch the component and its three overlays together, while
 * the flash animation calls OnFlash to vary flame and spark. Explode only freezes the stone and
 * starts the timer; OnFixedUpdate then plays the wobble and the blasts and ends with BigBlast,
 * which breaks the projectile. Random looks and offsets use run draws, so their number and order
 * matter.
 */
#include "enemies/framework/Catalyst.hpp"

#include <cmath>
#include <set>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kDarkPuff = "dark puff";
constexpr std::string_view kSparkRed = "spark red";
constexpr std::string_view kExplosionStandard = "explosion standard";
constexpr std::string_view kExplosionPuff = "explosion puff";
constexpr float kPuffSpread = 2.0f;
constexpr float kBlastSpread = 18.0f;

// Shared by all catalysts, so the warning comes once for the whole run and not once per stone.
bool s_FireSpreadReported = false;

// One run draw, uniform in [-range, range]. The braced points below draw x before y, and before the
// pool is asked, so the run's sequence does not hang on the effects.
float Spread(float range) { return engine::Random::Range(-range, range); }

// A name the pool lacks is skipped, said once.
void Pool(std::string_view name, int variant, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    if (!pool->objTotals.count(name)) {
        static std::set<std::string, std::less<>> s_Reported;
        if (s_Reported.insert(std::string(name)).second) {
            engine::Log::Error("catalyst: the pool has no \"" + std::string(name) + "\"; skipped");
        }
        return;
    }
    pool->Create(name, variant, at);
}

void Shake(float x, float y, float decrease, bool damped)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, decrease, 1.0f, false, damped);
}

int StageTimer()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : 0;
}
}   // namespace

void Catalyst::ForgetReported() { s_FireSpreadReported = false; }

void Catalyst::NoFireBlobYet(ITerrainLevel&, engine::Vec3, int, bool)
{
    if (s_FireSpreadReported) return;
    s_FireSpreadReported = true;
    engine::Log::Warning("catalyst: no fire blob to spread the big blast's fire; it spreads none");
}

void Catalyst::OnStart()
{
    if (!m_FlashAnim) return;
    // The delegate keeps a handle and checks it on each call, so a frame event that arrives after
    // the component is gone does nothing.
    engine::Handle<Catalyst> self(this);
    m_FlashAnim->SetAnimFrameDelegate("flash", 1, [self] {
        if (Catalyst* c = self.Get()) c->OnFlash();
    });
}

void Catalyst::OnFlash() const
{
    // Three run draws in this order: the flip, the flame's look, the spark's.
    const bool flip = engine::Random::Range(0, 2) == 0;
    // The upper bound is excluded, so flames and sparks are numbered 1 to 4. The draws are made
    // even when an overlay is not linked, which keeps the run's sequence independent of the links.
    const int n = engine::Random::Range(1, 5);
    const int m = engine::Random::Range(1, 5);
    if (m_FlameAnim) m_FlameAnim->PlayAnimation("flame " + std::to_string(n), true);
    if (m_SparkAnim) m_SparkAnim->PlayAnimation("spark " + std::to_string(m), true);
    if (m_FlameRend) m_FlameRend->SetFlipX(flip);
    if (m_SparkRend) {
        // The spark is mirrored opposite to the flame, and sparks 3 and 4 are also turned upside
        // down.
        m_SparkRend->SetFlipX(!flip);
        m_SparkRend->SetFlipY(m > 2);
    }
}

void Catalyst::ShowOverlays(bool on) const
{
    for (engine::SpriteRenderer* r : {m_FlashRend, m_FlameRend, m_SparkRend}) {
        if (r) r->SetEnabled(on);
    }
    for (Animated* a : {m_FlashAnim, m_FlameAnim, m_SparkAnim}) {
        if (a) a->SetEnabled(on);
    }
}

void Catalyst::TurnIntoCatalyst()
{
    SetEnabled(true);
    ShowOverlays(true);
    if (m_FlashAnim && m_FlashAnim->HasAnimation("flash")) m_FlashAnim->PlayAnimation("flash");
}

void Catalyst::RevertToNormal()
{
    // A stone already going off finishes its blasts.
    if (m_ExplodeTimer > 0) return;
    SetEnabled(false);
    ShowOverlays(false);
}

// The overlays sort above the given order, flame and spark sharing the place over the flash: order
// 10 gives 12, 13 and 13. The two arrays are matched by index and must keep the same sequence.
void Catalyst::InitInsideDirt(std::string_view layer, int order)
{
    const int orders[] = {order + 2, order + 3, order + 3};
    engine::SpriteRenderer* rends[] = {m_FlashRend, m_FlameRend, m_SparkRend};
    for (int i = 0; i < 3; ++i) {
        if (!rends[i]) continue;
        rends[i]->SetSortingLayerName(layer);
        rends[i]->SetSortingOrder(orders[i]);
    }
}

// One step lower than inside dirt: order 10 gives 11, 12 and 12.
void Catalyst::InitOutsideDirt(std::string_view layer, int order)
{
    const int orders[] = {order + 1, order + 2, order + 2};
    engine::SpriteRenderer* rends[] = {m_FlashRend, m_FlameRend, m_SparkRend};
    for (int i = 0; i < 3; ++i) {
        if (!rends[i]) continue;
        rends[i]->SetSortingLayerName(layer);
        rends[i]->SetSortingOrder(orders[i]);
    }
}

void Catalyst::Explode()
{
    SetEnabled(true);
    // A second call during the countdown must not restart it, and a stone already broken has
    // nothing left to explode.
    if (m_ExplodeTimer > 0 || (m_Projectile && m_Projectile->IsBroken())) return;
    m_ExplodeTimer = 1;
    // The countdown sets the position itself, so physics must no longer move the stone.
    if (auto* body = GetObject().GetComponent<engine::Rigidbody>()) {
        body->SetKinematic(true);
        body->SetVelocity({});
    }
    if (m_Projectile && m_Projectile->m_Collider) m_Projectile->m_Collider->SetEnabled(false);
    // The wobble is measured from this fixed point, so its offsets never add up to a drift.
    m_ExplodePosition = GetObject().Position();
    if (!m_ExplosionAnticipateObj.empty()) engine::Templates::TryInstantiate(m_ExplosionAnticipateObj, m_ExplodePosition, &GetObject());
}

// The blast is returned in every case; without a stage or a current level it merely starts no
// fire.
Explosion* Catalyst::CreateExplosiontrigger(float range, bool spreadFire)
{
    Explosion* blast = Explosion::Spawn("catalyst", GetObject().Position(), range, kBlastDamage, Explosion::TARGET_ELEMENT::ENEMIES, true);
    if (!spreadFire) return blast;
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!level) return blast;
    s_LaunchFireSpread(*level, GetObject().Position(), kFireSpreadTiles, true);
    return blast;
}

void Catalyst::SmallBlast() const
{
    const engine::Vec3 at = GetObject().Position();
    // The damage is centred on the stone itself; only the visible explosion is shifted, by up to
    // 18 units on each axis.
    Explosion::Spawn("catalyst", at, kSmallRadius, kBlastDamage, Explosion::TARGET_ELEMENT::ENEMIES, true);
    Pool(kExplosionStandard, 0, {at.x + Spread(kBlastSpread), at.y + Spread(kBlastSpread), at.z});
    Shake(1.5f, 4.0f, 0.85f, true);
}

void Catalyst::BigBlast()
{
    CreateExplosiontrigger(kBigRadius, true);
    const engine::Vec3 at = GetObject().Position();
    Pool(kExplosionPuff, 1, at);
    Pool(kExplosionStandard, 0, at);
    if (m_Projectile) m_Projectile->BreakObject();
    Shake(2.0f, 16.0f, 0.82f, false);
}

void Catalyst::OnFixedUpdate()
{
    if (m_ExplodeTimer == 0) {
        if (!m_Projectile || !m_Projectile->Whacked()) return;
        if (m_FlashAnim && m_FlashAnim->HasAnimation("whacked")) m_FlashAnim->PlayAnimation("whacked");
        const engine::Vec3 at = GetObject().Position();
        Pool(kDarkPuff, 0, {at.x + Spread(kPuffSpread), at.y + Spread(kPuffSpread), at.z});
        // The smoke comes on every step, the spark on every third: stage times 2, 5, 8 and so on.
        // Without a stage the time is 0 and no spark appears. The spark's two draws are made only
        // on those steps.
        if (StageTimer() % 3 == 2) Pool(kSparkRed, 0, {at.x + Spread(kPuffSpread), at.y + Spread(kPuffSpread), at.z});
        return;
    }
    // Explode leaves the timer at 1, so the first step here sees 2 and the big blast comes on the
    // 24th.
    const int t = ++m_ExplodeTimer;
    if (t <= kWobbleUntil) {
        // At t = 6 the angle is 10 radians, which puts the stone about 2.1 left of and 0.5 below
        // its saved position.
        const float a = static_cast<float>(t) / 0.6f;
        GetObject().SetPosition(m_ExplodePosition + engine::Vec3{2.5f * std::cos(a), std::sin(a), 0.0f});
    } else {
        GetObject().SetPosition(m_ExplodePosition);
    }
    if (t == kFirstSmallBlast) {
        SoundManager::Play("explode", 0.85f);
    }
    // This holds at 6, 11, 16 and 21; the next would be 26, past the last allowed step.
    if (t >= kFirstSmallBlast && t <= kLastSmallBlast && (t - kFirstSmallBlast) % kSmallBlastGap == 0) SmallBlast();
    if (t == kBigBlast) {
        BigBlast();
        // Cleared only after BigBlast, so an Explode call made while the projectile breaks finds
        // the timer above 0 and starts no second countdown.
        m_ExplodeTimer = 0;
    }
}
