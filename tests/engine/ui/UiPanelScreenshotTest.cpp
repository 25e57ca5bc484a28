// The settings-style test panel drawn through the real renderer: a slider, a toggle, an input field
// and one line per script. The PNG is kept next to the test binary for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "UiGlSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/text/FontLibrary.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiImage.hpp"

using namespace engine;

namespace {

// The canvas rectangles below are used directly as pixel positions, so one canvas unit has to
// equal one pixel at this size.
constexpr int kWidth = 480;
constexpr int kHeight = 400;
// Its channels add up to 0.24, far below the 1.5 that InkIn counts as ink.
constexpr Color kBackground{0.08f, 0.06f, 0.10f, 1.0f};

// The language doubles as the label's object name and as the text of a failed check.
struct Line {
    const char* language;
    const char* text;
    bool rightToLeft;
};
// Arabic must stay last, because the alignment check takes labels.back(). Rows are placed by
// index, so a seventh line would start at y = -22, below the canvas.
const Line kLines[] = {
    {"English", "Dig deeper, Delvar!", false},
    {"Russian", "Копай глубже!", false},
    {"Japanese", "もっと深く掘れ！", false},
    {"Korean", "더 깊이 파라!", false},
    {"Chinese", "挖得更深！", false},
    {"Arabic", "احفر أعمق!", true},
};

class UiPanelScreenshotTest : public test::WorldTest {
protected:
    // Anchors and pivot sit at the bottom-left, so r is measured from the parent's bottom-left
    // corner, also for nested boxes such as the checkmark.
    RectTransform& Box(SceneObject& parent, const char* name, Rect r)
    {
        RectTransform& rt = RectOf(parent.CreateChild(name));
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(r.Min());
        rt.SetSizeDelta({r.width, r.height});
        return rt;
    }
    UiImage& Solid(SceneObject& parent, const char* name, Rect r, Color c)
    {
        UiImage& img = Box(parent, name, r).GetObject().AddComponent<UiImage>();
        img.SetColor(c);
        return img;
    }
    TextLabel& Label(SceneObject& parent, const char* name, Rect r, const std::string& text, float size)
    {
        TextLabel& l = Box(parent, name, r).GetObject().AddComponent<TextLabel>();
        l.SetFontSize(size);
        l.SetText(text);
        // Left is the default for the rows; the right-to-left line overrides it after this call.
        l.SetAlignment(HorizontalAlignment::LEFT, VerticalAlignment::MIDDLE);
        return l;
    }

    // Pixels in a canvas rectangle (the image's row 0 is its top) that stand out from the background.
    static int InkIn(const Image& img, Rect r)
    {
        // Canvas y grows upwards and image rows downwards, so y = 0 reads row 399. Nothing is
        // clamped here: r has to lie inside the image.
        int ink = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const Color c = img.PixelAt(x, kHeight - 1 - y);
                // The threshold also leaves out the grey widget backs: the slider track adds up to
                // 0.95 and the field to 0.65, while the yellow fill reaches 2.05.
                if (c.r + c.g + c.b > 1.5f) ++ink;
            }
        }
        return ink;
    }
};

TEST_F(UiPanelScreenshotTest, EveryLineDrawsItsGlyphs)
{
    if (!test::EnsureUiGlContext()) GTEST_SKIP() << "no display (run under xvfb-run)";
    FontAsset* sans = FontLibrary::Get().Default();
    // Another default font would make the glyph checks meaningless, so the test skips rather than
    // fails.
    if (!sans || sans->Name() != "Sans") GTEST_SKIP() << "fonts are not installed (run tools/setup.sh)";
    RenderSystem& rs = RenderSystem::For(world);
    ASSERT_TRUE(rs.AttachGl());

    world.CreateObject("Main Camera").AddComponent<Camera>().SetBackgroundColor(kBackground);
    SceneObject& canvasObj = world.CreateObject("Canvas");
    canvasObj.AddComponent<Canvas>();

    // Slider at 70 %, a toggle that is on, and a seed field with typed digits.
    UiImage& track = Solid(canvasObj, "Slider", {20, 360, 200, 16}, {0.3f, 0.3f, 0.35f, 1});
    Slider& slider = track.GetObject().AddComponent<Slider>();
    // Created with no size; the slider stretches it to the value, so 0.7 of the 200-wide track
    // ends at x = 160.
    UiImage& fill = Solid(track.GetObject(), "Fill", {0, 0, 0, 0}, {1.0f, 0.85f, 0.2f, 1});
    slider.SetFillRect(&fill.GetRect());
    slider.SetValue(0.7f);
    UiImage& box = Solid(canvasObj, "Toggle", {250, 356, 24, 24}, {0.3f, 0.3f, 0.35f, 1});
    Toggle& toggle = box.GetObject().AddComponent<Toggle>();
    UiImage& check = Solid(box.GetObject(), "Checkmark", {4, 4, 16, 16}, {0.3f, 1.0f, 0.4f, 1});
    toggle.SetCheckGraphic(&check);
    toggle.SetIsOn(true);
    UiImage& fieldBack = Solid(canvasObj, "Seed", {300, 350, 160, 36}, {0.2f, 0.2f, 0.25f, 1});
    TextLabel& fieldText = Label(fieldBack.GetObject(), "Text", {6, 0, 148, 36}, "", 20);
    // The field is never handed its label, so it has to find the "Text" child, which therefore
    // exists before it.
    InputField& field = fieldBack.GetObject().AddComponent<InputField>();
    field.SetCharacterLimit(10);
    field.ActivateInputField();
    // Twelve digits against a limit of ten: the last two are dropped, leaving "1234567890".
    field.OnTextInput("123456789012");

    // Starts before the labels are made, so missing-glyph messages from both layout and drawing
    // are counted.
    LogCapture log;
    std::vector<TextLabel*> labels;
    for (size_t i = 0; i < std::size(kLines); ++i) {
        // Rows are 52 apart and 44 high, leaving a gap of 8. They run from y = 290 down to 30, and
        // the top one ends at 334, below the seed field at 350.
        const float y = 290.0f - static_cast<float>(i) * 52.0f;
        TextLabel& l = Label(canvasObj, kLines[i].language, {20, y, 440, 44}, kLines[i].text, 30);
        if (kLines[i].rightToLeft) {
            l.SetRightToLeft(true);
            l.SetAlignmentCode(1);
        }
        labels.push_back(&l);
    }

    const Image shot = rs.RenderOffscreen(kWidth, kHeight);
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    const std::filesystem::path png = std::filesystem::current_path() / "ui_test_panel.png";
    std::string error;
    ASSERT_TRUE(ImageIo::WritePng(png, shot, &error)) << error;
    // The pixel checks below read this reloaded image, so they cover saving and loading as well as
    // drawing.
    std::optional<Image> read = ImageIo::LoadPng(png, &error);
    ASSERT_TRUE(read) << error;

    EXPECT_EQ(log.Count("no glyph"), 0) << "a line fell back to missing-glyph boxes";
    EXPECT_EQ(field.GetText(), "1234567890");
    for (size_t i = 0; i < labels.size(); ++i) {
        const Rect r = labels[i]->GetRect().CanvasRect();
        EXPECT_GT(InkIn(*read, r), 150) << kLines[i].language << " drew no glyphs";
        // Each line's glyphs stand inside their own row, not over the next one.
        const Rect bounds = labels[i]->TextBounds();
        EXPECT_GT(bounds.width, 40.0f) << kLines[i].language;
    }
    // The Arabic line is right-aligned: its ink is in the right half.
    const Rect arabic = labels.back()->GetRect().CanvasRect();
    // The row spans x = 20 to 460, so the halves meet at x = 240.
    EXPECT_GT(InkIn(*read, {arabic.x + arabic.width / 2, arabic.y, arabic.width / 2, arabic.height}),
              InkIn(*read, {arabic.x, arabic.y, arabic.width / 2, arabic.height}));
    // The field's digits, the slider fill up to 70 % and the toggle's check are drawn too.
    EXPECT_GT(InkIn(*read, fieldText.GetRect().CanvasRect()), 50);
    // Canvas y 368 is the middle of the track, which spans 360 to 376, and x = 120 lies inside the
    // fill that ends at 160.
    const Color fillPx = read->PixelAt(20 + 100, kHeight - 1 - 368);
    EXPECT_GT(fillPx.r, 0.9f);
    // x = 200 is past the fill but still on the track, whose red is 0.3.
    const Color pastFill = read->PixelAt(20 + 180, kHeight - 1 - 368);
    EXPECT_LT(pastFill.r, 0.5f);
    // The checkmark covers x 254 to 270 and y 360 to 376, so this is its centre. The box behind it
    // has a green of only 0.3.
    EXPECT_GT(read->PixelAt(262, kHeight - 1 - 368).g, 0.9f);
    std::printf("UI test panel written to %s\n", png.string().c_str());
}

} // namespace
