/*
 * Paints placeholder pictures pixel by pixel from a name and a description. MakeSprite calls
 * MakeImage and packs the result into the shared atlas; MakeImage hands creatures, terrain pieces
 * and drawn shapes to their own painters and otherwise lays down a pattern chosen by the name's
 * hash. Colours the description leaves out are mostly derived from one base tone, itself either
 * described or taken from ColorFor. The shape painters here first settle which pixels belong to
 * the picture, then compare neighbouring pixels to place outline and shade. Nothing is kept
 * between calls except what the atlas stores.
 */
#include "engine/assets/Placeholders.hpp"

#include "engine/assets/PlaceholderCreatures.hpp"
#include "engine/assets/PlaceholderTerrain.hpp"
#include "engine/assets/PlaceholderObjects.hpp"
#include "engine/assets/PlaceholderProps.hpp"
#include "engine/assets/PainterTools.hpp"
#include "engine/assets/SpriteAtlas.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine::Placeholders {
namespace {
using namespace paint;
// 3x5 digit glyphs, one row per 3 bits (top row first).
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};


// Splits the hue circle into six sectors: c is the strongest channel's share, x the second one's,
// and m lifts all three so that the largest equals v. For h 0.5, s 0.5, v 0.8: c is 0.4, hp is 3,
// x is 0.4 and m is 0.4, giving (0.4, 0.8, 0.8). The hue must not be negative, because fmod keeps
// the sign and the sector tests start at zero.
Color HsvToRgb(float h, float s, float v)
{
    float c = v * s;
    float hp = std::fmod(h, 1.0f) * 6.0f;
    float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    if (hp < 1) { r = c; g = x; }
    else if (hp < 2) { r = x; g = c; }
    else if (hp < 3) { g = c; b = x; }
    else if (hp < 4) { g = x; b = c; }
    else if (hp < 5) { r = x; b = c; }
    else { r = c; b = x; }
    float m = v - c;
    return {r + m, g + m, b + m, 1.0f};
}


// Whether the pixel centre (nx, ny), both from -1 to 1 with y down, lies inside the shape.
bool InsideShape(PlaceholderShape shape, float nx, float ny)
{
    // Shapes without a case here fill the whole square through the default, which is how BOX is
    // drawn.
    switch (shape) {
    case PlaceholderShape::ROUND: return nx * nx + ny * ny <= 1.0f;
    case PlaceholderShape::GEM: {
        // A cut stone: a flat table, the crown widening to the girdle, the pavilion down to a point.
        constexpr float kGirdle = -0.3f;
        // The crown's half width grows from 0.5 at the top edge to 1 at the girdle; halfway, at ny
        // -0.65, it is 0.75. Both formulas give 1 at the girdle, so the outline has no step there.
        if (ny < kGirdle) return std::fabs(nx) <= 0.5f + 0.5f * (ny + 1.0f) / (kGirdle + 1.0f);
        // Narrows in a straight line from 1 at the girdle to 0 at the bottom edge; at ny 0.35 the
        // half width is 0.5.
        return std::fabs(nx) <= (1.0f - ny) / (1.0f - kGirdle);
    }
    case PlaceholderShape::HEART: {
        // (x² + y² - 1)³ - x² y³ <= 0, y up, fitted into the square.
        const float x = nx * 1.2f, y = -ny * 1.15f + 0.15f;
        // The offsets fit the curve to the picture: ny 1 gives y -1, where the lower tip lies,
        // while ny -1 in the middle column gives y 1.3, which is outside and leaves the notch
        // between the lobes.
        const float a = x * x + y * y - 1.0f;
        return a * a * a - x * x * y * y * y <= 0.0f;
    }
    case PlaceholderShape::FIGURE: {
        // A small person: head, body, legs apart.
        const float hx = nx / 0.34f, hy = (ny + 0.62f) / 0.34f;
        // The head circle reaches down to ny -0.28, just past the body's top at -0.3, so no empty
        // row opens at the neck.
        if (hx * hx + hy * hy <= 1.0f) return true;
        if (ny >= -0.3f && ny <= 0.45f) return std::fabs(nx) <= 0.42f;
        // The gap between the legs is a tenth of the picture's width. At 12 pixels wide the middle
        // centres fall at 0.083 either side and stay empty; at 8 wide they fall at 0.125 and the
        // legs merge.
        if (ny > 0.45f) return std::fabs(nx) >= 0.1f && std::fabs(nx) <= 0.42f;
        return false;
    }
    default: return true;
    }
}

// Facet tones of a cut stone: -1 the lit side, 0 the colour, 1 the shaded side.
int GemFacet(float nx, float ny)
{
    // The crown starts at the same height as kGirdle in InsideShape; change both together or the
    // facets no longer meet the silhouette's widest line. The caller has already dropped pixels
    // outside the stone.
    if (ny < -0.3f) return std::fabs(nx) < 0.25f ? -1 : (nx < 0 ? 0 : 1);
    return nx < -0.1f ? -1 : (nx < 0.25f ? 0 : 1);
}


// A posed figure: joints in shares of the picture (x right, y down, feet on the bottom row), facing right.
struct FigureJoints {
    // The order of these fields matters twice: JointsFor fills them by position, and LerpJoints
    // walks them as a run of 13 floats starting at headX. A field added, removed or given another
    // type needs both brought into line.
    float headX, headY, shoulderX, shoulderY, hipX, hipY;
    float footAX, footAY, footBX, footBY, handX, handY;
    float toolAngle;   // radians the shovel points, 0 ahead, pi/2 down
};

// Blends every joint and the tool angle by the same t. The blend is unclamped, so a t outside 0 to
// 1 carries the joints on past either pose.
FigureJoints LerpJoints(const FigureJoints& a, const FigureJoints& b, float t)
{
    const float* pa = &a.headX;
    const float* pb = &b.headX;
    FigureJoints out{};
    float* po = &out.headX;
    for (int i = 0; i < 13; ++i) po[i] = math::LerpUnclamped(pa[i], pb[i], t);
    return out;
}

// Returns the joints for one moment of a pose, with phase running from 0 to 1 through its
// movement. Since y grows downwards, a negative tool angle points above the horizontal. Poses that
// ignore the phase in some joint simply hold it still.
FigureJoints JointsFor(PlaceholderPose pose, float phase)
{
    constexpr float kPi = 3.14159265f;
    // Shared by HURT, which ends in exactly these joints at phase 1, and FALLEN, which begins with
    // them at phase 0, so the two play on from each other without a jump.
    const FigureJoints hurt{0.36f, 0.24f, 0.42f, 0.42f, 0.5f, 0.7f, 0.34f, 1.0f, 0.7f, 0.96f, 0.24f, 0.5f, -2.4f};
    switch (pose) {
    case PlaceholderPose::RUN: {
        // One full sine wave per phase, so phases 0 and 1 match and the run loops. At phase 0.25,
        // a is 1: foot A is ahead at x 0.8 on the ground, foot B behind at 0.2 and lifted to y
        // 0.9. At 0.75 the feet have changed places.
        const float a = std::sin(phase * 2.0f * kPi);
        return {0.56f, 0.2f, 0.56f, 0.4f, 0.5f, 0.68f, 0.5f + 0.3f * a, 1.0f - 0.1f * std::max(0.0f, -a),
                0.5f - 0.3f * a, 1.0f - 0.1f * std::max(0.0f, a), 0.64f - 0.1f * a, 0.5f, -2.3f};
    }
    case PlaceholderPose::JUMP:
        // The legs stay tucked at fixed places; the phase only raises the head by up to 0.04 of
        // the height.
        return {0.5f, 0.18f - 0.04f * phase, 0.5f, 0.36f, 0.5f, 0.64f, 0.34f, 0.9f, 0.68f, 0.84f, 0.7f, 0.42f, -1.0f};
    case PlaceholderPose::DIG_DOWN:
        // The hands drive down from y 0.5 at phase 0 to 0.62 at phase 1 while the shovel keeps
        // pointing straight down.
        return {0.5f, 0.34f, 0.52f, 0.5f, 0.46f, 0.74f, 0.26f, 1.0f, 0.7f, 1.0f, 0.62f, 0.62f - 0.12f * (1.0f - phase),
                kPi / 2.0f};
    case PlaceholderPose::DIG_SIDE:
        // The hands stay put and the shovel swings from 0.9 radians above the horizontal to 0.2
        // below it.
        return {0.54f, 0.24f, 0.56f, 0.42f, 0.46f, 0.7f, 0.28f, 1.0f, 0.7f, 1.0f, 0.72f, 0.52f,
                math::LerpUnclamped(-0.9f, 0.2f, phase)};
    case PlaceholderPose::HURT: {
        FigureJoints j = hurt;
        // The recoil is strongest at phase 0, with head and shoulders 0.08 further back, and fades
        // to nothing at phase 1. Hips and feet do not move.
        const float back = 0.08f * (1.0f - phase);
        j.headX -= back;
        j.shoulderX -= back;
        return j;
    }
    case PlaceholderPose::FALLEN: {
        const FigureJoints lying{0.16f, 0.86f, 0.3f, 0.88f, 0.62f, 0.88f, 0.94f, 0.86f, 0.9f, 0.94f, 0.3f, 0.96f, 0.1f};
        return LerpJoints(hurt, lying, phase);
    }
    case PlaceholderPose::CROUCH: {
        // Knees bent, head low; the phase sinks him further, as into a landing.
        const float sink = 0.06f * phase;
        return {0.54f, 0.4f + sink, 0.52f, 0.56f + sink, 0.46f, 0.8f, 0.24f, 1.0f, 0.74f, 1.0f, 0.72f, 0.7f + sink * 0.5f,
                kPi / 2.0f};
    }
    case PlaceholderPose::HOLD_UP:
        // Both hands lift the shovel over his head, crosswise.
        return {0.5f, 0.3f, 0.5f, 0.46f, 0.5f, 0.7f, 0.36f, 1.0f, 0.64f, 1.0f, 0.56f,
                math::LerpUnclamped(0.42f, 0.16f, phase), 0.0f};
    case PlaceholderPose::CAST:
        // One arm thrust ahead, the tool pointing where the spell goes.
        return {0.48f, 0.22f, 0.5f, 0.4f, 0.48f, 0.68f, 0.3f, 1.0f, 0.66f, 1.0f, math::LerpUnclamped(0.72f, 0.9f, phase),
                0.42f, -0.35f};
    // Standing with the shovel pointing down. A figure that has a tool but no pose also ends up
    // here.
    default: return {0.5f, 0.2f, 0.5f, 0.38f, 0.5f, 0.68f, 0.36f, 1.0f, 0.64f, 1.0f, 0.72f, 0.56f, kPi / 2.0f};
    }
}

// Works in two passes: the first marks in a mask which part covers each pixel, measuring distance
// to the limb segments; the second colours from the mask, since shade and outline depend on
// neighbours that must already be known.
Image MakePosedFigure(std::string_view name, const PlaceholderDesc& desc)
{
    Image img;
    img.width = std::max(1, desc.width);
    img.height = std::max(1, desc.height);
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    const Color base = desc.hasColor ? desc.color : ColorFor(name);
    const Color shade = desc.hasShade ? desc.shade : Darker(base, 0.7f);
    const Color outline = desc.hasOutline ? desc.outline : Darker(base, 0.45f);
    const FigureJoints j = JointsFor(desc.pose, desc.phase);
    // Limbs are at least a pixel wide so small figures keep their legs.
    const float limb = std::max(1.0f, w * 0.16f), torso = std::max(1.5f, w * 0.36f), head = std::max(1.0f, w * 0.2f);
    // Measured from the height, so the tool keeps its length in narrow pictures. At 32 pixels high
    // the handle is about 11.5 long, half of it on each side of the hands, and the blade adds
    // about 3.8 beyond.
    const float toolLen = h * 0.36f, bladeLen = h * 0.12f;
    const float gx = j.handX * w, gy = j.handY * h;
    const float cx = std::cos(j.toolAngle), cy = std::sin(j.toolAngle);
    // 0 nothing, 1 body, 2 handle, 3 blade
    std::vector<uint8_t> mask(static_cast<size_t>(img.width) * img.height, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float hx = px - j.headX * w, hy = py - j.headY * h;
            uint8_t m = 0;
            // Torso and limbs are segments with rounded ends, and half the thickness is the
            // allowed distance. The feet are raised by half a pixel so that a joint at y 1 lies on
            // the centre line of the bottom row rather than on the picture's edge.
            if (hx * hx + hy * hy <= head * head ||
                SegmentDistance(px, py, j.shoulderX * w, j.shoulderY * h, j.hipX * w, j.hipY * h) <= torso * 0.5f ||
                SegmentDistance(px, py, j.hipX * w, j.hipY * h, j.footAX * w, j.footAY * h - 0.5f) <= limb * 0.5f ||
                SegmentDistance(px, py, j.hipX * w, j.hipY * h, j.footBX * w, j.footBY * h - 0.5f) <= limb * 0.5f ||
                SegmentDistance(px, py, j.shoulderX * w, j.shoulderY * h, gx, gy) <= limb * 0.5f)
                m = 1;
            if (desc.hasTool) {
                // The handle runs back from the hands; the blade sits at its far end, ahead of them.
                const float bx = gx + cx * toolLen * 0.5f, by = gy + cy * toolLen * 0.5f;
                // The blade replaces whatever is under it and so lies in front of the body; the
                // handle is marked only where nothing else is, so it passes behind.
                if (SegmentDistance(px, py, bx, by, bx + cx * bladeLen, by + cy * bladeLen) <= std::max(1.0f, w * 0.14f)) m = 3;
                else if (m == 0 && SegmentDistance(px, py, gx - cx * toolLen * 0.5f, gy - cy * toolLen * 0.5f, bx, by) <= 0.6f) m = 2;
            }
            mask[static_cast<size_t>(y) * img.width + x] = m;
        }
    // Anything beyond the picture reads as empty, so neighbour tests need no edge cases and parts
    // touching the right or bottom edge get their shade there.
    auto at = [&](int x, int y) -> uint8_t {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0;
        return mask[static_cast<size_t>(y) * img.width + x];
    };
    const Color handle = Darker(desc.tool, 0.6f), blade = Lighter(desc.tool, 0.25f);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t m = at(x, y);
            if (m == 0) {
                // The outline goes on empty pixels next to the figure, so it thickens the
                // silhouette instead of eating into thin limbs. It appears only when described,
                // and a part that touches the picture's edge has no outline on that side.
                if (desc.hasOutline && (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1))) img.SetPixel(x, y, outline);
                continue;
            }
            if (m == 2) img.SetPixel(x, y, handle);
            else if (m == 3) img.SetPixel(x, y, at(x + 1, y + 1) == 3 ? blade : Darker(desc.tool, 0.8f));
            else img.SetPixel(x, y, at(x + 1, y) == 1 && at(x, y + 1) == 1 ? base : shade);   // lit from the upper left
        }
    // An eye on the side he faces.
    const int ex = static_cast<int>(j.headX * w + head * 0.45f), ey = static_cast<int>(j.headY * h - head * 0.1f);
    // The eye is drawn only on a body pixel, so a blade crossing the face is not dotted. It uses
    // the outline tone even when no outline was described.
    if (at(ex, ey) == 1) img.SetPixel(ex, ey, outline);
    return img;
}

// The number in 3 by 5 digits, scaled up as far as the picture holds them with a pixel of outline all
// round; the lower half of each stroke in the shade.
Image MakeNumeralImage(std::string_view name, const PlaceholderDesc& desc)
{
    Image img;
    img.width = std::max(1, desc.width);
    img.height = std::max(1, desc.height);
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    const Color base = desc.hasColor ? desc.color : ColorFor(name);
    const Color shade = desc.hasShade ? desc.shade : Darker(base, 0.7f);
    const Color outline = desc.hasOutline ? desc.outline : Darker(base, 0.45f);
    const std::string digits = std::to_string(std::max(0, desc.number));
    // Each digit takes three columns and a gap, less the gap after the last: "12" gives 7 cells.
    // In a 16 by 16 picture the scale is then 2, from 14 / 7 and 14 / 5, and the 14 by 10 number
    // starts at (1, 3).
    const int cells = static_cast<int>(digits.size()) * 4 - 1;   // a column of space between digits
    const int scale = std::max(1, std::min((img.width - 2) / cells, (img.height - 2) / 5));
    const int x0 = (img.width - cells * scale) / 2, y0 = (img.height - 5 * scale) / 2;
    // The digits go onto a separate transparent copy, so the neighbour tests below see digit
    // pixels only and never mistake an outline pixel already painted for ink.
    Image ink = img;
    DrawNumber(ink, desc.number, x0, y0, scale, base);
    auto inked = [&](int x, int y) { return x >= 0 && y >= 0 && x < img.width && y < img.height && ink.PixelAt(x, y).a > 0.0f; };
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (inked(x, y)) {
                // The darker tone starts partway down the digit as a whole. At scale 2 the digit
                // is 10 rows high and the limit is 5 + 1, so rows 0 to 5 take the base colour and
                // rows 6 to 9 the shade.
                img.SetPixel(x, y, (y - y0) % (5 * scale) >= 5 * scale / 2 + scale / 2 ? shade : base);
            } else if (inked(x - 1, y) || inked(x + 1, y) || inked(x, y - 1) || inked(x, y + 1) || inked(x - 1, y - 1) ||
                       inked(x + 1, y - 1) || inked(x - 1, y + 1) || inked(x + 1, y + 1)) {
                // Diagonal neighbours count too, which closes the outline at corners. Unlike the
                // figure's, this outline is drawn even when the description gives none, in a
                // darker base tone.
                img.SetPixel(x, y, outline);
            }
        }
    return img;
}

// Sends numerals, objects, props and posed or tool-carrying figures to their own painters, then
// draws the remaining shapes from InsideShape. The order counts: a FIGURE without pose or tool
// falls through to the plain silhouette below.
Image MakeShapeImage(std::string_view name, const PlaceholderDesc& desc)
{
    if (desc.shape == PlaceholderShape::NUMERAL) return MakeNumeralImage(name, desc);
    if (IsObjectShape(desc.shape)) return MakeObjectImage(name, desc);
    if (IsPropShape(desc.shape)) return MakePropImage(name, desc);
    if (desc.shape == PlaceholderShape::FIGURE && (desc.pose != PlaceholderPose::NONE || desc.hasTool)) return MakePosedFigure(name, desc);
    Image img;
    img.width = std::max(1, desc.width);
    img.height = std::max(1, desc.height);
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    const PlaceholderShape shape = desc.shape == PlaceholderShape::SQUARE ? PlaceholderShape::BOX : desc.shape;
    const Color base = desc.hasColor ? desc.color : ColorFor(name);
    const Color shade = desc.hasShade ? desc.shade : Darker(base, 0.7f);
    const Color empty = desc.hasEmpty ? desc.empty : Darker(base, 0.3f);
    const Color outline = desc.hasOutline ? desc.outline : Darker(base, 0.45f);
    const bool outlined = desc.hasOutline;
    // Turns a pixel's centre into the -1 to 1 square that InsideShape expects. Positions off the
    // picture are outside, which gives a full box its outline along the edges.
    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
        return InsideShape(shape, (x + 0.5f) / img.width * 2.0f - 1.0f, (y + 0.5f) / img.height * 2.0f - 1.0f);
    };
    // The fill runs from left to right and a pixel counts by its centre: fill 0.5 at 8 wide gives
    // 4, so columns 0 to 3 are filled and the rest take the empty tone.
    const float filledTo = desc.fill * img.width;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (!inside(x, y)) continue;
            // The outline takes the shape's own rim pixels, so the picture does not grow. It is
            // painted before the fill is looked at and therefore stays the same over filled and
            // empty parts.
            if (outlined && (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1))) {
                img.SetPixel(x, y, outline);
                continue;
            }
            const float nx = (x + 0.5f) / img.width * 2.0f - 1.0f, ny = (y + 0.5f) / img.height * 2.0f - 1.0f;
            const bool filled = x + 0.5f <= filledTo;
            const Color tone = filled ? base : empty;
            const Color dark = filled ? shade : Darker(empty, 0.75f);
            Color c = tone;
            if (shape == PlaceholderShape::GEM) {
                const int facet = GemFacet(nx, ny);
                c = facet < 0 ? Lighter(tone, 0.35f) : facet > 0 ? dark : tone;
            } else if (shape == PlaceholderShape::FIGURE ? nx > 0.12f : nx + ny > 0.6f) {
                c = dark;   // light from the upper left; a figure's far side
            }
            img.SetPixel(x, y, c);
        }
    // A glint on the lit side of the filled part.
    if (shape != PlaceholderShape::BOX && img.width >= 6 && img.height >= 6) {
        const int gx = img.width * 3 / 10, gy = img.height * 3 / 10;
        // The glint is left out when its pixel lies beyond the fill, so an empty or barely filled
        // shape does not shine.
        if (inside(gx, gy) && gx + 0.5f <= filledTo && img.PixelAt(gx, gy) != outline) img.SetPixel(gx, gy, Lighter(base, 0.7f));
    }
    return img;
}
} // namespace

// Cuts one hash into three parts: the low 16 bits give a hue below 1, the next 8 a saturation from
// 0.45 to 0.85, the top 8 a brightness from 0.65 to 0.95. The limits keep every name clear of
// greys and near-black.
Color ColorFor(std::string_view name)
{
    uint32_t h = Mix(NameHash(name));
    float hue = (h & 0xffff) / 65536.0f;
    float sat = 0.45f + ((h >> 16) & 0xff) / 255.0f * 0.4f;
    float val = 0.65f + ((h >> 24) & 0xff) / 255.0f * 0.3f;
    return HsvToRgb(hue, sat, val);
}

// Negative values are drawn as 0, so no minus sign ever reaches the glyph lookup. In each glyph
// row the highest of the three bits is the left column: 6 is 110 and sets the left and middle
// pixels. A digit advances x by four cells, three for the glyph and one for the gap.
void DrawNumber(Image& image, int value, int x, int y, int scale, Color color)
{
    std::string digits = std::to_string(std::max(0, value));
    for (char ch : digits) {
        const uint8_t* glyph = kDigits[ch - '0'];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph[row] & (4 >> col))
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) image.SetPixel(x + col * scale + sx, y + row * scale + sy, color);
        x += 4 * scale;
    }
}

// The checks run from the most specific kind of picture to the plain one, and the first match
// wins. Only the patterned fallback uses frameIndex.
Image MakeImage(std::string_view name, const PlaceholderDesc& desc, int frameIndex)
{
    if (desc.shape == PlaceholderShape::CREATURE) return MakeCreatureImage(name, desc);
    if (desc.terrain.piece != TerrainPiece::NONE) return MakeTerrainImage(name, desc);
    if (desc.IsDrawnShape()) return MakeShapeImage(name, desc);
    Image img;
    img.width = std::max(1, desc.width);
    img.height = std::max(1, desc.height);
    Color base = desc.hasColor ? desc.color : ColorFor(name);
    img.Fill(base);
    uint32_t h = NameHash(name);
    int pattern = static_cast<int>(h % 4);
    // The spacing is 2 to 4 pixels and comes from higher bits than the pattern does, so names that
    // share a pattern can still differ in its size.
    int step = 2 + static_cast<int>((h >> 4) % 3);
    Color dark = Darker(base, 0.7f);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            bool mark = false;
            switch (pattern) {
            case 0: mark = ((x + y) / step) % 2 == 0; break;          // diagonal stripes
            case 1: mark = ((x / step) + (y / step)) % 2 == 0; break; // checks
            case 2: mark = (y / step) % 2 == 0; break;                // rows
            default: mark = (x % (step * 2) == 0) && (y % (step * 2) == 0); break;   // dots
            }
            if (mark) img.SetPixel(x, y, dark);
            // Comes after the mark so that the frame overrides the pattern and stays unbroken.
            if (x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1) img.SetPixel(x, y, Darker(base, 0.45f));
        }
    if (frameIndex >= 0) {
        int digits = static_cast<int>(std::to_string(frameIndex).size());
        // The digits start at (1, 1) and must leave room for the frame. At 32 by 32 with index 12
        // the choices are 32 / 9 = 3 and 32 / 7 = 4, so the scale is 3. The limit of 4 on the next
        // line stops digits from covering large pictures.
        int scale = std::max(1, std::min(img.width / (digits * 4 + 1), img.height / 7));
        scale = std::min(scale, 4);
        // Picks black on bright tones and white on dark ones, so the number stays readable on any
        // base colour.
        Color ink = (base.r + base.g + base.b) > 1.5f ? Color::Black() : Color::White();
        DrawNumber(img, frameIndex, 1, 1, scale, ink);
    }
    return img;
}

// Frames are told apart by a suffix: "walk" with index 3 becomes "walk_3", and a negative index
// leaves the name alone. Each call paints and packs a new copy, so callers should keep the sprite
// they get.
SpritePtr MakeSprite(std::string_view name, const PlaceholderDesc& desc, int frameIndex)
{
    std::string spriteName(name);
    if (frameIndex >= 0) spriteName.append(1, '_').append(std::to_string(frameIndex));
    // Shared pages, so that placeholders of different names still draw in one batch.
    return SpriteAtlas::Placeholders().Add(MakeImage(name, desc, frameIndex), desc.pivot, desc.pixelsPerUnit, spriteName);
}

} // namespace engine::Placeholders
