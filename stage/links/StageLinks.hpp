#pragma once
// What the stage start asks of the neighbours not built yet: the session's run seed and hand-over
// record, the camera's view, and the steps that belong to threats, items, the canvas, feats and
// the tunnel. Each answers "nothing to do" until its owner fills it in.
#include <functional>

#include "foundation/assets/ThemeId.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "foundation/links/Hook.hpp"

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
    Hook<void(StageController&)> beforeGeneration{"StageLinks.beforeGeneration", LinkOwner::kStage};   // threats, time scale, camera, leaderboard, analytics
    Hook<void(StageController&)> afterGeneration{"StageLinks.afterGeneration", LinkOwner::kUi};    // feats, tunnel, canvas, items, roulette
    Hook<void(StageController&)> stageGenerated{"StageLinks.stageGenerated", LinkOwner::kStage};     // the lava tide, side rooms opened
    // The generated stage's cutscenes and snow-globe sequence (loaded for this stage, played when due).
    Hook<void(StageController&)> stageCutscenes{"StageLinks.stageCutscenes", LinkOwner::kStory};
    // The characters that appear in the current level.
    Hook<void(StageController&)> levelCharacters{"StageLinks.levelCharacters", LinkOwner::kHub};
    // The hub's music: held while its intro runs (and a moment after); the left part's newer layer is due.
    Hook<bool()> hubMusicHeld{"StageLinks.hubMusicHeld", LinkOwner::kHub};
    Hook<bool()> newLeftSideMusic{"StageLinks.newLeftSideMusic", LinkOwner::kHub};
    // The smuggler is bagging the hero: the hub's music fades out under the sequence.
    Hook<bool()> hubMusicFadesForSack{"StageLinks.hubMusicFadesForSack", LinkOwner::kShops};
    // The mole thief, when the generator marks it due in this stage.
    Hook<void(StageController&)> moleThief{"StageLinks.moleThief", LinkOwner::kBosses};
    // The developer's genie room test ("editor room type" 3 in editor mode): the genie arena is built
    // and the hero swiped into it once the stage is generated.
    Hook<void(StageController&)> editorGenieArena{"StageLinks.editorGenieArena", LinkOwner::kBosses};
    // Stage effects: the hero's flame-jump effects, the bomb vortex with the camera's filter, the poison well.
    Hook<void(StageController&, bool)> flameJump{"StageLinks.flameJump", LinkOwner::kPlayer};
    Hook<void(StageController&, bool)> bombVortex{"StageLinks.bombVortex", LinkOwner::kEnemies};
    // The hub has been built: what enemies keep per run starts afresh (the trash goons' rare pieces).
    Hook<void(StageController&)> hubBuilt{"StageLinks.hubBuilt", LinkOwner::kEnemies};
    Hook<void(StageController&, bool)> poisonStage{"StageLinks.poisonStage", LinkOwner::kStage};
    // The scene start applies the saved language on the canvas's language menus.
    Hook<void(StageController&)> applySavedLanguage{"StageLinks.applySavedLanguage", LinkOwner::kUi};
};
Hooks& StageHooks();

// Back to the unfilled links (tests).
void Reset();

} // namespace StageLinks
