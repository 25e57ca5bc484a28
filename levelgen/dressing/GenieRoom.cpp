/*
 * Hands the level shared ownership of the genie room's state machine, releases it on clean-up, and
 * passes the longer cloud warning to its hook.
 */
#include "levelgen/dressing/GenieRoom.hpp"

#include "foundation/anim/StateMachine.hpp"
#include "levelgen/Level.hpp"

void Level::SetGenieBossLevelStateMachine(std::shared_ptr<StateMachine> stateMachine)
{
    genieBossLevelStateMachine = std::move(stateMachine);
}

void Level::CleanUpForGenieBoss() { genieBossLevelStateMachine.reset(); }

void Level::SetLongCloudWarning()
{
    if (const auto& hook = GenieRoomHooks::SetCrumbleTimeToBlocksAtBottom()) hook(*this, true);
}
