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

// Against what does not move, every body sweeps, also one that rests without sub-steps: a fast body
// that is no bullet still stops on a thin floor, and bodies resting on it under heavy gravity stay
// on it when struck down hard, one of them sliding sideways as well.
TEST_F(PhysicsTest, ContinuousDetectionStopsEveryFastBodyOnAThinStaticFloor)
{
    struct Bodies {
        Rigidbody* falling;
        Rigidbody* resting;
        Rigidbody* pressed;
    };
    // Two set-ups side by side, far enough apart never to meet.
    std::vector<Bodies> setUps;
    for (bool rests : {false, true}) {
        const float ox = rests ? 1000.0f : 0.0f;
        StaticBox("thin floor", {ox, 0.0f}, {200.0f, 1.0f});
        Bodies b{&DynamicBox("falling", {ox - 40.0f, 40.0f}, {4.0f, 4.0f}, 0.0f),
                 &DynamicBox("resting", {ox + 40.0f, 2.6f}, {4.0f, 4.0f}, 60.0f),
                 &DynamicBox("pressed", {ox + 46.0f, 2.6f}, {4.0f, 4.0f}, 60.0f)};
        b.falling->SetVelocity({0.0f, -2500.0f});   // 50 units a step: past the floor in one step
        for (Rigidbody* body : {b.falling, b.resting, b.pressed}) body->SetRestsWithoutSubSteps(rests);
        setUps.push_back(b);
    }
    StepFixed(20);
    for (const Bodies& b : setUps) {
        SCOPED_TRACE(b.falling->RestsWithoutSubSteps() ? "resting without sub-steps" : "sub-stepping");
        EXPECT_GT(b.falling->GetObject().Position2D().y, 0.0f);
        EXPECT_GT(b.resting->GetObject().Position2D().y, 1.0f);
        // Now the resting body is struck down hard while it touches the floor.
        b.resting->SetVelocity({0.0f, -2500.0f});
        b.pressed->SetVelocity({-600.0f, -2500.0f});
    }
    StepFixed(10);
    for (const Bodies& b : setUps) {
        SCOPED_TRACE(b.falling->RestsWithoutSubSteps() ? "resting without sub-steps" : "sub-stepping");
        EXPECT_GT(b.resting->GetObject().Position2D().y, 0.0f);
        EXPECT_GT(b.pressed->GetObject().Position2D().y, 0.0f);
    }
}

// A body resting without sub-steps keeps every contact it rests on: driven into a wall beside a floor
// step after step it stays out of both, and its notices go on as for a sub-stepping body, with the
// contacts touching between steps.
TEST_F(PhysicsTest, BodiesRestingWithoutSubStepsKeepTheirContacts)
{
    struct Pressed {
        Rigidbody* body;
        Recorder* notices;
        BoxCollider* floor;
        BoxCollider* wall;
    };
    std::vector<Pressed> pressed;
    for (bool rests : {false, true}) {
        const float ox = rests ? 1000.0f : 0.0f;
        BoxCollider& floor = StaticBox("floor", {ox, 0.0f}, {200.0f, 2.0f});
        BoxCollider& wall = StaticBox("wall", {ox + 20.0f, 20.0f}, {2.0f, 40.0f});
        Rigidbody& body = DynamicBox("pressed", {ox + 14.0f, 3.0f}, {4.0f, 4.0f}, 30.0f);
        body.SetRestsWithoutSubSteps(rests);
        pressed.push_back({&body, &body.GetObject().AddComponent<Recorder>(), &floor, &wall});
    }
    for (int step = 0; step < 30; ++step) {
        for (const Pressed& p : pressed) p.body->SetVelocity({600.0f, p.body->Velocity().y});
        StepFixed(1);
    }
    for (const Pressed& p : pressed) {
        const bool rests = p.body->RestsWithoutSubSteps();
        SCOPED_TRACE(rests ? "resting without sub-steps" : "sub-stepping");
        const float ox = rests ? 1000.0f : 0.0f;
        const Vec2 at = p.body->GetObject().Position2D();
        EXPECT_LT(at.x, ox + 19.0f - 2.0f + 0.5f) << "out of the wall";
        EXPECT_GT(at.y, 1.0f + 2.0f - 0.5f) << "on the floor";
        EXPECT_EQ(p.notices->Count("CollisionExit"), 0);
        int floorStays = 0, wallStays = 0;
        for (const Notice& n : p.notices->log) {
            if (n.kind != "CollisionStay") continue;
            floorStays += n.other == "floor";
            wallStays += n.other == "wall";
        }
        EXPECT_GE(floorStays, 25);
        EXPECT_GE(wallStays, 20);
        EXPECT_TRUE(p.body->IsTouching(*p.floor));
        EXPECT_TRUE(p.body->IsTouching(*p.wall));
    }
}

} // namespace
} // namespace engine::test

namespace engine::test {
namespace {

// A thin kinematic wall held still, holding what touches it without sub-steps or not: a fast body
// still stops at its first meeting with it, and a body driven into it step after step stays out.
TEST_F(PhysicsTest, AKinematicBodyHeldStillStopsFastBodiesAndKeepsPressedOnesOut)
{
    struct HeldWall {
        Rigidbody* wall;
        Rigidbody* shot;
        Rigidbody* pressed;
    };
    std::vector<HeldWall> walls;
    for (bool holds : {false, true}) {
        const float ox = holds ? 1000.0f : 0.0f;
        Rigidbody& wall = DynamicBox("held wall", {ox, 30.0f}, {2.0f, 60.0f}, 0.0f);
        wall.SetKinematic(true);
        wall.SetHoldsWithoutSubSteps(holds);
        // 30 units a step: past the wall in one step without a sweep.
        Rigidbody& shot = DynamicBox("shot", {ox - 70.0f, 30.0f}, {2.0f, 2.0f}, 0.0f);
        shot.SetVelocity({1500.0f, 0.0f});
        Rigidbody& pressed = DynamicBox("pressed", {ox + 4.0f, 30.0f}, {4.0f, 4.0f}, 0.0f);
        walls.push_back({&wall, &shot, &pressed});
    }
    for (int step = 0; step < 30; ++step) {
        for (const HeldWall& w : walls) w.pressed->SetVelocity({-600.0f, 0.0f});
        StepFixed(1);
    }
    for (const HeldWall& w : walls) {
        SCOPED_TRACE(w.wall->HoldsWithoutSubSteps() ? "holding without sub-steps" : "sub-stepping");
        const float ox = w.wall->GetObject().Position2D().x;
        EXPECT_LT(w.shot->GetObject().Position2D().x, ox - 1.0f) << "the shot passed the wall";
        EXPECT_GT(w.pressed->GetObject().Position2D().x, ox + 1.0f + 2.0f - 0.5f) << "pressed into the wall";
        EXPECT_TRUE(w.pressed->IsTouching(*w.wall->GetObject().GetComponent<BoxCollider>()));
    }
}

// Three boxes in a row fall asleep on a floor while, further along, a fast box sub-steps onto the
// floor in every step. The end box is then driven into the other two: the whole row is pushed
// along, the middle box is not pushed into the far one.
TEST_F(PhysicsTest, BodiesThatFallAsleepDuringSubStepsStillHoldEachOtherWhenWoken)
{
    StaticBox("floor", {0.0f, 0.0f}, {400.0f, 2.0f});
    Rigidbody& pusher = DynamicBox("pusher", {-8.0f, 5.0f}, {8.0f, 8.0f});
    Rigidbody& middle = DynamicBox("middle", {0.0f, 5.0f}, {8.0f, 8.0f});
    Rigidbody& far = DynamicBox("far", {8.0f, 5.0f}, {8.0f, 8.0f});
    Rigidbody& faller = DynamicBox("faller", {150.0f, 12.0f}, {4.0f, 4.0f});
    auto dropFaller = [&] {
        // 20 units a step from 10 above the floor: it meets the floor within the step.
        faller.GetObject().SetPosition(Vec2{150.0f, 12.0f});
        faller.SetVelocity({0.0f, -1000.0f});
    };
    for (int step = 0; step < 300 && (pusher.IsAwake() || middle.IsAwake() || far.IsAwake()); ++step) {
        dropFaller();
        StepFixed(1);
    }
    ASSERT_FALSE(pusher.IsAwake() || middle.IsAwake() || far.IsAwake()) << "the row never fell asleep";

    pusher.SetVelocity({400.0f, 0.0f});
    float deepest = 0.0f;
    for (int step = 0; step < 10; ++step) {
        dropFaller();
        StepFixed(1);
        deepest = std::min(deepest, far.GetObject().Position2D().x - middle.GetObject().Position2D().x - 8.0f);
    }
    EXPECT_GT(far.GetObject().Position2D().x, 12.0f) << "the push reached the far box";
    EXPECT_GT(deepest, -1.0f) << "the middle box was pushed into the far one";
}

} // namespace
} // namespace engine::test
