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
    void Draw(const DrawList& list);
    Image ReadBack(int width, int height);
    void PresentToWindow(int width, int height);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    bool m_Ready = false;
};

} // namespace engine
