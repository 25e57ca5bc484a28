/*
 * Opens an SDL window with an OpenGL context and hands both to a GlWindow, whose destructor
 * deletes them together. When a step of Create fails, the window made so far is destroyed, so a
 * caller gets a complete GlWindow or nullptr. Creation first goes through a count of video users
 * shared by all windows, and SDL's video is started only while that count is zero.
 */
#include "engine/app/GlWindow.hpp"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Log.hpp"

namespace engine {

struct GlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
};

namespace {
int s_VideoUsers = 0;

bool StartVideo()
{
    // The count rises before the test, so a failed start must take its own hold back; otherwise
    // the next call would find 1 and report video as running.
    if (s_VideoUsers++ > 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL video could not start: ") + SDL_GetError());
        --s_VideoUsers;
        return false;
    }
    return true;
}

void StopVideo() { --s_VideoUsers; }
} // namespace

bool GlWindow::DisplayAvailable()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (display && *display) || (wayland && *wayland);
}

std::unique_ptr<GlWindow> GlWindow::Create(const GlWindowOptions& o)
{
    if (!StartVideo()) return nullptr;
    // An extra hold on the GL library, never let go: unloading the driver before exit gains nothing
    // and hides its leftovers from the leak checker.
    static const bool s_GlLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)s_GlLibraryHeld;
    // SDL reads these attributes while creating the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                          o.height, flags);
    if (!window) {
        Log::Error(std::string("could not open the window: ") + SDL_GetError());
        StopVideo();
        return nullptr;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        Log::Error(std::string("could not create an OpenGL 3.3 context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        StopVideo();
        return nullptr;
    }
    // Acts on the current context, which SDL_GL_CreateContext has just made this one. Hidden
    // windows do not wait for sync, whatever vSync says.
    SDL_GL_SetSwapInterval(o.vSync && !o.hidden ? 1 : 0);
    std::unique_ptr<GlWindow> w(new GlWindow());
    w->m_Impl = std::make_unique<Impl>();
    w->m_Impl->window = window;
    w->m_Impl->gl = gl;
    return w;
}

GlWindow::~GlWindow()
{
    if (!m_Impl) return;
    SDL_GL_DeleteContext(m_Impl->gl);
    SDL_DestroyWindow(m_Impl->window);
    // The video subsystem stays up until exit, for the same reason.
}

void GlWindow::Swap() { SDL_GL_SwapWindow(m_Impl->window); }

void GlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(m_Impl->window, &width, &height); }

void* GlWindow::NativeWindow() const { return m_Impl ? m_Impl->window : nullptr; }

// Reaches whichever context is current on the calling thread. Intervals above 1 are reduced to 1,
// and negative ones become 0.
void GlWindow::SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval > 0 ? 1 : 0); }

} // namespace engine

// The GL driver and the desktop bus keep allocations for the life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer takes one pattern per line.
    return "leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\n"
           "leak:libX11.so\nleak:libxcb.so\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:kms_swrast_dri.so\n";
}
