#include <gtest/gtest.h>

#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/links/LavaTideLink.hpp"
#include "ui/UICanvas.hpp"
#include "ui/UiInstall.hpp"
#include "ui/hud/LavaHintUI.hpp"

namespace {
class LavaHintUITest : public savetest::SaveTest {
protected:
    UICanvas* canvas = nullptr;
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
    }
    void TearDown() override
    {
        LavaTideLink::Reset();
        SaveManager::ResetForTests();
    }
};
} // namespace

// Shown, the hint slides up from 5 to 17 at 0.7 a step and bobs there; hidden, it slides back at 1 a
// step and switches off once faded out. The tide reaches it through the canvas's link.
TEST_F(LavaHintUITest, TheHintSlidesUpBobsAndSlidesBackOut)
{
    LavaTideLink::Reset();
    UiInstall::InstallLavaHint();
    LavaTideLink::Get().showLavaHint(true);
    LavaHintUI* hint = canvas->m_LavaHintUI.Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->GetObject().ActiveSelf());
    EXPECT_EQ(hint->curPhase, LavaHintUI::PHASE::SHOW);
    EXPECT_FLOAT_EQ(hint->Y(), 5.0f);
    StepFixed();
    EXPECT_NEAR(hint->Y(), 5.7f, 1e-4f);
    StepFixed(17);   // 12 units at 0.7: the 18th step reaches 17
    EXPECT_EQ(hint->curPhase, LavaHintUI::PHASE::BOB);
    EXPECT_FLOAT_EQ(hint->Y(), 17.0f);
    LavaTideLink::Get().showLavaHint(true);   // already up: nothing changes
    EXPECT_EQ(hint->curPhase, LavaHintUI::PHASE::BOB);
    LavaTideLink::Get().showLavaHint(false);
    EXPECT_EQ(hint->curPhase, LavaHintUI::PHASE::HIDE);
    StepFixed();
    EXPECT_NEAR(hint->Y(), 16.0f, 1e-4f);
    for (int i = 0; i < 200 && hint->curPhase == LavaHintUI::PHASE::HIDE; ++i) StepFixed();
    EXPECT_EQ(hint->curPhase, LavaHintUI::PHASE::HIDDEN);
    EXPECT_FLOAT_EQ(hint->Y(), 5.0f);
    EXPECT_FALSE(hint->GetObject().ActiveSelf());
    // Hiding a hidden hint does nothing.
    LavaTideLink::Get().showLavaHint(false);
    EXPECT_EQ(hint->curPhase, LavaHintUI::PHASE::HIDDEN);
}
