#include <gtest/gtest.h>

#include "player/input/InputTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/touch/VirtualButtonsPanel.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
class CanvasTouchButtonsTest : public inputtest::InputTest {};
} // namespace

// The in-game canvas hands its live panel to the input service: in the touch scheme its buttons
// drive the hero, and the panel shows only there.
TEST_F(CanvasTouchButtonsTest, TheLivePanelsButtonsReachTheHero)
{
    InitializeCurrent();
    PlayerInput& service = MakeService();
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    RunFrame(0.02);
    VirtualButtonsPanel& live = *canvas.m_ButtonsPanel;
    ASSERT_EQ(service.ButtonsPanel(), &live.Input());
    EXPECT_FALSE(live.m_ActionButtons->ActiveSelf()) << "keys: no on-screen buttons";
    EXPECT_EQ(live.CurrentSizePreset(), VirtualButtonsPanel::kDefaultSize);

    service.SetControlType(PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS);
    EXPECT_TRUE(live.m_ActionButtons->ActiveSelf());
    EXPECT_TRUE(live.m_DirectionButtons->ActiveSelf());
    engine::PointerEventData e{};
    live.m_JumpButton->OnPointerDown(e);
    RunFrame(0.02);
    EXPECT_EQ(hero.calls, std::vector<std::string>{"OnJumpInput"});
    EXPECT_TRUE(service.m_HoldingJump);
}
