#pragma once
// The session's questions answered over the whole game: the item table and the hero's temporary
// items for the stage set-up, and the final guard's item kept from the hub for the first run stage.
#include <string>

#include "items/ItemsServices.hpp"
#include "stage/session/SessionServices.hpp"

class GameSessionInventory : public ItemsSessionInventory {
public:
    bool IsKnownItem(std::string_view itemId) const override;
    bool HeroHoldsItem(std::string_view itemId) const override;
    void GiveTemporaryItem(std::string_view itemId) override;
    void UseBuff(std::string_view itemId) override;
};

class GameSessionHero : public ISessionHero {
public:
    // Kept here, not on the hero's object: the hub's hero may not be the run's.
    std::string FinalGuardItem(engine::SceneObject& /*hero*/) const override { return m_FinalGuardItem; }
    void SetFinalGuardItem(engine::SceneObject& /*hero*/, std::string_view itemId) override { m_FinalGuardItem = std::string(itemId); }

private:
    std::string m_FinalGuardItem;
};

// Installs both over the items folder's inventory answers.
void InstallSessionAnswers();
