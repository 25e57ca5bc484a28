#include "GlTestSupport.hpp"

#include <memory>

#include "engine/app/GlWindow.hpp"

namespace engine::test {

bool EnsureGlContext()
{
    // Kept for the whole run: closing it would unload the driver before the leak check reads its frames.
    static GlWindow* s_Window = [] {
        GlWindowOptions o;
        o.hidden = true;
        o.width = 64;
        o.height = 64;
        return GlWindow::Create(o).release();
    }();
    return s_Window != nullptr;
}

} // namespace engine::test
