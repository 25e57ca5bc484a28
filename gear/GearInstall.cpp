#include "gear/GearInstall.hpp"

#include "gear/PlayerFamiliarManager.hpp"
#include "player/hero/Player.hpp"

namespace GearInstall {

void InstallLinks()
{
    static bool s_Installed = false;
    if (s_Installed) return;
    s_Installed = true;
    Player::OnHeroBuilt.Add([](Player& hero) { PlayerFamiliarManager::Ensure(hero); });
}

} // namespace GearInstall
