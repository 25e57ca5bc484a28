#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Event.hpp"
#include "engine/core/Log.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/books/MagicBook.hpp"
#include "enemies/air/books/MagicBookCircle.hpp"
#include "enemies/air/books/MagicBookParts.hpp"
#include "terrain/TileGrid.hpp"

namespace {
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
        for (int i = 0; i < 4; ++i) circle.nodes[i] = &root.CreateChild("node " + std::to_string(i));
        circle.rotateSpeed = 90.0f;
        circle.Init(At(x, y));
        return circle;
    }
};
} // namespace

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
    StepFixed(50);
    const engine::Vec3 node0 = circle.nodes[0]->Position() - centre;
    EXPECT_NEAR(node0.x, 96.0f, 0.05f);
    EXPECT_NEAR(node0.y, 0.0f, 0.05f);
    StepFixed();
    EXPECT_NEAR(top.GetObject().Position().x - centre.x, 96.0f, 3.5f);   // the book rides its node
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
    const Case cases[] = {
        {false, "Editor_rotate_clockwise_slow", true},   {false, "Editor_rotate_anticlock_fast", false},
        {true, "Editor_rotate_clockwise_slow", false},   {true, "Editor_rotate_anticlock_slow", true},
        {true, "Editor_slow", true},   // no direction: the template's stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        level.m_FlippedX = c.flipped;
        MagicBookCircle& circle = Circle(3, 3);
        Level::OnEditorParameterEvent.Invoke(level, Int2{3, 3}, c.marker);
        EXPECT_EQ(circle.clockwise, c.clockwise);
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
    EXPECT_NEAR(circle.curZRot, -9.0f, 1e-3f);
}

TEST_F(MagicBookCircleTest, ACircleListedBeforeItsBooksTakesNoneAndSaysSo)
{
    engine::LogCapture log;
    MagicBookCircle& circle = Circle(10, 10);
    MagicBookCircleTestBook& top = Book(10, 4);
    EXPECT_TRUE(circle.booksOnCircle.empty());
    EXPECT_FALSE(top.MovesOnCircle());
    EXPECT_EQ(log.Count("found no books placed before it"), 1);
    StepFixed(3);   // turning empty is fine
    EXPECT_EQ(log.Count("found no books placed before it"), 1);
}
