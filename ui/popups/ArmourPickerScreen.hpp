#pragma once
// The armour item pickers' screen on the in-game canvas: an item strip with arrows, the item
// description box and an OK button. It freezes the game under "default" (shared with the other
// boxes) while open; the strip's activation or OK picks the selected item, which goes back to the
// picker that opened it. The canvas makes one for each picker.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "gear/armour/ArmourPickerLink.hpp"

class ItemDescriptionBox;
class ItemScrollList;
class ScalePopupEffect;
class SimpleButton;

class ArmourPickerScreen : public engine::Component, public IArmourPickerScreen {
public:
    static constexpr std::string_view kFreezeName = "default";
    static constexpr std::string_view kCursorSound = "ui_menu_cursor_move";
    static constexpr int kVisibleItems = 3;
    static constexpr float kSlotPitch = 40.0f;

    // Makes the screen (inactive) under parent and installs it as the picker's screen.
    static ArmourPickerScreen& Build(engine::SceneObject& parent, std::string name, ArmourPickerLink::Kind kind);

    engine::Handle<ItemDescriptionBox> m_ItemDescriptionBox;
    engine::Handle<engine::SceneObject> m_NavInfo;
    engine::Handle<SimpleButton> m_Ok_Button;
    engine::Handle<ItemScrollList> m_ScrollList;
    engine::Handle<engine::SceneObject> m_ScrollArrowLeft;
    engine::Handle<engine::SceneObject> m_ScrollArrowRight;
    engine::Handle<ScalePopupEffect> m_Scale;

    // IArmourPickerScreen
    void Open(const std::vector<const UpgradeItem*>& items, std::function<void(const UpgradeItem&)> picked) override;
    void Close() override;
    bool IsOpen() const override { return m_Open; }
    engine::Vec2 SlotPosition(const UpgradeItem& item) const override;
    void SetCanvasShopState(bool inShop) override;

    void OnItemSelected(const UpgradeItem* item, int previousIndex, bool tryingToScrollOutside, bool goingRight, bool tap,
                        bool drag);
    void OnItemPicked(const UpgradeItem* item);
    // One rendered frame: the arrows follow what the strip can do, OK picks the selection.
    void StepFrame(bool okPressed);
    const UpgradeItem* ShownItem() const { return m_Shown; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    ArmourPickerLink::Kind m_Kind = ArmourPickerLink::Kind::REGIMENTED_ARMOUR;
    bool m_Open = false;
    const UpgradeItem* m_Shown = nullptr;
    std::function<void(const UpgradeItem&)> m_Picked;
    engine::EventToken m_SelectedToken = 0;
    engine::EventToken m_ClickedToken = 0;
};
