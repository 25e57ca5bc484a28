/*
 * Keeps one unowned service pointer for the whole program and falls back to a headless display,
 * built on first use, while it is null.
 */
#include "engine/app/DisplayService.hpp"

namespace engine {

std::string ToString(ScreenSize size) { return "(" + std::to_string(size.width) + ", " + std::to_string(size.height) + ")"; }

namespace {
IDisplayService* s_DisplayService = nullptr;
}

namespace Display {
IDisplayService& Current()
{
    static HeadlessDisplay s_Headless;
    return s_DisplayService ? *s_DisplayService : s_Headless;
}
void Install(IDisplayService* service) { s_DisplayService = service; }
} // namespace Display

} // namespace engine
