#pragma once
// How the magic cauldron moves and keeps time, apart from its objects: the spawn countdown of its
// threat, the idle float after the hero, the idle wait before a telegraph, the telegraph's lock and
// dash, the dash and recoil slow-downs and the pull back under the view's top. The cauldron and
// its manager feed these what they see each step and act on what they answer.
#include "engine/core/Math.hpp"

// Tuning that doubles up when the stage's well asks for more continuous threat.
struct MagicCauldronTuning {
    float followSpeedX = 20.0f;
    float followSpeedY = 20.0f;
    int dashCooldown = 300;
    int telegraphTime = 75;
    int telegraphLockInTime = 25;

    static MagicCauldronTuning For(bool harder)
    {
        MagicCauldronTuning t;
        if (harder) {
            t.followSpeedX = t.followSpeedY = 30.0f;
            t.dashCooldown = 100;
            t.telegraphTime = 40;
            t.telegraphLockInTime = 10;
        }
        return t;
    }
    // The step of the telegraph at which the dash direction locks.
    int LockStep() const { return telegraphTime - telegraphLockInTime; }
};

namespace MagicCauldronMotion {

inline constexpr float kLeaveSpeedX = 180.0f;
inline constexpr float kFollowSpeedUp = 0.02f;     // speeding up or turning
inline constexpr float kFollowSlowDown = 0.19999999f;
inline constexpr float kDashSpeed = 600.0f;
inline constexpr float kDashDecel = 0.04f;
inline constexpr float kDashEffectStopThreshold = 150.0f;
inline constexpr float kDashAnimStopThreshold = 100.0f;
inline constexpr float kDashStopThreshold = 25.0f;
inline constexpr float kRecoilSpeed = 400.0f;
inline constexpr float kRecoilDecel = 0.03f;
inline constexpr float kRecoilDecelOffscreen = 0.06f;
inline constexpr float kRecoilStopThreshold = 40.0f;
inline constexpr float kTopClampAbove = 40.0f;
inline constexpr float kStartBelowView = 48.0f;

// The idle float's target: follow speed toward the hero on each axis (a zero offset counts as +1).
engine::Vec2 IdleTarget(engine::Vec2 toPlayer, const MagicCauldronTuning& tuning);
// Leaving: sideways away from the view's centre.
engine::Vec2 LeaveTarget(float x, float cameraX);
// One step of the float blend, each axis apart: 0.02 of the gap when speeding up or turning,
// 0.2 of it when slowing down.
engine::Vec2 BlendToward(engine::Vec2 current, engine::Vec2 target);

// Unit vector, or zero below a length of 0.00001.
engine::Vec2 Direction(engine::Vec2 v);

// A step of the dash: the velocity slows by 0.04 toward rest.
struct DashStep {
    engine::Vec2 velocity{};
    bool showsDash = false;    // speed still at least 100: "dash", else "idle"
    bool showsStreak = false;  // speed above 150
    bool ends = false;         // speed below 25: back to idle
};
DashStep Dash(engine::Vec2 velocity);

// A step of the recoil: slows by 0.03 (0.06 off screen); below 40 it plays out.
struct RecoilStep {
    engine::Vec2 velocity{};
    bool playsOut = false;
};
RecoilStep Recoil(engine::Vec2 velocity, bool offscreen);
// A hit sends it straight away from the hero at 400.
inline engine::Vec2 RecoilVelocity(engine::Vec2 toPlayer) { return Direction(toPlayer) * -kRecoilSpeed; }

// A cauldron more than 40 above the view's top that is not rising is put back 40 above it.
float ClampUnderTop(float y, float velocityY, float screenTop);

}  // namespace MagicCauldronMotion

// The wait in idle before a telegraph, counted only on screen: due at DashCooldown, held while the
// hands rub (the telegraph waits for the rubbing to end).
class MagicCauldronIdleTimer {
public:
    static constexpr int kRubAfterSteps = 50;
    void Reset() { m_Steps = 0; }
    // True when the telegraph starts this step.
    bool Step(bool offscreen, bool rubbingHands, const MagicCauldronTuning& tuning)
    {
        if (offscreen) return false;
        ++m_Steps;
        return m_Steps >= tuning.dashCooldown && !rubbingHands;
    }
    bool MayRubHands() const { return m_Steps >= kRubAfterSteps; }
    int Steps() const { return m_Steps; }

private:
    int m_Steps = 0;
};

// The telegraph: it locks the dash direction at its lock step and dashes at TelegraphTime.
class MagicCauldronTelegraph {
public:
    enum class Action { NONE, LOCK, DASH };
    void Begin() { m_Steps = 0; }
    Action Step(const MagicCauldronTuning& tuning)
    {
        ++m_Steps;
        if (m_Steps == tuning.LockStep()) return Action::LOCK;
        if (m_Steps == tuning.telegraphTime) return Action::DASH;
        return Action::NONE;
    }
    int Steps() const { return m_Steps; }

private:
    int m_Steps = 0;
};

// The threat's countdown: the first cauldron 120 steps in, the next 600 (200 with more threat)
// after one is destroyed, 350 (175) after one rises, counting only the steps the manager lets run.
class MagicCauldronSpawnTimer {
public:
    static constexpr int kFirstSteps = 120;
    static constexpr int kAfterDestroyed = 600;
    static constexpr int kAfterDestroyedHarder = 200;
    static constexpr int kAfterSpawn = 350;
    static constexpr int kAfterSpawnHarder = 175;
    // True when a cauldron is due this step.
    bool Step()
    {
        --m_Timer;
        return m_Timer <= 0;
    }
    void OnDestroyed(bool harder) { m_Timer = harder ? kAfterDestroyedHarder : kAfterDestroyed; }
    void OnSpawned(bool harder) { m_Timer = harder ? kAfterSpawnHarder : kAfterSpawn; }
    void AmbushStarts() { m_Timer = 0; }
    int Timer() const { return m_Timer; }

private:
    int m_Timer = kFirstSteps;
};
