// Pictures of things: each object shape draws inside its box and transparent around it, in its own
// silhouette, with its accent and phase where it has them; unknown shape names stay plain squares.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "DataFolder.hpp"
#include "engine/assets/PlaceholderObjects.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/ImageIo.hpp"

using namespace engine;

namespace {
// Drives the silhouette test. Each name serves as the trace label, the name handed to MakeImage
// and the stem of the optional PNG file. A shape listed here has to pass IsObjectShape and have an
// outline mask unlike that of every other entry.
const struct {
    const char* name;
    PlaceholderShape shape;
} kObjectShapes[] = {
    {"chest", PlaceholderShape::CHEST}, {"key", PlaceholderShape::KEY},     {"potion", PlaceholderShape::POTION},
    {"fruit", PlaceholderShape::FRUIT}, {"root", PlaceholderShape::ROOT},   {"drumstick", PlaceholderShape::DRUMSTICK},
    {"bomb", PlaceholderShape::BOMB},   {"door", PlaceholderShape::DOOR},   {"cog", PlaceholderShape::COG},
    {"book", PlaceholderShape::BOOK},   {"bag", PlaceholderShape::BAG},     {"lamp", PlaceholderShape::LAMP},
    {"crate", PlaceholderShape::CRATE}, {"scroll", PlaceholderShape::SCROLL}, {"icon", PlaceholderShape::ICON},
    {"rod", PlaceholderShape::ROD},     {"ring", PlaceholderShape::RING},
};

// Gives fill, outline and accent three different colours, so a test can tell which part of a shape
// was drawn by counting pixels of one exact colour. Phase and number keep their defaults; tests
// that need them set them on the returned copy.
PlaceholderDesc PlaceholderObjectsDesc(PlaceholderShape shape, int w, int h)
{
    PlaceholderDesc d;
    d.width = w;
    d.height = h;
    d.shape = shape;
    d.hasColor = true;
    d.color = Color::FromBytes(200, 120, 40);
    d.hasOutline = true;
    d.outline = Color::FromBytes(20, 10, 10);
    d.hasAccent = true;
    d.accent = Color::FromBytes(40, 160, 220);
    return d;
}

// Sums the comparison itself, which is 1 for a pixel with any alpha above zero, so a
// half-transparent pixel counts as much as a solid one.
int PlaceholderObjectsOpaque(const Image& img)
{
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += img.PixelAt(x, y).a > 0.0f;
    return n;
}

// Matches the colour exactly, alpha included. A shaded or blended tone of the same colour does not
// count, which is what lets a count of 0 mean that the part is absent.
int PlaceholderObjectsCount(const Image& img, Color c)
{
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += img.PixelAt(x, y) == c;
    return n;
}

// Flattens the picture row by row into one flag per pixel and drops all colour. Two masks say
// something about shape only when their pictures have the same width and height, so callers
// compare masks of one size.
std::vector<bool> PlaceholderObjectsMask(const Image& img)
{
    std::vector<bool> mask;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) mask.push_back(img.PixelAt(x, y).a > 0.0f);
    return mask;
}
} // namespace

TEST(PlaceholderObjectsTest, EachShapeDrawsItsOwnSilhouetteInsideItsBox)
{
    // Masks of the shapes drawn so far. Each new one is compared with all the earlier ones, so
    // every pair is checked once: 17 shapes give 136 comparisons.
    std::vector<std::vector<bool>> seen;
    for (const auto& c : kObjectShapes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Placeholders::IsObjectShape(c.shape));
        for (const auto& [w, h] : {std::pair{24, 24}, std::pair{24, 16}, std::pair{6, 6}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            const Image img = Placeholders::MakeImage(c.name, PlaceholderObjectsDesc(c.shape, w, h));
            ASSERT_EQ(img.width, w);
            ASSERT_EQ(img.height, h);
            const int opaque = PlaceholderObjectsOpaque(img);
            // The lower bound is a sixth of the box in whole pixels: 96 for 24x24, 64 for 24x16
            // and 6 for 6x6. The upper bound is strict, so at least one pixel must stay clear at
            // every size.
            EXPECT_GE(opaque, w * h / 6) << "the thing fills a good part of its box";
            EXPECT_LT(opaque, w * h) << "transparent around it";
            if (w < 16) continue;   // a 6-pixel picture is nearly all corners
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
                EXPECT_EQ(img.PixelAt(x, y).a, 0.0f) << "corner " << x << "," << y;
        }
        // Silhouettes are compared at 24x24 only, where there are enough pixels for the shapes to
        // differ.
        const Image big = Placeholders::MakeImage(c.name, PlaceholderObjectsDesc(c.shape, 24, 24));
        EXPECT_GT(PlaceholderObjectsCount(big, Color::FromBytes(20, 10, 10)), 0) << "outlined";
        // Setting this environment variable to a folder writes each picture there for viewing by
        // eye. Without it nothing is written, and no check depends on the files.
        if (const char* dir = std::getenv("BM_OBJECT_SHAPES_DIR")) ImageIo::WritePng(std::string(dir) + "/" + c.name + ".png", big);
        const std::vector<bool> mask = PlaceholderObjectsMask(big);
        // Colour plays no part here: two shapes that differ only in what is drawn inside the same
        // outline would fail.
        for (const auto& other : seen) EXPECT_NE(mask, other) << "a silhouette of its own";
        seen.push_back(mask);
    }
    // Both are real shapes of the enum, but they do not belong to the object shapes.
    EXPECT_FALSE(Placeholders::IsObjectShape(PlaceholderShape::GEM));
    EXPECT_FALSE(Placeholders::IsObjectShape(PlaceholderShape::SQUARE));
}

TEST(PlaceholderObjectsTest, AccentAndPhaseChangeThePicture)
{
    // Must stay the same bytes as the accent in PlaceholderObjectsDesc, or the counts below look
    // for a colour nobody draws.
    const Color accent = Color::FromBytes(40, 160, 220);
    // Shapes with an accent part show it; without one given, they draw a dark tone of the colour instead.
    for (PlaceholderShape shape : {PlaceholderShape::CHEST, PlaceholderShape::POTION, PlaceholderShape::FRUIT,
                                   PlaceholderShape::BOMB, PlaceholderShape::ROD, PlaceholderShape::ICON}) {
        SCOPED_TRACE(static_cast<int>(shape));
        PlaceholderDesc d = PlaceholderObjectsDesc(shape, 24, 24);
        EXPECT_GT(PlaceholderObjectsCount(Placeholders::MakeImage("thing", d), accent), 0);
        // Only the flag is cleared and d.accent keeps its value, so the zero count shows that the
        // flag decides, not the stored colour.
        d.hasAccent = false;
        EXPECT_EQ(PlaceholderObjectsCount(Placeholders::MakeImage("thing", d), accent), 0);
    }
    // An open chest shows its dark inside where the shut one has its lock; a lit bomb adds its spark.
    for (PlaceholderShape shape : {PlaceholderShape::CHEST, PlaceholderShape::BOMB}) {
        SCOPED_TRACE(static_cast<int>(shape));
        PlaceholderDesc d = PlaceholderObjectsDesc(shape, 24, 16);
        // Phase is still at its default here, which is the shut or unlit look.
        const Image shut = Placeholders::MakeImage("thing", d);
        d.phase = 1.0f;
        const Image open = Placeholders::MakeImage("thing", d);
        EXPECT_NE(shut.rgba, open.rgba);
        // Phase acts as a switch, not a blend: 0.5 has to give the same bytes as 1.0.
        d.phase = 0.5f;
        EXPECT_EQ(Placeholders::MakeImage("thing", d).rgba, open.rgba) << "any phase above 0 is the open look";
    }
    PlaceholderDesc chest = PlaceholderObjectsDesc(PlaceholderShape::CHEST, 24, 16);
    chest.phase = 1.0f;
    const Color outline = Color::FromBytes(20, 10, 10);
    int darkInside = 0;
    const Image open = Placeholders::MakeImage("chest", chest);
    // Looks at 12 pixels, x from 6 to 17, in row 7 of 16. At least 10 must have the outline
    // colour, which leaves room for two that do not.
    for (int x = 6; x < 18; ++x) darkInside += open.PixelAt(x, 7) == outline;
    EXPECT_GE(darkInside, 10) << "the open mouth runs across the chest";
}

// Tests on this fixture write their own small descriptions, while the PlaceholderObjectsDataTest
// cases further down read the shipped ones.
class PlaceholderObjectsFileTest : public test::DataFolderTest {};

TEST_F(PlaceholderObjectsFileTest, DescriptionsNameObjectShapesAndUnknownOnesDrawThePlainSquare)
{
    // The library is static and shared by all tests, so it is cleared on entry and again at the
    // end to keep sprites of one test from answering another test's names.
    SpriteLibrary::Clear();
    Write("art/obj key.json", R"({"size": [12, 12], "shape": "key", "color": "#c8a040", "outline": "#201008"})");
    Write("art/obj chest.json",
          R"({"size": [24, 16], "pivot": [0.5, 0.0], "shape": "chest", "color": "#8a5a30", "accent": "#d8b040", "phase": 1})");
    Write("art/obj bad accent.json", R"({"size": [12, 12], "shape": "bomb", "accent": "gold"})");
    Write("art/obj bad shape.json", R"({"size": [12, 12], "shape": "teapot"})");
    // Has to exist before the first Get, because the errors checked below are logged while the
    // sprites are fetched.
    LogCapture log;
    // Builds by hand what the JSON for the key should be read as. The accent is switched off
    // because that file gives none, and comparing the whole pixel data then covers shape and both
    // colours at once.
    PlaceholderDesc key = PlaceholderObjectsDesc(PlaceholderShape::KEY, 12, 12);
    key.color = Color::FromBytes(0xc8, 0xa0, 0x40);
    key.outline = Color::FromBytes(0x20, 0x10, 0x08);
    key.hasAccent = false;
    EXPECT_EQ(RegionImage(*SpriteLibrary::Get("obj key")).rgba, Placeholders::MakeImage("obj key", key).rgba);
    SpritePtr chest = SpriteLibrary::Get("obj chest");
    EXPECT_EQ(chest->pivot, Vec2(0.5f, 0.0f));
    EXPECT_GT(PlaceholderObjectsCount(RegionImage(*chest), Color::FromBytes(0xd8, 0xb0, 0x40)), 0) << "the accent read";
    for (const char* bad : {"obj bad accent", "obj bad shape"}) {
        SCOPED_TRACE(bad);
        const Image shown = RegionImage(*SpriteLibrary::Get(bad));
        EXPECT_TRUE(log.Contains(LogLevel::ERROR, std::string(bad) + ".json"));
        // One bad field drops the drawn look altogether: the bomb with a bad accent also becomes a
        // plain square. Its size of 12 is still honoured, since the default would be 16. No colour
        // is set, so the picture depends on the name, and the same name must go to MakeImage.
        PlaceholderDesc plain;
        plain.width = plain.height = 12;
        EXPECT_EQ(shown.rgba, Placeholders::MakeImage(bad, plain).rgba) << "the name's plain square";
    }
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "\"accent\""));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "\"shape\""));
    // Exactly one message for each of the two bad files, and none for the key or the chest.
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 2) << "the well-formed descriptions read cleanly";
    SpriteLibrary::Clear();
}

TEST_F(PlaceholderObjectsFileTest, ADescriptionWithoutASizeDrawsAtTheCallersSize)
{
    SpriteLibrary::Clear();
    Write("art/obj sizeless cog.json", R"({"shape": "cog", "color": "#e0b030"})");
    Write("art/obj sized cog.json", R"({"size": [12, 10], "shape": "cog", "color": "#e0b030"})");
    // The caller states a size but no shape. The size is used only where the description has none:
    // the sizeless cog comes out 8x6, while the sized one keeps its own 12x10.
    PlaceholderDesc caller;
    caller.width = 8;
    caller.height = 6;
    const struct {
        const char* name;
        int width, height;
    } kCases[] = {{"obj sizeless cog", 8, 6}, {"obj sized cog", 12, 10}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Image img = RegionImage(*SpriteLibrary::Get(c.name, caller));
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
        EXPECT_EQ(img.PixelAt(0, 0).a, 0.0f) << "still the drawn cog, not the caller's square";
    }
    EXPECT_EQ(RegionImage(*SpriteLibrary::Get("obj other sizeless")).width, 16) << "no description: the default";
    SpriteLibrary::Clear();
}

namespace {
// Passes no description from the caller, so the picture has the size its own description gives, or
// the default.
Image PlaceholderObjectsShipped(const std::string& name) { return RegionImage(*SpriteLibrary::Get(name)); }

// Rows count downwards from 0, so a larger result means the figure starts lower. A fully clear
// picture gives its height, one past the last row.
int PlaceholderObjectsTopRow(const Image& img)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.PixelAt(x, y).a > 0.0f) return y;
    return img.height;
}

// Counts inside a half-open box: x1 and y1 are not included, so 0, 16, 0, 5 covers 16 columns of
// the top five rows. There is no clamping; the caller keeps the box within the picture.
int PlaceholderObjectsOpaqueIn(const Image& img, int x0, int x1, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += img.PixelAt(x, y).a > 0.0f;
    return n;
}
} // namespace

TEST(PlaceholderObjectsDataTest, ShippedThingsDrawAsWhatTheyAre)
{
    SpriteLibrary::Clear();
    // Stays open across all the fetches up to the warning count, so a warning raised by any of
    // them fails the test.
    LogCapture log;
    // The game's sizes are kept: the chest is drawn at the 24 x 16 its code asks for.
    PlaceholderDesc chestSize;
    chestSize.width = 24;
    chestSize.height = 16;
    const Image shut = RegionImage(*SpriteLibrary::Get("items/chest", chestSize));
    EXPECT_EQ(shut.width, 24);
    EXPECT_EQ(shut.height, 16);
    EXPECT_NE(shut.rgba, RegionImage(*SpriteLibrary::Get("items/chest_open", chestSize)).rgba) << "the lid lifts";
    EXPECT_NE(shut.rgba, RegionImage(*SpriteLibrary::Get("items/chest_locked", chestSize)).rgba);
    // Drawn things, not squares: a corner of each picture is clear.
    for (const char* name : {"items/chest", "items/chest_locked", "items/Key_metal", "items/key_wood", "items/food apple",
                             "items/food carrot", "items/food meat", "items/potion", "items/bomb", "items/money bag",
                             "items/genie_lamp", "items/Gear_collectible", "items/fire_rod", "items/coffer", "potion full",
                             "potion empty", "relic container second", "relic fall_0", "bomb start_0"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PlaceholderObjectsShipped(name).PixelAt(0, 0).a, 0.0f);
    }
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
    // Keys tell apart by material, fresh food from rotten, the magic counter full from empty.
    const struct {
        const char* a;
        const char* b;
    } kApart[] = {{"items/Key_metal", "items/Key_wood"}, {"items/Key_glass", "items/Key_zirovemare"},
                  {"items/food apple", "items/food rotten apple"}, {"items/food apple", "items/food carrot"},
                  {"potion full", "potion empty"}, {"items/fire_rod", "items/ice_wand"}};
    // Any differing byte is enough, in colour or in shape, so a pair may share a silhouette.
    for (const auto& c : kApart) EXPECT_NE(PlaceholderObjectsShipped(c.a).rgba, PlaceholderObjectsShipped(c.b).rgba) << c.a;
    // Placed gems wear the colours of their values, at the sizes the pickups ask for.
    const struct {
        const char* placed;
        const char* valued;
        int size;
    } kGems[] = {{"items/Gem_new2", "items/gem 5", 6}, {"items/Gem_big_2", "items/gem 100", 14}};
    for (const auto& c : kGems) {
        SCOPED_TRACE(c.placed);
        PlaceholderDesc asked;
        asked.width = asked.height = c.size;
        // The placed gem is asked for at c.size while the valued one is fetched at its own size.
        // Equal pixel data therefore also requires both to hold the same number of pixels.
        EXPECT_EQ(RegionImage(*SpriteLibrary::Get(c.placed, asked)).rgba, PlaceholderObjectsShipped(c.valued).rgba);
    }
    SpriteLibrary::Clear();
}

TEST(PlaceholderObjectsDataTest, EveryHeroClipIsAPosedFigure)
{
    SpriteLibrary::Clear();
    // The clips must be loaded before Find can return them in the loop below.
    AnimationLibrary::LoadAll();
    const auto text = Files::ReadText(Paths::DataPath() / "animations" / "player.json");
    ASSERT_TRUE(text);
    const auto doc = Value::Parse(*text);
    ASSERT_TRUE(doc);
    // The names come from the data file itself, so a clip added there is checked without touching
    // this test. "loading" is put in by hand in addition to that list.
    std::vector<std::string> clips{"loading"};
    const Value& list = (*doc)["animations"];
    for (size_t i = 0; i < list.Size(); ++i) clips.push_back(list[i]["name"].AsString());
    // Guards the loop: with an empty or misread list it would run on "loading" alone and still
    // pass.
    ASSERT_GT(clips.size(), 100u);
    for (const std::string& name : clips) {
        SCOPED_TRACE(name);
        AnimationClipPtr clip = AnimationLibrary::Find(name);
        ASSERT_NE(clip, nullptr);
        for (int f = 0; f < clip->FrameCount(); ++f) {
            const Image img = RegionImage(*clip->frames[f]);
            EXPECT_EQ(img.PixelAt(0, 0).a, 0.0f) << "frame " << f << " is a figure, not a numbered square";
            // A figure must leave more than a fifth of its box clear. For an 8x12 picture the
            // limit is 76, so at most 75 pixels may be opaque.
            EXPECT_LT(PlaceholderObjectsOpaque(img), img.width * img.height * 4 / 5) << "frame " << f;
        }
    }
    // The poses read: ducking lowers his head, a prize is held above it, a wand points ahead, and the
    // phoenix lifts him from lying to standing.
    const Image idle = PlaceholderObjectsShipped("idle_0");
    // The margin asks for a top at least three rows lower than in the idle pose, so a shift of one
    // or two pixels does not pass as a duck.
    EXPECT_GT(PlaceholderObjectsTopRow(PlaceholderObjectsShipped("idle duck_0")), PlaceholderObjectsTopRow(idle) + 2);
    EXPECT_GT(PlaceholderObjectsOpaqueIn(PlaceholderObjectsShipped("chest collect_5"), 0, 16, 0, 5),
              PlaceholderObjectsOpaqueIn(idle, 0, 16, 0, 5) + 4);
    // Columns 13 to 15 are the strip at the right edge, where the wand adds pixels the idle pose
    // lacks.
    EXPECT_GT(PlaceholderObjectsOpaqueIn(PlaceholderObjectsShipped("fire wand_5"), 13, 16, 0, 12),
              PlaceholderObjectsOpaqueIn(idle, 13, 16, 0, 12));
    // In the first frame nothing reaches the top 12 rows; by frame 5 something does.
    EXPECT_EQ(PlaceholderObjectsOpaqueIn(PlaceholderObjectsShipped("phoenix revive_0"), 0, 16, 0, 12), 0);
    EXPECT_GT(PlaceholderObjectsOpaqueIn(PlaceholderObjectsShipped("phoenix revive_5"), 0, 16, 0, 12), 0);
    const Image tiny = PlaceholderObjectsShipped("tiny run_0");
    EXPECT_EQ(tiny.width, 8);
    EXPECT_EQ(tiny.height, 12);
    EXPECT_NE(tiny.rgba, PlaceholderObjectsShipped("tiny run_1").rgba);
    SpriteLibrary::Clear();
    AnimationLibrary::Clear();
}

// A numeral writes its figure: each value its own pattern, outlined and clear round it, filling the
// picture's height where it can; a figure out of range is refused with the file's name.
TEST(PlaceholderObjectsTest, NumeralsWriteTheirFigureOutlinedAndRefuseBadNumbers)
{
    // Holds the masks of the numerals drawn so far, all at 16x16. The list takes in 10 so that a
    // value of two digits is covered as well.
    std::vector<std::vector<bool>> seen;
    for (const int number : {1, 2, 7, 10}) {
        SCOPED_TRACE(number);
        PlaceholderDesc d = PlaceholderObjectsDesc(PlaceholderShape::NUMERAL, 16, 16);
        d.number = number;
        const Image img = Placeholders::MakeImage("numeral", d);
        ASSERT_EQ(img.width, 16);
        ASSERT_EQ(img.height, 16);
        EXPECT_GT(PlaceholderObjectsCount(img, d.color), 0);
        EXPECT_GT(PlaceholderObjectsCount(img, d.outline), 0);
        // Starts as an empty range. If no figure pixel is found, the height works out as -1 - 16 +
        // 1 = -16 and the check for 10 rows fails.
        int top = img.height, bottom = -1;
        // Outline pixels are left out, so the range measures the strokes alone and a thick outline
        // cannot make a small figure look large.
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.PixelAt(x, y).a > 0.0f && img.PixelAt(x, y) != d.outline) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_GE(bottom - top + 1, 10) << "the figure is drawn large";
        // The limit is half the area the figure spans: with 10 rows it is 10 * 16 / 2 = 80 pixels
        // of the fill colour.
        EXPECT_LT(PlaceholderObjectsCount(img, d.color), (bottom - top + 1) * img.width / 2) << "strokes, not a filled box";
        for (const std::vector<bool>& other : seen) EXPECT_NE(PlaceholderObjectsMask(img), other);
        seen.push_back(PlaceholderObjectsMask(img));
    }
    // Opened after the drawing loop, so the single line expected below can only come from
    // ReadDescription.
    LogCapture log;
    const auto v = Value::Parse(R"({"shape":"numeral","number":-3})");
    ASSERT_TRUE(v);
    // The second argument is the label for messages. The refused number also costs the description
    // its shape, which falls back to SQUARE.
    const PlaceholderDesc bad = SpriteLibrary::ReadDescription(*v, "art 'relic level x'");
    EXPECT_EQ(bad.shape, PlaceholderShape::SQUARE);
    // Must be an ASSERT, since the next checks index the first line. It counts lines of every
    // level, so an extra note would fail too.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("relic level x"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("number"), std::string::npos);
}
