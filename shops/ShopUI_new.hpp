#pragma once
// The one shop screen every vendor opens: the offer as a strip of priced tiles, the dialogue states,
// the offers and discounts, and the purchase rules. Tiles show the vendor's saved offer, so prices
// changed here stay with the vendor for later openings.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/UpgradeItem.hpp"
#include "shops/InGameShop.hpp"

class Inventory;

// A tile's effects as the screen asked for them (the view draws them on its tiles).
struct ShopTileEffects {
    int priceBlinks = 0;
    bool unlockAnimation = false;
    int shakes = 0;
    int priceColourEffects = 0;
    bool curseSymbolShown = false;
};

class ShopUI_new {
public:
    enum class DIALOGUE_STATE : int {
        INTRO = 0, DESCRIPTION = 1, CONFIRM = 2, THANK_YOU = 3, NOT_ENOUGH_GOLD = 4, NO_MORE_ITEMS = 5, NONE = 6,
    };
    enum class CONTROL_TYPE { KEYS, TOUCH };
    // The input-hint bar's prompts.
    enum class HINT { OK, BACK, OK_BACK };
    struct HintBar {
        bool shown = true;
        HINT prompts = HINT::OK_BACK;
        bool operator==(const HintBar&) const = default;
    };
    struct StripLayout {
        int visibleTiles = 3;
        float maskedWidth = 235.0f;
        float gap = 80.0f;
        engine::Vec2 anchoredPosition{0.0f, 60.0f};
        bool operator==(const StripLayout&) const = default;
    };
    static constexpr std::string_view kFreeBuffKey = "free buff";
    static constexpr std::string_view kTotalGoldKey = "total gold";
    static constexpr int kCloseSteps = 13;

    // The game's one screen.
    static ShopUI_new& Get();
    // Forgets the vendor and the tiles (a new scene, tests).
    void Reset();
    // Openings since the program started (not reset): what is asked once an opening is keyed by it.
    static int OpeningCount() { return s_OpeningCount; }

    InGameShop* m_InGameShop = nullptr;
    DIALOGUE_STATE m_DialogueState = DIALOGUE_STATE::NONE;
    CONTROL_TYPE m_ControlType = CONTROL_TYPE::KEYS;
    bool m_ConfirmOption = true;
    bool m_CantCarryKey = false;
    bool m_AmiiboNoFriend = false;
    bool m_HasBoughtAnyItem = false;
    bool m_Shown = false;
    bool m_Closing = false;
    int m_CloseTimer = 0;
    bool m_DialogueShown = false;   // the vendor speaks: strip, title and text box hidden
    bool ShowingOutro = false;
    bool m_DialogueJustEnded = false;   // the press that closed the box is not the screen's too
    int m_Selected = 0;
    StripLayout m_Layout;
    std::vector<ShopTileEffects> m_TileEffects;

private:
    inline static int s_OpeningCount = 0;

public:

    // Tiles: the vendor's saved offer.
    int TileCount() const;
    UpgradeItem& TileItem(int index);
    const UpgradeItem& TileItem(int index) const;
    bool IsTileOutOfStock(int index) const;
    bool AnyItemInStock() const;

    // Opening and closing.
    void OpenShop(InGameShop& vendor);
    void SetDialogueState(DIALOGUE_STATE state);
    // The term the text box shows for the state (untranslated; the view translates it).
    std::string TextTerm() const;
    // The text box's words for the state, translated, with the speaker, colours and line breaks.
    // Empty in NONE; the view writes an in-stock item's description itself.
    std::string BoxText() const;
    // A tile's price label: the price glyph letter, a space and the price; empty when hidden.
    std::string PriceLabel(int index) const;
    // Every "؟" removed and one put at the end: Arabic questions are typed with it in odd places.
    static std::string FixArabicConfirmationQuestionMarks(std::string_view text);
    // The vendor speaking (the dialogue box over the screen), and back to the strip.
    void StartDialogue(const std::string& firstLine, std::function<void()> closeAction = {});
    void StartNormalShopInteraction();
    void EndDialogue();
    // Tells the vendor's reaction listeners the selected item (a reaction line is shown).
    void RaiseReactEvent();
    void CloseShop(bool scaleEffect, bool afterOutro, bool playSound);
    void CloseShopAfterOutro();
    // A fixed step: the scale-out's count; the vendor's layers reset when it ends.
    void FixedStep();
    // Input by state: select and back.
    void PressSelect();
    void PressBack();
    void SelectTile(int index);
    // The "right" (1) or "left" (-1) action: from the intro to browsing, then along the strip.
    void PressMove(int direction);
    // The touch buttons: back leaves where it is drawn; the arrows leave the intro (right) and then
    // move along the strip.
    enum class TOUCH_BUTTON { BACK, LEFT, RIGHT };
    void PressTouch(TOUCH_BUTTON button);

    // What the screen draws beside the strip and the text box.
    HintBar HintBarState() const;
    // The touch back button.
    bool BackButtonShown() const;
    // An arrow button beside the strip, from what the strip can do and the vendor's arrow mode.
    static bool ArrowShown(InGameShop::ARROW_DISPLAY_MODE mode, bool right, bool canScrollLeft, bool canScrollRight,
                           bool canMoveLeft, bool canMoveRight);
    // The selected tile is the daily run already played today: the box counts down to the next one.
    bool ShowsDailyRunWait() const;
    // The wait line with "<X>" (or "<x>") as hh:mm:ss, the time written backwards in Arabic.
    static std::string DailyRunWaitText(std::string line, int hours, int minutes, int seconds, bool arabic);

    // Offers.
    UpgradeItem CreateCopyOfItemForUI(const UpgradeItem& item, const InGameShop& shop) const;
    void CreateOverworldShopList(InGameShop& shop, int numItemsToPick);
    void SetOverworldShopList(InGameShop& shop, std::vector<UpgradeItem> itemsInShop);
    void CreateInGameShopList(const std::vector<UpgradeItem>& itemList, int numItemsToPick, InGameShop& shop,
                              bool checkPlayerHasTempItem, bool useItemListAsGiven);
    void SetInGameShopList(InGameShop& shop, std::vector<UpgradeItem> itemsInShop);
    void DiscountList(float percentage, int itemIndex, bool useCogOnStringMax, float cogOnStringMax);
    void CalculateFoodPrices();
    static int FoodDepth(ThemeId theme);
    static int DiscountedPrice(int price, float percentage);
    static bool OffersWholeCatalogue(const InGameShop& shop);
    // The offer at a hit: built at the first, restored later (with food prices and discounts once).
    void BuildOrRestoreOffer(InGameShop& shop);

    // Purchases.
    void TryToPickItem(int index);
    void ProceedToBuyItem(int index);
    bool CanAffortItem(int index) const;
    bool BuyItem(int index);
    // The armour smith forging a sale: the screen takes no input until he ends it, then buys.
    void SetArmourForging(bool forging);
    bool ArmourForging() const { return m_ArmourForging; }
    std::optional<UpgradeItem> PickRelicForGrimey() const;

private:
    void FinishPurchase(int index);
    bool m_ArmourForging = false;
    int m_ForgingIndex = -1;
    bool IsWornArmour(const UpgradeItem& item) const;
    bool OwnsArmour(const UpgradeItem& item) const;
};
