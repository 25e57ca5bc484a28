/*
 * Drives the walking half of a two-bug boss as a set of coroutines over the move table in m_Cycle.
 * After the dialogue the intro starts a walk and a picking loop; the loop waits for m_CanPickMove,
 * picks a table entry and starts it, and the end of that move opens the gate again and restarts
 * the walk. Distress and whistle reactions close the same gate and reopen it themselves. The
 * partner is reached through ZerarScript::Instance() and looked up again after waits, since it can
 * be gone by then. IsPaused holds the waits and the step clock together.
 */
#include "bosses/hive/HiveZirove.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/hive/HKReboundBall.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "bosses/hive/HiveWaits.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "story/feats/FeatsManager.hpp"

// Set by the last boss to wake and cleared by its own destruction; null while there is none.
HiveZirove* HiveZirove::Instance = nullptr;

namespace {
float HzStepSeconds() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// Fixes the remaining Play arguments, so the sounds below differ in key, volume and priority
// alone.
void HzSnd(std::string_view key, float volume, int priority)
{
    SoundManager::Play(key, volume, false, 8, false, 1.0f, priority);
}

// Horizontal distance under which the walk puts off a timed turn, so the boss doesn't turn on its
// timer right beside the hero.
constexpr float kHzNearHero = 60.0f;
constexpr float kHzFarFromZerar = 80.0f;
constexpr float kHzDirtAbove = 80.0f;
constexpr std::string_view kHzWhackball = "whackball";
} // namespace

// Splits r, a roll between 0 and 1, into 55% spit ball, 30% rebound balls and 15% mega ball; 0.7,
// for instance, gives the rebound balls. Anger skips the roll and gives the mega ball.
HiveZirove::BallType HiveZirove::BallFor(float r, bool angry)
{
    if (angry) return BallType::MegaBall;
    if (r < 0.55f) return BallType::SpitBall;
    if (r < 0.85f) return BallType::ReboundBall;
    return BallType::MegaBall;
}

// ---- life ----

void HiveZirove::OnAwake() { Instance = this; }

void HiveZirove::OnDestroy()
{
    RemoveCarriedBall();
    FreeHeroFromNet();
    // Another boss may have woken and taken the slot before this one goes; its registration must
    // stay.
    if (Instance == this) Instance = nullptr;
    // The partner's callbacks capture this object's raw pointer, so they have to be emptied before
    // it goes.
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->m_Boss = {};
}

void HiveZirove::OnStart()
{
    if (!m_Enemy) m_Enemy = GetObject().GetComponent<Enemy>();
    // The baseline IsHalfHealth measures against, so it has to be read before the first damage.
    m_StartHealth = m_Enemy ? m_Enemy->m_Health : 0.0f;
    m_Cycle.m_NextCooldown = m_Cycle.m_GeneralCoolDown;
    if (Animated* anim = m_Enemy ? m_Enemy->m_Anim : nullptr) {
        // Ties sounds to clip frames, so they stay in time with the drawing and stop with the clip
        // if a move is broken off.
        anim->SetAnimFrameDelegate("boomerang", 6, [] { BoomerangSpinSFX(); });
        anim->SetAnimFrameDelegate("net", 2, [] { NetTeleSFX(); });
        anim->SetAnimFrameDelegate("net", 6, [] { NetSwooshSFX(); });
        anim->SetAnimFrameDelegate("netcapture", 1, [] { SmallImpactSFX(); });
    }
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    if (ZerarScript* zerar = ZerarScript::Instance()) {
        // These hand the partner a way to ask and to call back without holding the boss itself;
        // OnDestroy takes them away again.
        zerar->m_Boss.isPaused = [this] { return IsPaused; };
        zerar->m_Boss.tryDistress = [this] { TryDistress(); };
        zerar->m_Boss.bugLoverHasHurtZerar = [this] { BugLoverHasHurtZerar(); };
    }
    if (m_Cycle.m_States.empty()) engine::Log::Error("hive boss: the move table holds no move; the boss only walks");
}

engine::Rigidbody* HiveZirove::Body() const { return m_Enemy ? m_Enemy->m_Body : nullptr; }

void HiveZirove::Play(std::string_view clip, bool restart)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(std::string(clip), restart);
}

std::string HiveZirove::CurrentAnimation() const
{
    return m_Enemy && m_Enemy->m_Anim ? m_Enemy->m_Anim->GetCurrentAnimation() : std::string();
}

// Holds the boss in place sideways but leaves the vertical axis free, so a boss caught in the air
// still falls. It stays in force until SetConstraintsR; WalkCor calls that first thing, so a move
// may end with the freeze still on.
void HiveZirove::SetConstraintsX()
{
    if (engine::Rigidbody* body = Body())
        body->SetConstraints(engine::RigidbodyConstraints::FREEZE_POSITION_X | engine::RigidbodyConstraints::FREEZE_ROTATION);
}

void HiveZirove::SetConstraintsR()
{
    if (engine::Rigidbody* body = Body()) body->SetConstraints(engine::RigidbodyConstraints::FREEZE_ROTATION);
}

// Reads as airborne when there is no ground detection.
bool HiveZirove::IsGrounded() const { return m_GroundDetection && m_GroundDetection->m_Grounded; }

engine::Vec3 HiveZirove::Centre() const
{
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 o = m_Enemy ? m_Enemy->m_CenterOffset : engine::Vec2{};
    return {p.x + o.x, p.y + o.y, p.z};
}

Player* HiveZirove::NearestHero() const
{
    const StageController* stage = StageController::Instance();
    const engine::Vec3 p = GetObject().Position();
    return stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
}

// Reads the direction back from the sign of the flipped object's scale: 1 is right, -1 is left,
// and a scale of exactly zero counts as right. A missing part is logged and answered with 1, so
// callers can multiply by the result without a check.
int HiveZirove::GetFacingDir() const
{
    if (!m_Enemy) {
        engine::Log::Error("m_Enemy NULL IN GetFacingDir");
        return 1;
    }
    if (!m_Enemy->m_FlippableObject) {
        engine::Log::Error("m_Enemy.m_FlippableObject NULL IN GetFacingDir");
        return 1;
    }
    return m_Enemy->m_FlippableObject->LocalScale().x >= 0.0f ? 1 : -1;
}

// Flip(true) faces right. A target at exactly the boss's own x gives false, so it turns left.
void HiveZirove::FaceToward(float x)
{
    if (m_Enemy) m_Enemy->Flip(GetObject().Position().x < x);
}

void HiveZirove::ToggleHitBox(bool on)
{
    for (engine::Collider* c : m_AttackTriggers)
        if (c) c->SetEnabled(on);
}

// Half itself counts: with a starting health of 100 this holds from 50 downwards.
bool HiveZirove::IsHalfHealth() const { return m_Enemy && m_Enemy->m_Health <= 0.5f * m_StartHealth; }

void HiveZirove::OnNextPhase()
{
    if (!m_Enemy) return;
    // The fraction is cut off before the integer division, so 75.9 becomes 75 and then 37. The
    // room's copy is set afterwards, from the new value.
    const int half = static_cast<int>(m_Enemy->m_Health) / 2;
    m_Enemy->m_Health = static_cast<float>(half);
    if (m_BossRoomEvents) m_BossRoomEvents->SetBossHealth(m_Enemy->m_Health);
}

void HiveZirove::OnHitByDirtBall()
{
    if (m_Enemy) m_Enemy->TakeHit(false, 2.0f, nullptr, nullptr, false, false, false, nullptr, nullptr);
}

void HiveZirove::OnDeactivate()
{
    // The routines are not stopped; their waits read this flag and hold where they are. The body
    // has to be held separately, because physics does not look at the flag.
    IsPaused = true;
    if (engine::Rigidbody* body = Body()) m_HeldBody.Hold(*body);
}

void HiveZirove::OnReactivate()
{
    IsPaused = false;
    if (engine::Rigidbody* body = Body()) m_HeldBody.Release(*body);
}

// ---- each step ----

void HiveZirove::FixedStep()
{
    // Returning here stops the cycle's clock, the cooldowns and the flash timer together during a
    // pause.
    if (IsPaused) return;
    // Tick can end the anger by itself. Comparing the flag before and after catches that one
    // change, and SetAngry(false) then hides the marks and resets the flash.
    const bool wasAngry = m_Cycle.m_Angry;
    m_Cycle.Tick(m_HasCurrentState);
    m_AngryFlashTimer += HzStepSeconds();
    if (wasAngry && !m_Cycle.m_Angry) SetAngry(false);
    UpdateAngryFlash();
}

void HiveZirove::UpdateAngryFlash()
{
    if (!m_Enemy || !m_Renderer) return;
    // During a hit flash or while frozen the material is left as it is; otherwise the anger tint
    // would overwrite those looks on the next step.
    if ((m_Enemy->m_Anim && m_Enemy->m_Anim->IsState(Enemy::HIT_FLASH)) || m_Enemy->Frozen()) return;
    const engine::MaterialPtr& material = m_Renderer->GetMaterial();
    if (!material) return;
    if (IsAngry()) {
        // A triangle wave: r climbs from 0 to 1.2 every 0.48 seconds, and the intensity goes from
        // 0 up to 0.6 and back. At 0.24 seconds r is 0.6 and the intensity 0.6; at 0.36 seconds r
        // is 0.9 and the intensity 0.3.
        const float r = std::fmod(2.5f * m_AngryFlashTimer, 1.2f);
        material->SetColor("_Color", m_Enemy->m_HitColorEffect);
        material->SetFloat("_Intensity", 0.6f - std::fabs(r - 0.6f));
    } else {
        material->SetColor("_Color", engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
        material->SetFloat("_Intensity", 0.0f);
    }
}

// Switches the anger flag together with its marks, its sound and its tint. Code that ends anger
// should come through here, because clearing the flag alone would leave the marks showing.
void HiveZirove::SetAngry(bool angry)
{
    if (angry) {
        // The clip name serves as the record of whether the marks are already up, so a second call
        // during anger neither restarts the clip nor repeats the sound.
        if (m_AngryMarks && m_AngryMarks->GetCurrentAnimation() == "hidden") {
            m_AngryMarks->PlayAnimation("angry");
            HiveZiroveAngrySFX();
        }
        if (m_AngryMarks)
            if (auto* marks = m_AngryMarks->GetObject().GetComponent<engine::SpriteRenderer>()) marks->SetEnabled(true);
        m_Cycle.m_Angry = true;
        return;
    }
    if (m_AngryMarks) {
        m_AngryMarks->PlayAnimation("hidden");
        if (auto* marks = m_AngryMarks->GetObject().GetComponent<engine::SpriteRenderer>()) marks->SetEnabled(false);
    }
    // The cycle's anger goes before the redraw, since UpdateAngryFlash picks its branch from it.
    // The redraw here takes the tint off in the same step, unless a hit flash or freeze is
    // showing.
    m_Cycle.ClearAnger();
    m_AngryFlashTimer = 0.0f;
    UpdateAngryFlash();
}

void HiveZirove::OnHitByPlayer(Enemy::TakeHitData* data)
{
    if (!data) return;
    if (data->bopped) {
        // Left as a flag for the partner to read, because a bop matters to it while it carries the
        // boss.
        if (ZerarScript* zerar = ZerarScript::Instance()) zerar->m_CarryingHiveZirove_WasBopped = true;
    }
    m_Cycle.OnHit(data->bopped, data->player != nullptr);
}

// ---- conditions ----

bool HiveZirove::Evaluate(HiveMoveCycle::Condition condition) const
{
    using C = HiveMoveCycle::Condition;
    const ZerarScript* zerar = ZerarScript::Instance();
    // Dereferences the partner without a check, so each case below has to test the pointer before
    // it calls this.
    const auto zerarCentre = [zerar] {
        const engine::Vec3 p = zerar->GetObject().Position();
        const engine::Vec2 o = zerar->m_Enemy ? zerar->m_Enemy->m_CenterOffset : engine::Vec2{};
        return engine::Vec3{p.x + o.x, p.y + o.y, p.z};
    };
    switch (condition) {
    case C::IsWalkingOnGround:
        // Needs a live walk routine, so it is false while a move or a reaction has stopped the
        // walk. DirtballCor restarts the walk and later waits on this very condition.
        return IsRunning(m_WalkCor) && IsGrounded() && !(zerar && zerar->IsStunned()) && !m_IsJumping;
    case C::IsPlayerInNetRange: return IsPlayerInNetRange();
    case C::IsZerarFree: return zerar && !zerar->IsStunned() && zerar->IsFree();
    // Sideways distance alone; the next case uses both axes. With offsets of 50 across and 70 up,
    // this one is false at 50, while the other is true at about 86.
    case C::IsFarFromZerarX: return zerar && std::fabs(Centre().x - zerarCentre().x) > kHzFarFromZerar;
    case C::IsFarFromZerar: {
        if (!zerar) return false;
        const engine::Vec3 a = Centre(), b = zerarCentre();
        return std::hypot(a.x - b.x, a.y - b.y) > kHzFarFromZerar;
    }
    case C::IsFarFromWallForNet: return IsFarFromWallForNet();
    case C::IsFacingZerar: {
        if (!zerar) return false;
        // A partner at exactly the same x counts as being on the right.
        const bool right = zerar->GetObject().Position().x >= GetObject().Position().x;
        return GetFacingDir() == (right ? 1 : -1);
    }
    case C::IsDirtAbove: return IsDirtAbove();
    case C::FacingWall: return FacingWall();
    case C::CanJumpOverFacingWall: return CanJumpOverFacingWall();
    }
    return false;
}

// ---- the cycle ----

bool HiveZirove::PickMove()
{
    // A room without a vault point has no dirt ball: the move leaves the table (said once).
    auto& states = m_Cycle.m_States;
    const auto dirtball = [](const HiveMoveCycle::HiveZiroveState& st) { return st.move == HiveMoveCycle::Move::DirtballCor; };
    if (std::any_of(states.begin(), states.end(), dirtball) && !DirtballVaultPoint()) {
        engine::Log::Error("hive boss: the room has no waypoint of priority 2; the dirt-ball move leaves the table");
        states.erase(std::remove_if(states.begin(), states.end(), dirtball), states.end());
        // Erasing moves later entries forward, so a position remembered from before could now name
        // a different move.
        m_Cycle.m_Previous = -1;
    }
    const auto evaluate = [this](HiveMoveCycle::Condition c) { return Evaluate(c); };
    std::function<std::optional<int>()> forced;
    if (!debugForcedMove.empty()) {
        // A debug choice by name: once at least one entry with that name is available, it answers
        // with the first entry of that name, otherwise with nothing. With no debug name set, the
        // function stays empty and Choose gets no override.
        forced = [this, evaluate]() -> std::optional<int> {
            std::optional<int> first;
            bool anyAvailable = false;
            for (int i = 0; i < static_cast<int>(m_Cycle.m_States.size()); ++i) {
                const HiveMoveCycle::HiveZiroveState& s = m_Cycle.m_States[static_cast<size_t>(i)];
                if (s.CoroutineName != debugForcedMove) continue;
                if (!first) first = i;
                if (m_Cycle.Available(s, s.ConditionNames, evaluate)) anyAvailable = true;
            }
            return anyAvailable ? first : std::nullopt;
        };
    }
    // The randomness is handed in as callbacks, which keeps the cycle itself free of the engine.
    // The second one returns x when the range is empty or reversed, so Range is not asked for such
    // a span.
    const std::optional<int> chosen = m_Cycle.Choose(
        evaluate, [](int n) { return engine::Random::Range(0, n); },
        [](int x, int y) { return x < y ? engine::Random::Range(x, y) : x; }, forced);
    // With nothing to choose the gate stays open, and CycleMovesCor asks again a step later.
    if (!chosen) return false;
    m_CanPickMove = false;
    StartState(*chosen);
    return true;
}

// The fight's picking loop. It runs beside the moves instead of awaiting them; the two meet at
// m_CanPickMove alone. It ends when the enemy is missing or its health has run out, which is
// checked once a round.
engine::Routine HiveZirove::CycleMovesCor()
{
    for (;;) {
        if (!m_Enemy || m_Enemy->m_Health <= 0.0f) co_return;
        co_await WaitUntilOrWhilePaused([this] { return m_CanPickMove; });
        PickMove();
        // This step is what keeps the loop from spinning: when PickMove finds nothing the gate is
        // still open, the wait above returns at once, and without a step here the loop would never
        // give control back.
        co_await WaitForFramesOrWhilePaused(1);
    }
}

// Launches the table entry at index, which must be valid for m_States as it is now. A move still
// running is stopped first, so there are never two of them steering the body.
void HiveZirove::StartState(int index)
{
    if (m_HasCurrentState) StopRoutine(m_CurrentState);
    const HiveMoveCycle::HiveZiroveState& s = m_Cycle.m_States[static_cast<size_t>(index)];
    // Distress stays barred until MoveCor has begun and allows it.
    m_CurrentMoveAllowsDistress = false;
    if (m_Enemy) m_Enemy->SetPushableByWind(true, false);
    m_CurrentStateName = s.CoroutineName;
    ++m_MovesStarted;
    m_MoveLog.push_back(s.CoroutineName);
    engine::Log::Info("hive boss: move " + s.CoroutineName + " at step " + std::to_string(m_Cycle.m_ChooseMoveTimer));
    // Set before the routine starts, so that a move which ended straight away would still leave
    // the flag cleared by OnStateEnd.
    m_HasCurrentState = true;
    m_CurrentState = StartRoutine(MoveCor(s.move));
}

// The normal end of a move: tells the cycle, opens the gate for the next pick and undoes what a
// move may have left behind, such as a switched-off hit box. It does not restart the walk; MoveCor
// does that right after.
void HiveZirove::OnStateEnd(HiveMoveCycle::Move move, bool net)
{
    // The cycle may drop the anger when a move ends, so the change is caught here in the same way
    // as in FixedStep.
    const bool wasAngry = m_Cycle.m_Angry;
    m_Cycle.OnStateEnd(move, net);
    m_CanPickMove = true;
    m_HasCurrentState = false;
    m_CurrentStateName.clear();
    ToggleHitBox(true);
    if (wasAngry && !m_Cycle.m_Angry) SetAngry(false);
    m_CurrentMoveAllowsDistress = false;
    if (m_Enemy) m_Enemy->SetPushableByWind(true, false);
}

// Breaks a move off from outside. Unlike OnStateEnd it neither tells the cycle that the move ended
// nor opens the gate, so the caller has to start something that will; TryDistress does so through
// its reaction.
void HiveZirove::StopCurrentState(bool net)
{
    if (m_HasCurrentState) StopRoutine(m_CurrentState);
    RemoveCarriedBall();
    m_HasCurrentState = false;
    m_CurrentMoveAllowsDistress = false;
    m_CurrentStateName.clear();
    if (m_Enemy) m_Enemy->SetPushableByWind(true, false);
    // Stamps the moment of the break as the last move's time. For a net move the old stamp is
    // kept.
    if (!net) m_Cycle.m_LastMoveFrame = m_Cycle.m_ChooseMoveTimer;
}

// Wraps each move with what they share: distress allowed, walk stopped, then the move, its end and
// the walk again. The partner is tested along with the move, so without one every move takes the
// last branch and the cycle still goes round.
engine::Routine HiveZirove::MoveCor(HiveMoveCycle::Move move)
{
    m_CurrentMoveAllowsDistress = true;
    // The walk writes the body's velocity on each step and would fight whatever the move does with
    // it.
    StopWalk();
    if (move == HiveMoveCycle::Move::FlightCor && ZerarScript::Instance()) {
        co_await FlightCor();
    } else if (move == HiveMoveCycle::Move::NetCatchCor && ZerarScript::Instance()) {
        co_await NetCatchCor();
        // A catch ends the move differently: the cycle is told of the net, hence the separate
        // exit.
        if (m_NetEndedWithCatch) {
            OnStateEnd(move, true);
            StartWalk();
            co_return;
        }
    } else if (move == HiveMoveCycle::Move::BoomerangCor && ZerarScript::Instance()) {
        co_await BoomerangCor();
    } else if (move == HiveMoveCycle::Move::DirtballCor && ZerarScript::Instance() && DirtballVaultPoint()) {
        co_await DirtballCor();
    } else {
        // Every move is made with the partner (and the dirt ball needs a vault point): a room
        // without its "Zerar" cell is broken, said once, and each move only holds the boss still
        // for a moment and hands back, so the cycle, its cooldowns and anger still run.
        if (!ZerarScript::Instance() && !m_LoggedNoPartner) {
            m_LoggedNoPartner = true;
            engine::Log::Error("hive boss: no partner bug (\"" + std::string(ZerarScript::kTemplate) + "\") in the room; its moves only hold it still");
        }
        // Stops the sideways motion but keeps the vertical speed, so a boss in the air goes on
        // falling.
        if (engine::Rigidbody* body = Body()) body->SetVelocity({0.0f, body->Velocity().y});
        Play("idle", true);
        co_await WaitForSecondsOrWhilePaused(0.5f);
        co_await WaitUntilOrWhilePaused([this] { return IsGrounded(); });
    }
    OnStateEnd(move, false);
    StartWalk();
}

// The boss's share of the flight is to stand still and wait; the partner's own routine does the
// carrying and calls back into SetCarried and DropHiveZiroveAfterFlight.
engine::Routine HiveZirove::FlightCor()
{
    Play("idle", true);
    if (engine::Rigidbody* body = Body()) {
        body->SetKinematic(false);
        body->SetVelocity({});
    }
    SetConstraintsX();
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    ZerarScript* zerar = ZerarScript::Instance();
    if (!zerar) co_return;
    const engine::RoutineHandle carry = zerar->DoCarryHiveZirove();
    // The identity test has to come first: if the partner has gone or been replaced, the captured
    // pointer is not touched and the wait ends.
    co_await WaitUntilOrWhilePaused([zerar, carry] { return ZerarScript::Instance() != zerar || !zerar->IsRunning(carry); });
}

engine::Routine HiveZirove::BoomerangCor()
{
    if (engine::Rigidbody* body = Body()) {
        body->SetKinematic(false);
        body->SetVelocity({});
    }
    SetConstraintsX();
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    Play("whistle", true);
    WhistleSFX();
    // Remembered before the boss turns to the partner and then to the hero, and put back once the
    // boomerang is over.
    const int facing = GetFacingDir();
    if (const ZerarScript* zerar = ZerarScript::Instance()) FaceToward(zerar->GetObject().Position().x);
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->DoGoToHiveZiroveForBoomerang();
    co_await WaitUntilOrWhilePaused([] {
        const ZerarScript* z = ZerarScript::Instance();
        return !z || !z->Boomerang_FlyingToHiveZirove;
    });
    // The partner's own sprite is hidden from here, while the boss's clip plays the wind-up.
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->SetVisible(false);
    Play("boomerang", true);
    SquishyImpactSFX();
    co_await WaitUntilOrWhilePaused([this] {
        const Animated* anim = m_Enemy ? m_Enemy->m_Anim : nullptr;
        // The throw comes once frame 8 has passed. The finished test covers a clip that ends
        // earlier, and a missing animation doesn't hold the move up.
        return !anim || anim->GetCurrentFrame() > 8 || anim->HasFinished();
    });
    BoomerangThrowSFX();
    SmallImpactSFX();
    // The turn must come before the throw, which takes its direction from GetFacingDir.
    if (const Player* hero = NearestHero()) FaceToward(hero->GetObject().Position().x);
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->DoBoomerang(GetFacingDir());
    if (m_Enemy) m_Enemy->SetPushableByWind(true, false);
    // Hits are counted from the throw on, so an earlier one can't cut short the wait below.
    m_Cycle.m_HitCount = 0;
    m_Cycle.m_HitTimer = 0;
    co_await WaitUntilOrWhilePaused([this] {
        const ZerarScript* z = ZerarScript::Instance();
        return !z || !z->Boomerang || m_Cycle.m_HitCount > 0;
    });
    if (m_Enemy) m_Enemy->Flip(facing > 0);
    SetConstraintsR();
}

// Picks where the vault ends: among the waypoints of priority 2, the one farthest sideways from
// the hero. Points within 48 units of the boss are used only when there is no other. With the boss
// at 0, the hero at 100 and points at 20, 90 and 200, the first drops out and 200 wins. An empty
// result means the room has no such point.
std::optional<engine::Vec3> HiveZirove::DirtballVaultPoint() const
{
    const StageController* stage = StageController::Instance();
    const Level* level = stage && stage->m_CurrentLevel ? stage->m_CurrentLevel : (m_Enemy ? m_Enemy->m_Level : nullptr);
    if (!level) return std::nullopt;
    const float bossX = GetObject().Position().x;
    std::vector<const Level::WayPoint*> far, all;
    for (const Level::WayPoint& w : level->m_WayPoints) {
        if (w.priority != 2) continue;
        all.push_back(&w);
        if (std::fabs(w.position.x - bossX) > 48.0f) far.push_back(&w);
    }
    const std::vector<const Level::WayPoint*>& pool = far.empty() ? all : far;
    if (pool.empty()) return std::nullopt;
    const Player* hero = NearestHero();
    const float heroX = hero ? hero->GetObject().Position().x : bossX;
    const Level::WayPoint* best = pool.front();
    // The strict comparison keeps the earlier waypoint on a tie.
    for (const Level::WayPoint* w : pool)
        if (std::fabs(w->position.x - heroX) > std::fabs(best->position.x - heroX)) best = w;
    return level->GetObject().TransformPoint(best->position);
}

engine::Routine HiveZirove::DirtballCor()
{
    // The partner digs a ball up while the boss walks on.
    StartWalk();
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->DoDigging();
    // Two waits in order: first the partner has to be in its digging clip, then the boss has to be
    // walking on the ground, out of a jump, with the partner not stunned.
    co_await WaitUntilOrWhilePaused([] {
        const ZerarScript* z = ZerarScript::Instance();
        return !z || z->GetCurrentAnimation() == "dig";
    });
    co_await WaitUntilOrWhilePaused([this] { return Evaluate(HiveMoveCycle::Condition::IsWalkingOnGround); });
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    StopWalk();
    // Chosen here and not at the start, because the boss has walked on since and the choice
    // depends on where it and the hero are now. If there is no point left, the boss leaps from its
    // own place.
    const engine::Vec3 vault = DirtballVaultPoint().value_or(GetObject().Position());
    const engine::Vec3 ground = GetGroundPosition(vault, 300.0f);
    FaceToward(vault.x);
    Play("prepjump", true);
    if (engine::Rigidbody* body = Body()) {
        body->SetKinematic(false);
        body->SetVelocity({});
    }
    SetConstraintsX();
    m_Cycle.m_HitCount = 0;
    m_Cycle.m_HitTimer = 0;
    // The crouch, counted in unpaused steps: 60, or 10 in anger. A hit cuts what is left to 5, so
    // one that lands with 39 to go leaves five more waits. It also ends as soon as the partner is
    // off the ground.
    float prep = IsAngry() ? 10.0f : 60.0f;
    for (;;) {
        const ZerarScript* z = ZerarScript::Instance();
        if (!z || !z->IsGrounded()) break;
        prep -= 1.0f;
        if (prep > 5.0f && m_Cycle.m_HitCount > 0) prep = 5.0f;
        if (prep <= 0.0f) break;
        co_await WaitForFramesOrWhilePaused(1);
    }
    // The throw: no distress breaks it off from here.
    m_CurrentMoveAllowsDistress = false;
    // The attack triggers stay off during the first half of the leap and come back on at the
    // vault.
    ToggleHitBox(false);
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->DoStopDigging();
    SetConstraintsR();
    if (engine::Rigidbody* body = Body()) {
        body->SetVelocity({});
        // Kinematic for the leap, so gravity and collisions don't disturb the path set by hand
        // below.
        body->SetKinematic(true);
    }
    const float r = engine::Random::Value();
    // The type is settled before the ball appears, since the carried look and the ball thrown at
    // the end must match.
    const BallType type = BallFor(r, IsAngry());
    // The partner hands up the ball it dug: the look of the one the boss will throw.
    RemoveCarriedBall();
    const ZerarScript* digger = ZerarScript::Instance();
    const engine::Vec3 ballStart = digger && digger->m_BallSpawnPos ? digger->m_BallSpawnPos->Position()
                                                                    : GetObject().Position() + engine::Vec3{0.0f, 32.0f, 0.0f};
    const std::string& carried = CarriedBallTemplate(type);
    if (engine::SceneObject* ball = engine::Templates::TryInstantiate(carried, ballStart, GetObject().Parent())) {
        // Kept as a handle, because the ball could be destroyed during the leap; the loop asks for
        // it again on each step.
        m_CarriedBall = engine::Handle<engine::SceneObject>(ball);
    } else {
        engine::Log::Error("hive boss: no \"" + carried + "\" template; the vault carries no ball");
    }
    const engine::Vec3 bossStart = GetObject().Position();
    // The pace: t runs from 0 to 1 in about 1.34 seconds, or 1.19 in anger.
    const float k = IsAngry() ? 1.2f : 1.07f;
    float t = 0.0f;
    std::string clip = CurrentAnimation();
    // The leap has two halves: from the start to the ground below the vault point, then up to the
    // point itself. The hop adds two arches of 64 units, touching zero at t of 0, 0.5 and 1. At
    // 0.25 the boss is halfway to the ground spot and 64 above the line; at 0.75 it is halfway up,
    // again with the full 64.
    while (t < 1.0f) {
        t = std::clamp(t + HzStepSeconds() * 0.7f * k, 0.0f, 1.0f);
        engine::Vec3 base;
        if (t < 0.5f) {
            const std::string want = t > 0.25f ? "fall" : "jump";
            // The remembered clip makes the sound play once, on the step where the jump clip
            // begins, and not throughout the rise.
            if (want == "jump" && clip != "jump") JumpSFX();
            Play(want);
            clip = want;
            base = bossStart + (ground - bossStart) * (2.0f * t);
        } else {
            ToggleHitBox(true);
            // True on the first step of the second half alone, so the vault sounds play once.
            if (clip != "vault") {
                JumpSFX();
                HiveVaultSFX();
            }
            Play("vault");
            clip = "vault";
            base = ground + (vault - ground) * (2.0f * t - 1.0f);
        }
        if (engine::SceneObject* ball = m_CarriedBall.Get()) {
            // The ball flies a single arch and ends 32 above the vault point. ThrowBall creates
            // the real ball 32 above the boss, who is at that point by then, so the one takes over
            // from the other without a jump.
            const engine::Vec3 top = vault + engine::Vec3{0.0f, 32.0f, 0.0f};
            const engine::Vec3 along = ballStart + (top - ballStart) * t;
            ball->SetPosition(engine::Vec3{along.x, along.y + 64.0f * std::sin(std::numbers::pi_v<float> * t), ballStart.z});
        }
        const float hop = 64.0f * std::fabs(std::sin(2.0f * std::numbers::pi_v<float> * t));
        GetObject().SetPosition(engine::Vec3{base.x, base.y + hop, bossStart.z});
        // The object and its body are set to the same place, so drawing and physics agree while
        // the body is moved by hand.
        if (engine::Rigidbody* body = Body()) body->SetPosition({base.x, base.y + hop});
        co_await WaitForFramesOrWhilePaused(1);
    }
    ToggleHitBox(true);
    RemoveCarriedBall();
    Play("whack", true);
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(kHzWhackball, 0, GetObject().LocalPosition() + engine::Vec3{0.0f, 32.0f, 0.0f}, GetObject().Parent());
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 2.0f, 1.3f, 0.82f, 1.0f, false, true);
    SmallImpactSFX();
    if (const Player* hero = NearestHero()) FaceToward(hero->GetObject().Position().x);
    ThrowBall(type);
    // The body is still kinematic here, so the boss hangs at the vault point for this half second
    // before it falls.
    co_await WaitForSecondsOrWhilePaused(0.5f);
    if (engine::Rigidbody* body = Body()) body->SetKinematic(false);
    Play("fall", true);
    if (m_Enemy) m_Enemy->SetPushableByWind(true, false);
    co_await WaitUntilOrWhilePaused([this] {
        const engine::Rigidbody* body = Body();
        // The speed test keeps a ground contact on the way up from passing for the landing.
        return (!body || body->Velocity().y <= 0.0f) && IsGrounded();
    });
}

void HiveZirove::ThrowBall(BallType type)
{
    m_LastBall = type;
    ++m_BallsThrown;
    // Indexed by the value of BallType, so the order here has to follow the enum.
    static constexpr std::string_view kNames[] = {"spit ball", "rebound balls", "mega ball"};
    engine::Log::Info("hive boss: whacks the " + std::string(kNames[static_cast<int>(type)]));
    engine::SceneObject* parent = GetObject().Parent();
    const engine::Vec3 at = GetObject().Position() + engine::Vec3{0.0f, 32.0f, 0.0f};
    const Player* hero = NearestHero();
    // Without a hero the target is a point 100 units ahead of the boss.
    const engine::Vec3 target = hero ? hero->GetObject().Position() : at + engine::Vec3{static_cast<float>(GetFacingDir()) * 100.0f, 0.0f, 0.0f};
    const auto make = [&](const std::string& name) -> engine::SceneObject* {
        engine::SceneObject* ball = engine::Templates::TryInstantiate(name, at, parent);
        if (!ball) engine::Log::Error("hive boss: no \"" + name + "\" template; the ball is not thrown");
        return ball;
    };
    switch (type) {
    case BallType::MegaBall:
        BigSquishyImpactSFX();
        if (engine::SceneObject* ball = make(m_MegaBallTemplate)) {
            if (SpitProjectile* spit = ball->GetComponent<SpitProjectile>()) spit->Init(target, nullptr, IsAngry(), SpitProjectile::kHit);
        }
        break;
    case BallType::ReboundBall: {
        SquishyImpactSFX();
        const int f = GetFacingDir();
        // Comes out as -1 or 1, with equal chance.
        const int sign = engine::Random::Range(0, 2) * 2 - 1;
        // Three balls of differing speed: two ahead with opposite vertical directions, and the
        // slowest behind with a random one. Facing right they are (1, -1, 210), (1, 1, 145) and
        // (-1, either, 130).
        const struct { int facing, y; float speed; } balls[] = {{f, -1, 210.0f}, {f, 1, 145.0f}, {-f, sign, 130.0f}};
        for (const auto& b : balls)
            if (engine::SceneObject* ball = make(m_ReboundBallTemplate))
                if (HKReboundBall* rebound = ball->GetComponent<HKReboundBall>()) rebound->Init(b.facing, b.y, b.speed, 4);
        break;
    }
    case BallType::SpitBall:
        SolidImpactSFX();
        if (engine::SceneObject* ball = make(m_DirtBallTemplate)) {
            if (SpitProjectile* spit = ball->GetComponent<SpitProjectile>()) spit->Init(target, &GetObject(), true, SpitProjectile::kIdle);
        }
        break;
    }
}

const std::string& HiveZirove::CarriedBallTemplate(BallType type) const
{
    switch (type) {
    case BallType::ReboundBall: return m_FakeReboundBallTemplate;
    case BallType::MegaBall: return m_FakeMegaBallTemplate;
    case BallType::SpitBall: break;
    }
    return m_FakeDirtBallTemplate;
}

// May be called at any time and repeatedly: the handle is emptied afterwards, so a second call
// finds nothing. The end paths rely on that, as they call it without knowing whether a ball is
// out.
void HiveZirove::RemoveCarriedBall()
{
    if (engine::SceneObject* ball = m_CarriedBall.Get()) engine::Destroy(ball);
    m_CarriedBall = {};
}

// ---- reactions ----

void HiveZirove::BeginReaction()
{
    StopWalk();
    // Closes the gate for the length of the reaction. DistressCor and WhistleCor each open it
    // again at their end, so a new reaction has to do the same.
    m_CanPickMove = false;
    SetConstraintsX();
    if (engine::Rigidbody* body = Body()) {
        body->SetKinematic(false);
        body->SetVelocity({});
    }
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    ToggleHitBox(true);
}

// Breaks into whatever the boss is doing. During a move the one thing that counts is whether that
// move still allows it; between moves the boss must be alive, not frozen and not already
// distressed.
void HiveZirove::TryDistress()
{
    if (m_HasCurrentState) {
        if (!m_CurrentMoveAllowsDistress) return;
        StopCurrentState(m_CurrentStateName == "NetCatchCor");
    } else if (m_IsDistressed || !m_Enemy || m_Enemy->m_Health <= 0.0f || m_Enemy->Frozen()) {
        return;
    }
    // Earlier anger is cleared first, so that DistressCor's closing SetAngry(true) starts afresh
    // with marks and sound.
    SetAngry(false);
    m_IsDistressed = true;
    BeginReaction();
    // A whistle may be under way, as it is no move; left running, it would open the gate in the
    // middle of the distress.
    if (IsRunning(m_ReactionCor)) StopRoutine(m_ReactionCor);
    m_ReactionCor = StartRoutine(DistressCor());
}

engine::Routine HiveZirove::DistressCor()
{
    Play("distress", true);
    if (const ZerarScript* zerar = ZerarScript::Instance()) FaceToward(zerar->GetObject().Position().x);
    // Cleared so that the hits which led up to this don't end the wait below at once.
    m_Cycle.m_HitCount = 0;
    m_Cycle.m_HitTimer = 0;
    co_await WaitForSecondsOrWhilePausedOrBreak(0.5f, [this] { return m_Cycle.m_HitCount > 0; });
    // A hit can end the pose early, but the boss still has to land before it is let go.
    co_await WaitUntilOrWhilePaused([this] { return IsGrounded(); });
    SetConstraintsR();
    m_CanPickMove = true;
    // Rewrites the cycle's timing too: each move in the table gets the same last-use stamp, and
    // the choice clock is pushed on by a fixed boost.
    for (HiveMoveCycle::HiveZiroveState& s : m_Cycle.m_States) s.m_LastUseFrame = HiveMoveCycle::kAngryCooldownReset;
    m_Cycle.m_ChooseMoveTimer += HiveMoveCycle::kAngryClockBoost;
    m_IsDistressed = false;
    SetAngry(true);
    if (m_Enemy) m_Enemy->SetPushableByWind(true, false);
    StartWalk();
}

// The partner's request for a whistle. It yields to everything else: a move, distress, a whistle
// already running, being in the air, frozen or dead all refuse it. True means the whistle has
// begun.
bool HiveZirove::TryWhistleForZerarDive()
{
    if (m_HasCurrentState || m_IsDistressed || !m_Enemy || m_Enemy->m_Health <= 0.0f || !IsGrounded() || m_Enemy->Frozen())
        return false;
    if (IsRunning(m_ReactionCor)) return false;
    BeginReaction();
    m_ReactionCor = StartRoutine(WhistleCor());
    return true;
}

// The same course as DistressCor, with up to a full second of waiting, but it leaves the anger and
// the cycle's timing alone.
engine::Routine HiveZirove::WhistleCor()
{
    Play("whistle", true);
    WhistleSFX();
    if (const ZerarScript* zerar = ZerarScript::Instance()) FaceToward(zerar->GetObject().Position().x);
    m_Cycle.m_HitCount = 0;
    m_Cycle.m_HitTimer = 0;
    co_await WaitForSecondsOrWhilePausedOrBreak(1.0f, [this] { return m_Cycle.m_HitCount > 0; });
    co_await WaitUntilOrWhilePaused([this] { return IsGrounded(); });
    SetConstraintsR();
    m_CanPickMove = true;
    if (m_Enemy) m_Enemy->SetPushableByWind(true, false);
    StartWalk();
}

// ---- intro and defeat ----

void HiveZirove::OnDialogueEnd()
{
    if (m_BossRoomEvents) m_BossRoomEvents->OnBossIntroEnded(m_Enemy);
    // The time that passed before and during the dialogue must not count towards the first moves.
    m_Cycle.m_ChooseMoveTimer = 0;
    StartRoutine(IntroCor());
}

// Brings the two together for the greeting, then sets the fight going. The picking loop starts
// after the walk, so the boss is already moving when a move first takes over.
engine::Routine HiveZirove::IntroCor()
{
    if (ZerarScript* zerar = ZerarScript::Instance()) {
        zerar->DoMoveToHiFivePos();
        co_await WaitUntilOrWhilePaused([] {
            const ZerarScript* z = ZerarScript::Instance();
            return !z || z->ReadyForIntroHiFive;
        });
    }
    Play("hifive", true);
    IntroHiFiveSFX();
    SmallImpactSFX();
    // The partner's sprite is hidden for the length of the clip and shown again when it has
    // finished.
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->SetVisible(false);
    co_await WaitUntilCurrentAnimFinishedOrWhilePaused();
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->SetVisible(true);
    StartWalk();
    StartRoutine(CycleMovesCor());
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->DoIntro();
    if (m_BossRoomEvents) m_BossRoomEvents->OnBossIntroStopOverridingPauseInput();
    m_IntroOver = true;
    engine::Log::Info("hive boss: intro over");
}

void HiveZirove::OnDeath(Enemy::DeathData*)
{
    // Goes first, so no move or reaction acts on a dead boss. A stopped routine doesn't reach its
    // own end, which is why the state flags, the carried ball and the netted hero are dealt with
    // by hand below.
    StopAllRoutines();
    m_HasCurrentState = false;
    m_IsDistressed = false;
    RemoveCarriedBall();
    FreeHeroFromNet();
    if (ZerarScript* zerar = ZerarScript::Instance()) zerar->OnDeath();
    if (m_Feat_BugLover) FeatsManager::Instance().UnlockFeat(FeatsManager::FEAT_ID::BUG_LOVER, true);
    // The shared sequence the room just made runs the hive boss's own ending.
    if (BossDeathControl* sequence = BossDeathControl::Instance;
        sequence && (!m_BossRoomEvents || m_BossRoomEvents->m_DefeatBranchOverride < 0)) {
        // Taken only if the room hasn't set a defeat branch of its own; a negative override means
        // it has none.
        sequence->UseBranch(BossDeathControl::BossAnimation::HiveZirove);
        if (engine::SceneObject* display = sequence->m_DisplayTransform.Get()) {
            if (Animated* anim = display->GetComponentInChildren<Animated>()) {
                for (const char* clip : {"landed", "carry", "carryloop"}) {
                    // The display may already have some of these clips, and those are left as they
                    // are.
                    if (anim->HasAnimation(clip)) continue;
                    Animated::ANIMATION& record = anim->AddAnimationFromLibrary(std::string("hive boss ") + clip);
                    // The library names carry a prefix, while the display is checked for the short
                    // ones. The follow-on clip has to be renamed too: "hive boss carryloop" no
                    // longer exists under that name once its record is called "carryloop".
                    record.name = clip;
                    if (record.nextAnimation == "hive boss carryloop") record.nextAnimation = "carryloop";
                }
            }
        }
    }
}

// ---- walking ----

void HiveZirove::StartWalk()
{
    // A walk stopped in the middle of a jump never gets to clear this itself, and
    // IsWalkingOnGround would then stay false.
    m_IsJumping = false;
    if (IsRunning(m_WalkCor)) StopRoutine(m_WalkCor);
    m_WalkCor = StartRoutine(WalkCor());
}

void HiveZirove::StopWalk()
{
    m_IsJumping = false;
    if (IsRunning(m_WalkCor)) StopRoutine(m_WalkCor);
    m_WalkCor = {};
}

// Looks for solid ground in a box 1 wide and 30 high at the front marker, so it reports a wall the
// boss is practically touching. A missing marker or detection counts as no wall.
bool HiveZirove::FacingWall() const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_WallPositionFront || !m_GroundDetection) return false;
    return engine::Physics::Of(*world).OverlapBox(m_WallPositionFront->Position().XY(), {1.0f, 30.0f}, 0.0f,
                                                  engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer)) != nullptr;
}

// A wider box, 8 units, at a marker of its own. WalkCor uses it in the air to tell whether there
// is still a wall to clear.
engine::Collider* HiveZirove::AtWallJumpDistance() const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_WallPositionForJump || !m_GroundDetection) return nullptr;
    return engine::Physics::Of(*world).OverlapBox(m_WallPositionForJump->Position().XY(), {8.0f, 30.0f}, 0.0f,
                                                  engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer));
}

bool HiveZirove::CanJumpOverFacingWall() const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_JumpOverWallCheckBot || !m_GroundDetection) return false;
    const engine::Physics& physics = engine::Physics::Of(*world);
    const auto filter = engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer);
    engine::Vec3 p = m_JumpOverWallCheckBot->Position();
    // Lowers the point by 16 for as long as it lies in solid ground, 96 at the most. Starting at
    // 100, with 100 and 84 solid and 68 free, it stays at 68 for the remaining rounds.
    for (int i = 0; i < 6; ++i)
        if (physics.OverlapPoint(p.XY(), filter)) p.y -= 16.0f;
    const engine::Vec3 ground = GetGroundPosition(p, 200.0f);
    // There has to be room to stand on the far side: the spot 32 above the ground found there must
    // be free.
    return physics.OverlapPoint({ground.x, ground.y + 32.0f}, filter) == nullptr;
}

// The nearest solid, non-trigger hit straight below. On a miss it returns the starting point
// itself, so a caller that needs to know the difference has to compare, as IsDirtAbove does with
// the ceiling.
engine::Vec3 HiveZirove::GetGroundPosition(engine::Vec3 from, float distance) const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_GroundDetection) return from;
    std::vector<engine::RayHit> hits = engine::Physics::Of(*world).RayCastAll(
        from.XY(), {0.0f, -1.0f}, distance, engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer));
    // The nearest hit has to come first, so the order is set here and not left to the cast.
    std::stable_sort(hits.begin(), hits.end(), [&](const engine::RayHit& a, const engine::RayHit& b) {
        return std::fabs(a.point.y - from.y) < std::fabs(b.point.y - from.y);
    });
    for (const engine::RayHit& h : hits)
        if (h.collider && !h.collider->IsTrigger()) return {h.point.x, h.point.y, 0.0f};
    return from;
}

engine::Vec3 HiveZirove::GetCeilingPosition(engine::Vec3 from, float distance) const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_GroundDetection) return from;
    // Casts a box 20 wide rather than a ray, so an overhang beside the centre line counts too.
    std::vector<engine::RayHit> hits = engine::Physics::Of(*world).BoxCastAll(
        from.XY(), {20.0f, 1.0f}, 0.0f, {0.0f, 1.0f}, distance, engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer));
    std::stable_sort(hits.begin(), hits.end(), [&](const engine::RayHit& a, const engine::RayHit& b) {
        return std::fabs(a.point.y - from.y) < std::fabs(b.point.y - from.y);
    });
    for (const engine::RayHit& h : hits)
        if (h.collider && !h.collider->IsTrigger()) return {h.point.x, h.point.y, 0.0f};
    return from;
}

bool HiveZirove::IsDirtAbove() const
{
    const engine::Vec3 from = Centre();
    const engine::Vec3 ceiling = GetCeilingPosition(from, 300.0f);
    // An unchanged point means that nothing was hit; without this test the boss's own centre would
    // pass for a near ceiling.
    if (ceiling.x == from.x && ceiling.y == from.y) return false;
    // The cast starts at the centre, but the height is measured from the object's position: a
    // ceiling 70 above it counts, one 80 above it doesn't.
    return std::fabs(ceiling.y - GetObject().Position().y) < kHzDirtAbove;
}

// One round per unpaused step: pick the clip, maybe jump, maybe turn, then set the speed. It runs
// until it is stopped or the boss is disabled, and StartWalk sees to it that there is just one.
engine::Routine HiveZirove::WalkCor()
{
    SetConstraintsR();
    int turnTimer = engine::Random::Range(120, 860);
    for (;;) {
        if (!IsEnabled()) co_return;
        m_IsJumping = false;
        engine::Rigidbody* body = Body();
        const float speed = IsAngry() ? m_AngryWalkSpeed : m_WalkSpeed;
        // Worked out before any turn further down, so the step on which the boss turns still moves
        // it the old way.
        const engine::Vec2 velocity{speed * static_cast<float>(GetFacingDir()), body ? body->Velocity().y : 0.0f};
        if (!IsGrounded()) {
            Play("fall");
        } else {
            // Entering the walk clip on the ground is taken as the landing, so the sound plays
            // once and not on every step.
            if (CurrentAnimation() != "walk") LandSFX();
            Play("walk");
        }
        --turnTimer;
        // Asked once and kept, because the wall test below needs the same answer.
        const bool jump = WantsJump();
        if (jump && body) {
            m_IsJumping = true;
            body->SetVelocity({0.0f, m_JumpForce});
            JumpSFX();
            // The body is looked up again on each round, since it may go during the wait. The
            // speed test keeps the loop alive on the first steps, when the boss is still grounded.
            while ((body = Body()) && (body->Velocity().y > 0.0f || !IsGrounded())) {
                const bool rising = body->Velocity().y > 0.0f;
                Play(rising ? "jump" : "fall");
                float vy = body->Velocity().y;
                // Once no wall is left in front, the rise is cut by 20 a step, so the jump goes no
                // higher than the wall asks for.
                if (rising && !AtWallJumpDistance()) vy -= 20.0f;
                // In the air the boss moves at 85% of the calm walking speed, even in anger.
                body->SetVelocity({m_WalkSpeed * static_cast<float>(GetFacingDir()) * 0.85f, vy});
                co_await WaitForFramesOrWhilePaused(1);
            }
        }
        m_IsJumping = false;
        const Player* hero = NearestHero();
        // Without a hero the distance counts as huge, so the timer alone decides the timed turns.
        const float d = hero ? std::fabs(hero->GetObject().Position().x - GetObject().Position().x) : 1e9f;
        // The timer has run out but the hero is close, so a new time is rolled instead of turning.
        // At a distance of 40 nothing happens but the roll; at 200 the boss turns below and rolls
        // then.
        if (turnTimer < 1 && d < kHzNearHero) turnTimer = engine::Random::Range(120, 860);
        // A wall turns the boss at once, whatever the timer says, unless it has just jumped.
        if ((FacingWall() && !jump) || (d >= kHzNearHero && turnTimer < 1)) {
            if (m_Enemy) m_Enemy->Flip(GetFacingDir() < 0);
            if (turnTimer < 1) turnTimer = engine::Random::Range(120, 860);
        }
        if ((body = Body())) body->SetVelocity(velocity);
        co_await WaitForFramesOrWhilePaused(1);
    }
}

// Called when the partner takes hold: the body turns kinematic so that the carrier decides its
// place, and the sprite is drawn at order 150 until the drop puts it at -2.
void HiveZirove::SetCarried(int direction)
{
    if (m_Enemy) m_Enemy->Flip(direction > 0);
    if (engine::Rigidbody* body = Body()) {
        body->SetVelocity({});
        body->SetKinematic(true);
    }
    if (m_Renderer) m_Renderer->SetSortingOrder(150);
}

void HiveZirove::DropHiveZiroveAfterFlight() { StartRoutine(DropAfterFlightCor()); }

engine::Routine HiveZirove::DropAfterFlightCor()
{
    if (engine::Rigidbody* body = Body()) {
        // Physics has to take the body back before the fall can begin.
        body->SetKinematic(false);
        body->SetVelocity({});
    }
    if (m_Renderer) m_Renderer->SetSortingOrder(-2);
    Play("fall", true);
    ZerarDropHiveZiroveSFX();
    if (m_Enemy) m_Enemy->SetPushableByWind(true, false);
    co_await WaitUntilOrWhilePaused([this] { return IsGrounded(); });
}

// ---- waits ----

engine::Routine HiveZirove::WaitWhilePaused() { return HiveWaits::WhilePaused(IsPaused); }

engine::Routine HiveZirove::WaitUntilOrWhilePaused(std::function<bool()> predicate)
{
    return HiveWaits::UntilOrWhilePaused(IsPaused, std::move(predicate));
}

engine::Routine HiveZirove::WaitForSecondsOrWhilePaused(float seconds) { return HiveWaits::ForSecondsOrWhilePaused(IsPaused, seconds); }

// The timed wait of HiveWaits with a second way out: it ends when the time is up or the predicate
// holds, whichever comes first.
engine::Routine HiveZirove::WaitForSecondsOrWhilePausedOrBreak(float seconds, std::function<bool()> predicate)
{
    float counter = 0.0f;
    for (;;) {
        while (IsPaused) co_await engine::NextFixedStep{};
        if (counter >= seconds || predicate()) co_return;
        counter += HzStepSeconds();
        co_await engine::NextFixedStep{};
        // Asked again right after the step, before the pause is looked at. A hit that came in just
        // as the pause began therefore counts, and the wait ends once the pause is over.
        if (predicate()) {
            while (IsPaused) co_await engine::NextFixedStep{};
            co_return;
        }
    }
}

engine::Routine HiveZirove::WaitForFramesOrWhilePaused(int frames) { return HiveWaits::ForFramesOrWhilePaused(IsPaused, frames); }

engine::Routine HiveZirove::WaitUntilCurrentAnimFinishedOrWhilePaused()
{
    return WaitUntilCurrentAnimFinishedOrWhilePaused(m_Enemy ? m_Enemy->m_Anim : nullptr);
}

// A missing animation counts as finished. The pointer is kept for the whole wait, so the animation
// has to outlive it.
engine::Routine HiveZirove::WaitUntilCurrentAnimFinishedOrWhilePaused(Animated* anim)
{
    return WaitUntilOrWhilePaused([anim] { return !anim || anim->HasFinished(); });
}

// ---- sounds ----

void HiveZirove::SmallImpactSFX() { HzSnd("firedrake_fireball_hit_wall", 0.7f, 128); }
void HiveZirove::IntroHiFiveSFX() { HzSnd("book summon", 0.7f, 128); }
void HiveZirove::LandSFX() { HzSnd("player_land", 0.8f, 128); }
void HiveZirove::BigLandSFX() { HzSnd("player_land_slam", 0.9f, 120); }
void HiveZirove::JumpSFX() { HzSnd("mk_jump2", 0.7f, 128); }
void HiveZirove::ZerarTeleSFX() { HzSnd("player_smm_glide_cloud", 0.7f, 127); }
void HiveZirove::ZerarChargeSFX() { HzSnd("sfx_queenbee_flyby_buzz", 1.1f, 127); }
void HiveZirove::ZerarDigSFX() { HzSnd("millbug_spin_alt", 0.9f, 128); }
void HiveZirove::ZerarThrowProjectileSFX()
{
    // Two keys are played together to make up one sound; the stun sound below does the same.
    HzSnd("spike_dirt_out", 0.85f, 128);
    HzSnd("crossbow shoot", 0.85f, 128);
}
void HiveZirove::HiveVaultSFX() { HzSnd("mk_wave_attack", 0.7f, 127); }
void HiveZirove::SquishyImpactSFX() { HzSnd("grub_nest_spit", 0.8f, 128); }
void HiveZirove::SquishyExplodeSFX() { HzSnd("dung_beetle_ball_explodes", 0.9f, 128); }
void HiveZirove::SolidImpactSFX() { HzSnd("block_impact", 0.7f, 128); }
void HiveZirove::ZerarPickupHiveSFX() { HzSnd("swarm_enemy_launch", 1.4f, 127); }
void HiveZirove::ChargeWithZerarTeleSFX() { HzSnd("sfx_queenbee_warning", 1.1f, 127); }
void HiveZirove::ZerarDropHiveZiroveSFX() { HzSnd("bugspitter_big_bullet_spit", 0.8f, 128); }
void HiveZirove::OutroZerarCarryHiveSFX() { HzSnd("bugspitter_peek", 0.7f, 128); }
void HiveZirove::BoomerangSpinSFX() { HzSnd("crossbow spin", 0.7f, 128); }
void HiveZirove::BoomerangThrowSFX() { HzSnd("player_wind_wand_cast", 0.9f, 128); }
void HiveZirove::ThrowLanternSFX() { HzSnd("mk_throw", 0.7f, 128); }
void HiveZirove::LanternIgniteSFX() { HzSnd("coal_dirt_fire", 1.0f, 128); }
void HiveZirove::NetTeleSFX() { HzSnd("player_mobile_gear", 0.7f, 128); }
void HiveZirove::NetSwooshSFX() { HzSnd("player_air_swoosh", 0.7f, 128); }
void HiveZirove::BigSquishyImpactSFX() { HzSnd("sfx_queenbee_sac_destroyed", 1.0f, 128); }
void HiveZirove::ZerarStunSFX()
{
    HzSnd("torpeeto_stunned", 1.2f, 120);
    HzSnd("cloddle_hit", 0.9f, 128);
}
void HiveZirove::ZerarRecoverSFX() { HzSnd("cloddle_up", 0.7f, 128); }
void HiveZirove::WhistleSFX() { HzSnd("player_pebble", 0.7f, 127); }
void HiveZirove::HiveZiroveAngrySFX() { HzSnd("mk_angry", 0.7f, 120); }
// Goes through PlayNoGap instead of the shared helper, so it sets no priority.
void HiveZirove::PlayerMashNetSFX() { SoundManager::PlayNoGap("enemy_hit", 0.8f); }
