/*
 * Checks how a room's ambush keeps its enemies asleep, wakes them and lets the doors go. An enemy
 * placed for the ambush is inactive after the next step while the room still waits. Closing the
 * doors activates the ambush and brings those enemies back, and the loss of the last one opens the
 * doors. The level's flags, shared by both tests' helpers, decide which state a new enemy starts
 * in.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "levelgen/dressing/Ambush.hpp"
#include "stage/doors/Door.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "stage/doors/DoorsInstall.hpp"

namespace {
class EnemyAmbushTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        DoorsInstall();
        StepFixed();   // the level has started (and judged its ambush) before its enemies come
    }
    void TearDown() override
    {
        // Both sets of links live outside the fixture, so they are cleared before its level goes
        // and the next test builds another.
        AmbushLinks::Reset();
        DoorLinks::Reset();
        EnemyTest::TearDown();
    }

    Door& MakeDoor()
    {
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(Door::kTemplateName));
        object.SetPosition(engine::Vec3{80.0f, 200.0f, 0.0f});
        object.GetComponent<ObjectImporter>()->ApplyInitData({"Door", &level, 5, 6, 0, false});
        return *object.GetComponent<Door>();
    }

    Enemy& MakePlacedEnemy(bool worksInAmbush)
    {
        Enemy& enemy = MakeEnemy();
        enemy.Init(&level, worksInAmbush);
        return enemy;
    }
};
} // namespace

TEST_F(EnemyAmbushTest, OnlyAnAmbushEnemyOfARoomWaitingForItsAmbushStartsAsleep)
{
    struct Case {
        bool worksInAmbush;
        bool ambushRoom;
        bool activated;
        bool active;
    };
    const Case cases[] = {
        {true, true, false, false},
        {true, true, true, true},
        {true, false, false, true},
        {false, true, false, true},   // a spawned enemy is not part of the ambush
    };
    for (const Case& c : cases) {
        level.m_IsAmbushRoom = c.ambushRoom;
        level.m_AmbushIsActivated = c.activated;
        Enemy& enemy = MakePlacedEnemy(c.worksInAmbush);
        StepFixed();
        EXPECT_EQ(enemy.GetObject().ActiveSelf(), c.active) << c.worksInAmbush << c.ambushRoom << c.activated;
        // Removed, with a step to let it go, before the next row changes the level's flags.
        engine::Destroy(&enemy.GetObject());
        StepFixed();
    }
}

TEST_F(EnemyAmbushTest, TheAmbushBringsItsEnemiesAndTheLastOneGoneOpensTheDoors)
{
    Door& door = MakeDoor();
    ASSERT_TRUE(level.m_IsAmbushRoom);
    Enemy& first = MakePlacedEnemy(true);
    Enemy& second = MakePlacedEnemy(true);
    Enemy& bystander = MakePlacedEnemy(false);
    StepFixed();
    ASSERT_FALSE(first.GetObject().ActiveSelf());
    ASSERT_FALSE(second.GetObject().ActiveSelf());

    Door::CloseAll(level);
    StepFixed(Door::kActivateStep);
    ASSERT_TRUE(level.m_AmbushIsActivated);
    EXPECT_TRUE(first.GetObject().ActiveSelf());
    EXPECT_TRUE(second.GetObject().ActiveSelf());
    ASSERT_TRUE(door.IsClosed());

    // One enemy leaves by RemoveSafely and the other by Die, so the doors open only if both ways
    // of going count.
    first.RemoveSafely();
    StepFixed(2);
    EXPECT_FALSE(door.IsOpening());
    // Enemies that take no part in the ambush do not hold the doors.
    second.Die(false, nullptr, nullptr, false);
    // No step runs after Die, so the doors must begin to open within that call.
    EXPECT_TRUE(door.IsOpening());
    EXPECT_TRUE(level.AmbushIsCompleted);
    EXPECT_TRUE(bystander.GetObject().ActiveSelf());
}
