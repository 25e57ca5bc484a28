/*
 * Drives a scrolling strip of item slots by hand, one StepFrame at a time, and checks its
 * selection, visible window, focus, dragging and taps. Strip builds a strip with focus over the
 * fixture's own items, Touch makes the input of one touch frame, and the handlers added in SetUp
 * record the events the strip raises. Those events and FromItemTap are static, so TearDown has to
 * undo them. The strip's position along its axis is negative when scrolled forward, by 60 units
 * for each slot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/RectTransform.hpp"
#include "items/UpgradeItem.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/UIShopItem.hpp"

namespace {
// One call of the selection event, kept argument by argument. outside tells that the requested
// index lay beyond the list, and right that it was greater than the index before.
struct ItemScrollListTestSelected {
    const UpgradeItem* item = nullptr;
    int previous = 0;
    bool outside = false;
    bool right = false;
    bool tap = false;
    bool drag = false;
};

class ItemScrollListTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::test::WorldTest::SetUp();
        m_SelectedToken = ItemScrollList::OnItemSelectedEvent.Add(
            [this](const UpgradeItem* item, int previous, bool outside, bool right, bool tap, bool drag) {
                selected.push_back({item, previous, outside, right, tap, drag});
            });
        m_ClickedToken = ItemScrollList::OnItemClickedEvent.Add([this](const UpgradeItem* item) { clicked.push_back(item); });
        m_FocusToken = ItemScrollList::OnGetFocusEvent.Add([this](const UpgradeItem* item) { focused.push_back(item); });
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so one left on a static event would be called after
        // the fixture is gone.
        ItemScrollList::OnItemSelectedEvent.Remove(m_SelectedToken);
        ItemScrollList::OnItemClickedEvent.Remove(m_ClickedToken);
        ItemScrollList::OnGetFocusEvent.Remove(m_FocusToken);
        ItemScrollList::FromItemTap = false;
        engine::test::WorldTest::TearDown();
    }

    // A horizontal strip of count slots, visible at a time, 60 apart, with focus.
    ItemScrollList& Strip(int count, int visible = 4, std::vector<int> disabled = {})
    {
        // The strip's list points into this vector. Another call to Strip replaces the contents,
        // so a test should go on with the newest strip only.
        items.clear();
        items.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            UpgradeItem item;
            item.m_ID = "ITEM_" + std::to_string(i);
            items.push_back(item);
        }
        engine::SceneObject& root = world.CreateObject("strip");
        auto& strip = root.AddComponent<ItemScrollList>();
        engine::SceneObject& container = root.CreateChild("container");
        engine::RectOf(container);
        strip.m_ItemContainer = &container;
        // The length given is the visible count times the spacing: four slots of 60 make a view of
        // 240.
        strip.SetParameters(visible, 60.0f * static_cast<float>(visible), 60.0f);
        std::vector<const UpgradeItem*> list;
        for (const UpgradeItem& i : items) list.push_back(&i);
        strip.SetItemList(list, false);
        // Slots can be disabled only now, because SetItemList is what fills m_Items.
        for (int d : disabled) strip.m_Items[static_cast<size_t>(d)]->SetDisabled(true);
        strip.SetFocus(true);
        // A strip ignores input in the frame that gives it focus. Without this reset the first
        // StepFrame of a test would be swallowed.
        strip.m_HasGotFocusInThisFrame = false;
        // Wide enough to take in every pointer position the tests use.
        strip.m_TouchScrollArea = {-1000.0f, -1000.0f, 2000.0f, 2000.0f};
        // Drops the events raised while building, so a test counts only its own. Clicks are not
        // cleared here.
        selected.clear();
        focused.clear();
        return strip;
    }
    // A gesture is one frame with down set, then frames with neither flag while the finger moves,
    // then one with up set.
    static ItemScrollList::FrameInput Touch(float x, bool down = false, bool up = false)
    {
        ItemScrollList::FrameInput in;
        in.mobile = true;
        in.keys = false;
        in.screenPixels = {0.0f, 0.0f};   // view position = pixels with a screen factor of 1
        in.pointerPixels = {x, 0.0f};
        in.pointerDown = down;
        in.pointerReleased = up;
        return in;
    }

    std::vector<UpgradeItem> items;
    std::vector<ItemScrollListTestSelected> selected;
    std::vector<const UpgradeItem*> clicked;
    std::vector<const UpgradeItem*> focused;

private:
    engine::EventToken m_SelectedToken = 0;
    engine::EventToken m_ClickedToken = 0;
    engine::EventToken m_FocusToken = 0;
};

TEST_F(ItemScrollListTest, SelectionSkipsDisabledSlotsAndNeverLoops)
{
    struct Case {
        const char* name;
        int count;
        std::vector<int> disabled;
        int start;
        int target;
        int end;
        bool raised;
        bool outside;
    };
    // In the first row slots 2 and 3 are disabled, so a request for 2 from slot 1 carries on to 4.
    // In the second nothing enabled follows, so the selection stays at 2 but the event is still
    // raised. Index 9 of five slots ends on 3, since 4 is disabled. Only a strip with no enabled
    // slot raises nothing.
    const Case cases[] = {
        {"past two disabled slots", 6, {2, 3}, 1, 2, 4, true, false},
        {"every slot after is disabled: stays", 5, {3, 4}, 2, 3, 2, true, false},
        {"past the end: the last enabled slot", 5, {4}, 1, 9, 3, true, true},
        {"below the start: the first enabled slot", 5, {0}, 2, -3, 1, true, true},
        {"no enabled slot: stays, nothing raised", 3, {0, 1, 2}, 1, 2, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemScrollList& strip = Strip(c.count, 4, c.disabled);
        // Put the start selection in without the rule (a disabled start is allowed in the table).
        strip.m_Items[static_cast<size_t>(c.start)]->SetDisabled(false);
        strip.SetIndexSelection(c.start);
        // Disables the start slot again where the row lists it, as the last row does.
        for (int d : c.disabled) strip.m_Items[static_cast<size_t>(d)]->SetDisabled(true);
        // Discards the event raised by selecting the start slot.
        selected.clear();
        strip.SetIndexSelection(c.target);
        EXPECT_EQ(strip.IndexSelection(), c.end);
        ASSERT_EQ(selected.size(), c.raised ? 1u : 0u);
        if (!c.raised) continue;
        EXPECT_EQ(selected[0].item, &items[static_cast<size_t>(c.end)]);
        EXPECT_EQ(selected[0].previous, c.start);
        EXPECT_EQ(selected[0].outside, c.outside);
        // The direction comes from the requested index, not from where the selection ends: the
        // second row counts as right although it stays on slot 2.
        EXPECT_EQ(selected[0].right, c.target > c.start);
    }
}

TEST_F(ItemScrollListTest, AnEmptyStripSelectsNothingAndFocusesOnNoItem)
{
    ItemScrollList& strip = Strip(0);
    EXPECT_EQ(strip.IndexSelection(), -1);
    // The strip already has focus from Strip, and giving it again still raises the focus event,
    // here with no item.
    strip.SetFocus(true);
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(focused[0], nullptr);
    strip.SetIndexSelection(2);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].item, nullptr);
    // The event reports 0 as the previous index although IndexSelection gives -1 on an empty
    // strip.
    EXPECT_EQ(selected[0].previous, 0);
    EXPECT_TRUE(selected[0].outside);
    // Activating an empty strip raises nothing.
    strip.m_HasGotFocusInThisFrame = false;
    ItemScrollList::FrameInput in;
    in.select = true;
    strip.StepFrame(in);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(ItemScrollListTest, StepsKeepTheSelectionInTheWindowAndMarkItWhenAtRest)
{
    ItemScrollList& strip = Strip(10, 4);
    strip.SetShowSelection(true);
    // Five steps select slot 5. A window of four must then begin at 5 - 3 = 2, which gives a
    // resting position of -2 * 60 = -120.
    for (int i = 0; i < 5; ++i) strip.PressDirection(true);
    EXPECT_EQ(strip.IndexSelection(), 5);
    EXPECT_EQ(strip.m_IndexFirstVisibleItem, 2);
    EXPECT_FALSE(strip.m_Items[5]->m_SelectionObj->ActiveSelf()) << "still moving toward its rest";
    ItemScrollList::FrameInput idle;
    idle.keys = false;
    // The strip glides to its rest over several frames, and the marker appears only once it has
    // arrived.
    for (int f = 0; f < 60; ++f) strip.StepFrame(idle);
    EXPECT_FLOAT_EQ(strip.AxisPosition(), -120.0f);
    EXPECT_TRUE(strip.m_Items[5]->m_SelectionObj->ActiveSelf());
    EXPECT_FALSE(strip.m_Items[4]->m_SelectionObj->ActiveSelf());
    // Three steps back reach slot 2, still the first slot of the window, so nothing scrolls. The
    // fourth reaches slot 1 and pulls the window along.
    strip.PressDirection(false);
    strip.PressDirection(false);
    strip.PressDirection(false);
    EXPECT_EQ(strip.m_IndexFirstVisibleItem, 2);
    strip.PressDirection(false);
    EXPECT_EQ(strip.m_IndexFirstVisibleItem, 1);
    // Without focus or while locked a step does nothing.
    strip.SetLocked(true);
    strip.PressDirection(true);
    EXPECT_EQ(strip.IndexSelection(), 1);
}

TEST_F(ItemScrollListTest, TheFrameThatGivesFocusIgnoresInput)
{
    ItemScrollList& strip = Strip(6);
    // Strip cleared the flag for new focus, so focus is dropped and given again to set it.
    strip.SetFocus(false);
    strip.SetFocus(true);
    ItemScrollList::FrameInput in;
    in.right = true;
    in.select = true;
    strip.StepFrame(in);
    EXPECT_EQ(strip.IndexSelection(), 0);
    EXPECT_TRUE(clicked.empty());
    // The same input now counts. The step is applied before the activation, so the item clicked is
    // 1 and not 0.
    strip.StepFrame(in);
    EXPECT_EQ(strip.IndexSelection(), 1);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], &items[1]);
    // Select raises the activation without focus too, but only with the keys control type.
    strip.SetFocus(false);
    in.right = false;
    strip.StepFrame(in);
    EXPECT_EQ(clicked.size(), 2u);
    in.keys = false;
    strip.StepFrame(in);
    EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(ItemScrollListTest, AFlickCoastsWithDecayThenSnapsToASlot)
{
    ItemScrollList& strip = Strip(20, 4);
    strip.StepFrame(Touch(0.0f, true));
    ASSERT_TRUE(strip.m_Dragging);
    // Three frames of 10 units to the left per frame.
    float x = 0.0f;
    for (int f = 0; f < 3; ++f) strip.StepFrame(Touch(x -= 10.0f));
    // The release frame moves too, to x = -40, so the strip still has speed when the finger lifts.
    strip.StepFrame(Touch(x -= 10.0f, false, true));
    EXPECT_FALSE(strip.m_Dragging);
    const float released = strip.m_CurrentScrollSpeed;
    // The speed must be beyond the 1.5 at which coasting stops, or there would be nothing to
    // observe below.
    EXPECT_LT(released, -1.5f);
    ItemScrollList::FrameInput idle;
    idle.keys = false;
    int coasting = 0;
    // Each frame keeps 92% of the speed, and a result under 1.5 becomes zero. From a speed of 10
    // that takes 23 frames: 22 leave about 1.60, the next about 1.47. The limit of 200 keeps a
    // speed that never decays from hanging the test.
    while (strip.m_CurrentScrollSpeed != 0.0f && coasting < 200) {
        const float before = strip.m_CurrentScrollSpeed;
        strip.StepFrame(idle);
        ++coasting;
        if (strip.m_CurrentScrollSpeed != 0.0f) EXPECT_FLOAT_EQ(strip.m_CurrentScrollSpeed, before * 0.92f);
        else EXPECT_LT(std::abs(before * 0.92f), 1.5f);
    }
    EXPECT_GT(coasting, 0);
    for (int f = 0; f < 60; ++f) strip.StepFrame(idle);
    // Turns the position into slots: -180 / -60 is 3. A whole number means that the strip rests
    // exactly on a slot.
    const float rest = strip.AxisPosition() / -60.0f;
    EXPECT_FLOAT_EQ(rest, std::round(rest)) << "settled on a slot";
    EXPECT_EQ(strip.m_IndexFirstVisibleItem, static_cast<int>(std::round(rest)));
    EXPECT_TRUE(strip.m_HasMovedSelectionAfterDrag);
}

TEST_F(ItemScrollListTest, PastAnEndTheBandResistsMoreTheFurtherItGoes)
{
    // While dragged: the pull past the end is divided by d / 25 + 4.
    struct Case {
        float pull;
        float expected;
    };
    // The divisor grows with the pull: 25 / 25 + 4 = 5 moves the strip 5 units, 100 gives 8 and
    // 12.5 units, 250 gives 14 and about 17.9.
    const Case cases[] = {{25.0f, 25.0f / 5.0f}, {100.0f, 100.0f / 8.0f}, {250.0f, 250.0f / 14.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pull);
        ItemScrollList& strip = Strip(10, 4);
        strip.StepFrame(Touch(0.0f, true));
        strip.StepFrame(Touch(c.pull));
        EXPECT_NEAR(strip.AxisPosition(), c.expected, 1e-4f);
    }
    // Coasting past the lower end: divided by 8.
    ItemScrollList& strip = Strip(10, 4);
    strip.SetAxisPosition(-360.0f);   // the lower end: 60 * 4 - 60 * 10
    strip.m_CurrentScrollSpeed = -40.0f;
    ItemScrollList::FrameInput idle;
    idle.keys = false;
    strip.StepFrame(idle);
    // The step of -40 shrinks to -5, so the strip ends at -365. The speed is used before its
    // decay; otherwise the step would be about -4.6.
    EXPECT_NEAR(strip.AxisPosition(), -360.0f - 40.0f / 8.0f, 1e-4f);
}

TEST_F(ItemScrollListTest, ATapSelectsInTheWindowButNotAfterADragThatMoved)
{
    ItemScrollList& strip = Strip(10, 4);
    strip.UpdateSelectionFromItemTap(2);
    EXPECT_EQ(strip.IndexSelection(), 2);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_TRUE(selected[0].tap);
    // The flag is down again once the tap has been handled, so later selections do not pass for
    // taps.
    EXPECT_FALSE(ItemScrollList::FromItemTap);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], &items[2]);
    strip.UpdateSelectionFromItemTap(7);   // outside the window
    EXPECT_EQ(strip.IndexSelection(), 2);
    // A drag of two slots moves the selection with the window; a tap afterwards does nothing.
    strip.StepFrame(Touch(0.0f, true));
    // -120 is two slots, so the window goes from 0-3 to 2-5 and the selection moves by the same
    // two, from 2 to 4.
    strip.StepFrame(Touch(-120.0f));
    strip.StepFrame(Touch(-120.0f, false, true));
    EXPECT_TRUE(strip.m_HasMovedSelectionAfterDrag);
    EXPECT_EQ(strip.IndexSelection(), 4);
    EXPECT_TRUE(selected.back().drag);
    // Slot 3 lies inside the new window, so it is the drag before it that makes the tap count for
    // nothing.
    strip.UpdateSelectionFromItemTap(3);
    EXPECT_EQ(strip.IndexSelection(), 4);
    EXPECT_EQ(clicked.size(), 1u);

    // A slot's tap reaches its strip only on a phone with no controller; a tap can take focus.
    ItemScrollList& other = Strip(6, 4);
    other.SetFocus(false);
    other.ItemTapSetsFocus = true;
    UIShopItem& slot = *other.m_Items[3];
    // The first call is refused for not being on a phone, the second for having a controller. Only
    // the third, with neither obstacle, reaches the strip.
    slot.StepTap(true, false, false);
    slot.StepTap(true, true, true);
    EXPECT_EQ(other.IndexSelection(), 0);
    slot.StepTap(true, true, false);
    EXPECT_TRUE(other.HasFocus());
    EXPECT_EQ(other.IndexSelection(), 3);
    EXPECT_EQ(clicked.back(), &items[3]);
}

TEST_F(ItemScrollListTest, AStripThatFitsDoesNotDragAndNonItemsAreSkipped)
{
    // Three slots fit in a window of four, so there is nothing to scroll.
    ItemScrollList& strip = Strip(3, 4);
    strip.StepFrame(Touch(0.0f, true));
    strip.StepFrame(Touch(-100.0f));
    EXPECT_FLOAT_EQ(strip.AxisPosition(), 0.0f);
    strip.PressDirection(true);
    EXPECT_EQ(strip.IndexSelection(), 1) << "steps still move the selection";

    // The window narrows to the slots there are; the arrows stand 16 units outside the mask.
    strip.m_MaskedObject = &strip.GetObject().CreateChild("mask");
    strip.m_LeftButton = &strip.GetObject().CreateChild("left").AddComponent<SimpleButton>();
    strip.m_RightButton = &strip.GetObject().CreateChild("right").AddComponent<SimpleButton>();
    strip.SetParameters(4, 240.0f, 60.0f);
    // Half the length of 240 is 120, and 16 more gives 136 on either side.
    EXPECT_FLOAT_EQ(engine::RectOf(strip.m_LeftButton->GetObject()).AnchoredPosition().x, -136.0f);
    EXPECT_FLOAT_EQ(engine::RectOf(strip.m_RightButton->GetObject()).AnchoredPosition().x, 136.0f);
    engine::LogCapture log;
    UpgradeItem only;
    only.m_ID = "ONLY";
    // The null entry is logged and dropped, so the item at entry 1 becomes slot 0 and the lists
    // hold no gap.
    strip.SetItemList({nullptr, &only}, true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "item strip: entry 0 is no item"));
    ASSERT_EQ(strip.m_Items.size(), 1u);
    EXPECT_EQ(strip.m_ContentList[0], &only);
    // One item in a window of four leaves three slots unused, so the mask shrinks from 240 to 60.
    EXPECT_FLOAT_EQ(engine::RectOf(*strip.m_MaskedObject).SizeDelta().x, 240.0f - 60.0f * 3.0f);
}

} // namespace
