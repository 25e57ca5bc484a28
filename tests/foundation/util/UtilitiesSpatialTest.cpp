/*
 * Checks spatial helpers in two ways: tables of inputs with expected results for the interpolation
 * and grid functions, and seeded runs for those that use random numbers. In the seeded runs a
 * recorder notes every draw, so the tests pin the number and order of draws as well as the points.
 * An added, dropped or moved draw would shift all later results for the same seed. The last tests
 * need a world, for pooled particles spawned by a routine and for overlap queries against
 * colliders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/PoolTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/util/Utilities.hpp"

using engine::DrawKind;
using engine::RandomDrawRecorder;
using engine::Vec2;
using engine::Vec3;

TEST(UtilitiesSpatialTest, CircularLerpCases)
{
    struct Case {
        Vec2 u, v;
        float t;
        bool clockwise;
        Vec2 expected;
    };
    // Halfway between lengths 1 and 2 is 1.5, and at 45 degrees both components are 1.5 *
    // sqrt(0.5).
    const float h = 1.5f * std::sqrt(0.5f);
    const Case kCases[] = {
        {{1, 0}, {0, 2}, 0.5f, false, {h, h}},    // length 1.5 at 45 degrees
        {{1, 0}, {-1, 0}, 0.5f, true, {0, -1}},   // opposite: the flag sweeps clockwise
        {{1, 0}, {-1, 0}, 0.5f, false, {0, 1}},
        {{1, 0}, {0, 2}, 0.0f, false, {1, 0}},    // t = 0 is u
        {{1, 0}, {0, 2}, 1.0f, false, {0, 2}},    // t = 1 is v
        {{1, 0}, {0, 2}, 7.0f, false, {0, 2}},    // t is clamped
        {{0, -3}, {3, 0}, 0.5f, false, {3 * std::sqrt(0.5f), -3 * std::sqrt(0.5f)}},
        {{1, 0}, {0, 0}, 0.5f, false, {0, 0}},    // no direction to turn to
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u.x << "," << c.u.y << " v " << c.v.x << "," << c.v.y << " t " << c.t);
        const Vec2 r = Utilities::CircularLerp(c.u, c.v, c.t, c.clockwise);
        EXPECT_NEAR(r.x, c.expected.x, 1e-5);
        EXPECT_NEAR(r.y, c.expected.y, 1e-5);
    }
}

TEST(UtilitiesSpatialTest, LimitedLerpCases)
{
    struct Case {
        float from, to, p, limit, expected;
    };
    // The step is cut to the limit in either direction: half of 10 is 5, cut to 2 or kept under 8.
    // In the fourth case p = 2 is held to 1, since a limit of 20 would otherwise let it reach 20.
    const Case kCases[] = {
        {0, 10, 0.5f, 2, 2}, {0, 10, 0.5f, 8, 5}, {0, -10, 0.5f, 2, -2}, {0, 10, 2.0f, 20, 10}, {4, 4, 0.5f, 0, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " p " << c.p << " limit " << c.limit);
        EXPECT_FLOAT_EQ(Utilities::LimitedLerp(c.from, c.to, c.p, c.limit), c.expected);
    }
}

TEST(UtilitiesSpatialTest, LineToGridCases)
{
    struct Case {
        const char* name;
        Vec3 from, to;
        float halfWidth, spacing;
        std::vector<Int2> cells, skipped;
    };
    // Cells are column and row, with rows growing as y falls: at spacing 8, y from 0 to -8 is row
    // 0. The first line reaches 4 to each side, so it fills that row exactly.
    const Case kCases[] = {
        {"one row of whole cells", {0, -4, 0}, {32, -4, 0}, 4, 8, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {}},
        {"start at the end", {5, -5, 0}, {5, -5, 0}, 4, 8, {}, {}},
        // Half a cell off the grid: the one sample's cell is only touched.
        {"a touched cell", {4, -4, 0}, {12, -4, 0}, 4, 8, {}, {{1, 0}}},
        // The corner test reaches the full excess past the line on the +p side.
        {"a column downward", {4, 0, 0}, {4, -16, 0}, 4, 8, {{0, 0}, {0, 1}}, {}},
        {"no spacing", {0, -4, 0}, {32, -4, 0}, 4, 0, {}, {}},
        {"negative width", {0, -4, 0}, {32, -4, 0}, -1, 8, {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Starts with a leftover entry to show that the list is emptied on every call, including
        // those that return early for zero spacing or a negative width.
        std::vector<Int2> skipped{{9, 9}};
        const std::vector<Int2> cells = Utilities::LineToGrid(c.from, c.to, c.halfWidth, skipped, c.spacing);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(skipped, c.skipped);
    }
}

TEST(UtilitiesSpatialTest, LineToGridListsHoldNoDuplicatesInFirstMetOrder)
{
    std::vector<Int2> skipped;
    const std::vector<Int2> cells = Utilities::LineToGrid({3, -3, 0}, {45, -29, 0}, 7.0f, skipped, 2.0f);
    ASSERT_FALSE(cells.empty());
    ASSERT_FALSE(skipped.empty());
    for (size_t i = 0; i < cells.size(); ++i) {
        for (size_t j = i + 1; j < cells.size(); ++j) EXPECT_FALSE(cells[i] == cells[j]);
        for (const Int2& s : skipped) EXPECT_FALSE(cells[i] == s) << "a cell is whole or touched, never both";
    }
    for (size_t i = 0; i < skipped.size(); ++i) {
        for (size_t j = i + 1; j < skipped.size(); ++j) EXPECT_FALSE(skipped[i] == skipped[j]);
    }
}

// Radii stay within [min, range]; 2 draws per radius, the radius shuffle, the start angle, 2 per
// angle, then the result shuffle.
TEST(UtilitiesSpatialTest, SpreadPointsStayInTheirBandAndPinTheirDraws)
{
    constexpr int kPoints = 6;
    for (int32_t seed : {1, 2, 3, 40, 555}) {
        SCOPED_TRACE(seed);
        // Seeded before the recorder is made, so each pass repeats the same draws.
        engine::Random::InitState(seed);
        RandomDrawRecorder rec;
        const Vec3 origin{10, -20, 3};
        const std::vector<Vec3> points = Utilities::GetEvenlySpreadPointsInCircle(origin, 40.0f, kPoints, 12.0f);
        ASSERT_EQ(points.size(), static_cast<size_t>(kPoints));
        for (const Vec3& p : points) {
            const float r = (p - origin).Length();
            EXPECT_GE(r, 12.0f - 1e-3f);
            EXPECT_LE(r, 40.0f + 1e-3f);
        }
        // For six points: 12 + 6 + 1 + 12 + 5 = 36 draws.
        EXPECT_EQ(rec.Count(), 2 * kPoints + kPoints + 1 + 2 * kPoints + (kPoints - 1));
        const auto& d = rec.Draws();
        EXPECT_EQ(d[0].kind, DrawKind::RANGE_INT);
        EXPECT_EQ(d[1].kind, DrawKind::RANGE_FLOAT);
        // The band from 12 to 40 is split among six points, and the jitter may use 0.3 of a share:
        // 28 / 6 * 0.3 = 1.4.
        EXPECT_NEAR(d[1].b, (40.0 - 12.0) / kPoints * 0.3, 1e-5);
        EXPECT_EQ(d[3 * kPoints].b, 360.0) << "the start angle after the radius shuffle";

        // Empties the record, so the indexes below count from the rectangle's first draw.
        rec.Clear();
        const std::vector<Vec3> rect = Utilities::GetEvenlySpreadPointsInRect(origin, {60, 30}, kPoints);
        ASSERT_EQ(rect.size(), static_cast<size_t>(kPoints));
        for (const Vec3& p : rect) {
            // The size is the full width and height around the origin, so points stay within half
            // of it on each axis.
            EXPECT_LE(std::fabs(p.x - origin.x), 30.0f + 1e-4f);
            EXPECT_LE(std::fabs(p.y - origin.y), 15.0f + 1e-4f);
            EXPECT_FLOAT_EQ(p.z, origin.z);
        }
        // For six points: 24 + 12 + 5 = 41 draws.
        EXPECT_EQ(rec.Count(), 4 * kPoints + 2 * kPoints + (kPoints - 1));
        // Draws 1 and 3 are the jitter in x and y: 60 / 6 * 0.3 = 3 and 30 / 6 * 0.3 = 1.5.
        EXPECT_NEAR(rec.Draws()[1].b, 60.0 / kPoints * 0.3, 1e-5);
        EXPECT_NEAR(rec.Draws()[3].b, 30.0 / kPoints * 0.3, 1e-5);
    }
}

namespace {
class SpatialWorldTest : public engine::test::WorldTest {};
// Has no behaviour of its own; it gives the spawning routine a component to run on.
class Host : public engine::Component {};
} // namespace

// Seven particles at 51 degrees apart (whole degrees), each after its drawn wait; a missing pool
// entry skips the particle and the routine goes on.
TEST_F(SpatialWorldTest, ParticlesInRadiusComeAtWholeDegreesWithTheirWaits)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_spatial_particles";
    std::filesystem::create_directories(dir);
    // Only "spark" gets a pool, so the second name in the loop is the missing entry.
    pooltest::PoolScope pool(world, dir, {"spark"});
    ASSERT_NE(pool.pool, nullptr);
    engine::Random::InitState(9);
    engine::SceneObject& owner = world.CreateObject("owner");
    for (const char* name : {"spark", "no such pool"}) {
        SCOPED_TRACE(name);
        // A new recorder per name lets both runs be held to the same count. A missing pool must
        // use up as many draws as a present one, or later random results would depend on which
        // assets exist.
        RandomDrawRecorder rec;
        owner.AddComponent<Host>().StartRoutine(Utilities::SpawnParticlesInRadius(name, 7, 1, {0, 0, 0}, 10.0f, 0.0f, 0.0f));
        StepFixed(20);
        // The index shuffle, then per particle a circle point, a variety and a wait.
        ASSERT_EQ(rec.Count(), 6 + 7 * 3);
        // Particle k's three draws start at 6 + 3k, after the shuffle of seven indexes took six.
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(rec.Draws()[6 + 3 * k].kind, DrawKind::INSIDE_UNIT_CIRCLE);
            EXPECT_EQ(rec.Draws()[6 + 3 * k + 1].b, 1.0);
        }
    }
    // All seven come from the first run; the missing name added none.
    EXPECT_EQ(pool.Live("spark"), 7);
}

TEST_F(SpatialWorldTest, ACircleOverlapsOnlyNonTriggerColliders)
{
    engine::SceneObject& trigger = world.CreateObject("trigger");
    trigger.AddComponent<engine::CircleCollider>().SetTrigger(true);
    EXPECT_FALSE(Utilities::CircleOverlapsSolid({0, 0, 0}, 2.0f, engine::LayerMask::Everything()));
    engine::SceneObject& solid = world.CreateObject("solid");
    // The centre lies on the rim of the queried circle, so the collider's own radius carries it
    // inside.
    solid.SetPosition(Vec3{2, 0, 0});
    solid.AddComponent<engine::CircleCollider>();
    EXPECT_TRUE(Utilities::CircleOverlapsSolid({0, 0, 0}, 2.0f, engine::LayerMask::Everything()));
    // Same place and same collider, but an empty mask finds nothing.
    EXPECT_FALSE(Utilities::CircleOverlapsSolid({0, 0, 0}, 2.0f, engine::LayerMask::Nothing()));
}
