/*
 * Places books and circles on a 20 by 20 grid and checks which books a circle claims, how it turns
 * its four nodes, how direction markers and pausing act on it, and how a portal beside its centre
 * splits the ring. The Book and Circle helpers create an object, position it and run Init at once,
 * so the order of calls in a test is the placement order the circle sees. The tests then step the
 * fixed loop or call the circle directly, and read its nodes, curZRot and book list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Event.hpp"
#include "engine/core/Log.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/books/MagicBook.hpp"
#include "enemies/air/books/MagicBookCircle.hpp"
#include "enemies/air/books/MagicBookParts.hpp"
#include "stage/portals/PortalEnd.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/TileGrid.hpp"

namespace {
// ChooseAction hands back an empty std::function, so this book names no action of its own.
class MagicBookCircleTestBook : public MagicBook {
public:
    std::function<void()> ChooseAction() override { return nullptr; }
};

class MagicBookCircleTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        level.CreateGrid(20, 20);
        // Circles stand still while this flag is false, so the turning tests depend on it being
        // set here.
        level.FrontGrid()->m_FirstActivationIsComplete = true;
        MagicBookCircle::ListenForEditorParameters();
    }

    ObjectImporter::INIT_DATA At(int x, int y)
    {
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        data.xEditorTile = x;
        data.yEditorTile = y;
        return data;
    }

    MagicBookCircleTestBook& Book(int x, int y)
    {
        engine::SceneObject& root = levelObject.CreateChild("circle test book");
        // A tile is 16 units and rows count downwards while world y grows upwards. Tile (10, 4)
        // becomes (160, -64), which is 96 units above a circle at (10, 10).
        root.SetLocalPosition(engine::Vec3{16.0f * x, -16.0f * y, 0.0f});
        auto& book = root.AddComponent<MagicBookCircleTestBook>();
        MagicBookParts::Build(root, book, engine::Value{}, "magic book", {"idle", "die"});
        book.Init(At(x, y));
        return book;
    }

    MagicBookCircle& Circle(int x, int y)
    {
        engine::SceneObject& root = levelObject.CreateChild("circle test circle");
        root.SetLocalPosition(engine::Vec3{16.0f * x, -16.0f * y, 0.0f});
        auto& circle = root.AddComponent<MagicBookCircle>();
        // The nodes have to be in place before Init. At angle 0, node 0 is the top spoke and node
        // 2 the bottom one.
        for (int i = 0; i < 4; ++i) circle.nodes[i] = &root.CreateChild("node " + std::to_string(i));
        circle.rotateSpeed = 90.0f;
        circle.Init(At(x, y));
        return circle;
    }
};
} // namespace

// The ring is 6 tiles, or 96 units, from the centre. The books at (10, 4) and (16, 10) are exactly
// 6 tiles away, (10, 17) is 7, and (4, 10) is on the ring but arrives after the circle's Init has
// gathered its books.
TEST_F(MagicBookCircleTest, TakesTheBooksOnItsRingAndNotOneTileOff)
{
    MagicBookCircleTestBook& top = Book(10, 4);
    MagicBookCircleTestBook& right = Book(16, 10);
    MagicBookCircleTestBook& off = Book(10, 17);   // one tile below the bottom spoke
    MagicBookCircle& circle = Circle(10, 10);
    MagicBookCircleTestBook& late = Book(4, 10);   // placed after the circle
    EXPECT_EQ(circle.radius, 96.0f);
    ASSERT_EQ(circle.booksOnCircle.size(), 2u);
    EXPECT_EQ(circle.booksOnCircle[0].Get(), &top);
    EXPECT_EQ(circle.booksOnCircle[1].Get(), &right);
    EXPECT_TRUE(top.MovesOnCircle());
    EXPECT_TRUE(top.IsMovingOnCircle);
    EXPECT_FALSE(off.MovesOnCircle());
    EXPECT_FALSE(late.MovesOnCircle());
}

TEST_F(MagicBookCircleTest, ClockwiseTurnsNodeZeroToTheRightInOneSecondAndResetPutsItBack)
{
    MagicBookCircleTestBook& top = Book(10, 4);
    MagicBookCircle& circle = Circle(10, 10);
    const engine::Vec3 centre = circle.GetObject().Position();
    // 50 steps of 0.02 s make one second, which at 90 degrees a second carries node 0 from (0, 96)
    // to (96, 0).
    StepFixed(50);
    const engine::Vec3 node0 = circle.nodes[0]->Position() - centre;
    EXPECT_NEAR(node0.x, 96.0f, 0.05f);
    EXPECT_NEAR(node0.y, 0.0f, 0.05f);
    StepFixed();
    // The tolerance leaves room for one step of lag: 1.8 degrees at radius 96 is about 3.0 units.
    EXPECT_NEAR(top.GetObject().Position().x - centre.x, 96.0f, 3.5f);   // the book rides its node
    // Reset has to move the nodes as well as clear the angle, because no step runs before they are
    // read.
    circle.Reset();
    EXPECT_EQ(circle.curZRot, 0.0f);
    const engine::Vec3 back = circle.nodes[0]->Position() - centre;
    EXPECT_NEAR(back.x, 0.0f, 1e-3f);
    EXPECT_NEAR(back.y, 96.0f, 1e-3f);
}

TEST_F(MagicBookCircleTest, DirectionMarkersAreMirroredInAFlippedRoom)
{
    struct Case {
        bool flipped;
        const char* marker;
        bool clockwise;
    };
    // A flipped room swaps the named direction, so clockwise becomes anticlockwise and the other
    // way round. A marker that names no direction must not be swapped, even in a flipped room.
    const Case cases[] = {
        {false, "Editor_rotate_clockwise_slow", true},   {false, "Editor_rotate_anticlock_fast", false},
        {true, "Editor_rotate_clockwise_slow", false},   {true, "Editor_rotate_anticlock_slow", true},
        {true, "Editor_slow", true},   // no direction: the template's stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        level.m_FlippedX = c.flipped;
        MagicBookCircle& circle = Circle(3, 3);
        // The marker is raised for tile (3, 3), the tile the circle was initialised with.
        Level::OnEditorParameterEvent.Invoke(level, Int2{3, 3}, c.marker);
        EXPECT_EQ(circle.clockwise, c.clockwise);
        // Circles of earlier rounds are not destroyed and share the same tile, so the level's list
        // is emptied before the next one is made.
        level.m_MagicBookCircles.clear();
    }
}

TEST_F(MagicBookCircleTest, PausedOrUnactivatedCirclesDoNotTurn)
{
    MagicBookCircle& circle = Circle(10, 10);
    circle.Deactivate();
    StepFixed(5);
    EXPECT_EQ(circle.curZRot, 0.0f);
    circle.Reactivate();
    level.FrontGrid()->m_FirstActivationIsComplete = false;
    StepFixed(5);
    EXPECT_EQ(circle.curZRot, 0.0f);
    level.FrontGrid()->m_FirstActivationIsComplete = true;
    StepFixed(5);
    // Clockwise is negative: 5 steps * 0.02 s * 90 degrees = 9. Had the ten idle steps been made
    // up for, the angle would be -27.
    EXPECT_NEAR(circle.curZRot, -9.0f, 1e-3f);
}

TEST_F(MagicBookCircleTest, ACircleListedBeforeItsBooksTakesNoneAndSaysSo)
{
    // The message is already out before any step has run, so the capture has to begin ahead of
    // Circle.
    engine::LogCapture log;
    MagicBookCircle& circle = Circle(10, 10);
    MagicBookCircleTestBook& top = Book(10, 4);
    EXPECT_TRUE(circle.booksOnCircle.empty());
    EXPECT_FALSE(top.MovesOnCircle());
    EXPECT_EQ(log.Count("found no books placed before it"), 1);
    StepFixed(3);   // turning empty is fine
    EXPECT_EQ(log.Count("found no books placed before it"), 1);
}

// SearchForPortal and UpdateCircle are called directly and the loop is never stepped, so the ring
// stays at the angle the test gives it.
TEST_F(MagicBookCircleTest, TheFirstPortalBesideTheCentreIsLinkedAndNodesBehindItShowAtThePairedEnd)
{
    MagicBookCircleTestBook& top = Book(10, 4);
    MagicBookCircle& circle = Circle(10, 10);
    TileGrid& grid = *level.FrontGrid();

    // Two ends up the column right of the centre: three and five tiles up. The search stops at the nearer.
    auto makeEnd = [&](const char* name, int zRot) -> PortalEnd& {
        PortalEnd& end = world.CreateObject(name).AddComponent<PortalEnd>();
        end.SetZRot(zRot);
        // Each end is its own primary, so following primaryEnd leads back to the same object.
        end.DATA.primaryEnd = &end;
        return end;
    };
    PortalEnd& near = makeEnd("circle test near end", 0);
    PortalEnd& far = makeEnd("circle test far end", 0);
    PortalEnd& paired = makeEnd("circle test paired end", 90);
    // This point lies far outside the ring, whose x runs from 64 to 256, so a node shown at the
    // paired end cannot be mistaken for one left on the ring.
    paired.HalfwayWorld = engine::Vec3{500.0f, 40.0f, 0.0f};
    near.DATA.pairedPrimaryEnd = &paired;
    Teleporter& in = world.CreateObject("circle test teleporter in").AddComponent<Teleporter>();
    Teleporter& out = world.CreateObject("circle test teleporter out").AddComponent<Teleporter>();
    near.DATA.teleporter = &in;
    near.DATA.pairedTeleporter = &out;
    engine::SceneObject& nearBorder = world.CreateObject("circle test near border");
    engine::SceneObject& pairedBorder = world.CreateObject("circle test paired border");
    near.BorderCollider = &nearBorder;
    paired.BorderCollider = &pairedBorder;
    // Centre at (160, -160) within the room: (x + 16, y + 16 i) lies in cell (22, 20 - 2 i).
    ASSERT_TRUE(grid.IsInside(22, 10));
    // Grid cells are 8 units, half an editor tile. Three tiles up is y = -160 + 48 = -112, which
    // is row 14; five tiles up is y = -80, which is row 10.
    grid.AddGenericTile(&near.GetObject(), 22, 14);
    grid.AddGenericTile(&far.GetObject(), 22, 10);

    circle.SearchForPortal();
    EXPECT_EQ(circle.portalEnd, &near);
    EXPECT_EQ(in.MagicBookCircle.Get(), &circle.GetObject());
    EXPECT_EQ(out.MagicBookCircle.Get(), &circle.GetObject());
    EXPECT_FALSE(nearBorder.ActiveSelf());
    EXPECT_FALSE(pairedBorder.ActiveSelf());
    // Linking also changes how the books already on the ring are drawn.
    EXPECT_EQ(top.spriteRenderer->GetMaskInteraction(), engine::MaskInteraction::VISIBLE_OUTSIDE_MASK);

    circle.UpdateCircle();
    const engine::Vec3 centre = circle.GetObject().Position();
    // Node 0 is in front of the plane (up (0, 1)) and stays on the ring; node 2 lies behind it.
    const engine::Vec3 node0 = circle.nodes[0]->Position() - centre;
    EXPECT_NEAR(node0.x, 0.0f, 1e-3f);
    EXPECT_NEAR(node0.y, 96.0f, 1e-3f);
    const engine::Vec2 v = paired.Up();
    // A node behind the plane keeps its offset from the centre, here (0, -96), but measured from a
    // point 16 units behind the paired end. The offset is not rotated, although the paired end
    // stands at 90 degrees.
    const engine::Vec3 expected = paired.HalfwayWorld - engine::Vec3{16.0f * v.x, 16.0f * v.y, 0.0f} + engine::Vec3{0.0f, -96.0f, 0.0f};
    const engine::Vec3 node2 = circle.nodes[2]->Position();
    EXPECT_NEAR(node2.x, expected.x, 1e-3f);
    EXPECT_NEAR(node2.y, expected.y, 1e-3f);
    // Half a turn on, node 0 is on the plane's far side too and shows at the paired end.
    circle.curZRot = 180.0f;
    circle.UpdateCircle();
    const engine::Vec3 node0Behind = circle.nodes[0]->Position();
    EXPECT_NEAR(node0Behind.x, paired.HalfwayWorld.x - 16.0f * v.x, 1e-2f);
    EXPECT_NEAR(node0Behind.y, paired.HalfwayWorld.y - 16.0f * v.y - 96.0f, 1e-2f);
    // Node 2 has come round to the top and is back on the ring, so the side is judged from the
    // current position and not fixed per node.
    EXPECT_NEAR(circle.nodes[2]->Position().y - centre.y, 96.0f, 1e-2f);
}

TEST_F(MagicBookCircleTest, WithoutAPortalBesideItTheCircleLinksNothing)
{
    Book(10, 4);
    MagicBookCircle& circle = Circle(10, 10);
    // A portal end diagonal to the centre is on none of the four search lines.
    PortalEnd& aside = world.CreateObject("circle test aside end").AddComponent<PortalEnd>();
    aside.DATA.primaryEnd = &aside;
    // The centre is in cell (20, 20), so cell (16, 16) is 32 units to the left of it and 32 units
    // above.
    level.FrontGrid()->AddGenericTile(&aside.GetObject(), 16, 16);
    circle.SearchForPortal();
    EXPECT_EQ(circle.portalEnd, nullptr);
}
