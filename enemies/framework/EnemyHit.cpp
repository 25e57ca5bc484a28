// How damage reaches an enemy: contacts sorted by what touched it, the one place damage is applied
// (TakeHit), and the push that follows a hit.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "enemies/framework/Enemy.hpp"

#include "enemies/framework/Projectile.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/air/water/Fish.hpp"
#include "enemies/threats/Charflounder.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/links/LavaTideLink.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
// Hit flash: the first steps of the flash refuse further hits.
constexpr int kFlashRefuseFrames = 5;
constexpr float kGildedMailBonus = 3.0f;
constexpr float kFrozenHitBonus = 3.0f;
constexpr float kSoundVolume = 0.7f;
constexpr float kInstantKillDamage = 10000.0f;
constexpr float kBopEffectDrop = 4.0f;
// Killing this many enemies with bops before landing unlocks the feat.
constexpr std::string_view kDoTheBopFeat = "DO_THE_BOP";
// Upright spikes: a source turned less than this many degrees points up.
constexpr float kUprightSpikeDegrees = 1.0f;
// Compared with the horizontal movement since the last push step.
constexpr float kMinPushMove = 1.0f;   // a push that moves less than this is stuck
// The fish kinds the fishing rod turns into food, and how far over the lava a charflounder must be.
constexpr int kCavefish = 0;
constexpr int kCharflounder = 1;
constexpr float kCharflounderLavaMargin = 20.0f;

// Push lengths and speeds, in steps and units per step.
constexpr float kNormalPushStart = 13.0f;
constexpr float kLongPushStart = 15.0f;
constexpr int kNormalPushFrames = 10;
constexpr int kLongPushFrames = 30;
constexpr int kWindPushFrames = 15;
constexpr int kDyingPushFrames = 6;
constexpr int kDyingWindPushFrames = 9;


bool IsShovelAttack(std::string_view name)
{
    // Side and air attacks match by prefix, so names with a suffix count too; the down attack must
    // match exactly.
    return name.starts_with(StageController::VAZOVI_SIDE_ATTACK) ||
           name.starts_with(StageController::VAZOVI_AIR_ATTACK) || name == StageController::VAZOVI_DOWN_ATTACK;
}

bool IsKillTag(const engine::SceneObject& object)
{
    return object.CompareTag(StageController::KILL_ENEMIES) || object.CompareTag(StageController::KILL_ALL);
}

bool IsHurtbox(const engine::SceneObject& object)
{
    return object.CompareTag(StageController::DEADLY) || object.CompareTag(StageController::DEADLY_PROTECTED);
}
} // namespace

void Enemy::OnTriggerEnter(engine::Collider& other)
{
    if (m_Hittable) ProcessTrigger2D(other);
}

void Enemy::OnCollisionEnter(const engine::Collision& c)
{
    if (!m_Hittable || !c.collider || !c.object) return;
    // A solid contact counts as unshielded, whichever of the enemy's colliders it met.
    if (IsKillTag(*c.object)) CheckDoDamage(*c.collider, false);
    // A thrown stone is solid and so is the hurtbox: its hit comes as a collision, and takes the
    // same road as a trigger's. A stone lying about hurts nobody who walks into it.
    if (c.object->CompareTag(StageController::PROJECTILE)) {
        const Projectile* stone = c.object->GetComponent<Projectile>();
        if (stone && stone->Whacked()) ProcessTrigger2D(*c.collider);
    }
}

std::vector<engine::Collider*> Enemy::ContactColliders(const engine::Collider& col)
{
    std::vector<engine::Collider*> out;
    for (engine::Collider* own : GetObject().GetComponentsInChildren<engine::Collider>()) {
        // Of the enemy's own colliders, those that are active, tagged as a hurtbox and touching
        // col count as struck. An empty result means that the contact missed the body, and callers
        // then deal no damage. Several callers treat the first entry as the part that was hit.
        if (!own->IsActiveAndEnabled() || !IsHurtbox(own->GetObject())) continue;
        if (own->IsTouching(col)) out.push_back(own);
    }
    m_LastContactedColliders = out;
    return out;
}

bool Enemy::IsThisColliderProtected(const engine::Collider& col)
{
    for (engine::Collider* own : ContactColliders(col)) {
        if (own->GetObject().CompareTag(StageController::DEADLY_PROTECTED)) return true;
    }
    return false;
}

void Enemy::ProcessTrigger2D(engine::Collider& col)
{
    // TakeHit sets this flag, so several triggers arriving in the same frame cost the enemy one
    // hit.
    if (m_HasBeenHitInThisFrame) return;
    const engine::SceneObject& other = col.GetObject();
    const std::string& name = other.Name();
    if (name == StageController::BOP_ATTACK && m_Boppable) {
        const std::vector<engine::Collider*> c = ContactColliders(col);
        if (!c.empty()) {
            // When one collider is named as the boppable one, a bop that touches another part
            // first is ignored.
            if (m_BoppableCollider && c[0] != m_BoppableCollider) return;
            Player* hero = other.GetComponentInParent<Player>(true);
            // False means the bop lands now; true means the buffer has taken note of it and may
            // replay it later.
            if (!CheckBopBuffer(hero, c[0])) {
                BopHit(hero, c[0]);
                return;
            }
        }
    } else if (IsShovelAttack(name)) {
        const std::vector<engine::Collider*> c = ContactColliders(col);
        if (!c.empty()) {
            Player* hero = other.GetComponentInParent<Player>(true);
            IEnemyHeroLink& heroLink = EnemyLinks::Hero();
            const float damage = hero ? heroLink.DamageForEnemy(*hero) : 1.0f;
            const bool shielded = c[0]->GetObject().CompareTag(StageController::DEADLY_PROTECTED);
            // Tagging the struck part as protected makes this a shielded hit, which TakeHit stops
            // from taking health unless the enemy is frozen.
            const bool killed = TakeHit(false, damage, nullptr, hero, shielded, false, false, nullptr, &c[0]->GetObject());
            // Must follow TakeHit, which resets the push type to NORMAL at its start.
            if (hero && heroLink.HasSuperKnockback(*hero)) m_PushType = PUSH_TPE::SUPER_KNOCKBACK;
            // Only a hit that got as far as its own record shows its effects: a refused attempt
            // must not replay the record of an earlier hit.
            if (m_HitDataBuiltThisAttempt && !data.canceled) {
                if (hero) heroLink.VazoviHitEffect(*hero, &c[0]->GetObject(), nullptr, this, killed);
                // A hit that just landed has restarted the flash, so its timer reads 0 and the
                // effect shows; timers 1 to 4 belong to an earlier hit.
                const bool flashAllows = !HasHitEffect() || StateTimer(HIT_FLASH) == 0 || StateTimer(HIT_FLASH) > 4;
                if (!m_EffectOnVazoviHit.empty() && flashAllows) {
                    const bool gilded = hero && heroLink.WearsGildedMail(*hero);
                    // The collider's offset is in its object's local space, so it is transformed
                    // to put the effect on the struck part, wherever that is turned or scaled.
                    engine::Vec3 at = c[0]->GetObject().TransformPoint(engine::Vec3{c[0]->Offset().x, c[0]->Offset().y, 0.0f});
                    at.z = 0.0f;
                    PoolEffect(m_EffectOnVazoviHit, gilded ? 1 : 0, at);
                    if (gilded) PoolGildedMailParticles(at);
                }
            }
        }
        // Shovel attacks end here even when they touched nothing, so they do not go on to the
        // kill-tag and projectile checks.
        return;
    }
    if (IsKillTag(other)) {
        const std::vector<engine::Collider*> c = ContactColliders(col);
        if (!c.empty()) CheckDoDamage(col, c[0]->GetObject().CompareTag(StageController::DEADLY_PROTECTED));
    }
    if (other.CompareTag(StageController::PROJECTILE) && !ContactColliders(col).empty()) {
        Projectile* stone = other.GetComponent<Projectile>();
        const int id = static_cast<int>(GetObject().InstanceId());
        // A stone hits the same enemy once, told apart by instance id, although its collider may
        // touch several hurtboxes or return.
        if (stone && stone->m_Damage > 0 && !stone->CheckEnemyAlreadyHit(id)) {
            // TakeHit returns true when the enemy died in the call, so OnSuccessfulHitEnemy runs
            // for a kill, while HitEnemy runs after every attempt.
            if (TakeHit(false, static_cast<float>(stone->m_Damage), stone, nullptr, false, false, false, nullptr, nullptr)) {
                stone->OnSuccessfulHitEnemy(GetObject());
            }
            stone->HitEnemy(GetObject());
        }
    }
}

bool Enemy::CheckBopBuffer(Player* player, engine::Collider* enemyCollider)
{
    // While the wait runs, further bops are held back and merged into one: the flag records that
    // at least one came.
    if (m_BopBufferCor && IsRunning(m_BopBufferCor)) {
        m_BopBufferWillHit = true;
        return true;
    }
    // The first bop lands at once and opens the wait. With a buffer of 0.2 seconds, a bop at 0
    // hits immediately, and one at 0.1 is held and lands at 0.2 if it is still valid.
    m_BopBufferWillHit = false;
    m_BopBufferPlayer = player;
    m_BopBufferCollider = enemyCollider;
    // An inactive object starts no routine, so its bops land without a buffer.
    if (!GetObject().ActiveInHierarchy()) return false;
    const float seconds = m_BodBufferTime;
    // The lambda captures nothing and takes its values as parameters, because a coroutine keeps
    // copies of its parameters in its frame. Captures would live in the temporary lambda object,
    // which is gone before the wait ends.
    m_BopBufferCor = StartRoutine([](Enemy* self, float wait) -> engine::Routine {
        co_await engine::WaitSeconds(wait);
        self->m_BopBufferCor = {};
        // The replay calls BopHit directly, so it does not open another wait.
        if (self->m_BopBufferWillHit && self->m_BopBufferPlayer && self->BufferedBopStillLands()) {
            self->BopHit(self->m_BopBufferPlayer, self->m_BopBufferCollider);
        }
    }(this, seconds));
    return false;
}

bool Enemy::BufferedBopStillLands() const
{
    // The buffered bop lands only while the hero's attack is still his bop.
    const Player& hero = *m_BopBufferPlayer;
    engine::SceneObject* bop = hero.HitObject(StageController::BOP_ATTACK);
    if (!bop || hero.GetCurrentAttack() != bop) return false;
    // Without the flag, the hero's current attack is proof enough. With it, his bop box must also
    // still touch the collider recorded by the first bop.
    if (!m_CheckBopValidityAtTheEndOfBuffer) return true;
    const engine::Collider* box = bop->GetComponent<engine::BoxCollider>();
    return box && m_BopBufferCollider && m_BopBufferCollider->IsTouching(*box);
}

void Enemy::BopHit(Player* player, engine::Collider* col)
{
    IEnemyHeroLink& heroLink = EnemyLinks::Hero();
    engine::SceneObject* target = col ? &col->GetObject() : nullptr;
    if (player) {
        // The jump comes before the damage, so the hero bounces even when TakeHit refuses the hit
        // or the part is shielded.
        player->BopJump(target, 1.0f);
        ++player->m_BopsThisRun;
    }
    if (player && !m_EffectOnBop.empty()) {
        const bool gilded = heroLink.WearsGildedMail(*player);
        const engine::Vec3 at = player->GetObject().Position() + engine::Vec3{0.0f, -kBopEffectDrop, 0.0f};
        PoolEffect(m_EffectOnBop, gilded ? 1 : 0, at);
        if (gilded) PoolGildedMailParticles(at);
    }
    float damage = player ? static_cast<float>(heroLink.BopDamage(*player)) : 1.0f;
    // Halves the bop's own damage before the accessibility extra is added: a bop of 2 with an
    // extra of 1 gives 1 + 1 = 2, not 1.5.
    if (player && player->m_IsSmall) damage *= 0.5f;
    damage += heroLink.AccessibilityExtraDamage();
    if (m_HurtsPlayerWhenBopped && player) heroLink.GetHurt(*player, target, DamageDealtToPlayer());
    const bool shielded = target && target->CompareTag(StageController::DEADLY_PROTECTED);
    TakeHit(true, damage, nullptr, player, shielded, false, false, nullptr, target);
    // Health is tested instead of TakeHit's result, which is false for a kill that waits for the
    // death animation.
    if (player && m_Health <= 0.0f) {
        ++player->BopAttacksCausingDeathBeforeLanding;
        const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
        const std::optional<int> goal = hooks.featTarget ? hooks.featTarget(std::string(kDoTheBopFeat)) : std::nullopt;
        // Equality asks for the unlock once per streak: with a goal of 5, the fifth kill asks and
        // the sixth does not.
        if (goal && player->BopAttacksCausingDeathBeforeLanding == *goal && hooks.unlockFeat) {
            hooks.unlockFeat(std::string(kDoTheBopFeat));
        }
    }
}

// Sorts a damaging contact by its source. Opt-outs come first, then the fishing rod, spikes,
// instant kills and electrocution, and what remains becomes an ordinary hit through TakeHit. The
// order matters, since most of these cases end the method.
void Enemy::CheckDoDamage(engine::Collider& col, bool shieldedCollider)
{
    DoDamage* source = DoDamage::FindOnObjectOrParents(col.GetObject());
    if (!source) {
        Die(false, nullptr, nullptr, false);   // tagged to kill without a source: kills outright
        return;
    }
    if (source->DisableDamageToEnemies) return;
    if (source->IsBlackListed(GetObject().Name())) return;
    if (source->m_IsFishingRodHook) {
        // A boss may claim the hook before the fish check does. Either one returning true means
        // the contact is used up and deals no damage.
        const auto& bossHook = EnemyBossHooks::Get().rodHookTouches;
        if (bossHook && bossHook(*this, *source)) return;
        if (HookedByFishingRod(*source)) return;
    }

    if (source->m_IsSpike) {
        const float turn = source->GetObject().Rotation();
        GroundDetection* ground = GetObject().GetComponent<GroundDetection>();
        // Upright spikes count just when the enemy's feet are on them, so brushing their side does
        // nothing. Turned spikes, and enemies without ground detection, skip this test.
        if (turn > -kUprightSpikeDegrees && turn < kUprightSpikeDegrees && ground) {
            if (!StandsOnSpikes(*ground)) return;
            if (m_PreventKillOnBossDeath) {
                TakeHit(false, static_cast<float>(source->m_DamagePoints), nullptr, nullptr, false, source->m_IsFromPlayer,
                        false, source, &col.GetObject());
            } else {
                Die(false, nullptr, source, false);
            }
        }
    }

    if (source->m_EnemyInstantKill && !m_PreventKillOnBossDeath) {
        // With this flag, the kill goes through TakeHit as a very large hit, so the hit handlers,
        // invincibility and refusals still have their say. Otherwise Die is called at once.
        if (m_DoDamageInstantKillCallsTakeHit) {
            TakeHit(false, kInstantKillDamage, nullptr, nullptr, false, source->m_IsFromPlayer, false, source,
                    &col.GetObject());
        } else {
            Die(false, nullptr, source, false);
        }
        return;
    }
    if (source->m_Electrocutes) {
        Electrocute();
        return;
    }

    float damage = static_cast<float>(source->m_DamagePoints);
    using CHARACTER = CharacterCatalogue::CHARACTER_ID;
    const bool big = m_IsBoss || IsCharacter(CHARACTER::GENIE) || IsCharacter(CHARACTER::SUPER_SKELETON);
    // The special value replaces the normal points. The accessibility extra is added afterwards,
    // so it counts on top of either.
    if (big && source->m_UseAlternateDamageForBigEnemies) damage = static_cast<float>(source->m_DamageForBigEnemies);
    const bool isFromPlayer = source->m_IsFromPlayer;
    if (isFromPlayer) damage += EnemyLinks::Hero().AccessibilityExtraDamage();
    const bool isWind = s_BelongsToWindRod(col.GetObject());
    // A protected collider shields against this source just when the source allows it; otherwise
    // the hit goes through.
    TakeHit(false, damage, nullptr, nullptr, shieldedCollider && source->m_CanBeVeravaed, isFromPlayer, isWind, source,
            &col.GetObject());
    // Set after TakeHit, which would overwrite it with NORMAL or LONG.
    if (isWind) m_PushType = PUSH_TPE::WIND;
    source->CallEnemyEvent(this, nullptr);
    DoDamage::s_StruckHittable(*source);
}

// True means that the contact is finished with, whether the fish was caught or left alone; false
// lets CheckDoDamage go on to an ordinary hit.
bool Enemy::HookedByFishingRod(DoDamage& hook)
{
    const bool charflounder = GetObject().GetComponent<Charflounder>() != nullptr;
    int kind = -1;
    if (GetObject().GetComponent<Fish>()) kind = kCavefish;
    else if (charflounder) kind = kCharflounder;
    if (kind < 0) return false;
    // A fish out of view, or a charflounder still deep in the lava, is left alone.
    const engine::Vec3 at = GetObject().Position();
    if (CameraController::IsOnScreen(at, engine::Vec3{16.0f, 16.0f, 0.0f}) == CameraController::OnScreenState::OffScreen) return true;
    const StageController* stage = StageController::Instance();
    const ILavaTide* lava = stage ? stage->m_LavaTide : nullptr;
    // With the lava surface at 100, a charflounder below 120 is ignored.
    if (charflounder && lava && lava->IsLavaActive() && at.y < lava->SurfaceHeight() + kCharflounderLavaMargin) return true;
    // The first fish of a cast becomes the rod's food; a later one takes the hook's ordinary hit.
    const auto& hookFish = EnemyGearHooks::Get().hookFishAsFood;
    if (!hookFish || !hookFish(hook.GetObject(), kind, CurrentLevel(), at)) return false;
    // A caught fish leaves through RemoveSafely, without a call to Die here.
    RemoveSafely();
    return true;
}

bool Enemy::StandsOnSpikes(const GroundDetection& ground) const
{
    engine::World* world = engine::World::Current();
    const int spikeLayer = engine::Layers::NameToLayer(StageController::SPIKES);
    // Without a world or a spike layer the answer is no, and CheckDoDamage then ignores upright
    // spikes.
    if (!world || spikeLayer < 0) return false;
    const engine::Physics& physics = engine::Physics::Of(*world);
    const engine::QueryFilter filter = engine::QueryFilter::Solid(engine::LayerMask::Of(spikeLayer));
    for (size_t i = 0; i < ground.m_GroundPoints.size(); ++i) {
        // One ground point on a spike is enough.
        if (physics.OverlapCircle(ground.GroundPoint(i), GroundDetection::kProbeRadius, filter)) return true;
    }
    return false;
}

// Refusals come first, then the hit record is built and shown to the handlers, then sound and push
// are chosen, and last health is taken. It returns true just where it has called Die itself. A
// kill that ends later, after a push or a death animation, returns false, so callers must not read
// false as "no damage done".
bool Enemy::TakeHit(bool bopped, float damage, Projectile* projectile, Player* playerHitting, bool shielded,
                    bool isFromPlayer, bool isWind, DoDamage* doDamage, engine::SceneObject* targetObject)
{
    // Cleared before the first refusal, so that ProcessTrigger2D can tell a record made by this
    // attempt from one left by an earlier hit.
    m_HitDataBuiltThisAttempt = false;
    IEnemyHeroLink& heroLink = EnemyLinks::Hero();
    StageController* stage = StageController::Instance();
    Player* stageHero = stage ? stage->m_Player : nullptr;
    if (m_HasBeenHitInThisFrame) return false;
    // The lethal blow is struck: while the body is pushed to its death, a stone or a blast that
    // touches it would restart the push and take the kill (and its drops) from whoever made it.
    if (m_Health <= 0.0f && IsPushed() && !m_IsDead && !m_PreventDeath) return false;
    if (m_IsBoss && stageHero && heroLink.IsDeadAndPreventingBossDeath(*stageHero)) return false;

    // From here on the frame's one hit is used up, even if the flash or the cooldown below refuses
    // it.
    m_HasBeenHitInThisFrame = true;
    m_LastPlayerHitting = playerHitting;
    m_PushType = PUSH_TPE::NORMAL;

    if (HasHitEffect()) {
        const bool heroHit = playerHitting || isFromPlayer || (doDamage && doDamage->m_IsFromPlayer);
        // The hero's hits can be refused for the whole flash by the flag; every hit is refused for
        // timer values 0 to 4.
        if ((m_PreventBeingHitWhenFlashing && heroHit) || StateTimer(HIT_FLASH) < kFlashRefuseFrames) return false;
    }
    const int now = stage ? stage->m_Timer : 0;
    if (doDamage && doDamage->m_UseEnemyHitCooldown) {
        auto it = m_TimesLastDealtDamageByDoDamage.find(doDamage->InstanceId());
        // The cooldown is kept per damage source: after a hit at 100 with a cooldown of 30, that
        // source is refused up to 129 and accepted at 130.
        if (it != m_TimesLastDealtDamageByDoDamage.end() && now < it->second + doDamage->m_EnemyHitCooldown) return false;
    }

    m_DoDamageCausingDeath = nullptr;
    // The old flash and push are ended first, because StartHitFlash and EnterPushedState do
    // nothing while their state is still on. Passing false keeps the end of the old push from
    // calling Die.
    EndHitFlash();
    LeavePushedState(false);

    // The bonus is added before the doubling: a hit of 2 with both effects gives (2 + 3) * 2 = 10.
    if (playerHitting && stageHero && heroLink.WearsGildedMail(*stageHero)) damage += kGildedMailBonus;
    if (playerHitting && stageHero && heroLink.BerserkerActive(*stageHero)) damage *= 2.0f;
    const bool superKnockback = playerHitting && heroLink.HasSuperKnockback(*playerHitting);
    const bool byWind = (isWind || superKnockback) && m_CanBePushedByWind;

    data = TakeHitData{};
    data.player = playerHitting;
    data.bopped = bopped;
    data.damage = damage;
    data.doDamage = doDamage;
    data.projectile = projectile;
    data.shielded = shielded;
    data.blocked = false;
    data.targetObject = targetObject;
    m_HasHitData = true;
    m_HitDataBuiltThisAttempt = true;

    const bool frozen = Frozen();
    // A hit on a frozen enemy thaws it, ignores the shield and adds its bonus after any doubling.
    // It also causes no push, as the tests on frozen below show.
    if (frozen) {
        Unfreeze();
        data.shielded = false;
        data.damage = damage + kFrozenHitBonus;
    }
    // Handlers get the record by pointer and may change the damage, block the hit or cancel it.
    // The code below therefore reads data.damage, not the local value. A canceled hit takes no
    // health and starts no cooldown.
    m_TakeHitEvent.Invoke(&data);
    if (data.canceled) return false;

    // For a frozen enemy just invincibility counts; otherwise a block or a shield also keeps the
    // damage off.
    const bool applies = frozen ? !m_Invincible : (!data.blocked && !m_Invincible && !data.shielded);
    // Equality kills: a health of 3 and a damage of 3 is lethal.
    const bool lethal = applies && m_Health <= data.damage;
    const bool quiet = data.blocked || data.shielded || m_Invincible;

    if (!(m_IsBoss && lethal) && !data.shielded) HitPuffs(m_EffectOnHitIndex);

    if (bopped) {
        if (!quiet) PlaySound(m_BoppedSoundName, kSoundVolume, m_BoppedSoundPriority);
        // An enemy that bops do not hurt stops here: it has given its puffs and sound, but loses
        // no health. A frozen one goes on and takes the damage.
        if (!frozen && !m_GetsHurtWhenBopped) return false;
    } else {
        if (!lethal && !quiet) PlaySound(m_HitSoundName, kSoundVolume, m_HitSoundPriority);
        // A thrown stone pushes the enemy away from where it struck, not from the hero.
        const engine::SceneObject* reference = projectile           ? &projectile->GetObject()
                                               : m_LastPlayerHitting ? &m_LastPlayerHitting->GetObject()
                                               : stageHero           ? &stageHero->GetObject()
                                                                     : nullptr;
        if (reference) {
            // Away from the reference point; with equal x the push goes left. Without a reference
            // the earlier direction stays.
            m_PushedDirection = GetObject().Position().x > reference->Position().x ? HOR_DIRECTION::RIGHT
                                                                                    : HOR_DIRECTION::LEFT;
        }
        // A lethal hit with knockback pushes the body first, and PushStep calls Die when the push
        // ends. The killer and the source are stored for that later call.
        if (!frozen && !m_PreventDeath && lethal && (m_KnockbackValueOnDeath > 0.0f || byWind)) {
            EnterPushedState();
            m_PlayerCausingDeath = playerHitting;
            m_DoDamageCausingDeath = doDamage;
            PlaySound(m_HitSoundName, kSoundVolume, m_HitSoundPriority);
            if (!m_HasNewSetup) MoveToLayer(kDebrisLayer);
        } else if (!lethal && !frozen && (byWind || m_KnockbackValue > 0.0f) && (playerHitting || !data.blocked)) {
            EnterPushedState();
            if (doDamage && doDamage->GetObject().Name() == kRisingDaggerAttack) m_PushType = PUSH_TPE::LONG;
        }
    }

    // Stamped here and not at the check above, so that hits canceled or turned away in between do
    // not start the cooldown.
    if (doDamage && doDamage->m_UseEnemyHitCooldown) m_TimesLastDealtDamageByDoDamage[doDamage->InstanceId()] = now;

    // A hit kept off by invincibility or a block shows the shield's spark and cyan flash.
    if (!applies && (m_Invincible || data.blocked)) {
        if (VeravaEffect* shield = GetObject().GetComponent<VeravaEffect>()) {
            if (data.blocked && data.useVeravaPosition) VeravaEffect::StartEffect(data.veravaPosition);
            else shield->StartEffect();
            shield->StartDefaultFlash();
        }
    }

    if (applies) {
        // Damage cuts short the delay set by GetSpawned.
        m_LogicDelayTimer = 0;
        m_Health -= data.damage;
        // A stone's hit counts for the hero's combo as his own hits do.
        if (playerHitting || isFromPlayer || projectile || (doDamage && doDamage->m_IsFromPlayer)) {
            EnemyGearHooks::Get().heroHitEnemy(m_Health <= 0.0f);
        }
        if (playerHitting && bopped) ++playerHitting->ConsecutiveBops;
        // A chain bomb's kill carries the chain on from this body; a boss's bar follows its health.
        using CHARACTER = CharacterCatalogue::CHARACTER_ID;
        const bool hasBar = IsCharacter(CHARACTER::SUPER_SKELETON) || IsCharacter(CHARACTER::MOLE_THIEF) || IsCharacter(CHARACTER::GENIE);
        // A chain explosion's kill passes on its count and whether the chain began with the
        // player. A boss does not carry the chain on and just has its bar updated.
        if (lethal && doDamage && doDamage->IsChainExplode) {
            if (m_IsBoss) {
                UpdateBossHealthBar();
            } else {
                ProcessBombCurse(doDamage->ChainFromPlayer, doDamage->ChainExplodeCount());
                if (hasBar) UpdateBossHealthBar();
            }
        } else if (m_IsBoss || hasBar) {
            UpdateBossHealthBar();
        }
        if (m_Health > 0.0f) {
            StartHitFlash();
            if (bopped && m_UseBoppedState && m_Anim) m_Anim->SetState(BOPPED, true);
        } else {
            // The flash is ended before m_Harmless is set, because EndHitFlash may clear that flag
            // and the dying body would hurt the hero again.
            EndHitFlash();
            m_Harmless = true;
            // Here Die is left to the end of the death animation, so the killer and the source are
            // stored and the result is false.
            if (m_DieAtTheEndOfDeathAnim) {
                PlayDeadAnim();
                m_PlayerCausingDeath = playerHitting;
                m_DoDamageCausingDeath = doDamage;
                return false;
            }
            // A bop starts no push, so there is none to wait for and the enemy dies at once.
            if (bopped) {
                Die(true, playerHitting, doDamage, false);
                return true;
            }
            // The body is being pushed, and PushStep will call Die at the end. A frozen enemy was
            // not pushed, so it dies right here.
            if (!frozen && (byWind || m_KnockbackValueOnDeath >= 0.001f)) return false;
            Die(false, playerHitting, doDamage, false);
            return true;
        }
    }
    return false;
}

void Enemy::EnterPushedState()
{
    if (!m_Anim || IsPushed()) return;
    m_Anim->SetState(PUSHED, true);
    // The starting point for PushStep's stuck test; a position left from an earlier push would
    // spoil the first comparison.
    m_LastPosition = GetObject().Position();
}

void Enemy::LeavePushedState(bool checkForEnemyDeath)
{
    if (!IsPushed()) return;
    m_Anim->StopState(PUSHED);
    // A push that is cut short never reaches the Die call in PushStep. Passing true makes up for
    // it when the body has no health left.
    if (checkForEnemyDeath && m_Health <= 0.0f) Die(false, m_PlayerCausingDeath, m_DoDamageCausingDeath, false);
}

void Enemy::ApplyDeathAfterPushedState() { Die(false, m_PlayerCausingDeath, m_DoDamageCausingDeath, false); }

void Enemy::SetPushableByWind(bool pushable, bool checkForEnemyDeath)
{
    m_CanBePushedByWind = pushable;
    // Ends just the pushes that depend on wind; a normal or long push runs on.
    if (!pushable && (m_PushType == PUSH_TPE::WIND || m_PushType == PUSH_TPE::SUPER_KNOCKBACK)) {
        LeavePushedState(checkForEnemyDeath);
    }
}

void Enemy::SetNoKnockback(bool checkForEnemyDeath)
{
    // Changes the knockback of a living enemy; m_KnockbackValueOnDeath is left alone.
    m_KnockbackValue = 0.0f;
    LeavePushedState(checkForEnemyDeath);
}

// Moves the enemy by one step of its push, chooses the animation and decides whether the push is
// over. For a dying enemy, the end of the push is also where Die is called.
void Enemy::PushStep()
{
    const int t = StateTimer(PUSHED);
    const bool alive = m_Health > 0.0f;
    const bool windKind = m_PushType == PUSH_TPE::WIND || m_PushType == PUSH_TPE::SUPER_KNOCKBACK;
    float speed = 0.0f;
    if (windKind) {
        if (alive) {
            // After the factor 0.2 below, a living enemy moves 8 units in steps 0 and 1, then 10,
            // 9.3, 8.6 and so on.
            speed = t < 2 ? 40.0f : std::max(0.0f, 50.0f - 3.5f * static_cast<float>(t - 2));
        } else {
            speed = t < 10 ? 50.0f : 0.0f;
        }
        speed *= 0.2f;
    } else {
        const float start = m_PushType == PUSH_TPE::LONG ? kLongPushStart : kNormalPushStart;
        // The speed falls by one each step before scaling: a normal push at step 3 with a
        // knockback of 0.5 moves (13 - 3) * 0.5 = 5 units.
        speed = std::max(0.0f, start - static_cast<float>(t)) * (alive ? m_KnockbackValue : m_KnockbackValueOnDeath);
    }
    engine::Vec2 move;
    switch (m_PushedDirection) {
    case HOR_DIRECTION::RIGHT: move = {speed, 0.0f}; break;
    case HOR_DIRECTION::LEFT:  move = {-speed, 0.0f}; break;
    // With no horizontal direction the push goes straight down.
    case HOR_DIRECTION::NONE:  move = {0.0f, -speed}; break;
    }
    if (m_Body) {
        // An enemy with a body is moved through it, not through its transform.
        m_Body->SetPosition(m_Body->Position() + move);
    } else {
        GetObject().Translate(engine::Vec3{move.x, move.y, 0.0f});
    }
    m_CurrentPushedVelocity = move;
    const engine::Vec3 now = GetObject().Position();
    // Only x is compared, so a push straight down counts as stuck as well.
    const bool stuck = std::fabs(now.x - m_LastPosition.x) < kMinPushMove;

    if (alive) {
        if (m_PushedDirection != HOR_DIRECTION::NONE) {
            PlayIfHas(m_HurtAnimName);
        } else if (m_Anim && m_Anim->HasAnimation(m_BoppedAnimName)) {
            PlayIfHas(m_BoppedAnimName);
        } else {
            PlayIfHas(m_HurtAnimName);
        }
        const int length = windKind ? kWindPushFrames : m_PushType == PUSH_TPE::LONG ? kLongPushFrames : kNormalPushFrames;
        // The first steps may not end the push as stuck: a living enemy has until step 3, a dying
        // one until step 1. A wall then ends it early instead of holding the enemy for the full
        // length.
        if (t >= length || (t > 2 && stuck)) LeavePushedState(false);
    } else {
        if (m_Anim && m_Anim->HasAnimation(m_DeadAnimName)) PlayDeadAnim();
        const int length = windKind ? kDyingWindPushFrames : kDyingPushFrames;
        // With m_DieAtTheEndOfDeathAnim set, the end of the push does not kill; that is left to
        // the animation.
        if ((t >= length || (t > 0 && stuck)) && !m_DieAtTheEndOfDeathAnim) {
            Die(false, m_PlayerCausingDeath, m_DoDamageCausingDeath, false);
        }
    }
    // Updated after the stuck test, which needs the previous step's position.
    m_LastPosition = now;
}

void Enemy::UpdateBossHealthBar() const
{
    // The genie keeps a bar of its own, driven by its battle.
    if (IsCharacter(CharacterCatalogue::CHARACTER_ID::GENIE)) {
        if (m_BossHealthOwner) m_BossHealthOwner->UpdateBossHealthBar();
        return;
    }
    IHealthBarLink* link = HealthBarLink::Current();
    // The bar takes whole, non-negative pips: a health of 2.7 shows 2, and -3 shows 0.
    if (HealthBar* bar = link ? link->BossHealthBar() : nullptr) bar->UpdatePipSprites(std::max(static_cast<int>(m_Health), 0));
}
