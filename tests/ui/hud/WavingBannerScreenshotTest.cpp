// The stage-name banner with a waving name, drawn through the real renderer: the name's letters and
// their shadows wave together.
#include <gtest/gtest.h>

#include "ui/hud/HudScreenshotTest.hpp"

#include "engine/ui/TextLabel.hpp"
#include "foundation/text/TextEffects.hpp"
#include "ui/hud/StageName.hpp"

using namespace engine;

namespace {
class WavingBannerScreenshotTest : public hudtest::HudScreenshotTest {};

TEST_F(WavingBannerScreenshotTest, NameAndShadowsWave)
{
    if (!BuildHud()) GTEST_SKIP() << "no display (run under xvfb-run)";
    StageName& banner = *m_Canvas->m_StageName;
    banner.m_WillHideAutomatically = false;
    banner.DisplayName("<w>The Mushroom Caves</w>", false, false);
    for (int i = 0; i < 90; ++i) RunFrame(1.0 / 60.0);
    for (TextLabel* t : {banner.m_TxtObj.Get(), banner.m_TxtShadow1.Get(), banner.m_TxtShadow2.Get()}) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetText(), "The Mushroom Caves");
        const TextEffects* effects = t->GetObject().GetComponent<TextEffects>();
        ASSERT_NE(effects, nullptr);
        EXPECT_TRUE(effects->effectsActive);
        EXPECT_EQ(effects->waveRanges, (std::vector<TextEffects::Range>{{0, 18}}));
    }
    // Waving: neighbouring letters stand at different heights.
    const TextInfo& info = banner.m_TxtObj->MutableTextInfo();
    const auto y = [&](int i) {
        const TextCharacterInfo& c = info.characters[static_cast<size_t>(i)];
        return info.subMeshes[static_cast<size_t>(c.subMeshIndex)].vertices[static_cast<size_t>(c.vertexIndex)].position.y;
    };
    EXPECT_NE(y(4) - y(5), 0.0f);   // "M" and "u"
    Shoot("stage_banner_wave.png");
}
} // namespace
