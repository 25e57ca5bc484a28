// The screen filter: its alpha stays within [0, 0.2], 0.2 with the hero at her head and 0.05 from
// 320 above; it fades out in 20 steps once she is beaten or gone; flames come about once in 4 steps
// per level at the head and once in 9 far above; a flame rises at most about 63 degrees off vertical.
#include <gtest/gtest.h>

#include <cmath>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/ally/AllyCharacterLink.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "bosses/enchantress/vines/EnchantressFilter.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/CatalogueFixture.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "engine/core/Files.hpp"

namespace {

// The rows fit a straight line between two held ends: 0.2 at distance 0 and 0.05 at 320. At 160,
// halfway, the tint is 0.2 - 0.15 x 0.5 = 0.125. The rows at -50 and 5000 check that the ends
// hold, so a hero above her head or far away never pushes the alpha out of its range.
TEST(EnchantressFilterRules, TheTintGrowsAsTheHeroNearsHerHead)
{
    struct Case {
        float dist;
        float alpha;
    };
    const Case cases[] = {{-50.0f, 0.2f}, {0.0f, 0.2f}, {160.0f, 0.125f}, {320.0f, 0.05f}, {5000.0f, 0.05f}};
    for (const Case& c : cases) EXPECT_NEAR(EnchantressFilter::WantedAlpha(c.dist), c.alpha, 1e-6f) << c.dist;
}

TEST(EnchantressFilterRules, FlamesComeMoreOftenNearHerHead)
{
    struct Case {
        float proportion;
        int n;
    };
    // The rows fit 9 - 5 x proportion with the fraction dropped: 0.19 gives 8.05 and so 8, and 0.5
    // gives 6.5 and so 6. The rows at -1 and 3 check the clamp, without which a large proportion
    // would bring the denominator to zero or below.
    const Case cases[] = {{-1.0f, 9}, {0.0f, 9}, {0.19f, 8}, {0.5f, 6}, {1.0f, 4}, {3.0f, 4}};
    for (const Case& c : cases) EXPECT_EQ(EnchantressFilter::FlameChanceDenominator(c.proportion), c.n) << c.proportion;
}

class EnchantressFilterTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        Enchantress::RegisterTemplate();
        BossRavadaVuzazi::RegisterTemplate();
        CameraController::RegisterTemplate();
        engine::SceneObject& cam = engine::Templates::Instantiate(CameraController::kTemplateName, {264.0f, -200.0f, 0.0f});
        camera = cam.GetComponent<CameraController>();
        // A frame of no length lets the new camera run its first frame before a test reads its
        // filter, without any game time passing.
        RunFrame(0.0);
    }
    // The pointer is static and outlives the test's world, so it is cleared here; otherwise the
    // next test could start with an address from a world already gone.
    void TearDown() override { AllyCharacterLink::vinesY = nullptr; }

    CameraController* camera = nullptr;
};

TEST_F(EnchantressFilterTest, SwitchedOnClearItFollowsHerAndFadesOutOnceSheIsBeaten)
{
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->m_EnchantressFilter);
    engine::SceneObject& overlay = camera->m_EnchantressFilter->GetObject();
    // The overlay exists from the start but sleeps. SwitchOn wakes it at alpha 0, so nothing jumps
    // on the screen at that moment.
    EXPECT_FALSE(overlay.ActiveSelf());
    engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
    RunFrame(0.02);
    Enchantress* body = o.GetComponent<Enchantress>();
    ASSERT_NE(body, nullptr);
    EnchantressFilter* filter = EnchantressFilter::SwitchOn(*camera);
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(overlay.ActiveSelf());
    EXPECT_EQ(EnchantressFilter::SwitchOn(*camera), filter) << "one filter, however often it is switched on";
    EXPECT_FLOAT_EQ(filter->Alpha(), 0.0f);
    const float red = camera->m_EnchantressFilter->GetColor().r;
    float last = 0.0f;
    for (int i = 0; i < 600; ++i) {
        StepFixed(1);
        EXPECT_GE(filter->Alpha(), 0.0f);
        EXPECT_LE(filter->Alpha(), 0.2f + 1e-6f);
        // The alpha may stand still but not fall while she lives; the small tolerance only allows
        // for float rounding.
        EXPECT_GE(filter->Alpha(), last - 1e-6f) << "eases up toward the head's tint";
        last = filter->Alpha();
    }
    // No hero in this room: the tint takes the head's own height.
    EXPECT_NEAR(filter->Alpha(), 0.2f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->m_EnchantressFilter->GetColor().r, red) << "only the alpha changes";
    // The health is set directly, with no hit dealt, so the filter has to notice the defeat from
    // her state during its own steps.
    body->m_Enemy->m_Health = 0.0f;
    StepFixed(3);
    // Three steps take off 0.15, which is 0.05 a step, and leave 0.05 of the 0.2.
    EXPECT_NEAR(filter->Alpha(), 0.2f - 0.15f, 1e-3f);
    StepFixed(17);
    EXPECT_FLOAT_EQ(filter->Alpha(), 0.0f) << "gone within 20 steps";
    // Further steps at zero show that the fade stops there and does not carry on into negative
    // alpha.
    StepFixed(5);
    EXPECT_FLOAT_EQ(filter->Alpha(), 0.0f);
}

// With the crystal core's shipped pool the flames are pooled.
class EnchantressFlameTest : public catalogue_test::CatalogueFixture {
protected:
    void SetUp() override
    {
        PlaceholderEffects::RegisterMissing();
        ObjectPool::RegisterTemplate();
        // The theme is chosen before the catalogue is initialised, so that the pool is built for
        // the stage whose bundles are added below.
        StageLink::Theme() = ThemeId::CHRYSTAL_CORE;
        const auto dir = engine::Paths::DataPath() / "catalogues";
        loader.AddAsset(catalogue_test::ASSET_ID::BUNDLE_SHARED, dir / "bundle_shared.json");
        loader.AddAsset(catalogue_test::ASSET_ID::BUNDLE_CRYSTAL_CORE, dir / "bundle_chrystal_core.json");
        InitialiseAssetCatalogue();
        ASSERT_NE(ObjectPool::GetSharedInstance(), nullptr);
    }
};

TEST_F(EnchantressFlameTest, AFlameRisesAtMostAboutSixtyThreeDegreesOffVertical)
{
    // One flame proves little about a direction that varies, so the limits are checked over 200 of
    // them.
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject* flame = EnchantressFilter::SpawnParticle({10.0f, 20.0f, 0.0f});
        ASSERT_NE(flame, nullptr);
        EXPECT_FLOAT_EQ(flame->Position().x, 10.0f);
        EXPECT_FLOAT_EQ(flame->Position().y, 20.0f);
        const engine::Rigidbody* body = flame->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        const engine::Vec2 v = body->Velocity();
        // The speed is 30 whatever the direction, so only the angle differs between flames.
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 30.0f, 1e-3f);
        EXPECT_GT(v.y, 0.0f);
        // With x given first, atan2 measures the angle from the vertical instead of from the
        // horizontal. The limit, atan2(40, 20), is about 63.4 degrees: the sideways speed is at
        // most twice the upward one.
        EXPECT_LE(std::atan2(std::fabs(v.x), v.y), std::atan2(40.0f, 20.0f) + 1e-4f);
    }
}

} // namespace
