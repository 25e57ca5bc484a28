#pragma once
// What the stage's buff switch asks of the folders built after it: the hero's flags, the health
// bar's special foods, and the items that are really actions (keys and eggs to carry, vendors,
// leaderboards, figure companions, capsule bets, genie wishes, blueprints). Until an owner answers,
// each action is logged once and does nothing.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/links/Hook.hpp"

namespace engine {
class SceneObject;
}

// The war horn's blast, as the stage sets it up on the pooled "explosion trigger".
struct WarHornBlast {
    float radius = 112.0f;
    int digTime = 3;
    int damage = 6;
    int bigEnemyDamage = 4;
    bool fromPlayer = true;
    std::string relicId = "WAR_HORN";
    int enemyHitCooldownFrames = 40;
    int lifeFrames = 14;
};

namespace BuffActionLinks {
struct Hooks {
    // The hero's flag of that item switched; false when no hero flag belongs to the item.
    Hook<bool(std::string_view itemId, bool on)> setHeroFlag{"BuffActionLinks.setHeroFlag", LinkOwner::kPlayer};
    Hook<void(std::string_view foodId, bool on)> setSpecialFood{"BuffActionLinks.setSpecialFood", LinkOwner::kPlayer};
    // The charm spell's discount on a shown shop screen.
    Hook<void(bool on)> shopDiscount{"BuffActionLinks.shopDiscount", LinkOwner::kShops};
    // The canvas refreshes the magic counter and the relic slot's state.
    Hook<void()> refreshMagicCounter{"BuffActionLinks.refreshMagicCounter", LinkOwner::kUi};
    // The item-action rows: the ID of the item, once its row is reached while adding.
    Hook<bool(std::string_view itemId)> itemAction{"BuffActionLinks.itemAction", LinkOwner::kItems};
    // "OMEGA_SAW_TRAINING" or "OMEGA_SAW_HARD" bought: the vendor of the room starts his challenge.
    Hook<void(std::string_view itemId)> challengeItemUsed{"BuffActionLinks.challengeItemUsed", LinkOwner::kMinigames};
    // A capsule bet ("SKIP_CAPSULE_1"/"_2") taken: the spelunker of the current level ties up the capsule.
    Hook<void()> capsuleBetTaken{"BuffActionLinks.capsuleBetTaken", LinkOwner::kHub};
    // "LEADERBOARD_SHOW": the board screen opens on the in-game canvas.
    Hook<void()> showLeaderboard{"BuffActionLinks.showLeaderboard", LinkOwner::kPlatform};
    // "AMIIBO_DISMISS_FAIRY": the hero's first figure companion goes (the gear folder answers it).
    Hook<void()> dismissFigureCompanion{"BuffActionLinks.dismissFigureCompanion", LinkOwner::kGear};
    // "AMIIBO_SUMMON": the figure menu opens on its fairy strip.
    Hook<void()> openFigureSummon{"BuffActionLinks.openFigureSummon", LinkOwner::kPlatform};
    // Takes from the hero's temporary items those with that move type; answers their IDs in order.
    Hook<std::vector<std::string>(int moveType, std::string_view keptId)> takeTempItemsOfMoveType{
        "BuffActionLinks.takeTempItemsOfMoveType", LinkOwner::kItems};
    // A large notice of an item (its text already made).
    Hook<void(const std::string& text, std::string_view itemId)> largeNotification{"BuffActionLinks.largeNotification",
                                                                                    LinkOwner::kUi};
    // The war horn's blast on the pooled trigger; the hero's handler counts what it kills.
    Hook<void(engine::SceneObject& trigger, const WarHornBlast& blast)> setUpWarHorn{"BuffActionLinks.setUpWarHorn",
                                                                                      LinkOwner::kEnemies};
};
Hooks& Current();
} // namespace BuffActionLinks
