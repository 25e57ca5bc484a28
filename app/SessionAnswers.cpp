/*
 * Answers the session's inventory calls by forwarding them to the item table, the hero's buffs,
 * the stage and the smuggler. Hero and stage are looked up anew on each call that needs them, and
 * nothing is cached here.
 */
#include "app/SessionAnswers.hpp"

#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "player/hero/Player.hpp"
#include "shops/Smuggler.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
// Prefers the stage's current hero, then falls back to the session's player1 object; null when
// neither yields a Player.
Player* SessionHero()
{
    if (Player* hero = StageController::CurrentHero()) return hero;
    engine::SceneObject* object = GameSessionController::player1.Get();
    return object ? object->GetComponent<Player>() : nullptr;
}
} // namespace

bool GameSessionInventory::IsKnownItem(std::string_view itemId) const { return Inventory::FindItemByID(itemId) != nullptr; }

bool GameSessionInventory::HeroHoldsItem(std::string_view itemId) const
{
    const HeroItemBuffs* buffs = HeroItemBuffs::Of(SessionHero());
    return buffs && buffs->HasPlayerTempItem(itemId);
}

void GameSessionInventory::GiveTemporaryItem(std::string_view itemId)
{
    if (Player* hero = SessionHero()) HeroItemBuffs::Ensure(*hero).AddTempItem(std::string(itemId));
}

void GameSessionInventory::UseBuff(std::string_view itemId)
{
    // An unknown ID still reaches the stage, with move type 0; without a stage the call does
    // nothing.
    const UpgradeItem* item = Inventory::FindItemByID(itemId);
    if (StageController* stage = StageController::Instance()) {
        stage->UseBuffEvent(itemId, item ? static_cast<int>(item->m_MoveType) : 0, true);
    }
}

// A re-bought smuggler's ticket brings its theme's extra pips again.
void GameSessionInventory::AddSmugglerHealthForTheme(ThemeId theme) { Smuggler::AddHealthForTheme(theme); }

void InstallSessionAnswers()
{
    // Static because SessionServices is handed its address, which must outlive this function.
    static GameSessionInventory inventory;
    SessionServices::SetInventory(&inventory);
}
