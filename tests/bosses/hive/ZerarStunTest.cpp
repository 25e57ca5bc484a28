// The partner's stun (thrown aside and up, down under heavy gravity, dirt flakes and stars on the
// landing, idle again after a second and a quarter), the flakes it throws while digging and the
// trail it leaves as a boomerang.
#include <gtest/gtest.h>

#include <cmath>

#include "HiveFightTestSupport.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "tests/foundation/assets/PoolTestSupport.hpp"

namespace {

// Adds particle pools to the fight, so that a test can count what Zerar throws by asking how many
// objects of a name are live.
class ZerarStunTest : public HiveFightTest {
protected:
    // Made on the first call, when the world is already set up. Tests call it before Boss(), so
    // the pools are there when Zerar first wants a flake.
    pooltest::PoolScope& Pool()
    {
        if (!pool) pool = std::make_unique<pooltest::PoolScope>(world, ::testing::TempDir(), kFlakes);
        return *pool;
    }
    const std::vector<std::string> kFlakes = {"fleckdirt", "fleckdirtwall", "flecktrail", "stun stars"};
    // A member of the derived fixture, so it is destroyed before the base's world that it was
    // built on.
    std::unique_ptr<pooltest::PoolScope> pool;
};

} // namespace

TEST_F(ZerarStunTest, AHitThrowsItAsideDownToTheGroundAndItRecoversIntoItsPatrol)
{
    struct Case {
        const char* what;
        bool bopped;
        bool namesHero;
        bool heroRight;
        // Scales both ends of the range: a bop's 0.7 allows speeds from 35 to 55.3.
        float factor;   // of the sideways speed (50 to 79)
        int side;       // 0: drawn
    };
    const Case cases[] = {
        {"a swing from a hero facing right", false, true, true, 1.0f, 1},
        {"a swing from a hero facing left", false, true, false, 1.0f, -1},
        {"a bop: slower, a drawn side", true, true, true, 0.7f, 0},
        {"a hit naming no hero: a drawn side", false, false, false, 1.0f, 0},
    };
    Pool();
    for (const Case& c : cases) {
        Boss();
        zerar->DoIdle(false);
        Step(5);
        // Set for all the cases, but the last one's hit carries no hero, so there the facing has
        // nothing to act through.
        hero.m_GoingRight = c.heroRight;
        Enemy::TakeHitData hit;
        hit.bopped = c.bopped;
        hit.player = c.namesHero ? &hero : nullptr;
        zerar->OnTakeHit(&hit);
        ASSERT_TRUE(zerar->IsStunned()) << c.what;
        const engine::Rigidbody& body = *zerar->m_Enemy->m_Body;
        const float vx = body.Velocity().x;
        EXPECT_GE(std::fabs(vx), c.factor * 50.0f - 0.01f) << c.what;
        EXPECT_LE(std::fabs(vx), c.factor * 79.0f + 0.01f) << c.what;
        if (c.side != 0) {
            EXPECT_EQ(vx > 0.0f ? 1 : -1, c.side) << c.what;
        }
        EXPECT_FLOAT_EQ(body.Velocity().y, 200.0f) << c.what;
        EXPECT_FLOAT_EQ(body.GravityScale(), 80.0f) << c.what;
        EXPECT_FALSE(zerar->m_AttackTrigger->IsEnabled()) << c.what;
        // The stun is timed from the landing and not from the hit, since the fall takes as long as
        // the height demands. The counter starts at 0 because each case has a fresh Zerar.
        int steps = 0;
        while (zerar->m_Stuns == 0 && steps++ < 300) Step();
        ASSERT_EQ(zerar->m_Stuns, 1) << c.what << ": it lands";
        EXPECT_EQ(zerar->GetCurrentAnimation(), "stunground") << c.what;
        // 1 s, the shake, 0.25 s: 51 + 13 steps, then the patrol.
        Step(63);
        EXPECT_TRUE(zerar->IsStunned()) << c.what;
        // The waits add up to 64 steps. Checking at 63 and at 65 brackets the end without fixing
        // the very step on which the patrol takes over.
        Step(2);
        EXPECT_FALSE(zerar->IsStunned()) << c.what;
        EXPECT_TRUE(body.IsKinematic()) << c.what;
        EXPECT_FLOAT_EQ(body.GravityScale(), 0.0f) << c.what;
        EXPECT_TRUE(zerar->m_AttackTrigger->IsEnabled()) << c.what;
        // Boss and partner are replaced for the next case, but the flakes and stars stay in the
        // pool and are counted together after the loop.
        engine::Destroy(&HiveZirove::Instance->GetObject());
        engine::Destroy(&zerar->GetObject());
        Step();
    }
    // Each landing threw 4 to 6 flakes (wall flakes: no dirt below) and its stars.
    const int flakes = Pool().Live("fleckdirtwall") + Pool().Live("fleckdirt");
    // Four landings of 4 to 6 flakes give 16 to 24. Both names are added up, since the ground
    // decides which kind is thrown.
    EXPECT_GE(flakes, 4 * 4);
    EXPECT_LE(flakes, 6 * 4);
    EXPECT_EQ(Pool().Live("stun stars"), 4);
}

TEST_F(ZerarStunTest, DiggingFlakesComeEveryEighthStepAndTheBoomerangTrailEveryOther)
{
    Pool();
    Boss();
    // Stops the running patrol, which could otherwise change the clip set by hand and with it the
    // number of flakes.
    zerar->Reset();
    zerar->m_Enemy->m_Anim->PlayAnimation("dig", true);
    Step(80);
    EXPECT_EQ(Pool().Live("fleckdirt") + Pool().Live("fleckdirtwall"), 10) << "80 steps, one flake in 8";
    // Leaving the dig clip ends the flakes. In the 40 steps that follow, every other one leaves
    // one or two pieces, so 20 to 40 in all.
    zerar->m_Enemy->m_Anim->PlayAnimation("fly", true);
    zerar->m_Boomerang_SpawnTrail = true;
    Step(40);
    const int trail = Pool().Live("flecktrail");
    EXPECT_GE(trail, 20) << "one or two pieces every other step";
    EXPECT_LE(trail, 40);
}

TEST_F(ZerarStunTest, AFlakeDrawsItsVariantBeforeItsVelocity)
{
    // Three looks of a flake, each with a body to throw.
    for (const char* look : {"fleck look 0", "fleck look 1", "fleck look 2"}) {
        engine::Templates::Register(look, [](engine::SceneObject& o, const engine::Value&) {
            o.AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
        });
    }
    pooltest::PoolScope flakes(pooltest::PoolScope::Entries{
                                   R"({"name": "fleckdirt", "total": 1, "expandPool": true,
                                       "variants": ["fleck look 0", "fleck look 1", "fleck look 2"]})"},
                               world, ::testing::TempDir());
    Boss();
    for (int seed : {1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        // These three draws repeat what ThrowFleck must do, in its order. After the same seed is
        // set again, a throw that drew its velocity first would get other numbers for all three.
        const int variant = engine::Random::Range(0, 3);
        const float vx = static_cast<float>(engine::Random::Range(-60, 60));
        const float vy = static_cast<float>(engine::Random::Range(100, 150));
        engine::Random::InitState(seed);
        zerar->ThrowFleck("fleckdirt", {40.0f, 10.0f, 0.0f});
        const engine::SceneObject* thrown = nullptr;
        // The pool keeps each look in a list of its own, named by the variant's index. Finding the
        // live flake in this list therefore also proves which look was drawn.
        for (const auto& slot : flakes.pool->objNames.at("fleckdirt" + std::to_string(variant)).objs) {
            if (slot && !slot->IsDestroyed() && slot->ActiveSelf()) thrown = slot.Get();
        }
        ASSERT_NE(thrown, nullptr) << "the look drawn first";
        const engine::Rigidbody* body = thrown->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->Velocity().x, vx);
        EXPECT_FLOAT_EQ(body->Velocity().y, vy);
        // Puts the flake back, so the next seed's search doesn't find this one still active.
        flakes.pool->ReturnParticlesToPoolByName({"fleckdirt"});
    }
}
