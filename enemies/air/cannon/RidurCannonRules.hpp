#pragma once
// The rules of the drill cannon and its drill that do not need a scene: the cannon's firing
// schedule and hold, the four firing directions, the drill's speeds, its turn when the hero strikes
// it, the sorting order drills cycle through, and a drill secret's pull toward its centre.
#include "engine/core/Math.hpp"

namespace RidurCannonRules {

enum class TYPE { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };

inline constexpr int kShotEverySteps = 150;
inline constexpr int kTelegraphSteps = 20;
inline constexpr float kHostileSpeed = 102.0f;
inline constexpr float kTurnedSpeed = 190.0f;
inline constexpr int kSortingOrderMin = 6;
inline constexpr int kSortingOrderMax = 18;
inline constexpr float kSecretPullPerStep = 6.0f;
inline constexpr float kSecretEnterWithin = 6.5f;
inline constexpr float kSecretEnterDepth = 40.0f;

struct Aim {
    engine::Vec2 direction;
    float rotationDegrees;
    engine::Vec2 telegraphShake;
};

// UP and DOWN come from the template; the others from the flip (x scale exactly 1 is RIGHT).
TYPE TypeFor(TYPE templateType, float xScale);
Aim AimFor(TYPE type);

// A cannon in a level with block-challenge blocks fires only while a challenge runs and is not
// counting down.
bool IsHeld(bool levelHasBlockChallenge, bool challengeActive, bool challengeCountingDown);

// The cannon's telegraph and shot, counted in fixed steps.
class Schedule {
public:
    // Returns true on the step the shot goes.
    bool Step(int stageTimer, bool held);
    bool IsTelegraphing() const { return m_TimerTelegraph > 0; }
    void Reset() { m_TimerTelegraph = 0; }

private:
    int m_TimerTelegraph = 0;
};

// Speed along the flight direction: none while turning or deflecting.
float Speed(bool turning, bool hurtsEnemies);

// The direction a hero's strike sends a drill: a sideways drill goes down, a vertical one goes the
// way the hero faces.
engine::Vec2 TurnDirection(engine::Vec2 velocity, bool heroFacesRight);

// Successive drills take orders 6, 7, … 18, 6, …
int TakeSortingOrder(int& last);

// Moves `value` toward `anchor` by at most the pull; true when it is then close enough to enter.
bool PullTowardAnchor(float& value, float anchor);

}  // namespace RidurCannonRules
