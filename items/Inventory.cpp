/*
 * Keeps what a player owns and carries: permanent unlocks, the worn armour, the chain of items
 * trailing the hero, and the carried relics with their magic. SetCatalogue supplies the item
 * definitions; OnAwake then makes the first instance Player 1's, converts old save keys and calls
 * Init, which rebuilds the owned items and the armour from the save. Owned items and the worn
 * armour are pointers into the catalogue vector, so that vector must not grow or be reordered
 * while they are held. The chain and the relic list hold handles that can go empty, and in both
 * the front entry comes first: nearest the hero, or the relic in use. The UI, health bar, sound
 * and stage are reached through pointers that may be null, so most effects are skipped quietly
 * when one is absent.
 */
#include "items/Inventory.hpp"

#include "stage/portals/Teleportable.hpp"
#include "items/follow/Keyhole.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "stage/LevelTracking.hpp"
#include <cctype>
#include "levelgen/Level.hpp"
#include "stage/LevelTracking.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/armour/PlayerGildedMail.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "items/follow/Keyhole.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/ItemsLinks.hpp"
#include "items/Modifiers.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/money/RunEconomy.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveDataConversion.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {

// Relics never unlocked by default.
constexpr std::array<std::string_view, 4> kNoDefaultRelics = {"MAGIC_SCREWDRIVER", "FISHING_ROD", "FIRE_ROD_LVL_99",
                                                              "DARK_MAGIC_HOOP"};
// Granted on every Init whatever the save says; AddPermItem ignores those already owned, so a
// repeat costs no save.
constexpr std::array<std::string_view, 4> kDefaultItems = {"ARMOUR_STALWART_PLATE", "MOVE_AIR_GLIDE",
                                                           "MOVE_SUPER_DOWNTHRUST", "MOVE_ATTACK_CHARGE"};
// Left out of the random buff draw in GetRandomBuffFromUnlocked.
constexpr std::string_view kDirtwrecker = "DIRTWRECKER";
// Together with kUnlockSkipPrefix this marks items that are saved as bits because of their ID,
// whatever their type.
constexpr std::string_view kFollowContainerPrefix = "FOLLOW_CONTAINER";
constexpr std::string_view kUnlockSkipPrefix = "UNLOCK_SKIP_TO";
// Taken from the health bar when the suit is put on and given back when it comes off. Both sides
// must use this same number, or each change of armour would shift the hero's pips.
constexpr int kChanceSuitPips = 2;

// Armour IDs in Player::ArmourType order.
constexpr std::array<std::string_view, 12> kArmourTypeIds = {
    "ARMOUR_STALWART_PLATE", "ARMOUR_FINAL_GUARD", "ARMOUR_CHANCE_SUIT",    "ARMOUR_COMBO_CUIRASS",
    "ARMOUR_CONJURERS_COAT", "ARMOUR_GILDED_MAIL", "ARMOUR_GILDED_MAIL_OFF", "ARMOUR_WACKY_MOBILITY",
    "ARMOUR_ORNATE_PLATE",   "ARMOUR_RANDOM",      "ARMOUR_REGIMENTED_ARMOUR", "ARMOUR_BLACK_ZIROVE",
};

// Follow-chain spacing: recorded hero positions between items, more behind a bomb in front.
constexpr int kFollowDelayStep = 10;
// Added to every item's delay, not just the bomb's, so the whole chain moves back together and
// keeps its even spacing.
constexpr int kBombFrontExtraDelay = 13;

// Lucky magic vial.
constexpr float kLuckyVialPercent = 33.333f;
constexpr int kLuckyVialEveryNthSpend = 2;   // uses since the last vial that force one
constexpr float kLuckyVialVolume = 0.7f;
constexpr float kGildedMailBreakVolume = 0.8f;
constexpr std::string_view kOrnatePlateId = "ARMOUR_ORNATE_PLATE";
constexpr std::string_view kComboCuirass = "ARMOUR_COMBO_CUIRASS";
constexpr float kSwapRelicVolume = 0.7f;

// Null when no health bar link is current or the link has no bar for the player; callers test for
// it before changing pips.
HealthBar* PlayerBar()
{
    IHealthBarLink* link = HealthBarLink::Current();
    return link ? link->PlayerHealthBar() : nullptr;
}

void RefreshMagicUi()
{
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) {
        canvas->UpdateMagicCounter();
        canvas->UpdateItemState();
    }
}

} // namespace

// The item table is loaded inside the builder, so each inventory made from the template gets its
// own copy to move into its catalogue.
void Inventory::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<Inventory>().SetCatalogue(ItemTable::LoadShipped());
    });
}

// Null is a normal answer for index 1 or 2 as well, when that player has no inventory; the warning
// is just for other indexes.
Inventory* Inventory::GetInventory(int playerIndex)
{
    if (playerIndex == 1) return Player1Inventory;
    if (playerIndex == 2) return Player2Inventory;
    engine::Log::Warning("Invalid player index, must be 1 or 2");
    return nullptr;
}

// Ownership is decided by comparing this object with the two shared pointers, not by a stored link
// to the player. Null can mean no stage, no such hero yet, or an inventory registered for neither
// player; the last case also logs an error.
Player* Inventory::GetPlayerIBelongTo() const
{
    StageController* stage = StageController::Instance();
    if (this == Player1Inventory) return stage ? stage->m_Player : nullptr;
    if (this == Player2Inventory) return stage ? stage->m_Player2 : nullptr;
    engine::Log::Error("Inventory does not belong to a player.");
    return nullptr;
}

void Inventory::SetCatalogue(ItemTable table)
{
    m_PermanentUpgradeItems = std::move(table.items);
    m_InitialUnlockedBuffs = std::move(table.initialUnlockedBuffs);
    m_RelicKeyPrices = std::move(table.relicKeyPrices);
    // These lists and the worn armour point into the catalogue that was just replaced, so they are
    // dropped here. Init has to run afterwards to fill them again from the save.
    m_PermItems.clear();
    m_ItemsUnlockedThisRun.clear();
    m_CurrentArmour = nullptr;
    // The armour the random armour is worn as when its draw is not made.
    m_RandomArmour = GetItemByID("ARMOUR_RANDOM");
}

void Inventory::OnAwake()
{
    // A second inventory, for instance from loading a scene that holds one again, removes its
    // whole object and returns before it touches the save or the shared pointer.
    if (Player1Inventory && Player1Inventory != this) {
        engine::Destroy(&GetObject());
        return;
    }
    // Set before the work below because the static lookups, such as GetIndexByID without a list,
    // go through this pointer.
    Player1Inventory = this;
    if (engine::World* world = engine::World::Current()) world->DontDestroyOnLoad(GetObject().Root());
    // Old per-item unlock keys become bits first. An empty catalogue (a broken table) must not
    // use up the conversion pass.
    if (!m_PermanentUpgradeItems.empty()) {
        // Every catalogue item goes in, in order and with a flag, rather than just the bit-saved
        // ones. That keeps a position in this list equal to the catalogue index, which is also the
        // bit number Init uses.
        std::vector<SaveDataConversion::PermanentItem> list;
        for (const UpgradeItem& item : m_PermanentUpgradeItems) list.push_back({item.m_ID, IsPermanentlySavedType(item)});
        SaveDataConversion::ConvertItemUnlockedSaveDataAllSlots(list);
    }
    // Must follow the conversion: Init reads the unlock bits, and unlocks still held under old
    // keys would not be found.
    Init();
}

void Inventory::OnDestroy()
{
    // The test matters for a duplicate rejected in OnAwake: its destruction must not clear the
    // pointer to the inventory that stays.
    if (Player1Inventory == this) Player1Inventory = nullptr;
}

// ---------------------------------------------------------------- unlocks

bool Inventory::IsPermanentlySavedType(const UpgradeItem& item)
{
    using T = UpgradeItem::TYPE;
    // Decides where an unlock lives: these items have a bit at their catalogue index, all others
    // an integer under their own ID. Reading and writing both ask here, so moving a type across
    // would make existing saves look locked. The bit number also means that reordering the
    // catalogue changes which item a saved bit stands for.
    return item.m_Type == T::RELIC || item.m_Type == T::BUFF || item.m_Type == T::MOVE || item.m_Type == T::ARMOUR ||
           item.m_Type == T::FAMILIAR || item.HasPrefix(kFollowContainerPrefix) || item.HasPrefix(kUnlockSkipPrefix);
}

bool Inventory::IsUnlockedInSave(const UpgradeItem& item) const
{
    // Only the exact value 1 counts as unlocked; an absent key reads as 0.
    if (!IsPermanentlySavedType(item)) return SaveManager::GetInt(item.m_ID, 0) == 1;
    const int index = GetItemIndex(item);
    // An item that is not in the catalogue has no bit and so counts as locked, without a log
    // entry; SaveUnlock reports that case.
    return index >= 0 && SaveManager::GetBitValue(kUnlockedItemsKey, index);
}

void Inventory::SaveUnlock(const UpgradeItem& item, bool unlocked)
{
    if (!IsPermanentlySavedType(item)) {
        SaveManager::SetInt(item.m_ID, unlocked ? 1 : 0);
        return;
    }
    const int index = GetItemIndex(item);
    if (index < 0) {
        engine::Log::Error("inventory: item \"" + item.m_ID + "\" is not in the catalogue; its unlock is not saved");
        return;
    }
    SaveManager::SetBitValue(kUnlockedItemsKey, index, unlocked);
}

// Rebuilds the owned list from the save and finds the worn armour, but applies none of the
// armour's effects; ApplyCurrentArmour does that once there is a hero and a stage.
void Inventory::Init()
{
    m_PermItems.clear();
    for (size_t i = 0; i < m_PermanentUpgradeItems.size(); ++i) {
        const UpgradeItem& item = m_PermanentUpgradeItems[i];
        if (!IsUnlockedInSave(item)) continue;
        if (item.m_ID == kFireRodLvl99) {
            // A genie relic is never owned for good; an old development save may still carry it.
            engine::Log::Warning("item " + item.m_ID +
                                 " is unlocked in the save data. This should never happen. It is probably using a "
                                 "profile from an old development build (dlc2, when the item was being worked on) "
                                 "where this used to be an issue. The unlock is cleared.");
            SaveManager::SetBitValue(kUnlockedItemsKey, static_cast<int>(i), false);
            continue;
        }
        // Not saved again, since it came from the save. The false also keeps items owned from
        // earlier out of m_ItemsUnlockedThisRun.
        AddPermItem(item, false, false);
    }
    // Runs after the saved items are in, so AddPermItem finds those already owned and writes to
    // the save only for defaults that are new to this profile.
    InitDefaultPermanentItems();

    const std::string armourId = SaveManager::GetString(CURRENT_ARMOUR, kStalwartPlate);
    m_CurrentArmour = GetItemByID(armourId);
    // An empty catalogue finds no armour either, but then there is nothing to fall back on, so
    // m_CurrentArmour stays null without an error.
    if (!m_CurrentArmour && !m_PermanentUpgradeItems.empty()) {
        engine::Log::Error("inventory: \"" + std::string(CURRENT_ARMOUR) + "\" names \"" + armourId +
                           "\", which is no item; wearing " + std::string(kStalwartPlate));
        m_CurrentArmour = GetItemByID(kStalwartPlate);
    }
}

void Inventory::InitDefaultPermanentItems()
{
    for (const UpgradeItem& item : m_PermanentUpgradeItems) {
        // A relic is free from the start unless it is theme-specific, which the challenge counts
        // below rely on, or is named in kNoDefaultRelics.
        const bool defaultRelic = item.m_Type == UpgradeItem::TYPE::RELIC && !item.m_ThemeSpecific &&
                                  std::find(kNoDefaultRelics.begin(), kNoDefaultRelics.end(), item.m_ID) ==
                                      kNoDefaultRelics.end();
        const bool initialBuff = std::find(m_InitialUnlockedBuffs.begin(), m_InitialUnlockedBuffs.end(), item.m_ID) !=
                                 m_InitialUnlockedBuffs.end();
        if (defaultRelic || initialBuff) AddPermItem(item, true, false);
    }
    for (std::string_view id : kDefaultItems) {
        if (const UpgradeItem* item = GetItemByID(id)) AddPermItem(*item, true, false);
    }
    // A stored value outside the allowed range is ignored by SetMaxFollowItems, not clamped, so
    // the limit held before stays in force.
    SetMaxFollowItems(SaveManager::GetInt(kMaxFollowItemsKey, kMinFollowItems));
    m_MaxMagicLevel = 0;
}

void Inventory::Reset()
{
    // The carried relics are objects under the hero; a restart must not leave them there.
    for (engine::Handle<RelicCollectible>& relic : m_LastPickedUpRelics) {
        // A handle may already be empty if its relic was destroyed elsewhere, hence the test. The
        // list is cleared after the loop so that no stale entry can become the current relic.
        if (RelicCollectible* r = relic.Get()) engine::Destroy(&r->GetObject());
    }
    m_LastPickedUpRelics.clear();
    // A broken gilded mail starts the next run whole. The change skips UnequipArmour, so no pips
    // are handed back here, and it leaves the saved armour choice alone.
    if (m_CurrentArmour && m_CurrentArmour->m_ID == kGildedMailOff) {
        if (const UpgradeItem* intact = GetItemByID(kGildedMail)) WearArmour(intact, false, false);
    }
    DestroyAllFollowItems();
    m_ItemsUnlockedThisRun.clear();
    m_MaxMagicLevel = 0;
}

// Adds an item to the owned list by ID. With save set it also counts as unlocked in this run and
// is written to the save at once.
void Inventory::AddPermItem(const UpgradeItem& item, bool save, bool /*reportPercentageTotal*/)
{
    // Keeps each ID in the list once. Because of this early return, adding an owned item again
    // neither saves nor counts as a new unlock.
    if (DoesPlayerHavePermItem(item.m_ID)) return;
    // Owned items point into the catalogue, so copies of a definition are the same item.
    const UpgradeItem* owned = GetItemByID(item.m_ID);
    if (!owned) {
        engine::Log::Error("inventory: item \"" + item.m_ID + "\" is not in the catalogue; not added");
        return;
    }
    m_PermItems.push_back(owned);
    if (save) {
        m_ItemsUnlockedThisRun.push_back(owned);
        SaveUnlock(*owned, true);
        SaveManager::Save();
    }
}

// Matches by ID, so a copy of the definition works too. An item that is not owned leaves the save
// untouched.
void Inventory::RemovePermItem(const UpgradeItem& item)
{
    const auto it = std::find_if(m_PermItems.begin(), m_PermItems.end(),
                                 [&](const UpgradeItem* o) { return o->m_ID == item.m_ID; });
    if (it == m_PermItems.end()) return;
    // Done before the erase, because the iterator is still needed to name the item.
    SaveUnlock(**it, false);
    SaveManager::Save();
    m_PermItems.erase(it);
}

bool Inventory::DoesPlayerHavePermItem(std::string_view id) const
{
    return std::any_of(m_PermItems.begin(), m_PermItems.end(), [&](const UpgradeItem* o) { return o->m_ID == id; });
}

// Without a list, Player 1's catalogue is searched, whichever inventory the caller has in mind.
// Returns -1 when there is no list or no match, and the first position if an ID occurs twice.
int Inventory::GetIndexByID(std::string_view id, const std::vector<UpgradeItem>* list)
{
    if (!list) list = Player1Inventory ? &Player1Inventory->m_PermanentUpgradeItems : nullptr;
    if (!list) return -1;
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].m_ID == id) return static_cast<int>(i);
    }
    return -1;
}

const UpgradeItem* Inventory::FindItemByID(std::string_view id, const std::vector<UpgradeItem>* list)
{
    const int index = GetIndexByID(id, list);
    if (index < 0) return nullptr;
    // Player1Inventory needs no test here: without a list, GetIndexByID gives an index of 0 or
    // more only when it is set.
    if (!list) list = &Player1Inventory->m_PermanentUpgradeItems;
    return &(*list)[static_cast<size_t>(index)];
}

// True also when the catalogue has no item of this type that counts towards completion, since
// nothing is then left to unlock.
bool Inventory::HasPlayerUnlockedAllItemsOfType(UpgradeItem::TYPE type) const
{
    return std::all_of(m_PermanentUpgradeItems.begin(), m_PermanentUpgradeItems.end(), [&](const UpgradeItem& item) {
        return item.m_Type != type || !item.m_UnlockableForCompletionPurposes || DoesPlayerHavePermItem(item.m_ID);
    });
}

// Counts buffs, relics and armour that matter for completion and are not DLC. With 3 of 12 such
// items owned the result is 25.0. Ownership is always looked up in Player 1's inventory, even
// though the list is the caller's.
float Inventory::GetPercentageOfItemsUnlocked(const std::vector<UpgradeItem>& list)
{
    using T = UpgradeItem::TYPE;
    int all = 0, owned = 0;
    for (const UpgradeItem& item : list) {
        const bool counts = (item.m_Type == T::BUFF || item.m_Type == T::RELIC || item.m_Type == T::ARMOUR) &&
                            item.m_UnlockableForCompletionPurposes && !item.isDLC;
        if (!counts) continue;
        ++all;
        if (Player1Inventory && Player1Inventory->DoesPlayerHavePermItem(item.m_ID)) ++owned;
    }
    // A list with nothing to count gives 0 instead of dividing by zero.
    return all == 0 ? 0.0f : static_cast<float>(owned) / static_cast<float>(all) * 100.0f;
}

float Inventory::GetPercentageVaruzuVevoruMovesUnlocked(const std::vector<UpgradeItem>& list)
{
    int all = 0, owned = 0;
    for (const UpgradeItem& item : list) {
        // Here the Scholar flag picks the moves; unlike the percentage above,
        // m_UnlockableForCompletionPurposes plays no part.
        if (item.m_Type != UpgradeItem::TYPE::MOVE || !item.Scholar || item.isDLC) continue;
        ++all;
        if (Player1Inventory && Player1Inventory->DoesPlayerHavePermItem(item.m_ID)) ++owned;
    }
    return all == 0 ? 0.0f : static_cast<float>(owned) / static_cast<float>(all) * 100.0f;
}

void Inventory::SetsUnlockedAll()
{
    Inventory* inventory = Player1Inventory;
    if (!inventory) return;
    // Goes through the catalogue once per type, so new items join the owned list grouped as buffs,
    // relics, then armour. AddPermItem grows only the owned lists, so the catalogue reference in
    // the loop stays valid. DLC items are included, and each new item triggers its own save.
    for (UpgradeItem::TYPE type : {UpgradeItem::TYPE::BUFF, UpgradeItem::TYPE::RELIC, UpgradeItem::TYPE::ARMOUR}) {
        for (const UpgradeItem& item : inventory->m_PermanentUpgradeItems) {
            if (item.m_Type == type && item.m_UnlockableForCompletionPurposes) inventory->AddPermItem(item, true, false);
        }
    }
}

int Inventory::GetTotalRelicsUnlocked() const
{
    return static_cast<int>(std::count_if(m_PermItems.begin(), m_PermItems.end(),
                                          [](const UpgradeItem* i) { return i->m_Type == UpgradeItem::TYPE::RELIC; }));
}

// The two filters work independently: a buff that is both initially unlocked and has no price is
// counted only when both flags are true.
int Inventory::GetTotalBuffsUnlocked(bool includeInitialUnlocked, bool includeRewardedBuffs) const
{
    int count = 0;
    for (const UpgradeItem* item : m_PermItems) {
        if (item->m_Type != UpgradeItem::TYPE::BUFF) continue;
        const bool initial = std::find(m_InitialUnlockedBuffs.begin(), m_InitialUnlockedBuffs.end(), item->m_ID) !=
                             m_InitialUnlockedBuffs.end();
        if (initial && !includeInitialUnlocked) continue;
        if (item->m_UnlockPrice <= 0 && !includeRewardedBuffs) continue;
        ++count;
    }
    return count;
}

// Theme-specific relics are the ones InitDefaultPermanentItems does not hand out as default
// relics, so owning one is taken to mean it was won.
int Inventory::TotalUnlockedRelicsFromChallenges() const
{
    return static_cast<int>(std::count_if(m_PermanentUpgradeItems.begin(), m_PermanentUpgradeItems.end(), [&](const UpgradeItem& i) {
        return i.m_Type == UpgradeItem::TYPE::RELIC && i.m_ThemeSpecific && DoesPlayerHavePermItem(i.m_ID);
    }));
}

int Inventory::GetRelicKeyCost() const
{
    if (m_RelicKeyPrices.empty()) return 0;
    const size_t won = static_cast<size_t>(std::max(0, TotalUnlockedRelicsFromChallenges()));
    // The price follows the number of challenge relics already won, and the last entry holds from
    // then on. With three prices, 0 won reads entry 0, 2 won reads entry 2, and 5 won still reads
    // entry 2.
    return m_RelicKeyPrices[std::min(won, m_RelicKeyPrices.size() - 1)];
}

int Inventory::NumberOfRelicsFromChallengesLeft() const
{
    return static_cast<int>(std::count_if(m_PermanentUpgradeItems.begin(), m_PermanentUpgradeItems.end(), [&](const UpgradeItem& i) {
        return i.m_Type == UpgradeItem::TYPE::RELIC && i.m_ThemeSpecific && !DoesPlayerHavePermItem(i.m_ID);
    }));
}

const UpgradeItem* Inventory::GetRandomRelicFromUnlocked() const
{
    std::vector<const UpgradeItem*> relics;
    for (const UpgradeItem* item : m_PermItems) {
        if (item->m_Type == UpgradeItem::TYPE::RELIC) relics.push_back(item);
    }
    if (relics.empty()) return nullptr;
    // Relies on the integer Range leaving out its upper bound; otherwise the draw could read one
    // past the end. The empty case has returned above.
    return relics[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(relics.size())))];
}

// Draws evenly from the owned buffs, leaving out kDirtwrecker and, on request, those the hero
// already has for this run. Returns null when nothing is left, so callers need a fallback.
const UpgradeItem* Inventory::GetRandomBuffFromUnlocked(bool discardPlayerTempItems) const
{
    const HeroItemBuffs* buffs = HeroItemBuffs::Of(GetPlayerIBelongTo());
    std::vector<const UpgradeItem*> candidates;
    for (const UpgradeItem* item : m_PermItems) {
        if (item->m_Type != UpgradeItem::TYPE::BUFF || item->m_ID == kDirtwrecker) continue;
        // Without a hero, or without a buff record on it, nothing can be held and the filter lets
        // every candidate through.
        if (discardPlayerTempItems && buffs && buffs->HasPlayerTempItem(item->m_ID)) continue;
        candidates.push_back(item);
    }
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

void Inventory::ApplyPermanentItemInstantEffect(const UpgradeItem& item, bool boughtInShop)
{
    // The prefix here ends in an underscore, unlike kFollowContainerPrefix, so an ID must carry a
    // suffix to raise the limit. The same item gained outside the shop changes nothing.
    if (boughtInShop && item.m_Type != UpgradeItem::TYPE::RELIC && item.HasPrefix("FOLLOW_CONTAINER_")) {
        IncrementMaxFollowItems();
    }
}

void Inventory::SetMaxFollowItems(int value)
{
    // Values out of range are dropped, not clamped. At the cap, IncrementMaxFollowItems therefore
    // leaves the limit as it is and saves the same number again.
    if (value >= kMinFollowItems && value <= kMaxFollowItemsCap) maxFollowItems = value;
}

void Inventory::IncrementMaxFollowItems()
{
    SetMaxFollowItems(maxFollowItems + 1);
    SaveManager::SetInt(kMaxFollowItemsKey, maxFollowItems);
    SaveManager::Save();
}

// ---------------------------------------------------------------- armour

void Inventory::WearArmour(const UpgradeItem* item, bool unequipOldArmourFirst, bool saveCurrentArmour)
{
    // Must come before the assignment below, because UnequipArmour reads m_CurrentArmour to know
    // which effects to undo.
    if (unequipOldArmourFirst) UnequipArmour(false);
    m_CurrentArmour = item;
    // Wearing null just empties the slot: the hero's armour type, its colours and the saved choice
    // all stay as they were.
    if (!item) return;
    Player* hero = GetPlayerIBelongTo();
    const auto it = std::find(kArmourTypeIds.begin(), kArmourTypeIds.end(), item->m_ID);
    if (it != kArmourTypeIds.end()) {
        // The position in kArmourTypeIds is used as the enum value: ARMOUR_CHANCE_SUIT stands at
        // index 2 and becomes value 2. A new armour has to be added at the same place in both, or
        // the heroes wear the wrong type.
        if (hero) hero->CurrentArmourType = static_cast<Player::ArmourType>(it - kArmourTypeIds.begin());
        if (item->m_ID == kChanceSuit) {
            if (HealthBar* bar = PlayerBar()) bar->AddPermPips(-kChanceSuitPips, false, false);
        } else if (item->m_ID == kConjurersCoat) {
            if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->SetConjurersCoatUIActive(true);
            RefreshMagicUi();
        } else if (item->m_ID == kOrnatePlateId) {
            if (hero) {
                ToggleOrnatePlateEffect(*hero, true);
                hero->UpdateRunAnimationSpeed(true);
            }
        } else if (item->m_ID == kComboCuirass) {
            if (hero) ItemsGearLink::Get().comboCuirassWorn(*hero, true);
        } else if (item->m_ID == kGildedMailOff) {
            if (hero) PlayerGildedMail::DoShatterEffects(*hero);
            if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound(kGildedMailBreakSound, kGildedMailBreakVolume);
        }
    }
    // Outside the ID test, so an armour that kArmourTypeIds does not list still recolours the hero
    // and can still be saved.
    RecolourHeroForArmour(item);
    // Init reads this key back at the next start. Armour worn just for the run, as in Reset and
    // ApplyCurrentArmour, is passed with false so that it does not replace the player's choice.
    if (saveCurrentArmour) SaveManager::SetString(CURRENT_ARMOUR, item->m_ID);
}

// Switches the listed animations to their plated form and back. Wearing and removing the armour
// must come in pairs, or the hero keeps the wrong set.
void Inventory::ToggleOrnatePlateEffect(Player& hero, bool on)
{
    Animated* animated = hero.Anim();
    if (!animated) return;
    for (std::string_view name : kOrnatePlateAnimations) animated->SwapAnimation(name, on, 0);
}

void Inventory::RecolourHeroForArmour(const UpgradeItem* armour) const
{
    Player* hero = GetPlayerIBelongTo();
    engine::SceneObject* figure = hero ? hero->SpriteObject() : nullptr;
    // Each link may be missing (hero, sprite object, recolour component), in which case the
    // colours stay as they are.
    if (RecolourDelvar* look = figure ? figure->GetComponent<RecolourDelvar>() : nullptr) look->RecolourForArmour(armour);
}

// Undoes the lasting effects of WearArmour, so an effect added there needs its counterpart here.
// With equipStalwart false, m_CurrentArmour still names the old armour afterwards and the caller
// is expected to set the next one, as WearArmour does.
void Inventory::UnequipArmour(bool equipStalwart)
{
    if (!m_CurrentArmour) return;
    if (m_CurrentArmour->m_ID == kChanceSuit) {
        if (HealthBar* bar = PlayerBar()) bar->AddPermPips(kChanceSuitPips, false, false);
    } else if (m_CurrentArmour->m_ID == kConjurersCoat) {
        if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->SetConjurersCoatUIActive(false);
        RefreshMagicUi();
    } else if (m_CurrentArmour->m_ID == kOrnatePlateId) {
        if (Player* hero = GetPlayerIBelongTo()) {
            ToggleOrnatePlateEffect(*hero, false);
            hero->UpdateRunAnimationSpeed(false);
        }
    } else if (m_CurrentArmour->m_ID == kComboCuirass) {
        if (Player* hero = GetPlayerIBelongTo()) ItemsGearLink::Get().comboCuirassWorn(*hero, false);
    } else if (m_CurrentArmour->m_ID == kGildedMailOff) {
        // The pips the mail's break took come back.
        if (HealthBar* bar = PlayerBar()) bar->GildedMailGiveBackPips();
    }
    // The plate has no effect of its own in WearArmour, so setting the type, the pointer and the
    // colours is enough. The saved armour choice is not touched.
    if (equipStalwart) {
        if (Player* hero = GetPlayerIBelongTo()) hero->CurrentArmourType = Player::ArmourType::ARMOUR_STALWART_PLATE;
        m_CurrentArmour = GetItemByID(kStalwartPlate);
        RecolourHeroForArmour(m_CurrentArmour);
    }
}

void Inventory::ApplyCurrentArmour(bool firstStageAfterReset)
{
    // Later stages keep what is worn: the random armour would cover the armour drawn for the run.
    if (!firstStageAfterReset) {
        // Worn again through a full take-off, so that effects do not pile up from stage to stage:
        // the chance suit gives back 2 pips and then takes 2, a net change of 0.
        if (m_CurrentArmour) WearArmour(m_CurrentArmour, true, false);
        return;
    }
    if (m_StartedRunWithRandomArmour && !m_RandomArmour) {
        // Wearing nothing would strip the hero: the worn armour stays.
        engine::Log::Error("inventory: the run starts with the random armour but none is set; keeping the worn armour");
        m_StartedRunWithRandomArmour = false;
        if (m_CurrentArmour) WearArmour(m_CurrentArmour, true, false);
    } else if (m_StartedRunWithRandomArmour) {
        WearArmour(m_RandomArmour, true, false);
        // The flag works once: it is cleared here so that a later call goes on with
        // m_CurrentArmour rather than putting the random armour back on.
        m_StartedRunWithRandomArmour = false;
    } else if (m_CurrentArmour) {
        WearArmour(m_CurrentArmour, true, false);
    }
}

// ---------------------------------------------------------------- follow chain

std::vector<ItemFollow*> Inventory::FollowItems() const
{
    // Returns a separate list of the live items, in chain order. Callers can drop or destroy items
    // while walking it, which would upset a loop over m_FollowItems itself.
    std::vector<ItemFollow*> out;
    for (const engine::Handle<ItemFollow>& h : m_FollowItems) {
        if (ItemFollow* f = h.Get()) out.push_back(f);
    }
    return out;
}

void Inventory::RemoveDestroyedFollowItems()
{
    // Covers an empty handle as well as an item already marked as destroyed but still reachable.
    // The empty test comes first because the second one goes through the handle.
    std::erase_if(m_FollowItems, [](const engine::Handle<ItemFollow>& h) { return !h || h->IsDestroyed(); });
}

bool Inventory::PickUpFollowItem(ItemFollow& item)
{
    RemoveDestroyedFollowItems();
    // A full chain makes room by dropping its last item. With a limit of 3 and 3 items held, 3 < 4
    // asks for a drop; if that last item cannot be dropped, the pickup is refused and the chain
    // stays as it was.
    if (maxFollowItems < static_cast<int>(m_FollowItems.size()) + 1 && !DropLastFollowItem(false)) return false;
    // New items go to the front, so they follow the hero most closely and the oldest one is the
    // first to be dropped.
    m_FollowItems.insert(m_FollowItems.begin(), engine::Handle<ItemFollow>(&item));
    item.m_NotAttachedTimer = 0;
    // Every item behind the new one has moved back a place, so all delays and draw orders need
    // computing again.
    ResetFollowItemGaps();
    if (StageController::Stage == 0 && item.m_Type == ItemFollow::TYPE::KEY_RELIC) {
        SaveManager::SetInt(kRelicKeysKey, static_cast<int>(m_FollowItems.size()));
        SaveManager::Save();
    }
    return true;
}

// Tries the last item alone: if that one refuses, no item nearer the hero is dropped in its place.
// Returns false then, and for an empty chain.
bool Inventory::DropLastFollowItem(bool fromHit)
{
    RemoveDestroyedFollowItems();
    if (m_FollowItems.empty()) return false;
    // The handle can be followed without a test because dead entries were removed just above.
    ItemFollow& last = *m_FollowItems.back();
    if (!last.CanBeDropped()) return false;
    last.Drop(fromHit, true);
    m_FollowItems.pop_back();
    ResetFollowItemGaps();
    return true;
}

// The item has to allow the drop unless forceDrop is set. An empty chain means nothing happens,
// even when forced.
void Inventory::DropFollowItem(bool fromHit, ItemFollow& item, bool forceDrop, bool playDropSound)
{
    if (m_FollowItems.empty() || !(forceDrop || item.CanBeDropped())) return;
    item.Drop(fromHit, playDropSound);
    std::erase_if(m_FollowItems, [&](const engine::Handle<ItemFollow>& h) { return h == &item; });
    ResetFollowItemGaps();
}

// Takes the item out of the chain without dropping or destroying it, so the object lives on and
// whoever removed it decides what becomes of it.
void Inventory::RemoveFromChain(ItemFollow& item)
{
    std::erase_if(m_FollowItems, [&](const engine::Handle<ItemFollow>& h) { return h == &item; });
    ResetFollowItemGaps();
}

void Inventory::DropAllFollowItems()
{
    // Walks a reversed copy, because DropFollowItem erases from the chain as it goes. The last
    // item falls first, and items that cannot be dropped stay in the chain.
    for (ItemFollow* item : [this] { auto v = FollowItems(); std::reverse(v.begin(), v.end()); return v; }()) {
        DropFollowItem(true, *item, false, true);
    }
}

void Inventory::FlushFollowItems()
{
    RemoveDestroyedFollowItems();
    ResetFollowItemGaps();
}

void Inventory::SwapFollowItemPositions()
{
    RemoveDestroyedFollowItems();
    if (m_FollowItems.size() < 2) return;
    // Moves the front item to the back and the others up one place: A, B, C becomes B, C, A. With
    // fewer than two items nothing would change, so the UI is not told either.
    std::rotate(m_FollowItems.begin(), m_FollowItems.begin() + 1, m_FollowItems.end());
    ResetFollowItemGaps();
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->FollowItemsSwapped();
}

// Handles are not removed one by one here; the chain is cleared after the loop, and an empty chain
// needs no new delays.
void Inventory::DestroyAllFollowItems()
{
    for (auto it = m_FollowItems.rbegin(); it != m_FollowItems.rend(); ++it) {
        if (ItemFollow* f = it->Get()) engine::Destroy(&f->GetObject());
    }
    m_FollowItems.clear();
}

void Inventory::DestroyAllFollowItemsOfType(ItemFollow::TYPE type)
{
    const std::vector<ItemFollow*> items = FollowItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if ((*it)->m_Type != type) continue;
        // The handle goes before the object does, so the chain holds no entry for an item being
        // destroyed. The loop itself runs over a copy and is not disturbed.
        std::erase_if(m_FollowItems, [&](const engine::Handle<ItemFollow>& h) { return h == *it; });
        engine::Destroy(&(*it)->GetObject());
    }
}

void Inventory::RepositionFollowItems(float moveX, float moveY, float moveZ)
{
    for (ItemFollow* item : FollowItems()) item->GetObject().Translate(engine::Vec3{moveX, moveY, moveZ});
}

// Passes the offset to each item's own ShiftPositions, whereas RepositionFollowItems moves the
// scene objects themselves.
void Inventory::ShiftPositions(float moveX, float moveY, float moveZ)
{
    for (ItemFollow* item : FollowItems()) item->ShiftPositions(engine::Vec3{moveX, moveY, moveZ});
}

void Inventory::SetAllFollowItemsActive(bool isActive)
{
    for (ItemFollow* item : FollowItems()) item->GetObject().SetActive(isActive);
}

void Inventory::SetAllFollowItemsHidden(bool isHidden)
{
    // Sets a flag on the item and leaves its object active, unlike SetAllFollowItemsActive.
    for (ItemFollow* item : FollowItems()) item->m_HideForCutscene = isHidden;
}

// To be called after any change in the chain's order or length. It removes dead entries first,
// since the code below follows every handle without a test.
void Inventory::ResetFollowItemGaps()
{
    RemoveDestroyedFollowItems();
    if (m_FollowItems.empty()) return;
    const ItemFollow::TYPE front = m_FollowItems.front()->m_Type;
    const int extra = front == ItemFollow::TYPE::BOMB || front == ItemFollow::TYPE::BOMB_WOOD ? kBombFrontExtraDelay : 0;
    for (size_t i = 0; i < m_FollowItems.size(); ++i) {
        // Three items get delays of 10, 20 and 30; with a bomb of either kind in front they get
        // 23, 33 and 43.
        m_FollowItems[i]->m_FrameDelay = kFollowDelayStep * static_cast<int>(i + 1) + extra;
    }
    UpdateFollowItemSorting();
}

// Expects a chain without dead entries, because it follows each handle directly;
// ResetFollowItemGaps sees to that before calling.
void Inventory::UpdateFollowItemSorting()
{
    // Each item draws behind the hero, on its layer, and behind the one before it.
    std::string layer = "Default";
    int heroOrder = 0;
    if (const Player* hero = StageController::CurrentHero()) {
        // Without a hero, or with a sorting component of another type, the items fall back to the
        // "Default" layer and order 0.
        if (const auto* sorting = dynamic_cast<const PlayerSorting*>(hero->Sorting())) {
            layer = sorting->GetSortingLayerName();
            heroOrder = sorting->GetSortingOrder();
        }
    }
    const int n = static_cast<int>(m_FollowItems.size());
    for (int i = 0; i < n; ++i) {
        ItemFollow& item = *m_FollowItems[static_cast<size_t>(i)];
        // The last item gets the hero's order minus 6 and each one nearer the hero 2 more. With
        // the hero at 0, three items get -2, -4 and -6.
        item.m_SortingOrder = heroOrder + 2 * (n - i) - 8;
        item.ApplySorting(layer, item.m_SortingOrder);
        // Passing a portal it draws just around its own order, on the hero's layer.
        if (Teleportable* portal = item.GetObject().GetComponent<Teleportable>()) {
            portal->backSortingLayer = portal->frontSortingLayer = layer;
            portal->backSortingOrder = item.m_SortingOrder - 2;
            portal->frontSortingOrder = item.m_SortingOrder + 2;
        }
    }
}

void Inventory::SetFollowItemState(bool inTransition)
{
    // Dead entries have to go first, because the loop follows every handle without a test.
    FlushFollowItems();
    for (const engine::Handle<ItemFollow>& h : m_FollowItems) {
        h->m_InTransition = inTransition;
        h->SetTransitionState(inTransition);
    }
}

namespace {

// Makes an object from one of the listed templates, matching the name without regard to case. A
// name not on the list gives the first entry, so the order of the list sets the default. Returns
// null if the template cannot be made.
engine::SceneObject* SpawnFollowTemplate(std::string_view name, std::initializer_list<std::string_view> names,
                                         engine::Vec3 position, bool parentToLevel)
{
    std::string lower(name);
    // The unsigned char matters: std::tolower is undefined for negative values, which a plain char
    // can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view chosen = *names.begin();
    for (std::string_view n : names) {
        if (n == lower) chosen = n;
    }
    engine::SceneObject* o = engine::Templates::TryInstantiate(chosen, engine::Vec3{position.x, position.y, 0.0f});
    if (o && parentToLevel) {
        // If no level lies at this position, the object is left without a parent.
        if (Level* level = TrackCurrentLevel::GetLevelAtPosition({position.x, position.y})) o->SetParent(&level->GetObject());
    }
    return o;
}

} // namespace

namespace {

// Two seconds after a skeleton key unlocks, a new one drops to the hero (at once in the tunnel).
class SkeletonKeyRespawn : public engine::Component {
public:
    // Used only to bring the new key into the tunnel state; without it the key still comes.
    Inventory* m_Inventory = nullptr;

protected:
    void OnFixedUpdate() override
    {
        Player* hero = StageController::CurrentHero();
        // The wait goes on only while there is a hero outside a tunnel. Entering one ends it at
        // once, and with no hero the component goes away without giving a key.
        if (hero && !hero->InTunnelTransition && m_Elapsed < Inventory::kSkeletonKeyRespawnSeconds) {
            m_Elapsed += static_cast<float>(engine::Time::FixedDeltaTime());
            return;
        }
        if (hero) Respawn(*hero);
        // Removes this component alone; its object is the inventory's own and has to stay.
        engine::Destroy(this);
    }

private:
    void Respawn(Player& hero)
    {
        const engine::Vec3 at = hero.GetObject().Position() + engine::Vec3{0.0f, Inventory::kSkeletonKeyRespawnHeight, 0.0f};
        engine::SceneObject* made = Inventory::SpawnKey("key_skeleton", at, true);
        if (ItemFollow* key = made ? made->GetComponent<ItemFollow>() : nullptr) key->PickUp(false, true);
        // The chain was put into its transition state before this key existed, so the state is set
        // again for all items to include it.
        if (hero.InTunnelTransition && m_Inventory) m_Inventory->SetFollowItemState(true);
        if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
            pool->Create("dust puff", 0, at);
            // One puff marks the spot itself and two more are scattered up to 8 units away on each
            // axis.
            for (int i = 0; i < 2; ++i) {
                const float dx = engine::Random::Range(-8.0f, 8.0f);
                const float dy = engine::Random::Range(-8.0f, 8.0f);
                pool->Create("dust puff", 0, at + engine::Vec3{dx, dy, 0.0f});
            }
        }
    }

    float m_Elapsed = 0.0f;
};

} // namespace

void Inventory::ScheduleSkeletonKeyRespawn()
{
    // The timer sits on the inventory's object, which OnAwake keeps across scene loads, so a stage
    // change does not cancel it. Each call adds its own timer, so keys used shortly after one
    // another come back separately.
    GetObject().AddComponent<SkeletonKeyRespawn>().m_Inventory = this;
}

// An unknown name yields key_metal, the first in the list.
engine::SceneObject* Inventory::SpawnKey(std::string_view name, engine::Vec3 position, bool parentToLevel)
{
    return SpawnFollowTemplate(name, {"key_metal", "key_wood", "key_glass", "key_skeleton", "key_relic", "key_zirovemare", "key_genie_cage"},
                               position, parentToLevel);
}

engine::SceneObject* Inventory::SpawnEgg(std::string_view name, engine::Vec3 position)
{
    return SpawnFollowTemplate(name, {"egg", "egg_glass", "egg_zirovemare"}, position, true);
}

engine::SceneObject* Inventory::SpawnBomb(engine::Vec3 position, bool hop)
{
    engine::SceneObject* o = SpawnFollowTemplate("bomb", {"bomb"}, position, true);
    if (o && hop) {
        if (ItemFollow* item = o->GetComponent<ItemFollow>()) item->HopWhenSpawned(kBombSpawnHop, 0.0f);
    }
    return o;
}

// Sorts a name to its spawner: anything starting with "egg", then exactly "bomb", and all the rest
// as keys. A misspelt name therefore appears as a metal key. Only keys heed parentToLevel; eggs
// and bombs are put under the level regardless.
engine::SceneObject* Inventory::SpawnFollowItem(std::string_view name, engine::Vec3 position, bool parentToLevel)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.starts_with("egg")) return SpawnEgg(lower, position);
    if (lower == "bomb") return SpawnBomb(position, false);
    return SpawnKey(lower, position, parentToLevel);
}

// Picks the key from the chain that would open a door or chest, the one nearest the hero first,
// and leaves it in the chain. isChest outweighs doorType. A door type not handled here gets null,
// and so does every door while the snow globe plays.
ItemFollow* Inventory::FindKeyForDoor(int doorType, bool isChest, int requiredNumber) const
{
    using T = ItemFollow::TYPE;
    if (FollowLinks::SnowGlobePlaying()) return nullptr;
    std::vector<ItemFollow*> collected;
    for (ItemFollow* item : FollowItems()) {
        const T t = item->m_Type;
        if (isChest || doorType == kSpecialWellDoor || doorType == kSideLockedDoor) {
            if (ItemFollow::IsOrdinaryKey(t)) return item;
        } else if (doorType == kRelicRoomDoor) {
            if (t == T::KEY_RELIC || t == T::KEY_SKELETON) return item;
        } else if (doorType == kSideLockedSkeletonDoor) {
            // A skeleton key opens this door by itself, whatever number is required. The other
            // kinds are gathered, and the loop runs on because a skeleton key may still follow
            // further back.
            if (t == T::KEY_SKELETON) return item;
            if (t == T::KEY_METAL || t == T::KEY_WOOD || t == T::KEY_GLASS || t == T::KEY_ZIROVEMARE) {
                collected.push_back(item);
            }
        }
    }
    // Enough keys must be held, but only the first is returned. With 3 required, two keys give
    // null and three give the front one. The empty test covers a required number of 0 or less,
    // where front() would have nothing to return.
    if (doorType == kSideLockedSkeletonDoor && !isChest && static_cast<int>(collected.size()) >= requiredNumber &&
        !collected.empty()) {
        return collected.front();
    }
    return nullptr;
}

namespace {
// The search runs in chain order, so the match closest to the hero wins. It expects live pointers,
// which FollowItems provides.
template <class Pred>
ItemFollow* FirstOf(const std::vector<ItemFollow*>& items, Pred pred)
{
    const auto it = std::find_if(items.begin(), items.end(), [&](ItemFollow* f) { return pred(f->m_Type); });
    return it == items.end() ? nullptr : *it;
}
template <class Pred>
int CountOf(const std::vector<ItemFollow*>& items, Pred pred)
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [&](ItemFollow* f) { return pred(f->m_Type); }));
}
bool IsRelicKey(ItemFollow::TYPE t) { return t == ItemFollow::TYPE::KEY_RELIC; }
} // namespace

ItemFollow* Inventory::FindRelicKey() const { return FirstOf(FollowItems(), IsRelicKey); }
int Inventory::GetNumberOfRelicKeys() const { return CountOf(FollowItems(), IsRelicKey); }
ItemFollow* Inventory::FindNonRelicFirstKey() const { return FirstOf(FollowItems(), ItemFollow::IsOrdinaryKey); }
int Inventory::GetNumberOfNonRelicKeys() const { return CountOf(FollowItems(), ItemFollow::IsOrdinaryKey); }
ItemFollow* Inventory::FindFirstEgg() const { return FirstOf(FollowItems(), ItemFollow::IsEgg); }
int Inventory::GetNumberOfEggs() const { return CountOf(FollowItems(), ItemFollow::IsEgg); }
// Finds the BOMB type alone; BOMB_WOOD does not match, though both widen the gaps when in front.
ItemFollow* Inventory::FindBomb() const
{
    return FirstOf(FollowItems(), [](ItemFollow::TYPE t) { return t == ItemFollow::TYPE::BOMB; });
}
ItemFollow* Inventory::FindSkeletonKey() const
{
    return FirstOf(FollowItems(), [](ItemFollow::TYPE t) { return t == ItemFollow::TYPE::KEY_SKELETON; });
}

// ---------------------------------------------------------------- relics and magic

std::vector<RelicCollectible*> Inventory::CarriedRelics() const
{
    // Skips relics that no longer exist, so positions here can differ from those in
    // m_LastPickedUpRelics.
    std::vector<RelicCollectible*> out;
    for (const engine::Handle<RelicCollectible>& h : m_LastPickedUpRelics) {
        if (RelicCollectible* r = h.Get()) out.push_back(r);
    }
    return out;
}

std::vector<std::optional<std::string>> Inventory::LastPickedUpRelicIds() const
{
    std::vector<std::optional<std::string>> out;
    for (const engine::Handle<RelicCollectible>& h : m_LastPickedUpRelics) {
        const RelicCollectible* relic = h.Get();
        const UpgradeItem* item = relic ? relic->Item() : nullptr;
        // Every slot gives an entry, an empty one for a missing relic or item, so positions match
        // m_LastPickedUpRelics, unlike in CarriedRelics.
        out.push_back(item ? std::optional<std::string>(item->m_ID) : std::nullopt);
    }
    return out;
}

void Inventory::SwapConjurersCoatRelic(bool isGearMenu)
{
    IItemsCanvas* canvas = ItemsCanvasLink::Current();
    // The canvas can forbid a swap; without a canvas that question is skipped and the swap goes
    // ahead.
    if (canvas && !canvas->ShouldItemBeSwappable(isGearMenu)) return;
    SoundManager* sound = RunEconomy::SoundService();
    if (HasEnoughRelicsToSwap()) {
        if (sound) sound->PlaySound(kSwapRelicSound, kSwapRelicVolume);
        // The front relic is the one in use, so reversing a pair brings the other one forward.
        // CurrentRelic has to be read after this for the UI to show the new relic.
        std::reverse(m_LastPickedUpRelics.begin(), m_LastPickedUpRelics.end());
        if (canvas) {
            const RelicCollectible* current = CurrentRelic();
            canvas->StartConjurersCoatSwap(current ? current->Item() : nullptr);
            canvas->UpdateItemState();
        }
        return;
    }
    // In the gear menu a refused swap passes silently; during play the container shakes and a
    // sound tells the player.
    if (isGearMenu) return;
    if (canvas) canvas->ShakeConjurersCoatContainer();
    if (sound) sound->PlaySound(kSwapRefusedSound, kSwapRelicVolume);
}

// The reverse of the lookup in WearArmour: 4 gives ARMOUR_CONJURERS_COAT. A number outside the
// table gives an empty view.
std::string_view Inventory::ArmourTypeName(int type)
{
    if (type < 0 || static_cast<size_t>(type) >= kArmourTypeIds.size()) return {};
    return kArmourTypeIds[static_cast<size_t>(type)];
}

// Null also when the front handle has gone empty, even if another relic stands behind it.
RelicCollectible* Inventory::CurrentRelic() const
{
    return m_LastPickedUpRelics.empty() ? nullptr : m_LastPickedUpRelics.front().Get();
}

// Magic gained per level, larger for relics with a bigger pool: a total of 5 gives 1, 6 to 10 give
// 2, and 11 or more give 3.
int Inventory::GetMagicTotalIncreasePerItem(const UpgradeItem& item)
{
    if (item.m_MagicTotal <= 5) return 1;
    if (item.m_MagicTotal <= 10) return 2;
    return 3;
}

int Inventory::GetMaxMagicForItem(const UpgradeItem& item, int playerIndex)
{
    const Inventory* inventory = GetInventory(playerIndex);
    const int level = inventory ? inventory->m_MaxMagicLevel : 0;
    const int step = GetMagicTotalIncreasePerItem(item);
    // The added 0.5 turns the cut to int into rounding. A total of 8 at level 2 has a step of 2,
    // so 8 + 2 * 2 = 12; a multiplier of 1.5 makes that 18.
    int value = static_cast<int>(Modifiers::GetMaxMagicMultiplier() * static_cast<float>(item.m_MagicTotal + level * step) + 0.5f);
    // A value of 0 or more replaces the whole calculation, levels and multiplier included; a
    // negative one means no override. The cap below applies either way.
    if (item.m_MaxModifiedMagicTotal >= 0) value = item.m_MaxModifiedMagicTotal;
    return std::min(value, kMaxMagicCap);
}

int Inventory::GetCurrentMagic(int playerIndex)
{
    const Inventory* inventory = GetInventory(playerIndex);
    const RelicCollectible* relic = inventory ? inventory->CurrentRelic() : nullptr;
    // -1 means that no relic is held, which callers can tell from 0, a relic with its magic used
    // up.
    if (!relic) return -1;
    return relic->UseGenieMagic ? relic->GenieMagicPoints() : relic->MagicPoints();
}

int Inventory::GetCurrentMaxMagic(int playerIndex)
{
    const Inventory* inventory = GetInventory(playerIndex);
    const RelicCollectible* relic = inventory ? inventory->CurrentRelic() : nullptr;
    if (!relic || !relic->Item()) return -1;
    // Genie magic has one fixed maximum, so levels, multipliers and the item's own total do not
    // affect it.
    if (relic->UseGenieMagic) return RelicCollectible::MaxGenieMagicPoints;
    return GetMaxMagicForItem(*relic->Item(), playerIndex);
}

// Adds or spends magic on the relic in use. The changed flag turns true only when the points
// really moved, so a gain on a full relic or a spend on an empty one reports false.
void Inventory::ChangeCurrentMagic(int difference, bool& changed, int playerIndex, bool updateUI)
{
    changed = false;
    const ItemsRunState run = ItemsRunLink::Current();
    // In a relic well the points stay as they are; at most the item display is refreshed.
    if (run.well && run.well->wellType == WellType::RELICS) {
        if (updateUI) {
            if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
        }
        return;
    }
    if (run.levelIsInfiniteMagicZone || run.stageIsInfiniteMagicWell) {
        // Where magic is infinite a spend costs nothing. The display is refreshed here even when
        // updateUI is false.
        RefreshMagicUi();
        return;
    }
    Inventory* inventory = GetInventory(playerIndex);
    RelicCollectible* relic = inventory ? inventory->CurrentRelic() : nullptr;
    if (!relic || !relic->Item()) return;
    const int a = relic->UseGenieMagic ? relic->GenieMagicPoints() : relic->MagicPoints();
    const int b = GetCurrentMaxMagic(playerIndex);
    int c = 0;
    if (difference > 0) {
        // Only what fits is added: 7 of 8 with a gain of 3 becomes 1. A relic already above its
        // maximum gains nothing but is not cut down either.
        c = a < b ? std::min(b - a, difference) : 0;
    } else if (difference < 0) {
        // Only what is there can be spent, so points do not fall below 0: holding 2 and spending 5
        // gives -2.
        c = -std::min(a, -difference);
    }
    if (relic->UseGenieMagic) {
        // Genie magic cannot be refilled here. The attempt shakes the display and leaves changed
        // false, while spending goes on as normal.
        if (c > 0) {
            if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->ShakePotionDisplay();
            return;
        }
        relic->SetGenieMagicPoints(a + c);
    } else {
        relic->SetMagicPoints(a + c);
    }
    if (c == 0) return;
    changed = true;
    if (updateUI) RefreshMagicUi();

    Player* hero = inventory->GetPlayerIBelongTo();
    // Looks at what was really spent, not what was asked for: exactly one point. Larger spends
    // neither roll for a vial nor count towards the forced one.
    if (c == -1 && hero && hero->BUFF_LUCKY_MAGIC_VIAL) {
        // Each failed roll raises the counter, so after two failures it stands at 2 and the third
        // single-point spend gives a vial for certain.
        if (engine::Random::Range(0.0f, 100.0f) < kLuckyVialPercent ||
            inventory->usesSinceLastLuckyMagicVial == kLuckyVialEveryNthSpend) {
            inventory->SpawnLuckyMagicVial(hero);
        } else {
            ++inventory->usesSinceLastLuckyMagicVial;
        }
    }
}

void Inventory::SpawnLuckyMagicVial(Player* hero)
{
    // Reset first, so the count starts anew even when there is no hero to spawn the vial at.
    usesSinceLastLuckyMagicVial = 0;
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound(kLuckyMagicVialSound, kLuckyVialVolume);
    if (!hero) return;
    const engine::Vec3 at = hero->GetObject().Position();
    Collectible::SpawnPotion(at + engine::Vec3{0.0f, 16.0f, 0.0f}, HorDirection::NONE, 180.0f, 280.0f, 5, -1, false);
    const float side = engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
        // The sparkles climb in a zigzag over the hero, left and right in turn, and the random
        // side mirrors the pattern.
        const engine::Vec3 offsets[3] = {{5.0f * side, 36.0f, 0.0f}, {-5.0f * side, 26.0f, 0.0f}, {5.0f * side, 16.0f, 0.0f}};
        for (const engine::Vec3& o : offsets) {
            const engine::Vec2 jitter = engine::Random::InsideUnitCircle() * 5.0f;
            pool->Create("gold sparkle", engine::Random::Range(0, 3), at + o + engine::Vec3{jitter.x, jitter.y, 0.0f});
        }
    }
}

void Inventory::PickupRelicCollectible(RelicCollectible& relic, bool showNotificationIfFirstTime,
                                       bool replacingRelicFromRoulette)
{
    // A roulette replacement goes to the front and is in use at once. Any other pickup joins the
    // back and becomes the current relic only if nothing stands before it.
    if (replacingRelicFromRoulette) {
        m_LastPickedUpRelics.insert(m_LastPickedUpRelics.begin(), engine::Handle<RelicCollectible>(&relic));
    } else {
        m_LastPickedUpRelics.emplace_back(&relic);
    }
    // Grimey relics have a single flag of their own for the first-time notice. The item's own bit
    // stays clear, so picking up the ordinary version later still counts as a first time.
    if (!relic.IsGrimey()) {
        if (relic.Item()) CheckForPickupRelicFirstTime(*relic.Item(), showNotificationIfFirstTime);
        return;
    }
    if (SaveManager::GetInt(kHasPickedUpGrimeyKey, 0) == 0) {
        if (showNotificationIfFirstTime) {
            if (const UpgradeItem* grimey = GetItemByID(kGrimeyItem)) BigRelicPopup(*grimey);
        }
        // Set even when no notice was shown, so a silent first pickup uses it up.
        SaveManager::SetInt(kHasPickedUpGrimeyKey, 1);
        SaveManager::Save();
    }
}

// Relics and buffs share the stage's bit set of items picked up.
static_assert(Inventory::kPickedUpItemsKey == StageController::kPickedUpItemsKey);

// Returns true the first time the item is picked up, whether or not the popup was allowed. An item
// outside the catalogue has no bit and always gives false.
bool Inventory::CheckForPickupRelicFirstTime(const UpgradeItem& item, bool showNotificationIfFirstTime)
{
    const int index = GetItemIndex(item);
    if (index < 0 || SaveManager::GetBitValue(kPickedUpItemsKey, index)) return false;
    if (showNotificationIfFirstTime) BigRelicPopup(item);
    SaveManager::SetBitValue(kPickedUpItemsKey, index, true);
    return true;
}

void Inventory::RemoveCurrentRelicWithID(std::string_view id)
{
    // Runs backwards because it erases as it goes: entries not yet visited keep their index. There
    // is no break, so every relic with this ID goes.
    for (size_t i = m_LastPickedUpRelics.size(); i-- > 0;) {
        RelicCollectible* relic = m_LastPickedUpRelics[i].Get();
        if (!relic || !relic->Item() || relic->Item()->m_ID != id) continue;
        m_LastPickedUpRelics.erase(m_LastPickedUpRelics.begin() + static_cast<std::ptrdiff_t>(i));
        engine::Destroy(&relic->GetObject());
    }
    // The display is updated even if nothing matched, and gets null when no relic is in use.
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) {
        const RelicCollectible* current = CurrentRelic();
        canvas->UpdateItem(current ? current->Item() : nullptr);
    }
}

bool Inventory::HasRelicOfID(std::string_view id) const
{
    for (RelicCollectible* relic : CarriedRelics()) {
        if (relic->Item() && relic->Item()->m_ID == id) return true;
    }
    return false;
}

void Inventory::BigRelicPopup(const UpgradeItem& item)
{
    IItemsCanvas* canvas = ItemsCanvasLink::Current();
    if (!canvas) return;
    // The name appears in orange and the description in white below it, both looked up under keys
    // built from the item's ID.
    const std::string text = "<color=#FB4A04>" + engine::Localization::Translate("Items/" + item.m_ID + "_NAME") +
                             "<color=#FFFFFF>\n" + engine::Localization::Translate("Items/" + item.m_ID + "_DESCRIPTION");
    canvas->SendLargeNotification(text, item.m_ItemSprite);
}

// Takes the relic off the list but leaves its object alive, unlike RemoveCurrentRelicWithID.
void Inventory::ReleaseCarriedRelic(RelicCollectible& relic)
{
    std::erase_if(m_LastPickedUpRelics, [&relic](const engine::Handle<RelicCollectible>& h) { return h.Get() == &relic; });
}

// Makes a relic under the hero and has it collected straight away. Returns null, with nothing left
// behind, if the template is missing or lacks the relic component.
RelicCollectible* Inventory::CreateAndGiveRelicPickup(Player& player, const UpgradeItem& item, bool usePickupEffect,
                                                      bool useTrail, engine::Vec3 trailStartPos, bool isGrimey,
                                                      bool destroyDroppedRelic, bool showNotificationIfFirstTime,
                                                      bool useGenieMagic, bool fromGenieRoulette)
{
    engine::SceneObject* made =
        engine::Templates::TryInstantiate(RelicCollectible::kTemplateName, player.GetObject().Position(), &player.GetObject());
    RelicCollectible* relic = made ? made->GetComponent<RelicCollectible>() : nullptr;
    if (!relic) {
        engine::Log::Error("inventory: no \"" + std::string(RelicCollectible::kTemplateName) + "\" template to give " + item.m_ID);
        if (made) engine::Destroy(made);
        return nullptr;
    }
    relic->SetItem(&item, isGrimey ? 0 : -1);
    relic->SetType(RelicCollectible::RelicPickupType::Static);
    relic->m_Dropped = true;
    relic->UseGenieMagic = useGenieMagic;
    if (useGenieMagic) {
        // A genie relic has a separate pool: its ordinary points are 0 and the genie pool starts
        // full. UseGenieMagic decides which pool the magic methods read.
        relic->SetMagicPoints(0);
        relic->SetGenieMagicPoints(RelicCollectible::MaxGenieMagicPoints);
    } else if (isGrimey) {
        relic->SetMagicPoints(1);
    } else {
        // An ordinary relic starts full, at the maximum for this player's magic level;
        // kFireRodLvl99 is the exception and starts empty.
        relic->SetMagicPoints(item.m_ID == kFireRodLvl99 ? 0 : GetMaxMagicForItem(item, player.PlayerIndex()));
    }
    made->SetActive(false);
    made->SetPosition(player.GetObject().Position());
    relic->Collect(player, usePickupEffect, useTrail, trailStartPos, destroyDroppedRelic, showNotificationIfFirstTime,
                   fromGenieRoulette);
    return relic;
}

RelicCollectible* Inventory::CreateDroppingRelic(const UpgradeItem& item, engine::Vec3 pos, bool right)
{
    const StageController* stage = StageController::Instance();
    // The relic belongs to the current level; with no stage or no level it is made without a
    // parent.
    engine::SceneObject* level = stage && stage->m_CurrentLevel ? &stage->m_CurrentLevel->GetObject() : nullptr;
    engine::SceneObject* made = engine::Templates::TryInstantiate(RelicCollectible::kTemplateName, pos, level);
    RelicCollectible* relic = made ? made->GetComponent<RelicCollectible>() : nullptr;
    if (!relic) {
        engine::Log::Error("inventory: no \"" + std::string(RelicCollectible::kTemplateName) + "\" template to drop " + item.m_ID);
        if (made) engine::Destroy(made);
        return nullptr;
    }
    relic->SetItem(&item, -1);
    relic->m_Dropped = true;
    const Player* hero = stage ? stage->m_Player : nullptr;
    // Full magic is worked out for the hero's player, or for Player 1 if there is no hero yet.
    relic->SetMagicPoints(GetMaxMagicForItem(item, hero ? hero->PlayerIndex() : 1));
    made->SetPosition(pos);
    relic->SetFallingState(right, 1.0f);
    return relic;
}

void Inventory::SetCurrentMagicForConsole(int amount, int playerIndex, bool updateUI)
{
    Inventory* inventory = GetInventory(playerIndex);
    RelicCollectible* relic = inventory ? inventory->CurrentRelic() : nullptr;
    if (!relic) return;
    const int before = relic->MagicPoints();
    // The inner max is needed because GetCurrentMaxMagic gives -1 for a relic without an item, and
    // std::clamp requires its upper bound not to lie below the lower one.
    relic->SetMagicPoints(std::clamp(amount, 0, std::max(0, GetCurrentMaxMagic(playerIndex))));
    if (amount == before || !updateUI) return;
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) {
        canvas->UpdateMagicCounter();
        canvas->UpdateItemState();
    }
}
