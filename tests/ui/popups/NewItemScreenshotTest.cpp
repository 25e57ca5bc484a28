// The new-item box drawn through the real renderer: the ring, beams and sparkles around a relic's
// icon over its description box. The PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "items/UpgradeItem.hpp"
#include "save/SaveTestSupport.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/popups/NewItem.hpp"

namespace {
constexpr int kNewItemShotWidth = 960;
constexpr int kNewItemShotHeight = 540;
constexpr engine::Color kNewItemShotBackground{0.3f, 0.5f, 0.3f, 1.0f};

class NewItemScreenshotTest : public savetest::SaveTest {};

TEST_F(NewItemScreenshotTest, TheBoxWithItsRingBeamsAndSparkles)
{
    if (!engine::test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    PanelClips::Reload();
    engine::RenderSystem& rs = engine::RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    world.CreateObject("Main Camera").AddComponent<engine::Camera>().SetBackgroundColor(kNewItemShotBackground);
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>().SetScaleFactor(2.0f);
    NewItem& box = NewItem::Build(canvas);
    UpgradeItem relic;
    relic.m_ID = "FIRE_ROD";
    relic.m_Type = UpgradeItem::TYPE::RELIC;
    relic.m_ItemName = "Fire rod";
    relic.m_ItemDescription = "Throws a ball of fire that burns through dirt.";
    relic.m_ItemSprite = "items/fire_rod";   // as the catalogue names it
    box.Open(relic, false, {}, false, false, true);
    StepFixed(1);
    ASSERT_EQ(box.m_OpenCondition, NewItem::OPEN_CONDITION::NONE);
    for (int i = 0; i < 60; ++i) RunFrame(1.0 / 60.0);
    EXPECT_EQ(box.BeamsMade(), 5);

    const engine::Image shot = rs.RenderOffscreen(kNewItemShotWidth, kNewItemShotHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "new_item_box.png";
    std::string error;
    ASSERT_TRUE(engine::ImageIo::WritePng(png, shot, &error)) << error;
    // The description box's dark panel sits over the centre; the ring shows above it; the corner
    // keeps the camera's green.
    const engine::Color panel = shot.PixelAt(kNewItemShotWidth / 2 - 200, kNewItemShotHeight / 2 - 66 + 40);
    const engine::Color corner = shot.PixelAt(4, 4);
    EXPECT_LT(panel.g, 0.2f);
    EXPECT_GT(corner.g, 0.4f);
}
} // namespace
