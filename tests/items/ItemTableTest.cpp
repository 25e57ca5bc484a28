/*
 * Checks how item tables are read from JSON, first with the shipped table and then with small
 * broken ones. The shipped table must load without a warning and keep its order, because saved
 * unlocks refer to items by index. Bad input must not stop the program: the reader logs an error
 * and falls back to an empty table, a skipped entry or a default value, and each case checks both
 * the fallback and the log. The last test checks the food rules of a single item.
 */
#include <gtest/gtest.h>

#include <set>

#include "ItemsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "items/ItemTable.hpp"

using itemstest::RecordingCanvas;

namespace {

// The saved "UNLOCKED ITEMS" bits are catalogue indices: these must never move.
const char* const kFixedOrder[] = {
    "ARMOUR_STALWART_PLATE", "ARMOUR_FINAL_GUARD", "ARMOUR_CHANCE_SUIT", "ARMOUR_COMBO_CUIRASS",
    "ARMOUR_CONJURERS_COAT", "ARMOUR_GILDED_MAIL", "ARMOUR_GILDED_MAIL_OFF", "ARMOUR_WACKY_MOBILITY",
    "ARMOUR_ORNATE_PLATE", "ARMOUR_RANDOM", "ARMOUR_REGIMENTED_ARMOUR", "ARMOUR_BLACK_ZIROVE", "FIRE_ROD",
    "FIRE_ROD_LVL_99", "ICE_WAND", "WIND_ROD", "EARTH_ROD", "DARK_MAGIC_HOOP", "FISHING_ROD", "GHOST_CAST",
    "MOBILE_GEAR", "MAGIC_SCREWDRIVER", "BLITZSHARPER", "TROWEL", "REVERSE_AXE", "PET_ROCK", "BUBBLE_FROG", "COFFER",
    "FULTON_DEVICE", "FRIENDLY_GLUBB", "WAR_HORN", "RISING_DAGGER", "HORSESHOE", "LUCKY_FOOD_CHARM",
    "LUCKY_MAGIC_VIAL", "POTION_BOOST", "CHAIN_EXPLODE", "DIRTWRECKER", "BERSERKER", "GLUBB_REPELLENT", "BOMB_RING",
    "BREAK_HARD_DIRT", "CHARM_SPELL", "DOUBLE_WAND_PROJECTILES", "DROP_SPARK", "DYNAMO_GAUNTLETS", "DYNAMO_GREAVES",
    "EARTH_RING", "FAMILIAR_LEVEL_UP", "FIRE_RING", "GOLD_MAGNET", "HEADBUTT", "ICE_RING", "IRON_BOOTS",
    "JUMPIN_FEATHER", "LANTERN_GIFT", "LIGHTNING_RING", "LOOKING_GLASS", "POP_ROCK", "VAZOVI_SWING", "SPEED_BOOTS",
    "SUPER_KNOCKBACK", "VIAL_OF_REVIVAL", "WATER_PROJECTILE", "WIND_RING", "MOVE_AIR_GLIDE", "MOVE_SUPER_DOWNTHRUST",
    "MOVE_ATTACK_CHARGE", "MOVE_AIR_SPIN_ATTACK", "MOVE_ATTACK_180_SLASH", "MOVE_ATTACK_CHARGE_BOOMERANG",
    "MOVE_ATTACK_CHARGE_FLARE_RAZER", "MOVE_ATTACK_WHIP", "MOVE_GLIDE_CLOUD", "FOOD_SPECIAL_BLUE_BORSCHT",
    "FOOD_SPECIAL_CLEAN_PLATE", "FOOD_SPECIAL_EYEWATERING_CURRY", "FOOD_SPECIAL_FORTIFIED_ROAST",
    "FOOD_SPECIAL_PRODIGIOUS_FUNGI", "FOOD_SPECIAL_ROASTED_BEETLE_SHELLS", "FOOD_SPECIAL_TEARS",
    "FOOD_SPECIAL_TORTILE_TRIFLE", "KEY_METAL", "KEY_WOOD", "KEY_GLASS", "KEY_SKELETON", "KEY_RELIC", "EGG_NORMAL",
    "EGG_GLASS", "SKIP_TO_SMELT_WORKS", "SKIP_TO_WATER", "SKIP_TO_HIVE", "SKIP_TO_MAGIC_LANDFILL", "SKIP_TO_DK_CASTLE",
    "UNLOCK_SKIP_TO_SMELT_WORKS", "UNLOCK_SKIP_TO_WATER", "UNLOCK_SKIP_TO_HIVE", "UNLOCK_SKIP_TO_MAGIC_LANDFILL",
    "UNLOCK_SKIP_TO_DK_CASTLE", "FOLLOW_CONTAINER_1", "FOLLOW_CONTAINER_2", "GENIE_RICHES", "GENIE_HEALTH",
    "GENIE_POWER", "GENIE_INSIGHT", "GENIE_AID", "GENIE_PIXIES", "GENIE_PIXIES_REPLAY", "AMIIBO_SUMMON",
    "AMIIBO_DISMISS_FAIRY", "AMIIBO_SCAN", "AMIIBO_FAIRY_DELVAR", "AMIIBO_FAIRY_GOLD_DELVAR", "AMIIBO_FAIRY_OSTRUM",
    "AMIIBO_FAIRY_KELBRIN", "AMIIBO_FAIRY_ZAPHET", "TEMP_HEART_CONTAINER", "MAX_MAGIC_CONTAINER", "OMEGA_SAW",
    "OMEGA_SAW_TRAINING", "OMEGA_SAW_HARD", "SKIP_CAPSULE", "SKIP_CAPSULE_1", "SKIP_CAPSULE_2",
    "LEADERBOARD_DAILY_RUN", "LEADERBOARD_WEEKLY_RUN", "LEADERBOARD_SHOW", "BLUEPRINT", "COG_STRING",
};

TEST(ItemTableTest, ShippedTableKeepsTheSavedBitOrderAndLoadsClean)
{
    // The capture starts before the load, so warnings given while reading are counted.
    engine::LogCapture log;
    const ItemTable table = ItemTable::LoadShipped();
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    const size_t fixed = std::size(kFixedOrder);
    // Stops the test if the table is too short, since the loop below would otherwise read past its
    // end.
    ASSERT_GE(table.items.size(), fixed);   // later work only appends
    for (size_t i = 0; i < fixed; ++i) EXPECT_EQ(table.items[i].m_ID, kFixedOrder[i]) << "index " << i;
    std::set<std::string> ids;
    // insert reports false in second when the ID is already in the set, so a duplicate fails with
    // its name. The set is used again below.
    for (const UpgradeItem& item : table.items) EXPECT_TRUE(ids.insert(item.m_ID).second) << item.m_ID;
    // Every relic has magic to spend and every armour is an armour.
    for (const UpgradeItem& item : table.items) {
        if (item.m_Type == UpgradeItem::TYPE::RELIC) {
            EXPECT_GT(item.m_MagicTotal, 0) << item.m_ID;
        }
        // Works in one direction only: an ID with this prefix must have the armour type, while an
        // armour with another ID would pass.
        if (item.HasPrefix("ARMOUR_")) {
            EXPECT_EQ(item.m_Type, UpgradeItem::TYPE::ARMOUR) << item.m_ID;
        }
    }
    // A buff that is unlocked from the start has to name an item of the table, or there would be
    // nothing to give.
    for (const std::string& buff : table.initialUnlockedBuffs) EXPECT_TRUE(ids.count(buff)) << buff;
}

TEST(ItemTableTest, BadTablesAreLoggedWithAFallback)
{
    struct Case {
        const char* name;
        const char* json;
        std::vector<std::string> ids;
        std::vector<UpgradeItem::TYPE> types;
        const char* logged;
    };
    using T = UpgradeItem::TYPE;
    // Trouble with the whole file, such as a cut-off text, no list or version 7, gives an empty
    // table even if an entry is sound. Trouble with one entry costs just that entry: the second A
    // is dropped and the BUFF stays. When item 0 has no ID, B moves up to index 0, although the
    // log counts entries as they stand in the file.
    const Case cases[] = {
        {"malformed", R"({"version":1,"items":[)", {}, {}, "item table 'bad.json' is malformed"},
        {"no list", R"({"version":1})", {}, {}, "no \"items\" list"},
        {"future version", R"({"version":7,"items":[{"id":"A","type":"BUFF"}]})", {}, {}, "has version 7"},
        {"duplicate keeps the first", R"({"version":1,"items":[{"id":"A","type":"BUFF"},{"id":"A","type":"RELIC"}]})",
         {"A"}, {T::BUFF}, "item 1 \"A\" repeats an earlier ID; the first is kept"},
        {"unknown type reads NONE", R"({"version":1,"items":[{"id":"A","type":"HAT"}]})", {"A"}, {T::NONE},
         "type \"HAT\" is unknown; reads NONE"},
        {"entry without an id", R"({"version":1,"items":[{"type":"BUFF"},{"id":"B","type":"MOVE"}]})", {"B"},
         {T::MOVE}, "item 0 has no \"id\"; skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        const ItemTable table = ItemTable::FromJson(c.json, "bad.json");
        // A wrong count ends the test here, before the loop can index past the shorter list.
        ASSERT_EQ(table.items.size(), c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(table.items[i].m_ID, c.ids[i]);
            EXPECT_EQ(table.items[i].m_Type, c.types[i]);
        }
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.logged));
    }
    engine::LogCapture log;
    // A path that cannot be read is treated like a broken table: an empty result and a logged
    // error, no exception.
    EXPECT_TRUE(ItemTable::Load("/no/such/items.json").items.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "item table '/no/such/items.json' cannot be read"));
}

// A number past an int's range would be undefined as an int: it is logged by item and key and reads as
// the field's default; the range's own ends still read as themselves.
TEST(ItemTableTest, NumbersPastAWholeNumberReadAsTheDefault)
{
    struct Case {
        const char* number;
        int pickUpPrice;
        int maxModifiedMagicTotal;
        bool logged;
    };
    // The limits of a 32-bit int are tested on both sides: 2147483647 is kept, 2147483648 is one
    // too many and gives the defaults, 0 for the price and -1 for the magic total. A fraction is
    // no error and loses its decimals: 12.75 reads as 12.
    const Case cases[] = {
        {"4444444444444444444444444444444444444444444444444444444444444444444444444444444444444", 0, -1, true},
        {"2147483648", 0, -1, true},
        {"-2147483649", 0, -1, true},
        {"-1e300", 0, -1, true},
        {"2147483647", 2147483647, 2147483647, false},
        {"-2147483648", -2147483648, -2147483648, false},
        {"12.75", 12, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The number is pasted in as text, so the reader sees digits that no C++ integer could
        // hold. It fills two fields with different defaults, which shows that each falls back to
        // its own.
        const std::string json = std::string(R"({"version":1,"items":[{"id":"A","type":"BUFF","pickUpPrice":)") +
                                 c.number + R"(,"maxModifiedMagicTotal":)" + c.number + "}]}";
        engine::LogCapture log;
        const ItemTable table = ItemTable::FromJson(json, "big.json");
        ASSERT_EQ(table.items.size(), 1u);
        EXPECT_EQ(table.items[0].m_PickUpPrice, c.pickUpPrice);
        EXPECT_EQ(table.items[0].m_MaxModifiedMagicTotal, c.maxModifiedMagicTotal);
        EXPECT_EQ(log.Contains(engine::LogLevel::ERROR, "item table 'big.json': item 0 \"A\": \"pickUpPrice\""),
                  c.logged);
    }
    engine::LogCapture log;
    // The version goes through the same range check. 1e300 reads as its default 0, which is no
    // known version, so the table is refused and two errors are logged: one for the number and one
    // for the version.
    EXPECT_TRUE(ItemTable::FromJson(R"({"version":1e300,"items":[{"id":"A"}]})", "big.json").items.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "item table 'big.json': \"version\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "has version 0"));
}

TEST(ItemTableTest, FoodCriteriaAndPurchase)
{
    UpgradeItem plain;
    plain.m_Type = UpgradeItem::TYPE::FOOD;
    // Copied from the plain food after its type is set, so the two differ only in the special
    // flag.
    UpgradeItem special = plain;
    special.m_IsSpecialFood = true;
    UpgradeItem relicWithMagic;
    relicWithMagic.m_Type = UpgradeItem::TYPE::RELIC;
    relicWithMagic.m_AddsMaxMagic = true;

    // Adding maximum magic gives 2 and special food gives 4. Having a criterion is not enough to
    // be interesting food: the relic scores 2 and is still turned down.
    EXPECT_EQ(relicWithMagic.GetCriteria(), 2);   // the type is not looked at
    EXPECT_FALSE(relicWithMagic.IsInterestingFood());
    EXPECT_EQ(special.GetCriteria(), 4);
    EXPECT_TRUE(special.IsInterestingFood());

    EXPECT_TRUE(plain.CanPurchaseFood());   // no canvas, no health bar
    // From here on a canvas exists, with no special food active yet, so plain food can still be
    // bought.
    RecordingCanvas canvas;
    EXPECT_TRUE(plain.CanPurchaseFood());
    canvas.activeSpecialFood = "ROASTED_BEETLE_SHELLS";
    // An active special food blocks plain food only. Another special food may still be bought, and
    // an item that is no food is not held back.
    EXPECT_FALSE(plain.CanPurchaseFood());
    EXPECT_TRUE(special.CanPurchaseFood());
    EXPECT_TRUE(relicWithMagic.CanPurchaseFood());
}

} // namespace
