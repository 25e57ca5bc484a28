// One rendered frame of the in-game canvas without GL: the heads-up display with a gem counter that
// changes every frame, and the end-of-run panel counting gems into the bank.
#include <benchmark/benchmark.h>

#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"

#include <string>
#include <vector>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "items/UpgradeItem.hpp"
#include "ui/widgets/CustomMenuScrollRect.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "player/hero/Player.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "foundation/text/Localize.hpp"
#include "save/LanguageMenu.hpp"
#include "ui/pause/GearMenu.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "ui/screens/CompendiumUI.hpp"
#include "ui/screens/ProgressRecordsLink.hpp"

namespace {

// A fresh save and the player's inventory on the shipped item table, as a stage start has them.
Inventory& FreshSaveAndShippedInventory(engine::World& world)
{
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    engine::SceneObject& inventoryObject = world.CreateObject("Inventory Player 1");
    inventoryObject.SetActive(false);
    Inventory& inventory = inventoryObject.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    inventoryObject.SetActive(true);
    return inventory;
}

void BM_CanvasFrame(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    UICanvas& canvas = UICanvas::Build(env.GetWorld().CreateObject("Canvas game"));
    StageController::GoldInRun = 1000000;
    EndOfRunPanel& panel = *canvas.m_EndOfRunPanel;
    panel.ShowPanel();
    for (auto _ : state) {
        ++StageController::GoldInRun;
        canvas.UpdateGoldCounter(false);
        if (panel.m_GemsToAdd < 10000) {
            panel.m_GemsToAdd = 1000000;
            panel.TriggerInitialGoldTransfer();
        }
        env.RunFrame(1.0 / 60.0);
        benchmark::DoNotOptimize(panel.m_InitialGold);
    }
    StageController::GoldInRun = 0;
    StageController::totalGold = 0;
    SaveManager::ResetForTests();
}
BENCHMARK(BM_CanvasFrame);

// One frame of a 40-slot item strip being dragged back and forth, an item description box typing a
// 300-character text, and six list windows of 30 rows following their menus' selections (each
// stepped as its frame step would).
void BM_StripAndScrollViewsFrame(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    std::vector<UpgradeItem> items(40);
    std::vector<const UpgradeItem*> list;
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].m_ID = "BENCH_ITEM_" + std::to_string(i);
        list.push_back(&items[i]);
    }
    engine::SceneObject& stripObject = world.CreateObject("strip");
    auto& strip = stripObject.AddComponent<ItemScrollList>();
    strip.SetEnabled(false);   // stepped here with a scripted finger
    strip.m_ItemContainer = &stripObject.CreateChild("container");
    strip.SetParameters(5, 300.0f, 60.0f);
    strip.SetItemList(list, false);
    strip.SetFocus(true);
    strip.m_TouchScrollArea = {-1000.0f, -1000.0f, 2000.0f, 2000.0f};
    ItemScrollList::FrameInput touch;
    touch.mobile = true;
    touch.keys = false;
    touch.screenPixels = {0.0f, 0.0f};
    strip.StepFrame(touch);
    touch.pointerDown = true;
    strip.StepFrame(touch);
    touch.pointerDown = false;

    std::vector<CustomMenuScrollRect*> windows;
    std::vector<OptionsMenu*> menus;
    for (int w = 0; w < 6; ++w) {
        engine::SceneObject& root = world.CreateObject("window");
        auto& window = root.AddComponent<CustomMenuScrollRect>();
        window.SetEnabled(false);
        engine::SceneObject& content = root.CreateChild("content");
        auto& menu = world.CreateObject("menu").AddComponent<OptionsMenu>();
        for (int r = 0; r < 30; ++r) {
            engine::RectOf(content.CreateChild("row")).SetSizeDelta({100.0f, 20.0f});
            menu.options.push_back({"row"});
        }
        window.m_Content = &content;
        window.m_OptionsMenu = &menu;
        window.m_Scrollbar = &root.CreateChild("bar").AddComponent<engine::Scrollbar>();
        window.m_VisibleItemsPerPage = 6;
        window.m_ItemVerticalDistance = 20.0f;
        window.GetItems();
        window.m_BottomIndex = 5;
        windows.push_back(&window);
        menus.push_back(&menu);
    }
    engine::SceneObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    ItemDescriptionBox& box = ItemDescriptionBox::Build(canvas);
    const std::string text(300, 'a');
    env.RunFrame(1.0 / 60.0);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The box types its text out again every 300 frames.
        if (frame % 300 == 1) box.DisplayTextScroll(text, true);
        env.RunFrame(1.0 / 60.0);
        touch.pointerPixels = {static_cast<float>((frame % 240) < 120 ? -(frame % 120) * 10 : -(120 - frame % 120) * 10), 0.0f};
        strip.StepFrame(touch);
        for (size_t w = 0; w < windows.size(); ++w) {
            windows[w]->SetIndex((frame + static_cast<int>(w)) % 30, false, true);
            windows[w]->StepFrame(1.0f / 60.0f, 0.0f);
        }
        benchmark::DoNotOptimize(strip.AxisPosition());
    }
}
BENCHMARK(BM_StripAndScrollViewsFrame);

// One fixed step of 40 info bubbles around the hero (one of them current) with a corner notice
// fading under him: budget: bench/budgets.json.
void BM_InfoBubblesAndNoticeStep(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    heroObject.SetActive(false);   // a record of the hero: his place and facing are all the bubbles read
    stage.m_Player = &heroObject.AddComponent<Player>();
    std::vector<InfoBubble*> bubbles;
    for (int i = 0; i < 40; ++i) {
        engine::SceneObject& o = world.CreateObject("Bubble " + std::to_string(i));
        o.SetLocalPosition(engine::Vec2{static_cast<float>(i - 20) * 12.0f, 0.0f});
        InfoBubble& b = InfoBubble::Build(o);
        b.m_ShowOnlyWhenGrounded = false;
        b.m_Priority = i % 3;
        bubbles.push_back(&b);
    }
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    camera.WIDTH = 240.0f;
    camera.HEIGHT = 135.0f;
    camera.GetObject().SetLocalPosition(engine::Vec2{140.0f, -105.0f});   // the hero stands under the notice
    NotificationSystem& notices = NotificationSystem::Build(world.CreateObject("Canvas"));
    PanelClips::LoadFromText(R"({"clips": {"notification_anim": [{"time": 1000.0, "event": "OnAnimationEnd"}]}})");
    notices.SendNotification("bench notice", {}, nullptr, NotificationSystem::SIZE::STANDARD);
    env.RunFrame(1.0 / 60.0);
    for (auto _ : state) {
        for (InfoBubble* b : bubbles) b->Step();
        notices.UpdateOpacity(false);
        benchmark::DoNotOptimize(InfoBubble::CurrentInfoBubble());
    }
    stage.m_Player = nullptr;
    NotificationSystem::Notifications().clear();
    InfoBubble::SetCurrentInfoBubble(nullptr);
    PanelClips::Reload();
}
BENCHMARK(BM_InfoBubblesAndNoticeStep);

// The gear page's build with 30 buffs and 3 follow items: budget: bench/budgets.json.
void BM_GearMenuPopulate(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    Inventory& inventory = FreshSaveAndShippedInventory(world);
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    heroObject.SetActive(false);
    stage.m_Player = &heroObject.AddComponent<Player>();
    HeroItemBuffs& buffs = heroObject.AddComponent<HeroItemBuffs>();
    for (const UpgradeItem& item : inventory.Catalogue()) {
        if (item.m_Type == UpgradeItem::TYPE::BUFF && buffs.m_TempItems.size() < 30) buffs.m_TempItems.push_back(item.m_ID);
    }
    GearMenu& gear = *canvas.GearPage();
    const std::vector<const UpgradeItem*> follow = {inventory.GetItemByID("KEY_METAL"), inventory.GetItemByID("KEY_RELIC"),
                                                    inventory.GetItemByID("EGG_NORMAL")};
    for (auto _ : state) {
        gear.Populate();
        gear.ShowFollowItems(follow);
        env.RunFrame(0.0);   // the last build's cells go
        benchmark::DoNotOptimize(gear.BuffCount());
    }
    stage.m_Player = nullptr;
    SaveManager::ResetForTests();
}
BENCHMARK(BM_GearMenuPopulate);

// A language switch in the open pause menu: every label of every screen is set again (the hidden
// ones too), the open options tab lays out in the new language, and the next frame draws it. The
// budget is 5 ms.
void BM_LanguageSwitchRelabel(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    FreshSaveAndShippedInventory(world);
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    PauseMenu& pause = *canvas.m_PauseMenuMenu;
    pause.GetObject().SetActive(true);
    pause.OpenOptions();
    env.RunFrame(1.0 / 60.0);
    const char* const codes[] = {"ja", "ar", "de", "en"};
    size_t next = 0;
    const long long before = Localize::RelabelCount();
    for (auto _ : state) {
        canvas.m_LanguageMenu->SetLanguage(codes[next++ % std::size(codes)]);
        env.RunFrame(1.0 / 60.0);
    }
    state.counters["labels per switch"] =
        static_cast<double>(Localize::RelabelCount() - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    canvas.m_LanguageMenu->SetLanguage("en");
    SaveManager::ResetForTests();
}
BENCHMARK(BM_LanguageSwitchRelabel)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// 400 compendium records, every one seen or unlocked.
class BenchCompendiumRecords : public IProgressRecords {
public:
    BenchCompendiumRecords()
    {
        for (int i = 0; i < 100; ++i) {
            mementos.push_back({i, "MEMENTO_" + std::to_string(i), ""});
            enemies.push_back({"ENEMY_" + std::to_string(i), ""});
            signs.push_back({"SIGN_" + std::to_string(i), CompendiumRecords::SignCategory::GOOD, ""});
            UpgradeItem food;
            food.m_ID = "FOOD_" + std::to_string(i);
            food.m_Type = UpgradeItem::TYPE::FOOD;
            foods.push_back(food);
        }
    }
    std::vector<FeatRecords::FEAT> Feats() override { return {}; }
    bool IsFeatLocked(int) override { return true; }
    std::vector<CompendiumRecords::MementoRecord> MementoData() override { return mementos; }
    bool IsMementoUnlocked(int) override { return true; }
    std::vector<CompendiumRecords::EnemyRecord> EnemyData() override { return enemies; }
    std::vector<CompendiumRecords::SignRecord> SignData() override { return signs; }
    std::vector<UpgradeItem> GetAllFoodList() override { return foods; }

    std::vector<CompendiumRecords::MementoRecord> mementos;
    std::vector<CompendiumRecords::EnemyRecord> enemies;
    std::vector<CompendiumRecords::SignRecord> signs;
    std::vector<UpgradeItem> foods;
};

// A catalogue of 300 items (buffs, relics, armours and moves), every one owned.
struct BenchCompendium {
    engine::test::HeadlessWorld env;
    BenchCompendiumRecords records;
    CompendiumUI* ui = nullptr;

    // drawn: under a canvas, whose draw list then walks every row each frame.
    explicit BenchCompendium(bool drawn)
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        for (const auto key : {CompendiumRecords::kSeenEnemiesKey, CompendiumRecords::kSeenSignsKey, CompendiumRecords::kSeenFoodsKey}) {
            for (int i = 0; i < 100; ++i) SaveManager::SetBitValue(key, i, true);
        }
        ProgressRecordsLink::Install(&records);
        engine::SceneObject& o = env.GetWorld().CreateObject("Inventory Player 1");
        o.SetActive(false);
        Inventory& inventory = o.AddComponent<Inventory>();
        ItemTable table;
        const UpgradeItem::TYPE types[] = {UpgradeItem::TYPE::BUFF, UpgradeItem::TYPE::RELIC, UpgradeItem::TYPE::ARMOUR,
                                           UpgradeItem::TYPE::MOVE};
        for (int i = 0; i < 300; ++i) {
            UpgradeItem item;
            item.m_ID = "BENCH_ITEM_" + std::to_string(i);
            item.m_Type = types[i % 4];
            item.m_ThemeSpecific = true;
            table.items.push_back(item);
        }
        inventory.SetCatalogue(std::move(table));
        o.SetActive(true);
        for (const UpgradeItem& item : inventory.Catalogue()) inventory.AddPermItem(item, false, false);
        engine::SceneObject& canvas = env.GetWorld().CreateObject("Canvas");
        if (drawn) canvas.AddComponent<engine::Canvas>();
        ui = &CompendiumUI::Build(canvas);
    }
    ~BenchCompendium()
    {
        ProgressRecordsLink::Install(nullptr);
        SaveManager::ResetForTests();
    }
};

// The compendium's opening frame: the wipe, the counts over 300 items and 400 records, and its first
// rows (four buffs and one of every other category). Budget: bench/budgets.json.
void BM_CompendiumOpeningFrame(benchmark::State& state)
{
    BenchCompendium bench(true);
    for (auto _ : state) {
        bench.ui->GetObject().SetActive(true);
        bench.env.RunFrame(1.0 / 60.0);
        benchmark::DoNotOptimize(bench.ui->totalCount);
        state.PauseTiming();
        bench.ui->GetObject().SetActive(false);
        bench.env.RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompendiumOpeningFrame)->Unit(benchmark::kMillisecond);

// One later frame of the compendium, which adds one row (budget: bench/budgets.json): the row's own cost without a
// canvas, and the whole frame with the canvas drawing the list (the rows outside its window are
// passed over, but still walked, so this grows a little with the list).
void CompendiumLaterRowFrame(benchmark::State& state, bool drawn)
{
    BenchCompendium bench(drawn);
    bench.ui->GetObject().SetActive(true);
    bench.env.RunFrame(1.0 / 60.0);
    for (auto _ : state) {
        if (!bench.ui->IsPopulating()) {
            state.PauseTiming();
            bench.ui->GetObject().SetActive(false);
            bench.env.RunFrame(1.0 / 60.0);
            bench.ui->GetObject().SetActive(true);
            bench.env.RunFrame(1.0 / 60.0);
            state.ResumeTiming();
        }
        bench.env.RunFrame(1.0 / 60.0);
        benchmark::DoNotOptimize(bench.ui->IsPopulating());
    }
}
void BM_CompendiumLaterRowFrame(benchmark::State& state) { CompendiumLaterRowFrame(state, false); }
void BM_CompendiumLaterRowFrameDrawn(benchmark::State& state) { CompendiumLaterRowFrame(state, true); }
BENCHMARK(BM_CompendiumLaterRowFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompendiumLaterRowFrame)->Unit(benchmark::kMicrosecond);
} // namespace
