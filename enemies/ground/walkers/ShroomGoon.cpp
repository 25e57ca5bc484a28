/*
 * Drives a walking enemy whose cap throws the hero upward. PhysicsUpdate picks one of fall, idle
 * or walk per step from ground probes, the hero's position and m_ReactTime, and leaves a running
 * "bounce" animation alone. TakeHit and TestForPlayerBounceWithoutBopCollider start that animation
 * and share m_LastBouceTimer, which PhysicsUpdate advances, so one landing isn't answered with two
 * throws. Die releases the hat as an object of its own.
 */
#include "enemies/ground/walkers/ShroomGoon.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/BounceAround.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Projectile.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
// Counted from frame 0, so frames 0, 1 and 2 of the bounce are harmless.
constexpr int kHarmlessBounceFrames = 3;
constexpr float kAboveLow = -120.0f;      // the hero 30 to 120 units higher and within 30 across
constexpr float kAboveHigh = -30.0f;
constexpr float kAboveAcross = 30.0f;
constexpr float kTooClose = 16.0f;
constexpr int kReactFrames = 40;
constexpr float kCrowdRadius = 12.0f;
constexpr float kWalkSpeed = 50.0f;
// The bounce zone above the cap.
constexpr int kMinAirFrames = 6;
constexpr float kBounceAcross = 25.0f;
constexpr float kBounceLowest = 28.0f;
constexpr float kBounceHighest = 41.0f;
constexpr int kBounceRepeatFrames = 6;
constexpr float kBounceSpeed = 550.0f;
constexpr float kHatLaunch = 320.0f;
constexpr float kBounceShakeY = 2.0f;
} // namespace

void ShroomGoon::SetHorizontalVelocity(float vx)
{
    // The vertical speed is kept, so stopping or walking doesn't disturb a fall.
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({vx, m_Enemy->m_Body->Velocity().y});
}

void ShroomGoon::SetHeroVerticalVelocity(Player& hero, float vy)
{
    if (auto* body = hero.GetObject().GetComponent<engine::Rigidbody>()) body->SetVelocity({body->Velocity().x, vy});
}

bool ShroomGoon::Probe(const engine::SceneObject* point) const
{
    engine::World* world = engine::World::Current();
    // False means either that nothing was hit or that the probe couldn't be made, so callers that
    // read false as "no ground" must check the point and the ground detection themselves.
    if (!point || !world || !m_GroundDetection) return false;
    const engine::QueryFilter filter{m_GroundDetection->m_GroundLayer, true};
    return engine::Physics::Of(*world).OverlapCircle(point->Position2D(), 1.0f, filter) != nullptr;
}

void ShroomGoon::PhysicsUpdate()
{
    if (!m_Enemy || !m_Enemy->m_Anim) return;
    Animated& anim = *m_Enemy->m_Anim;
    const bool bouncing = anim.GetCurrentAnimation() == "bounce";
    // This is written on every step, before any return below, so the harmless state ends by itself
    // once the animation moves on or changes.
    m_Enemy->m_Harmless = bouncing && anim.GetCurrentFrame() < kHarmlessBounceFrames;
    ++m_LastBouceTimer;
    if (bouncing) return;

    StageController* stage = StageController::Instance();
    const engine::Vec3 p = GetObject().Position();
    Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
    // Without a hero a point 10000 units away stands in for him, which keeps the "too close" and
    // "hero above" tests false.
    const engine::Vec3 h = hero ? hero->GetObject().Position() : p + engine::Vec3{10000.0f, 0.0f, 0.0f};
    const float dx = std::fabs(p.x - h.x);
    const float dy = p.y - h.y;
    if (m_GroundDetection) {
        m_GroundDetection->UpdateGrounded();
        if (!m_GroundDetection->m_Grounded) {
            // An airborne goon drops straight down. The return also leaves m_ReactTime where it
            // was, so a short fall doesn't restart the wait.
            SetHorizontalVelocity(0.0f);
            anim.PlayAnimation("fall");
            return;
        }
    }
    const bool ledgeAhead = m_DetectLedge && m_GroundDetection && !Probe(m_DetectLedge);
    const bool wallAhead = Probe(m_DetectWall);
    const bool heroAbove = dy > kAboveLow && dy < kAboveHigh && dx < kAboveAcross;
    const bool inZone = m_Enemy->m_WithinReactingZone;
    // The count restarts when the hero is overhead or outside the zone, but not at a wall or
    // ledge. With kReactFrames at 40, the first 39 steps in the zone are spent standing and the
    // 40th may walk.
    m_ReactTime = heroAbove || !inZone ? 0 : m_ReactTime + 1;

    if (heroAbove || ledgeAhead || wallAhead || dx < kTooClose || !inZone || m_ReactTime < kReactFrames) {
        anim.PlayAnimation("idle");
        SetHorizontalVelocity(0.0f);
        // When stopped by a wall, a ledge, closeness or the wait, the goon still goes on to the
        // turn at the end and faces the hero. With him overhead or out of the zone it keeps its
        // facing.
        if (heroAbove || !inZone) return;
    } else {
        engine::World* world = engine::World::Current();
        const int layer = engine::Layers::NameToLayer(m_Enemy->m_EnemyLayer);
        if (world && layer >= 0) {
            const std::vector<engine::Collider*> near = engine::Physics::Of(*world).OverlapCircleAll(
                {p.x, p.y}, kCrowdRadius, engine::QueryFilter{engine::LayerMask::Of(layer), true});
            for (engine::Collider* c : near) {
                engine::SceneObject& o = c->GetObject();
                if (!o.CompareTag(StageController::DEADLY) || !o.Parent()) continue;
                ShroomGoon* other = o.Parent()->GetComponent<ShroomGoon>();
                // Only the goon with the lower id gives way, so two that overlap can't both wait
                // for each other: of ids 4 and 9, 4 stands and 9 walks on. The component is looked
                // up on the parent because the tagged collider sits on a child object.
                if (!other || other == this || !other->m_Enemy || other->m_Enemy->m_Id <= m_Enemy->m_Id) continue;
                anim.PlayAnimation("idle");
                SetHorizontalVelocity(0.0f);
                return;
            }
        }
        anim.PlayAnimation("walk");
        SetHorizontalVelocity(p.x > h.x ? -kWalkSpeed : kWalkSpeed);
    }
    if (Player* nearest = m_Enemy->NearestPlayer()) m_Enemy->Flip(!(p.x > nearest->GetObject().Position().x));
}

void ShroomGoon::TakeHit(Enemy::TakeHitData* hit)
{
    if (!hit || !m_Enemy) return;
    if (hit->bopped) {
        if (m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("bounce", true);
        // The throw replaces the hero's vertical speed and doesn't add to it, so each bounce has
        // the same strength whatever his falling speed.
        if (hit->player) SetHeroVerticalVelocity(*hit->player, kBounceSpeed);
        SoundManager::Play(kBounceSound, 0.3f);
        m_LastBouceTimer = 0;
        engine::Log::Debug(GetObject().Name() + ": the hero bounced off the cap (bop)");
    } else if (hit->player && TestForPlayerBounceWithoutBopCollider(*hit->player, false)) {
        // The test is asked with false: a hero in the bounce zone has his hit cancelled, but this
        // call doesn't throw him.
        hit->CancelHit();
    }
}

bool ShroomGoon::TestForPlayerBounceWithoutBopCollider(Player& hero, bool bounceIfTrue)
{
    // A hero who has only just left the ground doesn't count as landing on the cap; he needs at
    // least 6 steps in the air state.
    if (EnemyLinks::Hero().IsDead(hero) || hero.IsGrounded() || hero.StateTimer(Player::AIR) < kMinAirFrames) return false;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 h = hero.GetObject().Position();
    if (!(std::fabs(p.x - h.x) < kBounceAcross)) return false;
    if (!(h.y - p.y > kBounceLowest)) return false;
    // Both height limits are exclusive. For a goon at y = 100, a hero at 135 is in the zone, while
    // 128 and 141 are not.
    const bool inZone = h.y - p.y < kBounceHighest;
    if (!inZone || !bounceIfTrue) return inZone;
    // A repeat within the window still returns true, so the caller treats the contact as a bounce,
    // but speed, sounds and shake aren't applied again.
    if (m_LastBouceTimer < kBounceRepeatFrames) return true;
    SetHeroVerticalVelocity(hero, kBounceSpeed);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, kBounceShakeY);
    hero.SetState(Player::BOP, true);
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySound(kBoppedSound, 0.7f);
        sound->PlaySound(kBounceSound, 0.3f);
    }
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("bounce", true);
    m_LastBouceTimer = 0;
    engine::Log::Debug(GetObject().Name() + ": the hero bounced off the cap");
    return true;
}

void ShroomGoon::OnStart()
{
    if (BounceAround* bounce = m_Hat ? m_Hat->GetComponent<BounceAround>() : nullptr) bounce->m_CurrentLevel = m_Enemy ? m_Enemy->m_Level : nullptr;
}

void ShroomGoon::Die(Enemy::DeathData*)
{
    if (!m_Hat) return;
    if (m_Enemy && m_Enemy->m_Level) {
        // The hat leaves the goon's hierarchy before it is activated and launched, so it no longer
        // moves or disappears with its former parent.
        m_Hat->SetParent(&m_Enemy->m_Level->GetObject(), true);
    } else {
        m_Hat->SetParent(nullptr, true);
    }
    m_Hat->SetActive(true);
    if (Projectile* throwable = m_Hat->GetComponent<Projectile>()) throwable->InitOutsideDirt();
    // This fills in the level only if the hat still has none, so a value set in OnStart stays.
    if (BounceAround* bounce = m_Hat->GetComponent<BounceAround>(); bounce && !bounce->m_CurrentLevel && m_Enemy) {
        bounce->m_CurrentLevel = m_Enemy->m_Level;
    }
    if (auto* body = m_Hat->GetComponent<engine::Rigidbody>()) body->SetVelocity({0.0f, kHatLaunch});
}

void ShroomGoon::Deactivate()
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    // Speed goes to zero before the body turns kinematic, and Reactivate doesn't bring it back: a
    // walking goon gets its speed from the next PhysicsUpdate.
    m_Enemy->m_Body->SetVelocity({});
    m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
}

void ShroomGoon::Reactivate()
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
}
