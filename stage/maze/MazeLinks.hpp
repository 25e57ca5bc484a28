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

class Level;

struct MazeLinks {
    // Stage.
    std::function<std::vector<Level*>()> levels;
    std::function<Level*()> currentLevel;
    std::function<void(Level&)> deactivateLevel;
    std::function<void(Level&, bool allAtOnce)> activateLevel;
    // The camera's centre and its half view size (WIDTH, HEIGHT).
    std::function<engine::Vec2()> cameraPosition;
    std::function<engine::Vec2()> cameraHalfSize;
    std::function<void(Level&)> putCameraOnLevel;
    std::function<void()> updateMusic;
    // The chunk text of a "maze_levels" category: "ambush" a random entry, "start" the first.
    std::function<std::string(std::string_view category)> chunkText;
    // The scene object the white-out filter hangs under (the in-game canvas); none: the scene root.
    std::function<engine::SceneObject*()> canvasObject;

    // Hero.
    std::function<void(const std::string& id)> disableInput;
    std::function<void(std::string_view id)> enableInput;
    std::function<bool()> heroGrounded;
    std::function<void()> resetHero;
    std::function<void(engine::Vec2 position, bool faceRight)> placeHero;

    // Canvas. Without a dialogue box the dialogue counts as closed one step after it opens.
    std::function<void(std::function<void()> onClose)> openDialogue;
    std::function<bool()> dialogueShown;
    std::function<void(bool in)> slideHud;
    std::function<void(bool shown, float alpha)> filterChanged;

    // Story and sound.
    std::function<void(std::string_view quest)> completeQuest;
    std::function<void(std::string_view sound, float volume)> playSound;
};

namespace MazeLinksAccess {
MazeLinks& Links();
// Back to the neutral links (tests).
void Reset();
} // namespace MazeLinksAccess
