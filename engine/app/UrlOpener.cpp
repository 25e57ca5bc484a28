/*
 * Logs each URL request and hands it to the replacement opener when one is set, or otherwise to
 * SDL.
 */
#include "engine/app/UrlOpener.hpp"

#include <SDL.h>

#include "engine/core/Log.hpp"

namespace engine::UrlOpener {
namespace {
Opener& Current()
{
    static Opener opener;
    return opener;
}
} // namespace

bool Open(std::string_view url)
{
    Log::Info("open URL: " + std::string(url));
    if (Current()) return Current()(url);
    // SDL_OpenURL wants a null-terminated string, which a string_view does not promise, hence the
    // copy.
    const std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Warning("open URL: the system could not open it: " + std::string(SDL_GetError()));
        return false;
    }
    return true;
}

void SetOpener(Opener opener) { Current() = std::move(opener); }

bool HasOpener() { return static_cast<bool>(Current()); }

} // namespace engine::UrlOpener
