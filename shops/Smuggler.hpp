#pragma once
// The hub's smuggler: world skips for the five middle themes (an unlock, then a skip that starts a
// run at stage 1 of the theme with extra permanent pips), and the genie's one free skip.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "items/UpgradeItem.hpp"

class InGameShop;

class Smuggler : public engine::Component {
public:
    static constexpr std::string_view FREE_SKIP = "free skip";
    static constexpr std::string_view kWorldsReachedKey = "WORLDS REACHED";
    // Themes 1..5 in order: entry k is theme k + 1.
    static constexpr std::array<std::string_view, 5> kSkipIds = {
        "SKIP_TO_SMELT_WORKS", "SKIP_TO_WATER", "SKIP_TO_HIVE", "SKIP_TO_MAGIC_LANDFILL", "SKIP_TO_DK_CASTLE"};

    static bool ShouldShowSmugglerInOverworld();
    static bool HasFreeSkipBeenScheduledOrAssigned() { return GetFreeSkipItem() >= 0; }
    static bool HasFreeSkipItemBeenAssigned() { return GetFreeSkipItem() > 0; }
    static int GetFreeSkipItem();
    static bool WorldReached(int themeNumber);
    // The permanent pips a skip to the theme adds: one less than its tier, at most 2.
    static int PipsForTheme(ThemeId theme);
    static void AddHealthForTheme(ThemeId theme);
    // The theme a skip ID starts at (1..5); none for any other ID.
    static std::optional<ThemeId> ThemeOfSkip(std::string_view id);

    std::vector<UpgradeItem> m_UnlockItems;   // "UNLOCK_" + skip ID, theme order
    std::vector<UpgradeItem> m_AllItems;      // the skips, theme order
    bool SackSequenceTriggered = false;
    std::string ChosenItemIdSave;
    bool ShouldOfferFreeSkip = false;

    // Set-up on the vendor beside it: the free skip assigned when scheduled, then the catalogue.
    void Setup(InGameShop& shop);
    void AssignFreeSkipItem();
    void CreateList(InGameShop& shop) const;
    // A bought skip: the theme's sequence starts (false for an ID outside the five); a free one is used up.
    bool SkipToWorld(std::string_view id);
    // A bought unlock: clears the free skip when it was the free theme's.
    void OnUnlockBought(std::string_view unlockId);
    // The smuggler in the current scene, if any.
    static Smuggler* Current();

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    void ClearFreeSkip();
};
