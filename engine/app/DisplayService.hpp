#pragma once
// The screen as settings see it: the displays, the main display's own size, the sizes and refresh
// rates it offers, the game's screen size, and setting a size in one of four full-screen modes.
// A window run installs the SDL service; everything else uses a headless one of fixed size.
#include <string>
#include <vector>

namespace engine {

enum class FullScreenMode { EXCLUSIVE_FULLSCREEN = 0, FULLSCREEN_WINDOW = 1, MAXIMIZED_WINDOW = 2, WINDOWED = 3 };

struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};
// "(1920, 1080)".
std::string ToString(ScreenSize size);

struct DisplayResolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

class IDisplayService {
public:
    virtual ~IDisplayService() = default;
    virtual int DisplayCount() const = 0;
    // The main display's full size.
    virtual ScreenSize SystemSize() const = 0;
    // The sizes the screen offers, each at every refresh rate, in the system's order.
    virtual std::vector<DisplayResolution> Resolutions() const = 0;
    // The game's screen (window or full screen) now.
    virtual ScreenSize CurrentSize() const = 0;
    virtual void SetResolution(ScreenSize size, FullScreenMode mode) = 0;
    // How the game's window shows now (a run without a window: windowed).
    virtual FullScreenMode CurrentMode() const { return FullScreenMode::WINDOWED; }
    // Moves the game to display i (ignored outside 0 to DisplayCount() - 1).
    virtual void ActivateDisplay(int index) = 0;
    virtual int ActiveDisplay() const = 0;
};

// A display that remembers what it is told: one display, 1280 x 720 unless given.
class HeadlessDisplay : public IDisplayService {
public:
    explicit HeadlessDisplay(ScreenSize size = {1280, 720}) : m_System(size), m_Current(size) {}
    int DisplayCount() const override { return 1; }
    ScreenSize SystemSize() const override { return m_System; }
    std::vector<DisplayResolution> Resolutions() const override { return {{m_System.width, m_System.height, 60}}; }
    ScreenSize CurrentSize() const override { return m_Current; }
    void SetResolution(ScreenSize size, FullScreenMode /*mode*/) override
    {
        if (size.width > 0 && size.height > 0) m_Current = size;
    }
    void ActivateDisplay(int /*index*/) override {}
    int ActiveDisplay() const override { return 0; }

private:
    ScreenSize m_System;
    ScreenSize m_Current;
};

namespace Display {
// The installed service, or the program's headless one.
IDisplayService& Current();
// nullptr puts the headless one back. The service must outlive its use.
void Install(IDisplayService* service);
} // namespace Display

} // namespace engine
