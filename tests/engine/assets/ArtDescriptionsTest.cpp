// Placeholder descriptions: drawn shapes with outlines, two tones and fills; malformed descriptions
// are logged by name and draw the plain square; descriptions without shapes draw as they always did.
#include <cmath>
#include <vector>

#include "DataFolder.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/assets/SpriteAtlas.hpp"
#include "engine/core/Log.hpp"

using namespace engine;

namespace {
// Draws placeholder art from descriptions and judges it by its pixels. The tests at the top pass a
// PlaceholderDesc straight to Placeholders::MakeImage and count tones or compare whole pictures.
// The later ones go through SpriteLibrary, first with faulty JSON in a test folder and then with
// the game's own art, and cut each sprite out with RegionImage before comparing. The library keeps
// its state between tests, so it is cleared before each fresh read.
uint32_t ArtDescriptionHash(const Image& image)
{
    // This is 32-bit FNV-1a over the RGBA bytes in order; the multiplication is meant to wrap,
    // which unsigned arithmetic defines, so one changed byte shows up in the pinned values.
    uint32_t h = 2166136261u;
    for (uint8_t b : image.rgba) h = (h ^ b) * 16777619u;
    return h;
}

PlaceholderDesc ArtDescriptionShape(PlaceholderShape shape, int w, int h)
{
    PlaceholderDesc d;
    d.width = w;
    d.height = h;
    d.shape = shape;
    d.hasColor = true;
    // The three tones differ so that pixels can be counted by exact colour, and all have little
    // green (at most 40 of 255), which the shovel test relies on.
    d.color = Color::FromBytes(200, 40, 60);
    d.hasOutline = true;
    d.outline = Color::FromBytes(30, 10, 10);
    d.hasShade = true;
    d.shade = Color::FromBytes(120, 20, 40);
    return d;
}
} // namespace

TEST(ArtDescriptionsTest, SquaresWithoutShapeFieldsKeepTheirLook)
{
    // Pinned pixels of the patterned square, with and without frame digits and a colour.
    PlaceholderDesc plain;
    plain.width = 12;
    plain.height = 20;
    // The 3 is the frame whose digits are drawn; the crate below passes no frame. An intended
    // change to the square's look means pinning both hashes anew.
    EXPECT_EQ(ArtDescriptionHash(Placeholders::MakeImage("gem", plain, 3)), 2841704693u);
    plain.hasColor = true;
    plain.color = Color::FromBytes(255, 128, 0);
    EXPECT_EQ(ArtDescriptionHash(Placeholders::MakeImage("crate", plain)), 3797514111u);
    EXPECT_FALSE(plain.IsDrawnShape());
}

TEST(ArtDescriptionsTest, ShapesAreOutlinedTwoToneAndTransparentAround)
{
    struct ShapeCase {
        PlaceholderShape shape;
        bool cornersClear;
    };
    for (const ShapeCase& c : {ShapeCase{PlaceholderShape::BOX, false}, ShapeCase{PlaceholderShape::ROUND, true},
                               ShapeCase{PlaceholderShape::GEM, true}, ShapeCase{PlaceholderShape::HEART, true},
                               ShapeCase{PlaceholderShape::FIGURE, true}}) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const PlaceholderDesc d = ArtDescriptionShape(c.shape, 16, 16);
        const Image img = Placeholders::MakeImage("shape", d, 2);
        ASSERT_EQ(img.width, 16);
        // Both sides are compared as booleans, so a box must also have an opaque corner, not
        // merely be excused from a clear one.
        EXPECT_EQ(img.PixelAt(0, 0).a == 0.0f, c.cornersClear);
        EXPECT_EQ(img.PixelAt(15, 15).a == 0.0f, c.cornersClear || c.shape == PlaceholderShape::HEART);
        int outline = 0, base = 0, shade = 0, opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Color p = img.PixelAt(x, y);
                opaque += p.a > 0 ? 1 : 0;
                outline += p == d.outline ? 1 : 0;
                base += p == d.color ? 1 : 0;
                shade += p == d.shade ? 1 : 0;
            }
        EXPECT_GT(outline, 12) << "an edge all round";
        EXPECT_GT(base, 4);
        EXPECT_GT(shade, 2) << "the second tone";
        EXPECT_GT(opaque, 40);
        // Digits are for squares only: another frame draws the same shape.
        EXPECT_EQ(img.rgba, Placeholders::MakeImage("shape", d, 5).rgba);
    }
}

TEST(ArtDescriptionsTest, FillSharesAHeartBetweenItsColourAndTheEmptyTone)
{
    PlaceholderDesc d = ArtDescriptionShape(PlaceholderShape::HEART, 20, 20);
    // With no second tone, the filled part of the heart is plain d.color and the counts below need
    // not allow for shade pixels.
    d.hasShade = false;
    d.hasEmpty = true;
    d.empty = Color::FromBytes(40, 40, 50);
    auto countOf = [](const Image& img, Color c, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = x0; x < x1; ++x) n += img.PixelAt(x, y) == c ? 1 : 0;
        return n;
    };
    // The heart fills from the left. Only columns 0 to 5 and 14 to 19 of the 20 are sampled, clear
    // of the middle where a half fill ends; a third of the width is about 6.7 columns, so the left
    // strip is still coloured and the right one empty.
    const struct {
        float fill;
        bool leftColour, rightColour;
    } kFills[] = {{1.0f, true, true}, {0.5f, true, false}, {1.0f / 3.0f, true, false}, {0.0f, false, false}};
    for (const auto& f : kFills) {
        SCOPED_TRACE(f.fill);
        d.fill = f.fill;
        const Image img = Placeholders::MakeImage("pip", d);
        EXPECT_EQ(countOf(img, d.color, 0, 6) > 0, f.leftColour);
        EXPECT_EQ(countOf(img, d.color, 14, 20) > 0, f.rightColour);
        EXPECT_EQ(countOf(img, d.empty, 14, 20) > 0, !f.rightColour) << "the unfilled part is the empty tone";
    }
}

TEST(ArtDescriptionsTest, PosedFiguresHoldTheirShovelAheadAndEachPoseDrawsApart)
{
    PlaceholderDesc d = ArtDescriptionShape(PlaceholderShape::FIGURE, 16, 24);
    const Image plainFigure = Placeholders::MakeImage("hero", d);
    d.hasTool = true;
    d.tool = Color::FromBytes(180, 180, 170);
    // Counts pixels, not columns, in the half-open range x0 to x1. Green above 0.5 singles out the
    // shovel: the tool's green is 180 / 255, about 0.71, while the figure's brightest given tone
    // has 40 / 255, about 0.16. Changing either palette can break this test.
    const auto bladeColumns = [&](const Image& img, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.PixelAt(x, y).a > 0.0f && img.PixelAt(x, y).g > 0.5f) ++n;   // the shovel's metal tones
        return n;
    };
    const struct {
        PlaceholderPose pose;
        float phase;
        bool footOnBottomRow;
    } kPoses[] = {{PlaceholderPose::STAND, 0.0f, true},    {PlaceholderPose::RUN, 0.25f, true},
                  {PlaceholderPose::RUN, 0.75f, true},     {PlaceholderPose::JUMP, 0.0f, false},
                  {PlaceholderPose::DIG_DOWN, 1.0f, true}, {PlaceholderPose::DIG_SIDE, 0.0f, true},
                  {PlaceholderPose::DIG_SIDE, 1.0f, true}, {PlaceholderPose::HURT, 0.0f, true},
                  {PlaceholderPose::FALLEN, 1.0f, true}};
    // Starting with the figure without a tool makes each posed picture differ from that one too,
    // not just from the poses before it.
    std::vector<std::vector<uint8_t>> seen{plainFigure.rgba};
    for (const auto& c : kPoses) {
        // Pose and phase share one number: a phase of 0.25 adds 1 and 1.0 adds 4, so the last
        // digit tells the phase and the rest the pose.
        SCOPED_TRACE(static_cast<int>(c.pose) * 10 + static_cast<int>(c.phase * 4));
        d.pose = c.pose;
        d.phase = c.phase;
        const Image img = Placeholders::MakeImage("hero", d);
        ASSERT_EQ(img.width, 16);
        ASSERT_EQ(img.height, 24);
        EXPECT_EQ(img.PixelAt(0, 0).a, 0.0f) << "transparent around the figure";
        EXPECT_GT(bladeColumns(img, 0, 16), 0) << "the shovel is drawn";
        bool foot = false;
        // Row 0 is the top of the image, so row 23 is the ground line of a figure 24 high.
        for (int x = 0; x < 16; ++x) foot |= img.PixelAt(x, 23).a > 0.0f;
        EXPECT_EQ(foot, c.footOnBottomRow) << "standing poses reach the ground, a jump leaves it";
        for (const auto& other : seen) EXPECT_NE(img.rgba, other) << "every pose and phase draws its own picture";
        seen.push_back(img.rgba);
    }
    // Digging sideways the blade is ahead of him (he faces right; the game mirrors him facing left).
    d.pose = PlaceholderPose::DIG_SIDE;
    d.phase = 1.0f;
    const Image side = Placeholders::MakeImage("hero", d);
    EXPECT_GT(bladeColumns(side, 10, 16), bladeColumns(side, 0, 6));
    // Fallen, he lies along the ground: the top half is empty.
    d.pose = PlaceholderPose::FALLEN;
    const Image fallen = Placeholders::MakeImage("hero", d);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(fallen.PixelAt(x, y).a, 0.0f) << x << "," << y;
}

class ArtDescriptionsFileTest : public test::DataFolderTest {};

TEST_F(ArtDescriptionsFileTest, MalformedDescriptionsAreLoggedByNameAndDrawThePlainSquare)
{
    // Each row has one faulty field. A size that reads is kept even when another field fails; a
    // size that does not, or a file that does not parse, falls back to 16 x 16.
    const struct {
        const char* json;
        const char* field;   // named in the error; nullptr for a file that does not parse
        int width, height;   // what still reads
    } kCases[] = {
        {R"({"size": [10, 10], "shape": "star"})", "shape", 10, 10},
        {R"({"size": [10, 10], "shape": "heart", "outline": "black"})", "outline", 10, 10},
        {R"({"size": [10, 10], "shape": "heart", "fill": 1.5})", "fill", 10, 10},
        {R"({"size": [10, 10], "shape": "gem", "shade": 7})", "shade", 10, 10},
        {R"({"size": "big", "shape": "round"})", "size", 16, 16},
        {R"({"size": [12, 8], "pivot": [1], "shape": "box"})", "pivot", 12, 8},
        {R"({"size": [12, 8], "ppu": 0, "color": "#ff0000"})", "ppu", 12, 8},
        {R"({"size": [12, 8], "color": "#ff00"})", "color", 12, 8},
        {R"({"size": [12, 8], "shape": "figure", "pose": "cartwheel"})", "pose", 12, 8},
        {R"({"size": [12, 8], "shape": "figure", "pose": "run", "phase": 2})", "phase", 12, 8},
        {R"({"size": [12, 8], "shape": "figure", "tool": "#12"})", "tool", 12, 8},
        {R"({"size": [12, 8], "shape": )", nullptr, 16, 16},
    };
    // A fresh name for each case ties the logged file name to this case, since the files of
    // earlier cases are still in the folder.
    int index = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.json);
        SpriteLibrary::Clear();
        const std::string name = "bad art " + std::to_string(index++);
        Write("art/" + name + ".json", c.json);
        // The capture has to start before Get, because the description is read, and its errors
        // logged, during that lookup.
        LogCapture log;
        SpritePtr sprite = SpriteLibrary::Get(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::ERROR, name + ".json"));
        // A file that does not parse has no field to name, and appending a null pointer to a
        // string would be undefined.
        if (c.field) {
            EXPECT_TRUE(log.Contains(LogLevel::ERROR, std::string("\"") + c.field + "\""));
        }
        // Only the size is carried over: one bad field discards the valid ones as well. The row
        // with "ppu" 0 has a readable red, yet the expected square has no colour set.
        PlaceholderDesc plain;
        plain.width = c.width;
        plain.height = c.height;
        const Image shown = RegionImage(*sprite);
        EXPECT_EQ(shown.rgba, Placeholders::MakeImage(name, plain).rgba) << "today's plain square of the name";
        EXPECT_EQ(sprite->pivot, Vec2(0.5f, 0.5f));
    }
}

TEST(ArtDescriptionsDataTest, EveryShippedDescriptionReadsCleanly)
{
    SpriteLibrary::Clear();
    LogCapture log;
    // This lookup sets off the reading, so it stands between the capture and the count; warnings
    // count as failures here, not only errors.
    EXPECT_TRUE(SpriteLibrary::Has("items/gem 1"));
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
    for (const char* pip : {"pip full", "pip half", "pip empty", "pip big one third", "pip big two thirds", "pip temp full"}) {
        SCOPED_TRACE(pip);
        const Image img = RegionImage(*SpriteLibrary::Get(pip));
        EXPECT_EQ(img.PixelAt(0, 0).a, 0.0f) << "a heart, not a box";
        // The centre is opaque even for the empty pip, whose unfilled part is drawn in its own
        // tone and not left out.
        EXPECT_GT(img.PixelAt(img.width / 2, img.height / 2).a, 0.0f);
    }
    // Gems by value tell apart.
    const Image small = RegionImage(*SpriteLibrary::Get("items/gem 1"));
    const Image blue = RegionImage(*SpriteLibrary::Get("items/gem 5"));
    EXPECT_NE(small.PixelAt(3, 3), blue.PixelAt(3, 3));
    // The hero's frames are posed figures: the run cycle moves and the dig clips differ from it.
    const Image run0 = RegionImage(*SpriteLibrary::Get("run_0"));
    EXPECT_EQ(run0.width, 16);
    EXPECT_EQ(run0.height, 24);
    EXPECT_NE(run0.rgba, RegionImage(*SpriteLibrary::Get("run_1")).rgba);
    EXPECT_NE(run0.rgba, RegionImage(*SpriteLibrary::Get("dig down_5")).rgba);
    EXPECT_NE(RegionImage(*SpriteLibrary::Get("dig side_0")).rgba, RegionImage(*SpriteLibrary::Get("dig down_0")).rgba);
    // Pivots count upwards from the bottom edge, unlike pixel rows, so y = 0 is the feet; the
    // malformed descriptions above fall back to the centre, (0.5, 0.5).
    EXPECT_EQ(SpriteLibrary::Get("idle_0")->pivot, Vec2(0.5f, 0.0f)) << "the clip's pivot, at his feet";
    SpriteLibrary::Clear();
}
