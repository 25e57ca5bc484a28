#pragma once
// The hero's answers to the terrain's questions about it: which hero a bounce pad touched and how a
// launch changes its movement, the hero an ash crumble waits for, and the facing the water overlay
// and the reeds read. Filled in when the hero's template is registered.
namespace TerrainHeroAnswers {
void Install();
} // namespace TerrainHeroAnswers
