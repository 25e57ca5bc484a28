#pragma once
// What the heads-up display's screenshot tests share: a fresh save, a 960x540 target, the stage's camera
// on a green background and the game's canvas, drawn through the real renderer; the PNG is kept next to
// the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "ui/UICanvas.hpp"

namespace hudtest {

class HudScreenshotTest : public savetest::SaveTest {
protected:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 540;
    static constexpr engine::Color kBackground{0.3f, 0.5f, 0.3f, 1.0f};

    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{kWidth, kHeight});
    }
    void TearDown() override
    {
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
        SaveManager::ResetForTests();
    }

    // Attaches GL and builds the camera and the canvas; false (the test skips) without a display.
    bool BuildHud()
    {
        if (!engine::test::EnsureUiGlContext()) return false;
        m_Render = &engine::RenderSystem::For(world);
        if (!m_Render->AttachGl()) {
            ADD_FAILURE() << "the renderer did not attach to GL";
            return false;
        }
        m_CameraController = &world.CreateObject("Main Camera").AddComponent<CameraController>();
        if (engine::Camera* cam = m_CameraController->GetCamera()) cam->SetBackgroundColor(kBackground);
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        return true;
    }

    // The frame drawn offscreen, also written to pngName.
    engine::Image Shoot(const std::string& pngName)
    {
        engine::Image shot = m_Render->RenderOffscreen(kWidth, kHeight);
        std::string error;
        EXPECT_TRUE(engine::ImageIo::WritePng(std::filesystem::current_path() / pngName, shot, &error)) << error;
        return shot;
    }

    engine::RenderSystem* m_Render = nullptr;
    CameraController* m_CameraController = nullptr;
    UICanvas* m_Canvas = nullptr;
};

} // namespace hudtest
