/*
 * Checks how SpecialRoomLists reads room names from JSON and how it picks the flyby rooms out of
 * them. The first test builds a small level folder on disk for each row and compares both the
 * loaded lists and the log. The second fills flyByRooms by hand, so the selection is tested
 * without files, and the third loads the levels under the engine's data path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "levelgen/generator/SpecialRoomLists.hpp"
#include "TestPaths.hpp"

namespace {

namespace fs = std::filesystem;

struct RoomListCase {
    const char* label;
    const char* json;           // nullptr: no list file
    std::vector<std::string> relics;
    std::vector<std::string> tutorial;
    // Text that an ERROR line must contain, or nullptr when nothing at WARNING or above may be
    // logged.
    const char* logged;
};

TEST(SpecialRoomListsTest, ListsAndBadInput)
{
    const fs::path root = fs::temp_directory_path() / "bm_special_room_lists";
    // Bad input costs only what it touches: a room without a file drops its own entry, and a list
    // of the wrong type comes back empty while the next one still loads. Malformed or absent JSON
    // leaves both compared lists empty.
    const std::vector<RoomListCase> cases = {
        {"good", R"({"relicChallengeRooms":["relic_a"],"tutorialRooms":["tuto_1","tuto_2"],"armourerAmbushRooms":[],
            "sacrificeRooms":[],"flyByRooms":[]})",
         {"special/relic_a"}, {"special/tuto_1", "special/tuto_2"}, nullptr},
        {"missing room", R"({"relicChallengeRooms":["relic_a","relic_gone"],"tutorialRooms":[],
            "armourerAmbushRooms":[],"sacrificeRooms":[],"flyByRooms":[]})",
         {"special/relic_a"}, {}, "relic_gone"},
        {"malformed", R"({"relicChallengeRooms":["relic_a")", {}, {}, "malformed"},
        {"not a list", R"({"relicChallengeRooms":"relic_a","tutorialRooms":["tuto_1"],"armourerAmbushRooms":[],
            "sacrificeRooms":[],"flyByRooms":[]})",
         {}, {"special/tuto_1"}, "relicChallengeRooms"},
        {"no file", nullptr, {}, {}, "cannot read"},
    };
    for (const RoomListCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Starting from an empty folder keeps the previous row's lists.json from reaching the "no
        // file" row, and clears what a run that stopped on an ASSERT left behind.
        fs::remove_all(root);
        fs::create_directories(root / "special");
        for (const char* room : {"relic_a", "tuto_1", "tuto_2"})
            ASSERT_TRUE(engine::Files::WriteAtomic(root / "special" / (std::string(room) + ".xml"),
                                                   std::string_view("<level w=\"1\" h=\"1\"/>")));
        if (c.json) {
            ASSERT_TRUE(engine::Files::WriteAtomic(root / "special" / "lists.json", std::string_view(c.json)));
        }
        engine::LogCapture log;
        const SpecialRoomLists lists = SpecialRoomLists::Load(root);
        EXPECT_EQ(lists.relicChallengeRooms, c.relics);
        EXPECT_EQ(lists.tutorialRooms, c.tutorial);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.logged));
        } else {
            EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
        }
    }
    fs::remove_all(root);
}

// The drill flyby's levels are the numbered "flyby_ridur_" rooms, in list order, and the credits
// flyby's the numbered "flyby_credits_" rooms; the smelt-works ambush variant is neither, only itself.
TEST(SpecialRoomListsTest, TheFlybyLegRoomsAreTheNumberedRoomsOfEachFlyby)
{
    SpecialRoomLists lists;
    // The 2 before the 1 shows that list order is kept, not sorted. An empty number, an "x" in its
    // place and a longer prefix must each be passed over.
    lists.flyByRooms = {"special/flyby_credits_1", "special/flyby_ridur_2", "special/flyby_ridur_smelt_ambush",
                        "special/flyby_ridur_1", "special/flyby_ridur_", "special/other_flyby_ridur_3",
                        "special/flyby_credits_x", "special/flyby_credits_2"};
    EXPECT_EQ(lists.DrillFlybyRooms(), (std::vector<std::string>{"special/flyby_ridur_2", "special/flyby_ridur_1"}));
    EXPECT_EQ(lists.CreditFlybyRooms(), (std::vector<std::string>{"special/flyby_credits_1", "special/flyby_credits_2"}));
    EXPECT_EQ(lists.DrillFlybySmeltAmbushRoom(), "special/flyby_ridur_smelt_ambush");
    // Index 2 is the ambush room; without it the lookup gives an empty string rather than some
    // other room.
    lists.flyByRooms.erase(lists.flyByRooms.begin() + 2);
    EXPECT_EQ(lists.DrillFlybySmeltAmbushRoom(), "");
}

// The shipped lists carry six legs of each flyby and the ambush room, each with its room file.
TEST(SpecialRoomListsTest, TheShippedFlybysHaveSixLegsEach)
{
    const SpecialRoomLists lists = SpecialRoomLists::Load(engine::Paths::DataPath() / "levels");
    const auto numbered = [](const char* base) {
        std::vector<std::string> rooms;
        for (int leg = 1; leg <= 6; ++leg) rooms.push_back(std::string("special/") + base + std::to_string(leg));
        return rooms;
    };
    EXPECT_EQ(lists.DrillFlybyRooms(), numbered("flyby_ridur_"));
    EXPECT_EQ(lists.CreditFlybyRooms(), numbered("flyby_credits_"));
    EXPECT_EQ(lists.DrillFlybySmeltAmbushRoom(), "special/flyby_ridur_smelt_ambush");
}

} // namespace
