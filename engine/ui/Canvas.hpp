#pragma once
// A screen-space canvas: the root of UI elements, drawn after the world in screen pixels.
// Canvas units times the scale factor are pixels; a CanvasScaler on the same object sets the factor.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Canvas.hpp"

namespace engine {

class Graphic;

// One batch of what a canvas draws, already in screen pixels: graphics that share a texture, a
// material and a clip, drawn together where nothing of another batch lies between them.
struct UiDrawItem {
    TexturePtr texture;
    MaterialPtr material;
    std::vector<CanvasVertex> vertices;
    std::vector<uint32_t> indices;
    bool hasClip = false;
    Rect clip;   // screen pixels
    const Graphic* source = nullptr;   // the batch's first graphic
    // Canvas units per local unit of the source (its scale and its parents'): materials that work
    // in local units (the iris) count the image's own units, so scaling the image scales them.
    float localScale = 1.0f;
};

class Canvas : public Component, public ICanvasLayer {
public:
    ~Canvas() override;
    // Pixels of the screen the canvas covers; by default the render target's size.
    Vec2 ScreenSize() const;
    void SetScreenSize(Vec2 pixels) { m_ScreenSize = pixels; m_HasScreenSize = true; }
    float ScaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float f) { m_ScaleFactor = f > 0.0f ? f : 1.0f; }
    // Canvas size in canvas units.
    Vec2 Size() const;
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    Vec2 ScreenToCanvas(Vec2 screen) const { return screen / m_ScaleFactor; }
    Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * m_ScaleFactor; }

    // Applies the scaler and lays out the layout groups that changed (drawing and pointer hits do this first).
    void Refresh();
    // What would be drawn, bottom first.
    std::vector<UiDrawItem> CollectDrawItems();
    // Pointer targets under a screen point, topmost first.
    std::vector<Graphic*> Raycast(Vec2 screenPoint);

    // Enabled canvases of every world, in the order they were enabled.
    static const std::vector<Canvas*>& Enabled();

    int CanvasOrder() const override { return m_SortingOrder; }
    void DrawCanvas(CanvasPainter& painter) override;
    void LayOutCanvas(Vec2 screenSize) override;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Vec2 m_ScreenSize{1280, 720};
    bool m_HasScreenSize = false;
    float m_ScaleFactor = 1.0f;
    int m_SortingOrder = 0;
    bool m_Registered = false;
};

// Picks the canvas scale factor: a constant one, or the screen size over a reference resolution.
class CanvasScaler : public Component {
public:
    enum class Mode { CONSTANT_PIXEL_SIZE, SCALE_WITH_SCREEN_SIZE };
    Mode GetMode() const { return m_Mode; }
    void SetMode(Mode m) { m_Mode = m; }
    Vec2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vec2 r) { m_ReferenceResolution = r; }
    float ScaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float f) { m_ScaleFactor = f > 0.0f ? f : 1.0f; }
    // 0 matches width, 1 matches height (in between blends logarithmically).
    float MatchWidthOrHeight() const { return m_Match; }
    void SetMatchWidthOrHeight(float m) { m_Match = math::Clamp01(m); }

    float ComputeScaleFactor(Vec2 screenSize) const;

private:
    Mode m_Mode = Mode::CONSTANT_PIXEL_SIZE;
    Vec2 m_ReferenceResolution{800, 600};
    float m_ScaleFactor = 1.0f;
    float m_Match = 0.0f;
};

} // namespace engine
