#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "enemies/air/water/Driftlet.hpp"

namespace {
// The template's tuning read by these cases: 3 s from the view check to "electrify", which lasts 2 s.
constexpr int kDriftletDelaySteps = 150;
constexpr int kDriftletElectrifySteps = 100;

class DriftletTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        Driftlet::RegisterTemplates();
    }
    Driftlet& Make(engine::Vec3 at, bool electric = true)
    {
        engine::SceneObject& object =
            engine::Templates::Instantiate(electric ? Driftlet::kElectricTemplate : Driftlet::kTemplate, at, &levelObject);
        Driftlet& d = *object.GetComponent<Driftlet>();
        d.m_ElectrifiyDelay = 3.0f;
        d.m_ElectifyTime = 2.0f;
        d.m_Enemy->Init(&level, false);
        return d;
    }
    std::string Anim(Driftlet& d) { return d.m_Enemy->m_Anim->GetCurrentAnimation(); }
    int StepsUntil(Driftlet& d, std::string_view anim, int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            Step();
            if (Anim(d) == anim) return step;
        }
        return -1;
    }
};
} // namespace

// Half on screen it never starts; wholly on screen it electrifies after its delay, for its electrify
// time, and the plain kind never does.
TEST_F(DriftletTest, OnlyAWhollyVisibleElectricDriftletDischarges)
{
    Driftlet& half = Make({300.0f, 20.0f, 0.0f});   // the view's right edge is at 300
    EXPECT_EQ(StepsUntil(half, "anticipate", 400), -1);
    half.GetObject().SetPosition(engine::Vec3{200.0f, 20.0f, 0.0f});
    const int start = StepsUntil(half, "electrify", 400);
    EXPECT_GE(start, kDriftletDelaySteps - 2);
    EXPECT_LE(start, kDriftletDelaySteps + 26) << "a retry every half second at most";
    EXPECT_TRUE(half.m_ZapBox->ActiveSelf());
    const int length = StepsUntil(half, "idle", 400);
    EXPECT_NEAR(length, kDriftletElectrifySteps, 2);

    Driftlet& plain = Make({150.0f, 20.0f, 0.0f}, false);
    EXPECT_EQ(StepsUntil(plain, "anticipate", 400), -1);
}

// Its discharge electrifies the water within its box; frozen mid-discharge the water goes dead by the
// next step and the rest of the discharge waits; unfrozen, it electrifies again for the time left.
// Killing it releases the water.
TEST_F(DriftletTest, AFreezeMidDischargeReleasesTheWaterAndKeepsTheTimeLeft)
{
    Pool(10, 20);
    const engine::Vec3 at = Cell(15, kFloorRow);   // afloat
    Driftlet& d = Make(at);
    ASSERT_GT(StepsUntil(d, "electrify", 400), 0);
    Step(20);
    ASSERT_FALSE(d.m_WaterTilesElectrocuting.empty());
    EXPECT_TRUE(Grid().GetWaterTile(12, kFloorRow)->Electrocutes());

    d.m_Enemy->Freeze();
    Step();
    EXPECT_TRUE(d.m_WaterTilesElectrocuting.empty());
    EXPECT_FALSE(Grid().GetWaterTile(12, kFloorRow)->m_Electrified);
    Step(150);
    EXPECT_EQ(Anim(d), "electrify") << "the cycle waits while frozen";
    EXPECT_TRUE(d.m_WaterTilesElectrocuting.empty());
    d.m_Enemy->Unfreeze();
    const int rest = StepsUntil(d, "idle", 200);
    EXPECT_NEAR(rest, kDriftletElectrifySteps - 20, 3) << "the remaining time";

    ASSERT_GT(StepsUntil(d, "electrify", 400), 0);
    Step(3);
    ASSERT_FALSE(d.m_WaterTilesElectrocuting.empty());
    d.m_Enemy->Die(false, nullptr, nullptr, false);
    EXPECT_TRUE(d.m_WaterTilesElectrocuting.empty());
    EXPECT_FALSE(Grid().GetWaterTile(12, kFloorRow)->m_Electrified) << "death releases the water";
}

// A hero striking it while it electrifies is hurt 2 half pips and the hit is blocked, except in the
// step its freeze ended; a hero who cannot be hurt damages it as usual.
TEST_F(DriftletTest, AStrikeWhileItElectrifiesHurtsTheHeroButNotInTheUnfreezingStep)
{
    Driftlet& d = Make({150.0f, 20.0f, 0.0f});
    ASSERT_GT(StepsUntil(d, "electrify", 400), 0);
    struct Case {
        const char* name;
        bool unfrozeThisStep;
        bool heroJustHurt;   // cannot be hurt again yet
        bool blocked;
    };
    const Case cases[] = {
        {"a plain strike", false, false, true},
        {"in the step its freeze ended", true, false, false},
        {"a hero who cannot be hurt now", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unfrozeThisStep) {
            d.m_Enemy->Freeze();
            d.m_Enemy->Unfreeze();
        }
        if (c.heroJustHurt) hero.GetHurt(&heroObject, 1, false, nullptr);   // now (or still) unhurtable
        const int health = StageController::Health();
        Enemy::TakeHitData hit;
        hit.player = &hero;
        d.OnTakeHit(&hit);
        EXPECT_EQ(hit.blocked, c.blocked);
        EXPECT_EQ(StageController::Health(), c.blocked ? health - Driftlet::kStrikeDamage : health);
        Step(150);   // past the hero's hurt time
        if (Anim(d) != "electrify") { ASSERT_GT(StepsUntil(d, "electrify", 400), 0); }
    }
    Step();
    EXPECT_FALSE(d.m_UnfrozeThisFrame) << "cleared by its own step";
}
