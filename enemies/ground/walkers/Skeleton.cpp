/*
 * Controls a sword-carrying walker in three kinds, two of which have a removable head. The current
 * animation doubles as the state: PhysicsUpdate reads it to run the wind-up and strike, and
 * otherwise chooses between backing off, approaching, idling and falling from the hero's relative
 * position. The end of a strike calls back into m_MoveBackTimer, which later steps turn into a
 * retreat. TakeHit and Die both go through RemoveHead, whose m_IsHeadless flag makes PlayAnimation
 * use the headless animations from then on. PlayAnimation and GetAnimation must agree on that
 * suffix.
 */
#include "enemies/ground/walkers/Skeleton.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Projectile.hpp"
#include "enemies/framework/SnowGlobeLink.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/ground/walkers/SkeletonHiveHead.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr int kSkeletonBombGemDelay = 5;      // steps of 1/50 s
constexpr int kTurnCooldown = 19;          // a turn needs more steps than this since the last
constexpr int kBackOffEnd = 19;            // a back-off started at 1 walks backward 18 steps
constexpr int kSwingSoundFrame = 11;
constexpr int kStrikeAfter = 13;
constexpr int kCrowdEvery = 4;
constexpr float kCrowdRadius = 12.0f;
constexpr float kAirDrag = 0.85f;
constexpr int kBones = 6;
constexpr int kBoneVariants = 6;
constexpr float kSkullLift = 24.0f;
constexpr std::string_view kSkullPool = "skeleton head";
// The head's launch when it comes off.
constexpr float kBombHeadStruckX = 240.0f;
constexpr float kBombHeadStruckY = 150.0f;
constexpr float kHiveHeadStruckX = 200.0f;
constexpr float kHeadKnockSide = 60.0f;
constexpr float kHeadKnockUp = 130.0f;
} // namespace

void Skeleton::OnStart()
{
    PlayAnimation("idle");
    // PhysicsUpdate uses this up one per step, so the skeleton stands for 50 steps, one second at
    // 1/50 s each, before it acts.
    if (m_FromBookOfDeath) m_BookOfDeathDelayTimer = 50.0f;
    if (!m_Anim) return;
    engine::Handle<Skeleton> self(this);
    auto endOfStrike = [self] {
        // The back-off starts only if the hero is still in front when the strike ends; if he has
        // slipped behind, the skeleton is free to turn or walk at once.
        if (Skeleton* s = self.Get(); s && s->PlayerIsInFront()) s->m_MoveBackTimer = 1;
    };
    m_Anim->SetEndOfAnimDelegate("attack", endOfStrike);
    // Both names need the callback, because a headless skeleton plays the second one and would
    // otherwise not retreat after a strike.
    m_Anim->SetEndOfAnimDelegate("attack nohead", endOfStrike);
}

void Skeleton::PlayAnimation(std::string_view name, bool restart)
{
    if (!m_Anim) return;
    std::string full(name);
    // Only the bomb and hive kinds get the suffix; the normal kind keeps the plain names.
    if (m_IsHeadless && m_Type != TYPE::NORMAL) full += " nohead";
    m_Anim->PlayAnimation(full, restart);
}

std::string Skeleton::GetAnimation() const
{
    if (!m_Anim) return {};
    std::string name = m_Anim->GetCurrentAnimation();
    constexpr std::string_view kSuffix = " nohead";
    // Cutting the suffix lets the state tests compare with plain names: "attack nohead" has 13
    // characters, loses 7 and becomes "attack".
    if (name.size() >= kSuffix.size() && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
    return name;
}

engine::Vec2 Skeleton::Velocity() const
{
    return m_Enemy && m_Enemy->m_Body ? m_Enemy->m_Body->Velocity() : engine::Vec2{};
}

void Skeleton::SetHorizontalVelocity(float vx)
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({vx, m_Enemy->m_Body->Velocity().y});
}

void Skeleton::Flip(bool right)
{
    // A refused turn is dropped, not queued, so callers ask again on later steps. After a turn at
    // count 0 the next one is possible 20 steps later; the starting value of 100 lets the first
    // through at once.
    if (m_FlipTimer <= kTurnCooldown || !m_Enemy) return;
    m_Enemy->Flip(right);
    m_FlipTimer = 0;
}

bool Skeleton::PlayerIsInFront() const
{
    Player* hero = m_Enemy ? m_Enemy->NearestPlayer() : nullptr;
    if (!hero) return false;
    const float x = GetObject().Position().x;
    const float hx = hero->GetObject().Position().x;
    // Both comparisons are strict, so a hero at exactly the same x is not in front, whichever way
    // the skeleton faces.
    return FacingRight() ? x < hx : x > hx;
}

void Skeleton::Walk(bool forward)
{
    // Forward and backward are relative to the facing. Facing left and walking backward compares
    // false with false, so the movement is to the right.
    const bool right = FacingRight() == forward;
    const engine::Vec2 probe = forward ? m_DetectWall : m_DetectWallBack;
    const engine::Vec3 p = GetObject().Position();
    // The probe offsets are written for a right-facing skeleton and mirrored here. Facing left at
    // x = 100, the forward probe lies at 90 and the backward one at 110.
    const engine::Vec2 at{p.x + (FacingRight() ? probe.x : -probe.x), p.y + probe.y};
    bool blocked = false;
    if (engine::World* world = engine::World::Current(); world && m_GroundDetection) {
        const engine::Physics& physics = engine::Physics::Of(*world);
        engine::QueryFilter filter{m_GroundDetection->m_GroundLayer, true};
        if (engine::Collider* wall = physics.OverlapCircle(at, 1.0f, filter)) {
            // Portals into the walking direction and triggers do not block.
            const bool portal = wall->GetObject().CompareTag(StageController::PORTAL);
            blocked = !portal && !wall->IsTrigger();
        }
    }
    if (blocked) {
        PlayAnimation("idle");
        SetHorizontalVelocity(0.0f);
        return;
    }
    PlayAnimation(forward ? "walk" : "walk backward");
    SetHorizontalVelocity(right ? m_Speed : -m_Speed);
}

void Skeleton::MoveForward() { Walk(true); }

void Skeleton::MoveBackward() { Walk(false); }

void Skeleton::PhysicsUpdate()
{
    if (!m_Enemy) return;
    // The fall limit comes before every early return except the null check, so it also holds while
    // the skeleton is delayed, winding up or striking.
    if (m_Enemy->m_Body && m_Enemy->m_Body->Velocity().y < -m_MaxFallingSpeed) {
        m_Enemy->m_Body->SetVelocity({m_Enemy->m_Body->Velocity().x, -m_MaxFallingSpeed});
    }
    if (m_BookOfDeathDelayTimer > 0.0f) {
        m_BookOfDeathDelayTimer -= 1.0f;
        return;
    }
    ++m_FlipTimer;
    const std::string anim = GetAnimation();
    // The damaging object is on only during frame 0 of the strike and is switched off on the other
    // steps that get here. It must stay above the attack returns below, or it would not be updated
    // during the strike itself.
    if (m_AttackObject) m_AttackObject->SetActive(anim == "attack" && m_Anim && m_Anim->GetCurrentFrame() == 0);
    if (m_MoveBackTimer >= 1) m_MoveBackTimer = m_MoveBackTimer == kBackOffEnd ? 0 : m_MoveBackTimer + 1;
    if (anim == "prepare attack") {
        // m_Anim can't be null here, since GetAnimation returns an empty string without it and
        // that matches no state.
        const int t = m_Anim->AnimationTimer();
        // The test is for equality, so the sound belongs to this one count and isn't started again
        // on the later steps of the wind-up.
        if (t == kSwingSoundFrame) {
            SoundManager::Play(kSwingSound, 1.0f);
        }
        if (t > kStrikeAfter) PlayAnimation("attack");
        SetHorizontalVelocity(0.0f);
        return;
    }
    if (anim == "attack") {
        SetHorizontalVelocity(0.0f);
        return;
    }

    bool grounded = true;
    if (m_GroundDetection) {
        m_GroundDetection->UpdateGrounded();
        grounded = m_GroundDetection->m_Grounded;
    }
    Player* hero = m_Enemy->NearestPlayer();
    const engine::Vec3 p = GetObject().Position();
    // With no hero the distance becomes 10000, which fails the approach and attack ranges and ends
    // a running back-off.
    const engine::Vec3 h = hero ? hero->GetObject().Position() : p + engine::Vec3{10000.0f, 0.0f, 0.0f};
    const float dx = std::fabs(p.x - h.x);
    const float dy = p.y - h.y;
    if (grounded) {
        if (m_MoveBackTimer >= 1) {
            MoveBackward();
            // The retreat is cut short once the hero is out of range, and MoveForward then
            // replaces the backward speed set just above in the same step.
            if (dy < -120.0f || dx > 120.0f || dy > 140.0f) {
                m_MoveBackTimer = 0;
                MoveForward();
            }
        } else if (dy < -30.0f && dx < 50.0f && dy > -120.0f) {
            // The hero is 30 to 120 units higher and less than 50 across, so the skeleton moves
            // out from beneath him: backward if he is on the side it faces, forward if he is
            // behind. Setting the timer moves nothing yet; the retreat begins on the next step.
            const bool heroRight = p.x < h.x;
            if (heroRight == FacingRight()) {
                m_MoveBackTimer = 1;
            } else {
                MoveForward();
            }
        } else if (dy > -90.0f && dx < 120.0f && dy < 140.0f) {
            // The cool-down may refuse this turn. MoveForward then goes on in the old direction
            // for a while, and the wind-up below, which tests distance only, can start facing away
            // from the hero.
            Flip(!(h.x < p.x));
            const float reach = hero && hero->m_IsSmall ? 50.0f : 54.0f;
            // A hero 52 units away is within reach at normal size but not when small, where the
            // limit is 50.
            if (dx < reach && dy > -20.0f && dy < 20.0f) {
                PlayAnimation("prepare attack");
            } else if (!m_WaitingForOtherToMove) {
                MoveForward();
            }
        } else {
            PlayAnimation("idle");
            SetHorizontalVelocity(0.0f);
        }
    } else {
        PlayAnimation("fall");
        // Airborne speed fades by 15 percent per step instead of stopping: 90 becomes 76.5, then
        // about 65.
        SetHorizontalVelocity(Velocity().x * kAirDrag);
    }

    StageController* stage = StageController::Instance();
    // The flag is worked out on every fourth stage step and keeps its value in between, so a
    // waiting skeleton holds still for the steps that skip the query.
    if (stage && stage->m_Timer % kCrowdEvery == 0) {
        m_WaitingForOtherToMove = false;
        engine::World* world = engine::World::Current();
        const int layer = engine::Layers::NameToLayer(m_Enemy->m_EnemyLayer);
        if (world && layer >= 0) {
            const engine::Physics& physics = engine::Physics::Of(*world);
            engine::Collider* found[3] = {};
            const int n = physics.OverlapCircle({p.x, p.y}, kCrowdRadius, engine::QueryFilter{engine::LayerMask::Of(layer), true},
                                                std::span<engine::Collider*>(found, 3));
            for (int i = 0; i < n; ++i) {
                engine::SceneObject& o = found[i]->GetObject();
                if (!o.CompareTag(StageController::DEADLY) || !o.Parent()) continue;
                Skeleton* other = o.Parent()->GetComponent<Skeleton>();
                // Of two overlapping skeletons only the one with the lower id waits, which keeps
                // them from blocking each other for good.
                if (!other || other == this || !other->m_Enemy || other->m_Enemy->m_Id <= m_Enemy->m_Id) continue;
                // This comes after the movement choice, so the idle replaces whatever was picked
                // above in this step, even a wind-up that had just begun.
                PlayAnimation("idle");
                SetHorizontalVelocity(0.0f);
                m_WaitingForOtherToMove = true;
                break;
            }
        }
    }
}

void Skeleton::Die(Enemy::DeathData* death)
{
    if (!m_Enemy) return;
    // Killed by a bomb skeleton's blast, its gems come a moment later.
    if (death && death->doDamageCausingDeath &&
        Explosion::IsBlast(death->doDamageCausingDeath->GetObject(), Explosion::kSkeletonBombId)) {
        m_Enemy->DelayedGemsSpawn = kSkeletonBombGemDelay;
    }
    const bool down = death && (death->bopped || (death->doDamageCausingDeath && death->doDamageCausingDeath->m_IsSpike));
    // A death from above or on a spike has no sideways push, so the head and skull get a random
    // direction instead of one set by the blow.
    const Enemy::HOR_DIRECTION d = down ? Enemy::HOR_DIRECTION::NONE : m_Enemy->m_PushedDirection;
    if (m_Type == TYPE::BOMB && !m_IsHeadless) RemoveHead(false, Enemy::HOR_DIRECTION::NONE);
    if (m_Type == TYPE::HIVE && !m_IsHeadless) RemoveHead(d != Enemy::HOR_DIRECTION::NONE, d);
    if (m_Type == TYPE::NORMAL) {
        float vx = 0.0f;
        if (d == Enemy::HOR_DIRECTION::NONE) {
            vx = engine::Random::Range(-120.0f, 120.0f);
        } else {
            Player* hero = m_Enemy->NearestPlayer();
            const bool heroLeft = hero && hero->GetObject().Position().x < GetObject().Position().x;
            // The push direction only decides that the skull flies sideways; the side comes from
            // the hero's position, and the skull goes away from him. Without a hero it goes left.
            vx = heroLeft ? engine::Random::Range(120.0f, 150.0f) : engine::Random::Range(-150.0f, -120.0f);
        }
        const float vy = engine::Random::Range(260.0f, 280.0f);
        ObjectPool* headPool = ObjectPool::Instance();
        engine::SceneObject* skull =
            headPool ? headPool->Create(kSkullPool, 0, GetObject().Position() + engine::Vec3{0.0f, kSkullLift, 0.0f}) : nullptr;
        if (!skull) {
            static bool s_Logged = false;
            if (!s_Logged) engine::Log::Warning("skeleton: no pooled \"skeleton head\"; the skull is left out");
            s_Logged = true;
        } else {
            if (Projectile* throwable = skull->GetComponent<Projectile>()) throwable->InitOutsideDirt();
            if (auto* sprite = skull->GetComponent<engine::SpriteRenderer>()) {
                sprite->SetFlipX(m_SpriteObject && m_SpriteObject->LocalScale().x != 1.0f);
            }
            if (auto* body = skull->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
            if (m_Enemy->IsSpawnedDuringSnowGlobe) SnowGlobeLink::Services().addTrackedPooledObject(kSkullPool);
        }
    }
    ObjectPool* pool = ObjectPool::Instance();
    bool logged = false;
    for (int i = 0; i < kBones; ++i) {
        // The three random values are drawn before the pool is asked, so a bone that can't be had
        // uses as many draws as one that is thrown.
        const int variant = engine::Random::Range(0, kBoneVariants);
        const float vx = engine::Random::Range(-80.0f, 80.0f);
        const float vy = engine::Random::Range(200.0f, 320.0f);
        engine::SceneObject* bone = pool ? pool->Create(kBone, variant, GetObject().Position()) : nullptr;
        if (!bone) {
            static bool s_Reported = false;   // once per program run: every death asks again
            if (!logged && !s_Reported) engine::Log::Warning(GetObject().Name() + ": no pooled \"bone\"; the bones are skipped");
            logged = s_Reported = true;
            continue;
        }
        if (auto* body = bone->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
    }
    // The bone pool is registered once per death, after the loop, not once per bone.
    if (m_Enemy->IsSpawnedDuringSnowGlobe) SnowGlobeLink::Services().addTrackedPooledObject(kBone);
}

void Skeleton::TakeHit(Enemy::TakeHitData* hit)
{
    // Returning without blocking lets the hit carry on as an ordinary one, which is how normal and
    // headless skeletons are hurt.
    if (!hit || m_Type == TYPE::NORMAL || m_IsHeadless) return;
    if (hit->bopped) {
        // A bop costs the bomb kind its head while the hive kind keeps it, but the hit is blocked
        // for both.
        if (m_Type == TYPE::BOMB) RemoveHead(false, Enemy::HOR_DIRECTION::NONE);
        hit->BlockHit();
        SoundManager::Play("enemy_bopped", 0.7f);
        return;
    }
    // A strike that reaches the head circle takes the head off instead of hurting the body.
    engine::World* world = engine::World::Current();
    if (!hit->player || !m_HeadCircle || !world) return;
    const int attack = engine::Layers::NameToLayer("Player Attack");
    if (attack < 0) return;
    const engine::Vec2 at = m_HeadCircle->GetObject().Position2D();
    for (engine::Collider* c : engine::Physics::Of(*world).OverlapCircleAll(at, m_HeadCircle->Radius(),
                                                                          engine::QueryFilter{engine::LayerMask::Of(attack), true})) {
        // Only an attack collider that belongs to the player who made this hit can take the head;
        // others overlapping the circle are passed over.
        if (c->GetObject().GetComponentInParent<Player>(true) != hit->player) continue;
        const Player* stageHero = StageController::CurrentHero();
        const bool right = stageHero ? stageHero->GetObject().LocalScale().x >= 0.0f : true;
        RemoveHead(true, right ? Enemy::HOR_DIRECTION::RIGHT : Enemy::HOR_DIRECTION::LEFT);
        hit->BlockHit();
        return;
    }
}

void Skeleton::RemoveHead(bool wacked, Enemy::HOR_DIRECTION direction)
{
    if (m_Type == TYPE::NORMAL || m_IsHeadless) return;
    // The flag is set before the animation call below, which needs it to choose the headless
    // variant. It also makes a later call, such as the one from Die, return at once, so the head
    // is launched only once.
    m_IsHeadless = true;
    if (m_Enemy) {
        m_Enemy->m_DeadAnimName = "dead nohead";
        m_Enemy->m_HurtAnimName = "hurt nohead";
        m_Enemy->m_BoppedAnimName = "bopped nohead";
    }
    PlayAnimation("idle", true);
    engine::SceneObject* head = m_HeadObj.Get();
    // If the head object is already gone, the body still counts as headless and only the launch is
    // left out.
    if (!head) return;
    head->SetActive(true);
    Level* level = m_Enemy ? m_Enemy->m_Level : nullptr;
    // The head moves under the level, or to no parent when there is none, so it doesn't follow the
    // body or go away with it.
    head->SetParent(level ? &level->GetObject() : nullptr, true);
    const float sign = direction == Enemy::HOR_DIRECTION::LEFT ? -1.0f : 1.0f;
    engine::Vec2 v;
    if (m_Type == TYPE::HIVE) {
        if (SkeletonHiveHead* hive = head->GetComponent<SkeletonHiveHead>()) {
            hive->m_Level = level;
            hive->Init(wacked, wacked ? direction : Enemy::HOR_DIRECTION::NONE);
        }
        // A struck hive head flies level, at -200 across for a blow to the left; an unstruck one
        // hops up at 130 with a random drift of up to 60 either way.
        v = wacked ? engine::Vec2{sign * kHiveHeadStruckX, 0.0f} : engine::Vec2{engine::Random::Range(-kHeadKnockSide, kHeadKnockSide), kHeadKnockUp};
    } else {
        if (Bomb* bomb = head->GetComponent<Bomb>()) bomb->m_Level = level;
        v = wacked ? engine::Vec2{sign * kBombHeadStruckX, kBombHeadStruckY} : engine::Vec2{engine::Random::Range(-kHeadKnockSide, kHeadKnockSide), kHeadKnockUp};
    }
    if (auto* body = head->GetComponent<engine::Rigidbody>()) body->SetVelocity(v);
}

void Skeleton::Reset()
{
    if (m_FromBookOfDeath && m_Enemy) {
        // A skeleton raised during play has no starting state to go back to, so it is removed. The
        // others return to idle, and a lost head stays lost because m_IsHeadless isn't cleared.
        m_Enemy->RemoveSafely();
        return;
    }
    PlayAnimation("idle", true);
}

void Skeleton::Deactivate()
{
    // Simulation is switched off without touching speed or body type here, so Reactivate only has
    // to switch it on again.
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetSimulated(false);
}

void Skeleton::Reactivate()
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetSimulated(true);
}
