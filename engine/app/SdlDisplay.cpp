/*
 * Answers questions about the screen and changes the game window through SDL, holding a bare
 * pointer to a window it neither makes nor destroys. State is asked of SDL at each call, so a
 * window moved or resized by the player is seen at once. Without a window, its size reads 0 x 0,
 * its mode windowed and its display 0, and the setters do nothing.
 */
#include "engine/app/SdlDisplay.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
SDL_Window* Window(void* w) { return static_cast<SDL_Window*>(w); }
}

// SDL answers a negative number on failure; callers still see one display.
int SdlDisplay::DisplayCount() const { return std::max(1, SDL_GetNumVideoDisplays()); }

ScreenSize SdlDisplay::SystemSize() const
{
    SDL_DisplayMode mode;
    // Display 0 is asked even when the window is on another one.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return CurrentSize();
    return {mode.w, mode.h};
}

std::vector<DisplayResolution> SdlDisplay::Resolutions() const
{
    std::vector<DisplayResolution> out;
    const int display = ActiveDisplay();
    // A failed query gives a negative count, so the loop is skipped and the list stays empty.
    const int count = SDL_GetNumDisplayModes(display);
    // SDL lists the largest first; the settings expect the system's ascending order.
    for (int i = count - 1; i >= 0; --i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0) out.push_back({mode.w, mode.h, mode.refresh_rate});
    }
    return out;
}

ScreenSize SdlDisplay::CurrentSize() const
{
    int w = 0, h = 0;
    if (m_Window) SDL_GetWindowSize(Window(m_Window), &w, &h);
    return {w, h};
}

FullScreenMode SdlDisplay::CurrentMode() const
{
    SDL_Window* window = Window(m_Window);
    if (!window) return FullScreenMode::WINDOWED;
    const Uint32 flags = SDL_GetWindowFlags(window);
    // The desktop flag includes the SDL_WINDOW_FULLSCREEN bit, so it is tested first and with all
    // its bits compared; the plain test below would match both modes.
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return FullScreenMode::FULLSCREEN_WINDOW;
    if (flags & SDL_WINDOW_FULLSCREEN) return FullScreenMode::EXCLUSIVE_FULLSCREEN;
    if (flags & SDL_WINDOW_MAXIMIZED) return FullScreenMode::MAXIMIZED_WINDOW;
    return FullScreenMode::WINDOWED;
}

void SdlDisplay::SetResolution(ScreenSize size, FullScreenMode mode)
{
    SDL_Window* window = Window(m_Window);
    if (!window || size.width <= 0 || size.height <= 0) return;
    switch (mode) {
    case FullScreenMode::EXCLUSIVE_FULLSCREEN: {
        SDL_DisplayMode wanted{};
        wanted.w = size.width;
        wanted.h = size.height;
        SDL_DisplayMode closest;
        // Set before entering full screen, which uses the window's display mode. If SDL finds no
        // match, the window keeps the mode it had.
        if (SDL_GetClosestDisplayMode(ActiveDisplay(), &wanted, &closest)) SDL_SetWindowDisplayMode(window, &closest);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
            Log::Warning(std::string("display: exclusive full screen refused: ") + SDL_GetError());
        break;
    }
    case FullScreenMode::FULLSCREEN_WINDOW:
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
    case FullScreenMode::MAXIMIZED_WINDOW:
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, size.width, size.height);
        SDL_MaximizeWindow(window);
        break;
    case FullScreenMode::WINDOWED:
        SDL_SetWindowFullscreen(window, 0);
        // A maximized window returns to its normal state before it takes the new size.
        SDL_RestoreWindow(window);
        SDL_SetWindowSize(window, size.width, size.height);
        break;
    }
}

void SdlDisplay::ActivateDisplay(int index)
{
    SDL_Window* window = Window(m_Window);
    if (!window || index < 0 || index >= DisplayCount()) return;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(index, &bounds) != 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Centres the window on the display: with bounds.x 1920, bounds.w 2560 and w 1280, x becomes
    // 1920 + 640 = 2560.
    SDL_SetWindowPosition(window, bounds.x + (bounds.w - w) / 2, bounds.y + (bounds.h - h) / 2);
}

int SdlDisplay::ActiveDisplay() const
{
    const int index = m_Window ? SDL_GetWindowDisplayIndex(Window(m_Window)) : 0;
    return index < 0 ? 0 : index;
}

} // namespace engine
