/*
 * Moves a ground worm that blows bubbles on a timer and takes a step when it is hit. PhysicsUpdate
 * walks, checks walls and then checks for falling; TakeHit cancels a blow, chooses a direction and
 * starts a step, which a frame callback ends. m_WalkDir is relative to the facing, 1 forward and
 * -1 backward, and is turned into a world direction only when the speed is set. The blow is a
 * coroutine, tracked by m_BlowingBubbles and m_BubblesRoutine, and its ways out pass through
 * ResetBubbles to restart the timer. Death sets m_Dead, after which hits and shocks are ignored.
 */
#include "enemies/ground/worms/LullWyrm.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/threats/BubbleSpawner.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "enemies/threats/Bubble.hpp"
#include "engine/core/Templates.hpp"
#include "player/hero/Player.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "stage/StageController.hpp"
#include "terrain/objects/AddTileProperty.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {
void WyrmSound(std::string_view name, float volume, int gap = 8)
{
    SoundManager::Play(name, volume, false, gap);
}

// Without an object pool the effect is silently left out.
void WyrmEffect(std::string_view name, int variant, engine::Vec3 at)
{
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(name, variant, at);
}
} // namespace

void LullWyrm::Setup()
{
    m_AddTileProperty = GetObject().GetComponent<AddTileProperty>();
    m_BubbleTimer = m_InitialBubbleDelay;
    AttachFrameCallbacks();
    // Remembered as the anchor that ChangeDirection steers back to when the worm has strayed too
    // far.
    m_StartPos = GetObject().Position();
}

// Both step clips get the same two callbacks, so forward and backward steps stop and sound on the
// same frames.
void LullWyrm::AttachFrameCallbacks()
{
    Animated* anim = m_Enemy ? m_Enemy->m_Anim : nullptr;
    if (!anim) return;
    engine::Handle<LullWyrm> self(this);
    for (std::string_view step : {"step", "stepback"}) {
        anim->SetAnimFrameDelegate(step, kStopStepFrame, [self] {
            if (LullWyrm* w = self.Get()) w->StopWalking();
        });
        anim->SetAnimFrameDelegate(step, kStepSoundFrame, [] { WyrmSound(kStepSound, 0.35f); });
    }
}

// The flipped sprite decides, by the sign of its x scale; without one the enemy's own direction is
// used, and without an enemy the worm counts as facing right.
int LullWyrm::FacingSign() const
{
    if (m_Enemy && m_Enemy->m_FlippableObject) return m_Enemy->m_FlippableObject->LocalScale().x < 0.0f ? -1 : 1;
    if (m_Enemy) return m_Enemy->m_GoingRight ? 1 : -1;
    return 1;
}

// Mirrors the offset with the facing: (10, 4) on a worm at (100, 50) gives (110, 54) facing right
// and (90, 54) facing left.
engine::Vec2 LullWyrm::ProbePoint(engine::Vec2 local) const
{
    const engine::Vec3 p = GetObject().Position();
    return {p.x + local.x * static_cast<float>(FacingSign()), p.y + local.y};
}

bool LullWyrm::Grounded() const
{
    if (!m_GroundDetection) return true;
    return m_GroundDetection->UpdateGrounded();
}

void LullWyrm::PhysicsUpdate()
{
    if (!m_Enemy) return;
    if (m_Enemy->m_Anim && m_Enemy->m_Anim->GetCurrentUniqueState() == 0) m_Stepping = false;
    // Stays set when the hero leaves the zone again, so the bubbles continue until OnReset clears
    // it.
    if (m_Enemy->m_WithinReactingZone) m_HasReacted = true;
    Walk();
    // Runs after Walk, so a wall found now changes the speed on the next step.
    CheckWallCollision(true);
    CheckFalling();
}

void LullWyrm::Walk()
{
    engine::Rigidbody* body = m_Enemy->m_Body;
    // A falling body is dynamic and is left to gravity; walking and the bubble countdown go on
    // only while it is kinematic and grounded.
    if (!body || !body->IsKinematic() || !Grounded()) return;
    body->SetVelocity({0.0f, body->Velocity().y});
    if (m_BlowingBubbles) return;
    if (m_Stepping) {
        // Two signs multiply: a step back (-1) while facing left (-1) gives a positive speed, to
        // the right.
        body->SetVelocity({static_cast<float>(m_WalkDir * FacingSign() * m_WalkSpeed), 0.0f});
        if (m_AddTileProperty) {
            // The tile properties belong to the place the worm occupies, so the old ones are
            // removed before they are set at the new position.
            m_AddTileProperty->RemoveProperties();
            m_AddTileProperty->SetProperties();
        }
    }
    if (m_HasReacted && --m_BubbleTimer <= 0) {
        m_BlowingBubbles = true;   // before the routine's first wait, so the next step does not start another
        // A blow that cannot be planned finishes inside StartRoutine and clears the handle itself,
        // but this assignment then writes the returned handle over it. The flag, already false by
        // then, shows that the handle must be dropped.
        m_BubblesRoutine = StartRoutine(DoBubblesCor());
        if (!m_BlowingBubbles) m_BubblesRoutine = {};   // abandoned at once
        if (!m_BubblesRoutine) ResetBubbles();
    }
}

// Losing the ground makes the body dynamic so that it falls. It turns kinematic again on the
// ground once it has stopped rising, with 0.01 allowed for jitter.
void LullWyrm::CheckFalling()
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (!body) return;
    if (!Grounded()) {
        body->SetKinematic(false);
    } else if (body->Velocity().y <= 0.01f) {
        body->SetKinematic(true);
    }
}

// One slot is enough, since only whether something overlaps matters. Without a world there are no
// walls.
bool LullWyrm::IsWallBox(engine::Vec2 position, engine::Vec2 size) const
{
    engine::World* world = engine::World::Current();
    if (!world) return false;
    engine::Collider* found[1] = {};
    return engine::Physics::Of(*world).OverlapBox(position, size, 0.0f, engine::QueryFilter::Solid(m_WallLayer),
                                                  std::span<engine::Collider*>(found, 1)) > 0;
}

void LullWyrm::CheckWallCollision(bool stop)
{
    const engine::Vec2 size{kProbeWidth, kProbeHeight};
    const bool head = IsWallBox(ProbePoint(m_DetectWallHead), size);
    const bool tail = IsWallBox(ProbePoint(m_DetectWallTail), size);
    // While walking, a wall cancels only movement toward it, so the worm can still step away. In
    // the other mode a wall at one end sends it toward the opposite end.
    if (stop) {
        if (head && m_WalkDir > 0) m_WalkDir = 0;
        if (tail && m_WalkDir < 0) m_WalkDir = 0;
    } else {
        // The tail is tested last and wins.
        if (head) m_WalkDir = -1;
        if (tail) m_WalkDir = 1;
    }
}

// Zero asks the method to choose: back to the start when too far away, otherwise at random.
void LullWyrm::ChangeDirection(int direction, bool pushedByWind)
{
    if (direction == 0) {
        const float dx = m_StartPos.x - GetObject().Position().x;
        if (std::fabs(dx) > m_MaxDistanceStepped) {
            // Converts a world direction to a facing-relative one. With the start at 100 and the
            // worm at 140 facing left, both signs are negative and give 1, a step forward, which
            // is toward the start.
            direction = (dx > 0.0f ? 1 : -1) * FacingSign();
        } else {
            direction = engine::Random::Range(0, 2) == 0 ? -1 : 1;
        }
    }
    m_WalkDir = direction;
    // A wind push is stopped by a wall; a hit is turned away from it.
    CheckWallCollision(pushedByWind);
}

void LullWyrm::PlayStepAnimation()
{
    if (!m_Enemy || m_Enemy->m_Health <= 0.0f) return;
    // Replaces the longer or shorter delay that StopBubblesCor has just set, so after a hit the
    // wait is the one for steps. This is why TakeHit stops the blow first.
    m_BubbleTimer = m_BubbleDelayAfterStep;
    if (m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(m_WalkDir == 1 ? "step" : "stepback", true);
    m_Stepping = true;
}

// A bop shows its effect below the hero's position, a smack to the side the hero is heading.
engine::Vec3 LullWyrm::HitEffectPoint(const Player& hero, bool bopped)
{
    const engine::Vec3 h = hero.GetObject().Position();
    if (bopped) return engine::Vec3{h.x, h.y - kBopDrop, 0.0f};
    return engine::Vec3{h.x + (hero.m_GoingRight ? kSmackReach : -kSmackReach), h.y, 0.0f};
}

void LullWyrm::ShowHitEffect(const Player& hero, bool bopped)
{
    const bool gilded = EnemyLinks::Hero().WearsGildedMail(hero);
    const engine::Vec3 at = HitEffectPoint(hero, bopped);
    WyrmEffect(bopped ? m_Enemy->m_EffectOnBop : m_Enemy->m_EffectOnVazoviHit, gilded ? 1 : 0, at);
    if (gilded) Enemy::PoolGildedMailParticles(at);
}

// Looks for the best place to show the deflection: the attacking player, then the stage's player
// if the target belongs to one, then the target itself. With none of these the effect appears at
// the origin.
void LullWyrm::OnHitBack(const Enemy::TakeHitData& data)
{
    engine::Vec3 at{};
    const Player* owner = data.targetObject ? data.targetObject->GetComponentInParent<Player>(true) : nullptr;
    const StageController* stage = StageController::Instance();
    if (data.player) {
        at = HitEffectPoint(*data.player, data.bopped);
    } else if (owner && stage && stage->m_Player) {
        at = HitEffectPoint(*stage->m_Player, false);
    } else if (data.targetObject) {
        at = data.targetObject->Position();
    }
    WyrmEffect("verava effect", 0, at);
    WyrmSound("player_verava", 0.6f);
}

void LullWyrm::TakeHit(Enemy::TakeHitData* data)
{
    if (!data || !m_Enemy || m_Dead) return;
    // A worm being shocked ignores the hit here, so the step clip cannot replace "electrocute".
    if (m_Enemy->m_Anim && m_Enemy->m_Anim->GetCurrentAnimation() == "electrocute") return;
    if (data->shielded) {
        OnHitBack(*data);
        return;
    }
    if (data->player) ShowHitEffect(*data->player, data->bopped);
    StopBubblesCor();
    // A bop leaves the choice to ChangeDirection; other hits drive the worm backward, unless the
    // wind rod decides below.
    int direction = data->bopped ? 0 : -1;
    bool byWind = false;
    if (data->doDamage && Enemy::s_BelongsToWindRod(data->doDamage->GetObject())) {
        // The gust's own body says which way it blows.
        const engine::Rigidbody* gust = data->doDamage->GetObject().GetComponentInParent<engine::Rigidbody>(true);
        const float vx = gust ? gust->Velocity().x : 0.0f;
        // Tells whether the gust blows the way the worm faces. A gust without speed counts as
        // blowing left for either facing.
        const bool along = FacingSign() > 0 ? vx > 0.0f : vx <= 0.0f;
        direction = along ? 1 : -1;
        byWind = true;
    }
    ChangeDirection(direction, byWind);
    PlayStepAnimation();
    // The damage has not been taken off yet, so the result is worked out in advance: 3 health and
    // 3 damage give 0 and start the death. The m_Harmless test keeps a dying worm from starting it
    // again.
    if (m_Enemy->m_Health - data->damage <= 0.0f && !m_Enemy->m_Harmless) {
        m_DeathWasCausedByPlayer = data->player || (data->doDamage && data->doDamage->m_IsFromPlayer);
        PlayDeathAnim(m_DeathWasCausedByPlayer);
    }
}

// Can be called when no blow is running; it then just restarts the bubble timer.
void LullWyrm::StopBubblesCor()
{
    if (m_BubblesRoutine) StopRoutine(m_BubblesRoutine);
    m_BubblesRoutine = {};
    ResetBubbles();
}

// Plans before its first wait, so an impossible blow ends without a clip or a pause. The aim is
// fixed once for the whole volley, while the mouth position is read anew for each bubble.
engine::Routine LullWyrm::DoBubblesCor()
{
    m_BlowingBubbles = true;
    WyrmSound(kStartBlowSound, 0.7f);
    const std::optional<BlowPlan> plan = PlanBlow();
    if (!plan) {
        m_BubblesRoutine = {};
        ResetBubbles();
        co_return;
    }
    Animated* anim = m_Enemy ? m_Enemy->m_Anim : nullptr;
    if (anim) anim->PlayAnimation("bubbles", true);
    co_await engine::WaitSeconds(kBlowLead);
    const engine::Vec3 direction{static_cast<float>(FacingSign()), 0.0f, 0.0f};
    for (float offset : plan->offsets) {
        const engine::Vec2 mouth = ProbePoint(m_BubbleSpawn);
        engine::SceneObject* parent = GetObject().Parent();
        engine::SceneObject* object = engine::Templates::TryInstantiate(Bubble::kTemplate, engine::Vec3{mouth.x, mouth.y, 0.0f}, parent);
        if (object && parent) object->SetPosition(engine::Vec3{mouth.x, mouth.y, 0.0f});
        Bubble* bubble = object ? object->GetComponent<Bubble>() : nullptr;
        // Each bubble gets the shared distance plus its own offset, which spreads the volley into
        // a cluster.
        if (bubble) bubble->DoBlow(direction, plan->distance + offset);
        Bubble::ItemInside inside = Bubble::ItemInside::Nothing;
        // Two draws in a row: the first decides whether the bubble holds anything, the second
        // whether that is a bomb or water. The chance of a bomb is therefore the product of the
        // two.
        if (engine::Random::Value() < kBubbleChance) {
            inside = engine::Random::Value() < kBombChance ? Bubble::ItemInside::Bomb : Bubble::ItemInside::Water;
        }
        if (bubble) bubble->Init(inside);
        WyrmSound(kBlowBubbleSound, 0.5f, 0);
        co_await engine::WaitSeconds(kBubbleGap);
    }
    if (anim) anim->PlayAnimation("bubblesreverse", true);
    co_await engine::WaitSeconds(kBlowTail);
    // Cleared before the routine ends, so a later StopBubblesCor does not try to stop one that has
    // finished.
    m_BubblesRoutine = {};
    ResetBubbles();
}

engine::Routine LullWyrm::GemSpoutingCor()
{
    for (int i = 0; i < kGushes; ++i) {
        if (i > 0) co_await engine::WaitSeconds(kGushGap);
        // Gushes beyond the end of the list are worth 0 and are skipped, though their pause still
        // passes.
        const int value = i < static_cast<int>(m_SpoutingValue.size()) ? m_SpoutingValue[static_cast<size_t>(i)] : 0;
        // The gem factor in force when each gush fires.
        IEnemyDropLink& drops = EnemyLinks::Drops();
        // The cast drops the fraction: a factor of 1.5 on a value of 5 gives 7 gems.
        const int gems = static_cast<int>(drops.EnemyGemMultiplier() * static_cast<float>(value));
        if (gems <= 0) continue;
        const engine::Vec3 p = GetObject().Position();
        drops.SpawnGushGems(gems, engine::Vec3{p.x, p.y + kGushHeight, 0.0f});
    }
}

// Has no end of its own; it keeps tinting on each fixed step for as long as the routine is allowed
// to run. It uses m_Enemy unchecked, which holds because TakeHit has tested it before starting the
// death.
engine::Routine LullWyrm::FlashCor()
{
    for (int step = 0;; ++step) {
        if (step < kFlashWhiteSteps) {
            m_Enemy->SetTintEffect(engine::Color::White(), 1.0f);
        } else {
            // After the white steps, the first half of each cycle is lit and the second half
            // plain.
            const bool lit = (step - kFlashWhiteSteps) % kFlashCycle < kFlashCycle / 2;
            m_Enemy->SetTintEffect(m_Enemy->m_HitColorEffect, lit ? kFlashIntensity : 0.0f);
        }
        co_await engine::NextFixedStep{};
    }
}

engine::Routine LullWyrm::ExplosionsEffectCor()
{
    for (int i = 0; i < kExplosions; ++i) {
        if (i > 0) co_await engine::WaitSeconds(kExplosionGap);
        const engine::Vec3 p = GetObject().Position();
        // A random point in the unit circle, stretched by the two spreads into an ellipse around
        // the lifted centre.
        const engine::Vec2 d = engine::Random::InsideUnitCircle();
        WyrmEffect("explosion standard", 0,
                   engine::Vec3{p.x + d.x * kExplosionSpread.x, p.y + kExplosionLift + d.y * kExplosionSpread.y, p.z});
    }
}

// Sets m_Dead and ends any blow first, so nothing started earlier can disturb the death. The body
// is then stopped, made harmless and stripped of its colliders before the effects start.
void LullWyrm::PlayDeathAnim(bool fromPlayer)
{
    m_Dead = true;
    StopBubblesCor();
    if (m_Enemy->m_Anim) m_Enemy->m_Anim->SetEnabled(true);
    m_Enemy->m_Harmless = true;
    if (m_Cols) m_Cols->SetActive(false);
    if (engine::Rigidbody* body = m_Enemy->m_Body) {
        body->SetVelocity({});
        body->SetKinematic(true);
    }
    // Gems are paid only when the player caused the death; the flashes and explosions come either
    // way.
    if (fromPlayer) StartRoutine(GemSpoutingCor());
    StartRoutine(FlashCor());
    StartRoutine(ExplosionsEffectCor());
    if (m_AddTileProperty) {
        m_AddTileProperty->RemoveProperties();
        m_AddTileProperty->SetProperties(kDeadStamp);
    }
    WyrmSound(kDeathSound, 0.8f);
}

// The final reward, again only for a death caused by the player, as recorded in TakeHit. A relic
// well pays gems; other wells give a relic.
void LullWyrm::OnDeath()
{
    if (!m_DeathWasCausedByPlayer) return;
    StageController* stage = StageController::Instance();
    if (!stage) return;
    const LevelGenerator* generator = stage->m_LevelGenerator;
    const bool relicWell = generator && generator->m_WellParameters && generator->m_WellParameters->wellType == WellType::RELICS;
    const engine::Vec3 p = GetObject().Position();
    if (relicWell) {
        stage->DelayGem(kRewardDelay, kRelicWellGems, engine::Vec3{p.x, p.y + kRewardHeight, 0.0f}, 0, 180.0f, 280.0f, 5, 0, true);
    } else {
        // The relic is placed under the drake's parent, so in its local frame.
        const engine::Vec3 local = GetObject().LocalPosition();
        stage->DelayRelic(kRewardDelay, local.x, local.y + kRewardHeight, GetObject().Parent());
    }
}

// Measures the free way ahead of the mouth, up to the preferred distance. Close to a wall, taking
// off the clearance can make the result negative.
float LullWyrm::GetSafeBubbleDistance(engine::Vec2 direction) const
{
    engine::World* world = engine::World::Current();
    if (!world) return m_PreferredBubbleDistance;
    const std::optional<engine::RayHit> hit = engine::Physics::Of(*world).RayCast(
        ProbePoint(m_BubbleSpawn), direction, m_PreferredBubbleDistance, engine::QueryFilter::Solid(m_WallLayer));
    return hit ? hit->distance - kMouthClearance : m_PreferredBubbleDistance;
}

std::optional<LullWyrm::BlowPlan> LullWyrm::PlanBlow()
{
    const BubbleSpawner* spawner = BubbleSpawner::Instance;
    if (!spawner) {
        // The static flag limits the warning to once per run, since this is tried again on every
        // blow.
        static bool logged = false;
        if (!logged) engine::Log::Warning("LullWyrm: the stage has no bubble spawner; blows are abandoned");
        logged = true;
        return std::nullopt;
    }
    BlowPlan plan;
    for (const engine::Vec2& p : spawner->GetRandomCluster(kClusterShapes)) plan.offsets.push_back(p.x);
    const float safe = GetSafeBubbleDistance({static_cast<float>(FacingSign()), 0.0f});
    if (safe < kMinSafeDistance) return std::nullopt;
    // Picks a distance in the last kBlowSpread units before the safe limit, but not below the
    // minimum.
    plan.distance = std::max(kMinBlowDistance, engine::Random::Range(safe - kBlowSpread, safe));
    return plan;
}

void LullWyrm::Electrocute()
{
    if (m_Dead || !m_Enemy) return;
    if (m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("electrocute", true);
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
    // Without this the running blow would later play "bubblesreverse" over the shock clip.
    StopBubblesCor();
    m_Stepping = false;
    if (m_AddTileProperty) {
        m_AddTileProperty->RemoveProperties();
        m_AddTileProperty->SetProperties(kDeadStamp);
    }
}

void LullWyrm::EndElectrocute()
{
    if (m_Dead || !m_Enemy) return;
    if (m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("idle", true);
    // Puts the normal tile properties back in place of the dead stamp set by Electrocute.
    if (m_AddTileProperty) {
        m_AddTileProperty->RemoveProperties();
        m_AddTileProperty->SetProperties();
    }
}

void LullWyrm::ResetBubbles()
{
    m_BlowingBubbles = false;
    m_BubbleTimer = m_BubbleDelayAfterBubbles;
}

void LullWyrm::OnFreeze()
{
    // Freezing borrows the deactivation of the Reset component, and OnEndfreeze undoes it with the
    // matching call.
    if (Reset* reset = GetObject().GetComponent<Reset>()) reset->OnDeactivate();
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    if (hooks.unlockFeat) hooks.unlockFeat(std::string(kFreezeFeat));
}

void LullWyrm::OnEndfreeze()
{
    if (Reset* reset = GetObject().GetComponent<Reset>()) reset->OnReactivate(0);
}

void LullWyrm::OnReset()
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("idle", true);
    // The hero has to come near again before the countdown resumes, and it starts with the initial
    // delay.
    m_HasReacted = false;
    m_BubbleTimer = m_InitialBubbleDelay;
}

void LullWyrm::Deactivate()
{
    if (m_Enemy && m_Enemy->m_Body) {
        m_Enemy->m_Body->SetVelocity({});
        m_Enemy->m_Body->SetKinematic(true);
    }
    m_Stepping = false;
    StopBubblesCor();
}

void LullWyrm::Reactivate()
{
    // Made dynamic even if it stands on the floor; CheckFalling turns it kinematic again once it
    // is grounded and not rising, and Walk does nothing until then.
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetKinematic(false);
}
