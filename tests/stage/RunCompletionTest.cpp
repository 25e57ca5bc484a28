#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "SessionFixture.hpp"
#include "stage/RunCompletion.hpp"

namespace {

class ProgressionTest : public SessionTest {
protected:
    ProgressionTest() { SaveManager::Initialize(); }
    ~ProgressionTest() override { RunCompletion::Links() = {}; }
};

TEST_F(ProgressionTest, PointsScaleToAWholePercentageWithinBounds)
{
    struct Case {
        float points;
        int expect;
    };
    const Case cases[] = {{0.0f, 0}, {14.32f, 0}, {14.33f, 1}, {50.0f, 42}, {100.0f, 100}, {-20.0f, 0},
                          {INFINITY, 0}, {NAN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(RunCompletion::PercentageFromPoints(c.points), c.expect);
    }
}

TEST_F(ProgressionTest, SharesOfShortCataloguesStayFinite)
{
    struct Case {
        float total;
        int divisor;
        float expect;
    };
    const Case cases[] = {{12.0f, 2, 6.0f}, {12.0f, 0, 0.0f}, {12.0f, -1, 0.0f}, {15.0f, 0, 0.0f}, {9.0f, 3, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " / " << c.divisor);
        EXPECT_FLOAT_EQ(RunCompletion::Share(c.total, c.divisor), c.expect);
    }
}

TEST_F(ProgressionTest, OwnedItemsAndMilestonesCount)
{
    EXPECT_EQ(RunCompletion::CalculateProgressionPercentage({}, {}, {}, {}), 0) << "a fresh save";
    std::set<std::string> owned;
    RunCompletion::Links().ownsPermItem = [&](const std::string& id) { return owned.count(id) > 0; };
    // A one-relic catalogue: its share would be 12 / -1; it counts nothing instead.
    owned = {"RELIC_A", "BUFF_A", "BUFF_B"};
    const std::vector<std::string> buffs = {"BUFF_A", "BUFF_B"};   // 15 / 1 each
    EXPECT_EQ(RunCompletion::CalculateProgressionPercentage(buffs, {"RELIC_A"}, {}, {}),
              RunCompletion::PercentageFromPoints(30.0f));
    // Hub milestones and every nightmare level on top.
    SaveManager::SetInt("has passed tuto", 1);
    SaveManager::SetInt("zirovemare all complete", 1);
    RunCompletion::Links().merchantHasEntered = [] { return true; };
    EXPECT_EQ(RunCompletion::CalculateProgressionPercentage(buffs, {"RELIC_A"}, {}, {}),
              RunCompletion::PercentageFromPoints(36.0f));
}

} // namespace
