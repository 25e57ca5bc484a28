/*
 * Checks where boxes land on a 400 x 300 canvas and what the canvas then hands to drawing and
 * pointer hits. The tests build children, change a property, and read back CanvasRect, the draw
 * items or the object a raycast finds. y runs upwards, so a box's x and y are its bottom-left
 * corner. Later tests count batches and layout rebuilds, where reading the canvas again without a
 * change must add no rebuild.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "UiTestHelpers.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/TextLabel.hpp"

using namespace engine;
using engine::test::UiTest;

namespace {

// Compares each component with a tolerance of 1e-3, as anchors and scales go through float
// arithmetic; what names the case in a failure.
void ExpectRect(Rect actual, Rect expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

TEST_F(UiTest, AnchorsPivotAndSizePlaceTheBox)
{
    // The canvas is 400 x 300; each case is one child of it.
    struct Case {
        const char* what;
        // The anchors are fractions of the parent, and size is added to the span between them. In
        // the top-right case both anchors sit at (400, 300), the position moves the pivot to (390,
        // 280), and with the pivot at the box's own top-right corner the 40 x 30 box starts at
        // (350, 250). The stretched case spans 400 x 300, so the size (-20, -40) leaves 380 x 260.
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 125, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {40, 30}, {350, 250, 40, 30}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 380, 260}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 16}, {0, 5, 400, 16}},
    };
    for (const Case& c : cases) {
        RectTransform& rt = RectOf(canvasObject->CreateChild(c.what));
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.position);
        rt.SetSizeDelta(c.size);
        ExpectRect(rt.CanvasRect(), c.expected, c.what);
    }
}

TEST_F(UiTest, ChildrenFollowTheirParentAndItsScale)
{
    RectTransform& panel = Box(*canvasObject, "panel", {100, 100, 200, 100});
    RectTransform& child = RectOf(panel.GetObject().CreateChild("child"));
    // Once stretched, the offsets are measured from the panel's bottom-left and top-right corners,
    // hence the minus signs on the maximum. The size delta of -20 is the 10 lost on either side.
    child.Stretch();
    child.SetOffsetMin({10, 10});
    child.SetOffsetMax({-10, -10});
    ExpectRect(child.CanvasRect(), {110, 110, 180, 80}, "inset child");
    EXPECT_NEAR(child.OffsetMin().x, 10.0f, 1e-4f);
    EXPECT_NEAR(child.SizeDelta().x, -20.0f, 1e-4f);

    // Moving the anchored x keeps y (the right-to-left helpers move elements this way).
    Vec2 p = panel.AnchoredPosition();
    panel.SetAnchoredPosition({150, p.y});
    ExpectRect(child.CanvasRect(), {160, 110, 180, 80}, "moved parent");

    panel.GetObject().SetLocalScale(Vec2{2, 2});   // scales around the panel's pivot (its corner)
    // The child's corner lies (10, 10) from the panel's pivot at (150, 100); doubled that is (20,
    // 20), which gives (170, 120), and the size doubles from 180 x 80.
    ExpectRect(child.CanvasRect(), {170, 120, 360, 160}, "scaled parent");

    // Elements under a plain object still measure against the nearest box above.
    SceneObject& plain = panel.GetObject().CreateChild("plain");
    RectTransform& deep = RectOf(plain.CreateChild("deep"));
    deep.Stretch();
    EXPECT_EQ(deep.ParentRectTransform(), &panel);
}

TEST_F(UiTest, CanvasScalerSetsTheCanvasSize)
{
    auto& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.SetMode(CanvasScaler::Mode::CONSTANT_PIXEL_SIZE);
    scaler.SetScaleFactor(2.0f);
    // Each change of the scaler is followed by a Refresh before the canvas is checked. Here 400 x
    // 300 pixels at 2 pixels per unit leave 200 x 150 units.
    canvas->Refresh();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    EXPECT_EQ(canvas->Size(), (Vec2{200, 150}));

    scaler.SetMode(CanvasScaler::Mode::SCALE_WITH_SCREEN_SIZE);
    scaler.SetReferenceResolution({200, 100});
    scaler.SetMatchWidthOrHeight(1.0f);   // height decides: 300 / 100
    canvas->Refresh();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 3.0f);
    scaler.SetMatchWidthOrHeight(0.0f);   // width decides: 400 / 200
    canvas->Refresh();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);

    // Drawn boxes land in screen pixels.
    UiImage& img = ImageBox(*canvasObject, "img", {10, 10, 20, 20});
    auto items = canvas->CollectDrawItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].source, &img);
    // At 2 pixels per unit the box from (10, 10) to (30, 30) covers pixels (20, 20) to (60, 60);
    // vertices 0 and 2 are opposite corners of the quad.
    EXPECT_EQ(items[0].vertices[0].position, (Vec2{20, 20}));
    EXPECT_EQ(items[0].vertices[2].position, (Vec2{60, 60}));
}

TEST_F(UiTest, NativeSizeGroupAlphaAndMasks)
{
    auto tex = Texture::Create(12, 8);
    auto sprite = Sprite::Create(tex, {0.5f, 0.5f}, 1.0f, "icon");
    UiImage& img = ImageBox(*canvasObject, "icon", {0, 0, 100, 100});
    img.SetSprite(sprite);
    img.SetNativeSize();
    EXPECT_FLOAT_EQ(img.GetRect().Width(), 12.0f);
    EXPECT_FLOAT_EQ(img.GetRect().Height(), 8.0f);

    auto& outer = canvasObject->AddComponent<CanvasGroup>();
    outer.SetAlpha(0.5f);
    auto& inner = img.GetObject().AddComponent<CanvasGroup>();
    inner.SetAlpha(0.5f);
    img.SetColor({1, 1, 1, 0.8f});
    auto items = canvas->CollectDrawItems();
    ASSERT_EQ(items.size(), 1u);
    // Group alphas multiply down the hierarchy and with the image's own colour: 0.5 * 0.5 * 0.8 =
    // 0.2. EffectiveAlpha covers the groups alone and gives 0.25.
    EXPECT_NEAR(items[0].vertices[0].color.a, 0.2f, 1e-5f);
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(img.GetObject()), 0.25f, 1e-6f);
    inner.SetAlpha(0.0f);   // invisible groups draw nothing
    EXPECT_TRUE(canvas->CollectDrawItems().empty());
    inner.SetAlpha(1.0f);

    RectTransform& window = Box(*canvasObject, "window", {50, 50, 20, 20});
    window.GetObject().AddComponent<RectMask>();
    // The image reaches from 50 to 150 on both axes but the mask ends at 70, so (90, 90) is on the
    // image and must still miss.
    ImageBox(window.GetObject(), "inside", {0, 0, 100, 100});
    items = canvas->CollectDrawItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].hasClip);
    ASSERT_TRUE(items[1].hasClip);
    EXPECT_EQ(items[1].clip, (Rect{50, 50, 20, 20}));
    // Pointer hits outside the mask do not reach the masked image.
    EXPECT_EQ(events->RaycastTop({90, 90}), nullptr);
    EXPECT_EQ(events->RaycastTop({60, 60}), window.GetObject().FindChild("inside"));
}

TEST_F(UiTest, LayoutGroupAlignsItsChildrenAsABlock)
{
    RectTransform& row = Box(*canvasObject, "row", {0, 0, 100, 40});
    auto& layout = row.GetObject().AddComponent<LayoutGroup>();
    layout.SetSpacing(10);
    RectTransform& a = Box(row.GetObject(), "a", {0, 0, 20, 10});
    RectTransform& b = Box(row.GetObject(), "b", {0, 0, 30, 20});
    struct Case {
        ChildAlignment alignment;
        // The block is 20 + 10 + 30 = 60 wide in a row of 100, so right alignment starts it at 40
        // and centring at 20. Vertically each child is aligned by its own height: at the top of
        // the 40 tall row, a starts at 30 and b at 20.
        Rect a, b;
    } cases[] = {
        {ChildAlignment::UPPER_LEFT, {0, 30, 20, 10}, {30, 20, 30, 20}},
        {ChildAlignment::UPPER_RIGHT, {40, 30, 20, 10}, {70, 20, 30, 20}},
        {ChildAlignment::MIDDLE_CENTER, {20, 15, 20, 10}, {50, 10, 30, 20}},
        {ChildAlignment::LOWER_LEFT, {0, 0, 20, 10}, {30, 0, 30, 20}},
    };
    for (const Case& c : cases) {
        layout.SetChildAlignment(c.alignment);
        layout.Rebuild();
        ExpectRect(a.CanvasRect(), c.a, "a");
        ExpectRect(b.CanvasRect(), c.b, "b");
    }
    // Inactive children take no room.
    a.GetObject().SetActive(false);
    layout.SetChildAlignment(ChildAlignment::UPPER_LEFT);
    canvas->Refresh();
    ExpectRect(b.CanvasRect(), {0, 20, 30, 20}, "b alone");
}

} // namespace

namespace {

// Images from one atlas and labels of one font draw as one batch each wherever nothing of another
// batch lies between them; overlapping elements keep their drawing order.
TEST_F(UiTest, GraphicsThatShareATextureBatchUnlessSomethingLiesBetween)
{
    auto atlas = Texture::Create(64, 64);
    auto other = Texture::Create(8, 8);
    auto icon = [&](float cell) { return Sprite::Create(atlas, Rect{cell, cell, 16, 16}, {0.5f, 0.5f}); };
    // Four rows of an icon and a label beside it.
    for (int row = 0; row < 4; ++row) {
        const float y = 10.0f + static_cast<float>(row) * 30.0f;
        ImageBox(*canvasObject, "icon", {10, y, 16, 16}).SetSprite(icon(static_cast<float>(row) * 16.0f));
        ImageBox(*canvasObject, "label stand-in", {40, y, 100, 16}).SetSprite(Sprite::Create(other));
    }
    auto items = canvas->CollectDrawItems();
    // Icons and label boxes alternate in drawing order, yet none of them overlap, so the four
    // icons merge into one item and the four label boxes into another. Four quads make 4 * 4 = 16
    // vertices and 4 * 6 = 24 indices.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].texture, atlas);
    EXPECT_EQ(items[0].vertices.size(), 16u);
    EXPECT_EQ(items[0].indices.size(), 24u);
    EXPECT_EQ(items[1].texture, other);
    EXPECT_EQ(items[0].vertices[4].position, (Vec2{10, 40}));   // the second icon, drawn in its own place

    // An atlas image over the first row's stand-in must come after it: a third batch.
    ImageBox(*canvasObject, "badge", {130, 12, 16, 16}).SetSprite(icon(0));
    // The badge covers x 130 to 146 and the first label box x 40 to 140, so they overlap; joining
    // the first atlas batch would draw the badge underneath.
    items = canvas->CollectDrawItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].texture, atlas);
    EXPECT_EQ(items[1].texture, other);
    EXPECT_EQ(items[2].texture, atlas);
    EXPECT_EQ(items[2].vertices.size(), 4u);

    // A solid box under everything breaks nothing: it draws first, the rest as before.
    SceneObject& back = ImageBox(*canvasObject, "backdrop", {0, 0, 400, 300}).GetObject();
    // The backdrop is created last, and index 0 puts it behind its siblings. It has no sprite, so
    // its item has no texture and cannot join either batch.
    back.SetSiblingIndex(0);
    items = canvas->CollectDrawItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].texture, nullptr);
    EXPECT_EQ(items[1].texture, atlas);
}

// The canvas lays its layout groups out again only when a box or a child changed, not for every
// draw and pointer hit.
TEST_F(UiTest, LayoutGroupsRebuildOnlyWhenSomethingChanged)
{
    RectTransform& row = Box(*canvasObject, "row", {0, 0, 100, 40});
    auto& layout = row.GetObject().AddComponent<LayoutGroup>();
    RectTransform& a = Box(row.GetObject(), "a", {0, 0, 20, 10});
    a.GetObject().AddComponent<UiImage>();
    canvas->CollectDrawItems();
    const int built = layout.RebuildCount();
    EXPECT_GE(built, 1);
    for (int i = 0; i < 3; ++i) {
        canvas->CollectDrawItems();
        events->RaycastTop({5, 35});
    }
    EXPECT_EQ(layout.RebuildCount(), built);
    struct Change {
        const char* what;
        // The changes run in order and build on one another: the last one looks up the b that the
        // second added, so they cannot be reordered freely.
        std::function<void()> apply;
    } changes[] = {
        {"child size", [&] { a.SetSizeDelta({30, 10}); }},
        {"new child", [&] { Box(row.GetObject(), "b", {0, 0, 10, 10}); }},
        {"child hidden", [&] { a.GetObject().SetActive(false); }},
        {"box size", [&] { row.SetSizeDelta({120, 40}); }},
        {"setting", [&] { layout.SetSpacing(4); }},
        {"child moved by hand", [&] { row.GetObject().FindChild("b")->GetComponent<RectTransform>()->SetAnchoredPosition({50, 50}); }},
    };
    int expected = built;
    for (const Change& c : changes) {
        c.apply();
        // Two collections after a change must give one rebuild between them: the first lays out,
        // the second finds nothing new.
        canvas->CollectDrawItems();
        canvas->CollectDrawItems();
        EXPECT_EQ(layout.RebuildCount(), ++expected) << c.what;
    }
    // With a hidden, b goes to the row's left edge and to 40 - 10 = 30 from the bottom, not to the
    // (50, 50) set by hand.
    ExpectRect(row.GetObject().FindChild("b")->GetComponent<RectTransform>()->CanvasRect(), {0, 30, 10, 10}, "b laid out again");
}

// Text sits on whole screen pixels even when its box does not.
TEST_F(UiTest, TextOriginsSnapToWholePixels)
{
    canvas->SetScaleFactor(1.5f);
    // At 1.5 pixels per unit the corner falls on (15.45, 30.675), so the box itself cannot put the
    // vertices on whole pixels by luck.
    SceneObject& o = Box(*canvasObject, "label", {10.3f, 20.45f, 120, 30}).GetObject();
    auto& label = o.AddComponent<TextLabel>();
    label.SetFontSize(13);
    label.SetText("Lamp oil 3");
    auto items = canvas->CollectDrawItems();
    if (items.empty()) GTEST_SKIP() << "fonts are not installed (run tools/setup.sh)";
    for (const UiDrawItem& item : items) {
        for (const CanvasVertex& v : item.vertices) {
            EXPECT_NEAR(v.position.x, std::round(v.position.x), 1e-3f);
            EXPECT_NEAR(v.position.y, std::round(v.position.y), 1e-3f);
        }
    }
}

} // namespace
