#include "engine/assets/PlaceholderObjects.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/Placeholders.hpp"

namespace engine::Placeholders {
namespace {
constexpr float kPi = 3.14159265f;
constexpr float kShadeFrom = 0.55f;   // nx + ny past this is the side away from the light
constexpr int kCogTeeth = 8;

// What a pixel of an object is made of.
enum Part : uint8_t { NONE, BODY, ACCENT, DARK, LIGHT };

bool InBox(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

bool InEllipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? math::Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// The part at (x, y), both -1..1 with y down; open is the shape's phase above 0.
Part PartAt(PlaceholderShape shape, float x, float y, bool open)
{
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
    default: return NONE;
    }
}

Color Darken(Color c, float f) { return {math::Clamp01(c.r * f), math::Clamp01(c.g * f), math::Clamp01(c.b * f), c.a}; }
Color Brighten(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
} // namespace

bool IsObjectShape(PlaceholderShape shape) { return shape >= PlaceholderShape::CHEST && shape <= PlaceholderShape::RING; }

Image MakeObjectImage(std::string_view name, const PlaceholderDesc& desc)
{
    Image img;
    img.width = std::max(1, desc.width);
    img.height = std::max(1, desc.height);
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    const bool open = desc.phase > 0.0f;
    std::vector<uint8_t> parts(static_cast<size_t>(img.width) * img.height, NONE);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            parts[static_cast<size_t>(y) * img.width + x] =
                PartAt(desc.shape, (x + 0.5f) / img.width * 2.0f - 1.0f, (y + 0.5f) / img.height * 2.0f - 1.0f, open);
    auto at = [&](int x, int y) -> uint8_t {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return NONE;
        return parts[static_cast<size_t>(y) * img.width + x];
    };
    const Color base = desc.hasColor ? desc.color : ColorFor(name);
    const Color shade = desc.hasShade ? desc.shade : Darken(base, 0.7f);
    const Color accent = desc.hasAccent ? desc.accent : Darken(base, 0.55f);
    const Color dark = desc.hasOutline ? desc.outline : Darken(base, 0.3f);
    const Color light = desc.hasEmpty ? desc.empty : Brighten(base, 0.6f);
    // Objects as small as a 6-pixel gem keep their inside: the outline goes only where it leaves some.
    const bool outlined = desc.hasOutline && std::min(img.width, img.height) >= 8;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t part = at(x, y);
            if (part == NONE) continue;
            if (outlined && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1))) {
                img.SetPixel(x, y, desc.outline);
                continue;
            }
            const float nx = (x + 0.5f) / img.width * 2.0f - 1.0f, ny = (y + 0.5f) / img.height * 2.0f - 1.0f;
            const bool away = nx + ny > kShadeFrom;
            Color c;
            switch (part) {
            case BODY: c = away ? shade : base; break;
            case ACCENT: c = away ? Darken(accent, 0.72f) : accent; break;
            case DARK: c = dark; break;
            default: c = away ? Darken(light, 0.85f) : light; break;
            }
            img.SetPixel(x, y, c);
        }
    // A glint on the body's lit side.
    if (img.width >= 8 && img.height >= 8) {
        for (int d = 0; d < std::min(img.width, img.height) / 2; ++d) {
            const int gx = img.width * 3 / 10 + d / 2, gy = img.height * 3 / 10 + d / 2;
            if (at(gx, gy) == BODY && at(gx - 1, gy) == BODY && at(gx, gy - 1) == BODY) {
                img.SetPixel(gx, gy, Brighten(base, 0.7f));
                break;
            }
        }
    }
    return img;
}

} // namespace engine::Placeholders
