/*
 * Builds a tiny side-room entrance and checks what becomes of the room's ambush door list. With a
 * door template in the catalogue, the new door replaces whatever the list held; without one the
 * list is untouched and one skip line is logged. The fixture installs a context on Level whose
 * parent level has a single tiny side-room exit, and the test then creates an "entrance_side_5"
 * cell in a fresh side room. The registered door template reports its set-up through static
 * fields, which the test reads back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/RoomExit.hpp"
#include "terrain/ObjectImporter.hpp"

namespace {

constexpr const char* kDoorTemplate = "AmbushDoorTest_door_small";

// A mushroom side room behind a tiny exit; the small door is catalogued only when asked.
class DoorContext : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (name == "Door_small" && m_HasDoor) return std::string(kDoorTemplate);
        return std::nullopt;
    }
    // Whichever level asks gets the same parent, so the side room finds the tiny exit stored
    // there.
    const Level* FindParentLevel(const Level&) const override { return m_Parent; }
    const Level* m_Parent = nullptr;
    bool m_HasDoor = false;
};

class AmbushDoorTest : public engine::test::WorldTest {
protected:
    static void SetUpTestSuite()
    {
        engine::Templates::Register(kDoorTemplate, [](engine::SceneObject& root, const engine::Value&) {
            ObjectImporter& importer = root.AddComponent<ObjectImporter>();
            // The template is registered once for the suite and outlives each fixture object, so
            // the handler captures nothing and writes to static fields.
            importer.m_InitEvent.Add([](const ObjectImporter::INIT_DATA& data) { ++g_SetUps; g_Last = data; });
        });
    }
    void SetUp() override
    {
        g_SetUps = 0;
        context.m_Theme = ThemeId::MUSHROOM;
        Level::SetContext(&context);
        Level& parent = world.CreateObject("Level parent(0)").AddComponent<Level>();
        parent.CreateGrid(32, 10);
        auto tinyExit = std::make_shared<RoomExit>();
        tinyExit->m_ExitType = RoomExit::EXIT_TYPE::SIDE_ROOM;
        tinyExit->m_IsTiny = true;
        parent.m_Exits.push_back(tinyExit);
        context.m_Parent = &parent;
    }
    // The context is a member of the fixture, so Level has to let go of the pointer before the
    // fixture is destroyed.
    void TearDown() override { Level::SetContext(nullptr); }
    Level& SideRoom()
    {
        Level& room = world.CreateObject("Level side(1)").AddComponent<Level>();
        room.m_SourceName = "tiny_room.xml";
        room.CreateGrid(32, 10);
        room.m_IsSideRoom = true;
        room.m_SideRoomInfo.exitType = LevelGenerator::SIDE_EXIT_TYPE::OPEN;
        return room;
    }
    static inline int g_SetUps = 0;
    static inline ObjectImporter::INIT_DATA g_Last;
    DoorContext context;
};

TEST_F(AmbushDoorTest, TinyEntranceDoorStartsTheAmbushDoorList)
{
    struct Case {
        const char* name;
        bool hasDoor;
        size_t doors;   // in the list afterwards
        int skipLines;
    };
    const Case cases[] = {
        {"door template catalogued", true, 1, 0},
        {"no door template", false, 1, 1},   // the list is left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.m_HasDoor = c.hasDoor;
        g_SetUps = 0;
        Level& room = SideRoom();
        engine::SceneObject& earlier = world.CreateObject("earlier door");
        // Both cases end with one entry, so the size alone can't tell a replaced list from an
        // untouched one. The identity of this earlier door does.
        room.m_AmbushDoors.emplace_back(&earlier);
        engine::LogCapture log;
        room.CreateObject("f", "entrance_side_5", 0, 2, 0, false);
        ASSERT_NE(room.m_Entrance, nullptr);
        ASSERT_TRUE(room.m_Entrance->IsTiny());
        EXPECT_EQ(log.Count("level chunk 'tiny_room.xml': template \"Door_small\" is not registered yet; skipped"),
                  c.skipLines);
        ASSERT_EQ(room.m_AmbushDoors.size(), c.doors);
        engine::SceneObject* door = room.m_AmbushDoors[0].Get();
        ASSERT_NE(door, nullptr);
        if (!c.hasDoor) {
            EXPECT_EQ(door, &earlier);
            EXPECT_EQ(g_SetUps, 0);
            // The checks below need a freshly built door, which this case doesn't have.
            continue;
        }
        EXPECT_NE(door, &earlier);
        EXPECT_EQ(door->Parent(), &room.GetObject());
        // Placed four editor tiles in from the opening; its set-up names the entrance's own tile.
        EXPECT_EQ(door->LocalPosition().x, 16.0f * 4);
        // Tiles are 16 units wide and rows run downwards, so row 2 lies at y = -32, and column 0
        // plus four tiles gives x = 64.
        EXPECT_EQ(door->LocalPosition().y, -16.0f * 2);
        EXPECT_EQ(g_SetUps, 1);
        EXPECT_EQ(g_Last.name, "Door_small");
        EXPECT_EQ(g_Last.level, &room);
        EXPECT_EQ(g_Last.xEditorTile, 0);
        EXPECT_EQ(g_Last.yEditorTile, 2);
    }
}

} // namespace
