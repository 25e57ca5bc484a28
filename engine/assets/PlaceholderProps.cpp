#include "engine/assets/PlaceholderProps.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/PainterTools.hpp"
#include "engine/assets/Placeholders.hpp"

namespace engine::Placeholders {
namespace {
using namespace paint;
constexpr float kTau = 6.2831853f;
constexpr int kWheelPaddles = 8;
constexpr int kCogRollers = 3;

enum Part : uint8_t { NONE, BODY, ACCENT, DARK, LIGHT };

bool InBox(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
// A lumpy outline: the radius at angle a wobbles by a few bumps (rocks, lumps, cells).
float Lumpy(float a, float seed) { return 1.0f + 0.08f * std::sin(a * 3.0f + seed) + 0.05f * std::sin(a * 7.0f + seed * 2.3f); }
float Frac(float v) { return v - std::floor(v); }
struct Frame {
    float x, y;        // -1..1, y down
    float ax;          // |x|
    float aspect;      // width over height
    float phase;
    bool accented;     // the description gave an accent
};

Part Spikes(const Frame& f)
{
    // A row of teeth on a base plate; a wide picture gets more teeth.
    const int teeth = std::max(2, static_cast<int>(std::lround(f.aspect * 3.0f)));
    if (f.y >= 0.62f) return f.y >= 0.86f ? DARK : BODY;
    const float u = Frac((f.x + 1.0f) * 0.5f * teeth);
    const float half = 0.5f - std::fabs(u - 0.5f);   // 0 at a gap, 0.5 at a tip
    const float top = 0.62f - half * 2.0f * 1.5f;    // tips reach near the top
    if (f.y < top) return NONE;
    return f.y < top + 0.22f ? LIGHT : (u < 0.5f ? BODY : ACCENT);
}

Part Rock(const Frame& f, float seed)
{
    const float a = std::atan2(f.y, f.x), r = std::sqrt(f.x * f.x + f.y * f.y);
    if (r > 0.94f * Lumpy(a, seed)) return NONE;
    // Gem flecks where the description gives an accent.
    if (f.accented && (InEllipse(f.x, f.y, -0.32f, 0.2f, 0.16f, 0.14f) || InEllipse(f.x, f.y, 0.34f, -0.18f, 0.13f, 0.12f) ||
                       InEllipse(f.x, f.y, 0.12f, 0.52f, 0.12f, 0.1f)))
        return ACCENT;
    if (SegmentDistance(f.x, f.y, -0.1f, -0.7f, 0.1f, -0.2f) < 0.05f || SegmentDistance(f.x, f.y, 0.1f, -0.2f, 0.46f, 0.14f) < 0.05f) return DARK;
    if (InEllipse(f.x, f.y, -0.42f, -0.44f, 0.2f, 0.12f)) return LIGHT;
    return BODY;
}

// A stone with an arrow painted on its face (in the accent, else cut dark), ringed dark so it reads on
// the stone; the phase turns it (a quarter: down).
Part ArrowRock(const Frame& f, float seed)
{
    const float a = std::atan2(f.y, f.x), r = std::sqrt(f.x * f.x + f.y * f.y);
    if (r > 0.94f * Lumpy(a, seed)) return NONE;
    const float t = f.phase * kTau;
    const auto inArrow = [&](float scale) {
        const float rx = (f.x * std::cos(t) + f.y * std::sin(t)) / scale;
        const float ry = (-f.x * std::sin(t) + f.y * std::cos(t)) / scale;
        if (rx >= 0.05f && rx <= 0.95f && std::fabs(ry) <= 0.8f * (0.95f - rx) / 0.9f) return true;
        return rx >= -0.9f && rx < 0.05f && std::fabs(ry) <= 0.26f;
    };
    if (inArrow(0.62f)) return f.accented ? ACCENT : DARK;
    if (inArrow(0.76f)) return DARK;
    if (InEllipse(f.x, f.y, -0.46f, -0.52f, 0.18f, 0.1f)) return LIGHT;
    return BODY;
}

Part Block(const Frame& f)
{
    // A bevelled slab: light top and left rims, dark bottom and right, a mark in the accent.
    if (f.ax > 0.96f || std::fabs(f.y) > 0.96f || f.ax + std::fabs(f.y) > 1.8f) return NONE;   // corners worn off
    if (f.y < -0.76f || f.x < -0.76f) return LIGHT;
    if (f.y > 0.76f || f.x > 0.76f) return DARK;
    if (f.accented && (SegmentDistance(f.x, f.y, -0.4f, -0.4f, 0.4f, 0.4f) < 0.12f || SegmentDistance(f.x, f.y, -0.4f, 0.4f, 0.4f, -0.4f) < 0.12f))
        return ACCENT;
    if (InEllipse(f.x, f.y, -0.56f, -0.56f, 0.08f, 0.08f) || InEllipse(f.x, f.y, 0.56f, 0.56f, 0.08f, 0.08f)) return DARK;
    return BODY;
}

Part Reeds(const Frame& f)
{
    // Stalks from the ground, bending with the phase, leaves off them, a seed head on the tallest.
    const float sway = 0.12f * std::sin(f.phase * kTau);
    const float base[] = {-0.6f, -0.15f, 0.3f, 0.7f};
    const float height[] = {0.5f, 0.95f, 0.7f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        const float tipY = 1.0f - 2.0f * height[i], tipX = base[i] + sway * height[i] * 2.0f;
        if (i == 1 && InEllipse(f.x, f.y, tipX, tipY + 0.12f, 0.09f, 0.2f)) return ACCENT;
        if (SegmentDistance(f.x, f.y, base[i], 1.0f, tipX, tipY) < 0.13f) return i % 2 ? BODY : DARK;
        const float leafY = 1.0f - height[i];
        if (SegmentDistance(f.x, f.y, base[i] + sway * height[i], leafY, base[i] + (i % 2 ? 0.35f : -0.35f) + sway, leafY - 0.3f) < 0.11f)
            return LIGHT;
    }
    return NONE;
}

Part Plank(const Frame& f)
{
    // A board along the top with a light edge, struts below it to a centre post.
    if (InBox(f.x, f.y, -0.98f, -0.7f, 0.98f, -0.1f)) {
        if (f.y < -0.56f) return LIGHT;
        return std::fabs(Frac((f.x + 1.0f) * 2.0f) - 0.5f) > 0.46f ? DARK : BODY;
    }
    if (SegmentDistance(f.x, f.y, -0.7f, -0.1f, 0.0f, 0.6f) < 0.08f || SegmentDistance(f.x, f.y, 0.7f, -0.1f, 0.0f, 0.6f) < 0.08f) return ACCENT;
    if (InEllipse(f.x, f.y, 0.0f, 0.66f, 0.16f, 0.16f)) return ACCENT;
    return NONE;
}

Part Belt(const Frame& f)
{
    // A belt looped round rollers; the treads and the rollers' spokes move with the phase.
    const float r = 0.62f;
    const float ends = std::max(0.0f, 1.0f - r / std::max(1.0f, f.aspect));
    const float cx = std::clamp(f.x, -ends, ends);
    const float dx = (f.x - cx) * f.aspect, d = std::sqrt(dx * dx + f.y * f.y);
    if (d > 0.96f) return NONE;
    if (d > 0.7f) {
        const float along = f.y < 0.0f ? f.x * f.aspect : -f.x * f.aspect;
        return Frac(along * 0.5f - f.phase) < 0.5f ? DARK : BODY;
    }
    const int rollers = std::max(2, std::min(kCogRollers + static_cast<int>(f.aspect), static_cast<int>(f.aspect * 1.5f) + 1));
    for (int i = 0; i < rollers; ++i) {
        const float rx = rollers == 1 ? 0.0f : -ends + 2.0f * ends * i / (rollers - 1);
        const float ddx = (f.x - rx) * f.aspect, rr = std::sqrt(ddx * ddx + f.y * f.y);
        if (rr <= 0.5f) {
            if (rr <= 0.14f) return DARK;
            const float a = std::atan2(f.y, ddx) / kTau + f.phase;
            return Frac(a * 4.0f) < 0.2f ? DARK : ACCENT;
        }
    }
    return f.y < -0.4f ? LIGHT : BODY;   // the belt's back between the rollers
}

Part Beam(const Frame& f)
{
    // A bright core inside a glow, both breathing with the phase.
    const float glow = 0.7f + 0.2f * std::sin(f.phase * kTau);
    const float wob = 0.06f * std::sin((f.x * 3.0f + f.phase) * kTau);
    const float ay = std::fabs(f.y + wob);
    if (ay <= glow * 0.36f) return LIGHT;
    if (ay <= glow * 0.7f) return ACCENT;
    if (ay <= glow) return Frac(f.x * 2.0f + f.phase * 2.0f) < 0.5f ? BODY : NONE;
    return NONE;
}

Part Lens(const Frame& f)
{
    // A round housing bolted to a plate, a glowing lens that brightens with the phase.
    if (InEllipse(f.x, f.y, 0.0f, 0.0f, 0.46f, 0.46f)) {
        if (InEllipse(f.x, f.y, -0.14f, -0.14f, 0.14f, 0.14f)) return LIGHT;
        return f.phase > 0.5f || !f.accented ? ACCENT : DARK;
    }
    if (InEllipse(f.x, f.y, 0.0f, 0.0f, 0.7f, 0.7f)) return BODY;
    if (InBox(f.x, f.y, -0.9f, 0.6f, 0.9f, 0.96f)) return f.y > 0.84f ? DARK : BODY;
    return NONE;
}

Part Lever(const Frame& f)
{
    // A base box with a stick leaning left (phase 0) or right (towards 1), a knob on its end.
    const float lean = -0.6f + 1.2f * math::Clamp01(f.phase);
    if (InBox(f.x, f.y, -0.8f, 0.4f, 0.8f, 0.96f)) return f.y < 0.52f ? LIGHT : (f.y > 0.84f ? DARK : BODY);
    const float tx = lean, ty = -0.6f;
    if (InEllipse(f.x, f.y, tx, ty, 0.24f, 0.24f)) return ACCENT;
    if (SegmentDistance(f.x, f.y, 0.0f, 0.4f, tx, ty) < 0.1f) return DARK;
    return NONE;
}

Part Wheel(const Frame& f)
{
    // A hub, broad spokes, a rim and paddles round it; the phase turns it by one paddle per cycle.
    const float r = std::sqrt(f.x * f.x + f.y * f.y);
    const float a = std::atan2(f.y, f.x) / kTau * kWheelPaddles - f.phase;
    const float off = std::fabs(Frac(a) - 0.5f);   // 0.5 on a spoke or paddle, 0 between them
    if (r <= 0.2f) return DARK;
    if (r <= 0.3f) return ACCENT;
    if (r >= 0.5f && r <= 0.68f) return BODY;
    if (r < 0.5f) return off > 0.34f ? BODY : NONE;
    if (r <= 0.98f) return off > 0.3f ? (r > 0.9f ? LIGHT : ACCENT) : NONE;
    return NONE;
}

Part Bubble(const Frame& f)
{
    // A thin ring with a shine and a faint inside; an accent is what floats in it.
    const float wob = 0.03f * std::sin(f.phase * kTau);
    const float r = std::sqrt(f.x * f.x / ((0.94f + wob) * (0.94f + wob)) + f.y * f.y / ((0.94f - wob) * (0.94f - wob)));
    if (r > 1.0f) return NONE;
    if (InEllipse(f.x, f.y, -0.38f, -0.42f, 0.16f, 0.12f)) return LIGHT;
    if (r > 0.84f) return BODY;
    if (f.accented && InEllipse(f.x, f.y, 0.0f, 0.06f, 0.4f, 0.4f)) return ACCENT;
    return NONE;
}

Part Hatch(const Frame& f)
{
    // A slab of boards across its long side, iron bands and a hinge at each end.
    const bool tall = f.aspect < 1.0f;
    const float along = tall ? f.y : f.x, across = tall ? f.x : f.y;
    if (std::fabs(along) > 0.98f || std::fabs(across) > 0.96f) return NONE;
    const bool band = std::fabs(std::fabs(along) - 0.66f) < 0.1f;
    if (band) return ACCENT;   // the bands stand out past the boards as hinges
    if (std::fabs(across) > 0.72f) return NONE;
    if (std::fabs(along) > 0.9f) return DARK;
    return std::fabs(Frac((across + 1.0f) * 1.5f) - 0.5f) > 0.42f ? DARK : BODY;
}

Part Mine(const Frame& f)
{
    // A dome on a flat foot, studs round it, a light on top that blinks with the phase.
    if (InBox(f.x, f.y, -0.96f, 0.6f, 0.96f, 0.96f)) return f.y > 0.84f ? DARK : ACCENT;
    if (InEllipse(f.x, f.y, 0.0f, -0.62f, 0.2f, 0.26f)) return f.phase < 0.5f ? LIGHT : DARK;
    if (f.y <= 0.6f && InEllipse(f.x, f.y, 0.0f, 0.6f, 0.78f, 1.1f)) {
        for (float sx : {-0.46f, 0.0f, 0.46f})
            if (InEllipse(f.x, f.y, sx, 0.2f, 0.1f, 0.12f)) return DARK;
        return BODY;
    }
    return NONE;
}

Part Cell(const Frame& f)
{
    // A soft membrane round cloudy insides and a nucleus that pulses with the phase.
    const float a = std::atan2(f.y, f.x), r = std::sqrt(f.x * f.x + f.y * f.y);
    const float edge = 0.92f * (1.0f + 0.04f * std::sin(a * 5.0f + f.phase * kTau));
    if (r > edge) return NONE;
    if (r > edge - 0.16f) return DARK;
    const float n = 0.3f + 0.05f * std::sin(f.phase * kTau);
    if (InEllipse(f.x, f.y, 0.12f, 0.08f, n, n)) return ACCENT;
    if (InEllipse(f.x, f.y, -0.4f, -0.36f, 0.12f, 0.1f) || InEllipse(f.x, f.y, 0.44f, -0.4f, 0.08f, 0.08f)) return LIGHT;
    return BODY;
}

Part Lumps(const Frame& f)
{
    // A heap of round lumps; with an accent (lit coal) their cracks glow in it.
    const struct { float x, y, r; } kLumps[] = {{-0.5f, 0.5f, 0.46f}, {0.46f, 0.52f, 0.44f}, {0.0f, 0.06f, 0.5f}, {-0.1f, 0.62f, 0.34f}};
    for (const auto& l : kLumps)
        if (InEllipse(f.x, f.y, l.x, l.y, l.r * Lumpy(std::atan2(f.y - l.y, f.x - l.x), l.x * 7.0f), l.r)) {
            const float dx = f.x - l.x, dy = f.y - l.y;
            if (std::fabs(dx - dy * 0.6f) < 0.05f) return f.accented ? ACCENT : DARK;
            if (dx < -l.r * 0.3f && dy < -l.r * 0.3f) return LIGHT;
            return BODY;
        }
    return NONE;
}

Part Nest(const Frame& f)
{
    // A woven bowl open at the top, twigs crossing it, whatever lives in it peeking out in the accent.
    if (f.accented && InEllipse(f.x, f.y, 0.0f, -0.1f, 0.44f, 0.44f) && f.y < 0.1f) return ACCENT;
    if (f.y >= -0.1f && InEllipse(f.x, f.y, 0.0f, -0.1f, 0.96f, 1.04f)) {
        const float weave = Frac((f.x + f.y * 0.8f) * 3.0f), cross = Frac((f.x - f.y * 0.8f) * 3.0f);
        if (weave < 0.16f || cross < 0.16f) return DARK;
        return f.y < 0.12f ? LIGHT : BODY;
    }
    return NONE;
}

Part Orb(const Frame& f)
{
    // A glowing ball in a ring that tilts round it with the phase.
    const float tilt = std::sin(f.phase * kTau);
    if (InEllipse(f.x, f.y, 0.0f, 0.0f, 0.56f, 0.56f)) {
        if (InEllipse(f.x, f.y, -0.2f, -0.2f, 0.16f, 0.14f)) return LIGHT;
        return BODY;
    }
    const float ry = 0.24f + 0.16f * std::fabs(tilt);
    const float e = (f.x / 0.96f) * (f.x / 0.96f) + (f.y / ry) * (f.y / ry);
    if (e <= 1.0f && e >= 0.55f) return ACCENT;
    return NONE;
}

Part Hole(const Frame& f)
{
    // A dark mouth in the ground with a raised rim; the rim crumbles a little with the phase.
    if (!InEllipse(f.x, f.y, 0.0f, 0.1f, 0.98f, 0.9f)) return NONE;
    if (InEllipse(f.x, f.y, 0.0f, 0.18f, 0.66f, 0.56f)) return InEllipse(f.x, f.y, 0.0f, 0.3f, 0.4f, 0.32f) ? NONE : DARK;
    const float a = std::atan2(f.y, f.x) / kTau * 9.0f + f.phase;
    if (Frac(a) < 0.2f) return ACCENT;
    return f.y < -0.2f ? LIGHT : BODY;
}

Part Shot(const Frame& f)
{
    // A round shot with a bright heart, a tail streaming behind it (left) that licks with the phase.
    const float lick = 0.12f * std::sin(f.phase * kTau);
    if (InEllipse(f.x, f.y, 0.3f, 0.0f, 0.62f, 0.62f)) return InEllipse(f.x, f.y, 0.42f, -0.12f, 0.26f, 0.26f) ? LIGHT : BODY;
    if (f.x < 0.3f && f.x > -0.98f) {
        const float w = 0.56f * (f.x + 1.0f) / 1.3f;
        if (std::fabs(f.y - lick * (0.3f - f.x)) <= w) return ACCENT;
    }
    return NONE;
}

Part Bolt(const Frame& f)
{
    // A shaft along the long side, a head ahead (right, or up for a tall picture) and fletching behind.
    const bool tall = f.aspect < 1.0f;
    const float along = tall ? -f.y : f.x, across = tall ? f.x : f.y;
    const float c = across * std::max(0.2f, tall ? 1.0f / f.aspect : f.aspect) * 0.5f;
    if (along > 0.46f && std::fabs(c) <= (1.0f - along) * 0.9f) return LIGHT;
    if (along < -0.5f && std::fabs(c) <= 0.1f + (-0.5f - along) * 0.7f && Frac(along * 4.0f) < 0.6f) return ACCENT;
    if (std::fabs(c) <= 0.09f || std::fabs(across) <= 0.2f) return along > 0.46f ? LIGHT : BODY;
    return NONE;
}

Part Roller(const Frame& f)
{
    // A drum set in a square housing: treads round its rim and spokes inside turn with the phase.
    if (f.ax > 0.98f || std::fabs(f.y) > 0.98f || f.ax + std::fabs(f.y) > 1.6f) return NONE;   // chamfered corners
    const float r = std::sqrt(f.x * f.x + f.y * f.y);
    const float turn = std::atan2(f.y, f.x) / kTau + f.phase * 0.25f;
    if (r <= 0.8f) {
        if (r > 0.62f) return Frac(turn * 12.0f) < 0.5f ? DARK : LIGHT;    // the treads
        if (r <= 0.16f) return DARK;                                       // the axle
        if (Frac(turn * 4.0f) < 0.16f) return DARK;                        // the spokes
        return f.x + f.y < -0.5f ? LIGHT : ACCENT;
    }
    if (f.y < -0.84f || f.x < -0.84f) return LIGHT;
    if (f.y > 0.84f || f.x > 0.84f) return DARK;
    return InEllipse(f.ax, std::fabs(f.y), 0.88f, 0.88f, 0.06f, 0.06f) ? DARK : BODY;   // corner bolts
}

Part Breakable(const Frame& f)
{
    // Stones stacked along the long side, cracked outward from a blast mark in the accent.
    const bool tall = f.aspect < 1.0f;
    const float along = tall ? f.y : f.x, across = tall ? f.x : f.y;
    const float ratio = tall ? 1.0f / f.aspect : f.aspect;   // stones are square
    const int stones = std::max(1, static_cast<int>(std::lround(ratio)));
    const float u = (along + 1.0f) * 0.5f * stones, local = (Frac(u) - 0.5f) * 2.0f;   // -1..1 in its stone
    const float corner = std::fabs(local) + std::fabs(across);
    if (corner > 1.7f) return NONE;   // each stone's corners chipped
    if (std::fabs(local) > 0.92f) return DARK;   // the joint between stones
    // The mark and its cracks, in the picture's own square units around the middle.
    const float mx = f.x * (tall ? 1.0f : ratio), my = f.y * (tall ? ratio : 1.0f);
    const float mr = std::sqrt(mx * mx + my * my), ma = std::atan2(my, mx);
    const float star = 0.3f + 0.22f * std::fabs(std::sin(ma * 4.0f));
    if (f.accented && mr <= star) return ACCENT;
    for (int i = 0; i < 5; ++i) {
        const float a = kTau * (i + 0.3f) / 5.0f, len = 0.95f + 0.3f * (i % 2);
        const float kx = std::cos(a + 0.35f) * len * 0.5f, ky = std::sin(a + 0.35f) * len * 0.5f;
        if (SegmentDistance(mx, my, 0.0f, 0.0f, kx, ky) < 0.09f ||
            SegmentDistance(mx, my, kx, ky, std::cos(a) * len, std::sin(a) * len) < 0.08f)
            return DARK;
    }
    const float lit = tall ? f.x : f.y;
    if (lit < -0.74f || local < -0.7f) return LIGHT;
    if (lit > 0.74f || local > 0.7f) return DARK;
    return BODY;
}

Part PropPartAt(PlaceholderShape shape, const Frame& f, float seed)
{
    switch (shape) {
    case PlaceholderShape::SPIKES: return Spikes(f);
    case PlaceholderShape::ROCK: return Rock(f, seed);
    case PlaceholderShape::BLOCK: return Block(f);
    case PlaceholderShape::REEDS: return Reeds(f);
    case PlaceholderShape::PLANK: return Plank(f);
    case PlaceholderShape::BELT: return Belt(f);
    case PlaceholderShape::BEAM: return Beam(f);
    case PlaceholderShape::LENS: return Lens(f);
    case PlaceholderShape::LEVER: return Lever(f);
    case PlaceholderShape::WHEEL: return Wheel(f);
    case PlaceholderShape::BUBBLE: return Bubble(f);
    case PlaceholderShape::HATCH: return Hatch(f);
    case PlaceholderShape::MINE: return Mine(f);
    case PlaceholderShape::CELL: return Cell(f);
    case PlaceholderShape::LUMPS: return Lumps(f);
    case PlaceholderShape::NEST: return Nest(f);
    case PlaceholderShape::ORB: return Orb(f);
    case PlaceholderShape::HOLE: return Hole(f);
    case PlaceholderShape::SHOT: return Shot(f);
    case PlaceholderShape::BOLT: return Bolt(f);
    case PlaceholderShape::ROLLER: return Roller(f);
    case PlaceholderShape::BREAKABLE: return Breakable(f);
    case PlaceholderShape::ARROWROCK: return ArrowRock(f, seed);
    default: return NONE;
    }
}

} // namespace

bool IsPropShape(PlaceholderShape shape)
{
    return (shape >= PlaceholderShape::SPIKES && shape <= PlaceholderShape::BOLT) || shape == PlaceholderShape::ROLLER ||
           shape == PlaceholderShape::BREAKABLE || shape == PlaceholderShape::ARROWROCK;
}

Image MakePropImage(std::string_view name, const PlaceholderDesc& desc)
{
    Image img;
    img.width = std::max(1, desc.width);
    img.height = std::max(1, desc.height);
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    // A rock's bumps follow its name, so two rocks of one size still differ.
    const float seed = static_cast<float>(NameHash(name) % 1000u) / 1000.0f * kTau;
    std::vector<uint8_t> parts(static_cast<size_t>(img.width) * img.height, NONE);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float nx = (x + 0.5f) / img.width * 2.0f - 1.0f, ny = (y + 0.5f) / img.height * 2.0f - 1.0f;
            const Frame f{nx, ny, std::fabs(nx), static_cast<float>(img.width) / img.height, desc.phase, desc.hasAccent};
            parts[static_cast<size_t>(y) * img.width + x] = PropPartAt(desc.shape, f, seed);
        }
    PartTones tones;
    tones.base = desc.hasColor ? desc.color : ColorFor(name);
    tones.shade = desc.hasShade ? desc.shade : Darker(tones.base, 0.7f);
    tones.accent = desc.hasAccent ? desc.accent : Lighter(tones.base, 0.3f);
    tones.dark = desc.hasOutline ? Lighter(desc.outline, 0.15f) : Darker(tones.base, 0.4f);
    tones.light = desc.hasEmpty ? desc.empty : Lighter(tones.base, 0.55f);
    tones.accentAway = 0.75f;
    tones.outlined = desc.hasOutline && std::min(img.width, img.height) >= 6;
    tones.outline = desc.outline;
    PaintParts(img, parts, tones);
    return img;
}

} // namespace engine::Placeholders
