#pragma once
// The temporary items of the run (item IDs, in order) that item rules read, kept on the hero's
// object beside the Player; the buff flags are the Player's own.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class Player;

class HeroItemBuffs : public engine::Component {
public:
    // The record on the hero's object; nullptr without a hero (or before one was made).
    static HeroItemBuffs* Of(const Player* hero);
    static HeroItemBuffs& Ensure(Player& hero);

    bool HasPlayerTempItem(std::string_view id) const;
    // Keys, eggs and the two containers are used up, never kept.
    static bool IsKeptAsTempItem(std::string_view id);
    void AddTempItem(std::string id)
    {
        if (IsKeptAsTempItem(id)) m_TempItems.push_back(std::move(id));
    }

    std::vector<std::string> m_TempItems;
};
