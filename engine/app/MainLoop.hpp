#pragma once
// Runs the world: in a window (SDL2 + OpenGL 3.3) or headless.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Event.hpp"

namespace engine {

class World;

struct LoopOptions {
    bool headless = false;         // no window, no audio device; frames of one fixed step each
    int64_t maxFixedSteps = -1;    // stop after this many fixed steps (-1: run until quit)
    int64_t maxFrames = -1;        // stop after this many rendered frames (-1: no limit); a frozen game runs no fixed steps
    Event<uint64_t>* beforeFrame = nullptr;   // raised with the number of the frame about to run (from 1)
    std::filesystem::path screenshot;   // write a PNG of the last frame and stop
    // Headless: keep a hidden OpenGL context when one can be had, so pictures asked for during the
    // run (the developer's screenshots) can be drawn; without a display the run goes on without it.
    bool offscreenContext = false;
    // A window's frames each advance one fixed step instead of the real time passed, so a scripted
    // run replays the same in a window as headless.
    bool fixedStepFrames = false;
    // Above 0: every rendered frame, headless or in a window, simulates this many seconds (the
    // frame rate a run is played at); 0 keeps one fixed step a frame headless.
    double frameSeconds = 0.0;
    std::string windowTitle = "Burrowmere";
    int windowWidth = 1280;
    int windowHeight = 720;
};

// Answers the process exit code (0 on a clean quit).
int RunMainLoop(World& world, const LoopOptions& options);

} // namespace engine
