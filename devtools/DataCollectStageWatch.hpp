#pragma once
// Opens the run statistics' stage and run records while the generator does not: a stage's record
// starts with the first report made while that stage controller lives (or when it says it is
// generated), a run's with a first stage; the stage's generated-stage reports follow the stage's
// "ready for the next scene" event. A new run stores the run before it.
namespace DataCollectStageWatch {

// Subscribes to the stage's event (once per program run).
void Install();
// The record for the current stage, made when there is none for it yet (while collection is active).
void EnsureStageRecord();
// The stage is generated: its record, then the ridur capsule and the gems after the money bags.
void OnStageGenerated();

} // namespace DataCollectStageWatch
