// Generated ground art: dirt and stone textures tile, take their palette from their description and
// read as grain and blocks; the pieces over them light a dug edge's top and darken its underside;
// hard dirt is darker than dirt and cracked; backdrops are calmer and darker than the playfield.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DataFolder.hpp"
#include "engine/assets/PlaceholderTerrain.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/assets/SpriteAtlas.hpp"
#include "engine/core/Log.hpp"

using namespace engine;

namespace {
// The weights add up to 1, so white gives 1 and black 0. Alpha plays no part: a clear pixel counts
// with whatever colour it holds.
float GroundArtLuma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Copies size and pixels into an Image, so that textures and sprite regions can go through the
// same pixel helpers.
Image GroundArtImageOf(const Texture& t)
{
    Image img;
    img.width = t.Width();
    img.height = t.Height();
    img.rgba = t.Pixels();
    return img;
}

// Everything stays zero for a picture without opaque pixels, so a check for "darker than" passes
// on an empty picture; where that matters, check the opaque count too.
struct GroundArtStats {
    Color mean{0, 0, 0, 0};
    float luma = 0.0f;     // mean luminance of the opaque pixels
    float spread = 0.0f;   // their standard deviation
    int opaque = 0;
};

GroundArtStats GroundArtStatsOf(const Image& img)
{
    GroundArtStats s;
    double r = 0, g = 0, b = 0, l = 0, l2 = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color c = img.PixelAt(x, y);
            // Pixels less than half opaque are left out of the count and of every mean, so soft
            // edges don't pull the tone.
            if (c.a < 0.5f) continue;
            ++s.opaque;
            r += c.r, g += c.g, b += c.b;
            l += GroundArtLuma(c), l2 += GroundArtLuma(c) * GroundArtLuma(c);
        }
    if (s.opaque == 0) return s;
    const double n = s.opaque;
    s.mean = {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1.0f};
    s.luma = static_cast<float>(l / n);
    // Mean of the squares less the square of the mean. Half the pixels at 0.2 and half at 0.4 give
    // 0.10 - 0.09 = 0.01, a spread of 0.1. On a flat picture rounding can take the difference just
    // below zero, where the root would be NaN, hence the max.
    s.spread = static_cast<float>(std::sqrt(std::max(0.0, l2 / n - (l / n) * (l / n))));
    return s;
}

// Mean colour step between two columns (or rows) of a picture.
float GroundArtStep(const Image& img, int a, int b, bool columns)
{
    // With columns set, a and b are x positions and the walk runs down the height; otherwise they
    // are rows and it runs along the width. The three channel differences are added up, so the
    // result lies between 0 and 3; alpha is not compared.
    const int n = columns ? img.height : img.width;
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        const Color p = columns ? img.PixelAt(a, i) : img.PixelAt(i, a);
        const Color q = columns ? img.PixelAt(b, i) : img.PixelAt(i, b);
        sum += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
    }
    return sum / n;
}

// A colour as a picture stores it (a byte per channel).
Color GroundArtStored(Color c)
{
    // A blended tone such as 32.5 of 255 falls between two bytes. The trip through a one-pixel
    // picture rounds it just as drawn pixels are rounded, so that == can find it among them.
    Image one;
    one.width = one.height = 1;
    one.rgba.resize(4);
    one.SetPixel(0, 0, c);
    return one.PixelAt(0, 0);
}

// Derives a whole palette from one body colour. The list is positional and must follow the order
// of GroundPalette's fields; cracked is not in it and is set by the tests that want it. Body (120,
// 80, 50) has a luma of about 0.35, and its light tone, 0.4 of the way to white, about 0.61.
Placeholders::GroundPalette GroundArtPalette(Color body)
{
    return {body, Color::Lerp(body, Color::Black(), 0.35f), Color::Lerp(body, Color::Black(), 0.6f),
            Color::Lerp(body, Color::White(), 0.4f), Color::Lerp(body, Color::FromBytes(160, 100, 50), 0.5f)};
}

// A square piece with the brown body colour set; the sides, corners, slope and further tones are
// left for the caller to fill in.
PlaceholderDesc GroundArtPiece(TerrainPiece piece, int size)
{
    PlaceholderDesc d;
    d.width = d.height = size;
    d.hasColor = true;
    d.color = Color::FromBytes(120, 80, 50);
    d.terrain.piece = piece;
    return d;
}

// Averages over the full width, clear pixels included, so a row that is only partly drawn is
// weighed down or up by the colour its clear pixels hold.
float GroundArtRowLuma(const Image& img, int y, bool* anyClear = nullptr)
{
    float sum = 0;
    for (int x = 0; x < img.width; ++x) {
        sum += GroundArtLuma(img.PixelAt(x, y));
        if (anyClear && img.PixelAt(x, y).a == 0.0f) *anyClear = true;
    }
    return sum / img.width;
}

// The end coordinates are exclusive: (7, 7, 9, 9) looks at the four pixels in the middle of a 16
// pixel square. One pixel with the least alpha is enough to fail.
bool GroundArtAllClear(const Image& img, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.PixelAt(x, y).a != 0.0f) return false;
    return true;
}

// The "texture" of every shipped tile set that names a generated dirt or stone texture.
std::vector<std::string> GroundArtTileSetTextures()
{
    std::vector<std::string> out;
    // The pattern itself contains a bracket followed by a quote, which would end a plain raw
    // string, hence the "re" delimiter. The group captures the value without its quotes.
    const std::regex texture(R"re("texture"\s*:\s*"([^"]*)")re");
    // The iterator throws if the folder is missing, and its order is unspecified, so nothing may
    // depend on the order of the result. Two sets naming one texture give two entries.
    for (const auto& entry : std::filesystem::directory_iterator(Paths::DataPath() / "tilesets")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        std::smatch m;
        // Only the first "texture" in a file is looked at. The match points into s, so s has to be
        // a named string that outlives it.
        if (std::regex_search(s, m, texture) && (m[1].str().starts_with("dirt") || m[1].str().starts_with("wall")))
            out.push_back(m[1].str());
    }
    return out;
}
} // namespace

TEST(GroundArtTest, TexturesTileAcrossBothEdgesForEveryPalette)
{
    struct Case {
        const char* what;
        Image image;
    };
    const Case cases[] = {
        {"dirt, default tone", Placeholders::PaintDirt(Placeholders::DefaultDirtPalette(3), 7)},
        {"dirt, blue palette", Placeholders::PaintDirt(GroundArtPalette(Color::FromBytes(60, 70, 140)), 99)},
        {"stone, default tone", Placeholders::PaintStone(Placeholders::DefaultWallPalette(1), 5)},
        {"stone, cracked", [] {
             Placeholders::GroundPalette p = GroundArtPalette(Color::FromBytes(110, 110, 120));
             p.cracked = true;
             return Placeholders::PaintStone(p, 11);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = c.image.width;
        // The same n serves for columns and rows below, so the picture has to be square.
        ASSERT_EQ(c.image.height, n);
        for (bool columns : {true, false}) {
            float inside = 0;
            // The largest step between neighbours inside the picture is the yardstick: a wrap from
            // the last line back to the first may be as rough as the art itself, but no rougher.
            // The small allowance is for float rounding.
            for (int i = 1; i < n; ++i) inside = std::fmax(inside, GroundArtStep(c.image, i - 1, i, columns));
            EXPECT_LE(GroundArtStep(c.image, n - 1, 0, columns), inside + 1e-3f) << (columns ? "left-right" : "top-bottom");
        }
    }
    const TexturePtr dirt = Placeholders::MakeDirtTexture(GroundArtPalette(Color::FromBytes(120, 80, 50)), 3, "dirt_seam");
    EXPECT_EQ(dirt->Wrap(), TextureWrap::REPEAT);
    EXPECT_EQ(dirt->Width(), Placeholders::kDirtTextureSize);
    EXPECT_EQ(Placeholders::MakeWallTexture(GroundArtPalette(Color::White()), 3, "wall_seam")->Width(),
              Placeholders::kWallTextureSize);
}

TEST(GroundArtTest, DirtShowsGrainAndStoneShowsMortarAndBevels)
{
    const Placeholders::GroundPalette dirtPalette = GroundArtPalette(Color::FromBytes(120, 80, 50));
    const Image dirt = Placeholders::PaintDirt(dirtPalette, 1);
    const GroundArtStats dirtStats = GroundArtStatsOf(dirt);
    // A picture in a single tone would have a spread of 0.
    EXPECT_GT(dirtStats.spread, 0.04f) << "not a flat fill";
    // Pebbles (the light tone) and clods (toward the shade) both show.
    int pebbles = 0, clods = 0;
    // The limits follow from the palette: the body's luma of about 0.35 and the light tone's of
    // about 0.61 count a pixel as a pebble above roughly 0.58 and as a clod below roughly 0.28.
    // Anything between is neither.
    for (int y = 0; y < dirt.height; ++y)
        for (int x = 0; x < dirt.width; ++x) {
            const float l = GroundArtLuma(dirt.PixelAt(x, y));
            if (l > GroundArtLuma(dirtPalette.light) * 0.95f) ++pebbles;
            if (l < GroundArtLuma(dirtPalette.body) * 0.8f) ++clods;
        }
    EXPECT_GT(pebbles, 100);
    EXPECT_GT(clods, 300);

    Placeholders::GroundPalette stonePalette = GroundArtPalette(Color::FromBytes(110, 110, 125));
    const Image stone = Placeholders::PaintStone(stonePalette, 2);
    // Each block row starts with a mortar line, lit just under it and shaded at its foot.
    for (int top = 0; top < stone.height; top += 16) {
        SCOPED_TRACE(top);
        int mortar = 0;
        // Each comparison adds 0 or 1, so the sum reaches the width only if the whole row is
        // mortar, without a gap.
        for (int x = 0; x < stone.width; ++x) mortar += stone.PixelAt(x, top) == GroundArtStored(stonePalette.outline);
        EXPECT_EQ(mortar, stone.width);
        // Blocks are 16 rows high: row 1 under the mortar is compared with row 8 in the middle of
        // the face, and row 15 at the foot with the same row 8.
        EXPECT_GT(GroundArtRowLuma(stone, top + 1), GroundArtRowLuma(stone, top + 8));
        EXPECT_LT(GroundArtRowLuma(stone, top + 15), GroundArtRowLuma(stone, top + 8));
    }
    // A breakable wall's stone carries more cracks: more mortar-dark pixels inside the faces.
    auto crackPixels = [](const Image& img, Color palette) {
        // Only rows 3 to 13 of each block count, which leaves out the mortar line and the lit and
        // shaded rows beside it. Other outline-coloured pixels in those rows count in both
        // pictures, so the test compares two totals instead of expecting none in the plain stone.
        const Color outline = GroundArtStored(palette);
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (y % 16 > 2 && y % 16 < 14 && img.PixelAt(x, y) == outline) ++n;
        return n;
    };
    // Set only now, after the plain stone was painted from the same palette; both calls also pass
    // the same 2, so the flag is the one difference between them.
    stonePalette.cracked = true;
    EXPECT_GT(crackPixels(Placeholders::PaintStone(stonePalette, 2), stonePalette.outline), crackPixels(stone, stonePalette.outline));
}

TEST(GroundArtTest, PiecesLightTheEdgeTheyFaceAndLeaveTheRestClear)
{
    // open and corners are bit masks, so the checks below test them with & and a case runs only
    // the checks for the sides, corner or slope it sets.
    struct Case {
        const char* what;
        TerrainPiece piece;
        uint8_t open;
        uint8_t corners;
        TerrainSlope slope;
    };
    const Case cases[] = {
        {"rim top", TerrainPiece::RIM, TerrainSide::TOP, 0, TerrainSlope::NONE},
        {"rim bottom", TerrainPiece::RIM, TerrainSide::BOTTOM, 0, TerrainSlope::NONE},
        {"rim right", TerrainPiece::RIM, TerrainSide::RIGHT, 0, TerrainSlope::NONE},
        {"rim top right corner", TerrainPiece::RIM, 0, TerrainCorner::TOP_RIGHT, TerrainSlope::NONE},
        {"rim slope top", TerrainPiece::RIM, 0, 0, TerrainSlope::TOP},
        {"rim slope bottom", TerrainPiece::RIM, 0, 0, TerrainSlope::BOTTOM},
        {"trim top", TerrainPiece::TRIM, TerrainSide::TOP, 0, TerrainSlope::NONE},
        {"trim bottom", TerrainPiece::TRIM, TerrainSide::BOTTOM, 0, TerrainSlope::NONE},
        {"trim right", TerrainPiece::TRIM, TerrainSide::RIGHT, 0, TerrainSlope::NONE},
    };
    constexpr int kSize = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceholderDesc d = GroundArtPiece(c.piece, kSize);
        d.terrain.open = c.open;
        d.terrain.corners = c.corners;
        d.terrain.slope = c.slope;
        const Image img = Placeholders::MakeImage("ground piece", d);
        // About 0.35 for the shared brown, which puts the limit for a dark underside near 0.24.
        const float body = GroundArtLuma(d.color);
        // The middle of the piece is left to the texture under it.
        if (c.slope == TerrainSlope::NONE) { EXPECT_TRUE(GroundArtAllClear(img, 7, 7, 9, 9)); }
        if (c.open & TerrainSide::TOP) {
            EXPECT_GT(GroundArtRowLuma(img, 0), body) << "a lit lip";
            // The last four rows, 12 to 15: light on the top edge must not reach the opposite
            // side.
            EXPECT_TRUE(GroundArtAllClear(img, 0, kSize - 4, kSize, kSize));
        }
        if (c.open & TerrainSide::BOTTOM) {
            EXPECT_LT(GroundArtRowLuma(img, kSize - 1), body * 0.7f) << "a dark underside";
            EXPECT_TRUE(GroundArtAllClear(img, 0, 0, kSize, 4));
        }
        if (c.open & TerrainSide::RIGHT) {
            // Alpha is checked first because a clear pixel stored as black would pass the darkness
            // check by itself.
            EXPECT_GT(img.PixelAt(kSize - 1, 8).a, 0.0f);
            EXPECT_LT(GroundArtLuma(img.PixelAt(kSize - 1, 8)), body);
            EXPECT_TRUE(GroundArtAllClear(img, 0, 0, 4, kSize));
        }
        if (c.corners & TerrainCorner::TOP_RIGHT) {
            EXPECT_GT(GroundArtLuma(img.PixelAt(kSize - 1, 0)), body);
            EXPECT_TRUE(GroundArtAllClear(img, 0, 0, 4, kSize));
        }
        if (c.slope == TerrainSlope::TOP) {
            // A slope's open half lies at the right of the piece: above the line for TOP, so
            // columns 12 to 15 of the first two rows are clear, and below it for BOTTOM, so the
            // last two columns of rows 12 to 15 are.
            EXPECT_TRUE(GroundArtAllClear(img, kSize - 4, 0, kSize, 2)) << "the open half above the line";
            EXPECT_GT(GroundArtLuma(img.PixelAt(8, 8)), body) << "lit on the line";
        }
        if (c.slope == TerrainSlope::BOTTOM) {
            EXPECT_TRUE(GroundArtAllClear(img, kSize - 2, kSize - 4, kSize, kSize));
            EXPECT_LT(GroundArtLuma(img.PixelAt(7, 7)), body) << "dark under the line";
        }
    }
}

TEST(GroundArtTest, SlabsAndPebblesAreWholeCrackedStones)
{
    for (TerrainPiece piece : {TerrainPiece::SLAB, TerrainPiece::PEBBLE}) {
        SCOPED_TRACE(static_cast<int>(piece));
        PlaceholderDesc d = GroundArtPiece(piece, 24);
        d.hasOutline = true;
        // Made from whole bytes, so storing it loses nothing and the pixels below can be compared
        // with it directly.
        d.outline = Color::FromBytes(10, 8, 6);
        const Image whole = Placeholders::MakeImage("slab", d);
        EXPECT_GT(whole.PixelAt(12, 12).a, 0.0f);
        EXPECT_EQ(whole.PixelAt(0, 0).a, 0.0f) << "rounded, clear at the corner";
        d.terrain.cracked = true;
        const Image cracked = Placeholders::MakeImage("slab", d);
        // Counts pixels that have the outline tone only in the cracked picture. The comparison
        // with the whole stone takes out its own outline, and the three pixel margin keeps the
        // count on the face.
        int inner = 0;
        for (int y = 3; y < 21; ++y)
            for (int x = 3; x < 21; ++x) inner += cracked.PixelAt(x, y) == d.outline && whole.PixelAt(x, y) != d.outline;
        EXPECT_GT(inner, 4) << "cracks across the face";
    }
}

// Water cells are drawn in their five tones and nothing between them (the electrified look swaps
// colours one for one), lit where they face the open, and their streaks move one pixel per eighth of
// the loop along the flow, so that eight frames loop without a jump.
TEST(GroundArtTest, WaterCellsUseOnlyTheirTonesAndFlowAlongTheStream)
{
    // dx and dy are in pixels, and rows grow downwards, so (0, 1) is water falling.
    struct Case {
        const char* what;
        uint8_t open;
        int dx, dy;   // where one eighth of the loop moves the picture
    };
    const Case cases[] = {
        {"surface flowing right", TerrainSide::TOP, 1, 0},
        {"falling column", TerrainSide::LEFT | TerrainSide::RIGHT, 0, 1},
        {"corner", TerrainSide::TOP | TerrainSide::RIGHT, 1, 0},
        {"submerged", 0, 1, 0},
    };
    constexpr int kSize = 8;
    PlaceholderDesc d = GroundArtPiece(TerrainPiece::WATER, kSize);
    d.color = Color::FromBytes(45, 98, 170);
    // Each optional tone has a flag of its own that goes with the value set below. The accent is
    // given twice, for the piece in general and for the terrain.
    d.hasShade = d.hasOutline = d.hasAccent = d.terrain.hasLight = d.terrain.hasAccent = true;
    d.shade = Color::FromBytes(38, 83, 170);
    d.outline = Color::FromBytes(24, 54, 109);
    d.terrain.light = Color::FromBytes(64, 140, 242);
    d.accent = d.terrain.accent = Color::FromBytes(54, 119, 242);
    // Packs a colour into one number for exact comparison: (45, 98, 170) becomes 0x2D62AA.
    // Rounding matters, since a channel times 255 can land just under its whole number and would
    // be cut to the byte below.
    auto rgb = [](Color c) { return std::lround(c.r * 255) << 16 | std::lround(c.g * 255) << 8 | std::lround(c.b * 255); };
    const std::vector<long> tones = {rgb(d.color), rgb(d.shade), rgb(d.outline), rgb(d.terrain.light), rgb(d.accent)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.terrain.open = c.open;
        // Changes the shared description, so open has to be set before the first call; the phase
        // is set anew on each call.
        auto at = [&](float phase) {
            d.phase = phase;
            return Placeholders::MakeImage("water cell", d);
        };
        const Image first = at(0.0f);
        std::vector<long> used;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const Color px = first.PixelAt(x, y);
                EXPECT_GT(px.a, 0.5f) << "a cell is water all through, at " << x << "," << y;
                EXPECT_NE(std::find(tones.begin(), tones.end(), rgb(px)), tones.end()) << "a blended tone at " << x << "," << y;
                if (std::find(used.begin(), used.end(), rgb(px)) == used.end()) used.push_back(rgb(px));
            }
        EXPECT_GE(used.size(), 3u) << "body, streaks and a surface or depth";
        if (c.open & TerrainSide::TOP) { EXPECT_GT(GroundArtRowLuma(first, 0), GroundArtRowLuma(first, 4)) << "a lit crest"; }
        if (c.open & TerrainSide::RIGHT) { EXPECT_EQ(rgb(first.PixelAt(kSize - 1, 4)), rgb(d.outline)) << "the far edge dark"; }
        // The cell is 8 pixels wide, so an eighth of the loop is one pixel of travel.
        const Image next = at(1.0f / 8.0f);
        bool moved = false;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // An open side's edge is drawn in place and doesn't travel with the stream. In the
                // corner case column 7 is the fixed dark edge, and column 0 would be compared with
                // it through the wrap. The falling column moves along its edges, so all its
                // columns are checked.
                if (c.dx && (c.open & (TerrainSide::LEFT | TerrainSide::RIGHT)) && (x == 0 || x == kSize - 1)) continue;
                // Where this pixel was an eighth earlier. Adding the size before the remainder
                // keeps it from going negative: x = 0 with dx = 1 gives 7.
                const int fx = (x - c.dx + kSize) % kSize, fy = (y - c.dy + kSize) % kSize;
                EXPECT_EQ(rgb(next.PixelAt(x, y)), rgb(first.PixelAt(fx, fy))) << "at " << x << "," << y;
                // A picture in one flat tone would pass the shift comparison without moving, so at
                // least one pixel must differ from the first frame.
                moved = moved || rgb(next.PixelAt(x, y)) != rgb(first.PixelAt(x, y));
            }
        EXPECT_TRUE(moved) << "the frames differ";
        const Image looped = at(1.0f);
        EXPECT_EQ(looped.rgba, first.rgba) << "the loop closes";
    }
}

// Gives these tests their own suite name on top of the temporary data folder.
class GroundArtFileTest : public test::DataFolderTest {};

TEST_F(GroundArtFileTest, ADescribedTextureTakesItsPaletteAndBadFieldsAreNamed)
{
    // Written before the first request for each name, so the library finds the description when it
    // looks for the texture.
    Write("art/dirt_blue.json", R"({"color": "#2040c0"})");
    Write("art/dirt_red.json", R"({"color": "#c04020"})");
    Write("art/wall_breaks.json", R"({"color": "#707080", "cracked": true})");
    const GroundArtStats blue = GroundArtStatsOf(GroundArtImageOf(*SpriteLibrary::GetTexture("dirt_blue")));
    const GroundArtStats red = GroundArtStatsOf(GroundArtImageOf(*SpriteLibrary::GetTexture("dirt_red")));
    // #2040c0 has red 32 and blue 192, so the order of the two channels in the mean shows which
    // description was used, whatever the grain does.
    EXPECT_GT(blue.mean.b, blue.mean.r);
    EXPECT_GT(red.mean.r, red.mean.b);
    EXPECT_EQ(SpriteLibrary::GetTexture("dirt_blue")->Width(), Placeholders::kDirtTextureSize);
    EXPECT_EQ(SpriteLibrary::GetTexture("wall_breaks")->Width(), Placeholders::kWallTextureSize);
    // Without a description, a numbered texture keeps its old tone.
    EXPECT_EQ(SpriteLibrary::GetTexture("dirt_2")->Pixels(), Placeholders::MakeDirtTexture(2)->Pixels());

    // Each description has one bad field and is otherwise well formed, so the error can be pinned
    // to that field.
    const struct {
        const char* json;
        const char* field;
    } kBad[] = {
        {R"({"size": [8, 8], "terrain": "lava"})", "terrain"},
        {R"({"size": [8, 8], "terrain": "rim", "open": ["up"]})", "open"},
        {R"({"size": [8, 8], "terrain": "rim", "open": "top"})", "open"},
        {R"({"size": [8, 8], "terrain": "trim", "corners": ["middle"]})", "corners"},
        {R"({"size": [8, 8], "terrain": "rim", "slope": "left"})", "slope"},
        {R"({"size": [8, 8], "terrain": "slab", "cracked": "yes"})", "cracked"},
        {R"({"size": [8, 8], "terrain": "rim", "light": "#12"})", "light"},
        {R"({"size": [8, 8], "terrain": "grain", "accent": 3})", "accent"},
    };
    int index = 0;
    for (const auto& c : kBad) {
        SCOPED_TRACE(c.json);
        SpriteLibrary::Clear();
        // The index gives every case a file and a sprite name of its own.
        const std::string name = "bad ground " + std::to_string(index++);
        Write("art/" + name + ".json", c.json);
        // Created afresh in each round and before the sprite is requested, so the errors found
        // belong to this case alone.
        LogCapture log;
        const Image shown = RegionImage(*SpriteLibrary::Get(name));
        EXPECT_TRUE(log.Contains(LogLevel::ERROR, name + ".json"));
        EXPECT_TRUE(log.Contains(LogLevel::ERROR, std::string("\"") + c.field + "\""));
        PlaceholderDesc plain;
        plain.width = plain.height = 8;
        // One bad field drops the whole description, not just that field. The comparison picture
        // is made with the same name and the size of 8 that every case asks for.
        EXPECT_EQ(shown.rgba, Placeholders::MakeImage(name, plain).rgba) << "the plain square";
    }
}

TEST(GroundArtDataTest, EachThemesGroundHasItsOwnToneHardDirtIsDarkerAndBackdropsCalmer)
{
    // This test runs on the shipped data, not on a temporary folder, so anything an earlier test
    // left in the library has to go first.
    SpriteLibrary::Clear();
    LogCapture log;
    // Every generated texture a tile set names is described, so each theme has its palette.
    const std::vector<std::string> textures = GroundArtTileSetTextures();
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(textures.empty());
    for (const std::string& name : textures) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::exists(Paths::DataPath() / "art" / (name + ".json")));
    }
    const char* kThemes[] = {"mushroom", "smelt_works", "water", "hive", "magic_landfill", "dk_castle", "chrystal_core"};
    std::vector<Color> dirtTones;
    float darkestDirt = 1.0f;
    for (const char* theme : kThemes) {
        SCOPED_TRACE(theme);
        const GroundArtStats dirt = GroundArtStatsOf(GroundArtImageOf(*SpriteLibrary::GetTexture(std::string("dirt_") + theme)));
        const GroundArtStats wall = GroundArtStatsOf(GroundArtImageOf(*SpriteLibrary::GetTexture(std::string("wall_") + theme)));
        const GroundArtStats back = GroundArtStatsOf(GroundArtImageOf(*SpriteLibrary::GetTexture(std::string("wall_") + theme + "_back")));
        // The list holds only the themes before this one, so a tone is never compared with itself
        // and the seven themes make 21 pairs. The limit of 0.06 is about 15 byte steps summed over
        // the three channels.
        for (const Color& other : dirtTones)
            EXPECT_GT(std::fabs(dirt.mean.r - other.r) + std::fabs(dirt.mean.g - other.g) + std::fabs(dirt.mean.b - other.b), 0.06f)
                << "no two themes share a dirt tone";
        dirtTones.push_back(dirt.mean);
        // Starts at 1, the luma of white, and ends as the darkest theme's mean, the bar that hard
        // dirt has to stay under.
        darkestDirt = std::min(darkestDirt, dirt.luma);
        // Dirt and stone of one theme tell apart; the back walls sit darker than the front ones.
        const float apart = std::fabs(dirt.mean.r - wall.mean.r) + std::fabs(dirt.mean.g - wall.mean.g) + std::fabs(dirt.mean.b - wall.mean.b);
        EXPECT_GT(apart, 0.08f);
        EXPECT_LT(back.luma, wall.luma * 0.8f);
    }

    // Hard dirt, slabs and pebbles, is darker than any theme's dirt, and cracked.
    for (const char* name : {"hard_dirt_big", "hard_dirt_small_1", "hard_dirt_small_2", "hard_dirt_pebble_1", "hard_dirt_pebble_2"}) {
        SCOPED_TRACE(name);
        const Image img = RegionImage(*SpriteLibrary::Get(name));
        const GroundArtStats s = GroundArtStatsOf(img);
        // Also makes the darkness check mean something, since an empty picture would have a luma
        // of 0.
        EXPECT_GT(s.opaque, img.width * img.height / 2);
        EXPECT_LT(s.luma, darkestDirt * 0.75f);
    }
    // The far backdrop is darker and calmer than the dirt in front of it.
    const GroundArtStats dirt = GroundArtStatsOf(GroundArtImageOf(*SpriteLibrary::GetTexture("dirt_mushroom")));
    for (const char* name : {"background tile mushroom 1", "background tile smeltworks", "background tile crystalcore"}) {
        SCOPED_TRACE(name);
        const GroundArtStats back = GroundArtStatsOf(RegionImage(*SpriteLibrary::Get(name)));
        EXPECT_LT(back.luma, dirt.luma * 0.6f);
        // Calmer means less spread in brightness, which is measured apart from the darker tone
        // checked above.
        EXPECT_LT(back.spread, dirt.spread);
    }
    // A dug edge's rim: the piece over a top edge is lit, the one under a ceiling dark.
    const Image top = RegionImage(*SpriteLibrary::Get("mushroom dirt border flat top"));
    // A ceiling's dark edge is the last row of its picture, as the lit lip is the first row of the
    // top piece.
    const Image bottom = RegionImage(*SpriteLibrary::Get("mushroom dirt border flat bottom"));
    EXPECT_GT(GroundArtRowLuma(top, 0), dirt.luma);
    EXPECT_LT(GroundArtRowLuma(bottom, bottom.height - 1), dirt.luma);
    // Covers every texture and sprite requested since the capture began, so a name that loads with
    // a warning fails here even if its tones pass.
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
    SpriteLibrary::Clear();
}
