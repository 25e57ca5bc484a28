#pragma once
// Lets the player move a demo sprite with the arrow keys, the D-pad or the left stick, and plays a
// placeholder sound when jump (Z, Space, the pad's A) is pressed.
#include <string_view>

namespace engine {
class SceneObject;
}

constexpr std::string_view kDemoBlipSound = "demo_blip";

// Adds the controls to the sprite. The world should already hold an InputSystem and an AudioSystem
// (main adds them with the audio device unless headless); any still missing is added here, the audio
// one silent.
void AddDemoControls(engine::SceneObject& sprite);
