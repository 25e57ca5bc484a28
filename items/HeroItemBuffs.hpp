#pragma once
// The buff flags and temporary items of the run that item rules read on the hero, kept on the
// hero's object beside the Player until the hero's buff handler takes them over.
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
    void AddTempItem(std::string id) { m_TempItems.push_back(std::move(id)); }

    bool BUFF_HORSESHOE = false;
    bool BUFF_LUCKY_FOOD_CHARM = false;
    bool BUFF_LUCKY_MAGIC_VIAL = false;
    bool BUFF_POTION_BOOST = false;
    bool BUFF_GOLD_MAGNET = false;
    bool BUFF_FAMILIAR_LEVEL_UP = false;
    std::vector<std::string> m_TempItems;
};
