#pragma once
// What a level's tutorial prompt object asks of the canvas's mobile tutorial prompt: whether it
// shows, to show it, and that the taught action was done. The canvas fills it.
#include "foundation/links/Hook.hpp"

namespace TutorialPromptLink {
struct Hooks {
    Hook<bool()> isPromptActive{"TutorialPromptLink.isPromptActive", LinkOwner::kUi};
    Hook<void()> activatePrompt{"TutorialPromptLink.activatePrompt", LinkOwner::kUi};
    Hook<void()> onAction{"TutorialPromptLink.onAction", LinkOwner::kUi};
};
Hooks& Get();
} // namespace TutorialPromptLink
