/*
 * Shows a slot's picture and selection marker, and passes taps on its button to the strip.
 * OnUpdate polls the button, and StepTap sends m_Index to the list if the tap rule allows it.
 */
#include "ui/widgets/UIShopItem.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/SimpleButton.hpp"

void UIShopItem::UpdateImage()
{
    engine::UiImage* image = m_ItemImage.Get();
    if (!image || !m_UpgradeItem) return;
    engine::SpritePtr sprite = engine::SpriteLibrary::Get(m_UpgradeItem->m_ItemSprite);
    image->SetSprite(sprite);
    // Follows SetSprite because the natural size comes from the sprite just assigned.
    image->SetNativeSize();
}

void UIShopItem::SetSelected(bool shown)
{
    if (engine::SceneObject* marker = m_SelectionObj.Get()) {
        if (marker->ActiveSelf() != shown) marker->SetActive(shown);
    }
}

void UIShopItem::StepTap(bool clicked, bool mobile, bool controllerActive)
{
    if (!clicked || !mobile || controllerActive) return;
    if (ItemScrollList* list = m_ItemList.Get()) list->UpdateSelectionFromItemTap(m_Index);
}

void UIShopItem::OnUpdate()
{
    SimpleButton* button = m_Button.Get();
    if (!button) return;
    const PlayerInput* in = PlayerInput::instance;
    // isPressed() runs before the tap rule is checked, so a click that the rule rejects is still
    // consumed and cannot select the slot later.
    StepTap(button->isPressed(), GameSessionController::MobilePlatform, in && in->m_ControllerIsPluggedIn);
}
