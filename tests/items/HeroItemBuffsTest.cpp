/*
 * Feeds item IDs to AddTempItem and checks which of them m_TempItems keeps and in what order. The
 * first test makes no inventory and compares the list with the answers of IsKeptAsTempItem. The
 * second makes an inventory first and checks the whole list after each step, so a wrong position
 * shows at the step that caused it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ItemsTestSupport.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"

namespace {

TEST(HeroItemBuffsTest, KeysEggsAndContainersAreUsedUpNotKept)
{
    struct Case {
        const char* id;
        bool kept;
    };
    const Case kCases[] = {
        {"SPEED_BOOTS", true},           {"MOVE_ATTACK_CHARGE", true}, {"KEY_GLASS", false},
        {"KEY_RELIC", false},            {"EGG_NORMAL", false},        {"EGG_GLASS", false},
        {"TEMP_HEART_CONTAINER", false}, {"MAX_MAGIC_CONTAINER", false}, {"KEYSTONE_CHARM", true},
    };
    // One object takes the whole table, so expected ends as SPEED_BOOTS, MOVE_ATTACK_CHARGE,
    // KEYSTONE_CHARM. The last one shows that an ID starting with KEY is not refused for that
    // alone.
    HeroItemBuffs buffs;
    std::vector<std::string> expected;
    for (const Case& c : kCases) {
        EXPECT_EQ(HeroItemBuffs::IsKeptAsTempItem(c.id), c.kept) << c.id;
        buffs.AddTempItem(c.id);
        if (c.kept) expected.emplace_back(c.id);
    }
    EXPECT_EQ(buffs.m_TempItems, expected);
    EXPECT_TRUE(buffs.HasPlayerTempItem("SPEED_BOOTS"));
    EXPECT_FALSE(buffs.HasPlayerTempItem("KEY_GLASS"));
}

class HeroItemBuffsOrderTest : public itemstest::ItemsTest {};

TEST_F(HeroItemBuffsOrderTest, WishesAndCursesGoFirstAndASecondOneJustAfterTheFirst)
{
    MakeInventory();
    ASSERT_NE(Inventory::Player1Inventory, nullptr);
    struct Step {
        const char* added;
        std::vector<std::string> after;
    };
    // GENIE_RICHES goes in at index 0 and GENIE_HEALTH at index 1; GENIE_POWER also takes index 1
    // and pushes GENIE_HEALTH to 2. Ordinary items go to the end, and KEY_GLASS leaves the list as
    // it was.
    const Step kSteps[] = {
        {"SPEED_BOOTS", {"SPEED_BOOTS"}},
        {"HORSESHOE", {"SPEED_BOOTS", "HORSESHOE"}},
        {"GENIE_RICHES", {"GENIE_RICHES", "SPEED_BOOTS", "HORSESHOE"}},
        {"GENIE_HEALTH", {"GENIE_RICHES", "GENIE_HEALTH", "SPEED_BOOTS", "HORSESHOE"}},
        {"GENIE_POWER", {"GENIE_RICHES", "GENIE_POWER", "GENIE_HEALTH", "SPEED_BOOTS", "HORSESHOE"}},
        {"KEY_GLASS", {"GENIE_RICHES", "GENIE_POWER", "GENIE_HEALTH", "SPEED_BOOTS", "HORSESHOE"}},
        {"MOVE_ATTACK_CHARGE", {"GENIE_RICHES", "GENIE_POWER", "GENIE_HEALTH", "SPEED_BOOTS", "HORSESHOE", "MOVE_ATTACK_CHARGE"}},
    };
    HeroItemBuffs buffs;
    for (const Step& s : kSteps) {
        buffs.AddTempItem(s.added);
        EXPECT_EQ(buffs.m_TempItems, s.after) << "after " << s.added;
    }

    // A wish given with its type counts as one even when the catalogue does not list it.
    HeroItemBuffs other;
    other.AddTempItem("SPEED_BOOTS");
    other.AddTempItem("GENIE_UNLISTED", UpgradeItem::TYPE::WISHES_AND_CURSES);
    other.AddTempItem("GENIE_AID");
    EXPECT_EQ(other.m_TempItems, (std::vector<std::string>{"GENIE_UNLISTED", "GENIE_AID", "SPEED_BOOTS"}));
}

} // namespace
