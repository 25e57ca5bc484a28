// The hero's contacts: which touching objects hurt and by how much, spikes, ice, the corner snap of
// a fast fall, and the small impulses other objects apply to the hero.
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/GroundLinks.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/IDamageSource.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/SpikeCollisions.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/StageController.hpp"

namespace {
// Corner snap: a fall faster than this onto the outer part of a foot circle sets the hero on the corner.
constexpr float kCornerSnapFallSpeed = -20.0f;
// Leaves out contacts right under the circle's centre and at its very rim.
constexpr float kCornerSnapInset = 0.05f;
// How far beyond the corner the circle's centre is set, so that it rests over the ledge and not on
// its edge.
constexpr float kCornerSnapPast = 0.1f;
// Damage objects within this many degrees of 0 are upright.
constexpr float kUprightDegrees = 1.0f;
constexpr int kTagDamageHalfPips = 2;
constexpr int kIceDamageHalfPips = 1;
constexpr int kLightProjectileHalfPips = 1;
// Replaces the enemy's scaled damage instead of adding to it.
constexpr int kZirovemareStrongHalfPips = 1000;
// Iron boots sparkle on one run contact in five.
constexpr int kSparkleChance = 5;
constexpr float kSparkleSpreadX = 12.0f;
constexpr float kSparkleY = -13.0f;
constexpr float kSparkleSpreadY = 3.0f;
// Knock-backs and boosts.
constexpr float kAirBoostBounceSpeed = 10.0f;
constexpr int kGlideFloatFrames = 20;
// Head-butt on an enemy.
constexpr float kHeadButtRiseCap = 90.0f;
constexpr int kHeadButtParticles = 6;
constexpr float kHeadButtSpreadX = 14.0f;
constexpr float kHeadButtLowY = 14.0f;
constexpr float kHeadButtHighY = 20.0f;
// Moving-gear wall probe.
constexpr float kWallProbeOut = 1.0f;
constexpr float kWallProbeLength = 20.0f;

constexpr std::string_view kDeadlyTag = "deadly";
constexpr std::string_view kKillPlayerTag = "kill player";
constexpr std::string_view kKillAllTag = "kill all";
constexpr std::string_view kIronBootsParticle = "iron boots particle";
constexpr std::string_view kWindImpact = "wind impact";
constexpr std::string_view kHornDigSound = "player_buff_horn_dig";

bool IsUpright(const engine::SceneObject& o) { return std::fabs(SmallestAngleDifference(o.Rotation(), 0.0f)) < kUprightDegrees; }

engine::SystemRandom& Cosmetic()
{
    static engine::SystemRandom random;
    return random;
}

float CosmeticRange(float min, float max) { return min + static_cast<float>(Cosmetic().NextDouble()) * (max - min); }

void CreatePooled(std::string_view name, engine::Vec2 at)
{
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(name, 0, {at.x, at.y, 0.0f});
}
} // namespace

void Player::AddSecretWallGrace(engine::SceneObject& object)
{
    // A listed object keeps its count: a second spawn does not lengthen the grace.
    for (const auto& entry : invicibleFromSecretWall) {
        if (entry.first.Get() == &object) return;
    }
    invicibleFromSecretWall.emplace_back(&object, 0);
}

// Counts first and drops afterwards, so an entry goes on the call that brings it to the limit.
// Objects that no longer exist are dropped at once.
void Player::CountSecretWallGrace()
{
    for (auto& entry : invicibleFromSecretWall) ++entry.second;
    std::erase_if(invicibleFromSecretWall,
                  [](const auto& entry) { return !entry.first.Get() || entry.second >= kSecretWallGraceFrames; });
}

// Lets only triggers with the two kill tags through; a trigger tagged "deadly" does nothing here.
// The contact is passed on without collision data, so the corner snap and the spike face test
// cannot run for it.
void Player::ProcessOnTrigger2D(engine::Collider& other)
{
    if (StageController* stage = StageController::Instance(); stage && stage->DEBUG_FLIGHT_MODE) return;
    const engine::SceneObject& o = other.GetObject();
    if (!o.CompareTag(kKillPlayerTag) && !o.CompareTag(kKillAllTag)) return;
    if (!other.IsTrigger() || !DoesTriggerCollideWithPlayer(other)) return;
    ProcessOnCollision2D(nullptr, &other);
}

// Takes each contact through a fixed order: grace list, corner snap, tag filter, enemy check, then
// the kind of damage. The snap comes before the tag filter because it concerns plain ground as
// well.
void Player::ProcessOnCollision2D(const engine::Collision* col, engine::Collider* collider)
{
    if (StageController* stage = StageController::Instance(); stage && stage->DEBUG_FLIGHT_MODE) return;
    engine::SceneObject* touching = col ? col->object : (collider ? &collider->GetObject() : nullptr);
    if (!touching) return;
    // An object under grace is ignored altogether, including for the corner snap.
    for (const auto& entry : invicibleFromSecretWall) {
        if (entry.first.Get() == touching) return;
    }

    if (col) {
        if (m_SpikeCollisions && col->collider) m_SpikeCollisions->nonSpikeColliders.emplace_back(col->collider);
        // Corner snap
        const bool groundedLast = m_GroundDetection && m_GroundDetection->m_Grounded_last;
        // Needs a fast fall from the air and a single contact point on one of the hero's circle
        // colliders.
        if (m_Y_velocity_last < kCornerSnapFallSpeed && !groundedLast && col->ownCollider &&
            col->ownCollider->Shape() == engine::ColliderShape::CIRCLE && col->contactCount == 1 && m_Body) {
            const auto& circle = static_cast<const engine::CircleCollider&>(*col->ownCollider);
            const engine::Vec2 offset = circle.Offset();
            const float r = circle.Radius();
            // The circle's centre comes from the last position, since the contact may already have
            // moved the body.
            const float c = m_PositionLast.x + offset.x;
            const engine::Vec2 p = col->contacts[0].point;
            // Puts the bottom of the circle level with the contact. With the contact at y 100,
            // offset -8 and radius 4, the body goes to 112, the centre to 104 and the bottom to
            // 100.
            const float y = p.y - offset.y + r;
            if (offset.x < 0.0f) {
                // For a circle left of the body's middle only its left half counts. With last x
                // 50, offset -5 and radius 4 the centre is 45, and a contact at 42 moves the body
                // to 46.9, which puts the centre at 41.9, just past the corner.
                if (p.x > c + kCornerSnapInset - r && p.x < c - kCornerSnapInset) {
                    m_Body->SetPosition({p.x - offset.x - kCornerSnapPast, y});
                }
            } else if (p.x > c + kCornerSnapInset && p.x < c + r - kCornerSnapInset) {
                // The mirror case: the centre ends up 0.1 to the right of the contact.
                m_Body->SetPosition({p.x - offset.x + kCornerSnapPast, y});
            }
        }
    }

    if (!touching->CompareTag(kDeadlyTag) && !touching->CompareTag(kKillPlayerTag) && !touching->CompareTag(kKillAllTag)) return;
    IDamageSource* damage = touching->GetComponentInParent<IDamageSource>(true);
    IHeroGearLink& gear = HeroGearLink::Current();
    IContactEnemy* enemy = nullptr;
    // Walks up from the touched object, so the nearest enemy in the chain is taken. One that deals
    // no damage now ends the contact, even if a damage source exists.
    for (engine::SceneObject* o = touching; o && !enemy; o = o->Parent()) enemy = gear.ContactEnemy(*o);
    if (enemy && !enemy->ShouldDealDamageToPlayer()) return;
    if (!damage) {
        int points = kTagDamageHalfPips;
        if (enemy) {
            // A contact that turns into a bounce must not hurt, so this is asked before the damage
            // is read.
            if (enemy->TestForPlayerBounceWithoutBopCollider(*this)) return;
            points = enemy->DamageDealtToPlayer();
        } else {
            // Any parent marked as a light boss projectile lowers the damage from 2 half pips to
            // 1.
            for (const engine::SceneObject* o = touching; o; o = o->Parent()) {
                if (gear.IsLightBossProjectile(*o)) points = kLightProjectileHalfPips;
            }
        }
        GetHurt(touching, points, false, nullptr);
        return;
    }
    const engine::SceneObject& source = damage->GetObject();

    if (damage->IsIce()) {
        if (IsFrozen() || IsState(INVINCIBLE)) return;
        damage->RaisePlayerEvent(*this);
        // With a ring ready the contact goes through GetHurt like a normal hit, and the ice steps
        // below are skipped.
        if (BUFF_ICE_RING && (gear.RingReady(*this, IHeroGearLink::Ring::ICE) || iceRingReady)) {
            GetHurt(touching, damage->DamagePoints(), damage->Electrocutes(), damage);
            return;
        }
        // A bubble frog loses no health to ice but still drops the follow item.
        if (GetCurrentAnimation().find("bubble frog") == std::string::npos) {
            ChangeHealth(-kIceDamageHalfPips, true, true, true, false, false);
        }
        DropFollowItemOnHit();
        return;
    }

    if (damage->UseSpikeDetection()) {
        // A trigger has no contact to measure the spike's face against.
        if (!col || !m_SpikeCollisions) return;
        if (!m_SpikeCollisions->CheckSpikeCollisionEdge(*col, m_PositionLast, Input())) return;
        if (BUFF_IRON_BOOTS && IsUpright(source)) {
            IronBootsSparkle();
            return;
        }
        // While hover digging, upright spikes count only if they ride on something that moves up
        // into the hero.
        if (m_HoverDig && IsUpright(source)) {
            const GroundDetection* carrier = source.GetComponent<GroundDetection>();
            const MovingProperty* moving = carrier ? carrier->m_MovingObject.Get() : nullptr;
            if (!moving || moving->m_Direction != MovingProperty::DIRECTION::UP) return;
        }
        // The hit is handed to m_SpikeCollisions; GetHurt is not called on this path.
        m_SpikeCollisions->RegisterSpikeCollision(*touching, *damage);
        return;
    }

    // Spikes without face detection hurt only when the ground check, refreshed here, finds spike
    // underfoot. Tilted ones skip this block and deal damage like any other source.
    if (damage->IsSpike() && IsUpright(source)) {
        if (!m_GroundDetection) return;
        m_GroundDetection->CheckForGrounded(0.0f, false, true, false);
        if (!m_GroundDetection->m_GroundIsSpike) return;
        if (BUFF_IRON_BOOTS) {
            IronBootsSparkle();
            return;
        }
        GetHurt(touching, damage->DamagePoints(), damage->Electrocutes(), damage);
        return;
    }

    int points = damage->DamagePoints();
    if (enemy) {
        // Rounds down after scaling: 3 points at 0.5 become 1, and 1 point becomes 0.
        points = static_cast<int>(std::floor(static_cast<float>(points) * DifficultySettings::GetValue(DifficultySettings::ID::ENEMY_DEAL_DAMAGE)));
        if (enemy->IsZirovemareStrong()) points = kZirovemareStrongHalfPips;
    }
    // The source hears of the hit only if GetHurt accepted it, unlike ice, which raises its event
    // beforehand.
    if (GetHurt(touching, points, damage->Electrocutes(), damage)) damage->RaisePlayerEvent(*this);
}

void Player::IronBootsSparkle()
{
    if (GetCurrentAnimation() != "run") return;
    if (Cosmetic().Next(0, kSparkleChance) != 0) return;
    const engine::Vec2 at = Position() + engine::Vec2{CosmeticRange(-kSparkleSpreadX, kSparkleSpreadX),
                                                      kSparkleY + CosmeticRange(-kSparkleSpreadY, kSparkleSpreadY)};
    CreatePooled(kIronBootsParticle, at);
}

// Only colliders under m_Colliders count as the hero's body here. Without that object no trigger
// touches the hero.
bool Player::DoesTriggerCollideWithPlayer(const engine::Collider& contactCollider) const
{
    if (!m_Colliders) return false;
    for (const engine::Collider* own : m_Colliders->GetComponentsInChildren<engine::Collider>()) {
        if (own->IsTouching(contactCollider)) return true;
    }
    return false;
}

// dir is cast without a check, so it must be a HOR_DIRECTION value. While PUSHED is set,
// MoveCondition refuses sideways input.
void Player::SetKnockBack(int dir, bool pushedByWind)
{
    SetState(PUSHED, true);
    m_PushedDirection = static_cast<PlayerInput::HOR_DIRECTION>(dir);
    m_PushedByWind = pushedByWind;
    if (pushedByWind) CreatePooled(kWindImpact, Position());
}

void Player::InstantKnockBack(float value)
{
    // Clears the stored run speed so that it does not carry on after the shift.
    m_CurrentSidewayVelocity = 0.0f;
    SetState(INSTANT_KNOCKBACK, true);
    if (!m_Body) return;
    const engine::Vec2 p = Position();
    // Moves against the facing, whichever side the hit came from: facing right at x 100, a value
    // of 6 leads to 94.
    m_Body->MovePosition({m_GoingRight ? p.x - value : p.x + value, p.y});
}

void Player::ChangeStatesForBounce(bool bounceUpward)
{
    if (m_GroundDetection) m_GroundDetection->m_Grounded = false;
    if (bounceUpward && SPECIAL_MOVE_AIR_ATTACK_GLIDE && !m_IsSmall) m_AirFloatAvailableTime = kGlideFloatFrames;
    SetState(AIR, true);
    // BOP is stopped before it is set, so a bounce during a running bop starts it afresh.
    StopState(BOP);
    SetState(BOP, true);
    m_HasLetGoJumpButton = true;
    if (GetCurrentAnimation() == "slam") SetState(DEFAULT, false);
    m_DigBufferTimer = 0;
}

void Player::GiveAirBoost(float velocity_x, float velocity_y, int bouncedTimer, bool resetHoverDig)
{
    // The speed goes into the stored value as well as the body, because ReduceSidewayVelocity
    // writes the body from the stored one.
    m_CurrentSidewayVelocity = velocity_x;
    if (m_Body) m_Body->SetVelocity({velocity_x, velocity_y});
    // A sideways boost of 10 or less leaves the bounce timer as it was. While the timer runs,
    // ReduceSidewayVelocity uses its fixed bounce friction.
    if (std::fabs(velocity_x) > kAirBoostBounceSpeed) m_BouncedTimer = bouncedTimer;
    if (m_GroundDetection) m_GroundDetection->m_Grounded = false;
    SetState(AIR, true);
    if (resetHoverDig) m_HoverDig = false;
}

void Player::OnHeadButtEnemyEvent(engine::SceneObject* enemy)
{
    if (!enemy || !m_Body) return;
    const engine::Vec2 v = m_Body->Velocity();
    // A rise of 150 is cut to 90, while 40 and any fall stay as they are. Unlike a head contact
    // with dirt, this does not stop the jump.
    m_Body->SetVelocity({v.x, std::min(v.y, kHeadButtRiseCap)});
    m_HasLetGoJumpButton = true;
    for (int i = 0; i < kHeadButtParticles; ++i) {
        CreatePooled(kIronBootsParticle, Position() + engine::Vec2{CosmeticRange(-kHeadButtSpreadX, kHeadButtSpreadX),
                                                                   CosmeticRange(kHeadButtLowY, kHeadButtHighY)});
    }
    SpawnParticleBurst(kIronBootsParticle, Position() + engine::Vec2{0.0f, kHeadButtBurstRise}, kHeadButtParticles,
                       kHeadButtBurstSpread, kHeadButtBurstDelay);
    SoundManager::Play(kHornDigSound, 0.7f, false, 8);
}

bool Player::ExtraWallCollisionResult(bool goingRight) const
{
    const engine::SceneObject* step = goingRight ? m_StepPointRight : m_StepPointLeft;
    if (!step) return false;
    // Starts 1 unit outside the step point and looks 20 units up, so it also finds a wall that
    // begins above the foot, where the foot probe of CheckForAutoStep would see nothing.
    const engine::Vec2 from = step->Position2D() + engine::Vec2{goingRight ? kWallProbeOut : -kWallProbeOut, 0.0f};
    return engine::Physics::Get().RayCast(from, {0.0f, 1.0f}, kWallProbeLength, autoStepFilter).has_value();
}
