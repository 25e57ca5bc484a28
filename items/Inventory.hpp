#pragma once
// The hero's ownership record, one for the program run ("Inventory Player 1", kept across scene
// loads): the item catalogue and the items unlocked for good with their save keys, the worn
// armour, the chain of follow items behind the hero, and the carried relics with their magic.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/ItemTable.hpp"
#include "items/UpgradeItem.hpp"

class Player;
class RelicCollectible;

class Inventory : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Inventory Player 1";
    static constexpr std::string_view CURRENT_ARMOUR = "current armour";
    static constexpr std::string_view kUnlockedItemsKey = "UNLOCKED ITEMS";
    static constexpr std::string_view kPickedUpItemsKey = "PICKED UP ITEMS";
    static constexpr std::string_view kMaxFollowItemsKey = "max follow items";
    static constexpr std::string_view kRelicKeysKey = "relic keys";
    static constexpr std::string_view kHasPickedUpGrimeyKey = "HAS PICKED UP GRIMEY";
    static constexpr std::string_view kStalwartPlate = "ARMOUR_STALWART_PLATE";
    static constexpr std::string_view kGildedMail = "ARMOUR_GILDED_MAIL";
    static constexpr std::string_view kGildedMailOff = "ARMOUR_GILDED_MAIL_OFF";
    static constexpr std::string_view kChanceSuit = "ARMOUR_CHANCE_SUIT";
    static constexpr std::string_view kConjurersCoat = "ARMOUR_CONJURERS_COAT";
    static constexpr std::string_view kFireRodLvl99 = "FIRE_ROD_LVL_99";
    // The item whose notice tells of the first grimey relic.
    static constexpr std::string_view kGrimeyItem = "GRIMEY";
    static constexpr std::string_view kLuckyMagicVialSound = "ui_icon_appear";
    static constexpr std::string_view kGildedMailBreakSound = "capsule_glass_destroy";
    static constexpr int kMinFollowItems = 1;
    static constexpr int kMaxFollowItemsCap = 3;
    static constexpr int kMaxMagicCap = 99;

    struct CHANCE_SUIT {
        static constexpr int m_StartingHealth = 2;
        static constexpr float m_DiscountPercentage = 50.0f;
    };
    struct GILDED_MAIL_OFF {
        static constexpr int m_LoweredMaxHealth = 2;
    };

    // Registers "Inventory Player 1" (the inventory reading the shipped item table).
    static void RegisterTemplate();

    static inline Inventory* Player1Inventory = nullptr;
    // The travelling merchant's wagon stock (item IDs; authored).
    std::vector<std::string> m_DidarodWagonItems;
    static inline Inventory* Player2Inventory = nullptr;   // never filled
    // Player 1's or 2's; any other index logs a warning and gives nullptr.
    static Inventory* GetInventory(int playerIndex);
    // The stage controller's hero for this inventory; nullptr (logged for a stray inventory) else.
    Player* GetPlayerIBelongTo() const;

    // The catalogue; set before the object wakes (the template reads the shipped table).
    void SetCatalogue(ItemTable table);
    const std::vector<UpgradeItem>& Catalogue() const { return m_PermanentUpgradeItems; }

    // Unlocks, from the save.
    void Init();
    void InitDefaultPermanentItems();
    // A run restart from the beginning.
    void Reset();
    void ResetForStage() {}

    void AddPermItem(const UpgradeItem& item, bool save, bool reportPercentageTotal);
    void RemovePermItem(const UpgradeItem& item);
    bool DoesPlayerHavePermItem(const UpgradeItem& item) const { return DoesPlayerHavePermItem(item.m_ID); }
    bool DoesPlayerHavePermItem(std::string_view id) const;
    static bool IsPermanentlySavedType(const UpgradeItem& item);
    // Catalogue index of the first item with the ID; -1 when the catalogue has none.
    int GetItemIndex(const UpgradeItem& item) const { return GetIndexByID(item.m_ID, &m_PermanentUpgradeItems); }
    // -1 when missing; with no list, player 1's catalogue.
    static int GetIndexByID(std::string_view id, const std::vector<UpgradeItem>* list = nullptr);
    static const UpgradeItem* FindItemByID(std::string_view id, const std::vector<UpgradeItem>* list = nullptr);
    const UpgradeItem* GetItemByID(std::string_view id) const { return FindItemByID(id, &m_PermanentUpgradeItems); }
    bool HasPlayerUnlockedAllItemsOfType(UpgradeItem::TYPE type) const;
    const std::vector<const UpgradeItem*>& PermItems() const { return m_PermItems; }

    // Player 1's owned share, in percent (0 for a list with nothing that counts).
    static float GetPercentageOfItemsUnlocked(const std::vector<UpgradeItem>& list);
    // Developer: every buff, then relic, then armour that counts for completion, unlocked and saved.
    static void SetsUnlockedAll();
    static float GetPercentageVaruzuVevoruMovesUnlocked(const std::vector<UpgradeItem>& list);
    int GetTotalRelicsUnlocked() const;
    int GetTotalBuffsUnlocked(bool includeInitialUnlocked, bool includeRewardedBuffs) const;
    int TotalUnlockedRelicsFromChallenges() const;
    // The current price of one relic key: it rises with the relics won from challenges.
    int GetRelicKeyCost() const;
    int NumberOfRelicsFromChallengesLeft() const;
    // One draw of the global generator when there is a candidate.
    const UpgradeItem* GetRandomRelicFromUnlocked() const;
    const UpgradeItem* GetRandomBuffFromUnlocked(bool discardPlayerTempItems) const;
    void ApplyPermanentItemInstantEffect(const UpgradeItem& item, bool boughtInShop);

    int MaxFollowItems() const { return maxFollowItems; }
    // Only 1 to 3 are taken.
    void SetMaxFollowItems(int value);
    void IncrementMaxFollowItems();
    int MaxMagicLevel() const { return m_MaxMagicLevel; }
    void IncrementMaxMagicLevel(int increase) { m_MaxMagicLevel += increase; }

    // Armour.
    void WearArmour(const UpgradeItem* item, bool unequipOldArmourFirst, bool saveCurrentArmour);
    void UnequipArmour(bool equipStalwart);
    // The armour a stage starts in: the worn one, or the random armour itself when the run started
    // with it and its draw was not made (only the first stage after a game reset asks for that).
    void ApplyCurrentArmour(bool firstStageAfterReset = true);
    // The drawn armour, worn later (the roulette's landing).
    void SetCurrentArmourWithoutWearing(const UpgradeItem* armour) { m_CurrentArmour = armour; }
    // The ornate plate's eight hero animations swapped to their alternative set (on) or back.
    static constexpr std::array<std::string_view, 8> kOrnatePlateAnimations = {
        "idle", "jump", "tiny jump", "run", "tiny run", "dig down end", "tiny dig down end", "dig down"};
    static void ToggleOrnatePlateEffect(Player& hero, bool on);
    // The hero's palette for an armour (none: his own colours).
    void RecolourHeroForArmour(const UpgradeItem* armour) const;
    const UpgradeItem* GetCurrentArmour() const { return m_CurrentArmour; }
    // The armour type's name ("ARMOUR_STALWART_PLATE", ...); by its Player::ArmourType number; empty outside the list.
    static std::string_view ArmourTypeName(int type);
    static const std::array<std::string_view, 12>& RecolourIndexes() { return m_RecolourIndexes; }

    // The follow chain, front (nearest the hero) first.
    bool PickUpFollowItem(ItemFollow& item);
    bool DropLastFollowItem(bool fromHit);
    void DropFollowItem(bool fromHit, ItemFollow& item, bool forceDrop, bool playDropSound);
    void DropAllFollowItems();
    // Takes the item out of the list without dropping it (an egg bound for a nest).
    void RemoveFromChain(ItemFollow& item);
    void FlushFollowItems();
    void SwapFollowItemPositions();
    void DestroyAllFollowItems();
    void ResetFollowItemGaps();
    void SetFollowItemState(bool inTransition);
    // Follow items by template name (lower-cased; the first template of the kind when none
    // matches), at x, y with z 0; keys under the level at the point when asked, eggs and bombs always.
    static engine::SceneObject* SpawnKey(std::string_view name, engine::Vec3 position, bool parentToLevel);
    static engine::SceneObject* SpawnEgg(std::string_view name, engine::Vec3 position);
    static engine::SceneObject* SpawnBomb(engine::Vec3 position, bool hop);
    // Any of them by name: "egg..." an egg, "bomb" the bomb (no hop), else a key.
    static engine::SceneObject* SpawnFollowItem(std::string_view name, engine::Vec3 position, bool parentToLevel);
    static constexpr float kBombSpawnHop = 100.0f;
    // A used skeleton key comes back: a new one 34 above the hero, 2 s later, taken at once.
    void ScheduleSkeletonKeyRespawn();
    static constexpr float kSkeletonKeyRespawnSeconds = 2.0f;
    static constexpr float kSkeletonKeyRespawnHeight = 34.0f;
    // The lock kinds (PathDoor::TYPE numbers).
    static constexpr int kRelicRoomDoor = 0;
    static constexpr int kSpecialWellDoor = 1;
    static constexpr int kSideLockedDoor = 2;
    static constexpr int kSideLockedSkeletonDoor = 3;
    ItemFollow* FindKeyForDoor(int doorType, bool isChest, int requiredNumber) const;
    ItemFollow* FindRelicKey() const;
    int GetNumberOfRelicKeys() const;
    ItemFollow* FindNonRelicFirstKey() const;
    int GetNumberOfNonRelicKeys() const;
    ItemFollow* FindFirstEgg() const;
    int GetNumberOfEggs() const;
    ItemFollow* FindBomb() const;
    ItemFollow* FindSkeletonKey() const;
    std::vector<ItemFollow*> FollowItems() const;
    void DestroyAllFollowItemsOfType(ItemFollow::TYPE type);
    void RepositionFollowItems(float moveX, float moveY, float moveZ);
    // Moves every item's recorded trail of the hero by the offset (the tunnel carries the chain).
    void ShiftPositions(float moveX, float moveY, float moveZ);
    void SetAllFollowItemsActive(bool isActive);
    void SetAllFollowItemsHidden(bool isHidden);

    // Relics and magic (player index 1 or 2).
    static int GetCurrentMagic(int playerIndex);
    static int GetCurrentMaxMagic(int playerIndex);
    static int GetMaxMagicForItem(const UpgradeItem& item, int playerIndex);
    static int GetMagicTotalIncreasePerItem(const UpgradeItem& item);
    // The one way magic is spent or refilled.
    static void ChangeCurrentMagic(int difference, bool& changed, int playerIndex, bool updateUI);
    // A relic for the item, handed to the hero at once (its collect sequence); nullptr without the
    // template or when the hero refuses it now.
    static RelicCollectible* CreateAndGiveRelicPickup(Player& player, const UpgradeItem& item, bool usePickupEffect,
                                                      bool useTrail, engine::Vec3 trailStartPos, bool isGrimey,
                                                      bool destroyDroppedRelic, bool showNotificationIfFirstTime,
                                                      bool useGenieMagic, bool fromGenieRoulette);
    // A relic for the item falling into the current level from the position.
    static RelicCollectible* CreateDroppingRelic(const UpgradeItem& item, engine::Vec3 pos, bool right);
    static void SetCurrentMagicForConsole(int amount, int playerIndex, bool updateUI);
    // The big notice of a relic's first pick-up: name and description.
    void BigRelicPopup(const UpgradeItem& item);
    // Takes a relic off the carried list (it is being dropped).
    void ReleaseCarriedRelic(RelicCollectible& relic);
    void PickupRelicCollectible(RelicCollectible& relic, bool showNotificationIfFirstTime, bool replacingRelicFromRoulette);
    // True when this was the first pick-up (the bit was clear; now set).
    bool CheckForPickupRelicFirstTime(const UpgradeItem& item, bool showNotificationIfFirstTime);
    void RemoveCurrentRelicWithID(std::string_view id);
    bool HasRelicOfID(std::string_view id) const;
    // Exactly two relics carried (the conjurer's coat).
    bool HasEnoughRelicsToSwap() const { return CarriedRelics().size() == 2; }
    // The conjurer's coat: the second relic becomes the current one; refused with a shake and a
    // sound (not in the gear menu) when there is nothing to swap.
    void SwapConjurersCoatRelic(bool isGearMenu);
    static constexpr std::string_view kSwapRelicSound = "ui_swap_relic";
    static constexpr std::string_view kSwapRefusedSound = "ui_menu_error";
    // The current relic (index 0), or nullptr.
    RelicCollectible* CurrentRelic() const;
    std::vector<RelicCollectible*> CarriedRelics() const;
    // The last picked-up relics' IDs, newest first; an entry is empty once its relic is gone.
    std::vector<std::optional<std::string>> LastPickedUpRelicIds() const;
    int usesSinceLastLuckyMagicVial = 0;

    std::vector<const UpgradeItem*> m_ItemsUnlockedThisRun;
    bool m_StartedRunWithRandomArmour = false;
    const UpgradeItem* m_RandomArmour = nullptr;

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    void SaveUnlock(const UpgradeItem& item, bool unlocked);
    bool IsUnlockedInSave(const UpgradeItem& item) const;
    void SpawnLuckyMagicVial(Player* hero);
    void RemoveDestroyedFollowItems();
    void UpdateFollowItemSorting();

    std::vector<UpgradeItem> m_PermanentUpgradeItems;
    std::vector<std::string> m_InitialUnlockedBuffs;
    std::vector<const UpgradeItem*> m_PermItems;
    std::vector<int> m_RelicKeyPrices;
    std::vector<engine::Handle<ItemFollow>> m_FollowItems;
    std::vector<engine::Handle<RelicCollectible>> m_LastPickedUpRelics;
    const UpgradeItem* m_CurrentArmour = nullptr;
    int maxFollowItems = kMinFollowItems;
    int m_MaxMagicLevel = 0;
    static constexpr std::array<std::string_view, 12> m_RecolourIndexes = {
        "ARMOUR_STALWART_PLATE", "ARMOUR_FINAL_GUARD",   "ARMOUR_ORNATE_PLATE",  "ARMOUR_CONJURERS_COAT",
        "ARMOUR_COMBO_CUIRASS",  "ARMOUR_REGIMENTED_ARMOUR", "ARMOUR_RANDOM",    "ARMOUR_WACKY_MOBILITY",
        "ARMOUR_CHANCE_SUIT",    "ARMOUR_GILDED_MAIL",   "ARMOUR_GILDED_MAIL_OFF", "ARMOUR_BLACK_ZIROVE",
    };
};
