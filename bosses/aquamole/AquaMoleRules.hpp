#pragma once
// The aqua mole's sums and choices, apart from the scene: the move bag, its half-health rule, the
// waits in steps, the sea's splash, the bubble contents, the slide's speed and the ending's fish line.
#include <optional>
#include <string>
#include <vector>

#include "enemies/threats/BubbleSpawner.hpp"
#include "engine/core/Math.hpp"

namespace AquaMoleRules {

// What the draw reads of one record of the move table.
struct MoveFlags {
    std::string name;
    bool include = false;
    bool advanced = false;
    // Still counted among the included records but never drawn (its room cannot run it).
    bool leftOut = false;
};
inline constexpr const char* kIdle = "Idle";

// Half of the starting health, truncated (25 gives 12); at or below it the advanced moves join.
int HalfHealth(int initialHealth);
bool AtOrBelowHalf(float health, int initialHealth);

// The records a new bag may hold, in table order: included, not "Idle", advanced only at or below
// half, and not the previous move once three or more records are included.
std::vector<int> EligibleMoves(const std::vector<MoveFlags>& moves, int prevMove, bool atOrBelowHalf);

// One draw from the bag (indices into moves): refilled, shuffled by the global generator, when
// empty; on the first draw at or below half the first eligible advanced record goes to the front.
// Returns the record drawn and takes it out of the bag; -1 when nothing is eligible.
int DrawMove(std::vector<int>& bag, const std::vector<MoveFlags>& moves, int prevMove, bool atOrBelowHalf,
             bool prevHalfHealth);

// How many fixed steps a seconds wait lasts when the step lengths are summed in single precision
// (13, 25 and 51 for 0.25, 0.5 and 1 s at 50 steps a second).
int StepsForSeconds(float seconds, float fixedStep);

// A sea part's wave after a splash: its phase offset and height.
struct Wave {
    float offset = 0.0f;
    float height = 0.0f;
};
// The waves of parts 0..count-1 when part `splashed` splashes: full height within `reach` (so
// reach r raises 2r - 1 parts), none beyond.
std::vector<Wave> SplashWaves(int count, int splashed, int reach, float maxHeight, float force, float waveLength);
// The part whose x + 8 lies nearest to x (the earliest on a tie); -1 for none.
int NearestPart(const std::vector<float>& partXs, float x);

// Bubble contents: r drawn in [0, W) and the first entry whose running sum exceeds r. W <= 0
// gives Nothing.
int TotalWeight(const std::vector<WeightedItemsChance>& weights);
Bubble::ItemInside BubbleContentAt(const std::vector<WeightedItemsChance>& weights, int r);
Bubble::ItemInside DrawBubbleContent(const std::vector<WeightedItemsChance>& weights);

// How many of n priority-3 spots get a spike ball: all of them up to two, else [2, n).
int SpikeBallCount(int spots);
// The offsets of a dolphin chain of n fish: the spawn counter runs on from timer and every
// multiple of 15 it reaches gives one (15, 30, 45, 60 from 0).
std::vector<int> DolphinChainOffsets(int fish, int timer = 0);

// The belly slide's speed after one step: a tenth of the way to 150 with dirt ahead, else 300.
float BellySpeedStep(float speed, bool dug);

// Splash x clamps around the level's centre.
float ClampBigSplashX(float x, float centreX, bool up);   // 169 up, 180 down
float ClampSmallSplashX(float x, float centreX);          // 190
float ClampSharkX(float x, float centreX);                // 179

// The ending's line of fish: from 64 beyond the far edge to 64 beyond the near one.
struct FishLine {
    bool bossOnLeft = false;
    float startX = 0.0f;
    float endX = 0.0f;
};
FishLine DeathFishLine(float bossX, float levelLeft, float levelWidth);
// The line's x after one step: 2 toward the end, snapping within 2.
float FishLineStep(float x, float endX);

// Below a drawbridge of the water boss's room: under the bridge's y and within its width, from
// span.x to span.y (a bare marker with no extent of its own counts across the room).
bool BelowBridge(engine::Vec2 point, float bridgeY, std::optional<engine::Vec2> span);

// The fish carrying the beaten boss off: picked up once the carry point (64 ahead of the line)
// comes within 16 of the display, then eased a tenth of the way a step toward a bobbing point
// 110 above the view's bottom, with a hop and a squish that die away.
struct Carry {
    bool carried = false;
    float hop = 0.0f;
    float squish = 0.0f;
    engine::Vec3 target;   // starts where the display stands
};
struct CarryPose {
    engine::Vec3 position;
    engine::Vec3 scale;
};
// One step; timer counts the steps since the line set off.
CarryPose CarryStep(Carry& carry, engine::Vec3 display, float lineX, bool bossOnLeft, float viewBottom, float gameTime,
                    int timer);

} // namespace AquaMoleRules
