#pragma once
// The enemy templates the rooms and the theme catalogues name, and the threat managers every stage
// carries. Called once at start-up.
namespace EnemiesInstall {
void RegisterTemplates();
// The enemy framework reads the real hero from here on (the neutral answers stay for tests).
void InstallLinks();
} // namespace EnemiesInstall
