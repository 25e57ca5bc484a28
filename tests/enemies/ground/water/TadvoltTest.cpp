#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "enemies/ground/water/Tadvolt.hpp"
#include "foundation/util/Reset.hpp"

namespace {
constexpr int kTadvoltIdle = 20;
constexpr int kTadvoltJumps = 3;

class TadvoltTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        Tadvolt::RegisterTemplate();
    }

    Tadvolt& Make(float x, float y = 0.0f)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Tadvolt::kTemplate, engine::Vec3{x, y, 0.0f}, &levelObject);
        Tadvolt& frog = *object.GetComponent<Tadvolt>();
        frog.m_IdleTime = frog.m_IdleTimer = kTadvoltIdle;
        frog.m_JumpsBetweenElectric = frog.m_JumpsLeft = kTadvoltJumps;
        frog.m_Enemy->Init(&level, false);
        return frog;
    }
    std::string Anim(Tadvolt& frog) { return frog.m_Animated->GetCurrentAnimation(); }
    // Steps until the frog shows the animation; the step count, or -1 within the limit.
    int StepsUntil(Tadvolt& frog, std::string_view anim, int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            Step();
            if (Anim(frog) == anim) return step;
        }
        return -1;
    }
};
} // namespace

// Near the hero and wholly on screen it idles its idle time, hops one time fewer than its hop count
// back to back, and then discharges. Off screen or with the hero away it never counts down.
TEST_F(TadvoltTest, IdlesThenHopsOneTimeFewerThanItsCountThenDischarges)
{
    Tadvolt& frog = Make(120.0f);
    int hops = 0;
    int firstPrepare = -1;
    int lastPrepare = -1;
    int telegraphAt = -1;
    bool discharged = false;
    std::string last = Anim(frog);
    for (int step = 1; step <= 600 && !discharged; ++step) {
        Step();
        const std::string now = Anim(frog);
        if (now != last && now == "prepare jump") {
            ++hops;
            if (firstPrepare < 0) firstPrepare = step;
            lastPrepare = step;
        }
        if (telegraphAt < 0 && frog.m_Telegraph->GetCurrentAnimation() == "telegraph loop") telegraphAt = step;
        discharged = now == "transition";
        last = now;
    }
    EXPECT_TRUE(discharged);
    EXPECT_EQ(hops, kTadvoltJumps - 1);
    EXPECT_GE(firstPrepare, kTadvoltIdle);
    EXPECT_LE(firstPrepare, kTadvoltIdle + 6) << "the idle time, counted from its first steps";
    EXPECT_EQ(frog.m_JumpsLeft, kTadvoltJumps) << "refilled for the next cycle";
    EXPECT_NEAR(telegraphAt - lastPrepare, 10, 1) << "the telegraph 0.2 s into the last wind-up";

    struct Case {
        const char* name;
        engine::Vec3 frogAt;
        engine::Vec3 heroAt;
    };
    const Case cases[] = {
        {"half off the view's right edge", {300.0f, 0.0f, 0.0f}, {290.0f, 0.0f, 0.0f}},
        {"the hero out of its reacting zone", {120.0f, 0.0f, 0.0f}, {-260.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tadvolt& still = Make(c.frogAt.x);
        heroObject.SetPosition(c.heroAt);
        EXPECT_EQ(StepsUntil(still, "prepare jump", 3 * kTadvoltIdle), -1);
        EXPECT_EQ(still.m_IdleTimer, kTadvoltIdle) << "refilled every step";
        engine::Destroy(&still.GetObject());
        Step();
    }
}

// Its discharge electrifies the water it stands in, reaching a fish-like enemy in the same pool (its
// electrocution handler runs); half off screen it releases the water at once; death releases it too.
TEST_F(TadvoltTest, ADischargeElectrifiesItsPoolAndElectrocutesWhatStandsInIt)
{
    Pool(0, 36);   // wide enough for its hops either way
    WaterTile& apart = AddWater(39, kFloorRow);
    int calls = 0;
    Enemy& fish = Electrocutable(Cell(22, kFloorRow), calls);
    (void)fish;
    heroObject.SetPosition(Cell(18, kFloorRow));
    Tadvolt& frog = Make(Cell(18, kFloorRow).x);
    ASSERT_GT(StepsUntil(frog, "electrocute", 800), 0);
    Step(2);
    ASSERT_FALSE(frog.m_ElectrifiedWaterTiles.empty()) << "at " << frog.GetObject().Position().x << ", "
                                                       << frog.GetObject().Position().y;
    EXPECT_TRUE(Grid().GetWaterTile(20, kFloorRow)->Electrocutes());
    EXPECT_FALSE(apart.Electrocutes()) << "not connected";
    Step(2);
    EXPECT_EQ(calls, 1) << "the enemy in the pool was electrocuted once";
    EXPECT_TRUE(fish.m_Anim->IsState(Enemy::ELECTROCUTED));

    // Half off screen: the water goes dead on the next step.
    camera.GetObject().SetPosition(engine::Vec3{frog.GetObject().Position().x - 200.0f, 40.0f, -10.0f});
    Step();
    EXPECT_TRUE(frog.m_ElectrifiedWaterTiles.empty());
    EXPECT_FALSE(Grid().GetWaterTile(20, kFloorRow)->Electrocutes());

    camera.GetObject().SetPosition(engine::Vec3{100.0f, 40.0f, -10.0f});
    Step();
    if (Anim(frog) == "electrocute") {
        ASSERT_FALSE(frog.m_ElectrifiedWaterTiles.empty());
        frog.m_Enemy->Die(false, nullptr, nullptr, false);
        EXPECT_TRUE(frog.m_ElectrifiedWaterTiles.empty());
        Step(2);
        EXPECT_FALSE(Grid().GetWaterTile(20, kFloorRow)->Electrocutes()) << "death releases the water";
    }
}

// Striking it while it discharges hurts the striker 2 half pips (electrocuted) and the frog not at
// all; in its wind-up a hit goes through without a reaction; idle, a hit makes it hop at once.
TEST_F(TadvoltTest, AStrikeWhileItDischargesHurtsTheStrikerAndIsBlocked)
{
    Tadvolt& frog = Make(120.0f);
    frog.m_Enemy->m_Health = 10.0f;
    ASSERT_GT(StepsUntil(frog, "electrocute", 800), 0);
    Enemy::TakeHitData hit;
    hit.player = &hero;
    const int health = StageController::Health();
    frog.OnTakeHit(&hit);
    EXPECT_TRUE(hit.blocked);
    EXPECT_EQ(StageController::Health(), health - Tadvolt::kStrikeDamage);
    EXPECT_FLOAT_EQ(frog.m_Enemy->m_Health, 10.0f);
    EXPECT_TRUE(frog.m_ZapBox->ActiveSelf());

    Tadvolt& idle = Make(160.0f);
    Step();
    ASSERT_EQ(Anim(idle), "idle");
    Enemy::TakeHitData knock;
    knock.player = &hero;
    idle.OnTakeHit(&knock);
    EXPECT_FALSE(knock.blocked);
    EXPECT_EQ(Anim(idle), "hurt1");
    EXPECT_GT(StepsUntil(idle, "prepare jump", 40), 0) << "hops without idling its time";
}

// A reset puts it 16 below where it started, however many resets come; a released (spawned) one is
// removed instead.
TEST_F(TadvoltTest, ResetsPutItBelowItsStartNotBelowWhereItStands)
{
    Tadvolt& frog = Make(120.0f, 30.0f);
    Step(2);
    Reset& reset = *frog.GetObject().GetComponent<Reset>();
    ASSERT_TRUE(reset.HasCalledStart());
    const engine::Vec3 start = reset.StartPosition();
    float y = 0.0f;
    for (int i = 0; i < 3; ++i) {
        frog.GetObject().SetPosition(engine::Vec3{200.0f, 70.0f, 0.0f});   // wandered off
        reset.DoReset();
        y = frog.GetObject().Position().y;
        EXPECT_FLOAT_EQ(y, start.y - Tadvolt::kResetDrop);
        EXPECT_FLOAT_EQ(frog.GetObject().Position().x, start.x);
    }

    Tadvolt& released = Make(140.0f, 30.0f);
    IReleasedFromBubble& marks = released;
    marks.SetSpawned(true);
    Step(2);
    const engine::Handle<engine::SceneObject> handle(&released.GetObject());
    released.GetObject().GetComponent<Reset>()->DoReset();
    Step(3);
    EXPECT_FALSE(handle.Get()) << "a released frog leaves with the reset";
}

// The boss's throw hops higher and five times faster, to the right for a facing of +1, and uses up
// one hop of the first series.
TEST_F(TadvoltTest, TheBossesThrowHopsFasterAndUsesAHop)
{
    Tadvolt& frog = Make(120.0f, 20.0f);
    heroObject.SetPosition(engine::Vec3{40.0f, 0.0f, 0.0f});   // left of it
    frog.OnSpawnFromBubble(1.2f, 5.0f, 1);
    EXPECT_EQ(frog.m_JumpsLeft, kTadvoltJumps - 1);
    EXPECT_EQ(frog.m_Dir, 1);
    EXPECT_FLOAT_EQ(frog.m_CurrentHorizontalJumpSpeed, 5.0f * frog.m_HorizontalJumpSpeed);
    EXPECT_FLOAT_EQ(frog.m_Enemy->m_Body->Velocity().y, 1.2f * frog.m_JumpHeight);
    Tadvolt& other = Make(200.0f, 20.0f);
    other.OnSpawnFromBubble(1.2f, 5.0f, -1);
    EXPECT_EQ(other.m_Dir, -1) << "toward the hero";
}
