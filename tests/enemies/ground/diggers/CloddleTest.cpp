#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/diggers/Cloddle.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/Player.hpp"

namespace {
// A cloddle on a floor whose top is at y 0, the hero somewhere on it.
class CloddleTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        Cloddle::RegisterTemplate();
        Floor(0.0f, 400.0f, false);
    }

    engine::SceneObject& Floor(float x, float width, bool trigger, float height = 16.0f, float y = -8.0f)
    {
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetPosition(engine::Vec3{x, y, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        auto& box = floor.AddComponent<engine::BoxCollider>();
        box.SetSize({width, height});
        box.SetTrigger(trigger);
        return floor;
    }

    Cloddle& Make(float x)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Cloddle::kTemplate, engine::Vec3{x, 0.0f, 0.0f});
        Cloddle& cloddle = *object.GetComponent<Cloddle>();
        cloddle.m_Enemy->Init(&level, false);
        cloddle.m_Enemy->m_KnockbackValueOnDeath = 0.0f;   // no death push: the kill lands at once
        StepFixed(5);
        return cloddle;
    }
};
} // namespace

// A killing hit from the hero flings it; it dies, dropping its gems, on its first grounded step more
// than 4 steps later. A bop, or a death nobody caused, kills it at once.
TEST_F(CloddleTest, AHerosKillingHitFlingsItAndItDiesOnLanding)
{
    struct Case {
        const char* name;
        bool byHero;
        bool bopped;
        bool flung;
    };
    const Case cases[] = {
        {"the hero's side hit", true, false, true},
        {"the hero's bop", true, true, false},
        {"nobody's hit", false, false, false},
    };
    heroObject.SetPosition(engine::Vec3{60.0f, 0.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropLink.drops.clear();
        Cloddle& cloddle = Make(100.0f);
        Enemy& enemy = *cloddle.m_Enemy;
        const engine::Handle<engine::SceneObject> object(&enemy.GetObject());
        engine::RandomDrawRecorder draws;
        enemy.TakeHit(c.bopped, 5.0f, nullptr, c.byHero ? &hero : nullptr, false, c.byHero, false, nullptr, nullptr);
        EXPECT_EQ(enemy.IsDead(), !c.flung);
        if (c.flung) {
            // The flung cry's pitch, 0.75 plus up to 0.5, is the last draw of the run's generator.
            ASSERT_GE(draws.Count(), 1);
            EXPECT_EQ(draws.Draws().back().kind, engine::DrawKind::RANGE_FLOAT);
            EXPECT_DOUBLE_EQ(draws.Draws().back().a, 0.0);
            EXPECT_DOUBLE_EQ(draws.Draws().back().b, 0.5);
            EXPECT_TRUE(enemy.m_Anim->IsState(Cloddle::HURT));
            EXPECT_TRUE(enemy.m_Harmless);
            EXPECT_FLOAT_EQ(enemy.m_Body->Velocity().x, 70.0f) << "away from the hero";
            EXPECT_FLOAT_EQ(enemy.m_Body->Velocity().y, 220.0f);
            StepFixed(4);
            EXPECT_FALSE(enemy.IsDead()) << "still flying";
            bool dead = false;
            for (int step = 0; step < 200 && !dead; ++step) {
                StepFixed();
                dead = !object.Get() || enemy.IsDead();
            }
            EXPECT_TRUE(dead) << "dies on landing";
            EXPECT_EQ(dropLink.drops.size(), 1u) << "with its gems";
        }
        StepFixed();
        if (engine::SceneObject* left = object.Get()) engine::Destroy(left);
        StepFixed();
    }
}

// It walks while the hero is within reach (always in a side room), turning at solid walls only.
TEST_F(CloddleTest, WalksNearTheHeroAndTurnsAtSolidWalls)
{
    struct Case {
        const char* name;
        float heroX;
        bool sideRoom;
        bool wallIsTrigger;
        bool moves;
        bool turns;
    };
    const Case cases[] = {
        {"the hero near: walks to the wall and turns", 120.0f, false, false, true, true},
        {"a trigger is no wall", 120.0f, false, true, true, false},
        {"the hero far away: waits", 900.0f, false, false, false, false},
        {"in a side room it walks anyway", 900.0f, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heroObject.SetPosition(engine::Vec3{c.heroX, 0.0f, 0.0f});
        level.m_IsSideRoom = c.sideRoom;
        engine::SceneObject& wall = Floor(130.0f, 8.0f, c.wallIsTrigger, 40.0f, 20.0f);
        Cloddle& cloddle = Make(100.0f);
        Enemy& enemy = *cloddle.m_Enemy;
        enemy.Flip(true);
        const float start = enemy.GetObject().Position().x;
        bool turned = false;
        for (int step = 0; step < 60 && !turned; ++step) {
            StepFixed();
            turned = !enemy.m_GoingRight;
        }
        EXPECT_EQ(enemy.GetObject().Position().x != start, c.moves);
        EXPECT_EQ(turned, c.turns);
        level.m_IsSideRoom = false;
        engine::Destroy(&enemy.GetObject());
        engine::Destroy(&wall);
        StepFixed();
    }
}

// Electrocuted it stops dead and plays "electrocute" from its start, and walks no further while it
// plays; the level's reset lists reach it: deactivated it stands kinematic, reset it walks again.
TEST_F(CloddleTest, ElectrocutionAndTheLevelsResetListsReachIt)
{
    heroObject.SetPosition(engine::Vec3{120.0f, 0.0f, 0.0f});
    Cloddle& cloddle = Make(100.0f);
    Enemy& enemy = *cloddle.m_Enemy;
    StepFixed(5);
    ASSERT_EQ(enemy.m_Anim->GetCurrentAnimation(), "walk");
    enemy.m_Body->SetVelocity({30.0f, 0.0f});
    enemy.m_ElectrocuteEvent.Invoke();
    EXPECT_EQ(enemy.m_Anim->GetCurrentAnimation(), "electrocute");
    EXPECT_EQ(enemy.m_Anim->GetCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(enemy.m_Body->Velocity().x, 0.0f);
    const float x = enemy.GetObject().Position().x;
    StepFixed(10);
    EXPECT_NEAR(enemy.GetObject().Position().x, x, 0.01f);

    Reset* reset = enemy.GetObject().GetComponent<Reset>();
    ASSERT_NE(reset, nullptr);
    reset->OnDeactivate();
    EXPECT_EQ(enemy.m_Body->Type(), engine::BodyType::KINEMATIC);
    EXPECT_TRUE(enemy.m_Inactive) << "the enemy hears it too";
    reset->OnReactivate(0);
    EXPECT_EQ(enemy.m_Body->Type(), engine::BodyType::DYNAMIC);
    reset->OnDeactivate();
    reset->DoReset();
    EXPECT_EQ(enemy.m_Anim->GetCurrentAnimation(), "walk");
    EXPECT_EQ(enemy.m_Body->Type(), engine::BodyType::DYNAMIC);
}
