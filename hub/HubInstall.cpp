#include "hub/HubInstall.hpp"

#include "hub/OverworldEvents.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"

namespace HubInstall {

void InstallLinks()
{
    SideRoomLinks::HubLink().hasUnlockedRavadaVuzazi = [] { return OverworldEvents::IsRavadaVuzaziUnlocked(); };
}

} // namespace HubInstall
