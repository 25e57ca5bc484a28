#pragma once
// The rocket drill's own animation: the wrist guard that rotates with the rider's flips and
// announces the rotation and its seven steps, the drill bit's fast or slow spin, the white flash of
// its pictures after a hit, and the spark bursts at its sides while the guard turns.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "foundation/util/OverlappingRequest.hpp"

class Animated;
namespace engine {
class SpriteRenderer;
}

class RocketRidurAnimation {
public:
    enum class WRIST_GUARD_ANIM { ROTATE_LEFT = 0, ROTATE_RIGHT = 1 };
    static constexpr std::string_view wrist_guard_prefix = "ridur_wrist_guard_";
    static constexpr std::string_view kBitIdle = "idle";
    static constexpr std::string_view kBitIdleSlow = "idle slow";
    // The wrist guard's frames that raise steps 1 to 7 of each rotation.
    static constexpr std::array<int, 7> kRotateLeftStepFrames = {9, 12, 15, 17, 23, 26, 32};
    static constexpr std::array<int, 7> kRotateRightStepFrames = {9, 15, 19, 21, 23, 27, 36};
    static constexpr float kTintFadePerStep = 0.1f;

    static engine::EventList OnRotateRightEvent;
    static engine::EventList OnRotateLeftEvent;
    static engine::Event<int> OnStepRightEvent;
    static engine::Event<int> OnStepLeftEvent;

    // "ridur_wrist_guard_" + the member's name in lower case.
    static std::string Key(WRIST_GUARD_ANIM anim);

    // Any of the animators may be missing (that part is then not animated).
    RocketRidurAnimation(std::vector<engine::SpriteRenderer*> renderers, Animated* wristGuard, Animated* bit);
    ~RocketRidurAnimation();
    RocketRidurAnimation(const RocketRidurAnimation&) = delete;
    RocketRidurAnimation& operator=(const RocketRidurAnimation&) = delete;

    void OnStartFlip(bool right) { PlayWristGuardAnim(right ? WRIST_GUARD_ANIM::ROTATE_RIGHT : WRIST_GUARD_ANIM::ROTATE_LEFT); }
    // A rotation the guard is not already showing is announced; the clip restarts either way.
    void PlayWristGuardAnim(WRIST_GUARD_ANIM anim);
    // The guard shown at rest at the end of the turn toward that side, nothing announced.
    void RestWristGuard(bool right);
    // White at this intensity on every picture whose material takes a tint.
    void SetTint(float a);
    float Tint() const { return tint; }
    void OnFixedUpdate();
    void UnsubscribeToEvents();

    OverlappingRequest spinSlow;

private:
    void PlayBitSpin();

    std::vector<engine::Handle<engine::SpriteRenderer>> ridurRenderers;
    Animated* wristGuardAnimated = nullptr;
    Animated* ridurBitAnimation = nullptr;
    bool subscribedToEvents = false;
    engine::EventToken flipToken = 0;
    float tint = 0.0f;
};

// Sparks sprayed off one side of the drill for a while, after a delay.
class TurnSparkEmitter {
public:
    static constexpr std::string_view kSpark = "ridur spark";

    TurnSparkEmitter(engine::SceneObject* anchor, bool right) : anchor(anchor), right(right) {}
    // A burst of `time` steps after `delay` steps; one asked during a burst restarts it at once.
    void Spark(int time, int delay);
    // Answers how many sparks were made this step.
    int OnFixedUpdate();
    int TimerSteps() const { return timer; }
    int DelaySteps() const { return delay; }

private:
    int timer = 0;
    int delay = 0;
    engine::Handle<engine::SceneObject> anchor;
    bool right = false;
    engine::SystemRandom draws;   // looks only: the run's generator is not drawn
};
