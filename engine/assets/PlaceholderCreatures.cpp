/*
 * Draws a creature picture in two passes: shapes are first laid on a Canvas as part codes with a
 * shaded flag, then the codes are turned into colours and an outline is added. MakeCreatureImage
 * picks one draw function by creature kind; that function lays its parts from back to front, adds
 * the headwear through DrawTop and answers where the eyes belong. Eyes go on after it, and a
 * fallen creature is flipped before colouring. Positions are shares of the picture, so the same
 * numbers serve different sizes, and a phase from 0 to 1 drives the movement.
 */
#include "engine/assets/PlaceholderCreatures.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/assets/PainterTools.hpp"
#include "engine/assets/Placeholders.hpp"

namespace engine::Placeholders {
namespace {
using namespace paint;
// Serves both the look-up by name and the list of names. Its order sets the order of that list but
// not which draw function runs.
constexpr std::pair<const char*, PlaceholderCreature> kCreatures[] = {
    {"beetle", PlaceholderCreature::BEETLE},       {"blob", PlaceholderCreature::BLOB},
    {"winged", PlaceholderCreature::WINGED},       {"worm", PlaceholderCreature::WORM},
    {"biped", PlaceholderCreature::BIPED},         {"quadruped", PlaceholderCreature::QUADRUPED},
    {"fish", PlaceholderCreature::FISH},           {"spiky", PlaceholderCreature::SPIKY},
    {"floater", PlaceholderCreature::FLOATER},     {"turret", PlaceholderCreature::TURRET}};

// What a pixel shows. SOLID parts get the outline around them; limbs and marks are drawn in the
// outline's tone and do not.
enum Part : uint8_t { EMPTY, BODY, ACCENT, EYE, PUPIL, LIMB, MARK };
bool Solid(uint8_t p) { return p == BODY || p == ACCENT || p == EYE || p == PUPIL; }


// Parts drawn in shares of the picture (u right, v down, both 0 to 1 inside a one-pixel margin kept
// for the outline). Later parts cover earlier ones; each marks its lower right as the shaded side.
class Canvas {
public:
    // `squeeze` narrows the figure around its vertical centre line and leaves heights alone.
    Canvas(int w, int h, float squeeze) : m_W(w), m_H(h), m_Squeeze(squeeze)
    {
        m_Part.assign(static_cast<size_t>(w) * h, EMPTY);
        m_Dark.assign(static_cast<size_t>(w) * h, 0);
    }
    int Width() const { return m_W; }
    int Height() const { return m_H; }
    // At width 18, u from 0 to 1 spans pixels 1 to 17. A squeeze of 0.82 shrinks that to 2.44 to
    // 15.56, with 0.5 staying at 9.
    float Px(float u) const { return 1.0f + (0.5f + (u - 0.5f) * m_Squeeze) * (m_W - 2); }
    float Py(float v) const { return 1.0f + v * (m_H - 2); }
    // The shorter side without its margins, used to scale limb thickness and eyes.
    float Span() const { return static_cast<float>(std::min(m_W, m_H) - 2); }
    // Outside the picture counts as EMPTY, so the outline pass can ask for neighbours past the
    // border.
    uint8_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_W || y >= m_H) return EMPTY;
        return m_Part[Index(x, y)];
    }
    // Has no range check, unlike At, so x and y must lie inside the picture.
    bool DarkAt(int x, int y) const { return m_Dark[Index(x, y)] != 0; }

    // An ellipse; rows above vTop or below vBottom are left out (a dome, a flat base).
    void Ellipse(float cu, float cv, float ru, float rv, uint8_t part, float vTop = -1.0f, float vBottom = 2.0f)
    {
        const float cx = Px(cu), cy = Py(cv);
        // Radii are held to at least 0.6 pixel, which lets callers pass 0.001 to ask for a dot.
        const float rx = std::max(0.6f, ru * (m_W - 2) * m_Squeeze), ry = std::max(0.6f, rv * (m_H - 2));
        // The default limits lie about a picture's height above and below the drawing area, so
        // they cut nothing from an ellipse near it.
        const float top = std::max(cy - ry, Py(vTop)), bottom = std::min(cy + ry, Py(vBottom));
        // The loops are clipped to the picture because Set does not check its coordinates.
        for (int y = std::max(0, static_cast<int>(top)); y < std::min(m_H, static_cast<int>(std::ceil(bottom)) + 1); ++y)
            for (int x = std::max(0, static_cast<int>(cx - rx)); x < std::min(m_W, static_cast<int>(cx + rx) + 1); ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                if (py < top || py > bottom) continue;
                const float dx = (px - cx) / rx, dy = (py - cy) / ry;
                if (dx * dx + dy * dy > 1.0f) continue;
                // dx and dy are shares of the radii, so the shaded region keeps its shape at any
                // size: (0.5, 0.2) sums to 0.7 and is dark, (0.5, -0.2) sums to 0.3 and is lit.
                Set(x, y, part, dx + dy > 0.45f);
            }
    }
    // A bar of the given half-width in pixels between two points, round at its ends.
    void Bar(float au, float av, float bu, float bv, float radius, uint8_t part)
    {
        const float ax = Px(au), ay = Py(av), bx = Px(bu), by = Py(bv);
        radius = std::max(0.5f, radius);
        const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        const int x0 = std::max(0, static_cast<int>(std::min(ax, bx) - radius - 1));
        const int x1 = std::min(m_W - 1, static_cast<int>(std::max(ax, bx) + radius + 1));
        const int y0 = std::max(0, static_cast<int>(std::min(ay, by) - radius - 1));
        const int y1 = std::min(m_H - 1, static_cast<int>(std::max(ay, by) + radius + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // t is the nearest point along the bar, 0 at a and 1 at b. Clamping it rounds the
                // ends, and two equal points give a plain disc instead of a division by zero.
                const float t = len2 > 0.0f ? math::Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
                const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
                if (ex * ex + ey * ey > radius * radius) continue;
                // Measured from the bar's middle line: with radius 2, pixels whose offsets to the
                // right and down sum to more than 0.8 are shaded.
                Set(x, y, part, ex + ey > radius * 0.4f);
            }
    }
    void Triangle(float au, float av, float bu, float bv, float cu, float cv, uint8_t part)
    {
        const float ax = Px(au), ay = Py(av), bx = Px(bu), by = Py(bv), cx = Px(cu), cy = Py(cv);
        const float mx = (ax + bx + cx) / 3.0f, my = (ay + by + cy) / 3.0f;
        // Twice the signed area. Dividing by it below cancels the sign, so the corners may be
        // given in either turning direction.
        const float area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
        // A flat triangle covers nothing and would divide by nearly zero.
        if (std::fabs(area) < 1e-4f) return;
        const int x0 = std::max(0, static_cast<int>(std::min({ax, bx, cx})));
        const int x1 = std::min(m_W - 1, static_cast<int>(std::max({ax, bx, cx})));
        const int y0 = std::max(0, static_cast<int>(std::min({ay, by, cy})));
        const int y1 = std::min(m_H - 1, static_cast<int>(std::max({ay, by, cy})));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // w0 and w1 are the weights of corners a and b, and c has the remainder; a pixel
                // is inside while none of the three is negative.
                const float w0 = ((bx - px) * (cy - py) - (cx - px) * (by - py)) / area;
                const float w1 = ((cx - px) * (ay - py) - (ax - px) * (cy - py)) / area;
                if (w0 < 0.0f || w1 < 0.0f || w0 + w1 > 1.0f) continue;
                // Pixels to the lower right of the triangle's centroid are shaded.
                Set(x, y, part, (px - mx) + (py - my) > 0.0f);
            }
    }
    // Eyes in a row ending at (u, v), looking right: open, a white with its pupil ahead; shut, a line.
    void Eyes(int count, float u, float v, bool shut)
    {
        // A span of 16 gives 2.72, rounded to 3 pixels; a span of 62 would give 11 and is held to
        // 6.
        const int size = std::clamp(static_cast<int>(std::lround(Span() * 0.17f)), 2, 6);
        const int pupil = std::max(1, size / 2);
        int x = static_cast<int>(Px(u)) - size / 2;
        const int y = static_cast<int>(Py(v)) - size / 2;
        // Each further eye steps left by its size plus a one-pixel gap.
        for (int e = 0; e < count; ++e, x -= size + 1)
            for (int dy = 0; dy < size; ++dy)
                for (int dx = 0; dx < size; ++dx) {
                    if (x + dx < 0 || y + dy < 0 || x + dx >= m_W || y + dy >= m_H) continue;
                    if (shut) {
                        // Just the middle row is marked; the other rows keep the part beneath.
                        if (dy == size / 2) m_Part[Index(x + dx, y + dy)] = MARK;
                        continue;
                    }
                    // At the right edge and centred in height: an eye of 4 has a 2 by 2 pupil in
                    // columns 2 and 3, rows 1 and 2.
                    const bool inPupil = dx >= size - pupil && dy >= (size - pupil) / 2 && dy < (size - pupil) / 2 + pupil;
                    // Written past Set, so the shaded flag keeps its old value; eyes and pupils
                    // have one tone and do not read it.
                    m_Part[Index(x + dx, y + dy)] = inPupil ? PUPIL : EYE;
                }
    }
    void FlipVertically()
    {
        // Swapping the upper half with the lower is enough, and the middle row of an odd height
        // stays put. The shaded flags move along with their parts.
        for (int y = 0; y < m_H / 2; ++y)
            for (int x = 0; x < m_W; ++x) {
                std::swap(m_Part[Index(x, y)], m_Part[Index(x, m_H - 1 - y)]);
                std::swap(m_Dark[Index(x, y)], m_Dark[Index(x, m_H - 1 - y)]);
            }
    }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * m_W + x; }
    // Unchecked: the shape loops must have clipped x and y to the picture already.
    void Set(int x, int y, uint8_t part, bool dark)
    {
        m_Part[Index(x, y)] = part;
        m_Dark[Index(x, y)] = dark ? 1 : 0;
    }
    int m_W, m_H;
    float m_Squeeze;
    std::vector<uint8_t> m_Part, m_Dark;
};

// Where a creature's head is, for eyes and what it wears.
struct Head {
    float u, v, ru, rv;
};

// Sizes and offsets are mostly multiples of the head's radii, so the headwear follows the head it
// is given. It must be called after the head is drawn, since later parts cover earlier ones.
// `crown` is the top edge of the head, and a smaller v is higher up.
void DrawTop(Canvas& c, PlaceholderTop top, const Head& h, float phase)
{
    const float crown = h.v - h.rv;
    switch (top) {
    case PlaceholderTop::HELMET:
        // Cut off a quarter radius above the head's centre, which leaves the face free.
        c.Ellipse(h.u, h.v, h.ru * 1.15f, h.rv * 1.1f, ACCENT, -1.0f, h.v - h.rv * 0.25f);
        // The brim reaches 1.3 radii ahead but 1.1 behind, as the creature looks right.
        c.Bar(h.u - h.ru * 1.1f, h.v - h.rv * 0.2f, h.u + h.ru * 1.3f, h.v - h.rv * 0.2f, 0.5f, ACCENT);
        break;
    case PlaceholderTop::CAP:
        // The tip leans backwards, and the max keeps it inside the picture when the head sits near
        // the top.
        c.Triangle(h.u - h.ru * 1.2f, crown + h.rv * 0.4f, h.u + h.ru * 1.2f, crown + h.rv * 0.4f, h.u - h.ru * 0.5f,
                   std::max(0.0f, crown - h.rv * 1.4f), ACCENT);
        break;
    case PlaceholderTop::HORNS:
        c.Triangle(h.u + h.ru * 0.1f, crown + h.rv * 0.3f, h.u + h.ru * 0.7f, crown + h.rv * 0.5f, h.u + h.ru * 0.9f,
                   std::max(0.0f, crown - h.rv * 0.9f), ACCENT);
        c.Triangle(h.u - h.ru * 0.8f, crown + h.rv * 0.5f, h.u - h.ru * 0.2f, crown + h.rv * 0.3f, h.u - h.ru * 0.9f,
                   std::max(0.0f, crown - h.rv * 0.8f), ACCENT);
        break;
    case PlaceholderTop::CROWN: {
        const float base = crown + h.rv * 0.2f, tip = std::max(0.0f, crown - h.rv * 0.7f);
        c.Bar(h.u - h.ru * 0.8f, base, h.u + h.ru * 0.8f, base, 0.6f, ACCENT);
        for (int i = 0; i < 3; ++i) {
            // The points stand at -0.8, 0 and 0.8 radii from the middle.
            const float pu = h.u + h.ru * (-0.8f + 0.8f * i);
            c.Triangle(pu - h.ru * 0.35f, base, pu + h.ru * 0.35f, base, pu, tip, ACCENT);
        }
        break;
    }
    case PlaceholderTop::ANTENNAE: {
        // One full sine per cycle, so phases 0 and 1 agree and a loop closes without a jump.
        const float sway = 0.04f * std::sin(phase * 2.0f * math::kPi);
        const float tip = std::max(0.02f, crown - h.rv * 0.9f);
        c.Bar(h.u, crown + h.rv * 0.2f, h.u + h.ru * 0.7f + sway, tip, 0.5f, LIMB);
        c.Bar(h.u - h.ru * 0.3f, crown + h.rv * 0.2f, h.u - h.ru * 0.1f + sway, tip, 0.5f, LIMB);
        c.Ellipse(h.u + h.ru * 0.7f + sway, tip, 0.03f, 0.03f, ACCENT);
        break;
    }
    case PlaceholderTop::FLAME:   // three tongues of fire from the head up, flickering through the phase
        for (int i = 0; i < 3; ++i) {
            const float pu = h.u + h.ru * (-0.75f + 0.75f * i);
            // Runs from 0 to 1, each tongue about a third of a cycle from its neighbour so they do
            // not rise together.
            const float flicker = 0.5f + 0.5f * std::sin((phase + 0.33f * i) * 2.0f * math::kPi);
            // The middle tongue varies between 1.5 and 2 head radii above the crown, the outer
            // ones between 0.9 and 1.4.
            const float tall = (i == 1 ? 1.5f : 0.9f) + 0.5f * flicker;
            c.Triangle(pu - h.ru * 0.42f, crown + h.rv * 0.9f, pu + h.ru * 0.42f, crown + h.rv * 0.9f,
                       pu + h.ru * 0.3f * (flicker - 0.5f), std::max(0.0f, crown - h.rv * tall), ACCENT);
        }
        break;
    case PlaceholderTop::SHARDS: {   // ice crystals leaning apart, the middle one tallest, one glinting
        constexpr float kLean[] = {-0.7f, 0.1f, 0.8f}, kTall[] = {1.0f, 1.9f, 1.2f};
        for (int i = 0; i < 3; ++i) {
            const float pu = h.u + h.ru * (-0.6f + 0.6f * i);
            // Halving kLean puts the tips -0.35, 0.05 and 0.4 radii from the middle of their
            // bases.
            c.Triangle(pu - h.ru * 0.3f, crown + h.rv * 0.8f, pu + h.ru * 0.3f, crown + h.rv * 0.8f,
                       pu + h.ru * kLean[i] * 0.5f, std::max(0.0f, crown - h.rv * kTall[i]), ACCENT);
        }
        c.Bar(h.u, crown, h.u + h.ru * 0.05f, std::max(0.0f, crown - h.rv * 1.1f), 0.5f, EYE);
        break;
    }
    case PlaceholderTop::ROCKS:   // cracked stones heaped on the head
        c.Ellipse(h.u - h.ru * 0.45f, crown + h.rv * 0.05f, h.ru * 0.6f, h.rv * 0.55f, ACCENT);
        c.Ellipse(h.u + h.ru * 0.55f, crown - h.rv * 0.05f, h.ru * 0.5f, h.rv * 0.48f, ACCENT);
        c.Ellipse(h.u + h.ru * 0.05f, std::max(0.0f, crown - h.rv * 0.6f), h.ru * 0.45f, h.rv * 0.42f, ACCENT);
        c.Bar(h.u - h.ru * 0.5f, crown - h.rv * 0.2f, h.u - h.ru * 0.3f, crown + h.rv * 0.3f, 0.5f, MARK);
        break;
    case PlaceholderTop::SWIRL: {   // a whirl of air circling over the head, turning with the phase
        const float cu = h.u, cv = std::max(h.rv * 0.6f, crown - h.rv * 0.7f);
        constexpr int kSteps = 9;
        float pu = cu, pv = cv;
        for (int i = 1; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            // Distance grows with t while the angle runs through 1.4 turns, which makes a spiral;
            // the phase adds one whole turn per cycle.
            const float a = (phase + 1.4f * t) * 2.0f * math::kPi;
            const float nu = cu + h.ru * 1.3f * t * std::cos(a), nv = cv + h.rv * 0.8f * t * std::sin(a);
            c.Bar(pu, pv, nu, nv, 0.5f, ACCENT);
            // The end of this bar starts the next, so the spiral has no gaps.
            pu = nu, pv = nv;
        }
        break;
    }
    case PlaceholderTop::BOMB:   // the head is a bomb: a black ball with a glint, its fuse lit
        c.Ellipse(h.u, h.v, h.ru * 1.25f, h.rv * 1.25f, PUPIL);
        // A radius this small is raised by Ellipse to its minimum, which gives a dot.
        c.Ellipse(h.u - h.ru * 0.55f, h.v - h.rv * 0.5f, 0.001f, 0.001f, EYE);
        c.Bar(h.u + h.ru * 0.3f, h.v - h.rv * 1.2f, h.u + h.ru * 0.75f, std::max(0.02f, h.v - h.rv * 1.9f), 0.5f, LIMB);
        // The absolute sine peaks six times in a cycle, widening the spark from 0.02 to 0.04.
        c.Ellipse(h.u + h.ru * 0.8f, std::max(0.02f, h.v - h.rv * 2.0f), 0.02f + 0.02f * std::fabs(std::sin(phase * 6.0f * math::kPi)),
                  0.02f, ACCENT);
        break;
    case PlaceholderTop::COMB: {   // a honeycomb helmet, its cells marked, a bee circling it
        c.Ellipse(h.u, h.v, h.ru * 1.2f, h.rv * 1.15f, ACCENT, -1.0f, h.v - h.rv * 0.1f);
        for (int i = 0; i < 3; ++i)
            c.Ellipse(h.u + h.ru * (-0.7f + 0.6f * i), h.v - h.rv * (i == 1 ? 0.85f : 0.45f), 0.001f, 0.001f, MARK);
        const float a = phase * 2.0f * math::kPi;
        // The path is a flat loop: 1.7 radii to either side, and between 0.1 and 0.9 radii above
        // the crown unless the top edge stops it.
        const float bu = h.u + h.ru * 1.7f * std::cos(a), bv = std::max(0.03f, crown - h.rv * (0.5f + 0.4f * std::sin(a)));
        c.Ellipse(bu, bv, 0.045f, 0.035f, ACCENT);
        c.Ellipse(bu - 0.01f, bv - 0.045f, 0.001f, 0.001f, EYE);   // its wing
        break;
    }
    case PlaceholderTop::NONE: break;
    }
}

Head DrawBeetle(Canvas& c, int legs, float phase, PlaceholderTop top)
{
    const float s = std::sin(phase * 2.0f * math::kPi);
    // A negative leg count asks for the kind's own number, here 3, while 0 draws none. The other
    // kinds read it alike, with their own limits, except the fish, which ignores it.
    const int n = legs < 0 ? 3 : legs;
    for (int i = 0; i < n; ++i) {
        // Three legs stand at 0.2, 0.475 and 0.75. A single leg is placed apart because n - 1
        // would be zero.
        const float u = n == 1 ? 0.5f : 0.2f + 0.55f * i / (n - 1);
        // Neighbouring legs swing in opposite directions.
        const float step = 0.08f * s * (i % 2 == 0 ? 1.0f : -1.0f);
        c.Bar(u, 0.7f, u + step + 0.04f, 1.0f, std::max(0.5f, c.Span() * 0.05f), LIMB);
    }
    // The absolute value lifts the body twice per cycle, once for each half of the stride.
    const float bob = 0.03f * std::fabs(s);
    const Head head{0.84f, 0.62f - bob, 0.15f, 0.18f};
    c.Ellipse(head.u, head.v, head.ru, head.rv, BODY);
    // Drawn after the head so the shell covers its rear, and cut flat where the rim follows.
    c.Ellipse(0.44f, 0.72f - bob, 0.42f, 0.62f, BODY, 0.0f, 0.82f - bob);       // the shell's dome
    c.Ellipse(0.44f, 0.82f - bob, 0.38f, 0.1f, ACCENT);                        // its rim
    c.Ellipse(0.3f, 0.38f - bob, 0.08f, 0.07f, ACCENT);                        // a spot
    DrawTop(c, top, head, phase);
    return head;
}

Head DrawBlob(Canvas& c, int legs, float phase, PlaceholderTop top)
{
    const float s = std::sin(phase * 2.0f * math::kPi);
    const bool mushroom = top == PlaceholderTop::CAP;
    // Width and height change against each other, so the blob squashes: without a cap it goes from
    // 0.5 by 0.45 to 0.42 by 0.55.
    const float ru = (mushroom ? 0.3f : 0.46f) + 0.04f * s, rv = (mushroom ? 0.32f : 0.5f) - 0.05f * s;
    const int feet = legs < 0 ? 0 : std::min(legs, 4);
    for (int i = 0; i < feet; ++i) {
        const float u = feet == 1 ? 0.5f : 0.25f + 0.5f * i / (feet - 1);
        c.Ellipse(u, 0.94f, 0.08f, 0.06f, BODY);
    }
    // The centre lies less than one radius above the ground, so the cut gives a flat base. With
    // feet the cut moves up to 0.92 to let them show.
    c.Ellipse(0.5f, 1.0f - rv * 0.85f, ru, rv, BODY, -1.0f, feet > 0 ? 0.92f : 1.0f);
    if (mushroom) {
        const float capBottom = 1.0f - rv * 1.5f;
        // Limiting the height to capBottom keeps the dome's top from passing the picture's upper
        // edge.
        c.Ellipse(0.5f, capBottom, 0.5f, std::min(0.45f, capBottom), ACCENT, -1.0f, capBottom);
        c.Ellipse(0.32f, capBottom - 0.18f, 0.07f, 0.06f, BODY);
        c.Ellipse(0.66f, capBottom - 0.26f, 0.06f, 0.05f, BODY);
        // Returns before DrawTop, since the cap is already part of the body and would otherwise be
        // drawn a second time.
        return {0.56f, 1.0f - rv * 0.7f, ru, rv * 0.6f};
    }
    c.Ellipse(0.32f, 1.0f - rv * 1.25f, 0.1f, 0.07f, ACCENT);   // a sheen on the lit side
    const Head head{0.62f, 1.0f - rv * 1.05f, ru * 0.6f, rv * 0.5f};
    // The headwear sits on the middle of the body, while the head answered for the eyes lies
    // further right.
    DrawTop(c, top, Head{0.5f, 1.0f - rv * 1.3f, ru * 0.7f, rv * 0.55f}, phase);
    return head;
}

Head DrawWinged(Canvas& c, int legs, float phase, PlaceholderTop top)
{
    const float s = std::sin(phase * 2.0f * math::kPi);
    // Moves between 0.04 at the top and 0.6 at the bottom. The far wing is drawn before the body
    // and the near one after it, which puts the body between them.
    const float tipV = 0.32f - 0.28f * s;   // up and down through the cycle
    c.Bar(0.46f, 0.5f, 0.26f, tipV + 0.06f, c.Span() * 0.13f, ACCENT);   // the far wing
    const int n = legs < 0 ? 0 : std::min(legs, 6);
    for (int i = 0; i < n; ++i) {
        // Three legs stand at 0.38, 0.49 and 0.6; a single one takes the middle.
        const float u = 0.38f + 0.22f * (n == 1 ? 0.5f : static_cast<float>(i) / (n - 1));
        c.Bar(u, 0.7f, u - 0.04f, 0.92f, 0.5f, LIMB);
    }
    c.Triangle(0.3f, 0.5f, 0.3f, 0.72f, 0.04f, 0.66f + 0.06f * s, BODY);   // the tail
    c.Ellipse(0.48f, 0.6f, 0.26f, 0.22f, BODY);
    const Head head{0.74f, 0.5f, 0.17f, 0.19f};
    c.Ellipse(head.u, head.v, head.ru, head.rv, BODY);
    c.Triangle(0.88f, 0.48f, 0.88f, 0.6f, 0.99f, 0.55f, ACCENT);   // beak or snout
    c.Bar(0.5f, 0.5f, 0.36f, tipV, c.Span() * 0.14f, ACCENT);       // the near wing
    DrawTop(c, top, head, phase);
    return head;
}

Head DrawWorm(Canvas& c, int legs, float phase, PlaceholderTop top)
{
    const float aspect = static_cast<float>(c.Width()) / std::max(1, c.Height());
    // A 32 by 16 picture has aspect 2 and gets 5 segments. The lower limits of 3 and 2 keep n - 1
    // from being zero further down.
    const int n = legs < 0 ? std::clamp(static_cast<int>(std::lround(aspect * 2.5f)), 3, 8) : std::max(2, legs);
    // A radius in shares of the height; dividing it by the aspect gives the matching share of the
    // width. In the 32 by 16 example r is 0.24, or 0.12 across.
    const float r = std::min(0.42f, 0.6f / n * aspect);
    Head head{};
    for (int i = 0; i < n; ++i) {
        // Insets both ends by the radius: in that example the segments run from 0.2 to 0.8.
        const float u = 0.08f + r / aspect + (0.84f - 2.0f * r / aspect) * i / (n - 1);
        // The shift of i / n makes the wave travel along the body instead of lifting all segments
        // at once.
        const float v = 0.58f + 0.12f * std::sin((phase + static_cast<float>(i) / n) * 2.0f * math::kPi);
        const bool last = i == n - 1;
        const float ru = (last ? 1.2f : 1.05f) * r / aspect, rv = (last ? 0.44f : 0.36f);
        // The min keeps a segment's lower edge at or above the ground line: with a half-height of
        // 0.36, its centre goes no lower than 0.64.
        c.Ellipse(u, std::min(v, 1.0f - rv), ru, rv, i % 2 == 1 && !last ? ACCENT : BODY);
        if (last) head = {u, std::min(v, 1.0f - rv), ru, rv};
    }
    DrawTop(c, top, head, phase);
    // Shifted ahead and up for the eyes, after the headwear has used the head's true position.
    return {head.u + head.ru * 0.35f, head.v - head.rv * 0.2f, head.ru, head.rv};
}

Head DrawBiped(Canvas& c, int legs, float phase, PlaceholderTop top)
{
    const float s = std::sin(phase * 2.0f * math::kPi);
    const float limb = std::max(0.7f, c.Span() * 0.08f);
    const int n = legs < 0 ? 2 : std::min(legs, 4);
    for (int i = 0; i < n; ++i) {
        const float side = n == 1 ? 0.0f : -0.12f + 0.24f * i / (n - 1);
        const float swing = 0.14f * s * (i % 2 == 0 ? 1.0f : -1.0f);
        // The hips lie at half the feet's distance from the middle, so two legs spread from 0.47
        // and 0.53 to 0.38 and 0.62 before the swing.
        c.Bar(0.5f + side * 0.5f, 0.66f, 0.5f + side + swing, 0.97f, limb, BODY);
    }
    // Drawn before the body so that it lies behind; its swing has the opposite sign to the near
    // arm's.
    c.Bar(0.36f, 0.42f, 0.26f, 0.66f - 0.06f * s, limb * 0.9f, BODY);   // the far arm
    c.Ellipse(0.5f, 0.54f, 0.22f, 0.2f, ACCENT);                        // the body
    const Head head{0.56f, 0.26f, 0.2f, 0.17f};
    c.Ellipse(head.u, head.v, head.ru, head.rv, BODY);
    c.Bar(0.58f, 0.46f, 0.8f, 0.56f + 0.06f * s, limb * 0.9f, BODY);    // the near arm, reaching ahead
    DrawTop(c, top, head, phase);
    return head;
}

Head DrawQuadruped(Canvas& c, int legs, float phase, PlaceholderTop top)
{
    const float s = std::sin(phase * 2.0f * math::kPi);
    const float limb = std::max(0.7f, c.Span() * 0.08f);
    const int n = legs < 0 ? 4 : std::min(legs, 8);
    for (int i = 0; i < n; ++i) {
        // Four legs stand at 0.2, 0.37, 0.53 and 0.7, and neighbours swing against each other.
        const float u = n == 1 ? 0.45f : 0.2f + 0.5f * i / (n - 1);
        const float swing = 0.07f * s * (i % 2 == 0 ? 1.0f : -1.0f);
        c.Bar(u, 0.6f, u + swing, 0.97f, limb, BODY);
    }
    c.Bar(0.14f, 0.5f, 0.03f, 0.28f + 0.06f * s, limb * 0.8f, BODY);   // the tail
    c.Ellipse(0.45f, 0.52f, 0.34f, 0.24f, BODY);
    c.Ellipse(0.45f, 0.36f, 0.28f, 0.09f, ACCENT);                      // a stripe along the back
    const Head head{0.8f, 0.4f, 0.16f, 0.2f};
    c.Ellipse(head.u, head.v, head.ru, head.rv, BODY);
    c.Ellipse(0.93f, 0.48f, 0.07f, 0.09f, ACCENT);                      // the snout
    DrawTop(c, top, head, phase);
    return head;
}

Head DrawFish(Canvas& c, int, float phase, PlaceholderTop top)
{
    const float s = std::sin(phase * 2.0f * math::kPi);
    // Both rear corners shift by the same amount, so the tail swings up and down without changing
    // its height.
    c.Triangle(0.26f, 0.5f, 0.02f, 0.16f + 0.22f * s, 0.02f, 0.84f + 0.22f * s, ACCENT);   // the tail
    c.Triangle(0.34f, 0.3f, 0.62f, 0.3f, 0.4f, 0.04f, ACCENT);                            // the top fin
    c.Ellipse(0.55f, 0.52f, 0.38f, 0.32f, BODY);
    c.Ellipse(0.5f, 0.7f, 0.14f, 0.08f - 0.03f * s, ACCENT);                             // the side fin
    c.Bar(0.88f, 0.6f, 0.93f, 0.6f, 0.5f, MARK);                                          // the mouth
    const Head head{0.76f, 0.44f, 0.14f, 0.16f};
    DrawTop(c, top, head, phase);
    return head;
}

Head DrawSpiky(Canvas& c, int legs, float phase, PlaceholderTop top)
{
    const int n = legs < 0 ? 8 : std::max(3, legs);
    // Turns by one spike in a cycle, so a looped clip turns without a jump.
    for (int i = 0; i < n; ++i) {
        // With 8 spikes, phase 0.5 turns the ring by 22.5 degrees, and phase 1 puts each spike
        // where its neighbour began.
        const float a = (static_cast<float>(i) + phase) / n * 2.0f * math::kPi;
        // Half the angle of a spike's base, at 0.7 of half the spacing, so gaps remain between
        // spikes.
        const float da = math::kPi / n * 0.7f;
        c.Triangle(0.5f + 0.28f * std::cos(a - da), 0.5f + 0.28f * std::sin(a - da), 0.5f + 0.28f * std::cos(a + da),
                   0.5f + 0.28f * std::sin(a + da), 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), ACCENT);
    }
    // Wider than the 0.28 radius of the spikes' bases, so the body hides them.
    c.Ellipse(0.5f, 0.5f, 0.32f, 0.32f, BODY);
    const Head head{0.58f, 0.46f, 0.3f, 0.3f};
    DrawTop(c, top, Head{0.5f, 0.5f, 0.28f, 0.28f}, phase);
    return head;
}

Head DrawFloater(Canvas& c, int legs, float phase, PlaceholderTop top)
{
    const float bob = 0.05f * std::sin(phase * 2.0f * math::kPi);
    const int hands = legs < 0 ? 0 : std::min(legs, 2);
    // The two hands bob in opposite directions, at twice the body's distance.
    if (hands > 0) c.Ellipse(0.94f, 0.62f + bob * 2.0f, 0.06f, 0.08f, ACCENT);
    if (hands > 1) c.Ellipse(0.06f, 0.62f - bob * 2.0f, 0.06f, 0.08f, ACCENT);
    // A rounded block: a body with bevelled corners.
    c.Ellipse(0.5f, 0.58f + bob, 0.42f, 0.36f, BODY);
    // Narrower but taller than the ellipse before it, and cut flat above and below; together they
    // read as a block.
    c.Ellipse(0.5f, 0.58f + bob, 0.36f, 0.4f, BODY, 0.24f + bob, 0.96f + bob);
    c.Ellipse(0.5f, 0.3f + bob, 0.46f, 0.1f, ACCENT);   // the rim, cover or lid
    const Head head{0.64f, 0.56f + bob, 0.3f, 0.3f};
    // The headwear rests on the lid, while the eyes go on the block below.
    DrawTop(c, top, Head{0.5f, 0.3f + bob, 0.3f, 0.16f}, phase);
    return head;
}

Head DrawTurret(Canvas& c, int legs, float phase, PlaceholderTop top)
{
    // The negative half of the sine is dropped: the barrel kicks back by up to 0.08 in the first
    // half of the cycle and rests in the second.
    const float kick = 0.08f * std::max(0.0f, std::sin(phase * 2.0f * math::kPi));   // recoil
    const int n = legs < 0 ? 0 : std::min(legs, 4);
    for (int i = 0; i < n; ++i) {
        const float u = n == 1 ? 0.5f : 0.18f + 0.64f * i / (n - 1);
        c.Bar(0.5f, 0.78f, u, 0.98f, 0.6f, LIMB);
    }
    c.Bar(0.5f, 0.46f, 0.92f - kick, 0.46f, std::max(1.0f, c.Span() * 0.08f), ACCENT);   // the barrel
    c.Bar(0.9f - kick, 0.34f, 0.9f - kick, 0.58f, std::max(1.0f, c.Span() * 0.05f), ACCENT);   // its muzzle
    // Covers the rear end of the barrel, which therefore has to be drawn first.
    c.Ellipse(0.46f, 0.74f, 0.3f, 0.4f, BODY, -1.0f, 0.74f);         // the dome
    // Without legs it stands on a thick base; with legs a thinner plate joins them to the dome.
    if (n == 0) c.Bar(0.14f, 0.86f, 0.78f, 0.86f, std::max(1.0f, c.Span() * 0.12f), ACCENT);   // its base
    else c.Bar(0.2f, 0.78f, 0.72f, 0.78f, std::max(1.0f, c.Span() * 0.06f), ACCENT);
    const Head head{0.5f, 0.58f, 0.2f, 0.18f};
    DrawTop(c, top, Head{0.44f, 0.6f, 0.22f, 0.22f}, phase);
    return head;
}
} // namespace

std::optional<PlaceholderCreature> CreatureNamed(std::string_view name)
{
    // The match is exact, including case.
    for (const auto& [n, creature] : kCreatures)
        if (name == n) return creature;
    return std::nullopt;
}

std::string CreatureNames()
{
    std::string out;
    // Separators go before each name but the first, giving "beetle, blob, winged" and so on.
    for (const auto& [n, creature] : kCreatures) out.append(out.empty() ? "" : ", ").append(n);
    return out;
}

Image MakeCreatureImage(std::string_view name, const PlaceholderDesc& desc)
{
    Image img;
    img.width = std::max(1, desc.width);
    img.height = std::max(1, desc.height);
    // Starts fully transparent; the colouring pass leaves background pixels untouched.
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    if (img.width < 5 || img.height < 5) {
        img.Fill(desc.hasColor ? desc.color : ColorFor(name));   // too small for a silhouette
        return img;
    }
    const bool hurt = desc.pose == PlaceholderPose::HURT, fallen = desc.pose == PlaceholderPose::FALLEN;
    Canvas c(img.width, img.height, desc.pose == PlaceholderPose::JUMP ? 0.82f : 1.0f);
    Head head{};
    using Draw = Head (*)(Canvas&, int, float, PlaceholderTop);
    // Indexed by the enum's value with no range check, so the order must match
    // PlaceholderCreature, and a new creature needs its entry at the same place.
    static constexpr Draw kDraw[] = {DrawBeetle,    DrawBlob, DrawWinged, DrawWorm,    DrawBiped,
                                     DrawQuadruped, DrawFish, DrawSpiky,  DrawFloater, DrawTurret};
    // Motion is a wave through the phase; starting it a little way in keeps every frame of a 2-, 3-,
    // 4-, 6- or 8-frame clip apart (a wave sampled from 0 repeats itself at half and quarter turns).
    const float motion = std::fmod(desc.phase + 0.0556f, 1.0f);
    head = kDraw[static_cast<size_t>(desc.creature)](c, desc.legs, motion, desc.top);
    // Placed after the headwear so it cannot cover them, and slightly ahead of the head's centre.
    c.Eyes(desc.eyes, head.u + head.ru * 0.35f, head.v - head.rv * 0.1f, hurt || fallen);
    if (fallen) c.FlipVertically();   // on its back

    Color base = desc.hasColor ? desc.color : ColorFor(name);
    // Done before the other tones are derived, so those follow the paler base; colours given in
    // the description stay as they are.
    if (hurt) base = Lighter(base, 0.35f);
    const Color shade = desc.hasShade ? desc.shade : Darker(base, 0.7f);
    const Color outline = desc.hasOutline ? desc.outline : Darker(base, 0.4f);
    const Color accent = desc.hasAccent ? desc.accent : Lighter(base, 0.3f);
    const Color accentShade = Darker(accent, 0.72f);
    const Color white = Color::FromBytes(240, 236, 220);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t p = c.At(x, y);
            switch (p) {
            case EMPTY:
                // The outline is painted on empty pixels beside a solid part, outside the figure,
                // which is what the canvas margin leaves room for. Diagonal neighbours do not
                // count.
                if (Solid(c.At(x - 1, y)) || Solid(c.At(x + 1, y)) || Solid(c.At(x, y - 1)) || Solid(c.At(x, y + 1)))
                    img.SetPixel(x, y, outline);
                break;
            case BODY: img.SetPixel(x, y, c.DarkAt(x, y) ? shade : base); break;
            case ACCENT: img.SetPixel(x, y, c.DarkAt(x, y) ? accentShade : accent); break;
            case EYE: img.SetPixel(x, y, white); break;
            default: img.SetPixel(x, y, outline); break;   // pupils, limbs, marks
            }
        }
    return img;
}

} // namespace engine::Placeholders
