#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HeroGearTestSupport.hpp"
#include "HeroTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "player/hero/HeroChestLinks.hpp"
#include "stage/StageController.hpp"

namespace {

using TYPE = ChestBigGemExtraAnimation::TYPE;
using CT = Player::CollectTreasureType;

class PlayerTreasureTest : public herotest::HeroTest {
protected:
    PlayerTreasureTest()
    {
        saved = HeroChestLinks::Current();
        LinkLedger::Reset();
        HeroChestLinks::Current().canGiveRandomBuff = [this] { return buffAvailable; };
        HeroChestLinks::Current().reduceRelicsWithOmegaDriver = [this] { return omegaDriver; };
        HeroChestLinks::Current().randomUnlockedRelic = [] { return std::string("WAR_HORN"); };
        HeroChestLinks::Current().spawnFollowItem = [this](Player&, std::string_view name, float, float) { spawned.emplace_back(name); };
    }
    // Stand-ins for the authored chest items.
    static void RegisterChestItems()
    {
        for (const char* name : {"chest npc gem collect", "chest skeleton key collect"}) {
            if (!engine::Templates::Has(name)) engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
        }
    }
    ~PlayerTreasureTest() override
    {
        HeroChestLinks::Current() = saved;
        StageController::GoldInRun = 0;
        StageController::Stage = 0;
    }
    // Every item a chest of that type gave over many seeds.
    std::set<TYPE> Outcomes(CT type, bool tutorial = false)
    {
        std::set<TYPE> seen;
        for (int seed = 1; seed <= 300; ++seed) {
            engine::Random::InitState(seed);
            seen.insert(Player::ChooseChestItem(type, tutorial));
        }
        return seen;
    }
    HeroChestLinks::Hooks saved;
    bool buffAvailable = true;
    bool omegaDriver = false;
    std::vector<std::string> spawned;
};

TEST_F(PlayerTreasureTest, WhatEachChestGives)
{
    struct Case {
        const char* name;
        CT type;
        bool buff, omega, tutorial;
        std::set<TYPE> allowed;
    };
    const std::set<TYPE> kRandomChest = {TYPE::RELIC, TYPE::BAG, TYPE::BIG_GEM};
    const Case kCases[] = {
        {"a random chest never gives a key or an egg", CT::RANDOM, true, false, false, kRandomChest},
        {"no buff to give: no bag", CT::RANDOM, false, false, false, {TYPE::RELIC, TYPE::BIG_GEM}},
        {"a tutorial chest is a gem", CT::RANDOM, true, false, true, {TYPE::BIG_GEM}},
        {"a relic chest always holds a relic", CT::RELIC, true, true, false, {TYPE::RELIC}},
        {"a buff chest holds the bag", CT::BUFF, true, false, false, {TYPE::BAG}},
        {"a buff chest without a buff holds a gem", CT::BUFF, false, false, false, {TYPE::BIG_GEM}},
        {"a key chest", CT::KEY, true, false, false, {TYPE::KEY_METAL, TYPE::KEY_WOOD, TYPE::KEY_GLASS}},
        {"an egg chest", CT::EGG, true, false, false, {TYPE::EGG_NORMAL, TYPE::EGG_GLASS}},
        {"a gem chest", CT::GEM, true, false, false, {TYPE::BIG_GEM}},
        {"a character's gift", CT::NPC_GEM, true, false, false, {TYPE::NPC_GEMS}},
        {"a follow bomb", CT::FOLLOW_BOMB, true, false, false, {TYPE::FOLLOW_BOMB}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        buffAvailable = c.buff;
        omegaDriver = c.omega;
        EXPECT_EQ(Outcomes(c.type, c.tutorial), c.allowed);
    }
}

TEST_F(PlayerTreasureTest, TheOmegaDriverTurnsARandomChestsRelicRollIntoAGem)
{
    // A seed whose first roll is the relic's; the reroll of keys and eggs is not checked again.
    int seed = 1;
    for (; seed < 1000; ++seed) {
        engine::Random::InitState(seed);
        if (engine::Random::Range(0, 14) == 5) break;
    }
    for (const bool omega : {false, true}) {
        omegaDriver = omega;
        engine::Random::InitState(seed);
        EXPECT_EQ(Player::ChooseChestItem(CT::RANDOM, false), omega ? TYPE::BIG_GEM : TYPE::RELIC) << "omega " << omega;
    }
}

TEST_F(PlayerTreasureTest, ACharactersGiftKeepsItsValueOverrideOnce)
{
    geartest::GearScope scope;
    RegisterChestItems();
    Player& p = MakeHero();
    Settle();
    p.m_CollectTreasureType = CT::NPC_GEM;
    p.SetCollectTreasureNPCGemValue(40);
    p.SpawnAndHoldChestItem();
    ASSERT_TRUE(p.m_MainChestItem);
    EXPECT_EQ(p.m_MainChestItem->m_Type, TYPE::NPC_GEMS);
    EXPECT_EQ(p.m_MainChestItem->m_NPC_GemValueOverride, 40);
    EXPECT_EQ(p.m_CollectTreasureNPCGemValueOverride, 0) << "the override is used up";
}

TEST_F(PlayerTreasureTest, AGemChestOnARunStageAddsItsGemsToTheRun)
{
    geartest::GearScope scope;
    Player& p = MakeHero();
    Settle();
    StageController::Stage = 1;
    p.m_CollectTreasureType = CT::GEM;
    p.SpawnAndHoldChestItem();
    ASSERT_TRUE(p.m_MainChestItem);
    p.CollectTreasureEnd();
    EXPECT_EQ(StageController::GoldInRun, 100);
    EXPECT_FALSE(p.m_MainChestItem);
    EXPECT_FALSE(p.IsState(Player::CHEST_COLLECT));
}

TEST_F(PlayerTreasureTest, AKeyChestHandsOverItsFollowKey)
{
    geartest::GearScope scope;
    Player& p = MakeHero();
    Settle();
    RegisterChestItems();
    p.m_CollectTreasureType = CT::SKELETON_KEY;
    p.SpawnAndHoldChestItem();
    p.CollectTreasureEnd();
    EXPECT_EQ(spawned, std::vector<std::string>{"key_skeleton"});
}

TEST_F(PlayerTreasureTest, TheHardModeTakesNothingFromNothingAndDrawsNothing)
{
    engine::RandomDrawRecorder recorder;
    EXPECT_EQ(Player::ChooseItemToLose(0), -1);
    EXPECT_EQ(recorder.Count(), 0);
    const int chosen = Player::ChooseItemToLose(3);
    EXPECT_GE(chosen, 0);
    EXPECT_LT(chosen, 3);
    EXPECT_EQ(recorder.Count(), 1);
}

} // namespace
