#pragma once
// What the hero's treasure collection asks of the items built after it: whether a buff can be given
// and whether the omega driver keeps relics out of chests, the relic a relic chest holds, and what a
// given chest item turns into (follow keys, eggs and bombs, relic pickups, buff bags, the heart
// container's pips); and which temporary items the hard mode may take, and taking one. Neutral until
// the items folder answers: no buff, no reduction, no relic, nothing spawned, nothing to lose.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/links/Hook.hpp"
#include "player/health/HealthBarItem.hpp"

namespace engine {
class SceneObject;
}
class Player;

namespace HeroChestLinks {
struct Hooks {
    // Asking may draw from the global generator (the inventory picks among its buffs).
    Hook<bool()> canGiveRandomBuff{"HeroChestLinks.canGiveRandomBuff", LinkOwner::kItems};
    Hook<bool()> reduceRelicsWithOmegaDriver{"HeroChestLinks.reduceRelicsWithOmegaDriver", LinkOwner::kItems};
    Hook<std::string()> randomUnlockedRelic{"HeroChestLinks.randomUnlockedRelic", LinkOwner::kItems};
    // A follow item ("egg", "egg_glass", "key_metal", "key_wood", "key_glass", "key_skeleton", "bomb")
    // made at a point and picked up at once.
    Hook<void(Player& hero, std::string_view name, float x, float y)> spawnFollowItem{"HeroChestLinks.spawnFollowItem",
                                                                                       LinkOwner::kItems};
    Hook<void(Player& hero, std::string_view relicId)> giveRelicPickup{"HeroChestLinks.giveRelicPickup", LinkOwner::kItems};
    // A random unlocked buff used and kept as a temporary item; answers its ID ("" for none).
    Hook<std::string(Player& hero)> giveRandomBuff{"HeroChestLinks.giveRandomBuff", LinkOwner::kItems};
    // The item's place in the catalogue (its bit in the saved pick-ups), -1 when not listed.
    Hook<int(std::string_view id)> catalogueIndexOf{"HeroChestLinks.catalogueIndexOf", LinkOwner::kItems,
                                                    [](std::string_view) { return -1; }};
    // What the health bar needs of an item (a container's temporary pips).
    Hook<HealthBarItem(std::string_view id)> healthBarItem{"HeroChestLinks.healthBarItem", LinkOwner::kItems};
    // The hero's temporary items of type BUFF or MOVE, in order.
    Hook<std::vector<std::string>(Player& hero)> tempBuffsAndMoves{"HeroChestLinks.tempBuffsAndMoves", LinkOwner::kItems};
    // The item's effect ends and it leaves the temporary items.
    Hook<void(Player& hero, std::string_view id)> loseTempItem{"HeroChestLinks.loseTempItem", LinkOwner::kItems};
    // The nightmare's lost item was made over the hero: its loss begins (the story fills it).
    Hook<void(Player& hero, engine::SceneObject& lostItem, std::string_view id)> initLostItem{"HeroChestLinks.initLostItem",
                                                                                            LinkOwner::kStory};
};
Hooks& Current();
} // namespace HeroChestLinks
