/*
 * Moves a throwable through two phases split by m_Bouncing: before StartBouncing it only drops
 * straight down and plays landing animations, afterwards it flies without gravity. m_Velocity
 * holds the wanted flight velocity; Ricochet refreshes it from the body after a contact and
 * OnFixedUpdate writes it back. A ricochet that does not burst the object then follows it into a
 * neighbouring level and digs there, so neither happens until m_CurrentLevel is set from outside.
 * m_BounceTimer, counted in fixed steps, decides which contacts count towards the burst.
 */
#include "enemies/framework/BounceAround.hpp"

#include <cmath>
#include <set>
#include <string>

#include "enemies/framework/Projectile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Vazovi.hpp"

namespace {
constexpr std::string_view kDustPuff = "dust puff small behind";
constexpr std::string_view kSmackShort = "smack short";
constexpr float kDustSpread = 5.0f;
constexpr float kTile = 16.0f;

// Keeps the direction of v and gives it the wanted length: {3, 4} at length 10 becomes {6, 8}. A
// zero vector has no direction and comes back as zero, which also avoids a division by zero.
engine::Vec2 Scaled(engine::Vec2 v, float length)
{
    const float n = std::sqrt(v.x * v.x + v.y * v.y);
    if (n <= 0.0f) return {};
    return {v.x / n * length, v.y / n * length};
}

// A name the pool lacks is skipped, said once.
void Pool(std::string_view name, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    if (!pool->objTotals.count(name)) {
        static std::set<std::string, std::less<>> s_Reported;
        if (s_Reported.insert(std::string(name)).second) {
            engine::Log::Error("bouncing throwable: the pool has no \"" + std::string(name) + "\"; skipped");
        }
        return;
    }
    pool->Create(name, 0, at);
}

void Play(std::string_view name, float volume, int gap = 8, float pitch = 1.0f)
{
    SoundManager::Play(name, volume, false, gap, false, pitch);
}

// One run draw, uniform in [lo, hi].
float Draw(float lo, float hi) { return engine::Random::Range(lo, hi); }
}   // namespace

void BounceAround::OnEnable()
{
    m_Anim = GetObject().GetComponent<Animated>();
    if (!m_Body) m_Body = GetObject().GetComponent<engine::Rigidbody>();
}

// The body must already carry the velocity of the whack, because its direction is taken here:
// {300, 400} becomes {426, 568} at the default speed of 710. A body at rest yields a zero
// velocity.
void BounceAround::StartBouncing()
{
    if (m_BouncyMushroom) m_BouncyMushroom->SetActive(false);
    m_Bouncing = true;
    if (m_Body) {
        m_Body->SetGravityScale(0.0f);
        m_Velocity = Scaled(m_Body->Velocity(), m_Speed);
    }
    if (m_BodyCollider) m_BodyCollider->SetEnabled(false);
    if (m_CircleCollider) m_CircleCollider->SetEnabled(true);
    // Grounded is cleared by hand before the detection is switched off, so no old landing stays
    // recorded during the flight.
    if (GroundDetection* ground = GetObject().GetComponent<GroundDetection>()) {
        ground->m_Grounded = false;
        ground->SetEnabled(false);
    }
    if (m_Anim && m_Anim->HasAnimation("shot")) m_Anim->PlayAnimation("shot");
    // Destructible accepts a projectile only with this flag set and damage above zero.
    if (Projectile* stone = GetObject().GetComponent<Projectile>()) stone->m_DestroyDestructibles = true;
    m_BounceTimer = 0;
}

void BounceAround::PlayerBounce()
{
    if (m_Bouncing) return;
    if (m_Anim && m_Anim->HasAnimation("bounce")) m_Anim->PlayAnimation("bounce", true);
    Play("mushroom_bounce", 0.5f);
}

void BounceAround::OnFixedUpdate()
{
    ++m_BounceTimer;
    if (!m_Body) return;
    if (m_Bouncing) {
        if (m_Body->Velocity().x != 0.0f) m_Body->SetVelocity(m_Velocity);
    } else {
        // Sideways speed is removed every step, so an object that is not bouncing cannot slide or
        // be pushed along; its vertical speed is left alone.
        m_Body->SetVelocity({0.0f, m_Body->Velocity().y});
        if (!m_HasLanded && m_Anim) {
            const char* anim = m_Body->Velocity().y > 0.0f ? "up" : "fall";
            if (m_Anim->HasAnimation(anim)) m_Anim->PlayAnimation(anim);
        }
    }
    const engine::Vec3 at = GetObject().Position();
    if (m_Bouncing && m_HasDustTrail) {
        for (int i = 0; i < 2; ++i) {
            // Two run draws per puff, x then y, made whether or not the pool has it.
            const float dx = Draw(-kDustSpread, kDustSpread);
            const float dy = Draw(-kDustSpread, kDustSpread);
            Pool(kDustPuff, {at.x + dx, at.y + dy, at.z});
        }
    }
    // Far above or below the view it turns back, keeping the ricochet near the screen.
    if (const CameraController* camera = CameraController::Instance(); camera && m_Bouncing) {
        const float dy = at.y - camera->GetObject().Position().y;
        // It turns only when it is too far out and still moving away. Without the direction test
        // it would flip again on every step spent outside the limit. Beyond the upper limit a
        // vertical speed of 500 becomes -500; on the next step the signs differ and it is left
        // alone.
        if (std::abs(dy) > camera->HEIGHT + kOffViewMargin && (dy > 0.0f) == (m_Velocity.y > 0.0f)) {
            m_Velocity.y = -m_Velocity.y;
            m_Body->SetVelocity(m_Velocity);
        }
    }
}

void BounceAround::OnCollisionStay(const engine::Collision&)
{
    if (m_Bouncing || m_HasLanded) return;
    if (m_Anim && m_Anim->HasAnimation("boing")) m_Anim->PlayAnimation("boing");
    // Nothing in this class clears the flag again, so the landing animation starts once and the up
    // and fall animations stop for good.
    m_HasLanded = true;
}

void BounceAround::OnCollisionEnter(const engine::Collision& c)
{
    if (!m_Bouncing) {
        OnCollisionStay(c);
        return;
    }
    Ricochet();
}

void BounceAround::Ricochet()
{
    Play("mushroom_ricochet", 0.7f, 4, 0.75f + Draw(0.0f, 0.5f));
    const engine::Vec2 after = m_Body ? m_Body->Velocity() : engine::Vec2{};
    // With the fix on, a body left almost still keeps its earlier direction. Otherwise Scaled
    // would blow a tiny leftover velocity up to full speed in a chance direction, or return zero
    // for a zero one.
    const bool stuck = m_DoStuckInDirtFix && after.x * after.x + after.y * after.y < 1.0f;
    if (!stuck) m_Velocity = after;
    m_Velocity = Scaled(m_Velocity, m_Speed);
    // Contacts close together, as in a corner, still redirect the object and dig but count as one
    // bounce. The timer must reach 4, so fifteen counted bounces take at least 60 fixed steps.
    if (m_BounceTimer > kBounceGapSteps) {
        ++m_Bounces;
        m_BounceTimer = 0;
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 4.0f);
        const engine::Vec3 at = GetObject().Position();
        const engine::Vec2 back = Scaled(m_Velocity, kSmackBehind);
        Pool(kSmackShort, {at.x - back.x, at.y - back.y, 5.0f});
        if (m_Bounces >= kBurstBounces) {
            Burst();
            return;
        }
    }
    // Tracking comes before digging, so the dig goes to the level just entered and not to the one
    // left behind.
    TrackLevel();
    if (Level* level = m_CurrentLevel) {
        if (Vazovi* shovel = Vazovi::Instance()) shovel->Dig(GetObject().Position(), level, kDigRadius, false, false, 0);
    }
}

void BounceAround::Burst()
{
    if (!m_Debris.empty() && m_Debris[0]) {
        engine::SceneObject& piece = *m_Debris[0];
        // The piece is detached before this object is switched off below, since an inactive parent
        // would hide it too.
        piece.SetParent(nullptr, true);
        piece.SetActive(true);
        const float vx = m_Velocity.x >= 0.0f ? 60.0f : -60.0f;
        if (auto* body = piece.GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, 300.0f});
    }
    GetObject().SetActive(false);
}

// A level's position is its top left corner and y falls towards its bottom: 40 by 30 tiles at {0,
// 0} reach x 640 and y -480. The DECAL values shift these borders. One call crosses at most one
// border, and top and bottom are tested before the sides.
void BounceAround::TrackLevel()
{
    Level* level = m_CurrentLevel;
    if (!level) return;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 o = level->GetObject().Position();
    const float w = kTile * static_cast<float>(level->m_Width);
    const float h = kTile * static_cast<float>(level->m_Height);
    if (p.y < o.y - h + level->DECAL_DOWN) {
        MoveToNextLevel();
    } else if (p.y > o.y - level->DECAL_UP) {
        MoveToPreviousLevel();
    } else if (p.x > o.x + w - level->DECAL_RIGHT) {
        // A side border leads onward only where the level has an exit on that side; otherwise
        // crossing it counts as going back.
        if (level->HasRightExit()) {
            MoveToNextLevel();
        } else {
            MoveToPreviousLevel();
        }
    } else if (p.x < o.x + level->DECAL_LEFT) {
        if (level->HasLeftExit()) {
            MoveToNextLevel();
        } else {
            MoveToPreviousLevel();
        }
    }
}

// Takes the first following level whose rectangle, widened by kLevelMargin, holds the object: one
// 640 wide at x 0 accepts x from -32 to 672. If none fits, the current level stays and a later
// ricochet tries again.
void BounceAround::MoveToNextLevel()
{
    if (!m_CurrentLevel) return;
    const engine::Vec3 p = GetObject().Position();
    for (Level* next : m_CurrentLevel->m_NextLevels) {
        if (!next) continue;
        const engine::Vec3 o = next->GetObject().Position();
        const float w = kTile * static_cast<float>(next->m_Width);
        const float h = kTile * static_cast<float>(next->m_Height);
        if (p.x >= o.x - kLevelMargin && p.x <= o.x + w + kLevelMargin && p.y >= o.y - h - kLevelMargin &&
            p.y <= o.y + kLevelMargin) {
            m_CurrentLevel = next;
            return;
        }
    }
}

void BounceAround::MoveToPreviousLevel()
{
    if (m_CurrentLevel && m_CurrentLevel->m_PreviousLevel) m_CurrentLevel = m_CurrentLevel->m_PreviousLevel;
}
