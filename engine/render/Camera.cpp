/*
 * Works out what a camera shows and converts points between world, viewport and screen. The
 * conversions build on one another: the clamped viewport and the screen size give the aspect, the
 * aspect gives the world rectangle, and points are scaled between that and the pixel rectangle.
 * The results therefore depend on the last screen size set. Static functions pick the main camera
 * and tell the size of the screen to draw to.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {

// Clamps the edges rather than the size: x 0.5 with width 1 gives 0.5..1, a width of 0.5. A
// rectangle wholly outside the screen collapses to zero size.
Rect Camera::DrawnViewport() const
{
    const float x0 = std::clamp(m_Viewport.x, 0.0f, 1.0f), y0 = std::clamp(m_Viewport.y, 0.0f, 1.0f);
    const float x1 = std::clamp(m_Viewport.x + m_Viewport.width, 0.0f, 1.0f);
    const float y1 = std::clamp(m_Viewport.y + m_Viewport.height, 0.0f, 1.0f);
    return {x0, y0, x1 - x0, y1 - y0};
}

float Camera::Aspect() const
{
    const Rect v = DrawnViewport();
    float w = m_ScreenSize.x * v.width;
    float h = m_ScreenSize.y * v.height;
    // A zero height answers 1 instead of dividing by zero. A full 1280 x 720 screen gives about
    // 1.78, so a half height of 90 shows 160 units to each side.
    return h > 0.0f ? w / h : 1.0f;
}

Vec2 Camera::ViewCenter() const
{
    Vec2 p = GetObjectPtr() ? GetObject().Position2D() : Vec2{};
    // nearbyint rounds halves to even under the default rounding mode.
    if (m_PixelSnap) p = {std::nearbyint(p.x), std::nearbyint(p.y)};
    return p;
}

Rect Camera::ViewRect() const
{
    Vec2 c = ViewCenter();
    Vec2 h = HalfExtents();
    return {c.x - h.x, c.y - h.y, 2 * h.x, 2 * h.y};
}

Rect Camera::PixelRect() const
{
    const Rect v = DrawnViewport();
    return {v.x * m_ScreenSize.x, v.y * m_ScreenSize.y, v.width * m_ScreenSize.x, v.height * m_ScreenSize.y};
}

// Mirroring is applied to the normalised point, so it flips about the middle of the viewport. An
// empty view answers the origin.
Vec2 Camera::WorldToViewportPoint(Vec2 world) const
{
    Rect v = ViewRect();
    if (v.width == 0.0f || v.height == 0.0f) return {};
    float x = (world.x - v.x) / v.width;
    float y = (world.y - v.y) / v.height;
    if (m_MirrorX) x = 1.0f - x;
    if (m_MirrorY) y = 1.0f - y;
    return {x, y};
}

// The inverse of WorldToViewportPoint: the mirror is undone before scaling back to world units.
Vec2 Camera::ViewportToWorldPoint(Vec2 viewport) const
{
    Rect v = ViewRect();
    float x = m_MirrorX ? 1.0f - viewport.x : viewport.x;
    float y = m_MirrorY ? 1.0f - viewport.y : viewport.y;
    return {v.x + x * v.width, v.y + y * v.height};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const
{
    Vec2 vp = WorldToViewportPoint(world);
    Rect px = PixelRect();
    return {px.x + vp.x * px.width, px.y + vp.y * px.height};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const
{
    Rect px = PixelRect();
    if (px.width == 0.0f || px.height == 0.0f) return {};
    return ViewportToWorldPoint({(screen.x - px.x) / px.width, (screen.y - px.y) / px.height});
}

void Camera::AddFullScreenPass(MaterialPtr material)
{
    if (material) m_Passes.push_back(std::move(material));
}

void Camera::RemoveFullScreenPass(const MaterialPtr& material)
{
    // Removes every entry holding this material, also when it was added more than once.
    std::erase(m_Passes, material);
}

void Camera::SetTargetTexture(TexturePtr target)
{
    if (target && !target->IsRenderTarget()) {
        Log::Error("camera '" + Name() + "': texture '" + target->Name() + "' is not a render target; drawing to the screen");
        target = nullptr;
    }
    m_Target = std::move(target);
}

Camera* Camera::Main()
{
    World* w = World::Current();
    if (!w) return nullptr;
    std::vector<Scene*> scenes = w->LoadedScenes();
    Camera* best = nullptr;
    for (Camera* c : Instances()) {
        if (!c->IsActiveAndEnabled() || c->m_Target) continue;
        // Cameras whose scene isn't among the loaded ones are passed over.
        if (std::find(scenes.begin(), scenes.end(), c->GetObject().GetScene()) == scenes.end()) continue;
        // The strict comparison keeps the first camera found when depths are equal.
        if (!best || c->Depth() < best->Depth()) best = c;
    }
    return best;
}

namespace {
// A function-local static is created on first use, so it doesn't depend on the order in which
// statics are initialised.
std::optional<Vec2>& ScreenOverride()
{
    static std::optional<Vec2> size;
    return size;
}
} // namespace

Vec2 Camera::TargetScreenSize()
{
    if (ScreenOverride()) return *ScreenOverride();
    if (World* w = World::Current()) {
        if (auto* rs = w->GetSystem<RenderSystem>()) {
            return {static_cast<float>(rs->TargetWidth()), static_cast<float>(rs->TargetHeight())};
        }
    }
    return {1280, 720};
}

void Camera::SetTargetScreenSizeOverride(std::optional<Vec2> pixels) { ScreenOverride() = pixels; }

} // namespace engine
