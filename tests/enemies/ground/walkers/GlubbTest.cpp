#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/walkers/Glubb.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/Player.hpp"
#include "stage/portals/Teleporter.hpp"

namespace {
class GlubbTestHeroLink : public IEnemyHeroLink {
public:
    bool repellent = false;
    bool HasGlubbRepellent(const Player&) const override { return repellent; }
};

// Glubbs on a floor whose top is at y 0, in a level at the origin; the hero is the stage's first.
class GlubbTest : public EnemyTest {
protected:
    GlubbTestHeroLink heroLink;
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        EnemyLinks::SetHero(&heroLink);
        levelObject.SetPosition(engine::Vec3{});
        Glubb::RegisterTemplates();
        stage.m_Player = &hero;
        stage.m_HeroLinks[0] = &hero;
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetPosition(engine::Vec3{0.0f, -8.0f, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        floor.AddComponent<engine::BoxCollider>().SetSize({2000.0f, 16.0f});
        HeroAt({3000.0f, 0.0f});
    }
    void HeroAt(engine::Vec2 p) { heroObject.SetPosition(engine::Vec3{p.x, p.y, 0.0f}); }

    Glubb& Make(engine::Vec3 at, bool fire = false)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(fire ? Glubb::kFireTemplate : Glubb::kTemplate, at, &levelObject);
        Glubb& glubb = *object.GetComponent<Glubb>();
        glubb.m_Enemy->Init(&level, false);
        return glubb;
    }
    // Steps until the glubb leaves the ground by a jump; the step count, or -1.
    int StepsUntilJump(Glubb& glubb, int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            StepFixed();
            if (glubb.m_Enemy->m_Body->Velocity().y > 10.0f) return step;
        }
        return -1;
    }
};
} // namespace

// Near the hero it pauses 37 steps, crouches and jumps at him; with the repellent it reacts from 1.3
// times as far, pauses only 7 steps and jumps away.
TEST_F(GlubbTest, ItJumpsAtTheHeroAndTheRepellentTurnsItAway)
{
    struct Case {
        const char* name;
        bool repellent;
        float heroDx;
        bool jumps;
        bool right;
    };
    const Case cases[] = {
        {"near: toward him", false, 150.0f, true, true},
        {"250 away: out of reach", false, 250.0f, false, false},
        {"repellent, 250 away: in reach, away from him", true, 250.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heroLink.repellent = c.repellent;
        Glubb& glubb = Make(engine::Vec3{100.0f, 6.0f, 0.0f});
        StepFixed(10);
        HeroAt({100.0f + c.heroDx, 0.0f});
        const int steps = StepsUntilJump(glubb, 120);
        EXPECT_EQ(steps > 0, c.jumps);
        if (c.jumps) {
            EXPECT_EQ(glubb.m_Enemy->m_Body->Velocity().x > 0.0f, c.right);
            if (c.repellent) EXPECT_LT(steps, 37) << "a short pause";
            else EXPECT_GE(steps, 37);
        }
        engine::Destroy(&glubb.GetObject());
        HeroAt({3000.0f, 0.0f});
        StepFixed();
    }
    heroLink.repellent = false;
}

// Two glubbs overlapping: the one with the lower number restarts its pause every fourth stage step,
// so the other one jumps first; with the repellent neither staggers.
TEST_F(GlubbTest, OverlappingGlubbsStaggerTheirJumps)
{
    HeroAt({200.0f, 0.0f});
    Glubb& first = Make(engine::Vec3{100.0f, 6.0f, 0.0f});
    Glubb& second = Make(engine::Vec3{102.0f, 6.0f, 0.0f});
    StepFixed();   // numbers are given at start
    ASSERT_LT(first.m_Enemy->m_Id, second.m_Enemy->m_Id);
    int firstJump = -1;
    int secondJump = -1;
    for (int step = 1; step <= 200 && (firstJump < 0 || secondJump < 0); ++step) {
        StepFixed();
        ++stage.m_Timer;
        if (firstJump < 0 && first.m_Enemy->m_Body->Velocity().y > 10.0f) firstJump = step;
        if (secondJump < 0 && second.m_Enemy->m_Body->Velocity().y > 10.0f) secondJump = step;
    }
    ASSERT_GT(secondJump, 0);
    EXPECT_TRUE(firstJump < 0 || firstJump > secondJump) << "the lower number waits";
}

// A glubb from a fire book stands still for 50 steps, and a level reset removes it.
TEST_F(GlubbTest, AFireBookGlubbWaitsFiftyStepsAndGoesOnReset)
{
    HeroAt({150.0f, 0.0f});
    Glubb& glubb = Make(engine::Vec3{100.0f, 6.0f, 0.0f});
    glubb.m_IsFromBookOfFire = true;
    const engine::Handle<engine::SceneObject> object(&glubb.GetObject());
    glubb.OnSpawnFromBookOfFireMovingOnCircle();
    StepFixed(49);
    EXPECT_EQ(glubb.m_BookOfFireDelayTimer, 1);
    EXPECT_FALSE(glubb.m_Anim->IsState(Glubb::PAUSE_BEFORE_JUMP));
    StepFixed(3);
    EXPECT_TRUE(glubb.m_Anim->IsState(Glubb::PAUSE_BEFORE_JUMP)) << "its pause began once the delay was over";
    glubb.GetObject().GetComponent<Reset>()->DoReset();
    StepFixed(3);
    EXPECT_EQ(object.Get(), nullptr);
}

// A dormant coal lights only for a hero less than 100 above or below and within its drawn range, and
// wakes into its first flame when "coal on" ends.
TEST_F(GlubbTest, ADormantCoalIgnoresAHeroAHundredAbove)
{
    struct Case {
        const char* name;
        float heroDy;
        bool lights;
    };
    const Case cases[] = {{"100 above", 100.0f, false}, {"99 above", 99.0f, true}, {"100 below", -100.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Glubb& coal = Make(engine::Vec3{100.0f, 6.0f, 0.0f}, true);
        coal.m_FireGlubbIsDormant = true;
        coal.m_Enemy->m_Invincible = true;
        coal.Setup();
        coal.m_DormantRange = 60.0f;
        StepFixed(3);
        HeroAt({130.0f, 6.0f + c.heroDy});
        StepFixed(2);
        EXPECT_EQ(coal.m_Anim->GetCurrentAnimation() == "coal on", c.lights);
        if (c.lights) {
            for (int step = 0; step < 100 && coal.m_FireGlubbIsDormant; ++step) StepFixed();
            EXPECT_FALSE(coal.m_FireGlubbIsDormant);
            EXPECT_FALSE(coal.m_Enemy->m_Invincible);
            EXPECT_EQ(coal.m_JumpsNeededBeforeFire, 3);
        }
        engine::Destroy(&coal.GetObject());
        HeroAt({3000.0f, 0.0f});
        StepFixed();
    }
}

// Electrocuted it stops and plays "electrocute", doing nothing else until the end puts it back idle.
TEST_F(GlubbTest, ElectrocutionStopsIt)
{
    HeroAt({150.0f, 0.0f});
    Glubb& glubb = Make(engine::Vec3{100.0f, 6.0f, 0.0f});
    StepFixed(20);
    glubb.m_Enemy->m_Body->SetVelocity({20.0f, 0.0f});
    glubb.m_Enemy->m_ElectrocuteEvent.Invoke();
    EXPECT_EQ(glubb.m_Anim->GetCurrentAnimation(), "electrocute");
    EXPECT_FLOAT_EQ(glubb.m_Enemy->m_Body->Velocity().x, 0.0f);
    StepFixed(60);
    EXPECT_EQ(glubb.m_Anim->GetCurrentAnimation(), "electrocute") << "no jump meanwhile";
    glubb.m_Enemy->m_EndElectrocuteEvent.Invoke();
    EXPECT_EQ(glubb.m_Anim->GetCurrentAnimation(), "idle");
}

// Out of a portal turned 90 or 270 degrees it keeps its fall and its sideways speed, pointed left or
// right; out of any other, it takes the portal's exit velocity.
TEST_F(GlubbTest, TeleportKeepsSpeedOutOfTurnedPortals)
{
    Glubb& glubb = Make(engine::Vec3{100.0f, 60.0f, 0.0f});
    StepFixed();
    Teleporter& out = world.CreateObject("out").AddComponent<Teleporter>();
    struct Case {
        int turn;
        engine::Vec2 expect;
    };
    const Case cases[] = {{90, {-30.0f, -50.0f}}, {270, {30.0f, -50.0f}}, {0, {5.0f, 7.0f}}, {180, {5.0f, 7.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        out.m_FallbackZRot = c.turn;
        glubb.m_Enemy->m_Body->SetVelocity({30.0f, -50.0f});
        // Through the traveller the template gives it, as a portal passes it.
        Teleportable* traveller = glubb.GetObject().GetComponent<Teleportable>();
        ASSERT_NE(traveller, nullptr);
        EXPECT_EQ(traveller->Body(), glubb.m_Enemy->m_Body);
        traveller->onTeleportMove.Invoke(Teleportable::OnTeleportData(nullptr, &out, {5.0f, 7.0f}));
        EXPECT_FLOAT_EQ(glubb.m_Enemy->m_Body->Velocity().x, c.expect.x);
        EXPECT_FLOAT_EQ(glubb.m_Enemy->m_Body->Velocity().y, c.expect.y);
    }
}

// A fire glubb leaves its coal lump, thrown up at 300.
TEST_F(GlubbTest, AFireGlubbLeavesACoalLump)
{
    engine::Templates::Register("Coal_lump", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
    });
    Glubb& glubb = Make(engine::Vec3{100.0f, 6.0f, 0.0f}, true);
    StepFixed(3);
    const engine::Vec3 p = glubb.GetObject().Position();
    glubb.m_Enemy->Die(false, nullptr, nullptr, false);
    engine::SceneObject* lump = nullptr;
    for (const auto& child : levelObject.Children()) {
        if (child->Name().starts_with("Coal_lump")) lump = child.get();
    }
    ASSERT_NE(lump, nullptr);
    EXPECT_NEAR(lump->Position().y, p.y + 14.0f, 0.01f);
    EXPECT_FLOAT_EQ(lump->GetComponent<engine::Rigidbody>()->Velocity().y, 300.0f);
}
