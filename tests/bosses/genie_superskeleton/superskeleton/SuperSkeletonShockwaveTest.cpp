// The slam's shock wave on a test grid of solid cells: the start search, climbing a wall and turning
// over its top, the outside turn's cooldown, each way it dies, a portal, and the trail it drops.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonShockwave.hpp"

namespace {

using Crawler = Enemies::Super_Skeleton::ShockwaveCrawler;
constexpr float kStep = 0.02f;

// Cells of 8 units, columns right from x 0, rows down from y 0.
class TestGround : public Enemies::Super_Skeleton::IShockwaveGround {
public:
    std::set<std::pair<int, int>> solid;
    void Fill(int x0, int y0, int x1, int y1)
    {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) solid.insert({x, y});
    }
    Int2 CellAt(engine::Vec2 w) const override { return {static_cast<int>(std::floor(w.x / 8.0f)), static_cast<int>(std::floor(-w.y / 8.0f))}; }
    engine::Vec2 CellCentre(Int2 c) const override { return {c.x * 8.0f + 4.0f, -c.y * 8.0f - 4.0f}; }
    bool IsSurface(Int2 c) const override { return solid.contains({c.x, c.y}); }
};

// A floor whose top is row 10 (y -80), 60 columns wide.
TestGround Floor()
{
    TestGround g;
    g.Fill(0, 10, 60, 12);
    return g;
}

engine::Vec2 OnFloor(int column) { return {column * 8.0f + 4.0f, -76.0f}; }

TEST(SuperSkeletonShockwaveTest, StartSearchProbesAlongAndDown)
{
    // Flat floor: found at once, 16 units out, on the floor's row.
    {
        const TestGround g = Floor();
        Crawler c;
        ASSERT_TRUE(c.Init({1.0f, 0.0f}, OnFloor(10), g));
        EXPECT_FLOAT_EQ(c.pos.x, OnFloor(10).x + 16.0f);
        EXPECT_FLOAT_EQ(c.pos.y, -76.0f);
        EXPECT_EQ(c.moveFactor, 1);
        EXPECT_FLOAT_EQ(c.initialY, -76.0f);
    }
    // Left: handedness -1, the ground still below.
    {
        const TestGround g = Floor();
        Crawler c;
        ASSERT_TRUE(c.Init({-1.0f, 0.0f}, OnFloor(30), g));
        EXPECT_EQ(c.moveFactor, -1);
        EXPECT_FLOAT_EQ(c.GroundSide().y, -1.0f);
    }
    // A step down of 16 units: found at the third depth.
    {
        TestGround g;
        g.Fill(0, 12, 60, 13);
        Crawler c;
        ASSERT_TRUE(c.Init({1.0f, 0.0f}, OnFloor(10), g));
        EXPECT_FLOAT_EQ(c.pos.y, -92.0f);
        EXPECT_FLOAT_EQ(c.initialY, -92.0f);
    }
    // A gap beyond the last place probed (16 + 6 x 8 units out): none found.
    {
        TestGround g;
        g.Fill(0, 10, 10, 12);
        Crawler c;
        EXPECT_FALSE(c.Init({1.0f, 0.0f}, OnFloor(10), g));
    }
    // Ground only at the sixth place along: found there.
    {
        TestGround g;
        g.Fill(0, 10, 10, 12);
        g.Fill(18, 10, 30, 12);
        Crawler c;
        ASSERT_TRUE(c.Init({1.0f, 0.0f}, OnFloor(10), g));
        EXPECT_GE(c.pos.x, 18 * 8.0f - 5.0f);
    }
}

struct CrawlRun {
    std::vector<engine::Vec2> dirs;   // each new direction, in order
    std::vector<int> outsideTurns;    // steps of the outside turns
    Crawler::End end = Crawler::End::NONE;
    int steps = 0;
    int trails = 0;
    std::vector<int> trailSteps;
};

CrawlRun Crawl(Crawler& c, const TestGround& g, int maxSteps)
{
    CrawlRun r;
    r.dirs.push_back(c.moveDir);
    for (int i = 1; i <= maxSteps; ++i) {
        const int cooldownBefore = c.outsideTurnCooldownFrames;
        const Crawler::StepResult s = c.Step(kStep, g);
        r.steps = i;
        if (s.end != Crawler::End::NONE) {
            r.end = s.end;
            break;
        }
        if (c.moveDir.x != r.dirs.back().x || c.moveDir.y != r.dirs.back().y) r.dirs.push_back(c.moveDir);
        if (c.outsideTurnCooldownFrames == Crawler::kOutsideTurnCooldownFrames && cooldownBefore <= 1) r.outsideTurns.push_back(i);
        if (s.spawnTrail) r.trailSteps.push_back(i);
    }
    r.trails = static_cast<int>(r.trailSteps.size());
    return r;
}

TEST(SuperSkeletonShockwaveTest, ClimbsAWallAndTurnsOverItsTop)
{
    TestGround g = Floor();
    g.Fill(24, 5, 29, 9);   // a block 6 cells wide and 5 high on the floor
    Crawler c;
    ASSERT_TRUE(c.Init({1.0f, 0.0f}, OnFloor(10), g));
    const CrawlRun r = Crawl(c, g, 120);
    ASSERT_GE(r.dirs.size(), 3u);
    EXPECT_EQ(r.dirs[1].x, 0.0f);
    EXPECT_EQ(r.dirs[1].y, 1.0f) << "up the wall";
    EXPECT_EQ(r.dirs[2].x, 1.0f) << "over the top";
    EXPECT_EQ(r.dirs[2].y, 0.0f);
    // Past the block's far edge it wraps down its side, then along the floor again.
    ASSERT_GE(r.dirs.size(), 5u);
    EXPECT_EQ(r.dirs[3].y, -1.0f);
    EXPECT_EQ(r.dirs[4].x, 1.0f);
    // No two outside turns within 7 steps.
    for (size_t i = 1; i < r.outsideTurns.size(); ++i) EXPECT_GE(r.outsideTurns[i] - r.outsideTurns[i - 1], 7);
    // Left-running waves climb too.
    TestGround g2 = Floor();
    g2.Fill(2, 5, 4, 9);
    Crawler left;
    ASSERT_TRUE(left.Init({-1.0f, 0.0f}, OnFloor(20), g2));
    const CrawlRun l = Crawl(left, g2, 60);
    ASSERT_GE(l.dirs.size(), 2u);
    EXPECT_EQ(l.dirs[1].y, 1.0f);
}

TEST(SuperSkeletonShockwaveTest, OutsideTurnWaitsOutItsCooldown)
{
    // A one-cell ledge: running right over its top, the wave may not wrap down again before 7 steps.
    TestGround g = Floor();
    g.Fill(24, 9, 24, 9);
    Crawler c;
    ASSERT_TRUE(c.Init({1.0f, 0.0f}, OnFloor(10), g));
    const CrawlRun r = Crawl(c, g, 120);
    ASSERT_GE(r.outsideTurns.size(), 2u);
    EXPECT_GE(r.outsideTurns[1] - r.outsideTurns[0], 7);
    // Cooldown counts down one a step.
    Crawler d;
    d.outsideTurnCooldownFrames = 3;
    const TestGround flat = Floor();
    ASSERT_TRUE(d.Init({1.0f, 0.0f}, OnFloor(10), flat));
    d.outsideTurnCooldownFrames = 3;
    d.Step(kStep, flat);
    EXPECT_EQ(d.outsideTurnCooldownFrames, 2);
}

TEST(SuperSkeletonShockwaveTest, DiesByEachRule)
{
    // Buried: its own cell filled.
    {
        TestGround g = Floor();
        Crawler c;
        ASSERT_TRUE(c.Init({1.0f, 0.0f}, OnFloor(10), g));
        const Int2 here = c.Cell(g);
        g.Fill(here.x, here.y, here.x, here.y);
        EXPECT_EQ(c.Step(kStep, g).end, Crawler::End::BURIED);
    }
    // Floating: the ground gone, the sixth step without it.
    {
        TestGround g = Floor();
        Crawler c;
        ASSERT_TRUE(c.Init({1.0f, 0.0f}, OnFloor(10), g));
        g.solid.clear();
        const CrawlRun r = Crawl(c, g, 20);
        EXPECT_EQ(r.end, Crawler::End::FLOATING);
        EXPECT_EQ(r.steps, 6);
    }
    // Lifetime: 3.5 s on a long floor.
    {
        TestGround g;
        g.Fill(0, 10, 400, 12);
        Crawler c;
        ASSERT_TRUE(c.Init({1.0f, 0.0f}, OnFloor(2), g));
        const CrawlRun r = Crawl(c, g, 400);
        EXPECT_EQ(r.end, Crawler::End::LIFETIME);
        EXPECT_GE(r.steps, 175);
        EXPECT_LE(r.steps, 176);
        // A flame every 8 steps: about every 21 units.
        EXPECT_EQ(r.trailSteps.front(), 8);
        EXPECT_EQ(r.trails, (r.steps - 1) / 8) << "none on the step it dies";
    }
    // Climb: a tall wall, dead once more than 136 units above the start.
    {
        TestGround g = Floor();
        g.Fill(24, -40, 26, 9);
        Crawler c;
        ASSERT_TRUE(c.Init({1.0f, 0.0f}, OnFloor(10), g));
        const float start = c.initialY;
        const CrawlRun r = Crawl(c, g, 400);
        EXPECT_EQ(r.end, Crawler::End::CLIMB);
        EXPECT_GT(c.pos.y, start + 136.0f);
        EXPECT_LT(c.pos.y, start + 136.0f + 8.0f);
    }
}

TEST(SuperSkeletonShockwaveTest, PortalTurnsItAndResetsTheClimbLimit)
{
    const TestGround g = Floor();
    Crawler c;
    ASSERT_TRUE(c.Init({1.0f, 0.0f}, OnFloor(10), g));
    c.pos = {100.0f, 40.0f};
    c.OnPortal({0.0f, 5.0f}, true);
    EXPECT_FLOAT_EQ(c.moveDir.x, 0.0f);
    EXPECT_FLOAT_EQ(c.moveDir.y, 1.0f);
    EXPECT_EQ(c.moveFactor, -1) << "same turn at both ends flips the handedness";
    EXPECT_FLOAT_EQ(c.initialY, 40.0f);
    c.OnPortal({-3.0f, 0.0f}, false);
    EXPECT_FLOAT_EQ(c.moveDir.x, -1.0f);
    EXPECT_EQ(c.moveFactor, -1);
    c.OnPortal({0.0f, 0.0f}, false);
    EXPECT_FLOAT_EQ(c.moveDir.x, 0.0f) << "no velocity: no direction";
}

} // namespace
