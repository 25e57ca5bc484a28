#include <gtest/gtest.h>

#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/droids/Torpeeto.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "player/hero/Player.hpp"

namespace {
// Torpeetoes standing (no ground test) in the test level, the hero far away.
class TorpeetoTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        Torpeeto::RegisterTemplate();
        StepFixed();   // the stage's start
        stage.m_Player = &hero;
        stage.m_CurrentLevel = &level;
        HeroAt({2000.0f, 2000.0f, 0.0f});
    }
    void HeroAt(engine::Vec3 at)
    {
        heroObject.SetPosition(at);
        if (auto* body = heroObject.GetComponent<engine::Rigidbody>()) body->SetPosition({at.x, at.y});
    }
    Torpeeto& Make(engine::Vec3 at, bool right)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Torpeeto::kTemplate, at);
        Torpeeto& t = *object.GetComponent<Torpeeto>();
        t.m_GroundDetection = nullptr;   // standing
        t.m_Enemy->m_Body->SetGravityScale(0.0f);
        t.m_Enemy->Init(&level, false);
        t.m_Enemy->Flip(right);
        return t;
    }
    std::string Clip(const Torpeeto& t) const { return t.m_Enemy->m_Anim->GetCurrentAnimation(); }
    // Steps until the clip shows (at most limit); the steps taken.
    int StepsUntil(const Torpeeto& t, std::string_view clip, int limit = 600)
    {
        int n = 0;
        while (Clip(t) != clip && n < limit) {
            StepFixed();
            ++n;
        }
        return n;
    }
    void Charge(Torpeeto& t)
    {
        t.m_Enemy->m_Anim->PlayAnimation(Torpeeto::CHARGE, true);
        t.m_Vel = t.m_Enemy->m_GoingRight ? t.m_ChargeSpeed : -t.m_ChargeSpeed;
    }
};
} // namespace

// The stun's stages take 0.4 + 0.1 s against the wall, then 3 + 1 s stunned; a torpeeto frozen in
// either stage resumes it with the same time left: the freeze adds exactly its own length.
TEST_F(TorpeetoTest, FrozenMidStunResumesWithTheSameTimeLeft)
{
    struct Case {
        const char* what;
        std::string_view freezeIn;   // empty: no freeze
        int stepsInto;
        int frozenSteps;
    };
    const Case cases[] = {
        {"no freeze", "", 0, 0},
        {"frozen against the wall", Torpeeto::WALL, 7, 13},
        {"frozen while stunned", Torpeeto::STUNNED, 60, 37},
    };
    int plain = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Torpeeto& t = Make({100.0f, 100.0f, 0.0f}, true);
        t.m_Enemy->m_Body->SetGravityScale(60.0f);   // it must come down from its rebound
        StepFixed();
        t.Stun();
        ASSERT_TRUE(t.IsStunning());
        int steps = 0;
        bool frozen = false;
        while (Clip(t) != Torpeeto::GETUP && steps < 1000) {
            if (!frozen && !c.freezeIn.empty() && Clip(t) == c.freezeIn) {
                StepFixed(c.stepsInto);
                steps += c.stepsInto;
                t.OnFreeze();
                const engine::Vec2 held = t.GetObject().Position2D();
                StepFixed(c.frozenSteps);
                steps += c.frozenSteps;
                EXPECT_EQ(Clip(t), std::string(c.freezeIn)) << "nothing moves on while frozen";
                EXPECT_FLOAT_EQ(t.GetObject().Position2D().y, held.y);
                t.OnUnfreeze();
                frozen = true;
                continue;
            }
            StepFixed();
            ++steps;
        }
        ASSERT_EQ(Clip(t), Torpeeto::GETUP);
        EXPECT_FALSE(t.IsStunning());
        EXPECT_FALSE(t.m_Enemy->m_GetsHurtWhenBopped);
        if (plain < 0) {
            plain = steps;
            EXPECT_GE(plain, 25 + 200) << "0.5 s at the wall and 4 s stunned at least";
        } else {
            EXPECT_EQ(steps, plain + c.frozenSteps);
        }
        engine::Destroy(&t.GetObject());
        StepFixed();
    }
}

// Which hits go through: bops only while stunned; strikes from behind while walking, winding up or
// getting up, from the front only while stunned; never during a charge. Without a hero, a source in
// front is blocked unless it is an explosion or the war horn.
TEST_F(TorpeetoTest, HitTable)
{
    Torpeeto& t = Make({100.0f, 100.0f, 0.0f}, true);
    StepFixed();
    enum class How { BOP, FRONT, BACK };
    struct Case {
        How how;
        std::string_view clip;
        bool through;
    };
    const Case cases[] = {
        {How::BOP, Torpeeto::WALK, false},      {How::BOP, Torpeeto::CHARGE, false},
        {How::BOP, Torpeeto::STUNNED, true},    {How::BOP, Torpeeto::GETUP, false},
        {How::FRONT, Torpeeto::WALK, false},    {How::FRONT, Torpeeto::CHARGE, false},
        {How::FRONT, Torpeeto::STUNNED, true},  {How::FRONT, Torpeeto::GETUP, false},
        {How::BACK, Torpeeto::WALK, true},      {How::BACK, Torpeeto::CHARGE, false},
        {How::BACK, Torpeeto::STUNNED, false},  {How::BACK, Torpeeto::GETUP, true},
        {How::BACK, Torpeeto::PREPARE_CHARGE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + (c.how == How::BOP ? " bop" : c.how == How::FRONT ? " front" : " back"));
        t.m_Enemy->m_Anim->PlayAnimation(c.clip, true);
        HeroAt({c.how == How::BACK ? 70.0f : 130.0f, c.how == How::BOP ? 120.0f : 100.0f, 0.0f});
        Enemy::TakeHitData hit;
        hit.player = &hero;
        hit.bopped = c.how == How::BOP;
        hit.damage = 1.0f;
        t.OnTakeHit(&hit);
        EXPECT_EQ(!hit.blocked, c.through);
    }
    struct SourceCase {
        const char* what;
        float x;
        bool explosion;
        const char* relic;
        bool through;
    };
    const SourceCase sources[] = {
        {"in front", 130.0f, false, "", false},
        {"behind", 70.0f, false, "", true},
        {"an explosion in front", 130.0f, true, "", true},
        {"the war horn in front", 130.0f, false, "WAR_HORN", true},
    };
    t.m_Enemy->m_Anim->PlayAnimation(Torpeeto::WALK, true);
    for (const SourceCase& s : sources) {
        SCOPED_TRACE(s.what);
        DoDamage& source = MakeSource(std::string("source ") + s.what, {s.x, 100.0f, 0.0f});
        source.m_IsExplosion = s.explosion;
        source.m_RelicId = s.relic;
        Enemy::TakeHitData hit;
        hit.doDamage = &source;
        hit.damage = 1.0f;
        t.OnTakeHit(&hit);
        EXPECT_EQ(!hit.blocked, s.through);
    }
    Enemy::TakeHitData none;
    t.OnTakeHit(&none);
    EXPECT_FALSE(none.blocked) << "no source at all goes through";
}

// Two torpeetoes charging into each other stun each other.
TEST_F(TorpeetoTest, TwoChargingStunEachOther)
{
    Torpeeto& a = Make({100.0f, 100.0f, 0.0f}, true);
    Torpeeto& b = Make({160.0f, 100.0f, 0.0f}, false);
    StepFixed();
    Charge(a);
    Charge(b);
    for (int i = 0; i < 30 && !(a.IsStunning() && b.IsStunning()); ++i) StepFixed();
    EXPECT_TRUE(a.IsStunning());
    EXPECT_TRUE(b.IsStunning());
    EXPECT_LT(a.GetObject().Position().x, b.GetObject().Position().x);
}

// One charging into a walking torpeeto is stunned itself; the walker only shows its shield.
TEST_F(TorpeetoTest, AChargeIntoAWalkerStunsOnlyTheCharger)
{
    Torpeeto& a = Make({100.0f, 100.0f, 0.0f}, true);
    Torpeeto& b = Make({160.0f, 100.0f, 0.0f}, true);
    b.m_WalkSpeed = 0.0f;
    StepFixed();
    Charge(a);
    for (int i = 0; i < 30 && !a.IsStunning(); ++i) StepFixed();
    EXPECT_TRUE(a.IsStunning());
    EXPECT_FALSE(b.IsStunning());
}

// Charging into diggable ground: it recoils at half speed, steps forward by the dig ray, and gains
// 30 % of the gap to its charge speed a step again.
TEST_F(TorpeetoTest, DiggableGroundGivesAHalfSpeedRecoil)
{
    engine::SceneObject& dirt = world.CreateObject("dirt");
    dirt.SetLayer(engine::Layers::NameToLayer("Diggable ground"));
    dirt.SetPosition(engine::Vec3{140.0f, 110.0f, 0.0f});
    dirt.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    dirt.AddComponent<engine::BoxCollider>().SetSize({16.0f, 40.0f});
    Torpeeto& t = Make({100.0f, 100.0f, 0.0f}, true);
    StepFixed();
    Charge(t);
    float before = t.m_Vel;
    bool recoiled = false;
    for (int i = 0; i < 30 && !recoiled; ++i) {
        before = t.m_Vel;
        StepFixed();
        recoiled = t.m_Vel < 0.0f;
    }
    ASSERT_TRUE(recoiled);
    EXPECT_FLOAT_EQ(t.m_Vel, -2.0f);
    EXPECT_GT(before, 0.0f);
    EXPECT_FALSE(t.IsStunning()) << "the charge goes on";
    StepFixed();
    EXPECT_NEAR(t.m_Vel, -2.0f + (4.0f + 2.0f) * 0.3f, 1e-5f);
}

// Spikes cannot kill it while it is stunned, against a wall or bouncing; otherwise they can.
TEST_F(TorpeetoTest, SpikeDeathsRefusedWhileStunned)
{
    Torpeeto& t = Make({100.0f, 100.0f, 0.0f}, true);
    StepFixed();
    DoDamage& spike = MakeSource("spike", {100.0f, 90.0f, 0.0f});
    spike.m_IsSpike = true;
    DoDamage& sword = MakeSource("sword", {100.0f, 90.0f, 0.0f});
    struct Case {
        std::string_view clip;
        DoDamage* source;
        bool dies;
    };
    const Case cases[] = {
        {Torpeeto::STUNNED, &spike, false}, {Torpeeto::WALL, &spike, false}, {Torpeeto::BOUNCE, &spike, false},
        {Torpeeto::WALK, &spike, true},     {Torpeeto::STUNNED, &sword, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " " + c.source->GetObject().Name());
        t.m_Enemy->m_Anim->PlayAnimation(c.clip, true);
        Enemy::DeathData death;
        death.doDamageCausingDeath = c.source;
        t.OnDeath(&death);
        EXPECT_EQ(!death.dontDie, c.dies);
    }
}

// A charge that breaks a sand block rebounds it into a plain walk: from then on it hurts only the
// hero, as it does whenever it is not charging.
TEST_F(TorpeetoTest, ABrokenSandBlockEndsTheChargesHarmToEnemies)
{
    engine::SceneObject& sand = world.CreateObject("sand");
    sand.SetLayer(engine::Layers::NameToLayer("Diggable ground"));
    sand.SetPosition(engine::Vec3{140.0f, 110.0f, 0.0f});
    sand.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    sand.AddComponent<engine::BoxCollider>().SetSize({16.0f, 40.0f});
    sand.AddComponent<SandBlock>();
    Torpeeto& t = Make({100.0f, 100.0f, 0.0f}, true);
    StepFixed();
    Charge(t);
    StepFixed();
    ASSERT_NE(t.m_Attack, nullptr);
    EXPECT_EQ(t.m_Attack->Tag(), StageController::KILL_ALL);
    for (int i = 0; i < 30 && !t.IsStunning(); ++i) StepFixed();
    ASSERT_TRUE(t.IsStunning()) << "the sand turned it back";
    EXPECT_EQ(Clip(t), Torpeeto::HITSAND);
    EXPECT_EQ(t.m_Attack->Tag(), StageController::KILL_PLAYER);
}
