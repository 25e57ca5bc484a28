/*
 * Three independent motions, each advanced by its own OnFixedUpdate. The bob draws a sine of a
 * running phase and, when stopped, steers that phase to a multiple of pi, where the sine is zero.
 * The wall slide drives a rigidbody down to a fixed height, and the tinter queues material changes
 * until they may be written.
 */
#include "bosses/black_zirove/BlackZiroveMotions.hpp"

#include <cmath>
#include <numbers>

#include "bosses/black_zirove/BlackZiroveBossValues.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi * 0.5f;
float Step() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
} // namespace

BobMotion::BobMotion(engine::SceneObject* pivot, float amplitude, float frequency, AnimationCurve settleScale, bool dampenAmplitudeOnStop)
    : bobPivot(pivot), defaultAmplitude(amplitude), dampenAmplitudeOnStop(dampenAmplitudeOnStop), frequency(frequency),
      amplitude(amplitude), targetFrequency(frequency), targetAmplitude(amplitude), settleScale(std::move(settleScale))
{}

void BobMotion::SetBobbing(bool on, bool forceStartDownFromRest)
{
    // A repeated call must not work out the stop again, or a second stop could push the rest point
    // further away.
    if (on == bobbing) return;
    bobbing = on;
    if (on) {
        nextStopTime = -1.0f;
        // Only a bob at rest may have its phase reset; in mid-swing a reset would make the sprite
        // jump. Phase 0 moves up first for a positive amplitude, phase pi down first.
        const bool atRest = !bobPivot || std::fabs(bobPivot->LocalPosition().y) <= 0.01f;
        if (atRest) {
            timerSeconds = forceStartDownFromRest ? kPi : 0.0f;
            if (dampenAmplitudeOnStop) amplitude = targetAmplitude;
        }
        return;
    }
    // Rest points are multiples of pi. A phase of 4 stops at 6.28; a phase of 5 is within a
    // quarter turn of that, so it runs on to 9.42.
    nextStopTime = std::ceil(timerSeconds / kPi) * kPi;
    // Too close to that rest point to settle smoothly: run on to the next one.
    if (timerSeconds > nextStopTime - kHalfPi) nextStopTime += kPi;
    if (dampenAmplitudeOnStop) targetAmplitude = 0.0f;
}

void BobMotion::OnFixedUpdate()
{
    acceleration = engine::math::Clamp01(acceleration);
    // Closes a fixed share of the gap each step, a tenth at the default acceleration, so changes
    // ease in without overshooting.
    frequency += (targetFrequency - frequency) * acceleration;
    amplitude += (targetAmplitude - amplitude) * acceleration;
    if (nextStopTime >= 0.0f && timerSeconds > nextStopTime - kHalfPi) {
        const float s = settleScale.Evaluate((timerSeconds - (nextStopTime - kHalfPi)) / kHalfPi);
        // The share of the remaining phase covered this step: with a curve value of 0 and a
        // frequency of pi it is 0.04. The clamp keeps the phase from passing the stop.
        const float k = engine::math::Clamp01((s + 1.0f) * frequency * 0.02f / kHalfPi);
        timerSeconds += (nextStopTime - timerSeconds) * k;
    } else {
        timerSeconds += Step() * frequency;
    }
    // An ordinary step at a high frequency can leap over the whole settling stretch; this catches
    // it at the rest point.
    if (nextStopTime >= 0.0f && timerSeconds > nextStopTime) timerSeconds = nextStopTime;
    // Overwrites the whole local position, so the pivot's rest place must be its parent's origin.
    if (bobPivot) bobPivot->SetLocalPosition(engine::Vec3{0.0f, std::sin(timerSeconds) * amplitude, 0.0f});
}

void WallClingMotion::SetWallClinging(bool on)
{
    // Start and target heights are taken only when a cling begins. It also clears the
    // constant-speed setting, so SetConstantSpeedAfterDistance must be called after this.
    if (on && !isWallClinging && body) {
        startY = body->Position().y;
        targetY = startY - values->wallClingSlideDistance;
        body->SetVelocity({0.0f, -200.0f});
        constantAfter = false;
    }
    isWallClinging = on;
}

float WallClingMotion::GetDistanceSlid() const { return body ? startY - body->Position().y : 0.0f; }

float WallClingMotion::GetTotalDistance() const { return values->wallClingSlideDistance; }

float WallClingMotion::GetProportionSlid() const
{
    const float total = GetTotalDistance();
    // A slide with no length counts as finished, which also avoids dividing by zero.
    if (total <= 0.0f) return 1.0f;
    return engine::math::Clamp01(GetDistanceSlid() / total);
}

void WallClingMotion::OnFixedUpdate()
{
    if (!isWallClinging || !body) return;
    const engine::Vec2 at = body->Position();
    // Snaps back to the exact target, since a step may carry the body below it.
    if (at.y <= targetY) {
        body->SetVelocity({});
        body->SetPosition({at.x, targetY});
        return;
    }
    const engine::Vec2 v = body->Velocity();
    const engine::Vec2 target{0.0f, -values->wallClingSlideSpeed};
    const engine::Vec2 diff = target - v;
    const float len = diff.Length();
    const float maxDelta = values->wallClingSlideAcceleration;
    // Changes the velocity by at most the acceleration value per step, not per second: with a
    // slide speed of 50 and a value of 10, the opening 200 takes 15 steps to slow down.
    body->SetVelocity(len <= maxDelta || len == 0.0f ? target : v + diff * (maxDelta / len));
    if (constantAfter && GetDistanceSlid() + body->Velocity().y * Step() > constantAfterDistance) body->SetVelocity(target);
}

// Only queues the tint, replacing one not yet written. A duration of zero or less starts no
// countdown, so that tint stays until another call.
void BlackZiroveTinter::SetTint(engine::Color color, float intensity, float durationSeconds)
{
    resetCountdownSeconds = durationSeconds;
    tintColorToUpdate = color;
    tintIntensityToUpdate = intensity;
}

void BlackZiroveTinter::OnFixedUpdate()
{
    // The countdown runs on during a hit flash. A tint that expires meanwhile is replaced in the
    // queue by white at zero intensity and never shows.
    if (resetCountdownSeconds > 0.0f) {
        resetCountdownSeconds -= Step();
        if (resetCountdownSeconds <= 0.0f) {
            tintColorToUpdate = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
            tintIntensityToUpdate = 0.0f;
        }
    }
    if (hitFlashOn && hitFlashOn()) return;
    // Each queued value is written once and then cleared, so the materials are left alone until
    // the next change.
    if (tintColorToUpdate) {
        for (engine::SpriteRenderer* r : renderers) {
            if (r) r->GetMaterial()->SetColor("_Color", *tintColorToUpdate);
        }
        tintColorToUpdate.reset();
    }
    if (tintIntensityToUpdate) {
        for (engine::SpriteRenderer* r : renderers) {
            if (r) r->GetMaterial()->SetFloat("_Intensity", *tintIntensityToUpdate);
        }
        tintIntensityToUpdate.reset();
    }
}
