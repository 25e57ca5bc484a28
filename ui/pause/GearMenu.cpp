/*
 * Builds the pause menu's gear page on top of an OptionsMenu and fills it from the hero's
 * inventory, buffs and health bar. The list holds fixed rows first and one row per buff after
 * them, and m_BuffStartIndex marks the border between the two. Populate gathers names, pictures
 * and rows, then selects a row, and SelectEvent draws that row's description. Enabling the page
 * populates it and disabling it clears it, while a language change mirrors the layout and then
 * does both. Follow items live in a separate strip that reports back through events.
 */
#include "ui/pause/GearMenu.hpp"

#include "foundation/text/ArabicHelper.hpp"

#include "foundation/text/Localize.hpp"
#include <algorithm>
#include <utility>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/armour/RandomArmourRoulette.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/genie/Genie.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/UpgradeItem.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/LanguageMenu.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/ScollSnap.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/TextContainerResize.hpp"

namespace {
// Rows run downwards from kRowTop: row 0 is at y 48, row 1 at 36 and row 8 at -48. The pictures
// beside them use the same formula, so changing the gap moves both.
constexpr float kRowGap = 12.0f;
constexpr float kRowTop = 48.0f;
constexpr float kRowX = -95.0f;
constexpr float kRowWidth = 80.0f;
constexpr engine::Vec2 kDescriptionAreaPosition{25.0f, 0.0f};
constexpr float kTextSize = 8.0f;
constexpr float kCellPitch = 14.0f;
constexpr engine::Vec2 kCellSize{12.0f, 12.0f};
constexpr engine::Vec2 kGridOrigin{-130.0f, -64.0f};
constexpr float kPageDistance = 110.0f;
constexpr float kDescriptionX = 60.0f;
constexpr float kBuffDescriptionX = 33.0f;
constexpr float kMoveDescriptionX = 16.0f;
constexpr int kBuffWidthExtra = 34;

// Title and description are translation terms, while kind selects the branch of SelectEvent that
// lays out the description.
struct FixedRow {
    const char* title;
    const char* description;
    const char* kind;
};
// The position in this table is the row's index in the options list and in m_Titles and
// m_Descriptions. A new or moved row therefore also needs kMoveRows and the row index constants to
// agree.
constexpr FixedRow kFixedRows[GearMenu::kRowCount] = {
    {"UI_VAZOVI_BLADE_NAME", "UI_VAZOVI_BLADE_DESCRIPTION", "default"},
    {"UI_MOVE_DOWNTHRUST_NAME", "UI_MOVE_DOWNTHRUST_DESCRIPTION", "move"},
    {"UI_MOVE_AIR_NAME", "UI_MOVE_AIR_DESCRIPTION", "move"},
    {"UI_MOVE_ATTACK_NAME", "UI_MOVE_ATTACK_DESCRIPTION", "move"},
    {"UI_MOVE_CHARGE_NAME", "UI_MOVE_CHARGE_DESCRIPTION", "move"},
    {"UI_ARMOUR", "UI_ARMOUR_DESCRIPTION", "armor"},
    {"UI_RELIC", "UI_RELIC_DESCRIPTION", "relic"},
    {"UI_HEART_CONTAINER", "UI_HEART_CONTAINER_DESCRIPTION", "default"},
    {"UI_MAGIC_BOTTLE", "UI_MAGIC_BOTTLE_DESCRIPTION", "default"},
};
// The move slots' rows and the move types' names, in downthrust, jump slash, slash, charge order.
constexpr int kMoveRows[4] = {1, 2, 3, 4};
// These names are keys as well as labels: PopulateMoves stores one in the option and SelectEvent
// compares against it to find the slot again.
constexpr const char* kMoveTypeNames[4] = {"DOWNTHRUST", "JUMP_SLASH", "SLASH", "CHARGE"};
constexpr const char* kMoveNameTerms[4] = {"UI_MOVE_DOWNTHRUST_NAME", "UI_MOVE_AIR_NAME", "UI_MOVE_ATTACK_NAME", "UI_MOVE_CHARGE_NAME"};

// Makes a label that ignores the pointer. Pass the left-to-right position and alignment, as
// ApplyReadingDirection mirrors both later.
engine::TextLabel& GearText(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size,
                            engine::HorizontalAlignment align)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kTextSize);
    label.SetAlignment(align, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    return label;
}

// An empty sprite name leaves the image without a sprite, for pictures that are filled in later.
// The image ignores the pointer unless the caller turns that on, as the swap button does.
engine::UiImage& GearImage(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size, std::string_view sprite)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectOf(o).SetSizeDelta(size);
    engine::RectOf(o).SetAnchoredPosition(pos);
    auto& image = o.AddComponent<engine::UiImage>();
    if (!sprite.empty()) image.SetSprite(engine::SpriteLibrary::Get(sprite));
    image.SetRaycastTarget(false);
    return image;
}

std::string T(const std::string& term) { return engine::Localization::Translate(term); }

// +1, or -1 where the page reads from the right.
float ReadingSide() { return ArabicHelper::IsArabic() ? -1.0f : 1.0f; }

// Centred text comes back unchanged, and flipping twice restores the original.
engine::HorizontalAlignment Flipped(engine::HorizontalAlignment h)
{
    if (h == engine::HorizontalAlignment::LEFT) return engine::HorizontalAlignment::RIGHT;
    if (h == engine::HorizontalAlignment::RIGHT) return engine::HorizontalAlignment::LEFT;
    return h;
}

// The reading side's alignment of a text laid out left-aligned (or right-aligned) for English.
engine::HorizontalAlignment ForSide(engine::HorizontalAlignment h) { return ArabicHelper::IsArabic() ? Flipped(h) : h; }

// Walks the whole tree below o, adding each parent before its children. The pointers are raw, so
// use the list before anything is destroyed.
void CollectPlaced(engine::SceneObject& o, std::vector<engine::SceneObject*>& out)
{
    for (const auto& child : o.Children()) {
        if (!child) continue;
        out.push_back(child.get());
        CollectPlaced(*child, out);
    }
}

void GearSetActive(const engine::Handle<engine::UiImage>& image, bool on)
{
    if (engine::UiImage* i = image.Get()) i->GetObject().SetActive(on);
}

// An empty sprite name keeps the current picture, so a caller that wants nothing shown has to hide
// the image instead.
void GearShow(const engine::Handle<engine::UiImage>& image, std::string_view sprite)
{
    engine::UiImage* i = image.Get();
    if (!i || sprite.empty()) return;
    i->SetSprite(engine::SpriteLibrary::Get(sprite));
    i->SetColor(engine::Color::White());
}

// The slot number indexes kMoveRows, the move name tables, m_MoveSlots and m_MoveTypeIcons alike.
// Other move types give -1, which callers must skip.
int MoveSlot(UpgradeItem::MOVE_TYPE type)
{
    switch (type) {
    case UpgradeItem::MOVE_TYPE::DOWNTHRUST: return 0;
    case UpgradeItem::MOVE_TYPE::JUMP_SLASH: return 1;
    case UpgradeItem::MOVE_TYPE::SLASH: return 2;
    case UpgradeItem::MOVE_TYPE::CHARGE: return 3;
    default: return -1;
    }
}

// The row ends whose "right" turns the page, and the row starts whose "left" leaves the cell (to the
// page before, or to the relic row); the cells past them move one by one.
bool TurnsPageRight(int p)
{
    // Here p counts through the whole grid, not within one page.
    return p == 6 || p == 13 || p == 20 || p == 27 || p == 34;
}

bool TurnsPageLeft(int p)
{
    return p == 0 || p == 7 || p == 14 || p == 21 || p == 28;
}


// The search resumes behind the inserted text, so a replacement that contains the marker cannot
// loop. The marker itself must not be empty.
void ReplaceAll(std::string& s, std::string_view from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}
} // namespace

// Adds the page to the list's own object and replaces the list's options with the fixed rows. The
// event lambdas capture handles and test them on each call, so an event that comes after the menu
// or list is gone does nothing. Buff rows are not made here but in PopulateBuffs.
GearMenu& GearMenu::Build(OptionsMenu& list)
{
    engine::SceneObject& o = list.GetObject();
    auto& menu = o.AddComponent<GearMenu>();
    menu.m_optionsMenu = &list;
    list.options.clear();
    // The directions are handled by the events set on each row below.
    list.customNavigation = true;
    engine::Handle<GearMenu> self(&menu);
    engine::Handle<OptionsMenu> listHandle(&list);
    for (int i = 0; i < kRowCount; ++i) {
        OptionsMenu::OptionsMenuOption row{kFixedRows[i].title};
        row.rect = &GearText(o, "Gear row " + std::to_string(i), {kRowX, kRowTop - kRowGap * static_cast<float>(i)}, {kRowWidth, 10.0f},
                             engine::HorizontalAlignment::LEFT)
                        .GetObject();
        // Passes the row number, which SelectEvent turns into the row's kind.
        row.selectEvent = [self, i] {
            if (GearMenu* m = self.Get()) m->SelectEvent(i);
        };
        row.upEvent = [listHandle] {
            if (OptionsMenu* l = listHandle.Get()) l->MoveSelectionIndex(-1);
        };
        row.downEvent = [listHandle, self, i] {
            OptionsMenu* l = listHandle.Get();
            GearMenu* m = self.Get();
            if (!l || !m) return;
            // Down from the last fixed row goes into the buff grid when there is one.
            if (i == kRowCount - 1 && m->BuffCount() == 0) return;
            l->MoveSelectionIndex(1);
        };
        // Right on the relic row swaps the two carried relics; the other fixed rows have no right
        // event.
        if (i == kRelicIndex) {
            row.rightEvent = [self] {
                if (GearMenu* m = self.Get()) m->SwitchRelic();
            };
        }
        list.AddOption(std::move(row));
    }
    // Pictures of the fixed rows, right of their texts.
    const float pictureX = kRowX + kRowWidth / 2.0f + 8.0f;
    // Must stay the same formula as the rows' own y above, or pictures and texts drift apart.
    const auto rowY = [](int row) { return kRowTop - kRowGap * static_cast<float>(row); };
    static constexpr const char* kMoveDefaults[4] = {"move slot downthrust", "move slot jump slash", "move slot slash", "move slot charge"};
    for (int s = 0; s < 4; ++s) {
        menu.m_MoveSlots[s] = &GearImage(o, std::string("Move slot ") + kMoveTypeNames[s], {pictureX, rowY(kMoveRows[s])}, {10.0f, 10.0f},
                                         kMoveDefaults[s]);
        menu.m_MoveSlotDefaults[s] = kMoveDefaults[s];
    }
    menu.m_Armor = &GearImage(o, "Armour", {pictureX, rowY(kArmorIndex)}, {10.0f, 10.0f}, {});
    // The empty slot until a relic is held (the row keeps its picture while none is).
    menu.m_Relic = &GearImage(o, "Relic", {pictureX, rowY(kRelicIndex)}, {10.0f, 10.0f}, "gear relic slot");
    menu.m_SmallRelic = &GearImage(o, "Second relic", {pictureX + 10.0f, rowY(kRelicIndex) - 2.0f}, {6.0f, 6.0f}, {});
    // Hidden until PopulateRelic finds a second carried relic.
    menu.m_SmallRelic->GetObject().SetActive(false);
    menu.m_HealthUpgrade = &GearImage(o, "Health upgrade", {pictureX, rowY(kHealthUpgradeIndex)}, {10.0f, 10.0f}, "gear heart container");
    menu.m_HealthUpgradeLevel = &GearText(o, "Health level", {pictureX + 30.0f, rowY(kHealthUpgradeIndex)}, {40.0f, 10.0f},
                                          engine::HorizontalAlignment::LEFT);
    menu.m_MagicUpgrade = &GearImage(o, "Magic upgrade", {pictureX, rowY(kMagicUpgradeIndex)}, {10.0f, 10.0f}, "gear magic bottle");
    menu.m_MagicUpgradeLevel = &GearText(o, "Magic level", {pictureX + 30.0f, rowY(kMagicUpgradeIndex)}, {40.0f, 10.0f},
                                         engine::HorizontalAlignment::LEFT);

    // The buff grid's pages glide under a window.
    engine::SceneObject& grid = o.CreateChild("Buff grid");
    engine::RectOf(grid).SetAnchoredPosition(kGridOrigin);
    engine::SceneObject& panel = grid.CreateChild("Buff pages");
    menu.m_BuffPagesPanel = &panel;
    auto& snap = grid.AddComponent<ScollSnap>();
    snap.panel = &panel;
    // Must equal the spacing BuffHolder gives the pages, so that page n comes under the window
    // when the panel has moved n times this distance.
    snap.itemDistance = static_cast<int>(kPageDistance);
    snap.itemOffset = 0;
    snap.keyboardInput = false;
    menu.m_BuffScrollSnap = &snap;
    menu.m_NoneBuffsText = &GearText(grid, "No buffs", {45.0f, -7.0f}, {100.0f, 10.0f}, engine::HorizontalAlignment::LEFT).GetObject();
    if (auto* label = menu.m_NoneBuffsText->GetComponent<engine::TextLabel>()) Localize::Term(*label, "UI_NO_BUFFS");
    menu.m_BuffPagesIndicator = &GearImage(grid, "Buff pages indicator", {kCellPitch * kBuffsPerRow + 4.0f, -7.0f}, {4.0f, 10.0f},
                                           "gear pages indicator")
                                     .GetObject();

    // The follow-item strip, with its pages text and the touch swap button.
    engine::SceneObject& stripObject = o.CreateChild("Follow items");
    engine::RectOf(stripObject).SetAnchoredPosition({-20.0f, -84.0f});
    auto& strip = stripObject.AddComponent<ItemScrollList>();
    strip.m_ItemContainer = &stripObject.CreateChild("Items");
    engine::RectOf(*strip.m_ItemContainer);
    strip.SetParameters(1, kFollowStripWidth, kFollowStripWidth);
    strip.m_ShowSelection = true;
    menu.m_ItemScrollList = &strip;
    menu.m_ItemScrollListPagesIndicator = &stripObject.CreateChild("Pages indicator");
    menu.m_PagesText = &GearText(*menu.m_ItemScrollListPagesIndicator, "Pages text", {0.0f, -14.0f}, {30.0f, 8.0f},
                                 engine::HorizontalAlignment::CENTER);
    engine::UiImage& swap = GearImage(stripObject, "Swap button", {28.0f, 0.0f}, {12.0f, 12.0f}, "gear swap follow items");
    // GearImage switched this off, and the button needs it to receive presses.
    swap.SetRaycastTarget(true);
    menu.m_SwapItemButton = &swap.GetObject().AddComponent<SimpleButton>();

    // The description area, right of the rows' pictures so its text never runs over them; what it
    // holds is placed in the area's own frame.
    engine::SceneObject& area = o.CreateChild("Description area");
    engine::RectOf(area).SetAnchoredPosition(kDescriptionAreaPosition);
    menu.m_ItemName = &GearText(area, "Item name", {kDescriptionX, 40.0f}, {130.0f, 12.0f}, engine::HorizontalAlignment::CENTER);
    menu.m_ItemDescription = &GearText(area, "Item description", {kDescriptionX, 10.0f}, {130.0f, 40.0f}, engine::HorizontalAlignment::CENTER);
    menu.m_ItemIconBorder = &GearImage(area, "Item icon border", {kDescriptionX - 52.0f, 40.0f}, {20.0f, 20.0f}, "gear item icon border");
    menu.m_ItemIcon = &GearImage(area, "Item icon", {kDescriptionX - 52.0f, 40.0f}, {16.0f, 16.0f}, {});
    engine::SceneObject& typeHolder = area.CreateChild("Item type");
    engine::RectOf(typeHolder).SetAnchoredPosition({kDescriptionX + 40.0f, 52.0f});
    typeHolder.AddComponent<TextContainerResize>();
    menu.m_ItemTypeIcon = &GearImage(typeHolder, "Item type icon", {0.0f, 0.0f}, {10.0f, 10.0f}, {});
    menu.m_ItemTypeIconArabic = &GearImage(typeHolder, "Item type icon Arabic", {-20.0f, 0.0f}, {10.0f, 10.0f}, {});
    menu.m_MoveTypeIcon = &GearImage(area, "Move type icon", {kDescriptionX + 52.0f, 40.0f}, {10.0f, 10.0f}, {});
    menu.m_MoveTypeIconArabic = &GearImage(area, "Move type icon Arabic", {kDescriptionX - 52.0f, 28.0f}, {10.0f, 10.0f}, {});
    engine::SceneObject& corner = area.CreateChild("Corner panel");
    engine::RectOf(corner).SetAnchoredPosition({kDescriptionX, -16.0f});
    menu.m_CornerPanel = &corner;
    menu.m_CornerText = &GearText(corner, "Corner text", {0.0f, 0.0f}, {130.0f, 10.0f}, engine::HorizontalAlignment::RIGHT);
    menu.ShowIcons(false, false, false, false);
    std::vector<engine::SceneObject*> placed;
    CollectPlaced(o, placed);
    for (engine::SceneObject* p : placed) {
        // Runs after the pieces above are built and before any mirroring, so the stored x values
        // are the left-to-right ones. Buff cells come later and are not recorded; PopulateBuffs
        // mirrors them itself.
        if (p == &panel || p->GetComponent<OptionsMenu>()) continue;   // the pages glide; a list places its own rows
        menu.m_BuiltX.push_back({p, engine::RectOf(*p).AnchoredPosition().x});
    }
    menu.ApplyReadingDirection();
    // From creation on, even while the page has never been shown.
    menu.SubscribeToLanguageChange();
    return menu;
}

// Does nothing if Build has already subscribed, since the token is then set.
void GearMenu::OnAwake() { SubscribeToLanguageChange(); }

// A non-zero token means subscribed, which makes repeated calls harmless. The subscription lasts
// until OnDestroy and not just while the page shows, so a hidden page follows a language change
// too.
void GearMenu::SubscribeToLanguageChange()
{
    if (m_LanguageToken) return;
    engine::Handle<GearMenu> self(this);
    m_LanguageToken = LanguageMenu::onLanguageChange().Add([self] {
        if (GearMenu* m = self.Get()) m->UpdateLocalisation();
    });
}

void GearMenu::OnDestroy()
{
    // The event outlives this menu, so the callback has to be taken off it here.
    if (m_LanguageToken) LanguageMenu::onLanguageChange().Remove(m_LanguageToken);
    m_LanguageToken = 0;
}

// The strip's events are shared by every ItemScrollList, so the page listens just while it is
// enabled. OnDisable removes both callbacks; without that each showing would add another pair and
// handle each event several times.
void GearMenu::OnEnable()
{
    Populate();
    engine::Handle<GearMenu> self(this);
    m_SelectedToken = ItemScrollList::OnItemSelectedEvent.Add(
        [self](const UpgradeItem* item, int previous, bool exiting, bool right, bool tap, bool drag) {
            if (GearMenu* m = self.Get()) m->ListItemSelected(item, previous, exiting, right, tap, drag);
        });
    m_FocusToken = ItemScrollList::OnGetFocusEvent.Add([self](const UpgradeItem* item) {
        if (GearMenu* m = self.Get()) m->OnFocusScrollList(item);
    });
    UpdateSwapButton();
}

void GearMenu::OnDisable()
{
    Clear();
    if (m_SelectedToken) ItemScrollList::OnItemSelectedEvent.Remove(m_SelectedToken);
    if (m_FocusToken) ItemScrollList::OnGetFocusEvent.Remove(m_FocusToken);
    m_SelectedToken = m_FocusToken = 0;
}

// The button's visibility is refreshed before its press is read, so a press does not count once a
// controller has taken over or the chain has shrunk to one item.
void GearMenu::OnUpdate()
{
    UpdateSwapButton();
    SimpleButton* swap = m_SwapItemButton.Get();
    if (swap && swap->GetObject().ActiveSelf() && swap->isPressed()) {
        // The inventory tells the canvas, which refreshes the strip while the page shows.
        if (Inventory* inv = Inventory::Player1Inventory) inv->SwapFollowItemPositions();
    }
}

void GearMenu::UpdateSwapButton()
{
    SimpleButton* swap = m_SwapItemButton.Get();
    if (!swap) return;
    const PlayerInput* in = PlayerInput::instance;
    const bool controller = in && in->ControllerIsActive();
    // The hero's chain, not the strip: the chain is what the button rotates.
    const Inventory* inv = Inventory::Player1Inventory;
    const size_t chain = inv ? inv->FollowItems().size() : 0;
    // Shown for touch play alone: a mobile platform, no active controller and at least two items
    // to rotate.
    swap->GetObject().SetActive(GameSessionController::MobilePlatform && !controller && chain > 1);
}

int GearMenu::BuffPage() const
{
    const ScollSnap* snap = m_BuffScrollSnap.Get();
    return snap ? snap->itemIndex : 0;
}

// Starts from the table's default terms and lets each step overwrite the rows it has something
// for, so a row without an item falls back to its default text. Translation happens after that,
// and selection comes last because it displays the finished texts.
void GearMenu::Populate()
{
    for (int i = 0; i < kRowCount; ++i) {
        m_Titles[i] = kFixedRows[i].title;
        m_Descriptions[i] = kFixedRows[i].description;
        m_TitleTexts[i].clear();
    }
    PopulateBuffs();
    PopulateMoves();
    PopulateArmour();
    PopulateRelic();
    PopulateUpgrades();
    PopulateFollowItems();
    if (!m_optionsMenu) return;
    OptionsMenu& list = *m_optionsMenu;
    for (int i = 0; i < kRowCount && i < static_cast<int>(list.options.size()); ++i) {
        OptionsMenu::OptionsMenuOption& row = list.options[static_cast<size_t>(i)];
        // A ready-made title text wins over the translated term. PopulateUpgrades uses this for
        // titles that carry a number and colours.
        row.m_Title = m_TitleTexts[i].empty() ? T(m_Titles[i]) : m_TitleTexts[i];
        row.m_Description = T(m_Descriptions[i]);
        if (engine::SceneObject* rect = row.rect.Get()) {
            if (auto* label = rect->GetComponent<engine::TextLabel>()) label->SetText(row.m_Title);
        }
    }
    // A one-time request: the last row, which is the last buff if there are any, is selected and
    // the flag is dropped. Otherwise the current selection is selected again so that its
    // description is redrawn.
    if (m_SelectLastBuff && !list.options.empty()) {
        const int last = static_cast<int>(list.options.size()) - 1;
        list.SetDefaultSelectionIndex(last);
        SelectRow(last);
        m_SelectLastBuff = false;
    } else {
        SelectRow(list.SelectionIndex());
    }
}

// Moves the list's selection and draws the description in the same call. A row outside the list is
// ignored, so callers may pass a computed index.
void GearMenu::SelectRow(int row)
{
    OptionsMenu* list = m_optionsMenu.Get();
    if (!list || row < 0 || row >= static_cast<int>(list->options.size())) return;
    list->SetSelectionIndex(row);
    // The description follows at once (the list's own select event comes at the end of the frame).
    const OptionsMenu::OptionsMenuOption& option = list->options[static_cast<size_t>(row)];
    // A fixed row goes by its number, which also checks that its title is filled in. A buff row
    // runs its own event.
    if (row < kRowCount) SelectEvent(row);
    else if (option.selectEvent) option.selectEvent();
}

// Returns the cell container of a page, adding pages up to that index. Asking for page 2 when one
// page exists makes pages 1 and 2, at x 110 and 220. Pages are kept once made and are hidden when
// no buff needs them.
engine::SceneObject& GearMenu::BuffHolder(int page)
{
    // Pages are made as they are needed, so any number of buffs has a cell.
    while (static_cast<int>(m_BuffListParents.size()) <= page) {
        const int index = static_cast<int>(m_BuffListParents.size());
        engine::SceneObject& pageObject = m_BuffPagesPanel->CreateChild("Buff page " + std::to_string(index));
        engine::RectOf(pageObject).SetAnchoredPosition({kPageDistance * static_cast<float>(index), 0.0f});
        m_BuffListParents.emplace_back(&pageObject.CreateChild("Cells"));
        // The snap has to collect its pages again after each addition, or it would not know the
        // new one.
        if (ScollSnap* snap = m_BuffScrollSnap.Get()) snap->CollectPages();
    }
    return *m_BuffListParents[static_cast<size_t>(page)];
}

// Rebuilds the grid and the buff rows from nothing: old cells are destroyed, candidates collected,
// then one cell and one option made for each. Cell p of the grid is option m_BuffStartIndex + p,
// and page turns and taps rely on that match.
void GearMenu::PopulateBuffs()
{
    if (m_BuffListParents.size() >= 2 && m_BuffListParents[0] && m_BuffListParents[1]) {
        m_PageOffset = engine::RectOf(*m_BuffListParents[1]->Parent()).AnchoredPosition().x -
                       engine::RectOf(*m_BuffListParents[0]->Parent()).AnchoredPosition().x;
    }
    for (const auto& holder : m_BuffListParents) {
        if (!holder) continue;
        for (const auto& cell : holder->Children()) engine::Destroy(cell.get());
        // Each page is hidden here and shown again below when a buff lands on it, so pages left
        // over from a longer list stay out of sight.
        if (engine::SceneObject* page = holder->Parent()) page->SetActive(false);
    }
    OptionsMenu* list = m_optionsMenu.Get();
    // The rows are edited in a copy that replaces the list's options in one move at the end.
    std::vector<OptionsMenu::OptionsMenuOption> rows = list ? list->options : std::vector<OptionsMenu::OptionsMenuOption>{};
    // Cuts off the buff rows of the previous call and keeps the fixed ones. A negative start index
    // means no buff row has ever been added, so there is nothing to cut.
    if (m_BuffStartIndex >= 0 && static_cast<int>(rows.size()) > m_BuffStartIndex) rows.resize(static_cast<size_t>(m_BuffStartIndex));

    // Candidates: the run's temporary items, then the special foods in effect.
    const Inventory* inv = Inventory::Player1Inventory;
    std::vector<const UpgradeItem*> shown;
    if (const HeroItemBuffs* buffs = HeroItemBuffs::Of(StageController::CurrentHero()); buffs && inv) {
        for (const std::string& id : buffs->m_TempItems) {
            const UpgradeItem* item = inv->GetItemByID(id);
            if (!item) continue;
            const bool buff = item->m_Type == UpgradeItem::TYPE::BUFF;
            // Wishes and curses count as buffs here, except for the one with the kGeniePixies id.
            const bool wish = item->m_Type == UpgradeItem::TYPE::WISHES_AND_CURSES && item->m_ID != kGeniePixies;
            if (buff || wish) shown.push_back(item);
        }
    }
    IHealthBarLink* link = HealthBarLink::Current();
    const HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
    if (inv && bar) {
        for (const UpgradeItem& food : inv->Catalogue()) {
            // Searching backwards from position 0 tests whether the id starts with the prefix,
            // without scanning the rest.
            if (food.m_Type == UpgradeItem::TYPE::FOOD && food.m_ID.rfind("FOOD_SPECIAL_", 0) == 0 && bar->IsSpecialFoodActive(food.m_ID))
                shown.push_back(&food);
        }
    }

    const int count = static_cast<int>(shown.size());
    const bool paged = count > kBuffsPerPage;
    engine::Handle<GearMenu> self(this);
    engine::Handle<OptionsMenu> listHandle(list);
    // Makes an event that moves the selection by a fixed number of rows. Since cells and options
    // share one order, 1 is the next cell and kBuffsPerRow the cell below.
    const auto move = [listHandle](int by) {
        return [listHandle, by] {
            if (OptionsMenu* l = listHandle.Get()) l->MoveSelectionIndex(by);
        };
    };
    for (int p = 0; p < count; ++p) {
        const UpgradeItem& item = *shown[static_cast<size_t>(p)];
        engine::SceneObject& holder = BuffHolder(p / kBuffsPerPage);
        if (engine::SceneObject* page = holder.Parent()) page->SetActive(true);
        const int inPage = p % kBuffsPerPage;
        engine::SceneObject& cell = holder.CreateChild(T(ItemNameTerm(item.m_ID)));
        engine::RectOf(cell).SetSizeDelta(kCellSize);
        // Cells fill a row before starting the next: the third cell of the first row is at x 28,
        // or -28 in Arabic, and the first cell of the second row is at x 0, y -14.
        engine::RectOf(cell).SetAnchoredPosition(
            {ReadingSide() * kCellPitch * static_cast<float>(inPage % kBuffsPerRow), -kCellPitch * static_cast<float>(inPage / kBuffsPerRow)});
        auto& image = cell.AddComponent<engine::UiImage>();
        // A spent vial stays in the grid with its used pictures, the small one in the cell and the
        // other in the description.
        const bool usedVial = item.m_ID == kVialOfRevival && StageController::m_PlayerUsedVialOfRevival;
        std::string rowSprite = usedVial ? m_VialOfRevivalUsedSprite : item.m_ItemSprite;
        image.SetSprite(engine::SpriteLibrary::Get(usedVial ? m_VialOfRevivalUsedSmallSprite : item.m_ItemSprite));
        SimpleButton& tap = cell.AddComponent<SimpleButton>();
        tap.hasSound = false;

        OptionsMenu::OptionsMenuOption row{item.m_ID};
        row.m_Title = T(ItemNameTerm(item.m_ID));
        row.m_Description = T(ItemDescriptionTerm(item.m_ID));
        if (item.m_Type == UpgradeItem::TYPE::WISHES_AND_CURSES) {
            // Wishes and curses take their texts from the genie's current dialogue. If no id is
            // set, the item's own name and description remain.
            const std::string& genieId = item.m_ID == kGenieCurse ? Genie::CurseID : Genie::WishID;
            if (!genieId.empty()) {
                row.m_Title = T("Dialogues/" + genieId + "_TITLE");
                row.m_Description = T("Dialogues/" + genieId + "_DESC");
            }
        }
        row.m_Sprite = rowSprite;
        row.rect = &cell;
        row.button = &tap;
        row.pc = row.touch = row.controller = true;
        // Without further pages the end of a row simply runs on to the next cell, so cell 6 leads
        // to cell 7.
        if (paged && TurnsPageRight(p)) {
            row.rightEvent = [self] {
                if (GearMenu* m = self.Get()) m->MoveBuffPage(1);
            };
        } else {
            row.rightEvent = move(1);
        }
        // At a row start, left leads to the previous page from the second page on. From the first
        // page, or a grid without pages, it leads back to the relic row.
        if (TurnsPageLeft(p)) {
            if (paged && p >= kBuffsPerPage) {
                row.leftEvent = [self] {
                    if (GearMenu* m = self.Get()) m->MoveBuffPage(-1);
                };
            } else {
                row.leftEvent = [self] {
                    if (GearMenu* m = self.Get()) m->SelectRow(kRelicIndex);
                };
            }
        } else {
            row.leftEvent = move(-1);
        }
        // Arabic places the cells from the right, so the arrow pointing at the next cell is "left".
        if (ArabicHelper::IsArabic()) std::swap(row.leftEvent, row.rightEvent);
        // Up from a page's first row leaves the grid for a fixed row, and down goes one row
        // further. Cells below the first row go up by one row and get no down event.
        if (inPage < kBuffsPerRow) {
            row.upEvent = [self] {
                if (GearMenu* m = self.Get()) m->BuffUpEvent();
            };
            row.downEvent = move(kBuffsPerRow);
        } else {
            row.upEvent = move(-kBuffsPerRow);
        }
        row.selectEvent = [self] {
            if (GearMenu* m = self.Get()) m->SelectEvent("buff");
        };
        rows.push_back(std::move(row));
        // Set by the first buff ever added and kept from then on, so later calls cut and refill
        // the list at the same place.
        if (m_BuffStartIndex < 0) m_BuffStartIndex = static_cast<int>(rows.size()) - 1;
        // The tap event captures an index, not a reference, because the rows move in memory while
        // the vector grows and again when it is handed to the list.
        const int target = m_BuffStartIndex + p;
        rows.back().activateEvent = [self, target] {
            if (GearMenu* m = self.Get()) m->SelectRow(target);
        };
    }
    m_BuffCount = count;
    if (m_NoneBuffsText) m_NoneBuffsText->SetActive(count == 0);
    if (m_BuffPagesIndicator) m_BuffPagesIndicator->SetActive(paged);
    // No move on from the last buff.
    if (count > 0) (ArabicHelper::IsArabic() ? rows.back().leftEvent : rows.back().rightEvent) = {};
    if (list) list->options = std::move(rows);
    // The rebuilt grid opens at its first page, without a glide.
    if (ScollSnap* snap = m_BuffScrollSnap.Get()) snap->SetPageInstant(0);
}

// Resets the move rows and then overwrites those for which the hero holds a move. If two held
// items share a slot, the later one in m_TempItems is shown.
void GearMenu::PopulateMoves()
{
    ClearMoves();
    const Inventory* inv = Inventory::Player1Inventory;
    const HeroItemBuffs* buffs = HeroItemBuffs::Of(StageController::CurrentHero());
    if (!buffs || !inv) return;
    for (const std::string& id : buffs->m_TempItems) {
        const UpgradeItem* item = inv->GetItemByID(id);
        if (!item || item->m_Type != UpgradeItem::TYPE::MOVE) continue;
        const int slot = MoveSlot(item->m_MoveType);
        if (slot < 0) continue;
        const int row = kMoveRows[slot];
        GearShow(m_MoveSlots[slot], item->m_ItemSprite);
        m_Titles[row] = ItemNameTerm(item->m_ID);
        m_Descriptions[row] = ItemDescriptionTerm(item->m_ID);
        // Picture and move type are stored in the option because SelectEvent reads them from
        // there. The texts go through m_Titles and m_Descriptions, which Populate translates
        // afterwards.
        if (m_optionsMenu && row < static_cast<int>(m_optionsMenu->options.size())) {
            OptionsMenu::OptionsMenuOption& option = m_optionsMenu->options[static_cast<size_t>(row)];
            option.m_Sprite = item->m_ItemSprite;
            option.m_MoveType = kMoveTypeNames[slot];
        }
    }
}

// Puts back the default picture, terms and texts of the move rows. The emptied sprite and move
// type tell SelectEvent that the slot holds no item.
void GearMenu::ClearMoves()
{
    for (int s = 0; s < 4; ++s) {
        const int row = kMoveRows[s];
        GearShow(m_MoveSlots[s], m_MoveSlotDefaults[s]);
        m_Titles[row] = kFixedRows[row].title;
        m_Descriptions[row] = kFixedRows[row].description;
        if (m_optionsMenu && row < static_cast<int>(m_optionsMenu->options.size())) {
            OptionsMenu::OptionsMenuOption& option = m_optionsMenu->options[static_cast<size_t>(row)];
            option.m_Sprite.clear();
            option.m_MoveType.clear();
            option.m_Title = T(m_Titles[row]);
            option.m_Description = T(m_Descriptions[row]);
        }
    }
}

// With no armour found, the row keeps the default texts that Populate set.
void GearMenu::PopulateArmour()
{
    const Inventory* inv = Inventory::Player1Inventory;
    if (!inv) return;
    const UpgradeItem* armour = inv->GetCurrentArmour();
    if (Player* hero = StageController::CurrentHero()) {
        // While the roulette spins the page shows the random armour, not the one it will land on.
        if (RandomArmourRoulette::IsPlayerDisplayedArmourDifferentFromPlayerWornArmour(RandomArmourRoulette::Find(*hero))) {
            if (const UpgradeItem* random = inv->GetItemByID(kRandomArmour)) armour = random;
        }
    }
    if (!armour) return;
    GearShow(m_Armor, armour->m_ItemSprite);
    m_Titles[kArmorIndex] = ItemNameTerm(armour->m_ID);
    m_Descriptions[kArmorIndex] = ItemDescriptionTerm(armour->m_ID);
}

// The first carried relic fills the row and the second, if any, the small picture. The small
// picture is hidden first, so it disappears when the second relic is gone.
void GearMenu::PopulateRelic()
{
    if (m_SmallRelic) m_SmallRelic->GetObject().SetActive(false);
    const Inventory* inv = Inventory::Player1Inventory;
    if (!inv) return;
    const std::vector<RelicCollectible*> relics = inv->CarriedRelics();
    if (relics.empty() || !relics.front()->Item()) return;
    const RelicCollectible& relic = *relics.front();
    const UpgradeItem& item = *relic.Item();
    std::string id = item.m_ID;
    if (!relic.IsGrimey()) {
        if (item.m_ID == kBlitzsharpner) {
            // The level picks one of five pictures: a multiplier of 0 shows picture 1, and 7 shows
            // picture 5.
            const int level = std::clamp(relic.m_BlitzSharpnerMultiplier, 1, 5);
            GearShow(m_Relic, "blitzsharpener icon 80 " + std::to_string(level));
        } else {
            GearShow(m_Relic, item.m_ItemSprite);
        }
    } else {
        GearShow(m_Relic, m_GrimeySprite);
        id = "GRIMEY";
    }
    m_Titles[kRelicIndex] = ItemNameTerm(id);
    m_Descriptions[kRelicIndex] = ItemDescriptionTerm(id);
    if (relics.size() >= 2 && m_SmallRelic) {
        m_SmallRelic->GetObject().SetActive(true);
        GearShow(m_SmallRelic, relics[1]->GetSmallSprite());
    }
}

// Writes complete, already translated titles with colour tags, since these rows show a number
// beside the name. A missing health bar or inventory is shown as 0.
void GearMenu::PopulateUpgrades()
{
    const Inventory* inv = Inventory::Player1Inventory;
    IHealthBarLink* link = HealthBarLink::Current();
    const HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
    const std::string temp = std::to_string(bar ? bar->GetTotalTempPipsForUI() : 0);
    const std::string magic = std::to_string(inv ? inv->MaxMagicLevel() : 0);
    m_TitleTexts[kHealthUpgradeIndex] = "<color=#FB4A04>" + T("UI_HEART_CONTAINER") + "</color> <color=#FFFFFF>" + temp + "</color>";
    m_TitleTexts[kMagicUpgradeIndex] = "<color=#58A2FF>" + T("UI_MAGIC_BOTTLE") + "</color> <color=#FFFFFF>" + magic + "</color>";
    if (m_HealthUpgradeLevel) m_HealthUpgradeLevel->SetText("<color=#FF0000>" + T("UI_UPGRADE_LEVEL") + "<color=#FFFFFF>" + temp);
    if (m_MagicUpgradeLevel) m_MagicUpgradeLevel->SetText("<color=#2DA1D0>" + T("UI_UPGRADE_LEVEL") + "<color=#FFFFFF>" + magic);
}

// Turns the hero's chain of followers into catalogue items, in chain order. Followers without an
// item id or a catalogue entry are left out, so the strip can be shorter than the chain.
void GearMenu::PopulateFollowItems()
{
    std::vector<const UpgradeItem*> items;
    if (const Inventory* inv = Inventory::Player1Inventory) {
        for (const ItemFollow* f : inv->FollowItems()) {
            const std::string_view id = ItemFollow::UpgradeItemId(f->m_Type);
            if (const UpgradeItem* item = id.empty() ? nullptr : inv->GetItemByID(id)) items.push_back(item);
        }
    }
    ShowFollowItems(items);
}

void GearMenu::ShowFollowItems(const std::vector<const UpgradeItem*>& items)
{
    // Kept beside the strip so that a strip index can be turned back into an item and the page
    // text knows the total.
    m_FollowItems = items;
    ItemScrollList* strip = m_ItemScrollList.Get();
    if (strip) {
        strip->maskedObjectWidth = kFollowStripWidth;
        strip->SetItemList(items, false);
    }
    const int slots = static_cast<int>(items.size());
    // A single item needs no page text, so the indicator appears from two items on.
    if (m_ItemScrollListPagesIndicator) m_ItemScrollListPagesIndicator->SetActive(slots > 1);
    if (m_PagesText) m_PagesText->SetText("1/" + std::to_string(slots));
    UpdateSwapButton();
}

// Refreshes the strip after the chain has rotated. The selection keeps its index, so the
// description changes to the item that now stands there.
void GearMenu::SwapFollowItemsInList()
{
    PopulateFollowItems();
    const ItemScrollList* strip = m_ItemScrollList.Get();
    const int index = strip ? strip->IndexSelection() : 0;
    OnFocusScrollList(index >= 0 && index < static_cast<int>(m_FollowItems.size()) ? m_FollowItems[static_cast<size_t>(index)] : nullptr);
}

// Returns the translated description, and for the key relic fills in how many relics are still to
// be found. With 30 relics in the catalogue and 12 owned, the marker becomes 18.
std::string GearMenu::FollowItemDescription(const UpgradeItem& item)
{
    std::string text = T(ItemDescriptionTerm(item.m_ID));
    if (item.m_ID != kKeyRelic) return text;
    int left = 0;
    if (const Inventory* inv = Inventory::Player1Inventory) {
        // The same test serves both counts, so the one excluded relic changes neither.
        const auto counted = [](const UpgradeItem& i) { return i.m_Type == UpgradeItem::TYPE::RELIC && i.m_ID != "MAGIC_SCREWDRIVER"; };
        for (const UpgradeItem& i : inv->Catalogue()) left += counted(i) ? 1 : 0;
        for (const UpgradeItem* owned : inv->PermItems()) left -= owned && counted(*owned) ? 1 : 0;
    }
    // Held at 0, so the text never shows a negative number.
    const std::string n = std::to_string(std::max(left, 0));
    ReplaceAll(text, "<x>", n);
    ReplaceAll(text, "<X>", n);
    return text;
}

// Null stands for no particular item and shows the general text about follow items.
void GearMenu::OnFocusScrollList(const UpgradeItem* item)
{
    if (!item) {
        SetText(T("UI_FOLLOW_ITEMS"), T("UI_FOLLOW_ITEMS_DESCRIPTION"));
        return;
    }
    SetText(T(ItemNameTerm(item->m_ID)), FollowItemDescription(*item));
}

// Handles a change of selection in the strip. Going left from the first item leaves the strip and
// gives control back to the list; other changes update the page text and the description.
void GearMenu::ListItemSelected(const UpgradeItem* item, int previousIndex, bool exitingList, bool goingRight, bool, bool)
{
    if (previousIndex == 0 && exitingList && !goingRight) {
        if (OptionsMenu* list = m_optionsMenu.Get()) {
            // Undoes the lock on the list, moves its selection back by one, and then takes the
            // focus off the strip.
            list->LockInput(false);
            list->MoveSelectionIndex(-1);
        }
        if (ItemScrollList* strip = m_ItemScrollList.Get()) strip->SetFocus(false);
        return;
    }
    if (!item) return;
    const ItemScrollList* strip = m_ItemScrollList.Get();
    // The index counts from 0 and the text from 1, so index 2 of 4 items reads "3/4".
    if (m_PagesText && strip) m_PagesText->SetText(std::to_string(strip->IndexSelection() + 1) + "/" + std::to_string(m_FollowItems.size()));
    OnFocusScrollList(item);
}

void GearMenu::SetText(const std::string& title, const std::string& description)
{
    if (m_ItemName) m_ItemName->SetText(title);
    if (m_ItemDescription) m_ItemDescription->SetText(description);
}

void GearMenu::SelectEvent(int row)
{
    // An empty title means Populate has not run yet, and a select event that early would draw a
    // blank description.
    if (row < 0 || row >= kRowCount || m_Titles[row].empty()) return;   // not built yet
    SelectEvent(std::string_view(kFixedRows[row].kind));
}

// Sets every description icon at once, so no branch of SelectEvent inherits icons from the row
// shown before. The Arabic variants are always switched off here, and the move branch turns them
// on where needed.
void GearMenu::ShowIcons(bool itemIcon, bool corner, bool moveType, bool itemType)
{
    GearSetActive(m_ItemIcon, itemIcon);
    GearSetActive(m_ItemIconBorder, itemIcon);
    if (m_CornerPanel) m_CornerPanel->SetActive(corner);
    GearSetActive(m_MoveTypeIcon, moveType);
    GearSetActive(m_MoveTypeIconArabic, false);
    GearSetActive(m_ItemTypeIcon, itemType);
    GearSetActive(m_ItemTypeIconArabic, false);
    if (engine::UiImage* type = m_ItemTypeIcon.Get()) {
        // The icon's holder is switched too, as the icon cannot show inside an inactive parent.
        if (engine::SceneObject* parent = type->GetObject().Parent()) parent->SetActive(itemType);
    }
}

// Width and x apply to the description alone, while the alignment applies to the name as well.
// Here left means the side where reading starts, so it becomes right in Arabic.
void GearMenu::LayOutDescription(bool left, int width, float x)
{
    const engine::HorizontalAlignment side = left ? ForSide(engine::HorizontalAlignment::LEFT) : engine::HorizontalAlignment::CENTER;
    if (engine::TextLabel* name = m_ItemName.Get()) name->SetAlignment(side, engine::VerticalAlignment::MIDDLE);
    if (engine::TextLabel* d = m_ItemDescription.Get()) {
        d->SetAlignment(side, engine::VerticalAlignment::TOP);
        engine::RectTransform& r = engine::RectOf(d->GetObject());
        r.SetSizeDelta({static_cast<float>(width), r.SizeDelta().y});
        // An x of 33 places the text at 33, or at -33 in Arabic, replacing the position it was
        // built with.
        r.SetAnchoredPosition({ReadingSide() * (kDescriptionX - 60.0f + x), r.AnchoredPosition().y});
    }
}

// Mirrors the page by negating the x of each recorded object in its parent's frame. The
// description area at 25 and the name at 60 inside it go to -25 and -60, so the name moves from 85
// to -85. Positions start from the stored values, which makes repeated calls give the same result.
void GearMenu::ApplyReadingDirection()
{
    const bool arabic = ArabicHelper::IsArabic();
    // Alignments have no stored original and are flipped in place, so they may change just when
    // the direction does. Flipping on each call would undo the previous one.
    const bool flip = m_Mirrored != arabic;
    m_Mirrored = arabic;
    for (const Placed& p : m_BuiltX) {
        engine::SceneObject* o = p.object.Get();
        if (!o) continue;
        engine::RectTransform& r = engine::RectOf(*o);
        r.SetAnchoredPosition({ReadingSide() * p.x, r.AnchoredPosition().y});
        if (engine::TextLabel* label = o->GetComponent<engine::TextLabel>()) {
            // Built left- or right-aligned for English; the other way round reads from the right.
            if (flip) label->SetAlignment(Flipped(label->GetHorizontalAlignment()), label->GetVerticalAlignment());
            label->SetRightToLeft(arabic);
        }
    }
}

// Draws the description of the list's selected row in the style of the given kind. Each known kind
// first resets icons and layout, then adds its own parts, and the shared end writes the coloured
// title. The texts come from the option, so they must be filled in before this runs.
void GearMenu::SelectEvent(std::string_view type)
{
    OptionsMenu* list = m_optionsMenu.Get();
    const int index = list ? list->SelectionIndex() : -1;
    // Null when there is no list or the selection is out of range. The layout is still set then,
    // but the texts stay as they were.
    const OptionsMenu::OptionsMenuOption* row =
        list && index >= 0 && index < static_cast<int>(list->options.size()) ? &list->options[static_cast<size_t>(index)] : nullptr;
    std::string colour;
    if (type == "default" || type == "armor" || type == "relic") {
        ShowIcons(false, false, false, false);
        LayOutDescription(false, m_DescriptionWidthCentered, 0.0f);
        colour = type == "armor" ? "<color=#6CB856>" : "<color=#FB4A04>";
        if (type == "relic") {
            const Inventory* inv = Inventory::Player1Inventory;
            const RelicCollectible* held = inv ? inv->CurrentRelic() : nullptr;
            // The corner shows the magic level and the number of uses for the relic in hand, and
            // stays hidden without one.
            if (held && held->Item() && m_CornerText) {
                if (m_CornerPanel) m_CornerPanel->SetActive(true);
                m_CornerText->SetText("<color=#58A2FF>" + T("UI_MAGIC_LEVEL") + "</color> " + std::to_string(inv->MaxMagicLevel()) +
                                      "<color=#58A2FF> - " + T("UI_USES") + " </color>" +
                                      std::to_string(Inventory::GetMaxMagicForItem(*held->Item(), 1)));
            }
        }
    } else if (type == "buff") {
        ShowIcons(true, false, false, false);
        LayOutDescription(true, m_DescriptionWidthLeft + kBuffWidthExtra, kBuffDescriptionX);
        if (row) GearShow(m_ItemIcon, row->m_Sprite);
        colour = "<color=#58A2FF>";
    } else if (type == "move") {
        ShowIcons(true, true, true, true);
        LayOutDescription(true, m_DescriptionWidthLeft, kMoveDescriptionX);
        const bool arabic = engine::Localization::CurrentLanguage() == "Arabic";
        // One of each pair of icons is shown, because the Arabic layout has them in other places.
        const engine::Handle<engine::UiImage>& typeIcon = arabic ? m_ItemTypeIconArabic : m_ItemTypeIcon;
        const engine::Handle<engine::UiImage>& moveIcon = arabic ? m_MoveTypeIconArabic : m_MoveTypeIcon;
        GearSetActive(m_ItemTypeIcon, !arabic);
        GearSetActive(m_MoveTypeIcon, !arabic);
        GearSetActive(typeIcon, true);
        GearSetActive(moveIcon, true);
        GearShow(typeIcon, m_MoveSprite);
        // Stays -1 when the row has no move type, which is how ClearMoves leaves an empty slot.
        int move = -1;
        for (int m = 0; m < 4 && row; ++m) {
            if (row->m_MoveType == kMoveTypeNames[m]) move = m;
        }
        if (move >= 0) {
            GearShow(moveIcon, m_MoveTypeIcons[move]);
            const std::string name = T(kMoveNameTerms[move]);
            if (m_CornerText) {
                m_CornerText->SetText(arabic ? "<color=#FFFFFF>" + name + ":</color><color=#DBCF33>" + T("UI_TYPE") + "</color>"
                                             : "<color=#DBCF33>" + T("UI_TYPE") + ":</color><color=#FFFFFF>" + name + "</color>");
            }
        }
        if (engine::UiImage* icon = typeIcon.Get()) {
            // The holder fits itself to its contents, so this comes after the icon has its sprite.
            if (auto* resize = icon->GetObject().GetComponentInParent<TextContainerResize>()) resize->Resize();
        }
        // An empty slot has no sprite: the icons switched on above are hidden again and the
        // description is plain text.
        if (row && !row->m_Sprite.empty()) {
            GearShow(m_ItemIcon, row->m_Sprite);
        } else {
            ShowIcons(false, false, false, false);
        }
        colour = "<color=#DBCF33>";
    } else {
        // An unknown kind changes neither texts nor layout.
        if (engine::UiImage* icon = m_ItemIcon.Get()) icon->SetColor(engine::Color::White());
        return;
    }
    if (row) SetText(colour + row->m_Title + "</color>", row->m_Description);
    if (engine::UiImage* icon = m_ItemIcon.Get()) icon->SetColor(engine::Color::White());
}

// Swaps the two carried relics and redraws the row by itself, without a full Populate. The swap
// has to come first, because PopulateRelic shows whichever relic is now in front.
void GearMenu::SwitchRelic()
{
    Inventory* inv = Inventory::Player1Inventory;
    if (!inv || inv->CarriedRelics().size() < 2) return;
    inv->SwapConjurersCoatRelic(true);
    PopulateRelic();
    if (m_optionsMenu && kRelicIndex < static_cast<int>(m_optionsMenu->options.size())) {
        OptionsMenu::OptionsMenuOption& row = m_optionsMenu->options[kRelicIndex];
        row.m_Title = T(m_Titles[kRelicIndex]);
        row.m_Description = T(m_Descriptions[kRelicIndex]);
        if (engine::SceneObject* rect = row.rect.Get()) {
            if (auto* label = rect->GetComponent<engine::TextLabel>()) label->SetText(row.m_Title);
        }
    }
    SelectEvent("relic");
}

void GearMenu::SelectFirstBuff()
{
    // Goes to the first cell of the page in view, not of the whole grid. Before any buff row has
    // been added there is nothing to select.
    if (m_BuffStartIndex >= 0) SelectRow(m_BuffStartIndex + BuffPage() * kBuffsPerPage);
}

void GearMenu::BuffUpEvent() { SelectRow(kBuffUpRow); }

// Turns the page and selects a cell on it, so the selection never stays on a page that has glided
// away. Positive directions go forward and negative ones back.
void GearMenu::MoveBuffPage(int dir)
{
    ScollSnap* snap = m_BuffScrollSnap.Get();
    if (!snap || dir == 0 || m_BuffStartIndex < 0) return;
    const int page = snap->itemIndex;
    if (dir > 0) {
        const int next = page + 1;
        if (next >= static_cast<int>(m_BuffListParents.size()) || !m_BuffListParents[static_cast<size_t>(next)]) return;
        const engine::SceneObject& holder = *m_BuffListParents[static_cast<size_t>(next)];
        int cells = 0;
        // A page may exist without buffs, since pages are kept when the list gets shorter. Cells
        // marked as destroyed can still be among the children and do not count.
        for (const auto& c : holder.Children()) cells += c->IsDestroyed() ? 0 : 1;
        if (cells == 0) return;
        snap->SetPage(next);
        SelectRow(m_BuffStartIndex + next * kBuffsPerPage);
    } else if (page > 0) {
        snap->SetPage(page - 1);
        // Going back lands at the end of the previous page's first row. That cell exists, because
        // a page is filled before the next one is begun.
        SelectRow(m_BuffStartIndex + (page - 1) * kBuffsPerPage + kBuffsPerRow - 1);
    }
}

// Empties the grid, the move rows and the strip's focus when the page closes or before it is
// rebuilt. The buff rows stay in the options until PopulateBuffs cuts them.
void GearMenu::Clear()
{
    OptionsMenu* list = m_optionsMenu.Get();
    // A selection inside the grid is about to lose its cell, so it goes back to row 0 and the list
    // is locked. A selection on a fixed row is left alone.
    if (list && m_BuffStartIndex >= 0 && list->SelectionIndex() >= m_BuffStartIndex && !m_BuffListParents.empty() &&
        m_BuffListParents[0] && !m_BuffListParents[0]->Children().empty()) {
        list->SetSelectionIndex(0, true, true);
        list->LockInput(true);
    }
    for (const auto& holder : m_BuffListParents) {
        if (!holder) continue;
        for (const auto& cell : holder->Children()) engine::Destroy(cell.get());
    }
    ClearMoves();
    if (ItemScrollList* strip = m_ItemScrollList.Get()) strip->SetFocus(false);
}

// Hands control from the strip back to the list, provided the first page has a live cell. With an
// empty grid the strip keeps the focus.
void GearMenu::SelectBuffFromItems()
{
    if (m_BuffListParents.empty() || !m_BuffListParents[0]) return;
    const auto& cells = m_BuffListParents[0]->Children();
    const bool any = std::any_of(cells.begin(), cells.end(), [](const auto& c) { return c && !c->IsDestroyed(); });
    if (!any) return;
    if (OptionsMenu* list = m_optionsMenu.Get()) list->LockInput(false);
    if (ItemScrollList* strip = m_ItemScrollList.Get()) strip->SetFocus(false);
}

void GearMenu::UpdateLocalisation()
{
    // Has to come before Populate, which selects a row and aligns its description for the new
    // language. Mirroring afterwards would flip that alignment back.
    ApplyReadingDirection();
    Clear();
    Populate();
}
