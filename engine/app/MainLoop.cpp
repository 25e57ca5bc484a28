#include "engine/app/MainLoop.hpp"

#include <chrono>
#include <thread>

#include "engine/app/SdlEventHub.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {
bool StepLimitReached(const World& world, const LoopOptions& o)
{
    return o.maxFixedSteps >= 0 && static_cast<int64_t>(world.TimeNow().fixedStepCount) >= o.maxFixedSteps;
}

int RunHeadless(World& world, const LoopOptions& o)
{
    const double dt = world.Config().fixedDeltaSeconds;
    while (!world.QuitRequested() && !StepLimitReached(world, o)) world.RunFrame(dt);
    return 0;
}

int RunWindowed(World& world, const LoopOptions& o)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow(o.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          o.windowWidth, o.windowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Error(std::string("could not open the window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        Log::Error(std::string("could not create an OpenGL 3.3 context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(world.Config().vSyncCount > 0 ? 1 : 0);
    world.SetRealTimeSource([] { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); });

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!world.QuitRequested() && !StepLimitReached(world, o)) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) world.RequestQuit();
            if (ev.type == SDL_WINDOWEVENT) {
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.FocusChanged().Invoke(false);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.FocusChanged().Invoke(true);
            }
            sdl::Dispatch(ev);
        }
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        world.RunFrame(dt);
        SDL_GL_SwapWindow(window);
        if (world.Config().vSyncCount <= 0 && world.Config().targetFrameRate > 0) {
            auto frameEnd = now + std::chrono::duration<double>(1.0 / world.Config().targetFrameRate);
            std::this_thread::sleep_until(frameEnd);
        }
    }
    world.Quitting().Invoke();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
} // namespace

int RunMainLoop(World& world, const LoopOptions& options)
{
    int code = options.headless ? RunHeadless(world, options) : RunWindowed(world, options);
    if (options.headless) world.Quitting().Invoke();
    return code;
}

} // namespace engine
