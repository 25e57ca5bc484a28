#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/siderooms/IWarpDoor.hpp"

namespace {

class FakeWarpDoor : public IWarpDoor {
public:
    engine::Vec3 LocalPosition() const override { return position; }
    void SetFlipX(bool flipped) override { flip = flipped; }

    engine::Vec3 position{};
    std::optional<bool> flip;
};

class WarpDoorRoomTest : public engine::test::WorldTest {};

} // namespace

TEST_F(WarpDoorRoomTest, TheDoorFacesTheMiddleOfItsRoom)
{
    struct Case {
        float x;
        bool flipped;
    };
    // A room 20 tiles wide is 320 units: its middle is at 160.
    const Case cases[] = {{40.0f, false}, {160.0f, false}, {161.0f, true}, {300.0f, true}};
    Level& level = world.CreateObject("room").AddComponent<Level>();
    level.m_Width = 20;
    for (const Case& c : cases) {
        FakeWarpDoor door;
        door.position = engine::Vec3{c.x, -48.0f, 0.0f};
        level.m_WarpDoor = &door;
        level.AddWarpDoorToSideRoom();
        ASSERT_TRUE(door.flip.has_value()) << c.x;
        EXPECT_EQ(*door.flip, c.flipped) << c.x;
    }
    level.m_WarpDoor = nullptr;
}

TEST_F(WarpDoorRoomTest, ARoomWithoutItsDoorIsReported)
{
    Level& level = world.CreateObject("room").AddComponent<Level>();
    level.m_LevelName = "secrets_4";
    engine::LogCapture log;
    level.AddWarpDoorToSideRoom();
    EXPECT_EQ(log.Count("Room  secrets_4 was selected with warp door as a required element, but none was found."), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "Room  secrets_4"));
}
