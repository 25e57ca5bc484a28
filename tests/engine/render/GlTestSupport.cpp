#include "GlTestSupport.hpp"

#include <memory>

#include "engine/app/GlWindow.hpp"

// The GL driver and the desktop bus keep allocations for the life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\n"
           "leak:libX11.so\nleak:libxcb.so\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:kms_swrast_dri.so\n";
}

namespace engine::test {

bool EnsureGlContext()
{
    // Kept for the whole run: closing it would unload the driver before the leak check reads its frames.
    static GlWindow* s_Window = [] {
        if (!GlWindow::DisplayAvailable()) return static_cast<GlWindow*>(nullptr);
        GlWindowOptions o;
        o.hidden = true;
        o.width = 64;
        o.height = 64;
        return GlWindow::Create(o).release();
    }();
    return s_Window != nullptr;
}

} // namespace engine::test
