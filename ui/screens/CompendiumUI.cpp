/*
 * Lists what the player has unlocked or seen, one tab per category, with items from the inventory
 * and records such as enemies and foods. Enabling the screen runs Open, which wipes old rows,
 * counts owned against total, writes the progress texts and builds rows, a first few at once and
 * the rest step by step in a routine. CountItems fills the item lists that the item builder walks,
 * and m_NextIndex keeps each category's place between steps. Disabling stops the routine and wipes
 * again. A language change while the screen is up repeats the opening and then restores the tab
 * that was showing.
 */
#include "ui/screens/CompendiumUI.hpp"

#include "foundation/text/Localize.hpp"
#include <algorithm>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/util/Extensions.hpp"
#include "items/Inventory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "ui/screens/ProgressRecordsLink.hpp"
#include "ui/screens/ScreenWidgets.hpp"
#include "ui/widgets/AchievementBoxItem.hpp"
#include "ui/widgets/CustomMenuScrollRect.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/QuestUI.hpp"

namespace {
constexpr std::string_view kItemsPrefix = "Items/";
constexpr std::string_view kNameSuffix = "_NAME";
constexpr std::string_view kDescriptionSuffix = "_DESCRIPTION";
constexpr std::string_view kAchievementText = "achievement description";
constexpr std::string_view kPlaceholderSprite = "compendium record placeholder";
constexpr std::string_view kBorderSprite = "achievement border unlocked";

// Layout of the built screen.
constexpr engine::Vec2 kScreenSize{360.0f, 260.0f};
// Five rows in the list's window, which ends above the pause menu's prompts; its scrollbar stays on
// the pause panel.
constexpr engine::Vec2 kListSize{284.0f, 160.0f};
constexpr float kListY = 6.0f;
// One header row above the list, on the pause panel (its top edge is 100 above the centre): the
// category's progress line on the left, the overall count and percentage on the right.
constexpr float kHeaderY = 90.0f;
// Relative to the tab, which itself sits at kListY: 90 - 6 gives 84 here, and 6 + 84 puts the line
// level with the count and percentage, which hang on the root at 90.
constexpr engine::Vec2 kProgressPosition{-40.0f, kHeaderY - kListY};
constexpr engine::Vec2 kProgressSize{200.0f, 14.0f};
constexpr engine::Vec2 kCountPosition{86.0f, kHeaderY};
constexpr engine::Vec2 kPercentPosition{125.0f, kHeaderY};
constexpr engine::Vec2 kRowSize{280.0f, 30.0f};
// Distance from one row's centre to the next; with rows 30 high it leaves a gap of 2.
constexpr float kRowGap = 32.0f;
// Five rows at a distance of 32 fill the list's height of 160 exactly, so this number, kRowGap and
// kListSize.y have to change together.
constexpr int kVisibleRows = 5;
// Build picks these by category number, so their order must follow the item categories in
// Category, and there must be at least kItemCategories of them.
constexpr std::array<engine::Color, 4> kItemColours = {engine::Color{0.345f, 0.635f, 1.0f, 1.0f}, engine::Color{0.984f, 0.29f, 0.016f, 1.0f},
                                                       engine::Color{0.424f, 0.722f, 0.337f, 1.0f}, engine::Color{0.859f, 0.812f, 0.2f, 1.0f}};

std::string Tr(std::string_view term) { return SaveContext::Translate(term); }

engine::SpritePtr SpriteOrPlaceholder(const std::string& address)
{
    // A record without art still shows something in its place.
    return engine::SpriteLibrary::Get(address.empty() ? kPlaceholderSprite : std::string_view(address));
}

// Builds the hidden template of each item category, and also the real rows while no
// m_ItemRowPrefab is set. The frame spans -137 to -109 across the row and the texts start at -102,
// so they stay clear of the icon.
AchievementBoxItem& PlainItemRow(engine::SceneObject& parent)
{
    engine::SceneObject& row = ScreenWidgets::AddBox(parent, "compendium item", {}, kRowSize);
    auto& item = row.AddComponent<AchievementBoxItem>();
    engine::SceneObject& border = ScreenWidgets::AddBox(row, "border", {-kRowSize.x / 2.0f + 17.0f, 0.0f}, {28.0f, 28.0f});
    item.m_Border = &border.AddComponent<engine::UiImage>();
    item.m_Border->SetSprite(engine::SpriteLibrary::Get(kBorderSprite));   // the compendium keeps its rows' frame
    item.m_Icon = &ScreenWidgets::AddBox(border, "icon", {}, {24.0f, 24.0f}).AddComponent<engine::UiImage>();
    item.m_Title = &ScreenWidgets::AddText(row, "title", {18.0f, 8.0f}, {kRowSize.x - 40.0f, 14.0f}, 9.0f);
    item.m_Description = &ScreenWidgets::AddText(row, "description", {18.0f, -8.0f}, {kRowSize.x - 40.0f, 14.0f}, 8.0f);
    return item;
}

// The record row used when no prefab is set for the category. StepRecordBuilder finds the sign's
// picture as the first child, so nothing may be added to the row before it. Mementos, enemies and
// foods get the same picture box, and no sprite is put in it.
QuestUI& PlainRecordRow(engine::SceneObject& parent)
{
    engine::SceneObject& row = ScreenWidgets::AddBox(parent, "compendium record", {}, kRowSize);
    // The sign's category picture is the row's first child.
    ScreenWidgets::AddBox(row, "category", {kRowSize.x / 2.0f - 12.0f, 0.0f}, {16.0f, 16.0f}).AddComponent<engine::UiImage>();
    auto& quest = row.AddComponent<QuestUI>();
    quest.m_icon = &ScreenWidgets::AddBox(row, "icon", {-kRowSize.x / 2.0f + 17.0f, 0.0f}, {24.0f, 24.0f}).AddComponent<engine::UiImage>();
    quest.m_name = &ScreenWidgets::AddText(row, "name", {18.0f, 8.0f}, {kRowSize.x - 40.0f, 14.0f}, 9.0f);
    quest.m_description = &ScreenWidgets::AddText(row, "description", {18.0f, -8.0f}, {kRowSize.x - 40.0f, 14.0f}, 8.0f);
    return quest;
}
} // namespace

// Share of owned in total as a whole number from 0 to 100. The early return keeps both divisions
// away from zero. For 2 of 3 the inner quotient is 1.5 and 100 / 1.5 is 66.67, which rounds to 67.
// The clamp matters because CountItems can find more owned items than its total counts: 12 of 10
// gives 120 and is shown as 100.
int CompendiumUI::Percentage(int owned, int total)
{
    if (total <= 0 || owned <= 0) return 0;
    const float share = 100.0f / (static_cast<float>(total) / static_cast<float>(owned));
    return std::clamp(Extensions::RoundToNearestInt(share), 0, 100);
}

// With 3 owned of 12 the line ends in "3/12 (25%)". The term is translated on each call, so
// calling it again after a language change gives the new wording.
std::string CompendiumUI::ProgressLine(std::string_view term, int owned, int total)
{
    return Tr(term) + " - " + std::to_string(owned) + "/" + std::to_string(total) + " (" + std::to_string(Percentage(owned, total)) + "%)";
}

CompendiumUI& CompendiumUI::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = ScreenWidgets::AddBox(parent, "Compendium", {}, kScreenSize);
    // Switched off before the component is added, because OnEnable fills the screen and the
    // widgets it needs are not built yet.
    root.SetActive(false);
    auto& ui = root.AddComponent<CompendiumUI>();
    // The handler keeps a handle instead of a reference, so a language change that arrives after
    // the component is gone finds null and does nothing.
    const engine::Handle<CompendiumUI> self(&ui);
    ui.m_LocalizeHandler = engine::ScopedEventHandler<>(engine::Localization::LanguageChanged(), [self] {
        if (CompendiumUI* c = self.Get()) c->Relabel();
    });
    ui.m_CountText = &ScreenWidgets::AddText(root, "count", kCountPosition, {60.0f, 14.0f}, 9.0f);
    ui.m_PercentText = &ScreenWidgets::AddText(root, "percent", kPercentPosition, {50.0f, 14.0f}, 9.0f);
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        CategoryWidgets& w = ui.m_Categories[static_cast<size_t>(c)];
        const std::string name(kCategoryTerms[static_cast<size_t>(c)]);
        engine::SceneObject& tab = ScreenWidgets::AddBox(root, name + " tab", {0.0f, kListY}, kListSize);
        w.progress = &ScreenWidgets::AddText(tab, "progress", kProgressPosition, kProgressSize, 9.0f);
        engine::SceneObject& menuObject = ScreenWidgets::AddBox(tab, "menu", {}, kListSize);
        // The window of the list: rows scrolled past or still below it do not show over the screen.
        menuObject.AddComponent<engine::RectMask>();
        auto& menu = menuObject.AddComponent<OptionsMenu>();
        menu.preventClose = true;
        w.menu = &menu;
        engine::SceneObject& holder = ScreenWidgets::AddBox(menuObject, "rows", {}, kListSize);
        w.parent = &holder;
        auto& scroll = menuObject.AddComponent<CustomMenuScrollRect>();
        scroll.m_OptionsMenu = &menu;
        scroll.m_Content = &holder;
        scroll.m_Mask = &menuObject;
        scroll.m_VisibleItemsPerPage = kVisibleRows;
        scroll.m_ItemVerticalDistance = kRowGap;
        w.scrollRect = &scroll;
        // Item holders start with a hidden template as their first child, and record holders start
        // empty. RowCount subtracts the template and Wipe skips the first child by the same test
        // on the category, so the three places must agree.
        if (c < kItemCategories) {
            w.colour = kItemColours[static_cast<size_t>(c)];
            PlainItemRow(holder).GetObject().SetActive(false);   // the template stays in the holder
        }
        engine::SceneObject& bar = ScreenWidgets::AddBox(tab, "scrollbar", {kListSize.x / 2.0f + 6.0f, 0.0f}, {4.0f, kListSize.y});
        bar.AddComponent<engine::UiImage>().SetColor({0.6f, 0.6f, 0.6f, 1.0f});
        // Pushed in category order, since HideShowScrollbars uses the position in this vector as
        // the category number.
        ui.m_Scrollbars.push_back(&bar);
        tab.SetActive(c == 0);
    }
    ui.signSpriteGood = engine::SpriteLibrary::Get("compendium sign good");
    ui.signSpriteNeutral = engine::SpriteLibrary::Get("compendium sign neutral");
    ui.signSpriteHard = engine::SpriteLibrary::Get("compendium sign hard");
    return ui;
}

// Any category that is not one of the three named ones ends up at moves, record categories
// included, so callers check against kItemCategories before they ask.
std::vector<const UpgradeItem*>& CompendiumUI::ItemList(Category category)
{
    switch (category) {
    case BUFFS: return buffs;
    case RELICS: return relics;
    case ARMORS: return armors;
    default: return moves;
    }
}

// Number of built rows, without the template of an item category. The builders call it after
// adding their row, so RowCount - 1 is the new row's place counted from zero. A missing holder
// counts as no rows.
int CompendiumUI::RowCount(Category category) const
{
    const engine::SceneObject* holder = m_Categories[static_cast<size_t>(category)].parent.Get();
    if (!holder) return 0;
    const int rows = holder->ChildCount();
    return category < kItemCategories ? std::max(0, rows - 1) : rows;
}

void CompendiumUI::OnEnable() { Open(); }

// The rows hold strings already translated, so a new language means building them all again. The
// open tab is noted first and handed to ShowCategory afterwards, which also sets the scrollbars
// and input locks again. If no tab is active the first category is shown.
void CompendiumUI::Relabel()
{
    if (!GetObject().ActiveInHierarchy()) return;   // a hidden screen fills itself when it opens
    int shown = 0;
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        const CategoryWidgets& w = m_Categories[static_cast<size_t>(c)];
        // The tab is reached as the parent of the progress label, here and in ShowCategory, so
        // that label must stay a direct child of its tab.
        const engine::SceneObject* tab = w.progress ? w.progress->GetObject().Parent() : nullptr;
        if (tab && tab->ActiveSelf()) shown = c;
    }
    Open();
    ShowCategory(shown);
}

// The selection is saved while the rows still exist. The routine has to stop before the wipe, or a
// later step could add record rows to holders that were just emptied.
void CompendiumUI::OnDisable()
{
    for (CategoryWidgets& w : m_Categories) {
        if (OptionsMenu* menu = w.menu.Get()) menu->SaveSelectionRect();
    }
    // The routine clears m_Populating when it runs to its end, so one that has finished is not
    // stopped again.
    if (m_Populating) StopRoutine(m_PopulateRoutine);
    m_Populating = false;
    WipeAll();
}

// The order matters. CountItems appends to the item lists and the builders append to the holders,
// so without the wipe a second opening would list everything twice. Both counting methods add to
// the same two totals, which therefore start from zero, and the overall texts can be written once
// both have run. The rows come last because the item rows are built from the lists that CountItems
// fills.
void CompendiumUI::Open()
{
    WipeAll();
    totalCount = 0;
    unlockedCount = 0;
    CountItems();
    CountRecords();
    if (engine::TextLabel* t = m_PercentText.Get())
        t->SetText(unlockedCount < 1 ? "(0%)" : "(" + std::to_string(Percentage(unlockedCount, totalCount)) + "%)");
    if (engine::TextLabel* t = m_CountText.Get()) t->SetText(std::to_string(unlockedCount) + "/" + std::to_string(totalCount));
    PopulateAll();
    // PopulateAll has already built the first rows within this call, so the windows are updated
    // with those in place. Rows built in later frames reach their window through AddRow.
    for (Category c : {BUFFS, RELICS, ARMORS, RELICS, MOVES, MEMENTOS, ENEMIES, SIGNS, FOODS}) {
        if (CustomMenuScrollRect* s = m_Categories[static_cast<size_t>(c)].scrollRect.Get()) s->UpdateScrollContent();
    }
}

// Fills the item lists and writes each item category's progress line. Owned relics, buffs and
// moves come from PermItems, while the totals come from the catalogue. The lists keep pointers,
// not copies, so the items must stay where they are until Wipe clears the lists. Without an
// inventory the lists stay empty and the lines read 0/0 (0%).
void CompendiumUI::CountItems()
{
    std::array<int, kItemCategories> totals{};
    if (const Inventory* inv = Inventory::Player1Inventory) {
        // An owned relic or buff is listed even if it is not marked as counting for completion,
        // while the catalogue total below leaves such items out. Owned can therefore exceed total.
        for (const UpgradeItem* item : inv->PermItems()) {
            if (!item) continue;
            if (item->m_Type == UpgradeItem::TYPE::RELIC) relics.push_back(item);
            else if (item->m_Type == UpgradeItem::TYPE::BUFF) buffs.push_back(item);
            else if (item->m_Type == UpgradeItem::TYPE::MOVE) moves.push_back(item);
        }
        for (const UpgradeItem& item : inv->Catalogue()) {
            const bool counts = item.m_UnlockableForCompletionPurposes;
            switch (item.m_Type) {
            case UpgradeItem::TYPE::RELIC: totals[RELICS] += counts ? 1 : 0; break;
            case UpgradeItem::TYPE::BUFF: totals[BUFFS] += counts ? 1 : 0; break;
            case UpgradeItem::TYPE::MOVE: totals[MOVES] += 1; break;   // every move counts
            // Armour is looked up from the catalogue side: one that does not count for completion
            // is neither added to the total nor listed, even when owned. That keeps owned armour
            // within its total.
            case UpgradeItem::TYPE::ARMOUR:
                if (counts) {
                    totals[ARMORS] += 1;
                    if (inv->DoesPlayerHavePermItem(item)) armors.push_back(&item);
                }
                break;
            default: break;
            }
        }
    }
    std::reverse(armors.begin(), armors.end());   // last catalogue armour first
    for (int c = 0; c < kItemCategories; ++c) {
        // The list sizes are the owned counts, so this loop has to run after the lists are
        // complete.
        const int owned = static_cast<int>(ItemList(static_cast<Category>(c)).size());
        if (engine::TextLabel* t = m_Categories[static_cast<size_t>(c)].progress.Get())
            Localize::Compose(*t, [term = kCategoryTerms[static_cast<size_t>(c)], owned, total = totals[static_cast<size_t>(c)]] {
                return ProgressLine(term, owned, total);
            });
        totalCount += totals[static_cast<size_t>(c)];
        unlockedCount += owned;
    }
}

// Does for the records what CountItems does for items, and adds to the same overall totals without
// resetting them.
void CompendiumUI::CountRecords()
{
    IProgressRecords& records = ProgressRecordsLink::Current();
    const auto mementos = records.MementoData();
    int mementosOwned = 0;
    for (const auto& m : mementos) mementosOwned += records.IsMementoUnlocked(m.id) ? 1 : 0;
    // The pairs are owned and total, in the order mementos, enemies, signs, foods. The loop below
    // matches them to categories as MEMENTOS + r, so this order must follow the order in Category.
    const std::array<std::pair<int, int>, 4> counts = {
        std::pair{mementosOwned, static_cast<int>(mementos.size())},
        std::pair{ProgressRecordsLink::TotalSeenEnemies(), static_cast<int>(records.EnemyData().size())},
        std::pair{ProgressRecordsLink::TotalSeenSigns(), static_cast<int>(records.SignData().size())},
        std::pair{ProgressRecordsLink::TotalSeenFoods(), static_cast<int>(records.GetAllFoodList().size())},
    };
    for (int r = 0; r < 4; ++r) {
        const auto c = static_cast<size_t>(MEMENTOS + r);
        const auto [owned, total] = counts[static_cast<size_t>(r)];
        // The builder captures its numbers by value, so it depends neither on this component nor
        // on the local array.
        if (engine::TextLabel* t = m_Categories[c].progress.Get())
            Localize::Compose(*t, [term = kCategoryTerms[c], owned = owned, total = total] { return ProgressLine(term, owned, total); });
        totalCount += total;
        unlockedCount += owned;
    }
}

// Builds a few rows at once, so that the tabs are not empty on the first frame, and leaves the
// rest to a routine that goes on from the same m_NextIndex. With three relics, one is built here
// and two by the routine, one per frame; its next relic step returns false and it moves on to the
// following category. A category with nothing left still costs one frame.
void CompendiumUI::PopulateAll()
{
    m_NextIndex.fill(0);
    m_Populating = true;
    for (int i = 0; i < kFirstBuffSteps; ++i) StepBuilder(BUFFS);
    for (int c = RELICS; c < CATEGORY_COUNT; ++c) StepBuilder(static_cast<Category>(c));
    // The handle is passed as a parameter because a coroutine copies its parameters into its own
    // frame. A capture would live in the lambda object, which is gone by the time the routine
    // resumes.
    m_PopulateRoutine = StartRoutine([](engine::Handle<CompendiumUI> self) -> engine::Routine {
        for (int c = 0; c < CATEGORY_COUNT; ++c) {
            while (true) {
                co_await engine::NextFrame{};
                // Fetched again after every wait, since the component may have been destroyed in
                // the meantime.
                CompendiumUI* ui = self.Get();
                if (!ui) co_return;
                if (!ui->StepBuilder(static_cast<Category>(c))) break;
            }
        }
        if (CompendiumUI* ui = self.Get()) ui->m_Populating = false;
    }(engine::Handle<CompendiumUI>(this)));
}

// Builds at most one row. True means a row was built and there may be more; false means the
// category has nothing left, which is what lets the routine move on.
bool CompendiumUI::StepBuilder(Category category)
{
    return category < kItemCategories ? StepItemBuilder(category) : StepRecordBuilder(category);
}

// Registers a built row with the category's menu and its scroll window. Wipe undoes both along
// with the row itself, so anything else registered here needs its counterpart there. Without a
// menu the row is registered in neither.
void CompendiumUI::AddRow(Category category, engine::SceneObject& row)
{
    CategoryWidgets& w = m_Categories[static_cast<size_t>(category)];
    OptionsMenu* menu = w.menu.Get();
    if (!menu) return;
    OptionsMenu::OptionsMenuOption option(row.Name());
    option.pc = option.touch = option.controller = true;
    option.rect = &row;
    menu->options.push_back(std::move(option));
    // The first row becomes the selection as soon as it exists. Later rows leave the selection
    // alone, so it does not jump while the list is still growing.
    if (menu->options.size() == 1) menu->SetSelectionIndex(0, true, true);
    // The window learns of the new row alone; reading every row again each frame costs a list's length.
    if (CustomMenuScrollRect* s = w.scrollRect.Get()) s->m_Items.emplace_back(&row);
}

// Takes the next owned item from the list and turns it into a row at the bottom of the category.
// The index moves on before the row is built, so each call handles a new item.
bool CompendiumUI::StepItemBuilder(Category category)
{
    const auto c = static_cast<size_t>(category);
    std::vector<const UpgradeItem*>& list = ItemList(category);
    engine::SceneObject* holder = m_Categories[c].parent.Get();
    if (!holder || m_NextIndex[c] >= list.size()) return false;
    const UpgradeItem& item = *list[m_NextIndex[c]++];
    AchievementBoxItem& row = m_ItemRowPrefab ? m_ItemRowPrefab(*holder) : PlainItemRow(*holder);
    row.GetObject().SetActive(true);
    // An item whose id is X takes its texts from the terms Items/X_NAME and Items/X_DESCRIPTION.
    const std::string prefix = std::string(kItemsPrefix) + item.m_ID;
    row.SetContent(Tr(prefix + std::string(kNameSuffix)), Tr(prefix + std::string(kDescriptionSuffix)), std::string(kAchievementText),
                   0, std::string(AchievementBoxItem::kBestValueKey), SpriteOrPlaceholder(item.m_ItemSprite), item.m_MoveType, true,
                   false, 0, false);
    row.SetColor(m_Categories[c].colour, engine::Color::White());
    const float top = kListSize.y / 2.0f - kRowSize.y / 2.0f;
    // The new row is already a child of the holder and so is counted. The first row sits at 80 -
    // 15 = 65, the third at 65 - 64 = 1, and the fifth at -63, the last that fits the window
    // whole.
    engine::RectOf(row.GetObject()).SetAnchoredPosition({0.0f, top - kRowGap * static_cast<float>(RowCount(category) - 1)});
    AddRow(category, row.GetObject());
    return true;
}

// Makes the row and places it below the earlier ones, but leaves content and registration to the
// caller. The holder is used without a test because StepRecordBuilder has already checked it. The
// prefabs are indexed from MEMENTOS, so an item category must not be passed.
QuestUI& CompendiumUI::MakeRecordRow(Category category)
{
    engine::SceneObject& holder = *m_Categories[static_cast<size_t>(category)].parent;
    const RecordRowPrefab& prefab = m_RecordPrefabs[static_cast<size_t>(category - MEMENTOS)];
    QuestUI& row = prefab ? prefab(holder) : PlainRecordRow(holder);
    const float top = kListSize.y / 2.0f - kRowSize.y / 2.0f;
    engine::RectOf(row.GetObject()).SetAnchoredPosition({0.0f, top - kRowGap * static_cast<float>(RowCount(category) - 1)});
    return row;
}

bool CompendiumUI::StepRecordBuilder(Category category)
{
    const auto c = static_cast<size_t>(category);
    if (!m_Categories[c].parent) return false;
    IProgressRecords& records = ProgressRecordsLink::Current();
    // A reference, so the place reached is kept for the next call. It counts all entries of the
    // data, unseen ones too. If entries 1 and 4 of five are seen, the first call skips 0, builds 1
    // and leaves 2; the second skips 2 and 3, builds 4 and leaves 5; the third returns false.
    size_t& i = m_NextIndex[c];
    switch (category) {
    case MEMENTOS: {
        const auto list = records.MementoData();
        while (i < list.size() && !records.IsMementoUnlocked(list[i].id)) ++i;
        if (i >= list.size()) return false;
        const auto& m = list[i++];
        QuestUI& row = MakeRecordRow(category);
        row.SetContent(Tr("UI_MEMENTO_" + m.idName + "_NAME"), Tr("UI_MEMENTO_" + m.idName + "_DESCRIPTION"), SpriteOrPlaceholder(m.icon));
        AddRow(category, row.GetObject());
        return true;
    }
    // The seen bit is looked up by the entry's position in the data, as it is for signs and foods.
    // Reordering the data or inserting an entry would make existing saves show other entries as
    // seen. Mementos are asked for by id instead.
    case ENEMIES: {
        const auto list = records.EnemyData();
        while (i < list.size() && !SaveManager::GetBitValue(CompendiumRecords::kSeenEnemiesKey, static_cast<int>(i))) ++i;
        if (i >= list.size()) return false;
        const auto& e = list[i++];
        QuestUI& row = MakeRecordRow(category);
        row.SetContent(Tr("ENEMY_" + e.id), Tr("ENEMY_" + e.id + "_DESCRIPTION"), SpriteOrPlaceholder(e.sprite));
        AddRow(category, row.GetObject());
        return true;
    }
    case SIGNS: {
        const auto list = records.SignData();
        while (i < list.size() && !SaveManager::GetBitValue(CompendiumRecords::kSeenSignsKey, static_cast<int>(i))) ++i;
        if (i >= list.size()) return false;
        const auto& s = list[i++];
        QuestUI& row = MakeRecordRow(category);
        // A sign has no name of its own, so the title stays empty and the text comes from a term
        // made of its id and its category's name.
        row.SetContent("", Tr("SIGN_" + s.id + "_" + std::string(CompendiumRecords::SignCategoryName(s.category))), SpriteOrPlaceholder(s.sprite));
        // A row from a prefab may have no children, or a first child without an image; the picture
        // is then left out and the row is still added. Categories other than good and hard get the
        // neutral picture.
        if (!row.GetObject().Children().empty()) {
            if (auto* image = row.GetObject().Children().front()->GetComponent<engine::UiImage>()) {
                image->SetSprite(s.category == CompendiumRecords::SignCategory::GOOD   ? signSpriteGood
                                 : s.category == CompendiumRecords::SignCategory::HARD ? signSpriteHard
                                                                                     : signSpriteNeutral);
            }
        }
        AddRow(category, row.GetObject());
        return true;
    }
    case FOODS: {
        const auto list = records.GetAllFoodList();
        while (i < list.size() && !SaveManager::GetBitValue(CompendiumRecords::kSeenFoodsKey, static_cast<int>(i))) ++i;
        if (i >= list.size()) return false;
        const UpgradeItem& f = list[i++];
        // Stays empty for an entry of this list that is not of type FOOD. A special food has its
        // own description term, while the text of an ordinary one is put together by
        // ItemDescriptionBox.
        std::string description;
        if (f.m_Type == UpgradeItem::TYPE::FOOD) {
            description = f.m_IsSpecialFood
                              ? engine::Localization::FixRightToLeft(Tr(std::string(kItemsPrefix) + f.m_ID + std::string(kDescriptionSuffix)))
                              : ItemDescriptionBox::GetFoodDescription(f);
        }
        QuestUI& row = MakeRecordRow(category);
        row.SetContent(Tr(std::string(kItemsPrefix) + f.m_ID + std::string(kNameSuffix)), description, SpriteOrPlaceholder(f.m_ItemSprite));
        AddRow(category, row.GetObject());
        return true;
    }
    default: return false;
    }
}

void CompendiumUI::WipeAll()
{
    for (int c = 0; c < CATEGORY_COUNT; ++c) Wipe(static_cast<Category>(c));
}

// Empties one category: its rows, their menu options, their scroll entries and, for items, the
// list of pointers. The selection is saved first, while the selected row still exists.
void CompendiumUI::Wipe(Category category)
{
    CategoryWidgets& w = m_Categories[static_cast<size_t>(category)];
    engine::SceneObject* holder = w.parent.Get();
    OptionsMenu* menu = w.menu.Get();
    if (menu) menu->SaveSelectionRect();
    if (holder) {
        // The rows are collected first because detaching one changes the holder's children, which
        // must not happen while they are being walked.
        std::vector<engine::SceneObject*> doomed;
        bool first = true;
        for (const auto& child : holder->Children()) {
            if (category < kItemCategories && first) {
                first = false;   // the template stays
                continue;
            }
            doomed.push_back(child.get());
        }
        CustomMenuScrollRect* scroll = w.scrollRect.Get();
        for (engine::SceneObject* row : doomed) {
            // An item window loses just the entries of the rows being removed, while a record
            // window, whose holder has no template, is emptied in one go after the loop.
            if (scroll && category < kItemCategories) {
                engine::Handle<engine::SceneObject> h(row);
                scroll->m_Items.erase(std::remove(scroll->m_Items.begin(), scroll->m_Items.end(), h), scroll->m_Items.end());
            }
            if (auto* item = row->GetComponent<AchievementBoxItem>()) item->m_CompendiumMarkForDestroy = true;
            // Off at once, so the rows built next are placed as if these were gone.
            row->SetParent(nullptr, false);
            engine::Destroy(row);
        }
        if (scroll && category >= kItemCategories) scroll->m_Items.clear();
    }
    if (menu) menu->options.clear();
    if (category < kItemCategories) ItemList(category).clear();
}

// Shows the bar at the given index and hides the others. The second pass can hide a bar but not
// show one, so it does not bring back the bar of another category. It covers item categories
// alone; a record category keeps its bar however few rows it has.
void CompendiumUI::HideShowScrollbars(int index)
{
    for (size_t i = 0; i < m_Scrollbars.size(); ++i) {
        if (engine::SceneObject* bar = m_Scrollbars[i].Get()) bar->SetActive(static_cast<int>(i) == index);
    }
    for (int c = 0; c < kItemCategories && c < static_cast<int>(m_Scrollbars.size()); ++c) {
        const CategoryWidgets& w = m_Categories[static_cast<size_t>(c)];
        const CustomMenuScrollRect* scroll = w.scrollRect.Get();
        const engine::SceneObject* holder = w.parent.Get();
        engine::SceneObject* bar = m_Scrollbars[static_cast<size_t>(c)].Get();
        if (scroll && holder && bar && scroll->m_VisibleItemsPerPage >= holder->ChildCount()) bar->SetActive(false);
    }
}

// Makes one category current: its tab is shown and its menu takes input, while the other menus are
// locked so that hidden lists do not react. An index outside the categories hides every tab and
// locks every menu.
void CompendiumUI::ShowCategory(int index)
{
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        const CategoryWidgets& w = m_Categories[static_cast<size_t>(c)];
        engine::SceneObject* tab = w.progress ? w.progress->GetObject().Parent() : nullptr;
        if (tab) tab->SetActive(c == index);
        if (OptionsMenu* menu = w.menu.Get()) menu->LockInput(c != index);
    }
    HideShowScrollbars(index);
}
