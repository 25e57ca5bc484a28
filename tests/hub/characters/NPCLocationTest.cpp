// Putting a character at an authored place: position, facing or seat, dialogue side and drawing order.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "stage/SessionFixture.hpp"

namespace {

// Places characters at authored locations and at campfire seats, then reads back position, facing,
// seat state and drawing order. The fixture supplies a bare NPC with a sprite renderer and a
// location at a given point. Tests set the location's public fields before applying it to the NPC,
// while the campfire test builds its own stage and rooms because seating there takes only a seat
// number.
class NPCLocationTest : public SessionTest {
protected:
    NPC& MakeNPC()
    {
        engine::SceneObject& o = world.CreateObject("npc");
        NPC& npc = o.AddComponent<NPC>();
        // The renderer is linked by hand, since the tests read the sorting layer and order through
        // this field.
        npc.m_SpriteRenderer = &o.AddComponent<engine::SpriteRenderer>();
        return npc;
    }
    NPCLocation& MakeLocation(engine::Vec3 at)
    {
        engine::SceneObject& o = world.CreateObject("location");
        o.SetPosition(at);
        return o.AddComponent<NPCLocation>();
    }
};

TEST_F(NPCLocationTest, StandingAndSeatedPlacesFaceDrawAndChooseTheDialogueSide)
{
    struct Case {
        const char* name;
        bool sitting, goingRight, top;
        // An empty layer or order means the location does not override it; the cases then expect
        // "Default" and -550.
        std::optional<std::string> layer;
        std::optional<int> order;
        float x, y;
        const char* drawnLayer;
        int drawnOrder;
        int facing;
    };
    // The location at (30, -20) plus the offset (10, 4) gives (40, -16) for standing. Sitting adds
    // the seat offset (13, -1): facing right gives (53, -17), and facing left mirrors only x,
    // giving (27, -17).
    const Case cases[] = {
        {"standing, defaults", false, true, false, std::nullopt, std::nullopt, 40.0f, -16.0f, "Default", -550, 1},
        {"standing left, top", false, false, true, std::string("Default"), -600, 40.0f, -16.0f, "Default", -600, -1},
        {"seated right", true, true, false, std::nullopt, -700, 53.0f, -17.0f, "Default", -700, 1},
        {"seated left", true, false, false, std::nullopt, std::nullopt, 27.0f, -17.0f, "Default", -550, -1},
        {"unknown layer", false, true, false, std::string("No such layer"), std::nullopt, 40.0f, -16.0f, "Default", -550, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NPC& npc = MakeNPC();
        // Set for the standing cases too, which must ignore it.
        npc.m_SeatOffset = {13.0f, -1.0f};
        NPCLocation& location = MakeLocation(engine::Vec3{30.0f, -20.0f, 0.0f});
        location.sitting = c.sitting;
        location.goingRight = c.goingRight;
        location.dialogueAtTopOfScreen = c.top;
        location.sortingLayerName = c.layer;
        location.sortingOrder = c.order;
        engine::LogCapture log;
        location.SetNPCToLocation(npc, engine::Vec2{10.0f, 4.0f});
        EXPECT_FLOAT_EQ(npc.GetObject().Position().x, c.x);
        EXPECT_FLOAT_EQ(npc.GetObject().Position().y, c.y);
        EXPECT_EQ(npc.IsSitting(), c.sitting);
        EXPECT_EQ(npc.FamiliarGetFacing(), c.facing);
        ASSERT_TRUE(npc.DialogueAtTopOfScreenControl.has_value());
        EXPECT_EQ(*npc.DialogueAtTopOfScreenControl, c.top);
        EXPECT_EQ(npc.m_SpriteRenderer->SortingLayerName(), c.drawnLayer);
        EXPECT_EQ(npc.m_SpriteRenderer->SortingOrder(), c.drawnOrder);
        // An empty optional never equals the string, so the error is expected in the unknown-layer
        // case alone.
        EXPECT_EQ(log.Contains(engine::LogLevel::ERROR, "no sorting layer \"No such layer\""), c.layer == "No such layer");
    }
}

TEST_F(NPCLocationTest, AWalkingPlaceStartsAtItsFirstAnchor)
{
    NPCLocation& location = MakeLocation(engine::Vec3{30.0f, -20.0f, 0.0f});
    EXPECT_FALSE(location.IsWalking());
    engine::SceneObject& anchor = world.CreateObject("anchor");
    anchor.SetPosition(engine::Vec3{-64.0f, -32.0f, 0.0f});
    // One anchor is enough to make the place a walking one, and its position then replaces the
    // location's own (30, -20).
    location.walkAnchors = std::vector<engine::Handle<engine::SceneObject>>{&anchor};
    EXPECT_TRUE(location.IsWalking());
    EXPECT_FLOAT_EQ(location.GetPosition().x, -64.0f);
    EXPECT_FLOAT_EQ(location.GetPosition().y, -32.0f);
}

TEST_F(NPCLocationTest, CampfireSeatsFaceTheFireAndDrawAroundIt)
{
    StageController& stage = world.CreateObject("stage").AddComponent<StageController>();
    Level& pit = MakeLevel({0.0f, 0.0f}, "pit");
    pit.m_LevelName = "lvl_overworld_pit";
    Level& left = MakeLevel({-400.0f, 0.0f}, "left");
    left.m_LevelName = "lvl_overworld_left";
    // The seating call receives no room, yet must choose the left one although the pit is listed
    // first.
    stage.levels = {&pit, &left};
    // Each entry is seat, facing and sorting order. Seat -1 is expected to face and draw like seat
    // 3 while still reporting -1 as its index.
    const std::tuple<int, int, int> seats[] = {{0, 1, -699}, {1, 1, -749}, {2, -1, -748}, {3, -1, -698}, {-1, -1, -698}};
    for (auto [seat, facing, order] : seats) {
        SCOPED_TRACE(seat);
        NPC& npc = MakeNPC();
        npc.InitAtCampfire(seat);
        EXPECT_EQ(npc.CurrentLevel(), &left);
        EXPECT_TRUE(npc.IsSitting());
        EXPECT_EQ(npc.FamiliarGetFacing(), facing);
        EXPECT_EQ(npc.m_SpriteRenderer->SortingOrder(), order);
        EXPECT_EQ(npc.CampfireSeatIndex(), seat);
    }
}

} // namespace
