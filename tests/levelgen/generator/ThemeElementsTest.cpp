/*
 * Checks what LevelGenerator chooses for a theme and stage: its name lists, element caps,
 * continuous threats and the prediction of shrinking spores. The stage reaches the generator
 * through the global StageLink values, so tests call EnterStage first, and the fixture restores
 * those values afterwards. The table tests make a new generator for each row. Several tests also
 * count random draws, because the sequence is shared and an extra draw would change later results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveManager.hpp"

namespace {

using Names = std::vector<std::string>;
using ThemeElements::ContinuousThreats;

class ThemeElementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LevelGenerator::ResetStatics();
        m_SavedTheme = StageLink::Theme();
        m_SavedStage = StageLink::StageNumber();
        engine::Random::ResetToDefault();
    }
    void TearDown() override
    {
        StageLink::Theme() = m_SavedTheme;
        StageLink::StageNumber() = m_SavedStage;
        LevelGenerator::ResetStatics();
    }
    // The StageLink functions return references, so these assignments change the values the
    // generator reads. It has to be called before InitListForTheme, which is given the theme but
    // not the stage.
    void EnterStage(ThemeId theme, int stage)
    {
        StageLink::Theme() = theme;
        StageLink::StageNumber() = stage;
    }

    ThemeId m_SavedTheme = ThemeId::MUSHROOM;
    int m_SavedStage = 0;
};

TEST_F(ThemeElementsTest, StaticVocabulary)
{
    const auto& names = ThemeElements::ThemedElements();
    // The sizes are asserted first because fixed indexes follow, and names[43] or flags[12] would
    // lie outside a shorter list. Fixed positions also catch an entry inserted in the middle,
    // which would shift those after it.
    ASSERT_EQ(names.size(), 48u);
    EXPECT_EQ(names.front(), "Glubb");
    EXPECT_EQ(names[40], "Conveyor_roller_left_top");
    EXPECT_EQ(names[43], "Conveyor_roller_left_top*");
    EXPECT_EQ(names.back(), "M_platform");
    const auto& flags = ThemeElements::ElementFlags();
    ASSERT_EQ(flags.size(), 13u);
    EXPECT_EQ(flags[3], "simple_crack");
    EXPECT_EQ(flags[12], "entrance");
    EXPECT_EQ(ThemeElements::ContinuousThreatForTheme(ThemeId::MUSHROOM)[1], "shrinking_spores");
    EXPECT_EQ(ThemeElements::ContinuousThreatForTheme(ThemeId::CHRYSTAL_CORE)[0], "");
}

TEST_F(ThemeElementsTest, NewGeneratorHasHubDefaults)
{
    LevelGenerator generator;
    EXPECT_EQ(generator.m_Walkers, (Names{"Glubb", "Skeleton", "Cloddle", "ShroomGoon"}));
    EXPECT_EQ(generator.m_StartRooms, (Names{"lvl_start"}));
    // Before InitListForTheme runs there is no must-have list, so the pointer is null; afterwards
    // it points to a list that may be empty. The string form has to cope with both.
    EXPECT_EQ(generator.GetThemeMustHave(1), nullptr);
    EXPECT_EQ(generator.GetThemeMustHaveString(1), "");
    EXPECT_FALSE(generator.m_ContinuousThreatInStage_1 || generator.m_ContinuousThreatInStage_2);
}

struct ListCase {
    ThemeId theme;
    int stage;
    Names walkers;
    Names flyers;
    Names allContent;
    Names mustHave;
    std::vector<std::pair<std::string, int>> caps;
    int forcedSections;
};

TEST_F(ThemeElementsTest, ListsPerThemeAndStage)
{
    using T = ThemeId;
    // The order is none, two, three, then one asterisk, as the generator lists them. DK_CASTLE
    // stage 1 must have the first two and stage 3 the last two.
    const Names conveyors = {"Conveyor_roller_left_top", "Conveyor_roller_left_top**", "Conveyor_roller_left_top***",
                             "Conveyor_roller_left_top*"};
    // Stages of one theme can differ a lot. HIVE stage 1 must have Tile_dig_hive_spike, caps it at
    // 4 and expects a forced total of 2; stage 2 has none of the three. DK_CASTLE stage 2 expects
    // an empty content list, though stages 1 and 3 expect seven names.
    const std::vector<ListCase> cases = {
        {T::MUSHROOM, 1, {"Glubb", "Skeleton", "Cloddle"}, {"FlyingRat"},
         {"Glubb", "Skeleton", "Cloddle", "FlyingRat", "Mushroom_spitter", "Mushdoom"}, {"ShroomGoon"}, {}, 0},
        {T::SMELT_WORKS, 2, {"Brassguard"}, {"Pecklet", "FlyingRat"}, {"Brassguard", "Pecklet", "FlyingRat", "SploDroid"},
         {}, {{"Furnace", 1}}, 0},
        {T::WATER, 1, {"SpongeGlubb"}, {"Driftlet", "Driftlet_electric", "Dragon"}, {"GiantCrab", "Cell_dirt", "Tadvolt"},
         {"GiantCrab"}, {{"Hole_", 0}}, 0},
        {T::WATER, 3, {"SpongeGlubb"}, {"Driftlet", "Driftlet_electric", "Dragon"}, {"GiantCrab", "Cell_dirt", "Tadvolt"},
         {"Cell_dirt", "Tadvolt"}, {}, 0},
        {T::HIVE, 1, {"Cloddle", "Glubb", "Torpeeto", "SkeletonHive"}, {}, {}, {"Tile_dig_hive_spike"},
         {{"MillBug", 4}, {"Tile_dig_hive_spike", 4}, {"SkeletonHive", 1}}, 2},
        {T::HIVE, 2, {"Cloddle", "Glubb", "Torpeeto", "SkeletonHive"}, {}, {}, {}, {{"MillBug", 4}, {"SkeletonHive", 1}}, 0},
        {T::MAGIC_LANDFILL, 1, {}, {"FlyingRat", "Pecklet", "Dragon"}, {"MagicBook", "magicdirt"},
         {"PortalEnd", "Zanzim_fire", "Zanzim_ice"}, {{"TrashBadger", 0}}, 0},
        {T::MAGIC_LANDFILL, 3, {}, {"FlyingRat", "Pecklet", "Dragon"}, {"MagicBook", "magicdirt"},
         {"magicdirt", "TrashBadger"}, {}, 0},
        {T::DK_CASTLE, 1, {"Bolthoof", "Brassguard_ridur"}, {"Bolthoof", "Brassguard_ridur"},
         {"Bolthoof", "Brassguard_ridur", conveyors[0], conveyors[1], conveyors[2], conveyors[3], "elite_guard"},
         {conveyors[0], conveyors[1]}, {{"Brassguard_ridur", 1}}, 0},
        {T::DK_CASTLE, 2, {"Bolthoof", "Brassguard_ridur"}, {"Bolthoof", "Brassguard_ridur"}, {}, {}, {}, 0},
        {T::DK_CASTLE, 3, {"elite_guard"}, {"Bolthoof", "Brassguard_ridur"},
         {"Bolthoof", "Brassguard_ridur", conveyors[0], conveyors[1], conveyors[2], conveyors[3], "elite_guard"},
         {conveyors[2], conveyors[3]}, {}, 0},
        {T::CHRYSTAL_CORE, 1, {}, {}, {}, {}, {}, 0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(testing::Message() << ThemeIdName(c.theme) << " stage " << c.stage);
        EnterStage(c.theme, c.stage);
        LevelGenerator generator;
        generator.InitListForTheme(c.theme);
        EXPECT_EQ(generator.m_Walkers, c.walkers);
        EXPECT_EQ(generator.m_Flyers, c.flyers);
        EXPECT_EQ(generator.m_AllContentNames, c.allContent);
        // Must-have entries are always lists once set, even when empty.
        for (int s = 1; s <= 3; ++s) EXPECT_NE(generator.GetThemeMustHave(s), nullptr);
        EXPECT_EQ(*generator.GetThemeMustHave(c.stage), c.mustHave);
        std::vector<std::pair<std::string, int>> caps;
        for (const auto& l : generator.m_StageElementLimitations) caps.emplace_back(l.name, l.max);
        EXPECT_EQ(caps, c.caps);
        EXPECT_EQ(generator.m_TotalForcedMainElements, c.forcedSections);
    }
}

TEST_F(ThemeElementsTest, ForcedElementOverridesMustHave)
{
    EnterStage(ThemeId::SMELT_WORKS, 1);
    LevelGenerator exclusive;
    // The well parameters go in before InitListForTheme, which takes the forced element into
    // account while it builds the lists. With the second argument true, the total becomes 1000 and
    // no caps are left.
    exclusive.m_WellParameters = WellTable::MakeForceElementWell("Pecklet", true, ThemeId::SMELT_WORKS, 1, true);
    exclusive.InitListForTheme(ThemeId::SMELT_WORKS);
    EXPECT_EQ(*exclusive.GetThemeMustHave(1), (Names{"Pecklet"}));
    EXPECT_EQ(exclusive.m_TotalForcedMainElements, 1000);
    EXPECT_TRUE(exclusive.m_StageElementLimitations.empty());

    // With the second argument false, the forced element replaces the must-have list of stage 3,
    // while stage 1 keeps GiantCrab and the total stays 0.
    EnterStage(ThemeId::WATER, 3);
    LevelGenerator plain;
    plain.m_WellParameters = WellTable::MakeForceElementWell("Tadvolt", false, ThemeId::WATER, 3, true);
    plain.InitListForTheme(ThemeId::WATER);
    EXPECT_EQ(*plain.GetThemeMustHave(3), (Names{"Tadvolt"}));
    EXPECT_EQ(*plain.GetThemeMustHave(1), (Names{"GiantCrab"}));
    EXPECT_EQ(plain.m_TotalForcedMainElements, 0);
    EXPECT_EQ(plain.GetThemeMustHaveString(3), "Tadvolt");

    EnterStage(ThemeId::MAGIC_LANDFILL, 1);
    LevelGenerator landfill;
    landfill.InitListForTheme(ThemeId::MAGIC_LANDFILL);
    EXPECT_EQ(landfill.GetThemeMustHaveString(1), "PortalEnd, Zanzim_fire, Zanzim_ice");
    // Stage 0, below the stages 1 to 3 that have lists, must give an empty string rather than
    // fail.
    EXPECT_EQ(landfill.GetThemeMustHaveString(0), "");
}

TEST_F(ThemeElementsTest, RecordedName)
{
    // A final "_A" or "_E" is cut off, so "lvl_vertical_E" is recorded as "lvl_vertical". "_F", a
    // lower-case "_b" and an A without the underscore stay. "c_B" also stays whole, so the rule is
    // more than a range test on the last letter.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc_A", "abc"}, {"c_B", "c_B"}, {"room_F", "room_F"}, {"room_b", "room_b"},
        {"lvl_vertical_E", "lvl_vertical"}, {"lvl", "lvl"}, {"roomXA", "roomXA"}, {"", ""},
    };
    for (const auto& [name, recorded] : cases) EXPECT_EQ(LevelGenerator::GetRecordedName(name), recorded) << name;
}

struct ThreatCase {
    const char* label;
    ThemeId theme;
    int stage;
    const char* wellId;   // a special-table ID, "" for a plain well
    ContinuousThreats start;
    int drawsAtStart;
};

TEST_F(ThemeElementsTest, ThreatsAtStageStart)
{
    using T = ThemeId;
    // Each mushroom row uses one draw, even where the well forces threat 2, so forcing a threat
    // does not move later draws. The other rows use none: WATER, for example, runs threat 1 in
    // stage 1, neither in stage 2 and threat 2 in stage 3.
    const std::vector<ThreatCase> cases = {
        {"mushroom 1", T::MUSHROOM, 1, "", {true, false}, 1},
        {"mushroom 1 nochaser", T::MUSHROOM, 1, "nochaser", {true, false}, 1},
        {"mushroom 1 threat 2 well", T::MUSHROOM, 1, "continuousthreat2", {false, true}, 1},
        {"smelt", T::SMELT_WORKS, 2, "", {true, false}, 0},
        {"water 1", T::WATER, 1, "", {true, false}, 0},
        {"water 2", T::WATER, 2, "", {false, false}, 0},
        {"water 3", T::WATER, 3, "", {false, true}, 0},
        {"crystal", T::CHRYSTAL_CORE, 1, "", {false, false}, 0},
        {"crystal forced 1", T::CHRYSTAL_CORE, 1, "continuousthreat1", {true, false}, 0},
    };
    for (const ThreatCase& c : cases) {
        SCOPED_TRACE(c.label);
        EnterStage(c.theme, c.stage);
        LevelGenerator generator;
        if (*c.wellId) generator.m_WellParameters = LevelGenerator::GetWellParametersByID(c.wellId, c.theme, c.stage);
        // Recording starts after the generator is built and the well looked up, so only the draws
        // of the call under test are counted.
        engine::RandomDrawRecorder draws;
        generator.InitialiseContinuousThreats();
        EXPECT_EQ(draws.Count(), c.drawsAtStart);
        EXPECT_EQ(generator.m_ContinuousThreatInStage_1, c.start.threat1);
        EXPECT_EQ(generator.m_ContinuousThreatInStage_2, c.start.threat2);
    }
}

TEST_F(ThemeElementsTest, DeveloperModeTakesTheThreatKeys)
{
    // Only a stored 1 turns a threat on: an unset key, a 0 and a 2 all leave it off. The first row
    // stores keys that contradict the theme's rule, so it fails if they are read outside developer
    // mode.
    struct KeyCase {
        const char* label;
        bool developer;
        int key1, key2;   // -1: no key
        ContinuousThreats start;
    };
    // Water stage 1 runs threat 1 by its rule; in developer mode only the keys count.
    const KeyCase kCases[] = {
        {"game keeps the rule", false, 0, 1, {true, false}},
        {"no keys: no threats", true, -1, -1, {false, false}},
        {"both keys", true, 1, 1, {true, true}},
        {"second only", true, 0, 1, {false, true}},
        {"other values are off", true, 2, -1, {false, false}},
    };
    DefaultLevelContext context;
    Level::SetContext(&context);
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.label);
        // Rows with -1 depend on the key being absent, so the values stored by the previous row
        // must be cleared first.
        SaveManager::ResetForTests();
        if (c.key1 >= 0) SaveManager::SetInt(LevelGenerator::kContinuousThreat1Key, c.key1);
        if (c.key2 >= 0) SaveManager::SetInt(LevelGenerator::kContinuousThreat2Key, c.key2);
        context.m_EditorMode = c.developer;
        for (ThemeId theme : {ThemeId::WATER, ThemeId::MUSHROOM}) {
            // The row outside developer mode states what WATER's rule gives, so it is not applied
            // to MUSHROOM.
            if (theme == ThemeId::MUSHROOM && !c.developer) continue;
            EnterStage(theme, 1);
            LevelGenerator generator;
            engine::RandomDrawRecorder draws;
            generator.InitialiseContinuousThreats();
            // The theme's own draw stays, so the stage's later draws do not move.
            EXPECT_EQ(draws.Count(), theme == ThemeId::MUSHROOM ? 1 : 0);
            EXPECT_EQ(generator.m_ContinuousThreatInStage_1, c.start.threat1);
            EXPECT_EQ(generator.m_ContinuousThreatInStage_2, c.start.threat2);
        }
    }
    // The context is a local variable and the fixture's TearDown does not clear the pointer, so it
    // must be taken back before the test returns.
    Level::SetContext(nullptr);
    SaveManager::ResetForTests();
}

TEST_F(ThemeElementsTest, DrawnThreatsFollowTheDraw)
{
    // Seeds chosen by the draw they give: the threat follows the drawn value.
    for (int seed = 0; seed < 8; ++seed) {
        for (ThemeId theme : {ThemeId::MUSHROOM, ThemeId::HIVE, ThemeId::DK_CASTLE}) {
            EnterStage(theme, 2);
            engine::Random::InitState(seed);
            const int draw = engine::Random::Range(0, 2);
            // Seeding again puts the sequence back to the point where draw was taken, so the
            // generator repeats that value. This holds only while making a LevelGenerator draws
            // nothing itself.
            engine::Random::InitState(seed);
            LevelGenerator generator;
            generator.InitialiseContinuousThreats();
            // The mapping is turned round between themes: a draw of 1 gives threat 1 on MUSHROOM,
            // while HIVE and DK_CASTLE get threat 1 from a 0. Exactly one threat runs either way.
            const bool threat1 = theme == ThemeId::MUSHROOM ? draw == 1 : draw == 0;
            EXPECT_EQ(generator.m_ContinuousThreatInStage_1, threat1) << seed;
            EXPECT_EQ(generator.m_ContinuousThreatInStage_2, !threat1) << seed;
        }
    }
}

struct SwapCase {
    const char* label;
    ThemeId theme;
    int stage;
    ContinuousThreats before;
    const char* wellId;
    const char* banned;
    ContinuousThreats after;
};

TEST_F(ThemeElementsTest, ThreatsSwapAtAMidStageWell)
{
    using T = ThemeId;
    // A swap trades the running threat for the other, so {true, false} becomes {false, true}. With
    // neither running, WATER stage 2 and CHRYSTAL_CORE stay as they are. In the banned row the
    // swap would start threat 2, which the well bans, so threat 1 goes on.
    const std::vector<SwapCase> cases = {
        {"water 1 swaps", T::WATER, 1, {true, false}, "", "", {false, true}},
        {"water 2 stays", T::WATER, 2, {false, false}, "", "", {false, false}},
        {"hive 3 inverts", T::HIVE, 3, {false, true}, "", "", {true, false}},
        {"smelt swaps", T::SMELT_WORKS, 1, {true, false}, "", "", {false, true}},
        {"smelt swap of threat 2", T::SMELT_WORKS, 1, {false, true}, "", "", {true, false}},
        {"castle inverts", T::DK_CASTLE, 2, {true, false}, "", "", {false, true}},
        {"mushroom swaps", T::MUSHROOM, 2, {false, true}, "", "", {true, false}},
        {"bombs never swap", T::WATER, 1, {true, false}, "rw_bombs", "", {true, false}},
        {"more threat never swaps", T::MAGIC_LANDFILL, 1, {true, false}, "h_morecontinuousthreat1", "", {true, false}},
        {"banned never swaps", T::DK_CASTLE, 1, {true, false}, "", "continuousthreat2", {true, false}},
        {"crystal stays", T::CHRYSTAL_CORE, 1, {false, false}, "", "", {false, false}},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.label);
        EnterStage(c.theme, c.stage);
        LevelGenerator generator;
        if (*c.wellId) generator.m_WellParameters = LevelGenerator::GetWellParametersByID(c.wellId, c.theme, c.stage);
        generator.m_WellParameters->bannedParameterId = c.banned;
        generator.m_ContinuousThreatInStage_1 = c.before.threat1;
        generator.m_ContinuousThreatInStage_2 = c.before.threat2;
        engine::RandomDrawRecorder draws;
        generator.UpdateContinuousThreatsForNewWell();
        EXPECT_EQ(draws.Count(), 0);
        EXPECT_EQ(generator.m_ContinuousThreatInStage_1, c.after.threat1);
        EXPECT_EQ(generator.m_ContinuousThreatInStage_2, c.after.threat2);
    }
    // Neither running on the mushroom theme: one draw picks one.
    EnterStage(ThemeId::MUSHROOM, 2);
    LevelGenerator generator;
    engine::RandomDrawRecorder draws;
    generator.UpdateContinuousThreatsForNewWell();
    EXPECT_EQ(draws.Count(), 1);
    // The flags must differ, so exactly one runs whichever way the draw falls and no seed is
    // needed.
    EXPECT_NE(generator.m_ContinuousThreatInStage_1, generator.m_ContinuousThreatInStage_2);
}

struct SporesCase {
    const char* label;
    ThemeId theme;
    ContinuousThreats threats;
    std::vector<int> bottomConnections;
    int progression;
    const char* wellId;
    bool spores;
};

TEST_F(ThemeElementsTest, SporesPrediction)
{
    using T = ThemeId;
    // MUSHROOM's spores are threat 2, and each bottom connection already reached swaps the threats
    // once. With threat 2 running and a connection at 4, progression 3 still has spores and 4 does
    // not, so the swap counts from the index itself. Starting with threat 1, progression 5 is past
    // one swap with {4} and has spores, but past two with {2, 4} and is back to threat 1.
    const std::vector<SporesCase> cases = {
        {"spores, no well", T::MUSHROOM, {false, true}, {}, 5, "", true},
        {"spores before the well", T::MUSHROOM, {false, true}, {4}, 3, "", true},
        {"spores after the well", T::MUSHROOM, {false, true}, {4}, 4, "", false},
        {"fuzzfly swaps to spores", T::MUSHROOM, {true, false}, {4}, 5, "", true},
        {"fuzzfly before the well", T::MUSHROOM, {true, false}, {4}, 3, "", false},
        {"fuzzfly, two wells", T::MUSHROOM, {true, false}, {2, 4}, 5, "", false},
        {"poison landing", T::MUSHROOM, {false, true}, {}, 1, "rw_poison", false},
        {"other theme", T::HIVE, {false, true}, {}, 1, "", false},
    };
    for (const SporesCase& c : cases) {
        SCOPED_TRACE(c.label);
        EnterStage(c.theme, 2);
        LevelGenerator generator;
        if (*c.wellId) generator.m_WellParameters = LevelGenerator::GetWellParametersByID(c.wellId, c.theme, 2);
        // The flags are set directly, without InitialiseContinuousThreats, so the prediction
        // starts from a known pair and not from a draw.
        generator.m_ContinuousThreatInStage_1 = c.threats.threat1;
        generator.m_ContinuousThreatInStage_2 = c.threats.threat2;
        generator.m_BottomConnectionIndexes = c.bottomConnections;
        EXPECT_EQ(generator.VerticalLevelWillHaveShrinkingSpores(c.progression), c.spores);
    }
}

} // namespace
