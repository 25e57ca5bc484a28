#pragma once
// The save folder's answers to foundation's links (the screen-shake switch).
namespace SaveInstall {
void InstallLinks();
} // namespace SaveInstall
