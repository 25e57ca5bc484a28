#pragma once
// The hazards of the ground (lasers, boulders, weight blocks, flowers, …) reach their damage
// sources and the stage's hero through DoDamage and the real Player from here on.
void HazardHeroLinksInstall();
