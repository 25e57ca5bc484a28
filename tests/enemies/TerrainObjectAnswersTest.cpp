/*
 * Checks the answers that TerrainObjectAnswersInstall plugs into static hooks on the terrain
 * classes. Each test asserts that its hook is filled, then calls it directly with a scene object,
 * as no terrain object is needed to trigger it. Most tests also pass an object that is no enemy or
 * has no damage component, to pin down the negative answer.
 */
#include <gtest/gtest.h>

#include "EnemyTestSupport.hpp"
#include "enemies/TerrainObjectAnswers.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/DelayedActivation.hpp"
#include "terrain/objects/AddTileProperty.hpp"
#include "terrain/objects/FountainHole.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"

namespace {

class TerrainObjectAnswersTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        TerrainObjectAnswersInstall();
    }
    // The hooks are static and outlive the fixture, so the five used here are emptied before the
    // base teardown; otherwise later tests would still find them filled.
    void TearDown() override
    {
        InsideWallSecret::s_EnemyAppears = nullptr;
        AddTileProperty::s_EnemyLevel = nullptr;
        BombableWall::s_IsFireDamage = nullptr;
        FountainHole::s_InitFish = nullptr;
        DelayedActivation::s_IsSuperSkeleton = nullptr;
        EnemyTest::TearDown();
    }
};

TEST_F(TerrainObjectAnswersTest, AnEnemyFreedFromABrokenWallAppearsHarmlessFirst)
{
    Enemy& enemy = MakeStartedEnemy();
    ASSERT_TRUE(InsideWallSecret::s_EnemyAppears);
    InsideWallSecret::s_EnemyAppears(enemy.GetObject());
    EXPECT_TRUE(enemy.m_Anim->IsState(Enemy::SPAWN_EFFECT));
    // Still above zero because no step has run since the hook was called.
    EXPECT_GT(enemy.m_SpawnEffectHarmlessTimer, 0);
    engine::SceneObject& chest = world.CreateObject("chest");
    InsideWallSecret::s_EnemyAppears(chest);   // not an enemy: nothing to do
}

// The super skeleton is the one enemy a waiting ambush does not hold back.
TEST_F(TerrainObjectAnswersTest, OnlyTheSuperSkeletonCountsAsTheSuperSkeleton)
{
    ASSERT_TRUE(DelayedActivation::s_IsSuperSkeleton);
    Enemy& enemy = MakeStartedEnemy();
    EXPECT_FALSE(DelayedActivation::s_IsSuperSkeleton(enemy.GetObject()));
    // The flag and the id are set together; the same enemy gave false just before, so the change
    // in answer comes from these two fields.
    enemy.m_HasCharacterID = true;
    enemy.m_CharacterID = CharacterCatalogue::CHARACTER_ID::SUPER_SKELETON;
    EXPECT_TRUE(DelayedActivation::s_IsSuperSkeleton(enemy.GetObject()));
    engine::SceneObject& holder = world.CreateObject("delayed holder");
    // From here the enemy is a child of the holder, which has no enemy component added to it, so a
    // true answer for the holder must come from looking below it.
    enemy.GetObject().SetParent(&holder, true);
    EXPECT_TRUE(DelayedActivation::s_IsSuperSkeleton(holder)) << "the object that holds it";
    EXPECT_FALSE(DelayedActivation::s_IsSuperSkeleton(world.CreateObject("crate")));
}

TEST_F(TerrainObjectAnswersTest, ATilePropertyOnAnEnemyTakesTheEnemysLevel)
{
    Enemy& enemy = MakeStartedEnemy();
    ASSERT_TRUE(AddTileProperty::s_EnemyLevel);
    // The cast gives both sides of the comparison the same interface pointer type.
    EXPECT_EQ(AddTileProperty::s_EnemyLevel(enemy.GetObject()), static_cast<ITerrainLevel*>(&level));
    engine::SceneObject& lone = world.CreateObject("lone marker");
    EXPECT_EQ(AddTileProperty::s_EnemyLevel(lone), nullptr);
}

TEST_F(TerrainObjectAnswersTest, OnlyAFireBlastCountsAsFireDamage)
{
    ASSERT_TRUE(BombableWall::s_IsFireDamage);
    // Both blasts share a name and differ only in m_IsFire, so the answer cannot come from the
    // name. The last check uses that name again without a DoDamage and expects false.
    for (const bool fire : {false, true}) {
        engine::SceneObject& blast = world.CreateObject("explosion trigger");
        blast.AddComponent<DoDamage>().m_IsFire = fire;
        EXPECT_EQ(BombableWall::s_IsFireDamage(blast), fire);
    }
    EXPECT_FALSE(BombableWall::s_IsFireDamage(world.CreateObject("explosion trigger")));
}

TEST_F(TerrainObjectAnswersTest, AFountainsFishBelongsToItsLevelOutsideAmbushesAndDropsNothing)
{
    Enemy& fish = MakeEnemy("Fish");
    // Starts at 3 so that the zero expected below can only be the work of the hook.
    fish.m_GemValue = 3;
    ASSERT_TRUE(FountainHole::s_InitFish);
    FountainHole::s_InitFish(fish.GetObject(), &level);
    EXPECT_EQ(fish.m_Level, &level);
    EXPECT_FALSE(fish.WorksInAmbushValue());
    EXPECT_EQ(fish.m_GemValue, 0);
}

} // namespace
