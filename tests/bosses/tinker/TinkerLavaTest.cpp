// The tinker room's lava sea (its climb, rise and fall, the surface it reports, the boss it
// spares, the defeat flash) and the lava waves with their balls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/BossesInstall.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/threats/LavaWaveBall.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/effects/motion/SwayScript.hpp"
#include "tests/foundation/assets/PoolTestSupport.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

// Registers the lava templates and gives each test an empty room object to place seas and waves
// in. The tests set the public switches, run fixed steps and compare positions with the height the
// sea started at.
class TinkerLavaTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        TinkerLavaParts::RegisterTemplates();
        LavaWaveBall::RegisterTemplate();
        // The plops get a template that does nothing, which is enough because the tests only count
        // how many are live.
        engine::Templates::Register("t lava plop", [](engine::SceneObject&, const engine::Value&) {});
        room = &world.CreateObject("room");
    }

    // Places a sea under the room and runs one step, in which it takes its position as the start.
    // A test that wants the sea lower must move it after this call, or the lowered height would
    // become the resting one.
    TinkerLava& MakeLava(engine::Vec3 at = {0.0f, -200.0f, 0.0f})
    {
        engine::SceneObject& o = engine::Templates::Instantiate(TinkerLava::kTemplate, at, room);
        TinkerLava& lava = *o.GetComponent<TinkerLava>();
        StepFixed();   // it starts where it was placed
        return lava;
    }

    engine::SceneObject* room = nullptr;
};

// The sea moves by its rise speed toward a target: the start height, or 16 above it while Rise is
// set. Activated gates all of it, so the inert case stays 112 down after 600 steps.
TEST_F(TinkerLavaTest, TheSeaFollowsItsTargetOnlyWhileActivated)
{
    struct Case {
        const char* what;
        bool activated;
        bool rise;
        float lowered;   // below the placed height before the steps
        int steps;
        // At 0.25 a step, 112 takes 448 steps, so after 447 the sea is still 0.25 short. Rising 16
        // takes 64 steps, so 63 give 15.75. From 112 down to 16 above is 128, or 512 steps, and
        // 600 cover it.
        float expectedAboveStart;
    };
    // Rise speed 0.25 a step, rise height 16 (data/templates/TinkerLava.json).
    const Case cases[] = {
        {"inert whatever Rise says", false, true, 112.0f, 600, -112.0f},
        {"the 112 climb is one step short", true, false, 112.0f, 447, -0.25f},
        {"the 112 climb lands exactly on the start", true, false, 112.0f, 448, 0.0f},
        {"and stays there", true, false, 112.0f, 600, 0.0f},
        {"risen from rest is one step short", true, true, 0.0f, 63, 15.75f},
        {"risen from rest", true, true, 0.0f, 96, 16.0f},
        {"risen from lowered", true, true, 112.0f, 600, 16.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TinkerLava& lava = MakeLava();
        ASSERT_FLOAT_EQ(lava.m_RiseSpeed, 0.25f);
        ASSERT_FLOAT_EQ(lava.m_RiseHeight, 16.0f);
        const float start = lava.m_StartPos.y;
        // Only the object is moved; the start position stays as it was recorded, and the sea finds
        // its way back to it.
        lava.GetObject().SetPosition(lava.m_StartPos - engine::Vec3{0.0f, c.lowered, 0.0f});
        lava.Activated = c.activated;
        lava.Rise = c.rise;
        StepFixed(c.steps);
        EXPECT_FLOAT_EQ(lava.GetObject().Position().y - start, c.expectedAboveStart);
        EXPECT_FLOAT_EQ(lava.GetRestingY(), start) << "the resting height never moves";
        engine::Destroy(&lava.GetObject());
        StepFixed();
    }
}

TEST_F(TinkerLavaTest, RiseOffMidwaySendsTheSeaStraightBackAndSideDriftReturnsToo)
{
    TinkerLava& lava = MakeLava();
    lava.Activated = true;
    lava.Rise = true;
    StepFixed(40);   // 10 up
    EXPECT_FLOAT_EQ(lava.GetObject().Position().y, lava.m_StartPos.y + 10.0f);
    lava.Rise = false;
    StepFixed(1);
    EXPECT_FLOAT_EQ(lava.GetObject().Position().y, lava.m_StartPos.y + 9.75f) << "back down at the same speed";
    // One step down has already been taken, and the remaining 9.75 at 0.25 a step are 39 steps, so
    // the sea lands exactly on its start.
    StepFixed(39);
    EXPECT_FLOAT_EQ(lava.GetObject().Position().y, lava.m_StartPos.y);
    // Pushed sideways, it moves back along the straight line.
    lava.GetObject().SetPosition(lava.m_StartPos + engine::Vec3{3.0f, 4.0f, 0.0f});
    // The offset (3, 4) is 5 long and a step covers 0.25 of it, so 0.95 of the offset is left:
    // 2.85 and 3.8. Moving each axis by itself would give other numbers.
    StepFixed(1);
    const engine::Vec3 p = lava.GetObject().Position() - lava.m_StartPos;
    EXPECT_NEAR(p.x, 2.85f, 1e-4f);
    EXPECT_NEAR(p.y, 3.8f, 1e-4f);
}

// The sea registers itself as the one instance while it exists. The surface point is 96 right of
// the object, so 10 + 96 = 106, and its height follows the rise: -150 + 10 * 0.25 = -147.5. The
// resting height stays at -150.
TEST_F(TinkerLavaTest, TheSurfaceIs96RightOfTheOriginAndTheHurtSparesTheBoss)
{
    EXPECT_EQ(TinkerLava::Instance, nullptr);
    TinkerLava& lava = MakeLava({10.0f, -150.0f, 0.0f});
    EXPECT_EQ(TinkerLava::Instance, &lava);
    lava.Activated = true;
    lava.Rise = true;
    StepFixed(10);
    const engine::Vec3 sea = lava.GetSeaLevel();
    EXPECT_FLOAT_EQ(sea.x, 106.0f);
    EXPECT_FLOAT_EQ(sea.y, -147.5f) << "at the object's height as it rises";
    EXPECT_FLOAT_EQ(lava.GetRestingY(), -150.0f);
    // Without this check an empty list would let the loop below pass with nothing looked at.
    ASSERT_FALSE(lava.m_DoDamages.empty());
    for (const DoDamage* hurt : lava.m_DoDamages) EXPECT_EQ(hurt->m_EnemyBlackList, std::vector<std::string>{"TinkerZirove"});
    engine::Destroy(&lava.GetObject());
    StepFixed();
    EXPECT_EQ(TinkerLava::Instance, nullptr);
}

// The sea rests on the fight's floor: its hurt licks 4 over the surface so whoever stands on that
// floor burns, but not the ship's deck 16 over it.
TEST_F(TinkerLavaTest, TheHurtReachesFourOverTheSurfaceAndNoFurther)
{
    TinkerLava& lava = MakeLava({0.0f, -384.0f, 0.0f});
    struct Case {
        const char* what;
        float overSurface;
        bool hurts;
    };
    const Case cases[] = {
        {"deep in the sea", -40.0f, true},
        {"on the floor's top", 0.0f, true},
        {"a foot over it", 3.0f, true},
        {"over the lick", 5.0f, false},
        {"on the deck", 16.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool hurts = false;
        // Collects every collider at one point, and only those count that carry DoDamage and
        // belong to this sea. The samples at 3 and 5 over the surface enclose the reach of 4
        // without testing the edge itself.
        for (const engine::Collider* col : engine::Physics::Get().OverlapPointAll({200.0f, -384.0f + c.overSurface})) {
            const DoDamage* damage = col->GetObject().GetComponent<DoDamage>();
            if (damage && col->GetObject().GetComponentInParent<TinkerLava>(true) == &lava) hurts = true;
        }
        EXPECT_EQ(hurts, c.hurts);
    }
}

TEST_F(TinkerLavaTest, TheFlashClearsTheSeaItsPlopsAndEveryWave)
{
    // Both pools may grow past their total, so the third plop fits a pool of two. The ball pool is
    // needed because the waves throw balls when they start.
    pooltest::PoolScope scope(pooltest::PoolScope::Entries{
                                  R"({"name": "lava plop", "total": 2, "expandPool": true, "variants": ["t lava plop"]},)"
                                  R"({"name": "lava wave ball", "total": 4, "expandPool": true, "variants": ["lava wave ball"]})"},
                              world, ::testing::TempDir());
    ASSERT_NE(scope.pool, nullptr);
    TinkerLava& lava = MakeLava();
    for (int i = 0; i < 3; ++i) ASSERT_NE(scope.pool->Create("lava plop", 0, {0.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_EQ(scope.Live("lava plop"), 3);
    // Handles are used here because the waves are destroyed by the flash, and a handle to a
    // destroyed object tests as false where a plain pointer would dangle.
    engine::Handle<engine::SceneObject> waves[2];
    for (auto& wave : waves) {
        wave = &engine::Templates::Instantiate(LavaWave::kTemplate, {100.0f, -200.0f, 0.0f}, room);
        wave->GetComponent<LavaWave>()->Init(-1);
    }
    StepFixed(5);
    BossDeathControl::OnFlashEvent.Invoke();
    StepFixed();
    // The flash treats the two differently: the sea is only made inactive and keeps its place as
    // the instance, while the waves are destroyed.
    EXPECT_FALSE(lava.GetObject().ActiveSelf());
    EXPECT_EQ(TinkerLava::Instance, &lava) << "an inactive sea is still the room's";
    EXPECT_EQ(scope.Live("lava plop"), 0);
    for (auto& wave : waves) EXPECT_FALSE(wave) << "the wave is gone";
    // A later activation moves nothing: an inactive object gets no steps.
    const engine::Vec3 at = lava.GetObject().Position();
    lava.Activated = true;
    lava.Rise = true;
    StepFixed(20);
    EXPECT_EQ(lava.GetObject().Position(), at);
}

// Runs each direction with 12 seeds, checks the range of every random value, and then follows the
// wave through its first second at half speed and on to full speed.
TEST_F(TinkerLavaTest, AWaveThrowsOneOrTwoBallsBehindItAndEasesToHalfThenFullSpeed)
{
    pooltest::PoolScope scope(pooltest::PoolScope::Entries{
                                  R"({"name": "lava wave ball", "total": 4, "expandPool": true, "variants": ["lava wave ball"]})"},
                              world, ::testing::TempDir());
    ASSERT_NE(scope.pool, nullptr);
    // One or two balls is a random choice, so both counters must have moved by the end of the 24
    // runs. Otherwise one of the two cases was never checked.
    int seenOne = 0, seenTwo = 0;
    for (const int dir : {-1, 1}) {
        for (int seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("dir " + std::to_string(dir) + " seed " + std::to_string(seed));
            // Seeding before the wave is made gives each run the same draws every time, so a
            // failure can be repeated from the direction and seed in its trace.
            engine::Random::InitState(seed);
            engine::SceneObject& o = engine::Templates::Instantiate(LavaWave::kTemplate, {200.0f, -100.0f, 0.0f}, room);
            LavaWave& wave = *o.GetComponent<LavaWave>();
            // The direction must be set before the first step, because the wave throws its balls
            // in that step and aims them by it.
            wave.Init(dir);
            EXPECT_FLOAT_EQ(o.LocalScale().x, static_cast<float>(dir));
            StepFixed();   // it starts: its balls leave
            const size_t thrown = wave.m_Throws.size();
            ASSERT_GE(thrown, 1u);
            ASSERT_LE(thrown, 2u);
            (thrown == 1 ? seenOne : seenTwo) += 1;
            EXPECT_GE(wave._sway->Scale, 0.7f);
            EXPECT_LE(wave._sway->Scale, 1.3f);
            for (const LavaWave::Throw& t : wave.m_Throws) {
                // Multiplying by the direction lets one range serve both ways. For a wave going
                // left, a ball at 210 gives 10 * -1 = -10, which is behind it.
                const float behind = (t.at.x - 200.0f) * static_cast<float>(dir);
                EXPECT_LE(behind, -8.0f) << "spawned behind the direction of travel";
                EXPECT_GE(behind, -24.0f);
                EXPECT_FLOAT_EQ(t.at.y, -100.0f);
                EXPECT_LE(t.velocity.x * static_cast<float>(dir), -40.0f) << "thrown away from the travel";
                EXPECT_GE(t.velocity.x * static_cast<float>(dir), -90.0f);
                EXPECT_GE(t.velocity.y, 180.0f);
                EXPECT_LE(t.velocity.y, 240.0f);
            }
            EXPECT_FLOAT_EQ(wave.m_TargetSpeed, 0.5f * wave.m_Speed);
            // 49 steps stay within the first second of 50. The speed must grow in every one of
            // them without passing half, so it eases in and doesn't jump.
            for (int step = 0; step < 49; ++step) {
                const float before = wave.m_Vel;
                StepFixed();
                EXPECT_GT(wave.m_Vel, before);
                EXPECT_LE(wave.m_Vel, 0.5f * wave.m_Speed);
            }
            // Two more steps cross the end of the first second, after which the targets are full
            // speed and full height.
            StepFixed(2);   // the routine's 1 s ends
            EXPECT_FLOAT_EQ(wave.m_TargetSpeed, wave.m_Speed);
            EXPECT_FLOAT_EQ(wave.m_TargetHeight, wave.m_UpHeight);
            // 200 steps are 4 s, long enough for the easing to come within the tolerances below.
            StepFixed(200);
            EXPECT_NEAR(wave.m_Vel, wave.m_Speed, 1e-3f);
            EXPECT_GT((o.Position().x - 200.0f) * static_cast<float>(dir), 100.0f) << "it travels its way";
            EXPECT_NEAR(wave.m_WavePivot->LocalPosition().y, wave.m_UpHeight, 0.5f);
            // Clears what this run left under the room, so the next seed starts with none of it.
            for (const auto& child : room->Children()) engine::Destroy(child.get());
            StepFixed();
        }
    }
    EXPECT_GT(seenOne, 0);
    EXPECT_GT(seenTwo, 0);
}

TEST_F(TinkerLavaTest, LavaBallsInTheBossRoomSplashOnTheSeaAndGiveUpWithoutOne)
{
    // The link has to be installed first, since the balls ask for the boss room's lava through
    // this hook. It answers false when there is no sea, and otherwise fills in the surface height
    // and the sea's parent.
    BossesInstall::InstallLinks();
    float surface = 0.0f;
    engine::SceneObject* parent = nullptr;
    EXPECT_FALSE(EnemyBossHooks::Get().bossLava(surface, parent)) << "no sea in the room";
    TinkerLava& lava = MakeLava({0.0f, -180.0f, 0.0f});
    ASSERT_TRUE(EnemyBossHooks::Get().bossLava(surface, parent));
    EXPECT_FLOAT_EQ(surface, -180.0f) << "the object's own height, not the sea-level point";
    EXPECT_EQ(parent, room);
    // No step runs between the removal and the question, so the hook must answer false at once,
    // although the lava object itself hasn't been destroyed here.
    lava.RemoveLava();
    EXPECT_FALSE(EnemyBossHooks::Get().bossLava(surface, parent)) << "the flashed sea takes no more balls";
}

} // namespace
