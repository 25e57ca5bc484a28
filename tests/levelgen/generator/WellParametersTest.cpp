/*
 * Checks the data from which wells are chosen: the default record, the 38-row special well table,
 * the element lists per theme and stage, and the category pair tables. Expected values are mostly
 * kept in small case tables that one loop walks through, with a trace naming the failing case.
 * Clone and lookup by ID are tested for handing out separate objects, because a caller may change
 * a well it received without altering the table. Rows are addressed by index, so inserting or
 * reordering rows in the table means updating the numbers here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "levelgen/generator/LevelGenerator.hpp"

namespace {

// The generator keeps static state, which is cleared on both sides so that neither an earlier test
// nor a later one is affected.
class WellParametersTest : public ::testing::Test {
protected:
    void SetUp() override { LevelGenerator::ResetStatics(); }
    void TearDown() override { LevelGenerator::ResetStatics(); }
};

TEST_F(WellParametersTest, DefaultRecordIsAPlainWell)
{
    const WellParameters well;
    EXPECT_EQ(well.name, "NONE");
    EXPECT_TRUE(well.ID.empty());
    EXPECT_FLOAT_EQ(well.weight, 0.5f);
    EXPECT_EQ(well.category, WellCategory::NICE);
    EXPECT_EQ(well.wellType, WellType::NORMAL);
    EXPECT_EQ(well.theme, ThemeId::MUSHROOM);
    EXPECT_EQ(well.stage, 0);
    EXPECT_EQ(well.keyElement, KeyElement::NONE);
    EXPECT_EQ(well.m_RelicRoomItem, nullptr);
    EXPECT_TRUE(well.forcedElement.empty());
    EXPECT_TRUE(well.bannedParameterId.empty());
    // Joining the flags in one expression keeps the check short, but a new modifier is covered
    // only once it is added here.
    const bool anyModifier = well.moreFood || well.moreGold || well.moreMagic || well.moreRelics ||
                             well.forcedElementExclusive || well.sideDrills || well.lanceWell || well.lavaWell ||
                             well.queenBee || well.noChaser || well.bombs || well.poison || well.flameLanding ||
                             well.forceContinuousThreat1 || well.forceContinuousThreat2 || well.forceBoppingWell ||
                             well.moreContinuousThreat || well.fasterChaser || well.slowerChaser ||
                             well.harderThreat || well.pathIsBlocked || well.locked || well.restrictedToTheme ||
                             well.restrictedToStage;
    EXPECT_FALSE(anyModifier);
}

// Changes the row after cloning, in both directions: moreGold is true at the time of the copy and
// then cleared, moreFood is set only afterwards. The copy must show the state at the moment of
// Clone.
TEST_F(WellParametersTest, CloneIsIndependentOfTheRow)
{
    LevelGenerator generator;
    WellParametersPtr row = generator.m_SpecialWellList[18];   // RW_fasterchaser_1
    // Confirms that index 18 still holds the expected row before it is modified.
    ASSERT_EQ(row->ID, "RW_fasterchaser_1");
    row->moreGold = true;
    WellParametersPtr copy = row->Clone();
    row->moreGold = false;
    row->moreFood = true;
    EXPECT_NE(copy.get(), row.get());
    EXPECT_TRUE(copy->moreGold);
    EXPECT_FALSE(copy->moreFood);
    EXPECT_TRUE(copy->fasterChaser);
    EXPECT_EQ(copy->category, WellCategory::RISK);
}

// Expected content of one table row. An empty theme means the row suits any theme, and stage 0
// means it has no stage restriction.
struct RowCase {
    size_t index;
    const char* id;
    const char* name;
    WellCategory category;
    std::optional<ThemeId> theme;
    int stage;
    float weight;
};

TEST_F(WellParametersTest, SpecialWellTableRows)
{
    using C = WellCategory;
    using T = ThemeId;
    const std::vector<RowCase> cases = {
        {0, "morefood", "MORE FOOD", C::NICE, {}, 0, 0.5f},
        {4, "didarod", "FORCE DIDAROD", C::NICE, {}, 0, 0.5f},
        {10, "infinitemagic", "INFINITE MAGIC", C::NICE, T::MAGIC_LANDFILL, 0, 0.5f},
        {11, "boppingwell", "BOPPING WELL", C::NEUTRAL, {}, 2, 0.5f},
        {14, "sidedrills", "SIDE DRILLS", C::NEUTRAL, T::MUSHROOM, 3, 0.5f},
        {15, "lavawell", "LAVA WELL", C::NEUTRAL, T::SMELT_WORKS, 2, 0.25f},
        {17, "queenbee", "QUEEN BEE", C::NEUTRAL, T::HIVE, 3, 0.5f},
        {19, "RW_morecontinuousthreat1_1", "MORE CONTINUOUS THREATS_1", C::RISK, {}, 0, 0.5f},
        {21, "RW_lavawell", "LAVA WELL", C::RISK, T::SMELT_WORKS, 2, 0.25f},
        {25, "RW_bombs", "BOMBS", C::RISK, {}, 0, 0.55f},
        {28, "H_fasterchaser", "FASTER CHASER", C::HARD, {}, 0, 0.5f},
        {32, "H_lancedrills", "LANCE DRILLS", C::HARD, T::DK_CASTLE, 3, 0.5f},
        {35, "H_bombs", "BOMBS", C::HARD, {}, 0, 0.55f},
        {37, "H_flamelanding", "FLAME LANDING", C::HARD, {}, 0, 0.55f},
    };
    const auto list = WellTable::BuildSpecialWellList();
    // The highest index in the cases is 37, so a shorter list has to stop the test before the
    // loop.
    ASSERT_EQ(list.size(), 38u);
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.id);
        const WellParameters& row = *list[c.index];
        EXPECT_EQ(row.ID, c.id);
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.category, c.category);
        EXPECT_EQ(row.restrictedToTheme, c.theme.has_value());
        // The restricted theme is compared only where a case names one, since an unrestricted row
        // has no expected value for it.
        if (c.theme) {
            EXPECT_EQ(row.restrictedTheme, *c.theme);
        }
        // For "boppingwell" with stage 2 the flag must be true and the stage 2. For "morefood"
        // with stage 0 the flag must be false and the stage 0.
        EXPECT_EQ(row.restrictedToStage, c.stage > 0);
        EXPECT_EQ(row.restrictedStage, c.stage);
        EXPECT_FLOAT_EQ(row.weight, c.weight);
    }
    // The remaining checks cover fields that RowCase does not hold, including rows that combine
    // two modifiers.
    EXPECT_EQ(list[5]->keyElement, KeyElement::FOOD_SHOP);
    EXPECT_TRUE(list[22]->lanceWell && list[22]->harderThreat);
    EXPECT_TRUE(list[30]->forceContinuousThreat2 && list[30]->moreContinuousThreat);
    // The table holds no EXCLUSIVE row, so a well of that category cannot come from here.
    for (const auto& row : list) EXPECT_NE(row->category, WellCategory::EXCLUSIVE) << row->ID;
}

// Input and expected list for one lookup. The names are compared as a vector, so their order
// matters as well as their content.
struct ForceListCase {
    ThemeId theme;
    int stage;
    bool exclusive;
    std::vector<std::string> names;
};

TEST_F(WellParametersTest, ForceElementLists)
{
    using T = ThemeId;
    // The exclusive flag selects a different list: WATER stage 3 gives "Tadvolt" without it and
    // nothing with it. An empty list is a valid answer, also for the number 42 cast to a theme.
    const std::vector<ForceListCase> cases = {
        {T::WATER, 3, true, {}},
        {T::WATER, 3, false, {"Tadvolt"}},
        {T::WATER, 1, true, {"SpongeGlubb", "Driftlet", "Dragon", "GiantCrab"}},
        {T::HIVE, 3, false, {}},
        {T::HIVE, 3, true, {}},
        {T::HIVE, 2, true, {"Torpeeto", "GrubEnemy", "SkeletonHive"}},
        {T::DK_CASTLE, 1, false, {}},
        {T::MUSHROOM, 1, false, {"ShroomGoon"}},
        {T::MUSHROOM, 3, true, {"Mushdoom"}},
        {T::SMELT_WORKS, 2, false, {}},
        {T::MAGIC_LANDFILL, 2, false, {"MagicBook", "Zanzim_wind"}},
        {T::CHRYSTAL_CORE, 1, true, {}},
        {static_cast<ThemeId>(42), 1, true, {}},
    };
    for (const ForceListCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.theme) << " stage " << c.stage << " ex " << c.exclusive);
        EXPECT_EQ(LevelGenerator::GetListForThemeAndStage(c.theme, c.stage, c.exclusive), c.names);
    }
}

// One lookup and its expected result. The two expected strings are ignored when found is false.
struct LookupCase {
    const char* id;
    ThemeId theme;
    int stage;
    bool found;
    const char* expectedId;
    const char* forcedElement;
};

TEST_F(WellParametersTest, LookupByIdIgnoresCaseAndReturnsACopy)
{
    LevelGenerator generator;
    // An "elem:" prefix asks for a forced element instead of a table row. "elem:shroomgoon" is
    // found in the list for MUSHROOM stage 1 and takes the spelling "ShroomGoon" from it.
    const std::vector<LookupCase> cases = {
        {"h_bombs", ThemeId::MUSHROOM, 1, true, "H_bombs", ""},
        {"H_bombs", ThemeId::MUSHROOM, 1, true, "H_bombs", ""},
        {"MOREFOOD", ThemeId::MUSHROOM, 1, true, "morefood", ""},
        {"nosuchwell", ThemeId::MUSHROOM, 1, false, "", ""},
        {"elem:shroomgoon", ThemeId::MUSHROOM, 1, true, "elem:ShroomGoon", "ShroomGoon"},
        // Not in the non-exclusive list of that stage: the name stays as given.
        {"elem:flyingrat", ThemeId::MUSHROOM, 1, true, "elem:flyingrat", "flyingrat"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.id);
        WellParametersPtr well = LevelGenerator::GetWellParametersByID(c.id, c.theme, c.stage);
        // Compares presence first, so that a missing well ends the test here and is not
        // dereferenced below.
        ASSERT_EQ(well != nullptr, c.found);
        if (!well) continue;
        EXPECT_EQ(well->ID, c.expectedId);
        EXPECT_EQ(well->forcedElement, c.forcedElement);
        for (const auto& row : generator.m_SpecialWellList) EXPECT_NE(row.get(), well.get());
    }
    // A well made from an element name has no table row behind it, so its name, category and flags
    // are checked separately.
    WellParametersPtr element = LevelGenerator::GetWellParametersByID("elem:shroomgoon", ThemeId::MUSHROOM, 1);
    EXPECT_EQ(element->name, "FORCE ELEMENT");
    EXPECT_EQ(element->category, WellCategory::NEUTRAL);
    EXPECT_FALSE(element->restrictedToTheme || element->restrictedToStage || element->forcedElementExclusive);

    // Editing the answer leaves the table alone.
    WellParametersPtr bombs = LevelGenerator::GetWellParametersByID("h_bombs", ThemeId::MUSHROOM, 1);
    bombs->moreGold = true;
    // Index 35 is the H_bombs row, the one the edited answer was looked up from.
    EXPECT_FALSE(generator.m_SpecialWellList[35]->moreGold);
}

TEST_F(WellParametersTest, CategoryPairTables)
{
    LevelGenerator generator;
    EXPECT_EQ(generator.m_Choices.size(), 7u);
    EXPECT_EQ(generator.m_Choices_zirovemare.size(), 8u);
    EXPECT_EQ(generator.m_LockedPathChoices.size(), 2u);
    EXPECT_EQ(generator.m_LockedPathChoices_zirovemare.size(), 6u);
    // In both locked-path tables the first category of a pair has to be NICE or NEUTRAL, because
    // the first well is the one that gets locked.
    for (const auto* table : {&generator.m_LockedPathChoices, &generator.m_LockedPathChoices_zirovemare})
        for (const auto& pair : *table)
            EXPECT_TRUE(pair[0] == WellCategory::NICE || pair[0] == WellCategory::NEUTRAL);
}

// Gives four statics a value other than their default first, so the checks after the reset can
// fail if one of them is left out. A static added to the generator needs the same treatment here.
TEST_F(WellParametersTest, ResetClearsTheStatics)
{
    LevelGenerator::NextWellParameters = std::make_shared<WellParameters>();
    LevelGenerator::m_SpecialWellsDeck.push_back(std::make_shared<WellParameters>());
    LevelGenerator::NumPass = 3;
    LevelGenerator::ThemeFilter = {"Glubb"};
    LevelGenerator::ResetStatics();
    EXPECT_EQ(LevelGenerator::NextWellParameters, nullptr);
    EXPECT_TRUE(LevelGenerator::m_SpecialWellsDeck.empty());
    EXPECT_EQ(LevelGenerator::NumPass, 0);
    EXPECT_TRUE(LevelGenerator::ThemeFilter.empty());
}

} // namespace
