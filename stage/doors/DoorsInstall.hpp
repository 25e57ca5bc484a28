#pragma once
// Registers the door templates and lets the levels' ambushes and bombed side rooms reach the
// stage's enemies, doors and bomb-wall pairings.
void DoorsInstall();
