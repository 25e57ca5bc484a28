/*
 * Runs the mushroom boss's fight as a state machine on its animator's states. PhysicsUpdate
 * advances it once per fixed step, while callbacks tied to animation frames in OnStart throw the
 * hats, start the spores and enter the hurt state. The usual round is hopping after the hero,
 * sinking in TeleportIn, coming up elsewhere through TeleportOut, then an attack drawn by
 * DecideNextMove, which leads back to following or to another sinking. The hat's colliders run
 * through all of it: with them on, a bop bounces the hero off; with them off, it hurts the boss.
 */
#include "bosses/mushroom/MushroomBoss.hpp"

#include <cmath>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/mushroom/MushroomBossHats.hpp"
#include "bosses/mushroom/MushroomBossSpores.hpp"
#include "bosses/mushroom/MushroomBossWave.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Projectile.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/StageMusic.hpp"
#include "stage/links/StageLinks.hpp"
#include "story/feats/FeatsManager.hpp"
#include "terrain/TileGrid.hpp"

namespace R = MushroomBossRules;

namespace {

// Timers held in seconds, such as m_Delay, go down by this; m_FollowTimer and m_FlipTimer count
// whole steps instead.
float BossStepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// Room-local positions to 8-unit cells, with y running down from 0: x 100 gives column 12 and y
// -100 gives row 12.
int BossCellX(float x) { return static_cast<int>(x) / 8; }
int BossCellY(float y) { return static_cast<int>(-y) / 8; }

// Squared, so limits must be squared too, as in 96 * 96.
float BossSqDist(engine::Vec3 a, engine::Vec3 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// For decoration only: when the pool hands out nothing, the effect is dropped without a word. The
// velocity is written only on request, so a plain puff keeps whatever its body has.
void BossPooled(std::string_view name, engine::Vec3 at, engine::Vec2 velocity = {}, bool withVelocity = false)
{
    engine::SceneObject* o = ObjectPool::CreateIfPooled(name, 0, at);
    if (!o || !withVelocity) return;
    if (auto* body = o->GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
}

} // namespace

void MushroomBoss::OnAwake()
{
    // The room's entry switches the boss on: it waits unseen until the hero comes in.
    m_Initalized = false;
    GetObject().SetActive(false);
}

// Ties parts of the moves to clip frames, so they keep time with the picture. The callbacks hold
// this object's address, and changing a clip's frame count or name here shifts or silences its
// move.
void MushroomBoss::OnStart()
{
    if (!m_Anim) return;
    m_Anim->SetAnimFrameDelegate("angry", 14, [] { SoundManager::Play("mk_angry", 0.6f, false, 8, false, 1.5f); });
    // Early in the sinking the sprite goes onto the "Solid" layer at order -1 and depth 2.
    // RestoreSorting takes this back.
    m_Anim->SetAnimFrameDelegate("teleport in", 1, [this] {
        if (m_SpriteRenderer) {
            m_SpriteRenderer->SetSortingOrder(-1);
            m_SpriteRenderer->SetSortingLayerName("Solid");
        }
        if (m_SpriteObject) {
            engine::Vec3 p = m_SpriteObject->LocalPosition();
            m_SpriteObject->SetLocalPosition({p.x, p.y, 2.0f});
        }
    });
    m_Anim->SetEndOfAnimDelegate("teleport out", [this] { DestroyBouncer(); });
    // m_HatThrown keeps a repeated callback from throwing a second hat in the same attack.
    m_Anim->SetEndOfAnimDelegate("oddjob spin", [this] {
        if (!m_HatThrown) ThrowBoomerangHat();
    });
    m_Anim->SetAnimFrameDelegate("diagonal throw", 9, [this] {
        if (!m_HatThrown) ThrowDiagonalHat();
    });
    m_Anim->SetAnimFrameDelegate("hurt", 0, [this] { EnterHurt(); });
    m_Anim->SetAnimFrameDelegate("hurt no hat", 0, [this] { EnterHurt(); });
    // The hat is back from this frame on: hits play the clip with the hat again, and bops bounce
    // again.
    m_Anim->SetAnimFrameDelegate("regrow2", 2, [this] {
        if (m_Enemy) m_Enemy->m_HurtAnimName = std::string(ANIM_HURT);
        SetHatColliders(true);
    });
    // Starts the rain of spores only; PhysicsUpdate counts both timers down and drops a spore each
    // time the 0.75 second gap runs out.
    m_Anim->SetAnimFrameDelegate("spore attack", 5, [this] {
        m_SporesSpawning = true;
        m_SporeActiveTime = m_SporeLengthTime;
        m_SporeTimeGap = 0.75f;
        SoundManager::Play("mk_spore_throw", 1.0f);
    });
}

void MushroomBoss::Init()
{
    m_Initalized = true;
    if (Player* hero = StageController::CurrentHero()) hero->SetAdjustPosForBossRoomState();
    m_jumpAltinator = false;
    // -1 stands for no waypoint used yet.
    m_WayPointIndex = -1;
    SetHatColliders(true);
    Flip(false);
    Play("idle");
    m_FollowTimer = 0;
    m_Delay = 1.0f;
    // The sorting is saved here, before the first sinking changes it, because RestoreSorting has
    // no other source for it.
    if (m_SpriteRenderer) {
        m_SortingOrder = m_SpriteRenderer->SortingOrder();
        m_SortingLayerName = m_SpriteRenderer->SortingLayerName();
    }
    m_LastDecision = 0;
}

Level* MushroomBoss::CurrentLevel() const
{
    // The boss's own room, also while the hero has dug out of it.
    if (m_Enemy && m_Enemy->m_Level) return m_Enemy->m_Level;
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

std::string MushroomBoss::CurrentAnimation() const { return m_Anim ? m_Anim->GetCurrentAnimation() : std::string(); }
int MushroomBoss::Frame() const { return m_Anim ? m_Anim->GetCurrentFrame() : 0; }

bool MushroomBoss::Grounded() const { return m_GroundDetection && m_GroundDetection->m_Grounded; }

// Without restart a clip that already plays is left alone, so calling this on every step does not
// hold it on its first frame.
void MushroomBoss::Play(std::string_view clip, bool restart)
{
    if (!m_Anim) return;
    if (restart || CurrentAnimation() != clip) m_Anim->PlayAnimation(clip, true);
}

// Collider, attack trigger and the enemy's bop rule change together. Switching one of them alone
// would let a bop on the hat hurt the boss, or a bare head bounce the hero.
void MushroomBoss::SetHatColliders(bool on)
{
    if (m_HatCollider) m_HatCollider->SetEnabled(on);
    if (m_HatAttackTrigger) m_HatAttackTrigger->SetEnabled(on);
    if (m_Enemy) m_Enemy->m_GetsHurtWhenBopped = !on;
}

bool MushroomBoss::HatCollidersOn() const { return m_HatCollider && m_HatCollider->IsEnabled(); }

// The triggers' tag and the enemy's harmless flag say the same thing in two places, so both are
// set here.
void MushroomBoss::SetDamaging(bool damaging)
{
    for (engine::SceneObject* trigger : m_AttackTriggers) {
        if (trigger) trigger->SetTag(damaging ? "kill player" : "Untagged");
    }
    if (m_Enemy) m_Enemy->m_Harmless = !damaging;
}

void MushroomBoss::SetVelocity(engine::Vec2 v)
{
    if (m_Body) m_Body->SetVelocity(v);
}
void MushroomBoss::SetHorizontalVelocity(float vx) { SetVelocity({vx, Velocity().y}); }
engine::Vec2 MushroomBoss::Velocity() const { return m_Body ? m_Body->Velocity() : engine::Vec2{}; }
void MushroomBoss::SetKinematic(bool kinematic)
{
    if (!m_Body || m_Body->IsKinematic() == kinematic) return;
    m_Body->SetKinematic(kinematic);
    // Back to falling, the body takes its weight and its gravity afresh.
    if (!kinematic) m_Body->SetGravityScale(m_Body->GravityScale());
}

void MushroomBoss::SetKnockbackValue(float value)
{
    if (m_Enemy) m_Enemy->m_KnockbackValue = value;
}

bool MushroomBoss::FacingRight() const { return m_Enemy ? m_Enemy->m_GoingRight : true; }

void MushroomBoss::Flip(bool right)
{
    if (m_Enemy) m_Enemy->Flip(right);
}

// Either hero counts. Without a stage the answer is true, so FaceHero leaves the boss as it
// stands.
bool MushroomBoss::IsHeroInFront() const
{
    StageController* stage = StageController::Instance();
    if (!stage) return true;
    const float x = GetObject().Position().x;
    for (Player* hero : {stage->m_Player, stage->m_Player2}) {
        if (!hero) continue;
        const float hx = hero->GetObject().Position().x;
        if (FacingRight() ? hx > x : hx < x) return true;
    }
    return false;
}

// Turns at most once in kFlipSteps counted steps, which stops the boss from jittering when a hero
// crosses over it. Callers that need the turn at once first set m_FlipTimer past the limit.
void MushroomBoss::FaceHero()
{
    if (IsHeroInFront() || m_FlipTimer <= kFlipSteps) return;
    m_FlipTimer = 0;
    Flip(!FacingRight());
}

// The kinematic flag is kept for OnReactivate, but the speed is not: a boss stopped in mid-air
// resumes from rest.
void MushroomBoss::OnDeactivate()
{
    if (!m_Body) return;
    m_SaveKinematic = m_Body->IsKinematic();
    m_Body->SetKinematic(true);
    m_Body->SetVelocity({});
}

void MushroomBoss::OnReactivate()
{
    if (m_Body) m_Body->SetKinematic(m_SaveKinematic);
}

void MushroomBoss::PlayBossMusic() { StageMusic::Output().PlayMusic({"mushroom_boss"}, 1.0f, true); }

void MushroomBoss::OnDialogueEnd()
{
    // PhysicsUpdate does nothing until this flag is down, so the fight cannot start during the
    // talk.
    m_Intro = false;
    if (m_Anim) m_Anim->SetState(R::ANGRY);
    Play("angry", true);
}

// The early returns form a priority: overlong hurt, waiting for ground, a hurt clip, then a
// running delay. Only past all of them do the follow and flip timers count and the state get its
// turn. The ground is sensed first because nearly every later branch asks for it.
void MushroomBoss::PhysicsUpdate()
{
    if (m_Intro || !m_Anim) return;
    const float dt = BossStepLength();
    if (m_GroundDetection) m_GroundDetection->UpdateGrounded();
    std::string anim = CurrentAnimation();
    const bool hurtPlays = anim.find("hurt") != std::string::npos;
    // A way out when a hurt clip lasts too long, for instance while the boss waits for ground.
    // Each wait and flag is cleared, so the boss follows again as a falling body.
    if (hurtPlays && m_Anim->AnimationTimer() > kHurtLimitSteps) {
        Play("idle");
        StartFollow();
        m_Delay = 0.0f;
        m_HatThrown = false;
        m_WaitingForOnGround = false;
        m_WaitingForGroundCount = 0;
        SetKinematic(false);
        return;
    }
    // Stands above the waits and the delay, so spores keep raining while the boss sinks, pauses or
    // makes another move.
    if (m_SporesSpawning) {
        m_SporeActiveTime -= dt;
        if (m_SporeActiveTime <= 0.0f) m_SporesSpawning = false;
        m_SporeTimeGap -= dt;
        if (m_SporeTimeGap < 0.0f) {
            m_SporeTimeGap = 0.75f;
            AddRandomSpore();
        }
    }
    // SpecialAttack4 put the sinking off because the boss was in the air; it is asked again on
    // each step until it goes through.
    if (m_WaitingForOnGround) {
        SpecialAttack4(true);
        return;
    }
    if (hurtPlays) {
        DefensiveMove();
        return;
    }
    if (m_Delay > 0.0f) {
        m_Delay -= dt;
        // Keeps the boss from sliding through a pause; in the air it keeps its speed.
        if (Grounded()) SetVelocity({});
        return;
    }
    ++m_FollowTimer;
    ++m_FlipTimer;

    const int state = m_Anim->GetCurrentUniqueState();
    anim = CurrentAnimation();
    const int frame = Frame();
    bool skipState = false;
    if (state == R::ANGRY) {
        if (frame == 31) {
            Player* hero = StageController::CurrentHero();
            PlayerInput* input = hero ? hero->Input() : nullptr;
            // Frame 31 reports the end of the intro only while the hero's input is still disabled.
            // skipState then leaves the change to following for a later step.
            if (input && input->DisabledInput() && m_BossRoomEvents) {
                m_BossRoomEvents->OnBossIntroEnded(m_Enemy);
                m_BossRoomEvents->OnBossIntroStopOverridingPauseInput();
                skipState = true;
            }
        }
        if (!skipState && anim == "idle") StartFollow();
    } else if (state == R::TELEPORT && anim == "teleport in") {
        if ((frame == 1 || frame == 2) && CellUnderHasDirt(GetObject().LocalPosition())) {
            const engine::Vec3 p = GetObject().Position();
            BossPooled("dirt particle", {p.x + engine::Random::Range(-24.0f, 24.0f), p.y, p.z},
                   {engine::Random::Range(-160.0f, 160.0f), engine::Random::Range(80.0f, 180.0f)}, true);
        }
        SetVelocity({});
        // The move to the new place waits for the sinking clip to finish, so the jump across the
        // room is not seen.
        if (m_Anim->HasFinished()) TeleportOut();
    } else if (state == R::TELEPORT && m_Anim->IsEnabled()) {
        if (anim == "teleport out") {
            // From frame 4 on, a hero standing too near can send the boss straight down again. The
            // low chance of 25 favours the furthest waypoint.
            if (frame >= 4 && ShouldTeleportAgainAwayFromPlayer()) {
                DestroyWarning();
                DestroyBouncer();
                TeleportIn(25.0f);
            } else {
                // A frame can last several steps, so the bouncer is made only when there is none.
                if (frame == 2 && !m_TeleportBouncer) m_TeleportBouncer = Spawn(TeleportBouncerPrefab, GetObject().LocalPosition());
                SetVelocity({});
                if (frame == 1) DestroyWarning();
                // The boss has no colliders from TeleportOut until this frame; its hat comes back
                // with them.
                if (frame == 3) {
                    if (m_Colliders) m_Colliders->SetActive(true);
                    SetHatColliders(true);
                }
                if (frame == 8) RestoreSorting();
            }
        } else if (anim == "teleport hop" || anim == "teleport hop fall") {
            Hop();
        } else if (anim == "idle") {
            // Up and idle: the next attack is drawn here, unless a near hero makes the boss sink
            // again.
            DecideNextMove(ShouldTeleportAgainAwayFromPlayer());
        }
    } else if (state == R::TELEPORT) {
        // The animator is still held, so the pause set by TeleportOut has just run out. The boss
        // turns to the hero regardless of the flip limit, then the clip starts from its beginning.
        if (!IsHeroInFront()) {
            m_FlipTimer = kFlipSteps + 1;
            FaceHero();
        }
        m_Anim->SetEnabled(true);
        Play("teleport out", true);
    } else if (state == R::FOLLOW && m_Anim->IsState(R::JUMP)) {
        Jump(64.0f);
    }

    // After the state part.
    if (m_TeleportBouncer && CurrentAnimation() != "teleport out") DestroyBouncer();
    // While the bouncer stands, the boss does no damage and the hat's collider object is off.
    // Sinking is left out because TeleportIn has already made the boss harmless.
    if (CurrentAnimation() != "teleport in") SetDamaging(!m_TeleportBouncer);
    if (m_HatCollider) m_HatCollider->GetObject().SetActive(!m_TeleportBouncer);
    // Read again, since the part above may have changed both the state and the clip.
    const int now = m_Anim->GetCurrentUniqueState();
    anim = CurrentAnimation();
    if (Grounded()) {
        if (!(m_Body && m_Body->IsKinematic()) && !m_Anim->IsState(R::JUMP)) SetHorizontalVelocity(0.0f);
        if (now == R::FOLLOW && !m_Anim->IsState(R::JUMP)) {
            // A whole number from 0 to 100. FollowEnds weighs it against the steps spent following
            // to choose between a new move and one more hop.
            const int draw = static_cast<int>(std::nearbyint(engine::Random::Value() * 100.0f));
            if (R::FollowEnds(m_FollowTimer, m_FollowTimeLimit, draw)) {
                SetHorizontalVelocity(0.0f);
                DecideNextMove(false);
            } else {
                FaceHero();
                m_Anim->SetState(R::JUMP, true);
                SetHatColliders(true);
                Jump(80.0f);
            }
        } else if (now == R::SPECIAL_ATTACK_1) {
            if (anim == "wave attack") {
                if (frame == 5) SoundManager::Play("mk_wave_attack", 1.0f);
                // This frame can last several steps, but the 1.5 second delay set inside makes the
                // following ones return early, so the wave starts once while the clip runs on.
                if (frame == 7) StartWaveAttack();
                if (frame > 13) StartFollow();
            } else if (anim == "idle") {
                StartFollow();
            }
        } else if (now == R::SPECIAL_ATTACK_2) {
            if (anim == "oddjob spin" && m_FollowTimer % 4 == 0) {
                const engine::Vec3 p = GetObject().Position();
                BossPooled("mk sparkle", {p.x + engine::Random::Range(-32.0f, 32.0f), p.y + engine::Random::Range(0.0f, 32.0f), p.z});
            } else if (anim == "regrow1" && !m_OddJobHat) {
                // The boomerang hat no longer exists although the boss is waiting for it, so it
                // counts as returned.
                OddJobHatReturned();
            } else if (anim == "diagonal throw" && frame == 2) {
                SoundManager::Play("mk_pop_hat", 1.0f);
            } else if (anim == "idle") {
                StartFollow();
                // Cleared only after the attack has fallen back to idle, so the throw callbacks
                // stay blocked until then.
                m_HatThrown = false;
            }
        } else if (now == R::TELEPORT && anim == "hurt") {
            Play("idle");
        } else if (now == R::SPECIAL_ATTACK_3 && m_HasJumped && Velocity().y <= 0.0f && anim != "jump1" &&
                   anim != "spore attack") {
            // The boss has landed after its spore throw. From this state DecideNextMove makes it
            // sink.
            m_HasJumped = false;
            Play("idle");
            DecideNextMove(false);
        }
    } else if (now == R::SPECIAL_ATTACK_3) {
        if (anim == "jump1") {
            JumpToThrow();
        } else if (anim == "fall1" && m_Body && m_Body->IsKinematic()) {
            // The spore throw left the body hanging kinematic; the falling clip is the sign to let
            // it drop.
            SetKinematic(false);
        }
    }
}

// Empties the hurt clip's name and the knockback for the time of following; DecideNextMove sets
// both again before the next move.
void MushroomBoss::StartFollow()
{
    if (m_Anim) m_Anim->SetState(R::FOLLOW);
    SetHatColliders(true);
    m_FollowTimer = 0;
    if (m_Enemy) m_Enemy->m_HurtAnimName.clear();
    SetKnockbackValue(0.0f);
}

// Two puffs, each with its own range of x offsets from the boss; the height varies by a few units
// for both.
void MushroomBoss::DustPair(float ax0, float ax1, float bx0, float bx1)
{
    const engine::Vec3 p = GetObject().Position();
    BossPooled("dust puff small", {p.x + engine::Random::Range(ax0, ax1), p.y + engine::Random::Range(-4.0f, 5.0f), p.z});
    BossPooled("dust puff small", {p.x + engine::Random::Range(bx0, bx1), p.y + engine::Random::Range(-4.0f, 5.0f), p.z});
}

// Called on every step of a hop: the first call takes off, later ones choose the falling clip,
// keep the speed up and notice the landing. m_HasJumped tells these phases apart.
void MushroomBoss::Jump(float forwardSpeed)
{
    const float dir = FacingRight() ? 1.0f : -1.0f;
    const bool hurt = CurrentAnimation().find("hurt") != std::string::npos;
    if (!m_HasJumped && Grounded()) {
        // Cleared by hand, because the sensor is not asked again until the next step and the boss
        // would seem to have landed at once.
        if (m_GroundDetection) m_GroundDetection->m_Grounded = false;
        SetVelocity({forwardSpeed * dir, m_JumpForce.y});
        Play(m_jumpAltinator ? "jump1" : "jump2", true);
        m_HasJumped = true;
        DustPair(5.0f, 14.0f, -14.0f, -5.0f);
        SoundManager::Play("mk_jump1", 0.8f, false, 8, false, m_jumpAltinator ? 0.9f : 1.1f);
        return;
    }
    if (!m_HasJumped) return;
    if (Velocity().y <= 0.0f) {
        const std::string anim = CurrentAnimation();
        if (anim != "fall1" && anim != "fall2") {
            Play(m_jumpAltinator ? "fall1" : "fall2", true);
            // Switched once per hop, as the falling clip starts, so jump1 with fall1 takes turns
            // with jump2 and fall2.
            m_jumpAltinator = !m_jumpAltinator;
        }
        if (Grounded()) {
            if (FacingRight()) DustPair(5.0f, 14.0f, 0.0f, 10.0f);
            else DustPair(-14.0f, -5.0f, -10.0f, 0.0f);
            m_HasJumped = false;
            if (m_Anim && m_Anim->GetCurrentUniqueState() != R::JUMP) m_Anim->StopState(R::JUMP);
            if (m_Anim) m_Anim->SetState(R::FOLLOW);
            return;
        }
    }
    // A hop leaves at 80 and is later called with 64, so one that something has slowed below 64 is
    // pushed on at 64. A hurt boss is not pushed.
    if (!hurt && std::fabs(Velocity().x) < 64.0f) SetHorizontalVelocity(forwardSpeed * dir);
}

// The current state decides: after following or the spore jump the boss sinks, and after coming up
// it draws an attack. Other states get no move unless the teleport is forced.
void MushroomBoss::DecideNextMove(bool forceTeleport)
{
    m_HatThrown = false;
    if (m_Enemy) m_Enemy->m_HurtAnimName = std::string(ANIM_HURT);
    SetKnockbackValue(0.3f);
    const engine::Vec3 p = GetObject().LocalPosition();
    // Tested 12 units to either side of the middle, so dirt under one foot is enough.
    m_OnDirt = CellUnderHasDirt({p.x - 12.0f, p.y, p.z}) || CellUnderHasDirt({p.x + 12.0f, p.y, p.z});
    const int state = m_Anim ? m_Anim->GetCurrentUniqueState() : 0;
    if (forceTeleport) {
        // A full counter makes SpecialAttack4 skip its wait for the ground.
        m_WaitingForGroundCount = kGroundWaitSteps;
        SpecialAttack4(false);
        return;
    }
    if (state == R::FOLLOW || state == R::SPECIAL_ATTACK_3) {
        SpecialAttack4(true);
        return;
    }
    if (state != R::TELEPORT) return;
    const float v = engine::Random::Value();
    const float health = m_Enemy ? m_Enemy->m_Health : 0.0f;
    const float start = m_Enemy ? m_Enemy->StartingHealth : 0.0f;
    // The draw, the health table, the ground and the last move all go into the choice, and the
    // result is kept as the last move for next time. A result that is none of the three attacks
    // ends in following.
    const int move = R::ChooseMove(v, R::LowHealthTable(health, start, m_SporesSpawning), m_OnDirt, m_LastDecision);
    m_LastDecision = move;
    engine::Log::Debug("mushroom boss: move " + std::to_string(move) + " (draw " + std::to_string(v) + ")");
    switch (move) {
    case R::SPECIAL_ATTACK_1: SpecialAttack1(); break;
    case R::SPECIAL_ATTACK_2: SpecialAttack2(false); break;
    case R::SPECIAL_ATTACK_3: SpecialAttack3(); break;
    default:
        Play("idle");
        StartFollow();
        break;
    }
}

void MushroomBoss::SpecialAttack1()
{
    SetHatColliders(true);
    Play("wave attack", true);
    if (m_Anim) m_Anim->SetState(R::SPECIAL_ATTACK_1);
    SetHorizontalVelocity(0.0f);
    // The wave itself comes later, when PhysicsUpdate sees frame 7; the old path is dropped now.
    m_WaveDatas.clear();
}

void MushroomBoss::SpecialAttack2(bool forceBoomerang)
{
    if (m_Anim) m_Anim->SetState(R::SPECIAL_ATTACK_2);
    if (m_Enemy) m_Enemy->m_HurtAnimName.clear();
    bool level = forceBoomerang;
    if (!level) {
        StageController* stage = StageController::Instance();
        // Measured from 16 above the root. With the boss at y -200 the line is at -184, so a hero
        // between -216 and -152 gets the level throw, and one outside that band the diagonal one.
        const float y = GetObject().Position().y + 16.0f;
        for (Player* hero : {stage ? stage->m_Player : nullptr, stage ? stage->m_Player2 : nullptr}) {
            if (hero && std::fabs(hero->GetObject().Position().y - y) < 32.0f) level = true;
        }
    }
    Play(level ? "oddjob spin" : "diagonal throw", true);
}

void MushroomBoss::SpecialAttack3()
{
    m_FlipTimer = kFlipSteps + 1;
    FaceHero();
    SetHatColliders(true);
    if (m_Anim) m_Anim->SetState(R::SPECIAL_ATTACK_3);
    Play("jump1", true);
    // Has to be false, or JumpToThrow would skip the take-off and go straight to its second half.
    m_HasJumped = false;
    JumpToThrow();
}

void MushroomBoss::JumpToThrow()
{
    if (!m_HasJumped && Grounded()) {
        if (m_GroundDetection) m_GroundDetection->m_Grounded = false;
        SetVelocity({0.0f, m_JumpForce.y});
        m_HasJumped = true;
        DustPair(5.0f, 14.0f, -14.0f, -5.0f);
        SoundManager::Play("mk_jump1", 0.8f);
        return;
    }
    // At the top of the jump the body turns kinematic, so the boss hangs in the air for the one
    // second delay while the spores fly.
    if (m_HasJumped && Velocity().y <= 0.0f) {
        Play("spore attack", true);
        SetVelocity({});
        SetKinematic(true);
        ThrowSpores();
        m_Delay = 1.0f;
    }
}

// Spreads 14 targets evenly over the span, 32 units above its top, beginning at the side behind
// the boss. With a view width of 210 the span is 420 and the targets lie 30 apart. The third value
// passed to Init grows from 0.30 to 0.43 along the row.
void MushroomBoss::ThrowSpores()
{
    const StageLinks::CameraView view = StageLinks::View();
    CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : GetObject().Position();
    const float left = c.x - view.width, right = c.x + view.width, top = c.y + view.height;
    const bool facingRight = FacingRight();
    Level* level = CurrentLevel();
    for (int i = 0; i < 14; ++i) {
        const float step = static_cast<float>(i) * (right - left) / 14.0f;
        const engine::Vec3 target{facingRight ? left + step : right - step, top + 32.0f, 0.0f};
        engine::SceneObject* toss = engine::Templates::TryInstantiate(SporeTossPrefab, GetObject().Position(),
                                                                      level ? level->GetObjectPtr() : nullptr);
        if (!toss) return;
        if (auto* spore = toss->GetComponent<MushroomBossSporeToss>()) {
            const engine::Vec3 start = toss->LocalPosition();
            // The toss is a child of the room, so its start is room-local; the target has to be in
            // the same space.
            const engine::Vec3 localTarget = level ? target - level->GetObject().Position() : target;
            spore->Init(start, localTarget, 0.3f + 0.01f * static_cast<float>(i), this);
        }
    }
}

void MushroomBoss::AddRandomSpore()
{
    const StageLinks::CameraView view = StageLinks::View();
    CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : GetObject().Position();
    const float left = c.x - view.width, right = c.x + view.width;
    Level* level = CurrentLevel();
    const float y = level ? level->GetObject().Position().y : GetObject().Position().y + 200.0f;
    // Rounds the draw to 0 or 1 and maps it to -1 or 1: 0.3 gives -1 and 0.7 gives 1.
    const float dir = std::nearbyint(engine::Random::Value()) * 2.0f - 1.0f;
    // Keeps the spore at least 16 units inside both ends of the span.
    const float x = left + 16.0f + (right - left - 32.0f) * engine::Random::Value();
    engine::SceneObject* object = engine::Templates::TryInstantiate(SporePF, {x, y, 0.0f});
    if (!object) return;
    if (auto* spore = object->GetComponent<MushroomZiroveSpore>()) {
        spore->m_MushroomZirove = &GetObject();
        spore->dir = static_cast<int>(dir);
        spore->m_Delay = 0.0f;
    }
}

// The gate before every sinking: it ends a running hop, makes sure there is ground below, and only
// then calls TeleportIn. While it waits, PhysicsUpdate calls it again.
void MushroomBoss::SpecialAttack4(bool reTeleport)
{
    if (m_Anim) {
        m_Anim->StopState(R::JUMP);
        m_Anim->SetState(R::TELEPORT);
    }
    m_HasJumped = false;
    m_Delay = 0.0f;
    m_FollowTimer = 0;
    m_GroundMiddleDetect = false;
    if (m_GroundDetection && m_GroundDetection->m_GroundPoints.size() >= 2) {
        if (engine::World* world = engine::World::Current()) {
            // A second look below the ground point at index 1, for when the sensor itself reports
            // no ground. The size test above guards the index.
            const engine::Vec2 point = GetObject().Position2D() + m_GroundDetection->m_GroundPoints[1];
            m_GroundMiddleDetect =
                engine::Physics::Of(*world).OverlapCircle(point, 1.0f, engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer)) != nullptr;
        }
    }
    // The wait is limited to kGroundWaitSteps, after which the boss sinks even from the air.
    if (!Grounded() && !m_GroundMiddleDetect && m_WaitingForGroundCount < kGroundWaitSteps) {
        m_WaitingForOnGround = true;
        ++m_WaitingForGroundCount;
        return;
    }
    m_WaitingForOnGround = false;
    m_WaitingForGroundCount = 0;
    const float health = m_Enemy ? m_Enemy->m_Health : 0.0f;
    const float start = m_Enemy ? m_Enemy->StartingHealth : 0.0f;
    // A second sinking away from the hero is allowed in 80 of 100 cases, once the boss has lost
    // more than 1 health and the caller permits it.
    m_CanTeleportAgainAwayFromPlayer = health < start - 1.0f && reTeleport && engine::Random::Range(0.0f, 100.0f) < 80.0f;
    TeleportIn(75.0f);
}

// Chooses where to come up and starts the sinking clip; the boss itself moves later, in
// TeleportOut. randomChance is the percentage for a random waypoint over the furthest one: 75 for
// a usual sinking, 25 when fleeing a near hero.
void MushroomBoss::TeleportIn(float randomChance)
{
    Level* level = CurrentLevel();
    std::vector<engine::Vec3> points;
    if (level) {
        for (const Level::WayPoint& w : level->m_WayPoints) points.push_back(w.position);
    }
    if (points.size() < 2) {
        // Nowhere to come up: the boss keeps hopping after the hero instead.
        if (!m_TeleportLogged) {
            engine::Log::Error("mushroom boss: the room has " + std::to_string(points.size()) +
                               " waypoints, fewer than two; the boss never teleports");
            m_TeleportLogged = true;
        }
        Play("idle");
        StartFollow();
        return;
    }
    SetVelocity({});
    m_TeleportTo = {};
    const engine::Vec3 boss = GetObject().LocalPosition();
    bool found = false;
    // In 33 of 100 cases the boss aims for a waypoint within 32 units of a hero. If several fit,
    // the last one found wins.
    if (engine::Random::Range(0.0f, 100.0f) < 33.0f) {
        StageController* stage = StageController::Instance();
        for (const engine::Vec3& p : points) {
            for (Player* hero : {stage ? stage->m_Player : nullptr, stage ? stage->m_Player2 : nullptr}) {
                if (!hero) continue;
                const engine::Vec3 h = level ? hero->GetObject().Position() - level->GetObject().Position() : hero->GetObject().Position();
                if (BossSqDist(p, h) < 32.0f * 32.0f) {
                    m_TeleportTo = p;
                    found = true;
                }
            }
        }
        // Coming up beside the hero is the point here, so the right to flee at once is taken away.
        if (found) m_CanTeleportAgainAwayFromPlayer = false;
    }
    if (!found) {
        m_WayPointSelection = engine::Random::Range(0.0f, 100.0f) < randomChance ? WayPointSelectionType::RANDOM
                                                                                  : WayPointSelectionType::FURTHEST;
        std::optional<int> index;
        if (m_WayPointSelection == WayPointSelectionType::FURTHEST) {
            // The last waypoint goes in along with the least distance, so that the pick can take
            // both into account.
            index = R::FurthestWaypoint(points, boss, m_WayPointIndex, m_MinTeleportDist);
            // None beyond the least distance: a random one rather than the level's corner.
            if (!index) m_WayPointSelection = WayPointSelectionType::RANDOM;
        }
        if (!index) index = R::RandomWaypoint(points, boss, m_WayPointIndex, m_MinTeleportDist, engine::Random::Value());
        m_WayPointIndex = *index;
        m_TeleportTo = points[*index];
    }
    // Onto the surface below the point.
    m_TeleportTo.y += 16.0f;
    const TileGrid* grid = level ? level->m_TileGrid : nullptr;
    const int gridHeight = grid ? grid->Height() : 0;
    const std::optional<int> row =
        R::SurfaceRow(BossCellX(m_TeleportTo.x), BossCellY(m_TeleportTo.y), gridHeight, [this](int x, int y) { return GroundAtCell(x, y); });
    if (row) {
        // Row 20 has its top edge at y -160, which is where the boss's root has to stand.
        m_TeleportTo.y = -8.0f * static_cast<float>(*row);
    } else {
        engine::Log::Warning("mushroom boss: no ground below the waypoint at x " + std::to_string(m_TeleportTo.x) +
                             "; it comes up where it sank");
        m_TeleportTo = boss;
    }
    engine::Log::Debug("mushroom boss: sinks, comes up at x " + std::to_string(m_TeleportTo.x) + " y " + std::to_string(m_TeleportTo.y));
    Play("teleport in", true);
    if (m_Anim) m_Anim->SetState(R::TELEPORT);
    SetKinematic(true);
    SetHatColliders(false);
    // A sinking boss must not be thrown into a hurt or bopped clip, as that would break off the
    // teleport. TeleportOut gives back the clip names and the wind.
    if (m_Enemy) {
        m_Enemy->m_IsAttackableByFamiliars = false;
        m_Enemy->m_HurtAnimName.clear();
        m_Enemy->m_BoppedAnimName.clear();
        m_Enemy->SetPushableByWind(false, false);
    }
    const engine::Vec3 world = GetObject().Position();
    // Onto the nearest 8-unit line: y -163 becomes -160.
    GetObject().SetPosition(engine::Vec3{world.x, std::nearbyint(world.y / 8.0f) * 8.0f, world.z});
    SetDamaging(false);
    SetKnockbackValue(0.0f);
}

// Moves the unseen boss and holds it: the clip is started and the animator disabled at once, while
// the warning shows the place. When the pause in m_Delay has run out, PhysicsUpdate enables the
// animator again.
void MushroomBoss::TeleportOut()
{
    if (m_Anim) {
        m_Anim->PlayAnimation("teleport out", true);
        m_Anim->SetEnabled(false);
    }
    if (m_Colliders) m_Colliders->SetActive(false);
    GetObject().SetLocalPosition(m_TeleportTo);
    // The body is moved along with the object, so physics does not go on from the old place.
    if (m_Body) m_Body->SetPosition(GetObject().Position2D());
    m_TeleportWarning = Spawn(TeleportWarningPrefab, m_TeleportTo);
    m_Delay = m_TeleportPause;
    SoundManager::Play("mk_teleport", 1.0f);
    SetDamaging(true);
    if (m_Enemy) {
        m_Enemy->m_HurtAnimName = std::string(ANIM_HURT);
        m_Enemy->m_BoppedAnimName = std::string(ANIM_BOPPED);
        m_Enemy->SetPushableByWind(true, false);
    }
    SetKnockbackValue(0.3f);
}

// Not a plain question: a true answer uses up the permission, so each sinking leads to at most one
// escape. It needs a hero closer than 96 units.
bool MushroomBoss::ShouldTeleportAgainAwayFromPlayer()
{
    if (!m_CanTeleportAgainAwayFromPlayer) return false;
    StageController* stage = StageController::Instance();
    if (!stage) return false;
    float nearest = -1.0f;
    for (Player* hero : {stage->m_Player, stage->m_Player2}) {
        if (!hero) continue;
        const float d = BossSqDist(hero->GetObject().Position(), GetObject().Position());
        if (nearest < 0.0f || d < nearest) nearest = d;
    }
    if (nearest < 0.0f || !(nearest < 96.0f * 96.0f)) return false;
    m_CanTeleportAgainAwayFromPlayer = false;
    return true;
}

// A small jump on the spot in three phases: take off, wait while rising, then fall and land. A
// boss that starts it in the air gets no push and simply falls.
void MushroomBoss::Hop()
{
    if (!m_HasJumped) {
        if (Grounded()) {
            SetKinematic(false);
            if (m_GroundDetection) m_GroundDetection->m_Grounded = false;
            SetVelocity({0.0f, 300.0f});
            m_HasJumped = true;
            if (CellUnderHasDirt(GetObject().LocalPosition())) {
                const engine::Vec3 p = GetObject().Position();
                // Drawn once, so all five bits burst from the same point with different speeds.
                const float dx = engine::Random::Range(-16.0f, 16.0f);
                for (int i = 0; i < 5; ++i) {
                    BossPooled("dirt particle", {p.x + dx, p.y, p.z},
                           {engine::Random::Range(-80.0f, 80.0f), engine::Random::Range(120.0f, 270.0f)}, true);
                }
            }
            SoundManager::Play("mk_jump1", 0.8f);
        } else {
            m_HasJumped = true;
        }
        return;
    }
    if (Velocity().y > 0.0f) return;
    SetKinematic(false);
    if (CurrentAnimation() == "teleport hop") Play("teleport hop fall");
    if (!Grounded()) return;
    DustPair(5.0f, 14.0f, -14.0f, -5.0f);
    m_HasJumped = false;
    if (m_Colliders) m_Colliders->SetActive(true);
    SetHatColliders(true);
    if (m_Enemy) m_Enemy->m_IsAttackableByFamiliars = true;
    // The state is still TELEPORT, so the idle clip lets PhysicsUpdate draw the next attack.
    Play("idle");
}

// A hit can come while the body hangs kinematic or its colliders are off, so both are undone here,
// and the pause is cut short.
void MushroomBoss::EnterHurt()
{
    if (m_Anim) m_Anim->SetState(R::HURT);
    if (m_Colliders) m_Colliders->SetActive(true);
    SetKinematic(false);
    m_Delay = 0.0f;
    SetVelocity({});
}

void MushroomBoss::DefensiveMove()
{
    // A hit in the pause after coming up finds the animator held: the hurt clip's first frame never
    // fires, and the boss would be left hanging kinematic and hidden.
    if (m_Anim && !m_Anim->IsEnabled()) m_Anim->SetEnabled(true);
    if (m_Anim && m_Anim->GetCurrentUniqueState() != R::HURT) EnterHurt();
    DestroyWarning();
    m_HatThrown = false;
    // Read before the branches below start another clip; it tells whether the hat was on when the
    // hit landed.
    const bool withHat = CurrentAnimation() == ANIM_HURT;
    if (m_Enemy) m_Enemy->m_HurtAnimName = std::string(ANIM_HURT);
    // In the air or without its hat the boss sinks. Otherwise half the hits make it sink, a
    // quarter bring a boomerang throw and a quarter more hopping; right after a hat attack the
    // throw is left out and hopping takes its share.
    if (!Grounded() || engine::Random::Range(0.0f, 100.0f) >= 50.0f || !withHat) {
        if (m_Anim) m_Anim->SetState(R::FOLLOW);   // the teleport asks where it comes from
        SpecialAttack4(true);
        return;
    }
    if (m_LastDecision != R::SPECIAL_ATTACK_2 && engine::Random::Range(0.0f, 100.0f) < 50.0f) {
        SpecialAttack2(true);
        return;
    }
    Play("idle");
    StartFollow();
    // Half of the follow time counts as spent, so the next move comes sooner after a hit.
    m_FollowTimer = m_FollowTimeLimit / 2;
}

void MushroomBoss::TakeHit(Enemy::TakeHitData* hit)
{
    if (!hit) return;
    Player* hero = StageController::CurrentHero();
    if (hero && EnemyLinks::Hero().IsDead(*hero)) return;
    // Hits during the sinking have no effect here, so the teleport runs to its end.
    if (m_Anim && m_Anim->GetCurrentUniqueState() == R::TELEPORT && CurrentAnimation() == "teleport in") return;
    // A hit can interrupt the coming up before frame 8, where the sorting would be restored.
    RestoreSorting();
    if (hit->projectile && hit->projectile->GetObject().Name().find(kFriendlyHatName) != std::string::npos) {
        hit->projectile->BreakObject();
        // The feat is for finishing the boss with its own kind of hat: with 3 health left, a hit
        // of 3 gives 0 and counts.
        if (m_Enemy && m_Enemy->m_Health - hit->damage <= 0.0f) {
            FeatsManager::Instance().UnlockFeat(FeatsManager::FEAT_ID::MUSHROOMZIROVE, true);
        }
    }
    if (!hit->bopped) return;
    if (HatCollidersOn()) {
        if (Player* bopper = hit->player) {
            // A kinematic hero would not follow the bounce speed, so the state that holds the body
            // is ended first. The sideways speed is kept.
            if (bopper->Body() && bopper->Body()->IsKinematic()) bopper->ResetStates(true, false, false, true, true, false, false, false, nullptr, true);
            if (auto* body = bopper->Body()) body->SetVelocity({body->Velocity().x, R::kBounceSpeed});
        }
        BounceEffects();
    } else {
        SoundManager::Play("mk_bopped", 1.0f);
    }
}

// Gathers the facts and leaves the verdict to BouncesOnHat. True is returned only after the hero
// has really been bounced.
bool MushroomBoss::TestForPlayerBounceWithoutBopCollider(Player& hero)
{
    R::BounceFacts facts;
    facts.heroDead = EnemyLinks::Hero().IsDead(hero);
    facts.heroGrounded = hero.IsGrounded();
    // Steps in the air count only in the AIR state; in another state the hero reports 0.
    facts.airSteps = hero.IsState(Player::AIR) ? hero.StateTimer(Player::AIR) : 0;
    facts.hatOn = HatCollidersOn();
    facts.heightAbove = hero.GetObject().Position().y - GetObject().Position().y;
    facts.across = hero.GetObject().Position().x - GetObject().Position().x;
    if (!R::BouncesOnHat(facts)) return false;
    // A hero in the bubble frog has to leave it in its own way, so the general reset is only the
    // alternative.
    if (hero.GetCurrentAnimation().find("bubble frog") != std::string::npos) {
        hero.JumpOutOfBubbleFrog(false, true, true);
    } else if (hero.Body() && hero.Body()->IsKinematic()) {
        hero.ResetStates(true, false, false, true, true, false, false, false, nullptr, true);
    }
    if (auto* body = hero.Body()) body->SetVelocity({body->Velocity().x, R::kBounceSpeed});
    hero.SetState(Player::BOP, true);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 2.0f, 1.3f, 0.82f);
    BounceEffects();
    return true;
}

void MushroomBoss::BounceEffects() { SoundManager::Play("mushroom_bounce", 0.3f); }

void MushroomBoss::ThrowBoomerangHat()
{
    m_HatThrown = true;
    const float side = FacingRight() ? 1.0f : -1.0f;
    const engine::Vec3 p = GetObject().LocalPosition();
    engine::SceneObject* hat = Spawn(MushroomOddJobHatPrefab, {p.x + 8.0f * side, p.y + 16.0f, p.z});
    // Kept so that PhysicsUpdate can notice when the hat is gone.
    m_OddJobHat = hat;
    if (auto* oddJob = hat ? hat->GetComponent<MushroomBossOddJobProjectile>() : nullptr) {
        const bool right = oddJob->FireAcross(GetObject());
        // FireAcross decides the side, and the boss turns to match its own throw.
        if (right != FacingRight()) Flip(right);
    }
    SoundManager::Play("mk_throw", 0.7f);
    // Bare-headed from here on: a bop hurts, and hits play the clip without the hat, until the hat
    // has grown back.
    SetHatColliders(false);
    if (m_Enemy) m_Enemy->m_HurtAnimName = std::string(ANIM_HURT_NO_HAT);
}

void MushroomBoss::ThrowDiagonalHat()
{
    m_HatThrown = true;
    const float side = FacingRight() ? 1.0f : -1.0f;
    const engine::Vec3 p = GetObject().LocalPosition();
    engine::SceneObject* hat = Spawn(MushroomHatPrefab, {p.x + 24.0f * side, p.y + 40.0f, p.z});
    // The hat may be missing or lack the component. The boss still counts as having thrown and
    // stands bare-headed.
    if (auto* diagonal = hat ? hat->GetComponent<MushroomBossProjectile>() : nullptr) {
        diagonal->m_MushroomZirove = &GetObject();
        diagonal->FireDiagonal(static_cast<int>(side));
    }
    SetHatColliders(false);
    if (m_Enemy) m_Enemy->m_HurtAnimName = std::string(ANIM_HURT_NO_HAT);
}

void MushroomBoss::OddJobHatReturned()
{
    // Counts only while the boss waits in regrow1, so a later call does not restart the growing.
    if (CurrentAnimation() == "regrow1") {
        Play("regrow2", true);
        if (m_Enemy) m_Enemy->m_HurtAnimName = std::string(ANIM_HURT_NO_HAT);
    }
}

// The object may already be gone, so the handle is asked first and then cleared either way.
void MushroomBoss::DestroyWarning()
{
    if (engine::SceneObject* o = m_TeleportWarning.Get()) engine::Destroy(o);
    m_TeleportWarning = {};
}

void MushroomBoss::DestroyBouncer()
{
    if (engine::SceneObject* o = m_TeleportBouncer.Get()) engine::Destroy(o);
    m_TeleportBouncer = {};
}

void MushroomBoss::RestoreSorting()
{
    if (m_SpriteRenderer) {
        m_SpriteRenderer->SetSortingOrder(m_SortingOrder);
        m_SpriteRenderer->SetSortingLayerName(m_SortingLayerName);
    }
    if (m_SpriteObject) {
        const engine::Vec3 p = m_SpriteObject->LocalPosition();
        m_SpriteObject->SetLocalPosition({p.x, p.y, 0.0f});
    }
}

bool MushroomBoss::CellUnderHasDirt(engine::Vec3 localPos) const
{
    const Level* level = CurrentLevel();
    const TileGrid* grid = level ? level->m_TileGrid : nullptr;
    if (!grid) return false;
    // Looks one row below the one the position falls in: y -160 lies in row 20, so row 21 is
    // tested.
    return grid->GetDiggableTile(BossCellX(localPos.x), BossCellY(localPos.y) + 1, false) != nullptr;
}

// Walls, generic tiles and dirt all count as ground to come up on.
bool MushroomBoss::GroundAtCell(int x, int y) const
{
    const Level* level = CurrentLevel();
    const TileGrid* grid = level ? level->m_TileGrid : nullptr;
    if (!grid) return false;
    return grid->GetAutoTileWithinLevel(x, y) || grid->GetGenericTile(x, y) || grid->GetDiggableTile(x, y, false);
}

// Takes 16-unit blocks and tests the upper left of their four cells. Unlike GroundAtCell it leaves
// dirt out, so the wave's path does not treat dirt as solid.
bool MushroomBoss::GetSolidTile(int bx, int by) const
{
    const Level* level = CurrentLevel();
    const TileGrid* grid = level ? level->m_TileGrid : nullptr;
    if (!grid) return false;
    return grid->GetAutoTileWithinLevel(2 * bx, 2 * by) || grid->GetGenericTile(2 * bx, 2 * by);
}

// Made as a child of the room and placed afterwards, so positions are room-local. The result can
// be null, and callers have to test it.
engine::SceneObject* MushroomBoss::Spawn(const std::string& name, engine::Vec3 localPos)
{
    Level* level = CurrentLevel();
    engine::SceneObject* object = engine::Templates::TryInstantiate(name, {}, level ? level->GetObjectPtr() : nullptr);
    if (object) object->SetLocalPosition(localPos);
    return object;
}

void MushroomBoss::StartWaveAttack()
{
    m_Delay = 1.5f;
    Level* level = CurrentLevel();
    if (!level) return;
    const int facing = FacingRight() ? 1 : -1;
    // The root stands on the floor line: the boss's block is the one its feet are in, just above.
    const engine::Vec3 p = GetObject().LocalPosition();
    // The 4 units keep the feet out of the floor's block: at y -160 it gives 156 / 16 = block 9,
    // where 160 would give 10. On dirt the wave starts one block ahead.
    const Int2 start{static_cast<int>(p.x) / 16 + (m_OnDirt ? facing : 0), static_cast<int>(-(p.y + 4.0f)) / 16};
    m_WaveDatas = R::WavePath(start, facing, level->m_Width, level->m_Height, m_WaveDistance,
                              [this](int bx, int by) { return GetSolidTile(bx, by); });
    engine::Log::Debug("mushroom boss: wave of " + std::to_string(m_WaveDatas.size()) + " from block " + std::to_string(start.x) +
                       "," + std::to_string(start.y));
    // Without a path there is no first block to read.
    if (m_WaveDatas.empty()) return;
    const Int2 first = m_WaveDatas.front().coords;
    // The head sits at its block's lower left corner, the followers at the middle of theirs: for
    // block (5, 9) that is (80, -160) against (88, -152).
    engine::SceneObject* head = Spawn(MushroomWaveTrailAnimPrefab,
                                      {16.0f * static_cast<float>(first.x), -16.0f * static_cast<float>(first.y) - 16.0f, 3.0f});
    if (MushWaveAnim* anim = head ? head->GetComponent<MushWaveAnim>() : nullptr) {
        anim->waveFrameSpeed = m_WaveSpeed;
        if (facing < 0) head->SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    }
    const int count = static_cast<int>(m_WaveDatas.size());
    // Begins at 1 because the head has taken the first block.
    for (int i = 1; i < count; ++i) {
        const WaveData& d = m_WaveDatas[i];
        const engine::Vec3 at{16.0f * static_cast<float>(d.coords.x) + 8.0f, -16.0f * static_cast<float>(d.coords.y) - 8.0f, 4.0f};
        engine::SceneObject* object = Spawn(WaveSinglePrefab, at);
        if (MushroomBossWave* wave = object ? object->GetComponent<MushroomBossWave>() : nullptr) {
            // Each block's start value is m_WaveSpeed higher than the one before, so the wave runs
            // outwards. With a speed of 3, block 2 gets 10. The flags mark the last block and the
            // odd ones.
            wave->Init(i * m_WaveSpeed + 4, m_WaveLifetime, d.rot, d.dir, head, i == count - 1, i % 2 == 1, i);
        }
    }
}
