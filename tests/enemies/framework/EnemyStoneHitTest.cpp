#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "player/hero/Player.hpp"

namespace {
class EnemyStoneHitTest : public EnemyTest {
protected:
    // A walker's hurtbox is solid: it hurts the hero by collision.
    Enemy& SolidEnemy(engine::Vec3 at)
    {
        Enemy& enemy = MakeEnemy("Stone target", 1.0f, at);
        for (engine::Collider* c : enemy.GetObject().GetComponentsInChildren<engine::Collider>()) c->SetTrigger(false);
        auto& body = enemy.GetObject().AddComponent<engine::Rigidbody>();
        body.SetKinematic(true);
        enemy.Init(&level, false);
        StepFixed();
        return enemy;
    }
    Projectile& FlyingStone(engine::Vec3 at, engine::Vec2 velocity)
    {
        engine::SceneObject& object = world.CreateObject("EnemyStoneHitTest stone");
        object.SetPosition(at);
        object.SetTag(std::string(StageController::PROJECTILE));
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetSize({8.0f, 8.0f});
        Projectile& stone = object.AddComponent<Projectile>();
        stone.m_Body = &body;
        stone.m_Collider = &box;
        stone.m_Damage = 1;
        body.SetVelocity(velocity);
        return stone;
    }
};

// A whacked stone flying into a solid hurtbox hits the enemy, and says so in the log once; a
// stone that is not whacked runs into it and hurts nobody.
TEST_F(EnemyStoneHitTest, AWhackedStoneHitsASolidHurtboxAndALyingOneDoesNot)
{
    for (const bool whacked : {true, false}) {
        SCOPED_TRACE(whacked ? "whacked" : "lying");
        Enemy& enemy = SolidEnemy({160.0f + (whacked ? 0.0f : 100.0f), 160.0f, 0.0f});
        const engine::Vec3 at = enemy.GetObject().Position();
        // A dead enemy may be gone by the time it is looked at.
        const engine::Handle<Enemy> target(&enemy);
        Projectile& stone = FlyingStone(at - engine::Vec3{30.0f, 0.0f, 0.0f}, {300.0f, 0.0f});
        if (whacked) stone.SetWhacked();
        engine::LogCapture log;
        StepFixed(20);
        const Enemy* left = target.Get();
        EXPECT_EQ(!left || left->IsDead(), whacked);
        EXPECT_EQ(log.Count("projectile hit Stone target"), whacked ? 1 : 0);
    }
}

// The lethal blow decides the kill: a second hit that lands while the body is pushed to its death
// (a stone flying into it, a swing) is refused, so neither the death's causer, nor its drops, nor
// the push's six steps change.
TEST_F(EnemyStoneHitTest, AHitOnABodyPushedToItsDeathLeavesTheKillToTheFirstBlow)
{
    engine::SceneObject& heroObject = world.CreateObject("EnemyStoneHitTest hero");
    heroObject.SetPosition({100.0f, 160.0f, 0.0f});
    Player& hero = heroObject.AddComponent<Player>();
    const struct {
        const char* what;
        bool heroFirst;
        bool credited;
    } cases[] = {
        {"the hero's swing, then a stone", true, true},
        {"a stone, then the hero's swing", false, false},
    };
    float x = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x += 200.0f;
        dropLink.drops.clear();
        Enemy& enemy = MakeStartedEnemy("EnemyStoneHitTest body", 1.0f, {x, 160.0f, 0.0f});
        enemy.m_GemValue = 3;
        enemy.m_KnockbackValueOnDeath = 0.3f;
        Projectile& stone = FlyingStone({x - 40.0f, 200.0f, 0.0f}, {});
        std::vector<bool> byHero;
        enemy.m_DieEvent.Add([&byHero](Enemy::DeathData* d) { byHero.push_back(d->playerCausingDeath != nullptr); });
        const engine::Handle<Enemy> body(&enemy);
        auto strike = [&](bool byTheHero) {
            return enemy.TakeHit(false, 1.0f, byTheHero ? nullptr : &stone, byTheHero ? &hero : nullptr, false, false, false,
                                 nullptr, nullptr);
        };
        EXPECT_FALSE(strike(c.heroFirst));   // lethal, pushed first
        ASSERT_TRUE(enemy.IsPushed());
        StepFixed(2);
        EXPECT_FALSE(strike(!c.heroFirst));
        EXPECT_FLOAT_EQ(enemy.m_Health, 0.0f) << "the second hit took nothing";
        StepFixed(3);
        EXPECT_TRUE(byHero.empty()) << "the push is not restarted";
        StepFixed();
        ASSERT_EQ(byHero.size(), 1u);
        EXPECT_EQ(byHero[0], c.credited);
        EXPECT_EQ(dropLink.drops.size(), c.credited ? 1u : 0u);
        EXPECT_FALSE(body) << "gone once dead";
    }
}

// A stone's hit pushes the enemy away from the stone, whichever side the hero stands on, and counts
// for the hero's combo as his swing does; a hit from no one's source does not count.
TEST_F(EnemyStoneHitTest, AStonesHitPushesAwayFromTheStoneAndCountsForTheCombo)
{
    engine::SceneObject& heroObject = world.CreateObject("EnemyStoneHitTest hero");
    Player& hero = heroObject.AddComponent<Player>();
    stage.m_Player = &hero;
    std::vector<bool> combo;
    const auto savedCombo = EnemyGearHooks::Get().heroHitEnemy;
    EnemyGearHooks::Get().heroHitEnemy = [&combo](bool killed) { combo.push_back(killed); };
    using D = Enemy::HOR_DIRECTION;
    const struct {
        const char* what;
        float stoneDx;   // the stone's side of the enemy; 0: no stone
        float heroDx;
        D pushed;
        size_t counted;
    } cases[] = {
        {"stone on the left, hero on the right", -20.0f, 30.0f, D::RIGHT, 1},
        {"stone on the right, hero on the left", 20.0f, -30.0f, D::LEFT, 1},
        {"no stone, hero on the right", 0.0f, 30.0f, D::LEFT, 0},
    };
    float x = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x += 200.0f;
        combo.clear();
        Enemy& enemy = MakeStartedEnemy("EnemyStoneHitTest pushed", 5.0f, {x, 160.0f, 0.0f});
        enemy.m_KnockbackValue = 1.0f;
        heroObject.SetPosition({x + c.heroDx, 160.0f, 0.0f});
        Projectile* stone = c.stoneDx != 0.0f ? &FlyingStone({x + c.stoneDx, 200.0f, 0.0f}, {}) : nullptr;
        enemy.TakeHit(false, 1.0f, stone, nullptr, false, false, false, nullptr, nullptr);
        EXPECT_FLOAT_EQ(enemy.m_Health, 4.0f);
        EXPECT_EQ(enemy.m_PushedDirection, c.pushed);
        EXPECT_EQ(combo.size(), c.counted);
        StepFixed();
    }
    EnemyGearHooks::Get().heroHitEnemy = savedCombo;
    stage.m_Player = nullptr;
}
}   // namespace
