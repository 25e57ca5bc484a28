#pragma once
// The re-buy pop-up: the ending run's loadout (the relic keys it started with and the smuggler's
// ticket that started it in a later theme), its price, and the question whether to buy it back so
// the next run starts the same way. Shared by the end-of-run panel and the quick restart.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
class UiImage;
}
class SimpleButton;
struct UpgradeItem;

// The loadout as the pop-up reads it; gathered from the run history, the hero and the inventory.
struct RebuyLoadoutFacts {
    bool heroExists = false;
    int relicKeysAtStart = 0;
    int challengeRelicsLeft = 0;
    bool usedSmuggler = false;
    int themeSmuggledTo = 0;
    int relicKeyCost = 0;
    int totalRuns = 0;
    int bank = 0;
};

class RebuyLoadoutUI : public engine::Component {
public:
    enum class TYPE { DEFAULT = 0, YES_NO = 1 };
    // The smuggler's skip-to items, entry k-1 for theme k.
    static constexpr std::array<std::string_view, 5> kSkipToThemeItems = {
        "UNLOCK_SKIP_TO_SMELT_WORKS", "UNLOCK_SKIP_TO_WATER", "UNLOCK_SKIP_TO_HIVE", "UNLOCK_SKIP_TO_MAGIC_LANDFILL",
        "UNLOCK_SKIP_TO_DK_CASTLE"};
    static constexpr int kRunsBeforeRebuy = 2;

    // What is known now; tests and later owners replace the gathering.
    static std::function<RebuyLoadoutFacts()>& FactsSource() { return s_FactsSource; }
    static RebuyLoadoutFacts CurrentFacts();
    // The price of one relic key; unset: the inventory's, which rises with the challenge relics won.
    static std::function<int()>& RelicKeyCostSource() { return s_RelicKeyCostSource; }

    static bool ShouldShowRebuyLoadoutUI(bool isEndOfRunPanel);
    static bool LoadoutContainsRelicKey();
    static bool LoadoutContainsSmugglerTicket();
    static const UpgradeItem* GetSmugglerItemUsed();
    static int GetTotalCost();
    static bool PlayerHasEnoughGemsToRebuyLoadout();

    // Makes the pop-up (inactive) under a parent.
    static RebuyLoadoutUI& Build(engine::SceneObject& parent);

    engine::Handle<engine::TextLabel> m_BodyText;
    engine::Handle<engine::TextLabel> m_ConfirmText;
    engine::Handle<engine::TextLabel> m_BackText;
    engine::Handle<engine::SceneObject> m_RelicKeyContainer;
    engine::Handle<engine::SceneObject> m_SmugglerTicketContainer;
    engine::Handle<engine::UiImage> m_SmugglerTicketImage;
    // The prompt bars: keys and pads, or the touch buttons.
    engine::Handle<engine::SceneObject> m_DefaultNav;
    engine::Handle<engine::SceneObject> m_MobileNav;
    engine::Handle<SimpleButton> m_MobileConfirmButton;
    engine::Handle<SimpleButton> m_MobileBackButton;
    engine::Handle<engine::SceneObject> m_MobileConfirmButtonText;
    engine::Handle<engine::SceneObject> m_MobileBackButtonText;
    std::string m_MobileBackButtonSpriteUp = "ui touch back";
    std::string m_MobileBackButtonSpriteDown = "ui touch back down";
    std::string m_MobileConfirmButtonSpriteUp = "ui touch ok";
    std::string m_MobileConfirmButtonSpriteDown = "ui touch ok down";
    std::string m_MobileBlankButtonSpriteUp = "ui touch blank";
    std::string m_MobileBlankButtonSpriteDown = "ui touch blank down";
    TYPE m_Type = TYPE::DEFAULT;

    // The select or back input of this frame, or a touch button's click; whether shown or not (the
    // end-of-run panel reads its inputs through them).
    bool IsConfirmSelected();
    bool IsBackSelected();
    // Which prompt bar shows: the touch one on touch screens while no controller is plugged in.
    void UpdateNavigation();

    void SetType(TYPE type);
    void UpdateButtons();
    void UpdateBodyText();
    void UpdateItemIcons();

protected:
    void OnEnable() override;
    void OnUpdate() override { UpdateNavigation(); }

private:
    static inline std::function<RebuyLoadoutFacts()> s_FactsSource;
    static inline std::function<int()> s_RelicKeyCostSource;
};
