#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/DK_BigRidur.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "foundation/effects/motion/Shake.hpp"

namespace {

// A pool with the drill show's pieces, a joint at (100, 200) and an arm from (0, 300) over
// (0, 150) to (100, 150).
class BigRidurEffectsTest : public EnemyTest {
protected:
    std::unique_ptr<pooltest::PoolScope> pool;
    engine::SceneObject& jointObject = world.CreateObject("joint");
    Shake& joint = jointObject.AddComponent<Shake>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        pool = std::make_unique<pooltest::PoolScope>(world, ::testing::TempDir(),
                                                     std::vector<std::string>{"smoke burst", "explosion standard", "explosion circle small"});
        jointObject.SetPosition(engine::Vec3{100.0f, 200.0f, 0.0f});
    }
    void TearDown() override
    {
        pool.reset();
        EnemyTest::TearDown();
    }
    // Offsets from a point of the live instances of an entry, sorted.
    std::vector<engine::Vec2> Offsets(const std::string& name, engine::Vec3 from) const
    {
        std::vector<engine::Vec2> out;
        auto it = pool->pool->objNames.find(name + "0");
        if (it == pool->pool->objNames.end()) return out;
        for (const auto& h : it->second.objs) {
            if (h && !h->IsDestroyed() && h->ActiveSelf()) out.push_back({h->Position().x - from.x, h->Position().y - from.y});
        }
        std::sort(out.begin(), out.end(), [](engine::Vec2 a, engine::Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return out;
    }
};

} // namespace

// The give-out: four puffs at (±32, ±8) around the point.
TEST_F(BigRidurEffectsTest, GiveOutBurstsSurroundThePoint)
{
    const engine::Vec3 at{100.0f, 200.0f, 0.0f};
    DK_BigRidur::PlayFinalGiveOutBursts(at);
    const std::vector<engine::Vec2> offsets = Offsets("smoke burst", at);
    ASSERT_EQ(offsets.size(), 4u);
    const engine::Vec2 expected[4] = {{-32.0f, -8.0f}, {-32.0f, 8.0f}, {32.0f, -8.0f}, {32.0f, 8.0f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(offsets[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(offsets[i].y, expected[i].y);
    }
}

// A puff to one random side of the joint: 32 along, within 8 across; two draws of the run's generator.
TEST_F(BigRidurEffectsTest, SmokeBurstAnyDirectionIs32ToOneSide)
{
    for (int i = 0; i < 12; ++i) {
        engine::RandomDrawRecorder draws;
        DK_BigRidur::PlaySmokeBurstAnyDirection(&joint);
        EXPECT_EQ(draws.Count(), 2);
    }
    const std::vector<engine::Vec2> offsets = Offsets("smoke burst", jointObject.Position());
    ASSERT_EQ(offsets.size(), 12u);
    for (const engine::Vec2 o : offsets) {
        const bool sideways = std::fabs(std::fabs(o.x) - 32.0f) < 1e-3f && std::fabs(o.y) <= 8.0f + 1e-3f;
        const bool vertical = std::fabs(std::fabs(o.y) - 32.0f) < 1e-3f && std::fabs(o.x) <= 8.0f + 1e-3f;
        EXPECT_TRUE(sideways || vertical) << o.x << ", " << o.y;
    }
}

// Three standard explosions within 20 of the point, 0.04 s apart.
TEST_F(BigRidurEffectsTest, StandardExplosionsComeThreeInARow)
{
    const engine::Vec3 at{50.0f, 60.0f, 0.0f};
    stage.StartRoutine(DK_BigRidur::SpawnStandardExplosions(at, true));
    EXPECT_EQ(pool->Live("explosion standard"), 1);
    RunFrame(0.045);
    EXPECT_EQ(pool->Live("explosion standard"), 2);
    RunFrame(0.045);
    EXPECT_EQ(pool->Live("explosion standard"), 3);
    for (const engine::Vec2 o : Offsets("explosion standard", at)) EXPECT_LE(std::hypot(o.x, o.y), 20.0f + 1e-3f);
}

// An explosion over the arm lands on one of its two segments, with its three standard blasts.
TEST_F(BigRidurEffectsTest, ExplosionOverTheArmLandsOnASegment)
{
    engine::SceneObject& root = world.CreateObject("arm");
    InverseKinematicArm& arm = root.AddComponent<InverseKinematicArm>();
    arm.Joint0 = &root.CreateChild("shoulder");
    arm.Joint1 = &root.CreateChild("elbow");
    arm.Hand = &root.CreateChild("hand");
    root.SetPosition(engine::Vec3{0.0f, 300.0f, 0.0f});
    arm.Joint1->SetLocalPosition({0.0f, -150.0f, 0.0f});
    arm.Hand->SetLocalPosition({100.0f, -150.0f, 0.0f});
    for (int i = 0; i < 6; ++i) DK_BigRidur::DoExplosionOverRidur(&arm, nullptr, true);
    const std::vector<engine::Vec2> blasts = Offsets("explosion circle small", engine::Vec3{});
    ASSERT_EQ(blasts.size(), 6u);
    for (const engine::Vec2 b : blasts) {
        const bool upper = std::fabs(b.x) < 1e-3f && b.y >= 150.0f - 1e-3f && b.y <= 300.0f + 1e-3f;
        const bool lower = std::fabs(b.y - 150.0f) < 1e-3f && b.x >= -1e-3f && b.x <= 100.0f + 1e-3f;
        EXPECT_TRUE(upper || lower) << b.x << ", " << b.y;
    }
    EXPECT_EQ(pool->Live("explosion standard"), 6) << "each starts its burst of standard blasts";
}

// The loose bit's squeak counter stays silent while negative and otherwise counts every step.
TEST_F(BigRidurEffectsTest, LooseBitCounterOnlyRunsFromZero)
{
    int silent = -1;
    for (int i = 0; i < 20; ++i) DK_BigRidur::UpdateLooseRidurBitSFX(silent);
    EXPECT_EQ(silent, -1);
    int timer = 0;
    for (int i = 0; i < 20; ++i) DK_BigRidur::UpdateLooseRidurBitSFX(timer);
    EXPECT_EQ(timer, 20);
}

// The chopping sound plays on every fifth stage step, and its pitch is one draw of the run's
// generator in [0.9, 1.1]; other steps draw nothing.
TEST_F(BigRidurEffectsTest, DigChoppingDrawsItsPitchOnTheRunsGeneratorEveryFifthStep)
{
    for (int timer = 0; timer < 10; ++timer) {
        SCOPED_TRACE(timer);
        stage.m_Timer = timer;
        engine::RandomDrawRecorder draws;
        DK_BigRidur::DigDirtSFX();
        if (timer % 5 != 0) {
            EXPECT_EQ(draws.Count(), 0);
            continue;
        }
        ASSERT_EQ(draws.Count(), 1);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_DOUBLE_EQ(draws.Draws()[0].a, static_cast<double>(0.9f));
        EXPECT_DOUBLE_EQ(draws.Draws()[0].b, static_cast<double>(1.1f));
    }
}
