/*
 * Decides from a filled record whether the held relic can be used or swapped: ActiveBase holds the
 * conditions common to both, and Useable and Swappable add their own.
 */
#include "ui/hud/RelicRules.hpp"

namespace RelicRules {

bool ActiveBase(const RelicUseFacts& f, bool ignorePause)
{
    if (f.itemShopState) return false;
    if (f.paused && !ignorePause) return false;
    if (f.shopOrDialogueOrNewItemBoxOpen || f.rouletteRunning || f.cameraPanning || f.insideWarpDoor) return false;
    if (f.stageNumber == 0) return false;   // never in the hub
    if (f.bossDialoguePending || f.heroInBlockingState || f.heroesDead || f.heroInHiveNet) return false;
    return true;
}

bool Useable(const RelicUseFacts& f)
{
    // Use always respects a pause, while Swappable lets its caller choose.
    if (!ActiveBase(f, false) || f.blockedRoom) return false;
    const int m = f.magic;
    if (m < 0) return false;
    // Zero magic passes only with infinite magic; a negative value, meaning no relic, never does.
    if (m == 0 && !f.infiniteMagic) return false;
    const std::string& id = f.relicId;
    // Needs full magic, and one rod already out is still allowed, unlike for FIRE_ROD.
    if (id == "FIRE_ROD_LVL_99" && (m < f.magicTotal || f.fireRodsOut > 1)) return false;
    if (id == "TROWEL" && f.trowelsOut > 2) return false;
    if (id == "FIRE_ROD" && f.fireRodsOut >= 1) return false;
    if (id == "WIND_ROD" && f.windRodsOut > 1) return false;
    if (id == "COFFER" && f.heroInsideCoffer) return false;
    if (id == "MOBILE_GEAR" && f.heroHasMobileGear) return false;
    if (f.heroPlaysRelicDud) return false;
    if (f.shovelThrown && (id == "COFFER" || id == "GHOST_CAST")) return false;
    return true;
}

bool Swappable(const RelicUseFacts& f, bool ignorePause) { return ActiveBase(f, ignorePause) && !f.swapAnimationPlaying; }

} // namespace RelicRules
