// Pictures of the level's props: each shape draws inside its box in its own silhouette, moves with
// its phase where it moves, shows its accent only where one is given, and reads from a description.
#include <string>
#include <vector>

#include "engine/assets/PlaceholderProps.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

using namespace engine;

namespace {
const struct {
    const char* name;
    PlaceholderShape shape;
    bool moves;   // the phase changes the picture
} kPropShapes[] = {
    {"spikes", PlaceholderShape::SPIKES, false}, {"rock", PlaceholderShape::ROCK, false},
    {"block", PlaceholderShape::BLOCK, false},   {"reeds", PlaceholderShape::REEDS, true},
    {"plank", PlaceholderShape::PLANK, false},   {"belt", PlaceholderShape::BELT, true},
    {"beam", PlaceholderShape::BEAM, true},      {"lens", PlaceholderShape::LENS, true},
    {"lever", PlaceholderShape::LEVER, true},    {"wheel", PlaceholderShape::WHEEL, true},
    {"bubble", PlaceholderShape::BUBBLE, true},  {"hatch", PlaceholderShape::HATCH, false},
    {"mine", PlaceholderShape::MINE, true},      {"cell", PlaceholderShape::CELL, true},
    {"lumps", PlaceholderShape::LUMPS, false},    {"nest", PlaceholderShape::NEST, false},
    {"orb", PlaceholderShape::ORB, true},        {"hole", PlaceholderShape::HOLE, true},
    {"shot", PlaceholderShape::SHOT, true},      {"bolt", PlaceholderShape::BOLT, false},
    {"roller", PlaceholderShape::ROLLER, true},  {"breakable", PlaceholderShape::BREAKABLE, false},
    {"arrowrock", PlaceholderShape::ARROWROCK, true},
};

const Color kPropsBody = Color::FromBytes(150, 110, 70);
const Color kPropsAccent = Color::FromBytes(60, 200, 240);
const Color kPropsInk = Color::FromBytes(20, 16, 24);

PlaceholderDesc PlaceholderPropsDesc(PlaceholderShape shape, int w, int h, bool accent = true, float phase = 0.0f)
{
    PlaceholderDesc d;
    d.width = w;
    d.height = h;
    d.shape = shape;
    d.hasColor = true;
    d.color = kPropsBody;
    d.hasOutline = true;
    d.outline = kPropsInk;
    d.hasAccent = accent;
    d.accent = kPropsAccent;
    d.phase = phase;
    return d;
}

std::vector<bool> PlaceholderPropsMask(const Image& img)
{
    std::vector<bool> mask;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) mask.push_back(img.PixelAt(x, y).a > 0.0f);
    return mask;
}

int PlaceholderPropsOpaque(const Image& img)
{
    int n = 0;
    for (bool b : PlaceholderPropsMask(img)) n += b;
    return n;
}

// Pixels in the accent's lit or shaded tone.
int PlaceholderPropsAccent(const Image& img)
{
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color c = img.PixelAt(x, y);
            n += c.a > 0.0f && c.b > c.r + 0.2f && c.b > 0.5f;
        }
    return n;
}

bool PlaceholderPropsSame(const Image& a, const Image& b) { return a.rgba == b.rgba; }
} // namespace

TEST(PlaceholderPropsTest, EachShapeDrawsItsOwnSilhouetteInsideItsBox)
{
    std::vector<std::vector<bool>> seen;
    for (const auto& c : kPropShapes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Placeholders::IsPropShape(c.shape));
        for (const auto& [w, h] : {std::pair{16, 16}, std::pair{32, 16}, std::pair{8, 32}, std::pair{3, 3}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            const Image img = Placeholders::MakeImage(c.name, PlaceholderPropsDesc(c.shape, w, h));
            ASSERT_EQ(img.width, w);
            ASSERT_EQ(img.height, h);
            if (w < 8) continue;   // tiny pictures only need to be made
            const int opaque = PlaceholderPropsOpaque(img);
            // Something shows, and it is a shape rather than the filled square.
            EXPECT_GT(opaque, w * h / 10);
            EXPECT_LT(opaque, w * h);
            if (w == 16 && h == 16) seen.push_back(PlaceholderPropsMask(img));
        }
    }
    // No two props share a silhouette.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << kPropShapes[i].name << " / " << kPropShapes[j].name;
}

TEST(PlaceholderPropsTest, ThePhaseMovesWhatMovesAndLeavesTheRestStill)
{
    for (const auto& c : kPropShapes) {
        SCOPED_TRACE(c.name);
        const Image a = Placeholders::MakeImage(c.name, PlaceholderPropsDesc(c.shape, 24, 24, true, 0.0f));
        const Image b = Placeholders::MakeImage(c.name, PlaceholderPropsDesc(c.shape, 24, 24, true, 0.6f));
        EXPECT_EQ(!PlaceholderPropsSame(a, b), c.moves);
    }
}

TEST(PlaceholderPropsTest, GemsShowInARockOnlyWhereAnAccentIsGiven)
{
    // A boulder with gems and one without: the same rock, flecked or plain.
    const Image plain = Placeholders::MakeImage("boulder", PlaceholderPropsDesc(PlaceholderShape::ROCK, 16, 16, false));
    const Image gems = Placeholders::MakeImage("boulder", PlaceholderPropsDesc(PlaceholderShape::ROCK, 16, 16, true));
    EXPECT_EQ(PlaceholderPropsAccent(plain), 0);
    EXPECT_GT(PlaceholderPropsAccent(gems), 4);
    EXPECT_EQ(PlaceholderPropsMask(plain), PlaceholderPropsMask(gems));
}

TEST(PlaceholderPropsTest, AWideBeltAndSpikeRowRepeatTheirPartsAlongTheirLength)
{
    // Counted along one row: teeth of a spike strip (opaque runs near the top), rollers of a belt.
    auto runs = [](const Image& img, int y) {
        int n = 0;
        bool in = false;
        for (int x = 0; x < img.width; ++x) {
            const bool on = img.PixelAt(x, y).a > 0.0f;
            n += on && !in;
            in = on;
        }
        return n;
    };
    const Image narrow = Placeholders::MakeImage("spike single", PlaceholderPropsDesc(PlaceholderShape::SPIKES, 16, 16));
    const Image wide = Placeholders::MakeImage("spike row", PlaceholderPropsDesc(PlaceholderShape::SPIKES, 48, 16));
    EXPECT_GE(runs(narrow, 5), 2);
    EXPECT_GT(runs(wide, 5), runs(narrow, 5));
    // A belt is one piece end to end: its middle row is covered across.
    const Image belt = Placeholders::MakeImage("conveyor", PlaceholderPropsDesc(PlaceholderShape::BELT, 64, 16));
    EXPECT_EQ(runs(belt, 8), 1);
}

TEST(PlaceholderPropsTest, DescriptionsNameThePropShapes)
{
    for (const auto& c : kPropShapes) {
        SCOPED_TRACE(c.name);
        const auto v = Value::Parse(std::string(R"({"shape": ")") + c.name + R"(", "color": "#806040", "accent": "#40c0f0"})");
        ASSERT_TRUE(v);
        const PlaceholderDesc d = SpriteLibrary::ReadDescription(*v, "prop");
        EXPECT_EQ(d.shape, c.shape);
        EXPECT_TRUE(d.hasAccent);
    }
    // A misspelt prop is refused by name and draws the plain square.
    LogCapture log;
    const auto bad = Value::Parse(R"({"shape": "spikey", "size": [16, 8]})");
    const PlaceholderDesc d = SpriteLibrary::ReadDescription(*bad, "sprite description 'spike row'");
    EXPECT_EQ(d.shape, PlaceholderShape::SQUARE);
    EXPECT_EQ(d.width, 16);
    EXPECT_EQ(log.CountAtLeast(LogLevel::ERROR), 1);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "spike row"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "spikes, rock"));
}
