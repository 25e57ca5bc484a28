/*
 * Computes 2D gradient noise. Sample splits a point into a lattice cell and an offset inside it,
 * Hash picks a direction for each of the four cell corners, and Gradient projects the offset from
 * that corner onto it. Fade turns the offsets into weights, and Lerp blends the corners along x
 * and then y. There is no mutable state, so calls may come in any order.
 */
#include "foundation/util/PerlinNoise.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {
// Ken Perlin's reference permutation of 0..255.
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The masks wrap both lookups, so callers may pass 256 for the neighbour of cell 255. Adding y
// after the first lookup makes the result depend on the order of x and y.
int Hash(int x, int y) { return kPermutation[static_cast<size_t>((kPermutation[static_cast<size_t>(x & 255)] + y) & 255)]; }

// Slope and curvature are zero at t = 0 and t = 1, which hides the seams between cells. Fade(0.5)
// = 0.125 * 4 = 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// One of eight directions: the four diagonals and the four axes.
float Gradient(int hash, float x, float y)
{
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
} // namespace

namespace PerlinNoise {

float Sample(float x, float y)
{
    // Infinity and NaN have no cell, and converting the fmod result to int would be undefined, so
    // they get the middle value.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Whole-number cells wrap every 256, so far-away points stay exact.
    const int xi = static_cast<int>(std::fmod(fx, 256.0f) + 256.0f) & 255;
    // fmod keeps the sign of its input, so 256 is added before the mask: -3 becomes 253, and 300
    // becomes 44.
    const int yi = static_cast<int>(std::fmod(fy, 256.0f) + 256.0f) & 255;
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = Fade(dx);
    const float v = Fade(dy);
    const float n00 = Gradient(Hash(xi, yi), dx, dy);
    // Offsets are measured from each corner, hence the minus 1 on the far sides.
    const float n10 = Gradient(Hash(xi + 1, yi), dx - 1.0f, dy);
    const float n01 = Gradient(Hash(xi, yi + 1), dx, dy - 1.0f);
    const float n11 = Gradient(Hash(xi + 1, yi + 1), dx - 1.0f, dy - 1.0f);
    const float n = Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
    // n lies in -1..1: at a cell's centre, four diagonals pointing inward give 1 each. The clamp
    // keeps rounding from leaving the range.
    return std::clamp(0.5f + 0.5f * n, 0.0f, 1.0f);
}

} // namespace PerlinNoise
