/*
 * Runs the rocket drill as a state machine: it bursts in, idles back and forth between the walls,
 * is driven into one by a hit, sticks there until the rider's pulls free it, and has a closing
 * state for either side's defeat. Init builds the states, animations and listeners and must come
 * before Step, which runs the state first and then the bob, the hero's carrying and the
 * animations. The states share sharedData: a hit stored there sends idle into RidurHit, and limits
 * and requests shape idle's run. OnDisable takes the listeners off the static events.
 */
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"

#include "bosses/black_zirove/BlackZiroveRiderAnimation.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "bosses/black_zirove/BlackZiroveBossValues.hpp"
#include "bosses/black_zirove/BlackZiroveScenery.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/PerlinNoise.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/MovingProperty.hpp"

engine::EventList RidurUnstick::OnStickInWallEvent;
engine::EventList RidurUnstick::OnUnstickFromWallEvent;

namespace {
// Shakes of the drill's pictures.
constexpr float kShakeSpeed = 1.3f;
constexpr float kShakeDecrease = 0.87f;
constexpr float kRunningShakeY = 0.8f;
constexpr float kGrindShake = 1.8f;
constexpr int kIntroShakeFrame = 20;
// The intro's wall sparks, by state seconds (inclusive).
constexpr float kIntroSparkFirst[2] = {0.3f, 0.55f};
constexpr float kIntroSparkSecond[2] = {0.5f, 0.75f};
constexpr float kIntroSparkLast[2] = {0.85f, 0.95f};
constexpr float kSparkJitter = 3.0f;
// The wrist guard's turn: sparks off the far side for 25 steps, after 30.
constexpr int kTurnSparkSteps = 25;
constexpr int kTurnSparkDelay = 30;

float RidurStepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

void DrillSound(std::string_view key, float volume, int priority, bool loop = false)
{
    SoundManager::Play(key, volume, loop, 8, false, 1.0f, priority);
}

void DrillCameraShake(float x, float y, float decrease)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, kShakeSpeed, decrease, 1.0f, false, true);
}

using ParticleOptions = BlackZiroveRocketRidurState::ParticleOptions;
ParticleOptions Slower(bool slower)
{
    ParticleOptions o;
    o.slower = slower;
    return o;
}
ParticleOptions Flung(engine::Vec2 minVelocity, engine::Vec2 maxVelocity, bool slower)
{
    ParticleOptions o;
    o.minVelocity = minVelocity;
    o.maxVelocity = maxVelocity;
    o.slower = slower;
    return o;
}

bool WithinWindow(float t, const float (&window)[2]) { return t >= window[0] && t <= window[1]; }

// Goes at most maxDelta along the straight line and lands on the target instead of passing it:
// from 0 towards 100 by 30 gives 30, 60, 90, 100. A zero distance returns before the division.
engine::Vec2 MoveTowards(engine::Vec2 current, engine::Vec2 target, float maxDelta)
{
    const engine::Vec2 diff = target - current;
    const float len = diff.Length();
    if (len <= maxDelta || len == 0.0f) return target;
    return current + diff * (maxDelta / len);
}
} // namespace

// ---- values and shared data ----

BlackZiroveRocketRidurValues BlackZiroveRocketRidurValues::Read(const engine::Value& v, std::string_view owner)
{
    BlackZiroveRocketRidurValues o;
    // The fallback for each key is the value the field already has, so a key that is not given
    // keeps the struct's default.
    auto f = [&v](std::string_view key, float& into) { into = v[key].AsFloat(into); };
    f("defaultSlipFactor", o.defaultSlipFactor);
    f("collideWallThreshold", o.collideWallThreshold);
    f("bobFrequency", o.bobFrequency);
    f("bobAmplitude", o.bobAmplitude);
    if (auto settle = BlackZiroveCurves::ReadKeys(v["bobSettleScale"])) o.bobSettleScale = std::move(*settle);
    // This curve and hitRidurMovement may come out empty. RidurIntro then places the drill
    // straight at its start, and RidurHit pushes it to the wall at an even speed.
    o.entranceMovementCurve = BlackZiroveCurves::Read(v["entranceMovementCurve"], owner, "entranceMovementCurve", {"verava relax"});
    f("entranceMovementDelaySeconds", o.entranceMovementDelaySeconds);
    f("idleSpeed", o.idleSpeed);
    f("idlesSlowSpeed", o.idlesSlowSpeed);
    f("idleSpeedNoiseStrength", o.idleSpeedNoiseStrength);
    f("idleSpeedNoiseFrequency", o.idleSpeedNoiseFrequency);
    f("idleSpeedNoiseFrequencyY", o.idleSpeedNoiseFrequencyY);
    f("idleSpeedNoiseFactor", o.idleSpeedNoiseFactor);
    f("idleAcceleration", o.idleAcceleration);
    f("idleAccelerationNoiseStrength", o.idleAccelerationNoiseStrength);
    f("idleAccelerationNoiseFrequency", o.idleAccelerationNoiseFrequency);
    f("idleAccelerationNoiseFactor", o.idleAccelerationNoiseFactor);
    f("idleTurnThreshold", o.idleTurnThreshold);
    f("idleTurnEarlyThreshold", o.idleTurnEarlyThreshold);
    f("idleTurnEarlyChance", o.idleTurnEarlyChance);
    f("idlePickupPlayerAcceleration", o.idlePickupPlayerAcceleration);
    f("idlePickupComeToAStopThreshold", o.idlePickupComeToAStopThreshold);
    o.hitRidurMovement = BlackZiroveCurves::Read(v["hitRidurMovement"], owner, "hitRidurMovement", {});
    return o;
}

void RocketRidurSharedData::AddCustomLimit(engine::Vec2 dir, int dist, const std::string& key)
{
    // The map finds a limit by key, while customLimitOrder[i] names the key of CustomLimits[i].
    // The two lists must change together or a removal takes the wrong limit. A second add under a
    // used key is logged and dropped, and the first limit stays.
    if (customLimits.contains(key)) {
        engine::Log::Error("already has custom limit with key " + key);
        return;
    }
    const LimitData limit{dir, static_cast<float>(dist)};
    customLimits.emplace(key, limit);
    CustomLimits.push_back(limit);
    customLimitOrder.push_back(key);
}

void RocketRidurSharedData::RemoveCustomLimit(const std::string& key)
{
    if (customLimits.erase(key) == 0) return;
    for (size_t i = 0; i < customLimitOrder.size(); ++i) {
        if (customLimitOrder[i] != key) continue;
        customLimitOrder.erase(customLimitOrder.begin() + static_cast<std::ptrdiff_t>(i));
        CustomLimits.erase(CustomLimits.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
}

// ---- state base ----

void BlackZiroveRocketRidurState::OnStateEnter()
{
    State::OnStateEnter();
    // The timers count from the state's entry. OnFixedUpdate raises them before the derived state
    // does its own work, so the first step a state sees is 1, not 0.
    stateTimerFrames = 0;
    stateTimerSeconds = 0.0f;
    engine::Log::Info("rocket drill: state " + std::string(Name()));
}

void BlackZiroveRocketRidurState::OnFixedUpdate()
{
    State::OnFixedUpdate();
    ++stateTimerFrames;
    stateTimerSeconds += RidurStepLength();
}

bool BlackZiroveRocketRidurState::IsWithinDistOfWall(engine::Vec2 dir, float distance) const
{
    const float w = ridur->WallX(dir);
    const float s = dir.x >= 0.0f ? 1.0f : -1.0f;
    const float x = ridur->GetX();
    // s * (w - x) is the way still to go. Going right with the wall line at 500 and a distance of
    // 60, x 450 is near (50 left) and x 430 is not (70 left). Having passed the line counts as
    // near too, so a drill that overshoots still turns.
    return s * (w - x) <= 0.0f || std::fabs(w - x) < distance;
}

bool BlackZiroveRocketRidurState::IsOnRightSide() const { return ridur->GetX() > (ridur->around.cameraX ? ridur->around.cameraX() : 0.0f); }

engine::Vec2 BlackZiroveRocketRidurState::GetRandomSparkPos(bool right) const
{
    const std::string name = std::string(right ? "wall spark right " : "wall spark left ") + std::to_string(engine::Random::Range(1, 4));
    const engine::SceneObject* anchors = ridur->anchorParent.Get();
    const engine::SceneObject* anchor = anchors ? anchors->FindChild(name) : nullptr;
    const engine::Vec2 jitter = engine::Random::InsideUnitCircle() * kSparkJitter;
    if (!anchor) {
        // Sparks come every few steps, so a missing anchor is reported once by name and not at
        // each spark.
        static std::set<std::string> reported;
        if (reported.insert(name).second) engine::Log::Error("rocket drill: no anchor \"" + name + "\"; its sparks start at the drill");
        return engine::Vec2{ridur->GetX(), ridur->GetY()} + jitter;
    }
    return anchor->Position2D() + jitter;
}

float BlackZiroveRocketRidurState::GetParticleXWall() const
{
    return ridur->WallX({IsOnRightSide() ? 1.0f : -1.0f, 0.0f}) + static_cast<float>(engine::Random::Range(-6, 6));
}
float BlackZiroveRocketRidurState::GetParticleYAboveRidur() const { return ridur->GetY() + static_cast<float>(engine::Random::Range(16, 80)); }
float BlackZiroveRocketRidurState::GetParticleXAboveRidur() const { return ridur->GetX() + static_cast<float>(engine::Random::Range(-32, 32)); }
float BlackZiroveRocketRidurState::GetParticleYRidur() const { return ridur->GetY() + static_cast<float>(engine::Random::Range(-8, 32)); }
float BlackZiroveRocketRidurState::GetParticleYAboveScreen() const
{
    const CameraController* camera = CameraController::Instance();
    const float top = camera ? camera->GetScreenTop() : ridur->GetY() + 135.0f;
    return top + static_cast<float>(engine::Random::Range(0, 64));
}

void BlackZiroveRocketRidurState::SpawnParticle(std::string_view key, float (BlackZiroveRocketRidurState::*xSource)() const,
                                                float (BlackZiroveRocketRidurState::*ySource)() const, int num,
                                                const ParticleOptions& options) const
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    for (int i = 0; i < num; ++i) {
        engine::Vec2 at;
        // A fixed place wins over the two sources, which may then be null, as SpawnSpark passes
        // them. Otherwise the sources are called again for each particle, which is what scatters
        // them.
        if (options.at) {
            at = *options.at;
        } else {
            at.x = (this->*xSource)();
            at.y = (this->*ySource)();
        }
        engine::SceneObject* o = pool->CreateRandom(key, {at.x, at.y, 0.0f}, nullptr, options.flipped.value_or(false));
        WarningDebris* bit = o ? o->GetComponent<WarningDebris>() : nullptr;
        if (!bit) continue;
        if (options.minVelocity && options.maxVelocity) {
            const float r1 = engine::Random::Range(options.minVelocity->x, options.maxVelocity->x);
            // The options give y as positive amounts; the bounds are negated and swapped to keep
            // the lower first, so 2 to 4 becomes -4 to -2. The x speed is mirrored when the drill
            // is right of the camera, so debris flies away from the nearer wall.
            const float r2 = engine::Random::Range(-options.maxVelocity->y, -options.minVelocity->y);
            bit->SetVel(r1 * (IsOnRightSide() ? -1.0f : 1.0f), r2);
        }
        bit->AlwaysSpawnDust = true;
        bit->SetFallRate(options.slower ? 1.0f : 3.0f);
    }
}

void BlackZiroveRocketRidurState::SpawnSpark(bool right, bool flipped) const
{
    ParticleOptions o;
    o.flipped = flipped;
    o.at = GetRandomSparkPos(right);
    SpawnParticle(spark, nullptr, nullptr, 1, o);
}

engine::Rigidbody& BlackZiroveRocketRidurState::Body() const { return *ridur->body; }
const BlackZiroveRocketRidurValues& BlackZiroveRocketRidurState::Values() const { return ridur->values; }
RocketRidurSharedData& BlackZiroveRocketRidurState::Shared() const { return ridur->sharedData; }

// ---- states ----

void RidurIntro::OnStateEnter()
{
    BlackZiroveRocketRidurState::OnStateEnter();
    const RocketRidurSharedData& s = Shared();
    const engine::Vec3 start = s.positionAtStartOfFight;
    // The drill starts 160 back from its place in the fight and 100 above it: going right to x 200
    // it begins at x 40.
    Body().SetPosition({start.x + (s.introGoingRight ? -160.0f : 160.0f), start.y + 100.0f});
    // Init makes the bob with frequency and amplitude 0, so the drill has no bob of its own until
    // these targets are set.
    ridur->bobMotion->SetTargetFrequency(Values().bobFrequency);
    ridur->bobMotion->SetTargetAmplitude(Values().bobAmplitude);
    ridur->bobMotion->SetAcceleration(0.07f);
    ridur->bobMotion->SetBobbing(true, false);
    ridur->StartRidurShake(0.0f, kRunningShakeY);
    DrillSound("mushdoom_break", 0.7f, 127);
    DrillSound("capsule_exit", 0.7f, 128);
    // The drill bursts out of the wall it comes from; the explosion sits 52 right of that wall's x.
    const float wall = ridur->WallX({s.introGoingRight ? -1.0f : 1.0f, 0.0f});
    explosionAt = {wall + 52.0f, start.y - 14.0f, 0.0f};
    if (engine::SceneObject* boom = engine::Templates::TryInstantiate("black_zirove_intro_explosion", explosionAt)) ridur->introExplosion = boom;
    runner.reset();
}

void RidurIntro::OnFixedUpdate()
{
    BlackZiroveRocketRidurState::OnFixedUpdate();
    if (stateTimerFrames == kIntroShakeFrame) DrillCameraShake(8.0f, 8.0f, 0.82f);
    if (!runner && stateTimerSeconds > Values().entranceMovementDelaySeconds) {
        const engine::Vec3 start = Shared().positionAtStartOfFight;
        if (Values().entranceMovementCurve) {
            // The way is measured when the delay ends, from where the drill is then to its start
            // position. From the entry point going right that is 160 across and -100 in height.
            runner = std::make_unique<MovementCurveRunner>(ridur->GetObject(), *Values().entranceMovementCurve, start.x - ridur->GetX(),
                                                           start.y - ridur->GetY());
        } else {
            Body().SetPosition({start.x, start.y});   // no curve: straight to the start
        }
    }
    if (!runner) return;
    runner->OnFixedUpdate();
    const bool right = Shared().introGoingRight;
    const float t = stateTimerSeconds;
    // The first two windows overlap from 0.5 to 0.55 seconds. There a step divisible by 8 sparks
    // on the side the drill came from, and the other multiples of 4 fall through to the opposite
    // side.
    if (WithinWindow(t, kIntroSparkFirst) && stateTimerFrames % 8 == 0) {
        SpawnSpark(!right, right);
    } else if (WithinWindow(t, kIntroSparkSecond) && stateTimerFrames % 4 == 0) {
        SpawnSpark(right, !right);
    } else if (WithinWindow(t, kIntroSparkLast) && stateTimerFrames % 4 == 0) {
        SpawnSpark(!right, right);
    }
}

void RidurIdle::OnInitialise()
{
    BlackZiroveRocketRidurState::OnInitialise();
    // Set once at creation and kept between visits, so idle goes on in the direction it last had.
    // Init sets riderOnRight to the opposite of introGoingRight beforehand, so a drill that came
    // in going right first idles to the left.
    curMoveDir = {ridur->riderOnRight ? 1.0f : -1.0f, 0.0f};
}

void RidurIdle::OnStateEnter()
{
    BlackZiroveRocketRidurState::OnStateEnter();
    randomTurnEarlyNext = false;
    ridur->StartRidurShake(0.0f, kRunningShakeY);
    ridur->bobMotion->SetBobbing(true, false);
    playerInLava = false;
    framesSinceLastTurn = 0;
}

void RidurIdle::OnStateExit()
{
    BlackZiroveRocketRidurState::OnStateExit();
    ridur->bobMotion->SetBobbing(false, false);
}

void RidurIdle::OnFixedUpdate()
{
    BlackZiroveRocketRidurState::OnFixedUpdate();
    RocketRidurSharedData& s = Shared();
    const BlackZiroveRocketRidurValues& v = Values();
    // Tested first and left by return, so once the hero is beaten for good no turn or new hit is
    // handled here.
    if (s.playerDefeated) {
        GetStateMachine()->ChangeState(std::string(BlackZiroveRocketRidur::kKeyPrefix) + "RidurPlayerDefeat");
        return;
    }
    ++framesSinceLastTurn;
    const bool lava = ridur->around.playerInLavaHit && ridur->around.playerInLavaHit();
    if (lava) {
        // The hero's x is taken at the first step of his lava hit and then kept, so the drill
        // heads for that place and does not chase him as he moves.
        if (!playerInLava) pickupPlayerTargetX = ridur->around.playerX ? ridur->around.playerX() : ridur->GetX();
        playerInLava = true;
    } else {
        playerInLava = false;
    }
    bool limitNear = false;
    bool limitSoon = false;
    for (const RocketRidurSharedData::LimitData& limit : s.CustomLimits) {
        // A limit counts when the drill is moving towards it. One that lies behind is skipped, or
        // the drill would turn back into it again and again.
        if (engine::Vec2::Dot(limit.dir, curMoveDir) <= 0.0f) continue;
        limitNear |= IsWithinDistOfWall(limit.dir, limit.dist);
        limitSoon |= IsWithinDistOfWall(limit.dir, limit.dist + 16.0f);
    }
    const bool nearWall = IsWithinDistOfWall(curMoveDir, v.idleTurnThreshold);
    // The 16 extra units start the rider's crossing ahead of the turn, so she can be on the new
    // leading side when the drill reverses.
    const bool soonWall = IsWithinDistOfWall(curMoveDir, v.idleTurnThreshold + 16.0f);
    bool turnZone = nearWall || limitNear;
    bool sideZone = soonWall || limitSoon;
    if (randomTurnEarlyNext && !s.dontTurnEarly.IsRequested()) {
        turnZone |= IsWithinDistOfWall(curMoveDir, v.idleTurnEarlyThreshold);
        sideZone |= IsWithinDistOfWall(curMoveDir, v.idleTurnEarlyThreshold + 16.0f);
    }
    // The wall turns the drill in all cases. Custom limits and early turns give way while a
    // direction is being maintained.
    const bool turn = nearWall || (turnZone && !s.directionToMaintain);
    if (sideZone) ridur->SetRiderSide(curMoveDir.x < 0.0f, RavadaVuzaziAnimation::kDefaultFlipDelay);
    if (turn) {
        // An armed early turn is used up by this turn without arming another.
        if (randomTurnEarlyNext) {
            randomTurnEarlyNext = false;
        } else {
            // Rolled at this turn for the next one. The chance is a percentage: 25 arms about a
            // quarter of the rolls, 0 none.
            randomTurnEarlyNext = engine::Random::Range(0.0f, 100.0f) < v.idleTurnEarlyChance;
        }
        framesSinceLastTurn = 0;
        const bool wasLeft = curMoveDir.x < 0.0f;
        curMoveDir.x = -curMoveDir.x;
        ridur->SetRiderSide(wasLeft, RavadaVuzaziAnimation::kDefaultFlipDelay);
    }
    // Near a wall the maintained direction is left aside, or it would undo the turn just made. The
    // lava pickup waits 30 steps after a turn for a like reason: a target behind the turning point
    // would send the drill straight back.
    if (!nearWall && s.directionToMaintain) {
        curMoveDir = *s.directionToMaintain;
    } else if (playerInLava && framesSinceLastTurn >= 30) {
        curMoveDir = {pickupPlayerTargetX >= ridur->GetX() ? 1.0f : -1.0f, 0.0f};
    }
    const float t = stateTimerSeconds;
    const float base = s.slowDown.IsRequested() ? v.idlesSlowSpeed : v.idleSpeed;
    float speed = base;
    if (s.speedToMaintain) {
        speed = *s.speedToMaintain;
    } else {
        const float noise = PerlinNoise::Sample(t * v.idleSpeedNoiseFrequency, t * v.idleSpeedNoiseFrequencyY);
        // Noise scales the speed between factor and 1, weighted by the strength. With base 100,
        // factor 0.5, noise 0.5 and strength 1, Lerp gives 0.75 and the speed is 75; with strength
        // 0 it stays at 100.
        speed = base * (1.0f + (engine::math::Lerp(v.idleSpeedNoiseFactor, 1.0f, noise) - 1.0f) * engine::math::Clamp01(v.idleSpeedNoiseStrength));
    }
    const float accelNoise = PerlinNoise::Sample(t * v.idleAccelerationNoiseFrequency, 0.0f);
    float acceleration = v.idleAcceleration * (1.0f + v.idleAccelerationNoiseFactor * accelNoise * engine::math::Clamp01(v.idleAccelerationNoiseStrength));
    if (s.blackZiroveDefeated) {
        speed = 0.0f;
        // The pickup acceleration governs the braking to a stop. On the step of a turn the
        // ordinary one is kept.
        if (!turn) acceleration = v.idlePickupPlayerAcceleration;
    } else if (playerInLava && std::fabs(ridur->GetX() - pickupPlayerTargetX) < v.idlePickupComeToAStopThreshold) {
        speed = 0.0f;
        if (!turn) acceleration = v.idlePickupPlayerAcceleration;
    }
    // The acceleration is the change of velocity in one step and is not multiplied by the step
    // length, so another fixed rate would change how sharply the drill turns.
    Body().SetVelocity(MoveTowards(Body().Velocity(), curMoveDir * speed, acceleration));
    // Left to the end of the step; RidurHit clears the velocity just set when it is entered.
    if (s.hitData) GetStateMachine()->ChangeState(std::string(BlackZiroveRocketRidur::kKeyPrefix) + "RidurHit");
}

void RidurHit::OnStateEnter()
{
    BlackZiroveRocketRidurState::OnStateEnter();
    sparking = false;
    Body().SetVelocity({});
    // No hit data counts as a drive to the left.
    const engine::Vec2 moveDir{Shared().hitData && Shared().hitData->goingRight ? 1.0f : -1.0f, 0.0f};
    startX = ridur->GetX();
    // The drive ends short of the wall line by the threshold: with a threshold of 40, a right wall
    // at 480 gives 440 and a left wall at 32 gives 72.
    targetX = ridur->WallX(moveDir) - moveDir.x * Values().collideWallThreshold;
    runner.reset();
    if (Values().hitRidurMovement) {
        runner = std::make_unique<MovementCurveRunner>(ridur->GetObject(), *Values().hitRidurMovement, targetX - startX, 0.0f);
        // Stretches or shortens the authored curve to the state's duration, the same time the
        // plain push uses.
        runner->SetTotalTime(duration);
        runner->SetEventCallback("start sparking", [this] { sparking = true; });
        runner->SetEventCallback("stop sparking", [this] { sparking = false; });
        runner->SetEventCallback("start shaking", [this] { ridur->StartRidurShake(kGrindShake, kGrindShake); });
        runner->SetEventCallback("stop shaking", [this] {
            if (Shake* s = ridur->shake.Get()) s->StopShake();
        });
        const bool right = moveDir.x > 0.0f;
        runner->SetEventCallback("burst", [this, right] { Burst(right); });
        runner->SetEventCallback("flash", [this] { ridur->FlashTint(); });
        // These names must match the events in the curve. This one matters beyond looks: it starts
        // the rider's pull, and her pull frames are what free the drill in RidurUnstick.
        runner->SetEventCallback("verava pull", [this] {
            if (RavadaVuzaziAnimation* rider = ridur->RiderAnimation()) rider->Play(RavadaVuzaziAnimation::ANIMATION::PULL);
        });
    }
    ridur->FlashTint();
    if (RavadaVuzaziAnimation* rider = ridur->RiderAnimation()) {
        rider->Play(RavadaVuzaziAnimation::ANIMATION::PULL_TEL);
        // Without the drive's curve she starts pulling at once.
        if (!runner) rider->Play(RavadaVuzaziAnimation::ANIMATION::PULL);
    }
}

void RidurHit::Burst(bool goingRight)
{
    DrillSound("capsule_close", 0.8f, 130);
    DrillSound("player_buff_super_knockback", 0.7f, 129);
    DrillSound("big laser drill spin", 0.9f, 128);
    DrillCameraShake(20.0f, 10.0f, 0.9f);
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    const float side = goingRight ? 1.0f : -1.0f;
    for (const bool upper : {true, false}) {
        // The two puffs sit 32 behind the drill's centre, against its travel, at heights of -8 and
        // -40 from it.
        const engine::Vec3 at{ridur->GetX() - 32.0f * side, ridur->GetY() - 24.0f + (upper ? 16.0f : -16.0f), 0.0f};
        engine::SceneObject* smoke = ObjectPool::CreateIfPooled(kSmokeBurst, 0, at);
        if (!smoke) continue;
        smoke->SetLocalRotation(goingRight ? 90.0f : -90.0f);
        // The upper burst is mirrored going left, the lower one going right.
        if (auto* sprite = smoke->GetComponent<engine::SpriteRenderer>()) sprite->SetFlipX(upper != goingRight);
        if (auto* anim = smoke->GetComponent<Animated>()) anim->PlayAnimation("burst", true);
    }
}

void RidurHit::OnFixedUpdate()
{
    BlackZiroveRocketRidurState::OnFixedUpdate();
    if (sparking && stateTimerFrames % 6 == 0) {
        // The toggle changes sides at each spark, so with one every six steps a given side sparks
        // every twelve.
        const bool old = sparkToggle;
        sparkToggle = !sparkToggle;
        SpawnSpark(!old, old);
    }
    bool finished = false;
    if (runner) {
        runner->OnFixedUpdate();
        finished = runner->IsFinished();
    } else {
        // No authored drive: a straight push into the wall over the same time.
        const float p = engine::math::Clamp01(stateTimerSeconds / duration);
        Body().SetPosition({startX + (targetX - startX) * p, ridur->GetY()});
        // The timer is a sum of float steps and can end a hair below the duration; the small
        // allowance keeps that from costing another step.
        finished = stateTimerSeconds >= duration - 1e-4f;
    }
    if (finished) {
        // Must be cleared before idle runs again, as idle would take the old data for a new hit. A
        // hit stored during the drive is dropped with it.
        Shared().hitData.reset();
        GetStateMachine()->ChangeState(std::string(BlackZiroveRocketRidur::kKeyPrefix) + "RidurUnstick");
    }
}

void RidurUnstick::OnStateEnter()
{
    BlackZiroveRocketRidurState::OnStateEnter();
    pullCount = 0;
    Body().SetVelocity({});
    ridur->StartRidurShake(kGrindShake, kGrindShake);
    DrillCameraShake(20.0f, 10.0f, 0.9f);
    DrillSound("block_impact", 0.7f, 128);
    DrillSound("black_zirove_downthrust_impact", 1.0f, 128);
    // The loop is stopped before it is started, so a second sticking does not lay one grind over
    // another.
    SoundManager::Stop(kGrindLoop);
    DrillSound(kGrindLoop, 0.75f, 1, true);
    using S = BlackZiroveRocketRidurState;
    // Debris comes from three places: down the wall above the drill, off the wall at the drill's
    // own height and flung outward, and from above the screen over the drill.
    SpawnParticle(debris, &S::GetParticleXWall, &S::GetParticleYAboveRidur, 5, Slower(true));
    SpawnParticle(debris, &S::GetParticleXWall, &S::GetParticleYRidur, 5,
                  Flung({2.0f, 2.0f}, {4.0f, 4.0f}, true));
    SpawnParticle(debris, &S::GetParticleXAboveRidur, &S::GetParticleYAboveScreen, 4, Slower(true));
    OnStickInWallEvent.Invoke();
}

void RidurUnstick::OnFixedUpdate()
{
    BlackZiroveRocketRidurState::OnFixedUpdate();
    if (stateTimerFrames % 4 == 0) SpawnSpark(IsOnRightSide(), IsOnRightSide());
    using S = BlackZiroveRocketRidurState;
    if (stateTimerFrames % 2 == 0) SpawnParticle(debris, &S::GetParticleXWall, &S::GetParticleYRidur, 1, Slower(false));
}

void RidurUnstick::OnInitialise()
{
    BlackZiroveRocketRidurState::OnInitialise();
    // The listener is added once at creation, not at each entry, so OnPull is also called while
    // other states run and has to check for that itself.
    pullToken = RavadaVuzaziAnimation::OnPullEvent.AddListener([this] { OnPull(); });
}

RidurUnstick::~RidurUnstick()
{
    // OnDisable sets the token to 0 once it has removed the listener, so the removal is not done
    // twice.
    if (pullToken != 0) RavadaVuzaziAnimation::OnPullEvent.RemoveListener(pullToken);
}

void RidurUnstick::OnStateExit()
{
    BlackZiroveRocketRidurState::OnStateExit();
    // Lets go of the hold the rider took at the slam's telegraph. It is done on exit so that
    // leaving by the defeat flash releases her as well as being pulled free.
    if (RavadaVuzaziAnimation* rider = ridur->RiderAnimation()) rider->preventChangingSides.Unrequest();
    if (Shake* s = ridur->shake.Get()) s->StopShake();
    if (SoundManager* sm = SoundManager::Instance()) sm->FadeOutSound(kGrindLoop, true);
}

void RidurUnstick::OnPull()
{
    // Pulls made outside this state do not count. RidurHit can start the pull clip while the drill
    // is still being driven to the wall.
    if (GetStateMachine()->GetCurrentState() != this) return;
    ++pullCount;
    if (pullCount == 1) DrillCameraShake(12.0f, 6.0f, 0.86f);
    else DrillCameraShake(20.0f, 10.0f, 0.9f);
    // Pulls below the maximum give a camera shake and nothing more: with maxPulls 3 the first two
    // shake and the third frees the drill.
    if (pullCount < maxPulls) return;
    // The pull frame comes before the clip's end, where the rider reads this flag and moves on to
    // PULL_END.
    if (RavadaVuzaziAnimation* rider = ridur->RiderAnimation()) rider->endPull = true;
    using S = BlackZiroveRocketRidurState;
    SpawnParticle(debris, &S::GetParticleXWall, &S::GetParticleYAboveRidur, 4, Slower(false));
    SpawnParticle(debris, &S::GetParticleXWall, &S::GetParticleYRidur, 5,
                  Flung({1.0f, 2.0f}, {3.0f, 4.0f}, true));
    // Raised before the change of state, so listeners still find the drill in RidurUnstick.
    OnUnstickFromWallEvent.Invoke();
    DrillSound("mushdoom_break", 0.85f, 127);
    DrillSound("capsule_exit", 0.77f, 128);
    GetStateMachine()->ChangeState(std::string(BlackZiroveRocketRidur::kKeyPrefix) + "RidurIdle");
}

void RidurBossDefeat::OnStateEnter()
{
    BlackZiroveRocketRidurState::OnStateEnter();
    ridur->StartRidurShake(0.0f, kRunningShakeY);
    Body().SetVelocity({});
    const float heroX = ridur->around.playerX ? ridur->around.playerX() : ridur->GetX();
    // The drill goes 16 left of the hero but keeps 48 from either wall line: with the left line at
    // 32 and the hero at 60, 44 is raised to 80. std::clamp needs the lower bound not above the
    // upper, so the lines must be at least 96 apart.
    const float x = std::clamp(heroX - 16.0f, ridur->WallX({-1.0f, 0.0f}) + 48.0f, ridur->WallX({1.0f, 0.0f}) - 48.0f);
    Body().SetPosition({x, ridur->GetY()});
    ridur->bobMotion->SetBobbing(true, false);
    ridur->riderOnRight = true;
}

void RidurPlayerDefeat::OnStateEnter()
{
    BlackZiroveRocketRidurState::OnStateEnter();
    ridur->bobMotion->SetBobbing(true, false);
}

void RidurPlayerDefeat::OnFixedUpdate()
{
    BlackZiroveRocketRidurState::OnFixedUpdate();
    // Takes off a twentieth of the velocity at each step, so the drill glides out: 100 becomes 95,
    // then 90.25, and about half is left after 14 steps.
    Body().SetVelocity(Body().Velocity() + (engine::Vec2{} - Body().Velocity()) * 0.05f);
}

// ---- the drill ----

template <class T>
std::shared_ptr<T> BlackZiroveRocketRidur::CreateState()
{
    auto state = std::make_shared<T>();
    // The owner is set before OnInitialise because RidurIdle already reads riderOnRight there. The
    // list keeps the states reachable by type, as OnRiderPull needs.
    state->ridur = this;
    state->OnInitialise();
    states.push_back(state);
    return state;
}

void BlackZiroveRocketRidur::Init(engine::Vec3 pos, bool introGoingRight)
{
    if (init) return;
    init = true;
    body = GetObject().GetComponent<engine::Rigidbody>();
    if (!body) body = &GetObject().AddComponent<engine::Rigidbody>();
    body->SetPosition({pos.x, pos.y});
    sharedData.positionAtStartOfFight = pos;
    sharedData.introGoingRight = introGoingRight;
    riderOnRight = !introGoingRight;
    bobMotion = std::make_unique<BobMotion>(bobPivot.Get(), 0.0f, 0.0f, values.bobSettleScale, false);
    if (!shake) shake = GetObject().GetComponentInChildren<Shake>(true);
    // The events are static and may outlive the drill, so the listeners hold a handle and do
    // nothing once it no longer leads to a drill.
    engine::Handle<BlackZiroveRocketRidur> self(this);
    wontReviveToken = BlackZirovePlayerDeathManager::OnPlayerDeadAndWontReviveEvent.AddListener([self] {
        if (BlackZiroveRocketRidur* r = self.Get()) r->OnPlayerDefeatedAndWontRevive();
    });
    // The defeat sequence's white flash puts the drill under the hero for the ending.
    defeatFlashToken = BossDeathControl::OnFlashEvent.AddListener([self] {
        if (BlackZiroveRocketRidur* r = self.Get()) r->OnBossDefeatFlash();
    });
    restingY = pos.y;
    // levelLeftX stands for the whole set: if it is empty all five sources are filled from the
    // stage, camera and hero, and if it is given none is. Whoever supplies it should supply the
    // others too; those left empty fall back where they are used.
    if (!around.levelLeftX) {
        around.levelLeftX = [] {
            const StageController* stage = StageController::Instance();
            return stage && stage->m_CurrentLevel ? stage->m_CurrentLevel->GetObject().Position().x : 0.0f;
        };
        around.levelWidth = [] {
            const StageController* stage = StageController::Instance();
            return stage && stage->m_CurrentLevel ? static_cast<float>(stage->m_CurrentLevel->m_Width) * 16.0f : 512.0f;
        };
        around.cameraX = [] { return CameraController::Instance() ? CameraController::Instance()->GetObject().Position().x : 0.0f; };
        around.playerX = [] { return StageController::CurrentHero() ? StageController::CurrentHero()->GetObject().Position().x : 0.0f; };
        around.playerInLavaHit = [] { return StageController::CurrentHero() && StageController::CurrentHero()->IsState(Player::LAVA_HIT); };
    }
    StateMachine::StateMap map;
    // The key is the prefix and the state's Name, so Name must give the same words that the
    // ChangeState calls spell out.
    auto add = [&map](const std::shared_ptr<BlackZiroveRocketRidurState>& s) { map.emplace_back(std::string(kKeyPrefix) + std::string(s->Name()), s); };
    add(CreateState<RidurIntro>());
    add(CreateState<RidurIdle>());
    add(CreateState<RidurHit>());
    add(CreateState<RidurUnstick>());
    add(CreateState<RidurBossDefeat>());
    add(CreateState<RidurPlayerDefeat>());
    // Made after the body, bob, level sources and start position, all of which the intro's entry
    // uses.
    stateMachine = std::make_unique<StateMachine>(map, std::string(kKeyPrefix) + "RidurIntro");
    if (engine::SceneObject* rider = riderObject.Get()) {
        engine::SceneObject* pivot = rider->Parent() ? rider->Parent() : rider;
        // The rider's delays run on the stage's timer, and on the engine's step count where there
        // is no stage.
        riderAnimation = std::make_unique<RavadaVuzaziAnimation>(rider->GetComponent<Animated>(), pivot, riderOnRight, [] {
            const StageController* stage = StageController::Instance();
            return stage ? stage->m_Timer : static_cast<int>(engine::Time::FixedStepCount());
        });
        riderAnimation->Play(RavadaVuzaziAnimation::ANIMATION::ENTRANCE);
    }
    ridurAnimation = std::make_unique<RocketRidurAnimation>(ridurRenderers, wristGuardAnimated.Get(), ridurBitAnimated.Get());
    ridurAnimation->RestWristGuard(riderOnRight);
    auto anchorNamed = [this](std::string_view name) -> engine::SceneObject* {
        engine::SceneObject* parent = anchorParent.Get();
        return parent ? parent->FindChild(name) : nullptr;
    };
    turnSparkEmitterLeft = std::make_unique<TurnSparkEmitter>(anchorNamed("turn spark left"), false);
    turnSparkEmitterRight = std::make_unique<TurnSparkEmitter>(anchorNamed("turn spark right"), true);
    // The guard turning one way throws its sparks off the other side.
    rotateLeftToken = RocketRidurAnimation::OnRotateLeftEvent.AddListener([self] {
        if (BlackZiroveRocketRidur* r = self.Get(); r && r->turnSparkEmitterRight) r->turnSparkEmitterRight->Spark(kTurnSparkSteps, kTurnSparkDelay);
    });
    rotateRightToken = RocketRidurAnimation::OnRotateRightEvent.AddListener([self] {
        if (BlackZiroveRocketRidur* r = self.Get(); r && r->turnSparkEmitterLeft) r->turnSparkEmitterLeft->Spark(kTurnSparkSteps, kTurnSparkDelay);
    });
    engine::SceneObject* platform = platformObject.Get();
    // Starts from the present place, so the first Step does not take the whole distance from zero
    // for a movement and throw the hero.
    platformPosLast = platform ? platform->Position2D() : body->Position();
}

void BlackZiroveRocketRidur::OnDisable()
{
    // Destroying the animation is what unsubscribes it. From then on RiderAnimation gives nothing,
    // which its users in the states test for.
    riderAnimation.reset();
    if (ridurAnimation) ridurAnimation->UnsubscribeToEvents();
    if (rotateLeftToken != 0) RocketRidurAnimation::OnRotateLeftEvent.RemoveListener(rotateLeftToken);
    if (rotateRightToken != 0) RocketRidurAnimation::OnRotateRightEvent.RemoveListener(rotateRightToken);
    rotateLeftToken = 0;
    rotateRightToken = 0;
    // The pull listener belongs to a state and not to the drill, so its token is looked up there
    // and zeroed for the state's destructor.
    if (auto* unstick = GetState<RidurUnstick>(); unstick && unstick->pullToken != 0) {
        RavadaVuzaziAnimation::OnPullEvent.RemoveListener(unstick->pullToken);
        unstick->pullToken = 0;
    }
    if (wontReviveToken != 0) BlackZirovePlayerDeathManager::OnPlayerDeadAndWontReviveEvent.RemoveListener(wontReviveToken);
    if (defeatFlashToken != 0) BossDeathControl::OnFlashEvent.RemoveListener(defeatFlashToken);
    wontReviveToken = 0;
    defeatFlashToken = 0;
}

void BlackZiroveRocketRidur::StartRidurShake(float x, float y)
{
    Shake* s = shake.Get();
    if (!s) return;
    // A running shake is ended first, so the new strengths replace the old ones.
    s->StopShake();
    s->StartShake(x, y, true, kShakeSpeed, kShakeDecrease);
}

float BlackZiroveRocketRidur::GetX() const { return body ? body->Position().x : GetObject().Position().x; }
float BlackZiroveRocketRidur::GetY() const { return body ? body->Position().y : GetObject().Position().y; }

float BlackZiroveRocketRidur::GetRefSpeed() const
{
    // The mean of the latest samples evens out single steps: 60 and 80 give 70. Before the first
    // Step there are none, and the early return avoids dividing by zero.
    if (speedStores.empty()) return 0.0f;
    float sum = 0.0f;
    for (float s : speedStores) sum += s;
    return sum / static_cast<float>(speedStores.size());
}

float BlackZiroveRocketRidur::WallX(engine::Vec2 dir) const
{
    const float left = around.levelLeftX ? around.levelLeftX() : 0.0f;
    // The lines lie inside the level's edges by kWallInset: with the level from 0 to 512 and an
    // inset of 16 they are 16 and 496. Just the sign of dir.x is used, and 0 gives the left one.
    if (dir.x <= 0.0f) return left + kWallInset;
    return left + (around.levelWidth ? around.levelWidth() : 512.0f) - kWallInset;
}

engine::SceneObject* BlackZiroveRocketRidur::GetPlatformObjectParent() const
{
    engine::SceneObject* platform = platformObject.Get();
    if (!platform) return &GetObject();
    engine::SceneObject* parent = platform->Parent();
    return parent ? parent : platform;
}

void BlackZiroveRocketRidur::OnBossIntroEnded()
{
    if (stateMachine) stateMachine->ChangeState(std::string(kKeyPrefix) + "RidurIdle");
}

void BlackZiroveRocketRidur::OnBossDefeated()
{
    // The state is not changed here. Idle brakes to a stop through this flag, and the move to the
    // hero waits for the defeat flash.
    sharedData.blackZiroveDefeated = true;
    if (ridurAnimation) ridurAnimation->spinSlow.Request();
}

void BlackZiroveRocketRidur::FlashTint()
{
    if (ridurAnimation) ridurAnimation->SetTint(1.0f);
}

void BlackZiroveRocketRidur::OnBossDefeatFlash()
{
    if (stateMachine) stateMachine->ChangeState(std::string(kKeyPrefix) + "RidurBossDefeat");
}

void BlackZiroveRocketRidur::OnPlayerDefeatedAndWontRevive()
{
    // Idle is the state that reads this flag, so a drill that is being driven or is stuck finishes
    // that first.
    sharedData.playerDefeated = true;
    if (ridurAnimation) ridurAnimation->spinSlow.Request();
}

// Without a rider the answer is true, as though the shield had never been thrown.
bool BlackZiroveRocketRidur::RavadaVuzaziHasVerava() const { return !riderAnimation || riderAnimation->HasVerava; }

void BlackZiroveRocketRidur::RequestPreventVeravaChangingSides()
{
    if (riderAnimation) riderAnimation->preventChangingSides.Request();
}

void BlackZiroveRocketRidur::UnrequestPreventVeravaChangingSides()
{
    if (riderAnimation) riderAnimation->preventChangingSides.Unrequest();
}

void BlackZiroveRocketRidur::SetRiderSide(bool right, int delay)
{
    // This is the side asked for. The animation may delay or refuse the change, so its
    // IsOnRightSide can differ for a while.
    riderOnRight = right;
    if (riderAnimation) riderAnimation->SetSide(right, delay);
}

void BlackZiroveRocketRidur::OnRiderPull()
{
    for (const auto& s : states) {
        if (auto* unstick = dynamic_cast<RidurUnstick*>(s.get())) unstick->OnPull();
    }
}

std::string BlackZiroveRocketRidur::CurrentStateName() const
{
    const auto* s = stateMachine ? dynamic_cast<const BlackZiroveRocketRidurState*>(stateMachine->GetCurrentState()) : nullptr;
    return s ? std::string(s->Name()) : std::string("-");
}

void BlackZiroveRocketRidur::Step()
{
    if (!init) return;
    // The state comes first because it sets the velocity that the prediction below reads.
    stateMachine->OnFixedUpdate();
    bobMotion->OnFixedUpdate();
    // The rider is carried by the platform's movement, less the share it slips horizontally.
    const engine::SceneObject* platform = platformObject.Get();
    const engine::Vec2 at = platform ? platform->Position2D() : body->Position();
    // The body has not moved yet in this step, so its movement is added in advance: at x 100 with
    // velocity 60 and a step of 1/60 the prediction is 101.
    const engine::Vec2 predicted = at + body->Velocity() * RidurStepLength();
    const engine::Vec2 delta = predicted - platformPosLast;
    // The prediction is stored, not the place measured, so an error in one step is made up in the
    // next: 102 foretold and 101 reached shortens the following delta by 1.
    platformPosLast = predicted;
    if (MovingProperty* moving = movingProperty.Get()) {
        // The rider slips back along the platform, but only up to near its trailing end: left to
        // slip at half the drill's speed he would be off the 96-wide deck within two seconds.
        float carryX = (1.0f - values.defaultSlipFactor) * delta.x;
        if (around.playerX) {
            const float limit = kHalfWidth - kSlipEdgeInset;
            const float slipped = around.playerX() + carryX - predicted.x;
            // slipped is the hero's offset from the platform's centre after the carry. With a
            // limit of 40, a drill moving right and an offset of -41, he gets the full delta and
            // stops sliding. An offset on the leading side has the same sign as delta.x and is not
            // held.
            if (std::fabs(slipped) > limit && slipped * delta.x < 0.0f) carryX = delta.x;
        }
        moving->m_UseMoveVector = true;
        moving->m_Move = engine::Vec3{carryX, delta.y, 0.0f};
    }
    sharedData.refMoveDir = {delta.x >= 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f};
    if (riderAnimation) riderAnimation->OnFixedUpdate();
    if (ridurAnimation) ridurAnimation->OnFixedUpdate();
    if (turnSparkEmitterLeft) turnSparkEmitterLeft->OnFixedUpdate();
    if (turnSparkEmitterRight) turnSparkEmitterRight->OnFixedUpdate();
    // Sampled after the state has run, so GetRefSpeed includes this step's velocity; the oldest
    // sample goes once there are more than kMaxSpeedSamples.
    speedStores.push_back(body->Velocity().Length());
    if (static_cast<int>(speedStores.size()) > kMaxSpeedSamples) speedStores.erase(speedStores.begin());
}
