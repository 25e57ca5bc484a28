// The lantern's flame: the landing search up to 10 rows up, the throw's points and length, and each
// way a burning flame goes out (floor dug, water, ten seconds, a second after the defeat).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonProjectile.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "engine/render/Camera.hpp"
#include "stage/StageController.hpp"

namespace {

using Flame = Enemies::Super_Skeleton::SuperSkeletonProjectile;
using FlameState = Flame::STATE;

// Cells of 8 units, columns right from x 0, rows down from y 0; everything outside rows 0..40 solid.
class FlameTestGround : public Enemies::Super_Skeleton::IFlameGround {
public:
    // Cells are stored as column first, then row.
    std::set<std::pair<int, int>> solid;
    std::set<std::pair<int, int>> water;
    // LaunchFireSpread is const in the interface, so the counter it raises has to be mutable.
    mutable int spreads = 0;
    // Both corners are included: Fill(0, 30, 40, 32) marks 41 columns in 3 rows.
    void Fill(int x0, int y0, int x1, int y1)
    {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) solid.insert({x, y});
    }
    // Rounding down, not toward zero, keeps negative positions in the right cell: x -4 is column
    // -1, not 0. The sign of y is flipped because rows grow downwards, so (80, -240) is cell (10,
    // 30).
    Int2 CellAt(engine::Vec2 w) const override { return {static_cast<int>(std::floor(w.x / 8.0f)), static_cast<int>(std::floor(-w.y / 8.0f))}; }
    bool IsSolidAt(Int2 c) const override { return c.y < 0 || c.y > 40 || solid.contains({c.x, c.y}); }
    bool IsWaterAt(Int2 c) const override { return water.contains({c.x, c.y}); }
    void LaunchFireSpread(engine::Vec3) const override { ++spreads; }
};

// A floor whose top row is 30 (y -240); a point on it is at y -240, between columns 9 and 10.
std::shared_ptr<FlameTestGround> FlameFloor()
{
    // The ground is shared between the test and the flame's target, so cells that a test changes
    // after the throw are seen by the flame while it burns.
    auto g = std::make_shared<FlameTestGround>();
    g->Fill(0, 30, 40, 32);
    return g;
}
constexpr float kFlameFloorY = -240.0f;
constexpr float kFlameX = 80.0f;

TEST(SuperSkeletonProjectileTest, TheLandingSearchClimbsUpToTenRows)
{
    struct Case {
        const char* name;
        int dirtRows;         // dirt filling rows 30 - n .. 29 above the floor
        float startAbove;     // units above the floor the target starts
        bool pit;             // no floor under the point
        bool valid;
        // This height is compared only when a landing is expected.
        float landedY;
    };
    // Each try moves the point up one row of 8 units: 3 rows of dirt give 24 units and 10 rows
    // give 80, the furthest the search reaches. An 11th row leaves no valid target, and so do the
    // points with no floor directly under them, since the search does not go down.
    const Case kCases[] = {
        {"on the floor", 0, 0.0f, false, true, kFlameFloorY},
        {"inside 3 rows of dirt: up to its top", 3, 0.0f, false, true, kFlameFloorY + 24.0f},
        {"inside 10 rows of dirt: the last try", 10, 0.0f, false, true, kFlameFloorY + 80.0f},
        {"inside 11 rows of dirt: none", 11, 0.0f, false, false, 0.0f},
        {"over a pit", 0, 0.0f, true, false, 0.0f},
        {"in the air above the floor: never down", 0, 16.0f, false, false, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto g = FlameFloor();
        // Columns 8 to 11 cover the two cells beside the point, 9 and 10, with one more on either
        // side. For 3 rows of dirt this fills rows 27 to 29.
        if (c.dirtRows > 0) g->Fill(8, 30 - c.dirtRows, 11, 29);
        if (c.pit) {
            for (int y = 30; y <= 32; ++y)
                for (int x = 6; x <= 13; ++x) g->solid.erase({x, y});
        }
        // The constructor does the whole search; IsValid and Position are its results.
        const Flame::Target t({kFlameX, kFlameFloorY + c.startAbove, 0.0f}, g);
        EXPECT_EQ(t.IsValid, c.valid);
        if (c.valid) {
            EXPECT_FLOAT_EQ(t.Position.y, c.landedY);
        }
    }
    // Six free rows are needed above the landing cells: under a ceiling 5 rows up the flame lands
    // on the ceiling's top instead, 5 rows higher.
    auto low = FlameFloor();
    // Row 25 leaves rows 26 to 29 free above the floor, four where six are needed. The climb goes
    // on until the point stands on top of row 25, at y -200.
    low->Fill(0, 25, 40, 25);
    const Flame::Target onCeiling({kFlameX, kFlameFloorY, 0.0f}, low);
    EXPECT_TRUE(onCeiling.IsValid);
    EXPECT_FLOAT_EQ(onCeiling.Position.y, kFlameFloorY + 40.0f);
    auto high = FlameFloor();
    // With the ceiling in row 23, rows 24 to 29 are free, exactly the six that are needed, so the
    // floor is accepted.
    high->Fill(0, 23, 40, 23);
    EXPECT_TRUE(Flame::Target({kFlameX, kFlameFloorY, 0.0f}, high).IsValid);
}

TEST(SuperSkeletonProjectileTest, TheThrowPeaksPastTheMiddleAndLastsByItsReach)
{
    struct Case {
        engine::Vec2 start, end;
        engine::Vec3 apex;
        float halfSeconds;
    };
    // The half time grows with the horizontal reach alone, from 0.25 s at 0 to 0.5 s at 160: a
    // reach of 32 gives 0.25 + 0.25 * 32 / 160 = 0.3 s. The first throw drops 40 units and still
    // takes the shortest time.
    const Case kCases[] = {
        {{0, 0}, {0, -40}, {0, -20 + 32, 0}, 0.25f},        // straight down: 0.5 s in all
        {{0, 0}, {32, 0}, {17.6f, 32 + 24, 0}, 0.3f},
        {{0, 0}, {-200, 20}, {-110, 10 + 80, 0}, 0.5f},      // 160 or more: 1 s in all
    };
    for (const Case& c : kCases) {
        const Flame::CurvePoints p = Flame::GetCurvePoints(c.start, c.end);
        // The middle point lies 55 % of the way along x: 0.55 * 32 = 17.6 and 0.55 * -200 = -110.
        // Its height is counted from the mean of the two ends.
        EXPECT_NEAR(p.p1.x, c.apex.x, 1e-3f);
        EXPECT_NEAR(p.p1.y, c.apex.y, 1e-3f);
        EXPECT_FLOAT_EQ(Flame::HalfThrowSeconds(p), c.halfSeconds);
    }
}

class SuperSkeletonProjectileWorldTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // The skeleton registers the templates, and Throw instantiates the flame's, so this has to
        // come first.
        Enemies::Super_Skeleton::SuperSkeleton::RegisterTemplates();
        world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        cam.AddComponent<CameraController>();
    }
    Flame& Throw(std::shared_ptr<FlameTestGround> g)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(Flame::kTemplate);
        handle = engine::Handle<engine::SceneObject>(&o);
        Flame* f = o.GetComponent<Flame>();
        // The throw starts 100 units to the side and 40 above the landing point. No skeleton is
        // passed, so the test reports the defeat itself by calling OnSkeletonDefeat.
        f->Init({kFlameX + 100.0f, kFlameFloorY + 40.0f}, Flame::Target({kFlameX, kFlameFloorY, 0.0f}, g), nullptr);
        return *f;
    }
    // Steps until the flame lands; the steps taken.
    int Land(Flame& f)
    {
        // The cap of 200 steps keeps a flame that never lands from hanging the test; the assertion
        // on IMPACT after the call then fails.
        int steps = 0;
        while (f.State() == FlameState::FALL && steps < 200) {
            StepFixed();
            ++steps;
        }
        return steps;
    }
    engine::Handle<engine::SceneObject> handle;
};

TEST_F(SuperSkeletonProjectileWorldTest, ABurningFlameGoesOutByEachRule)
{
    struct Case {
        const char* name;
        bool dig;
        bool water;
        bool defeat;
        int minSteps, maxSteps;   // impact steps before it dissipates
    };
    // With steps of 0.02 s, one second is 50 steps and ten seconds are 500; the upper limits allow
    // one step more. The last case sets no flag, so nothing but its age puts the flame out.
    const Case kCases[] = {
        {"its floor dug away: within 5 steps", true, false, false, 1, 5},
        {"in water: on its first impact step", false, true, false, 1, 1},
        {"a second after the defeat", false, false, true, 50, 51},
        {"ten seconds", false, false, false, 500, 501},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own ground, because digging and water change it.
        auto g = FlameFloor();
        Flame& f = Throw(g);
        EXPECT_FALSE(f.attackTrigger->ActiveSelf());
        const int fall = Land(f);
        // A reach of 100 units gives 0.25 + 0.25 * 100 / 160 = 0.406 s for each half, about 41
        // steps in all, within the accepted 40 to 44.
        EXPECT_NEAR(fall, 42, 2) << "0.406 s up and as long down for a throw of 100 units";
        ASSERT_EQ(f.State(), FlameState::IMPACT);
        EXPECT_EQ(g->spreads, 1) << "the fire spread starts on landing";
        EXPECT_NEAR(f.GetObject().Position().x, kFlameX, 0.5f);
        // The water is added after the landing so that it cannot affect the throw. It fills just
        // one of the two cells above the floor, the left one, and that is enough.
        if (c.water) g->water.insert({9, 29});
        if (c.defeat) f.OnSkeletonDefeat();
        int steps = 0;
        bool wasHarmful = false;
        while (f.State() == FlameState::IMPACT && steps < 600) {
            StepFixed();
            ++steps;
            // The trigger is off again once the flame dissipates, so its having been on must be
            // remembered along the way.
            wasHarmful = wasHarmful || f.attackTrigger->ActiveSelf();
            // Step 8 is 0.16 s after the landing, past the harmless first 0.1 s, so this flame has
            // been harmful before its floor goes.
            if (c.dig && steps == 8) {
                // Both top cells under the point are removed while rows 31 and 32 stay, so the
                // flame goes out for want of support directly beneath it, even with ground further
                // down.
                for (int x = 9; x <= 10; ++x) g->solid.erase({x, 30});
            }
        }
        const int after = c.dig ? steps - 8 : steps;
        EXPECT_GE(after, c.minSteps);
        EXPECT_LE(after, c.maxSteps);
        EXPECT_EQ(f.State(), FlameState::DISSIPATE);
        EXPECT_FALSE(f.attackTrigger->ActiveSelf());
        // The flame in water goes out on its first step, before it could become harmful; the other
        // three burn long enough.
        EXPECT_EQ(wasHarmful, !c.water) << "harmless only for its first 0.1 s";
        for (int i = 0; i < 100 && handle.Get(); ++i) StepFixed();
        EXPECT_FALSE(handle.Get()) << "gone after \"flame_out\"";
    }
    // The count of active flames is static and outlives the world, so a flame that failed to leave
    // it would show up in later tests.
    EXPECT_EQ(Flame::NumActive(), 0);
}

} // namespace
