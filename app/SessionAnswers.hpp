#pragma once
// The session's questions answered over the whole game: the item table and the hero's temporary
// items for the stage set-up (the final guard's item kept from the hub for the first run stage).
#include <string>

#include "items/ItemsServices.hpp"
#include "stage/session/SessionServices.hpp"

class GameSessionInventory : public ItemsSessionInventory {
public:
    bool IsKnownItem(std::string_view itemId) const override;
    bool HeroHoldsItem(std::string_view itemId) const override;
    void GiveTemporaryItem(std::string_view itemId) override;
    void UseBuff(std::string_view itemId) override;
    void AddSmugglerHealthForTheme(ThemeId theme) override;
};

// Installs the inventory answers over the items folder's own.
void InstallSessionAnswers();
