/*
 * Checks how the generator chooses a chunk for a room, from the name search in the chunk text to
 * the final random pick, and also the theme filter, the well choices and the step to the next
 * stage. GetFilteredLevelList runs one pass of filters over a list; GetRandomFromXMLList runs
 * passes with looser and looser filters until a chunk is found, then draws one. The generator
 * keeps static state such as NumPass and ThemeFilter, so the fixture resets it around each test
 * and seeds the random generator. Log capture and draw recording show which passes ran and how
 * many draws were used.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "levelgen/generator/ChunkSelection.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/generator/LevelGenerator.hpp"

namespace {

using ChunkSelection::Filter;
using ChunkSelection::LevelDataList;
using ChunkSelection::RunHistory;
using Names = std::vector<std::string>;

// Builds list data from cell text by way of ProcessLevelContent, so the filters work on flags read
// from the text rather than set by hand. The thematic mark is not part of the text and is put in
// afterwards.
LevelContentData::LEVEL_DATA Chunk(const std::string& name, const std::string& cells, bool thematicInShared = false)
{
    auto asset = std::make_shared<LevelTextAsset>();
    asset->name = name;
    asset->text = "<level><t>" + cells + "</t></level>";
    LevelContentData::LEVEL_DATA data;
    LevelContentData::ProcessLevelContent(asset, data);
    data.isThematicChunkInPoolThatContainsSharedChunks = thematicInShared;
    return data;
}

// Makes one history entry for each inner list. The first stands for the current run and the later
// ones for earlier runs. Each name goes into both the list and the hash, so the two agree.
RunHistory History(std::vector<Names> runs)
{
    RunHistory history;
    for (const Names& run : runs) {
        AssetCatalogue::USED_CHUNKS_IN_RUN entry;
        for (const std::string& n : run) {
            entry.chunks.push_back(n);
            entry.chunksHash.insert(n);
        }
        history.push_back(std::move(entry));
    }
    return history;
}

class ChunkSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LevelGenerator::ResetStatics();
        LevelGenerator::CreateFlaggedContentDictionary();
        // A fixed start makes the frequency checks give the same counts on every run.
        engine::Random::InitState(1234);
    }
    void TearDown() override { LevelGenerator::ResetStatics(); }

    std::map<std::string, int> Count(const LevelDataList& list, bool sideRoom, const Filter& filter,
                                     const RunHistory* history, int picks)
    {
        std::map<std::string, int> counts;
        for (int i = 0; i < picks; ++i) {
            LevelTextAssetPtr chunk = ChunkSelection::GetRandomFromXMLList(&list, sideRoom, filter, history);
            counts[chunk ? chunk->name : "<none>"] += 1;
        }
        return counts;
    }
};

TEST_F(ChunkSelectionTest, TextTest)
{
    // The character after the name decides. A comma, colon, plus, underscore or "<" ends the name,
    // while a further letter, an asterisk or the end of the text does not. A variant with
    // asterisks therefore has to be searched for with them.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"SkeletonHive,", "Skeleton", false},
        {"Skeleton:2,", "Skeleton", true},
        {"<t>Skeleton</t>", "Skeleton", true},
        {"Chest+", "Chest", true},
        {"ChestBig,", "Chest", false},
        {"Conveyor_roller_left_top**,", "Conveyor_roller_left_top", false},
        {"Conveyor_roller_left_top**,", "Conveyor_roller_left_top**", true},
        {"Glubb_fire,", "Glubb", true},
        {"", "Glubb", false},
        {"Skeleton", "Skeleton", false},   // nothing after the name
    };
    for (const auto& [text, name, expected] : cases)
        EXPECT_EQ(LevelGenerator::TextFileHasName(text, name), expected) << text << " / " << name;
}

TEST_F(ChunkSelectionTest, ThemeChunkBesideASharedOneWeighsNineInTen)
{
    const LevelDataList list = {Chunk("theme", "Glubb,", true), Chunk("shared", "Glubb,")};
    const auto counts = Count(list, false, Filter{}, nullptr, 2000);
    EXPECT_EQ(counts.at("theme") + counts.at("shared"), 2000);
    // Nine entries against one give 9 / 10. Over 2000 picks the usual scatter is below 0.01, so
    // 0.03 is a wide margin.
    EXPECT_NEAR(counts.at("theme") / 2000.0, 0.9, 0.03);
    // The weight comes from repeated entries: the theme chunk stands in the candidates nine times
    // and the shared one once, which makes 10 from a list of two.
    const auto candidates = ChunkSelection::GetFilteredLevelList(1, false, list, Filter{}, nullptr);
    EXPECT_EQ(candidates.size(), 10u);
}

TEST_F(ChunkSelectionTest, FiltersOfOnePass)
{
    const LevelDataList list = {
        Chunk("chest_entrance", "Chest,entrance,Glubb,"), Chunk("chest_only", "Chest,Skeleton,"),
        Chunk("didarod", "Didarod,entrance,"), Chunk("plain", "Cloddle,"),
    };
    // Each inner list has to be met by itself, so only the chunk with both names passes. An empty
    // inner list cannot be met, which is why it admits nothing.
    const std::vector<Names> chestAndEntrance = {{"Chest"}, {"entrance"}};
    const std::vector<Names> emptyRequired = {{}};
    const Names didarod = {"Didarod"};
    const Names glubb = {"Glubb"};
    const Names skeleton = {"Skeleton"};
    // One of these names is enough: chest_entrance has only Glubb and plain has only Cloddle, yet
    // both pass.
    const Names cloddleOrGlubb = {"Cloddle", "Glubb"};
    struct Case {
        const char* label;
        Filter filter;
        Names expected;
    };
    // The four pointers are the must-have names, the banned elements, the required lists and the
    // added banned names; null leaves that filter out. The filter only points to the lists, so
    // they have to outlive it. Both history checks stay off here.
    const std::vector<Case> cases = {
        {"required both", {nullptr, nullptr, &chestAndEntrance, nullptr}, {"chest_entrance"}},
        {"empty required list admits none", {nullptr, nullptr, &emptyRequired, nullptr}, {}},
        {"banned flag", {nullptr, nullptr, nullptr, &didarod}, {"chest_entrance", "chest_only", "plain"}},
        {"banned themed name", {nullptr, nullptr, nullptr, &glubb}, {"chest_only", "didarod", "plain"}},
        {"banned element", {nullptr, &skeleton, nullptr, nullptr}, {"chest_entrance", "didarod", "plain"}},
        {"must have", {&cloddleOrGlubb, nullptr, nullptr, nullptr}, {"chest_entrance", "plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Names names;
        for (const auto* d : ChunkSelection::GetFilteredLevelList(1, false, list, c.filter, nullptr))
            names.push_back(d->level->name);
        // Compared as a sequence, so the filter also has to keep the order of the list.
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(ChunkSelectionTest, HistoryOverThreeRuns)
{
    const LevelDataList list = {Chunk("used_now_A", "Glubb,"), Chunk("used_before", "Glubb,"), Chunk("fresh", "Glubb,")};
    // "used_now" belongs to the current run, the run before it used nothing, and "used_before" was
    // used two runs ago.
    const RunHistory history = History({{"used_now"}, {}, {"used_before"}});
    Filter avoidBoth;
    avoidBoth.checkChunksUsedInPreviousRuns = true;
    avoidBoth.checkChunksUsedInThisRun = true;
    // The variant "used_now_A" counts as the recorded "used_now".
    EXPECT_EQ(Count(list, false, avoidBoth, &history, 50), (std::map<std::string, int>{{"fresh", 50}}));

    // With only the current run checked, a chunk from an earlier run may come back, while the
    // variant of "used_now" still may not.
    Filter thisRunOnly;
    thisRunOnly.checkChunksUsedInThisRun = true;
    const auto counts = Count(list, false, thisRunOnly, &history, 200);
    EXPECT_EQ(counts.count("used_now_A"), 0u);
    EXPECT_GT(counts.at("used_before"), 0);

    // Only earlier-run chunks left: pass 2 takes one, with the fallback line.
    const LevelDataList stale = {Chunk("used_before", "Glubb,"), Chunk("used_now", "Glubb,")};
    engine::LogCapture log;
    LevelTextAssetPtr chunk = ChunkSelection::GetRandomFromXMLList(&stale, false, avoidBoth, &history);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->name, "used_before");
    // A developer's line: debug level, so a normal run's log stays quiet.
    EXPECT_TRUE(log.Contains(engine::LogLevel::DEBUG, "FALLBACK CHUNK: used_before ("));
    // The counter has already moved on when the pick returns, so a chunk found in pass 2 leaves it
    // at 3.
    EXPECT_EQ(LevelGenerator::NumPass, 3);
}

// One row of the fallback test: the filter to start from and what the pick must look like once the
// passes have loosened it.
struct FallbackCase {
    const char* label;
    bool sideRoom;
    std::vector<Names> required;
    Names mustHave;
    Names expectedPicks;   // the names every pick must come from
    int passesAfterPick;   // NumPass after the pick
    bool fallbackLine;
};

TEST_F(ChunkSelectionTest, FallbackPasses)
{
    // No chunk here contains Didarod or Mushdoom, so a row that asks for one of them cannot be met
    // until that demand is dropped.
    const LevelDataList list = {Chunk("warp", "WarpDoor,Glubb,"), Chunk("chest", "Chest,Cloddle,"),
                                Chunk("plain", "Skeleton,")};
    const std::vector<FallbackCase> cases = {
        // Main path: pass 3 drops must-have and required lists.
        {"main path relaxed", false, {{"Didarod"}}, {"Mushdoom"}, {"warp", "chest", "plain"}, 4, true},
        // Side room with a warp door: any warp-door chunk, and no fallback line.
        {"side warp", true, {{"WarpDoor"}, {"Didarod"}}, {}, {"warp"}, 3, false},
        // Side room: pass 3 keeps only the required lists.
        {"side required only", true, {{"Chest"}}, {"Mushdoom"}, {"chest"}, 4, true},
        // Nothing passes at all: any chunk of the category.
        {"side last resort", true, {{"Didarod"}}, {}, {"warp", "chest", "plain"}, 4, true},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.label);
        Filter filter;
        // These point into the table row, which lives as long as the loop over it.
        filter.addedRequiredLists = &c.required;
        filter.mustHave = &c.mustHave;
        // Switched on although the picks below pass no history, so the passes also have to cope
        // with a null one.
        filter.checkChunksUsedInPreviousRuns = true;
        // Where several chunks are allowed the pick is random, so one pick would prove little.
        for (int i = 0; i < 20; ++i) {
            // A new capture for each pick, so a line from an earlier one cannot satisfy or spoil
            // the checks below.
            engine::LogCapture log;
            LevelTextAssetPtr chunk = ChunkSelection::GetRandomFromXMLList(&list, c.sideRoom, filter, nullptr);
            ASSERT_NE(chunk, nullptr);
            EXPECT_NE(std::find(c.expectedPicks.begin(), c.expectedPicks.end(), chunk->name), c.expectedPicks.end())
                << chunk->name;
            EXPECT_EQ(LevelGenerator::NumPass, c.passesAfterPick);
            EXPECT_EQ(log.Contains("FALLBACK CHUNK: "), c.fallbackLine);
            // The warp-door pick is a normal outcome for a side room, so its failed passes must
            // not be reported either.
            if (!c.fallbackLine) {
                EXPECT_FALSE(log.Contains("CHUNK NOT FOUND"));
            }
        }
    }
}

// An empty list and a null one are treated alike: the answer is null and the log names the
// category and theme from the last argument.
TEST_F(ChunkSelectionTest, EmptyOrMissingCategoryGivesNone)
{
    const LevelDataList empty;
    engine::LogCapture log;
    engine::RandomDrawRecorder draws;
    EXPECT_EQ(ChunkSelection::GetRandomFromXMLList(&empty, false, Filter{}, nullptr, {"vertical", "HIVE"}), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "category vertical empty for theme HIVE"));
    EXPECT_EQ(ChunkSelection::GetRandomFromXMLList(nullptr, true, Filter{}, nullptr, {"dovovi", "WATER"}), nullptr);
    EXPECT_TRUE(log.Contains("category dovovi empty for theme WATER"));
    // No draw is used up, so a missing category does not shift the random sequence for what is
    // generated after it.
    EXPECT_EQ(draws.Count(), 0);
}

TEST_F(ChunkSelectionTest, ReportOfAFailedPass)
{
    const LevelDataList list = {Chunk("a", "Glubb,"), Chunk("b", "Cloddle,")};
    const Names mustHave = {"Mushdoom"};
    const std::vector<Names> required = {{"Chest", "entrance"}};
    const Names banned = {"Skeleton"};
    // The two switches at the end are for earlier runs and for this run, in that order; the report
    // below prints them as True and False.
    Filter filter{&mustHave, &banned, &required, nullptr, true, false};
    engine::LogCapture log;
    // Neither chunk has Mushdoom, so the pass ends empty and writes its report.
    EXPECT_TRUE(ChunkSelection::GetFilteredLevelList(1, false, list, filter, nullptr).empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::DEBUG);
    // The whole text is compared, so wording, spacing and line breaks all count. Both chunks are
    // in the total of 2, and once the filters leave 0 the later counts stay at 0.
    EXPECT_EQ(log.Lines()[0].text,
              "******** CHUNK NOT FOUND\n**** PASS: 1\n"
              "checkChunksUsedInPreviousRuns: True\ncheckChunksUsedInThisRun: False\n"
              "\nmustHave: \nMushdoom\n"
              "\naddedRequiredLists: \nlist 0: Chest, entrance"
              "\nbannedElements: \nSkeleton\n"
              "\naddedBannedList: \n"
              "Total chunks in Folder: 2\n"
              "After filters (not checking for repeated chunks): 0\n"
              "After checking for used chunks in this run: 0\n"
              "After checking for sued chunks in previous runs: 0\n"
              "RESULT: FAILED");
    // The report of the failed pass has to go first, or its "CHUNK NOT FOUND" would break the
    // check further down.
    log.Clear();
    // A later pass reports even when it succeeds; a first pass that succeeds is silent.
    EXPECT_FALSE(ChunkSelection::GetFilteredLevelList(2, false, list, Filter{}, nullptr).empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::DEBUG, "**** PASS: 2\n"));
    EXPECT_TRUE(log.Contains("RESULT: SUCCESS"));
    EXPECT_FALSE(log.Contains("CHUNK NOT FOUND"));
    log.Clear();
    EXPECT_FALSE(ChunkSelection::GetFilteredLevelList(1, false, list, Filter{}, nullptr).empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ChunkSelectionTest, ThemeFilter)
{
    LevelGenerator generator;   // mushroom defaults: walkers Glubb Skeleton Cloddle ShroomGoon, flyer FlyingRat
    for (int seed = 0; seed < 30; ++seed) {
        engine::Random::InitState(seed);
        // Made anew for each seed, because GenerateFilter takes the pool by reference and can
        // remove names from it.
        Names generic = {"Glubb", "Skeleton", "Cloddle", "FlyingRat"};
        engine::RandomDrawRecorder draws;
        const Names filter = generator.GenerateFilter(generic, 2, {});
        ASSERT_EQ(filter.size(), 2u);
        // One slot draws once, a walker or flyer pick once more.
        EXPECT_EQ(draws.Count(), 4);
        EXPECT_NE(std::find(generator.m_Walkers.begin(), generator.m_Walkers.end(), filter[0]), generator.m_Walkers.end());
        // The pool holds a single flyer, so the flyer's place has the same name for every seed
        // while the walker varies.
        EXPECT_EQ(filter[1], "FlyingRat");
    }
    Names generic = {"Glubb", "Skeleton", "Cloddle", "FlyingRat"};
    const Names filter = generator.GenerateFilter(generic, 2, {"Skeleton"});
    // A must-have name comes on top of the count: 2 asked for plus 1 given makes 3, with the given
    // name first.
    ASSERT_EQ(filter.size(), 3u);
    EXPECT_EQ(filter[0], "Skeleton");
    EXPECT_EQ(filter[1], "FlyingRat");   // the must-have name counts as the walker
    // Only the must-have name has left the pool; the picked flyer is still there.
    EXPECT_EQ(generic, (Names{"Glubb", "Cloddle", "FlyingRat"}));
    // The must-have name never stays in the pool.
    EXPECT_EQ(std::count(filter.begin(), filter.end(), "Skeleton"), 1);

    // The filter is a static that LevelHasAnyGlubb reads, so it can be set here without a
    // generator. TearDown resets it.
    LevelGenerator::ThemeFilter = {"Skeleton", "Glubb"};
    EXPECT_TRUE(LevelGenerator::LevelHasAnyGlubb());
    LevelGenerator::ThemeFilter = {"Skeleton"};
    EXPECT_FALSE(LevelGenerator::LevelHasAnyGlubb());
}

TEST_F(ChunkSelectionTest, RandomChoiceFrequencies)
{
    LevelGenerator generator;
    std::map<std::pair<int, int>, int> counts;
    const int picks = 7000;
    for (int i = 0; i < picks; ++i) {
        const auto pair = generator.GetRandomChoice(false);
        counts[{static_cast<int>(pair[0]), static_cast<int>(pair[1])}] += 1;
    }
    // Exactly seven pairs may come up, each about 1000 times in 7000 picks. The tolerance of 0.02
    // allows 140 either way.
    ASSERT_EQ(counts.size(), 7u);
    for (const auto& [pair, n] : counts) EXPECT_NEAR(n / double(picks), 1.0 / 7.0, 0.02);
    std::map<int, int> locked;
    // With true passed, only the second half of the pair is counted: two values remain, each in
    // about half of the picks.
    for (int i = 0; i < 2000; ++i) locked[static_cast<int>(generator.GetRandomChoice(true)[1])] += 1;
    EXPECT_EQ(locked.size(), 2u);
    EXPECT_NEAR(locked[static_cast<int>(WellCategory::RISK)] / 2000.0, 0.5, 0.04);
    engine::RandomDrawRecorder draws;
    generator.GetRandomChoice(false);
    // The pair is chosen as a whole by one draw, not one draw for each half.
    EXPECT_EQ(draws.Count(), 1);
}

} // namespace

// Runs without the fixture, so it resets the links itself and puts the random generator back at
// the end.
TEST(NextStageTest, AfterTheThirdStageComesTheFirstOfTheNextWorldTier)
{
    GeneratorLinks::Reset();
    struct Case {
        ThemeId theme;
        int stage;
        int nextStage;
        std::vector<ThemeId> nextThemes;
        int draws;
    };
    // Stages 1 and 2 only move the stage on, with no draw. Stage 3 goes back to 1 and always takes
    // one draw, even when the next tier has a single theme. The last theme is followed by itself.
    const Case cases[] = {
        {ThemeId::MUSHROOM, 1, 2, {ThemeId::MUSHROOM}, 0},
        {ThemeId::WATER, 2, 3, {ThemeId::WATER}, 0},
        {ThemeId::MUSHROOM, 3, 1, {ThemeId::SMELT_WORKS, ThemeId::WATER}, 1},
        {ThemeId::SMELT_WORKS, 3, 1, {ThemeId::HIVE, ThemeId::MAGIC_LANDFILL}, 1},
        {ThemeId::MAGIC_LANDFILL, 3, 1, {ThemeId::DK_CASTLE}, 1},
        {ThemeId::DK_CASTLE, 3, 1, {ThemeId::CHRYSTAL_CORE}, 1},
        {ThemeId::CHRYSTAL_CORE, 3, 1, {ThemeId::CHRYSTAL_CORE}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ThemeIdName(c.theme)) + " " + std::to_string(c.stage));
        std::set<ThemeId> seen;
        // The result depends on the seed, so forty of them are tried to let both themes of a
        // two-theme tier appear.
        for (int seed = 1; seed <= 40; ++seed) {
            engine::Random::InitState(seed);
            engine::RandomDrawRecorder draws;
            // Copies, because the call writes the next theme and stage back into its arguments.
            ThemeId theme = c.theme;
            int stage = c.stage;
            LevelGenerator::GetNextStageAndTheme(theme, stage);
            EXPECT_EQ(stage, c.nextStage);
            EXPECT_EQ(draws.Count(), c.draws);
            seen.insert(theme);
        }
        // Every theme of the next tier comes up, and no other.
        EXPECT_EQ(seen, std::set<ThemeId>(c.nextThemes.begin(), c.nextThemes.end()));
    }
    engine::Random::ResetToDefault();
}

// While the run statistics collect, each pick reports its chunk's recorded name with every pass it
// ran; while they do not, nothing is reported.
TEST_F(ChunkSelectionTest, PicksReportTheirPassesToTheRunStatistics)
{
    // Kept so that it can be put back on the last line: the lambdas set below refer to locals of
    // this test.
    const GeneratorLinks::RunStatistics saved = GeneratorLinks::RunStatisticsLink();
    bool active = true;
    std::vector<GeneratorLinks::ChunkUsage> reported;
    GeneratorLinks::RunStatisticsLink().isActive = [&] { return active; };
    GeneratorLinks::RunStatisticsLink().collectChunkUsage = [&](const GeneratorLinks::ChunkUsage& u) { reported.push_back(u); };

    // Each chunk meets a different fate: nest_A is free once the must-have is dropped, used_now is
    // held back by the history and plain is banned for its Skeleton.
    const LevelDataList list = {Chunk("nest_A", "Nest,Glubb,"), Chunk("used_now", "Glubb,"), Chunk("plain", "Skeleton,")};
    const RunHistory history = History({{"used_now"}});
    const Names mustHave = {"Mushdoom"};
    const Names banned = {"Skeleton"};
    Filter filter;
    filter.mustHave = &mustHave;
    filter.bannedElements = &banned;
    filter.checkChunksUsedInThisRun = true;
    filter.checkChunksUsedInPreviousRuns = true;
    LevelTextAssetPtr chunk = ChunkSelection::GetRandomFromXMLList(&list, false, filter, &history);
    ASSERT_NE(chunk, nullptr);
    // One report for the whole pick, not one for each pass.
    ASSERT_EQ(reported.size(), 1u);
    const GeneratorLinks::ChunkUsage& usage = reported[0];
    EXPECT_EQ(usage.chunkName, "nest");   // the recorded name, without its variant letter
    // Pass 1 (must-have) and pass 2 (earlier runs unchecked) find nothing; pass 3 drops the must-have.
    ASSERT_EQ(usage.passes.size(), 3u);
    const GeneratorLinks::ChunkSelectionPass& first = usage.passes[0];
    EXPECT_EQ(first.mustHave, mustHave);
    EXPECT_EQ(first.banned, banned);
    EXPECT_TRUE(first.checkChunksUsedInPreviousRuns);
    EXPECT_TRUE(first.checkChunksUsedInThisRun);
    // The folder count is taken before filtering, so it is 3 although no chunk has the must-have
    // name.
    EXPECT_EQ(first.chunksInFolder, 3);
    EXPECT_EQ(first.chunksAfterFilters, 0);
    EXPECT_FALSE(first.resultIsSuccess);
    EXPECT_FALSE(usage.passes[1].checkChunksUsedInPreviousRuns);
    EXPECT_FALSE(usage.passes[1].resultIsSuccess);
    const GeneratorLinks::ChunkSelectionPass& third = usage.passes[2];
    // The loosened filter is reported as the pass used it, not as the caller gave it.
    EXPECT_TRUE(third.mustHave.empty());
    EXPECT_EQ(third.chunksAfterFilters, 2);   // "plain" is banned
    // Of the two left after the ban, used_now drops out because this run has used it. The check
    // for this run still holds in pass 3.
    EXPECT_EQ(third.chunksAfterCheckingUsedChunksInThisRun, 1);
    EXPECT_EQ(third.chunksAfterCheckingUsedChunksInPreviousRuns, 1);
    EXPECT_TRUE(third.resultIsSuccess);
    EXPECT_EQ(chunk->name, "nest_A");

    // The same pick again, with the collecting switched off: the number of reports must stay at 1.
    active = false;
    ChunkSelection::GetRandomFromXMLList(&list, false, filter, &history);
    EXPECT_EQ(reported.size(), 1u);
    GeneratorLinks::RunStatisticsLink() = saved;
}
