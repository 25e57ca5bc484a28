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

class Animated;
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

    // The sack sequence, in rendered frames: the hero vanishes into the sack on its frame 18, and the
    // fade starts 20 frames after the sack animation ends.
    static constexpr int kHideHeroFrame = 18;
    static constexpr int kFramesAfterSack = 20;
    // Where the hero is walked to before the screen opens: this far right of the smuggler.
    static constexpr float kHeroStandOffset = 44.0f;
    static constexpr float kWalkSnapDistance = 3.0f;
    static constexpr float kWalkStep = 2.0f;
    enum class SACK_PHASE { NONE, BAGGING, WAITING, FADING, DONE };

    std::vector<UpgradeItem> m_UnlockItems;   // "UNLOCK_" + skip ID, theme order
    std::vector<UpgradeItem> m_AllItems;      // the skips, theme order
    // The dialogues, by their first line's term: the refusals and the words before the sack.
    std::string m_NoCheatDialogue, m_NoZirovemareDialogue, m_PreBagDialogue;
    bool m_PlayerIsinSack = false;
    Animated* m_Anim = nullptr;
    // Frames of the smuggler's "sack" animation (authored with its art).
    int m_SackAnimationFrames = 24;
    bool SackSequenceTriggered = false;
    std::string ChosenItemIdSave;
    bool ShouldOfferFreeSkip = false;

    // The hub's entry: the refusals, or the vendor's hit with the hero walked into place.
    void OnOpen();
    // The vendor's close event.
    void OnClose(bool hasBoughtAnyItem);
    // The words before the sack are over: the chosen skip starts.
    void OnPreSackLineClose();
    // A skip was bought on the screen: the words before the sack, then the skip.
    void BeginSkip(std::string_view skipId);
    void StartSackSequence(ThemeId theme);
    // One rendered frame of the sequence (the routine's resume).
    void SackSequenceFrame();
    SACK_PHASE SackPhase() const { return m_SackPhase; }
    int SackFrame() const { return m_SackFrame; }
    void ResetShop();
    bool HeroWalking() const { return m_Walking; }
    // The smuggler's placement in the hub: shown only while it has something to sell.
    void ApplyHubPresence();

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

    // One rendered frame: the hero's walk and the sack sequence.
    void OnUpdate() override;

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    void ClearFreeSkip();
    void WalkHeroFrame();
    void SparkleFrame();

    SACK_PHASE m_SackPhase = SACK_PHASE::NONE;
    ThemeId m_SackTheme = ThemeId::MUSHROOM;
    int m_SackFrame = 0;
    int m_WaitFrames = 0;
    bool m_Walking = false;
    float m_WalkTarget = 0.0f;
};
