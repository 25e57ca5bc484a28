/*
 * Follows a weight block from rest to impact: a hero in front triggers it, it shakes for a while,
 * accelerates, digs through dirt, and on meeting something solid stops and snaps to the grid. The
 * fixture feeds it a hero and adds up the damage through services, while tests replace the dig and
 * camera services where they need to. Speed, shaking and direction are read from the
 * MovingProperty on the same object. Loops that place several blocks destroy each one and step
 * once before the next, so that cases do not meet.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "HazardTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "foundation/camera/CameraController.hpp"
#include "terrain/hazards/WeightBlock.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

class WeightBlockTest : public HazardTest {
protected:
    WeightBlockTest() : HazardTest(20, 12)
    {
        // Reads the optional anew on each call, so HeroAt moves the hero for the next step without
        // touching the service.
        HazardLinks::Services().hero = [this] { return hero; };
        HazardLinks::Services().hurtHero = [this](int halfPips) { hurt += halfPips; };
    }
    WeightBlock& Block(const char* name, engine::Vec2 local)
    {
        engine::SceneObject& o = Place(name, 0, 0);
        o.SetLocalPosition(local);
        WeightBlock& b = *o.GetComponent<WeightBlock>();
        b.SetLevel(&level.terrain);
        return b;
    }
    void HeroAt(engine::Vec2 p)
    {
        HazardHero h;
        h.position = p;
        hero = h;
    }
    std::optional<HazardHero> hero;
    int hurt = 0;
};

TEST_F(WeightBlockTest, TriggersWhenTheHeroComesInFrontOfIt)
{
    struct Case {
        const char* what;
        const char* block;
        engine::Vec2 heroOffset;   // from the block's centre
        bool triggers;
    };
    // A small block: 32 units, its edges 16 from its centre.
    const Case cases[] = {
        {"below", "Weight_block_down", {0.0f, -100.0f}, true},
        {"below, 23 aside", "Weight_block_down", {23.0f, -100.0f}, true},
        {"below, 25 aside", "Weight_block_down", {-25.0f, -100.0f}, false},
        {"299 under its bottom", "Weight_block_down", {0.0f, -16.0f - 299.0f}, true},
        {"301 under its bottom", "Weight_block_down", {0.0f, -16.0f - 301.0f}, false},
        {"above", "Weight_block_down", {0.0f, 40.0f}, false},
        {"right of a right block", "Weight_block_right", {60.0f, 20.0f}, true},
        {"right, out of its band", "Weight_block_right", {60.0f, 25.0f}, false},
        {"left of a right block", "Weight_block_right", {-60.0f, 0.0f}, false},
        {"left of a left block", "Weight_block_left", {-200.0f, -10.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WeightBlock& b = Block(c.block, {160.0f, -48.0f});
        const engine::Vec2 centre = b.GetObject().Position2D();
        // The offset is added to the block's world position, because Block places it by local
        // position and the hero is given in world units.
        HeroAt({centre.x + c.heroOffset.x, centre.y + c.heroOffset.y});
        StepFixed(1);
        EXPECT_EQ(b.IsTriggered(), c.triggers);
        engine::Destroy(&b.GetObject());
        StepFixed(1);
    }
}

TEST_F(WeightBlockTest, ShakesThirtyNineStepsThenAccelerates)
{
    WeightBlock& b = Block("Weight_block_down", {160.0f, -48.0f});
    const MovingProperty& mp = *b.GetObject().GetComponent<MovingProperty>();
    HeroAt({160.0f, -200.0f});
    StepFixed(1);
    ASSERT_TRUE(b.IsTriggered());
    // Once triggered, the block goes through with its shake and its move even though the hero has
    // left its range.
    HeroAt({0.0f, 400.0f});   // out of the way
    StepFixed(39);
    EXPECT_TRUE(mp.m_Shaking);
    EXPECT_FLOAT_EQ(mp.m_CurrentSpeed, 0.0f);
    EXPECT_FLOAT_EQ(b.GetObject().LocalPosition().y, -48.0f) << "it shakes across its travel only";
    // The 40th step after the trigger ends the shake and is also the first step of travel, so the
    // speed is exactly one acceleration. The shake's sideways offset must be gone again, hence x
    // back at 160.
    StepFixed(1);
    EXPECT_FALSE(mp.m_Shaking);
    EXPECT_FLOAT_EQ(mp.m_CurrentSpeed, mp.m_Acceleration);
    EXPECT_FLOAT_EQ(b.GetObject().LocalPosition().x, 160.0f);
    EXPECT_LT(b.GetObject().LocalPosition().y, -48.0f);
}

// Moving, it digs every third step as a hazard digs, by itself: a strip across its leading edge
// (its width less 4 by 4), mask 0, at least 3 puffs; a dig that cut dirt slows it to 1.4, or
// stops it when it met dirt that cannot be dug.
TEST_F(WeightBlockTest, ItDigsItsWayAsAHazardAndSlowsOnWhatItMeets)
{
    struct Case {
        const char* name;
        bool removed;
        bool indestructible;
        float speed;   // after the dig's step, before the next acceleration
    };
    const Case cases[] = {
        {"dirt cut", true, false, 1.4f},
        {"dirt that cannot be dug", true, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Dig {
            engine::Vec2 size;
            uint32_t mask;
            int puffs;
            const engine::SceneObject* by;
        };
        std::vector<Dig> digs;
        // This replaces the real dig: it notes what the block asks for and answers with the case's
        // outcome, so no dirt has to be laid out.
        HazardLinks::Services().digBoxBy = [&](ITerrainLevel&, engine::Vec2, engine::Vec2 size, uint32_t mask, int puffs,
                                               engine::SceneObject& by) {
            digs.push_back({size, mask, puffs, &by});
            return HazardServices::DigOutcome{c.removed, c.indestructible};
        };
        WeightBlock& b = Block("Weight_block_down", {160.0f, -48.0f});
        const MovingProperty& mp = *b.GetObject().GetComponent<MovingProperty>();
        HeroAt({160.0f, -200.0f});
        StepFixed(1);
        ASSERT_TRUE(b.IsTriggered());
        HeroAt({0.0f, 400.0f});
        int steps = 1;
        // Stops at the first dig, because the speed set by the outcome lasts only until the next
        // acceleration. The 60 steps leave room for the 39 of shaking and the wait for a digging
        // step.
        while (digs.empty() && steps < 60) {
            StepFixed(1);
            ++steps;
        }
        ASSERT_EQ(digs.size(), 1u);
        EXPECT_EQ(digs[0].by, &b.GetObject());
        EXPECT_EQ(digs[0].mask, 0u);
        EXPECT_GE(digs[0].puffs, 3);
        EXPECT_FLOAT_EQ(digs[0].size.x, 32.0f - 4.0f);
        EXPECT_FLOAT_EQ(digs[0].size.y, 4.0f);
        EXPECT_FLOAT_EQ(mp.m_CurrentSpeed, c.speed);
        engine::Destroy(&b.GetObject());
        StepFixed(1);
        // The dig lambda refers to digs and c, which end with this pass of the loop, so it has to
        // go. The reset drops the fixture's own services too, and they are put back for the next
        // case.
        HazardLinks::Reset();
        HazardLinks::Services().hero = [this] { return hero; };
        HazardLinks::Services().hurtHero = [this](int halfPips) { hurt += halfPips; };
    }
}

// A block's shakes and dig pitch draw on the run's generator: a dig that removes dirt draws the
// shake's x (0 or 1, taken negative) then the pitch in [0.9, 1.1]; the first stopped step the shake's x.
TEST_F(WeightBlockTest, ShakesAndDigPitchDrawOnTheRunGenerator)
{
    HazardLinks::Services().digBoxBy = [](ITerrainLevel&, engine::Vec2, engine::Vec2, uint32_t, int, engine::SceneObject&) {
        return HazardServices::DigOutcome{true, false};
    };
    WeightBlock& b = Block("Weight_block_right", {22.0f, -48.0f});
    HeroAt({122.0f, -48.0f});
    StepFixed(1);
    ASSERT_TRUE(b.IsTriggered());
    HeroAt({0.0f, 400.0f});
    std::vector<engine::DrawRecord> dig;
    // A fresh recorder for each step keeps the draws of the first step that makes any. The warning
    // shake must therefore draw nothing, or the loop would end there with something other than the
    // dig's two draws.
    for (int step = 0; step < 60 && dig.empty(); ++step) {
        engine::RandomDrawRecorder draws;
        StepFixed(1);
        dig = draws.Draws();
    }
    ASSERT_EQ(dig.size(), 2u);
    EXPECT_EQ(dig[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(dig[0].a, 0.0);
    EXPECT_EQ(dig[0].b, 2.0);
    EXPECT_EQ(dig[1].kind, engine::DrawKind::RANGE_FLOAT);
    EXPECT_FLOAT_EQ(static_cast<float>(dig[1].a), 0.9f);
    EXPECT_FLOAT_EQ(static_cast<float>(dig[1].b), 1.1f);
    const float x = b.GetObject().LocalPosition().x;
    // The column just ahead of the right edge: the edge is 16 from the centre, one more unit steps
    // past it, and cells are 8 wide. From x = 22 that would be 39 / 8 = 4.875, so column 4.
    const int cellX = static_cast<int>((x + 16.0f + 1.0f) / 8.0f);
    engine::SceneObject& wall = world.CreateObject("solid");
    // The block spans y from -32 to -64, which is rows 4 to 7, so the wall covers its whole
    // leading side.
    for (int y = 4; y < 8; ++y) level.terrain.m_Front->AddGenericTile(&wall, cellX, y);
    engine::RandomDrawRecorder draws;
    StepFixed(1);
    ASSERT_EQ(b.BlockedTimer(), 1);
    ASSERT_EQ(draws.Count(), 1);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(draws.Draws()[0].a, 0.0);
    EXPECT_EQ(draws.Draws()[0].b, 2.0);
}

TEST_F(WeightBlockTest, StoppedBlockSnapsOntoTheGridBehindItsTravel)
{
    struct Case {
        float x;
        float snapped;
    };
    // This is not rounding to the nearest cell edge: 22 / 8 = 2.75 would round up to 24, yet the
    // block goes back to 16. At 23.5 it is just half a unit short of 24 and moves forward onto it.
    const Case cases[] = {{22.0f, 16.0f}, {23.5f, 24.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        WeightBlock& b = Block("Weight_block_right", {c.x, -48.0f});
        HeroAt({c.x + 100.0f, -48.0f});
        StepFixed(1);
        ASSERT_TRUE(b.IsTriggered());
        // A solid object just ahead of its right edge.
        const int cellX = static_cast<int>((c.x + 16.0f + 1.0f) / 8.0f);
        engine::SceneObject& wall = world.CreateObject("solid");
        for (int y = 4; y < 8; ++y) level.terrain.m_Front->AddGenericTile(&wall, cellX, y);
        StepFixed(1);
        EXPECT_EQ(b.BlockedTimer(), 1);
        EXPECT_FLOAT_EQ(b.GetObject().LocalPosition().x, c.snapped);
        const MovingProperty& mp = *b.GetObject().GetComponent<MovingProperty>();
        // The speed is the distance covered by the snap in this one step, 6 for the first case and
        // 0.5 for the second, and the direction points the way the block really moved, which may
        // be against its travel.
        EXPECT_FLOAT_EQ(mp.m_CurrentSpeed, std::abs(c.snapped - c.x)) << "riders follow the snap";
        EXPECT_EQ(mp.m_Direction, c.snapped < c.x ? MovingProperty::DIRECTION::LEFT : MovingProperty::DIRECTION::RIGHT);
        // The grid holds pointers to the wall, so they are taken out before the wall is destroyed.
        for (int y = 4; y < 8; ++y) level.terrain.m_Front->RemoveGenericTile(cellX, y);
        engine::Destroy(&wall);
        engine::Destroy(&b.GetObject());
        StepFixed(1);
    }
}

// A falling block frames the view on the hero while it shakes; a block that comes to rest gives the
// view its usual offset back. With the persistent chasing drill about, the camera is left alone.
TEST_F(WeightBlockTest, TheBlockSetsTheCamerasVerticalOffsetUnlessTheChasingDrillHoldsIt)
{
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    bool drill = false;
    HazardLinks::Services().persistentChaserDrillExists = [&drill] { return drill; };
    for (const bool withDrill : {false, true}) {
        SCOPED_TRACE(withDrill ? "with the chasing drill" : "without the chasing drill");
        drill = withDrill;
        // 25 marks an offset that the block has not touched; without the drill the falling block
        // is expected to change it to 0.
        camera.SetYOffset(25.0f, false);
        WeightBlock& down = Block("Weight_block_down", {160.0f, -48.0f});
        HeroAt({160.0f, -200.0f});
        StepFixed(2);
        ASSERT_TRUE(down.IsTriggered());
        EXPECT_FLOAT_EQ(camera.GetYOffset(), drill ? 25.0f : 0.0f);
        engine::Destroy(&down.GetObject());
        StepFixed(1);

        camera.SetYOffset(25.0f, false);
        WeightBlock& right = Block("Weight_block_right", {22.0f, -48.0f});
        HeroAt({122.0f, -48.0f});
        StepFixed(1);
        ASSERT_TRUE(right.IsTriggered());
        // Set again after the trigger, so that the check below sees what stopping does and not
        // what triggering did.
        camera.SetYOffset(25.0f, false);
        engine::SceneObject& wall = world.CreateObject("solid");
        for (int y = 4; y < 8; ++y) level.terrain.m_Front->AddGenericTile(&wall, 4, y);
        StepFixed(1);
        ASSERT_EQ(right.BlockedTimer(), 1);
        EXPECT_FLOAT_EQ(camera.GetYOffset(), drill ? 25.0f : CameraController::CENTER_OFFSET_DEFAULT);
        for (int y = 4; y < 8; ++y) level.terrain.m_Front->RemoveGenericTile(4, y);
        engine::Destroy(&wall);
        engine::Destroy(&right.GetObject());
        StepFixed(1);
    }
    // The service refers to the local drill flag, so it must be removed before the test returns.
    HazardLinks::Services().persistentChaserDrillExists = {};
}

TEST_F(WeightBlockTest, StaysStoppedThreeStepsAfterTheWayClears)
{
    WeightBlock& b = Block("Weight_block_right", {40.0f, -48.0f});
    HeroAt({140.0f, -48.0f});
    StepFixed(1);
    HeroAt({0.0f, 400.0f});
    engine::SceneObject& wall = world.CreateObject("solid");
    // Column 7 lies just ahead of the block: (40 + 16 + 1) / 8 = 7.125.
    for (int y = 4; y < 8; ++y) level.terrain.m_Front->AddGenericTile(&wall, 7, y);
    StepFixed(1);
    ASSERT_EQ(b.BlockedTimer(), 1);
    for (int y = 4; y < 8; ++y) level.terrain.m_Front->RemoveGenericTile(7, y);
    // The timer reads 1 on the step that stopped the block and keeps counting after the wall is
    // gone: 2, 3, 4. The next step clears it and starts the warning again from 1, so the block
    // shakes anew before it moves, and does so with the hero far away.
    StepFixed(3);
    EXPECT_EQ(b.BlockedTimer(), 4);
    EXPECT_EQ(b.WarningTimer(), 0);
    StepFixed(1);
    EXPECT_EQ(b.BlockedTimer(), 0) << "moving again";
    EXPECT_EQ(b.WarningTimer(), 1);
}

TEST_F(WeightBlockTest, HeroInsideARestingBlockIsHurtUnlessInvincible)
{
    for (bool invincible : {false, true}) {
        SCOPED_TRACE(invincible ? "invincible" : "plain");
        // The damage adds up in the fixture, so it is cleared for each pass.
        hurt = 0;
        WeightBlock& b = Block("Weight_block_left", {160.0f, -48.0f});
        HeroAt(b.GetObject().Position2D() + engine::Vec2{4.0f, 4.0f});
        // This has to follow HeroAt, which replaces the whole hero and would undo the flag.
        hero->invincible = invincible;
        StepFixed(1);
        EXPECT_EQ(hurt, invincible ? 0 : 2);
        EXPECT_NE(b.GetObject().Layer(), 0) << "the hero may pass through it";
        HeroAt({0.0f, 400.0f});
        StepFixed(1);
        EXPECT_EQ(b.GetObject().Layer(), 0);
        engine::Destroy(&b.GetObject());
        StepFixed(1);
    }
}

} // namespace
