// The shops: building and pricing a run vendor's offer from a forty-item catalogue (rating prices,
// the charm and the difficulty's price), and one rendered frame of the shown screen with six tiles
// whose prices rise every frame (the strip redrawn each time: the worst case of the curse).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "items/ItemTable.hpp"
#include "items/Inventory.hpp"
#include "shops/DidarodChest.hpp"
#include "shops/FoodShop.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ItemCost.hpp"
#include "shops/ShopScreenView.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/ShopWorld.hpp"

namespace {

// A world that answers "nothing happening" and a charmed hero under the difficulty's price of 1.5.
class QuietShopWorld final : public IShopWorld {
public:
    bool AmbushActive() const override { return false; }
    bool TombolaShown() const override { return false; }
    Player* Hero() const override { return nullptr; }
    float HeroVerticalVelocity() const override { return 0.0f; }
    bool HeroAirborne() const override { return false; }
    void SetHeroWaitingForShop(bool) override {}
    void SetHeroInputEnabled(bool) override {}
    void StopArmadilloRoll() override {}
    void SetCanvasShopState(bool) override {}
    void SetFreeze(bool) override {}
    void SetHeroSorting(bool) override {}
    void MoveLayer(engine::SceneObject&, ShopLayerTarget, std::string_view, int) override {}
    void SetFamiliarsInShop(bool, engine::Vec2, bool) override {}
    void SetFollowItemsInShop(bool) override {}
    bool InMazeLevel() const override { return false; }
    bool InTutorialLevel() const override { return false; }
    Inventory* GetInventory() const override { return nullptr; }
    std::vector<std::string> HeroTempItemIds() const override { return {"HORSESHOE", "FIRE_ROD"}; }
    bool HeroHasCharm() const override { return true; }
    bool PriceCurseOn() const override { return false; }
    float ShopPriceValue() const override { return 1.5f; }
    void PlaySound(std::string_view, float) override {}
    void RefreshGemCounters(bool) override {}
    void RecordGemsSpent(int) override {}
    void UnlockFeat(std::string_view) override {}
    void IncreaseFeat(std::string_view, int) override {}
    void SaveNow() override {}
    void PlayerSawFood(std::string_view) override {}
    void UseBuff(const UpgradeItem&) override {}
    void HealHero(int) override {}
    void AddTempItem(const UpgradeItem&) override {}
    void GiveItemFromUI(const UpgradeItem&, int, bool) override {}
    void ShopkeeperHappy() override {}
    void StartDialogue(std::string_view, bool, std::function<void()>) override {}
};

std::vector<UpgradeItem> RatedCatalogue(size_t count)
{
    const ItemTable table = ItemTable::LoadShipped();
    std::vector<UpgradeItem> items;
    while (items.size() < count) {
        for (const UpgradeItem& item : table.items) {
            if (items.size() == count) break;
            if (ItemCost::Shipped().HasRating(item.m_ID)) items.push_back(item);
        }
    }
    return items;
}

// A headless world with the quiet shop world installed (and removed again) and one run vendor in it.
struct VendorScene {
    bool quietLog = (engine::Log::SetStderrLevel(engine::LogLevel::ERROR), true);   // before the world logs
    engine::test::HeadlessWorld env;
    QuietShopWorld quiet;
    InGameShop* shop = nullptr;

    VendorScene()
    {
        IShopWorld::Install(&quiet);
        shop = &env.GetWorld().CreateObject("vendor").AddComponent<InGameShop>();
        shop->SetType(InGameShop::SHOP_TYPE::DIDAROD);
    }
    ~VendorScene() { IShopWorld::Install(nullptr); }
    VendorScene(const VendorScene&) = delete;
    VendorScene& operator=(const VendorScene&) = delete;
};

void BM_RunOfferAndPricesFromFortyItems(benchmark::State& state)
{
    VendorScene scene;
    InGameShop& shop = *scene.shop;
    shop.m_ItemCatalogue = RatedCatalogue(40);
    engine::Random::InitState(5);
    for (auto _ : state) {
        shop.m_ShopHasBeenOpen = false;
        ShopUI_new::Get().BuildOrRestoreOffer(shop);
        benchmark::DoNotOptimize(shop.m_SavedItemsInShop.data());
    }
    ShopUI_new::Get().Reset();
}
BENCHMARK(BM_RunOfferAndPricesFromFortyItems)->Unit(benchmark::kMicrosecond);

void BM_ShopScreenFrameWithSixRisingTiles(benchmark::State& state)
{
    VendorScene scene;
    InGameShop& shop = *scene.shop;
    shop.m_ShopHasBeenOpen = true;
    ShopUI_new& screen = ShopUI_new::Get();
    screen.SetInGameShopList(shop, RatedCatalogue(6));
    screen.OpenShop(shop);
    ShopScreenView* view = ShopScreenView::Ensure();
    for (auto _ : state) {
        for (int i = 0; i < screen.TileCount(); ++i) screen.TileItem(i).m_Price += 5;
        if (view) view->Sync();
        scene.env.RunFrame(1.0 / 60.0);
    }
    screen.Reset();
}
BENCHMARK(BM_ShopScreenFrameWithSixRisingTiles)->Unit(benchmark::kMicrosecond);

// The chef's choice: a menu from thirty (the shipped ones repeated, each its own name) and its dishes
// from the shipped food pool; the repetition set cleared every round so the choice never runs dry.
void BM_FoodMenuAndDishesFromThirtyMenus(benchmark::State& state)
{
    VendorScene scene;
    const ZedivedazaziMenus& shipped = ZedivedazaziMenus::Shipped();
    std::vector<ZedivedazaziMenu> menus;
    for (size_t i = 0; !shipped.normal.empty() && menus.size() < 30; ++i) {
        ZedivedazaziMenu menu = shipped.normal[i % shipped.normal.size()];
        menu.name += "#" + std::to_string(i);
        menus.push_back(std::move(menu));
    }
    std::vector<UpgradeItem> pool;
    for (const UpgradeItem& item : ItemTable::LoadShipped().items)
        if (item.m_Type == UpgradeItem::TYPE::FOOD) pool.push_back(item);
    FoodShop::Context context;
    context.theme = ThemeId::MUSHROOM;
    context.holdsSpecialFood = [](const UpgradeItem&) { return false; };
    context.chance = [](int, ThemeId) { return 50.0f; };
    engine::Random::InitState(9);
    for (auto _ : state) {
        ZedivedazaziMenu::ResetZedivedazaziMenusPickedInTheme();
        benchmark::DoNotOptimize(FoodShop::GetRandomCatalogue(menus, pool, true, context));
    }
}
BENCHMARK(BM_FoodMenuAndDishesFromThirtyMenus)->Unit(benchmark::kMicrosecond);

// The merchant chest's pool for a hero with every buff and ten relics unlocked.
void BM_DidarodChestPool(benchmark::State& state)
{
    VendorScene scene;
    DidarodChest::PoolContext context;
    context.table = ItemTable::LoadShipped().items;
    context.ownsPermanently = [](const UpgradeItem& item) { return item.m_Type == UpgradeItem::TYPE::BUFF; };
    for (const UpgradeItem& item : context.table)
        if (item.m_Type == UpgradeItem::TYPE::RELIC && context.permanentRelics.size() < 10) context.permanentRelics.push_back(item);
    context.relicsUnlocked = static_cast<int>(context.permanentRelics.size());
    context.tempItems = {"HORSESHOE", "FIRE_ROD"};
    context.healthChance = context.magicChance = 30.0f;
    context.grimeyForRelic = [] { return engine::Random::Range(0, 3) == 0; };
    UpgradeItem grimey;
    grimey.m_ID = "GRIMEY";
    engine::Random::InitState(4);
    for (auto _ : state) benchmark::DoNotOptimize(DidarodChest::CreateItemList(context, false, grimey));
}
BENCHMARK(BM_DidarodChestPool)->Unit(benchmark::kMicrosecond);

} // namespace
