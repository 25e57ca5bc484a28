#pragma once
// The mushroom boss's choices, apart from its scene: which move follows a teleport, where it comes
// up, where the ground below a point is, the path of a ground wave and whether a hero coming down
// bounces off the hat. The component feeds them its draws and its grid.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/util/Int2.hpp"

namespace MushroomBossRules {

// Animation state ids (the moves' ids are what the last decision remembers).
inline constexpr int HURT = 1;
inline constexpr int FOLLOW = 2;
inline constexpr int JUMP = 3;   // additive, during a hop
inline constexpr int ANGRY = 4;
inline constexpr int TELEPORT = 6;
inline constexpr int SPECIAL_ATTACK_1 = 13;   // the ground wave
inline constexpr int SPECIAL_ATTACK_2 = 14;   // the hat throw
inline constexpr int SPECIAL_ATTACK_3 = 15;   // the spore jump

// The low-health table applies at half the starting health or less, unless spores are raining.
bool LowHealthTable(float health, float startingHealth, bool sporeRain);
// The move after coming up, for one uniform draw v in [0, 1]; never the wave while on dirt.
int ChooseMove(float v, bool lowHealth, bool onDirt, int lastDecision);

enum class WayPointSelectionType : int { RANDOM = 0, NEAREST = 1, FURTHEST = 2, IN_ORDER = 3 };
// A random waypoint other than the last one and farther than minDist from the boss; after a full
// round of candidates, the one the round ended on. uniform is the draw in [0, 1].
int RandomWaypoint(const std::vector<engine::Vec3>& points, engine::Vec3 boss, int previous, float minDist, float uniform);
// The farthest waypoint beyond minDist that is not the last one; none when no waypoint qualifies.
std::optional<int> FurthestWaypoint(const std::vector<engine::Vec3>& points, engine::Vec3 boss, int previous, float minDist);

// The first row at or below startRow whose cell in column, or in the column to its left, holds
// ground; none once the rows run out at gridHeight.
std::optional<int> SurfaceRow(int column, int startRow, int gridHeight, const std::function<bool(int x, int y)>& ground);

// One mushroom of a ground wave on the 16-unit block grid (y counted downward).
struct WaveData {
    Int2 coords;
    Int2 dir;
    int rot = 0;
    bool operator==(const WaveData&) const = default;
};
// The wave's path from the boss's block, facing +1 (right) or -1 (left): along the floor, down
// ledges, up walls and over them, until a ceiling, the level's edge (widthBlocks x heightBlocks)
// or maxRecords records.
std::vector<WaveData> WavePath(Int2 start, int facing, int widthBlocks, int heightBlocks, int maxRecords,
                               const std::function<bool(int bx, int by)>& solid);

// The hero touching the boss from above bounces off its hat (and is not hurt) only when alive,
// airborne for 6 steps or more, the hat is on, he is 29 or more above and less than 25 across.
struct BounceFacts {
    bool heroDead = false;
    bool heroGrounded = false;
    int airSteps = 0;
    bool hatOn = true;
    float heightAbove = 0.0f;   // the hero's y minus the boss's
    float across = 0.0f;        // the horizontal distance
};
bool BouncesOnHat(const BounceFacts& facts);
inline constexpr int kBounceMinAirSteps = 6;
inline constexpr float kBounceMinAbove = 29.0f;
inline constexpr float kBounceMaxAcross = 25.0f;
inline constexpr float kBounceSpeed = 550.0f;

// The follow move ends on a grounded step whose timer exceeds the limit plus a fresh draw (0..100).
inline bool FollowEnds(int timer, int limit, int draw) { return timer > limit + draw; }

} // namespace MushroomBossRules
