/*
 * Ambush test behind the default ShouldBeInactiveInAmbush; rooms without an ambush answer false.
 */
#include "stage/links/IContinuousThreat.hpp"

#include "levelgen/Level.hpp"

bool ContinuousThreat::AmbushNotRunning(const Level& level)
{
    return level.m_IsAmbushRoom && (!level.m_AmbushIsActivated || level.AmbushIsCompleted);
}
