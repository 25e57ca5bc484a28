#pragma once
// What entering a level starts in systems built after the stage: the canvas's magic counter, the
// health bar's pips, boss rooms, the relic room's reward, the lava tide and the quests. Each hook
// left empty does nothing.
#include <functional>
#include "foundation/links/Hook.hpp"

class Level;

namespace LevelEntryLinks {

struct Hooks {
    // The canvas redraws its magic counter and the relic slot's state.
    Hook<void()> refreshMagicCounter{"LevelEntryLinks.refreshMagicCounter", LinkOwner::kUi};
    // The lava tide follows the level that has one.
    Hook<void(Level&)> initLavaTide{"LevelEntryLinks.initLavaTide", LinkOwner::kEnemies};
    // A boss level's room events hear of the hero's entry.
    Hook<void(Level&)> bossRoomEntered{"LevelEntryLinks.bossRoomEntered", LinkOwner::kBosses};
    // A tomb room or a vault entrance: the hero's boss-room position adjustment.
    Hook<void(Level&)> adjustHeroForBossRoom{"LevelEntryLinks.adjustHeroForBossRoom", LinkOwner::kPlayer};
    // A relics well's bottom reached: the item the canvas shows becomes the hero's for good; false
    // when the canvas shows none (the room stays to be completed).
    Hook<bool(Level&)> relicRoomReward{"LevelEntryLinks.relicRoomReward", LinkOwner::kUi};
    // A post-boss room whose decision room will hold a snow globe: the hero stops digging. The
    // snow-globe sequence knows whether one is due, so it fills this.
    Hook<void(Level&)> stopDiggingForSnowGlobe{"LevelEntryLinks.stopDiggingForSnowGlobe", LinkOwner::kStory};
    // The health bar shows (true) or hides (false) the pips the eyewatering curry hides.
    Hook<void(bool shown)> setPipsVisible{"LevelEntryLinks.setPipsVisible", LinkOwner::kPlayer};
    // The enchantress quest hears that the vault room was reached.
    Hook<void()> vaultReached{"LevelEntryLinks.vaultReached", LinkOwner::kStory};
};

Hooks& Get();
void Reset();

} // namespace LevelEntryLinks
