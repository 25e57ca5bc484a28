/*
 * Drives the head through two states, resting and rolling, which Bounce and StopBounce switch
 * between. A blow arrives through OnHit, which picks a direction and starts the roll; wall
 * contacts and the static destructible event both lead to Rebound, which turns the roll round,
 * counts it and may break the head. OnFixedUpdate advances two frame counters: one holds off a new
 * rebound just after the last, the other decides when the hitbox's tag widens to KILL_ALL. Once
 * m_Broken is set, the tick and both sources of rebounds return early.
 */
#include "enemies/ground/walkers/SkeletonHiveHead.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr int kSettleFrames = 3;        // a rebound or launch must be this old before the next
constexpr int kHeroRollFrames = 25;     // a roll the hero started hurts only enemies this long
constexpr int kRestStopFrame = 50;
constexpr float kSmackBack = 12.0f;
constexpr float kDustBehind = 12.0f;
constexpr float kPieceGravity = 60.0f;

float Sign(Enemy::HOR_DIRECTION d) { return d == Enemy::HOR_DIRECTION::RIGHT ? 1.0f : -1.0f; }
Enemy::HOR_DIRECTION Opposite(Enemy::HOR_DIRECTION d)
{
    return d == Enemy::HOR_DIRECTION::RIGHT ? Enemy::HOR_DIRECTION::LEFT : Enemy::HOR_DIRECTION::RIGHT;
}
void Play(std::string_view key, float volume)
{
    SoundManager::Play(key, volume);
}
} // namespace

void SkeletonHiveHead::Init(bool bouncing, HOR_DIRECTION direction)
{
    // Just off its own skeleton, it hurts only the hero until it has rolled clear.
    m_LastHitTimer = 0;
    if (m_AttackObj) m_AttackObj->SetTag(std::string(StageController::KILL_PLAYER));
    if (bouncing) {
        Bounce(direction, false);
    } else {
        StopBounce();
    }
    // The animator keeps this callback, so it holds a handle and looks the head up again when the
    // frame arrives, instead of relying on a raw pointer.
    engine::Handle<SkeletonHiveHead> self(this);
    if (m_Anim) {
        m_Anim->SetAnimTimerDelegate("spin unstable", kRestStopFrame, [self] {
            if (SkeletonHiveHead* h = self.Get(); h && h->m_Anim) h->m_Anim->StopCurrentAnimation();
        });
    }
}

// Leaves the rebound count and the hitbox tag as they are, so a blow that redirects a rolling head
// does not set back its progress towards breaking; StopBounce is what clears the count.
void SkeletonHiveHead::Bounce(HOR_DIRECTION direction, bool startedByHit)
{
    m_Bouncing = true;
    m_Direction = direction;
    if (m_Body) m_Body->SetVelocity({Sign(direction) * kRollSpeed, 0.0f});
    if (m_Anim) m_Anim->PlayAnimation("spin clean", true);
    if (startedByHit) {
        Play("chest_locked", 0.7f);
    } else {
        Play("player_buff_super_knockback", 0.6f);
    }
}

void SkeletonHiveHead::StopBounce()
{
    m_Bouncing = false;
    // A full roll of 240 drops to 120 here, and with m_Bouncing already false OnFixedUpdate no
    // longer restores the speed.
    if (m_Body) m_Body->SetVelocity(m_Body->Velocity() * 0.5f);
    if (m_AttackObj) m_AttackObj->SetTag(std::string(StageController::UNTAGGED));
    if (m_Anim) m_Anim->PlayAnimation("spin unstable", true);
    m_BounceCount = 0;   // the next roll counts its rebounds afresh
}

void SkeletonHiveHead::OnEnable()
{
    m_DestructibleHits = {Destructible::OnHitStaticEvent(),
                          [this](Destructible& destructible, engine::SceneObject* object) { HitDestructible(destructible, object); }};
}

void SkeletonHiveHead::OnDisable() { m_DestructibleHits = {}; }

void SkeletonHiveHead::HitDestructible(Destructible& destructible, engine::SceneObject* object)
{
    // The event is static, so hits dealt by other objects arrive here too; only those made with
    // this head's own hitbox count.
    if (!object || !m_AttackObj || object != m_AttackObj || m_Broken) return;
    if (&destructible.GetObject() == m_AttackObj) return;   // its own hittable
    if (!m_Bouncing || m_LastBounceTimer <= kSettleFrames) return;
    Rebound();
}

void SkeletonHiveHead::OnFixedUpdate()
{
    if (m_Broken) return;
    ++m_LastBounceTimer;
    // Rewriting the horizontal speed on each tick keeps contacts from slowing the roll, while the
    // vertical part is left to physics so that the head can fall.
    if (m_LastBounceTimer > kSettleFrames && m_Bouncing && m_Body) {
        m_Body->SetVelocity({Sign(m_Direction) * kRollSpeed, m_Body->Velocity().y});
    }
    // The equality holds on the 25th tick after a reset. The initial value of 100 is already past
    // it, so a timer that was never reset does not touch the tag.
    if (++m_LastHitTimer == kHeroRollFrames && m_AttackObj) m_AttackObj->SetTag(std::string(StageController::KILL_ALL));
    if (m_Bouncing && engine::Random::Range(0, 2) == 0) {
        const engine::Vec3 p = GetObject().Position();
        const float dy = engine::Random::Range(-9.0f, -3.0f);
        if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
            pool->Create("dust puff small behind", 0, {p.x - Sign(m_Direction) * kDustBehind, p.y + dy, p.z});
        }
    }
}

void SkeletonHiveHead::OnCollisionEnter(const engine::Collision&)
{
    if (!m_Bouncing || m_LastBounceTimer <= kSettleFrames || m_Broken) return;
    engine::World* world = engine::World::Current();
    if (!world) return;
    const bool back = (m_Direction == HOR_DIRECTION::LEFT) == (GetObject().LocalScale().x > 0.0f);
    const size_t first = back ? 2 : 0;
    for (size_t i = first; i < first + 2; ++i) {
        const engine::Vec2 at = GetObject().Position2D() + m_WallDetectPoints[i];
        // Either of the two probes is enough, and returning at once keeps one contact from turning
        // the head round twice.
        if (engine::Physics::Of(*world).OverlapCircle(at, 1.0f, engine::QueryFilter{m_WallLayerMask, false})) {
            Rebound();
            return;
        }
    }
}

// Bounce runs before the velocity is read, so v already points away from what was struck. The
// smack is placed against it: after hitting a wall on the right, v is (-1, 0) and the effect
// appears 12 to the right of the head.
void SkeletonHiveHead::Rebound()
{
    m_LastBounceTimer = 0;
    Bounce(Opposite(m_Direction), false);
    ++m_BounceCount;
    const engine::Vec3 p = GetObject().Position();
    engine::Vec2 v = m_Body ? m_Body->Velocity() : engine::Vec2{};
    v = v.Length() <= 1e-5f ? engine::Vec2{} : v.Normalized();
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create("smack short", 0, {p.x - kSmackBack * v.x, p.y - kSmackBack * v.y, 5.0f});
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 5.0f, 1.3f, 0.82f, 1.0f, false, true);
    // The count was raised above, so with a limit of 6 the seventh rebound passes this test. The
    // pieces fly in the new direction, and the dig still follows, using the position copied
    // earlier.
    if (m_BounceCount > kBreakAfterRebounds) DestroyObject(m_Direction);
    if (Vazovi* shovel = Vazovi::Instance(); shovel && m_Level) shovel->Dig(p, m_Level, kDigRadius, true, false, 0);
}

void SkeletonHiveHead::OnHit(const Destructible::HitData& hit)
{
    if (!hit.player || m_Bouncing) {
        if (m_AttackObj) m_AttackObj->SetTag(std::string(StageController::KILL_ALL));
    } else {
        m_LastHitTimer = 0;
        if (m_AttackObj) m_AttackObj->SetTag(std::string(StageController::KILL_ENEMIES));
    }
    if (!hit.player) return;
    if (hit.bopped && m_Bouncing) {
        StopBounce();
        Play("enemy_bopped", 0.7f);
        return;
    }
    const float hx = hit.player->GetObject().Position().x;
    HOR_DIRECTION d = HOR_DIRECTION::RIGHT;
    // A bop sends the head away from the hero, any other blow sends it the way the hero faces. A
    // hero at x 120 bopping a head at x 100 drives it left; at equal x it goes right.
    if (hit.bopped) {
        d = hx > GetObject().Position().x ? HOR_DIRECTION::LEFT : HOR_DIRECTION::RIGHT;
    } else {
        d = hit.player->GetObject().LocalScale().x < 0.0f ? HOR_DIRECTION::LEFT : HOR_DIRECTION::RIGHT;
    }
    Bounce(d, true);
}

void SkeletonHiveHead::DestroyObject(HOR_DIRECTION direction)
{
    m_Broken = true;
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(4.0f, 8.0f, 1.3f, 0.82f, 1.0f, false, true);
    const float sign = Sign(direction);
    for (int i = 0; i < 2; ++i) {
        if (GetObject().ChildCount() < 2) break;
        // Reparenting takes a piece out of the child list, so index 1 names the next piece on the
        // second pass, and child 0 stays with the head.
        engine::SceneObject* piece = GetObject().Children()[1].get();
        piece->SetActive(true);
        piece->SetParent(m_Level ? &m_Level->GetObject() : nullptr, true);
        piece->SetPosition(GetObject().Position());
        piece->SetLocalScale(GetObject().LocalScale());
        const bool skull = piece->Name().find("skull") != std::string::npos;
        const float vx = sign * (skull ? engine::Random::Range(30.0f, 120.0f) : engine::Random::Range(30.0f, 70.0f));
        auto* body = piece->GetComponent<engine::Rigidbody>();
        if (!body) body = &piece->AddComponent<engine::Rigidbody>();
        body->SetVelocity({vx, skull ? 260.0f : 210.0f});
        body->SetFreezeRotation(true);
        body->SetGravityScale(kPieceGravity);
        Debris& debris = piece->AddComponent<Debris>();
        debris.m_DestroyWhenOffscreen = true;
        debris.m_LifeTime = 0;
        debris.m_ActivateCollider = false;
        debris.m_PoolObject = false;
    }
    GetObject().SetActive(false);
}
