/*
 * Checks which run-statistics counters move, and by how much, when gems, potions, side-room
 * pedestals and floating relic chests appear or are picked up. The fixture puts two callbacks on
 * the statistics link: one answers whether collection is on, the other adds each reported value to
 * a map keyed by counter id. Tests spawn pickups from registered templates and compare the map
 * with expected totals. Where a test has several cases, the map is cleared before each so that it
 * starts from zero.
 */
#include <gtest/gtest.h>

#include <map>

#include "items/ItemsTestSupport.hpp"
#include "items/Modifiers.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/relics/FloatingRelicsChest.hpp"
#include "items/relics/RelicPedestal.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/generator/KeyElement.hpp"
#include "levelgen/Level.hpp"

using itemstest::ItemsTest;
using itemstest::RecordingCanvas;
using Id = GeneratorLinks::DataCollectId;

namespace {

// Records the run statistics the pickups report while collection is switched on.
class RunStatisticsTest : public ItemsTest {
protected:
    RunStatisticsTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
        AutoGem::RegisterTemplates();
        AutoPotion::RegisterTemplate();
        RelicPedestal::RegisterTemplate();
        FloatingRelicsChest::RegisterTemplate();
        GeneratorLinks::RunStatistics& links = GeneratorLinks::RunStatisticsLink();
        links.isActive = [this] { return collecting; };
        // Values add up per id, so a counter reported twice within a case shows the sum.
        links.collectData = [this](Id id, int value) { counts[id] += value; };
    }
    // Both callbacks capture this fixture, so the links are reset here, before the map and flag
    // they use are destroyed.
    ~RunStatisticsTest() override { GeneratorLinks::Reset(); }
    // Uses find rather than operator[], which would insert an entry; an id that was never reported
    // reads as 0.
    int Count(Id id) const
    {
        const auto it = counts.find(id);
        return it == counts.end() ? 0 : it->second;
    }

    // Read by the callback on each query, so a test can switch collection off after the links are
    // installed.
    bool collecting = true;
    std::map<Id, int> counts;
    RecordingCanvas canvas;
    Inventory* inv = &MakeInventory();
};

TEST_F(RunStatisticsTest, AnAutoGemCountsWhatItAwards)
{
    struct Case {
        const char* name;
        int value;
        bool awards;
        bool regimented;
        int collected;
        // A big gem's value goes into both counters: 50 gives 50 in each, while 10 leaves this one
        // at 0.
        int bigCollected;
    };
    const Case cases[] = {
        {"a small gem", 10, true, false, 10, 0},
        {"a big gem counts twice", 50, true, false, 50, 50},
        {"a gem that awards nothing", 50, false, false, 0, 0},
        {"a gem the regimented armour cancels", 10, true, true, 0, 0},
    };
    MakeHero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counts.clear();
        // The armour is not taken off again inside the loop, so the row that wears it has to stay
        // last.
        if (c.regimented) inv->WearArmour(inv->GetItemByID("ARMOUR_REGIMENTED_ARMOUR"), false, false);
        AutoGem& gem = *engine::Templates::Instantiate(AutoGem::kPool).GetComponent<AutoGem>();
        gem.Init(c.value, {}, false, 5, c.awards, true);
        EXPECT_EQ(Count(Id::GEMS_COLLECTED), c.collected);
        EXPECT_EQ(Count(Id::BIG_GEMS_COLLECTED), c.bigCollected);
        engine::Destroy(&gem.GetObject());
        StepFixed();
    }
}

TEST_F(RunStatisticsTest, PotionsCountWhenTheyAppear)
{
    engine::Templates::Instantiate(AutoPotion::kPool);
    EXPECT_EQ(Count(Id::POTIONS_SPAWNED), 1);
    EXPECT_EQ(Count(Id::POTIONS_COLLECTED), 1) << "an auto potion is taken as it appears";
    counts.clear();
    ASSERT_NE(Collectible::SpawnPotion({}, HorDirection::NONE, 100.0f, 150.0f, 0, -1, false), nullptr);
    EXPECT_EQ(Count(Id::POTIONS_SPAWNED), 1);
    EXPECT_EQ(Count(Id::POTIONS_COLLECTED), 0);
}

TEST_F(RunStatisticsTest, PlacedGemsAndSideRoomContainersCount)
{
    Level& level = world.CreateObject("side room").AddComponent<Level>();
    level.m_Width = 20;
    level.m_Height = 12;
    level.m_IsSideRoom = true;
    Collectible& gem = *engine::Templates::Instantiate("gem 10").GetComponent<Collectible>();
    // The level is attached before Init so that its side-room flag is in place when the gem
    // reports its 10.
    gem.m_Level = &level;
    gem.Init(0, 0);
    EXPECT_EQ(Count(Id::TOTAL_GEMS), 10);
    EXPECT_EQ(Count(Id::TOTAL_GEMS_FROM_SIDE_ROOMS), 10);
    EXPECT_EQ(Count(Id::TOTAL_BIG_GEMS), 0);

    struct Case {
        KeyElement element;
        Id id;
    };
    for (const Case& c : {Case{KeyElement::HEALTH_UPGRADE, Id::TOTAL_TEMP_HP}, Case{KeyElement::MAGIC_UPGRADE, Id::TOTAL_TEMP_MAGIC}}) {
        SCOPED_TRACE(static_cast<int>(c.element));
        counts.clear();
        // The room's element decides the counter: HEALTH_UPGRADE adds one to TOTAL_TEMP_HP,
        // MAGIC_UPGRADE one to TOTAL_TEMP_MAGIC.
        level.m_SideRoomInfo.element = c.element;
        RelicPedestal& pedestal =
            *engine::Templates::Instantiate(RelicPedestal::kTemplateName, {64.0f, -96.0f, 0.0f}).GetComponent<RelicPedestal>();
        pedestal.m_FromRelicRoom = false;
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        pedestal.Init(data);
        EXPECT_EQ(Count(c.id), 1);
        // The opposite counter is checked too, so a pedestal that reported both kinds would fail.
        EXPECT_EQ(Count(c.id == Id::TOTAL_TEMP_HP ? Id::TOTAL_TEMP_MAGIC : Id::TOTAL_TEMP_HP), 0);
    }
}

TEST_F(RunStatisticsTest, AFloatingChestCountsTheGemsItIsExpectedToGive)
{
    MakeHero();
    struct Case {
        const char* name;
        bool regimented;   // the regimented armour makes the relic certain
    };
    for (const Case& c : {Case{"a likely spout", false}, Case{"a certain relic", true}}) {
        SCOPED_TRACE(c.name);
        counts.clear();
        if (c.regimented) inv->WearArmour(inv->GetItemByID("ARMOUR_REGIMENTED_ARMOUR"), false, false);
        // Read after the armour is put on, because wearing it changes the chance.
        const float chance = Modifiers::GetRelicChestRelicChance();
        // The gems are weighted by the chance that no relic comes, and the cast drops the
        // fraction. With a chance of 30 and no extra gems, 70 * 0.01 * 54 is 37.8, so 37 are
        // counted; with a chance of 100 the product is 0.
        const int expected =
            static_cast<int>((100.0f - chance) * 0.01f * static_cast<float>(54 + Modifiers::GetNumExtraSmallGemsFromRelicChest()));
        FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, false);
        EXPECT_EQ(Count(Id::TOTAL_GEMS), expected);
        if (c.regimented) { EXPECT_EQ(expected, 0); }
        // Keeps the first case from passing on a mere 0 equals 0.
        if (!c.regimented) { EXPECT_GT(expected, 0); }
        engine::Destroy(&chest.GetObject());
        StepFixed();
    }
}

TEST_F(RunStatisticsTest, NothingCountsWhileCollectionIsOff)
{
    collecting = false;
    MakeHero();
    AutoGem& gem = *engine::Templates::Instantiate(AutoGem::kPool).GetComponent<AutoGem>();
    gem.Init(50, {}, false, 5, true, false);
    engine::Templates::Instantiate(AutoPotion::kPool);
    FloatingRelicsChest::SpawnRelic(nullptr, false);
    // The collecting callback creates an entry even for a value of 0, so an empty map shows it was
    // not called at all.
    EXPECT_TRUE(counts.empty());
}

} // namespace
