#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/diggers/GrubEnemy.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {
using Dir = GrubEnemy::DIRECTION;

// A 20 x 20 level at the origin whose grid the grubs tunnel in; the hero is the stage's first hero.
// Block (gx, gy) has its centre at (8 gx, -8 gy).
class GrubEnemyTest : public GridLevelTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        SetUpGridLevel(20, 20);
        GrubEnemy::RegisterTemplate();
        stage.m_Player = &hero;
        HeroAt({1000.0f, 680.0f});
    }

    static engine::Vec3 Centre(int gx, int gy) { return {8.0f * gx, -8.0f * gy, 0.0f}; }
    void HeroAt(engine::Vec2 p) { heroObject.SetPosition(engine::Vec3{p.x, p.y, 0.0f}); }

    void Dirt(TileGrid& g, int x0, int y0, int x1, int y1, const DiggableTileSet* set = nullptr, bool deadly = false)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                DiggableTile& t = dirt.emplace_back();
                t.m_DiggableTileSet = set;
                t.m_InsideIsDeadly = deadly;
                g.AddDiggableTile(&t, x, y, false);
            }
        }
    }
    // Walls over the four cells of block (gx, gy).
    void WallBlock(int gx, int gy)
    {
        for (int y = gy - 1; y <= gy; ++y) {
            for (int x = gx - 1; x <= gx; ++x) {
                grid.RemoveDiggableTile(x, y);
                grid.AddTile(&walls.emplace_back(), x, y, false);
            }
        }
    }
    static int Marked(const TileGrid& g)
    {
        int n = 0;
        for (int y = 0; y < g.Height(); ++y) {
            for (int x = 0; x < g.Width(); ++x) n += g.GetPropertyWithinLevel(x, y, TileGrid::GRUB) ? 1 : 0;
        }
        return n;
    }

    GrubEnemy& Make(engine::Vec3 at, bool spawned = false)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(GrubEnemy::kTemplate, at);
        GrubEnemy& grub = *object.GetComponent<GrubEnemy>();
        grub.Spawned = spawned;
        grub.m_Enemy->Init(&level, false);
        return grub;
    }
};
} // namespace

// The template gives the grub the framework's parts: a Reset whose lists reach it, and the grub flag
// the hero's side swing reads.
TEST_F(GrubEnemyTest, TheTemplateWiresTheResetAndMarksTheEnemyAsAGrub)
{
    GrubEnemy& grub = Make(Centre(5, 5));
    EXPECT_NE(grub.GetObject().GetComponent<Reset>(), nullptr);
    EXPECT_TRUE(grub.m_Enemy->m_IsGrub);
    for (std::string_view clip : GrubEnemy::kAnimations) EXPECT_TRUE(grub.m_Enemy->m_Anim->HasAnimation(clip)) << clip;
}

// Set-up in full dirt chooses a destination and reserves its block; in the open the grub is on the
// surface and reserves nothing.
TEST_F(GrubEnemyTest, SetUpInsideFullDirtReservesTheFirstDestination)
{
    Dirt(grid, 0, 0, 19, 19);
    HeroAt({200.0f, -80.0f});   // to the right, level with block row 10
    GrubEnemy& grub = Make(Centre(6, 10));
    StepFixed();
    EXPECT_TRUE(grub.m_IsInsideDirt);
    EXPECT_EQ(grub.m_Direction, Dir::RIGHT);
    EXPECT_EQ(grub.m_TargetPos, (Int2{64, -80}));
    for (auto [x, y] : {std::pair{7, 9}, {8, 9}, {7, 10}, {8, 10}}) EXPECT_TRUE(grid.GetPropertyWithinLevel(x, y, TileGrid::GRUB));
    EXPECT_EQ(Marked(grid), 4);

    GrubEnemyTest::Dirt(grid, 0, 0, 0, 0);   // (a lone cell elsewhere)
    GrubEnemy& open = Make(engine::Vec3{120.0f, 80.0f, 0.0f});
    StepFixed();
    EXPECT_FALSE(open.m_IsInsideDirt);
    EXPECT_EQ(Marked(grid), 4);
}

// Choosing a destination in dirt snaps the grub to a block centre at depth 0, whatever depth it had.
TEST_F(GrubEnemyTest, TheSnapInsideDirtIsAtDepthZero)
{
    Dirt(grid, 0, 0, 19, 19);
    HeroAt({200.0f, -80.0f});
    engine::Vec3 at = Centre(6, 10);
    at.x += 3.0f;
    at.z = 4.0f;
    GrubEnemy& grub = Make(at);
    StepFixed();
    ASSERT_TRUE(grub.m_IsInsideDirt);
    EXPECT_FLOAT_EQ(grub.GetObject().Position().z, 0.0f);
    EXPECT_FLOAT_EQ(grub.GetObject().Position().x, 48.0f) << "trunc((51 + 4) / 8) x 8";
}

// Two grubs heading for one block: the second sees the first one's reservation as a wall, and at no
// step afterwards do their destinations coincide.
TEST_F(GrubEnemyTest, TwoGrubsNeverShareABlock)
{
    Dirt(grid, 0, 0, 19, 19);
    HeroAt({48.0f, -80.0f});   // between them, level with them
    GrubEnemy& a = Make(Centre(4, 10));
    GrubEnemy& b = Make(Centre(8, 10));
    StepFixed();
    EXPECT_EQ(a.m_Direction, Dir::RIGHT);
    EXPECT_EQ(a.m_TargetPos, (Int2{48, -80}));
    EXPECT_NE(b.m_Direction, Dir::LEFT) << "block 6 is taken";
    EXPECT_NE(a.m_TargetPos, b.m_TargetPos);
    for (int step = 0; step < 200; ++step) {
        StepFixed();
        if (a.m_IsInsideDirt && b.m_IsInsideDirt) { ASSERT_NE(a.m_TargetPos, b.m_TargetPos) << "step " << step; }
    }
}

// The candidate lists: level with the hero the vertical way away is never tried, so a grub whose only
// open neighbour lies there stays blocked; above and coming down, the hero makes it go away sideways.
TEST_F(GrubEnemyTest, TheCandidateOrderDecidesAndTheUnlistedDirectionStaysBlocked)
{
    struct Case {
        const char* name;
        engine::Vec2 hero;
        float heroFall;
        std::vector<Int2> walls;   // blocks around (8, 10) turned to wall
        bool blocked;
        Dir direction;
    };
    const Case cases[] = {
        {"level, right: toward", {120.0f, -80.0f}, 0.0f, {}, false, Dir::RIGHT},
        {"level, right, right walled: down (toward vertically, dy 0)", {120.0f, -80.0f}, 0.0f, {{10, 10}}, false, Dir::DOWN},
        {"level, only up open: blocked", {120.0f, -80.0f}, 0.0f, {{10, 10}, {8, 12}, {6, 10}}, true, Dir::RIGHT},
        {"hero far below: down first", {70.0f, -220.0f}, 0.0f, {}, false, Dir::DOWN},
        {"hero above and falling: away sideways", {70.0f, -20.0f}, -1.0f, {}, false, Dir::LEFT},
        {"hero above, not falling: up", {70.0f, -20.0f}, 0.0f, {}, false, Dir::UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.CreateGrid(20, 20);
        dirt.clear();
        Dirt(grid, 0, 0, 19, 19);
        for (Int2 w : c.walls) WallBlock(w.x, w.y);
        HeroAt(c.hero);
        hero.m_AvergagePositionMove = {0.0f, c.heroFall};
        GrubEnemy& grub = Make(Centre(8, 10));
        world.RunPendingStarts();
        grub.m_Direction = Dir::RIGHT;
        grub.ClearAllMarks();   // the set-up's own choice
        EXPECT_EQ(grub.ChooseDestinationInDirt(), c.blocked);
        EXPECT_EQ(grub.m_Direction, c.direction);
        engine::Destroy(&grub.GetObject());
        StepFixed();
    }
}

// Walls: wall tiles, solid objects, the screw platform's stop and another grub's mark on dirt; blocks
// above the first grid of the chain or below the last are walls too, and nothing is marked there.
TEST_F(GrubEnemyTest, WallsIncludeReservationsAndTheEndsOfTheChain)
{
    Dirt(grid, 0, 0, 19, 19);
    GrubEnemy& grub = Make(Centre(8, 10));
    world.RunPendingStarts();
    EXPECT_FALSE(grub.TileIsWall(8, 6));
    grid.SetProperty(8, 5, TileGrid::GRUB);
    EXPECT_TRUE(grub.TileIsWall(8, 6)) << "a reserved dirt cell";
    grid.SetProperty(3, 3, TileGrid::STOP_SCREW_PLATFORM);
    EXPECT_TRUE(grub.TileIsWall(4, 4));
    engine::SceneObject& solid = world.CreateObject("solid");
    grid.AddGenericTile(&solid, 12, 12);
    EXPECT_TRUE(grub.TileIsWall(13, 13));
    EXPECT_TRUE(grub.TileIsWall(5, 0)) << "row -1 lies above the first grid";
    EXPECT_TRUE(grub.TileIsWall(5, 21)) << "row 20 lies below the last grid";
    EXPECT_TRUE(grub.TileIsWall(0, 5)) << "column -1 is outside";

    // At the top of the first grid with the hero above, up is refused and nothing is marked outside.
    engine::Destroy(&grub.GetObject());
    StepFixed();
    grid.CreateGrid(20, 20);
    dirt.clear();
    Dirt(grid, 0, 0, 19, 19);
    HeroAt({16.0f, 180.0f});
    GrubEnemy& top = Make(Centre(2, 1));
    StepFixed();
    EXPECT_NE(top.m_Direction, Dir::UP);
    EXPECT_EQ(Marked(grid), 4);
}

// A destination past the grid's bottom is reserved in the grid below, at its own row and column.
TEST_F(GrubEnemyTest, AReservationAcrossTheBottomEdgeMarksTheGridBelow)
{
    engine::SceneObject& lowerObject = world.CreateObject("Level test(1)");
    lowerObject.SetPosition(engine::Vec3{-16.0f, -160.0f, 0.0f});   // shifted two columns left
    TileGrid& lower = lowerObject.AddComponent<TileGrid>();
    lower.CreateGrid(24, 20);
    grid.m_NextVerticalGrid = &lower;
    lower.m_PreviousVerticalGrid = &grid;
    Dirt(grid, 0, 0, 19, 19);
    Dirt(lower, 0, 0, 23, 19);
    HeroAt({48.0f, -320.0f});   // far below
    GrubEnemy& grub = Make(Centre(6, 19));
    StepFixed();
    EXPECT_EQ(grub.m_Direction, Dir::DOWN);
    TileGrid* in = nullptr;
    const Int2 p = grub.GetNextPos({static_cast<float>(grub.m_TargetPos.x), static_cast<float>(grub.m_TargetPos.y)}, in);
    EXPECT_EQ(in, &lower);
    EXPECT_EQ(p, (Int2{8, 1}));
    EXPECT_TRUE(lower.GetPropertyWithinLevel(7, 0, TileGrid::GRUB));
    EXPECT_TRUE(lower.GetPropertyWithinLevel(8, 1, TileGrid::GRUB));
    EXPECT_EQ(Marked(grid), 0) << "the block it stands on is free";
}

// Every way out of the game frees the grub's marks: death in dirt, reset removal of a spawned grub,
// plain destruction; a grid that went first takes its marks along without harm.
TEST_F(GrubEnemyTest, ARemovedGrubFreesItsMarks)
{
    struct Case {
        const char* name;
        int how;   // 0 destroyed, 1 killed, 2 spawned and reset, 3 grid destroyed first
    };
    const Case cases[] = {{"destroyed", 0}, {"killed in dirt", 1}, {"spawned, level reset", 2}, {"grid gone first", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& gridObject = world.CreateObject("grid holder");
        TileGrid& g = gridObject.AddComponent<TileGrid>();
        g.CreateGrid(20, 20);
        gridObject.SetPosition(levelObject.Position());
        level.m_TileGrid = &g;
        dirt.clear();
        Dirt(g, 0, 0, 19, 19);
        HeroAt({200.0f, -80.0f});
        GrubEnemy& grub = Make(Centre(6, 10), c.how == 2);
        const engine::Handle<engine::SceneObject> object(&grub.GetObject());
        StepFixed();
        ASSERT_EQ(Marked(g), 4);
        ASSERT_GT(grub.HeldMarks(), 0);
        if (c.how == 0) engine::Destroy(&grub.GetObject());
        if (c.how == 1) grub.m_Enemy->Die(false, &hero, nullptr, false);
        if (c.how == 2) grub.GetObject().GetComponent<Reset>()->DoReset();
        if (c.how == 3) {
            level.m_TileGrid = nullptr;
            engine::Destroy(&gridObject);
            StepFixed();
            engine::Destroy(&grub.GetObject());
        }
        for (int step = 0; step < 5; ++step) StepFixed();
        EXPECT_EQ(object.Get(), nullptr);
        if (c.how != 3) {
            EXPECT_EQ(Marked(g), 0);
            engine::Destroy(&gridObject);
        }
        StepFixed();
    }
    level.m_TileGrid = &grid;
}

// A placed grub in dirt keeps still until the hero has once been near; after that it tunnels even
// when the hero is far again.
TEST_F(GrubEnemyTest, APlacedGrubWaitsUntilTheHeroOnceComesNear)
{
    Dirt(grid, 0, 0, 19, 19);
    GrubEnemy& grub = Make(Centre(6, 10));
    for (int step = 0; step < 60; ++step) StepFixed();
    EXPECT_FLOAT_EQ(grub.GetObject().Position().x, 48.0f);
    EXPECT_FLOAT_EQ(grub.GetObject().Position().y, -80.0f);
    EXPECT_FALSE(grub.m_InitialActivated);
    HeroAt({100.0f, -80.0f});
    StepFixed(2);
    EXPECT_TRUE(grub.m_InitialActivated);
    HeroAt({1000.0f, -80.0f});
    const engine::Vec3 before = grub.GetObject().Position();
    StepFixed(10);
    const engine::Vec3 after = grub.GetObject().Position();
    EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.y - before.y), 5.0f);
}

// A block of open air above: the grub tunnels up to it, digs out for 30 steps and leaves through the
// top jumping at (0, 80), freeing its marks.
TEST_F(GrubEnemyTest, DiggingOutUpwardJumpsAt0And80)
{
    Dirt(grid, 0, 10, 19, 19);
    HeroAt({48.0f, 80.0f});
    GrubEnemy& grub = Make(Centre(6, 13));
    grub.m_Enemy->m_ReactTopDist = 1000.0f;
    bool dug = false;
    for (int step = 0; step < 200 && !dug; ++step) {
        StepFixed();
        dug = grub.m_GoOutsideDirtTimer > 0;
    }
    ASSERT_TRUE(dug);
    EXPECT_EQ(grub.m_Direction, Dir::UP);
    EXPECT_EQ(grub.m_Enemy->m_Anim->GetCurrentAnimation(), "dig out up");
    int steps = 1;
    while (grub.m_GoOutsideDirtTimer > 0 && steps < 40) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(steps, 30);
    EXPECT_FALSE(grub.m_IsInsideDirt);
    EXPECT_EQ(grub.HeldMarks(), 0);
    EXPECT_EQ(grub.m_Enemy->m_Body->Type(), engine::BodyType::DYNAMIC);

    // The leap itself, before physics takes it.
    GrubEnemy& other = Make(Centre(14, 13));
    StepFixed();
    other.GoOutsideDirt(Dir::UP);
    EXPECT_FLOAT_EQ(other.m_Enemy->m_Body->Velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(other.m_Enemy->m_Body->Velocity().y, 80.0f);
    EXPECT_EQ(other.m_Direction, Dir::RIGHT);
}

// Moving ground under a grub carries it on the surface, never inside dirt: there it keeps to the
// blocks it holds.
TEST_F(GrubEnemyTest, MovingGroundCarriesItOnlyOnTheSurface)
{
    Dirt(grid, 0, 10, 19, 19);
    const auto movingBox = [this](engine::Vec3 under) {
        engine::SceneObject& box = world.CreateObject("moving ground");
        box.SetPosition(engine::Vec3{under.x, under.y - 6.0f, 0.0f});
        box.AddComponent<engine::BoxCollider>().SetSize({16.0f, 4.0f});
        MovingProperty& moving = box.AddComponent<MovingProperty>();
        moving.m_UseMoveVector = true;
        moving.m_Move = engine::Vec3{1.0f, 0.0f, 0.0f};
        moving.m_Direction = MovingProperty::DIRECTION::RIGHT;
    };
    const engine::Vec3 inDirt = Centre(6, 13);
    GrubEnemy& tunneller = Make(inDirt);
    movingBox(inDirt);
    const engine::Vec3 onTop = Centre(14, 4);
    GrubEnemy& crawler = Make(onTop);
    movingBox(onTop);
    StepFixed(12);
    ASSERT_TRUE(tunneller.m_IsInsideDirt);
    EXPECT_FLOAT_EQ(tunneller.GetObject().Position().x, inDirt.x);
    ASSERT_FALSE(crawler.m_IsInsideDirt);
    EXPECT_GT(crawler.GetObject().Position().x, onTop.x + 4.0f) << "the same ground carries a grub standing on it";
}

// Killed inside dirt by the hero (or a source of his), the gems come as one auto gem and nothing
// drops; other deaths drop as usual.
TEST_F(GrubEnemyTest, AHerosKillInDirtGivesOneAutoGem)
{
    struct Case {
        const char* name;
        bool inDirt;
        bool byHero;
        bool bySourceOfHero;
        int autoGems;
    };
    const Case cases[] = {
        {"hero, in dirt", true, true, false, 1},
        {"hero's source, in dirt", true, false, true, 1},
        {"nobody, in dirt", true, false, false, 0},
        {"hero, on the surface", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gemDrops.autoGems.clear();
        gemDrops.drops.clear();
        grid.CreateGrid(20, 20);
        dirt.clear();
        if (c.inDirt) Dirt(grid, 0, 0, 19, 19);
        GrubEnemy& grub = Make(Centre(6, 10));
        grub.m_Enemy->m_GemValue = 3;
        StepFixed();
        ASSERT_EQ(grub.m_IsInsideDirt, c.inDirt);
        DoDamage& source = MakeSource("shovel", engine::Vec3{-500.0f, -500.0f, 0.0f});
        source.m_IsFromPlayer = c.bySourceOfHero;
        grub.m_Enemy->Die(false, c.byHero ? &hero : nullptr, c.bySourceOfHero ? &source : nullptr, false);
        StepFixed(3);
        ASSERT_EQ(static_cast<int>(gemDrops.autoGems.size()), c.autoGems);
        if (c.autoGems) {
            EXPECT_EQ(gemDrops.autoGems[0], 3);
            for (const auto& d : gemDrops.drops) EXPECT_EQ(d.gems, 0);
        }
        engine::Destroy(&source.GetObject());
        StepFixed();
    }
}

// Deadly spiky dirt kills a tunnelling grub only within 4 units of the view.
TEST_F(GrubEnemyTest, SpikyDirtKillsOnlyOnScreen)
{
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    world.RunPendingStarts();
    camera.SetEnabled(false);
    camera.WIDTH = 100.0f;
    camera.HEIGHT = 60.0f;
    DiggableTileSet spiky;
    spiky.m_Id = DiggableTileSet::SPIKY;
    struct Case {
        const char* name;
        float cameraX;   // the grub stands at x 48
        bool dies;
    };
    const Case cases[] = {{"in view", 48.0f, true}, {"3 units past the edge", 48.0f + 103.0f, true},
                          {"5 units past the edge", 48.0f + 105.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.GetObject().SetPosition(engine::Vec3{c.cameraX, -80.0f, -10.0f});
        grid.CreateGrid(20, 20);
        dirt.clear();
        Dirt(grid, 0, 0, 19, 19, &spiky, true);
        HeroAt({48.0f, -60.0f});
        GrubEnemy& grub = Make(Centre(6, 10));
        const engine::Handle<engine::SceneObject> object(&grub.GetObject());
        StepFixed(3);
        EXPECT_EQ(!object.Get() || grub.m_Enemy->IsDead(), c.dies);
        if (engine::SceneObject* left = object.Get()) engine::Destroy(left);
        StepFixed();
    }
}

// A level reset removes grubs a spawner made and puts a placed one back into its set-up.
TEST_F(GrubEnemyTest, ResetRemovesSpawnedGrubsAndRestartsPlacedOnes)
{
    Dirt(grid, 0, 0, 19, 19);
    HeroAt({100.0f, -80.0f});
    GrubEnemy& placed = Make(Centre(6, 10));
    GrubEnemy& spawned = Make(Centre(12, 4), true);
    const engine::Handle<engine::SceneObject> spawnedObject(&spawned.GetObject());
    StepFixed(5);
    placed.m_GoOutsideDirtTimer = 7;
    placed.GetObject().GetComponent<Reset>()->DoReset();
    spawned.GetObject().GetComponent<Reset>()->DoReset();
    StepFixed(3);
    EXPECT_EQ(spawnedObject.Get(), nullptr);
    EXPECT_EQ(placed.m_GoOutsideDirtTimer, 0);
    EXPECT_TRUE(placed.m_IsInsideDirt);
    EXPECT_EQ(Marked(grid), 4) << "only the placed grub's new destination";
}

// On the surface the grub advances only while its crawl shows frame 0 or 1.
TEST_F(GrubEnemyTest, ItCrawlsOnFrames0And1Only)
{
    engine::SceneObject& floor = world.CreateObject("floor");
    floor.SetPosition(engine::Vec3{0.0f, -20.0f, 0.0f});
    floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    floor.AddComponent<engine::BoxCollider>().SetSize({600.0f, 16.0f});
    HeroAt({140.0f, -2.0f});
    GrubEnemy& grub = Make(engine::Vec3{100.0f, -7.0f, 0.0f});
    StepFixed(20);
    grub.m_Enemy->Flip(true);
    int moved = 0;
    int stood = 0;
    for (int step = 0; step < 40; ++step) {
        const float x = grub.GetObject().Position().x;
        StepFixed();
        if (grub.m_Enemy->m_Anim->GetCurrentAnimation() != "crawl") continue;
        const int frame = grub.m_Enemy->m_Anim->GetCurrentFrame();
        const float dx = std::fabs(grub.GetObject().Position().x - x);
        if (frame <= 1) {
            EXPECT_NEAR(dx, 1.5f, 0.01f) << "frame " << frame;
            ++moved;
        } else {
            EXPECT_NEAR(dx, 0.0f, 0.01f) << "frame " << frame;
            ++stood;
        }
    }
    EXPECT_GT(moved, 0);
    EXPECT_GT(stood, 0);
}

// Pushed inside dirt, the grub is not pushed: the state ends at once.
TEST_F(GrubEnemyTest, InsideDirtItCannotBePushed)
{
    Dirt(grid, 0, 0, 19, 19);
    HeroAt({100.0f, -80.0f});
    GrubEnemy& grub = Make(Centre(6, 10));
    StepFixed(3);
    grub.m_Enemy->m_Anim->SetState(Enemy::PUSHED, true);
    StepFixed();
    EXPECT_FALSE(grub.m_Enemy->IsPushed());
    EXPECT_FALSE(grub.m_Enemy->m_Boppable);
}
