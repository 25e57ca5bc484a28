#pragma once
// What entering a level starts in systems built after the stage: the canvas's magic counter, the
// health bar's pips, boss rooms, the relic room's reward, the lava tide and the quests. Each hook
// left empty does nothing.
#include <functional>

class Level;

namespace LevelEntryLinks {

struct Hooks {
    // The canvas redraws its magic counter and the relic slot's state.
    std::function<void()> refreshMagicCounter;
    // The lava tide follows the level that has one.
    std::function<void(Level&)> initLavaTide;
    // A boss level's room events hear of the hero's entry.
    std::function<void(Level&)> bossRoomEntered;
    // A tomb room or a vault entrance: the hero's boss-room position adjustment.
    std::function<void(Level&)> adjustHeroForBossRoom;
    // A relics well's bottom reached: the item the canvas shows becomes the hero's for good; false
    // when the canvas shows none (the room stays to be completed).
    std::function<bool(Level&)> relicRoomReward;
    // A post-boss room whose decision room will hold a snow globe: the hero stops digging.
    std::function<void(Level&)> stopDiggingForSnowGlobe;
    // The health bar shows (true) or hides (false) the pips the eyewatering curry hides.
    std::function<void(bool shown)> setPipsVisible;
    // The enchantress quest hears that the vault room was reached.
    std::function<void()> vaultReached;
};

Hooks& Get();
void Reset();

} // namespace LevelEntryLinks
