/*
 * Drives a companion that floats beside the hero: each fixed step it counts down its appear delay
 * and bounces, moves, then lets its kind act. The grivane's shots, the fairy's bites and the
 * fruddle's kiss run as routines; amiibo kinds pick timed actions and reactions, and the zudozeda
 * copies a state shared by its group. The routines do not move the familiar themselves but set
 * flags and targets that MovementStep reads. A fairy's claim on an enemy is kept by the stage, so
 * code that stops its routine must also release the claim.
 */
#include "gear/FlyingFamiliar.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "terrain/objects/DirtPile.hpp"
#include "gear/FamiliarHealthBar.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "enemies/framework/Enemy.hpp"
#include "items/Inventory.hpp"
#include "items/UpgradeItem.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr std::string_view kCollectibleLayerName = "collectible";

// Cosmetic effects are skipped when their pool entry is missing.
engine::SceneObject* FlyingPoolEffect(std::string_view name, int variant, engine::Vec3 at, bool flipped = false)
{
    return ObjectPool::CreateIfPooled(name, variant, at, nullptr, flipped);
}

bool FlyingIsPlaying(Animated* anim, std::string_view name)
{
    return anim && anim->GetCurrentAnimation() == name;
}
} // namespace

void FlyingFamiliar::OnAwake()
{
    // Remembered because the fruddle's kiss raises the sorting order and has to put it back
    // afterwards.
    if (m_SpriteRenderer) m_DefaultSortingOrder = m_SpriteRenderer->SortingOrder();
    // A mask that was already set is left alone; the layer is looked up by name only when none was
    // given.
    if (m_CollectibleLayer == engine::LayerMask::Nothing()) {
        const int layer = engine::Layers::NameToLayer(kCollectibleLayerName);
        if (layer < 0) {
            engine::Log::Error("FlyingFamiliar: no physics layer named \"collectible\"; pickups will not be found");
        }
        m_CollectibleLayer = engine::LayerMask::Of(layer);
    }
}

// Uses a fixed buffer for one box query around the familiar and returns the colliders whose own
// object has a Collectible. Hits beyond the buffer's size are dropped.
std::vector<Collectible*> FlyingFamiliar::GetCollectiblesInRange()
{
    std::vector<Collectible*> out;
    const engine::Vec3 p = GetObject().Position();
    engine::QueryFilter filter;
    filter.layers = m_CollectibleLayer;
    const int hits = engine::Physics::Get().OverlapBox({p.x, p.y}, kCollectibleBox, 0.0f, filter,
                                                       std::span<engine::Collider*>(m_ColliderBuffer));
    for (int i = 0; i < hits && i < kColliderBufferSize; ++i) {
        if (engine::Collider* collider = m_ColliderBuffer[static_cast<size_t>(i)]) {
            if (Collectible* c = collider->GetObject().GetComponent<Collectible>()) out.push_back(c);
        }
        // No collider is held between queries.
        m_ColliderBuffer[static_cast<size_t>(i)] = nullptr;
    }
    return out;
}

// Gathers enemies from the current level and the one below it, in the stage's order, so a familiar
// can strike down into the next level before the hero gets there. An empty condition accepts
// everyone, and without a stage the list is empty.
std::vector<Enemy*> FlyingFamiliar::GetEnemiesInRange(const std::function<bool(const Enemy&)>& condition, bool isAttack)
{
    std::vector<Enemy*> out;
    StageController* stage = StageController::Instance();
    if (!stage) return out;
    std::vector<const Level*> levels;
    if (const Level* current = stage->m_CurrentLevel) {
        levels.push_back(current);
        if (const TileGrid* grid = current->FrontGrid(); grid && grid->m_NextVerticalGrid) {
            if (const Level* below = grid->m_NextVerticalGrid->GetLevel()) levels.push_back(below);
        }
    }
    for (const Level* level : levels) {
        for (IStageEnemy* entry : stage->GetEnemiesInLevel(level, true)) {
            // The stage lists enemies through an interface; entries that are not of the Enemy
            // class are passed over.
            Enemy* enemy = dynamic_cast<Enemy*>(&entry->EnemyComponent());
            if (!enemy) continue;
            if (condition && !condition(*enemy)) continue;
            // The enemy has the last word, and isAttack tells it what the familiar wants it for.
            if (!enemy->FamiliarCanTarget(isAttack)) continue;
            out.push_back(enemy);
        }
    }
    return out;
}

// The ranges are half-sizes and the edges count: with rangeX 80, enemies up to 80 to either side
// are in, a box 160 wide. It measures to the enemy's own position, not to the point AimAt gives.
bool FlyingFamiliar::IsEnemyInBox(const Enemy& enemy, engine::Vec3 position, float rangeX, float rangeY)
{
    const engine::Vec3 e = enemy.GetObject().Position();
    return std::abs(e.y - position.y) <= rangeY && std::abs(e.x - position.x) <= rangeX;
}

engine::Vec2 FlyingFamiliar::ModifiedAttackRange() const
{
    engine::Vec2 range = m_AttackRange;
    // In this theme the search reaches twice as far up and down; the width stays the same.
    if (StageController::Theme == StageController::THEME_ID::CHRYSTAL_CORE) range.y *= 2.0f;
    return range;
}

Enemy* FlyingFamiliar::GetClosestEnemyForAttack() const
{
    const engine::Vec3 here = GetObject().Position();
    const engine::Vec2 range = ModifiedAttackRange();
    const bool fairy = m_Type == FamiliarType::Fairy;
    StageController* stage = StageController::Instance();
    std::vector<IStageEnemy*> claimed;
    // Fairies leave out enemies another fairy has claimed, so that several fairies spread over
    // different targets. Other kinds ignore the claims.
    if (fairy && stage) claimed = stage->GetEnemiesBeingAttackedByFairies();
    std::vector<Enemy*> candidates = GetEnemiesInRange(
        [&](const Enemy& enemy) {
            if (!IsEnemyInBox(enemy, here, range.x, range.y)) return false;
            if (!fairy) return true;
            const IStageEnemy* asStage = &enemy;
            return std::find(claimed.begin(), claimed.end(), asStage) == claimed.end();
        },
        true);
    if (candidates.empty()) return nullptr;
    auto distance = [&](const Enemy* e) {
        const engine::Vec3 p = e->GetObject().Position();
        const float dx = p.x - here.x;
        const float dy = p.y - here.y;
        // Squared distance is enough for ordering, so no root is taken.
        return dx * dx + dy * dy;
    };
    // The stable sort keeps the stage's order between equally distant enemies, so a tie gives the
    // same target each time.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Enemy* a, const Enemy* b) { return distance(a) < distance(b); });
    return candidates.front();
}

void FlyingFamiliar::BindCoreEvents()
{
    // Binding twice would run each handler twice per event, for example starting two bite routines
    // from one Init.
    if (m_CoreEventsBound) return;
    m_CoreEventsBound = true;
    m_OnInit.Add([this] { Init(); });
    m_OnDamaged.Add([this] { OnDamaged(); });
    m_OnDeath.Add([this] { OnDeath(); });
    m_OnEnterShop.Add([this] { OnEnterShop(); });
    m_OnLeaveShop.Add([this] { OnLeaveShop(); });
}

void FlyingFamiliar::Init()
{
    // A whole number from 0 to 9, added to the time in GetFollowPlayerPosition so that familiars
    // do not all bob in step.
    m_RandomTimeOffset = static_cast<float>(engine::Random::Range(0, 10));
    m_FollowingPlayer = true;
    m_FairyEnemyTarget.Reset();
    m_KissPlayer = false;
    m_FruddleCor = {};
    m_GrivaneLookTarget.Reset();
    if (m_Type == FamiliarType::Zudozeda) zudozedaBehaviour = std::make_unique<ZudozedaBehaviour>(*this);
    if (m_Type == FamiliarType::Fairy) StartRoutine(FairyBiteCor());
    if (m_Type == FamiliarType::Grivane) StartRoutine(FireBallCor());
    // The attack trigger starts switched off; the bite routine turns it on for a moment at a time.
    if (m_AttackTrigger) m_AttackTrigger->SetActive(false);
}

void FlyingFamiliar::ReleaseFairyClaim()
{
    // The handle is emptied before the stage is told, so a second call does nothing. If the enemy
    // is already gone there is nothing to hand back.
    Enemy* enemy = m_FairyClaim.Get();
    m_FairyClaim.Reset();
    if (!enemy) return;
    if (StageController* stage = StageController::Instance()) stage->RemoveEnemyBeingAttackedByFairy(enemy);
}

void FlyingFamiliar::OnEnterShop()
{
    StopCurrentAmiiboAction();
    StopCurrentAmiiboReaction();
    if (zudozedaBehaviour) zudozedaBehaviour->OnEnterShop();
    if (!IsAmiibo() && m_Anim) m_Anim->PlayAnimation("idle", true);
    if (m_Shake) m_Shake->StopShake();
    // The bite routine may be stopped between switching the trigger on and off, so it is switched
    // off here; otherwise it would go on hurting.
    if (m_AttackTrigger) m_AttackTrigger->SetActive(false);
    StopAllRoutines();
    // The routine normally releases its claim at the end of an attack. Once stopped it can't, and
    // other fairies would go on avoiding that enemy.
    ReleaseFairyClaim();
    // A stopped kiss never reaches the line that clears its own handle, so it is cleared here.
    m_FruddleCor = {};
    if (m_Type == FamiliarType::Fruddle && m_Anim) m_Anim->PlayAnimation("idle", false);
}

void FlyingFamiliar::OnDeath()
{
    StopAllRoutines();
    ReleaseFairyClaim();
    m_FruddleCor = {};
}

void FlyingFamiliar::OnDestroy()
{
    // The current action only gives up its claim here, unlike the shop case, which runs its full
    // Stop.
    if (m_CurrentAmiiboAction) m_CurrentAmiiboAction->DropClaimQuietly();
    m_CurrentAmiiboReaction = nullptr;
    StopAllRoutines();
    ReleaseFairyClaim();
}

// Order matters: the spent fruddle leaves first, then the appear delay and the happy bounce each
// hold back everything after them, and only then come movement and the kind's own behaviour.
void FlyingFamiliar::OnFixedUpdate()
{
    Familiar::OnFixedUpdate();
    if (Dead() || !m_Player || IsPaused) return;
    // At 0 health the fruddle lives on while its kiss routine runs, so the healing and the happy
    // clip can finish before it is removed.
    if (m_Type == FamiliarType::Fruddle && Health <= 0 && !(m_FruddleCor && IsRunning(m_FruddleCor))) {
        // Its last kiss spent it: it goes in a puff once the kiss is over.
        if (engine::SceneObject* puff = FlyingPoolEffect(kDeathPuffPool, 0, GetObject().Position())) {
            if (auto* anim = puff->GetComponentInChildren<Animated>()) {
                anim->Initialise();
                anim->SetCurrentFrame(2);
            }
        }
        // The manager is asked to remove it where there is one; otherwise the object destroys
        // itself.
        if (PlayerFamiliarManager* manager = PlayerFamiliarManager::Of(m_Player)) {
            manager->RemoveFamiliar(*this, true, false, false);
        } else {
            engine::Destroy(&GetObject());
        }
        return;
    }
    if (m_ParticleEmitter) m_ParticleEmitter->Step();
    engine::SceneObject& self = GetObject();
    if (m_AppearBounceTimer > 0) {
        // The push fades out evenly: at timer 15 it is twice the direction, at timer 5 about 0.67
        // times. A bounce that starts at 15 adds up to 16 times the direction.
        const float k = std::max(static_cast<float>(m_AppearBounceTimer) / 15.0f * 2.0f, 0.0f);
        self.SetPosition(self.Position() + m_AppearBounceDirecton * k);
        --m_AppearBounceTimer;
    }
    // While the delay runs the familiar neither follows nor acts, and it also sits out the step
    // that brings the delay to 0. The attack routines wait for this same 0.
    if (m_AppearDelay >= 1) {
        --m_AppearDelay;
        if (m_AppearDelay == kShowBarAtDelay && m_HasHealthBar) {
            m_HealthBarShown = true;
            if (m_HealthBar) m_HealthBar->ShowBar(true);
        }
        return;
    }
    // The hop takes the whole step, so following and actions pause until it is over.
    if (m_HappyBounceTimer > 0) {
        StepHappyBounce();
        return;
    }
    MovementStep(false);
    StageController* stage = StageController::Instance();
    if (IsAmiibo() && CanDoAction() && !m_CurrentAmiiboAction && !m_CurrentAmiiboReaction) {
        // The action is tried on the step the timer reaches 0, and a failed try sets the retry
        // wait. A timer already at 0 drops to -1 and is clamped back, so it starts nothing until
        // it is set again.
        if (--m_AmiiboActionCooldownTimer == 0 && !TryStartAmiiboAction()) m_AmiiboActionCooldownTimer = kAmiiboRetrySteps;
        m_AmiiboActionCooldownTimer = std::max(m_AmiiboActionCooldownTimer, 0);
    } else if (stage && stage->Timer() % kFruddleEverySteps == 0) {
        // Called for whatever kind gets here; the method itself turns away everything but a
        // fruddle.
        TryFruddleKiss();
    } else if (zudozedaBehaviour) {
        zudozedaBehaviour->OnFixedUpdate();
    }
    // Placed after the choice above, so an action started in this step also takes its first
    // approach step now.
    if (m_CurrentAmiiboAction) m_CurrentAmiiboAction->StepApproach();
    if (m_CurrentAmiiboReaction) m_CurrentAmiiboReaction->StepDelay();
}

void FlyingFamiliar::OnUpdate()
{
    Familiar::OnUpdate();
    // These parts advance per drawn frame and not per fixed step, so both the familiar's pause and
    // the stage's pause are checked here.
    if (IsPaused || (!m_CurrentAmiiboAction && !m_CurrentAmiiboReaction)) return;
    if (const StageController* stage = StageController::Instance(); stage && stage->IsPaused()) return;
    if (m_CurrentAmiiboAction) m_CurrentAmiiboAction->StepAtTarget();
    if (m_CurrentAmiiboReaction) m_CurrentAmiiboReaction->StepAnim();
}

void FlyingFamiliar::OnEnable()
{
    // The token guards against subscribing twice. The handler holds a bare this, so OnDisable has
    // to unsubscribe before the familiar can go away.
    if (!m_DirtPileHitToken) m_DirtPileHitToken = DirtPile::OnDirtPileHitEvent.Add([this](DirtPile& pile) { OnDirtPileHit(pile); });
}

void FlyingFamiliar::OnDisable()
{
    if (m_DirtPileHitToken) DirtPile::OnDirtPileHitEvent.Remove(m_DirtPileHitToken);
    m_DirtPileHitToken = 0;
}

void FlyingFamiliar::OnDirtPileHit(DirtPile& pile)
{
    if (!CurrentActionIsValid() || !m_Anim || m_Anim->GetCurrentAnimation() != "dig") return;
    // The event is shared by all piles, so hits on any pile but the one being dug are ignored.
    if (m_CurrentAmiiboAction->Target != static_cast<IFamiliarTarget*>(&pile)) return;
    const engine::Vec3 a = m_CurrentAmiiboAction->GetTargetPosition(pile);
    const engine::Vec3 p = GetObject().Position();
    // Only the height follows the pile's new target point; the sideways place is kept so the
    // digging does not jump.
    GetObject().SetPosition(engine::Vec3{p.x, a.y, p.z});
}

std::vector<std::unique_ptr<AmiiboReaction>>& FlyingFamiliar::AmiiboReactions()
{
    // Built on first use. For kinds that are not amiibo the list stays empty.
    if (m_AmiiboReactions.empty() && IsAmiibo()) m_AmiiboReactions = MakeAmiiboReactions(*this);
    return m_AmiiboReactions;
}

void FlyingFamiliar::TriggerReaction(Reaction reaction, float chance)
{
    if (!IsAmiibo()) return;
    // Chance is a percentage: at 30 the draw from 0 to 99 succeeds for 0 to 29. At 100 no number
    // is drawn at all, so a certain reaction does not disturb the random sequence.
    if (chance < 100.0f && !(static_cast<float>(engine::Random::Range(0, 100)) < chance)) return;
    // A reaction does not interrupt a running action or another reaction.
    if (m_CurrentAmiiboAction || m_CurrentAmiiboReaction) return;
    if (IsOffscreen(GetObject().Position(), kReactionOffscreenY, 0.0f)) return;
    for (const std::unique_ptr<AmiiboReaction>& r : AmiiboReactions()) {
        if (r->GetKind() != reaction) continue;
        if (r->IsAllowed()) r->Start();
        // The search ends at the first entry of the wanted kind, whether or not it was allowed to
        // start.
        return;
    }
}

void FlyingFamiliar::BrandishReaction()
{
    if (m_CurrentAmiiboReaction) {
        // Brandishing may cut short the spin and no other reaction. It relies on Stop clearing the
        // current reaction, because TriggerReaction refuses while one is set.
        if (m_CurrentAmiiboReaction->GetKind() != Reaction::AR_VazoviSpin) return;
        m_CurrentAmiiboReaction->Stop();
    }
    TriggerReaction(Reaction::AR_Brandish, 100.0f);
}

void FlyingFamiliar::StopBrandishReaction()
{
    if (m_CurrentAmiiboReaction && m_CurrentAmiiboReaction->GetKind() == Reaction::AR_Brandish) m_CurrentAmiiboReaction->Stop();
}

void FlyingFamiliar::StopCurrentAmiiboReaction()
{
    if (m_CurrentAmiiboReaction) m_CurrentAmiiboReaction->Stop();
}

void FlyingFamiliar::PlayAmiiboEffect(Animated* effect, const char* animation, bool turnOffAtEnd)
{
    if (!effect) return;
    effect->Initialise();
    engine::SceneObject& o = effect->GetObject();
    // Read before the object is switched on, since it decides whether the clip is started with
    // true (the effect was off) or false (it was already showing).
    const bool wasActive = o.ActiveSelf();
    o.SetActive(true);
    effect->PlayAnimation(animation, !wasActive);
    if (turnOffAtEnd) {
        // The callback holds a handle, so it does nothing if the effect's object is destroyed
        // before the clip ends.
        engine::Handle<engine::SceneObject> obj(&o);
        effect->SetEndOfAnimDelegate(animation, [obj] {
            if (engine::SceneObject* x = obj.Get()) x->SetActive(false);
        });
    } else {
        // Clears a hide-at-end callback left by StopAmiiboEffect or by an earlier one-shot play;
        // otherwise the effect would vanish at the end of its first round.
        effect->SetEndOfAnimDelegate(animation, nullptr);
    }
}

void FlyingFamiliar::StopAmiiboEffect(Animated* effect, const char* animation, bool instant)
{
    if (!effect) return;
    effect->Initialise();
    // An instant stop hides the effect now. The other way lets the current round of the clip play
    // out and hides it when that ends.
    if (instant) {
        effect->GetObject().SetActive(false);
        return;
    }
    engine::Handle<engine::SceneObject> obj(&effect->GetObject());
    effect->SetEndOfAnimDelegate(animation, [obj] {
        if (engine::SceneObject* x = obj.Get()) x->SetActive(false);
    });
}

void FlyingFamiliar::SetUpAmiiboFrameHooks()
{
    if (!m_Anim) return;
    m_Anim->SetAnimFrameDelegate("pickup gem", 1, [this] {
        PlayAmiiboEffect(m_LiftEffect1, "ami_part_all_lift", true);
        PlayAmiiboEffect(m_LiftEffect2, "ami_part_all_lift", true);
    });
    if (m_Type == FamiliarType::Amiibo_Zaphet) {
        m_Anim->SetAnimFrameDelegate("attack", 9, [this] { PlayAmiiboEffect(m_StarEffect1, "ami_part_zaph_star_up", true); });
        m_Anim->SetAnimFrameDelegate("attack", 18, [this] { PlayAmiiboEffect(m_StarEffect2, "ami_part_zaph_star_down", true); });
    }
    // Debris flies on chosen frames of the dig clip. The action and its target are looked at again
    // each time, because the pile may be gone by that frame; each burst asks for 1 or 2 pieces.
    for (int frame : m_DigParticleFrames) {
        m_Anim->SetAnimFrameDelegate("dig", frame, [this] {
            if (!CurrentActionIsValid()) return;
            // The debris count is part of the run's draw sequence, like the pile's own hits.
            if (auto* pile = dynamic_cast<DirtPile*>(m_CurrentAmiiboAction->Target)) {
                pile->SpawnDebris(engine::Random::Range(1, 3), false);
            }
        });
    }
}

std::vector<std::unique_ptr<AmiiboAction>>& FlyingFamiliar::AmiiboActions()
{
    if (m_AmiiboActions.empty() && IsAmiibo()) {
        m_AmiiboActions = MakeAmiiboActions(*this);
        // The frame hooks are set together with the first building of the actions, so they are in
        // place before an action can play a clip that needs them.
        SetUpAmiiboFrameHooks();
    }
    return m_AmiiboActions;
}

bool FlyingFamiliar::TryStartAmiiboAction()
{
    std::vector<AmiiboAction*> possible;
    for (const std::unique_ptr<AmiiboAction>& action : AmiiboActions()) {
        if (action->IsAllowed() && action->IsAvailable()) possible.push_back(action.get());
    }
    if (possible.empty()) return false;
    if (IsOffscreen(GetObject().Position(), kAmiiboEdgeMargin, kAmiiboEdgeMargin)) return false;
    // Each possible action has the same chance. The draw comes after the empty and off-screen
    // checks, so a failed try uses up no random number here.
    possible[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(possible.size())))]->Start();
    return true;
}

bool FlyingFamiliar::CurrentActionIsValid() const
{
    const AmiiboAction* action = m_CurrentAmiiboAction;
    // TargetAlive is asked before Target is followed, as the pointer must not be used once its
    // object is gone. A target that is alive but inactive does not count either.
    if (!action || !action->TargetAlive()) return false;
    const engine::SceneObject* t = action->Target->FamiliarGetTransform();
    return t && t->ActiveInHierarchy();
}

bool FlyingFamiliar::IsFollowingCustomTargetLikePlayer() const
{
    return CurrentActionIsValid() && m_CurrentAmiiboAction->FollowTargetLikePlayer();
}

// Plays a clip and brings the extras (wings, tears, cloud, confetti) into line with it. The extras
// go by the name alone, so they change even when the familiar has no such clip.
void FlyingFamiliar::AmiiboPlayAnim(const char* name)
{
    if (m_Anim && m_Anim->HasAnimation(name)) m_Anim->PlayAnimation(name, true);
    const std::string_view n = name;
    if (m_Wings) {
        // The wings show only during these clips; for another one, such as "dig", they are
        // switched off.
        static constexpr std::string_view kWinged[] = {"ride", "excited", "ignite skull", "snooze", "cheer", "laugh", "idle", "cry"};
        const bool shown = std::find(std::begin(kWinged), std::end(kWinged), n) != std::end(kWinged);
        if (m_Wings->GetObject().ActiveSelf() != shown) m_Wings->GetObject().SetActive(shown);
    }
    for (Animated* tears : {m_TearsEffect1, m_TearsEffect2}) {
        // Tears end softly, finishing their round, while the skull's cloud below is cut off at
        // once.
        if (n == "cry") PlayAmiiboEffect(tears, "ami_part_all_tears", false);
        else StopAmiiboEffect(tears, "ami_part_all_tears", false);
    }
    if (n == "ignite skull") PlayAmiiboEffect(m_IgniteSkullCloud, "ami_zaph_bod_summon_cloud", false);
    else StopAmiiboEffect(m_IgniteSkullCloud, "ami_zaph_bod_summon_cloud", true);
    if (n == "cheer" && m_Type == FamiliarType::Amiibo_Ostrum) {
        if (engine::Random::Range(0, 2) == 0) PlayAmiiboEffect(m_ConfettiEffect1, "ami_part_ostrum_confetti1", true);
        else PlayAmiiboEffect(m_ConfettiEffect2, "ami_part_ostrum_confetti2", true);
    }
}

void FlyingFamiliar::StopCurrentAmiiboAction()
{
    if (m_CurrentAmiiboAction) m_CurrentAmiiboAction->Stop();
}

// Lifts the picture along half a sine wave. With duration 20 and height 8, the timer at 10 gives a
// phase of half pi and the full 8; near 20 and near 0 the lift is close to none.
void FlyingFamiliar::StepHappyBounce()
{
    const int k = --m_HappyBounceTimer;
    if (!m_Anim) return;
    // The picture's object is moved and not the familiar's root, so following and distance checks
    // do not see the hop.
    engine::SceneObject& body = m_Anim->GetObject();
    if (k <= 0 || m_HappyBounceDuration <= 0) {
        // Puts the picture back exactly on the root at the end. The test for a zero duration also
        // keeps the division below from dividing by zero.
        body.SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        return;
    }
    const float d = static_cast<float>(m_HappyBounceDuration);
    const float phase = std::abs(static_cast<float>(k) - d) / d * std::numbers::pi_v<float>;
    body.SetLocalPosition(engine::Vec3{0.0f, m_HappyBounceHeight * std::sin(phase), 0.0f});
}

void FlyingFamiliar::DoHappyBump(int duration, float height)
{
    // A bump during a bounce restarts it with the new duration and height; they do not add up.
    m_HappyBounceTimer = duration;
    m_HappyBounceDuration = duration;
    m_HappyBounceHeight = height;
}

void FlyingFamiliar::HeartParticles()
{
    // A new emitter replaces the one in use, so a second call does not double the hearts.
    m_ParticleEmitter = std::make_unique<ParticleEmitter>("heart particle", this, 13);
    m_ParticleEmitter->SetRadius(10.0f).SetVelocity(30.0f).SetVelocityRange(5.0f).SetOffset({0.0f, 12.0f});
}

void FlyingFamiliar::ParticleEmitter::Step()
{
    ++timer;
    // With a frequency of 13 a particle is due each time the timer reaches a multiple of 13. A
    // zero frequency emits nothing and must not reach the modulo.
    if (!familiar || frequency <= 0 || timer % frequency != 0) return;
    ObjectPool* pool = ObjectPool::Instance();
    // Pool entries are named by particle and variant number, so the entry ending in 0 stands for
    // the whole set; without it the step is skipped before anything is drawn at random.
    if (!pool || !pool->objNames.count(particleName + "0")) return;
    // Draws in order: the disc point, the variant (in the pool), then the speed.
    const engine::Vec2 disc = engine::Random::InsideUnitCircle();
    const engine::Vec3 p = familiar->GetObject().Position();
    engine::SceneObject* made = pool->CreateRandom(
        particleName, engine::Vec3{p.x + disc.x * radius + offset.x, p.y + disc.y * radius + offset.y, 0.0f});
    if (!made) return;
    if (auto* sprite = made->GetComponentInChildren<engine::SpriteRenderer>(); sprite && familiar->m_SpriteRenderer) {
        sprite->SetSortingLayerName(familiar->m_SpriteRenderer->SortingLayerName());
        // One order above the familiar on the same layer, so particles show in front of it even
        // while a kiss has raised its order.
        sprite->SetSortingOrder(familiar->m_SpriteRenderer->SortingOrder() + 1);
    }
    if (velocity != 0.0f) {
        if (auto* body = made->GetComponent<engine::Rigidbody>()) {
            // With speed 30 and range 5 the particle rises at 25 to 35.
            body->SetVelocity({0.0f, velocity + engine::Random::Range(-velocityRange, velocityRange)});
        }
    }
}

engine::SceneObject* FlyingFamiliar::GetRelativePosition()
{
    if (m_RelativePositionList.empty()) return nullptr;
    int index = 0;
    // Following an action's target like the hero, it takes the lead point.
    if (PlayerFamiliarManager* manager = IsFollowingCustomTargetLikePlayer() ? nullptr : PlayerFamiliarManager::Of(m_Player)) {
        // A familiar the manager does not list gets a negative index, which becomes 0, the lead
        // point.
        index = std::max(manager->GetFlyingFamiliarIndex(*this), 0);
    }
    // New points are worked out from the last two, so a single point can't be extended. It then
    // serves everyone, and the error is logged once per familiar instead of every step.
    if (m_RelativePositionList.size() < 2 && index > 0) {
        if (!m_LoggedFewPoints) {
            m_LoggedFewPoints = true;
            engine::Log::Error("familiar '" + GetObject().Name() + "': fewer than two formation points; the first serves all");
        }
        return m_RelativePositionList.front();
    }
    // Each missing point is the middle of the last two, pushed outward from the local origin by
    // the spacing. From (-20, 0) and (-40, 0) the middle is (-30, 0), and the new point lies one
    // spacing further left. Points stay in the list, so each is made once.
    while (static_cast<int>(m_RelativePositionList.size()) <= index) {
        const size_t n = m_RelativePositionList.size();
        const engine::Vec3 a = m_RelativePositionList[n - 2]->LocalPosition();
        const engine::Vec3 b = m_RelativePositionList[n - 1]->LocalPosition();
        const engine::Vec2 mean{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        const float len = std::sqrt(mean.x * mean.x + mean.y * mean.y);
        engine::Vec2 at = mean;
        if (len > 1e-5f) at = {mean.x + mean.x / len * kFormationSpacing, mean.y + mean.y / len * kFormationSpacing};
        engine::SceneObject& point = engine::World::Current()->CreateObject(kGeneratedPointName);
        // Shares the first point's parent, so its local position is measured from the same origin
        // as the others.
        point.SetParent(m_RelativePositionList.front()->Parent(), false);
        point.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
        m_RelativePositionList.push_back(&point);
    }
    return m_RelativePositionList[static_cast<size_t>(index)];
}

engine::Vec3 FlyingFamiliar::GetFollowPlayerPosition(const engine::SceneObject& followed, int targetFacing)
{
    engine::Vec2 offset = m_DefaultDisplacement;
    if (engine::SceneObject* point = GetRelativePosition()) {
        const engine::Vec3 local = point->LocalPosition();
        offset.x += local.x;
        offset.y += local.y;
    }
    // The offsets are laid out for a followed target facing left; for one facing right the
    // sideways part is mirrored.
    if (targetFacing >= 1) offset.x = -offset.x;
    const float t = static_cast<float>(engine::Time::GameTime()) + m_RandomTimeOffset;
    const engine::Vec3 p = followed.Position();
    // The bob is 3 sideways and 12 up and down, with rounds of about 0.63 and 1.05 seconds. The
    // differing rates keep the path from being a plain line.
    return engine::Vec3{p.x + offset.x + 3.0f * std::sin(10.0f * t), p.y + offset.y + 12.0f * std::sin(6.0f * t), 0.0f};
}

// Moves in layers, each starting from where the one before left the familiar: following the hero
// or a target treated like one, the fairy's flight to its enemy, the amiibo action's own movement,
// then the pull toward the hero for a kiss.
void FlyingFamiliar::MovementStep(bool snapToPlayerTarget)
{
    engine::SceneObject& self = GetObject();
    if (engine::SceneObject* look = m_GrivaneLookTarget.Get()) SetFacing(look->Position().x > self.Position().x);
    const bool custom = IsFollowingCustomTargetLikePlayer();
    // A target followed like the hero counts even when m_FollowingPlayer is off or there is no
    // hero.
    if ((m_FollowingPlayer || custom) && (m_Player || custom)) {
        const IFamiliarTarget* followedTarget = custom ? m_CurrentAmiiboAction->Target : nullptr;
        const engine::SceneObject& hero = custom ? *followedTarget->FamiliarGetTransform() : m_Player->GetObject();
        const int facing = custom ? followedTarget->FamiliarGetFacing() : (m_Player->IsFacingRight() ? 1 : -1);
        bool snap = snapToPlayerTarget && !custom;
        bool moveFaster = false;
        engine::Vec3 target = GetFollowPlayerPosition(hero, facing);
        const bool guided = CurReappearFromTunnelData() != nullptr;
        if (guided) UpdateReappearTarget(target, moveFaster, snap);
        // Without a hero the count is set just past the coasting limit, so the coasting branch
        // below is not taken.
        const int sinceTeleport = m_Player ? m_Player->m_TimeSinceLastTeleport : kCoastSteps + 1;
        // The grivane's look target takes precedence, and the facing is held for a while after a
        // teleport so the familiar does not flip when the hero's position jumps.
        if (!m_GrivaneLookTarget && (custom || sinceTeleport >= kFaceAgainAfterTeleport)) SetFacing(hero.Position().x > self.Position().x);
        const engine::Vec3 p = self.Position();
        if (!custom && sinceTeleport <= kCoastSteps && !guided) {
            // After a teleport it drifts on with its last direction and speed, fading evenly: full
            // speed at count 0, half at the middle of the coasting time, none at the end.
            // Direction and speed are not updated here, as the fade needs the old values.
            const float k = static_cast<float>(kCoastSteps - sinceTeleport) / static_cast<float>(kCoastSteps);
            self.SetPosition(p + m_moveDir * (m_moveSpeed * k));
        } else {
            const float f = moveFaster ? kApproachFactorFast : kApproachFactor;
            // Each step covers a fixed share of the remaining gap, so it moves fast when far away
            // and slows as it arrives.
            const float dx = (target.x - p.x) * f;
            const float dy = (target.y - p.y) * f;
            const float dist = std::sqrt(dx * dx + dy * dy);
            m_moveDir = dist > 1e-5f ? engine::Vec3{dx / dist, dy / dist, 0.0f} : engine::Vec3{};
            m_moveSpeed = dist;
            bool inView = true;
            if (const CameraController* camera = CameraController::Instance()) {
                const engine::Vec3 c = camera->GetFloatPosition();
                inView = p.y <= c.y + camera->HEIGHT + kViewMargin && std::abs(p.x - c.x) <= camera->WIDTH + kViewMargin;
            }
            // The speed cap applies while it is in view, so it does not streak across the screen.
            // Outside the view it may take large steps to catch up. Without a camera it counts as
            // in view.
            if (inView) m_moveSpeed = std::min(m_moveSpeed, kMaxStepInView);
            self.SetPosition(p + m_moveDir * m_moveSpeed);
        }
        if (snap) self.SetPosition(target);
    }
    if (m_FairyEnemyTarget && !custom) FairyApproach();
    if (CurrentActionIsValid() && !custom) {
        const AmiiboAction& action = *m_CurrentAmiiboAction;
        const engine::Vec3 a = action.GetTargetPosition(*action.Target);
        if (action.FollowTarget()) {
            const engine::Vec3 p = self.Position();
            const float k = std::clamp(action.GetTargetSpeed(), 0.0f, 1.0f);
            engine::Vec3 next{p.x + (a.x - p.x) * k, p.y + (a.y - p.y) * k, p.z + (0.0f - p.z) * k};
            const float moved = std::hypot(next.x - p.x, next.y - p.y);
            const float dist = std::hypot(a.x - p.x, a.y - p.y);
            // A share of the gap shrinks with the gap, so the last stretch would take very long;
            // below the minimum the step is lengthened to that distance along the same line. At a
            // gap of exactly zero there is no direction to use.
            if (moved < AmiiboAction::MIN_AMIIBO_MOVE_DIST && dist > 1e-5f) {
                const float s = AmiiboAction::MIN_AMIIBO_MOVE_DIST / dist;
                next = {p.x + (a.x - p.x) * s, p.y + (a.y - p.y) * s, next.z};
            }
            self.SetPosition(next);
        }
        if (action.SnapToTarget() && action.AtTarget) self.SetPosition(engine::Vec3{a.x, a.y, 0.0f});
        if (action.LookAtTarget()) SetFacing(a.x > self.Position().x);
        if (action.MatchTargetFacing()) SetFacing(action.Target->FamiliarGetFacing() == 1);
    }
    if (m_KissPlayer && m_Player) {
        const engine::Vec3 h = m_Player->GetObject().Position();
        const engine::Vec3 p = self.Position();
        // Covers 4 percent of the gap per step toward a point 26 left of the hero and 6 above:
        // from 100 away it moves 4, then 3.84. The kiss routine has turned following off, so this
        // pull is not fighting it.
        self.SetPosition(engine::Vec3{p.x + (h.x - 26.0f - p.x) * 0.04f, p.y + (h.y + 6.0f - p.y) * 0.04f, 0.0f});
        SetFacing(h.x > p.x);
    }
}

engine::Vec3 FlyingFamiliar::AimAt(const Enemy& enemy) const
{
    const engine::SceneObject* t = enemy.FamiliarGetTransform();
    const engine::Vec3 base = t ? t->Position() : enemy.GetObject().Position();
    // The enemy gives an offset by familiar kind and facing, so the point aimed at can change when
    // the familiar turns around.
    return base + enemy.GetOffsetForFamiliar(static_cast<int>(m_Type), GetFacing());
}

void FlyingFamiliar::FairyApproach()
{
    Enemy* enemy = m_FairyEnemyTarget.Get();
    if (!enemy) return;
    engine::SceneObject& self = GetObject();
    const engine::Vec3 aim = AimAt(*enemy);
    const engine::Vec3 p = self.Position();
    const float dx = aim.x - p.x;
    const float dy = aim.y - p.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // Flies at a constant speed and lands exactly on the point when it is within one step. This
    // prevents swinging back and forth around it, and a zero distance does not reach the division.
    if (dist <= kFairyStep) {
        self.SetPosition(engine::Vec3{aim.x, aim.y, 0.0f});
    } else {
        self.SetPosition(engine::Vec3{p.x + dx / dist * kFairyStep, p.y + dy / dist * kFairyStep, 0.0f});
    }
    SetFacing(aim.x > p.x);
}

bool FlyingFamiliar::IsOffscreen(engine::Vec3 position, float thresholdY, float thresholdX)
{
    const CameraController* camera = CameraController::Instance();
    // Without a camera nothing counts as off-screen, so actions and reactions are not held back.
    if (!camera) return false;
    // Positive thresholds widen the screen: with its top at 180 and a threshold of 20, a height of
    // 200 is still in and 201 is out.
    return position.y > camera->GetScreenTop() + thresholdY || position.y < camera->GetScreenBottom() - thresholdY ||
           position.x > camera->GetScreenRight() + thresholdX || position.x < camera->GetScreenLeft() - thresholdX;
}

// The common gate for acting. The routines ask it again after each wait, because dialogue, a boss
// intro or the hero's death can begin in the meantime.
bool FlyingFamiliar::CanDoAction()
{
    const FamiliarLinks::CanvasHooks& canvas = FamiliarLinks::Canvas();
    if (!canvas.canvasPresent() || canvas.dialogueShowing()) return false;
    StageController* stage = StageController::Instance();
    if (!stage || !stage->m_CurrentLevel) return false;
    const FamiliarLinks::BossHooks& bosses = FamiliarLinks::Bosses();
    if (bosses.bossIntroRunning()) return false;
    if (stage->m_CurrentLevel->m_SpecialType == SpecialRoomType::VAULT && bosses.drillBossAttackPhase() == 3) {
        // The drill boss's screwdriver phase: a carried magic screwdriver keeps familiars out of it.
        if (const Inventory* inventory = Inventory::Player1Inventory) {
            for (const RelicCollectible* r : inventory->CarriedRelics()) {
                if (r && r->Item() && r->Item()->m_ID == "MAGIC_SCREWDRIVER") return false;
            }
        }
    }
    const auto& hooks = HealthBarLinks::Poison();
    // The hook may be unset, so it is tested before it is called.
    if (hooks.cutsceneOrSnowGlobePlaying && hooks.cutsceneOrSnowGlobePlaying()) return false;
    if (Player* hero = stage->m_Player; hero && hero->IsDeadAndWontRevive()) return false;
    return true;
}

engine::Routine FlyingFamiliar::WaitWhilePaused()
{
    while (IsPaused) co_await engine::NextFixedStep{};
}

engine::Routine FlyingFamiliar::WaitWhilePausedUnscaledTime()
{
    while (IsPaused) co_await engine::NextFrame{};
}

// Checks the condition at once and then every fixed step, but not while paused. If it already
// holds, the caller goes on without losing a step, and the last wait means it does not go on
// during a pause.
engine::Routine FlyingFamiliar::WaitUntilOrWhilePaused(std::function<bool()> predicate)
{
    for (;;) {
        if (IsPaused) {
            co_await WaitWhilePaused();
            continue;
        }
        if (predicate()) break;
        co_await engine::NextFixedStep{};
    }
    co_await WaitWhilePaused();
}

engine::Routine FlyingFamiliar::WaitForSecondsOrWhilePaused(float seconds)
{
    double counted = 0.0;
    // Time is counted in whole fixed steps, so a wait is rounded up: with a step of 0.02 seconds,
    // 0.05 takes three steps.
    while (counted < seconds) {
        co_await engine::NextFixedStep{};
        // The step the pause ends in counts; the paused ones do not.
        if (IsPaused) co_await WaitWhilePaused();
        counted += engine::Time::FixedDeltaTime();
    }
    co_await WaitWhilePaused();
}

engine::Routine FlyingFamiliar::WaitForFramesOrWhilePaused(int frames)
{
    int counted = 0;
    // A count of 0 or less skips the loop and leaves just the wait for a pause to end.
    while (counted < frames) {
        co_await engine::NextFixedStep{};
        // The step the pause ends in counts; the paused ones do not.
        if (IsPaused) co_await WaitWhilePaused();
        ++counted;
    }
    co_await WaitWhilePaused();
}

// Like the version above but counted in drawn frames, so it does not depend on fixed steps being
// run.
engine::Routine FlyingFamiliar::WaitForFramesOrWhilePausedUnscaled(int frames)
{
    int counted = 0;
    while (counted < frames) {
        co_await engine::NextFrame{};
        // The step the pause ends in counts; the paused ones do not.
        if (IsPaused) co_await WaitWhilePausedUnscaledTime();
        ++counted;
    }
    co_await WaitWhilePausedUnscaledTime();
}

bool FlyingFamiliar::GrivaneMayAttack(const Enemy& enemy) const
{
    // Ordinary enemies are fair game anywhere. Bosses may be shot only in the rooms listed below
    // or in the black Zirove level, and not when the level is unknown.
    if (!enemy.m_IsBoss) return true;
    StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!level) return false;
    if (level->m_IsBlackZiroveBossLevel) return true;
    switch (level->m_SpecialType) {
    case SpecialRoomType::BOSS:
    case SpecialRoomType::MAGIC_BAG:
    case SpecialRoomType::VAULT:
    case SpecialRoomType::ENDLESS_TOWER:
    case SpecialRoomType::GENIE_BOSS: return true;
    default: return false;
    }
}

engine::Routine FlyingFamiliar::FireBallCor()
{
    // Waits out the appear delay, during which OnFixedUpdate does not move the familiar.
    co_await WaitUntilOrWhilePaused([this] { return m_AppearDelay == 0; });
    co_await WaitForSecondsOrWhilePaused(0.2f);
    auto unitToward = [this](const Enemy& e) {
        const engine::Vec3 d = AimAt(e) - GetObject().Position();
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // With the familiar right on its target there is no direction; the zero vector avoids a
        // division by zero.
        return len > 1e-5f ? engine::Vec3{d.x / len, d.y / len, 0.0f} : engine::Vec3{};
    };
    for (;;) {
        engine::Handle<Enemy> enemy;
        while (!(enemy = SearchForEnemy(true))) co_await WaitForFramesOrWhilePaused(1);
        const int shots = m_PowerLevel > 1 ? 2 : 1;
        for (int shot = 0; shot < shots; ++shot) {
            Enemy* target = enemy.Get();
            // Checked again for each shot, as the enemy may have died since the last one. Leaving
            // the loop still leads through the clean-up and the rest below.
            if (!target || !target->FamiliarCanTarget(true) || !CanDoAction()) break;
            if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
            engine::SceneObject* look = target->FamiliarGetTransform();
            // MovementStep turns the familiar toward this object while it is set, which keeps it
            // facing the enemy although it follows the hero.
            m_GrivaneLookTarget = look ? look : &target->GetObject();
            if (m_Anim) m_Anim->PlayAnimation("charge", true);
            engine::Vec3 aim = unitToward(*target);
            co_await WaitForSecondsOrWhilePaused(kChargeSeconds);
            // The aim is taken again after charging so the shot follows a moving enemy. If the
            // enemy is gone by then, the shot still goes off in the direction taken before
            // charging.
            if (Enemy* again = enemy.Get(); again && again->FamiliarCanTarget(true)) aim = unitToward(*again);
            // It keeps following while charging its first shot and stops once it fires, so it
            // hangs still until the volley ends.
            m_FollowingPlayer = false;
            // The ball starts 16 in front of the familiar, on the side it faces.
            const engine::Vec3 at = GetObject().Position() + engine::Vec3{16.0f * static_cast<float>(GetFacing()), 0.0f, 0.0f};
            if (engine::SceneObject* ball = FlyingPoolEffect(kFireBallPool, 0, at)) {
                if (auto* body = ball->GetComponent<engine::Rigidbody>()) body->SetVelocity({aim.x * m_FireBallSpeed, aim.y * m_FireBallSpeed});
                FlyingPoolEffect(kSparkPool, 0, ball->Position(), engine::Random::Range(0, 2) == 1);
            } else {
                engine::Log::Error("grivane: no pooled \"grivane fireball\"; the shot is skipped");
            }
            ++m_ShotsFired;
            if (m_Anim) m_Anim->PlayAnimation("shoot", true);
            SoundManager::Play("player_familiar_grivane", 0.7f);
            if (m_Shake) m_Shake->StopShake();
            co_await WaitForSecondsOrWhilePaused(0.2f);
            // Waits for the picture to be back at idle before the next shot, or the next charge
            // would cut off the shooting clip.
            co_await WaitUntilOrWhilePaused([this] { return !m_Anim || FlyingIsPlaying(m_Anim, "idle"); });
        }
        m_FollowingPlayer = true;
        m_GrivaneLookTarget.Reset();
        co_await WaitForSecondsOrWhilePaused(engine::Random::Range(4.0f, 6.0f));
    }
}

engine::Handle<Enemy> FlyingFamiliar::SearchForEnemy(bool grivane)
{
    StageController* stage = StageController::Instance();
    // Callers ask every step, but the search runs only when the stage timer is a multiple of 10,
    // which spares the cost of scanning all enemies each step.
    if (!stage || stage->Timer() % 10 != 0 || !CanDoAction()) return {};
    Enemy* found = GetClosestEnemyForAttack();
    // Only the closest enemy is considered: if that is a boss the grivane may not shoot, the
    // search finds nothing, even with other enemies in range.
    if (found && grivane && !GrivaneMayAttack(*found)) found = nullptr;
    return engine::Handle<Enemy>(found);
}

std::function<bool()> FlyingFamiliar::ClipDone(const char* name)
{
    // Keeps the name's pointer and not a copy, so the text must outlive the wait, as string
    // literals do. A clip that was replaced by another also counts as done, so the wait can't hang
    // on it.
    return [this, name] { return !m_Anim || m_Anim->HasFinished() || m_Anim->GetCurrentAnimation() != name; };
}

engine::Routine FlyingFamiliar::FairyBiteCor()
{
    co_await WaitUntilOrWhilePaused([this] { return m_AppearDelay == 0; });
    // The random start keeps fairies that appeared together from attacking in the same moment.
    co_await WaitForSecondsOrWhilePaused(engine::Random::Range(0.2f, 5.0f));
    for (;;) {
        engine::Handle<Enemy> enemy;
        while (!(enemy = SearchForEnemy(false))) co_await WaitForFramesOrWhilePaused(1);
        if (StageController* stage = StageController::Instance()) stage->AddEnemyBeingAttackedByFairy(enemy.Get());
        // Kept in a member beside the stage's entry, so the shop, death and destroy handlers can
        // release the claim when this routine is cut off.
        m_FairyClaim = enemy;
        m_FollowingPlayer = false;
        // Setting this target is what makes MovementStep fly the fairy to the enemy; the wait
        // below only watches the distance.
        if (Enemy* e = enemy.Get(); e && e->FamiliarCanTarget(true) && CanDoAction()) m_FairyEnemyTarget = enemy;
        const int bites = m_PowerLevel > 1 ? 2 : 1;
        for (int bite = 0; bite < bites; ++bite) {
            co_await WaitUntilOrWhilePaused([this, enemy] {
                Enemy* e = enemy.Get();
                // A lost target also ends the wait, or the fairy would hang there for good. The
                // checks after the wait tell the two cases apart.
                if (!e || !e->FamiliarCanTarget(true) || !CanDoAction()) return true;
                const engine::Vec3 d = AimAt(*e) - GetObject().Position();
                return std::sqrt(d.x * d.x + d.y * d.y) < m_MinimumDistanceToBite;
            });
            // Emptying the handle makes the next check fail, so a fairy that may not act leaves
            // the loop in the same way as one whose enemy is gone.
            if (!CanDoAction()) enemy.Reset();
            if (Enemy* e = enemy.Get(); !e || !e->FamiliarCanTarget(true)) break;
            if (m_Anim) m_Anim->PlayAnimation("bite", true);
            SoundManager::Play("player_familiar_fairy_bite", 1.6f);
            co_await WaitUntilOrWhilePaused([this] {
                // Holds the hit back until the bite clip is past frame 2, so the damage falls
                // together with the picture. If another clip took over, it goes on at once.
                return !m_Anim || m_Anim->GetCurrentAnimation() != "bite" || m_Anim->GetCurrentFrame() > 2;
            });
            if (m_AttackTrigger) m_AttackTrigger->SetActive(true);
            ++m_BitesMade;
            // The trigger is on for two fixed steps per bite, long enough for physics to notice
            // the contact.
            co_await WaitForFramesOrWhilePaused(2);
            if (m_AttackTrigger) m_AttackTrigger->SetActive(false);
            co_await WaitUntilOrWhilePaused([this] { return !m_Anim || FlyingIsPlaying(m_Anim, "idle"); });
        }
        ReleaseFairyClaim();
        m_FollowingPlayer = true;
        m_FairyEnemyTarget.Reset();
        // The claim is given back before this rest, so another fairy can take the enemy meanwhile.
        co_await WaitForSecondsOrWhilePaused(engine::Random::Range(2.0f, 5.5f));
    }
}

bool FlyingFamiliar::PlayerInHealthRangeForFruddle() const
{
    const int h = StageController::Health();
    const int max = m_Player ? m_Player->MaxHealth() : StageController::kStartHealth;
    // With a threshold of 2, a hero at 2 of 4 health qualifies, one at 2 of 2 is already full, and
    // one at 0 is past helping.
    return h > 0 && h <= m_HealthTresholdToKiss && h < max;
}

void FlyingFamiliar::TryFruddleKiss()
{
    if (m_Type != FamiliarType::Fruddle) return;
    // One kiss routine at a time; a second would fight over the same flags and sorting order.
    if (m_FruddleCor && IsRunning(m_FruddleCor)) return;
    if (!PlayerInHealthRangeForFruddle() || !CanDoAction()) return;
    m_FruddleCor = StartRoutine(FruddleKissCor());
}

engine::Routine FlyingFamiliar::FruddleKissCor()
{
    m_KissPlayer = true;
    m_FollowingPlayer = false;
    if (m_SpriteRenderer) m_SpriteRenderer->SetSortingOrder(kKissSortingOrder);
    const int kisses = m_PowerLevel > 1 ? 2 : 1;
    bool healed = false;
    for (int kiss = 0; kiss < kisses; ++kiss) {
        SoundManager::Play("player_familiar_fruddle_kiss", 0.7f);
        if (m_Anim) m_Anim->PlayAnimation("kiss", true);
        co_await WaitUntilOrWhilePaused(ClipDone("kiss"));
        const bool canAct = CanDoAction();
        bool mayHeal = true;
        // The distance is tested for the first kiss only. If the hero has moved out of reach, that
        // kiss heals nothing.
        if (kiss == 0 && m_Player) {
            const engine::Vec3 h = m_Player->GetObject().Position();
            const engine::Vec3 p = GetObject().Position();
            const float dx = h.x + kKissOffsetX - p.x;
            const float dy = h.y + kKissOffsetY - p.y;
            mayHeal = std::sqrt(dx * dx + dy * dy) <= m_DistanceForSuccessfulKiss;
        }
        // Checked again after the clip, as the hero may have been healed to full while it played.
        if (mayHeal && canAct && m_Player && StageController::Health() < m_Player->MaxHealth()) {
            // The familiar pays once per visit: at power level 2 two healing kisses still cost it
            // 1 health. If that was its last point, OnFixedUpdate removes it once this routine is
            // over.
            if (!healed) SetHealth(Health - 1);
            healed = true;
            m_Player->ChangeHealth(m_HealAmountPerKiss, true, true, false, true, false);
            if (engine::SceneObject* heart = FlyingPoolEffect("heart particle", 0, GetObject().Position())) {
                if (auto* body = heart->GetComponent<engine::Rigidbody>()) body->SetVelocity({0.0f, 30.0f});
            }
            if (m_Anim) m_Anim->PlayAnimation("kissend", true);
            co_await WaitUntilOrWhilePaused(ClipDone("kissend"));
        }
    }
    if (healed) {
        if (m_Anim) m_Anim->PlayAnimation("happy", true);
        co_await WaitUntilOrWhilePaused(ClipDone("happy"));
    }
    if (m_Anim) m_Anim->PlayAnimation("idle", true);
    if (m_SpriteRenderer) m_SpriteRenderer->SetSortingOrder(m_DefaultSortingOrder);
    m_KissPlayer = false;
    m_FollowingPlayer = true;
    co_await WaitUntilOrWhilePaused([this] { return !m_Anim || FlyingIsPlaying(m_Anim, "idle"); });
    // Cleared last, so TryFruddleKiss can start a new visit only after the picture is back at
    // idle.
    m_FruddleCor = {};
}

const char* FlyingFamiliar::ZudozedaBehaviour::AnimationFor(STATE s)
{
    switch (s) {
    case STATE::TELEGRAPH_EXHAUSTED: return ANIM_TEL_EXHAUSTED;
    case STATE::EXHAUSTED: return ANIM_EXHAUSTED;
    case STATE::TELEGRAPH_DUST_TOSS: return ANIM_TEL_DUST_TOSS;
    case STATE::DUST_TOSS: return ANIM_DUST_TOSS;
    case STATE::IDLE: break;
    }
    return ANIM_IDLE;
}

void FlyingFamiliar::ZudozedaBehaviour::SetState(STATE value)
{
    // Leaving early on an unchanged state matters because this is called step after step;
    // replaying the clip each time would hold it on its first frame.
    if (value == state) return;
    state = value;
    if (familiar && familiar->m_Anim) familiar->m_Anim->PlayAnimation(AnimationFor(value), true);
}

void FlyingFamiliar::ZudozedaBehaviour::OnFixedUpdate()
{
    const PlayerFamiliarManager* manager = familiar ? PlayerFamiliarManager::Of(familiar->m_Player) : nullptr;
    // The group's coordinator belongs to the hero's manager; without either, the state stays as it
    // is.
    const PlayerFamiliarManager::ZudozedaCoordinator* coordinator = manager ? manager->ZudozedaCoordinatorInstance() : nullptr;
    if (!coordinator) return;
    const STATE global = coordinator->GlobalState();
    // One that was idle when the tiring began sits it out.
    if (state == STATE::IDLE && (global == STATE::TELEGRAPH_EXHAUSTED || global == STATE::EXHAUSTED)) return;
    SetState(global);
}

void FlyingFamiliar::ZudozedaBehaviour::OnEnterShop()
{
    if (state == STATE::IDLE) return;
    // Sets the state directly, without asking the coordinator, so entering a shop ends a toss or
    // tiredness for this one alone.
    state = STATE::IDLE;
    if (familiar && familiar->m_Anim) familiar->m_Anim->PlayAnimation(ANIM_IDLE, true);
}
