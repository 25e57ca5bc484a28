#pragma once
// The world's renderer: each frame (OnRender) gathers cameras, sprites, meshes and masks into a draw
// list; with a GL context attached it submits it. Headless worlds build the list and stop there; a
// screenshot renders the list offscreen.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int sprites = 0;
    int meshes = 0;
    int batches = 0;
};

class RenderSystem : public IWorldSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    // The world's render system, added on first request.
    static RenderSystem& For(World& world);
    // The world whose objects it draws (the current world when never set).
    void SetWorld(World* world) { m_World = world; }

    void OnRender() override;
    // False: OnRender builds no draw list (a headless run draws nothing; a screenshot builds its own
    // in RenderOffscreen). Cameras still learn the target's size and canvases still lay out, as
    // play may read them. True by default.
    void SetDrawEachFrame(bool draw) { m_DrawEachFrame = draw; }
    bool DrawsEachFrame() const { return m_DrawEachFrame; }

    // Size of the target the next frame is drawn to (the window's drawable size), in pixels.
    void SetTargetSize(int width, int height);
    int TargetWidth() const { return m_Width; }
    int TargetHeight() const { return m_Height; }

    // GL: call with a current OpenGL 3.3 core context (engine/app does this). Answers false and
    // stays headless when the context is unusable.
    bool AttachGl();
    void DetachGl();
    bool HasGl() const;

    // Builds the draw list for the world as it stands (OnRender calls this).
    void BuildDrawList();
    const DrawList& LastDrawList() const { return m_List; }
    const RenderStats& Stats() const { return m_Stats; }

    // Builds the draw list for a target of the given size, draws it offscreen and reads it back
    // (row 0 at the top). Needs GL; answers an empty image (logged) without it.
    Image RenderOffscreen(int width, int height);
    // Submits the last draw list to the current framebuffer (the window), drawn at the render
    // scale (engine/render/RenderScale.hpp) and blitted up to the window's size.
    void Submit();
    // The scene target as the last submit drew it (its size follows the render scale; row 0 at the top).
    Image ReadSubmitted();

    void AddCanvasLayer(ICanvasLayer* layer);
    void RemoveCanvasLayer(ICanvasLayer* layer);

    struct Gl;

private:
    World* m_World = nullptr;
    int m_Width = 1280;
    int m_Height = 720;
    bool m_DrawEachFrame = true;
    DrawList m_List;
    RenderStats m_Stats;
    int m_LoggedMaskRanges = 0;   // mask ranges in view when the overflow was last logged
    struct Scratch;                     // per-frame lists, kept to reuse their storage
    std::unique_ptr<Scratch> m_Scratch;
    std::vector<ICanvasLayer*> m_CanvasLayers;
    CanvasPainter m_Painter;
    std::unique_ptr<Gl> m_Gl;
};

} // namespace engine
