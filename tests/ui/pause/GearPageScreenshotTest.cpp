// The pause menu's gear page drawn through the real renderer with a run's buffs in its grid and
// three follow items in its strip. The PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/GearMenu.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/title/TitleScreen.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr int kGearShotWidth = 960;
constexpr int kGearShotHeight = 540;
constexpr engine::Color kGearShotBackground{0.3f, 0.5f, 0.3f, 1.0f};

class GearPageScreenshotTest : public savetest::SaveTest {};

TEST_F(GearPageScreenshotTest, BuffsAndFollowItems)
{
    if (!engine::test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    engine::RenderSystem& rs = engine::RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    world.CreateObject("Camera").AddComponent<engine::Camera>().SetBackgroundColor(kGearShotBackground);
    engine::SceneObject& inventoryObject = world.CreateObject("Inventory Player 1");
    inventoryObject.SetActive(false);
    Inventory& inventory = inventoryObject.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    inventoryObject.SetActive(true);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    heroObject.SetActive(false);
    stage.m_Player = &heroObject.AddComponent<Player>();
    HeroItemBuffs& buffs = heroObject.AddComponent<HeroItemBuffs>();
    buffs.m_TempItems.push_back("MOVE_ATTACK_CHARGE");
    for (const UpgradeItem& item : inventory.Catalogue()) {
        if (item.m_Type == UpgradeItem::TYPE::BUFF && buffs.m_TempItems.size() < 10) buffs.m_TempItems.push_back(item.m_ID);
    }
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    UICanvas::Routing().isPaused = [] { return true; };   // the canvas keeps the pause menu open while paused
    PauseMenu& pause = *canvas.m_PauseMenuMenu;
    pause.GetObject().SetActive(true);
    GearMenu& gear = *canvas.GearPage();
    gear.ShowFollowItems({inventory.GetItemByID("KEY_METAL"), inventory.GetItemByID("KEY_RELIC"), inventory.GetItemByID("EGG_NORMAL")});
    RunFrame(1.0 / 60.0);
    // The title shows over the hub at the canvas's start; this picture is of the paused run.
    if (canvas.m_TitleScreen) canvas.m_TitleScreen->GetObject().SetActive(false);
    for (int i = 0; i < 5; ++i) RunFrame(1.0 / 60.0);
    gear.m_optionsMenu->SetSelectionIndex(gear.m_BuffStartIndex + 2);
    for (int i = 0; i < 5; ++i) RunFrame(1.0 / 60.0);
    ASSERT_EQ(gear.BuffCount(), 9);
    ASSERT_FALSE(pause.m_Closing);

    const engine::Image shot = rs.RenderOffscreen(kGearShotWidth, kGearShotHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "gear_page.png";
    std::string error;
    ASSERT_TRUE(engine::ImageIo::WritePng(png, shot, &error)) << error;
    const engine::Color panel = shot.PixelAt(kGearShotWidth / 2 - 145, kGearShotHeight / 2 + 95);
    EXPECT_LT(panel.g, 0.4f);   // the menu's dark panel
    EXPECT_EQ(gear.m_optionsMenu->SelectionIndex(), gear.m_BuffStartIndex + 2);
    EXPECT_TRUE(gear.m_ItemIcon->GetObject().ActiveSelf());   // a buff's picture in the description area
    UICanvas::Routing() = {};
    stage.m_Player = nullptr;
    SaveManager::ResetForTests();
}
} // namespace
