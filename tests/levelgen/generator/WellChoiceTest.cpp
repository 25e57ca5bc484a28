/*
 * Drives LevelGenerator::SetVeravaRoomPaths from a chosen theme and stage and checks the pair of
 * wells it leaves in m_VeravaRoomWellParameters, together with the end-of-stage level name that
 * follows from them. Outside facts such as story progress, relics and forced locks come from
 * lambdas placed in GeneratorLinks. Randomness is pinned by seeding engine::Random, and a
 * RandomDrawRecorder then exposes the draws, so a test can tie a result to the roll behind it.
 * Theme, stage, links, difficulty features and the generator statics are shared by the whole
 * process, so the fixture resets them around each test. The last tests call the deck, mission,
 * relic room and next-stage helpers directly.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

using D = DifficultySettings::ID;

// Relics are only passed around by address here; the item table owns the real ones.
alignas(8) const char kRelicStorage[2] = {};
// The pointer refers to plain bytes, not to a real item, so it may be compared but must not be
// dereferenced. The 8-byte alignment of the storage gives the cast pointer a suitably aligned
// address.
const UpgradeItem* FakeRelic() { return reinterpret_cast<const UpgradeItem*>(&kRelicStorage[0]); }

// Difficulty features answer only inside a run stage of the zirovemare mode.
class ZirovemareStage : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
};

// Puts the process-wide generator state into a known condition before a test and restores it
// afterwards. Theme and stage go back to their earlier values, while features, links and statics
// are simply reset.
class WellChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session is handed over by address and lives in the fixture, so TearDown has to clear
        // it before the fixture object is destroyed.
        SaveContext::SetSession(&m_Session);
        LevelGenerator::ResetStatics();
        GeneratorLinks::Reset();
        // Theme() and StageNumber() return references to shared values. They are saved here,
        // before a test body can overwrite them through EnterStage.
        m_SavedTheme = StageLink::Theme();
        m_SavedStage = StageLink::StageNumber();
        for (D id : {D::BONUS_STAGE, D::HARD_CONTINUOUS_THREATS, D::VERAVA_CHOICES_HARD}) DifficultySettings::SetFeature(id, false);
        // A fixed next tier so stage 3 does not depend on the stage controller.
        GeneratorLinks::StageControllerLink().randomNextTheme = [](ThemeId) { return ThemeId::HIVE; };
    }
    void TearDown() override
    {
        // A feature that a test newly switches on has to be added to this list and to the one in
        // SetUp, or it leaks into later tests.
        for (D id : {D::BONUS_STAGE, D::HARD_CONTINUOUS_THREATS, D::VERAVA_CHOICES_HARD}) DifficultySettings::SetFeature(id, false);
        GeneratorLinks::Reset();
        StageLink::Theme() = m_SavedTheme;
        StageLink::StageNumber() = m_SavedStage;
        LevelGenerator::ResetStatics();
        SaveContext::SetSession(nullptr);
    }
    void EnterStage(ThemeId theme, int stage)
    {
        StageLink::Theme() = theme;
        StageLink::StageNumber() = stage;
    }

    ThemeId m_SavedTheme = ThemeId::MUSHROOM;
    int m_SavedStage = 0;
    ZirovemareStage m_Session;
};

// From SMELT_WORKS stage 3 both wells lead to stage 1 of another theme: HIVE, the fixture's fixed
// answer, and WATER, which is blocked while the key subquest is active.
TEST_F(WellChoiceTest, EnchantressCaseBlocksTheOtherTheme)
{
    EnterStage(ThemeId::SMELT_WORKS, 3);
    GeneratorLinks::StoryLink().isEnchantressSubquestActive = [](std::string_view q) {
        return q == GeneratorLinks::kSubquestProtectSkeletonKey;
    };
    LevelGenerator generator;
    // This path is decided without any random draw, which is why the test sets no seed.
    engine::RandomDrawRecorder draws;
    generator.SetVeravaRoomPaths();
    EXPECT_EQ(draws.Count(), 0);
    const auto& w = generator.m_VeravaRoomWellParameters;
    EXPECT_EQ(w[0]->theme, ThemeId::HIVE);
    EXPECT_EQ(w[0]->stage, 1);
    EXPECT_EQ(w[1]->theme, ThemeId::WATER);
    EXPECT_EQ(w[1]->stage, 1);
    EXPECT_TRUE(w[1]->pathIsBlocked);
    EXPECT_EQ(generator.GetEndOfStageLevelForWellParameters(), "lvl_end_of_stage_blocked");
}

// The bonus well keeps the current stage, 1, while the well beside it moves on to stage 2.
// Creating it sets a flag in the static RunInfo, so the second call on the same generator yields
// no further bonus well.
TEST_F(WellChoiceTest, BonusStageOncePerRun)
{
    EnterStage(ThemeId::MUSHROOM, 1);
    DifficultySettings::SetFeature(D::BONUS_STAGE, true);
    LevelGenerator generator;
    {
        engine::RandomDrawRecorder draws;
        generator.SetVeravaRoomPaths();
        EXPECT_EQ(draws.Count(), 1);   // the relic roll only
    }
    EXPECT_EQ(generator.m_VeravaRoomWellParameters[1]->wellType, WellType::BONUS);
    EXPECT_EQ(generator.m_VeravaRoomWellParameters[1]->stage, 1);
    EXPECT_EQ(generator.m_VeravaRoomWellParameters[0]->stage, 2);
    EXPECT_EQ(generator.GetEndOfStageLevelForWellParameters(), "lvl_end_of_stage");
    EXPECT_TRUE(LevelGenerator::RunInfo.hasCreatedGenieBonusStage);
    generator.SetVeravaRoomPaths();
    EXPECT_NE(generator.m_VeravaRoomWellParameters[1]->wellType, WellType::BONUS);
}

// One row of the relic table. The chance is an inclusive upper limit for a roll between 0 and 100,
// so -1 can never be met.
struct RelicCase {
    const char* label;
    ThemeId theme;
    bool relicKey;
    WellType currentWell;
    int chance;   // -1: never offered
};

TEST_F(WellChoiceTest, RelicChallengeFollowsTheRoll)
{
    // With an unowned relic on offer the generator first draws to pick one, which moves the relic
    // roll to the second draw.
    GeneratorLinks::ItemsLink().unownedThemeRelics = [](ThemeId) { return std::vector<const UpgradeItem*>{FakeRelic()}; };
    const std::vector<RelicCase> cases = {
        {"mushroom", ThemeId::MUSHROOM, false, WellType::NORMAL, 10},
        {"water with key", ThemeId::WATER, true, WellType::NORMAL, 60},
        {"hive", ThemeId::HIVE, true, WellType::NORMAL, -1},
        {"castle", ThemeId::DK_CASTLE, false, WellType::NORMAL, -1},
        {"after a bonus well", ThemeId::MUSHROOM, true, WellType::BONUS, -1},
    };
    for (const RelicCase& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.label);
        // The lambda captures a copy, so the link does not depend on a local variable that ends
        // with this iteration.
        const bool key = c.relicKey;
        GeneratorLinks::ItemsLink().holdsRelicKey = [key] { return key; };
        EnterStage(c.theme, 1);
        int offered = 0;
        for (int seed = 0; seed < 60; ++seed) {
            engine::Random::InitState(seed);
            LevelGenerator generator;
            // The type of the current well has to be set before the paths are made, since a relic
            // challenge is not offered after a BONUS well.
            generator.m_WellParameters->wellType = c.currentWell;
            // Recording starts after the generator is built, so index 1 below counts only from the
            // draws of SetVeravaRoomPaths.
            engine::RandomDrawRecorder draws;
            generator.SetVeravaRoomPaths();
            // Stops the test before index 1 is read from a list that is too short.
            ASSERT_GE(draws.Count(), 2);
            const engine::DrawRecord& rollDraw = draws.Draws()[1];   // after the relic pick
            EXPECT_EQ(rollDraw.kind, engine::DrawKind::RANGE_FLOAT);
            EXPECT_EQ(rollDraw.b, 100.0);
            const double roll = rollDraw.result;
            const bool relic = generator.m_VeravaRoomWellParameters[1]->wellType == WellType::RELICS;
            // For the mushroom row with chance 10, a roll of 7.5 must give a RELICS well and a
            // roll of 10.5 must not. Water with the key raises the limit to 60.
            EXPECT_EQ(relic, roll <= c.chance) << seed;
            if (relic) {
                ++offered;
                EXPECT_EQ(generator.m_VeravaRoomWellParameters[1]->m_RelicRoomItem, FakeRelic());
                EXPECT_EQ(generator.GetEndOfStageLevelForWellParameters(), "lvl_end_of_stage_relics");
            }
        }
        if (c.chance < 0) {
            EXPECT_EQ(offered, 0);
        }
    }
}

// Leads from stage 2 to stage 3 of the same theme and sorts 200 seeds into blocked results and
// real pairs. The rules on pairs are checked only when the second well is open.
TEST_F(WellChoiceTest, PairsAndBlockedWells)
{
    EnterStage(ThemeId::MUSHROOM, 2);
    int pairs = 0;
    int blocked = 0;
    for (int seed = 0; seed < 200; ++seed) {
        engine::Random::InitState(seed);
        LevelGenerator generator;
        generator.SetVeravaRoomPaths();
        const auto& w = generator.m_VeravaRoomWellParameters;
        // A blocked second well leaves the first one as a plain NONE well, so the pair checks
        // further down do not apply.
        if (w[1]->pathIsBlocked) {
            ++blocked;
            EXPECT_EQ(w[0]->name, "NONE");
            EXPECT_EQ(w[0]->stage, 3);
            EXPECT_EQ(generator.GetEndOfStageLevelForWellParameters(), "lvl_end_of_stage_blocked");
            continue;
        }
        ++pairs;
        EXPECT_NE(w[0]->name, "NONE") << seed;
        EXPECT_NE(w[1]->name, "NONE") << seed;
        EXPECT_EQ(w[0]->stage, 3);
        // Never the same row twice, nor two rows with one bonus.
        EXPECT_FALSE(w[0]->ID == w[1]->ID && w[0]->category == w[1]->category) << w[0]->ID;
        // Two NICE wells may still appear together, but they must not both give more gold or both
        // remove the chaser.
        if (w[0]->category == WellCategory::NICE && w[1]->category == WellCategory::NICE) {
            EXPECT_FALSE(w[0]->moreGold && w[1]->moreGold);
            EXPECT_FALSE(w[0]->noChaser && w[1]->noChaser);
        }
        // A locked first well has to be worth a key, so its category is limited to NICE or
        // NEUTRAL, as in the locked-path tables.
        if (w[0]->locked) {
            EXPECT_TRUE(w[0]->category == WellCategory::NICE || w[0]->category == WellCategory::NEUTRAL);
            EXPECT_EQ(generator.GetEndOfStageLevelForWellParameters(), "lvl_end_of_stage_locked");
        }
        // The RISK bonus of the fast chaser is never a weaker chaser.
        for (const auto& row : generator.m_SpecialWellList) {
            if (row->ID == "RW_fasterchaser_1") { EXPECT_FALSE(row->noChaser || row->slowerChaser); }
        }
        // The well without a threat bans it.
        for (int j = 0; j < 2; ++j) {
            const auto& mine = *w[j];
            const auto& other = *w[1 - j];
            for (const char* k : {"continuousthreat1", "continuousthreat2", "sidedrills"}) {
                // The search looks for a part of the ID, so prefixed rows count too:
                // "RW_morecontinuousthreat1_1" contains "continuousthreat1". The loop runs in both
                // directions, and only a well that lacks the threat needs a ban.
                if (mine.ID.find(k) != std::string::npos && other.ID.find(k) == std::string::npos) {
                    EXPECT_FALSE(other.bannedParameterId.empty()) << mine.ID << " / " << other.ID;
                }
            }
        }
        // Every handed-out well is a copy.
        for (const auto& row : generator.m_SpecialWellList) {
            EXPECT_NE(row.get(), w[0].get());
            EXPECT_NE(row.get(), w[1].get());
        }
    }
    // A well is blocked when the pair roll exceeds 75, so about 50 of 200 seeds should block and
    // 150 should give pairs. The limits of 20 and 100 leave wide room for chance while proving
    // that both branches ran.
    EXPECT_GT(pairs, 100);
    EXPECT_GT(blocked, 20);
}

// Ties the two outcomes to their rolls, and so fixes both the kind of the draws and their order.
// Changing either one would give different wells for the same seed.
TEST_F(WellChoiceTest, PercentRollsAreFloatDrawsOverZeroToHundred)
{
    EnterStage(ThemeId::MUSHROOM, 2);
    for (int seed = 0; seed < 40; ++seed) {
        engine::Random::InitState(seed);
        LevelGenerator generator;
        engine::RandomDrawRecorder draws;
        generator.SetVeravaRoomPaths();
        std::vector<double> rolls;
        for (const engine::DrawRecord& d : draws.Draws()) {
            // An integer draw up to 100 would produce whole numbers only and is therefore rejected
            // for percentages.
            EXPECT_FALSE(d.kind == engine::DrawKind::RANGE_INT && d.b == 100.0) << seed;
            if (d.kind == engine::DrawKind::RANGE_FLOAT && d.a == 0.0 && d.b == 100.0) rolls.push_back(d.result);
        }
        // The relic roll and the pair roll, then the locked-path roll unless the pair roll blocked a well.
        ASSERT_GE(rolls.size(), 2u) << seed;
        const bool blocked = generator.m_VeravaRoomWellParameters[1]->pathIsBlocked;
        // The limit is strict: a roll of exactly 75.0 leaves the path open, 75.1 blocks it.
        EXPECT_EQ(blocked, rolls[1] > 75.0) << rolls[1];
        if (!blocked) {
            ASSERT_GE(rolls.size(), 3u);
            // A roll of 24.9 locks the first well, while 25.0 does not. The third roll is read
            // only when the path is open, because a blocked pair does not make it.
            EXPECT_EQ(generator.m_VeravaRoomWellParameters[0]->locked, rolls[2] < 25.0) << rolls[2];
        }
    }
}

TEST_F(WellChoiceTest, ForcedLockSkipsThePairRoll)
{
    EnterStage(ThemeId::HIVE, 1);
    // The link answers 1 on each call, so the number of locks left does not run down from seed to
    // seed.
    GeneratorLinks::StageControllerLink().numberOfLocksLeftToForce = [] { return 1; };
    int locked = 0;
    for (int seed = 0; seed < 60; ++seed) {
        engine::Random::InitState(seed);
        LevelGenerator generator;
        engine::RandomDrawRecorder draws;
        generator.SetVeravaRoomPaths();
        // The second draw decides whether the lock is forced, and a result of 0 means yes. Results
        // are recorded as floating point, hence the cast.
        const bool forced = static_cast<int>(draws.Draws()[1].result) == 0;
        const auto& w = generator.m_VeravaRoomWellParameters;
        if (forced) {
            ++locked;
            EXPECT_TRUE(w[0]->locked);
            EXPECT_FALSE(w[1]->pathIsBlocked);
            // Roll, lock, then straight to the locked-path roll: no 75 % draw.
            EXPECT_LT(static_cast<int>(draws.Draws()[2].b), 101);
        }
    }
    EXPECT_GT(locked, 10);
}

// Runs the same 60 seeds with statistics on and off, so that the only difference is whether key
// uses are reported.
TEST_F(WellChoiceTest, LockedPathCountsAKeyUseWhileStatisticsAreCollected)
{
    EnterStage(ThemeId::HIVE, 1);
    GeneratorLinks::StageControllerLink().numberOfLocksLeftToForce = [] { return 1; };
    for (bool collecting : {true, false}) {
        SCOPED_TRACE(collecting);
        int keyUses = 0;
        int otherStatistics = 0;
        // These lambdas refer to locals of the loop body. They are replaced in the next round and
        // dropped by TearDown, and the generator must not run between the end of a round and that
        // point.
        GeneratorLinks::RunStatisticsLink().isActive = [&] { return collecting; };
        // The conditional selects one of the two counters and adds the value to it, so a report
        // under a wrong id shows up in otherStatistics.
        GeneratorLinks::RunStatisticsLink().collectData = [&](GeneratorLinks::DataCollectId id, int value) {
            (id == GeneratorLinks::DataCollectId::TOTAL_KEY_USES ? keyUses : otherStatistics) += value;
        };
        int lockedPaths = 0;
        for (int seed = 0; seed < 60; ++seed) {
            engine::Random::InitState(seed);
            LevelGenerator generator;
            generator.SetVeravaRoomPaths();
            if (generator.m_VeravaRoomWellParameters[0]->locked) ++lockedPaths;
        }
        // Without locked paths the comparison below would be 0 against 0 and prove nothing.
        EXPECT_GT(lockedPaths, 10);
        EXPECT_EQ(keyUses, collecting ? lockedPaths : 0);
        EXPECT_EQ(otherStatistics, 0);
    }
}

// Both settings stay on for all seeds, and the rules are checked on both wells, including a
// blocked one.
TEST_F(WellChoiceTest, RegimentedArmourAndHardThreats)
{
    EnterStage(ThemeId::MUSHROOM, 2);
    GeneratorLinks::ItemsLink().wornArmourId = [] { return std::string(GeneratorLinks::kRegimentedArmour); };
    DifficultySettings::SetFeature(D::HARD_CONTINUOUS_THREATS, true);
    for (int seed = 0; seed < 150; ++seed) {
        engine::Random::InitState(seed);
        LevelGenerator generator;
        generator.SetVeravaRoomPaths();
        for (const auto& w : generator.m_VeravaRoomWellParameters) {
            for (const char* shop : {"didarod", "gastromole", "varuzuvevoru", "tombola"}) EXPECT_NE(w->ID, shop);
            EXPECT_FALSE(w->moreGold) << w->ID;
            EXPECT_FALSE(w->noChaser || w->slowerChaser) << w->ID;
            if (w->name.starts_with("CONTINUOUS_THREAT_")) { EXPECT_EQ(w->category, WellCategory::HARD); }
            // The faster chaser has to survive even though the opposite chaser bonuses are ruled
            // out above.
            if (w->ID == "H_fasterchaser") { EXPECT_TRUE(w->fasterChaser); }
        }
    }
}

TEST_F(WellChoiceTest, BannedParameterIdBetweenTheWells)
{
    EnterStage(ThemeId::MUSHROOM, 2);   // next stage MUSHROOM 3: side drills suit it
    for (int seed = 0; seed < 400; ++seed) {
        engine::Random::InitState(seed);
        LevelGenerator generator;
        generator.SetVeravaRoomPaths();
        const auto& w = generator.m_VeravaRoomWellParameters;
        const bool drills0 = w[0]->ID.find("sidedrills") != std::string::npos;
        const bool drills1 = w[1]->ID.find("sidedrills") != std::string::npos;
        // When only the first well has side drills, the second must name exactly that element as
        // banned.
        if (drills0 && !drills1) { EXPECT_EQ(w[1]->bannedParameterId, "sidedrills"); }
        // If both wells have side drills, neither may ban them, as the ban would contradict the
        // well's own content.
        if (drills0 && drills1) {
            EXPECT_TRUE(w[0]->bannedParameterId.empty() || w[0]->bannedParameterId != "sidedrills");
            EXPECT_NE(w[1]->bannedParameterId, "sidedrills");
        }
    }
}

// The static deck remembers the rows handed out. Ten calls use up the ten suitable rows without a
// repeat, and the eleventh empties the deck and starts again, leaving one entry.
TEST_F(WellChoiceTest, DeckRefillsWhenACategoryRunsDry)
{
    LevelGenerator generator;
    std::set<std::string> seen;
    // MUSHROOM stage 1 suits ten NICE rows (infinite magic is landfill only).
    for (int i = 0; i < 10; ++i) {
        WellParametersPtr well = LevelGenerator::GetRandomWellForCategory(WellCategory::NICE, ThemeId::MUSHROOM, 1, nullptr);
        ASSERT_NE(well, nullptr);
        // insert reports false for an ID already in the set, which catches a repeat before the
        // deck has run dry.
        EXPECT_TRUE(seen.insert(well->ID).second) << well->ID;
        EXPECT_EQ(well->theme, ThemeId::MUSHROOM);
        EXPECT_EQ(well->stage, 1);
    }
    EXPECT_EQ(LevelGenerator::m_SpecialWellsDeck.size(), 10u);
    ASSERT_NE(LevelGenerator::GetRandomWellForCategory(WellCategory::NICE, ThemeId::MUSHROOM, 1, nullptr), nullptr);
    EXPECT_EQ(LevelGenerator::m_SpecialWellsDeck.size(), 1u);
    // No EXCLUSIVE row for a theme without exclusive elements.
    EXPECT_EQ(LevelGenerator::GetRandomWellForCategory(WellCategory::EXCLUSIVE, ThemeId::HIVE, 3, nullptr), nullptr);
}

TEST_F(WellChoiceTest, MissionRowsAndRelicRooms)
{
    LevelGenerator generator;
    const size_t rows = generator.m_SpecialWellList.size();
    generator.AddNiceMissionRelatedChoices();
    EXPECT_EQ(generator.m_SpecialWellList.size(), rows);   // story not started
    GeneratorLinks::StoryLink().isGenieUnlocked = [] { return true; };
    GeneratorLinks::StoryLink().isDovoviMinigamePastStart = [] { return true; };
    generator.AddNiceMissionRelatedChoices();
    // New rows go to the end, so they sit at index rows and rows + 1. The assertion protects those
    // two accesses.
    ASSERT_EQ(generator.m_SpecialWellList.size(), rows + 2);
    EXPECT_EQ(generator.m_SpecialWellList[rows]->ID, "genie");
    EXPECT_FLOAT_EQ(generator.m_SpecialWellList[rows]->weight, 0.3f);
    EXPECT_EQ(generator.m_SpecialWellList[rows + 1]->keyElement, KeyElement::DOVOVI);

    generator.m_RelicsChallengeRooms = {"special/vorel_water_relic_icewand", "pellow_mushroom_blitzsharpener"};
    // ICE_WAND matches the room ending in "icewand", so letter case and the underscore do not
    // count. A relic without its own room falls back to the other one, while COFFER gets none.
    EXPECT_EQ(generator.GetChallengeRoomForRelic("ICE_WAND"), "special/vorel_water_relic_icewand");
    EXPECT_EQ(generator.GetChallengeRoomForRelic("SOMETHING_ELSE"), "pellow_mushroom_blitzsharpener");
    EXPECT_EQ(generator.GetChallengeRoomForRelic("COFFER"), std::nullopt);

    ThemeId theme = ThemeId::WATER;
    int stage = 3;
    // Both arguments are changed in place. After stage 3 the stage returns to 1 and the theme
    // comes from the randomNextTheme link, which SetUp fixed to HIVE.
    LevelGenerator::GetNextStageAndTheme(theme, stage);
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(theme, ThemeId::HIVE);
}

} // namespace
