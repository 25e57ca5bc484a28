/*
 * Drives a Scrollbar and a ScrollView directly, without a canvas: the tests set values, call the
 * drag handlers or step the coasting by hand, then read the anchors and positions that result. A
 * bar turns its value and size into its handle's anchors; a scroll view moves its content and
 * holds it within the range its own box allows.
 */
#include <gtest/gtest.h>

#include "engine/testing/WorldTest.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Scrollbar.hpp"

namespace {
class ScrollViewTest : public engine::test::WorldTest {};

TEST_F(ScrollViewTest, TheScrollbarClampsItsValueAndPlacesItsHandle)
{
    engine::SceneObject& root = world.CreateObject("bar");
    auto& bar = root.AddComponent<engine::Scrollbar>();
    engine::RectTransform& handle = engine::RectOf(root.CreateChild("handle"));
    bar.SetHandleRect(&handle);
    int notices = 0;
    bar.OnValueChanged().Add([&](float) { ++notices; });
    struct Case {
        float value;
        float size;
        float expected;
        float handleStart;
    };
    // The handle starts at value * (1 - size), so it stays inside the track: 0.5 * 0.8 = 0.4 in
    // the first case. The out-of-range values 2 and -1 end at 1 and 0.
    const Case cases[] = {{0.5f, 0.2f, 0.5f, 0.4f}, {2.0f, 0.5f, 1.0f, 0.5f}, {-1.0f, 0.1f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar.SetSize(c.size);
        bar.SetValue(c.value);
        EXPECT_FLOAT_EQ(bar.Value(), c.expected);
        EXPECT_FLOAT_EQ(handle.AnchorMin().y, c.handleStart);
        EXPECT_FLOAT_EQ(handle.AnchorMax().y, c.handleStart + c.size);
    }
    // One notice for each SetValue, as every case changes the value; the SetSize calls add none.
    EXPECT_EQ(notices, 3);
    bar.SetValueWithoutNotify(0.25f);
    EXPECT_FLOAT_EQ(bar.Value(), 0.25f);
    EXPECT_EQ(notices, 3) << "a quiet set tells no listener";
}

TEST_F(ScrollViewTest, DragsMoveTheContentAlongSwitchedOnAxesInsideTheViewport)
{
    engine::SceneObject& view = world.CreateObject("view");
    engine::RectOf(view).SetSizeDelta({100.0f, 100.0f});
    auto& scroll = view.AddComponent<engine::ScrollView>();
    engine::RectTransform& content = engine::RectOf(view.CreateChild("content"));
    content.SetSizeDelta({100.0f, 300.0f});
    scroll.content = &content;
    scroll.horizontal = false;
    engine::PointerEventData e;
    scroll.OnBeginDrag(e);
    EXPECT_TRUE(scroll.IsDragging());
    e.delta = {50.0f, 120.0f};
    scroll.OnDrag(e);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().x, 0.0f) << "horizontal scrolling is off";
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 120.0f);
    // A drag adds to the position: 120 + 500 = 620 is held at 300 - 100 = 200.
    e.delta = {0.0f, 500.0f};
    scroll.OnDrag(e);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 200.0f) << "no further than the content is taller";
    scroll.OnEndDrag(e);
    EXPECT_FALSE(scroll.IsDragging());
}

TEST_F(ScrollViewTest, ReleasedContentCoastsSlowerAndStopMovementEndsIt)
{
    engine::SceneObject& view = world.CreateObject("view");
    engine::RectOf(view).SetSizeDelta({100.0f, 100.0f});
    auto& scroll = view.AddComponent<engine::ScrollView>();
    engine::RectTransform& content = engine::RectOf(view.CreateChild("content"));
    content.SetSizeDelta({100.0f, 1000.0f});
    scroll.content = &content;
    scroll.SetVelocity({0.0f, 100.0f});
    scroll.StepCoast(0.1f);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 10.0f);
    EXPECT_LT(scroll.Velocity().y, 100.0f);
    EXPECT_GT(scroll.Velocity().y, 0.0f);
    scroll.StopMovement();
    scroll.StepCoast(0.1f);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 10.0f);
    // Meeting the edge ends the coasting on that axis.
    scroll.SetVelocity({0.0f, -1000.0f});
    // A step of -1000 * 0.1 = -100 from 10 would pass the edge, so the content stops at 0 and
    // loses its speed.
    scroll.StepCoast(0.1f);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(scroll.Velocity().y, 0.0f);
}
} // namespace
