#pragma once
// What the terrain's objects ask of the pickups: the secret gem of a P-dirt spot, a fountain's food,
// the big gem a wall secret turns into, and what a released food secret shows.
void InstallTerrainObjectAnswers();
