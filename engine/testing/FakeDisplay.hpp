#pragma once
// A display service for tests: displays, sizes and refresh rates as given; it records what it is
// told and installs itself for its lifetime.
#include <vector>

#include "engine/app/DisplayService.hpp"

namespace engine::test {

class FakeDisplay : public IDisplayService {
public:
    struct Applied {
        ScreenSize size;
        FullScreenMode mode;
    };

    FakeDisplay() { Display::Install(this); }
    ~FakeDisplay() override { Display::Install(nullptr); }
    FakeDisplay(const FakeDisplay&) = delete;
    FakeDisplay& operator=(const FakeDisplay&) = delete;

    int DisplayCount() const override { return displays; }
    ScreenSize SystemSize() const override { return system; }
    std::vector<DisplayResolution> Resolutions() const override { return resolutions; }
    ScreenSize CurrentSize() const override { return current; }
    void SetResolution(ScreenSize size, FullScreenMode mode) override
    {
        applied.push_back({size, mode});
        if (size.width > 0 && size.height > 0) current = size;
        currentMode = mode;
    }
    FullScreenMode CurrentMode() const override { return currentMode; }
    void ActivateDisplay(int index) override
    {
        activated.push_back(index);
        if (index >= 0 && index < displays) active = index;
    }
    int ActiveDisplay() const override { return active; }

    int displays = 1;
    int active = 0;
    ScreenSize system{1920, 1080};
    FullScreenMode currentMode = FullScreenMode::WINDOWED;   // how the window shows: windowed until told
    ScreenSize current{1920, 1080};
    std::vector<DisplayResolution> resolutions{{1920, 1080, 60}};
    std::vector<Applied> applied;
    std::vector<int> activated;
};

} // namespace engine::test
