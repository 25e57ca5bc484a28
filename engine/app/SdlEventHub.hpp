#pragma once
// Engine-internal: SDL events polled by the main loop, handed to the engine modules that want them
// (input, window focus). Only engine .cpp files include this header.
#include <SDL.h>

#include <cstdint>
#include <functional>

namespace engine::sdl {

using EventListener = std::function<void(const SDL_Event&)>;
uint64_t AddEventListener(EventListener listener);
void RemoveEventListener(uint64_t token);
void Dispatch(const SDL_Event& event);

} // namespace engine::sdl
