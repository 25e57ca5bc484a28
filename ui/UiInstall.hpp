#pragma once
// The display's answers to the links of the folders before it: the end-of-run panel's way back, the
// health bar and input at a stage end, and the canvas's pause keys.
namespace UiInstall {
void InstallLinks();
// The lava tide's hint on the in-game canvas (part of InstallLinks).
void InstallLavaHint();
// The input service's canvas hooks alone (tests).
void InstallInputCanvas();
} // namespace UiInstall
