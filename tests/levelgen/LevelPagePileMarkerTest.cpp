/*
 * Checks which magic book receives a page pile marker, and what is logged when none does. The
 * tests build a grid, put test books straight into the level's book list and then send marker
 * names through CreateObject. The counts are read right after that call with no step between, so
 * the books have to be listed before the marker is created.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/CellObjectHooks.hpp"
#include "levelgen/Level.hpp"

namespace {
class PagePileMarkerTestBook : public engine::Component, public IMagicBookOnTile {
public:
    int x = 0;
    int y = 0;
    int blue = 0;
    int yellow = 0;
    bool IsOnEditorTile(int xT, int yT) const override { return x == xT && y == yT; }
    // Counts calls per colour, so a pile delivered twice or in the wrong colour shows up in the
    // numbers.
    void AddPagePileFromMarker(bool isYellow) override { ++(isYellow ? yellow : blue); }
};

class LevelPagePileMarkerTest : public engine::test::WorldTest {
protected:
    Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();

    PagePileMarkerTestBook& Book(int x, int y)
    {
        auto& book = world.CreateObject("pile test book").AddComponent<PagePileMarkerTestBook>();
        book.x = x;
        book.y = y;
        // Listing order is call order, and it decides which of two books on one tile gets the
        // pile.
        level.m_MagicBooks.emplace_back(&book);
        return book;
    }
};
} // namespace

TEST_F(LevelPagePileMarkerTest, APileMarkerGoesToTheFirstBookOnItsTile)
{
    level.CreateGrid(4, 4);
    PagePileMarkerTestBook& elsewhere = Book(2, 2);
    PagePileMarkerTestBook& first = Book(1, 2);
    PagePileMarkerTestBook& second = Book(1, 2);
    engine::LogCapture log;
    level.CreateObject("f", "Editor_magic_book_page_pile_yellow", 1, 2, 0, false);
    level.CreateObject("f", "Editor_magic_book_page_pile_blue", 2, 2, 0, false);
    EXPECT_EQ(log.Count("nothing builds"), 0);   // the marker is taken, not left for a template
    EXPECT_EQ(first.yellow, 1);
    EXPECT_EQ(second.yellow, 0);
    EXPECT_EQ(elsewhere.blue, 1);
    EXPECT_EQ(elsewhere.yellow, 0);
}

TEST_F(LevelPagePileMarkerTest, APileMarkerWithNoBookOnItsTileIsLoggedAndDropped)
{
    level.CreateGrid(4, 4);
    PagePileMarkerTestBook& book = Book(0, 0);
    engine::LogCapture log;
    level.CreateObject("f", "Editor_magic_book_page_pile_blue", 3, 1, 0, false);
    EXPECT_EQ(book.blue, 0);
    EXPECT_EQ(log.Count("has no magic book; dropped"), 1);
    // Book(0, 0) is elsewhere on the grid; its presence in the level is what raises the dropped
    // marker to a warning.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 1);   // books build here: the marker is misplaced
}

TEST_F(LevelPagePileMarkerTest, APileMarkerInARoomWithoutBooksIsOnlyNoted)
{
    level.CreateGrid(4, 4);
    engine::LogCapture log;
    level.CreateObject("f", "Editor_magic_book_page_pile_yellow", 1, 1, 0, false);
    EXPECT_EQ(log.Count("has no magic book; dropped"), 1);
    // The same message is logged as above, but below WARNING because the level's book list is
    // empty.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
}
