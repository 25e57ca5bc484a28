// Where the mole thief may surface: walkable floor beside the spot, earth to burrow into below, no
// spot high above the hero, the levels it may search, and the ranking of the spots found.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "bosses/molethief/SpotFinder.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "tests/terrain/TerrainTestSupport.hpp"

namespace {

using Enemies::Mole_Thief::Spot;
using Enemies::Mole_Thief::SpotFinder;
using Enemies::Mole_Thief::SpotRequest;

class SpotFinderTest : public engine::test::WorldTest {
protected:
    // A level of 20 x 12 editor tiles (40 x 24 cells), activated.
    Level& MakeLevel(int progression = 0)
    {
        terrains.push_back(std::make_unique<FakeTerrainLevel>(world, 20, 12));
        FakeTerrainLevel& t = *terrains.back();
        Level& level = t.m_Object->AddComponent<Level>();
        level.m_TileGrid = t.m_Front;
        level.m_Width = 20;
        level.m_Height = 12;
        level.m_ProgressionValue = progression;
        // The finder skips a level whose first activation isn't complete, so without this line no
        // search here would find a spot.
        t.m_Front->m_FirstActivationIsComplete = true;
        return level;
    }
    FakeTerrainLevel& Terrain(int i = 0) { return *terrains[i]; }
    // A 16-unit solid block at cell (x, y).
    void Block(int x, int y, int i = 0) { Terrain(i).AddWall(x, y, nullptr, 2); }

    // The position of a 16-unit block's middle: cells are 8 units wide, so a block at cell (14,
    // 16) has its left edge at 112, its middle at 120, and lies at y -128.
    static engine::Vec3 At(int x, int y) { return {8.0f * x + 8.0f, -8.0f * y, 0.0f}; }

    static SpotFinder::Facts NoHero()
    {
        SpotFinder::Facts facts;
        facts.currentProgression = [] { return 0; };
        return facts;
    }

    static void RunUntilFound(SpotFinder& finder, int maxSteps = 2000)
    {
        for (int i = 0; i < maxSteps && !finder.HasFoundSpot(); ++i) finder.OnFixedUpdate();
    }

    std::vector<std::unique_ptr<FakeTerrainLevel>> terrains;
};

// Every spot the finder picks over a run of draws, by its cell column.
std::map<int, Spot> Picks(std::vector<Level*> levels, const SpotFinder::Facts& facts, int draws = 40)
{
    std::map<int, Spot> picks;
    // The finder's pick depends on random draws, and one run shows a single spot. A fresh finder
    // for each of 40 seeds brings out the whole set, which the callers compare by size and by
    // column.
    for (int seed = 0; seed < draws; ++seed) {
        engine::Random::InitState(seed);
        SpotFinder finder(levels, {}, facts);
        for (int i = 0; i < 2000 && !finder.HasFoundSpot(); ++i) finder.OnFixedUpdate();
        if (!finder.HasFoundSpot()) continue;
        // Undoes At(): a spot at x 120 gives (120 - 8) / 8 = 14. emplace then keeps the first spot
        // seen for a column.
        const int column = static_cast<int>((finder.SpotFound->Position().x - 8.0f) / 8.0f);
        picks.emplace(column, *finder.SpotFound);
    }
    return picks;
}

TEST_F(SpotFinderTest, TheWalkableFloorBesideASpotGivesItsRange)
{
    Level& level = MakeLevel();
    for (int x = 14; x <= 20; x += 2) Block(x, 16);
    Block(26, 16);   // alone: walkable ground on neither side
    struct Case {
        float left, right;
    };
    // Each neighbouring block adds 16 of range: from column 14 there are three to the right, 48,
    // and none to the left; from 16 one on the left and two on the right, 16 and 32.
    const std::map<int, Case> expected = {{14, {0, 48}}, {16, {16, 32}}, {18, {32, 16}}, {20, {48, 0}}};
    const std::map<int, Spot> picks = Picks({&level}, NoHero());
    EXPECT_EQ(picks.size(), expected.size()) << "each floor block is picked on some draw, the lone one on none";
    for (const auto& [column, spot] : picks) {
        ASSERT_TRUE(expected.count(column)) << "picked column " << column;
        const Case& c = expected.at(column);
        EXPECT_FLOAT_EQ(spot.Position().y, At(column, 16).y);
        EXPECT_FLOAT_EQ(spot.MinX(), spot.Position().x - c.left) << column;
        EXPECT_FLOAT_EQ(spot.MaxX(), spot.Position().x + c.right) << column;
    }
}

TEST_F(SpotFinderTest, EarthBelowGivesTheBurrowDistance)
{
    Level& level = MakeLevel();
    for (int x = 14; x <= 20; x += 2) Block(x, 12);
    for (int y = 14; y <= 18; y += 2) Block(16, y);   // three solids under x 16
    for (int y = 14; y <= 20; y += 2) Block(20, y);   // four under x 20
    // The floor block itself counts: alone it gives 16, with three below it 4 x 16 = 64, with four
    // below it 5 x 16 = 80.
    const std::map<int, float> expected = {{14, 16.0f}, {16, 64.0f}, {18, 16.0f}, {20, 80.0f}};
    const std::map<int, Spot> picks = Picks({&level}, NoHero());
    EXPECT_EQ(picks.size(), expected.size());
    for (const auto& [column, spot] : picks) {
        ASSERT_TRUE(expected.count(column)) << column;
        EXPECT_FLOAT_EQ(spot.BurrowDistance(), expected.at(column)) << column;
    }
}

TEST_F(SpotFinderTest, AFarEnoughSpotIsRequiredAwayFromAChainEnd)
{
    Level& level = MakeLevel();
    for (int x = 14; x <= 20; x += 2) Block(x, 16);
    SpotRequest request;
    request.previousSpotPosition = At(14, 16);
    // Compared as squares: 32 away is 1024 and passes 900, while column 16, 16 away, has 256 and
    // column 14 has 0.
    request.minSqrDistanceFromPrevious = 30.0f * 30.0f;   // 18 (32 away) and 20 (48) are far enough
    for (bool chainEnd : {false, true}) {
        SpotFinder::Facts facts = NoHero();
        facts.isChainEnd = [chainEnd](const Level&) { return chainEnd; };
        std::set<int> columns;
        for (int seed = 0; seed < 30; ++seed) {
            engine::Random::InitState(seed);
            SpotFinder finder({&level}, request, facts);
            RunUntilFound(finder);
            ASSERT_TRUE(finder.HasFoundSpot());
            // Both far columns have to turn up over the 30 seeds, so the choice among them must
            // stay random.
            columns.insert(static_cast<int>((finder.SpotFound->Position().x - 8.0f) / 8.0f));
            EXPECT_EQ(finder.SpotFound->isAtLeastIdealDistanceAway, true);
        }
        // Near ones are refused, or (at a chain end) kept but ranked behind the far ones.
        EXPECT_EQ(columns, (std::set<int>{18, 20})) << "chain end " << chainEnd;
    }
}

TEST_F(SpotFinderTest, NothingHighAboveTheHeroAndNoSpotKeepsSearching)
{
    Level& level = MakeLevel();
    for (int x = 14; x <= 18; x += 2) Block(x, 16);   // low floor
    for (int x = 22; x <= 26; x += 2) Block(x, 8);    // a floor 64 higher
    const float lowY = At(0, 16).y;
    SpotFinder::Facts facts = NoHero();
    // y grows upwards, so the floor at row 8 lies at -64 against -128 for the low one. With the
    // hero level with the low floor, the upper one is refused on each seed.
    facts.heroY = [lowY] { return std::optional<float>(lowY); };
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::InitState(seed);
        SpotFinder finder({&level}, {}, facts);
        RunUntilFound(finder);
        ASSERT_TRUE(finder.HasFoundSpot());
        EXPECT_FLOAT_EQ(finder.SpotFound->Position().y, lowY);
    }
    // The hero 33 below the low floor: every spot is too high; the finder goes on looking.
    facts.heroY = [lowY] { return std::optional<float>(lowY - 33.0f); };
    SpotFinder finder({&level}, {}, facts);
    for (int i = 0; i < 200; ++i) finder.OnFixedUpdate();
    EXPECT_FALSE(finder.HasFoundSpot());
    // With no spot to accept, each fixed step uses up its whole budget: 200 x 100 = 20000 steps.
    // The search neither gives up nor runs past the budget.
    EXPECT_EQ(finder.StepsRun(), 200L * SpotFinder::kStepsPerFixedStep) << "never more than 100 steps a step";
}

TEST_F(SpotFinderTest, OnlyActivatedLevelsNotBehindTheHeroAreSearched)
{
    Level& behind = MakeLevel(1);
    Level& ahead = MakeLevel(3);
    for (int x = 14; x <= 18; x += 2) Block(x, 16, 0);
    for (int x = 14; x <= 18; x += 2) Block(x, 16, 1);
    SpotFinder::Facts facts = NoHero();
    // The hero is at 2, between the levels' values 1 and 3. Both levels have the same floor, so
    // the level that is picked depends on progression alone.
    facts.currentProgression = [] { return 2; };
    EXPECT_FALSE(SpotFinder::LevelCanBeProcessed(behind, 2));
    EXPECT_TRUE(SpotFinder::LevelCanBeProcessed(ahead, 2));
    for (int seed = 0; seed < 10; ++seed) {
        engine::Random::InitState(seed);
        SpotFinder finder({&behind, &ahead}, {}, facts);
        RunUntilFound(finder);
        ASSERT_TRUE(finder.HasFoundSpot());
        EXPECT_EQ(finder.SpotFound->GetLevel(), &ahead);
    }
    Terrain(1).m_Front->m_FirstActivationIsComplete = false;
    EXPECT_FALSE(SpotFinder::LevelCanBeProcessed(ahead, 2));
}

TEST_F(SpotFinderTest, RankingPrefersTheIdealLevelThenTheDistanceThenTheNearestToIt)
{
    Level& level = MakeLevel();
    // The lambda takes the ideal flag first, while Spot takes it last. A smaller amount ranks as
    // nearer to the wanted distance.
    const auto spot = [&](bool ideal, bool atLeast, float amount) {
        return Spot({0, 0, 0}, 16, 16, 16, &level, atLeast, amount, ideal);
    };
    struct Case {
        const char* label;
        Spot a, b;
        bool closer;
        int order;
    };
    // -1 puts a before b. The criteria apply in turn: an ideal level wins against a spot that is
    // far enough, and far enough wins with amount 90 against 0. The amount decides when closer is
    // asked for and neither spot is far enough.
    const Case cases[] = {
        {"ideal level first", spot(true, false, 50), spot(false, true, 0), true, -1},
        {"far enough first", spot(true, true, 90), spot(true, false, 0), true, -1},
        {"nearer the distance first", spot(true, false, 10), spot(true, false, 20), true, -1},
        {"no nearness asked: equal", spot(true, false, 10), spot(true, false, 20), false, 0},
        {"both far enough without a top entrance: equal", spot(true, true, 10), spot(true, true, 20), true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.CompareTo(c.b, c.closer), c.order) << c.label;
        // Swapping the two must flip the sign, and equal stays equal; an ordering that broke this
        // would make sorting the spots unreliable.
        EXPECT_EQ(c.b.CompareTo(c.a, c.closer), -c.order) << c.label;
    }
}

} // namespace
