/*
 * Turns the rider's flips into wrist guard rotations and tells the rest of the game about them
 * through static events. A flip first announces the rotation, then plays the guard's clip, whose
 * frames raise the numbered steps that listeners follow. The flip subscription lasts from
 * construction until it is dropped explicitly or by the destructor. Fixed updates fade the hit
 * flash and, in the separate emitter, count down the spark bursts.
 */
#include "bosses/black_zirove/BlackZiroveRocketRidurAnimation.hpp"

#include <algorithm>

#include "bosses/black_zirove/BlackZiroveRiderAnimation.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/particles/Spark.hpp"

// Static, so listeners hear the rotations of whichever drill raises them and need no pointer to
// it.
engine::EventList RocketRidurAnimation::OnRotateRightEvent;
engine::EventList RocketRidurAnimation::OnRotateLeftEvent;
engine::Event<int> RocketRidurAnimation::OnStepRightEvent;
engine::Event<int> RocketRidurAnimation::OnStepLeftEvent;

namespace {
// Turn sparks: a spark on every other step of a burst, three in four of those times.
constexpr int kSparkChancePercent = 75;
constexpr int kFastSparkChancePercent = 33;
constexpr float kSlowSparkSpeed = 1.0f;
constexpr float kFastSparkSpeed = 5.0f;
constexpr float kSlowSparkFrameRate = 45.0f;
constexpr float kFastSparkFrameRate = 30.0f;
// Upward part of the direction against 1 sideways: 0.25 gives a flat path of about 14 degrees,
// while the slow sparks' 0.9 to 1.1 gives roughly 42 to 48.
constexpr float kFastSparkRise = 0.25f;
} // namespace

std::string RocketRidurAnimation::Key(WRIST_GUARD_ANIM anim)
{
    return std::string(wrist_guard_prefix) + (anim == WRIST_GUARD_ANIM::ROTATE_LEFT ? "rotate_left" : "rotate_right");
}

RocketRidurAnimation::RocketRidurAnimation(std::vector<engine::SpriteRenderer*> renderers, Animated* wristGuard, Animated* bit)
    : wristGuardAnimated(wristGuard), ridurBitAnimation(bit)
{
    for (engine::SpriteRenderer* r : renderers) {
        if (r) ridurRenderers.emplace_back(r);
    }
    if (ridurBitAnimation) {
        ridurBitAnimation->Initialise();
        // Whichever spin ends picks the next one, so a change in spinSlow shows when the running
        // clip finishes, not in the middle of it.
        for (std::string_view spin : {kBitIdle, kBitIdleSlow}) ridurBitAnimation->SetEndOfAnimDelegate(spin, [this] { PlayBitSpin(); });
    }
    if (wristGuardAnimated) {
        wristGuardAnimated->Initialise();
        for (size_t i = 0; i < kRotateLeftStepFrames.size(); ++i) {
            // Steps count from 1 while the tables count from 0: left frame 9 raises step 1 and
            // frame 32 raises step 7.
            const int step = static_cast<int>(i) + 1;
            wristGuardAnimated->SetAnimFrameDelegate(Key(WRIST_GUARD_ANIM::ROTATE_LEFT), kRotateLeftStepFrames[i],
                                                     [step] { OnStepLeftEvent.Invoke(step); });
            wristGuardAnimated->SetAnimFrameDelegate(Key(WRIST_GUARD_ANIM::ROTATE_RIGHT), kRotateRightStepFrames[i],
                                                     [step] { OnStepRightEvent.Invoke(step); });
        }
    }
    flipToken = RavadaVuzaziAnimation::OnStartFlipEvent.Add([this](bool right) { OnStartFlip(right); });
    subscribedToEvents = true;
}

RocketRidurAnimation::~RocketRidurAnimation() { UnsubscribeToEvents(); }

void RocketRidurAnimation::UnsubscribeToEvents()
{
    // Makes a second call harmless, as when the destructor follows an explicit unsubscribe.
    if (!subscribedToEvents) return;
    subscribedToEvents = false;
    RavadaVuzaziAnimation::OnStartFlipEvent.Remove(flipToken);
}

void RocketRidurAnimation::PlayBitSpin()
{
    if (ridurBitAnimation) ridurBitAnimation->PlayAnimation(spinSlow.IsRequested() ? kBitIdleSlow : kBitIdle, false);
}

void RocketRidurAnimation::PlayWristGuardAnim(WRIST_GUARD_ANIM anim)
{
    const std::string key = Key(anim);
    // The rotation is announced before the clip starts, because listeners reset to step 0 on it
    // and must do so before step 1 arrives. Without an animator each call announces, but no steps
    // follow.
    if (!wristGuardAnimated || wristGuardAnimated->GetCurrentAnimation() != key) {
        engine::Log::Debug(std::string("rocket drill: wrist guard turns ") + (anim == WRIST_GUARD_ANIM::ROTATE_RIGHT ? "right" : "left"));
        if (anim == WRIST_GUARD_ANIM::ROTATE_RIGHT) OnRotateRightEvent.Invoke();
        else OnRotateLeftEvent.Invoke();
    }
    if (wristGuardAnimated && wristGuardAnimated->HasAnimation(key)) wristGuardAnimated->PlayAnimation(key, true);
}

void RocketRidurAnimation::RestWristGuard(bool right)
{
    const std::string key = Key(right ? WRIST_GUARD_ANIM::ROTATE_RIGHT : WRIST_GUARD_ANIM::ROTATE_LEFT);
    if (!wristGuardAnimated || !wristGuardAnimated->HasAnimation(key)) return;
    wristGuardAnimated->SetCurrentAnimation(key);
    // The frame count belongs to the current animation, so the clip is selected first. The max
    // keeps an empty clip at frame 0 instead of -1.
    const int frames = wristGuardAnimated->CurrentAnimation().FrameCount();
    wristGuardAnimated->SetCurrentFrame(std::max(0, frames - 1));
    wristGuardAnimated->StopCurrentAnimation();
}

void RocketRidurAnimation::SetTint(float a)
{
    tint = a;
    for (const auto& handle : ridurRenderers) {
        engine::SpriteRenderer* r = handle.Get();
        if (!r) continue;
        // Both properties are looked up on the shared material, so GetMaterial is asked only of
        // renderers that can show the flash.
        const engine::MaterialPtr& shared = r->SharedMaterial();
        if (!shared || !shared->HasProperty("_Color") || !shared->HasProperty("_Intensity")) continue;
        const engine::MaterialPtr& own = r->GetMaterial();
        own->SetColor("_Color", engine::Color::White());
        own->SetFloat("_Intensity", tint);
    }
}

void RocketRidurAnimation::OnFixedUpdate()
{
    if (tint <= 0.0f) return;
    // The last step lands on exactly 0, which is written to the materials once before the early
    // return takes over: 0.25 goes to 0.15, 0.05, then 0.
    SetTint(tint <= kTintFadePerStep ? 0.0f : tint - kTintFadePerStep);
}

// ---- turn sparks ----

void TurnSparkEmitter::Spark(int time, int newDelay)
{
    // Reads the old timer, so it must come before the assignment below. The timer is also above 0
    // while a burst still waits, so a second request then cancels the wait.
    delay = timer < 1 ? newDelay : 0;
    timer = time;
}

int TurnSparkEmitter::OnFixedUpdate()
{
    // The timer stands still during the delay, so a delay of 2 leaves two idle steps and the burst
    // keeps its full length.
    if (delay >= 1) {
        --delay;
        return 0;
    }
    if (timer < 1) return 0;
    const int old = timer--;
    // Odd counts may spark: a time of 5 tries at 5, 3 and 1. Even counts return before drawing a
    // number.
    if (old % 2 == 0 || draws.Next(100) >= kSparkChancePercent) return 0;
    const engine::SceneObject* at = anchor.Get();
    if (!at) return 0;
    const engine::Vec3 p = at->Position();
    const float dx = static_cast<float>(draws.Next(-3, 3));
    const float dy = static_cast<float>(draws.Next(-2, 2));
    const bool flipped = draws.Next(2) == 0;
    engine::SceneObject* o = ObjectPool::CreateIfPooled(kSpark, 0, {p.x + dx, p.y + dy, p.z}, nullptr, flipped);
    if (!o) return 0;
    const bool fast = draws.Next(100) < kFastSparkChancePercent;
    const float rise = fast ? kFastSparkRise : 0.9f + static_cast<float>(draws.NextDouble()) * 0.2f;
    // Normalised so that the rise changes only the angle, not the length of the direction.
    const engine::Vec2 dir = engine::Vec2{right ? 1.0f : -1.0f, rise}.Normalized();
    // The leading :: is needed because plain Spark names the emitter's own method here.
    if (::Spark* spark = o->GetComponent<::Spark>()) {
        spark->Init(dir, fast ? kFastSparkSpeed : kSlowSparkSpeed, fast ? kFastSparkFrameRate : kSlowSparkFrameRate);
    }
    return 1;
}
