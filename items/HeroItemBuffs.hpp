#pragma once
// The temporary items of the run (item IDs, in order) that item rules read, kept on the hero's
// object beside the Player; the buff flags are the Player's own.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"

class Player;

class HeroItemBuffs : public engine::Component {
public:
    // The record on the hero's object; nullptr without a hero (or before one was made).
    static HeroItemBuffs* Of(const Player* hero);
    static HeroItemBuffs& Ensure(Player& hero);

    bool HasPlayerTempItem(std::string_view id) const;
    // Keys, eggs and the two containers are used up, never kept.
    static bool IsKeptAsTempItem(std::string_view id);
    // Wishes and curses go first (a second one just after the first), anything else last. Given
    // alone, the ID's type is looked up in the player's inventory (unknown: appended).
    void AddTempItem(std::string id);
    void AddTempItem(std::string id, UpgradeItem::TYPE type);

    std::vector<std::string> m_TempItems;

private:
    bool IsWishOrCurse(std::string_view id) const;
    // Wishes and curses added with their type, for IDs the catalogue does not list.
    std::vector<std::string> m_Wishes;
};
