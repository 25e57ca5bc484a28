#pragma once
// Engine-internal: the OpenGL 3.3 side of the render system. Draws a draw list into an offscreen
// colour+stencil target, then copies it to the window or reads it back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/render/DrawList.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {

struct RenderSystem::Gl {
    Gl();
    ~Gl();
    bool Attach();
    // Frees the GL objects; call while the context is still current.
    void Detach();
    bool IsReady() const { return m_Ready; }
    // At a scale below 1 the scene target is that share of the list's size per axis; the list's
    // cameras and canvas keep their logical pixels (the window blit scales the picture back up).
    void Draw(const DrawList& list, float widthScale = 1.0f, float heightScale = 1.0f);
    // Times the GPU work between the two with a timer query; a finished earlier query's time goes to
    // FrameTimings as the latest GPU frame time.
    void BeginTimed();
    void EndTimed();
    // The scene target's size as last drawn.
    int TargetWidth() const;
    int TargetHeight() const;
    Image ReadBack(int width, int height);
    void PresentToWindow(int width, int height);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    bool m_Ready = false;
};

} // namespace engine
