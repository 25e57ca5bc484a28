#pragma once
// A window with an OpenGL 3.3 core context (SDL2), or a hidden one for offscreen renders and tests.
#include <memory>
#include <string>

namespace engine {

struct GlWindowOptions {
    std::string title = "Burrowmere";
    int width = 1280;
    int height = 720;
    bool hidden = false;   // offscreen renders (screenshots, tests)
    bool vSync = true;
};

class GlWindow {
public:
    // Answers nullptr (logged) when there is no display or no OpenGL 3.3.
    static std::unique_ptr<GlWindow> Create(const GlWindowOptions& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    void Swap();
    // Size of the drawable in pixels (may differ from the window size on high-density screens).
    void DrawableSize(int& width, int& height) const;
    // The SDL window, for the display service.
    void* NativeWindow() const;
    // Sets the swap interval (1 = wait for vertical sync).
    void SetSwapInterval(int interval);
    // False when no display can be opened (tests skip on it).
    static bool DisplayAvailable();

private:
    GlWindow() = default;
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace engine
