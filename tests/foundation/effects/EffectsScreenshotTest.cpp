// A picture of the gloop ribbons and a light beam full of motes through the real renderer, kept
// next to the test binary for a look; skipped without a display (run under xvfb-run).
#include <filesystem>

#include "camera/CameraFakes.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/GlTestSupport.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/EffectTemplates.hpp"
#include "foundation/effects/scenery/GloopString.hpp"
#include "foundation/effects/scenery/GrateWithLightBeam.hpp"
#include "foundation/effects/particles/LightBeamDustParticle.hpp"
#include "foundation/effects/sprites/Shape.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr int kEffectsShotWidth = 480;
constexpr int kEffectsShotHeight = 270;

class EffectsScreenshotTest : public camera_test::CameraFixture {
protected:
    void SetUp() override
    {
        // Skipping inside SetUp also keeps the test body from running, so nothing below needs a
        // context check.
        if (!engine::test::EnsureGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_TRUE(engine::RenderSystem::For(world).AttachGl());
        engine::RenderSystem::For(world).SetTargetSize(kEffectsShotWidth, kEffectsShotHeight);
        // The same size as the offscreen picture, so that WorldToScreenPoint yields coordinates
        // that can be used as pixels of the shot.
        engine::Camera::SetTargetScreenSizeOverride(Vec2{kEffectsShotWidth, kEffectsShotHeight});
        engine::SortingLayers::Define({"Background", "Default", "Effects"});
        cam = &MakeCamera();
        cam->GetCamera()->SetBackgroundColor({0.08f, 0.07f, 0.12f, 1});
        cam->SetCameraOnManualTarget({0, 0, 0}, true);
        cam->m_FloatPosition = {0, 0, -10};
        EffectTemplates::RegisterAll();
        // The links are built as bare objects with nothing to draw, so the green found along them
        // later must come from the ribbons.
        engine::Templates::Register("t gloop link", [](engine::SceneObject&, const engine::Value&) {});
    }
    engine::Color PixelAtWorld(const engine::Image& shot, Vec2 world) const
    {
        const Vec2 p = cam->GetCamera()->WorldToScreenPoint(world);
        // Screen y grows upwards while image rows count from the top, hence the flip: y = 0 reads
        // row 269 and y = 269 reads row 0.
        return shot.PixelAt(static_cast<int>(p.x), kEffectsShotHeight - 1 - static_cast<int>(p.y));
    }
    CameraController* cam = nullptr;
};

TEST_F(EffectsScreenshotTest, TheGloopRibbonAndALightBeamWithMotes)
{
    for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60);
    // Everything below is placed and sampled relative to this point, so the picture does not
    // depend on where exactly the camera came to rest.
    const Vec3 c = cam->GetObject().Position();

    engine::SceneObject* grate = engine::Templates::TryInstantiate(GrateWithLightBeam::kTemplateName, c + Vec3{70, 110, 0});
    ASSERT_NE(grate, nullptr);
    GrateWithLightBeam& beam = *grate->GetComponent<GrateWithLightBeam>();
    beam.ActivateLightBeam();

    engine::SceneObject& holder = world.CreateObject("holder");
    engine::SceneObject& end = world.CreateObject("gloop end");
    end.SetPosition(c + Vec3{-70, 0, 0});
    GloopString& gloop = holder.CreateChild("gloop").AddComponent<GloopString>();
    gloop.m_Link_prefabs = {"t gloop link"};
    gloop.m_Length = 8;
    // Each entry points at the string's own shape field, so the loop can fill in both. The outline
    // is 9 wide at order 0 and the main ribbon 7 wide at order 1, which leaves a dark rim of 1 on
    // either side.
    const struct {
        Shape** shape;
        float width;
        engine::Color color;
        int order;
    } kRibbons[] = {{&gloop.m_OutlineShape, 9.0f, {0.1f, 0.3f, 0.05f, 1}, 0}, {&gloop.m_MainShape, 7.0f, {0.5f, 0.95f, 0.3f, 1}, 1}};
    for (const auto& r : kRibbons) {
        *r.shape = &gloop.GetObject().CreateChild("ribbon").AddComponent<Shape>();
        (*r.shape)->m_GloopString = &gloop;
        (*r.shape)->m_Width = r.width;
    }
    // Runs after the shapes are attached. Their filters are checked and coloured only after this
    // call.
    gloop.Init(c + Vec3{-110, 20, 0}, &end);
    for (const auto& r : kRibbons) {
        ASSERT_NE((*r.shape)->filter, nullptr);
        (*r.shape)->filter->SetColor(r.color);
        (*r.shape)->filter->SetSortingLayerName("Effects");
        (*r.shape)->filter->SetSortingOrder(r.order);
    }
    // 90 frames of 0.02 s make 1.8 s, enough for the beam to reach its full number of motes and
    // for the string to settle.
    for (int i = 0; i < 90; ++i) RunFrame(0.02);
    ASSERT_EQ(beam.m_TotalDust, GrateWithLightBeam::kMaxDust);
    ASSERT_FALSE(gloop.sections_go.empty()) << "the string held";

    const engine::Image shot = engine::RenderSystem::For(world).RenderOffscreen(kEffectsShotWidth, kEffectsShotHeight);
    ASSERT_EQ(shot.width, kEffectsShotWidth);
    std::string error;
    ASSERT_TRUE(engine::ImageIo::WritePng(std::filesystem::current_path() / "effects_gloop_and_light_beam.png", shot, &error)) << error;

    const engine::Color background = PixelAtWorld(shot, c.XY() + Vec2{-200, 100});
    const engine::Color inBeam = PixelAtWorld(shot, c.XY() + Vec2{40, 40});
    // Compared with another pixel of the same shot rather than a fixed colour. Where the plain
    // background shows, its channels add up to 0.27, so the beam has to exceed about 0.37.
    EXPECT_GT(inBeam.r + inBeam.g + inBeam.b, background.r + background.g + background.b + 0.1f) << "the beam shows";
    const Vec2 midLink = gloop.sections_go[3]->Position2D();
    const engine::Color onRibbon = PixelAtWorld(shot, midLink);
    // Either ribbon passes: green leads red by 0.45 in the main colour and by 0.2 in the outline.
    // The background fails, as its red is slightly higher than its green.
    EXPECT_GT(onRibbon.g, onRibbon.r + 0.1f) << "the ribbon is drawn along the links";
    int lit = 0;
    for (engine::SceneObject* root : world.ActiveScene().RootObjects()) {
        const LightBeamDustParticle* mote = root->GetComponent<LightBeamDustParticle>();
        // Motes are roots of the scene, mixed with unrelated objects, so the null check comes
        // before the opacity is read. The bool adds 0 or 1.
        lit += mote && mote->opacity > 0.0f;
    }
    EXPECT_GT(lit, 10) << "motes glow in the beam";
}
} // namespace
