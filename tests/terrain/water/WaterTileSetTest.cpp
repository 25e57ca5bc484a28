// The electrified water material: its palette from the tile set's data (or the built-in one), and
// what its two frames draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../SpriteColoursSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GlTestSupport.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/water/WaterTileSet.hpp"

namespace {

using spritecolours::ColoursOf;
using spritecolours::Rgb;
using spritecolours::ToRgb;

// Collects the first _ColorArraySize entries of one of the material's colour arrays; entries past
// that size are not read. The result is a set, so order and repeats are lost: two equal palettes
// hold the same colours, though perhaps in other slots. Where the slot matters, the tests read the
// array itself.
std::set<Rgb> Palette(const engine::Material& m, std::string_view array)
{
    std::set<Rgb> out;
    const engine::ColorArray a = m.GetColorArray(array);
    for (int i = 0; i < m.GetInt("_ColorArraySize"); ++i) out.insert(ToRgb(a[static_cast<size_t>(i)]));
    return out;
}

class WaterTileSetTest : public engine::test::WorldTest {
protected:
    // Runs after each test, even one that an ASSERT left early, because googletest builds a fresh
    // fixture for every test. The body runs before the base fixture is torn down.
    ~WaterTileSetTest() override { WaterTileSet::Clear(); }
};

} // namespace

// The electrified look only shows where the palette names the colours the pictures are drawn in.
TEST_F(WaterTileSetTest, TheElectrifiedPaletteCoversEveryColourOfTheTilePictures)
{
    // Both sets go through the same checks, each against its own palette. A new colour in either
    // set's pictures therefore needs an entry in that set's palette too.
    const WaterTileSet* sets[] = {&WaterTileSet::Placeholder(), &WaterTileSet::ForTheme(ThemeId::WATER)};
    for (const WaterTileSet* set : sets) {
        SCOPED_TRACE(set->m_Name);
        const engine::Material& m = *set->m_Electrified;
        EXPECT_EQ(m.ShaderName(), engine::Shaders::kRecolourFrames);
        // The first array holds the colours to look for; the second and third hold what
        // electrified frames 1 and 2 put in their place.
        const std::set<Rgb> from = Palette(m, "_ColorArray1");
        for (const WaterTileSet::Sequence* seq : {&set->m_AnimRight, &set->m_AnimDown, &set->m_AnimFront, &set->m_BubbleStart,
                                                  &set->m_AnimBackHorizontal, &set->m_AnimDownToRightAndLeft}) {
            for (const engine::SpritePtr& frame : *seq) {
                // EXPECT rather than ASSERT, so one run lists every colour the palette lacks, with
                // the picture that draws it.
                for (const Rgb& c : ColoursOf(*frame)) {
                    EXPECT_TRUE(from.count(c)) << frame->name << " draws (" << std::get<0>(c) << "," << std::get<1>(c) << ","
                                               << std::get<2>(c) << "), which stays blue when electrified";
                }
            }
        }
        // Each frame turns every water colour into something else, and the frames differ.
        const engine::ColorArray src = m.GetColorArray("_ColorArray1");
        // The arrays are read whole here, not through Palette, because slot i ties them together:
        // the colour in slot i of the first becomes slot i of the second or third. A set would
        // lose that pairing.
        const engine::ColorArray f1 = m.GetColorArray("_ColorArray2");
        const engine::ColorArray f2 = m.GetColorArray("_ColorArray3");
        for (int i = 0; i < m.GetInt("_ColorArraySize"); ++i) {
            const size_t k = static_cast<size_t>(i);
            // Rgb has three channels, so a replacement that differs from its source in alpha alone
            // would fail here.
            EXPECT_NE(ToRgb(f1[k]), ToRgb(src[k]));
            EXPECT_NE(ToRgb(f2[k]), ToRgb(src[k]));
            EXPECT_NE(ToRgb(f1[k]), ToRgb(f2[k]));
        }
    }
}

TEST_F(WaterTileSetTest, SetElectrifiedFrameSelectsThePalette)
{
    const WaterTileSet& set = WaterTileSet::Placeholder();
    // Two different values are set in turn, so whichever frame the material starts on, at least
    // one call has to change it. The set is const, yet the call writes to the material it points
    // to, and every holder of that material sees the new frame.
    for (int frame : {2, 1}) {
        set.SetElectrifiedFrame(frame);
        EXPECT_EQ(set.m_Electrified->GetInt(WaterTileSet::kMaterialIntSubstitution), frame);
    }
}

TEST_F(WaterTileSetTest, ABrokenElectrifiedPaletteIsLoggedOnceAndUsesTheBuiltInColours)
{
    struct Case {
        const char* what;
        const char* json;
        const char* logged;
    };
    // Each row breaks at a different point: no palette at all, a palette without its colour list,
    // one unreadable entry among lists of equal length, and readable lists of 2, 1 and 1 entries.
    const Case cases[] = {
        {"no palette", R"({"m_WaterTile": "water tile"})", "\"m_Electrified\" is missing"},
        {"old layout", R"({"m_Electrified": {"spark": [1, 1, 0, 1]}})", "\"colours\" is missing"},
        {"not hex", R"({"m_Electrified": {"colours": ["#408CF2"], "frame1": ["yellow"], "frame2": ["#FFFFFF"]}})",
         "\"frame1\" holds an entry"},
        {"lengths", R"({"m_Electrified": {"colours": ["#408CF2", "#3677F2"], "frame1": ["#FFFF00"], "frame2": ["#FFFFFF"]}})",
         "differ in length"},
    };
    const engine::Material& builtIn = *WaterTileSet::Placeholder().m_Electrified;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        const std::optional<engine::Value> v = engine::Value::Parse(c.json);
        // The text itself is well-formed JSON in every row, so what gets logged comes from reading
        // the palette and not from the parser.
        ASSERT_TRUE(v.has_value());
        const std::string name = std::string("broken water ") + c.what;
        // The same data is loaded twice under one name, and the counts are taken after both loads.
        // A message written per load would count 2. The name differs from row to row, so no row is
        // silenced by an earlier one.
        auto set = WaterTileSet::FromJson(*v, name);
        auto again = WaterTileSet::FromJson(*v, name);
        EXPECT_EQ(log.Count(c.logged), 1);
        EXPECT_EQ(log.Count(name), 1) << "one line naming the set";
        // All three arrays must match the built-in ones, so a row with good "colours" and a bad
        // "frame1" falls back as a whole and keeps none of its readable parts.
        for (const char* array : {"_ColorArray1", "_ColorArray2", "_ColorArray3"})
            EXPECT_EQ(Palette(*set->m_Electrified, array), Palette(builtIn, array)) << array;
    }
}

TEST_F(WaterTileSetTest, APaletteFromDataIsUsedAsWritten)
{
    // The two source colours use different prefixes, "#" and "0x", and both must be read as hex.
    const std::optional<engine::Value> v = engine::Value::Parse(
        R"({"m_Electrified": {"colours": ["#102030", "0x405060"], "frame1": ["#FFFF00", "#FFEE00"], "frame2": ["#FFFFFF", "#EEEEEE"]}})");
    ASSERT_TRUE(v.has_value());
    engine::LogCapture log;
    auto set = WaterTileSet::FromJson(*v, "authored water");
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    const engine::Material& m = *set->m_Electrified;
    EXPECT_EQ(m.GetInt("_ColorArraySize"), 2);
    // "#102030" gives red 0x10, green 0x20 and blue 0x30; "0x405060" splits the same way.
    EXPECT_EQ(Palette(m, "_ColorArray1"), (std::set<Rgb>{{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}}));
    // Read by index because order counts: the second entry of "frame2" must land in slot 1, beside
    // 0x405060 in the first array.
    EXPECT_EQ(ToRgb(m.GetColorArray("_ColorArray3")[1]), (Rgb{0xEE, 0xEE, 0xEE}));
}

// Drawn through OpenGL (skipped without a display): both frames change the water's pixels, each
// its own way.
TEST_F(WaterTileSetTest, BothElectrifiedFramesDrawDifferentlyFromNormalWater)
{
    if (!engine::test::EnsureGlContext()) GTEST_SKIP() << "no display with OpenGL 3.3";
    engine::RenderSystem& renderer = engine::RenderSystem::For(world);
    ASSERT_TRUE(renderer.AttachGl());
    engine::SceneObject& camObj = world.CreateObject("Main Camera");
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.SetOrthographicSize(8);   // a 16-unit view on a 64-pixel target: 4 pixels a unit
    const WaterTileSet& set = WaterTileSet::ForTheme(ThemeId::WATER);
    engine::SceneObject& tile = world.CreateObject("water tile");
    auto& sr = tile.AddComponent<engine::SpriteRenderer>(set.m_AnimRight.front());
    tile.SetPosition(engine::Vec2{-4, 4});   // the 8-unit picture hangs from its top-left corner
    // Draws the tile with the given material and samples it. The picture covers pixels 16 to 47
    // each way, and the samples run 20, 23 and so on to 41: 8 each way, 64 in all, clear of the
    // picture's edges.
    auto shot = [&](const engine::MaterialPtr& m) {
        sr.SetSharedMaterial(m);
        const engine::Image img = renderer.RenderOffscreen(64, 64);
        std::vector<Rgb> px;
        for (int y = 20; y < 44; y += 3)
            for (int x = 20; x < 44; x += 3) px.push_back(ToRgb(img.PixelAt(x, y)));
        return px;
    };
    const std::vector<Rgb> normal = shot(set.m_Normal);
    // Both electrified shots use the same material, so the frame must be chosen before each one.
    // The earlier shot is unaffected, since its pixels were already copied out.
    set.SetElectrifiedFrame(1);
    const std::vector<Rgb> frame1 = shot(set.m_Electrified);
    set.SetElectrifiedFrame(2);
    const std::vector<Rgb> frame2 = shot(set.m_Electrified);
    renderer.DetachGl();
    for (size_t i = 0; i < normal.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(frame1[i], normal[i]);
        EXPECT_NE(frame2[i], normal[i]);
        EXPECT_NE(frame1[i], frame2[i]);
        // Sparks are bright: red rises well above the water's.
        EXPECT_GT(std::get<0>(frame1[i]), std::get<0>(normal[i]) + 60);
    }
}

// The cells are drawn streams in several of the set's colours: not the patterned square, whose edge
// is one colour all round.
TEST_F(WaterTileSetTest, TheCellsAreDrawnInSeveralOfTheSetsColours)
{
    const WaterTileSet& set = WaterTileSet::ForTheme(ThemeId::WATER);
    WaterTileSet::Sequence cells = {set.m_Start};
    for (const WaterTileSet::Sequence* seq :
         {&set.m_BubbleStart, &set.m_AnimRight, &set.m_AnimDown, &set.m_AnimRightToDown, &set.m_AnimDownToRight,
          &set.m_AnimDownToRightAndLeft, &set.m_AnimFront, &set.m_AnimBackHorizontal, &set.m_AnimBackVertical})
        cells.insert(cells.end(), seq->begin(), seq->end());
    // The first array serves as the list of the set's water colours.
    const std::set<Rgb> palette = Palette(*set.m_Electrified, "_ColorArray1");
    for (const engine::SpritePtr& cell : cells) {
        ASSERT_TRUE(cell);
        SCOPED_TRACE(cell->name);
        const std::set<Rgb> used = ColoursOf(*cell);
        int fromPalette = 0;
        // Each colour in use adds 0 or 1, so the sum counts distinct palette colours. Colours from
        // outside the palette neither help nor fail the cell.
        for (const Rgb& c : used) fromPalette += static_cast<int>(palette.count(c));
        EXPECT_GE(fromPalette, 3) << "a body, its streaks and a surface or depth";
        // The edge pixels, read from the texture (rows run top down in memory).
        const engine::Texture& t = *cell->texture;
        const int w = static_cast<int>(cell->rect.width), h = static_cast<int>(cell->rect.height);
        std::set<Rgb> edge;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Skips the inside and keeps the border; an 8 by 8 cell leaves 64 - 36 = 28
                // pixels.
                if (x != 0 && y != 0 && x != w - 1 && y != h - 1) continue;
                const int tx = static_cast<int>(cell->rect.x) + x;
                // The rect counts rows from the bottom and the memory from the top, so the row is
                // flipped: in a texture 8 high, row 0 of a rect at y 0 is memory row 7.
                const int ty = t.Height() - 1 - (static_cast<int>(cell->rect.y) + y);
                const size_t at = (static_cast<size_t>(ty) * static_cast<size_t>(t.Width()) + static_cast<size_t>(tx)) * 4;
                edge.insert({t.Pixels()[at], t.Pixels()[at + 1], t.Pixels()[at + 2]});
            }
        EXPECT_GT(edge.size(), 1u) << "an edge of one colour: the patterned square";
    }
}

// The spray is drawn foam over clear ground, changing frame to frame; the patterned square it
// replaces is opaque all over.
TEST_F(WaterTileSetTest, TheSprayIsDrawnFoamThatMovesByFrame)
{
    const WaterTileSet& set = WaterTileSet::ForTheme(ThemeId::WATER);
    for (const WaterTileSet::Sequence* seq :
         {&set.m_SplashMiddle, &set.m_SplashEdge, &set.m_FallEffect, &set.m_WallEffect, &set.m_CornerEffect}) {
        ASSERT_EQ(seq->size(), 4u);
        // Holds one alpha mask per distinct frame, while colours gathers the colours of all four
        // frames together.
        std::set<std::vector<uint8_t>> looks;
        std::set<Rgb> colours;
        for (const engine::SpritePtr& piece : *seq) {
            ASSERT_TRUE(piece);
            SCOPED_TRACE(piece->name);
            EXPECT_EQ(piece->rect.width, 8.0f);
            EXPECT_EQ(piece->rect.height, 8.0f);
            const engine::Texture& t = *piece->texture;
            std::vector<uint8_t> alpha;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const int tx = static_cast<int>(piece->rect.x) + x;
                    const int ty = t.Height() - 1 - (static_cast<int>(piece->rect.y) + y);
                    // Four bytes a pixel, with alpha the last, hence the + 3.
                    alpha.push_back(t.Pixels()[(static_cast<size_t>(ty) * static_cast<size_t>(t.Width()) + static_cast<size_t>(tx)) * 4 + 3]);
                }
            // Counts fully clear pixels out of the piece's 64; anything from 1 to 63 passes.
            const auto clear = std::count(alpha.begin(), alpha.end(), uint8_t{0});
            EXPECT_GT(clear, 0) << "opaque all over: the patterned square";
            EXPECT_LT(clear, 64) << "nothing drawn";
            const std::set<Rgb> used = ColoursOf(*piece);
            colours.insert(used.begin(), used.end());
            looks.insert(alpha);
        }
        // The smallest drops are a pixel or two of one tone; the sequence shows foam and outline.
        EXPECT_GE(colours.size(), 2u) << "foam and its outline";
        // Four equal masks would collapse into one entry. Only alpha is compared, so frames that
        // differ in colour alone count as alike.
        EXPECT_GT(looks.size(), 1u) << "every frame alike";
    }
}
