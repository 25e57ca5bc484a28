/*
 * Fills a scroll list with one row per item definition and connects the rows to the player's
 * inventory, blueprints and buffs. Row i of m_OptionItems belongs to entry i of m_ItemList, and
 * every method relies on that pairing. BuildRows runs once and ends in LoadAll, which brings game
 * state into the rows; later enables only reload. In the other direction, a changed toggle reaches
 * SaveItem, which changes what is owned or unlocked, while a pressed select button reaches PickUp,
 * which puts the item to use or puts it away.
 */
#include "devtools/panel/DropdownListPopulate.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "devtools/panel/DropdownListItem.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/UpgradeItem.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
using TYPE = UpgradeItem::TYPE;
using STATE = BlueprintManager::STATE;

constexpr float kContentPadding = 10.0f;
// ToggleArmoursFromSelection takes the first four rows of its list as the ones to switch together.
constexpr int kArmourRows = 4;
// Never made permanent through the list, though switching them off takes them away.
constexpr std::string_view kCogString = "COG_STRING";
constexpr std::string_view kMagicScrewdriver = "MAGIC_SCREWDRIVER";

// On thanks the blueprint; off forgets it.
void SetStateFromDebugSelection(STATE state, bool toggleOn)
{
    if (toggleOn) BlueprintManager::ThankedBlueprint(state);
    else SaveManager::SetInt(BlueprintManager::Key(state), 0);
}

Player* Hero() { return StageController::CurrentHero(); }
} // namespace

void DropdownListPopulate::OnStart() { BuildRows(); }

void DropdownListPopulate::OnEnable()
{
    // If the component is enabled before its rows exist there is nothing to load, and BuildRows
    // loads them itself.
    if (m_Built) LoadAll();
}

void DropdownListPopulate::OnUpdate() { StepFrame(); }

void DropdownListPopulate::BuildRows()
{
    // A second call would append another set of rows and break the pairing with m_ItemList.
    if (m_Built) return;
    m_Built = true;
    engine::SceneObject* content = m_Content.Get();
    if (!content) content = &GetObject();
    const float rows = static_cast<float>(m_ItemList.size());
    // Ten items make the content 10 x 22 + 10 = 230 high.
    engine::RectOf(*content).SetSizeDelta({kContentWidth, rows * Gap + kContentPadding});
    for (size_t i = 0; i < m_ItemList.size(); ++i) {
        // Entries must not be null and must outlive the list, as LoadAll, PickUp and SaveItem read
        // through the same pointers later.
        const UpgradeItem& item = *m_ItemList[i];
        DropdownListItem& row = DropdownListItem::Build(*content, m_ImageSize);
        // Rows hang from the content's top edge, so the list starts at its top however long it is.
        engine::RectTransform& place = engine::RectOf(row.GetObject());
        place.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        place.SetPivot({0.5f, 1.0f});
        place.SetAnchoredPosition({0.0f, -Gap * static_cast<float>(i)});
        if (!item.m_ItemSprite.empty()) row.m_Image->SetSprite(engine::SpriteLibrary::Get(item.m_ItemSprite));
        else row.m_Image->SetEnabled(false);   // the grimey switch has no picture
        // An item without a name is captioned with its ID. SaveItem recognises the grimey row by
        // this text, so a change to the caption affects that test too.
        std::string caption = Utilities::AsciiUpper(item.m_ItemName.empty() ? item.m_ID : item.m_ItemName);
        // The blueprint state is written into the caption here, and LoadAll does not renew it, so
        // the text keeps the state from when the rows were built.
        if (item.m_Type == TYPE::ARMOUR)
            caption += " (" + std::string(BlueprintManager::StateName(BlueprintManager::GetArmourState(item.m_ID))) + ")";
        row.SetCaption(caption);
        // The listener holds handles instead of plain pointers, so an event that comes after the
        // list is gone finds an empty handle and does nothing.
        const engine::Handle<DropdownListPopulate> self(this);
        const engine::Handle<engine::Toggle> toggle(row.m_Toggle.Get());
        row.m_Toggle->OnValueChanged().Add([self, toggle](bool) {
            if (DropdownListPopulate* list = self.Get()) list->SaveItem(toggle.Get());
        });
        m_OptionItems.emplace_back(&row);
    }
    // Loading waits until all rows are in m_OptionItems, because switching a toggle can call
    // SaveItem, which searches that list for the toggle.
    LoadAll();
}

void DropdownListPopulate::LoadAll()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    Player* hero = Hero();
    for (size_t i = 0; i < m_OptionItems.size() && i < m_ItemList.size(); ++i) {
        DropdownListItem* row = m_OptionItems[i].Get();
        if (!row) continue;
        const UpgradeItem& item = *m_ItemList[i];
        if (item.m_Type == TYPE::ARMOUR) {
            // The stalwart plate shows as unlocked whatever the blueprints say.
            const bool unlocked = item.m_ID == kStalwartPlateId || BlueprintManager::IsArmourUnlocked(item.m_ID);
            // Set without notifying: otherwise merely showing the state would run SaveItem and
            // write blueprint states to the save.
            row->m_Toggle->SetIsOnWithoutNotify(unlocked);
            continue;
        }
        // Here a change may notify, and SaveItem then sets the select button and hides the marker
        // of an item that is off. The marker is therefore set after the toggle.
        row->m_Toggle->SetIsOn(inventory && inventory->DoesPlayerHavePermItem(item.m_ID));
        // Without a hero there is nothing to compare with, so the markers stay as they are.
        if (!hero || !row->m_SelectGraph) continue;
        if (item.m_Type == TYPE::RELIC) {
            bool held = false;
            if (inventory) {
                // A relic counts as held if its ID is among those picked up last; empty entries in
                // that list are passed over.
                for (const auto& id : inventory->LastPickedUpRelicIds()) held = held || (id && *id == item.m_ID);
            }
            row->SetMarkerShown(held);
        } else {
            const HeroItemBuffs* buffs = HeroItemBuffs::Of(hero);
            row->SetMarkerShown(buffs && buffs->HasPlayerTempItem(item.m_ID));
        }
    }
}

void DropdownListPopulate::StepFrame()
{
    for (size_t i = 0; i < m_OptionItems.size(); ++i) {
        DropdownListItem* row = m_OptionItems[i].Get();
        if (row && row->m_SelectButton && row->m_SelectButton->isPressed()) PickUp(static_cast<int>(i));
    }
    if (m_ResetButton && m_ResetButton->isPressed()) ResetList();
}

void DropdownListPopulate::ResetList()
{
    for (auto& row : m_OptionItems) {
        // Switching off with notification is what takes the items back: each change runs SaveItem
        // for its row.
        if (row) row->m_Toggle->SetIsOn(false);
    }
}

// Works as a switch: the first press puts the item to use, the next puts it away, and the marker
// remembers which is due. The loop visits all rows because a relic also has to clear the markers
// of the others.
void DropdownListPopulate::PickUp(int index)
{
    if (index < 0 || index >= static_cast<int>(m_OptionItems.size()) || index >= static_cast<int>(m_ItemList.size())) return;
    const UpgradeItem& picked = *m_ItemList[index];
    Inventory* inventory = Inventory::Player1Inventory;
    Player* hero = Hero();
    for (int idx = 0; idx < static_cast<int>(m_OptionItems.size()); ++idx) {
        DropdownListItem* row = m_OptionItems[idx].Get();
        if (!row) continue;
        if (idx != index) {
            // One relic at a time.
            if (picked.m_Type == TYPE::RELIC) row->SetMarkerShown(false);
            continue;
        }
        // An item that is not switched on cannot be used, and its marker stays untouched.
        if (!row->m_Toggle->IsOn()) continue;
        // Read before the marker flips, since the cases below need to know whether the item was in
        // use before this press.
        const bool wasShown = row->IsMarkerShown();
        row->SetMarkerShown(!wasShown);
        switch (picked.m_Type) {
        case TYPE::ARMOUR:
            // Pressing the armour already marked puts on the stalwart plate in its place, so a
            // second press does not leave the hero without armour.
            if (inventory) {
                // The catalogue's own definition is worn, whatever table the list was given.
                const UpgradeItem* wear = inventory->GetItemByID(wasShown ? kStalwartPlateId : std::string_view(picked.m_ID));
                inventory->WearArmour(wear, true, true);
            }
            break;
        case TYPE::RELIC:
            if (wasShown) {
                // The relic handed out last goes back.
                if (RelicCollectible* current = inventory ? inventory->CurrentRelic() : nullptr)
                    inventory->RemoveCurrentRelicWithID(current->Item() ? current->Item()->m_ID : std::string());
                if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateItem(nullptr);
            } else if (hero) {
                // In a relic list row 0 is the grimey switch, so its toggle is read here no matter
                // which relic was picked.
                const bool grimey = !m_OptionItems.empty() && m_OptionItems[0] && m_OptionItems[0]->m_Toggle->IsOn();
                Inventory::CreateAndGiveRelicPickup(*hero, picked, false, false, {}, grimey, true, true, false, false);
            }
            break;
        default: {
            HeroItemBuffs* buffs = hero ? &HeroItemBuffs::Ensure(*hero) : nullptr;
            StageController* stage = StageController::Instance();
            const bool holds = buffs && buffs->HasPlayerTempItem(picked.m_ID);
            const int move = static_cast<int>(picked.m_MoveType);
            // Marker and buff list must agree before anything is done. If the marker was hidden
            // but the hero already holds the item, this press shows the marker and neither sends
            // the event nor adds the item a second time.
            if (wasShown && holds) {
                if (stage) stage->UseBuffEvent(picked.m_ID, move, false);
                std::erase(buffs->m_TempItems, picked.m_ID);
            } else if (!wasShown && buffs && !holds) {
                if (stage) stage->UseBuffEvent(picked.m_ID, move, true);
                buffs->AddTempItem(picked.m_ID, picked.m_Type);
            }
            break;
        }
        }
    }
}

// Carries a toggle's new value into the game. The event brings no row index, so the row is found
// by comparing toggle addresses; after that the select button and marker are brought into line
// with the toggle.
void DropdownListPopulate::SaveItem(const engine::Toggle* toggle)
{
    size_t index = 0;
    for (size_t i = 0; i < m_OptionItems.size(); ++i) {
        if (m_OptionItems[i] && m_OptionItems[i]->m_Toggle.Get() == toggle) {
            index = i;
            break;
        }
    }
    if (index >= m_OptionItems.size() || index >= m_ItemList.size() || !m_OptionItems[index]) return;
    DropdownListItem& row = *m_OptionItems[index];
    const UpgradeItem& item = *m_ItemList[index];
    const bool on = row.m_Toggle->IsOn();
    Inventory* inventory = Inventory::Player1Inventory;
    // The grimey row stands for no item, so nothing is added or removed for it; PickUp reads its
    // toggle when a relic is handed out.
    if (item.m_ID != kGrimeyId) {
        if (!on) {
            if (item.m_Type == TYPE::ARMOUR) ToggleArmoursFromSelection(item.m_ID, false);
            else if (inventory) inventory->RemovePermItem(item);
        } else if (item.m_ID != kCogString && item.m_ID != kMagicScrewdriver) {
            if (item.m_Type == TYPE::ARMOUR) ToggleArmoursFromSelection(item.m_ID, true);
            else if (inventory) inventory->AddPermItem(item, true, true);
        }
    }
    const bool selectable = on && row.m_Text && row.m_Text->GetText() != kGrimeyId;
    if (row.m_SelectButton) row.m_SelectButton->GetObject().SetActive(selectable);
    // With the marker hidden, the first press after switching the item on again counts as putting
    // it to use.
    if (!on) row.SetMarkerShown(false);
}

// If the armour's state is READ_SIGN or RESCUE_ARMOURER, the first four rows are switched along
// with it. In any other state the loop changes nothing, and only the state itself is set or
// cleared after it.
void DropdownListPopulate::ToggleArmoursFromSelection(std::string_view armourId, bool toggleOn)
{
    const STATE state = BlueprintManager::GetArmourState(armourId);
    for (int i = 0; i < kArmourRows && i < static_cast<int>(m_OptionItems.size()); ++i) {
        if (state != STATE::READ_SIGN && state != STATE::RESCUE_ARMOURER) continue;
        SetStateFromDebugSelection(state, toggleOn);
        if (DropdownListItem* row = m_OptionItems[i].Get()) {
            // Notifying would lead through SaveItem back into this method for each row. Since
            // SaveItem is bypassed, the select button has to be switched here as well.
            row->m_Toggle->SetIsOnWithoutNotify(toggleOn);
            if (row->m_SelectButton) row->m_SelectButton->GetObject().SetActive(toggleOn);
        }
    }
    SetStateFromDebugSelection(state, toggleOn);
    // The first row ends up on whichever way the others were switched, even when toggleOn is
    // false.
    if (!m_OptionItems.empty() && m_OptionItems[0]) m_OptionItems[0]->m_Toggle->SetIsOnWithoutNotify(true);
}
