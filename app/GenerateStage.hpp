#pragma once
// burrowmere --generate: a stage generated headless and printed, or shown whole in a screenshot.
#include <string>

#include "engine/app/MainLoop.hpp"
#include "foundation/assets/ThemeId.hpp"

struct GenerateRequest {
    bool active = false;
    int seed = 0;
    ThemeId theme = ThemeId::MUSHROOM;
    std::string stage = "1";
    std::string well;
    std::string levels;   // empty: the data's levels
    bool framed = false;  // screenshot the first level under the game camera
};

// Answers the process exit code: 2 with one line naming a bad stage or well.
int RunGenerate(const GenerateRequest& request, const engine::LoopOptions& loop);
