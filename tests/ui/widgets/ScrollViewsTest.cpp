/*
 * Tests several ways of moving through lists and pages: a window over menu rows, a snapping page
 * panel, a bar driven by held keys, swiped pages and a list that passes drags to its ancestors.
 * Input is handed straight to the handlers or to StepFrame, so the results do not depend on a real
 * device or on time. The fixture builds the row window together with a separate options menu and
 * records each selected row, which lets the tests compare the window, the menu and the events with
 * one another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/TextLabel.hpp"
#include "ui/widgets/AchievementBoxItem.hpp"
#include "ui/widgets/CustomMenuScrollRect.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/PageSystem.hpp"
#include "ui/widgets/ScollSnap.hpp"
#include "ui/widgets/ScrollRouteToParent.hpp"
#include "ui/widgets/Scrollview.hpp"

namespace {
// Serves as both the height of a row and the distance between rows, so a content position divided
// by 20 is a row number.
constexpr float kScrollViewsTestPitch = 20.0f;

class ScrollViewsTest : public engine::test::WorldTest {
protected:
    // A window over rows list-menu rows, visible at a time, touch scrolling allowed or not.
    CustomMenuScrollRect& Window(int rows, int visible, bool touch = true)
    {
        engine::SceneObject& root = world.CreateObject("window");
        engine::RectOf(root);
        auto& window = root.AddComponent<CustomMenuScrollRect>();
        engine::SceneObject& mask = root.CreateChild("mask");
        engine::RectOf(mask).SetSizeDelta({100.0f, kScrollViewsTestPitch * static_cast<float>(visible)});
        engine::SceneObject& content = mask.CreateChild("content");
        for (int i = 0; i < rows; ++i) engine::RectOf(content.CreateChild("row " + std::to_string(i))).SetSizeDelta({100.0f, kScrollViewsTestPitch});
        window.m_Mask = &mask;
        window.m_Content = &content;
        window.m_VisibleItemsPerPage = visible;
        window.m_ItemVerticalDistance = kScrollViewsTestPitch;
        // Captured by value, since the parameter is gone once this function returns while the
        // window keeps asking.
        window.m_TouchScrollSource = [touch] { return touch; };
        window.m_PagesNumber = &root.CreateChild("pages").AddComponent<engine::TextLabel>();
        window.m_Scrollbar = &root.CreateChild("bar").AddComponent<engine::Scrollbar>();
        // Each call replaces this pointer, so in a test with several windows it belongs to the one
        // built last.
        menu = &world.CreateObject("menu").AddComponent<OptionsMenu>();
        for (int i = 0; i < rows; ++i) menu->options.push_back({"row " + std::to_string(i)});
        window.m_OptionsMenu = menu;
        window.GetItems();
        // The visible range includes both ends: four visible rows starting at 0 end at 3.
        window.m_BottomIndex = visible - 1;
        // Windows built in the same test share this list, so the tests look at its last entry and
        // not at its length.
        window.m_OnSelectOptionIndex.push_back([this](int i) { selectedRows.push_back(i); });
        return window;
    }
    OptionsMenu* menu = nullptr;
    std::vector<int> selectedRows;
};

TEST_F(ScrollViewsTest, TheWindowFollowsTheSelectionOneRowAtATimeAndJumpsToTheEnds)
{
    CustomMenuScrollRect& w = Window(10, 4);
    struct Step {
        int index;
        int top;
        int bottom;
        const char* page;
    };
    // The steps continue from one another. Row 5 lies below the range 0 to 3 and moves it by one,
    // to 1 to 4, without bringing row 5 into view. The first and last rows are special and jump
    // straight to their end. From 6 to 9, row 4 lies above, so the range goes back by one, to 5 to
    // 8. The page text is the selected index plus one.
    const Step steps[] = {
        {2, 0, 3, ""},     // already in view: no move, no page text
        {5, 1, 4, "6/10"}, // a jump of several rows scrolls by one only
        {9, 6, 9, "10/10"},
        {0, 0, 3, "1/10"},
        {9, 6, 9, "10/10"},
        {4, 5, 8, "5/10"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        // Emptied before each step, so that an empty text afterwards proves that nothing was
        // written.
        w.m_PagesNumber->SetText("");
        w.SetIndex(s.index, true, true);
        EXPECT_EQ(w.m_TopIndex, s.top);
        EXPECT_EQ(w.m_BottomIndex, s.bottom);
        EXPECT_EQ(w.m_PagesNumber->GetText(), s.page);
        EXPECT_FLOAT_EQ(engine::RectOf(*w.m_Content).AnchoredPosition().y, kScrollViewsTestPitch * static_cast<float>(w.m_ContentPos));
        EXPECT_EQ(selectedRows.back(), s.index) << "the select event fires every time";
    }
    // The bar shows the top row over the furthest possible top row: 5 / (10 - 4).
    EXPECT_FLOAT_EQ(w.m_Scrollbar->Value(), 5.0f / 6.0f);
    w.Lock(true);
    w.SetIndex(0, true, true);
    EXPECT_EQ(w.m_TopIndex, 5) << "a locked window ignores calls";
}

TEST_F(ScrollViewsTest, AReleaseSnapsToTheNearestRowHalvesToEvenAndSelectsIt)
{
    struct Case {
        float target;
        int row;
    };
    // With a pitch of 20, 30 is row 1.5 and 50 is row 2.5, and both go to the even row 2, while 51
    // is 2.55 and goes to 3. Results outside the list are held to 0 and to 6, the last top row
    // that still fills the window (10 - 4).
    const Case cases[] = {{30.0f, 2}, {50.0f, 2}, {51.0f, 3}, {-15.0f, 0}, {500.0f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        CustomMenuScrollRect& w = Window(10, 4);
        w.m_ContentTargetPos.y = c.target;
        w.OnEndDrag({});
        EXPECT_EQ(w.m_ContentPos, c.row);
        EXPECT_FLOAT_EQ(w.m_ContentTargetPos.y, kScrollViewsTestPitch * static_cast<float>(c.row));
        EXPECT_EQ(menu->SelectionIndex(), c.row);
        EXPECT_EQ(w.m_TopIndex, c.row);
        EXPECT_EQ(w.m_BottomIndex, c.row + 3);
        EXPECT_EQ(w.m_PagesNumber->GetText(), std::to_string(c.row + 1) + "/10");
        // Stops the test here if nothing was selected, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(selectedRows.empty());
        EXPECT_EQ(selectedRows.back(), c.row);
    }
}

TEST_F(ScrollViewsTest, DragsAndTheWheelMoveTheWindowOnlyOnATouchPlatform)
{
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch);
        CustomMenuScrollRect& w = Window(10, 4, touch);
        engine::PointerEventData drag;
        drag.delta = {0.0f, 40.0f};
        w.OnDrag(drag);
        // A drag is scaled by 0.245, so 40 units move the target by 9.8. Without touch scrolling
        // it stays at 0.
        EXPECT_FLOAT_EQ(w.m_ContentTargetPos.y, touch ? 40.0f * 0.245f : 0.0f);
        w.StepFrame(0.0f, -1.0f);   // one notch down: 75 units, as a drag of 75 * 0.245
        EXPECT_FLOAT_EQ(w.m_ContentTargetPos.y, touch ? (40.0f + 75.0f) * 0.245f : 0.0f);
        // Ten notches would add 750 * 0.245 = 183.75 to the 28.175 reached so far. The target is
        // held at 6 rows * 20 = 120.
        w.StepFrame(0.0f, -10.0f);
        EXPECT_FLOAT_EQ(w.m_ContentTargetPos.y, touch ? 120.0f : 0.0f) << "held to the last page";
    }
}

TEST_F(ScrollViewsTest, RoutingLocksTheAxisOfTheFirstMoveUntilTheDragEnds)
{
    // Built before the list, so that the fixture's menu pointer ends up on the list's menu.
    CustomMenuScrollRect& pager = Window(5, 1);
    pager.m_Horizontal = true;
    CustomMenuScrollRect& list = Window(10, 4);
    list.m_RouteTarget = &pager;
    list.m_RouteHorizontal = true;
    engine::PointerEventData e;
    e.delta = {-40.0f, 10.0f};   // mostly sideways: the pager takes the sideways part
    list.OnDrag(e);
    // This move is purely vertical, but the lock from the first move still stands: the list does
    // not scroll, and the pager gains nothing because the sideways part is 0.
    e.delta = {0.0f, 40.0f};     // still locked sideways
    list.OnDrag(e);
    EXPECT_FLOAT_EQ(pager.m_ContentTargetPos.x, -40.0f * 0.245f);
    EXPECT_FLOAT_EQ(list.m_ContentTargetPos.y, 0.0f);
    // The release is passed on to the pager too, and it clears the lock so that the next drag can
    // choose its axis again.
    list.OnEndDrag(e);
    EXPECT_FALSE(list.m_LockHorizontal);
    EXPECT_FLOAT_EQ(pager.m_ContentTargetPos.x, 0.0f) << "the pager snapped back to its first page";
    e.delta = {0.0f, 100.0f};
    list.OnDrag(e);
    EXPECT_FLOAT_EQ(list.m_ContentTargetPos.y, 100.0f * 0.245f);
    // Routing neither way: drags do nothing.
    list.m_RouteHorizontal = false;
    // The list stood at 24.5, which is row 1.225, so the release snaps it to row 1 at 20. The drag
    // that follows must leave it there.
    list.OnEndDrag(e);
    list.OnDrag(e);
    EXPECT_FLOAT_EQ(list.m_ContentTargetPos.y, kScrollViewsTestPitch) << "only the snap moved it";
}

TEST_F(ScrollViewsTest, RowsDropGoneAndMarkedEntriesAndVisibleCountsNeedARow)
{
    CustomMenuScrollRect& w = Window(5, 3);
    ASSERT_EQ(w.RowCount(), 5);
    w.m_Content->Children()[1]->AddComponent<AchievementBoxItem>();
    engine::Destroy(w.m_Content->Children()[3].get());
    RunFrame(1.0 / 60.0);
    w.GetItems();
    EXPECT_EQ(w.RowCount(), 4) << "the gone row is dropped";
    // Row 1 keeps its position among the children because the destroyed row came after it.
    w.m_Content->Children()[1]->GetComponent<AchievementBoxItem>()->m_CompendiumMarkForDestroy = true;
    // Emptied so that the count below comes from gathering the children anew.
    w.m_Items.clear();
    w.GetItems();
    EXPECT_EQ(w.RowCount(), 3) << "the marked row is dropped too";

    // Mask 60 high over rows 20 high: 60 / 20 - 1.
    w.DetectVisibleItems();
    EXPECT_EQ(w.m_VisibleItemsPerPage, 2);
    engine::RectOf(*w.m_Content->Children()[0]).SetSizeDelta({100.0f, 0.0f});
    // Set to a value other than the 2 just computed, so that keeping it can be told from computing
    // it again.
    w.m_VisibleItemsPerPage = 3;
    w.DetectVisibleItems();
    EXPECT_EQ(w.m_VisibleItemsPerPage, 3) << "a row of no height keeps the count";
    CustomMenuScrollRect& empty = Window(0, 3);
    empty.DetectVisibleItems();
    EXPECT_EQ(empty.m_VisibleItemsPerPage, 3) << "no row keeps the count";
    // Snapping divides the position by the pitch, so a pitch of 0 gives no row to snap to and the
    // target must stay at 13.
    empty.m_ItemVerticalDistance = 0.0f;
    empty.m_ContentTargetPos.y = 13.0f;
    empty.OnEndDrag({});
    EXPECT_FLOAT_EQ(empty.m_ContentTargetPos.y, 13.0f) << "no pitch: the window stays";
    EXPECT_EQ(empty.DetectItemsOnScreen(), 3);
}

TEST_F(ScrollViewsTest, PagesStopAtAnInactiveNeighbourAndSetPageClamps)
{
    engine::SceneObject& root = world.CreateObject("snap");
    engine::RectOf(root);
    auto& snap = root.AddComponent<ScollSnap>();
    engine::SceneObject& panel = root.CreateChild("panel");
    // Page i sits at 440 * i, so the panel has to move left by the same amount to show it.
    for (int i = 0; i < 4; ++i) engine::RectOf(panel.CreateChild("page")).SetAnchoredPosition({440.0f * static_cast<float>(i), 0.0f});
    panel.Children()[2]->SetActive(false);
    snap.panel = &panel;
    snap.m_PagesText = &root.CreateChild("text").AddComponent<engine::TextLabel>();
    snap.CollectPages();
    snap.NextPage();
    EXPECT_EQ(snap.itemIndex, 1);
    snap.NextPage();
    EXPECT_EQ(snap.itemIndex, 1) << "page 3 is inactive";
    EXPECT_EQ(snap.m_PagesText->GetText(), "2/3");
    // Setting a page directly can pass over the inactive one, which stepping cannot. The panel
    // lands at 32 - 1320 = -1288, with 32 as its place for page 0.
    snap.SetPageInstant(3);
    EXPECT_EQ(snap.itemIndex, 3);
    EXPECT_FLOAT_EQ(engine::RectOf(panel).AnchoredPosition().x, 32.0f - 440.0f * 3.0f);
    snap.PreviousPage();
    EXPECT_EQ(snap.itemIndex, 3) << "page 3 is inactive going back too";
    snap.SetPage(9);
    EXPECT_EQ(snap.itemIndex, 3);
    snap.SetPageInstant(0);
    EXPECT_FLOAT_EQ(engine::RectOf(panel).AnchoredPosition().x, 32.0f);
    // The frame step glides toward the page: 1/60 s x 40 of the way.
    snap.SetPage(1);
    // 40 / 60 is two thirds of the way from 32 to -408, which leaves the panel at about -261.3
    // after this step.
    snap.StepFrame(false, false, false, false, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(engine::RectOf(panel).AnchoredPosition().x, 32.0f + (32.0f - 440.0f - 32.0f) * (40.0f / 60.0f));
    // Keys turn the page.
    snap.StepFrame(false, true, false, false, 0.0f);
    EXPECT_EQ(snap.itemIndex, 0);
}

TEST_F(ScrollViewsTest, TheHeldScrollviewNeedsTwoRowsApart)
{
    struct Case {
        const char* name;
        std::vector<float> rowY;
        float value;
    };
    // The distance between the rows is the divisor for the bar's speed, so fewer than two rows, or
    // two at the same height, must leave the bar at 1. With 1000 between them, half a second at
    // 500 per second moves the bar by 0.5 * 0.5 = 0.25, to 0.75.
    const Case cases[] = {
        {"no row", {}, 1.0f},
        {"one row", {0.0f}, 1.0f},
        {"two rows on one spot", {5.0f, 5.0f}, 1.0f},
        {"rows 1000 apart: half a second per bar", {0.0f, -1000.0f}, 1.0f - 500.0f / 1000.0f * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& root = world.CreateObject("scrollview");
        auto& view = root.AddComponent<Scrollview>();
        view.m_Scrollbar = &root.CreateChild("bar").AddComponent<engine::Scrollbar>();
        engine::SceneObject& content = root.CreateChild("content");
        engine::RectOf(content);
        for (float y : c.rowY) engine::RectOf(content.CreateChild("row")).SetAnchoredPosition({0.0f, y});
        view.m_Content = &content;
        view.m_Scrollbar->SetValue(1.0f);
        view.StepFrame(false, true, 0.5f);
        EXPECT_FLOAT_EQ(view.m_Scrollbar->Value(), c.value);
        // The handle size is the same in all cases, including those where the bar cannot move.
        EXPECT_FLOAT_EQ(view.m_Scrollbar->Size(), 0.01f);
    }
}

TEST_F(ScrollViewsTest, SwipesTurnPagesOnlyOnAPhoneAndStopAtTheEnds)
{
    engine::SceneObject& root = world.CreateObject("pages");
    auto& pages = root.AddComponent<PageSystem>();
    for (int i = 0; i < 3; ++i) pages.m_Pages.emplace_back(&root.CreateChild("page"));
    pages.m_PagesText = &root.CreateChild("text").AddComponent<engine::TextLabel>();
    pages.m_Swiping = true;
    pages.ShowOnlyCurrent();
    // The flags are phone, swipe forward and swipe back. The same forward swipe that is ignored
    // here turns the page once the first flag is set.
    pages.StepFrame(false, true, false);
    EXPECT_EQ(pages.m_Index, 0) << "desktop: no swipes";
    // Four swipes over three pages: the last two find the index already at 2 and leave it there.
    for (int i = 0; i < 4; ++i) pages.StepFrame(true, true, false);
    EXPECT_EQ(pages.m_Index, 2);
    EXPECT_EQ(pages.m_PagesText->GetText(), "3/3");
    EXPECT_FALSE(pages.m_Pages[0]->ActiveSelf());
    EXPECT_TRUE(pages.m_Pages[2]->ActiveSelf());
    pages.StepFrame(true, false, true);
    EXPECT_EQ(pages.m_Index, 1);
    EXPECT_TRUE(pages.m_Pages[1]->ActiveSelf());
    EXPECT_FALSE(pages.m_Pages[2]->ActiveSelf());
}

// Counts the three drag events separately, so a test can see whether a whole drag arrived and not
// just its middle.
struct ScrollViewsTestParentDrags : engine::Component, engine::IBeginDragHandler, engine::IDragHandler, engine::IEndDragHandler {
    int begins = 0, drags = 0, ends = 0;
    void OnBeginDrag(const engine::PointerEventData&) override { ++begins; }
    void OnDrag(const engine::PointerEventData&) override { ++drags; }
    void OnEndDrag(const engine::PointerEventData&) override { ++ends; }
};

TEST_F(ScrollViewsTest, AVerticalViewHandsSidewaysDragsToItsAncestors)
{
    engine::SceneObject& pager = world.CreateObject("pager");
    auto& parentDrags = pager.AddComponent<ScrollViewsTestParentDrags>();
    engine::SceneObject& holder = pager.CreateChild("holder");
    auto& grandDrags = holder.AddComponent<ScrollViewsTestParentDrags>();
    engine::SceneObject& listObject = holder.CreateChild("list");
    engine::RectOf(listObject).SetSizeDelta({100.0f, 50.0f});
    auto& list = listObject.AddComponent<ScrollRouteToParent>();
    // With sideways scrolling off, the list has no use for a mostly horizontal drag, and that is
    // what makes it pass one on.
    list.horizontal = false;
    engine::SceneObject& content = listObject.CreateChild("content");
    // The content is 200 high in a view of 50, so a drag of 30 stays well within the 150 left to
    // scroll.
    engine::RectOf(content).SetSizeDelta({100.0f, 200.0f});
    list.content = &engine::RectOf(content);
    engine::PointerEventData e;
    e.delta = {30.0f, 5.0f};
    list.OnBeginDrag(e);
    list.OnDrag(e);
    list.OnEndDrag(e);
    EXPECT_EQ(parentDrags.begins + parentDrags.drags + parentDrags.ends, 3);
    // The drag does not stop at the nearest handler: both the parent and the object above it
    // receive one begin, one drag and one end.
    EXPECT_EQ(grandDrags.begins + grandDrags.drags + grandDrags.ends, 3);
    // Cleared by the release, so that the next drag decides its direction afresh.
    EXPECT_FALSE(list.routeToParent);
    // An upward drag scrolls the list itself.
    e.delta = {2.0f, 30.0f};
    list.OnBeginDrag(e);
    list.OnDrag(e);
    list.OnEndDrag(e);
    // Still 1 from the first drag, so the vertical one was not handed up as well.
    EXPECT_EQ(parentDrags.drags, 1);
    EXPECT_FLOAT_EQ(engine::RectOf(content).AnchoredPosition().y, 30.0f);
}

} // namespace
