/*
 * Seeds the random generator, replaces the hero's chest hooks with recording lambdas, and checks
 * what a chest yields and what the hard mode takes away. The choice of an item is tested alone
 * through the static ChooseChestItem and ChooseItemToLose. The other chest tests run the whole
 * path: set m_CollectTreasureType, call SpawnAndHoldChestItem, then CollectTreasureEnd, and read
 * the effect from the hooks, the HUD recorder, the health bar or the run's gold. Hooks, gold and
 * stage are shared static state, so the fixture saves or resets them around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HeroGearTestSupport.hpp"
#include "HeroTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/links/HeroChestLinks.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {

using TYPE = ChestBigGemExtraAnimation::TYPE;
using CT = Player::CollectTreasureType;

// Fixture that owns the answers the chest hooks give. The lambdas capture this and read the flags
// when called, so a test changes the outcome by assigning buffAvailable or omegaDriver, even
// between two calls.
class PlayerTreasureTest : public herotest::HeroTest {
protected:
    PlayerTreasureTest()
    {
        // The copy must come before the reset and the replacements below, so that the destructor
        // puts back the hooks that were there before the test.
        saved = HeroChestLinks::Current();
        LinkLedger::Reset();
        HeroChestLinks::Current().canGiveRandomBuff = [this] { return buffAvailable; };
        HeroChestLinks::Current().reduceRelicsWithOmegaDriver = [this] { return omegaDriver; };
        HeroChestLinks::Current().randomUnlockedRelic = [] { return std::string("WAR_HORN"); };
        // The name arrives as a view; emplace_back makes an owning string, so the record stays
        // valid after the call.
        HeroChestLinks::Current().spawnFollowItem = [this](Player&, std::string_view name, float, float) { spawned.emplace_back(name); };
    }
    // Stand-ins for the authored chest items.
    static void RegisterChestItems()
    {
        for (const char* name : {"chest npc gem collect", "chest skeleton key collect", "chest bag collect", "chest temp heart container collect"}) {
            // Registers an empty builder just for names that have none yet, so a repeated call or
            // an existing template is left alone. The spawned object is bare, which is enough for
            // tests that look at the item's type and effects.
            if (!engine::Templates::Has(name)) engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
        }
    }
    // The hooks hold pointers into this fixture, and some tests add ones that refer to their own
    // locals. Putting the saved set back drops them all before they can be called on dead objects.
    ~PlayerTreasureTest() override
    {
        HeroHudLink::Recorder().Clear();
        HeroChestLinks::Current() = saved;
        StageController::GoldInRun = 0;
        StageController::Stage = 0;
    }
    // Every item a chest of that type gave over many seeds.
    std::set<TYPE> Outcomes(CT type, bool tutorial = false)
    {
        // Reseeding before each choice makes the collected set the same on every run. The 300
        // seeds are there to bring up the rarer items as well, since callers compare the set for
        // equality.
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

// Set equality checks both directions: an item outside the allowed set fails, and so does an
// allowed one that did not come up in 300 seeds. A random chest, for example, must yield a relic,
// a bag and a big gem, and nothing else.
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
    // Searches for a seed by repeating the draw rather than fixing a number, so the test does not
    // depend on how the generator maps seeds to values. The bounds have to agree with the chest's
    // own first draw.
    for (; seed < 1000; ++seed) {
        engine::Random::InitState(seed);
        if (engine::Random::Range(0, 14) == 5) break;
    }
    for (const bool omega : {false, true}) {
        omegaDriver = omega;
        // The same seed is set again in both passes, so the roll is identical and the driver flag
        // alone accounts for the different item.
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
    // Set before the spawn, because SpawnAndHoldChestItem moves the 40 onto the item and returns
    // the hero's field to 0. A later gift therefore does not inherit it.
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
    // The gold is added for a run stage, so the stage is set before collecting. The exact total of
    // 100 relies on GoldInRun starting at 0, which the fixture's destructor restores for the next
    // test.
    StageController::Stage = 1;
    p.m_CollectTreasureType = CT::GEM;
    p.SpawnAndHoldChestItem();
    ASSERT_TRUE(p.m_MainChestItem);
    p.CollectTreasureEnd();
    EXPECT_EQ(StageController::GoldInRun, 100);
    // Ending the collection also lets go of the held item and leaves the collecting state, so the
    // hero is free again.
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
    // Comparing the whole vector demands exactly one follow item: a second spawn would fail as
    // surely as a wrong name.
    EXPECT_EQ(spawned, std::vector<std::string>{"key_skeleton"});
}

TEST_F(PlayerTreasureTest, TheHardModeTakesNothingFromNothingAndDrawsNothing)
{
    engine::RandomDrawRecorder recorder;
    // With no items the answer is -1 and no random number is drawn. A needless draw would shift
    // the results of every later roll from the same seed.
    EXPECT_EQ(Player::ChooseItemToLose(0), -1);
    EXPECT_EQ(recorder.Count(), 0);
    const int chosen = Player::ChooseItemToLose(3);
    EXPECT_GE(chosen, 0);
    EXPECT_LT(chosen, 3);
    EXPECT_EQ(recorder.Count(), 1);
}

// The player's bar as the hero finds it.
class TreasureTestBarLink : public IHealthBarLink {
public:
    // Hands out its own address for as long as it lives, so it has to outlast whatever asks for
    // the bar during the test; the destructor withdraws it.
    TreasureTestBarLink() { HealthBarLink::Install(this); }
    ~TreasureTestBarLink() override { HealthBarLink::Uninstall(this); }
    HealthBar* PlayerHealthBar() override { return &bar; }
    HealthBar* BossHealthBar() override { return nullptr; }
    HealthBar bar;
};

TEST_F(PlayerTreasureTest, TheBagsBuffFliesToTheDisplayAndOnlyALaterPickUpGetsTheMiniNotice)
{
    geartest::GearScope scope;
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    constexpr int kIndex = 41;
    HeroChestLinks::Current().giveRandomBuff = [](Player&) { return std::string("SPEED_BOOTS"); };
    // Answers -1 for an unknown id, so the saved bit at kIndex can be reached just through the one
    // buff this test gives.
    HeroChestLinks::Current().catalogueIndexOf = [](std::string_view id) { return id == "SPEED_BOOTS" ? kIndex : -1; };
    RegisterChestItems();
    RecordedHeroHud& hud = scope.hud;
    // Standing at x 32 keeps the hero apart from the world origin, so the check of the trail's
    // start can tell the two positions apart.
    Player& p = MakeHero({32.0f, 0.0f});
    Settle();
    struct Case {
        const char* name;
        bool seenBefore;
        size_t miniNotices;
    };
    const Case kCases[] = {
        {"a first pick-up shows its large notice instead", false, 0},
        {"a later one sends the mini notice", true, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The recorder accumulates, so without clearing it the second pass would count two trails.
        hud.Clear();
        // The bit must be set before collecting: the pick-up reads it to choose the notice and
        // then marks it itself.
        SaveManager::SetBitValue(StageController::kPickedUpItemsKey, kIndex, c.seenBefore);
        p.m_CollectTreasureType = CT::BUFF;
        p.SpawnAndHoldChestItem();
        ASSERT_TRUE(p.m_MainChestItem);
        EXPECT_EQ(p.m_MainChestItem->m_Type, TYPE::BAG);
        p.CollectTreasureEnd();
        ASSERT_EQ(hud.trails.size(), 1u);
        const RecordedHeroHud::Trail& trail = hud.trails[0];
        EXPECT_FLOAT_EQ(trail.start.x, p.Position().x) << "from the hero (no camera: the world origin)";
        EXPECT_FLOAT_EQ(trail.target.x, 20.0f);
        EXPECT_FLOAT_EQ(trail.target.y, -40.0f);
        EXPECT_FLOAT_EQ(trail.direction.x, 1.0f);
        EXPECT_FLOAT_EQ(trail.direction.y, 1.0f);
        EXPECT_FLOAT_EQ(trail.speed, 10.0f);
        EXPECT_FLOAT_EQ(trail.smoothing, 11.0f);
        ASSERT_EQ(hud.notifications.size(), c.miniNotices);
        if (c.miniNotices > 0) {
            EXPECT_EQ(hud.notifications[0].itemId, "SPEED_BOOTS");
            EXPECT_EQ(hud.notifications[0].size, IHeroHudLink::NotificationSize::MINI);
        }
        // The first pass is the one that proves the marking, since the second starts with the bit
        // already set.
        EXPECT_TRUE(SaveManager::GetBitValue(StageController::kPickedUpItemsKey, kIndex)) << "marked as picked up";
    }
    // The saved bit is static state outside the fixture's care, so the test clears it itself.
    SaveManager::SetBitValue(StageController::kPickedUpItemsKey, kIndex, false);
    engine::Destroy(&stage.GetObject());
}

TEST_F(PlayerTreasureTest, ATempHeartContainerAddsItsTemporaryPipThroughTheBarsSequence)
{
    geartest::GearScope scope;
    RegisterChestItems();
    TreasureTestBarLink link;
    std::vector<std::string> asked;
    // Describes the container as worth one temporary pip and notes which id was asked for, so the
    // test can show that the lookup happened once and with the right name.
    HeroChestLinks::Current().healthBarItem = [&asked](std::string_view id) {
        asked.emplace_back(id);
        return HealthBarItem{.m_ID = std::string(id), .m_AddsTempHealth = true, .m_TempHealthIncrease = 1};
    };
    Player& p = MakeHero();
    Settle();
    const int tempBefore = link.bar.TOTAL_TEMP_PIPS;
    p.m_CollectTreasureType = CT::TEMP_HEART_CONTAINER;
    p.SpawnAndHoldChestItem();
    ASSERT_TRUE(p.m_MainChestItem);
    EXPECT_EQ(p.m_MainChestItem->m_Type, TYPE::TEMP_HEART_CONTAINER);
    p.CollectTreasureEnd();
    EXPECT_EQ(asked, std::vector<std::string>{"TEMP_HEART_CONTAINER"});
    EXPECT_EQ(link.bar.Stats().tempHpCollected, 1) << "the bar took the container";
    EXPECT_EQ(link.bar.Stats().totalHealthUpgrades, 1);
    // No frame is stepped after collecting, so the bar may still be playing its increase or may
    // have finished it. Either state is accepted; with the pip count at tempBefore, the sequence
    // has to be running.
    EXPECT_TRUE(link.bar.IsIncreasing() || link.bar.TOTAL_TEMP_PIPS == tempBefore + 1);
    EXPECT_TRUE(scope.hud.notifications.empty()) << "no notice stands in for the pip";
}

TEST_F(PlayerTreasureTest, TheHardModeTakesOneTemporaryItemAtRandomAndClearsTheGearPage)
{
    geartest::GearScope scope;
    std::vector<std::string> lost;
    HeroChestLinks::Current().loseTempItem = [&lost](Player&, std::string_view id) { lost.emplace_back(id); };
    Player& p = MakeHero();
    Settle();
    RecordedHeroHud& hud = scope.hud;

    const std::vector<std::string> items = {"SPEED_BOOTS", "MOVE_ATTACK_CHARGE", "HORSESHOE"};
    engine::Random::InitState(5);
    const int expected = engine::Random::Range(0, 3);
    // Seeding again rewinds the generator after the prediction above, so the hero's draw repeats
    // it. The bound of 3 is the item count, which makes the result usable as an index from 0 to 2.
    engine::Random::InitState(5);
    {
        // The inner scope ends this recorder before the empty list is tried, so the two counts
        // stay separate.
        engine::RandomDrawRecorder recorder;
        p.LoseItemForZirovemare(items);
        EXPECT_EQ(recorder.Count(), 1) << "one draw chooses the item";
    }
    EXPECT_EQ(lost, std::vector<std::string>{items[static_cast<size_t>(expected)]});
    EXPECT_EQ(hud.gearMenuClears, 1);

    lost.clear();
    engine::RandomDrawRecorder recorder;
    p.LoseItemForZirovemare({});
    EXPECT_TRUE(lost.empty());
    EXPECT_EQ(recorder.Count(), 0);
    // The count was not reset after the first loss, so staying at 1 means the empty list added no
    // clear.
    EXPECT_EQ(hud.gearMenuClears, 1) << "nothing taken, nothing cleared";
}

} // namespace
