/*
 * Keeps one shared scale per axis, clamped when stored, and turns window sizes into target sizes.
 */
#include "engine/render/RenderScale.hpp"

#include <algorithm>
#include <cmath>

namespace engine::RenderScale {
namespace {
float s_Width = 1.0f;
float s_Height = 1.0f;
// NaN would pass straight through std::clamp.
float Clamp(float s) { return std::isfinite(s) ? std::clamp(s, 0.05f, 1.0f) : 1.0f; }
} // namespace
void Resize(float widthScale, float heightScale)
{
    s_Width = Clamp(widthScale);
    s_Height = Clamp(heightScale);
}
float WidthScale() { return s_Width; }
float HeightScale() { return s_Height; }
// Halves round up: 5 at 0.5 gives 3.
int Scaled(int size, float scale) { return std::max(1, static_cast<int>(std::lround(size * Clamp(scale)))); }
} // namespace engine::RenderScale
