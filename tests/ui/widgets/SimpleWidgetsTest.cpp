#include <gtest/gtest.h>

#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/SimpleText.hpp"

namespace {
TEST(SimpleTextTest, PercentRoundsHalvesToEven)
{
    struct Case {
        float value;
        const char* text;
    };
    for (const Case c : {Case{0.125f, "12%"}, Case{0.375f, "38%"}, Case{0.5f, "50%"}, Case{0.0f, "0%"}, Case{1.0f, "100%"},
                         Case{0.7f, "70%"}}) {
        EXPECT_EQ(SimpleText::PercentText(c.value), c.text) << c.value;
    }
    EXPECT_EQ(SimpleText::NumberText(0.1f), "0.1");
    EXPECT_EQ(SimpleText::NumberText(1234567.0f), "1234567");
}

class SimpleWidgetsTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Button = &root.CreateChild("button").AddComponent<SimpleButton>();
        GameSessionController::MobilePlatform = false;
    }
    engine::PointerEventData e{};
    SimpleButton* m_Button = nullptr;
};

TEST_F(SimpleWidgetsTest, AClickIsSeenByTheFirstPollerOnlyUntilTheSecondStep)
{
    m_Button->OnPointerDown(e);
    m_Button->OnPointerClick(e);
    m_Button->StepFrame(false);
    EXPECT_TRUE(m_Button->isPressed());
    EXPECT_FALSE(m_Button->isPressed());   // a second owner in the same frame
    m_Button->OnPointerDown(e);
    m_Button->OnPointerClick(e);
    m_Button->StepFrame(false);
    m_Button->StepFrame(false);
    EXPECT_FALSE(m_Button->isPressed());   // gone after the second step
}

TEST_F(SimpleWidgetsTest, APressDownStaysLatchedUntilPolled)
{
    m_Button->OnPointerDown(e);
    for (int i = 0; i < 50; ++i) m_Button->StepFrame(false);
    EXPECT_TRUE(m_Button->isDown());
    EXPECT_FALSE(m_Button->isDown());
}

TEST_F(SimpleWidgetsTest, DragOffAndReleaseElsewhereGivesNoClick)
{
    m_Button->OnPointerDown(e);
    EXPECT_TRUE(m_Button->IsDownState());
    m_Button->StepFrame(true);   // the mouse button came up off the button
    EXPECT_FALSE(m_Button->IsDownState());
    m_Button->OnPointerClick(e);   // no click without a held press
    m_Button->StepFrame(false);
    EXPECT_FALSE(m_Button->isPressed());
}

TEST_F(SimpleWidgetsTest, AButtonThatIsNotClickableIgnoresThePointer)
{
    m_Button->setClickable(false);
    m_Button->OnPointerDown(e);
    m_Button->OnPointerClick(e);
    m_Button->StepFrame(false);
    EXPECT_FALSE(m_Button->isDown());
    EXPECT_FALSE(m_Button->isPressed());
}

TEST_F(SimpleWidgetsTest, ToggleFlips)
{
    engine::SceneObject& o = world.CreateObject("toggle");
    auto& toggle = o.AddComponent<engine::Toggle>();
    auto& simple = o.AddComponent<SimpleToggle>();
    simple.toggle = &toggle;
    const bool before = toggle.IsOn();
    simple.Toggle();
    EXPECT_NE(toggle.IsOn(), before);
}
} // namespace
