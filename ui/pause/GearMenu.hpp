#pragma once
// The pause menu's gear page: one list whose rows show what the hero carries in this run (the
// blade, the four moves, the armour, the relic, the health and magic upgrades), and the selected
// row's name and description. The buff grid and the follow-item strip come with their items.
#include <string>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}
class OptionsMenu;

class GearMenu : public engine::Component {
public:
    static constexpr int kBladeIndex = 0;
    static constexpr int kArmorIndex = 5;
    static constexpr int kRelicIndex = 6;
    static constexpr int kHealthUpgradeIndex = 7;
    static constexpr int kMagicUpgradeIndex = 8;
    static constexpr int kRowCount = 9;

    // Makes the page's rows and texts on the gear list's object.
    static GearMenu& Build(OptionsMenu& list);
    // An item's name and description terms.
    static std::string ItemNameTerm(const std::string& id) { return "Items/" + id + "_NAME"; }
    static std::string ItemDescriptionTerm(const std::string& id) { return "Items/" + id + "_DESCRIPTION"; }

    engine::Handle<OptionsMenu> m_optionsMenu;
    engine::Handle<engine::TextLabel> m_ItemName;
    engine::Handle<engine::TextLabel> m_ItemDescription;
    // The title and description terms of each row, as the description area shows them.
    std::string m_Titles[kRowCount];
    std::string m_Descriptions[kRowCount];
    std::string m_TitleTexts[kRowCount];   // rows whose title is composed rather than a term

    // Set by a buff's notice on screen when the game pauses: the page opens on the last buff.
    bool m_SelectLastBuff = false;

    void Populate();
    // Shows the selected row in the description area.
    void SelectEvent(int row);

protected:
    void OnEnable() override;
};
