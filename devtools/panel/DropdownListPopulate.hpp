#pragma once
// The developer item list: a row per item definition with a toggle that owns the item for good
// (or unlocks an armour's blueprint) and a button that uses it now (wear the armour, hold the
// relic, take the buff). A relic list starts with the "GRIMEY" row, whose toggle makes the relics
// it hands out grimey.
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class Toggle;
}
struct UpgradeItem;
class DropdownListItem;
class SimpleButton;

class DropdownListPopulate : public engine::Component {
public:
    static constexpr float Gap = 22.0f;
    static constexpr float kContentWidth = 118.0f;
    static constexpr std::string_view kGrimeyId = "GRIMEY";
    static constexpr std::string_view kStalwartPlateId = "ARMOUR_STALWART_PLATE";

    engine::Handle<engine::SceneObject> m_Content;
    std::vector<const UpgradeItem*> m_ItemList;
    std::vector<engine::Handle<DropdownListItem>> m_OptionItems;
    engine::Handle<SimpleButton> m_ResetButton;
    float m_ImageSize = 46.0f;

    // The rows, once; then LoadAll.
    void BuildRows();
    // The toggles and markers from the game state.
    void LoadAll();
    void PickUp(int index);
    // Every toggle off, so the items are taken back.
    void ResetList();
    void SaveItem(const engine::Toggle* toggle);
    void ToggleArmoursFromSelection(std::string_view armourId, bool toggleOn);
    bool HasBuiltRows() const { return m_Built; }
    // Select presses and the reset button (public so tests can step it).
    void StepFrame();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    bool m_Built = false;
};
