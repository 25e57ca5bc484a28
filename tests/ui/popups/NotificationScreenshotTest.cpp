// A large corner notice drawn through the real renderer: the wide box with a relic's picture and
// its badge, over the camera's green. The PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "items/UpgradeItem.hpp"
#include "save/SaveTestSupport.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/popups/NotificationSystem.hpp"

namespace {
constexpr int kNoticeShotWidth = 960;
constexpr int kNoticeShotHeight = 540;
constexpr engine::Color kNoticeShotBackground{0.3f, 0.5f, 0.3f, 1.0f};

class NotificationScreenshotTest : public savetest::SaveTest {};

TEST_F(NotificationScreenshotTest, ALargeNoticeInTheCorner)
{
    if (!engine::test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    PanelClips::Reload();
    NotificationSystem::Notifications().clear();
    engine::RenderSystem& rs = engine::RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    world.CreateObject("Main Camera").AddComponent<engine::Camera>().SetBackgroundColor(kNoticeShotBackground);
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>().SetScaleFactor(2.0f);
    NotificationSystem& notices = NotificationSystem::Build(canvas);
    UpgradeItem relic;
    relic.m_ID = "FIRE_ROD";
    relic.m_Type = UpgradeItem::TYPE::RELIC;
    relic.m_ItemSprite = "fire rod";
    notices.SendNotification("<color=#FB4A04>Fire rod<color=#FFFFFF>\nThrows a ball of fire that burns through dirt.", relic.m_ItemSprite,
                             &relic, NotificationSystem::SIZE::LARGE);
    for (int i = 0; i < 10; ++i) RunFrame(1.0 / 60.0);
    ASSERT_TRUE(notices.IsBusy());
    ASSERT_TRUE(notices.m_LargeRelicIcon->ActiveSelf());

    const engine::Image shot = rs.RenderOffscreen(kNoticeShotWidth, kNoticeShotHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "notice_large.png";
    std::string error;
    ASSERT_TRUE(engine::ImageIo::WritePng(png, shot, &error)) << error;
    // The box covers the top-left corner (dark), the rest keeps the green.
    const engine::Color box = shot.PixelAt(60, 40);
    const engine::Color away = shot.PixelAt(kNoticeShotWidth / 2, kNoticeShotHeight / 2);
    EXPECT_LT(box.g, 0.4f);
    EXPECT_GT(away.g, 0.4f);
    NotificationSystem::Notifications().clear();
}
} // namespace
