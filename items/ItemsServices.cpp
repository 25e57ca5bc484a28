/*
 * Forwards the session's and the stage's interface calls to item code: the run moments to
 * ItemsRunHooks, the counts to Inventory, the cloche chance to Modifiers. The adapters add no
 * state of their own; the inventory queries look up Player1Inventory on each call and answer false
 * or 0 while it is null.
 */
#include "items/ItemsServices.hpp"

#include "items/blueprints/BlueprintManager.hpp"

#include "items/pickups/Collectible.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsRunHooks.hpp"
#include "items/Modifiers.hpp"
#include "items/money/MoneyBagManager.hpp"

bool ItemsSessionInventory::Exists() const { return Inventory::Player1Inventory != nullptr; }

void ItemsSessionInventory::InitBlueprints() { BlueprintManager::Init(); }

void ItemsSessionInventory::LoadMoneyBags() { ItemsRunHooks::OnGameReset(); }

// The session saves right after.
void ItemsSessionInventory::TryAbandonRun() { MoneyBagManager::TryAbandonRun(); }

void ItemsSessionInventory::ResetForNewRun() { ItemsRunHooks::OnRunRestart(); }

void ItemsStageHooks::OnStageStart() { ItemsRunHooks::OnStageStart(); }

void ItemsStageHooks::OnStageGenerated(bool leaderboardRun) { ItemsRunHooks::OnStageGenerated(leaderboardRun); }

int ItemsStageHooks::HeroNonRelicKeys() const
{
    return Inventory::Player1Inventory ? Inventory::Player1Inventory->GetNumberOfNonRelicKeys() : 0;
}

int ItemsStageHooks::HeroEggs() const { return Inventory::Player1Inventory ? Inventory::Player1Inventory->GetNumberOfEggs() : 0; }

void ItemsStageHooks::SetUpBlueprint(engine::SceneObject& blueprint, Level& level, int editorX, int editorY)
{
    Collectible* pickup = blueprint.GetComponent<Collectible>();
    if (!pickup) return;
    // The level is set before Init runs, so Init may rely on it. An object without a Collectible
    // is left as it was.
    pickup->m_Level = &level;
    pickup->Init(editorX, editorY);
}

float ItemsStageHooks::ChestReplacedByClochePercentage(bool sideRoom) const
{
    return Modifiers::GetChestReplacedByClochePercentage(sideRoom);
}

int ItemsSessionInventory::NumberOfRelicsFromChallengesLeft() const
{
    const Inventory* inventory = Inventory::Player1Inventory;
    return inventory ? inventory->NumberOfRelicsFromChallengesLeft() : 0;
}

bool ItemsSessionInventory::SpawnRelicKeyForHero(engine::SceneObject& hero)
{
    engine::SceneObject* made = Inventory::SpawnKey("key_relic", hero.Position(), false);
    // True needs all three steps: a key was made, it has an ItemFollow, and PickUp accepted it.
    ItemFollow* key = made ? made->GetComponent<ItemFollow>() : nullptr;
    return key && key->PickUp(false, true);
}
