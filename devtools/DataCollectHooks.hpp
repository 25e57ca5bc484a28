#pragma once
// Where play reaches the run statistics: the generator's start of a stage and its chunk picks, the
// stage's generated event (which drives a simulation), Escape ending a simulation, the well, the
// hero's death and the victory panel. Each does nothing while collection is inactive.
#include <string>

#include "foundation/assets/ThemeId.hpp"

namespace GeneratorLinks {
struct ChunkUsage;
}

namespace DataCollectHooks {

// Fills the generator's, the stage's, the hero's and the end-of-run panel's hooks.
void Install();

// A run stage starts generating: its record, and on a run's first stage (outside a simulation) or
// with no run yet, the run's.
void StageStarted(ThemeId theme, int stage, const std::string& wellName);
void ChunkPicked(const GeneratorLinks::ChunkUsage& usage);
// The stage is generated: the ridur capsule, the gems after the money bags, the record kept. During
// a simulation it moves on to the next target (or ends the simulation); true then: no levels are built.
bool StageGenerated();
// The hero falls into the stage's well.
void StageCompleted(float elapsedSeconds);
void HeroDied(int goldOnDeath, int goldAfterBags);
void Victory(float elapsedSeconds, int gemsToAdd);
// Moves the stage flow to (theme, stage) through the statistics' own transition (no fade).
void MoveToTarget(int theme, int stage);
// "simulation [N] [world W] [stage S] [all]": N runs (0: until Escape) from world W's stage S, one
// theme after another with "all".
void StartSimulationCommand(int runs, int world, int stage, bool all);

} // namespace DataCollectHooks
