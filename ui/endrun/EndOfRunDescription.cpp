/*
 * Lays an item description over the end-of-run panel when an icon is pressed. The panel registers
 * icons through Record, which pairs each with a button and an item id, and calls CheckItemPress
 * from its update to poll those buttons. While a description is open, only the dimmed background's
 * button is read.
 */
#include "ui/endrun/EndOfRunDescription.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/Inventory.hpp"
#include "items/UpgradeItem.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr engine::Vec2 kEndDescriptionBackgroundSize{2000.0f, 2000.0f};
constexpr engine::Color kEndDescriptionDim{0.0f, 0.0f, 0.0f, 0.6f};
} // namespace

EndOfRunDescription& EndOfRunDescription::Build(EndOfRunPanel& panel)
{
    engine::SceneObject& root = panel.GetObject();
    auto& description = root.AddComponent<EndOfRunDescription>();
    engine::SceneObject& background = root.CreateChild("Description background");
    // The background is 2000 units square, far larger than the panel, and takes raycasts, so
    // presses beside the description land on it and not on what lies below.
    engine::RectOf(background).SetSizeDelta(kEndDescriptionBackgroundSize);
    auto& dim = background.AddComponent<engine::UiImage>();
    dim.SetColor(kEndDescriptionDim);
    dim.SetRaycastTarget(true);
    description.m_BackgroundButton = &background.AddComponent<SimpleButton>();
    description.m_DescriptionBackground = &background;
    description.m_ItemDescriptionBox = &ItemDescriptionBox::Build(root);
    background.SetActive(false);
    description.m_ItemDescriptionBox->GetObject().SetActive(false);
    return description;
}

void EndOfRunDescription::Record(engine::SceneObject& icon, const UpgradeItem* item)
{
    // Entries are matched by the icon object's address, so one icon has at most one entry however
    // often it is recorded.
    auto it = std::find_if(m_Icons.begin(), m_Icons.end(), [&icon](const IconItem& e) { return e.icon.Get() == &icon; });
    if (!item) {
        if (it != m_Icons.end()) m_Icons.erase(it);
        return;
    }
    if (it == m_Icons.end()) {
        SimpleButton* button = icon.GetComponent<SimpleButton>();
        if (!button) button = &icon.AddComponent<SimpleButton>();
        // The panel creates its icons with raycasts off; without this the new button would get no
        // presses.
        if (auto* image = icon.GetComponent<engine::UiImage>()) image->SetRaycastTarget(true);
        m_Icons.push_back({engine::Handle<engine::SceneObject>(&icon), engine::Handle<SimpleButton>(button), item->m_ID});
    } else {
        it->itemId = item->m_ID;
    }
}

bool EndOfRunDescription::IsOpen() const
{
    const engine::SceneObject* background = m_DescriptionBackground.Get();
    return background && background->ActiveSelf();
}

void EndOfRunDescription::OpenDescription(const UpgradeItem& item)
{
    if (engine::SceneObject* background = m_DescriptionBackground.Get()) background->SetActive(true);
    if (ItemDescriptionBox* box = m_ItemDescriptionBox.Get()) {
        box->GetObject().SetActive(true);
        box->DisplayTextScroll(item, false, true, false, false);
    }
}

void EndOfRunDescription::CloseDescription()
{
    if (engine::SceneObject* background = m_DescriptionBackground.Get()) background->SetActive(false);
    if (ItemDescriptionBox* box = m_ItemDescriptionBox.Get()) box->GetObject().SetActive(false);
}

void EndOfRunDescription::CheckItemPress()
{
    const EndOfRunPanel* panel = GetObject().GetComponent<EndOfRunPanel>();
    if (!panel || panel->lockPages || panel->m_StartedTransition) return;
    if (IsOpen()) {
        if (SimpleButton* background = m_BackgroundButton.Get(); background && background->isPressed()) CloseDescription();
        // Returning here keeps one press from both closing the description and opening another
        // from an icon beneath.
        return;
    }
    // Icons gone with their list are forgotten.
    std::erase_if(m_Icons, [](const IconItem& e) { return !e.icon || !e.button; });
    for (IconItem& e : m_Icons) {
        // An icon on the hidden page stays registered but is passed over, because its parent is
        // inactive.
        if (!e.icon->ActiveInHierarchy() || !e.button->isPressed()) continue;
        const Inventory* inventory = Inventory::Player1Inventory;
        // The item is looked up by id at the moment of the press, so no item pointer is held
        // between updates.
        const UpgradeItem* item = inventory ? inventory->GetItemByID(e.itemId) : nullptr;
        if (!item) {
            engine::Log::Error("end of run panel: the icon's item '" + e.itemId + "' is not in the item table");
            continue;
        }
        OpenDescription(*item);
        return;
    }
}
