#pragma once
// Gives the title screen the game camera and the hero's input.
void InstallTitleServices();
