/*
 * Exercises GroundDetection and CrushDetection against solids placed by hand. Most tests put boxes
 * under a detector made by the fixture, set its public fields and either call CheckForGrounded
 * directly or step the world so that the periodic test, the carrying by moving ground or the pull
 * of water runs. Table tests shift x for each case, because the boxes of earlier cases stay in the
 * world and must not be found by later probes. The crush tests surround an object with solids and
 * check which one is reported and on which step a target dies.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "player/hero/GroundTestSupport.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "player/hero/sensing/CrushDetection.hpp"
#include "player/hero/links/DigDestructibleStandIn.hpp"

using herotest::GroundTest;

namespace {
constexpr float kGroundHigh = herotest::kHigh;
}

class GroundDetectionTest : public GroundTest {
protected:
    // The water sampler and the stage theme are shared by the whole program. Without this reset
    // the water test would leave its streams and theme to whichever test runs next.
    ~GroundDetectionTest() override
    {
        GroundLinks::SetWaterSampler({});
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
};

// A single probe on plain ground is enough to make the ground count as plain. With nothing under
// either point the spike flag must be false as well, so "only spikes" is not met by finding
// nothing.
TEST_F(GroundDetectionTest, SpikeGroundOnlyWhenEveryProbeFindsOnlySpikes)
{
    struct Case {
        const char* name;
        const char* leftLayer;    // under the left point, or null
        const char* rightLayer;   // under the right point, or null
        bool grounded;
        bool spike;
    };
    const Case kCases[] = {
        {"spike and plain ground", "Spike", "Default", true, false},
        {"plain ground and spike", "Default", "Spike", true, false},
        {"all spikes", "Spike", "Spike", true, true},
        {"nothing", nullptr, nullptr, false, false},
    };
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        x += 100.0f;
        // The box's centre is 4 below the line and it is 8 high, so its top lies exactly at
        // kGroundHigh. Being 4 wide and 5 off centre, it reaches one ground point and not the
        // other.
        if (c.leftLayer) Box({x - 5.0f, kGroundHigh - 4.0f}, {4.0f, 8.0f}, c.leftLayer);
        if (c.rightLayer) Box({x + 5.0f, kGroundHigh - 4.0f}, {4.0f, 8.0f}, c.rightLayer);
        GroundDetection& d = Detector({x, kGroundHigh});
        // The third argument asks for the spike check.
        EXPECT_EQ(d.CheckForGrounded(0.0f, true, true, false), c.grounded);
        EXPECT_EQ(d.m_GroundIsSpike, c.spike);
    }
}

// A portal is ground when turned by 180 degrees, an inside shell when not turned at all. Half a
// degree off is accepted and two degrees are not, and angles a full turn apart, such as 180 and
// -180, must give the same answer.
TEST_F(GroundDetectionTest, ShellTopsAndPortalsAreGroundOnlyWhenUprightForThem)
{
    struct Case {
        const char* tag;
        float rotation;
        bool ground;
    };
    // -0.5 and 359.5 are both half a degree from upright.
    const Case kCases[] = {
        {"portal", 180.0f, true},   {"portal", -180.0f, true},   {"portal", 179.5f, true}, {"portal", 0.0f, false},
        {"portal", 178.0f, false},  {"inside shell", 0.0f, true}, {"inside shell", 359.5f, true},
        {"inside shell", -0.5f, true}, {"inside shell", 2.0f, false}, {"inside shell", 180.0f, false},
    };
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.rotation));
        x += 100.0f;
        // At 30 wide the box lies under both ground points, so the tag and the rotation alone
        // decide the answer.
        Box({x, kGroundHigh - 4.0f}, {30.0f, 8.0f}, "Default", c.tag, c.rotation);
        GroundDetection& d = Detector({x, kGroundHigh});
        EXPECT_EQ(d.CheckForGrounded(0.0f, true, false, false), c.ground);
    }
}

// The limit itself still lands: at a rise of 20 the portal or shell is ground, at 21 it is not.
TEST_F(GroundDetectionTest, TheHeroRisingFasterThanTwentyPassesThroughPortalsAndShells)
{
    Player& p = MakeHero();
    float x = 0.0f;
    for (const auto& [tag, rotation] : {std::pair{"portal", 180.0f}, std::pair{"inside shell", 0.0f}}) {
        SCOPED_TRACE(tag);
        x += 100.0f;
        Box({x, kGroundHigh - 4.0f}, {30.0f, 8.0f}, "Default", tag, rotation);
        GroundDetection& d = Detector({x, kGroundHigh}, true);
        // m_Player marks the detector as the hero's. The speed that counts is nevertheless that of
        // the detector's own body, set below, while the hero himself stays where he was made.
        d.m_Player = &p;
        StepFixed();
        engine::Rigidbody& body = *d.GetObject().GetComponent<engine::Rigidbody>();
        body.SetVelocity({0.0f, 21.0f});
        EXPECT_FALSE(d.CheckForGrounded(0.0f, true, false, false));
        body.SetVelocity({0.0f, 20.0f});
        EXPECT_TRUE(d.CheckForGrounded(0.0f, true, false, false));
    }
}

// The left point finds moving ground and the right point still ground. Both settings report
// grounded; they differ in whether the moving object is taken up, and so whether it would carry
// the rider.
TEST_F(GroundDetectionTest, HalfOnMovingGroundIsCarriedOnlyWhenTheFirstStableProbeDecides)
{
    for (bool firstDecides : {true, false}) {
        SCOPED_TRACE(firstDecides);
        // The second round is built 200 further on, clear of the boxes left by the first.
        const float x = firstDecides ? 100.0f : 300.0f;
        Moving(Box({x - 5.0f, kGroundHigh - 4.0f}, {4.0f, 8.0f}), {1.0f, 0.0f}, MovingProperty::DIRECTION::RIGHT);
        Box({x + 5.0f, kGroundHigh - 4.0f}, {4.0f, 8.0f});
        GroundDetection& d = Detector({x, kGroundHigh});
        d.m_CanRegisterMovingObjectIfAnyPointDetectedStableGround = firstDecides;
        EXPECT_TRUE(d.CheckForGrounded(0.0f, true, false, false));
        EXPECT_EQ(d.m_MovingObject != nullptr, firstDecides);
    }
}

// Four steps of (0.5, 0.25) add up to (2, 1), so the very first step must already find the ground
// and carry the object.
TEST_F(GroundDetectionTest, MovingGroundCarriesAnObjectByItsMovementEachStep)
{
    Moving(Box({0.0f, kGroundHigh - 4.0f}, {60.0f, 8.0f}), {0.5f, 0.25f}, MovingProperty::DIRECTION::RIGHT);
    GroundDetection& d = Detector({0.0f, kGroundHigh});
    d.m_UpdateFreq = 0;
    StepFixed(4);
    EXPECT_NEAR(d.GetObject().Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(d.GetObject().Position().y, kGroundHigh + 1.0f, 1e-4f);
}

TEST_F(GroundDetectionTest, MovingGroundDestroyedUnderAnObjectIsForgotten)
{
    engine::SceneObject& platform = Box({0.0f, kGroundHigh - 4.0f}, {60.0f, 8.0f});
    Moving(platform, {0.5f, 0.0f}, MovingProperty::DIRECTION::RIGHT);
    GroundDetection& d = Detector({0.0f, kGroundHigh});
    // With a test on every step the detector would notice the loss by probing. The long interval
    // leaves a remembered platform in place when it is destroyed, which is the situation wanted
    // here.
    d.m_UpdateFreq = 5;   // the next test is a few steps away
    StepFixed(2);
    ASSERT_TRUE(d.m_MovingObject);
    engine::Destroy(&platform);
    StepFixed(3);
    // m_MovingObject is a handle, so it reads as null once the platform has been destroyed.
    EXPECT_FALSE(d.m_MovingObject.Get());
    const float x = d.GetObject().Position().x;
    StepFixed(2);
    EXPECT_FLOAT_EQ(d.GetObject().Position().x, x) << "no carry by ground that is gone";
}

// For a push detector, direction matters as well as contact: the ground must move from its own
// side toward the object, and even a small vertical part, 0.2 beside 1.0, rules the carry out.
TEST_F(GroundDetectionTest, APushDetectorIsCarriedOnlyByHorizontalGroundMovingTowardIt)
{
    struct Case {
        const char* name;
        float groundX;   // relative to the pushed object
        engine::Vec2 move;
        bool carried;
    };
    const Case kCases[] = {
        {"from the left, moving right", -10.0f, {1.0f, 0.0f}, true},
        {"from the right, moving left", 10.0f, {-1.0f, 0.0f}, true},
        {"from the left, moving left", -10.0f, {-1.0f, 0.0f}, false},
        {"from the left, moving right and up", -10.0f, {1.0f, 0.2f}, false},
    };
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        x += 200.0f;
        // The block is flagged as not detected by ground detection, yet a push detector must still
        // react to it.
        Moving(Box({x + c.groundX, kGroundHigh}, {12.0f, 20.0f}), c.move, MovingProperty::DIRECTION::RIGHT).m_DetectedByGroundDetection = false;
        engine::SceneObject& pushed = world.CreateObject("pushed");
        pushed.SetLocalPosition(engine::Vec2{x, kGroundHigh});
        pushed.AddComponent<engine::Rigidbody>().SetKinematic(true);
        // The detector sits on a child, but it is the parent with the rigid body that has to move.
        // That is why the distances below are read from the pushed object.
        engine::SceneObject& sensor = pushed.CreateChild("push detection");
        auto& d = sensor.AddComponent<GroundDetection>();
        d.m_PushDetection = true;
        d.m_UpdateFreq = 0;
        d.m_GroundLayer = engine::LayerMask::Of(0);
        // The point is placed on the block's side. A block 12 wide centred at -10 reaches to -4,
        // so a point at -4.5 lies half a unit inside it.
        d.m_GroundPoints = {{c.groundX > 0.0f ? 4.5f : -4.5f, 0.0f}};
        StepFixed();
        // Taken after one step, so that the difference covers exactly one step of carrying.
        const float before = pushed.Position().x;
        StepFixed();
        EXPECT_NEAR(pushed.Position().x - before, c.carried ? c.move.x : 0.0f, 1e-4f);
    }
}

TEST_F(GroundDetectionTest, ARiderThatDriftedFourTenthsKeepsItsNewOffset)
{
    // The ground counts as moving ground but has no movement, so any change of x comes from how
    // the rider's offset is handled.
    Moving(Box({0.0f, kGroundHigh - 4.0f}, {80.0f, 8.0f}), {0.0f, 0.0f}, MovingProperty::DIRECTION::NONE);
    GroundDetection& d = Detector({3.0f, kGroundHigh}, true);
    d.m_UseMovePosition = true;
    d.m_UpdateFreq = 0;
    StepFixed(2);
    engine::SceneObject& o = d.GetObject();
    struct Case {
        float drift;
        float expectedX;
    };
    // Below 0.4 the drift is undone: 3.3 and 3.39 both return to 3.0. From 0.4 on the new offset
    // is kept: 3.0 goes to 3.4, and a further 0.6 takes it to 4.0. The cases build on one another,
    // so their order matters.
    const Case kCases[] = {{0.3f, 3.0f}, {0.39f, 3.0f}, {0.4f, 3.4f}, {0.6f, 4.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.drift);
        const float start = o.Position().x;
        o.SetPosition(engine::Vec2{start + c.drift, kGroundHigh});
        StepFixed();
        EXPECT_NEAR(o.Position().x, c.expectedX, 1e-3f);
    }
}

// A hero riding ground that moves by physics moves keeps its swing's burst on top of the ride;
// any other rider only rides.
TEST_F(GroundDetectionTest, AHeroRidingByPhysicsMovesKeepsItsSwingBurst)
{
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    // The saved burst is added to the ride for the hero alone: 0.5 from the ground plus 2.0 gives
    // 2.5 per step, against 0.5 for another rider.
    hero.BurstMoveSave = 2.0f;
    struct Case {
        const char* what;
        bool hero;
        float perStep;
    };
    const Case cases[] = {{"the hero", true, 2.5f}, {"another rider", false, 0.5f}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 300.0f;
        Moving(Box({x, kGroundHigh - 4.0f}, {200.0f, 8.0f}), {0.5f, 0.0f}, MovingProperty::DIRECTION::RIGHT);
        GroundDetection& d = Detector({x, kGroundHigh}, true);
        d.m_UseMovePosition = true;
        d.m_UpdateFreq = 0;
        if (c.hero) d.m_Player = &hero;
        // Two steps let the ride begin; the single step measured afterwards is then a full one.
        StepFixed(2);
        const float before = d.GetObject().Position().x;
        StepFixed();
        EXPECT_NEAR(d.GetObject().Position().x - before, c.perStep, 1e-3f);
        d.m_Player = nullptr;
    }
}

// Two things are checked: where streams meet, the object comes to rest on the line between them,
// and a solid at the stop sensor on the side of the flow keeps the object in place.
TEST_F(GroundDetectionTest, StreamsMeetingHoldAnObjectOnTheCellLineAndWallsStopThePull)
{
    StageLink::Theme() = ThemeId::WATER;
    const float wallX = 600.0f;
    // The second field of WaterFlow says whether the stream runs right. Water exists only within
    // 20 of kGroundHigh; elsewhere the empty answer means no water at all.
    GroundLinks::SetWaterSampler([wallX](engine::Vec2 p) -> std::optional<WaterFlow> {
        if (p.y < kGroundHigh - 20.0f || p.y > kGroundHigh + 20.0f) return std::nullopt;
        if (p.x > wallX - 40.0f) return WaterFlow{WaterFlow::MOVEMENT::Horizontal, false, false};   // flows left
        // Around x 16: flows right on its left, left on its right.
        return WaterFlow{WaterFlow::MOVEMENT::Horizontal, p.x < 16.0f, false};
    });
    // The inner pair of sensors, at 4 to either side, reads the streams, and the outer pair, at 9,
    // looks for walls. The periodic ground test is switched off, which shows that the pull does
    // not depend on it.
    const auto sensed = [&](GroundDetection& d) {
        d.m_WaterSensorLeft = engine::Vec2{-4.0f, 0.0f};
        d.m_WaterSensorRight = engine::Vec2{4.0f, 0.0f};
        d.m_WaterStopSensorLeft = engine::Vec2{-9.0f, 0.0f};
        d.m_WaterStopSensorRight = engine::Vec2{9.0f, 0.0f};
        d.m_AutoUpdate = false;
    };
    // At 14.5 the sensors read 10.5, where the water runs right, and 18.5, where it runs left. The
    // object nears the line at 16 by 0.6 per step: 15.1, 15.7, and then the last 0.3 only.
    GroundDetection& meeting = Detector({14.5f, kGroundHigh});
    sensed(meeting);
    StepFixed();
    EXPECT_NEAR(meeting.GetObject().Position().x, 15.1f, 1e-4f);
    StepFixed(4);
    EXPECT_FLOAT_EQ(meeting.GetObject().Position().x, 16.0f) << "held on the line, never past it";

    GroundDetection& free = Detector({wallX - 20.0f, kGroundHigh});
    sensed(free);
    // At 613 the left stop sensor is at 604, the right edge of the wall added below, which spans
    // 600 to 604. The free object at 580 stands on the wall's other side and drifts away from it.
    GroundDetection& blocked = Detector({wallX + 13.0f, kGroundHigh});
    sensed(blocked);
    Box({wallX + 2.0f, kGroundHigh}, {4.0f, 40.0f});
    StepFixed(2);
    EXPECT_NEAR(free.GetObject().Position().x, wallX - 23.0f, 1e-3f) << "1 x 1.5 per step, to the left";
    EXPECT_NEAR(free.CurrentVelocityInWater().x, -1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(blocked.GetObject().Position().x, wallX + 13.0f) << "the wall at the stop sensor stops the pull";
}

// Steps after the detectors and notes what an owner testing the ground in its own step would see.
class GroundDetectionTestOwnerProbe : public engine::Component {
public:
    GroundDetection* detector = nullptr;
    std::vector<int> testedSteps;   // the steps (from 1) on which the periodic test had run
    std::vector<bool> groundedThen;
    int step = 0;

protected:
    void OnFixedUpdate() override
    {
        ++step;
        // The flag holds only during the step in which the test ran, so the probe has to ask
        // within its own step. m_Grounded read here is the result of that very test.
        if (!detector->AutoTestedThisStep()) return;
        testedSteps.push_back(step);
        groundedThen.push_back(detector->m_Grounded);
    }
};

TEST_F(GroundDetectionTest, ThePeriodicTestIsReportedOnlyOnTheStepsItRuns)
{
    // The start counter is shared by every detector the program has started: pin it, so the first
    // detector below tests on steps 3, 6 and 9, the last one after the floor has really gone.
    GroundDetection::startTimer = 0;
    engine::SceneObject& floor = Box({100.0f, kGroundHigh - 4.0f}, {60.0f, 8.0f});
    GroundDetection& every3 = Detector({100.0f, kGroundHigh});
    every3.m_UpdateFreq = 3;
    GroundDetection& off = Detector({110.0f, kGroundHigh});
    off.m_AutoUpdate = false;
    // The probes are created after both detectors, so that in a step they find the detectors' work
    // already done.
    auto& probe3 = world.CreateObject("owner 3").AddComponent<GroundDetectionTestOwnerProbe>();
    probe3.detector = &every3;
    auto& probeOff = world.CreateObject("owner off").AddComponent<GroundDetectionTestOwnerProbe>();
    probeOff.detector = &off;
    StepFixed(6);
    // Six steps at an interval of three give tests on steps 3 and 6.
    ASSERT_EQ(probe3.testedSteps.size(), 2u);
    EXPECT_EQ(probe3.testedSteps[1] - probe3.testedSteps[0], 3);
    EXPECT_TRUE(probe3.groundedThen[0]);
    EXPECT_FALSE(every3.AutoTestedThisStep()) << "outside a fixed step nothing has just been tested";
    // The ground goes: the next reported test has seen it go.
    engine::Destroy(&floor);
    // The floor goes between steps 6 and 7, and the detector next looks on step 9.
    StepFixed(3);
    ASSERT_EQ(probe3.testedSteps.size(), 3u);
    EXPECT_EQ(probe3.testedSteps[2], 9);
    EXPECT_FALSE(probe3.groundedThen[2]);
    EXPECT_TRUE(probeOff.testedSteps.empty()) << "a detector without its periodic test never reports one";
}

// Wrong settings must neither stop the detector nor flood the log. An empty layer mask finds
// nothing, a negative interval still tests, and ground tagged destructible without its component
// is still ground.
TEST_F(GroundDetectionTest, BadTemplateValuesAreLoggedAndGiveSafeFallbacks)
{
    engine::LogCapture log;
    GroundDetection& empty = Detector({100.0f, kGroundHigh});
    empty.m_GroundLayer = engine::LayerMask::Nothing();
    GroundDetection& negative = Detector({200.0f, kGroundHigh});
    negative.m_UpdateFreq = -2;
    Box({200.0f, kGroundHigh - 4.0f}, {30.0f, 8.0f});
    // Several steps are needed to tell a warning given once from one repeated on every step.
    StepFixed(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "GroundDetection for detector won't find anything because m_GroundLayer is empty."));
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "m_UpdateFreq -2 is below 0"));
    EXPECT_EQ(log.Count("m_UpdateFreq -2"), 1) << "warned once";
    EXPECT_TRUE(negative.m_Grounded);
    EXPECT_FALSE(empty.m_Grounded);

    Player& p = MakeHero();
    // Only the tag is set, with no component to answer for it, so m_BoppableObject has to stay
    // null.
    Box({300.0f, kGroundHigh - 4.0f}, {30.0f, 8.0f}, "Default", "destructible");
    GroundDetection& hero = Detector({300.0f, kGroundHigh});
    hero.m_Player = &p;
    EXPECT_TRUE(hero.CheckForGrounded(0.0f, true, false, false));
    EXPECT_EQ(hero.m_BoppableObject, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "with tag destructible does not have the Destructible script."));
}

namespace {
// Counts the deaths and changes nothing else, so a target that is still being crushed dies again
// on every test. The counts therefore show how often the test ran.
class RecordingCrushTarget : public ICrushTarget {
public:
    int deaths = 0;
    void DieFromCrush() override { ++deaths; }
};
} // namespace

// Being squeezed is not enough: of two opposite solids at least one must move toward the object,
// and the axis must be among those asked for. The solid that moves is the one reported.
TEST_F(GroundDetectionTest, CrushNeedsTwoSolidsOneMovingTowardTheObject)
{
    using DIRECTION = MovingProperty::DIRECTION;
    using SIDE = CrushDetection::SIDE;
    struct Case {
        const char* name;
        DIRECTION left, right, top, bottom;   // NONE: still; a side without a solid is left out
        bool hasTop;
        SIDE side;
        bool crushed;
        const char* by;   // which solid is reported
    };
    const Case kCases[] = {
        {"left moves right", DIRECTION::RIGHT, DIRECTION::NONE, DIRECTION::NONE, DIRECTION::NONE, false, SIDE::LEFT_RIGHT, true, "left"},
        {"right moves left", DIRECTION::NONE, DIRECTION::LEFT, DIRECTION::NONE, DIRECTION::NONE, false, SIDE::LEFT_RIGHT, true, "right"},
        {"two still walls", DIRECTION::NONE, DIRECTION::NONE, DIRECTION::NONE, DIRECTION::NONE, false, SIDE::LEFT_RIGHT, false, nullptr},
        {"left moves away", DIRECTION::LEFT, DIRECTION::NONE, DIRECTION::NONE, DIRECTION::NONE, false, SIDE::LEFT_RIGHT, false, nullptr},
        {"sideways not asked", DIRECTION::RIGHT, DIRECTION::NONE, DIRECTION::NONE, DIRECTION::NONE, false, SIDE::UP_DOWN, false, nullptr},
        {"top moves down", DIRECTION::NONE, DIRECTION::NONE, DIRECTION::DOWN, DIRECTION::NONE, true, SIDE::UP_DOWN, true, "top"},
        {"bottom moves up", DIRECTION::NONE, DIRECTION::NONE, DIRECTION::NONE, DIRECTION::UP, true, SIDE::UP_DOWN, true, "bottom"},
        {"both axes", DIRECTION::NONE, DIRECTION::NONE, DIRECTION::DOWN, DIRECTION::NONE, true, SIDE::UP_DOWN_LEFT_RIGHT, true, "top"},
    };
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        x += 200.0f;
        std::map<std::string, engine::SceneObject*> solids;
        // Still solids get no moving property at all. Moving ones get a direction but zero
        // movement, so it is the declared direction that is judged, not any distance covered. The
        // map lets the reported object be compared by its name.
        const auto solid = [&](const char* name, engine::Vec2 at, engine::Vec2 size, DIRECTION d) {
            engine::SceneObject& o = Box(at, size);
            o.SetName(name);
            if (d != DIRECTION::NONE) Moving(o, {}, d);
            solids[name] = &o;
        };
        // The object spans x +-5 and y 0..17 from its origin at (x, kGroundHigh).
        solid("left", {x - 10.0f, kGroundHigh + 8.0f}, {10.0f, 40.0f}, c.left);
        solid("right", {x + 10.0f, kGroundHigh + 8.0f}, {10.0f, 40.0f}, c.right);
        // The top solid starts at y 17 and the bottom one ends at y 0, touching the object's
        // edges. They are left out of the sideways cases, so that only the side walls can decide
        // those.
        if (c.hasTop) {
            solid("top", {x, kGroundHigh + 22.0f}, {8.0f, 10.0f}, c.top);
            solid("bottom", {x, kGroundHigh - 5.0f}, {8.0f, 10.0f}, c.bottom);
        }
        engine::SceneObject& o = world.CreateObject("crushed");
        o.SetLocalPosition(engine::Vec2{x, kGroundHigh});
        auto& crush = o.AddComponent<CrushDetection>();
        // These reaches match the gaps between the solids: the side walls end 5 away from the
        // origin, exactly at the edge of the object.
        crush.m_Left = crush.m_Right = 5.0f;
        crush.m_Top = 17.0f;
        crush.m_Bottom = 0.0f;
        engine::SceneObject* by = nullptr;
        EXPECT_EQ(crush.Detect(by, c.side), c.crushed);
        EXPECT_EQ(by, c.by ? solids[c.by] : nullptr);
    }
}

TEST_F(GroundDetectionTest, AnEnemyBetweenAStillWallAndDirtMovingTowardItDiesOnItsTestStep)
{
    engine::LogCapture log;
    // At an interval of 4 three steps pass without a death and the fourth brings it. At 0, which
    // is below the allowed minimum, every step tests, giving three deaths in three steps.
    for (int frequency : {4, 0}) {
        SCOPED_TRACE(frequency);
        const float x = frequency == 4 ? 100.0f : 400.0f;
        Box({x - 8.0f, kGroundHigh}, {6.0f, 20.0f});
        Moving(Box({x + 8.0f, kGroundHigh}, {6.0f, 20.0f}, "Default", "dirt"), {}, MovingProperty::DIRECTION::LEFT);
        engine::SceneObject& o = world.CreateObject("enemy");
        o.SetLocalPosition(engine::Vec2{x, kGroundHigh});
        auto& crush = o.AddComponent<CrushDetection>();
        RecordingCrushTarget target;
        crush.m_Enemy = &target;
        crush.m_DetectFrequency = frequency;
        // The walls begin 5 away on either side, so points at 5.5 lie half a unit inside them.
        crush.m_CrushDetectLeft = engine::Vec2{-5.5f, 0.0f};
        crush.m_CrushDetectRight = engine::Vec2{5.5f, 0.0f};
        StepFixed(3);
        EXPECT_EQ(target.deaths, frequency == 4 ? 0 : 3) << "below 1 tests every step";
        StepFixed();
        EXPECT_GE(target.deaths, 1);
        // The target is a local of this round while the component stays in the world, so the
        // pointer is cleared before the target goes.
        crush.m_Enemy = nullptr;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "m_DetectFrequency 0 is below 1"));
}

// The tags decide, and not by how they sound: "kill all" and "kill player" make the ground deadly,
// whereas "deadly" does not.
TEST_F(GroundDetectionTest, TheGroundTestReportsWhatItStandsOn)
{
    struct Case {
        const char* tag;
        bool deadly, dirt, boppable;
    };
    const Case kCases[] = {
        {"Untagged", false, false, false}, {"kill all", true, false, false}, {"kill player", true, false, false},
        {"deadly", false, false, false},   {"dirt", false, true, false},     {"destructible", false, false, true},
    };
    Player& p = MakeHero();
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tag);
        x += 100.0f;
        engine::SceneObject& ground = Box({x, kGroundHigh - 4.0f}, {30.0f, 8.0f}, "Default", c.tag);
        // The hittable object as the enemy framework's Destructible presents itself.
        if (c.boppable) ground.AddComponent<DigDestructibleStandIn>().m_Boppable = true;
        GroundDetection& d = Detector({x, kGroundHigh});
        d.m_Player = &p;
        EXPECT_TRUE(d.CheckForGrounded(0.0f, true, false, false));
        // The object and its collider are both reported, for plain ground as well as for the
        // special kinds.
        EXPECT_EQ(d.m_GroundObject, &ground);
        EXPECT_EQ(d.m_GroundedIsDeadly, c.deadly);
        EXPECT_EQ(d.m_GroundedIsDirt, c.dirt);
        EXPECT_EQ(d.m_BoppableObject != nullptr, c.boppable);
        EXPECT_EQ(d.m_GroundColliderForManualDetection, ground.GetComponent<engine::Collider>());
    }
}

TEST_F(GroundDetectionTest, ConnectedPointsProbeTheSegmentsBetweenThem)
{
    // A thin post between the two points: the point probes miss it, the segment between them does not.
    Box({0.0f, kGroundHigh - 0.5f}, {1.0f, 4.0f});
    GroundDetection& d = Detector({0.0f, kGroundHigh});
    EXPECT_FALSE(d.CheckForGrounded(0.0f, true, false, false));
    // The post reaches from 2.5 below the line to 1.5 above it, so the segment drawn between the
    // points crosses it.
    d.m_ConnectPointsForChecking = true;
    EXPECT_TRUE(d.CheckForGrounded(0.0f, true, false, false));
    EXPECT_TRUE(d.CheckForGrounded(10.0f, true, false, false)) << "the added depth lowers only circle probes";
}

TEST_F(GroundDetectionTest, FarOffScreenObjectsCountAsGroundedWithoutATest)
{
    // Pins the screen size, so that the camera's height, and with it the off-screen distance, does
    // not depend on the machine.
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    engine::SceneObject& camObj = world.CreateObject("Main Camera");
    camObj.AddComponent<engine::Camera>();
    CameraController& camera = camObj.AddComponent<CameraController>();
    camera.ResetCamera();
    // There is no box at this height, so a grounded answer can only come from the test being
    // skipped.
    const float far = camObj.Position().y + camera.HEIGHT + 41.0f;
    GroundDetection& d = Detector({0.0f, far});
    // The order of the calls matters: the first one has to run its test, and only later ones may
    // be skipped.
    EXPECT_FALSE(d.CheckForGrounded(0.0f, true, false, false)) << "the first test always runs";
    EXPECT_TRUE(d.CheckForGrounded(0.0f, true, false, false));
    EXPECT_FALSE(d.CheckForGrounded(0.0f, true, true, false)) << "a spike check always tests";
    d.m_AllowAutoDeactivation = false;
    EXPECT_FALSE(d.CheckForGrounded(0.0f, true, false, false));
    // The override is static and would otherwise reach into the tests that follow.
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}
