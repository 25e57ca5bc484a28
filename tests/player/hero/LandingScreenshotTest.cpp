// A picture of the start-of-stage slam through the real renderer: the hero in its landing pose on
// a tiled floor with the two shock-waves either side of its feet. The PNG is kept next to the test
// binary for a look; the test skips without a display (run under xvfb-run).
#include <gtest/gtest.h>

#include <filesystem>

#include "HeroTestSupport.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiGlSupport.hpp"

namespace {
constexpr int kLandingWidth = 480;
constexpr int kLandingHeight = 270;

class LandingScreenshotTest : public herotest::HeroTest {
protected:
    // Templates outlive the test: the shock-waves go to a list that does too, emptied per test.
    static inline std::vector<engine::Handle<engine::SceneObject>> waves;
    ~LandingScreenshotTest() override { waves.clear(); }
};

TEST_F(LandingScreenshotTest, TheStartSlamLandsWithAShockWaveEitherSide)
{
    if (!engine::test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    engine::RenderSystem& rs = engine::RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    rs.SetTargetSize(kLandingWidth, kLandingHeight);
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{kLandingWidth, kLandingHeight});
    engine::SceneObject& camObj = world.CreateObject("Main Camera");
    camObj.SetPosition(engine::Vec3{0.0f, 24.0f, -10.0f});
    engine::Camera& cam = camObj.AddComponent<engine::Camera>();
    cam.SetOrthographicSize(45.0f);
    cam.SetBackgroundColor(engine::Color::FromBytes(24, 20, 28));
    for (int x = -6; x < 6; ++x) {
        engine::SceneObject& tile = world.CreateObject("floor tile");
        tile.SetPosition(engine::Vec2{x * 16.0f + 8.0f, -8.0f});
        engine::PlaceholderDesc desc;
        desc.width = desc.height = 16;
        tile.AddComponent<engine::SpriteRenderer>(engine::Placeholders::MakeSprite(x % 2 ? "wall a" : "wall b", desc));
    }
    // The shock-wave template is editor data: a low dust strip stands in for it here.
    waves.clear();
    engine::Templates::Register("drop land effect", [](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc desc;
        desc.width = 20;
        desc.height = 8;
        engine::SceneObject& strip = root.CreateChild("strip");
        strip.SetLocalPosition(engine::Vec2{0.0f, 20.0f});
        strip.AddComponent<engine::SpriteRenderer>(engine::Placeholders::MakeSprite("shock wave", desc));
        waves.emplace_back(&root);
    });

    Player& p = MakeHero({0.0f, 40.0f});
    p.m_WillPlayDropLandAnim = true;
    for (int i = 0; i < 40 && p.m_WillPlayDropLandAnim; ++i) StepFixed();
    ASSERT_FALSE(p.m_WillPlayDropLandAnim) << "the hero never landed";
    StepFixed(3);
    EXPECT_EQ(p.GetCurrentAnimation(), "first land");
    ASSERT_EQ(waves.size(), 2u);

    const engine::Image shot = rs.RenderOffscreen(kLandingWidth, kLandingHeight);
    std::string error;
    ASSERT_TRUE(engine::ImageIo::WritePng(std::filesystem::current_path() / "hero_start_slam.png", shot, &error)) << error;
    const auto lit = [&](engine::Vec2 worldPoint) {
        const engine::Vec2 px = cam.WorldToScreenPoint(worldPoint);
        const engine::Color c = shot.PixelAt(static_cast<int>(px.x), kLandingHeight - 1 - static_cast<int>(px.y));
        return c.r + c.g + c.b > 0.35f;
    };
    for (const auto& wave : waves) {
        ASSERT_TRUE(wave.Get());
        EXPECT_TRUE(lit(wave->Position2D() + engine::Vec2{0.0f, 20.0f})) << "a shock-wave is not drawn at " << wave->Position().x;
    }
    EXPECT_TRUE(lit(p.Position() + engine::Vec2{0.0f, 10.0f})) << "the hero is not drawn";
    EXPECT_FALSE(lit({0.0f, 64.0f})) << "the sky is lit";
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}
} // namespace
