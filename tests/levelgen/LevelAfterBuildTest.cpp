/*
 * Checks the steps that follow when Level::CreateObject has built the object for a cell: the
 * secret's wall check, the start of a path, the parking of delayed objects and the keeping of
 * production line mouths. Small components implement the interfaces the level looks for, and
 * suite-wide templates attach them in different combinations. The secret and path components write
 * to the fixture's log through g_Calls, so the order of the steps can be compared. The context
 * treats each registered template name as a cell name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/CellObjectHooks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "terrain/DelayedActivation.hpp"
#include "terrain/IPathFollower.hpp"

namespace {

// Records, in one shared log, which after-build calls it received and with what.
std::vector<std::string>* g_Calls = nullptr;

// Found by the level through its interface, not its class. It keeps the level so that the test can
// check that the room itself was handed over.
class TestSecret : public engine::Component, public IInsideWallSecret {
public:
    void CheckForInsideWall(Level& level, int xT, int yT) override
    {
        g_Calls->push_back("secret " + std::to_string(xT) + "," + std::to_string(yT));
        m_Level = &level;
    }
    Level* m_Level = nullptr;
};

class TestPath : public engine::Component, public ILevelPathObject, public IPathFollower {
public:
    void InitPath(Level& level, int xT, int yT) override
    {
        g_Calls->push_back("path " + std::to_string(xT) + "," + std::to_string(yT));
        m_Level = &level;
    }
    // The component is its own follower, so the pointer the level stores can be compared with the
    // component.
    IPathFollower& Follower() override { return *this; }
    // The interface demands these two, but the tests here don't depend on what they do.
    Int2 PathEditorTile() const override { return {}; }
    void AddPathPoint(Int2) override {}
    Level* m_Level = nullptr;
};

class TestMouth : public engine::Component, public IProductionLineMouth {};

class AfterBuildContext : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        // Unregistered names give no template, so a cell can only build what SetUpTestSuite has
        // put in the registry.
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
};

class LevelAfterBuildTest : public engine::test::WorldTest {
protected:
    static void SetUpTestSuite()
    {
        engine::Templates::Register("AfterTest_secret", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<TestSecret>();
        });
        engine::Templates::Register("AfterTest_delayed", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<DelayedActivation>();
        });
        engine::Templates::Register("AfterTest_path", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<TestPath>();
        });
        // The path component is attached before the secret, the reverse of the expected call
        // order. The log therefore shows the order of the level's own steps, not the order of the
        // components.
        engine::Templates::Register("AfterTest_all", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<TestPath>();
            root.AddComponent<TestSecret>();
        });
        // "AfterTest_mouth" has the mouth component without the matching name, and the bare
        // template below has the name without the component. Between them they show that the level
        // needs both.
        for (const char* mouth : {"Production_line_mouth", "Production_line_mouth_left", "AfterTest_mouth"}) {
            engine::Templates::Register(mouth, [](engine::SceneObject& root, const engine::Value&) {
                root.AddComponent<TestMouth>();
            });
        }
        engine::Templates::Register("Production_line_mouth_bare", [](engine::SceneObject&, const engine::Value&) {});
    }
    void SetUp() override
    {
        // The components write through this pointer without a null check, so it must be set before
        // an object is created.
        g_Calls = &calls;
        Level::SetContext(&context);
    }
    void TearDown() override
    {
        Level::SetContext(nullptr);
        g_Calls = nullptr;
    }
    // Gives the level a size but builds no grid. A level is made for each case so that the lists
    // on it start empty.
    Level& NewLevel()
    {
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_Width = 20;
        level.m_Height = 10;
        return level;
    }
    AfterBuildContext context;
    std::vector<std::string> calls;
};

TEST_F(LevelAfterBuildTest, StepsRunInOrderWithTheRoomAndCell)
{
    struct Case {
        const char* cell;
        std::vector<std::string> calls;
        size_t pathObjects;
    };
    const Case cases[] = {
        {"AfterTest_secret", {"secret 3,4"}, 0},
        {"AfterTest_path", {"path 3,4"}, 1},
        // The secret check comes before the path's start.
        {"AfterTest_all", {"secret 3,4", "path 3,4"}, 1},
        {"AfterTest_mouth", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // The log belongs to the fixture and is shared by the cases, so lines from the previous
        // cell must go first.
        calls.clear();
        Level& level = NewLevel();
        engine::SceneObject* object = level.CreateObject("a", c.cell, 3, 4, 0, false);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(calls, c.calls);
        ASSERT_EQ(level.m_PathObjects.size(), c.pathObjects);
        if (c.pathObjects) {
            // The level stores the follower interface. With several bases that part of the
            // component may lie at another address than the component itself, so the comparison is
            // made on the interface type.
            EXPECT_EQ(level.m_PathObjects[0], static_cast<IPathFollower*>(object->GetComponent<TestPath>()));
        }
        if (const TestSecret* secret = object->GetComponent<TestSecret>()) {
            EXPECT_EQ(secret->m_Level, &level);
        }
        // Holds for the mouth cell too: its component alone doesn't get it into the list.
        EXPECT_TRUE(level.m_ProductionLineMouths.empty());
    }
}

TEST_F(LevelAfterBuildTest, DelayedActivationWaitsInItsRoom)
{
    Level& level = NewLevel();
    engine::SceneObject* object = level.CreateObject("a", "AfterTest_delayed", 1, 1, 0, false);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(level.m_DelayedActivationObjects.size(), 1u);
    EXPECT_EQ(level.m_DelayedActivationObjects[0], object);
    // The object is both listed on the level and already asleep when CreateObject returns, so
    // nothing else has to switch it off.
    EXPECT_FALSE(object->ActiveSelf());
    // The component knows its room through the terrain interface, so the level is converted to
    // that base before the pointers are compared.
    EXPECT_EQ(object->GetComponent<DelayedActivation>()->m_Level, static_cast<ITerrainLevel*>(&level));
}

TEST_F(LevelAfterBuildTest, ProductionLineMouthsAreKeptByName)
{
    struct Case {
        const char* cell;
        bool kept;
    };
    // The name is matched by its beginning, as the "_left" variant is kept as well. The bare
    // object matches by name but has no component to store.
    for (const Case c : {Case{"Production_line_mouth", true}, Case{"Production_line_mouth_left", true},
                         Case{"Production_line_mouth_bare", false}, Case{"AfterTest_mouth", false}}) {
        SCOPED_TRACE(c.cell);
        Level& level = NewLevel();
        engine::SceneObject* object = level.CreateObject("a", c.cell, 2, 2, 0, false);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(level.m_ProductionLineMouths.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(level.m_ProductionLineMouths[0], object->GetComponent<TestMouth>());
        }
    }
}

} // namespace
