#include "engine/assets/PlaceholderObjects.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/PainterTools.hpp"
#include "engine/assets/Placeholders.hpp"

namespace engine::Placeholders {
namespace {
using namespace paint;
constexpr float kPi = 3.14159265f;
constexpr int kCogTeeth = 8;

// What a pixel of an object is made of.
enum Part : uint8_t { NONE, BODY, ACCENT, DARK, LIGHT };

bool InBox(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

Part DecorPartAt(PlaceholderShape shape, float x, float y, float phase, int count);

// The part at (x, y), both -1..1 with y down; open is the shape's phase above 0.
Part PartAt(PlaceholderShape shape, float x, float y, float phase, int count)
{
    const bool open = phase > 0.0f;
    const float ax = std::fabs(x);
    switch (shape) {
    case PlaceholderShape::CHEST: {
        // A box under a rounded lid, two straps, a lock in front; open, the lid stands back over a dark mouth.
        const bool body = ax <= 0.94f && y >= -0.2f && y <= 0.96f;
        const bool lid = open ? InBox(x, y, -0.94f, -0.96f, 0.94f, -0.62f) : (y < -0.2f && InEllipse(x, y, 0.0f, -0.2f, 0.94f, 0.76f));
        if (!body && !lid) return NONE;
        if (open && body && y <= 0.06f && ax <= 0.8f) return DARK;
        if (!open && ax <= 0.16f && y >= -0.34f && y <= 0.14f) return ax <= 0.05f && y >= -0.16f && y <= 0.04f ? DARK : ACCENT;
        if (ax >= 0.52f && ax <= 0.7f) return ACCENT;
        if (!open && y >= -0.3f && y <= -0.14f) return ACCENT;   // the seam under the lid
        return BODY;
    }
    case PlaceholderShape::KEY: {
        // A ring bow on the left, the shaft ahead, two teeth hanging from its end.
        if (InEllipse(x, y, -0.52f, -0.1f, 0.44f, 0.5f)) return InEllipse(x, y, -0.52f, -0.1f, 0.18f, 0.2f) ? NONE : BODY;
        if (InBox(x, y, -0.12f, -0.24f, 0.96f, 0.06f)) return BODY;
        if (InBox(x, y, 0.42f, 0.06f, 0.6f, 0.5f) || InBox(x, y, 0.76f, 0.06f, 0.96f, 0.62f)) return BODY;
        return NONE;
    }
    case PlaceholderShape::POTION: {
        // A round belly of liquid, a glass neck, a cork.
        if (InBox(x, y, -0.3f, -0.98f, 0.3f, -0.7f)) return ACCENT;
        if (InBox(x, y, -0.22f, -0.7f, 0.22f, -0.3f)) return LIGHT;
        if (InEllipse(x, y, 0.0f, 0.32f, 0.7f, 0.66f)) return y < -0.02f ? LIGHT : BODY;
        return NONE;
    }
    case PlaceholderShape::FRUIT: {
        // Round with a dip at the top, a stem and a leaf.
        if (InBox(x, y, -0.08f, -0.98f, 0.1f, -0.5f)) return ACCENT;
        if (InEllipse(x, y, 0.38f, -0.74f, 0.3f, 0.16f)) return ACCENT;
        if (InEllipse(x, y, 0.0f, 0.16f, 0.86f, 0.8f) && !InEllipse(x, y, 0.0f, -0.68f, 0.22f, 0.18f)) return BODY;
        return NONE;
    }
    case PlaceholderShape::ROOT: {
        // A long cone pointing down, greens on top.
        if (y >= -0.5f && ax <= 0.6f * (1.0f - y) / 1.5f) return std::fmod(y + 2.0f, 0.5f) < 0.1f && y > -0.3f ? DARK : BODY;
        if (y < -0.5f && (SegmentDistance(x, y, 0.0f, -0.5f, -0.34f, -0.98f) <= 0.12f ||
                          SegmentDistance(x, y, 0.0f, -0.5f, 0.0f, -1.0f) <= 0.12f ||
                          SegmentDistance(x, y, 0.0f, -0.5f, 0.34f, -0.98f) <= 0.12f))
            return ACCENT;
        return NONE;
    }
    case PlaceholderShape::DRUMSTICK: {
        // A lump of meat at the upper left, the bone out to the lower right with its knuckle.
        if (InEllipse(x, y, -0.26f, -0.24f, 0.7f, 0.66f)) return BODY;
        if (SegmentDistance(x, y, 0.1f, 0.1f, 0.62f, 0.62f) <= 0.16f) return ACCENT;
        if (InEllipse(x, y, 0.6f, 0.8f, 0.2f, 0.2f) || InEllipse(x, y, 0.8f, 0.6f, 0.2f, 0.2f)) return ACCENT;
        return NONE;
    }
    case PlaceholderShape::BOMB: {
        // A round shell, its cap, the fuse; lit, a spark at its tip.
        if (open && InEllipse(x, y, 0.62f, -0.84f, 0.2f, 0.2f)) return LIGHT;
        if (SegmentDistance(x, y, 0.06f, -0.66f, 0.5f, -0.9f) <= 0.08f) return DARK;
        if (InBox(x, y, -0.26f, -0.72f, 0.26f, -0.5f)) return ACCENT;
        if (InEllipse(x, y, 0.0f, 0.2f, 0.8f, 0.78f)) return BODY;
        return NONE;
    }
    case PlaceholderShape::DOOR: {
        // Planks under an arch, a frame, a ring handle.
        const bool inside = ax <= 0.9f && (y >= -0.4f || InEllipse(x, y, 0.0f, -0.4f, 0.9f, 0.6f));
        if (!inside) return NONE;
        const bool frame = ax >= 0.72f || (y < -0.4f && !InEllipse(x, y, 0.0f, -0.4f, 0.72f, 0.44f));
        if (frame) return ACCENT;
        if (InEllipse(x, y, 0.44f, 0.2f, 0.12f, 0.1f)) return ACCENT;
        if (std::fabs(ax - 0.26f) <= 0.04f) return DARK;
        return BODY;
    }
    case PlaceholderShape::COG: {
        // Square teeth around a wheel, a hub with a hole.
        const float r = std::sqrt(x * x + y * y);
        if (r <= 0.22f) return NONE;
        if (r <= 0.4f) return ACCENT;
        const float a = std::atan2(y, x) / (2.0f * kPi) * kCogTeeth;
        const bool tooth = std::fmod(a + 100.0f, 1.0f) < 0.5f;
        return r <= (tooth ? 0.98f : 0.72f) ? BODY : NONE;
    }
    case PlaceholderShape::BOOK: {
        // A closed book side-on: covers, the spine on the left, pages showing on the right.
        if (!InBox(x, y, -0.9f, -0.8f, 0.9f, 0.8f)) return NONE;
        if (x <= -0.62f) return ACCENT;
        if (x >= 0.7f && ax <= 0.9f && std::fabs(y) <= 0.64f) return LIGHT;
        if (InBox(x, y, -0.2f, -0.3f, 0.3f, 0.1f)) return ACCENT;   // the title plate
        return BODY;
    }
    case PlaceholderShape::BAG: {
        // A sack: round bottom, a tied neck, the tuft above the tie.
        if (InBox(x, y, -0.3f, -0.5f, 0.3f, -0.34f)) return ACCENT;
        if (y < -0.5f && y >= -0.96f && ax <= 0.18f + 0.5f * (-0.5f - y)) return BODY;
        if (InEllipse(x, y, 0.0f, 0.3f, 0.9f, 0.68f)) return BODY;
        if (y >= -0.34f && y <= 0.0f && ax <= 0.3f + 0.6f * (y + 0.34f) / 0.34f) return BODY;
        return NONE;
    }
    case PlaceholderShape::LAMP: {
        // A low oil lamp: the bowl, a spout ahead, a handle behind, a knob on the lid.
        if (InEllipse(x, y, 0.0f, -0.5f, 0.16f, 0.2f)) return ACCENT;
        if (InBox(x, y, -0.5f, -0.32f, 0.5f, -0.16f)) return ACCENT;
        if (y >= -0.16f && InEllipse(x, y, 0.0f, -0.16f, 0.62f, 0.9f)) return BODY;
        if (SegmentDistance(x, y, 0.4f, 0.2f, 0.94f, -0.3f) <= 0.13f) return BODY;
        if (InEllipse(x, y, -0.7f, 0.14f, 0.28f, 0.34f) && !InEllipse(x, y, -0.7f, 0.14f, 0.12f, 0.16f)) return BODY;
        if (InBox(x, y, -0.3f, 0.7f, 0.3f, 0.96f)) return ACCENT;
        return NONE;
    }
    case PlaceholderShape::CRATE: {
        // Boards with cut corners, a frame and a diagonal brace.
        if (ax + std::fabs(y) > 1.56f || !InBox(x, y, -0.96f, -0.96f, 0.96f, 0.96f)) return NONE;
        if (ax >= 0.72f || std::fabs(y) >= 0.72f) return ACCENT;
        if (std::fabs(x + y) <= 0.18f) return ACCENT;
        return std::fabs(std::fmod(y + 2.0f, 0.48f) - 0.24f) <= 0.03f ? DARK : BODY;
    }
    case PlaceholderShape::SCROLL: {
        // A sheet rolled at both ends, a few lines written across it.
        if (InEllipse(x, y, -0.82f, 0.0f, 0.16f, 0.86f) || InEllipse(x, y, 0.82f, 0.0f, 0.16f, 0.86f)) return ACCENT;
        if (!InBox(x, y, -0.82f, -0.7f, 0.82f, 0.7f)) return NONE;
        if (ax <= 0.5f && std::fabs(std::fmod(y + 2.0f, 0.36f) - 0.18f) <= 0.05f && std::fabs(y) <= 0.5f) return DARK;
        return LIGHT;
    }
    case PlaceholderShape::ICON: {
        // An interface slot: a rounded frame in the accent around the body's field.
        const float cx = std::max(0.0f, ax - 0.5f), cy = std::max(0.0f, std::fabs(y) - 0.5f);
        if (cx * cx + cy * cy > 0.2025f) return NONE;
        return ax >= 0.76f || std::fabs(y) >= 0.76f || cx * cx + cy * cy > 0.0676f ? ACCENT : BODY;
    }
    case PlaceholderShape::ROD: {
        // A wand across the picture, lower left to upper right, a stone at its tip.
        if (InEllipse(x, y, 0.5f, -0.5f, 0.4f, 0.4f)) return ACCENT;
        if (SegmentDistance(x, y, -0.76f, 0.76f, 0.4f, -0.4f) <= 0.18f) return BODY;
        return NONE;
    }
    case PlaceholderShape::RING: {
        // A band with a stone set on top.
        if (InEllipse(x, y, 0.0f, -0.62f, 0.34f, 0.3f)) return ACCENT;
        const float r = std::sqrt(x * x + (y - 0.16f) * (y - 0.16f));
        return r <= 0.8f && r >= 0.5f ? BODY : NONE;
    }
    default: return DecorPartAt(shape, x, y, phase, count);
    }
}

// A small stable number for a cell of a grid, for scattered details.
uint32_t CellHash(int a, int b)
{
    uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Inside the triangle a, b, c (either winding).
bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy)
{
    const float d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
    const float d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
    const float d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// Background decorations and effect pieces; count is the description's "legs" (-1: the shape's own).
Part DecorPartAt(PlaceholderShape shape, float x, float y, float phase, int count)
{
    const float ax = std::fabs(x);
    switch (shape) {
    case PlaceholderShape::ARCH: {
        // Stone blocks round an open arch, a keystone at its crown.
        if (ax > 0.96f || y < -0.96f) return NONE;
        if (ax <= 0.6f && (y >= -0.1f || InEllipse(x, y, 0.0f, -0.1f, 0.6f, 0.62f))) return NONE;
        if (ax <= 0.14f && y <= -0.5f) return ACCENT;
        if (ax >= 0.6f && std::fabs(std::fmod(y + 2.0f, 0.42f) - 0.21f) >= 0.18f) return DARK;   // mortar
        return BODY;
    }
    case PlaceholderShape::PILLAR: {
        // A column: capital and base in the accent, a fluted shaft.
        if (ax <= 0.92f && (y <= -0.76f || y >= 0.78f)) return ACCENT;
        if (ax > 0.56f) return NONE;
        if (std::fabs(ax - 0.22f) <= 0.05f) return DARK;
        return BODY;
    }
    case PlaceholderShape::BANNER: {
        // A cloth hanging from its rod, cut in a swallowtail, an emblem in the middle.
        if (InBox(x, y, -0.96f, -0.98f, 0.96f, -0.84f)) return ACCENT;
        if (ax > 0.7f || y < -0.84f || y > 0.55f + 0.4f * ax / 0.7f) return NONE;
        if (ax + std::fabs(y + 0.1f) <= 0.32f) return ACCENT;
        if (std::fabs(ax - 0.56f) <= 0.05f) return DARK;
        return BODY;
    }
    case PlaceholderShape::CHANDELIER: {
        // A chain, a ring of metal with candles and their flames, a drop beneath.
        if (ax <= 0.07f && y <= -0.1f) return ACCENT;
        for (float cx : {-0.7f, -0.24f, 0.24f, 0.7f}) {
            if (InEllipse(x, y, cx, -0.5f, 0.1f, 0.14f)) return LIGHT;
            if (std::fabs(x - cx) <= 0.07f && y >= -0.38f && y <= 0.04f) return LIGHT;
        }
        if (InEllipse(x, y, 0.0f, 0.14f, 0.9f, 0.2f) && !InEllipse(x, y, 0.0f, 0.1f, 0.68f, 0.08f)) return BODY;
        if (y >= 0.3f && y <= 0.86f && ax <= 0.18f * (0.86f - y) / 0.56f + 0.02f) return BODY;
        return NONE;
    }
    case PlaceholderShape::ARMOUR: {
        // A suit of armour on its stand: plumed helm with a visor slit, pauldrons, breastplate, belt, legs.
        if (InEllipse(x, y, 0.12f, -0.92f, 0.16f, 0.08f)) return ACCENT;
        if (InEllipse(x, y, 0.0f, -0.64f, 0.26f, 0.24f)) return std::fabs(y + 0.64f) <= 0.04f && ax <= 0.18f ? DARK : BODY;
        if (InEllipse(x, y, -0.42f, -0.3f, 0.22f, 0.14f) || InEllipse(x, y, 0.42f, -0.3f, 0.22f, 0.14f)) return BODY;
        if (ax >= 0.4f && ax <= 0.54f && y >= -0.26f && y <= 0.3f) return BODY;
        if (ax <= 0.34f && y >= -0.4f && y <= 0.22f) return y >= 0.1f ? ACCENT : BODY;
        if (ax >= 0.06f && ax <= 0.3f && y > 0.22f && y <= 0.84f) return BODY;
        if (ax <= 0.52f && y > 0.84f && y <= 0.98f) return ACCENT;
        return NONE;
    }
    case PlaceholderShape::CRYSTAL: {
        // Pointed prisms on a rock: lit face left of each ridge, shaded right. count: 1 to 3 points.
        struct Prism {
            float cx, half, top;
        };
        static constexpr Prism kPrisms[] = {{0.04f, 0.32f, -0.96f}, {-0.48f, 0.26f, -0.26f}, {0.52f, 0.24f, -0.5f}};
        const int points = count < 1 ? 3 : std::min(count, 3);
        if (y >= 0.74f && InEllipse(x, y, 0.0f, 0.98f, 0.94f, 0.26f)) return ACCENT;
        for (int i = 0; i < points; ++i) {
            const Prism& p = points == 1 ? Prism{0.0f, 0.44f, -0.96f} : kPrisms[i];
            const float dx = std::fabs(x - p.cx);
            if (dx <= p.half && y <= 0.9f && y >= p.top + 0.4f * dx / p.half) return x < p.cx - 0.02f ? LIGHT : BODY;
        }
        return NONE;
    }
    case PlaceholderShape::GEODE: {
        // A split stone: the rind, a ring of crystal teeth, the dark hollow.
        if (!InEllipse(x, y, 0.0f, 0.0f, 0.96f, 0.86f)) return NONE;
        const float r = std::sqrt(x * x / (0.96f * 0.96f) + y * y / (0.86f * 0.86f));
        if (r > 0.72f) return BODY;
        const float a = std::atan2(y, x) / (2.0f * kPi) * 10.0f;
        const float tooth = 0.72f - 0.3f * std::fabs(std::fmod(a + 100.0f, 1.0f) - 0.5f) * 2.0f;
        if (r > tooth) return LIGHT;
        return r > 0.3f ? ACCENT : DARK;
    }
    case PlaceholderShape::COMB: {
        // Hexagonal cells, some full of honey (the accent), some empty and dark; walls in the body.
        if (!InEllipse(x, y, 0.0f, 0.0f, 0.98f, 0.98f)) return NONE;
        constexpr float kCol = 0.5f, kRow = 0.44f;
        float best = 9.0f, second = 9.0f;
        int bestRow = 0, bestCol = 0;
        const int row0 = static_cast<int>(std::floor((y + 1.0f) / kRow));
        for (int r = row0 - 1; r <= row0 + 1; ++r)
            for (int c = -4; c <= 4; ++c) {
                const float cx = c * kCol + ((r & 1) ? kCol * 0.5f : 0.0f), cy = r * kRow - 1.0f;
                const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                if (d < best) second = best, best = d, bestRow = r, bestCol = c;
                else if (d < second) second = d;
            }
        if (second - best < 0.1f) return BODY;
        return CellHash(bestRow, bestCol) % 3 == 0 ? DARK : ACCENT;
    }
    case PlaceholderShape::BOTTLE: {
        // A glass bottle: cork, a narrow neck, round shoulders, a paper label.
        if (InBox(x, y, -0.2f, -0.98f, 0.2f, -0.76f)) return ACCENT;
        if (InBox(x, y, -0.16f, -0.76f, 0.16f, -0.3f)) return BODY;
        if ((y >= -0.2f && y <= 0.96f && ax <= 0.46f) || InEllipse(x, y, 0.0f, -0.2f, 0.46f, 0.3f))
            return InBox(x, y, -0.32f, 0.12f, 0.32f, 0.5f) ? LIGHT : BODY;
        return NONE;
    }
    case PlaceholderShape::PILE: {
        // A heap of junk: the mound, a stick and a wheel poking out, dark odds and ends.
        if (SegmentDistance(x, y, -0.5f, 0.1f, -0.16f, -0.86f) <= 0.08f) return ACCENT;
        const float wr = std::sqrt((x - 0.46f) * (x - 0.46f) + (y + 0.12f) * (y + 0.12f));
        if (wr <= 0.3f && wr >= 0.16f) return ACCENT;
        if (!InEllipse(x, y, 0.0f, 1.04f, 0.98f, 1.1f)) return NONE;
        const int gx = static_cast<int>(std::floor((x + 1.0f) * 5.0f)), gy = static_cast<int>(std::floor((y + 1.0f) * 5.0f));
        return CellHash(gx, gy) % 5 == 0 ? DARK : BODY;
    }
    case PlaceholderShape::MUSHROOM: {
        // Caps on stalks, gills under the cap, spots on top. count: 1 to 3 mushrooms.
        struct Cap {
            float cx, cy, rx, ry;
        };
        const int caps = count < 1 ? 1 : std::min(count, 3);
        static constexpr Cap kOne[] = {{0.0f, -0.3f, 0.96f, 0.66f}};
        static constexpr Cap kMany[] = {{-0.3f, -0.46f, 0.6f, 0.44f}, {0.5f, 0.04f, 0.44f, 0.32f}, {-0.62f, 0.38f, 0.34f, 0.24f}};
        for (int i = 0; i < caps; ++i) {
            const Cap& c = caps == 1 ? kOne[0] : kMany[i];
            if (y <= c.cy && InEllipse(x, y, c.cx, c.cy, c.rx, c.ry)) {
                if (InEllipse(x, y, c.cx - c.rx * 0.4f, c.cy - c.ry * 0.45f, c.rx * 0.16f, c.ry * 0.16f) ||
                    InEllipse(x, y, c.cx + c.rx * 0.36f, c.cy - c.ry * 0.3f, c.rx * 0.12f, c.ry * 0.14f))
                    return LIGHT;
                return BODY;
            }
            if (y > c.cy && y <= c.cy + 0.1f && std::fabs(x - c.cx) <= c.rx * 0.86f) return DARK;
            if (y > c.cy && y <= 0.98f && std::fabs(x - c.cx) <= c.rx * 0.26f) return ACCENT;
        }
        return NONE;
    }
    case PlaceholderShape::CHIMNEY: {
        // A brick stack with a lip at the top.
        if (InBox(x, y, -0.66f, -0.94f, 0.66f, -0.74f)) return ACCENT;
        if (ax > 0.5f || y < -0.74f) return NONE;
        const float row = std::fmod(y + 2.0f, 0.3f);
        if (row < 0.05f) return DARK;
        const int band = static_cast<int>(std::floor((y + 2.0f) / 0.3f));
        const float shift = (band & 1) ? 0.25f : 0.0f;
        if (std::fabs(std::fmod(x + 2.0f + shift, 0.5f)) < 0.05f) return DARK;
        return BODY;
    }
    case PlaceholderShape::CRUCIBLE: {
        // A tapered pot of glowing metal on short feet, its handle arched above.
        if (y < -0.42f) {
            const float r = std::sqrt(x * x / 0.7f + (y + 0.42f) * (y + 0.42f) / 0.3f);
            return r <= 1.0f && r >= 0.84f ? DARK : NONE;
        }
        if (InEllipse(x, y, 0.0f, -0.34f, 0.8f, 0.12f)) return ACCENT;
        if (y <= 0.78f && ax <= 0.84f - 0.28f * (y + 0.42f) / 1.2f) return y <= -0.24f ? DARK : BODY;
        if (y > 0.78f && y <= 0.96f && ax >= 0.3f && ax <= 0.54f) return DARK;
        return NONE;
    }
    case PlaceholderShape::GIRDER: {
        // A riveted beam: two flanges joined by a zig-zag web.
        if (std::fabs(y) >= 0.7f && std::fabs(y) <= 0.96f) {
            if (std::fabs(std::fabs(y) - 0.83f) <= 0.05f && std::fabs(std::fmod(x + 2.0f, 0.5f) - 0.25f) <= 0.05f) return DARK;
            return BODY;
        }
        if (std::fabs(y) > 0.96f) return NONE;
        const float t = std::fmod(x + 2.0f, 1.0f);
        const float line = -0.7f + 1.4f * (t < 0.5f ? 2.0f * t : 2.0f - 2.0f * t);
        return std::fabs(y - line) <= 0.16f || ax >= 0.9f ? ACCENT : NONE;
    }
    case PlaceholderShape::PIPE: {
        // An upright pipe with bolted flanges.
        for (float fy : {-0.62f, 0.62f})
            if (std::fabs(y - fy) <= 0.12f && ax <= 0.6f) return ax >= 0.44f && std::fabs(y - fy) <= 0.05f ? DARK : ACCENT;
        if (ax > 0.4f) return NONE;
        return std::fabs(x + 0.18f) <= 0.05f ? LIGHT : BODY;
    }
    case PlaceholderShape::CORAL: {
        // Branches forking up from a foot, round tips.
        static constexpr float kBranches[][4] = {{0.0f, 0.96f, 0.0f, 0.24f},   {0.0f, 0.24f, -0.5f, -0.36f},
                                                 {-0.5f, -0.36f, -0.62f, -0.82f}, {-0.5f, -0.36f, -0.2f, -0.7f},
                                                 {0.0f, 0.24f, 0.52f, -0.24f},   {0.52f, -0.24f, 0.4f, -0.82f},
                                                 {0.52f, -0.24f, 0.84f, -0.58f}};
        for (const auto& b : {std::pair{-0.62f, -0.82f}, std::pair{-0.2f, -0.7f}, std::pair{0.4f, -0.82f}, std::pair{0.84f, -0.58f}})
            if (InEllipse(x, y, b.first, b.second, 0.14f, 0.14f)) return ACCENT;
        for (const auto& b : kBranches)
            if (SegmentDistance(x, y, b[0], b[1], b[2], b[3]) <= 0.13f) return BODY;
        return NONE;
    }
    case PlaceholderShape::WEED: {
        // Strands waving up from the floor, thinning to their tips, leaves on alternate sides.
        // count: 1 to 4 strands; the phase sways them.
        const int strands = count < 1 ? 2 : std::min(count, 4);
        const float up = (1.0f - y) * 0.5f;   // 0 at the floor, 1 at the top
        for (int i = 0; i < strands; ++i) {
            const float base = strands == 1 ? 0.0f : -0.56f + 1.12f * i / (strands - 1);
            const float cx = base + 0.2f * up * std::sin(up * 4.0f + i * 1.7f + phase * 2.0f * kPi);
            const float half = 0.2f * (1.0f - 0.6f * up) + 0.04f;
            if (std::fabs(x - cx) <= half && up <= 0.96f - 0.1f * (i & 1)) return BODY;
            const float side = ((static_cast<int>(up * 5.0f) + i) & 1) ? 1.0f : -1.0f;
            if (up > 0.2f && up < 0.86f && InEllipse(x, y, cx + side * 0.18f, std::floor(y * 2.5f + 0.5f) / 2.5f, 0.14f, 0.08f))
                return ACCENT;
        }
        return NONE;
    }
    case PlaceholderShape::SHELL: {
        // A scallop: ribs fanning from the hinge.
        if (InBox(x, y, -0.24f, 0.62f, 0.24f, 0.92f)) return ACCENT;
        const float dy = 0.7f - y;
        const float r = std::sqrt(x * x + dy * dy);
        if (dy < 0.0f || r > 0.96f || (r > 0.2f && ax > dy * 1.6f + 0.1f)) return NONE;
        const float a = std::atan2(x, dy) / kPi * 7.0f;
        return std::fabs(std::fmod(a + 100.0f, 1.0f) - 0.5f) >= 0.4f ? DARK : BODY;
    }
    case PlaceholderShape::FROTH: {
        // A big bubble and two small ones: thin skins, a glint each, clear inside.
        struct Ball {
            float cx, cy, r;
        };
        static constexpr Ball kBalls[] = {{-0.14f, 0.22f, 0.7f}, {0.62f, -0.58f, 0.3f}, {0.2f, -0.84f, 0.14f}};
        for (const Ball& b : kBalls) {
            const float d = std::sqrt((x - b.cx) * (x - b.cx) + (y - b.cy) * (y - b.cy));
            if (d > b.r) continue;
            if (InEllipse(x, y, b.cx - b.r * 0.4f, b.cy - b.r * 0.4f, b.r * 0.24f, b.r * 0.2f)) return LIGHT;
            return d >= b.r - std::max(0.12f, b.r * 0.2f) ? BODY : NONE;
        }
        return NONE;
    }
    case PlaceholderShape::PADLOCK: {
        // A shackle arched over a block body with a keyhole.
        if (y < -0.1f) {
            const float r = std::sqrt(x * x / 0.36f + (y + 0.1f) * (y + 0.1f) / 0.72f);
            return r <= 1.0f && r >= 0.62f ? ACCENT : NONE;
        }
        if (ax > 0.8f || y > 0.94f) return NONE;
        if (InEllipse(x, y, 0.0f, 0.32f, 0.14f, 0.14f) || (ax <= 0.06f && y >= 0.32f && y <= 0.66f)) return DARK;
        return BODY;
    }
    case PlaceholderShape::SKULL: {
        // A skull face-on: the cranium, two sockets (lit from within once the phase is above 0), the nose, teeth.
        const bool jaw = ax <= 0.5f && y >= 0.3f && y <= 0.92f;
        if (!InEllipse(x, y, 0.0f, -0.2f, 0.9f, 0.74f) && !jaw) return NONE;
        if (InEllipse(x, y, -0.36f, -0.08f, 0.24f, 0.22f) || InEllipse(x, y, 0.36f, -0.08f, 0.24f, 0.22f))
            return phase > 0.0f ? LIGHT : DARK;
        if (ax <= 0.1f * (1.0f - (0.36f - y) / 0.2f) && y >= 0.16f && y <= 0.36f) return DARK;
        if (jaw && y >= 0.56f && std::fabs(std::fmod(x + 2.04f, 0.2f) - 0.1f) <= 0.025f) return DARK;
        return BODY;
    }
    case PlaceholderShape::OSSUARY: {
        // A wall of skulls in niches over shelves of bones, in cells that repeat across the picture so it
        // tiles. count: the skulls along a row (2 without).
        const int cells = count < 1 ? 2 : std::clamp(count, 1, 6);
        const float cx = (x + 1.0f) * 0.5f * cells, cy = (y + 1.0f) * 0.5f * cells;
        const float u = (cx - std::floor(cx)) * 2.0f - 1.0f, v = (cy - std::floor(cy)) * 2.0f - 1.0f;
        if (v >= 0.62f) {
            if (InEllipse(u, v, -0.9f, 0.8f, 0.14f, 0.2f) || InEllipse(u, v, 0.9f, 0.8f, 0.14f, 0.2f)) return LIGHT;
            return std::fabs(v - 0.8f) <= 0.08f ? ACCENT : DARK;
        }
        if (InEllipse(u, v, 0.0f, 0.0f, 0.8f, 0.6f)) {
            const Part skull = DecorPartAt(PlaceholderShape::SKULL, u / 0.56f, v / 0.56f, 0.0f, 0);
            return skull == BODY ? LIGHT : DARK;
        }
        return std::fabs(u) >= 0.94f ? DARK : BODY;
    }
    case PlaceholderShape::ARROW: {
        // An arrow pointing right, its tail knobbed like a bone; the phase turns it (a quarter: down).
        const float a = phase * 2.0f * kPi;
        const float rx = x * std::cos(a) + y * std::sin(a), ry = -x * std::sin(a) + y * std::cos(a);
        if (InTriangle(rx, ry, 0.14f, -0.84f, 0.98f, 0.0f, 0.14f, 0.84f)) return std::fabs(ry) <= 0.12f && rx <= 0.6f ? LIGHT : BODY;
        if (rx >= -0.8f && rx <= 0.2f && std::fabs(ry) <= 0.22f) return std::fabs(ry) <= 0.08f ? LIGHT : BODY;
        if (InEllipse(rx, ry, -0.82f, -0.24f, 0.17f, 0.2f) || InEllipse(rx, ry, -0.82f, 0.24f, 0.17f, 0.2f)) return BODY;
        return NONE;
    }
    case PlaceholderShape::EYES: {
        // A pair of eyes glowing in the dark: almond whites in the colour, slit pupils, a glint; the phase
        // closes them.
        const float open = 0.5f * (1.0f - 0.8f * phase);
        for (float ex : {-0.5f, 0.5f}) {
            if (!InEllipse(x, y, ex, 0.0f, 0.42f, open)) continue;
            if (InEllipse(x, y, ex - 0.14f, -open * 0.4f, 0.08f, open * 0.24f)) return LIGHT;
            return std::fabs(x - ex) <= 0.07f ? DARK : BODY;
        }
        return NONE;
    }
    case PlaceholderShape::PUFF: {
        // A cloud of round lobes that swells as the phase runs.
        const float s = 0.7f + 0.3f * phase;
        if (InEllipse(x, y, -0.4f * s, 0.18f * s, 0.5f * s, 0.5f * s) || InEllipse(x, y, 0.36f * s, 0.22f * s, 0.56f * s, 0.52f * s) ||
            InEllipse(x, y, 0.0f, -0.3f * s, 0.58f * s, 0.56f * s))
            return InEllipse(x, y, -0.16f * s, -0.36f * s, 0.3f * s, 0.26f * s) ? LIGHT : BODY;
        return NONE;
    }
    case PlaceholderShape::SPARK: {
        // A four-pointed star with a bright heart, shrinking as the phase runs. The heart always shows,
        // so a three-pixel spark is a plus and a four-pixel one a square.
        const float reach = 0.96f - 0.5f * phase;
        const float ay = std::fabs(y);
        if (ax + ay <= reach * 0.4f + 0.1f) return LIGHT;
        if (std::min(ax, ay) <= 0.26f * (reach - std::max(ax, ay)) || (ax <= 0.3f && ay <= 0.3f)) return BODY;
        return NONE;
    }
    case PlaceholderShape::SHARD: {
        // A jagged chip, turning as the phase runs.
        const float a = phase * 2.0f * kPi;
        const float rx = x * std::cos(a) + y * std::sin(a), ry = -x * std::sin(a) + y * std::cos(a);
        if (!InTriangle(rx, ry, -0.9f, 0.64f, 0.84f, 0.86f, 0.14f, -0.9f) && !InTriangle(rx, ry, -0.9f, 0.64f, 0.14f, -0.9f, -0.6f, -0.3f))
            return NONE;
        return rx < -0.2f ? LIGHT : BODY;
    }
    case PlaceholderShape::STREAK: {
        // A bright head trailing a tapering tail behind it, shortening as the phase runs.
        const float tail = 0.96f - 0.6f * phase;
        if (InEllipse(x, y, 0.62f, 0.0f, 0.34f, 0.7f)) return InEllipse(x, y, 0.62f, 0.0f, 0.16f, 0.34f) ? LIGHT : BODY;
        if (x >= -tail && x <= 0.62f && std::fabs(y) <= 0.6f * (x + tail) / (0.62f + tail)) return BODY;
        return NONE;
    }
    case PlaceholderShape::BONE: {
        // A shaft with a pair of knobs at each end.
        if (InBox(x, y, -0.66f, -0.24f, 0.66f, 0.24f)) return BODY;
        for (float kx : {-0.7f, 0.7f})
            for (float ky : {-0.4f, 0.4f})
                if (InEllipse(x, y, kx, ky, 0.3f, 0.42f)) return BODY;
        return NONE;
    }
    case PlaceholderShape::PAGE: {
        // A sheet with its corner folded and lines of writing.
        if (!InBox(x, y, -0.8f, -0.92f, 0.8f, 0.92f)) return NONE;
        const float corner = x - y;   // the upper right
        if (corner > 1.2f) return NONE;
        if (corner > 0.96f) return ACCENT;
        if (ax <= 0.56f && y >= -0.6f && y <= 0.7f && std::fabs(std::fmod(y + 2.0f, 0.34f) - 0.17f) <= 0.05f) return DARK;
        return LIGHT;
    }
    case PlaceholderShape::SPLASH: {
        // Drops thrown up and out from a ring on the surface, spreading as the phase runs.
        if (InEllipse(x, y, 0.0f, 0.82f, 0.86f - 0.3f * phase, 0.16f)) return BODY;
        const float reach = 0.3f + 0.56f * phase, size = 0.22f * (1.0f - 0.45f * phase);
        for (float a : {-2.7f, -2.1f, -1.57f, -1.04f, -0.44f}) {
            const float cx = std::cos(a) * reach, cy = 0.7f + std::sin(a) * reach * 1.5f;
            if (InEllipse(x, y, cx, cy, size, size * 1.2f)) return InEllipse(x, y, cx - size * 0.3f, cy - size * 0.3f, size * 0.3f, size * 0.3f) ? LIGHT : BODY;
        }
        return NONE;
    }
    case PlaceholderShape::WAVE: {
        // A shock ring: a band round a clear middle, lit on its inner edge, widening as the phase runs.
        const float r = std::sqrt(x * x + y * y);
        const float mid = 0.62f + 0.26f * phase, half = 0.24f - 0.1f * phase;
        if (std::fabs(r - mid) > half) return NONE;
        return r < mid - half * 0.3f ? LIGHT : BODY;
    }
    case PlaceholderShape::IMPACT: {
        // A hit star: long and short points round a bright heart; it opens in the middle as the phase runs.
        // count: the points (4 to 12, 8 without).
        const int points = count < 1 ? 8 : std::clamp(count, 4, 12);
        const float r = std::sqrt(x * x + y * y);
        const float turn = std::atan2(y, x) / (2.0f * kPi) * points + 100.25f;
        const float along = std::fabs(std::fmod(turn, 1.0f) - 0.5f) * 2.0f;   // 1 on a point, 0 between
        const bool longPoint = static_cast<int>(std::floor(turn + 0.5f)) % 2 == 0;
        const float reach = 0.44f + (longPoint ? 0.54f : 0.3f) * along * along;
        if (r > reach || r < 0.5f * phase) return NONE;
        return r <= 0.36f ? LIGHT : BODY;
    }
    case PlaceholderShape::LIGHTNING: {
        // A zigzag bolt from top to bottom with a fork, a white-hot core; the phase picks another zigzag.
        static constexpr float kBends[] = {0.16f, -0.56f, 0.42f, -0.48f, 0.3f, -0.12f, 0.52f, -0.4f};
        const int shift = static_cast<int>(phase * 4.0f) % 4;
        constexpr int kJoints = 6;
        float best = 9.0f;
        for (int i = 0; i + 1 < kJoints; ++i) {
            const float ya = -1.0f + 2.0f * i / (kJoints - 1), yb = -1.0f + 2.0f * (i + 1) / (kJoints - 1);
            best = std::min(best, SegmentDistance(x, y, kBends[(i + shift) % 8], ya, kBends[(i + 1 + shift) % 8], yb));
        }
        const float forkX = kBends[(2 + shift) % 8], forkY = -1.0f + 4.0f / (kJoints - 1);
        const float fork = SegmentDistance(x, y, forkX, forkY, forkX + (forkX < 0.0f ? -0.5f : 0.5f), forkY + 0.5f);
        if (best <= 0.09f) return LIGHT;
        if (best <= 0.22f || fork <= 0.13f) return BODY;
        return NONE;
    }
    case PlaceholderShape::WARNING: {
        // A warning mark: a dashed ring closing in as the phase runs, an exclamation mark inside.
        // count: the dashes (12 without).
        const int dashes = count < 1 ? 12 : std::clamp(count, 4, 24);
        if ((ax <= 0.13f && y >= -0.56f && y <= 0.1f) || InEllipse(x, y, 0.0f, 0.36f, 0.15f, 0.14f)) return LIGHT;
        const float r = std::sqrt(x * x + y * y), mid = 0.84f - 0.14f * phase;
        if (std::fabs(r - mid) > 0.13f) return NONE;
        const float dash = std::fmod(std::atan2(y, x) / (2.0f * kPi) * dashes + 100.0f, 1.0f);
        return dash < 0.62f ? BODY : NONE;
    }
    case PlaceholderShape::RAYS: {
        // Beams of light fanning up from a glow at the bottom, lengthening as the phase runs. count: the beams.
        const int beams = count < 1 ? 5 : std::clamp(count, 2, 9);
        if (InEllipse(x, y, 0.0f, 0.98f, 0.5f, 0.34f)) return LIGHT;
        const float up = 1.0f - y, r = std::sqrt(x * x + up * up * 0.5f);
        const float angle = std::atan2(x, up);
        for (int i = 0; i < beams; ++i) {
            const float aim = (-0.5f + (i + 0.5f) / beams) * 2.3f;
            const float length = (i % 2 == 0 ? 1.3f : 1.0f) + 0.4f * phase;
            const float off = std::fabs(angle - aim);
            if (r <= length && off <= 0.17f) return off <= 0.07f ? LIGHT : BODY;
        }
        return NONE;
    }
    case PlaceholderShape::FLAME: {
        // A tongue of fire: a round foot narrowing to a tip that licks sideways with the phase, a bright heart.
        auto inFlame = [&](float s, float footY) {
            const float tip = -0.96f * s + (1.0f - s) * 0.4f;
            const float sway = 0.22f * s * std::sin(phase * 2.0f * kPi) * (footY - y) / (footY - tip);
            const float fx = x - sway, r = 0.66f * s;
            if (y >= footY) return InEllipse(fx, y, 0.0f, footY, r, r * 0.9f);
            // A pointed tip, and on the outer flame a smaller tongue licking up on either side.
            if (y >= tip && std::fabs(fx) <= r * std::pow((y - tip) / (footY - tip), 1.1f)) return true;
            return s >= 1.0f && (InTriangle(fx, y, -0.66f, 0.3f, -0.2f, 0.1f, -0.62f, -0.46f) ||
                                 InTriangle(fx, y, 0.66f, 0.24f, 0.2f, 0.0f, 0.52f, -0.6f));
        };
        if (inFlame(0.5f, 0.56f)) return LIGHT;
        return inFlame(1.0f, 0.3f) ? BODY : NONE;
    }
    case PlaceholderShape::FLAKE: {
        // A six-armed ice crystal with side twigs, turning a little as the phase runs.
        const float turn = phase * kPi / 3.0f;
        const float rx = x * std::cos(turn) + y * std::sin(turn), ry = -x * std::sin(turn) + y * std::cos(turn);
        if (rx * rx + ry * ry <= 0.05f) return LIGHT;
        for (int arm = 0; arm < 6; ++arm) {
            const float a = arm * kPi / 3.0f, cx = std::cos(a), cy = std::sin(a);
            if (SegmentDistance(rx, ry, 0.0f, 0.0f, cx * 0.94f, cy * 0.94f) <= 0.11f) return BODY;
            const float bx = cx * 0.56f, by = cy * 0.56f;
            for (float side : {-0.8f, 0.8f}) {
                const float ta = a + side;
                if (SegmentDistance(rx, ry, bx, by, bx + std::cos(ta) * 0.32f, by + std::sin(ta) * 0.32f) <= 0.09f) return BODY;
            }
        }
        return NONE;
    }
    case PlaceholderShape::GUST: {
        // Three strokes of wind, each curling up at its leading end, blown along as the phase runs.
        struct Stroke {
            float y, from, to;
        };
        static constexpr Stroke kStrokes[] = {{-0.46f, -0.9f, 0.34f}, {0.06f, -0.6f, 0.56f}, {0.56f, -0.96f, 0.12f}};
        const float push = 0.2f * phase;
        for (const Stroke& s : kStrokes) {
            const float to = s.to + push, curl = 0.26f;
            if (SegmentDistance(x, y, s.from + push, s.y, to, s.y) <= 0.12f) return s.y > 0.3f ? LIGHT : BODY;
            const float d = std::sqrt((x - to) * (x - to) + (y - s.y + curl) * (y - s.y + curl));
            if (std::fabs(d - curl) <= 0.11f && (x >= to || y <= s.y - curl)) return BODY;
        }
        return NONE;
    }
    default: return NONE;
    }
}

} // namespace

bool IsObjectShape(PlaceholderShape shape)
{
    return (shape >= PlaceholderShape::CHEST && shape <= PlaceholderShape::RING) || IsDecorShape(shape) || IsEffectShape(shape);
}

bool IsDecorShape(PlaceholderShape shape) { return shape >= PlaceholderShape::ARCH && shape <= PlaceholderShape::EYES; }

bool IsEffectShape(PlaceholderShape shape) { return shape >= PlaceholderShape::PUFF && shape <= PlaceholderShape::GUST; }

Image MakeObjectImage(std::string_view name, const PlaceholderDesc& desc)
{
    Image img;
    img.width = std::max(1, desc.width);
    img.height = std::max(1, desc.height);
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    // Long pieces (bones, streaks; a bolt of lightning stands) lie along the picture's long side.
    const bool turned = (img.height > img.width && (desc.shape == PlaceholderShape::BONE || desc.shape == PlaceholderShape::STREAK)) ||
                        (img.width > img.height && desc.shape == PlaceholderShape::LIGHTNING);
    std::vector<uint8_t> parts(static_cast<size_t>(img.width) * img.height, NONE);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float nx = (x + 0.5f) / img.width * 2.0f - 1.0f, ny = (y + 0.5f) / img.height * 2.0f - 1.0f;
            parts[static_cast<size_t>(y) * img.width + x] =
                turned ? PartAt(desc.shape, -ny, nx, desc.phase, desc.legs) : PartAt(desc.shape, nx, ny, desc.phase, desc.legs);
        }
    auto at = [&](int x, int y) -> uint8_t {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return NONE;
        return parts[static_cast<size_t>(y) * img.width + x];
    };
    PartTones tones;
    tones.base = desc.hasColor ? desc.color : ColorFor(name);
    tones.shade = desc.hasShade ? desc.shade : Darker(tones.base, 0.7f);
    tones.accent = desc.hasAccent ? desc.accent : Darker(tones.base, 0.55f);
    tones.dark = desc.hasOutline ? desc.outline : Darker(tones.base, 0.3f);
    tones.light = desc.hasEmpty ? desc.empty : Lighter(tones.base, 0.6f);
    tones.accentAway = 0.72f;
    tones.lightAway = 0.85f;
    // Objects as small as a 6-pixel gem keep their inside: the outline goes only where it leaves some.
    tones.outlined = desc.hasOutline && std::min(img.width, img.height) >= 8;
    tones.outline = desc.outline;
    PaintParts(img, parts, tones);
    const Color base = tones.base;
    // An effect piece fades as its phase runs.
    if (IsEffectShape(desc.shape)) {
        const float keep = 1.0f - 0.65f * desc.phase;
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = static_cast<uint8_t>(std::lround(img.rgba[i] * keep));
    }
    // A glint on the body's lit side.
    if (img.width >= 8 && img.height >= 8 && !IsEffectShape(desc.shape) && !IsDecorShape(desc.shape)) {
        for (int d = 0; d < std::min(img.width, img.height) / 2; ++d) {
            const int gx = img.width * 3 / 10 + d / 2, gy = img.height * 3 / 10 + d / 2;
            if (at(gx, gy) == BODY && at(gx - 1, gy) == BODY && at(gx, gy - 1) == BODY) {
                img.SetPixel(gx, gy, Lighter(base, 0.7f));
                break;
            }
        }
    }
    return img;
}

} // namespace engine::Placeholders
