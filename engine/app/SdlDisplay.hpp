#pragma once
// The display service of a window run, over SDL's video modes and the game's window.
#include "engine/app/DisplayService.hpp"

namespace engine {

class SdlDisplay : public IDisplayService {
public:
    // nativeWindow: the SDL window of the run (GlWindow::NativeWindow).
    explicit SdlDisplay(void* nativeWindow) : m_Window(nativeWindow) {}
    int DisplayCount() const override;
    ScreenSize SystemSize() const override;
    std::vector<DisplayResolution> Resolutions() const override;
    ScreenSize CurrentSize() const override;
    void SetResolution(ScreenSize size, FullScreenMode mode) override;
    FullScreenMode CurrentMode() const override;
    void ActivateDisplay(int index) override;
    int ActiveDisplay() const override;

private:
    void* m_Window = nullptr;
};

} // namespace engine
