// The relic box's level figure, its swap prompt on touch and the nightmare level's numeral on the mode
// flag, drawn through the real renderer: each is a picture of its own, not a patterned square.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "engine/render/Sprite.hpp"
#include "engine/ui/UiImage.hpp"
#include "ui/hud/HudScreenshotTest.hpp"
#include "ui/hud/UIElementPositionning.hpp"

using namespace engine;

namespace {
class HudLevelsScreenshotTest : public hudtest::HudScreenshotTest {};

void ShowWithParents(SceneObject& o)
{
    for (SceneObject* p = &o; p; p = p->Parent()) p->SetActive(true);
}

TEST_F(HudLevelsScreenshotTest, RelicLevelSwapPromptAndNightmareNumeral)
{
    if (!BuildHud()) GTEST_SKIP() << "no display (run under xvfb-run)";
    UICanvas& canvas = *m_Canvas;
    for (UIElementPositionning* p : canvas.GetUIElementPositionings()) {
        if (p) p->Reposition(true);
    }
    canvas.SetRelicLevelImage(3);
    ShowWithParents(canvas.m_RelicLevel->GetObject());
    ShowWithParents(canvas.m_RelicContainer_SwapPrompt_iOS->GetObject());
    SceneObject* seven = canvas.m_ZirovemareSymbol->FindChild("Level 7");
    ASSERT_NE(seven, nullptr);
    ShowWithParents(*seven);
    for (int i = 0; i < 3; ++i) RunFrame(1.0 / 60.0);
    Shoot("hud_levels.png");
    for (UiImage* image : {canvas.m_RelicLevel.Get(), canvas.m_RelicContainer_SwapPrompt_iOS.Get(),
                           seven->GetComponent<UiImage>()}) {
        ASSERT_TRUE(image && image->GetSprite());
        // A drawn picture is clear round its figure; the patterned square fills its whole box.
        const Sprite& sprite = *image->GetSprite();
        ASSERT_TRUE(sprite.texture);
        const Texture& texture = *sprite.texture;
        std::lock_guard<std::mutex> lock(texture.PixelMutex());
        const std::vector<uint8_t>& pixels = texture.Pixels();
        int clear = 0;
        for (int j = 0; j < static_cast<int>(sprite.rect.height); ++j) {
            const int row = texture.Height() - 1 - (static_cast<int>(sprite.rect.y) + j);
            for (int i = 0; i < static_cast<int>(sprite.rect.width); ++i) {
                const size_t at = (static_cast<size_t>(row) * texture.Width() + static_cast<size_t>(sprite.rect.x) + i) * 4 + 3;
                clear += at < pixels.size() && pixels[at] == 0 ? 1 : 0;
            }
        }
        EXPECT_GT(clear, 0) << image->GetObject().Name() << " (" << sprite.name << ")";
    }
}
} // namespace
