// Continuous detection switched at run time: a fast body passes a thin moving wall in one step unless
// its body is a bullet, and the switch reaches a body that is already simulated.
#include "PhysicsTestSupport.hpp"

namespace engine::test {
namespace {

enum class ContinuousDetectionSwitch { NEVER, BEFORE_FIRST_STEP, AFTER_FIRST_STEP, ON_THEN_OFF };

struct ContinuousDetectionCase {
    const char* name;
    ContinuousDetectionSwitch when;
    bool stopsAtWall;
};

class ContinuousDetectionTest : public PhysicsTest, public ::testing::WithParamInterface<ContinuousDetectionCase> {};

TEST_P(ContinuousDetectionTest, FastBodyMeetsAThinDynamicWallOnlyAsABullet)
{
    const ContinuousDetectionCase& c = GetParam();
    // A thin, heavy wall that is itself dynamic: Box2D sweeps against it only for bullets.
    Rigidbody& wall = DynamicBox("wall", {0.0f, 0.0f}, {2.0f, 64.0f}, 0.0f);
    wall.SetMass(1000.0f);
    // 30 units a step: from x = -10 it would land at x = 20, past the wall, in one step.
    Rigidbody& shot = DynamicBox("shot", {-70.0f, 0.0f}, {2.0f, 2.0f}, 0.0f);
    shot.SetVelocity({1500.0f, 0.0f});
    if (c.when == ContinuousDetectionSwitch::BEFORE_FIRST_STEP) shot.SetCollisionDetection(CollisionDetection::CONTINUOUS);

    StepFixed(1);
    ASSERT_NE(shot.Record(), nullptr);
    if (c.when == ContinuousDetectionSwitch::AFTER_FIRST_STEP || c.when == ContinuousDetectionSwitch::ON_THEN_OFF) {
        shot.SetCollisionDetection(CollisionDetection::CONTINUOUS);
    }
    if (c.when == ContinuousDetectionSwitch::ON_THEN_OFF) shot.SetCollisionDetection(CollisionDetection::DISCRETE);
    EXPECT_EQ(shot.CollisionDetectionMode(),
              c.stopsAtWall ? CollisionDetection::CONTINUOUS : CollisionDetection::DISCRETE);

    StepFixed(6);
    const float x = shot.GetObject().Position2D().x;
    if (c.stopsAtWall) {
        EXPECT_LT(x, 0.0f) << c.name;
    } else {
        EXPECT_GT(x, 1.0f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, ContinuousDetectionTest,
                         ::testing::Values(ContinuousDetectionCase{"never", ContinuousDetectionSwitch::NEVER, false},
                                           ContinuousDetectionCase{"before", ContinuousDetectionSwitch::BEFORE_FIRST_STEP, true},
                                           ContinuousDetectionCase{"after", ContinuousDetectionSwitch::AFTER_FIRST_STEP, true},
                                           ContinuousDetectionCase{"onThenOff", ContinuousDetectionSwitch::ON_THEN_OFF, false}),
                         [](const ::testing::TestParamInfo<ContinuousDetectionCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine::test
