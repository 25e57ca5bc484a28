/*
 * Checks how a Level treats its warp door, using a fake door that records what the level writes to
 * it. Where a door is present, the test lends the level a fake from its own stack and reads back
 * the recorded flip or target level. Where none is present, the captured log is read instead.
 */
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
    bool FlipX() const override { return flip.value_or(false); }
    void SetWarpLevel(const Level* level) override { warpLevel = level; }

    engine::Vec3 position{};
    // Empty until SetFlipX() is called, so a test can tell "set to false" from "never set", which
    // FlipX() reports alike.
    std::optional<bool> flip;
    const Level* warpLevel = nullptr;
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
        // A fresh fake per case, so a flip left by the previous case cannot pass for this one.
        FakeWarpDoor door;
        door.position = engine::Vec3{c.x, -48.0f, 0.0f};
        level.m_WarpDoor = &door;
        level.AddWarpDoorToSideRoom();
        ASSERT_TRUE(door.flip.has_value()) << c.x;
        EXPECT_EQ(*door.flip, c.flipped) << c.x;
    }
    // The level still holds the address of the last fake, which ended with its loop pass.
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

TEST_F(WarpDoorRoomTest, TheDoorsOfAPairLeadToEachOtherWithTheSideRoomsMirroring)
{
    // 40 lies left of the side room's middle at 160 and 300 right of it, so the expected flip is
    // false, then true.
    for (float x : {40.0f, 300.0f}) {
        Level& front = world.CreateObject("front").AddComponent<Level>();
        Level& side = world.CreateObject("side").AddComponent<Level>();
        side.m_Width = 20;
        FakeWarpDoor frontDoor;
        FakeWarpDoor sideDoor;
        sideDoor.position = engine::Vec3{x, -48.0f, 0.0f};
        front.m_WarpDoor = &frontDoor;
        side.m_WarpDoor = &sideDoor;
        side.CoupleWarpDoorWith(front);
        EXPECT_EQ(frontDoor.warpLevel, &side) << x;
        EXPECT_EQ(sideDoor.warpLevel, &front) << x;
        // The front door stays at x 0, so a true here must come from the side door's place.
        EXPECT_EQ(frontDoor.flip, std::optional<bool>(x > 160.0f)) << x;
        front.m_WarpDoor = nullptr;
        side.m_WarpDoor = nullptr;
    }
}
