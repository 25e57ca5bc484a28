/*
 * Checks that a gem marked in a conveyor room's pattern is carried along inside the moving dirt,
 * and that taking it out also erases it from the pattern. ConveyorGemRoom loads the room from its
 * data file, steps the world, and reaches the gem through the first generator's tile group. Each
 * test runs eight frames before looking for the gem. The room also writes process-wide state,
 * which its destructor puts back for the tests that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/StageLink.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"
#include "terrain/moving/DirtGenerator.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

namespace {

const std::filesystem::path kRooms = engine::Paths::DataPath() / "levels" / "test_rooms";
constexpr int kGemEntry = 2;   // the conveyor room marks its gem at block position 2

// The conveyor test room with the real pickups: the gem its chunk marks rides the belt.
class ConveyorGemRoom {
public:
    ConveyorGemRoom()
    {
        Collectible::RegisterTemplates();
        engine::Scene& scene = world.CreateScene("Conveyor room");
        world.SetActiveScene(scene);
        RoomBuildOptions options;
        options.file = kRooms / "conveyor_room.xml";
        options.theme = ThemeId::DK_CASTLE;
        level = BuildRoom(scene, options);
    }
    // This body runs before the members are destroyed, so the level context is dropped while the
    // world and its level still exist.
    ~ConveyorGemRoom()
    {
        Level::SetContext(nullptr);
        StageController::Stage = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
    void Frames(int n)
    {
        // Each frame is 0.02 seconds, so 8 frames are 0.16 seconds and 40 are 0.8.
        for (int i = 0; i < n; ++i) world.RunFrame(0.02);
    }
    DirtGenerator* Generator() const
    {
        for (ConveyorWallRoll* roll : level->m_ConveyorWallRolls) {
            if (!roll->m_Generators.empty()) return roll->m_Generators[0];
        }
        // Null when no roll has a generator; RidingGems then returns an empty list instead of
        // failing.
        return nullptr;
    }
    // The belt's gem pickups still inside its dirt.
    std::vector<Collectible*> RidingGems() const
    {
        std::vector<Collectible*> gems;
        const MovingDiggableTileGroup* group = Generator() ? Generator()->Group() : nullptr;
        if (!group) return gems;
        for (const auto& h : group->m_ObjectsInsideDirt) {
            // A handle can be empty, and the dirt can hold objects that are not pickups; both are
            // skipped.
            if (Collectible* c = h.Get() ? h->GetComponent<Collectible>() : nullptr) gems.push_back(c);
        }
        return gems;
    }
    // Declared before the world so that it is destroyed after it.
    engine::LogCapture log;
    engine::World world;
    Level* level = nullptr;
};

TEST(ConveyorGemTest, TheMarkedGemRidesInsideTheBelt)
{
    ConveyorGemRoom room;
    ASSERT_NE(room.level, nullptr);
    room.Frames(8);
    const std::vector<Collectible*> gems = room.RidingGems();
    ASSERT_EQ(gems.size(), 1u);
    EXPECT_TRUE(gems[0]->m_IsInsideDirt);
    const float x = gems[0]->GetObject().Position().x;
    room.Frames(40);
    // More than 8 units in 0.8 seconds means the belt moves it faster than 10 units a second.
    EXPECT_GT(gems[0]->GetObject().Position().x, x + 8.0f) << "carried with its block";
}

TEST(ConveyorGemTest, AFreedGemLeavesTheBeltAndIsNotMadeAgain)
{
    struct Case {
        const char* what;
        void (*free)(Collectible&);
    };
    const Case cases[] = {{"dug free", [](Collectible& c) { c.FreeFromDirt(); }},
                          {"pulled out by a magnet", [](Collectible& c) { c.EnableMagnet(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Freeing the gem changes the generator's pattern, so each case needs a newly built room.
        ConveyorGemRoom room;
        ASSERT_NE(room.level, nullptr);
        room.Frames(8);
        DirtGenerator* g = room.Generator();
        ASSERT_NE(g, nullptr);
        ASSERT_NE(g->PatternEntry(0, kGemEntry), nullptr);
        const std::vector<Collectible*> gems = room.RidingGems();
        ASSERT_EQ(gems.size(), 1u);
        c.free(*gems[0]);
        EXPECT_EQ(g->PatternEntry(0, kGemEntry), nullptr) << "later cycles carry no gem there";
        EXPECT_TRUE(room.RidingGems().empty()) << "it no longer moves with the belt";
        // Entry 8 shows that only the freed gem's entry was cleared, not the whole pattern.
        ASSERT_NE(g->PatternEntry(0, 8), nullptr) << "other entries stay";
    }
}

} // namespace
