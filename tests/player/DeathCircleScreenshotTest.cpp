// The death circle drawn through the real renderer: the hero killed in the dirt hall, the big circle
// closing on it, one world unit to one pixel (a camera at the origin, as the sequence sees it when
// no game camera lives). The PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiGlSupport.hpp"
#include "engine/ui/UiImage.hpp"
#include "hero/HeroDigTestSupport.hpp"
#include "player/DeathCanvasLink.hpp"
#include "player/PlayerDeathSequence.hpp"

using digtest::HeroDigTest;

namespace {

constexpr int kCircleShotWidth = 640;
constexpr int kCircleShotHeight = 360;
constexpr float kIrisSize = 530.0f;

// Draws the big circle with the transparent-circle material on a 530-unit square at the centre.
class IrisDeathCanvas : public RecordedDeathCanvas {
public:
    explicit IrisDeathCanvas(engine::UiImage& image) : m_Image(image)
    {
        m_Image.SetMaterial(engine::Material::Create(engine::Shaders::kIris, "death circle"));
    }
    void SetBigCircle(bool shown, float size, float size2, float centerX, float centerY) override
    {
        RecordedDeathCanvas::SetBigCircle(shown, size, size2, centerX, centerY);
        m_Image.GetObject().SetActive(shown);
        const engine::MaterialPtr m = m_Image.GetMaterial();
        m->SetFloat("_Size", size);
        m->SetFloat("_Size2", size2);
        m->SetFloat("_CenterX", centerX);
        m->SetFloat("_CenterY", centerY);
    }

private:
    engine::UiImage& m_Image;
};

class DeathCircleScreenshotTest : public HeroDigTest {
protected:
    ~DeathCircleScreenshotTest() override
    {
        DeathCanvasLink::Uninstall(m_Canvas.get());
        StageController::Stage = 0;
    }
    std::unique_ptr<IrisDeathCanvas> m_Canvas;
};

TEST_F(DeathCircleScreenshotTest, TheBigCircleClosesOnTheHero)
{
    if (!engine::test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    engine::RenderSystem& rs = engine::RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    Player& p = MakeHero();
    engine::SceneObject& camObj = world.CreateObject("view");
    camObj.SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
    engine::Camera& cam = camObj.AddComponent<engine::Camera>();
    cam.SetOrthographicSize(kCircleShotHeight * 0.5f);
    cam.SetBackgroundColor(engine::Color{0.10f, 0.08f, 0.12f, 1.0f});
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& iris = canvas.CreateChild("death circle");
    engine::RectTransform& rect = engine::RectOf(iris);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    rect.SetSizeDelta({kIrisSize, kIrisSize});
    engine::UiImage& image = iris.AddComponent<engine::UiImage>();
    iris.SetActive(false);
    m_Canvas = std::make_unique<IrisDeathCanvas>(image);
    DeathCanvasLink::Install(m_Canvas.get());

    StageController::Stage = 1;
    StageController::SetHealth(2);
    ASSERT_TRUE(p.GetHurt(nullptr, 2, false, nullptr));
    PlayerDeathSequence& sequence = *p.DeathSequence();
    for (int i = 0; i < 2000 && !(sequence.m_State == PlayerDeathSequence::STATE::BIG_CIRCLE && sequence.m_CircleSize < 90.0f); ++i) {
        RunFrame(0.02);
    }
    ASSERT_EQ(sequence.m_State, PlayerDeathSequence::STATE::BIG_CIRCLE);

    const engine::Image shot = rs.RenderOffscreen(kCircleShotWidth, kCircleShotHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "death_circle.png";
    std::string error;
    ASSERT_TRUE(engine::ImageIo::WritePng(png, shot, &error)) << error;

    // The hero's middle (7 ahead, 8 up) is inside the circle; the room's far corner is black.
    const engine::Vec3 hero = p.GetObject().Position();
    auto px = [&](float wx, float wy) {
        return shot.PixelAt(static_cast<int>(kCircleShotWidth * 0.5f + wx), kCircleShotHeight - 1 - static_cast<int>(kCircleShotHeight * 0.5f + wy));
    };
    const engine::Color inside = px(hero.x + 7.0f, hero.y + 8.0f);
    const engine::Color outside = px(hero.x + 7.0f + 150.0f, hero.y + 8.0f);
    EXPECT_GT(inside.r + inside.g + inside.b, 0.05f);
    EXPECT_LT(outside.r + outside.g + outside.b, 0.01f);
}

} // namespace
