// The boss's boomerang hat over the fixed steps (slowing before its target, the pauses, the
// rebound 42 short of a wall) and the feat for beating the boss with its own hat.
#include <gtest/gtest.h>

#include <algorithm>

#include "bosses/mushroom/MushroomBoss.hpp"
#include "bosses/mushroom/MushroomBossHats.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/Projectile.hpp"
#include "levelgen/Level.hpp"
#include "story/feats/FeatsManager.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "tests/terrain/TerrainTestSupport.hpp"

namespace {

// Fixture for the hat and feat tests: a walled level built by hand with an idle boss at (40, -72).
// Each test makes its own hat with Hat(), fires it with FireAcross(*boss), then may overwrite
// m_TargetDist to choose where the hat should turn. Feats outlive a single test, so they are reset
// on both sides of it.
class MushroomBossHatsTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        terrain = std::make_unique<FakeTerrainLevel>(world, 40, 12);
        level = &terrain->m_Object->AddComponent<Level>();
        level->m_TileGrid = terrain->m_Front;
        level->m_Width = 40;
        level->m_Height = 12;
        boss = &world.CreateObject("boss", terrain->m_Object);
        boss->SetLocalPosition(engine::Vec3{40.0f, -72.0f, 0.0f});
        FeatsManager::ResetAllFeats();
    }
    void TearDown() override { FeatsManager::ResetAllFeats(); }

    // The hat starts on the boss's own spot, with gravity off so that it does not sink in flight.
    // The body is wired by hand, and hatObject is kept so tests can read the position; it is a raw
    // pointer, so check a handle before using it once the hat may be gone.
    MushroomBossOddJobProjectile& Hat()
    {
        engine::SceneObject& object = world.CreateObject("oddjob hat", terrain->m_Object);
        object.SetLocalPosition(engine::Vec3{40.0f, -72.0f, 0.0f});
        engine::Rigidbody& body = object.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        MushroomBossOddJobProjectile& hat = object.AddComponent<MushroomBossOddJobProjectile>();
        hat.m_Body = &body;
        hatObject = &object;
        return hat;
    }

    // A column of wall blocks at block x bx.
    void WallAt(int bx)
    {
        // AddWall takes tile coordinates, two tiles to a block: block 10 begins at tile 20, which
        // is x 160 with tiles 8 wide. The column fills all 12 rows, so the hat meets it whatever
        // its height.
        for (int by = 0; by < 12; ++by) terrain->AddWall(2 * bx, 2 * by, nullptr);
    }

    std::unique_ptr<FakeTerrainLevel> terrain;
    Level* level = nullptr;
    engine::SceneObject* boss = nullptr;
    engine::SceneObject* hatObject = nullptr;
};

TEST_F(MushroomBossHatsTest, ANearTargetSlowsAtOnceThenPausesASecondAndComesBack)
{
    MushroomBossOddJobProjectile& hat = Hat();
    EXPECT_TRUE(hat.FireAcross(*boss));   // no hero: it flies right
    hat.m_TargetDist = 20.0f;             // the hero less than 32 away
    engine::Handle<engine::SceneObject> alive = hatObject;
    float speed = hat.m_DirSpeed;
    int steps = 0;
    while (alive && !hat.m_Return && steps < 100) {
        StepFixed();
        ++steps;
        // The step that turns the hat is left out, as the speed is only sure to shrink on the way
        // out.
        if (!hat.m_Return) {
            EXPECT_LT(hat.m_DirSpeed, speed) << "slowing from the first step, step " << steps;
            speed = hat.m_DirSpeed;
        }
    }
    ASSERT_TRUE(hat.m_Return);
    // After n steps the speed is 260 * 0.9^n - 10: about 1.0 after 30 steps and -0.1 after 31.
    EXPECT_EQ(steps, 31);   // 250 shrinks by 0.9 s - 1 each step: below 0 on the 31st
    EXPECT_FLOAT_EQ(hat.m_PausedTime, 1.0f);
    const float turnedAt = hatObject->Position().x;
    int paused = 0;
    while (alive && hat.m_PausedTime > 0.0f && paused < 200) {
        StepFixed();
        ++paused;
        EXPECT_FLOAT_EQ(hatObject->Position().x, turnedAt) << "held still while paused";
    }
    EXPECT_NEAR(paused, 50, 1);
    for (int i = 0; i < 400 && alive; ++i) StepFixed();
    EXPECT_FALSE(alive) << "back at the boss, the hat is gone";
}

TEST_F(MushroomBossHatsTest, AWallBouncesTheHatBackFrom42NearerAndItNeverReachesTheWallAgain)
{
    WallAt(10);   // x 160 to 176
    MushroomBossOddJobProjectile& hat = Hat();
    hat.FireAcross(*boss);
    // The hat reaches 18 ahead of its centre, so from x 40 it can travel about 102 before touching
    // the wall at 160. A target of 400 makes sure the wall, not the target, turns it.
    hat.m_TargetDist = 400.0f;   // far past the wall
    engine::Handle<engine::SceneObject> alive = hatObject;
    int steps = 0;
    while (alive && !hat.m_Return && steps < 200) {
        StepFixed();
        ++steps;
    }
    ASSERT_TRUE(hat.m_Return) << "met the wall";
    const float hitX = hatObject->Position().x;
    EXPECT_GE(hitX + 18.0f, 160.0f);
    EXPECT_FLOAT_EQ(hat.m_PausedTime, 2.0f);
    // The new target lies 42 short of the distance flown: a hat stopped after 104 would now turn
    // at 62.
    EXPECT_FLOAT_EQ(hat.m_TargetDist, hat.m_DistTravelled - 42.0f);
    // Starting from the hit position, the maximum can only grow if the hat later flies further
    // right than where it struck.
    float maxX = hitX;
    int paused = 0;
    while (alive && hat.m_PausedTime > 0.0f) {
        StepFixed();
        ++paused;
    }
    EXPECT_NEAR(paused, 100, 1);
    for (int i = 0; i < 600 && alive; ++i) {
        StepFixed();
        if (alive) maxX = std::max(maxX, hatObject->Position().x);
    }
    EXPECT_LE(maxX, hitX) << "it never flies at the wall again";
    EXPECT_FALSE(alive);
}

TEST_F(MushroomBossHatsTest, AGoneBossTakesTheHatWithItOnTheNextStep)
{
    MushroomBossOddJobProjectile& hat = Hat();
    hat.FireAcross(*boss);
    engine::Handle<engine::SceneObject> alive = hatObject;
    // The boss is switched off, not destroyed, so the hat has to react to an inactive boss as
    // well.
    boss->SetActive(false);
    StepFixed();
    EXPECT_FALSE(alive);
}

TEST_F(MushroomBossHatsTest, OnlyAKillingBlowOfItsOwnHatUnlocksTheFeat)
{
    struct Case {
        const char* projectileName;   // nullptr: a plain swing
        float health;
        bool unlocked;
    };
    // Each hit does 1 damage, so health 1 drops to 0 and health 3 survives with 2. The last two
    // rows would kill too, but with another projectile's name or none at all.
    const Case cases[] = {{"BossShroomgoon hat(Clone)", 1.0f, true},
                          {"BossShroomgoon hat(Clone)", 3.0f, false},
                          {"shroom goon hat", 1.0f, false},
                          {nullptr, 1.0f, false}};
    for (const Case& c : cases) {
        // Without this reset the feat unlocked by the first row would still be unlocked in the
        // rows that expect it locked.
        FeatsManager::ResetAllFeats();
        engine::SceneObject& object = world.CreateObject("SporeZirove");
        Enemy& enemy = object.AddComponent<Enemy>();
        MushroomBoss& mushroom = object.AddComponent<MushroomBoss>();
        mushroom.m_Enemy = &enemy;
        enemy.m_Health = c.health;
        Enemy::TakeHitData hit;
        hit.damage = 1.0f;
        if (c.projectileName) {
            engine::SceneObject& thrown = world.CreateObject(c.projectileName);
            hit.projectile = &thrown.AddComponent<Projectile>();
        }
        mushroom.TakeHit(&hit);
        EXPECT_EQ(!FeatsManager::Instance().IsFeatLocked(FeatsManager::FEAT_ID::MUSHROOMZIROVE), c.unlocked)
            << (c.projectileName ? c.projectileName : "a swing") << " at health " << c.health;
    }
}

} // namespace
