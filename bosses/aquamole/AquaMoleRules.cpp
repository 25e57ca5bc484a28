/*
 * Holds the boss's arithmetic and choices as free functions, with no state of their own: the move
 * bag and the Carry record belong to the caller, which passes them in again on each call. A move
 * is picked by filtering with EligibleMoves and then drawing from the bag in DrawMove. Bubble
 * contents go from TotalWeight through a random number to BubbleContentAt. The remaining functions
 * turn positions, timers and speeds into the next value for one step.
 */
#include "bosses/aquamole/AquaMoleRules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Random.hpp"
#include "foundation/util/Extensions.hpp"

namespace AquaMoleRules {

// Integer division rounds down, so 25 gives 12 and a health of 12.5 is not yet at half.
int HalfHealth(int initialHealth) { return initialHealth / 2; }

bool AtOrBelowHalf(float health, int initialHealth) { return health <= static_cast<float>(HalfHealth(initialHealth)); }

std::vector<int> EligibleMoves(const std::vector<MoveFlags>& moves, int prevMove, bool atOrBelowHalf)
{
    // Counts every included move, even idle, left-out or advanced ones. From three on, the
    // previous move is barred; with fewer it may repeat.
    const auto included = std::count_if(moves.begin(), moves.end(), [](const MoveFlags& m) { return m.include; });
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(moves.size()); ++i) {
        const MoveFlags& m = moves[static_cast<size_t>(i)];
        if (m.name == kIdle || !m.include || m.leftOut) continue;
        if (m.advanced && !atOrBelowHalf) continue;
        if (included >= 3 && i == prevMove) continue;
        out.push_back(i);
    }
    return out;
}

int DrawMove(std::vector<int>& bag, const std::vector<MoveFlags>& moves, int prevMove, bool atOrBelowHalf,
             bool prevHalfHealth)
{
    const std::vector<int> eligible = EligibleMoves(moves, prevMove, atOrBelowHalf);
    // The bag refills only once empty, so each shuffled move comes up before any is dealt again.
    // Moves already in it are not filtered anew.
    if (bag.empty()) {
        for (int i : Extensions::Shuffle(eligible)) bag.push_back(i);
    }
    // On the draw where health first reaches half, the first eligible advanced move jumps the
    // queue. It is taken out of its old place so it isn't dealt twice: bag 2, 4, 1 with advanced
    // move 4 becomes 4, 2, 1.
    if (atOrBelowHalf && !prevHalfHealth) {
        const auto advanced = std::find_if(eligible.begin(), eligible.end(),
                                           [&](int i) { return moves[static_cast<size_t>(i)].advanced; });
        if (advanced != eligible.end()) {
            if (auto at = std::find(bag.begin(), bag.end(), *advanced); at != bag.end()) bag.erase(at);
            bag.insert(bag.begin(), *advanced);
        }
    }
    // Nothing was eligible, so the caller must handle -1 before using it as an index.
    if (bag.empty()) return -1;
    const int drawn = bag.front();
    bag.erase(bag.begin());
    return drawn;
}

int StepsForSeconds(float seconds, float fixedStep)
{
    float elapsed = 0.0f;
    int steps = 0;
    // Adds up steps as a running timer would, rounding up: 0.6 seconds at 0.125 gives 5. The cap
    // ends the loop when fixedStep is zero or negative.
    while (elapsed < seconds && steps < 1000000) {
        elapsed += fixedStep;
        ++steps;
    }
    return steps;
}

std::vector<Wave> SplashWaves(int count, int splashed, int reach, float maxHeight, float force, float waveLength)
{
    std::vector<Wave> waves(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const int c = std::abs(splashed - i);
        // With five parts, part 2 splashed and reach 2, parts 1 to 3 get the full height and parts
        // 0 and 4 get none. The offset grows by waveLength per part, which shifts each neighbour's
        // swing.
        waves[static_cast<size_t>(i)] = {waveLength * static_cast<float>(c), c < reach ? maxHeight * force : 0.0f};
    }
    return waves;
}

int NearestPart(const std::vector<float>& partXs, float x)
{
    int best = -1;
    float bestDist = 0.0f;
    for (int i = 0; i < static_cast<int>(partXs.size()); ++i) {
        // Measures from 8 right of the part's x. A tie keeps the earlier part, and an empty list
        // gives -1.
        const float d = std::fabs(partXs[static_cast<size_t>(i)] + 8.0f - x);
        if (best < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

int TotalWeight(const std::vector<WeightedItemsChance>& weights)
{
    int total = 0;
    for (const WeightedItemsChance& w : weights) total += std::max(w.m_Weight, 0);
    return total;
}

Bubble::ItemInside BubbleContentAt(const std::vector<WeightedItemsChance>& weights, int r)
{
    int sum = 0;
    for (const WeightedItemsChance& w : weights) {
        // Negative weights count as zero, as in TotalWeight, so both sums agree. Weights 3, 0, 2
        // give the first item for r 0 to 2 and the third for 3 and 4; the second never comes up.
        sum += std::max(w.m_Weight, 0);
        if (sum > r) return w.ItemInside;
    }
    return Bubble::ItemInside::Nothing;
}

Bubble::ItemInside DrawBubbleContent(const std::vector<WeightedItemsChance>& weights)
{
    const int total = TotalWeight(weights);
    if (total <= 0) return Bubble::ItemInside::Nothing;
    return BubbleContentAt(weights, engine::Random::Range(0, total));
}

int SpikeBallCount(int spots)
{
    // Up to two spots are all used, and a negative count gives none.
    if (spots <= 2) return std::max(spots, 0);
    return engine::Random::Range(2, spots);
}

std::vector<int> DolphinChainOffsets(int fish, int timer)
{
    std::vector<int> offsets;
    while (static_cast<int>(offsets.size()) < fish) {
        // Counts up before testing, so the offsets lie strictly after timer: three fish from 30
        // get 45, 60 and 75.
        ++timer;
        if (timer % 15 == 0) offsets.push_back(timer);
    }
    return offsets;
}

// Closes a tenth of the gap per call: from 0 undug, the speed goes to 30, then 57, towards 300.
float BellySpeedStep(float speed, bool dug) { return speed + ((dug ? 150.0f : 300.0f) - speed) * 0.1f; }

float ClampBigSplashX(float x, float centreX, bool up)
{
    const float r = up ? 169.0f : 180.0f;
    return std::clamp(x, centreX - r, centreX + r);
}

float ClampSmallSplashX(float x, float centreX) { return std::clamp(x, centreX - 190.0f, centreX + 190.0f); }

float ClampSharkX(float x, float centreX) { return std::clamp(x, centreX - 179.0f, centreX + 179.0f); }

FishLine DeathFishLine(float bossX, float levelLeft, float levelWidth)
{
    FishLine line;
    const float centre = levelLeft + levelWidth * 0.5f;
    // A boss exactly at the centre counts as on the right. The line starts 64 outside the far edge
    // and crosses to 64 beyond the boss's side.
    line.bossOnLeft = bossX < centre;
    const float right = levelLeft + levelWidth + 64.0f;
    const float left = levelLeft - 64.0f;
    line.startX = line.bossOnLeft ? right : left;
    line.endX = line.bossOnLeft ? left : right;
    return line;
}

float FishLineStep(float x, float endX)
{
    // Snapping within 2 lands exactly on endX, so the line can't swing back and forth around it.
    if (std::fabs(endX - x) <= 2.0f) return endX;
    return x + (endX > x ? 2.0f : -2.0f);
}

bool BelowBridge(engine::Vec2 point, float bridgeY, std::optional<engine::Vec2> span)
{
    if (point.y >= bridgeY) return false;
    // The span holds the left end in x and the right end in y, both included. Without a span,
    // height alone decides.
    return !span || (point.x >= span->x && point.x <= span->y);
}

CarryPose CarryStep(Carry& carry, engine::Vec3 display, float lineX, bool bossOnLeft, float viewBottom, float gameTime,
                    int timer)
{
    const float point = bossOnLeft ? lineX - 64.0f : lineX + 64.0f;
    // Catches the display when the line's carrying point comes within 16 of it, and only once.
    // With the boss on the left and display.x at 100, lineX 180 misses and 179 catches.
    if (!carry.carried && (bossOnLeft ? point - 16.0f < display.x : point + 16.0f > display.x)) {
        carry.carried = true;
        carry.hop += 3.0f;
        carry.squish = 0.3f;
    }
    if (carry.carried) {
        const engine::Vec3 goal{point, viewBottom + 110.0f + 12.0f * std::sin(16.0f * gameTime), 0.0f};
        // Before the catch carry.target is left alone, so the caller must have set it for the pose
        // to be right.
        carry.target = display + (goal - display) * 0.1f;
    }
    // The hop of 3 sinks by 0.2 per call and can dip just below zero before it is reset, which the
    // max below hides.
    carry.hop = carry.hop > 0.0f ? carry.hop - 0.2f : 0.0f;
    CarryPose pose;
    pose.position = carry.target + engine::Vec3{0.0f, std::max(carry.hop, 0.0f), 0.0f};
    // Width grows by as much as height shrinks. The wobble uses the current squish first, then a
    // fifth of it is lost: 0.3, 0.24, 0.192.
    const float s = carry.squish * std::sin(0.8f * static_cast<float>(timer));
    pose.scale = {1.0f + s, 1.0f - s, 1.0f};
    carry.squish -= carry.squish * 0.2f;
    return pose;
}

} // namespace AquaMoleRules
