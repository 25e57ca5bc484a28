#pragma once
// The scale of the offscreen target the renderer draws into, as a share of the window's size per
// axis (1 = full size). Dynamic-resolution controllers set it; it is clamped to 0.05..1.
namespace engine::RenderScale {
void Resize(float widthScale, float heightScale);
float WidthScale();
float HeightScale();
// The target's pixel size for a window dimension at a scale (at least 1 pixel).
int Scaled(int size, float scale);
} // namespace engine::RenderScale
