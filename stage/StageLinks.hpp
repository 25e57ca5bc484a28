#pragma once
// What the stage start asks of the neighbours not built yet: the session's run seed and hand-over
// record, the camera's view, and the steps that belong to threats, items, the canvas, feats and
// the tunnel. Each answers "nothing to do" until its owner fills it in.
#include <functional>

#include "foundation/assets/ThemeId.hpp"
#include "levelgen/WellParameters.hpp"

class Level;
class StageController;

namespace StageLinks {

// The session's seed and the record of the stage to start (theme, stage and the well it came from).
struct Session {
    int runSeed = 0;
    ThemeId theme = ThemeId::MUSHROOM;
    int stage = 0;
    WellParametersPtr well;   // nullptr: a plain well
    int stageCountInRun = 0;
    bool gameReset = false;
};
Session& SessionRecord();

// The camera's half view (WIDTH, HEIGHT) and the smallest level size in editor tiles.
struct CameraView {
    float width = 0.0f;
    float height = 0.0f;
    int minLevelWidth = 32;
    int minLevelHeight = 22;
};
// The game camera's when it exists, else the engine's main camera's half extents, else a 16:9 view.
CameraView View();

// Steps of the stage start and of OnStageGenerated owned by later systems; empty means nothing to do.
struct Hooks {
    std::function<void(StageController&)> beforeGeneration;   // threats, time scale, camera, leaderboard, analytics
    std::function<void(StageController&)> backgroundGenerator;   // background grid and elements
    std::function<void(StageController&)> afterGeneration;    // feats, tunnel, canvas, items, roulette
    std::function<void(StageController&)> stageGenerated;     // threats, secrets, money bags, cutscenes
    // Stage effects: the hero's flame-jump effects, the bomb vortex with the camera's filter, the poison well.
    std::function<void(StageController&, bool)> flameJump;
    std::function<void(StageController&, bool)> bombVortex;
    std::function<void(StageController&, bool)> poisonStage;
};
Hooks& StageHooks();

// Back to the unfilled links (tests).
void Reset();

} // namespace StageLinks
