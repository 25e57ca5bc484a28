#pragma once
// The drill boss's decisions as plain numbers, so that the fight's thresholds, its wall tests and its
// dirt-pattern pair can be checked without a room.
#include <functional>
#include <string_view>

namespace ZoridOzavuvRules {

inline constexpr float phase2HealthThreshold = 18.0f;
inline constexpr float phase3HealthThreshold = 6.0f;
inline constexpr float kWallTurnMargin = 64.0f;   // the run to the wall turns this far from it
inline constexpr float kPunchNearX = 64.0f;       // a hero nearer than this after a punch is dived at

bool ShouldMoveToPhase2(int phase, float health, bool debugPhase2);
bool ShouldMoveToPhase3(int phase, float health, bool bigRidurDestroyed, bool debugPhase3);

// +1 when the boss is farther from the right wall than from the left one, else -1 (ties -1).
float DirectionXBasedOnWallDistance(float x, float wallLeftX, float wallRightX);
// The x of the wall farther from the hero, half the boss's width inside (ties: the left wall).
float WallAndOffsetBasedOnPlayerSide(float heroX, float wallLeftX, float wallRightX, float width);
// Inclusive: the position lies in the view widened by the boss's size and narrowed by the margins.
bool IsOffScreen(float x, float y, float camX, float camY, float halfW, float halfH, float width, float height,
                 float errorX, float errorY);

// The odd/even pattern pair of a fight: (2a - 1, 2a) for a in [1, n], n = (numPatterns - 1) / 2.
// With fewer than three patterns there is no pair: both answers are 0 (solid dirt).
struct PatternPair {
    int one = -1;
    int two = -1;
};
// draw(lo, hiExclusive) gives a uniform integer.
PatternPair ChoosePatterns(int numPatterns, const std::function<int(int, int)>& draw);
// The next pattern to request given the conveyors' next one; coin is a uniform draw in [0, 1).
int NextPattern(const PatternPair& pair, int conveyorNext, float coin);

// What the idle state goes on to: an empty name for no change.
std::string_view IdleChoice(int phase, bool switchDue, float draw);
// After the punch's hold.
std::string_view PunchChoice(bool switch2Due, float heroDx, float draw);
// After the run to the wall.
std::string_view RunToWallChoice(bool switch2Due, int phase);

// The fart cloud: one step of its drift; answers the distance moved.
float FartCloudStep(float& speed);

} // namespace ZoridOzavuvRules
