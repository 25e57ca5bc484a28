#pragma once
// The pause menu's gear page: one list whose rows show what the hero carries in this run (the
// blade, the four moves, the armour, the relic, the health and magic upgrades), then a paged grid
// of buffs (14 a page), and beside them the strip of follow items; the selected entry's name,
// description, icon and corner text show in the description area.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
class UiImage;
}
class ItemScrollList;
class OptionsMenu;
class ScollSnap;
class SimpleButton;
struct UpgradeItem;

class GearMenu : public engine::Component {
public:
    static constexpr int kBladeIndex = 0;
    static constexpr int kArmorIndex = 5;
    static constexpr int kRelicIndex = 6;
    static constexpr int kHealthUpgradeIndex = 7;
    static constexpr int kMagicUpgradeIndex = 8;
    static constexpr int kRowCount = 9;
    static constexpr int kBuffsPerPage = 14;
    static constexpr int kBuffsPerRow = 7;
    static constexpr int kBuffUpRow = 7;
    static constexpr float kFollowStripWidth = 43.0f;
    static constexpr std::string_view kRandomArmour = "ARMOUR_RANDOM";
    static constexpr std::string_view kBlitzsharpner = "BLITZSHARPER";
    static constexpr std::string_view kVialOfRevival = "VIAL_OF_REVIVAL";
    static constexpr std::string_view kGeniePixies = "GENIE_PIXIES";
    static constexpr std::string_view kGenieCurse = "GENIE_CURSE";
    static constexpr std::string_view kKeyRelic = "KEY_RELIC";

    // Makes the page's rows, grid, strip and texts on the gear list's object.
    static GearMenu& Build(OptionsMenu& list);
    // An item's name and description terms.
    static std::string ItemNameTerm(const std::string& id) { return "Items/" + id + "_NAME"; }
    static std::string ItemDescriptionTerm(const std::string& id) { return "Items/" + id + "_DESCRIPTION"; }

    engine::Handle<OptionsMenu> m_optionsMenu;
    engine::Handle<engine::TextLabel> m_ItemName;
    engine::Handle<engine::TextLabel> m_ItemDescription;
    // The title and description terms of each fixed row, as the description area shows them.
    std::string m_Titles[kRowCount];
    std::string m_Descriptions[kRowCount];
    std::string m_TitleTexts[kRowCount];   // rows whose title is composed rather than a term

    // Move slots, in downthrust, jump slash, slash, charge order, and their empty looks.
    engine::Handle<engine::UiImage> m_MoveSlots[4];
    std::string m_MoveSlotDefaults[4];
    std::string m_MoveTypeIcons[4] = {"move type downthrust", "move type jump slash", "move type slash", "move type charge"};
    engine::Handle<engine::UiImage> m_Armor;
    engine::Handle<engine::UiImage> m_Relic;
    engine::Handle<engine::UiImage> m_SmallRelic;
    std::string m_GrimeySprite = "relic grimey";
    engine::Handle<engine::UiImage> m_HealthUpgrade;
    engine::Handle<engine::TextLabel> m_HealthUpgradeLevel;
    engine::Handle<engine::UiImage> m_MagicUpgrade;
    engine::Handle<engine::TextLabel> m_MagicUpgradeLevel;

    // The follow-item strip.
    engine::Handle<ItemScrollList> m_ItemScrollList;
    engine::Handle<engine::SceneObject> m_ItemScrollListPagesIndicator;
    engine::Handle<engine::TextLabel> m_PagesText;
    engine::Handle<SimpleButton> m_SwapItemButton;

    // The buff grid: one holder per page of 14 cells, made as pages are needed.
    engine::Handle<engine::SceneObject> m_BuffPagesPanel;
    std::vector<engine::Handle<engine::SceneObject>> m_BuffListParents;
    engine::Handle<engine::SceneObject> m_NoneBuffsText;
    engine::Handle<engine::SceneObject> m_BuffPagesIndicator;
    engine::Handle<ScollSnap> m_BuffScrollSnap;
    float m_PageOffset = 0.0f;
    // Set by a buff's notice on screen when the game pauses: the next build selects the last buff.
    bool m_SelectLastBuff = false;
    std::string m_VialOfRevivalUsedSprite = "vial of revival used";
    std::string m_VialOfRevivalUsedSmallSprite = "vial of revival used small";

    // The description area.
    engine::Handle<engine::UiImage> m_ItemIcon;
    engine::Handle<engine::UiImage> m_ItemIconBorder;
    engine::Handle<engine::UiImage> m_MoveTypeIcon;
    engine::Handle<engine::UiImage> m_MoveTypeIconArabic;
    engine::Handle<engine::UiImage> m_ItemTypeIcon;
    engine::Handle<engine::UiImage> m_ItemTypeIconArabic;
    std::string m_MoveSprite = "item type move";
    engine::Handle<engine::SceneObject> m_CornerPanel;
    engine::Handle<engine::TextLabel> m_CornerText;
    int m_DescriptionWidthCentered = 130;
    int m_DescriptionWidthLeft = 96;

    // The row of the first buff cell, fixed at the first buff row ever added.
    int m_BuffStartIndex = -1;
    int BuffCount() const { return m_BuffCount; }
    int BuffPage() const;

    void Populate();
    // Shows a fixed row in the description area (its kind decides the layout).
    void SelectEvent(int row);
    // Shows the selected row by kind: "default", "buff", "move", "relic" or "armor".
    void SelectEvent(std::string_view type);
    void SetText(const std::string& title, const std::string& description);
    void SwitchRelic();
    void SelectFirstBuff();
    void BuffUpEvent();
    void MoveBuffPage(int dir);
    // Empties the page: the buff cells, the moves, the strip's focus.
    void Clear();
    // From the follow strip into the buff grid: the list takes input again and the strip lets go,
    // when the first page has a cell to go to.
    void SelectBuffFromItems();
    void ClearMoves();
    // The strip again, in the follow chain's order, with the selected slot's texts.
    void SwapFollowItemsInList();
    // The strip's items (the hero's follow items in chain order when built from the inventory).
    void ShowFollowItems(const std::vector<const UpgradeItem*>& items);
    void UpdateLocalisation();
    void ListItemSelected(const UpgradeItem* item, int previousIndex, bool exitingList, bool goingRight, bool fromItemTap,
                          bool fromDrag);
    void OnFocusScrollList(const UpgradeItem* item);
    // The follow items' description: "KEY_RELIC" counts the relics still to unlock.
    static std::string FollowItemDescription(const UpgradeItem& item);
    void UpdateSwapButton();

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void SubscribeToLanguageChange();
    void PopulateBuffs();
    void PopulateMoves();
    void PopulateArmour();
    void PopulateRelic();
    void PopulateUpgrades();
    void PopulateFollowItems();
    engine::SceneObject& BuffHolder(int page);
    void SelectRow(int row);
    void ShowIcons(bool itemIcon, bool corner, bool moveType, bool itemType);
    void LayOutDescription(bool left, int width, float x);
    // Arabic reads the page from the right: every element built here stands mirrored across the
    // page's centre line, and the left-aligned texts read from the right edge.
    void ApplyReadingDirection();
    struct Placed {
        engine::Handle<engine::SceneObject> object;
        float x = 0.0f;
    };
    std::vector<Placed> m_BuiltX;
    bool m_Mirrored = false;   // the page stands as Arabic reads it

    int m_BuffCount = 0;
    std::vector<const UpgradeItem*> m_FollowItems;
    engine::EventToken m_LanguageToken = 0;
    engine::EventToken m_SelectedToken = 0;
    engine::EventToken m_FocusToken = 0;
};
