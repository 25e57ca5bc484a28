#pragma once
// What the input service asks of the in-game canvas when a controller comes or goes: the pause
// button's visibility, the prompts that depend on the device, and the pause. The canvas fills it;
// without a canvas each hook does nothing.
#include "foundation/links/Hook.hpp"

namespace InputCanvasLink {
struct Hooks {
    // The controller's presence changed: the touch pause button and the HUD that makes room for it.
    Hook<void()> updateControllerPluggedIn{"InputCanvasLink.updateControllerPluggedIn", LinkOwner::kUi};
    // The conjurer's coat prompt, the relic slot and open dialogue boxes show the device's prompts.
    Hook<void()> refreshControllerPrompts{"InputCanvasLink.refreshControllerPrompts", LinkOwner::kUi};
    // The escape key's handling with both permissions off: pauses where the stage can be paused.
    Hook<void()> pauseForUnpluggedController{"InputCanvasLink.pauseForUnpluggedController", LinkOwner::kUi};
};
Hooks& Get();
} // namespace InputCanvasLink
