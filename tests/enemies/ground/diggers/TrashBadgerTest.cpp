#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/diggers/BadgerTestSupport.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "enemies/ground/diggers/TrashBadger.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
using engine::Vec2;
using engine::Vec3;

// A 40 x 40-cell level at the origin; block (x, y) (its even top-left cell) has its centre at
// (8x + 8, -8y - 8). The view is 400 x 240 around (160, -160).
class TrashBadgerTest : public BadgerLevelTest {
protected:
    AutoGemDrops badgerDrops;
    std::deque<AutoTile> walls;

    void SetUp() override
    {
        EnemyTest::SetUp();
        EnemyLinks::SetDrops(nullptr);
        EnemyLinks::SetDrops(&badgerDrops);
        TrashBadger::RegisterTemplate();
        SetUpBadgerLevel(40, 40);
    }
    void Wall(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                grid.RemoveDiggableTile(x, y);
                grid.AddTile(&walls.emplace_back(), x, y, false);
            }
        }
    }
    static Vec3 Block(int x, int y) { return {8.0f * x + 8.0f, -8.0f * y - 8.0f, 0.0f}; }

    // A badger standing (its ground is set by hand), without gravity.
    TrashBadger& Make(Vec3 at, bool grounded = true)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(TrashBadger::kTemplate, at);
        TrashBadger& b = *object.GetComponent<TrashBadger>();
        b.groundDetection->SetEnabled(false);
        b.groundDetection->m_Grounded = grounded;
        b.body->SetGravityScale(0.0f);
        b.moveAcrossLevels->m_CurrentLevel = &level;
        b.enemy->Init(&level, false);
        StepFixed();   // its start
        return b;
    }
    // The badger inside dirt at the centre of block (x, y).
    TrashBadger& MakeInDirt(int x, int y)
    {
        TrashBadger& b = Make(Block(x, y));
        b.SetIsInDirt(true);
        b.body->SetKinematic(true);
        return b;
    }
};
} // namespace

// Straight on whatever its value; else the lowest values, shuffled (one draw per tied move), the
// first that does not turn back, or the first of them when all do.
TEST_F(TrashBadgerTest, ChoosesTheStraightThenTheLowestNonReversingMove)
{
    using MOVE = TrashBadger::MOVE;
    const Vec2 up{0, 1}, down{0, -1}, left{-1, 0}, right{1, 0}, none{0, 0};
    struct Case {
        const char* what;
        Vec2 moving;
        std::vector<MOVE> moves;
        std::vector<Vec2> allowed;   // empty: no move
        int draws;
    };
    const Case cases[] = {
        {"no moves", right, {}, {}, 0},
        {"straight beats a lower value", right, {{2, up}, {10, right}}, {right}, 0},
        {"the lowest of four, tied", none, {{6, up}, {2, down}, {2, left}, {8, right}}, {down, left}, 2},
        {"only the lowest reverses: taken all the same", up, {{2, down}, {4, left}}, {down}, 1},
        {"the non-reversing one of a tie", left, {{2, right}, {2, up}}, {up}, 2},
    };
    TrashBadger& b = MakeInDirt(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.moveDir = c.moving;
        engine::RandomDrawRecorder draws;
        const std::optional<MOVE> chosen = b.ChoosePreferredMoveFrom(c.moves);
        EXPECT_EQ(draws.Count(), c.draws);
        if (c.allowed.empty()) {
            EXPECT_FALSE(chosen.has_value());
            continue;
        }
        ASSERT_TRUE(chosen.has_value());
        bool found = false;
        for (const Vec2 a : c.allowed) found = found || (a.x == chosen->Dir.x && a.y == chosen->Dir.y);
        EXPECT_TRUE(found) << chosen->Dir.x << ", " << chosen->Dir.y;
    }
}

// A straight line to the hero only from the 4-unit lattice (1 unit of slack), with the hero within
// 16 units of one of its axes and no wall in the 40-unit band between.
TEST_F(TrashBadgerTest, SeesTheHeroOnlyAlongAnAxisFromTheLattice)
{
    Dirt(0, 0, 39, 39);
    TrashBadger& b = MakeInDirt(10, 10);   // at (88, -88)
    struct Case {
        const char* what;
        Vec2 shift;     // of the badger
        Vec2 hero;      // from the badger's block centre
        bool wall;
        std::optional<Vec2> line;
    };
    const Case cases[] = {
        {"16 off its row, far along it", {0, 0}, {100, 16}, false, Vec2{1, 0}},
        {"17 off its row and far", {0, 0}, {100, 17}, false, std::nullopt},
        {"16 off its column, below", {0, 0}, {-16, -90}, false, Vec2{0, -1}},
        {"1 off the lattice", {1, -1}, {100, 0}, false, Vec2{1, 0}},
        {"2 off the lattice, hero beside it", {2, 0}, {10, 0}, false, std::nullopt},
        {"a wall between", {0, 0}, {100, 0}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wall) Wall(16, 10, 17, 11);
        const Vec3 at = Block(10, 10) + Vec3{c.shift.x, c.shift.y, 0.0f};
        b.GetObject().SetPosition(at);
        HeroAt(Block(10, 10) + Vec3{c.hero.x, c.hero.y, 0.0f});
        const std::optional<Vec2> line = b.HasUnobstructedLineToPlayer();
        ASSERT_EQ(line.has_value(), c.line.has_value());
        if (line) {
            EXPECT_NEAR(line->x, c.line->x, 1e-4f);
            EXPECT_NEAR(line->y, c.line->y, 1e-4f);
        }
        if (c.wall) {
            for (int y = 10; y <= 11; ++y) {
                for (int x = 16; x <= 17; ++x) grid.RemoveTile(x, y);
            }
        }
    }
}

// The exit point lies two cells beyond the block's edge on the block's row or column; any filled
// cell of the 3 x 3 beyond keeps the badger in and the point unchanged.
TEST_F(TrashBadgerTest, LeavesDirtOnlyIntoThreeByThreeFreeCells)
{
    Dirt(6, 6, 13, 13);
    TrashBadger& b = MakeInDirt(10, 10);   // block (10, 10) at (88, -88): free to the right and below
    for (int y = 9; y <= 11; ++y) {
        for (int x = 12; x <= 14; ++x) grid.RemoveDiggableTile(x, y);
    }
    for (int y = 12; y <= 14; ++y) {
        for (int x = 9; x <= 11; ++x) grid.RemoveDiggableTile(x, y);
    }
    struct Case {
        const char* what;
        Vec2 dir;
        bool free;
        Vec2 exitFromCentre;
    };
    const Case cases[] = {
        {"right", {1, 0}, true, {20, 4}},
        {"down", {0, -1}, true, {-4, -20}},
        {"left, into dirt", {-1, 0}, false, {}},
        {"up, into dirt", {0, 1}, false, {}},
    };
    const Vec3 centre = Block(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.targetPosition = Vec3{1.0f, 2.0f, 0.0f};
        EXPECT_EQ(b.IsAbleToLeaveDirtInDirection(c.dir), c.free);
        const Vec3 expected = c.free ? centre + Vec3{c.exitFromCentre.x, c.exitFromCentre.y, 0.0f} : Vec3{1.0f, 2.0f, 0.0f};
        EXPECT_FLOAT_EQ(b.targetPosition.x, expected.x);
        EXPECT_FLOAT_EQ(b.targetPosition.y, expected.y);
    }
    grid.AddDiggableTile(&dirt.emplace_back(), 14, 11, false);   // one corner cell filled
    EXPECT_FALSE(b.IsAbleToLeaveDirtInDirection({1, 0}));
}

// Idle with the hero in its box: it looks at him on step 30; with him on its row it telegraphs on
// step 50 and charges on step 91; off its row, with no dirt to burrow into, it telegraphs on 91
// and charges 41 steps later the way it faces.
TEST_F(TrashBadgerTest, IdleLooksAt30TelegraphsAt50AndChargesAt91)
{
    struct Case {
        const char* what;
        float heroDy;
        int look, telegraph, charge;
    };
    const Case cases[] = {
        {"hero on its row", 0.0f, 30, 50, 91},
        {"hero 60 above, no dirt", 60.0f, 30, 91, 132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 at = Block(10, 20);
        HeroAt({5000.0f, 5000.0f, 0.0f});
        TrashBadger& b = Make(at);
        HeroAt(at + Vec3{100.0f, c.heroDy, 0.0f});
        int look = -1, telegraph = -1, charge = -1;
        for (int step = 1; step <= 140 && charge < 0; ++step) {
            StepFixed();
            if (look < 0 && b.sr->LocalScale().x < 0.0f) look = step;
            if (telegraph < 0 && b.CurrentAnim() == TrashBadger::ANIM_TELEGRAPH) telegraph = step;
            if (charge < 0 && b.CurrentAnim() == TrashBadger::ANIM_CHARGE_NODIRT) charge = step;
        }
        EXPECT_EQ(look, c.look);
        EXPECT_EQ(telegraph, c.telegraph);
        EXPECT_EQ(charge, c.charge);
        EXPECT_GT(b.body->Velocity().x, 300.0f) << "charging right at 320";
        engine::Destroy(&b.GetObject());
        StepFixed();
    }
}

// A charge inside dirt that meets a wall in the next block waits exactly 50 steps, then paths.
TEST_F(TrashBadgerTest, WallRecoilInDirtWaitsFiftyStepsThenPaths)
{
    Dirt(0, 0, 39, 39);
    Wall(12, 10, 13, 11);
    TrashBadger& b = MakeInDirt(10, 10);
    HeroAt(Block(10, 30));
    b.SetMoveDir({1, 0});
    b.anim->PlayAnimation(TrashBadger::ANIM_CHARGE_DIRT, true);
    StepFixed();
    ASSERT_EQ(b.CurrentAnim(), TrashBadger::ANIM_RECOIL_DIRT);
    EXPECT_EQ(b.timer_dirtRecoil, 50);
    int steps = 0;
    while (!b.isPathing && steps < 100) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(steps, 50);
    EXPECT_FLOAT_EQ(b.GetObject().Position().x, Block(10, 10).x) << "it did not move while waiting";
}

// Killed by a hero inside dirt: the gems come as one auto gem and the usual drop is empty; outside
// dirt, or killed by something else, the usual drop.
TEST_F(TrashBadgerTest, AHerosKillInDirtPaysOneAutoGem)
{
    struct Case {
        const char* what;
        bool inDirt;
        bool byHero;
        bool autoGem;
    };
    const Case cases[] = {
        {"hero, in dirt", true, true, true},
        {"hero, outside dirt", false, true, false},
        {"no hero, in dirt", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        badgerDrops.autoGems.clear();
        badgerDrops.drops.clear();
        TrashBadger& b = Make(Block(10, 10));
        b.SetIsInDirt(c.inDirt);
        const int gems = b.enemy->m_GemValue;
        ASSERT_GT(gems, 0);
        b.enemy->Die(false, c.byHero ? &hero : nullptr, nullptr, false);
        StepFixed();
        if (c.autoGem) {
            ASSERT_EQ(badgerDrops.autoGems.size(), 1u);
            EXPECT_EQ(badgerDrops.autoGems[0], gems);
            for (const auto& d : badgerDrops.drops) EXPECT_EQ(d.gems, 0);
        } else {
            EXPECT_TRUE(badgerDrops.autoGems.empty());
        }
        StepFixed(5);
    }
}

// A reset while it leaves dirt puts it back where it was placed, dynamic and still: it does not
// carry on toward the cleared exit point (the world origin) through the walls.
TEST_F(TrashBadgerTest, ResetWhileLeavingDirtStandsStillAtHome)
{
    Dirt(6, 6, 13, 13);
    for (int y = 9; y <= 11; ++y) {
        for (int x = 12; x <= 14; ++x) grid.RemoveDiggableTile(x, y);
    }
    const Vec3 home = Block(10, 20);
    TrashBadger& b = Make(home);
    b.GetObject().SetPosition(Block(10, 10));
    b.body->SetPosition(Block(10, 10).XY());
    b.SetIsInDirt(true);
    b.body->SetKinematic(true);
    ASSERT_TRUE(b.TryToLeaveDirt({1, 0}));
    StepFixed(2);
    ASSERT_TRUE(b.IsLeavingDirt);
    b.Reset();
    EXPECT_FALSE(b.IsLeavingDirt);
    EXPECT_FALSE(b.body->IsKinematic());
    EXPECT_EQ(b.MoveDir().x, 0.0f);
    StepFixed(30);
    const Vec3 at = b.GetObject().Position();
    EXPECT_NEAR(at.x, home.x, 0.5f);
    EXPECT_NEAR(at.y, home.y, 0.5f);
    EXPECT_FALSE(b.IsLeavingDirt);
}

// Without its level it cannot place itself: logged once, and it stands still.
TEST_F(TrashBadgerTest, WithoutALevelItLogsAndStandsStill)
{
    TrashBadger& b = Make(Block(10, 20));
    HeroAt(Block(20, 20));
    b.moveAcrossLevels->m_CurrentLevel = nullptr;
    b.body->SetVelocity({50.0f, 0.0f});
    engine::LogCapture log;
    StepFixed(120);
    EXPECT_EQ(log.Count("Current level is null"), 1);
    EXPECT_NEAR(b.GetObject().Position().x, Block(10, 20).x, 0.5f);
}

// Outside dirt it looks for dirt 20 to 34 units ahead, but not under its feet: a cell whose bottom
// edge is 18 or more below its centre does not count.
TEST_F(TrashBadgerTest, DirtAheadLeavesOutTheDirtUnderItsFeet)
{
    TrashBadger& b = Make(Block(10, 10));   // centre (88, -88)
    b.SetMoveDir({1, 0});
    Dirt(13, 12, 15, 12);   // bottom edge at -104: 16 below
    EXPECT_TRUE(b.IsDirtAhead());
    EXPECT_FALSE(b.IsDirtAhead(false)) << "nothing behind";
    for (int x = 13; x <= 15; ++x) grid.RemoveDiggableTile(x, 12);
    Dirt(13, 13, 15, 13);   // bottom edge at -112: 24 below
    EXPECT_FALSE(b.IsDirtAhead());
}

// Portals: an exit facing up or down holds it, then it falls out at the portal's speed; a pair of
// equal wall rotations holds it, then it charges back the other way; other pairs leave it moving.
// Its body goes to layer 12 on the way through and back to 15 when clear (its solid box to its own).
TEST_F(TrashBadgerTest, PortalExitsHoldFallOrReverseTheCharge)
{
    engine::SceneObject& inObject = world.CreateObject("portal in");
    engine::SceneObject& outObject = world.CreateObject("portal out");
    Teleporter& in = inObject.AddComponent<Teleporter>();
    Teleporter& out = outObject.AddComponent<Teleporter>();
    struct Case {
        int in, out;
        bool held;
        std::string_view after;   // the animation after OnTeleport
        float moveX;              // moveDir.x after
    };
    const Case cases[] = {
        {90, 0, true, TrashBadger::ANIM_FALL, 0.0f},
        {270, 180, true, TrashBadger::ANIM_FALL, 0.0f},
        {90, 90, true, TrashBadger::ANIM_CHARGE_NODIRT, -1.0f},
        {90, 270, false, TrashBadger::ANIM_CHARGE_NODIRT, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in) + " -> " + std::to_string(c.out));
        TrashBadger& b = Make(Block(10, 20), false);
        b.SetMoveDir({1, 0});
        b.anim->PlayAnimation(TrashBadger::ANIM_CHARGE_NODIRT, true);
        in.m_FallbackZRot = c.in;
        out.m_FallbackZRot = c.out;
        const Teleportable::OnTeleportData data(&in, &out, {0.0f, -150.0f});
        b.OnTeleportMove(data);
        EXPECT_EQ(b.GetObject().Layer(), TrashBadger::kTeleportLayer);
        EXPECT_EQ(b.bodyCollider->GetObject().Layer(), TrashBadger::kTeleportLayer);
        EXPECT_EQ(b.isTeleportingHolding, c.held);
        EXPECT_EQ(b.body->IsKinematic(), c.held);
        b.OnTeleport(data);
        EXPECT_FALSE(b.isTeleportingHolding);
        EXPECT_EQ(b.CurrentAnim(), c.after);
        EXPECT_EQ(b.MoveDir().x, c.moveX);
        if (c.out == 0 || c.out == 180) { EXPECT_FLOAT_EQ(b.body->Velocity().y, -150.0f); }
        b.OnTeleportClear(data);
        EXPECT_EQ(b.GetObject().Layer(), TrashBadger::kBodyLayer);
        EXPECT_EQ(b.bodyCollider->GetObject().Layer(), engine::Layers::NameToLayer("enemy solid"));
        engine::Destroy(&b.GetObject());
        StepFixed();
    }
}

// In a level away from the origin, it swims along the dirt path around a wall toward a hero deep
// in the dirt and never stands in a wall; the path field is made around the hero's own block.
TEST_F(TrashBadgerTest, PathsThroughDirtAroundAWallTowardTheHero)
{
    const Vec3 origin{320.0f, -160.0f, 0.0f};
    levelObject.SetPosition(origin);
    grid.m_TerrainLevel = &level.TerrainLink();
    camera.GetObject().SetPosition(origin + Vec3{160.0f, -160.0f, -10.0f});
    Dirt(0, 0, 39, 39);
    Wall(4, 16, 27, 17);   // a shelf between the badger and the hero
    TrashBadger& b = Make(origin + Block(10, 10));
    b.SetIsInDirt(true);
    b.body->SetKinematic(true);
    const Vec3 heroAt = origin + Block(30, 30);
    HeroAt(heroAt);
    b.StartPathToPlayer();
    EXPECT_EQ(grid.GetTile(30, 30).m_DirtPathValue, 0) << "the hero's block seeds the field";
    EXPECT_EQ(grid.GetTile(10, 10).m_DirtPathValue, 2 * (9 + 8)) << "around the shelf's end, 2 per block step";
    float nearest = (heroAt - b.GetObject().Position()).Length();
    bool charged = false;
    for (int i = 0; i < 400 && b.IsInDirt(); ++i) {
        StepFixed();
        const Vec3 local = b.GetObject().Position() - origin;
        const Int2 cell = TileGrid::GridPositionFromPosition(local.XY());
        ASSERT_EQ(grid.GetAutoTile(cell.x, cell.y), nullptr) << "step " << i;
        nearest = std::min(nearest, (heroAt - b.GetObject().Position()).Length());
        charged = charged || (!b.isPathing && b.IsCharging());
    }
    EXPECT_LE(nearest, 8.0f) << "it reached the hero";
    EXPECT_TRUE(charged) << "lined up with him, it charged the last stretch";
}
