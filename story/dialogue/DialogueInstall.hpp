#pragma once
// The dialogue box's and the skip service's place in the game: their parts on the in-game canvas,
// and the answers they give the folders before the story.
#include <string>

namespace engine {
class SceneObject;
}
class CharacterDialogue;

namespace DialogueInstall {
// The dialogue box, the skip controls and the skip fade under the in-game canvas.
void BuildCanvasParts(engine::SceneObject& canvasRoot);
// The info bubbles', notices', maze's and canvas's questions about the box and the skips.
void InstallLinks();
// The main box is open (a reason to hold the run's gem decay).
bool IsHoldingGemDecay();
// The maze's dead-end dialogue (authored as the term run MAZE_WRONG_PATH_LINE_1…).
const CharacterDialogue& MazeWrongPathDialogue();
} // namespace DialogueInstall
