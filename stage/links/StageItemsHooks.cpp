/*
 * Passes the stage's start and generated events to one replaceable items object; s_Items is never
 * null, since Set swaps nullptr for the neutral object, whose methods do nothing.
 */
#include "stage/links/StageItemsHooks.hpp"

#include "stage/session/GameSessionController.hpp"

namespace {
IStageItems s_Neutral;
IStageItems* s_Items = &s_Neutral;
} // namespace

namespace StageItemsHooks {

IStageItems& Current() { return *s_Items; }

void Set(IStageItems* items) { s_Items = items ? items : &s_Neutral; }

void StageStart(const StageController&) { s_Items->OnStageStart(); }

void StageGenerated(const StageController&) { s_Items->OnStageGenerated(GameSessionController::LeaderboardActive()); }

} // namespace StageItemsHooks
