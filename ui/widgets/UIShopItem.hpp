#pragma once
// One slot of an item strip: the item's picture, optional frame, name, wear and price texts, and the
// selection marker. A disabled slot cannot be selected. On a phone with no controller a tap on the
// slot's button selects it through its strip.
#include <optional>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"

namespace engine {
class TextLabel;
class UiImage;
} // namespace engine
class ItemScrollList;
class SimpleButton;

class UIShopItem : public engine::Component {
public:
    engine::Handle<SimpleButton> m_Button;
    engine::Handle<ItemScrollList> m_ItemList;
    std::optional<UpgradeItem> m_UpgradeItem;
    engine::Handle<engine::TextLabel> m_PriceText;
    engine::Handle<engine::UiImage> m_ItemImage;
    engine::Handle<engine::UiImage> m_BackgroundImage;
    engine::Handle<engine::TextLabel> m_WearText;
    engine::Handle<engine::SceneObject> m_Leaderboard_flag;
    engine::Handle<engine::TextLabel> m_ItemNameText;
    engine::Handle<engine::SceneObject> m_SelectionObj;
    int m_Index = 0;

    bool IsDisabled() const { return m_IsDisabled; }
    void SetDisabled(bool disabled) { m_IsDisabled = disabled; }
    // The item's sprite at its natural size; a missing sprite draws the placeholder.
    void UpdateImage();
    void SetSelected(bool shown);
    // The tap rule, with the frame's platform (public so tests and owners can drive it).
    void StepTap(bool clicked, bool mobile, bool controllerActive);

protected:
    void OnUpdate() override;

private:
    bool m_IsDisabled = false;
};
