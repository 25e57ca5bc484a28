/*
 * Checks the order in which TowerPicker hands out tower chunks, what it does when a kind of chunk
 * is absent, and its separate picks for the developer tower. A picker remembers its earlier picks,
 * so one object is kept through a sequence and a new one is made where a case must start clean.
 * PickTODLevel answers with an index into the list it was given, PickEditorModeTODLevel with a
 * name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "levelgen/dressing/Tower.hpp"

namespace {

using T = TowerPicker::TOD_LEVEL_TYPE;

// The start chunk has to stay at index 0, because the tests tell it apart by that index.
const std::vector<std::string> kTower = {"tod_start", "tod_dig_1", "tod_dig_2", "tod_dig_3",
                                         "tod_bop_1", "tod_bop_2", "tod_verava_bop_1", "tod_verava_bop_2"};

TEST(TowerPicker, TheKindsRunInTheirRhythmAndNoChunkComesTwiceInARow)
{
    engine::Random::InitState(11);
    TowerPicker picker;
    std::vector<int> picks{picker.PickTODLevel(kTower, true)};
    for (int i = 0; i < 20; ++i) picks.push_back(picker.PickTODLevel(kTower, false));
    // After the start and one dig, a group of six repeats: dig, dig, bop, bop, dig, verava bop.
    // Three groups and the opening dig of a fourth make 21 entries, one for each pick.
    const std::vector<T> expected = {T::START, T::DIG, T::DIG, T::DIG, T::BOP, T::BOP, T::DIG, T::VERAVA_BOP,
                                     T::DIG,   T::DIG, T::BOP, T::BOP, T::DIG, T::VERAVA_BOP,
                                     T::DIG,   T::DIG, T::BOP, T::BOP, T::DIG, T::VERAVA_BOP, T::DIG};
    EXPECT_EQ(picker.todLevelOrder, expected);
    EXPECT_EQ(picks[0], 0);
    for (size_t i = 1; i < picks.size(); ++i) {
        EXPECT_NE(picks[i], 0) << i;
        EXPECT_NE(picks[i], picks[i - 1]) << i;
        EXPECT_EQ(TowerPicker::KindOf(kTower[static_cast<size_t>(picks[i])]), expected[i]) << i;
    }
}

TEST(TowerPicker, AnEmptySelectionFallsBackToAnyOtherChunk)
{
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        int picks;   // after the start chunk
    };
    // Each list leaves out at least one kind that the rhythm asks for. In the last one index 1 is
    // the only chunk besides the start, so all 8 picks must be 1: repeating a chunk is preferred
    // to returning the start or nothing.
    const Case cases[] = {
        {"no bop chunks", {"tod_start", "tod_dig_1", "tod_dig_2"}, 12},
        {"no dig chunks", {"tod_start", "tod_bop_1", "tod_verava_bop_1"}, 12},
        {"only shield bops", {"tod_start", "tod_verava_bop_1"}, 8},
    };
    for (const Case& c : cases) {
        TowerPicker picker;
        EXPECT_EQ(picker.PickTODLevel(c.chunks, true), 0);
        for (int i = 0; i < c.picks; ++i) {
            const int pick = picker.PickTODLevel(c.chunks, false);
            EXPECT_GE(pick, 1) << c.what;
            EXPECT_LT(pick, static_cast<int>(c.chunks.size())) << c.what;
        }
    }
    TowerPicker none;
    EXPECT_EQ(none.PickTODLevel({}, false), -1);
}

TEST(TowerPicker, TheDeveloperTowerNeedsTwoFiles)
{
    struct Case {
        std::vector<std::string> files;
        bool start;
        std::vector<std::string> allowed;
    };
    // With fewer than two files the answer is an empty name, even when the start is asked for.
    // From two files on, the first is the start and is not among the later picks.
    const Case cases[] = {
        {{}, false, {""}},
        {{"start"}, true, {""}},
        {{"start", "a"}, true, {"start"}},
        {{"start", "a"}, false, {"a"}},
        {{"start", "a", "b"}, false, {"a", "b"}},
    };
    for (const Case& c : cases) {
        TowerPicker picker;
        const std::string got = picker.PickEditorModeTODLevel(c.files, c.start);
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), got), c.allowed.end()) << got;
    }
    // The same picker throughout, as it has to remember its last pick. With the start left out
    // only "a" and "b" remain, so the names must alternate.
    TowerPicker picker;
    std::string last = picker.PickEditorModeTODLevel({"start", "a", "b"}, false);
    for (int i = 0; i < 10; ++i) {
        const std::string next = picker.PickEditorModeTODLevel({"start", "a", "b"}, false);
        EXPECT_NE(next, last);
        last = next;
    }
}

}   // namespace
