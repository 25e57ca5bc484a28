#pragma once
// The frame as a list of batches in draw order, built every frame with or without GL, so tests can
// read what would be drawn.
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

struct DrawVertex {
    Vec2 position;   // world units for world batches, screen pixels for canvas batches
    Vec2 uv;
    Color color = Color::White();
};

enum class StencilMode { NONE, WRITE_MASK, INSIDE, OUTSIDE };

struct DrawBatch {
    TexturePtr texture;          // null: white
    MaterialPtr material;        // never null
    StencilMode stencil = StencilMode::NONE;
    uint32_t stencilBits = 0;    // masks written (WRITE_MASK) or tested (INSIDE, OUTSIDE), one bit each
    float alphaCutoff = 0.0f;    // for mask writes
    bool screenSpace = false;    // canvas layer
    bool hasClip = false;
    Rect clip;                   // screen pixels
    // Shaders that work in local units (the iris) read (position - localOrigin) * localScale:
    // canvas units from the image's bottom-left on the canvas, view units on a camera.
    Vec2 localOrigin;
    Vec2 localScale{1.0f, 1.0f};
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    int itemCount = 0;           // sprites or meshes merged into it
};

struct CameraPass {
    Rect pixelRect;              // viewport on the target, pixels
    Color background;
    TexturePtr target;           // a render texture, or null for the screen
    Vec2 viewSize;               // world units in view (the units of full-screen passes)
    float viewMatrix[6] = {};    // world -> clip (2x3)
    uint32_t firstBatch = 0;
    uint32_t batchCount = 0;
    std::vector<MaterialPtr> fullScreenPasses;
    float postWeight = 0.0f;
    float postHueShift = 0.0f;
    float postSaturation = 0.0f;
};

struct DrawList {
    int targetWidth = 0;
    int targetHeight = 0;
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawBatch> batches;
    std::vector<CameraPass> cameras;
    uint32_t canvasFirstBatch = 0;
    uint32_t canvasBatchCount = 0;
    int spriteCount = 0;

    void Clear();
    int DrawCallCount() const { return static_cast<int>(batches.size()); }
};

} // namespace engine
