// Text drawn through the real renderer: a Japanese paragraph wrapped in a narrow box, the bold and
// size tags, and glyphs added after the first frame. The PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "UiGlSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/text/FontLibrary.hpp"
#include "engine/text/RichText.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"

// Its own scope: the test programs compile their files a dozen at a time.
namespace text_screenshot_test {

using namespace engine;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr Color kBackground{0.08f, 0.06f, 0.10f, 1.0f};

class TextScreenshotTest : public test::WorldTest {
protected:
    void TearDown() override
    {
        Localization::SetCurrentLanguage("English");
        test::WorldTest::TearDown();
    }
    TextLabel& Label(SceneObject& parent, Rect r, const std::string& text, float size)
    {
        RectTransform& rt = RectOf(parent.CreateChild("label"));
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(r.Min());
        rt.SetSizeDelta({r.width, r.height});
        TextLabel& l = rt.GetObject().AddComponent<TextLabel>();
        l.SetFontSize(size);
        l.SetText(text);
        return l;
    }
    // Pixels in a canvas rectangle (the image's row 0 is its top) that stand out from the background.
    static int InkIn(const Image& img, Rect r)
    {
        int ink = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(kHeight, static_cast<int>(r.y + r.height)); ++y) {
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(kWidth, static_cast<int>(r.x + r.width)); ++x) {
                const Color c = img.PixelAt(x, kHeight - 1 - y);
                if (c.r + c.g + c.b > 1.0f) ++ink;
            }
        }
        return ink;
    }
    static Rect InCanvas(TextLabel& l, const TextCharacterInfo& ch)
    {
        const Rect box = l.GetRect().CanvasRect();
        const Rect local = l.GetRect().LocalRect();
        return {box.x + ch.bottomLeft.x - local.x, box.y + ch.bottomLeft.y - local.y, ch.topRight.x - ch.bottomLeft.x,
                ch.topRight.y - ch.bottomLeft.y};
    }
};

TEST_F(TextScreenshotTest, JapaneseWrapsAndRichTagsDraw)
{
    if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    FontAsset* sans = FontLibrary::Get().Default();
    if (!sans || sans->Name() != "Sans") GTEST_SKIP() << "fonts are not installed (run tools/setup.sh)";
    Localization::SetCurrentLanguage("Japanese");
    RenderSystem& rs = RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());
    world.CreateObject("Main Camera").AddComponent<Camera>().SetBackgroundColor(kBackground);
    SceneObject& canvasObj = world.CreateObject("Canvas");
    canvasObj.AddComponent<Canvas>();

    LogCapture log;
    TextLabel& japanese = Label(canvasObj, {20, 180, 200, 160}, "今日は晴れです。明日も「晴れ」でしょう。地下は暗いので、ランプを持って行きましょう！", 22);
    TextLabel& rich = Label(canvasObj, {240, 220, 230, 120},
                            "Plain <b>Bold</b>\n<size=40>Big</size> <size=50%>small</size>\n<color=#FFD000><b>Gold <size=30>rush</size></b></color>", 22);
    TextLabel& later = Label(canvasObj, {20, 40, 440, 60}, "Dig", 40);

    Image first = rs.RenderOffscreen(kWidth, kHeight);
    ASSERT_EQ(first.width, kWidth);
    const int inkBefore = InkIn(first, later.GetRect().CanvasRect());
    // New glyphs join the atlas page already on the GPU.
    later.SetText("Dig WXYZ kqjw");
    const Image shot = rs.RenderOffscreen(kWidth, kHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "ui_text_wrapping.png";
    std::string error;
    ASSERT_TRUE(ImageIo::WritePng(png, shot, &error)) << error;
    EXPECT_EQ(log.Count("no glyph"), 0);

    // No line opens with a closing mark nor ends with an opening bracket.
    const TextInfo& info = japanese.GetTextInfo();
    ASSERT_GT(info.lineCount, 2);
    const std::u32string closing = U"。、」！", opening = U"「";
    for (const TextLineInfo& line : info.lines) {
        EXPECT_EQ(closing.find(info.text[static_cast<size_t>(line.firstCharacter)]), std::u32string::npos) << line.firstCharacter;
        EXPECT_EQ(opening.find(info.text[static_cast<size_t>(line.lastCharacter)]), std::u32string::npos) << line.lastCharacter;
    }
    EXPECT_GT(InkIn(shot, japanese.GetRect().CanvasRect()), 800);

    // The bold word is darker (more ink per letter) than the plain one; the big word is taller.
    const TextInfo& tags = rich.GetTextInfo();
    ASSERT_EQ(EncodeUtf8(tags.text.substr(0, 10)), "Plain Bold");
    const int plainInk = InkIn(shot, InCanvas(rich, tags.characters[0]));   // "P"
    const int boldInk = InkIn(shot, InCanvas(rich, tags.characters[6]));    // "B"
    EXPECT_GT(boldInk, plainInk);
    EXPECT_GT(tags.characters[11].topRight.y - tags.characters[11].bottomLeft.y,
              1.5f * (tags.characters[0].topRight.y - tags.characters[0].bottomLeft.y));
    EXPECT_GT(InkIn(shot, InCanvas(rich, tags.characters[11])), plainInk * 2);

    EXPECT_GT(InkIn(shot, later.GetRect().CanvasRect()), inkBefore * 3);
    std::printf("Text test picture written to %s\n", png.string().c_str());
}

} // namespace

} // namespace text_screenshot_test
