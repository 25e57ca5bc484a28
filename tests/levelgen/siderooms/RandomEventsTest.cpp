/*
 * Runs SetRandomEvents on a stage generator and checks which visiting characters it announces, and
 * at what cost in random draws. One test walks through quest stages whose character must come at
 * once, without a draw, and then asks a second generator to see that the character is used up for
 * the run. The other counts visits over thousands of simulated runs once the quests are complete.
 * Both depend on the static LevelGenerator::RunInfo, which outlives a generator, so it has to be
 * cleared wherever a new run is meant.
 */
#include "SideRoomFixture.hpp"

namespace {

using sideroom_test::SideRoomTest;

class RandomEventsTest : public SideRoomTest {
protected:
    struct Seen {
        bool magician = false;
        bool spelunker = false;
        bool moleThief = false;
        bool operator==(const Seen&) const = default;
    };
    // Sets the events and returns the three flags in the order of the fields of Seen. The braces
    // fill an aggregate by position, so reordering either side alone would swap characters without
    // a compile error.
    Seen Events(LevelGenerator& generator, bool tutorial = false)
    {
        generator.SetRandomEvents(tutorial);
        return {generator.MagicianShouldAppearOnLandingPlatform, generator.SpelunkerShouldAppearOnLandingPlatform,
                generator.MoleThiedShouldAppearInStage};
    }
};

} // namespace

TEST_F(RandomEventsTest, QuestStagesBringTheirCharacterOncePerRun)
{
    struct Case {
        const char* name;
        ThemeId theme;
        int stage;
        int stageCount;
        bool tutorial;
        std::map<std::string, int, std::less<>> quests;
        std::set<std::string, std::less<>> activeSubquests;
        Seen first;
        // Random draws the first call may take: 0 where the answer is settled by the quest or the
        // stage, 1 where a chance roll is still made and fails.
        int draws;
    };
    const Case cases[] = {
        {"magician", ThemeId::WATER, 2, 5, false, {{"HARDER_VOLLEYBALL", 10}}, {}, {true, false, false}, 0},
        {"magician on the tutorial too", ThemeId::MUSHROOM, 1, 1, true, {{"HARDER_VOLLEYBALL", 10}}, {}, {true, false, false}, 0},
        {"spelunker", ThemeId::WATER, 1, 4, false, {{"LOCKED_CAPSULE", 0}}, {}, {false, true, false}, 0},
        {"no spelunker on the run's first stage", ThemeId::MUSHROOM, 1, 1, false, {{"LOCKED_CAPSULE", 0}}, {},
         {false, false, false}, 1},
        {"mole thief", ThemeId::HIVE, 1, 7, false, {{"MOLE_THIEF", 20}}, {}, {false, false, true}, 0},
        {"no mole thief on the tutorial", ThemeId::MUSHROOM, 1, 1, true, {{"MOLE_THIEF", 20}}, {}, {false, false, false}, 0},
        {"mole thief only on stage 1", ThemeId::HIVE, 2, 7, false, {{"MOLE_THIEF", 20}}, {}, {false, false, false}, 1},
        // The crystal core has no visitors and draws nothing for them.
        {"crystal core", ThemeId::CHRYSTAL_CORE, 1, 12, false, {{"HARDER_VOLLEYBALL", 10}, {"MOLE_THIEF", 20}}, {},
         {false, false, false}, 0},
        // A story beat keeps the visitors away, without a draw.
        {"blow up wall", ThemeId::HIVE, 1, 7, false, {{"MOLE_THIEF", 20}}, {"blow up wall"}, {false, false, false}, 0},
        {"riddle on the roof", ThemeId::WATER, 2, 4, false, {{"HARDER_VOLLEYBALL", 10}, {"RIDDLE_ON_THE_ROOF", 10}}, {},
         {false, false, false}, 0},
        {"subquest off stage 1", ThemeId::WATER, 2, 4, false, {{"HARDER_VOLLEYBALL", 10}}, {"blow up wall"},
         {true, false, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // RunInfo is static, so without this a character created by the previous case would count
        // as used up here.
        LevelGenerator::RunInfo = {};
        story = {};
        story.questStages = c.quests;
        story.activeSubquests = c.activeSubquests;
        context.stageCount = c.stageCount;
        Enter(c.theme, c.stage);
        LevelGenerator& generator = NewGenerator();
        // Starts after the generator exists, so only the draws of SetRandomEvents are in the count
        // read below.
        engine::RandomDrawRecorder recorder;
        EXPECT_EQ(Events(generator, c.tutorial), c.first);
        EXPECT_EQ(recorder.Count(), c.draws);
        // A character that came is used up for the run; on the tutorial only the magician is.
        EXPECT_EQ(LevelGenerator::RunInfo.hasCreatedMagician, c.first.magician);
        EXPECT_EQ(LevelGenerator::RunInfo.hasCreatedSpelunker, c.first.spelunker);
        EXPECT_EQ(LevelGenerator::RunInfo.hasCreatedMoleThief, c.first.moleThief);
        // A new generator in the same run: the character must stay away because RunInfo remembers
        // it, not because the old generator does.
        const Seen again = Events(NewGenerator(), c.tutorial);
        if (c.first.magician) { EXPECT_FALSE(again.magician); }
        if (c.first.spelunker) { EXPECT_FALSE(again.spelunker); }
        if (c.first.moleThief) { EXPECT_FALSE(again.moleThief); }
    }
}

TEST_F(RandomEventsTest, ChanceVisitorsAfterTheirQuestsAreComplete)
{
    struct Case {
        const char* name;
        int stageCount;
        int gold;
        std::set<std::string, std::less<>> complete;
        double spelunker;
        double moleThief;
    };
    const Case cases[] = {
        {"spelunker one in eight", 3, 0, {"LOCKED_CAPSULE"}, 1.0 / 8, 0.0},
        {"spelunker never on the run's first stage", 1, 0, {"LOCKED_CAPSULE"}, 0.0, 0.0},
        {"mole thief one in nine", 1, 250, {"MOLE_THIEF"}, 0.0, 1.0 / 9},
        {"mole thief needs the gold", 1, 249, {"MOLE_THIEF"}, 0.0, 0.0},
        // The mole thief comes only when the spelunker's one in eight fails.
        {"both", 3, 300, {"LOCKED_CAPSULE", "MOLE_THIEF"}, 1.0 / 8, 7.0 / 8 / 9},
    };
    // The stage number stays 1 for all cases; the run's first stage is told by stageCount, which
    // is why the spelunker can come with a count of 3.
    Enter(ThemeId::WATER, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        story = {};
        story.completeQuests = c.complete;
        context.stageCount = c.stageCount;
        context.gold = c.gold;
        engine::Random::InitState(23);
        const int runs = 4000;
        int spelunkers = 0;
        int moleThieves = 0;
        LevelGenerator& generator = NewGenerator();
        for (int i = 0; i < runs; ++i) {
            // Each pass is a run of its own. Otherwise the first visit would use the character up
            // and the share would fall to 1 in 4000.
            LevelGenerator::RunInfo = {};
            const Seen seen = Events(generator);
            spelunkers += seen.spelunker ? 1 : 0;
            moleThieves += seen.moleThief ? 1 : 0;
            EXPECT_FALSE(seen.spelunker && seen.moleThief);
        }
        // With 1/8 about 500 of 4000 runs bring the spelunker, and the tolerance of 0.02 accepts
        // 420 to 580.
        EXPECT_NEAR(static_cast<double>(spelunkers) / runs, c.spelunker, 0.02);
        // In the case with both, 7/8 of 1/9 is about 0.097, or some 389 runs instead of the 444 of
        // the mole thief alone.
        EXPECT_NEAR(static_cast<double>(moleThieves) / runs, c.moleThief, 0.02);
    }
}
