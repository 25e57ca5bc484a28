/*
 * Turns a page of row data into scene rows and matching menu options. SetLeaderboardData only
 * stores the page and raises a flag; the next StepFrame builds the rows, picks the selection and
 * tells the manager that loading is over. Building appends and starts again from the top position,
 * so ClearEntries has to run before another page goes in. The menu's options, the scroll's items
 * and the scene children describe the same rows and must be emptied together. Moves come back
 * through the menu's callback and are compared with the selection remembered from the frame
 * before.
 */
#include "platform/leaderboards/Leaderboard.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "platform/leaderboards/LeaderboardEntry.hpp"
#include "platform/leaderboards/LeaderboardManager.hpp"
#include "ui/screens/ScreenWidgets.hpp"
#include "ui/widgets/CustomMenuScrollRect.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
// The window is exactly as tall as the visible rows: 22 * 8 = 176 units.
constexpr engine::Vec2 kBoardListSize{304.0f, Leaderboard::kRowGap * Leaderboard::kVisibleRows};
constexpr float kBoardListY = -8.0f;
constexpr float kBoardTitleY = 92.0f;
} // namespace

Leaderboard& Leaderboard::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = ScreenWidgets::AddBox(parent, "Leaderboard", {}, {320.0f, 240.0f});
    auto& view = root.AddComponent<Leaderboard>();
    view.m_Title = &ScreenWidgets::AddText(root, "title", {0.0f, kBoardTitleY}, {220.0f, 14.0f}, 11.0f);
    engine::SceneObject& menuObject = ScreenWidgets::AddBox(root, "menu", {0.0f, kBoardListY}, kBoardListSize);
    // Rows are laid out at full length below the window, so the mask is what hides those past the
    // eighth.
    menuObject.AddComponent<engine::RectMask>();
    auto& menu = menuObject.AddComponent<OptionsMenu>();
    // The screen closes itself; the ends of a page fetch the next one instead of wrapping.
    menu.preventClose = true;
    menu.ignoreBackButton = true;
    menu.m_LoopSelection = false;
    menu.HideSelectionIfOptionListIsEmpty = true;
    // The callback holds a handle and checks it on each move, so it does not rely on the view
    // still being there.
    engine::Handle<Leaderboard> self(&view);
    menu.moveEvent = [self](int dir) {
        if (Leaderboard* v = self.Get()) v->OnMoveLeaderboard(dir);
    };
    view.m_OptionsMenu = &menu;
    engine::SceneObject& rows = ScreenWidgets::AddBox(menuObject, "rows", {}, kBoardListSize);
    view.m_EntryParent = &rows;
    auto& scroll = menuObject.AddComponent<CustomMenuScrollRect>();
    scroll.m_OptionsMenu = &menu;
    scroll.m_Content = &rows;
    scroll.m_Mask = &menuObject;
    scroll.m_VisibleItemsPerPage = kVisibleRows;
    scroll.m_ItemVerticalDistance = kRowGap;
    view.m_MenuScroll = &scroll;
    return view;
}

void Leaderboard::OnEnable()
{
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->HideSelectionIfOptionListIsEmpty = true;
}

// Replaces the stored page. An empty page raises no flag, so nothing is built for it and the
// loading state is not ended from here.
void Leaderboard::SetLeaderboardData(std::vector<LeaderboardEntryData> rows)
{
    data = std::move(rows);
    if (!data.empty()) instantiate = true;
}

void Leaderboard::StepFrame()
{
    if (instantiate) {
        // Lowered before building, so one page is built once and not again on the next frame.
        instantiate = false;
        InstantiateEntries(data);
    }
    if (CustomMenuScrollRect* scroll = m_MenuScroll.Get()) scroll->GetItems();
    // Must come after the build: OnMoveLeaderboard needs the selection as it stood at the end of
    // the last frame.
    if (const OptionsMenu* menu = m_OptionsMenu.Get()) m_SelectionIndexLast = menu->SelectionIndex();
}

void Leaderboard::ClearEntries()
{
    OptionsMenu* menu = m_OptionsMenu.Get();
    if (menu) {
        // The selection goes back to the first row while the options still exist; the list is
        // emptied further down.
        menu->PreSetSelectionIndex(0);
        menu->SetSelectionIndex(0, true, true);
        menu->SaveSelectionRect();
    }
    if (engine::SceneObject* parent = m_EntryParent.Get()) {
        // Detaching a row changes the parent's child list, so the pointers are gathered first and
        // the loop runs over the copy.
        std::vector<engine::SceneObject*> rows;
        for (const auto& c : parent->Children()) rows.push_back(c.get());
        for (engine::SceneObject* r : rows) {
            r->SetParent(nullptr, false);
            engine::Destroy(r);
        }
    }
    // Options and scroll items refer to the rows just removed, so both lists are emptied in the
    // same call.
    if (menu) menu->options.clear();
    if (CustomMenuScrollRect* scroll = m_MenuScroll.Get()) scroll->m_Items.clear();
}

void Leaderboard::SetTitle(const std::string& title)
{
    if (engine::TextLabel* t = m_Title.Get()) t->SetText(title);
}

void Leaderboard::InstantiateEntries(const std::vector<LeaderboardEntryData>& rows)
{
    engine::Log::Info("InstantiateEntries: " + std::to_string(rows.size()));
    OptionsMenu* menu = m_OptionsMenu.Get();
    if (menu) menu->SaveSelectionRect();
    // Forgets the player's place on the previous page; InstantiatePlayerEntry sets it again during
    // the loop if this page has the player's row.
    m_PlayerIndexOptionsMenu = -1;
    for (size_t i = 0; i < rows.size(); ++i) InstantiteEntry(rows[i], static_cast<int>(i));
    if (menu && !menu->options.empty()) {
        // Index 4 is still preselected, while a player at index 5 or lower down the page leaves
        // the selection on row 0.
        const bool preselect = m_PlayerIndexOptionsMenu >= 0 && m_PlayerIndexOptionsMenu < kPreselectedRows;
        const int index = preselect ? m_PlayerIndexOptionsMenu : 0;
        menu->PreSetSelectionIndex(index);
        menu->SetSelectionIndex(index, true, true);
    }
    if (CustomMenuScrollRect* scroll = m_MenuScroll.Get()) {
        // The scroll has to collect the new rows before it can be moved to the first of them.
        scroll->GetItems();
        scroll->SetIndex(0, true, true);
    }
    // Loading ends only here, once the rows, options and selection are in place.
    if (LeaderboardManager* manager = LeaderboardManager::Instance) manager->SetLoading(false);
}

void Leaderboard::InstantiteEntry(const LeaderboardEntryData& row, int index)
{
    engine::SceneObject* parent = m_EntryParent.Get();
    if (!parent) return;
    LeaderboardEntry& entry = m_EntryPrefab ? m_EntryPrefab(*parent) : LeaderboardEntry::Build(*parent);
    entry.GetObject().SetName("leaderboard entry " + std::to_string(row.rank));
    // Centre of the first row: 176 / 2 - 22 / 2 = 77. Row 1 sits at 55 and row 7 at -77, which
    // fills the window from edge to edge.
    const float top = kBoardListSize.y / 2.0f - kRowGap / 2.0f;
    engine::RectOf(entry.GetObject()).SetAnchoredPosition({0.0f, top - kRowGap * static_cast<float>(index)});
    entry.SetData(row);
    // Each row gets one option in the same order, so an option's index equals the row's index on
    // the page as long as the list started empty.
    if (OptionsMenu* menu = m_OptionsMenu.Get()) {
        OptionsMenu::OptionsMenuOption option(entry.GetObject().Name());
        option.controller = option.pc = option.touch = true;
        option.rect = &entry.GetObject();
        option.button = &entry.GetObject().AddComponent<SimpleButton>();
        menu->AddOption(std::move(option));
    }
    if (row.isPlayer) InstantiatePlayerEntry(row, index, false, false);
}

void Leaderboard::InstantiatePlayerEntry(const LeaderboardEntryData& /*row*/, int index, bool /*forceTopSticky*/,
                                         bool /*forceBottomSticky*/)
{
    m_PlayerIndexOptionsMenu = index < 0 ? 0 : index;
}

void Leaderboard::OnMoveLeaderboard(int dir)
{
    const OptionsMenu* menu = m_OptionsMenu.Get();
    LeaderboardManager* manager = LeaderboardManager::Instance;
    if (!menu) return;
    const int selection = menu->SelectionIndex();
    engine::Log::Info("move");
    engine::Log::Info("dir: " + std::to_string(dir) + " m_OptionsMenu.SelectionIndex: " + std::to_string(selection));
    const int last = static_cast<int>(menu->options.size()) - 1;
    if (!manager || last < 0) return;
    // Being on the last row is not enough; it must also have been selected at the end of the
    // previous frame. With 20 rows, stepping from 18 to 19 fetches nothing because 18 is
    // remembered, and the next push finds 19 both times and asks for more.
    if (selection == last && selection == m_SelectionIndexLast) {
        manager->ReachedEndOfEntries();
    } else if (selection == 0 && dir == 1) {
        manager->ReachedStartOfEntries();
    }
}

// Counts menu options, not scene children, so it is 0 without a menu and until StepFrame has built
// a waiting page.
int Leaderboard::RowCount() const
{
    const OptionsMenu* menu = m_OptionsMenu.Get();
    return menu ? static_cast<int>(menu->options.size()) : 0;
}

// Reads the scene instead of the menu: rows come in child order, and children without an entry
// component are passed over.
std::vector<LeaderboardEntry*> Leaderboard::Rows() const
{
    std::vector<LeaderboardEntry*> out;
    if (const engine::SceneObject* parent = m_EntryParent.Get()) {
        for (const auto& c : parent->Children()) {
            if (auto* e = c->GetComponent<LeaderboardEntry>()) out.push_back(e);
        }
    }
    return out;
}
