// The hub reads the defeats the boss rooms book: one numbering, one key per boss.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "bosses/framework/BossRoomEvents.hpp"
#include "hub/AppearInOverworldCondition.hpp"
#include "hub/OverworldEvents.hpp"
#include "stage/SessionFixture.hpp"

namespace {

class BossNumberingTest : public SessionTest {
protected:
    BossNumberingTest() { SaveManager::Initialize(); }
};

// Both hub classes must use the very enum the boss rooms use. A separate enum with the same member
// names could drift in order, and a booked number would then mean another boss in the hub.
static_assert(std::is_same_v<AppearInOverworldCondition::BOSS, BossRoomEvents::BOSS>);
static_assert(std::is_same_v<OverworldEvents::BOSS, BossId::BOSS>);

TEST_F(BossNumberingTest, EachBookedDefeatIsTheOneTheHubSees)
{
    using BOSS = BossId::BOSS;
    // Starts at 1, since each value booked here must have a non-empty key.
    for (int i = 1; i < BossId::kBossCount; ++i) {
        const BOSS booked = static_cast<BOSS>(i);
        // Wipes the save each round. Without it the key booked for i = 1 would still be set at i =
        // 2, and asking for j = 1 would wrongly read as defeated.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        const std::string key = BossId::DefeatKey(booked);
        ASSERT_FALSE(key.empty()) << i;
        SaveManager::SetInt(key, 1);
        for (int j = 0; j < BossId::kBossCount; ++j) {
            const BOSS asked = static_cast<BOSS>(j);
            EXPECT_EQ(OverworldEvents::IsBossDefeated(asked), i == j) << BossId::BossName(booked) << " asked "
                                                                     << BossId::BossName(asked);
        }
        AppearInOverworldCondition condition;
        // NONE never counts as defeated, yet listing it beside a defeated boss must not keep the
        // condition from being met.
        condition.bossesDefeated = {booked, BOSS::NONE};
        EXPECT_TRUE(condition.IsConditionMet(1, nullptr)) << key;
    }
}

TEST_F(BossNumberingTest, NoneAndValuesOutsideTheNumberingHaveNoKey)
{
    using BOSS = BossId::BOSS;
    // Plants the two keys that plain joining of a name and the suffix would give for NONE and for
    // an empty name. A lookup that built its key that way would find a 1 and report a defeat.
    SaveManager::SetInt("NONE_DEFEATED", 1);
    SaveManager::SetInt("_DEFEATED", 1);
    for (const BOSS boss : {BOSS::NONE, static_cast<BOSS>(-1), static_cast<BOSS>(BossId::kBossCount)}) {
        EXPECT_EQ(BossId::DefeatKey(boss), "") << static_cast<int>(boss);
        EXPECT_EQ(OverworldEvents::DefeatedKey(boss), "") << static_cast<int>(boss);
        EXPECT_FALSE(OverworldEvents::IsBossDefeated(boss)) << static_cast<int>(boss);
    }
    // Names read back to their members, and the saved keys keep their spelling.
    for (int i = 0; i < BossId::kBossCount; ++i) {
        const BOSS boss = static_cast<BOSS>(i);
        // BossFromName returns an optional, so a name that isn't recognised fails this comparison
        // too.
        EXPECT_EQ(BossId::BossFromName(BossId::BossName(boss)), boss);
    }
    EXPECT_EQ(BossId::DefeatKey(BOSS::AQUA_MOLE_ZIROVE), "AQUA_MOLE_ZIROVE_DEFEATED");
    EXPECT_EQ(BossId::DefeatKey(BOSS::GENIE), "GENIE_DEFEATED");
    EXPECT_FALSE(BossId::BossFromName("NOPE").has_value());
}

} // namespace
