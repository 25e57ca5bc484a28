#include <gtest/gtest.h>

#include "UiTestHelpers.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/LayoutGroup.hpp"

using namespace engine;
using engine::test::UiTest;

namespace {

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
    EXPECT_NEAR(items[0].vertices[0].color.a, 0.2f, 1e-5f);
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(img.GetObject()), 0.25f, 1e-6f);
    inner.SetAlpha(0.0f);   // invisible groups draw nothing
    EXPECT_TRUE(canvas->CollectDrawItems().empty());
    inner.SetAlpha(1.0f);

    RectTransform& window = Box(*canvasObject, "window", {50, 50, 20, 20});
    window.GetObject().AddComponent<RectMask>();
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
