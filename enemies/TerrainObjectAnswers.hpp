#pragma once
// What the terrain's objects ask of the enemies: an enemy freed from a broken wall appears, the level
// of an enemy carrying a tile property, whether a blast's damage is fire, and a fountain's fish.
void TerrainObjectAnswersInstall();
