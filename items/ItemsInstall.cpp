#include "items/ItemsInstall.hpp"

#include "items/Collectible.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/MoneyBagManager.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/DiggableTile.hpp"

namespace ItemsInstall {

void RegisterTemplates()
{
    Inventory::RegisterTemplate();
    MoneyBagManager::RegisterTemplate();
    Collectible::RegisterTemplates();
}

void InstallLinks()
{
    DiggableTile::s_FreeBuriedPickup = [](Collectible& pickup) { pickup.m_FreeFromDirtPending = true; };
    GeneratorLinks::Items& items = GeneratorLinks::ItemsLink();
    items.holdsRelicKey = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        return inventory && inventory->FindRelicKey() != nullptr;
    };
    items.unownedThemeRelics = [](ThemeId theme) {
        std::vector<const UpgradeItem*> out;
        if (const Inventory* inventory = Inventory::Player1Inventory) {
            for (const UpgradeItem& item : inventory->Catalogue()) {
                if (item.m_Type == UpgradeItem::TYPE::RELIC && item.m_ThemeSpecific && item.m_ThemeId == theme &&
                    !inventory->DoesPlayerHavePermItem(item.m_ID)) {
                    out.push_back(&item);
                }
            }
        }
        return out;
    };
    items.itemId = [](const UpgradeItem* item) { return item ? item->m_ID : std::string(); };
    items.wornArmourId = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        const UpgradeItem* armour = inventory ? inventory->GetCurrentArmour() : nullptr;
        return armour ? armour->m_ID : std::string();
    };

    // The level in view; the stage's well comes with the stage generator's hand-over.
    ItemsRunLink::SetProvider([] {
        ItemsRunState run;
        const StageController* stage = StageController::Instance();
        if (const Level* level = stage ? stage->m_CurrentLevel : nullptr) {
            run.hasLevel = true;
            run.levelSpecialType = level->SpecialRoomType();
            run.levelIsSideRoom = level->m_IsSideRoom;
            run.levelIsTutorialChunk = level->m_IsTutorialChunk;
            run.levelIsInfiniteMagicZone = level->m_IsInfiniteMagicZone;
        }
        return run;
    });
}

} // namespace ItemsInstall
