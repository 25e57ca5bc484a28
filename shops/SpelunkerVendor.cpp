/*
 * Hooks a handler into the hub's vendor links that turns the quest character into a free, one-pick
 * shop. Each call finds or builds the shop, refreshes its dialogue and stock, then strikes it to
 * start.
 */
#include "shops/SpelunkerVendor.hpp"

#include <string>

#include "hub/HubVendorLinks.hpp"
#include "hub/characters/named/NPC_QuestSpelunker.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopCatalogue.hpp"

namespace SpelunkerVendor {
namespace {
constexpr std::string_view kCatalogue = "Spelunker";

InGameShop& VendorOf(NPC_QuestSpelunker& spelunker)
{
    engine::SceneObject& object = spelunker.GetObject();
    // Reused on later calls: building it again would add a second close callback for the same
    // character.
    if (InGameShop* shop = object.GetComponent<InGameShop>()) return *shop;
    InGameShop& shop = object.AddComponent<InGameShop>();
    shop.SetType(InGameShop::SHOP_TYPE::SPELUNKER);
    shop.m_CatalogueName = std::string(kCatalogue);
    shop.m_Position = object.Position2D();
    // The callback outlives this call, so it holds a handle and checks that the character still
    // exists.
    const engine::Handle<NPC_QuestSpelunker> self(&spelunker);
    shop.m_CloseEvent.push_back([self](bool bought) {
        if (NPC_QuestSpelunker* s = self.Get()) s->OnCloseShop(bought);
    });
    return shop;
}

} // namespace

void Install()
{
    HubVendorLinks::Get().openSpelunkerShop = [](engine::SceneObject& character, const std::string& intro, bool firstBetOnly) {
        NPC_QuestSpelunker* spelunker = character.GetComponent<NPC_QuestSpelunker>();
        if (!spelunker) return false;
        InGameShop& shop = VendorOf(*spelunker);
        shop.PickOneItemOnly = true;
        shop.FreeItems = true;
        shop.m_ShopkeeperDialogue = intro;
        // A loaded catalogue replaces the whole list, so a bet cut on an earlier call is back
        // before the next cut is decided.
        if (const std::optional<ShopCatalogue> catalogue = ShopCatalogue::LoadShipped(kCatalogue))
            shop.m_ItemCatalogue = ShopCatalogue::ItemsByID(catalogue->itemIds, std::string(kCatalogue));
        // Before his quest is done he offers only the first bet.
        if (firstBetOnly && shop.m_ItemCatalogue.size() == 2) shop.m_ItemCatalogue.pop_back();
        shop.Hit();
        return true;
    };
}

} // namespace SpelunkerVendor
