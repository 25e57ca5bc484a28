/*
 * Runs the item side of the run's turning points: armour at stage start, bags and flying relics
 * after generation, the bag plan at death, reset and quit. The inventory, the bag manager and the
 * roulette flag are static state shared between these calls. A step whose inventory or manager is
 * null is skipped.
 */
#include "items/ItemsRunHooks.hpp"

#include "items/genie/WishesAndCurses.hpp"
#include "save/DifficultySettings.hpp"

#include "items/relics/FloatingRelicsChest.hpp"
#include "items/Inventory.hpp"
#include "items/Modifiers.hpp"
#include "items/money/MoneyBagManager.hpp"
#include "items/armour/RandomArmourRoulette.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "save/SaveManager.hpp"

namespace ItemsRunHooks {

void OnStageStart()
{
    Inventory* inventory = Inventory::Player1Inventory;
    if (!inventory) return;
    const StageLinks::Session& session = StageLinks::SessionRecord();
    const bool reset = session.gameReset && !GameSessionController::EditorMode;
    // A run begun in the random armour draws the armour it stands for on its first stage.
    bool drawn = false;
    // When the draw isn't due or Init returns false, the current armour is applied below instead.
    if (reset && session.stageCountInRun == 1 && inventory->m_StartedRunWithRandomArmour) drawn = RandomArmourRoulette::Init();
    if (!drawn) inventory->ApplyCurrentArmour(reset);
    if (!RandomArmourRoulette::ShouldStartRoulette) return;
    Player* hero = StageController::CurrentHero();
    // The roulette needs a hero and a stage other than 0; otherwise the request is dropped, not
    // kept for a later stage.
    if (StageController::Stage != 0 && hero) {
        RandomArmourRoulette::Of(*hero).StartRoulette();
        inventory->m_StartedRunWithRandomArmour = true;
    } else {
        RandomArmourRoulette::ShouldStartRoulette = false;
    }
}

void OnStageGenerated(bool leaderboardRun)
{
    // The side-room wish opens the entrances of every later stage too.
    if (DifficultySettings::IsOn(DifficultySettings::ID::SIDE_ROOMS_OPEN)) WishesAndCurses::OpenAllSideRooms();
    // A leaderboard run can still have its side rooms opened above, but gets neither bags nor
    // flying relics.
    if (leaderboardRun) return;
    if (MoneyBagManager* manager = MoneyBagManager::Instance()) manager->SpawnBagsInTheme();
    FloatingRelicsChest::SpawnInRandomLevels(Modifiers::GetNumberFlyingRelicsInLevels());
}

std::vector<int> OnHeroDeath()
{
    std::vector<int> values;
    MoneyBagManager* manager = MoneyBagManager::Instance();
    // The plan has to be made before GetBags is read, as the returned values come from it.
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
    // Abandoning comes first so that the save includes what it changes.
    MoneyBagManager::TryAbandonRun();
    SaveManager::Save();
}

} // namespace ItemsRunHooks
