#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "foundation/util/Reset.hpp"

namespace {
// The fixture's room (320 x 320, top-left at (0, 320)) with a second room right below it.
class MoveAcrossLevelsTest : public EnemyTest {
protected:
    engine::SceneObject& belowObject = world.CreateObject("Level below(1)");
    Level& below = belowObject.AddComponent<Level>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        below.m_Width = 20;
        below.m_Height = 20;
        belowObject.SetPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        level.m_NextLevels = {&below};
        below.m_PreviousLevel = &level;
    }
    struct Walker {
        Enemy* enemy;
        MoveAcrossLevels* tracker;
    };
    Walker MakeWalker(engine::Vec3 at)
    {
        Enemy& enemy = MakeEnemy("walker", 3.0f, at);
        enemy.GetObject().SetParent(&levelObject, true);
        enemy.GetObject().AddComponent<Reset>();
        MoveAcrossLevels& tracker = enemy.GetObject().AddComponent<MoveAcrossLevels>();
        enemy.Init(&level, false);
        StepFixed();
        return {&enemy, &tracker};
    }
};
} // namespace

// Walking down into the next room keeps the enemy going there while the location is the same; a
// room of another location sends it home, reset and switched off, unless it is already dead.
TEST_F(MoveAcrossLevelsTest, CrossingIntoAnotherLocationSendsALivingEnemyHome)
{
    const struct {
        const char* what;
        int belowLocation;
        float health;
        bool active;
    } cases[] = {{"same location", 0, 3.0f, true}, {"another location", 1, 3.0f, false}, {"another location, dead", 1, 0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        below.m_LocationId = c.belowLocation;
        const engine::Vec3 start{100.0f, 20.0f, 0.0f};
        Walker w = MakeWalker(start);
        EXPECT_EQ(w.tracker->m_CurrentLevel, &level);
        w.enemy->m_Health = c.health;
        w.enemy->GetObject().SetPosition(engine::Vec3{100.0f, -4.0f, 0.0f});
        StepFixed();
        EXPECT_EQ(w.enemy->GetObject().ActiveSelf(), c.active);
        if (c.active) {
            EXPECT_EQ(w.tracker->m_CurrentLevel, &below);
            EXPECT_EQ(w.enemy->GetObject().Parent(), &belowObject);
        } else {
            // Home again: back at its start, under its own room.
            EXPECT_EQ(w.tracker->m_CurrentLevel, &level);
            EXPECT_EQ(w.enemy->GetObject().Parent(), &levelObject);
            EXPECT_NEAR(w.enemy->GetObject().Position().y, start.y, 0.01f);
        }
        engine::Destroy(&w.enemy->GetObject());
        StepFixed();
    }
}

// The borders move in by the room's margins and out by a tile where the camera stops; the first
// border crossed decides, and a room without a side exit hands the enemy back to the room before.
TEST_F(MoveAcrossLevelsTest, BordersFollowMarginsAndCameraStops)
{
    engine::SceneObject& aboveObject = world.CreateObject("Level above(2)");
    Level& above = aboveObject.AddComponent<Level>();
    aboveObject.SetPosition(engine::Vec3{0.0f, 640.0f, 0.0f});
    const struct {
        const char* what;
        engine::Vec3 at;
        float decalDown;
        bool stopsDown;
        bool stopsUp;
        Level* expected;
    } cases[] = {
        {"inside", {100.0f, 100.0f, 0.0f}, 0.0f, false, false, &level},
        {"just below", {100.0f, -1.0f, 0.0f}, 0.0f, false, false, &below},
        {"below, within the margin's reach", {100.0f, 8.0f, 0.0f}, 10.0f, false, false, &below},
        {"below, held by the camera stop", {100.0f, -8.0f, 0.0f}, 0.0f, true, false, &level},
        {"above", {100.0f, 321.0f, 0.0f}, 0.0f, false, false, &above},
        {"above, held by the camera stop", {100.0f, 330.0f, 0.0f}, 0.0f, false, true, &level},
        {"right, no exit", {325.0f, 100.0f, 0.0f}, 0.0f, false, false, &above},
        {"left, no exit", {-5.0f, 100.0f, 0.0f}, 0.0f, false, false, &above},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level.m_PreviousLevel = &above;
        level.DECAL_DOWN = c.decalDown;
        level.m_CameraStopsDown = c.stopsDown;
        level.m_CameraStopsUp = c.stopsUp;
        Walker w = MakeWalker({100.0f, 100.0f, 0.0f});
        w.enemy->GetObject().SetPosition(c.at);
        StepFixed();
        EXPECT_EQ(w.tracker->m_CurrentLevel, c.expected);
        EXPECT_EQ(w.enemy->GetObject().Parent(), &c.expected->GetObject());
        engine::Destroy(&w.enemy->GetObject());
        StepFixed();
    }
}

// In an ambush room nothing moves on, whatever border the enemy stands past.
TEST_F(MoveAcrossLevelsTest, AnAmbushRoomKeepsItsEnemies)
{
    level.m_IsAmbushRoom = true;
    below.m_LocationId = 1;
    Walker w = MakeWalker({100.0f, 100.0f, 0.0f});
    w.enemy->GetObject().SetPosition(engine::Vec3{100.0f, -40.0f, 0.0f});
    StepFixed();
    EXPECT_EQ(w.tracker->m_CurrentLevel, &level);
    EXPECT_EQ(w.enemy->GetObject().Parent(), &levelObject);
}
