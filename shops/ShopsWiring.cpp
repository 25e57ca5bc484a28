#include "shops/ShopsWiring.hpp"

#include <memory>

#include "engine/core/Log.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/armour/ArmourPickerLink.hpp"
#include "hub/HubVendorLinks.hpp"
#include "shops/ArmourShop.hpp"
#include "shops/DidarodChest.hpp"
#include "shops/DidarodShop.hpp"
#include "ui/screens/HubArmourShopLink.hpp"
#include "hub/OverworldEvents.hpp"
#include "items/Inventory.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLinks.hpp"
#include "shops/InGameShop.hpp"
#include "shops/LeaderboardVendor.hpp"
#include "shops/SpelunkerVendor.hpp"
#include "shops/Shop.hpp"
#include "shops/ShopCatalogue.hpp"
#include "shops/Vurezuvar.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/FoodShop.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "shops/Smuggler.hpp"
#include "shops/TombolaUI.hpp"
#include "ui/UICanvas.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "story/StoryWiring.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"
#include "story/questline/AltarLinks.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace ShopsWiring {
namespace {
// The screen's item description box, in canvas units (familiars in a shop stand above it).
constexpr float kDescriptionBoxHeight = 70.0f;

// The genie's wishes go through the one screen: one free wish, the genie's own close.
bool OpenGenieShop(Genie& genie, const std::vector<std::string>& items)
{
    InGameShop* shop = genie.GetObject().GetComponent<InGameShop>();
    if (!shop) {
        shop = &genie.GetObject().AddComponent<InGameShop>();
        shop->SetType(InGameShop::SHOP_TYPE::GENIE);
        shop->FreeItems = true;
        shop->PickOneItemOnly = true;
        shop->m_Position = genie.GetObject().Position2D();
        // The wish is told in the box while the screen is still up, and the genie goes once the
        // screen has closed. Without a box the screen closes first and the lines follow one a second
        // (under the screen's freeze they would never come).
        auto toldInBox = std::make_shared<bool>(false);
        shop->m_GeneratedOutro = [&genie, toldInBox](std::function<void()> closed) {
            *toldInBox = genie.TellOutroInBox(std::move(closed));
            return *toldInBox;
        };
        shop->m_CloseEvent.push_back([&genie, toldInBox](bool bought) {
            if (*toldInBox) genie.OnCloseShopInteraction(bought);
            else genie.CloseShopWithOutro(bought);
            *toldInBox = false;
        });
    }
    shop->m_ItemCatalogue = ShopCatalogue::ItemsByID(items, "genie");
    shop->m_TotalItemsForSale = static_cast<int>(shop->m_ItemCatalogue.size());
    shop->m_ShopHasBeenOpen = false;
    shop->Hit();
    return true;
}
} // namespace

std::optional<std::vector<std::string>> FoodShopCatalogue()
{
    const std::optional<ShopCatalogue> catalogue = ShopCatalogue::LoadShipped("FoodShop");
    if (!catalogue) return std::nullopt;
    return catalogue->itemIds;
}

DialogueBox::ShopState DialogueBoxShopState()
{
    const ShopUI_new& screen = ShopUI_new::Get();
    DialogueBox::ShopState state;
    state.open = screen.m_Shown;
    state.showingOutro = screen.ShowingOutro;
    const Smuggler* smuggler = screen.m_InGameShop ? screen.m_InGameShop->GetObject().GetComponent<Smuggler>() : nullptr;
    // The words before the sack close into the skip: the box leaves with its effect.
    state.smugglerSkip = screen.m_Shown && smuggler && (smuggler->SackSequenceTriggered || !smuggler->ChosenItemIdSave.empty());
    return state;
}

ItemDescriptionBox::ShopScreenState DescriptionBoxShopState()
{
    const ShopUI_new& screen = ShopUI_new::Get();
    ItemDescriptionBox::ShopScreenState state;
    state.active = screen.m_Shown;
    state.hasVendor = screen.m_InGameShop != nullptr;
    state.armourShop = state.hasVendor && screen.m_InGameShop->m_Type == InGameShop::SHOP_TYPE::ARMOUR_SHOP;
    return state;
}

bool SmugglerSackUnderWay()
{
    const Smuggler* smuggler = Smuggler::Current();
    return smuggler && smuggler->SackSequenceTriggered;
}

void Install()
{
    DialogueBox::ShopStateQuery() = [] { return DialogueBoxShopState(); };
    ItemDescriptionBox::ShopScreenQuery() = [] { return DescriptionBoxShopState(); };
    InfoBubbleLinks::Get().shopScreenActive = [] { return ShopUI_new::Get().m_Shown; };
    InfoBubbleLinks::Get().tombolaActive = [] { return TombolaUI::Get().Shown(); };
    UICanvas::Routing().isTombolaScreenShown = [] { return TombolaUI::Get().Shown(); };
    FamiliarLinks::Canvas().shopDescriptionBoxHeight = [] { return kDescriptionBoxHeight; };
    GenieLinks::Get().openShop = [](Genie& genie, const std::vector<std::string>& items) {
        return OpenGenieShop(genie, items);
    };
    // The charm bought or used while a screen is shown discounts what it shows.
    BuffActionLinks::Current().shopDiscount = [](bool on) {
        ShopUI_new& screen = ShopUI_new::Get();
        if (on && screen.m_Shown) screen.DiscountList(75.0f, -1, false, 200.0f);
    };
    ArmourPickerLink::Get().foodShopCatalogue = [] { return FoodShopCatalogue(); };
    LeaderboardVendor::Install();
    SpelunkerVendor::Install();
    OverworldEvents::s_ShouldShowSmugglerInOverworld = &Smuggler::ShouldShowSmugglerInOverworld;
    StageLinks::StageHooks().hubMusicFadesForSack = [] { return SmugglerSackUnderWay(); };
    StageFlowLinks::LevelHooks().resetFoodShopMenus = [] { ZedivedazaziMenu::ResetZedivedazaziMenusPickedInTheme(); };
    // The chest offers the cog once a run, not once a session.
    StageFlowLinks::LevelHooks().resetVendorsForRun = [] { DidarodChest::DidarodHasSoldCogOnString() = false; };
    HubArmourShopLink::Install(&ArmourShop::ProfileItems());
    // The hub's earthquakes and memento board reach the shop building and its shopkeeper.
    HubVendorLinks::Hooks& vendors = HubVendorLinks::Get();
    vendors.vurezuvarStartPanic = [] {
        if (Vurezuvar* keeper = Vurezuvar::Current()) keeper->StartPanic();
    };
    vendors.vurezuvarStopPanic = [] {
        if (Vurezuvar* keeper = Vurezuvar::Current()) keeper->StopPanic();
    };
    vendors.vurezuvarHideForFallingTOD = [] {
        if (Vurezuvar* keeper = Vurezuvar::Current()) keeper->HideForFallingTOD();
    };
    vendors.initDidarodWagon = [] { DidarodShop::InitCurrent(); };
    vendors.shopReturnFromGuild = [] {
        if (Shop* shop = Shop::Current()) shop->OnReturnFromGuild();
    };
    vendors.shopSignX = [](float& x) {
        if (!Shop::Current()) return false;
        x = Shop::GetSignX();
        return true;
    };
    // The last credits scene's sign stands where the shop's does, shop or not (it follows the view).
    CutsceneLinks::Get().shopSignX = [](float& x) {
        x = Shop::GetSignX();
        return true;
    };
    // The sacrifice altar's list holds the follow items as a shop screen does.
    AltarLinks::Get().setFollowItemsInShop = [](bool inShop) { InGameShop::SetFollowItemsInShop(inShop); };
    static bool s_HoldAdded = false;
    if (!s_HoldAdded) {
        s_HoldAdded = true;
        StoryWiring::AddGemDecayHold([] { return ShopUI_new::Get().m_Shown; });
    }
}

} // namespace ShopsWiring
