// The geometric helpers of Utilities: interpolations, evenly spread points, scattered particles,
// the solid test of a circle and the grid cells of a thick line.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {

// Two neighbours moving toward each other by 0.3 each still keep 0.4 of their spacing, so jitter
// cannot swap them.
constexpr float kJitterShare = 0.3f;   // of the spacing between neighbours
constexpr int kDebugCircleSegments = 16;
constexpr float kDebugCircleSegmentDegrees = 22.0f;
constexpr float kCellSize = 8.0f;          // the tile grid's cells
constexpr float kCornerTolerance = 0.1f;
// More samples than any thick line of a level needs: a bad spacing must not run away.
constexpr double kMaxLineSamples = 1 << 20;

constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};

Utilities::DebugLineSink& LineSink()
{
    static Utilities::DebugLineSink sink;
    return sink;
}

// Positive degrees turn counterclockwise: (0, 1) turned by 90 becomes (-1, 0).
Vec2 Rotate(Vec2 v, float degrees)
{
    const float r = degrees * engine::math::kDeg2Rad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

void DebugLine(Vec3 from, Vec3 to, engine::Color color)
{
    if (LineSink()) LineSink()(from, to, color);
}

// TileGrid's cell arithmetic (the grid lives in a later folder): y grows downward in cells.
Int2 GridPositionFromPosition(Vec2 pos)
{
    // Position (17, -9) gives cell (2, 1), whose top left corner is (16, -8).
    return {static_cast<int>(std::trunc(pos.x / kCellSize)), -static_cast<int>(std::trunc(pos.y / kCellSize))};
}

Vec2 TopLeftAtGridPosition(Int2 cell) { return {kCellSize * static_cast<float>(cell.x), -kCellSize * static_cast<float>(cell.y)}; }

} // namespace

// Starts from v's direction and turns it back by the part of the angle still to go, so t = 1 needs
// no turn. For u = (1, 0), v = (0, 2) and t = 0.5 the direction is 45 degrees and the length 1.5.
// A zero v gives a zero vector for every t.
Vec2 Utilities::CircularLerp(Vec2 u, Vec2 v, float t, bool oppositeLerpsClockwise)
{
    const float lengths = u.Length() * v.Length();
    float angle = 0.0f;
    // Rounding can push the quotient just past 1 or -1, where acos has no result, hence the clamp.
    // When a vector is almost zero the angle stays 0.
    if (lengths >= 1e-15f) angle = std::acos(engine::math::Clamp(Vec2::Dot(u, v) / lengths, -1.0f, 1.0f)) * engine::math::kRad2Deg;
    // The sign of the cross product tells the side: a negative angle means v lies clockwise from
    // u.
    if (u.x * v.y - u.y * v.x < 0.0f) angle = -angle;
    if (std::fabs(angle) == 180.0f) angle = oppositeLerpsClockwise ? -180.0f : 180.0f;
    t = engine::math::Clamp01(t);
    const Vec2 dir = v.Length() > 0.00001f ? v / v.Length() : Vec2{};
    const float length = u.Length() + t * (v.Length() - u.Length());
    return Rotate(dir, -angle * (1.0f - t)) * length;
}

float Utilities::LimitedLerp(float from, float to, float p, float limit)
{
    p = engine::math::Clamp01(p);
    const float x = from + (to - from) * p;
    // From 0 to 10 with p = 0.5 the plain result is 5; a limit of 3 makes it 3, and toward -10 it
    // makes it -3. The limit must not be negative.
    if (std::fabs(x - from) > limit) return from + (to - from >= 0.0f ? limit : -limit);
    return x;
}

std::vector<Vec3> Utilities::GetEvenlySpreadPointsInCircle(Vec3 origin, float range, int numberOfPoints,
                                                           float minDistFromOrigin)
{
    if (numberOfPoints <= 0) return {};
    // For range 10, minimum 2 and 4 points the step is 2, so the radii before jitter are 4, 6, 8
    // and 10.
    const float step = (range - minDistFromOrigin) / static_cast<float>(numberOfPoints);
    std::vector<float> radii;
    radii.reserve(static_cast<size_t>(numberOfPoints));
    for (int i = 0; i < numberOfPoints; ++i) {
        // The sign and the size of the jitter are drawn in separate statements: C++ leaves the
        // evaluation order within one expression largely open, and seeded results depend on the
        // order of draws.
        const int s = engine::Random::Range(0, 2);
        const float j = engine::Random::Range(0.0f, step * kJitterShare);
        const float r = step * static_cast<float>(i + 1) + minDistFromOrigin + j * static_cast<float>(2 * s - 1);
        // The outermost radius already equals range, so outward jitter would leave the circle
        // without this clamp.
        radii.push_back(engine::math::Clamp(r, minDistFromOrigin, range));
    }
    // Without this shuffle the radius would grow with the angle and the points would form a
    // spiral.
    Extensions::ShuffleList(radii);
    const int start = engine::Random::Range(0, 360);
    const float spacing = 360.0f / static_cast<float>(numberOfPoints);
    std::vector<Vec3> points;
    points.reserve(radii.size());
    for (int k = 0; k < numberOfPoints; ++k) {
        const int s = engine::Random::Range(0, 2);
        const float j = engine::Random::Range(0.0f, spacing * kJitterShare);
        const float angle = spacing * static_cast<float>(k) + static_cast<float>(start) + j * static_cast<float>(2 * s - 1);
        const Vec2 offset = Rotate({0.0f, 1.0f}, angle) * radii[static_cast<size_t>(k)];
        points.push_back(origin + Vec3{offset.x, offset.y, 0.0f});
    }
    // Hides the angular order from callers that use the points one after the other.
    Extensions::ShuffleArray(points);
    return points;
}

std::vector<Vec3> Utilities::GetEvenlySpreadPointsInRect(Vec3 origin, Vec2 rectSize, int numberOfPoints)
{
    if (numberOfPoints <= 0) return {};
    const float n = static_cast<float>(numberOfPoints);
    auto spread = [n](float size, int i) {
        const int s = engine::Random::Range(0, 2);
        const float j = engine::Random::Range(0.0f, size / n * kJitterShare);
        // For size 10 and 5 points the values before jitter are -3, -1, 1, 3 and 5, with jitter of
        // up to 0.6 either way; the clamp holds the last one at the edge.
        const float v = -size / 2.0f + size / n * static_cast<float>(i + 1) + j * static_cast<float>(2 * s - 1);
        return engine::math::Clamp(v, -size / 2.0f, size / 2.0f);
    };
    std::vector<float> xs;
    std::vector<float> ys;
    for (int i = 0; i < numberOfPoints; ++i) {
        xs.push_back(spread(rectSize.x, i));
        ys.push_back(spread(rectSize.y, i));
    }
    // Both lists rise with the index, so unshuffled pairs would line up along the diagonal.
    // Shuffled separately, each x and each y is still used exactly once.
    Extensions::ShuffleList(xs);
    Extensions::ShuffleList(ys);
    std::vector<Vec3> points;
    for (size_t k = 0; k < xs.size(); ++k) points.push_back(origin + Vec3{xs[k], ys[k], 0.0f});
    Extensions::ShuffleArray(points);
    return points;
}

engine::Routine Utilities::SpawnParticlesInRadius(std::string pooledObject, int numParticles, int numVarieties,
                                                  Vec3 rootPosition, float radius, float minDelay, float maxDelay)
{
    // Also keeps the division of 360 below from dividing by zero.
    if (numParticles <= 0) co_return;
    std::vector<int> order(static_cast<size_t>(numParticles));
    std::iota(order.begin(), order.end(), 0);
    // The shuffled order makes the particles appear at scattered angles instead of running around
    // the centre.
    Extensions::ShuffleArray(order);
    // Whole degrees only: 7 particles stand 51 degrees apart before their jitter.
    const int theta = 360 / numParticles;
    for (const int k : order) {
        const Vec2 dir = Rotate({1.0f, 1.0f}, static_cast<float>(k * theta));
        const Vec2 jitter = engine::Random::InsideUnitCircle();
        const Vec2 offset = (dir + jitter) * (radius * 0.5f);
        // Drawn before the pool is looked up, so the number of draws stays the same when there is
        // no pool.
        const int variety = engine::Random::Range(0, numVarieties);
        // A particle the pool cannot make (it logs why) is skipped; the rest still come.
        if (ObjectPool* pool = ObjectPool::Instance()) {
            pool->Create(pooledObject, variety, rootPosition + Vec3{offset.x, offset.y, 0.0f});
        }
        // The wait also follows the last particle, so the routine ends one delay after it.
        co_await engine::WaitSeconds(engine::Random::Range(minDelay, maxDelay));
    }
}

bool Utilities::CircleOverlapsSolid(Vec3 position, float radius, engine::LayerMask layerMask, engine::Component* debug)
{
    // Stays false when there is no current world.
    bool solid = false;
    if (engine::World* world = engine::World::Current()) {
        for (const engine::Collider* c :
             engine::Physics::Of(*world).OverlapCircleAll(position.XY(), radius, engine::QueryFilter{layerMask, true})) {
            if (!c->IsTrigger()) {
                solid = true;
                break;
            }
        }
    }
    // The circle is drawn by its own routine, which goes on after this function has returned: half
    // a second for a solid hit, two seconds for a free place.
    if (debug) debug->StartRoutine(DebugCircle(position, radius, solid ? 0.5f : 2.0f, solid));
    return solid;
}

void Utilities::SetDebugLineSink(DebugLineSink sink) { LineSink() = std::move(sink); }

engine::Routine Utilities::DebugCircle(Vec3 pos, float radius, float duration, bool isObstacle)
{
    float elapsed = 0.0f;
    // The circle is sent to the sink again every frame. Time is counted in scaled seconds, so it
    // stays while the time scale is 0.
    while (elapsed < duration) {
        for (int i = 0; i < kDebugCircleSegments; ++i) {
            const Vec2 a = Rotate({0.0f, radius}, kDebugCircleSegmentDegrees * static_cast<float>(i));
            const Vec2 b = Rotate({0.0f, radius}, kDebugCircleSegmentDegrees * static_cast<float>(i + 1));
            DebugLine(pos + Vec3{a.x, a.y, 0.0f}, pos + Vec3{b.x, b.y, 0.0f}, isObstacle ? kRed : kGreen);
        }
        co_await engine::NextFrame{};
        elapsed += static_cast<float>(engine::Time::DeltaTime());
    }
}

// Lays a grid of samples over the thick line, maps each sample to its cell and sorts that cell by
// whether its four corners lie inside the line's rectangle.
std::vector<Int2> Utilities::LineToGrid(Vec3 localStartPos, Vec3 localEndPos, float halfWidth,
                                        std::vector<Int2>& out_skippedCoords, float sampleFrequency,
                                        const engine::SceneObject* localTo, bool debug)
{
    // Cleared before the checks, so the early returns leave no cells of an earlier call behind.
    out_skippedCoords.clear();
    std::vector<Int2> cells;
    // Written as negated comparisons so that NaN is refused as well.
    if (!(sampleFrequency > 0.0f) || !(halfWidth >= 0.0f)) {
        engine::Log::Error("line to grid: sample spacing " + std::to_string(sampleFrequency) + " and half width " +
                           std::to_string(halfWidth) + " must be positive; no cells");
        return cells;
    }
    const Vec3 line = localEndPos - localStartPos;
    const float length = line.Length();
    // A line without length has no direction; the zero vector avoids a division by zero.
    const Vec2 d = length > 0.00001f ? Vec2{line.x / length, line.y / length} : Vec2{};
    // d turned a quarter counterclockwise. For d = (1, 0) this is (0, 1), and corner0 lies
    // halfWidth below the start.
    const Vec2 p{-d.y, d.x};
    const Vec2 corner0 = localStartPos.XY() - p * halfWidth;
    const double countD = std::ceil(static_cast<double>(length) / sampleFrequency);
    const double acrossD = std::ceil(2.0 * static_cast<double>(halfWidth) / sampleFrequency);
    // Checked while the counts are still doubles, because converting a value too large for int is
    // undefined. The negated form also stops NaN.
    if (!(countD * acrossD <= kMaxLineSamples)) {
        engine::Log::Error("line to grid: " + std::to_string(countD) + " x " + std::to_string(acrossD) +
                           " samples are too many; no cells");
        return cells;
    }
    const int count = static_cast<int>(countD);
    const int across = static_cast<int>(acrossD);
    // Rounding up makes the sampled area at least as large as the line: length 20, half width 4
    // and spacing 3 give 7 by 3 samples, a reach of 21 and a width of 9.
    const float width = static_cast<float>(across) * sampleFrequency;
    const float reach = static_cast<float>(count) * sampleFrequency;
    if (debug && LineSink()) {
        // localTo moves only the debug outline; the returned cells stay local.
        const Vec3 shift = localTo ? localTo->Position() : Vec3{};
        const Vec2 c1 = corner0 + p * width;
        const Vec2 c2 = c1 + d * reach;
        const Vec2 c3 = corner0 + d * reach;
        const Vec2 ring[5] = {corner0, c1, c2, c3, corner0};
        for (int i = 0; i < 4; ++i) DebugLine(Vec3{ring[i]} + shift, Vec3{ring[i + 1]} + shift, kBlue);
    }
    const float excessWidth = width - 2.0f * halfWidth;
    const float excessLength = reach - length;
    // Half of each excess goes before the start, which centres the samples on the line. In the
    // example above both excesses are 1, so the base moves back by 0.5 each way.
    const Vec2 base = corner0 - p * (excessWidth / 2.0f) - d * (excessLength / 2.0f);
    auto inside = [&](Vec2 c) {
        // The dot products turn a point into its distances across and along the line, so a slanted
        // rectangle needs only range checks.
        const float across = Vec2::Dot(c - corner0, p);
        const float along = Vec2::Dot(c - corner0, d);
        return across >= -kCornerTolerance && across <= width + kCornerTolerance && along >= -kCornerTolerance &&
               along <= reach + kCornerTolerance;
    };
    auto contains = [](const std::vector<Int2>& list, Int2 cell) { return std::find(list.begin(), list.end(), cell) != list.end(); };
    for (int j = 0; j < across; ++j) {
        for (int i = 0; i < count; ++i) {
            const Vec2 sample = base + p * ((static_cast<float>(j) + 0.5f) * sampleFrequency) +
                                d * ((static_cast<float>(i) + 0.5f) * sampleFrequency);
            const Int2 cell = GridPositionFromPosition(sample);
            // Only covered cells are passed over here. A skipped cell may be tested again, but its
            // corners give the same answer each time, so no cell lands in both lists.
            if (contains(cells, cell)) continue;
            const Vec2 topLeft = TopLeftAtGridPosition(cell);
            bool all = true;
            for (int a = 0; a < 2 && all; ++a) {
                // a steps to the right edge and b to the bottom edge; cell (2, 1) is tested at x
                // 16 and 24 with y -8 and -16. The first corner outside ends both loops.
                for (int b = 0; b < 2 && all; ++b) all = inside(topLeft + Vec2{kCellSize * a, -kCellSize * b});
            }
            if (all) cells.push_back(cell);
            else if (!contains(out_skippedCoords, cell)) out_skippedCoords.push_back(cell);
        }
    }
    return cells;
}
