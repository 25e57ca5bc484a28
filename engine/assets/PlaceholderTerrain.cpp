/*
 * Paints ground in code: seamless dirt and block-wall textures, and single terrain pieces such as
 * rims, trims, stones, grain, backdrops and water. The texture path takes a palette and a seed,
 * paints an Image and uploads it with repeating wrap. MakeTerrainImage instead starts from a
 * transparent picture, lays the description's colours over ones derived from the name, seeds from
 * that name and hands over to one painter. Variation comes from hashing pixel or block positions
 * and from GroundDraws, a sequential generator whose draw order is part of the result. Painters
 * work in layers, so later writes cover earlier ones.
 */
#include "engine/assets/PlaceholderTerrain.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/PainterTools.hpp"
#include "engine/assets/Placeholders.hpp"

namespace engine::Placeholders {
namespace {
using namespace paint;
// Dirt features per texture (256 x 256): enough to read as grain at the stage's zoom, few enough
// that the ground stays calm behind the hero.
constexpr int kClodsPerDirt = 70;
constexpr int kPebblesPerDirt = 26;
constexpr int kRootsPerDirt = 5;
// Stone: blocks of 32 x 16 in running bond, so rows meet the 16-unit wall pieces.
constexpr int kBlockW = 32;
constexpr int kBlockH = 16;
constexpr int kCrackedBlockOdds = 7;   // one block in this many carries a crack
// Used instead of the odds above when the palette is cracked, so about half of the blocks get a
// crack.
constexpr int kBreakableCrackedBlockOdds = 2;

// A small generator for placing features; the pictures never touch the game's generators.
struct GroundDraws {
    // The last result, which is also the input of the next draw: one draw added or removed changes
    // all later features painted from the same seed.
    uint32_t state;
    uint32_t Next() { return state = Mix(state + 0x9e3779b9u); }
    // Keeps 24 bits, which a float holds exactly, so the result starts at 0 and stays below 1.
    float Unit() { return (Next() & 0xffffff) / 16777216.0f; }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    // Gives 0 to n - 1. A count of zero or less is treated as 1, which avoids a modulo by zero and
    // still uses up one draw.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(std::max(1, n))); }
};

// Blends from a at t = 0 to b at t = 1; values of t beyond that range stop at the nearer end.
Color Toward(Color a, Color b, float t) { return Color::Lerp(a, b, math::Clamp01(t)); }

// Gives one lattice point a fixed value from 0 to 1 by hashing its wrapped position with the seed.
// The period must not be zero.
float GroundLattice(int x, int y, int period, uint32_t seed)
{
    // The second modulo brings negative positions into range: with a period of 8, -1 becomes -1 +
    // 8 = 7.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return (Mix(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed) & 0xffff) / 65535.0f;
}

// Value noise whose lattice wraps every `period` cells of `cell` pixels.
float GroundNoise(int px, int py, int cell, int period, uint32_t seed)
{
    // Splits the position into a lattice cell and a fraction within it. The noise is seamless when
    // cell times period equals the picture's size: with cells of 32 and a period of 8, pixel 255
    // lies between points 7 and 8, and point 8 wraps to 0.
    const float fx = static_cast<float>(px) / cell, fy = static_cast<float>(py) / cell;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    // Smooths the fraction so that the slope is zero at the lattice points, which hides the cell
    // borders; 0.25 becomes about 0.16, while 0 and 1 stay put.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = GroundLattice(x0, y0, period, seed), b = GroundLattice(x0 + 1, y0, period, seed);
    const float c = GroundLattice(x0, y0 + 1, period, seed), d = GroundLattice(x0 + 1, y0 + 1, period, seed);
    return math::LerpUnclamped(math::LerpUnclamped(a, b, tx), math::LerpUnclamped(c, d, tx), ty);
}

// A square picture whose writes wrap around its edges.
struct WrapCanvas {
    // Only a reference, so the image must outlive the canvas, and it needs a size above zero for
    // the modulo in Wrap.
    Image& img;
    int Wrap(int v, int n) const { return ((v % n) + n) % n; }
    void Set(int x, int y, Color c) { img.SetPixel(Wrap(x, img.width), Wrap(y, img.height), c); }
    Color At(int x, int y) const { return img.PixelAt(Wrap(x, img.width), Wrap(y, img.height)); }
};

// A lump lit from the upper left: `fill` inside, `lit` on its upper-left rim, `dark` on its lower right.
template <class Put>
void StampLump(float cx, float cy, float rx, float ry, Put put)
{
    // Tests an offset from the centre against the ellipse; both radii must be above zero. The loop
    // below tests shifted offsets too, to find which side of the rim a pixel is on, and tells put
    // with a part code: 0 fill, 1 lit rim, 2 dark rim, 3 shadow.
    auto inside = [&](float dx, float dy) { return (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0f; };
    // The box reaches a pixel beyond the ellipse to take in the shadow. Each pixel is handed to
    // put at most once, so a callback may blend with what is already there without doubling the
    // effect.
    for (int y = static_cast<int>(std::floor(cy - ry - 1)); y <= static_cast<int>(std::ceil(cy + ry + 1)); ++y)
        for (int x = static_cast<int>(std::floor(cx - rx - 1)); x <= static_cast<int>(std::ceil(cx + rx + 1)); ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (!inside(dx, dy)) {
                if (inside(dx - 1.0f, dy - 1.0f)) put(x, y, 3);   // its shadow, below right
                continue;
            }
            // A pixel is on the lit rim if the point 1.1 up and left of it is outside. This test
            // comes first, so where a tiny lump is thin enough to pass both rim tests, the light
            // wins.
            if (!inside(dx - 1.1f, dy - 1.1f)) put(x, y, 1);
            else if (!inside(dx + 1.1f, dy + 1.1f)) put(x, y, 2);
            else put(x, y, 0);
        }
}

// A jagged crack from (x, y) heading `angle`, `length` pixels long; put(x, y, lip) marks each pixel
// and, with lip, the lit pixel above it.
template <class Put>
void Crack(GroundDraws& draws, float x, float y, float angle, int length, Put put)
{
    // Walks in steps of one pixel, with angle 0 to the right and positive angles downward. The
    // path isn't bounded here, so put has to reject pixels it doesn't want. On a downward step the
    // lip falls on the crack pixel drawn just before, which callbacks can check for.
    for (int i = 0; i < length; ++i) {
        put(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), false);
        put(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)) - 1, true);
        angle += draws.Range(-0.7f, 0.7f);
        x += std::cos(angle);
        y += std::sin(angle);
    }
}
} // namespace

// The palette fields are given in the order body, shade, outline, light, accent, cracked.
// PaintDirt uses light for its pebbles and accent for its roots, which is why these two are pulled
// toward a grey and a brown.
GroundPalette DefaultDirtPalette(int variant)
{
    // The factor falls from 1 at variant 0 to 0.64 at variant 3 and then starts over, so variants
    // 0 and 4 share their colours and differ by the seed they get in MakeDirtTexture.
    const Color body = Darker(Color::FromBytes(120, 72, 40), 1.0f - 0.12f * (variant % 4));
    return {body, Darker(body, 0.66f), Darker(body, 0.42f), Toward(Lighter(body, 0.35f), Color::FromBytes(150, 150, 140), 0.5f),
            Toward(Darker(body, 0.75f), Color::FromBytes(150, 100, 60), 0.4f), false};
}

// Works as the dirt palette does, with factors from 1 down to 0.7 over four variants. PaintStone
// doesn't read the accent.
GroundPalette DefaultWallPalette(int variant)
{
    const Color body = Darker(Color::FromBytes(110, 110, 125), 1.0f - 0.1f * (variant % 4));
    return {body, Darker(body, 0.7f), Darker(body, 0.45f), Lighter(body, 0.3f), Darker(body, 0.8f), false};
}

// Each tone is settled by itself: a tone set in the description comes first, then one derived from
// the description's body colour, then the fallback's. A description with only a colour thus gets a
// whole matching set, while one with only a shade keeps the fallback's other tones.
GroundPalette PaletteOf(const PlaceholderDesc& desc, const GroundPalette& fallback)
{
    GroundPalette p = fallback;
    // Must come before the tones below, which are derived from the body just chosen.
    if (desc.hasColor) p.body = desc.color;
    p.shade = desc.hasShade ? desc.shade : desc.hasColor ? Darker(p.body, 0.66f) : fallback.shade;
    p.outline = desc.hasOutline ? desc.outline : desc.hasColor ? Darker(p.body, 0.42f) : fallback.outline;
    p.light = desc.terrain.hasLight ? desc.terrain.light : desc.hasColor ? Lighter(p.body, 0.3f) : fallback.light;
    p.accent = desc.terrain.hasAccent ? desc.terrain.accent : desc.hasColor ? Darker(p.body, 0.8f) : fallback.accent;
    // Either side can switch cracks on; a description can't switch off those of its fallback.
    p.cracked = desc.terrain.cracked || fallback.cracked;
    return p;
}

// Builds the ground in layers: noise and specks, then clods, roots and pebbles, so that pebbles
// lie on top of everything else. A new layer that draws from the shared generator moves the
// features of the layers after it.
Image PaintDirt(const GroundPalette& palette, uint32_t seed)
{
    constexpr int kSize = kDirtTextureSize;
    Image img;
    img.width = img.height = kSize;
    img.rgba.resize(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The periods make both noises wrap at the picture's edge, which needs a size
            // divisible by 32. Together they scale the body colour by 0.86 to 1.16.
            const float broad = GroundNoise(x, y, 32, kSize / 32, seed);
            const float fine = GroundNoise(x, y, 8, kSize / 8, seed ^ 0x51ed27u);
            // A byte per pixel from its own hash: 12 of the 256 values give a dark speck and 5
            // give a light one.
            const uint32_t speck = Mix(static_cast<uint32_t>(y * kSize + x) ^ seed) & 0xff;
            Color c = Darker(palette.body, 0.86f + 0.2f * broad + 0.1f * fine);
            if (speck < 12) c = Toward(c, palette.shade, 0.7f);
            else if (speck > 250) c = Toward(c, palette.light, 0.5f);
            img.SetPixel(x, y, c);
        }
    // Features near an edge continue on the opposite one: a write at x = -3 in a 256-pixel picture
    // lands at 253. Without this, clods and roots would be cut off at the seams.
    WrapCanvas canvas{img};
    GroundDraws draws{seed};
    // Clods: dark lumps with a lit top.
    for (int i = 0; i < kClodsPerDirt; ++i) {
        const float cx = draws.Range(0, kSize), cy = draws.Range(0, kSize), r = draws.Range(2.0f, 4.5f);
        const float tone = draws.Range(0.9f, 1.1f);
        StampLump(cx, cy, r * draws.Range(1.0f, 1.6f), r, [&](int x, int y, int part) {
            // Read before the write, because the fill and the shadow are blends with the ground
            // below; the two rims are solid colours.
            const Color here = canvas.At(x, y);
            switch (part) {
            case 0: canvas.Set(x, y, Darker(Toward(here, palette.shade, 0.65f), tone)); break;
            case 1: canvas.Set(x, y, Toward(palette.body, palette.light, 0.25f)); break;
            case 2: canvas.Set(x, y, Toward(palette.shade, palette.outline, 0.6f)); break;
            default: canvas.Set(x, y, Toward(here, palette.shade, 0.35f)); break;
            }
        });
    }
    // Roots: thin wandering strands with a shadow under them.
    for (int i = 0; i < kRootsPerDirt; ++i) {
        float x = draws.Range(0, kSize), y = draws.Range(0, kSize);
        // Starts 0.3 to 1.2 radians off the horizontal, up or down, and the added half turn sends
        // about half of the roots to the left.
        float angle = draws.Range(0.3f, 1.2f) * (draws.Below(2) ? 1.0f : -1.0f) + (draws.Below(2) ? 3.14159f : 0.0f);
        const int length = 24 + draws.Below(28);
        for (int s = 0; s < length; ++s) {
            const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
            // The shadow goes in before the strand, and a later step that moves down paints the
            // strand over it.
            canvas.Set(px, py + 1, Toward(canvas.At(px, py + 1), palette.outline, 0.4f));
            canvas.Set(px, py, palette.accent);
            // The first third is two pixels wide, so a root of length 30 narrows after 10 steps.
            if (s < length / 3) canvas.Set(px + 1, py, Toward(palette.accent, palette.light, 0.2f));
            angle += draws.Range(-0.35f, 0.35f);
            x += std::cos(angle);
            // Vertical movement is flattened, with a steady drift down of 0.15 a step, about 6
            // pixels over 40 steps.
            y += std::sin(angle) * 0.8f + 0.15f;
        }
    }
    // Pebbles: small stones, lit on the upper left, casting a shadow.
    for (int i = 0; i < kPebblesPerDirt; ++i) {
        const float cx = draws.Range(0, kSize), cy = draws.Range(0, kSize), r = draws.Range(1.5f, 3.2f);
        const float tone = draws.Range(0.85f, 1.1f);
        StampLump(cx, cy, r * draws.Range(1.0f, 1.4f), r, [&](int x, int y, int part) {
            switch (part) {
            case 0: canvas.Set(x, y, Darker(palette.light, tone)); break;
            case 1: canvas.Set(x, y, Lighter(palette.light, 0.35f)); break;
            case 2: canvas.Set(x, y, Darker(palette.light, 0.62f)); break;
            default: canvas.Set(x, y, Toward(canvas.At(x, y), palette.outline, 0.55f)); break;
            }
        });
    }
    return img;
}

// Works out each pixel from its position within its block, then draws cracks over the finished
// wall. The size must be a multiple of 32, so that whole blocks fit across and an even number of
// rows keeps the half-block offset going over the top and bottom seam.
Image PaintStone(const GroundPalette& palette, uint32_t seed)
{
    constexpr int kSize = kWallTextureSize;
    constexpr int kBlocksPerRow = kSize / kBlockW;
    Image img;
    img.width = img.height = kSize;
    img.rgba.resize(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int row = y / kBlockH;
            // Odd rows are shifted by half a block and wrapped. Their last 16 pixels give bx 0 to
            // 15 and their first 16 give 16 to 31, so both belong to column 0 and form one block
            // across the seam.
            const int bx = (x + (row % 2) * (kBlockW / 2)) % kSize;
            const int col = bx / kBlockW;
            // Equal for all pixels of a block, so the block has one tone and one split decision.
            // The split uses other bits than the tone below, which takes the lowest byte.
            const uint32_t block = Mix(static_cast<uint32_t>(row * kBlocksPerRow + col) ^ seed);
            // Some blocks are two half stones.
            const bool split = (block >> 8) % 4 == 0;
            const int w = split ? kBlockW / 2 : kBlockW;
            // In a split block lx starts over at 16, which gives the right half its own mortar
            // line and bevels.
            const int lx = split ? bx % w : bx % kBlockW, ly = y % kBlockH;
            // Hashing again gives the right half a tone of its own.
            const uint32_t stone = split && bx % kBlockW >= w ? Mix(block) : block;
            const float tone = 0.86f + 0.2f * ((stone & 0xff) / 255.0f);
            const float grain = GroundNoise(x, y, 4, kSize / 4, seed ^ 0x2545f4u);
            Color c = Darker(palette.body, tone * (0.94f + 0.1f * grain));
            // Mortar is drawn only on a block's top and left; the blocks to the right and below
            // supply the other two sides. The order of these tests settles the corners: at lx = 1
            // on the bottom row, the lit bevel wins over the shaded one.
            if (ly == 0 || lx == 0) c = palette.outline;                              // mortar
            else if (ly == 1 || lx == 1) c = Toward(c, palette.light, 0.75f);        // lit bevel
            else if (ly == 2 || lx == 2) c = Toward(c, palette.light, 0.3f);
            else if (ly == kBlockH - 1 || lx == w - 1) c = palette.shade;            // shaded bevel
            else if (ly == kBlockH - 2 || lx == w - 2) c = Toward(c, palette.shade, 0.5f);
            else if ((Mix(static_cast<uint32_t>(y * kSize + x) ^ seed) & 0xff) < 10) c = Toward(c, palette.shade, 0.6f);
            img.SetPixel(x, y, c);
        }
    // Cracks across a few blocks, kept inside their faces.
    WrapCanvas canvas{img};
    GroundDraws draws{seed ^ 0xc2b2ae35u};
    for (int row = 0; row < kSize / kBlockH; ++row)
        for (int col = 0; col < kBlocksPerRow; ++col) {
            // Uses a draw for each block, cracked or not. Different odds therefore also change
            // where the later cracks fall, even for the same seed.
            if (draws.Below(palette.cracked ? kBreakableCrackedBlockOdds : kCrackedBlockOdds) != 0) continue;
            // Undoes the row shift made above. In odd rows column 0 starts at -16, and the canvas
            // wraps those writes to the right edge.
            const int left = col * kBlockW - (row % 2) * (kBlockW / 2), top = row * kBlockH;
            Crack(draws, left + draws.Range(6, kBlockW - 6), top + 3.0f, draws.Range(1.2f, 1.9f), 8 + draws.Below(5),
                  [&](int x, int y, bool lip) {
                      // Lets through only rows 3 to 13 of the block, and the test below only
                      // columns 3 to 29, so the mortar and bevels at the block's borders stay
                      // whole.
                      if (y <= top + 2 || y >= top + kBlockH - 2) return;
                      const int fx = ((x - left) % kBlockW + kBlockW) % kBlockW;
                      if (fx <= 2 || fx >= kBlockW - 2) return;
                      if (lip) canvas.Set(x, y, Toward(canvas.At(x, y), palette.light, 0.3f));
                      else canvas.Set(x, y, palette.outline);
                  });
        }
    return img;
}

TexturePtr MakeDirtTexture(const GroundPalette& palette, uint32_t seed, std::string name)
{
    auto t = Texture::FromImage(PaintDirt(palette, seed), std::move(name));
    // Repeating suits the picture because its noise and features wrap at the edges.
    t->SetWrap(TextureWrap::REPEAT);
    return t;
}

TexturePtr MakeWallTexture(const GroundPalette& palette, uint32_t seed, std::string name)
{
    auto t = Texture::FromImage(PaintStone(palette, seed), std::move(name));
    t->SetWrap(TextureWrap::REPEAT);
    return t;
}

TexturePtr MakeDirtTexture(int variant)
{
    // Adding 1 keeps the seed of variant 0 from being zero. The product is unsigned, so it wraps
    // around for large variants instead of overflowing.
    return MakeDirtTexture(DefaultDirtPalette(variant), 0x9e3779b9u * static_cast<uint32_t>(variant + 1), "dirt_" + std::to_string(variant));
}

TexturePtr MakeWallTexture(int variant)
{
    // Uses another multiplier than the dirt, so that a wall and a dirt texture of the same variant
    // don't start from the same seed.
    return MakeWallTexture(DefaultWallPalette(variant), 0x85ebca6bu * static_cast<uint32_t>(variant + 1), "wall_" + std::to_string(variant));
}

// Depends on the name alone: pieces of the same name, size and look come out alike, and renaming
// one reshuffles its grain.
uint32_t GroundSeed(std::string_view name) { return Mix(NameHash(name)); }

namespace {
// Paints only the open sides, corners and slopes and writes clear pixels elsewhere. Where they
// overlap the last write wins, in the order right, left, bottom, top, corners, slope, so the top
// lip runs unbroken over the side edges.
void PaintRim(Image& img, const GroundPalette& p, const TerrainLook& look, uint32_t seed)
{
    const int w = img.width, h = img.height;
    // The lip takes a quarter of the shorter side, 4 pixels in a 16 x 16 picture, and at least one
    // pixel in tiny ones.
    const int t = std::max(1, std::min(w, h) / 4);
    const Color lip = Lighter(p.light, 0.15f), lipBody = Toward(p.body, p.light, 0.45f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A ragged edge: some columns and rows carry the lip a pixel deeper.
            const bool deep = (Mix(static_cast<uint32_t>(x) ^ seed) & 3) == 0;
            const bool deepRow = (Mix(static_cast<uint32_t>(y) ^ seed ^ 0x77u) & 3) == 0;
            Color c = Color::Clear();
            if ((look.open & TerrainSide::RIGHT) && x >= w - t - (deepRow ? 1 : 0))
                c = x == w - 1 ? Toward(p.shade, p.outline, 0.5f) : Toward(p.body, p.shade, 0.6f);
            if ((look.open & TerrainSide::LEFT) && x < t + (deepRow ? 1 : 0))
                c = x == 0 ? Toward(p.shade, p.outline, 0.5f) : Toward(p.body, p.shade, 0.6f);
            if ((look.open & TerrainSide::BOTTOM) && y >= h - t - (deep ? 1 : 0))
                c = y == h - 1 ? p.outline : y == h - 2 ? p.shade : Toward(p.body, p.shade, 0.5f);
            if ((look.open & TerrainSide::TOP) && y < t + (deep ? 1 : 0)) c = y == 0 ? lip : lipBody;
            // Corner patches are one pixel larger than the lip, which matches its deeper columns
            // and rows.
            const int cs = t + 1;
            if ((look.corners & TerrainCorner::TOP_RIGHT) && x >= w - cs && y < cs) c = y == 0 ? lip : lipBody;
            if ((look.corners & TerrainCorner::TOP_LEFT) && x < cs && y < cs) c = y == 0 ? lip : lipBody;
            if ((look.corners & TerrainCorner::BOTTOM_RIGHT) && x >= w - cs && y >= h - cs) c = y == h - 1 ? p.outline : p.shade;
            if ((look.corners & TerrainCorner::BOTTOM_LEFT) && x < cs && y >= h - cs) c = y == h - 1 ? p.outline : p.shade;
            const float px = (x + 0.5f) / w, py = (y + 0.5f) / h;
            if (look.slope == TerrainSlope::TOP) {
                // Below the line from the top-left corner to the bottom-right one is the dirt.
                const float d = (py - px) * h;
                if (d >= 0.0f && d < t) c = d < 1.0f ? lip : lipBody;
            } else if (look.slope == TerrainSlope::BOTTOM) {
                // Here the line runs from the bottom-left corner to the top-right one and the dirt
                // is above it: at 16 x 16, pixel (3, 12) gives 0 and is outline, and (3, 11) gives
                // 1 and is shade.
                const float d = (1.0f - px - py) * h;
                if (d >= 0.0f && d < t) c = d < 1.0f ? p.outline : p.shade;
            }
            img.SetPixel(x, y, c);
        }
}

// Draws straight bevels of a fifth of the shorter side that fade into the body colour. With a
// depth of 3 and a height of 16, the bottom row is outline, row 14 is pure shade and row 13 is a
// third of the way to the body. The face between them stays clear.
void PaintTrim(Image& img, const GroundPalette& p, const TerrainLook& look, uint32_t seed)
{
    const int w = img.width, h = img.height;
    const int t = std::max(1, std::min(w, h) / 5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = Color::Clear();
            if ((look.open & TerrainSide::RIGHT) && x >= w - t)
                c = x == w - 1 ? p.outline : Toward(p.shade, p.body, (w - 2 - x) / static_cast<float>(t));
            if ((look.open & TerrainSide::LEFT) && x < t) c = x == 0 ? p.outline : Toward(p.light, p.body, (x - 1) / static_cast<float>(t));
            if ((look.open & TerrainSide::BOTTOM) && y >= h - t)
                c = y == h - 1 ? p.outline : Toward(p.shade, p.body, (h - 2 - y) / static_cast<float>(t));
            if ((look.open & TerrainSide::TOP) && y < t) c = y == 0 ? Lighter(p.light, 0.2f) : Toward(p.light, p.body, (y - 1) / static_cast<float>(t));
            const int cs = t;
            if ((look.corners & TerrainCorner::TOP_RIGHT) && x >= w - cs && y < cs) c = x == w - 1 ? p.outline : p.light;
            if ((look.corners & TerrainCorner::TOP_LEFT) && x < cs && y < cs) c = p.light;
            if ((look.corners & TerrainCorner::BOTTOM_RIGHT) && x >= w - cs && y >= h - cs) c = p.outline;
            if ((look.corners & TerrainCorner::BOTTOM_LEFT) && x < cs && y >= h - cs) c = y == h - 1 ? p.outline : p.shade;
            img.SetPixel(x, y, c);
        }
    if (!look.cracked) return;
    // A broken face: cracks from the middle toward the edges, dark with a lit lip.
    GroundDraws draws{seed};
    const int cracks = 2 + draws.Below(2);
    for (int i = 0; i < cracks; ++i)
        Crack(draws, w * draws.Range(0.35f, 0.65f), h * draws.Range(0.35f, 0.65f), draws.Range(0.0f, 6.28f), std::max(w, h) / 2,
              [&](int x, int y, bool lip) {
                  // Keeps the outermost pixels as they are and stops cracks that wander off the
                  // picture.
                  if (x < 1 || y < 1 || x >= w - 1 || y >= h - 1) return;
                  if (!lip) img.SetPixel(x, y, p.outline);
                  else if (img.PixelAt(x, y) != p.outline) img.SetPixel(x, y, Toward(p.light, p.body, 0.3f));
              });
}

// Draws a free-standing stone: an ellipse filling the picture for a pebble, otherwise a rectangle
// with rounded corners. Edges, light and shade all come from asking whether neighbouring pixels
// are inside the shape.
void PaintStoneShape(Image& img, const GroundPalette& p, const TerrainLook& look, uint32_t seed)
{
    const int w = img.width, h = img.height;
    const bool pebble = look.piece == TerrainPiece::PEBBLE;
    const float r = pebble ? 0.5f * std::min(w, h) : 0.22f * std::min(w, h);
    auto inside = [&](int x, int y) {
        // Pixels beyond the picture count as outside, so a stone that touches its border still
        // gets an outline there.
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const float px = x + 0.5f, py = y + 0.5f;
        if (pebble) {
            const float nx = (px / w) * 2 - 1, ny = (py / h) * 2 - 1;
            return nx * nx + ny * ny <= 1.0f;
        }
        // Measures how far the pixel lies beyond the inner box, per axis. At 20 x 20 the radius is
        // 4.4: the corner pixel gives 3.9 twice, 30.4 against 19.4, and is cut off, while (0, 10)
        // gives 3.9 and 0 and stays.
        const float qx = std::max(0.0f, std::fabs(px - w * 0.5f) - (w * 0.5f - r));
        const float qy = std::max(0.0f, std::fabs(py - h * 0.5f) - (h * 0.5f - r));
        return qx * qx + qy * qy <= r * r;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y)) continue;
            // Stones aren't tiled, so the period is far larger than the picture and the noise
            // doesn't repeat within it.
            const float n = GroundNoise(x, y, 4, 1 << 12, seed);
            Color c = Darker(p.body, 0.9f + 0.18f * n);
            if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)) c = p.outline;
            else if (!inside(x - 1, y - 1) || !inside(x - 2, y - 2)) c = Toward(c, p.light, 0.6f);
            else if (!inside(x + 1, y + 1) || !inside(x + 2, y + 2)) c = p.shade;
            else if ((Mix(static_cast<uint32_t>(y * w + x) ^ seed) & 0xff) < 14) c = Toward(c, p.shade, 0.7f);
            img.SetPixel(x, y, c);
        }
    if (!look.cracked) return;
    GroundDraws draws{seed ^ 0x68e31da4u};
    const int cracks = pebble ? 1 : 2 + draws.Below(2);
    for (int i = 0; i < cracks; ++i)
        Crack(draws, w * draws.Range(0.35f, 0.65f), h * draws.Range(0.35f, 0.65f), draws.Range(0.0f, 6.28f),
              std::max(3, std::max(w, h) / (pebble ? 3 : 2)), [&](int x, int y, bool lip) {
                  // Skips the outline and everything outside the shape, so a crack ends short of
                  // the stone's edge.
                  if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)) return;
                  if (!lip) img.SetPixel(x, y, p.outline);
                  else if (img.PixelAt(x, y) != p.outline) img.SetPixel(x, y, Toward(p.body, p.light, 0.5f));
              });
}

void PaintGrain(Image& img, const GroundPalette& p, uint32_t seed)
{
    const int w = img.width, h = img.height;
    GroundDraws draws{seed};
    // Drops writes beyond the picture instead of wrapping them; roots can wander out, and
    // stretched lumps can reach over an edge.
    auto put = [&](int x, int y, Color c) {
        if (x >= 0 && y >= 0 && x < w && y < h) img.SetPixel(x, y, c);
    };
    // Lump sizes are meant for 16 pixels and grow with the shorter side, so a 32-pixel picture
    // gets radii twice as large.
    const float scale = std::min(w, h) / 16.0f;
    // Half the pictures carry a root, each a stone and a clod: a little more grain near the surface.
    if (seed & 1) {
        float x = draws.Range(0, w * 0.3f), y = draws.Range(h * 0.3f, h * 0.7f), angle = draws.Range(-0.3f, 0.4f);
        for (int s = 0; s < w * 2 / 3; ++s) {
            put(static_cast<int>(x), static_cast<int>(y), Toward(p.accent, p.body, 0.3f));
            angle += draws.Range(-0.4f, 0.4f);
            x += std::cos(angle);
            y += std::sin(angle);
        }
    }
    for (int i = 0; i < 2; ++i) {
        const bool stone = i == 0;
        const float r = draws.Range(1.2f, 2.0f) * scale;
        StampLump(draws.Range(r, w - r), draws.Range(r, h - r), r * draws.Range(1.0f, 1.4f), r, [&](int px, int py, int part) {
            const Color fill = stone ? Toward(p.light, p.body, 0.25f) : Toward(p.shade, p.body, 0.3f);
            switch (part) {
            case 0: put(px, py, fill); break;
            case 1: put(px, py, Lighter(fill, 0.2f)); break;
            case 2: put(px, py, Darker(fill, 0.75f)); break;
            // The shadow is a solid tone, as the picture below it is transparent and offers
            // nothing to blend with.
            default: put(px, py, Toward(p.body, p.shade, 0.5f)); break;
            }
        });
    }
}

void PaintBackdrop(Image& img, const GroundPalette& p, uint32_t seed)
{
    const int w = img.width, h = img.height;
    // Periods that divide the picture keep it seamless; smaller pictures get finer cells.
    const int broadCell = std::max(1, std::min(w, h) / 4), fineCell = std::max(1, broadCell / 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float broad = GroundNoise(x, y, broadCell, std::max(1, w / broadCell), seed);
            const float fine = GroundNoise(x, y, fineCell, std::max(1, w / fineCell), seed ^ 0x3c6ef372u);
            // Soft strata: bands of a slightly deeper tone that wander with the broad noise.
            const float band = std::sin((y + broad * broadCell * 0.8f) / h * 6.2831853f * 3.0f);
            Color c = Darker(p.body, 0.92f + 0.1f * broad + 0.05f * fine);
            if (band > 0.85f) c = Toward(c, p.shade, 0.2f);
            img.SetPixel(x, y, c);
        }
}

// Water lets the room behind it show a little; its crest is opaque.
constexpr float kWaterAlpha = 0.8f;

// Only the palette's own tones, never a blend, so the electrified look can swap each of them. The
// streaks repeat every 8 pixels, so that cells side by side carry them on across the seam.
void PaintWater(Image& img, const GroundPalette& p, const TerrainLook& look, float phase)
{
    const int w = img.width, h = img.height;
    const bool sideways = look.open & (TerrainSide::LEFT | TerrainSide::RIGHT);
    // Water open only to the left or right flows down; with the top or bottom open, or no side at
    // all, it flows across.
    const bool falls = sideways && !(look.open & (TerrainSide::TOP | TerrainSide::BOTTOM));
    const int along = falls ? h : w;
    // A phase of 1 moves the pattern by the picture's full length. When that is a multiple of 8,
    // the streaks and the crest end where they began and the motion loops.
    const int shift = static_cast<int>(std::lround(phase * along));
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    auto tone = [](Color c, float a) { return Color{c.r, c.g, c.b, a}; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Across the flow: 0 at the lit surface, 1 at the far side; along it: where the streaks move.
            const int a = falls ? y : x, b = falls ? x : y, across = falls ? w : h;
            // The last three eighths across the flow are deep: with 16 pixels, from pixel 10 on.
            Color c = b * 8 >= across * 5 ? p.shade : p.body;   // the deep part, away from the light
            const int lane = b * 8 / std::max(1, across);
            if (lane == 2 || lane == 5) {
                // Subtracting the shift moves the streaks forward along the flow, and the lane
                // term staggers the two lanes. In each 8 pixels three are streak, and in lane 2 a
                // fourth is the bubble.
                const int run = wrap(a - shift + lane * 3, 8);
                if (run < 3) c = p.accent;
                else if (run == 3 && lane == 2) c = p.light;   // a bubble riding the streak
            }
            c = tone(c, kWaterAlpha);
            // The surfaces: a lit crest (with moving dips) where it faces up or left, dark where it faces away.
            const int wave = wrap((falls ? y : x) - shift, 4);
            if ((look.open & TerrainSide::TOP) && y == 0) c = wave == 3 ? tone(p.body, kWaterAlpha) : p.light;
            if ((look.open & TerrainSide::TOP) && y == 1 && wave == 3) c = p.light;
            if ((look.open & TerrainSide::LEFT) && x == 0) c = wave == 3 ? tone(p.body, kWaterAlpha) : p.light;
            if ((look.open & TerrainSide::BOTTOM) && y == h - 1) c = p.outline;
            if ((look.open & TerrainSide::RIGHT) && x == w - 1) c = p.outline;
            img.SetPixel(x, y, c);
        }
}
} // namespace

// Makes the picture for one named piece. Sizes below 1 become 1, and every pixel starts
// transparent, which the stone and grain painters rely on because they leave pixels untouched.
Image MakeTerrainImage(std::string_view name, const PlaceholderDesc& desc)
{
    Image img;
    img.width = std::max(1, desc.width);
    img.height = std::max(1, desc.height);
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    // Without a colour in the description, the whole palette comes from the name.
    const GroundPalette fallback = {ColorFor(name), Darker(ColorFor(name), 0.66f), Darker(ColorFor(name), 0.42f),
                                    Lighter(ColorFor(name), 0.3f), Darker(ColorFor(name), 0.8f), false};
    const GroundPalette p = PaletteOf(desc, fallback);
    const uint32_t seed = GroundSeed(name);
    switch (desc.terrain.piece) {
    case TerrainPiece::RIM: PaintRim(img, p, desc.terrain, seed); break;
    case TerrainPiece::TRIM: PaintTrim(img, p, desc.terrain, seed); break;
    case TerrainPiece::SLAB:
    case TerrainPiece::PEBBLE: PaintStoneShape(img, p, desc.terrain, seed); break;
    case TerrainPiece::GRAIN: PaintGrain(img, p, seed); break;
    case TerrainPiece::BACKDROP: PaintBackdrop(img, p, seed); break;
    case TerrainPiece::WATER: PaintWater(img, p, desc.terrain, desc.phase); break;
    case TerrainPiece::NONE: img.Fill(p.body); break;
    }
    return img;
}

} // namespace engine::Placeholders
