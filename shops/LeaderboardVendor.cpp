/*
 * Gives the leaderboard link a callback that opens the character's shop. The callback finds or
 * builds the vendor component on the character's own object and hits it; a close is passed back to
 * the character.
 */
#include "shops/LeaderboardVendor.hpp"

#include "engine/core/Log.hpp"
#include "hub/characters/leaderboard/LeaderboardLink.hpp"
#include "hub/characters/leaderboard/LeaderboardNPC.hpp"
#include "shops/InGameShop.hpp"

namespace LeaderboardVendor {
namespace {

InGameShop& VendorOf(LeaderboardNPC& npc)
{
    engine::SceneObject& object = npc.GetObject();
    // An existing vendor is returned as it is, so the character's lines and catalogue name are
    // copied only once.
    if (InGameShop* shop = object.GetComponent<InGameShop>()) return *shop;
    InGameShop& shop = object.AddComponent<InGameShop>();
    shop.SetType(InGameShop::SHOP_TYPE::LEADERBOARD_NPC);
    shop.m_ShopInOverworld = true;
    shop.FreeItems = true;
    shop.m_CatalogueName = npc.m_ShopCatalogue;
    shop.m_OpeningLineinShop = npc.m_OpeningLineinShop;
    shop.m_FirstEverOpeningDialogue = npc.m_FirstEverOpeningDialogue;
    shop.m_NotEnoughGold = npc.m_NotEnoughGold;
    shop.m_Position = object.Position2D();
    // The close listener holds a handle and checks it on each close, as the character may be gone
    // by then.
    const engine::Handle<LeaderboardNPC> self(&npc);
    shop.m_CloseEvent.push_back([self](bool bought) {
        if (LeaderboardNPC* character = self.Get()) character->OnCloseUI(bought);
    });
    return shop;
}

} // namespace

void Install()
{
    LeaderboardLink::Shop().openShop = [](engine::SceneObject& character) {
        LeaderboardNPC* npc = character.GetComponent<LeaderboardNPC>();
        if (!npc) return false;
        InGameShop& shop = VendorOf(*npc);
        shop.m_ShopkeeperDialogue.clear();
        shop.Hit();
        return true;
    };
}

} // namespace LeaderboardVendor
