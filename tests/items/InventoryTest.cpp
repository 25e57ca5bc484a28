/*
 * Exercises the inventory from its saved state through to its effects on the hero, the pip bar,
 * the canvas and the sounds. A test usually prepares the save data first, because the inventory
 * reads it while it is being made, then calls the inventory and checks the live object, the save
 * store or the captured log. Only one player 1 inventory can live at a time, so tests that need a
 * fresh one destroy the old one and step the world first. Catalogue indices tie the tests
 * together: they are also the bit positions under which unlocks are saved.
 */
#include <gtest/gtest.h>

#include "ItemsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/audio/AudioClip.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/relics/RelicCollectible.hpp"

using itemstest::BarLink;
using itemstest::ItemsTest;
using itemstest::RecordingCanvas;

namespace {

class InventoryTest : public ItemsTest {
protected:
    // Saves, forgets the store and reads it back from the file, as a new program run does.
    void SaveAndReload()
    {
        // ASSERT_TRUE needs a function that returns void. If the save fails, the helper returns
        // here and the store in memory is not reset.
        ASSERT_TRUE(SaveManager::SaveImmediate());
        SaveManager::ResetForTests();
        SaveManager::Initialize();
    }
    // Builds a relic in the test world and picks it up. Relics line up in pick-up order, so the
    // first one carried stays current until a swap. The returned reference is good only while the
    // relic's object lives; Reset destroys it.
    RelicCollectible& CarryRelic(Inventory& inv, std::string_view id, int points)
    {
        RelicCollectible& relic = world.CreateObject(std::string(id)).AddComponent<RelicCollectible>();
        relic.SetItem(inv.GetItemByID(id), -1);
        relic.SetMagicPoints(points);
        inv.PickupRelicCollectible(relic, false, false);
        return relic;
    }
};

TEST_F(InventoryTest, UnlocksSurviveASaveAndLoadAsBitsOrIntegers)
{
    struct Case {
        const char* id;
        bool savedAsBit;
    };
    // Relics, buffs, containers and level unlocks in this table are saved as one bit each, while
    // the key, the food and the wish are saved as an integer under their own ID.
    const Case cases[] = {{"DARK_MAGIC_HOOP", true}, {"BERSERKER", true}, {"FOLLOW_CONTAINER_1", true},
                          {"UNLOCK_SKIP_TO_WATER", true}, {"KEY_WOOD", false}, {"FOOD_SPECIAL_TEARS", false},
                          {"GENIE_AID", false}};
    {
        Inventory& inv = MakeInventory();
        for (const Case& c : cases) {
            ASSERT_NE(inv.GetItemByID(c.id), nullptr) << c.id;
            EXPECT_FALSE(inv.DoesPlayerHavePermItem(c.id)) << c.id;
            inv.AddPermItem(*inv.GetItemByID(c.id), true, false);
        }
        // The old inventory has to be gone before another is made below, since a second one
        // destroys itself while the first lives. The step carries out the destruction.
        engine::Destroy(&inv.GetObject());
        StepFixed();
    }
    SaveAndReload();
    // The index is looked up in a freshly loaded table, so the bit check does not lean on the
    // inventory that wrote it.
    const ItemTable shipped = ItemTable::LoadShipped();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int index = Inventory::GetIndexByID(c.id, &shipped.items);
        EXPECT_EQ(SaveManager::GetBitValue(Inventory::kUnlockedItemsKey, index), c.savedAsBit);
        // Each unlock is stored in one form and not in the other: KEY_WOOD has a clear bit and the
        // integer 1, BERSERKER has a set bit and no integer, which reads as the default 0.
        EXPECT_EQ(SaveManager::GetInt(c.id, 0), c.savedAsBit ? 0 : 1);
    }
    Inventory& again = MakeInventory();
    for (const Case& c : cases) EXPECT_TRUE(again.DoesPlayerHavePermItem(c.id)) << c.id;
}

TEST_F(InventoryTest, DefaultsAreWrittenOnlyTheFirstTime)
{
    Inventory& inv = MakeInventory();
    for (const char* id : {"ARMOUR_STALWART_PLATE", "MOVE_AIR_GLIDE", "MOVE_SUPER_DOWNTHRUST", "MOVE_ATTACK_CHARGE",
                           "FIRE_ROD", "HORSESHOE"}) {
        EXPECT_TRUE(inv.DoesPlayerHavePermItem(id)) << id;
    }
    // Theme relics, the quest relic and the genie's relic are never given.
    for (const char* id : {"WIND_ROD", "MAGIC_SCREWDRIVER", "FIRE_ROD_LVL_99", "FISHING_ROD", "DARK_MAGIC_HOOP"}) {
        EXPECT_FALSE(inv.DoesPlayerHavePermItem(id)) << id;
    }
    // Giving the defaults records them as unlocked in this run, so the length of this list tells
    // whether a later call wrote anything.
    const size_t firstWrites = inv.m_ItemsUnlockedThisRun.size();
    EXPECT_GT(firstWrites, 0u);
    // A second Init finds the defaults already owned and must leave the count alone.
    inv.Init();
    EXPECT_EQ(inv.m_ItemsUnlockedThisRun.size(), firstWrites);
    // Adding an owned item (a copy of its definition) writes nothing.
    const UpgradeItem copy = *inv.GetItemByID("FIRE_ROD");
    // The copy has another address than the catalogue's entry, so ownership has to be recognised
    // by the ID, not by the pointer.
    inv.AddPermItem(copy, true, true);
    EXPECT_EQ(inv.m_ItemsUnlockedThisRun.size(), firstWrites);
}

TEST_F(InventoryTest, AnItemOutsideTheCatalogueSetsNoBit)
{
    Inventory& inv = MakeInventory();
    // The plate is a default, so its bit is set by now. Clearing it makes a write that lands on
    // the first bit by mistake visible in the check below.
    inv.RemovePermItem(*inv.GetItemByID("ARMOUR_STALWART_PLATE"));   // bit 0 clear
    ASSERT_FALSE(SaveManager::GetBitValue(Inventory::kUnlockedItemsKey, 0));
    UpgradeItem stray;
    stray.m_ID = "NOT_AN_ITEM";
    stray.m_Type = UpgradeItem::TYPE::RELIC;
    // -1 means not found. It must not be used as a bit position; the add is refused with an error
    // instead.
    EXPECT_EQ(inv.GetItemIndex(stray), -1);
    engine::LogCapture log;
    inv.AddPermItem(stray, true, false);
    EXPECT_FALSE(inv.DoesPlayerHavePermItem("NOT_AN_ITEM"));
    EXPECT_FALSE(SaveManager::GetBitValue(Inventory::kUnlockedItemsKey, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"NOT_AN_ITEM\" is not in the catalogue"));
}

TEST_F(InventoryTest, ASavedGenieRelicUnlockIsLoggedAndCleared)
{
    const ItemTable shipped = ItemTable::LoadShipped();
    const int index = Inventory::GetIndexByID("FIRE_ROD_LVL_99", &shipped.items);
    // The bit is set before the inventory is made, because the check for it runs while the
    // inventory loads. The log capture has to be in place by then too.
    SaveManager::SetBitValue(Inventory::kUnlockedItemsKey, index, true);
    engine::LogCapture log;
    Inventory& inv = MakeInventory();
    EXPECT_FALSE(inv.DoesPlayerHavePermItem("FIRE_ROD_LVL_99"));
    // The bit is cleared in the save store as well, not just ignored in memory, so the next load
    // does not meet it again.
    EXPECT_FALSE(SaveManager::GetBitValue(Inventory::kUnlockedItemsKey, index));
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "item FIRE_ROD_LVL_99 is unlocked in the save data"));
}

TEST_F(InventoryTest, ABrokenTableLeavesTheCatalogueEmptyAndTheSaveAlone)
{
    // One unlock of each stored form, an integer and a bit, is put in place first, to show that a
    // load with no catalogue wipes neither.
    SaveManager::SetInt("KEY_WOOD", 1);
    SaveManager::SetBitValue(Inventory::kUnlockedItemsKey, 3, true);
    engine::LogCapture log;
    Inventory& inv = MakeInventory(ItemTable::FromJson("{", "items.json"));
    EXPECT_TRUE(inv.Catalogue().empty());
    EXPECT_TRUE(inv.PermItems().empty());
    // With no items there is not even a fallback armour, so callers of GetCurrentArmour must
    // expect null.
    EXPECT_EQ(inv.GetCurrentArmour(), nullptr);
    EXPECT_EQ(SaveManager::GetInt("KEY_WOOD", 0), 1);
    EXPECT_TRUE(SaveManager::GetBitValue(Inventory::kUnlockedItemsKey, 3));
    // Bit 0 belongs to the default plate in the shipped table. It stays clear because there is no
    // catalogue entry to give.
    EXPECT_FALSE(SaveManager::GetBitValue(Inventory::kUnlockedItemsKey, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "item table 'items.json' is malformed"));
}

TEST_F(InventoryTest, ASavedArmourThatNamesNoItemWearsTheStalwartPlate)
{
    SaveManager::SetString(Inventory::CURRENT_ARMOUR, "ARMOUR_OF_NOTHING");
    engine::LogCapture log;
    Inventory& inv = MakeInventory();
    ASSERT_NE(inv.GetCurrentArmour(), nullptr);
    EXPECT_EQ(inv.GetCurrentArmour()->m_ID, "ARMOUR_STALWART_PLATE");
    // The fallback is worn but not saved: the unknown name stays in the store as it was.
    EXPECT_EQ(SaveManager::GetString(Inventory::CURRENT_ARMOUR), "ARMOUR_OF_NOTHING");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"ARMOUR_OF_NOTHING\", which is no item"));
}

TEST_F(InventoryTest, ResetDestroysTheCarriedRelics)
{
    Inventory& inv = MakeInventory();
    // The handle reads false once its object is destroyed, which a plain reference could not tell
    // us. That is why the relic is held this way across Reset.
    engine::Handle<RelicCollectible> relic(&CarryRelic(inv, "FIRE_ROD", 3));
    inv.m_ItemsUnlockedThisRun.push_back(inv.GetItemByID("FIRE_ROD"));
    inv.IncrementMaxMagicLevel(2);
    inv.Reset();
    // The relic's object goes away in the step, so the handle is checked after it.
    StepFixed();
    EXPECT_FALSE(relic);
    EXPECT_TRUE(inv.CarriedRelics().empty());
    EXPECT_TRUE(inv.m_ItemsUnlockedThisRun.empty());
    EXPECT_EQ(inv.MaxMagicLevel(), 0);
}

TEST_F(InventoryTest, ASecondInventoryDestroysItself)
{
    Inventory& first = MakeInventory();
    // The new inventory is put in a handle at once, since it is destroyed in the next step and a
    // reference to it would then dangle.
    engine::Handle<Inventory> second(&MakeInventory());
    StepFixed();
    EXPECT_FALSE(second);
    EXPECT_EQ(Inventory::Player1Inventory, &first);
    // Index 2 is valid but nobody has registered there, so the answer is null. Index 3 also gives
    // null, but is logged as a wrong argument.
    EXPECT_EQ(Inventory::GetInventory(2), nullptr);
    engine::LogCapture log;
    EXPECT_EQ(Inventory::GetInventory(3), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "Invalid player index, must be 1 or 2"));
}

TEST_F(InventoryTest, FollowCapacityStaysWithinOneToThree)
{
    // A saved value outside the range is not clamped to the nearest end: 7 reads as 1, not as 3.
    SaveManager::SetInt(Inventory::kMaxFollowItemsKey, 7);
    Inventory& inv = MakeInventory();
    EXPECT_EQ(inv.MaxFollowItems(), 1);
    // Three increments from 1 go 2, 3, 3. The last one stops at the upper limit, and the saved
    // value stops with it.
    inv.IncrementMaxFollowItems();
    inv.IncrementMaxFollowItems();
    inv.IncrementMaxFollowItems();
    EXPECT_EQ(inv.MaxFollowItems(), 3);
    EXPECT_EQ(SaveManager::GetInt(Inventory::kMaxFollowItemsKey), 3);
    // A container's effect goes through the same limit, so at 3 it adds nothing.
    inv.ApplyPermanentItemInstantEffect(*inv.GetItemByID("FOLLOW_CONTAINER_1"), true);
    EXPECT_EQ(inv.MaxFollowItems(), 3);
}

TEST_F(InventoryTest, PercentagesCountOnlyWhatCounts)
{
    Inventory& inv = MakeInventory();
    // An empty list gives 0 rather than a division by zero.
    EXPECT_EQ(Inventory::GetPercentageOfItemsUnlocked({}), 0.0f);
    EXPECT_EQ(Inventory::GetPercentageVaruzuVevoruMovesUnlocked({}), 0.0f);
    // Nine scholar moves, three of them given.
    EXPECT_NEAR(Inventory::GetPercentageVaruzuVevoruMovesUnlocked(inv.Catalogue()), 100.0f / 3.0f, 0.01f);
    UpgradeItem dlc;
    // FIRE_ROD is one of the defaults and so is owned. If the DLC entry were counted, the result
    // would be 100; leaving it out empties the count and gives 0.
    dlc.m_ID = "FIRE_ROD";
    dlc.m_Type = UpgradeItem::TYPE::RELIC;
    dlc.isDLC = true;
    EXPECT_EQ(Inventory::GetPercentageOfItemsUnlocked({dlc}), 0.0f);
}

TEST_F(InventoryTest, ChanceSuitWornTwiceKeepsThePips)
{
    BarLink link;
    // The bar starts with 6 permanent pips. The suit takes 2 of them, which leaves the 4 checked
    // below.
    link.bar.UpdateNumberOfPips(6, 0, true, 0);
    Inventory& inv = MakeInventory();
    Player& hero = MakeHero();
    const UpgradeItem* suit = inv.GetItemByID("ARMOUR_CHANCE_SUIT");
    inv.WearArmour(suit, true, true);
    EXPECT_EQ(link.bar.TOTAL_PERM_PIPS, 4);
    EXPECT_EQ(hero.CurrentArmourType, Player::ArmourType::ARMOUR_CHANCE_SUIT);
    // Wearing the suit over itself first gives back 2 and then takes 2: 4 + 2 - 2 = 4. Without the
    // return the count would fall to 2.
    inv.WearArmour(suit, true, false);
    EXPECT_EQ(link.bar.TOTAL_PERM_PIPS, 4);
    inv.WearArmour(inv.GetItemByID("ARMOUR_FINAL_GUARD"), false, false);   // the suit's pips are not returned
    EXPECT_EQ(link.bar.TOTAL_PERM_PIPS, 4);
    // The pair is checked as a whole: putting the suit on and taking it off again must leave the
    // count where it was, at 4.
    inv.WearArmour(suit, false, false);
    inv.UnequipArmour(true);
    EXPECT_EQ(link.bar.TOTAL_PERM_PIPS, 4);
    EXPECT_EQ(hero.CurrentArmourType, Player::ArmourType::ARMOUR_STALWART_PLATE);
    // Taking the armour off puts the hero in the stalwart plate but does not touch the saved
    // choice.
    EXPECT_EQ(SaveManager::GetString(Inventory::CURRENT_ARMOUR), "ARMOUR_CHANCE_SUIT");
}

TEST_F(InventoryTest, OnlyTheBrokenGildedMailSoundsItsBreak)
{
    engine::ToneDescription tone;
    // The one sound in the manager is a synthesized tone stored under the break sound's name, so
    // the test needs no audio file.
    SoundManager& sound = world.CreateObject("Sound Manager")
                              .AddComponent<SoundManager>(
                                  std::vector<SoundManager::SOUND>{
                                      {std::string(Inventory::kGildedMailBreakSound), {engine::AudioClip::Synthesize("glass", tone, 8000)}}},
                                  std::vector<SoundManager::SOUND>{});
    Inventory& inv = MakeInventory();
    for (const char* id : {"ARMOUR_GILDED_MAIL", "ARMOUR_GILDED_MAIL_OFF"}) {
        SCOPED_TRACE(id);
        // The sound is stopped before each armour, so a playing sound can only come from the
        // armour put on in this round.
        sound.StopSound(Inventory::kGildedMailBreakSound);
        ASSERT_NE(inv.GetItemByID(id), nullptr);
        inv.WearArmour(inv.GetItemByID(id), true, false);
        // The intact mail must stay silent; the _OFF variant is the one that plays the sound.
        EXPECT_EQ(sound.IsSoundPlaying(Inventory::kGildedMailBreakSound), std::string_view(id) == "ARMOUR_GILDED_MAIL_OFF");
    }
}

TEST_F(InventoryTest, TheConjurersCoatSwapsOnlyTwoRelics)
{
    engine::ToneDescription tone;
    std::vector<SoundManager::SOUND> sounds;
    for (std::string_view id : {Inventory::kSwapRelicSound, Inventory::kSwapRefusedSound}) {
        sounds.push_back({std::string(id), {engine::AudioClip::Synthesize(std::string(id), tone, 8000)}});
    }
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(sounds, std::vector<SoundManager::SOUND>{});
    // Stands in for the real canvas: it decides whether the slot may swap and records the swaps
    // and shakes asked of it. Making the object is enough for the inventory to find it, as it is
    // never passed on.
    struct SwapCanvas : RecordingCanvas {
        bool ShouldItemBeSwappable(bool) const override { return swappable; }
        void StartConjurersCoatSwap(const UpgradeItem* item) override { swappedTo.push_back(item ? item->m_ID : ""); }
        void ShakeConjurersCoatContainer() override { ++shakes; }
        bool swappable = true;
        std::vector<std::string> swappedTo;
        int shakes = 0;
    } canvas;
    Inventory& inv = MakeInventory();
    // Sounds go on playing between steps of the test, so both are stopped before a step that
    // checks them.
    auto stopSounds = [&] {
        sound.StopSound(Inventory::kSwapRelicSound);
        sound.StopSound(Inventory::kSwapRefusedSound);
    };

    // One relic: refused with a shake and the error sound, except from the gear menu.
    RelicCollectible& fire = CarryRelic(inv, "FIRE_ROD", 3);
    // The relic stays current in both rounds. The key path gives 1 shake and the refusal sound,
    // the gear menu path 0 shakes and silence.
    for (bool gearMenu : {false, true}) {
        SCOPED_TRACE(gearMenu ? "gear menu" : "key");
        stopSounds();
        canvas.shakes = 0;
        inv.SwapConjurersCoatRelic(gearMenu);
        EXPECT_EQ(inv.CurrentRelic(), &fire);
        EXPECT_EQ(canvas.shakes, gearMenu ? 0 : 1);
        EXPECT_EQ(sound.IsSoundPlaying(Inventory::kSwapRefusedSound), !gearMenu);
        EXPECT_FALSE(sound.IsSoundPlaying(Inventory::kSwapRelicSound));
    }

    // Two relics: the second becomes current, and back again.
    RelicCollectible& ice = CarryRelic(inv, "ICE_WAND", 2);
    stopSounds();
    inv.SwapConjurersCoatRelic(false);
    // The front of the list is the current relic, so the swap turns fire, ice into ice, fire.
    EXPECT_EQ(inv.CarriedRelics(), (std::vector<RelicCollectible*>{&ice, &fire}));
    // Holding a single entry also proves that the two refused swaps above asked for no animation.
    EXPECT_EQ(canvas.swappedTo, std::vector<std::string>{"ICE_WAND"});
    EXPECT_TRUE(sound.IsSoundPlaying(Inventory::kSwapRelicSound));
    inv.SwapConjurersCoatRelic(true);
    EXPECT_EQ(inv.CurrentRelic(), &fire);

    // While the slot says no, nothing happens.
    canvas.swappable = false;
    inv.SwapConjurersCoatRelic(false);
    EXPECT_EQ(inv.CurrentRelic(), &fire);
    // The two entries are the swaps to ICE_WAND and back to FIRE_ROD; the refused third call adds
    // none.
    EXPECT_EQ(canvas.swappedTo.size(), 2u);
}

TEST_F(InventoryTest, ApplyCurrentArmourWearsTheRandomArmourOnce)
{
    BarLink link;
    link.bar.UpdateNumberOfPips(6, 0, true, 0);
    Inventory& inv = MakeInventory();
    Player& hero = MakeHero();
    // The gilded mail is worn first, so the check on the hero's armour below can only pass if the
    // random armour replaced it.
    inv.WearArmour(inv.GetItemByID("ARMOUR_GILDED_MAIL"), false, true);
    inv.m_RandomArmour = inv.GetItemByID("ARMOUR_CHANCE_SUIT");
    inv.m_StartedRunWithRandomArmour = true;
    inv.ApplyCurrentArmour();
    EXPECT_EQ(hero.CurrentArmourType, Player::ArmourType::ARMOUR_CHANCE_SUIT);
    // The flag is used up by the first call. The second call therefore goes by the armour now
    // worn.
    EXPECT_FALSE(inv.m_StartedRunWithRandomArmour);
    inv.ApplyCurrentArmour();   // the chance suit again: 2 back, 2 taken
    EXPECT_EQ(link.bar.TOTAL_PERM_PIPS, 4);
}

TEST_F(InventoryTest, MagicStepAndMaximum)
{
    // A modified value of -1 means that the maximum is worked out; any other value in this table
    // replaces it.
    struct Case {
        int total;
        int modified;
        int level;
        int step;
        int max;
    };
    // The step is 1 for a total of 5, 2 from 6 to 10 and 3 at 11. The maximum is total plus level
    // times step: 6 + 2 * 2 = 10. A modified 0 wins over 6 + 3 * 2 = 12, and 90 + 5 * 3 = 105 is
    // cut to 99.
    const Case cases[] = {{5, -1, 0, 1, 5}, {6, -1, 0, 2, 6}, {10, -1, 0, 2, 10}, {11, -1, 0, 3, 11},
                          {6, -1, 2, 2, 10}, {6, 0, 3, 2, 0}, {90, -1, 5, 3, 99}};
    Inventory& inv = MakeInventory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        UpgradeItem relic;
        relic.m_Type = UpgradeItem::TYPE::RELIC;
        relic.m_MagicTotal = c.total;
        relic.m_MaxModifiedMagicTotal = c.modified;
        // The level belongs to the inventory and carries over between cases, so only the
        // difference is added. Going from level 2 to 3 adds 1.
        inv.IncrementMaxMagicLevel(c.level - inv.MaxMagicLevel());
        EXPECT_EQ(Inventory::GetMagicTotalIncreasePerItem(relic), c.step);
        EXPECT_EQ(Inventory::GetMaxMagicForItem(relic, 1), c.max);
    }
}

TEST_F(InventoryTest, ChangeCurrentMagicClipsAndRefuses)
{
    struct Case {
        const char* name;
        int points;
        int difference;
        bool genie;
        bool relicWell;
        int expected;
        bool changed;
    };
    // FIRE_ROD holds 6.
    const Case cases[] = {
        {"spend one", 3, -1, false, false, 2, true},  {"spend past empty", 1, -3, false, false, 0, true},
        {"refill clipped", 5, 4, false, false, 6, true}, {"full relic", 6, 1, false, false, 6, false},
        {"empty spend", 0, -1, false, false, 0, false}, {"relic well", 3, -1, false, true, 3, false},
        {"genie refill refused", 40, 5, true, false, 40, false}, {"genie spend", 40, -6, true, false, 34, true},
    };
    RecordingCanvas canvas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inventory& inv = MakeInventory();
        RelicCollectible& relic = CarryRelic(inv, "FIRE_ROD", c.points);
        // The flag chooses which of the two point counts is read and changed. Both get the same
        // start value, so a case needs just one points column.
        relic.UseGenieMagic = c.genie;
        relic.SetGenieMagicPoints(c.points);
        WellParameters well;
        // At a relic well nothing is spent: 3 stays 3 and the call reports no change.
        well.wellType = c.relicWell ? WellType::RELICS : WellType::NORMAL;
        ItemsRunState run;
        run.well = &well;
        SetRun(run);
        // Starts as true, so the cases that expect false pass only if the call writes the result
        // itself.
        bool changed = true;
        Inventory::ChangeCurrentMagic(c.difference, changed, 1, true);
        EXPECT_EQ(Inventory::GetCurrentMagic(1), c.expected);
        EXPECT_EQ(changed, c.changed);
        engine::Destroy(&inv.GetObject());
        StepFixed();
    }
    // Counted over the whole table, not for each case: the eight calls together shake the potion
    // once.
    EXPECT_EQ(canvas.potionShakes, 1);
    // The last run points to a well that lived inside the loop, so an empty run takes its place
    // before the next call.
    SetRun({});
    bool changed = true;
    Inventory::ChangeCurrentMagic(-1, changed, 1, true);   // nobody carries anything
    EXPECT_FALSE(changed);
    // -1 tells that there is no relic to read, which differs from 0, an empty relic.
    EXPECT_EQ(Inventory::GetCurrentMagic(1), -1);
}

TEST_F(InventoryTest, FirstPickUpOfARelicSetsItsBitOnce)
{
    Inventory& inv = MakeInventory();
    const UpgradeItem& rod = *inv.GetItemByID("ICE_WAND");
    EXPECT_TRUE(inv.CheckForPickupRelicFirstTime(rod, true));
    EXPECT_FALSE(inv.CheckForPickupRelicFirstTime(rod, true));
    // The bit position is again the catalogue index, but under a key of its own, apart from the
    // unlocks.
    EXPECT_TRUE(SaveManager::GetBitValue(Inventory::kPickedUpItemsKey, inv.GetItemIndex(rod)));
}

TEST_F(InventoryTest, FollowChainOrderSearchesAndCapacity)
{
    using T = ItemFollow::TYPE;
    Inventory& inv = MakeInventory();
    // An empty chain is no error: there is nothing to drop and no key to find.
    EXPECT_FALSE(inv.DropLastFollowItem(false));
    EXPECT_EQ(inv.FindKeyForDoor(Inventory::kSideLockedDoor, false, 1), nullptr);
    auto make = [&](T type) -> ItemFollow& {
        ItemFollow& f = world.CreateObject("follow").AddComponent<ItemFollow>();
        f.m_Type = type;
        return f;
    };
    // Capacity 1: a new item drops the held one.
    ItemFollow& key = make(T::KEY_GLASS);
    ASSERT_TRUE(inv.PickUpFollowItem(key));
    ItemFollow& egg = make(T::EGG);
    ASSERT_TRUE(inv.PickUpFollowItem(egg));
    // Picking up never fails for lack of room. The item that has to give way is marked as dropped
    // and leaves the chain.
    EXPECT_TRUE(key.m_Dropped);
    EXPECT_EQ(inv.FollowItems(), std::vector<ItemFollow*>{&egg});

    struct DoorCase {
        const char* name;
        std::vector<T> chain;   // front first
        int door;
        int required;
        int expected;           // index into the chain, -1 none
    };
    // A skeleton key alone opens the skeleton door, and is taken even behind a plain key: index 1.
    // Without one, two plain keys are needed and the front one is returned, index 0. The relic
    // room door takes the first fitting key, so a skeleton key in front of the relic key is used.
    const DoorCase cases[] = {
        {"skeleton door takes the skeleton key", {T::KEY_GLASS, T::KEY_SKELETON}, Inventory::kSideLockedSkeletonDoor, 2, 1},
        {"two plain keys open it", {T::KEY_GLASS, T::KEY_WOOD}, Inventory::kSideLockedSkeletonDoor, 2, 0},
        {"one plain key does not", {T::KEY_GLASS}, Inventory::kSideLockedSkeletonDoor, 2, -1},
        {"relic door takes an earlier skeleton key", {T::KEY_SKELETON, T::KEY_RELIC}, Inventory::kRelicRoomDoor, 1, 0},
        {"side door skips eggs", {T::EGG, T::KEY_METAL}, Inventory::kSideLockedDoor, 1, 1},
    };
    for (const DoorCase& c : cases) {
        SCOPED_TRACE(c.name);
        inv.DestroyAllFollowItems();
        // The capacity is raised first; at 1, building a chain of two would drop its first item.
        inv.SetMaxFollowItems(3);
        std::vector<ItemFollow*> made;
        // A new item joins at the front, so the chain is picked up from back to front. The made
        // list grows at its front in the same way and keeps the indices of the table.
        for (auto it = c.chain.rbegin(); it != c.chain.rend(); ++it) {
            made.insert(made.begin(), &make(*it));
            inv.PickUpFollowItem(*made.front());
        }
        ItemFollow* found = inv.FindKeyForDoor(c.door, false, c.required);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : made[static_cast<size_t>(c.expected)]);
    }
    // A bomb in front pushes every delay back by 13.
    inv.DestroyAllFollowItems();
    inv.PickUpFollowItem(make(T::KEY_METAL));
    inv.PickUpFollowItem(make(T::EGG));
    inv.PickUpFollowItem(make(T::BOMB));
    std::vector<int> delays;
    for (ItemFollow* f : inv.FollowItems()) delays.push_back(f->m_FrameDelay);
    // Listed front first. Without the bomb's 13 the delays would be 10, 20 and 30.
    EXPECT_EQ(delays, (std::vector<int>{23, 33, 43}));
}

} // namespace

namespace {

TEST_F(InventoryTest, LuckyMagicVialComesAtLeastEveryThirdSingleSpend)
{
    // The templates have to be registered before the first vial can be created.
    Collectible::RegisterTemplates();
    Inventory& inv = MakeInventory();
    Player& hero = MakeHero();
    hero.BUFF_LUCKY_MAGIC_VIAL = true;
    RelicCollectible& relic = CarryRelic(inv, "FIRE_ROD", 6);
    // Counts vials by the names of the scene's root objects; each comparison adds 1 when true.
    auto potions = [&] {
        int n = 0;
        for (engine::SceneObject* root : world.ActiveScene().RootObjects()) n += root->Name().starts_with("potion");
        return n;
    };
    bool changed = false;
    Inventory::ChangeCurrentMagic(-2, changed, 1, false);   // a spend of two never brings one
    EXPECT_EQ(potions(), 0);
    EXPECT_EQ(inv.usesSinceLastLuckyMagicVial, 0);
    int sinceLast = 0;
    int vials = 0;
    for (int i = 0; i < 30; ++i) {
        // Refilled each time, so that all 30 spends really take a point; an empty relic would
        // refuse them.
        relic.SetMagicPoints(6);
        const int before = potions();
        Inventory::ChangeCurrentMagic(-1, changed, 1, false);
        ++sinceLast;
        // Vials pile up, as the loop never steps the world, so a higher count than before means
        // that this spend brought one.
        if (potions() > before) {
            ++vials;
            // Chance may bring a vial early, so the test checks the limit and not an exact spend.
            // After two spends without one, the third has to bring it.
            EXPECT_LE(sinceLast, 3);
            EXPECT_EQ(inv.usesSinceLastLuckyMagicVial, 0);
            sinceLast = 0;
        }
    }
    // At most 3 spends per vial over 30 spends makes at least 10 vials.
    EXPECT_GE(vials, 10);
}

} // namespace

namespace {
// A relic key costs more with each relic won from the challenges, up to the table's last price; the
// shipped table starts at 250 and tops out at 1000.
TEST_F(InventoryTest, TheRelicKeyPriceRisesWithTheChallengeRelicsWon)
{
    // Builds 13 challenge relics, marked by themeSpecific, and one shop relic without the mark.
    // The comma is left out before the first entry to keep the JSON valid.
    std::string items;
    for (int i = 0; i < 13; ++i) {
        items += std::string(i ? "," : "") + R"({"id":"CHALLENGE_RELIC_)" + std::to_string(i) +
                 R"(","type":"RELIC","themeSpecific":true})";
    }
    items += R"(,{"id":"SHOP_RELIC","type":"RELIC"})";
    const std::string json = R"({"version":1,"relicKeyPrices":[250,500,750,1000,1000,1000,1000],"items":[)" + items + "]}";
    Inventory& inv = MakeInventory(ItemTable::FromJson(json, "test"));
    struct Case {
        int won;
        int price;
    };
    // The number won is the index into the price list: 2 won gives 750. Index 6 is the last of the
    // seven prices, so 12 won still costs 1000.
    const Case cases[] = {{0, 250}, {1, 500}, {2, 750}, {3, 1000}, {6, 1000}, {12, 1000}};
    inv.AddPermItem(*inv.GetItemByID("SHOP_RELIC"), false, false);   // not from a challenge: not counted
    int owned = 0;
    for (const Case& c : cases) {
        // The count of owned relics carries on from case to case, so the cases must stay in rising
        // order.
        for (; owned < c.won; ++owned) inv.AddPermItem(*inv.GetItemByID("CHALLENGE_RELIC_" + std::to_string(owned)), false, false);
        EXPECT_EQ(inv.GetRelicKeyCost(), c.price) << c.won << " won";
    }
    EXPECT_EQ(ItemTable::LoadShipped().relicKeyPrices, (std::vector<int>{250, 500, 750, 1000, 1000, 1000, 1000}));
}
} // namespace
