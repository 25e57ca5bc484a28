#pragma once
// Registers the door templates and lets the levels' ambushes reach the stage's enemies and doors.
void DoorsInstall();
