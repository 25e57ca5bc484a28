#include "items/ItemsRunHooks.hpp"

#include "items/FloatingRelicsChest.hpp"
#include "items/Inventory.hpp"
#include "items/Modifiers.hpp"
#include "items/MoneyBagManager.hpp"
#include "save/SaveManager.hpp"

namespace ItemsRunHooks {

void OnStageStart()
{
    if (Inventory* inventory = Inventory::Player1Inventory) inventory->ApplyCurrentArmour();
}

void OnStageGenerated(bool leaderboardRun)
{
    if (leaderboardRun) return;
    if (MoneyBagManager* manager = MoneyBagManager::Instance()) manager->SpawnBagsInTheme();
    FloatingRelicsChest::SpawnInRandomLevels(Modifiers::GetNumberFlyingRelicsInLevels());
}

std::vector<int> OnHeroDeath()
{
    std::vector<int> values;
    MoneyBagManager* manager = MoneyBagManager::Instance();
    if (!manager || !manager->CreateBagInfoForNextRun(true)) return values;
    for (const MoneyBagManager::MoneyBagInfo& bag : manager->GetBags()) values.push_back(bag.m_Value);
    return values;
}

void OnRunRestart()
{
    if (Inventory* inventory = Inventory::Player1Inventory) inventory->Reset();
}

void OnGameReset()
{
    if (MoneyBagManager* manager = MoneyBagManager::Instance()) manager->Load();
}

void OnApplicationQuit()
{
    MoneyBagManager::TryAbandonRun();
    SaveManager::Save();
}

} // namespace ItemsRunHooks
