#pragma once
// The stage's second hero: the "Player" template tinted green, 32 units above the first hero,
// driven by the second input service and followed by the camera as its second player.
namespace SecondPlayer {
void InstallLinks();
} // namespace SecondPlayer
