/*
 * Checks the portal queries of a level: whether it has portal ends, whether a point lies in one of
 * them, and whether the room below has any. The tests fill m_PortalEnds with plain boxes and link
 * two grids by hand, so no room has to be generated.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/IPortalEnd.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// A portal end covering a box of world points.
class BoxPortalEnd : public IPortalEnd {
public:
    BoxPortalEnd(engine::Vec2 min, engine::Vec2 max) : m_Min(min), m_Max(max) {}
    bool IsPointInPortal(engine::Vec3 p) const override
    {
        // Points on the border count as inside, and z is ignored: (105, 119, 3) lies in the far
        // box whatever its depth.
        return p.x >= m_Min.x && p.x <= m_Max.x && p.y >= m_Min.y && p.y <= m_Max.y;
    }
    engine::Vec2 m_Min;
    engine::Vec2 m_Max;
};

class LevelPortalTest : public engine::test::WorldTest {
protected:
    void SetUp() override { Level::SetContext(&context); }
    // The context is static in Level but owned by the fixture, so it is cleared before the fixture
    // goes away.
    void TearDown() override { Level::SetContext(nullptr); }
    Level& NewLevel(const char* name)
    {
        Level& level = world.CreateObject(name).AddComponent<Level>();
        level.CreateGrid(4, 4);
        return level;
    }
    DefaultLevelContext context;
    BoxPortalEnd near{{0.0f, 0.0f}, {16.0f, 16.0f}};
    BoxPortalEnd far{{100.0f, 100.0f}, {110.0f, 120.0f}};
};

TEST_F(LevelPortalTest, PointsInPortalEnds)
{
    Level& level = NewLevel("Level test(0)");
    struct Case {
        const char* name;
        std::vector<IPortalEnd*> ends;
        engine::Vec3 point;
        bool inside;
    };
    const Case cases[] = {
        {"no ends", {}, {8.0f, 8.0f, 0.0f}, false},
        {"in the first", {&near, &far}, {8.0f, 8.0f, 0.0f}, true},
        {"in the second", {&near, &far}, {105.0f, 119.0f, 3.0f}, true},
        {"between them", {&near, &far}, {50.0f, 50.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.m_PortalEnds = c.ends;
        // HasPortal depends on the list alone; the point plays no part in it.
        EXPECT_EQ(level.HasPortal(), !c.ends.empty());
        EXPECT_EQ(level.IsPointInPortal(c.point), c.inside);
    }
}

TEST_F(LevelPortalTest, NextLevelHasPortalLooksAtTheRoomBelow)
{
    struct Case {
        const char* name;
        bool linked;
        bool belowHasEnds;
        bool expected;
    };
    const Case cases[] = {
        {"no room below", false, false, false},
        {"room below without ends", true, false, false},
        {"room below with an end", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level& above = NewLevel("Level test(0)");
        Level& below = NewLevel("Level test(1)");
        // The link runs from grid to grid, and the level asks its own grid for the room below.
        if (c.linked) above.m_TileGrid->m_NextVerticalGrid = below.m_TileGrid;
        if (c.belowHasEnds) below.m_PortalEnds = {&near};
        EXPECT_EQ(above.NextLevelHasPortal(), c.expected);
        // The upper level has no ends itself, so a true answer above can come only from the room
        // below.
        EXPECT_FALSE(above.HasPortal());
        above.m_TileGrid->m_NextVerticalGrid = nullptr;
    }
}

} // namespace
