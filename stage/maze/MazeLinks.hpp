#pragma once
// What the maze needs of its neighbours: the stage's levels and camera, the hero's input locks and
// placement, the dialogue box, the heads-up display's slide, the white-out image, the quests and
// the sounds. The stage fills the stage part (MazeInstall), the hero's template the hero part
// (MazeHeroLink); the rest stays neutral until the canvas and the story fill theirs.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

class Level;

struct MazeLinks {
    // Stage.
    Hook<std::vector<Level*>()> levels{"MazeLinks.levels", LinkOwner::kStage};
    Hook<Level*()> currentLevel{"MazeLinks.currentLevel", LinkOwner::kStage};
    Hook<void(Level&)> deactivateLevel{"MazeLinks.deactivateLevel", LinkOwner::kStage};
    Hook<void(Level&, bool allAtOnce)> activateLevel{"MazeLinks.activateLevel", LinkOwner::kStage};
    // The camera's centre and its half view size (WIDTH, HEIGHT).
    Hook<engine::Vec2()> cameraPosition{"MazeLinks.cameraPosition", LinkOwner::kStage};
    Hook<engine::Vec2()> cameraHalfSize{"MazeLinks.cameraHalfSize", LinkOwner::kStage};
    Hook<void(Level&)> putCameraOnLevel{"MazeLinks.putCameraOnLevel", LinkOwner::kStage};
    Hook<void()> updateMusic{"MazeLinks.updateMusic", LinkOwner::kStage};
    // The chunk text of a "maze_levels" category: "ambush" a random entry, "start" the first.
    Hook<std::string(std::string_view category)> chunkText{"MazeLinks.chunkText", LinkOwner::kStage};
    // The scene object the white-out filter hangs under (the in-game canvas); none: the scene root.
    Hook<engine::SceneObject*()> canvasObject{"MazeLinks.canvasObject", LinkOwner::kUi};

    // Hero.
    Hook<void(const std::string& id)> disableInput{"MazeLinks.disableInput", LinkOwner::kPlayer};
    Hook<void(std::string_view id)> enableInput{"MazeLinks.enableInput", LinkOwner::kPlayer};
    Hook<bool()> heroGrounded{"MazeLinks.heroGrounded", LinkOwner::kPlayer};
    Hook<void()> resetHero{"MazeLinks.resetHero", LinkOwner::kPlayer};
    Hook<void(engine::Vec2 position, bool faceRight)> placeHero{"MazeLinks.placeHero", LinkOwner::kPlayer};

    // Canvas. Without a dialogue box the dialogue counts as closed one step after it opens.
    Hook<void(std::function<void()> onClose)> openDialogue{"MazeLinks.openDialogue", LinkOwner::kStory};
    Hook<bool()> dialogueShown{"MazeLinks.dialogueShown", LinkOwner::kStory};
    Hook<void(bool in)> slideHud{"MazeLinks.slideHud", LinkOwner::kUi};

    // Story and sound.
    Hook<void(std::string_view quest)> completeQuest{"MazeLinks.completeQuest", LinkOwner::kStory};
    Hook<void(std::string_view sound, float volume)> playSound{"MazeLinks.playSound", LinkOwner::kStage};
};

namespace MazeLinksAccess {
MazeLinks& Links();
// Back to the neutral links (tests).
void Reset();
} // namespace MazeLinksAccess
