#pragma once
// The level folder's answers to foundation's links (which objects are levels).
namespace LevelgenInstall {
void InstallLinks();
} // namespace LevelgenInstall
