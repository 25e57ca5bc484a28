#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/HeroItemBuffs.hpp"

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

} // namespace
