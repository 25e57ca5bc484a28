#include "engine/app/MainLoop.hpp"

#include "engine/app/SdlDisplay.hpp"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/app/GlWindow.hpp"
#include "engine/app/SdlEventHub.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Platform.hpp"
#include "engine/core/World.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {
namespace {
uint64_t s_FramesRun = 0;

bool StepLimitReached(const World& world, const LoopOptions& o)
{
    if (o.maxFrames >= 0 && static_cast<int64_t>(s_FramesRun) >= o.maxFrames) return true;
    return o.maxFixedSteps >= 0 && static_cast<int64_t>(world.TimeNow().fixedStepCount) >= o.maxFixedSteps;
}

void RunOneFrame(World& world, const LoopOptions& o, double dt)
{
    ++s_FramesRun;
    if (o.beforeFrame) o.beforeFrame->Invoke(s_FramesRun);
    // A step limit is met exactly, whatever number of steps a frame runs.
    TimeConfig& config = world.Config();
    const int cap = config.maxFixedStepsPerFrame;
    if (o.maxFixedSteps >= 0) {
        const int64_t left = o.maxFixedSteps - static_cast<int64_t>(world.TimeNow().fixedStepCount);
        if (left < cap) config.maxFixedStepsPerFrame = static_cast<int>(left < 0 ? 0 : left);
    }
    // The frame's CPU time for the platform layer; a window's GPU time comes from the renderer's timer
    // queries, and headless there is none (its frequency stays 0).
    const auto start = std::chrono::steady_clock::now();
    world.RunFrame(dt);
    const auto end = std::chrono::steady_clock::now();
    FrameTiming timing;
    timing.cpuFrameTime = std::chrono::duration<double, std::milli>(end - start).count();
    timing.cpuTimePresentCalled = static_cast<uint64_t>(start.time_since_epoch().count());
    timing.cpuTimeFrameComplete = static_cast<uint64_t>(end.time_since_epoch().count());
    FrameTimings::RecordFrame(timing);
    config.maxFixedStepsPerFrame = cap;
}

// The length of a simulated frame: the asked frame rate's, else one fixed step.
double SimulatedFrameSeconds(World& world, const LoopOptions& o)
{
    return o.frameSeconds > 0.0 ? o.frameSeconds : world.Config().fixedDeltaSeconds;
}

// An exception that got past every per-callback catch is logged, not fatal.
template <class F>
void Guarded(const char* what, F&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("exception escaped ") + what + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("unknown exception escaped ") + what);
    }
}

// Renders the last frame offscreen at the configured window size and writes it as a PNG.
int WriteScreenshot(RenderSystem& renderer, const LoopOptions& o)
{
    Image image = renderer.RenderOffscreen(o.windowWidth, o.windowHeight);
    std::string error;
    if (image.IsEmpty() || !ImageIo::WritePng(o.screenshot, image, &error)) {
        Log::Error("screenshot '" + o.screenshot.string() + "' could not be written" + (error.empty() ? "" : ": " + error));
        return 1;
    }
    Log::Info("screenshot written to '" + o.screenshot.string() + "'");
    return 0;
}

int RunHeadless(World& world, const LoopOptions& o)
{
    RenderSystem& renderer = RenderSystem::For(world);
    renderer.SetTargetSize(o.windowWidth, o.windowHeight);
    // Nothing is shown: a picture (the screenshot, F12) builds its own draw list when taken.
    renderer.SetDrawEachFrame(false);
    // A screenshot needs GL even headless: a hidden window gives the context.
    std::unique_ptr<GlWindow> hidden;
    if (!o.screenshot.empty() || o.offscreenContext) {
        GlWindowOptions wo;
        wo.title = o.windowTitle;
        wo.width = o.windowWidth;
        wo.height = o.windowHeight;
        wo.hidden = true;
        hidden = GlWindow::Create(wo);
        if (!hidden || !renderer.AttachGl()) {
            hidden.reset();
            if (!o.screenshot.empty()) {
                Log::Error("a screenshot needs an OpenGL 3.3 display (run under xvfb-run without one)");
                return 1;
            }
            Log::Warning("no OpenGL 3.3 display: pictures cannot be taken in this headless run");
        }
    }
    const double dt = SimulatedFrameSeconds(world, o);
    while (!world.QuitRequested() && !StepLimitReached(world, o)) Guarded("the frame", [&] { RunOneFrame(world, o, dt); });
    int code = 0;
    if (hidden) {
        if (!o.screenshot.empty()) code = WriteScreenshot(renderer, o);
        renderer.DetachGl();
        hidden.reset();
    }
    return code;
}

int RunWindowed(World& world, const LoopOptions& o)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return 1;
    }
    GlWindowOptions wo;
    wo.title = o.windowTitle;
    wo.width = o.windowWidth;
    wo.height = o.windowHeight;
    wo.vSync = world.Config().vSyncCount > 0;
    std::unique_ptr<GlWindow> window = GlWindow::Create(wo);
    if (!window) {
        SDL_Quit();
        return 1;
    }
    SdlDisplay display(window->NativeWindow());
    Display::Install(&display);
    int swapInterval = world.Config().vSyncCount > 0 ? 1 : 0;
    RenderSystem& renderer = RenderSystem::For(world);
    if (!renderer.AttachGl()) {
        Log::Error("the renderer could not start on this OpenGL context; the window stays black");
    } else {
        // Each shown frame is timed by a GPU timer query (nanoseconds); headless runs keep frequency 0.
        FrameTimings::SetTimerFrequencies(1000000000, 1000000000);
    }
    // A replayed run keeps real time on the step clock too (as headless: the summed frame times), so
    // real-time waits (splash, title, panels) end on the same frame as in the headless run.
    const bool simulated = o.fixedStepFrames || o.frameSeconds > 0.0;
    if (!simulated) {
        world.SetRealTimeSource([] { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); });
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!world.QuitRequested() && !StepLimitReached(world, o)) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            Guarded("a window event", [&] {
                if (ev.type == SDL_QUIT) world.RequestQuit();
                if (ev.type == SDL_WINDOWEVENT) {
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.FocusChanged().Invoke(false);
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.FocusChanged().Invoke(true);
                }
                sdl::Dispatch(ev);
            });
        }
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        renderer.SetTargetSize(w, h);
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (simulated) dt = SimulatedFrameSeconds(world, o);
        Guarded("the frame", [&] { RunOneFrame(world, o, dt); });
        renderer.Submit();
        if (const int wanted = world.Config().vSyncCount > 0 ? 1 : 0; wanted != swapInterval) {
            swapInterval = wanted;
            window->SetSwapInterval(wanted);
        }
        window->Swap();
        if (world.Config().vSyncCount <= 0 && world.Config().targetFrameRate > 0) {
            auto frameEnd = now + std::chrono::duration<double>(1.0 / world.Config().targetFrameRate);
            std::this_thread::sleep_until(frameEnd);
        }
    }
    int code = o.screenshot.empty() ? 0 : WriteScreenshot(renderer, o);
    world.Quitting().Invoke();
    renderer.DetachGl();
    Display::Install(nullptr);
    window.reset();   // restores the desktop's display mode; SDL itself is left to the process exit
    return code;
}
} // namespace

int RunMainLoop(World& world, const LoopOptions& options)
{
    s_FramesRun = 0;
    int code = options.headless ? RunHeadless(world, options) : RunWindowed(world, options);
    if (options.headless) world.Quitting().Invoke();
    return code;
}

} // namespace engine
