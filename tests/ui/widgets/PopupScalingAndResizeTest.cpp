/*
 * Checks a scale animation frame by frame and a box that fits itself to its text. The animation is
 * stepped by hand with StepFrame, so each value in a curve belongs to exactly one call and no
 * clock is involved. The fitting test calls Resize several times on one box, because a repeated
 * fit must give the same size as the first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"
#include "ui/widgets/TextContainerResize.hpp"

namespace {
class PopupScalingAndResizeTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        m_Root = &world.CreateObject("canvas");
        m_Root->AddComponent<engine::Canvas>();
    }
    engine::SceneObject* m_Root = nullptr;
};

TEST_F(PopupScalingAndResizeTest, CurvesPerFrame)
{
    struct Case {
        const char* name;
        float factor;
        bool disappear;
        std::vector<float> scales;   // the first value is the one shown at the start
    };
    // The appear curve has its first value as soon as the object is activated, while the disappear
    // curve has its first after one step. Factor 0 keeps the scale at 1, yet the object still
    // stays for six frames and is hidden on the seventh.
    const Case cases[] = {
        {"appear", 1.0f, false, {1.06f, 1.025f, 1.0f, 0.98f, 1.0f}},
        {"disappear", 1.0f, true, {0.98f, 0.95f, 0.98f, 1.0f, 1.04f, 1.08f}},
        {"disappear, factor 0", 0.0f, true, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        engine::SceneObject& o = m_Root->CreateChild(c.name);
        // Kept inactive until the factor and the mirrored scale are set, because activation starts
        // the appear curve.
        o.SetActive(false);
        auto& fx = o.AddComponent<ScalePopupEffect>();
        fx.m_ScaleFactor = c.factor;
        o.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});   // mirrored stays mirrored
        o.SetActive(true);
        std::vector<float> seen;
        if (c.disappear) {
            fx.Disappear();
            for (size_t i = 0; i < c.scales.size(); ++i) {
                fx.StepFrame();
                seen.push_back(o.LocalScale().y);
            }
            EXPECT_TRUE(o.ActiveSelf());
            fx.StepFrame();   // the seventh frame
            EXPECT_FALSE(o.ActiveSelf()) << c.name;
        } else {
            seen.push_back(o.LocalScale().y);
            for (size_t i = 1; i < c.scales.size(); ++i) {
                fx.StepFrame();
                seen.push_back(o.LocalScale().y);
            }
            // One step past the last value ends the animation and brings the state to NONE.
            fx.StepFrame();
            EXPECT_EQ(fx.State(), ScalePopupEffect::STATE::NONE);
        }
        ASSERT_EQ(seen.size(), c.scales.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.scales[i], 1e-5f) << c.name << " frame " << i;
        // The curve is compared on y alone; here the sign of x shows that the mirroring survived.
        EXPECT_LT(o.LocalScale().x, 0.0f);
    }
}

TEST_F(PopupScalingAndResizeTest, WobbleDuringDisappearIsIgnored)
{
    auto& fx = m_Root->CreateChild("popup").AddComponent<ScalePopupEffect>();
    fx.AppearScaling();
    fx.Disappear();   // cuts the appear short
    fx.Wobble();
    EXPECT_TRUE(fx.IsDisappearing());
}

TEST_F(PopupScalingAndResizeTest, RepeatedFitsKeepTheHeight)
{
    engine::SceneObject& box = m_Root->CreateChild("box");
    engine::RectOf(box).SetSizeDelta({10.0f, 30.0f});
    auto& text = box.CreateChild("text").AddComponent<engine::TextLabel>();
    text.SetText("Hello");
    auto& fit = box.AddComponent<TextContainerResize>();
    fit.m_Text = &text;
    fit.m_Add = {6.0f, 4.0f};
    // The height is 30 + 4 = 34 after three fits. Adding to the current height each time would
    // give 30 + 3 * 4 = 42.
    for (int i = 0; i < 3; ++i) fit.Resize();
    EXPECT_FLOAT_EQ(engine::RectOf(box).SizeDelta().y, 34.0f);
    EXPECT_FLOAT_EQ(engine::RectOf(box).SizeDelta().x, text.TextBounds().width + 6.0f);

    box.SetActive(false);
    engine::RectOf(box).SetSizeDelta({1.0f, 1.0f});
    fit.Resize();   // an inactive box is left alone
    EXPECT_FLOAT_EQ(engine::RectOf(box).SizeDelta().x, 1.0f);
}
} // namespace
