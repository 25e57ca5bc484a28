// A display mode change shows or hides the mouse cursor as the input says: hidden while a
// controller is plugged in and enabled, shown otherwise.
#include <gtest/gtest.h>

#include "InputTestSupport.hpp"
#include "engine/testing/FakeDisplay.hpp"
#include "player/PlayerInstall.hpp"
#include "save/VideoSettings.hpp"

namespace {
class CursorAfterModeChangeTest : public inputtest::InputTest {};
} // namespace

TEST_F(CursorAfterModeChangeTest, TheModeChangeAppliesTheInputsCursorRule)
{
    engine::test::FakeDisplay display;
    display.resolutions = {{1280, 720, 60}};
    InitializeCurrent();
    PlayerInstall::InstallLinks();
    PlayerInput& service = MakeService();
    VideoSettings& video = world.CreateObject("Game Session").AddComponent<VideoSettings>();
    struct Case {
        bool pluggedIn;
        bool enabled;
        bool cursorShown;
    };
    for (const Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.pluggedIn << c.enabled);
        service.m_ControllerIsPluggedIn = c.pluggedIn;
        service.SetControllerEnabled(c.enabled);
        input->SetCursorVisible(!c.cursorShown);
        video.SetFullscreenMode(engine::FullScreenMode::WINDOWED);
        EXPECT_EQ(input->IsCursorVisible(), c.cursorShown);
    }
}
