/*
 * Runs the Black Zirove fight, from building the arena on room entry to the boss's moves, the hits
 * he takes and the hero's cut-in landing. On entry the boss collects its parts, places the drill,
 * lava and scenery around the camera, then creates its states, starting with Intro; the end of the
 * dialogue sends him on to MoveToIdle. Idle is the hub: it flies passes between the walls and
 * picks the next move by asking the target states whether they are ready and rolling their chance.
 * States keep what they have in common in the boss's shared data and find each other by key.
 */
#include "bosses/black_zirove/BlackZiroveBoss.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "bosses/black_zirove/BlackZiroveAttacks.hpp"
#include "bosses/black_zirove/BlackZiroveFireball.hpp"
#include "bosses/black_zirove/BlackZiroveMegaDashAfterImage.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveWallAttacks.hpp"
#include "bosses/black_zirove/BlackZiroveScenery.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/Assets.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "story/nightmare/ZirovemareFilter.hpp"
#include "ui/UICanvas.hpp"

engine::EventList Intro::OnStartIntroEvent;
engine::EventList Intro::OnStopIntroEvent;
engine::EventList BlackZiroveBoss::OnDefeatedEvent;

namespace {
constexpr float kDefaultKnockback = 0.3f;

constexpr std::string_view kWallClingAnchor = "wall cling particle";
constexpr std::string_view kWallClingSpark = "break_spark";
constexpr std::string_view kWallClingDebris = "warning debris";
constexpr int kWallClingSparkEvery = 10;   // frames
constexpr int kWallClingDebrisEvery = 16;
constexpr float kCentreBelowBody = 13.0f;
constexpr std::string_view kJingle = "bad guys jingle";
constexpr std::string_view kSwoosh = "black_zirove_swoosh_1";
constexpr int kJingleFrame = 20;

float StepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

void BossSound(std::string_view key, int priority = 128) { SoundManager::Play(key, 0.7f, false, 8, false, 1.0f, priority); }
} // namespace

engine::Vec2 BlackZiroveSharedData::GetAnchorPos(const std::string& name, float randomRange) const
{
    const auto it = anchors.find(name);
    // An unknown or vanished anchor is logged and yields the zero vector, so whatever asked for it
    // shows up at the world's origin and the fight goes on.
    if (it == anchors.end() || !it->second) {
        engine::Log::Error("black zirove: no anchor \"" + name + "\"");
        return {};
    }
    return it->second->Position2D() + engine::Random::InsideUnitCircle() * randomRange;
}

// ---- the state base ----

const std::string& BlackZiroveState::GetKey()
{
    // Built on first use and then kept, because the class name comes from the concrete state.
    // Callers may hold the returned reference as long as the state lives.
    if (keyCache.empty()) keyCache = std::string(kKeyPrefix) + std::string(ClassName());
    return keyCache;
}

void BlackZiroveState::OnInitialise() { State::OnInitialise(); }

void BlackZiroveState::SubscribeToEvents()
{
    // The flag pairs the two calls: subscribing twice adds no second set of listeners, and
    // OnDisable can unsubscribe a state that never subscribed.
    if (subscribedToEvents) return;
    OnSubscribeToEvents();
    subscribedToEvents = true;
}

void BlackZiroveState::UnsubscribeToEvents()
{
    if (!subscribedToEvents) return;
    OnUnsubscribeToEvents();
    subscribedToEvents = false;
}

// Derived states call this first. It clears the timers and drops any old movement curve, so a
// curve started before this call would be lost.
void BlackZiroveState::OnStateEnter()
{
    State::OnStateEnter();
    boss->stateBuffer->Push(GetKey());
    if (IsMove()) Shared().hasDoneFirstMove = true;
    stateTimerFrames = 0;
    stateTimerSeconds = 0.0f;
    hasDoneMoveBefore = true;
    movementCurveRunner.reset();
    engine::Log::Info("black zirove: state " + GetKey());
}

// The timers and the curve advance before the derived state's own code, which therefore sees frame
// 1 on its first step and can test IsFinished on a position that is already up to date.
void BlackZiroveState::OnFixedUpdate()
{
    State::OnFixedUpdate();
    ++stateTimerFrames;
    stateTimerSeconds += StepLength();
    if (movementCurveRunner) movementCurveRunner->OnFixedUpdate();
}

// Puts back everything a state may have changed: knockback, wind, damage, triggers, colliders and
// the defence box. A state can therefore switch these off on entry and leave without undoing them,
// but a setting meant to carry over must be made again by the next state.
void BlackZiroveState::OnStateExit()
{
    State::OnStateExit();
    if (Enemy* e = boss->enemy.Get()) {
        e->m_KnockbackValue = kDefaultKnockback;
        e->m_KnockbackValueOnDeath = 0.0f;
        e->SetPushableByWind(true, false);
    }
    movementCurveRunner.reset();
    frameLastExitedState = Frame();
    SetDamageDealt(1);
    SetHarmful(true);
    SetBoppable(true);
    SetHittable(true);
    SetDefenceBox(defaultSolidColliderSize, defaultSolidColliderOffset);
}

// CreateState calls this before the state machine exists, while the box still has its authored
// size. Recorded later, it could take a box resized by a move as the default.
void BlackZiroveState::RecordDefaultDefenceBox()
{
    if (const engine::BoxCollider* box = DefenceBox()) {
        defaultSolidColliderSize = box->Size();
        defaultSolidColliderOffset = box->Offset();
    }
}

void BlackZiroveState::OnHurt(Enemy::TakeHitData* hit, HurtData& hurt)
{
    BlackZiroveSharedData& s = Shared();
    // A fireball is batted back on one roll in two until the allowed run of reflections is used
    // up; after that it goes through. The count is raised before the hit is cancelled, and
    // OnTakeHit reads that rise to know that the hit-back must play.
    if (hurt.fireball) {
        if (s.NumConsecutiveFireballReflections >= s.MaxFireballReflections) {
            s.HitByFireball = true;
        } else if (engine::Random::Range(0, 2) == 0) {
            s.OnReflectFireball(Frame());
            engine::Log::Info("black zirove: bats the fireball back (" + std::to_string(s.NumConsecutiveFireballReflections) + ")");
            hurt.fireball->Reflect(BlackZiroveFireball::TARGET::PLAYER, boss->IsFacingRight());
            if (hit) hit->CancelHit();
        } else {
            s.HitByFireball = true;
        }
    }
    if (hit && hit->bopped) s.OnBopped(Frame());
}

void BlackZiroveState::SetDamageDealt(int damage)
{
    // Zero or a negative number leaves the present damage as it is; harmlessness is set through
    // SetHarmful.
    if (damage > 0 && boss->enemy) boss->enemy->m_Damage = damage;
}

void BlackZiroveState::ChangeState(const std::string& key)
{
    // Remembered across visits and not cleared on entry, so that Idle and MoveToIdle can avoid
    // choosing the same move twice running.
    lastTransitionOutOfThisState = key;
    boss->stateMachine->ChangeState(key);
}

// Starts a move by a displacement from where the boss is now and replaces any curve still running.
// The state owns the returned runner, which is gone after the next MoveOnCurve, entry or exit, so
// callers only use it to add callbacks or set the time. The "harmless" and "harmful" events let a
// curve itself say when touching him hurts.
MovementCurveRunner* BlackZiroveState::MoveOnCurve(const MovementCurve& curve, float dx, float dy)
{
    movementCurveRunner = std::make_unique<MovementCurveRunner>(boss->GetObject(), curve, dx, dy);
    movementCurveRunner->SetEventCallback("harmless", [this] { SetHarmful(false); });
    movementCurveRunner->SetEventCallback("harmful", [this] { SetHarmful(true); });
    return movementCurveRunner.get();
}

void BlackZiroveState::SetHarmful(bool harmful)
{
    if (engine::SceneObject* t = boss->attackTriggers.Get()) t->SetActive(harmful);
}
void BlackZiroveState::SetBoppable(bool boppable)
{
    if (boss->enemy) boss->enemy->m_Boppable = boppable;
}
void BlackZiroveState::SetHittable(bool hittable)
{
    if (engine::SceneObject* c = boss->solidCollider.Get()) c->SetActive(hittable);
    // The enemy's own hurtbox takes the hero's strikes too: a dash must pass through them.
    if (Enemy* e = boss->enemy.Get()) {
        if (engine::SceneObject* h = e->m_MainColliderObject) h->SetActive(hittable);
    }
}
void BlackZiroveState::SetDefenceBox(engine::Vec2 size, engine::Vec2 offset)
{
    engine::BoxCollider* box = DefenceBox();
    if (!box) return;
    box->SetSize(size);
    box->SetOffset(offset);
}
void BlackZiroveState::SetUnpushable()
{
    if (Enemy* e = boss->enemy.Get()) {
        e->SetNoKnockback(false);
        e->SetPushableByWind(false, false);
    }
}
void BlackZiroveState::SetNoKnockback()
{
    if (Enemy* e = boss->enemy.Get()) e->SetNoKnockback(false);
}
engine::BoxCollider* BlackZiroveState::DefenceBox() const
{
    engine::SceneObject* o = boss->solidCollider.Get();
    return o ? o->GetComponent<engine::BoxCollider>() : nullptr;
}

int BlackZiroveState::Frame() const { return boss->Frame(); }
float BlackZiroveState::GetFacingSign() const { return boss->IsFacingRight() ? 1.0f : -1.0f; }
void BlackZiroveState::Face(bool right) { boss->SetFacingRight(right); }
bool BlackZiroveState::IsOnRightSide() const { return X() > boss->cameraX; }
float BlackZiroveState::X() const { return Body().Position().x; }
float BlackZiroveState::Y() const { return Body().Position().y; }

float BlackZiroveState::GetWallX(engine::Vec2 dir) const
{
    // The walls lie 80 units inside the level's edges: a level from 0 to 480 has them at 80 and
    // 400. A direction of zero counts as left.
    return dir.x > 0.0f ? boss->levelLeftX + boss->levelWidth - 80.0f : boss->levelLeftX + 80.0f;
}
float BlackZiroveState::GetDistanceToWall(engine::Vec2 dir) const { return std::fabs(GetWallX(dir) - X()); }
bool BlackZiroveState::IsWithinDistOfWall(engine::Vec2 dir, float distance) const
{
    const float w = GetWallX(dir);
    const float s = dir.x > 0.0f ? 1.0f : -1.0f;
    // The signed test makes a position on or beyond the wall count as near. With the right wall at
    // 400, x 410 and a distance of 5, the plain difference of 10 would fail, and a boss who
    // overshot would not turn.
    return s * (w - X()) <= 0.0f || std::fabs(w - X()) < distance;
}
float BlackZiroveState::GetDifToPlayerRestingY() const
{
    // Without a drill the boss's own height stands in, so the result is always 16.
    const float resting = boss->ridur ? boss->ridur->GetRestingY() : Y();
    return resting + 16.0f - Y();
}

bool BlackZiroveState::IsPhase(int phase) const
{
    if (phase <= 1) return true;
    const std::optional<float> proportion = Values().PhaseProportion(phase);
    if (!proportion || !boss->enemy) return false;   // an asset without it never reaches that phase
    // The threshold is rounded up and included: 75 starting health at 0.5 gives 37.5, so the phase
    // begins at 38. OnAdvancePhase rounds the same way, so the health it sets lies within the
    // phase.
    return boss->enemy->m_Health <= std::ceil(boss->enemy->StartingHealth * *proportion);
}

engine::Rigidbody& BlackZiroveState::Body() const { return *boss->body; }
const BlackZiroveBossValues& BlackZiroveState::Values() const { return *boss->values; }
BlackZiroveSharedData& BlackZiroveState::Shared() const { return boss->sharedData; }

// ---- movement states ----

void Intro::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    const engine::Vec3 start = Shared().positionAtStartOfFight;
    const float x = start.x + (Shared().introGoingRight ? -48.0f : 48.0f);
    // Whichever is higher, so that he begins above the screen. With the camera at 0, the screen's
    // top at 135 and the fight position at 17, the choice is between 217 and 221, and 221 wins.
    const float y = std::max(start.y + 200.0f, boss->screenTop + 86.0f);
    Body().SetPosition({x, y});
    Face(Shared().introGoingRight);
    boss->PlayBodyAnim("flying_idle");
    startedCurve = false;
    shownDialogue = false;
    OnStartIntroEvent.Invoke();
}

void Intro::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    // The frame counter rises by one a step, so the equality holds once per visit and the jingle
    // plays once.
    if (stateTimerFrames == kJingleFrame) BossSound(kJingle, 0);
    // The entrance waits out its delay, then starts a single time. Without a curve he is put
    // straight on the start position, and the bobbing below begins in the same step.
    if (!startedCurve && stateTimerSeconds > Values().entranceDelaySeconds) {
        startedCurve = true;
        const engine::Vec3 start = Shared().positionAtStartOfFight;
        if (Values().entranceMovementCurve) MoveOnCurve(*Values().entranceMovementCurve, start.x - X(), start.y - Y());
        else Body().SetPosition({start.x, start.y});
    }
    if (startedCurve && (!movementCurveRunner || movementCurveRunner->IsFinished()) && !boss->bobMotion->IsBobbing()) {
        boss->bobMotion->SetBobbing(true, false);
    }
    // Intro only opens the dialogue and never leaves by itself; OnDialogueEnd changes the state.
    if (!shownDialogue && stateTimerSeconds > Values().entranceDialogueDelaySeconds) {
        shownDialogue = true;
        if (boss->bossRoomEvents) boss->bossRoomEvents->ShowDialogue();
    }
}

void Intro::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    if (SoundManager* sm = SoundManager::Instance()) sm->FadeOutSound(kJingle, true);
    boss->PlayBodyAnim("flying_idle");
    OnStopIntroEvent.Invoke();
}

void MoveToIdle::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    const engine::Vec2 ahead{GetFacingSign(), 0.0f};
    // The climb goes 64 units forward, so with less room than that ahead he turns to the middle
    // first. The sign is read again afterwards for the curve.
    if (GetDistanceToWall(ahead) < 64.0f) FaceMiddle();
    if (Values().moveToIdleMovement) {
        MoveOnCurve(*Values().moveToIdleMovement, 64.0f * GetFacingSign(), Shared().restingBossY - Y())
            ->SetEventCallback("idle", [this] { boss->PlayBodyAnim("flying_idle"); });
    }
    boss->PlayBodyAnim("flying_upwards");
    if (IsPreviousState<BlackZiroveAttackKeys::VazoviDrop>()) SetHarmful(false);   // the rise after a drop does not hurt
    BossSound(kSwoosh);
}

void MoveToIdle::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    // With no curve in the values there is no runner either, and the state moves on at its first
    // step.
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) return;
    const std::string dash = GetKey<BlackZiroveAttackKeys::MegaDashStart>();
    // The dash is offered only if the last exit from here was not a dash, so at least one visit to
    // Idle lies between two dashes started from this state.
    if (lastTransitionOutOfThisState != dash && ReadyAndRoll<BlackZiroveAttackKeys::MegaDashStart>()) {
        ChangeState(dash);
        return;
    }
    ChangeState<Idle>();
}

void Idle::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    Shared().ResetFireballState();
    // NewPass raises this to 0 for the first pass. It must run before the wall test below, which
    // uses the thresholds of the variation it picks.
    numPasses = -1;
    NewPass();
    const bool fromMoveToIdle = IsPreviousState<MoveToIdle>();
    targetDir = {GetFacingSign(), 0.0f};
    if (IsWithinDistOfWall(targetDir, curVariation.turnThreshold * 2.0f)) {
        Face(GetFacingSign() < 0.0f);
        targetDir = {GetFacingSign(), 0.0f};
    }
    const BlackZiroveBossValues& v = Values();
    // A visit longer than the minimum is followed by one of exactly the minimum. With 2 and 4 as
    // limits, a visit of 4 passes is followed by 2, and the one after that is random from 2 to 4
    // again.
    maxPasses = maxPassesLast > v.idleMinNumTurns ? v.idleMinNumTurns : engine::Random::Range(v.idleMinNumTurns, v.idleMaxNumTurns + 1);
    maxPassesLast = maxPasses;
    boss->bobMotion->SetBobbing(true, fromMoveToIdle || engine::Random::Range(0, 2) == 0);
    // Even the slow start is not zero: OnFixedUpdate reads the direction of flight from the sign
    // of the velocity and would take a standstill as flying right.
    Body().SetVelocity(targetDir * (fromMoveToIdle ? 40.0f : 0.1f));
    boss->PlayBodyAnim("flying_idle");
    endedPassLast = false;
}

void Idle::NewPass()
{
    ++numPasses;
    // Closes the move Idle left for last time for the whole visit. Meteors need both keys, because
    // Idle leaves for the approach state and not for the attack itself.
    canDoCallMeteorsThisPass = lastTransitionOutOfThisState != GetKey<BlackZiroveAttackKeys::CallMeteors>() &&
                               lastTransitionOutOfThisState != GetKey<MoveToCallMeteors>();
    canDoVazoviDropThisPass = lastTransitionOutOfThisState != GetKey<BlackZiroveAttackKeys::VazoviDrop>();
    canDoSlamThisPass = lastTransitionOutOfThisState != GetKey<BlackZiroveAttackKeys::SlamIntoRidur>();
    const auto& variations = Values().idleVariations;
    if (!variations.empty()) {
        int total = 0;
        for (const auto& s : variations) total += std::max(0, s.weight);
        // Weighted choice. With weights 3 and 1 the pick is 0 to 3: 0, 1 and 2 fall to the first,
        // while 3 is reduced to 0 and falls to the second. Negative weights count as zero, and if
        // nothing has weight the first variation stays.
        int pick = total > 0 ? engine::Random::Range(0, total) : 0;
        curVariation = variations.front();
        for (const auto& s : variations) {
            const int w = std::max(0, s.weight);
            if (pick < w) {
                curVariation = s;
                break;
            }
            pick -= w;
        }
    }
    boss->bobMotion->SetTargetFrequency(curVariation.bobFrequency);
    boss->bobMotion->SetTargetAmplitude(curVariation.bobAmplitude);
    boss->bobMotion->SetAcceleration(curVariation.bobAcceleration);
}

void Idle::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    const engine::Vec2 velocity = Body().Velocity();
    const engine::Vec2 velocityDir{velocity.x >= 0.0f ? 1.0f : -1.0f, 0.0f};
    // The pass ends at the wall he is really flying toward, whereas targetDir is where he wants to
    // go and may already have turned round.
    const bool passEnd = IsWithinDistOfWall(velocityDir, curVariation.endPassThreshold);
    // Tested before targetDir flips on the next line, so it refers to the wall ahead. On the last
    // planned pass the bobbing settles in time for the swoop's warning.
    if (IsWithinDistOfWall(targetDir, curVariation.stopBobbingThreshold) && numPasses >= maxPasses - 1) boss->bobMotion->SetBobbing(false, false);
    if (IsWithinDistOfWall(targetDir, curVariation.turnThreshold)) targetDir = {-targetDir.x, 0.0f};
    if (!IsFacingMiddle() && IsWithinDistOfWall(velocityDir, curVariation.updateFacingThreshold)) boss->PlayBodyAnim("flying_turning");
    engine::Vec2 desired = targetDir * curVariation.moveSpeed;
    // When the turn is decided before the pass has ended, he slows to 4 units a second in the old
    // direction and creeps on until the end threshold is reached. Reversing at once could leave
    // that threshold untouched and the pass uncounted.
    if (!passEnd && engine::Vec2::Dot(velocity, targetDir) < 0.0f) {
        desired = velocity.Length() < 0.00001f ? engine::Vec2{} : velocity.Normalized() * 4.0f;
    }
    const engine::Vec2 diff = desired - velocity;
    const float len = diff.Length();
    // Limits the change of velocity in one step to turnSpeed. From 40 toward -60 with a turnSpeed
    // of 5 the difference is -100 and the new velocity 35. The zero test keeps the division from
    // running with no difference.
    Body().SetVelocity(len <= curVariation.turnSpeed || len == 0.0f ? desired : velocity + diff * (curVariation.turnSpeed / len));
    // True only on the step that enters the threshold; otherwise every step spent near the wall
    // would count as another pass.
    const bool passEndedNow = passEnd && !endedPassLast;
    if (passEndedNow) {
        FaceMiddle();
        boss->PlayBodyAnim("flying_idle");
        NewPass();
    }
    endedPassLast = passEnd;
    // Getting away from a hero who keeps bouncing on him comes before all attacks, so no chance is
    // rolled in that step.
    if (Shared().ShouldEvadeBop(Frame())) {
        ChangeState<EvadeBop>();
        return;
    }
    // A move is closed for the pass only once it was ready and rolled: one that becomes ready later
    // in the pass (the drill reaching the drop's window, the meteors' cooldown running out) is taken then.
    const std::string& from = GetKey();
    auto target = [this](const std::string& key) { return dynamic_cast<BlackZiroveState*>(boss->GetStateByKey(key)); };
    auto ready = [&](const std::string& key) {
        BlackZiroveState* t = target(key);
        return t && t->ReadyForMove(from);
    };
    auto rolls = [&](const std::string& key) {
        BlackZiroveState* t = target(key);
        return t && t->RollChanceForMove(from);
    };
    const std::string meteors = GetKey<BlackZiroveAttackKeys::CallMeteors>();
    if (canDoCallMeteorsThisPass && ready(meteors)) {
        // Closed before the roll, so a failed roll holds until the next pass. Left open, it would
        // be rolled again on each step and the chance would grow to near certainty.
        canDoCallMeteorsThisPass = false;
        if (rolls(meteors)) {
            // The chance is asked of the attack, but the boss first flies to its starting place in
            // a state of its own.
            ChangeState<MoveToCallMeteors>();
            return;
        }
    }
    const std::string slam = GetKey<BlackZiroveAttackKeys::SlamIntoRidur>();
    // The slam also needs him within 100 units of the nearer wall. Until he is there its roll is
    // not used up.
    if (canDoSlamThisPass && IsWithinDistOfWall(GetDirectionToNearestWall(), 100.0f) && ready(slam)) {
        canDoSlamThisPass = false;
        if (rolls(slam)) {
            ChangeState(slam);
            return;
        }
    }
    const std::string drop = GetKey<BlackZiroveAttackKeys::VazoviDrop>();
    if (canDoVazoviDropThisPass && ready(drop)) {
        canDoVazoviDropThisPass = false;
        if (rolls(drop)) {
            ChangeState(drop);
            return;
        }
    }
    // Passes are counted as they end, so with maxPasses 2 the swoop is first considered at the
    // second wall. If it is not ready or its roll fails he flies on, and it is asked again at the
    // end of each later pass.
    if (passEndedNow && numPasses >= maxPasses) {
        auto* swoop = dynamic_cast<BlackZiroveState*>(boss->GetStateByKey(GetKey<BlackZiroveAttackKeys::Swoop>()));
        if (!swoop || (swoop->ReadyForMove(GetKey()) && swoop->RollChanceForMove(GetKey()))) ChangeState<BlackZiroveAttackKeys::SwoopTele>();
    }
}

void Idle::OnStateExit()
{
    BlackZiroveState::OnStateExit();
    // The idle flight works by velocity and the moves by curve; a velocity left on the body would
    // keep pushing him during the next state.
    Body().SetVelocity({});
    boss->bobMotion->SetBobbing(false, false);
}

void EvadeBop::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    FaceMiddle();
    if (Values().swoopMovement) {
        // Crosses to 180 units beyond the camera's centre. From 120 to its right, facing left, the
        // displacement is -(120 + 180) = -300. FaceMiddle has to come first, because the sign is
        // taken from the facing.
        MoveOnCurve(*Values().swoopMovement, GetFacingSign() * (std::fabs(X() - boss->cameraX) + 180.0f), GetDifToPlayerRestingY() + 64.0f);
    }
    // Forgets the bounces that caused this move, so that Idle does not answer them again as soon
    // as he returns.
    Shared().ResetBoppedState();
    BossSound(kSwoosh);
}

void EvadeBop::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) return;
    FaceMiddle();
    ChangeState<Idle>();
}

void MoveToWallCling::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    SetUnpushable();
    SetHarmful(false);
    // The wall at his back, as he flies there without turning round. Facing left with that wall at
    // 400, the target is 400 - 11 = 389, just inside it.
    const float behind = GetWallX({-GetFacingSign(), 0.0f});
    const float tx = behind + 11.0f * GetFacingSign();
    // Above the hero's resting height by the length of the slide, which leaves room for the way
    // down the wall.
    const float ty = (boss->ridur ? boss->ridur->GetRestingY() : Y()) + 16.0f + Values().wallClingSlideDistance;
    if (Values().moveToWallClingMovement) {
        MovementCurveRunner* r = MoveOnCurve(*Values().moveToWallClingMovement, tx - X(), ty - Y());
        r->SetEventCallback("start down", [this] { boss->PlayBodyAnim("flying_idle"); });
        // The flight is timed by the drill's hit movement, so he arrives the set delay after the
        // drill has moved. Without a drill 1.5 seconds stand in.
        r->SetTotalTime(Values().moveToWallClingLandAfterRidurDelaySeconds + (boss->ridur ? boss->ridur->GetDurationOfHitMovement() : 1.5f));
    }
    boss->PlayBodyAnim("flying_upwards");
    BossSound(kSwoosh);
}

void MoveToWallCling::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) return;
    ChangeState<BlackZiroveAttackKeys::WallCling>();
}

// The dig needs a drill whose rider holds the shield, which is thrown during that move. While it
// is still out, or with no drill, the move is not ready.
bool MoveToWallDig::ReadyForMove(std::string_view) { return boss->ridur && boss->ridur->RavadaVuzaziHasVerava(); }

void MoveToWallDig::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    SetUnpushable();
    SetHarmful(false);
    const float behind = GetWallX({-GetFacingSign(), 0.0f});
    // Unlike the cling, the target lies 10 units past the wall line at his back: facing left with
    // the wall at 400, it is 410.
    const float tx = behind - 10.0f * GetFacingSign();
    const float ty = boss->cameraY + Values().wallDigDistanceAboveScreenCentre;
    if (Values().moveToWallDigMovement) {
        MovementCurveRunner* r = MoveOnCurve(*Values().moveToWallDigMovement, tx - X(), ty - Y());
        r->SetEventCallback("start down", [this] { boss->PlayBodyAnim("flying_idle"); });
        r->SetTotalTime(Values().moveToWallDigLandAfterRidurDelaySeconds + (boss->ridur ? boss->ridur->GetDurationOfHitMovement() : 1.5f));
    }
    boss->PlayBodyAnim("flying_upwards");
    BossSound(kSwoosh);
}

void MoveToWallDig::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) return;
    ChangeState<BlackZiroveAttackKeys::WallDig>();
}

void MoveToCallMeteors::OnStateEnter()
{
    BlackZiroveState::OnStateEnter();
    // Goes to the opposite side, 100 units short of the far wall. In a level from 0 to 480,
    // starting on the right, that is 80 + 100 = 180.
    const float tx = IsOnRightSide() ? GetWallX({-1.0f, 0.0f}) + 100.0f : GetWallX({1.0f, 0.0f}) - 100.0f;
    const float dx = tx - X();
    if (Values().moveToCallMeteorsMovement) MoveOnCurve(*Values().moveToCallMeteorsMovement, dx, Shared().restingBossY - 16.0f - Y());
    boss->PlayBodyAnim("flying_idle");
    Face(dx > 0.0f);
}

void MoveToCallMeteors::OnFixedUpdate()
{
    BlackZiroveState::OnFixedUpdate();
    if (movementCurveRunner && !movementCurveRunner->IsFinished()) return;
    ChangeState<BlackZiroveAttackKeys::CallMeteors>();
}

// ---- the boss ----

int BlackZiroveBoss::Frame() const
{
    const StageController* stage = StageController::Instance();
    // The stage's timer is the clock for everything here that remembers a frame. The engine's step
    // count serves only while there is no stage.
    return stage ? stage->m_Timer : static_cast<int>(engine::Time::FixedStepCount());
}

void BlackZiroveBoss::SetFacingRight(bool right)
{
    facingRight = right;
    if (engine::SceneObject* p = picture.Get()) {
        const engine::Vec3 scale = p->LocalScale();
        // The width is taken without its sign, so setting the same side twice does not mirror him
        // back.
        p->SetLocalScale(engine::Vec2{std::fabs(scale.x) * (right ? 1.0f : -1.0f), scale.y});
    }
}

void BlackZiroveBoss::PlayBodyAnim(std::string_view anim, bool restart)
{
    const std::optional<BlackZiroveAnimation::BODY_ANIM> clip = BlackZiroveAnimation::BodyAnimNamed(anim);
    // An unknown name leaves the running animation alone. It is reported once per name, since
    // states may ask for a clip on every step.
    if (!clip) {
        static std::set<std::string, std::less<>> reported;
        if (reported.insert(std::string(anim)).second) engine::Log::Error("black zirove: \"" + std::string(anim) + "\" is no body animation; not played");
        return;
    }
    bodyAnim = std::string(anim);
    if (ziroveAnimation) ziroveAnimation->Play(*clip, restart);
}

void BlackZiroveBoss::StartShake(float x, float y, bool constant, float speed, float decreaseFactor)
{
    if (Shake* s = shake.Get()) s->StartShake(x, y, constant, speed, decreaseFactor);
}

void BlackZiroveBoss::StopShake()
{
    if (Shake* s = shake.Get()) s->StopShake();
}

void BlackZiroveBoss::ShootFireball()
{
    ++fireballsShot;
    const engine::Vec2 at = sharedData.GetAnchorPos("shoot fireball", 0.0f);
    engine::Log::Info(std::string("black zirove: fireball shot ") + (facingRight ? "right" : "left"));
    if (values) BlackZiroveFireball::Create(at, facingRight, values->fireballValues);
}

void BlackZiroveBoss::SetPowerFlashing(bool on)
{
    powerFlashing = on;
    if (powerFlash) powerFlash->SetFlashing(on);
}

void BlackZiroveBoss::SpawnMegaDashAfterImage(const MovementCurve& curve, engine::Vec2 displacement, float delaySeconds)
{
    ++afterImagesMade;
    const engine::Vec2 at = sharedData.GetAnchorPos("mega dash after image", 0.0f);
    // Hands the current flash colour to the copy; -1 is passed if there is no power flash.
    const int flashIndex = powerFlash ? powerFlash->CurrentFlashIndex() : -1;
    BlackZiroveMegaDashAfterImage::Create({at.x, at.y, 0.0f}, curve, displacement.x, displacement.y, delaySeconds, flashIndex);
}

BlackZiroveState* BlackZiroveBoss::CurrentState() const
{
    return stateMachine ? dynamic_cast<BlackZiroveState*>(stateMachine->GetCurrentState()) : nullptr;
}

// The order matters: the fight's layout reads the values chosen in GetReferences, and the states
// need the collected parts and the positions that BuildBossFight works out. Those three steps run
// once, while the hero is healed on each entry.
void BlackZiroveBoss::OnPlayerEnterRoom()
{
    GetReferences();
    BuildBossFight();
    InitStates();
    if (Player* hero = StageController::CurrentHero()) {
        // Companions the boss room put away come back, quietly: the fight is about to start.
        if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->ReenableAllFamiliars(false);
        hero->FullyHeal(true, false, true, false);
    }
}

void BlackZiroveBoss::GetReferences()
{
    if (hasGotReferences) return;
    hasGotReferences = true;
    body = GetObject().GetComponent<engine::Rigidbody>();
    enemy = GetObject().GetComponent<Enemy>();
    bossRoomEvents = GetObject().GetComponent<BossRoomEvents>();
    // Values set beforehand are kept. The motions below read them, so this must come first.
    if (!values) values = &BlackZiroveBossValues::Shipped();
    stateBuffer = std::make_unique<SlidingBuffer<std::string>>(16);
    bobMotion = std::make_unique<BobMotion>(bobPivot.Get(), values->bopAmplitude, values->bopFrequency, values->bobSettleScale, true);
    wallClingMotion = std::make_unique<WallClingMotion>(body.Get(), values);
    Enemy* e = enemy.Get();
    if (bodyRenderer) shake = bodyRenderer->GetObject().GetComponent<Shake>();
    // Made before the list is filled, so that the second body picture is tinted and flashes with
    // the others.
    MakeHitBackRenderer();
    renderers.clear();
    for (engine::SpriteRenderer* r : {bodyRenderer, bodyHitBackRenderer, wingsRenderer}) {
        if (r) renderers.push_back(r);
    }
    // His logic holds still while he bats a fireball back.
    ziroveAnimation = std::make_unique<BlackZiroveAnimation>(bodyRenderer, bodyHitBackRenderer, wingsRenderer, [this] { Pause(); },
                                                             [this] { Unpause(); });
    tinter = std::make_unique<BlackZiroveTinter>(renderers, [e] { return e && e->m_Anim && e->m_Anim->IsState(Enemy::HIT_FLASH); });
    powerFlash = std::make_unique<BlackZirovePowerFlash>(renderers, [e] { return e && e->m_Anim && e->m_Anim->IsState(Enemy::HIT_FLASH); });
    if (engine::SceneObject* parent = anchorParent.Get()) {
        // Anchors are found by the child's name; if two children share one, the later child
        // replaces the earlier.
        for (const auto& child : parent->Children()) sharedData.anchors[child->Name()] = child.get();
    }
}

void BlackZiroveBoss::MakeHitBackRenderer()
{
    // A second call changes nothing. Without a parent there is no place for a sibling, and the
    // hit-back picture is left out.
    if (!bodyRenderer || bodyHitBackRenderer) return;
    engine::SceneObject& source = bodyRenderer->GetObject();
    engine::SceneObject* parent = source.Parent();
    if (!parent) return;
    engine::SceneObject& copy = parent->CreateChild(std::string(kHitBackRendererName));
    copy.SetLayer(source.Layer());
    copy.SetPosition(source.Position());
    copy.SetLocalScale(source.LocalScale());
    copy.SetSiblingIndex(source.SiblingIndex() + 1);
    engine::SpriteRenderer& r = copy.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(bodyRenderer->GetSprite());
    r.SetColor(bodyRenderer->GetColor());
    r.SetDrawMode(bodyRenderer->DrawMode());
    r.SetSize(bodyRenderer->Size());
    r.SetFlipX(bodyRenderer->FlipX());
    r.SetFlipY(bodyRenderer->FlipY());
    r.SetSortingLayerName(bodyRenderer->SortingLayerName());
    r.SetSortingOrder(bodyRenderer->SortingOrder());
    // The copy gets a new material with the same shader instead of sharing the body's, so that
    // settings made on one do not show on the other.
    if (const engine::MaterialPtr& m = bodyRenderer->SharedMaterial()) r.SetSharedMaterial(engine::Material::Create(m->ShaderName()));
    // The power colours too, so a hit-back during the mega dash keeps them.
    if (const RecolourSprite* colours = source.GetComponent<RecolourSprite>()) {
        RecolourSprite& recolour = copy.AddComponent<RecolourSprite>();
        recolour.m_Sr = &r;
        recolour.m_SubstitutionSets = colours->m_SubstitutionSets;
        recolour.SetCurrentSubstitutionSet(-1);
        recolour.SetEnabled(false);
    }
    if (enemy) enemy->AddAdditionalSpriteRenderer(&r);
    // Hidden and with its clips switched off until a hit-back needs it; until then only the normal
    // body picture shows.
    r.SetEnabled(false);
    // It plays only the two hit-backs.
    Animated& clips = copy.AddComponent<Animated>();
    for (BlackZiroveAnimation::BODY_ANIM a : {BlackZiroveAnimation::BODY_ANIM::HIT_BACK, BlackZiroveAnimation::BODY_ANIM::WALL_HIT_BACK}) {
        const std::string key = BlackZiroveAnimation::Key(a);
        if (!engine::AnimationLibrary::Find(key)) engine::Log::Error("black zirove: animation \"" + key + "\" is missing");
        clips.AddAnimationFromLibrary(key);
    }
    clips.SetEnabled(false);
    bodyHitBackRenderer = &r;
}

void BlackZiroveBoss::BuildBossFight()
{
    // The fight is built once: a second entry of the room makes no second drill or scenery.
    if (hasBuiltFight) return;
    hasBuiltFight = true;
    sharedData.introGoingRight = false;
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (level) {
        levelLeftX = level->GetObject().Position().x;
        // The level's width is counted in tiles of 16 units. Without a level both bounds keep the
        // values they had.
        levelWidth = static_cast<float>(level->m_Width) * 16.0f;
    }
    CameraController* camera = CameraController::Instance();
    if (camera) {
        // The room's pan target (the boss, within the room's limits), reached at once.
        camera->GetTarget();
        // The target was kept within the stops of the camera's own level, which can still be the
        // room the hero came from; the camera keeps it within this room's once it takes the room.
        if (level) {
            const LevelCameraStops stops = level->CameraStops();
            engine::Vec3& target = camera->m_Target;
            // Only sides on which this level has a stop are limited, so an open side lets the
            // target pass the camera's old bound.
            if (stops.left && target.x < camera->minX) target.x = camera->minX;
            if (stops.right && target.x > camera->maxX) target.x = camera->maxX;
            if (stops.down && target.y < camera->minY) target.y = camera->minY;
            if (stops.up && target.y > camera->maxY) target.y = camera->maxY;
        }
        camera->SetCameraOnTarget();
        cameraX = camera->GetObject().Position().x;
        cameraY = camera->GetObject().Position().y;
        screenTop = camera->GetScreenTop();
        screenBottom = camera->GetScreenBottom();
    } else {
        cameraX = levelLeftX + levelWidth * 0.5f;
        cameraY = GetObject().Position().y;
        screenTop = cameraY + 135.0f;
        screenBottom = cameraY - 135.0f;
    }
    // The drill belongs 31 units below the camera's centre, but at least 99.5 above the screen's
    // bottom. With 135 units from centre to bottom the gap is 104: the drill stays and shift is
    // 4.5. With a gap of 80 the drill and the boss's resting height go up by 19.5 and shift is 0.
    // Either way the drill ends 99.5 above screenBottom + shift, the line from which lava, smoke
    // and the fall limit are placed.
    const float baseY = cameraY - 31.0f;
    const float gap = baseY - screenBottom;
    float ridurY = baseY;
    float lift = 0.0f;
    float shift = 0.0f;
    if (gap < 99.5f) {
        ridurY = screenBottom + 99.5f;
        lift = 99.5f - gap;
    } else if (gap > 99.5f) {
        shift = gap - 99.5f;
    }
    engine::SceneObject* parent = GetObject().Parent();
    if (engine::SceneObject* drill = engine::Templates::TryInstantiate(BlackZiroveRocketRidur::kTemplate, {cameraX, ridurY, 0.0f}, parent)) {
        builtObjects.emplace_back(drill);
        ridur = drill->GetComponent<BlackZiroveRocketRidur>();
        if (ridur) ridur->Init({cameraX, ridurY, 0.0f}, sharedData.introGoingRight);
    } else {
        engine::Log::Error("black zirove: template \"" + std::string(BlackZiroveRocketRidur::kTemplate) + "\" is missing; the fight runs without the drill");
    }
    const engine::Vec3 at = GetObject().Position();
    const float side = sharedData.introGoingRight ? -1.0f : 1.0f;
    // Keeps his distance from the centre but may swap the side: placed 100 units left with the
    // intro going left, he starts 100 units right.
    sharedData.positionAtStartOfFight = {cameraX + std::fabs(at.x - cameraX) * side, ridurY + 48.0f, at.z};
    sharedData.restingBossY = cameraY + values->distanceFromScreenCentre + lift;
    // The hero stands on the drill's platform (with a lift the platform is above baseY; until the
    // entrance cut-in carries him there he is put on it directly).
    if (Player* hero = StageController::CurrentHero()) hero->GetObject().SetPosition(engine::Vec3{cameraX, std::max(baseY, ridurY) + 16.0f, 0.0f});
    // Records each object in builtObjects and lets the fight go on without a missing piece, so
    // every use of the result has to allow for null.
    auto make = [this, parent](std::string_view name, engine::Vec3 where) -> engine::SceneObject* {
        engine::SceneObject* o = engine::Templates::TryInstantiate(name, where, parent);
        if (o) builtObjects.emplace_back(o);
        else engine::Log::Error("black zirove: template \"" + std::string(name) + "\" is missing");
        return o;
    };
    if (engine::SceneObject* cut = make(BlackZiroveDelvarEntrance::kTemplate, {cameraX, ridurY, 0.0f})) {
        // Comes after the drill, because the cut-in needs the platform it will be attached to.
        if (auto* entrance = cut->GetComponent<BlackZiroveDelvarEntrance>()) {
            entrance->Init(StageController::CurrentHero(), {cameraX, ridurY, 0.0f}, sharedData.introGoingRight,
                           ridur ? ridur->GetPlatformObjectParent() : nullptr, screenTop);
        }
    }
    make("black_zirove_filter", {cameraX, cameraY - 311.0f + shift, 0.0f});
    make("black_zirove_smoke", {cameraX, screenBottom + shift, 0.0f});
    const float lavaY = screenBottom + 16.0f + shift;
    // The tile sits in a container whose name marks it as boss lava: a higher throw and the zirovemare's embers.
    engine::SceneObject& lava = (parent ? *parent : GetObject()).CreateChild("black_zirove_boss_lava_container");
    lava.SetPosition(engine::Vec3{levelLeftX + levelWidth * 0.5f, lavaY, 0.0f});
    builtObjects.emplace_back(&lava);
    if (!engine::Templates::TryInstantiate("black_zirove_boss_lava_tile", lava.Position(), &lava)) {
        engine::Log::Error("black zirove: template \"black_zirove_boss_lava_tile\" is missing");
    }
    // The level is told the height of the lava's container, so it follows shift too.
    if (stage && stage->m_CurrentLevel) stage->m_CurrentLevel->m_BlackZiroveLavaY = lavaY;
    if (engine::SceneObject* o = make(BlackZirovePlayerDeathManager::kTemplate, {cameraX, screenBottom + shift, 0.0f})) {
        if (auto* deaths = o->GetComponent<BlackZirovePlayerDeathManager>()) {
            deaths->Init(StageController::CurrentHero(), level, screenBottom + shift);
        }
    }
    if (engine::SceneObject* o = make(BlackZiroveBackground::kTemplate, {cameraX, cameraY, 0.0f})) background = o->GetComponent<BlackZiroveBackground>();
    engine::SceneObject& embers = (parent ? *parent : GetObject()).CreateChild(std::string(BlackZiroveZirovemareEmberParticleSpawner::kObjectName));
    builtObjects.emplace_back(&embers);
    embers.SetPosition(engine::Vec3{cameraX, screenTop, 0.0f});
    auto& spawner = embers.AddComponent<BlackZiroveZirovemareEmberParticleSpawner>();
    // The background has to exist by now, as the embers are initialised with it.
    if (!spawner.IsInitialised()) spawner.Init(background.Get());
    // His stage takes the nightmare filter's own look.
    ZirovemareFilter::Initialise(true);
    const bool hisRoom = level && level->m_IsBlackZiroveBossLevel;
    engine::Log::Info("black zirove: fight built, drill at x " + std::to_string(static_cast<int>(cameraX)) + " y " +
                      std::to_string(static_cast<int>(ridurY)) + ", lava at y " +
                      std::to_string(static_cast<int>(lavaY)) + (hisRoom ? ", in his own room" : ", in a room not marked as his"));
}

template <class T>
std::shared_ptr<T> BlackZiroveBoss::CreateState()
{
    auto state = std::make_shared<T>();
    // Set before anything else, because the calls that follow reach the colliders and shared data
    // through the boss.
    state->boss = this;
    state->RecordDefaultDefenceBox();
    state->OnInitialise();
    state->SubscribeToEvents();
    states.push_back(state);
    return state;
}

// Registers each state under its own key. Idle looks its targets up by these keys and treats one
// it cannot find as not ready, so a new state has to be added here to be chosen.
void BlackZiroveBoss::InitStates()
{
    if (hasinitStates) return;
    hasinitStates = true;
    StateMachine::StateMap map;
    auto add = [&map](const std::shared_ptr<BlackZiroveState>& s) { map.emplace_back(s->GetKey(), s); };
    add(CreateState<Intro>());
    add(CreateState<MoveToIdle>());
    add(CreateState<Idle>());
    add(CreateState<SwoopTele>());
    add(CreateState<Swoop>());
    add(CreateState<SwoopAndShoot>());
    add(CreateState<VazoviDrop>());
    add(CreateState<FlyUpForAnotherDrop>());
    add(CreateState<FlyingFireball>());
    add(CreateState<SlamIntoRidur>());
    add(CreateState<MoveToWallCling>());
    add(CreateState<WallCling>());
    add(CreateState<MegaDashStart>());
    add(CreateState<MegaDash>());
    add(CreateState<MegaDashShootFireball>());
    add(CreateState<MegaDashEnd>());
    add(CreateState<MoveToWallDig>());
    add(CreateState<WallDig>());
    add(CreateState<MoveToCallMeteors>());
    add(CreateState<CallMeteors>());
    add(CreateState<EvadeBop>());
    stateMachine = std::make_unique<StateMachine>(map, BlackZiroveState::GetKey<Intro>());
}

// Ends the intro: the drill and the room are told before the machine leaves Intro, whose exit
// fades the jingle and announces that the intro has stopped.
void BlackZiroveBoss::OnDialogueEnd()
{
    if (ridur) ridur->OnBossIntroEnded();
    if (BossRoomEvents* room = bossRoomEvents.Get()) {
        room->OnBossIntroEnded(enemy.Get());
        room->OnBossIntroStopOverridingPauseInput();
    }
    if (stateMachine) stateMachine->ChangeState(BlackZiroveState::GetKey<MoveToIdle>());
}

void BlackZiroveBoss::OnPhysicsUpdate()
{
    // Nothing moves before the room has been entered, as the machine and motions do not exist
    // until then.
    if (!hasGotReferences || !hasinitStates) return;
    if (sharedData.shouldPlayWallClingParticles) PlayWallClingParticles();
    // A pause holds his decisions, bobbing and wall motion, while tint, power flash and the hit
    // centre carry on.
    if (!IsPaused()) {
        stateMachine->OnFixedUpdate();
        bobMotion->OnFixedUpdate();
        wallClingMotion->OnFixedUpdate();
    }
    tinter->OnFixedUpdate();
    powerFlash->OnFixedUpdate();
    // Hit effects and aim follow the bobbing body, a little below its picture's centre.
    Enemy* e = enemy.Get();
    const engine::SpriteRenderer* look = renderers.empty() ? nullptr : renderers.front();
    if (e && look) {
        const engine::Vec2 at = look->GetObject().Position2D();
        const engine::Vec2 self = GetObject().Position2D();
        // The offset is measured from the body. With the picture at y 60 and the body at 50 it is
        // 60 - 13 - 50 = -3.
        e->m_CenterOffset = {at.x - self.x, at.y - kCentreBelowBody - self.y};
    }
}

void BlackZiroveBoss::PlayWallClingParticles()
{
    const int frame = Frame();
    const CameraController* camera = CameraController::Instance();
    const float middle = camera ? camera->GetObject().Position().x : cameraX;
    if (frame % kWallClingSparkEvery == 0) {
        // Sparks and debris share the anchor but scatter over different radii, 4 and 7 units. On
        // frames divisible by 80 both appear.
        const engine::Vec2 at = sharedData.GetAnchorPos(std::string(kWallClingAnchor), 4.0f);
        ObjectPool::CreateIfPooled(kWallClingSpark, 0, {at.x, at.y, 0.0f}, nullptr, GetObject().Position().x > middle);
    }
    if (frame % kWallClingDebrisEvery == 0) {
        const engine::Vec2 at = sharedData.GetAnchorPos(std::string(kWallClingAnchor), 7.0f);
        engine::SceneObject* o = ObjectPool::CreateIfPooled(kWallClingDebris, 0, {at.x, at.y, 0.0f});
        if (WarningDebris* bit = o ? o->GetComponent<WarningDebris>() : nullptr) {
            bit->AlwaysSpawnDust = true;
            bit->SetFallRate(3.0f);
        }
    }
}

void BlackZiroveBoss::OnTakeHit(Enemy::TakeHitData* hit)
{
    BlackZiroveState::HurtData hurt;
    // The state may bat the fireball back inside OnHurt; comparing the count from before with the
    // one after is how that is noticed here. A hit cancelled for another reason leaves the
    // animation as it is.
    const int reflectionsBefore = sharedData.NumConsecutiveFireballReflections;
    if (hit && hit->doDamage) hurt.fireball = BlackZiroveFireball::Of(&hit->doDamage->GetObject());
    if (BlackZiroveState* s = CurrentState()) s->OnHurt(hit, hurt);
    if (!ziroveAnimation) return;
    // A fireball batted back plays the hit-back; a hit that lands ends one still showing.
    if (sharedData.NumConsecutiveFireballReflections > reflectionsBefore) ziroveAnimation->HitBack();
    else if (!hit || !hit->canceled) ziroveAnimation->SetInHitBackState(false);
}

void BlackZiroveBoss::OnDie()
{
    // Sent first, so that the check of the background below sees what the listeners have done.
    OnDefeatedEvent.Invoke();
    if (background && background->IsStopped()) engine::Log::Info("black zirove: defeated; the shaft's scroll stops");
    if (ridur) ridur->OnBossDefeated();
}

void BlackZiroveBoss::OnAdvancePhase()
{
    Enemy* e = enemy.Get();
    if (!e || !values) return;
    // Takes the first threshold below the present health, which relies on the proportions running
    // from high to low. With 1000 starting health, proportions 0.7 and 0.3 and 650 left, 700 is
    // passed over and health becomes 300. Below the last threshold nothing changes.
    for (float proportion : values->phaseHealthProportions) {
        const float threshold = std::ceil(proportion * e->StartingHealth);
        if (threshold < e->m_Health) {
            e->m_Health = threshold;
            if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateBossHealthBar(static_cast<int>(threshold));
            return;
        }
    }
}

void BlackZiroveBoss::Pause()
{
    // Only the first of several overlapping pauses stores the velocity; a later one would store
    // the zero set here, and he would stand still after the last Unpause.
    if (!pauseRequests.IsRequested() && body) {
        pausedVelocityStore = body->Velocity();
        body->SetVelocity({});
    }
    pauseRequests.Request();
}

void BlackZiroveBoss::Unpause()
{
    // A call without a matching Pause is ignored, so it cannot overwrite the velocity with an old
    // one.
    if (!pauseRequests.IsRequested()) return;
    pauseRequests.Unrequest();
    if (!pauseRequests.IsRequested() && body) body->SetVelocity(pausedVelocityStore);
}

void BlackZiroveBoss::OnDisable()
{
    for (const auto& s : states) s->UnsubscribeToEvents();
}

// ---- the hero's entrance ----

void BlackZiroveDelvarEntrance::Init(Player* hero, engine::Vec3 ridur, bool right, engine::SceneObject* parent, float screenTop)
{
    player = hero;
    ridurPos = ridur;
    goingRight = right;
    ridurParent = parent;
    // Hides the hero before the cut-in figure is placed. HoldPlayer then puts him at that figure,
    // and only after that are the companions snapped, so they gather at the new place.
    SetPlayerActive(false);
    startPos = {ridur.x + (right ? -160.0f : 160.0f), std::max(ridur.y + 200.0f, screenTop + 38.0f), 0.0f};
    GetObject().SetPosition(startPos);
    HoldPlayer();
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(player)) familiars->SnapAllFamiliars();
    spriteRenderer = GetObject().GetComponent<engine::SpriteRenderer>();
    animated = GetObject().GetComponent<Animated>();
    if (spriteRenderer) spriteRenderer->SetFlipX(!goingRight);
    // With no animation component there is no get-up clip to wait for, and Step releases the hero
    // after a short delay instead.
    if (!animated) return;
    animated->SetAnimFrameDelegate(kGetUpClip, kGetUpFirstSoundFrame, [] { SoundManager::Play(kGetUpSound, 0.65f, false, 0, false, 0.7f); });
    animated->SetAnimFrameDelegate(kGetUpClip, kGetUpSecondSoundFrame, [] { SoundManager::Play(kGetUpSound, 0.65f, false, 0, false, 1.0f); });
    const engine::Handle<BlackZiroveDelvarEntrance> self(this);
    // The end of the clip is what gives the hero back. The handle keeps the callback from touching
    // a cut-in that has already been destroyed.
    animated->SetEndOfAnimDelegate(kGetUpClip, [self] {
        if (BlackZiroveDelvarEntrance* cut = self.Get()) cut->SetPlayerActive(true);
    });
    animated->PlayAnimation(kFlyClip);
}

void BlackZiroveDelvarEntrance::HoldPlayer()
{
    if (!player || released) return;
    const engine::Vec3 at = GetObject().Position();
    player->GetObject().SetPosition(engine::Vec3{at.x, at.y + 16.0f, 0.0f});
    // Picture and physics body are moved together, and the velocity is cleared, so no fall builds
    // up while he is carried.
    if (engine::Rigidbody* body = player->Body()) {
        body->SetPosition({at.x, at.y + 16.0f});
        body->SetVelocity({});
    }
    player->Flip(goingRight);
}

void BlackZiroveDelvarEntrance::SetPlayerActive(bool active)
{
    if (!player || released) return;
    PlayerInput* input = player->Input();
    if (!active) {
        // The cut-in draws him until he gets up; his boomerang, state and mobile gear stay as they are.
        player->ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
        if (input) input->DisableInput(std::string(kInputLock), true, true);
        player->GetObject().SetActive(false);
        return;
    }
    // Releases the same named lock that was set when he was hidden; other locks on his input are
    // not lifted by it.
    if (input) input->EnableInput(kInputLock);
    player->GetObject().SetActive(true);
    player->Flip(!goingRight);
    // Final: from here on HoldPlayer, Step and a second release do nothing, so the hero is no
    // longer pulled to the cut-in before it disappears.
    released = true;
    engine::Log::Info("black zirove: the hero gets up on the drill");
    engine::Destroy(&GetObject());
}

void BlackZiroveDelvarEntrance::ReadShippedValues()
{
    // Loaded once for the whole program run and reported once if missing; later cut-ins copy the
    // kept result. A missing file leaves the built-in values untouched.
    static const std::optional<engine::Value> shipped = engine::Assets::LoadJson(kValuesAddress);
    static const bool reported = [] {
        if (!shipped) engine::Log::Error("black zirove: cut-in values \"" + std::string(kValuesAddress) + "\" are missing; a straight landing stands in");
        return true;
    }();
    (void)reported;
    if (!shipped) return;
    startMovementDelay = (*shipped)["startMovementDelay"].AsFloat(startMovementDelay);
    static const std::optional<MovementCurve> curve =
        BlackZiroveCurves::Read((*shipped)["movementCurve"], kValuesAddress, "movementCurve", {"impact 1", "impact 2"});
    movementCurve = curve;
}

void BlackZiroveDelvarEntrance::Step()
{
    if (released) return;
    const float before = timerSeconds;
    timerSeconds += StepLength();
    // True only on the step in which the timer crosses the delay, so the runner is built once and
    // takes its start from the figure's place at that moment.
    if (!landed && movementCurve && before <= startMovementDelay && timerSeconds > startMovementDelay) {
        const engine::Vec3 at = GetObject().Position();
        runner = std::make_unique<MovementCurveRunner>(GetObject(), *movementCurve, engine::Vec2{at.x, at.y}, engine::Vec2{ridurPos.x, ridurPos.y});
        runner->SetEventCallback("impact 1", [this] { OnImpactOne(); });
        runner->SetEventCallback("impact 2", [this] { OnImpactTwo(); });
    }
    if (runner) {
        runner->OnFixedUpdate();
        if (runner->IsFinished()) {
            runner.reset();
            Land();
        }
    } else if (!landed && !movementCurve && timerSeconds > startMovementDelay) {
        // No authored curve: down onto the drill, fast at first, easing into the landing.
        const float p = engine::math::Clamp01((timerSeconds - startMovementDelay) / movementSeconds);
        // Quick at first and slow at the end: halfway through the time, p 0.5, three quarters of
        // the way are done.
        const float ease = 1.0f - (1.0f - p) * (1.0f - p);
        GetObject().SetPosition(startPos + (ridurPos - startPos) * ease);
        if (p >= 1.0f) Land();
    }
    // After the movement, so that the hidden hero is at the figure's new place and not one step
    // behind.
    HoldPlayer();
    // With its clip he gets up when "get up" ends; without it after a short wait.
    const bool hasGetUp = animated && animated->HasAnimation(kGetUpClip);
    if (landed && !hasGetUp && timerSeconds > landedSeconds + getUpSeconds) SetPlayerActive(true);
}

void BlackZiroveDelvarEntrance::Land()
{
    landed = true;
    landedSeconds = timerSeconds;
    // Attached at the platform's own origin, the figure rides along when the drill moves. Without
    // a platform it stays where it came down.
    if (engine::SceneObject* parent = ridurParent.Get()) {
        GetObject().SetParent(parent, false);
        GetObject().SetLocalPosition(engine::Vec3{});
    }
    if (animated && animated->HasAnimation(kGetUpClip)) animated->PlayAnimation(kGetUpClip, true);
}

void BlackZiroveDelvarEntrance::OnImpactOne()
{
    engine::Log::Info("black zirove: the hero's cut-in hits the deck (impact 1)");
    SoundManager::Play(kImpactSound, 0.7f, false, 8, false, 1.1f);
    if (animated) animated->PlayAnimation(kImpactOneClip, true);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 5.0f, 1.3f, 0.82f, 1.0f, false, true);
    Puffs(3);
}

void BlackZiroveDelvarEntrance::OnImpactTwo()
{
    engine::Log::Info("black zirove: the hero's cut-in settles on the deck (impact 2)");
    SoundManager::Play(kImpactSound, 0.7f, false, 8, false, 0.9f);
    if (animated) animated->PlayAnimation(kImpactTwoClip, true);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(6.0f, 10.0f, 1.3f, 0.82f, 1.0f, false, true);
    Puffs(2);
}

void BlackZiroveDelvarEntrance::Puffs(int count)
{
    ObjectPool* pool = ObjectPool::Instance();
    // The dust is decoration: without a pool the landing simply goes on.
    if (!pool) return;
    const engine::Vec3 at = GetObject().Position();
    for (int i = 0; i < count; ++i) {
        const float dx = engine::Random::Range(-16.0f, 16.0f);
        const float dy = engine::Random::Range(-4.0f, 4.0f);
        pool->Create(kDustPuff, 0, {at.x + dx, at.y + dy, at.z});
    }
}
