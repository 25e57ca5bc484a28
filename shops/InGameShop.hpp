#pragma once
// The vendor side of the shop screen, on every seller's object: its kind, catalogue and lines, and
// the common sequence of a sale (hit, wait for the landing, freeze and layering, open, close). Also
// the "SHOPS SEEN" flags and the genie's rising-price curse.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"

class Level;

class InGameShop : public engine::Component {
public:
    // Stored as bit numbers in "SHOPS SEEN": never renumber.
    enum class SHOP_TYPE : int {
        VUREZUVAR = 0, DIDAROD = 1, VARUZU_VEVORU = 2, FOOD_SHOP = 3, DIDAROD_OVERWORLD = 4, ARMOUR_SHOP = 5,
        SMUGGLER = 6, LEADERBOARD_NPC = 7, RARIZ_ZAZUZO = 8, DOVOVI_REWARD = 9, DOVOVI_CHALLENGE = 10, GENIE = 11,
        SPELUNKER = 12,
    };
    static constexpr int kShopTypeCount = 13;
    enum class ARROW_DISPLAY_MODE : int { SHOW_WHEN_SELECTION_CAN_MOVE = 0, SHOW_WHEN_SELECTION_CAN_SCROLL = 1 };
    static constexpr std::string_view kShopsSeenKey = "SHOPS SEEN";
    static constexpr float kCurseFirstRiseTime = 0.75f;
    static constexpr float kCurseRisePeriod = 1.5f;
    static constexpr int kPriceCap = 99999;

    static std::string_view TypeName(SHOP_TYPE type);
    static std::optional<SHOP_TYPE> TypeFromName(std::string_view name);

    SHOP_TYPE m_Type = SHOP_TYPE::VUREZUVAR;
    int m_TotalItemsForSale = 3;
    std::vector<UpgradeItem> m_ItemCatalogue;
    std::vector<UpgradeItem> m_ItemsOutOfStock;
    std::vector<UpgradeItem> m_SavedItemsInShop;
    std::vector<std::function<void(bool)>> m_HitEvent, m_CloseEvent;
    int m_HitTimer = 0;
    int m_UI_DelayTtimer = 40;
    bool m_HitToOpen = true;
    bool m_ShopHasBeenOpen = false;
    bool m_ShopInOverworld = false;
    ARROW_DISPLAY_MODE m_ArrowDisplayMode = ARROW_DISPLAY_MODE::SHOW_WHEN_SELECTION_CAN_MOVE;
    std::string m_OpeningLineinShop;
    std::vector<std::string> m_OpeningLineAlt, m_OpeningLineAltEarthquakes;
    std::string m_NotEnoughGold, m_React, m_NoMoreItems, m_Charmed;
    std::vector<std::string> m_ReactAlt;
    // Raised with the item's ID as a reaction is shown: once per purchase (before its line is picked),
    // and as the block challenge's reward shop opens on its thanks.
    std::vector<std::function<void(const std::string&)>> m_ReactEvent;
    // The vendor's spoken dialogues, each named by its first line's term ("" for none): the first-ever
    // opening, the shopkeeper's greeting, and the outros (after a purchase, and plain).
    std::string m_FirstEverOpeningDialogue, m_ShopkeeperDialogue, m_OutroItemAcceptedDialogue, m_OutroDialogue;
    // An outro made at run time (the genie's wish): plays it in the box and calls closed after; false
    // when it has nothing to say. Takes the place of the named outros.
    std::function<bool(std::function<void()> closed)> m_GeneratedOutro;
    // An opening made at run time (the armour smith's thanks), spoken when no named opening is set;
    // false when it has nothing to say.
    std::function<bool(std::function<void()> closed)> m_GeneratedOpening;
    // The armour smith forges an armour the hero does not own before the screen buys it.
    std::function<void(const UpgradeItem&)> m_StartForging;
    // The armour smith's words for a blueprint item picked on his screen, by the blueprint's index:
    // the first line's term, "" when he has none for it.
    std::function<std::string(int blueprintIndex)> m_BlueprintDialogue;
    bool m_HideItemsDuringIntro = false;
    float m_CursePriceIncreaseTime = 0.0f;
    int m_CursePriceIncreaseCounter = 0;
    std::optional<std::vector<int>> m_InitialPrices;
    bool m_FirstOpenCurse = true;
    bool FreeItems = false;
    bool ConfirmOption = true;
    bool PickOneItemOnly = false;
    bool CanCloseShop = true;
    // A vendor's own reaction line (the block challenge's reward shop); its listeners hear m_ReactEvent.
    std::function<std::string()> m_CustomReactLine;
    // A vendor's own title for the shop screen (the block challenge's reward shop), when set.
    std::function<std::string()> m_CustomTitle;
    // The data catalogue (data/shops/catalogues/<name>.json) read at the first hit, when set.
    std::string m_CatalogueName;
    // The vendor's object stands at this point (the familiars line up by it).
    engine::Vec2 m_Position{};

    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnDisable() override;

    // Sets the kind and applies what depends on it (the smuggler offers everything).
    void SetType(SHOP_TYPE type);
    // Placed from a level chunk: faces the other way than authored and remembers where it stands.
    void Init(Level* level);
    // The one entry point of a sale; ignored while waiting or open, in an ambush or under the tombola.
    void Hit(bool downThrust = false);
    // The developer's reroll: the next hit opens a fresh offer (the chef's menu, the chest's pool).
    void DebugRerollShop();
    void StartInteraction(bool downThrust = false);
    // One fixed step of the wait for the screen (the routine's resume); true on the step it opened.
    bool WaitForOpenUIStep();
    bool IsWaiting() const { return m_Waiting; }
    void Close(bool hasBoughtAnyItem);
    void ChangeLayers();
    void ResetLayers();
    // A rendered frame of the rising-price curse with the unscaled frame time.
    void CurseFrame(float unscaledSeconds);
    bool CurseApplies() const;
    void UpdatePriceIncreaseFromCurse(float unscaledSeconds);
    static int CurseRise(int initialPrice);

    static void SetFollowItemsInShop(bool inShop);
    static bool GetHasSeenShop(SHOP_TYPE type);
    static void SetHasSeenShop(SHOP_TYPE type, bool save);
    bool IsOutOfStock(std::string_view id) const;

private:
    bool m_Waiting = false;
    bool m_MovedDown = false;
    void OpenFromWait();
};
