#pragma once
// Orthographic camera: a half height in world units, a normalised viewport rectangle (letterbox),
// a background colour and whole-pixel snapping. Looks down +z; larger z is farther away.
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Registered.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

class Camera : public Component, public Registered<Camera> {
public:
    // Half the view height in world units.
    float OrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float halfHeight) { m_OrthographicSize = halfHeight; }
    // Normalised rectangle of the screen drawn into (0,0,1,1 = full screen); the rest is black.
    // Drawing uses its part inside the screen (DrawnViewport): the view keeps its height and its
    // width follows the part drawn, so an oversized rectangle shows the middle of a wider view.
    Rect ViewportRect() const { return m_Viewport; }
    Rect DrawnViewport() const;
    void SetViewportRect(Rect r) { m_Viewport = r; }
    Color BackgroundColor() const { return m_Background; }
    void SetBackgroundColor(Color c) { m_Background = c; }
    // Rounds the drawn position to whole pixels of art (halves to even).
    bool PixelSnap() const { return m_PixelSnap; }
    void SetPixelSnap(bool snap) { m_PixelSnap = snap; }
    // Mirrors the projection horizontally (culling is not used, so nothing else changes).
    bool MirrorX() const { return m_MirrorX; }
    void SetMirrorX(bool mirror) { m_MirrorX = mirror; }
    // Mirrors the projection vertically (the picture upside down).
    bool MirrorY() const { return m_MirrorY; }
    void SetMirrorY(bool mirror) { m_MirrorY = mirror; }
    // Cameras draw in ascending depth (those drawing into textures first); the main camera is the
    // enabled one drawing to the screen with the lowest depth.
    float Depth() const { return m_Depth; }
    void SetDepth(float d) { m_Depth = d; }

    // Depth range in front of the camera and the display it is meant for. Sprites are ordered by
    // their sorting layers and every depth is drawn, and there is one display; cameras made from
    // another one carry them so they match it.
    float NearClipPlane() const { return m_Near; }
    float FarClipPlane() const { return m_Far; }
    void SetClipPlanes(float nearPlane, float farPlane)
    {
        m_Near = nearPlane;
        m_Far = farPlane;
    }
    int TargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int display) { m_TargetDisplay = display; }

    // Object layers drawn (bit n: layer n); everything by default.
    uint32_t CullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (m_CullingMask >> layer) & 1u; }
    // A render texture (Texture::CreateRenderTarget) to draw into instead of the screen; an
    // interface image showing that texture shows what the camera sees. Null draws to the screen.
    const TexturePtr& TargetTexture() const { return m_Target; }
    void SetTargetTexture(TexturePtr target);

    // Screen size in pixels the camera last drew to (the backbuffer or the offscreen target).
    Vec2 ScreenSize() const { return m_ScreenSize; }
    void SetScreenSize(Vec2 pixels) { m_ScreenSize = pixels; }
    // Viewport aspect (width / height) and the half extents in world units.
    float Aspect() const;
    Vec2 HalfExtents() const { return {m_OrthographicSize * Aspect(), m_OrthographicSize}; }
    // The centre actually drawn (snapped when pixel snap is on).
    Vec2 ViewCenter() const;
    Rect ViewRect() const;   // world rectangle in view

    // Conversions. Screen points are pixels, origin bottom-left; viewport points are 0..1 of the viewport.
    Vec2 WorldToViewportPoint(Vec2 world) const;
    Vec2 ViewportToWorldPoint(Vec2 viewport) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    // Pixel rectangle of the viewport on the screen.
    Rect PixelRect() const;

    // Full-screen passes drawn after the world of this camera, in order (source -> destination).
    void AddFullScreenPass(MaterialPtr material);
    void RemoveFullScreenPass(const MaterialPtr& material);
    const std::vector<MaterialPtr>& FullScreenPasses() const { return m_Passes; }

    // Enabled screen camera with the lowest depth in the current world, or nullptr.
    static Camera* Main();
    // Pixels of the screen the next frame is drawn to, readable before the first draw: the override
    // when set (tests), else the current world's render target, else 1280 x 720.
    static Vec2 TargetScreenSize();
    static void SetTargetScreenSizeOverride(std::optional<Vec2> pixels);

private:
    float m_OrthographicSize = 90.0f;
    Rect m_Viewport{0, 0, 1, 1};
    Color m_Background = Color::Black();
    bool m_PixelSnap = true;
    bool m_MirrorX = false;
    bool m_MirrorY = false;
    float m_Depth = 0.0f;
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    int m_TargetDisplay = 0;
    Vec2 m_ScreenSize{1280, 720};
    std::vector<MaterialPtr> m_Passes;
    uint32_t m_CullingMask = ~0u;
    TexturePtr m_Target;
};

} // namespace engine
