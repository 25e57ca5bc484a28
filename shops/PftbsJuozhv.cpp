/*
 * Builds the figure vendor's object from template data and keeps her catalogue in step with the
 * figure companion. A strike on her Destructible refills the catalogue and then hits the
 * InGameShop on the same object, which runs the sale. OnStart hides her unless the console flag is
 * set, and that flag is static, so the choice carries over to a vendor placed later.
 */
#include "shops/PftbsJuozhv.hpp"

#include <algorithm>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "hub/Overworld.hpp"
#include "items/Inventory.hpp"
#include "shops/FigureMenuLink.hpp"
#include "shops/InGameShop.hpp"
#include "terrain/ObjectImporter.hpp"

// Rebuilds the catalogue from the front of m_AllPossibleItems, so the order of that list decides
// which offer depends on the companion.
void PftbsJuozhv::SetInGameShopOptionList()
{
    InGameShop* shop = GetObject().GetComponent<InGameShop>();
    if (!shop) {
        engine::Log::Error("figure vendor: " + GetObject().Name() + " has no vendor to fill");
        return;
    }
    shop->m_ItemCatalogue.clear();
    const bool withCompanion = PlayerFamiliarManager::GetCurrentAmiibo() != Familiar::FamiliarType::None;
    // With three items loaded this gives 3 with a companion and 2 without; the minimum keeps the
    // loop inside a shorter list.
    const size_t count = std::min(m_AllPossibleItems.size(), withCompanion ? size_t{3} : size_t{2});
    for (size_t i = 0; i < count; ++i) shop->m_ItemCatalogue.push_back(m_AllPossibleItems[i]);
}

// Refills the catalogue before the hit, so the reopened shop reflects a companion gained or lost
// since the last opening, and clears the greeting so that none is set for this one.
void PftbsJuozhv::ReOpenShopWithoutIntro()
{
    InGameShop* shop = GetObject().GetComponent<InGameShop>();
    if (!shop) return;
    SetInGameShopOptionList();
    shop->m_ShopkeeperDialogue.clear();
    shop->Hit();
    // A further hit must not open it again meanwhile.
    shop->m_HitTimer = kReopenHitTimer;
}

// Asks the link about each fairy ID in turn and stops at the first one unlocked.
bool PftbsJuozhv::HasAnyFriendToSummon()
{
    const auto& unlocked = FigureMenuLink::Get().isUnlocked;
    for (std::string_view id : FigureMenuLink::kFairyIds) {
        if (unlocked(id)) return true;
    }
    return false;
}

void PftbsJuozhv::StartScan() { FigureMenuLink::Get().startScan(); }

void PftbsJuozhv::OnStart()
{
    // The hub's set-up hides her; only the developer console brings her out.
    if (Overworld* hub = Overworld::FromStage()) hub->m_RarizZazuzo = &GetObject();
    const engine::Vec3 at = GetObject().Position();
    engine::Log::Info("figure vendor: placed at (" + std::to_string(static_cast<int>(at.x)) + ", " + std::to_string(static_cast<int>(at.y)) +
                      (s_ShownByConsole ? "), shown" : "), hidden"));
    if (!s_ShownByConsole) GetObject().SetActive(false);
}

// Works through s_Placed, which is cleared on destruction and not on disabling, so a hidden vendor
// can still be found and shown again.
bool PftbsJuozhv::ToggleShownFromConsole()
{
    PftbsJuozhv* vendor = s_Placed;
    if (!vendor) return false;
    engine::SceneObject& object = vendor->GetObject();
    const bool shown = !object.ActiveSelf();
    // Remembered for the next OnStart, which would otherwise hide her again when the hub is loaded
    // anew.
    s_ShownByConsole = shown;
    object.SetActive(shown);
    engine::Log::Info(std::string("figure vendor: ") + (shown ? "shown" : "hidden") + " by the console");
    return shown;
}

namespace {
void BuildPftbsJuozhv(engine::SceneObject& root, const engine::Value& v)
{
    constexpr int kWidth = 16;
    constexpr int kHeight = 24;
    engine::SceneObject& picture = root.CreateChild("sprite");
    engine::PlaceholderDesc desc;
    desc.width = kWidth;
    desc.height = kHeight;
    auto& sprite = picture.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString("hub/rariz_zazuzo"), desc));
    sprite.SetSortingLayerName("Solid");
    picture.SetLocalPosition(engine::Vec3{0.0f, kHeight / 2.0f - 8.0f, 0.0f});
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    // The height gives 24 / 2 - 8 = 4, the same offset as the picture's, so the two stay aligned
    // if kHeight changes.
    collider.SetOffset({0.0f, kHeight / 2.0f - 8.0f});
    collider.SetTrigger(true);

    InGameShop& shop = root.AddComponent<InGameShop>();
    shop.SetType(InGameShop::SHOP_TYPE::RARIZ_ZAZUZO);
    shop.m_ShopInOverworld = true;
    shop.FreeItems = true;
    shop.m_OpeningLineinShop = v["opening"].AsString("");
    shop.m_NotEnoughGold = v["notEnoughGold"].AsString("");
    PftbsJuozhv& vendor = root.AddComponent<PftbsJuozhv>();
    // The member's current value is the fallback, so data without this entry keeps the default
    // line.
    vendor.m_PreScanDialogue = v["preScanDialogue"].AsString(vendor.m_PreScanDialogue);
    for (std::string_view id : PftbsJuozhv::kOfferIds) {
        if (const UpgradeItem* item = Inventory::FindItemByID(id)) vendor.m_AllPossibleItems.push_back(*item);
        else engine::Log::Error(std::string(PftbsJuozhv::kTemplateName) + ": no item \"" + std::string(id) + "\" in the item table; left out");
    }
    // Needs both the vendor component added above and the filled item list; run earlier, it would
    // log an error or leave the catalogue empty.
    vendor.SetInGameShopOptionList();
    // The callbacks below keep raw pointers; the shop and the vendor sit on the same root as the
    // components that hold those callbacks.
    InGameShop* self = &shop;
    PftbsJuozhv* me = &vendor;
    // Each strike offers what fits now (the third only with a figure companion) and opens her shop.
    root.AddComponent<Destructible>().m_OnHitEvent.Add([self, me](const Destructible::HitData& hit) {
        me->SetInGameShopOptionList();
        self->Hit(hit.bopped);
    });
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) { self->Init(data.level); });
}
} // namespace

void PftbsJuozhv::RegisterTemplate() { engine::Templates::Register(std::string(kTemplateName), BuildPftbsJuozhv); }
