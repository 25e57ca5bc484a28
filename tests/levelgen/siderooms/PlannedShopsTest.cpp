/*
 * Checks how the generator chooses a room's shop, plans tiers for a run and decides when a level
 * has fewer gems. The tests put their inputs into shared state, such as the story, the difficulty
 * features and the links, then call the generator and compare its answer. Where chance plays a
 * part they seed the random generator or count draws with a RandomDrawRecorder, so that an extra
 * or missing draw fails even if the answer is right. The story and the links outlive a case, so
 * the loops that use them set them afresh.
 */
#include <algorithm>
#include <set>

#include "SideRoomFixture.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

using sideroom_test::SideRoomTest;
using Element = KeyElement;
using DF = DifficultySettings::ID;

class PlannedShopsTest : public SideRoomTest {
protected:
    // Sets just the two fields that the shop cases vary; no room text is read and nothing is
    // built.
    Level& NewLevel(Element element, SpecialRoomType special = SpecialRoomType::NONE)
    {
        Level& level = world.CreateObject("room").AddComponent<Level>();
        level.m_SideRoomInfo.element = element;
        level.m_SpecialType = special;
        return level;
    }
};

// Sets a feature's hard value for the test and puts it back after.
class FeatureValue {
public:
    // GetFeature hands out a const reference to the shared settings, and the cast lets the test
    // write the value the generator reads. The old value is saved in the initializer list, before
    // the body overwrites it.
    FeatureValue(DF id, float hard)
        : m_Feature(const_cast<DifficultySettings::FEATURE&>(DifficultySettings::GetFeature(id))), m_Saved(m_Feature.hard)
    {
        m_Feature.hard = hard;
        DifficultySettings::SetFeature(id, true);
    }
    // Runs when the scope ends, also when a failed ASSERT leaves the test early. The feature ends
    // switched off, so this suits features that are off when the test starts.
    ~FeatureValue()
    {
        m_Feature.hard = m_Saved;
        DifficultySettings::SetFeature(m_Feature.id, false);
    }

private:
    // Must stay declared before m_Saved, whose initializer reads through it.
    DifficultySettings::FEATURE& m_Feature;
    float m_Saved;
};

} // namespace

TEST_F(PlannedShopsTest, ASpecialRoomsShopsDifferUntilAllFourAreThere)
{
    // Didarod_chest is itself one of the four results, so a cell may keep its own name.
    const std::set<std::string> shops = {"FoodShop", "Tombola", "VaruzuVevoru", "Didarod_chest"};
    for (int seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        Level& level = NewLevel(Element::SPECIAL);
        // Five "Didarod_chest" cells of one room, each recorded in the room's shop types.
        for (int cell = 0; cell < 5; ++cell) {
            // A copy, because ReplaceCellName adds its pick to the room's list.
            const std::vector<std::string> before = level.m_ShopTypes;
            const std::optional<std::string> shop = level.ReplaceCellName("Didarod_chest");
            ASSERT_TRUE(shop.has_value());
            EXPECT_EQ(shops.count(*shop), 1u) << *shop;
            const bool repeat = std::find(before.begin(), before.end(), *shop) != before.end();
            // Four shops serve cells 0 to 3 without a repeat; cell 4 finds them all taken and has
            // to repeat one.
            EXPECT_EQ(repeat, cell == 4) << "seed " << seed << " cell " << cell;
            ASSERT_EQ(level.m_ShopTypes.size(), before.size() + 1);
            EXPECT_EQ(level.m_ShopTypes.back(), *shop);
        }
    }
}

TEST_F(PlannedShopsTest, AMerchantChestBecomesTheRoomsKindOfShop)
{
    struct Case {
        Element element;
        SpecialRoomType special;
        const char* shop;   // nullptr: one of the four shops, drawn
        int draws;
    };
    // The special type outranks the element: SPECIAL in a MAZE_NORMAL room gives VaruzuVevoru
    // without a draw, while the same element with no special type gets differing shops in the test
    // above. HIGH_REWARD is the one case here that is left to chance.
    const Case cases[] = {
        {Element::CHEST, SpecialRoomType::MAZE_NORMAL, "VaruzuVevoru", 0},
        {Element::SPECIAL, SpecialRoomType::MAZE_NORMAL, "VaruzuVevoru", 0},
        {Element::FOOD_SHOP, SpecialRoomType::NONE, "FoodShop", 0},
        {Element::SENSEI_SHOP, SpecialRoomType::NONE, "VaruzuVevoru", 0},
        {Element::TOMBOLA, SpecialRoomType::NONE, "Tombola", 0},
        {Element::GEM, SpecialRoomType::NONE, "Didarod_chest", 0},
        {Element::WARP_DOOR, SpecialRoomType::NONE, "Didarod_chest", 0},
        {Element::ARMOURER_AMBUSH, SpecialRoomType::NONE, "Armourer", 0},
        {Element::NEST, SpecialRoomType::NONE, "Nest_replaces_didarod", 0},
        {Element::MAGIC_UPGRADE, SpecialRoomType::NONE, "Relic_pedestal_replace_didarod", 0},
        {Element::AMBUSH, SpecialRoomType::NONE, "Didarod_chest", 0},
        {Element::HIGH_REWARD, SpecialRoomType::NONE, nullptr, 1},
    };
    const std::set<std::string> shops = {"FoodShop", "Tombola", "VaruzuVevoru", "Didarod_chest"};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.element));
        Level& level = NewLevel(c.element, c.special);
        // Made after the level, since a level draws at its creation and the count is meant for the
        // shop choice alone.
        engine::RandomDrawRecorder recorder;
        const std::string shop = LevelGenerator::GetDidarodChestReplaceType(level);
        if (c.shop) {
            EXPECT_EQ(shop, c.shop);
        } else {
            EXPECT_EQ(shops.count(shop), 1u) << shop;
        }
        EXPECT_EQ(recorder.Count(), c.draws);
    }
}

TEST_F(PlannedShopsTest, FactoredShopDrawsMakeTheFirstRequestedShopRarer)
{
    struct Case {
        const char* name;
        std::vector<std::pair<Element, int>> requested;
        double sum;   // of the weights the draw runs over
    };
    // With nothing requested the weights add up to 390. A tombola weight of 100 divided by 5
    // leaves 20, so the sum falls by 80 to 310; the CHEST entry ahead of it is passed over. With
    // the merchant first the sum falls by 75 to 315, and the tombolas behind it are not divided as
    // well.
    const Case cases[] = {
        {"nothing requested", {}, 390.0},
        // Two tombolas, then one merchant: only the tombola weight is divided, by 5.
        {"tombolas first", {{Element::CHEST, 1}, {Element::TOMBOLA, 2}, {Element::DIDAROD, 1}}, 310.0},
        {"merchant first", {{Element::DIDAROD, 1}, {Element::TOMBOLA, 2}}, 315.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelGenerator& generator = NewGenerator();
        generator.m_NumberOfKeyElementSpawns = c.requested;
        engine::RandomDrawRecorder recorder;
        generator.GetRandomShop(true);
        // Has to stop the test when no draw was made, as the next line reads the first one.
        ASSERT_EQ(recorder.Count(), 1);
        EXPECT_NEAR(recorder.Draws()[0].b, c.sum, 1e-3);
    }

    // With FOOD_SHOPS at 0 a factored draw never gives a food shop; an unfactored one still can.
    FeatureValue noFood(DF::FOOD_SHOPS, 0.0f);
    LevelGenerator& generator = NewGenerator();
    engine::Random::InitState(3);
    std::map<Element, int> factored;
    std::map<Element, int> unfactored;
    for (int i = 0; i < 600; ++i) {
        ++factored[generator.GetRandomShop(true)];
        ++unfactored[generator.GetRandomShop(false)];
    }
    // Uses count because operator[] would add the missing key and upset the size check that
    // follows.
    EXPECT_EQ(factored.count(Element::FOOD_SHOP), 0u);
    EXPECT_EQ(factored.size(), 3u);
    // An even share among four shops would be 150 of 600, so 100 leaves room for chance and for
    // uneven weights.
    EXPECT_GT(unfactored[Element::FOOD_SHOP], 100);
}

TEST_F(PlannedShopsTest, DovoviIsPlannedInTheFirstTierWithoutACompletedChallenge)
{
    struct Case {
        const char* name;
        std::optional<int> questStage;
        std::vector<std::string> completedIn;
        int tier;
    };
    // Tier 0 means that none is planned; a quest without a stage and one past stage 0 both give
    // it. At stage 0 the lowest tier without a completed challenge is taken. MUSHROOM alone gives
    // 2, and WATER completes tier 2 just as SMELT_WORKS does, so MUSHROOM with WATER gives 3. Once
    // all three tiers are complete, none is left.
    const Case cases[] = {
        {"not started", std::nullopt, {}, 0},
        {"past its start", 1, {}, 0},
        {"nothing complete", 0, {}, 1},
        {"mushroom complete", 0, {"MUSHROOM"}, 2},
        {"water counts for its tier", 0, {"MUSHROOM", "WATER"}, 3},
        {"tiers 1 to 3 complete", 0, {"MUSHROOM", "SMELT_WORKS", "MAGIC_LANDFILL"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        story = {};
        // A missing entry and a stage of 0 give different answers, so the key is added just for
        // cases that have a value.
        if (c.questStage) story.questStages["DOVOVI_MINIGAME"] = *c.questStage;
        for (const std::string& theme : c.completedIn) story.facts.insert("DOVOVI_MINIGAME/COMPLETED_IN_" + theme);
        EXPECT_EQ(LevelGenerator::SetTierForPlannedDovovi(), c.tier);
    }
}

TEST_F(PlannedShopsTest, TheGenieIsPlannedFromItsQuests)
{
    struct Case {
        const char* name;
        bool unlocked;
        bool encountered;
        bool radidiAtStart;
        std::set<int> tiers;
        int draws;
    };
    // The cases fix which condition wins. A locked genie gives -1 even with A_NEW_RADIDI at its
    // start; once unlocked, that start gives 3 even after an encounter. Without it an encounter
    // gives -1, and with neither, one draw picks tier 2 or 3.
    const Case cases[] = {
        {"locked", false, false, true, {-1}, 0},
        {"new radidi", true, true, true, {3}, 0},
        {"met in this run", true, true, false, {-1}, 0},
        {"drawn", true, false, false, {2, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        story = {};
        story.genieUnlocked = c.unlocked;
        if (c.encountered) story.facts.insert("THE_TALE_OF_VEDUZEV/ENCOUNTERED_GENIE_IN_RUN");
        story.questStages["A_NEW_RADIDI"] = c.radidiAtStart ? 0 : 2;
        std::set<int> seen;
        for (int seed = 1; seed <= 30; ++seed) {
            engine::Random::InitState(seed);
            engine::RandomDrawRecorder recorder;
            seen.insert(LevelGenerator::SetTierForPlannedGenie());
            EXPECT_EQ(recorder.Count(), c.draws);
        }
        // Equal sets demand that both tiers of the drawn case turn up within 30 seeds and that no
        // other tier does.
        EXPECT_EQ(seen, c.tiers);
    }
    // The run's record takes both tiers at its start.
    story = {};
    story.genieUnlocked = true;
    story.questStages["A_NEW_RADIDI"] = 0;
    story.questStages["DOVOVI_MINIGAME"] = 0;
    Enter(ThemeId::WATER, 1);
    // Both flags are set as if left from an earlier run, so that Init has something to clear.
    LevelGenerator::RunInfo.hasCreatedGenie = true;
    SideRoomLinks::Enchantress().hasSpawnedSkeletonDoor = true;
    LevelGenerator::RunInfo.Init();
    EXPECT_FALSE(LevelGenerator::RunInfo.hasCreatedGenie);
    EXPECT_FALSE(SideRoomLinks::Enchantress().hasSpawnedSkeletonDoor);
    // The 3 comes from A_NEW_RADIDI at stage 0, and the 1 below from a DOVOVI_MINIGAME at stage 0
    // with no challenge complete.
    EXPECT_EQ(LevelGenerator::RunInfo.genieTierForMission, 3);
    EXPECT_EQ(LevelGenerator::RunInfo.dovoviTierForMission, 1);
    EXPECT_EQ(LevelGenerator::RunInfo.totalHealthUpgrades, 1);
}

TEST_F(PlannedShopsTest, ReducedGemSharesAndTheirOneDraw)
{
    struct Case {
        const char* name;
        bool finalGuard;
        bool owlComplete;
        ThemeId theme;
        std::optional<float> lessGems;   // the feature on at this value
        double share;
    };
    // The final guard gives 0.95, and a completed owl lowers that to 0.80 in the mushroom theme
    // but not in water. The same limit holds for the feature: 0.9 comes out as 0.8, while 0.5 lies
    // below it and is used as it is.
    const Case cases[] = {
        {"final guard, owl done, mushroom", true, true, ThemeId::MUSHROOM, std::nullopt, 0.80},
        {"final guard, owl done, water", true, true, ThemeId::WATER, std::nullopt, 0.95},
        {"final guard, mushroom", true, false, ThemeId::MUSHROOM, std::nullopt, 0.95},
        {"plain", false, true, ThemeId::MUSHROOM, std::nullopt, 0.0},
        {"fewer gems at a half", false, true, ThemeId::MUSHROOM, 0.5f, 0.5},
        {"fewer gems at 0.9, owl done, mushroom", false, true, ThemeId::MUSHROOM, 0.9f, 0.8},
    };
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.name);
        SideRoomLinks::HeroLink().wearsFinalGuardArmour = [&] { return c.finalGuard; };
        story.completeSubquests.clear();
        if (c.owlComplete) story.completeSubquests.insert("overworld owl");
        Enter(c.theme, 2);
        // Destroyed at the end of each pass, which puts the feature back before the next case.
        std::optional<FeatureValue> feature;
        if (c.lessGems) feature.emplace(DF::LESS_GEMS_IN_LEVELS, *c.lessGems);
        LevelGenerator& generator = NewGenerator();
        engine::Random::InitState(11);
        const int levels = 3000;
        int reduced = 0;
        engine::RandomDrawRecorder recorder;
        for (int i = 0; i < levels; ++i) reduced += generator.ShouldLevelHaveReducedGems() ? 1 : 0;
        // One draw is made for each level even when the share is 0, so these settings do not shift
        // the draws that follow.
        EXPECT_EQ(recorder.Count(), levels);
        // At a share of 0.5 the standard deviation over 3000 levels is about 0.009, so 0.025
        // allows for more than two and a half of them.
        EXPECT_NEAR(static_cast<double>(reduced) / levels, c.share, 0.025);
    }
}
