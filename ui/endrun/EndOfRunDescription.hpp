#pragma once
// The end-of-run panel's item descriptions: a press on a buff, armour, first relic or move icon of
// the stats page opens the item's description over the panel; a press on the dimmed background
// closes it. Only while the pages are unlocked and no closing has started.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

class EndOfRunPanel;
class ItemDescriptionBox;
class SimpleButton;
struct UpgradeItem;

class EndOfRunDescription : public engine::Component {
public:
    // Adds the overlay (hidden) to the panel's object.
    static EndOfRunDescription& Build(EndOfRunPanel& panel);

    engine::Handle<engine::SceneObject> m_DescriptionBackground;
    engine::Handle<SimpleButton> m_BackgroundButton;
    engine::Handle<ItemDescriptionBox> m_ItemDescriptionBox;

    // The icon shows the item: a press on it opens its description. An icon shown again replaces
    // its item; nullptr forgets it.
    void Record(engine::SceneObject& icon, const UpgradeItem* item);
    void CheckItemPress();
    void OpenDescription(const UpgradeItem& item);
    void CloseDescription();
    bool IsOpen() const;

private:
    struct IconItem {
        engine::Handle<engine::SceneObject> icon;
        engine::Handle<SimpleButton> button;
        std::string itemId;
    };
    std::vector<IconItem> m_Icons;
};
