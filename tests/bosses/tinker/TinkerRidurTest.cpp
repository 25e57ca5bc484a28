// The tinker's drill ship: what rides it while it bobs and while it moves itself, the lava plops,
// the dive's volley counts and red tint, the wall slam's back-up, charge and three waves, and the
// defeat's bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerRidur.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

// Drives the tinker's drill ship through its bob, dive, slam and defeat without the boss, checking
// after fixed steps, 50 to a second, how the ship, its container and a rider have moved. Ship()
// builds one and starts it, and the tests then set its fields or start DoDive, DoSlam or Explode
// and step until the routine or the script stops. Init records the rest place in m_StartPos and
// collects the riders and the colour filter, so these must exist before it is called. The ship is
// also a single static Instance, so a test that makes several destroys each before the next.
class TinkerRidurTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        TinkerRidurParts::RegisterTemplate();
        TinkerLavaParts::RegisterTemplates();
        engine::Random::InitState(11);
        // A room 33 tiles wide at x 0: the slam's wall lines are x 48 and 480.
        levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 0.0f});
        // 33 tiles of 16 make a room 528 wide, so each of the two lines stands 48 in from its end.
        level.m_Width = 33;
        filter.AddComponent<engine::SpriteRenderer>();
        // The filter needs its renderer and its place on the camera before any ship is made,
        // because Init picks it up from there.
        camera.m_ColourFilter = &filter;
    }

    // The ship with one platform riding its container, started the way the boss starts it.
    TinkerRidurScript& Ship(engine::Vec3 at = {140.0f, 0.0f, 0.0f})
    {
        engine::SceneObject& o = engine::Templates::Instantiate(TinkerRidurScript::kTemplate, at, &levelObject);
        TinkerRidurScript& ship = *o.GetComponent<TinkerRidurScript>();
        // The platform is added before Init, which gathers the riders under the container; added
        // later it would be missing from m_MovingProperties and would not be carried.
        engine::SceneObject& platform = ship.m_Container->CreateChild("tinker platform");
        platform.SetLocalPosition(engine::Vec3{40.0f, 48.0f, 0.0f});
        rider = &platform.AddComponent<MovingProperty>();
        world.RunPendingStarts();
        ship.Init();
        // The bob runs only while the ship is not moving itself, so the flag is cleared before the
        // script is enabled.
        ship.m_Moving = false;
        ship.SetEnabled(true);
        return ship;
    }

    engine::Vec3 At(const TinkerRidurScript& ship) const { return ship.GetObject().Position(); }

    // world belongs to the base class, so it is already built when this initialiser runs.
    engine::SceneObject& filter = world.CreateObject("Colour filter");
    // Points at the platform of the ship made last; each call of Ship() replaces it.
    MovingProperty* rider = nullptr;
};

} // namespace

TEST_F(TinkerRidurTest, InitTakesEveryRiderTheFilterAndARestPlaceSixteenHigherAtDepthTwo)
{
    TinkerRidurScript& ship = Ship();
    EXPECT_EQ(TinkerRidurScript::Instance, &ship);
    // The container's own deck and the platform placed under it.
    ASSERT_EQ(ship.m_MovingProperties.size(), 2u);
    for (const MovingProperty* p : ship.m_MovingProperties) EXPECT_TRUE(p->m_UseMoveVector);
    // Ship() places it at y 0 and depth 0, and Init records 0 + 16 and depth 2 as the rest place.
    EXPECT_EQ(ship.m_StartPos, (engine::Vec3{140.0f, 16.0f, 2.0f}));
    ASSERT_NE(ship.m_ColourFilter, nullptr);
    EXPECT_EQ(ship.m_ColourFilter->GetColor(), (engine::Color{1.0f, 0.0f, 0.207f, 0.0f}));
    EXPECT_FLOAT_EQ(ship.GetMinHeightForHatchWhileSubmerged(), ship.FloorMarker()->Position().y + 30.0f);
    // The main body is the deck; the full box takes in what rides the ship as well.
    engine::BoxCollider& crate = rider->GetObject().AddComponent<engine::BoxCollider>();
    // The crate is centred on the platform, 48 above the container, and is 16 high, so its top is
    // at 48 + 8 = 56, the height the full bounds must reach.
    crate.SetSize({16.0f, 16.0f});
    StepFixed();
    const engine::Rect body = ship.GetMainBodyBounds();
    const engine::Rect full = ship.GetFullBounds();
    EXPECT_NEAR(body.width, 240.0f, 0.01f);
    // The marker is the deck's top: the +30 line keeps the deck's own hatches shut in a dive.
    EXPECT_NEAR(ship.FloorMarker()->Position().y, body.y + body.height, 0.01f);
    EXPECT_NEAR(full.y + full.height, ship.m_Container->Position().y + 56.0f, 0.01f);
    engine::Destroy(&ship.GetObject());
    StepFixed();
    EXPECT_EQ(TinkerRidurScript::Instance, nullptr);
}

TEST_F(TinkerRidurTest, RidersMoveByTheContainersBobAndByTheShipsOwnMoveThenStop)
{
    TinkerRidurScript& ship = Ship();
    ship.m_SinkDistance = 20.0f;
    float top = 0.0f;
    for (int i = 0; i < 120; ++i) {
        const engine::Vec3 before = ship.m_Container->Position();
        StepFixed();
        const engine::Vec3 moved = ship.m_Container->Position() - before;
        // A rider is moved by the vector the ship hands it, so any difference from the container's
        // real motion would make it slide on the deck.
        ASSERT_NEAR(rider->m_Move.x, moved.x, 1e-4f) << "step " << i;
        ASSERT_NEAR(rider->m_Move.y, moved.y, 1e-4f) << "step " << i;
        top = std::max(top, ship.m_Container->LocalPosition().y);
        ASSERT_GE(ship.m_Container->LocalPosition().y, -1e-4f) << "the bob never dips below its rest";
    }
    EXPECT_LE(top, 2.0f * ship.m_Amplitude + 1e-3f);
    // The bob swings between 0 and twice the amplitude, so passing one amplitude shows that it
    // uses the upper half too.
    EXPECT_GT(top, ship.m_Amplitude);

    const engine::RoutineHandle dive = ship.DoDive();
    StepFixed(26);   // the half-second shake
    int descending = 0;
    while (ship.m_Moving && descending < 200) {
        const engine::Vec3 before = At(ship);
        StepFixed();
        // On arrival the rider's vector is already cleared although the ship has still moved in
        // that step, so the comparison has to stop here.
        if (!ship.m_Moving) break;
        const engine::Vec3 moved = At(ship) - before;
        ASSERT_NEAR(rider->m_Move.y, moved.y, 1e-4f);
        ASSERT_LE(moved.Length(), 1.5f * ship.m_SinkSpeed + 1e-4f);
        ++descending;
    }
    // The rest height is 16, so a sink of 20 ends at y -4.
    EXPECT_FLOAT_EQ(At(ship).y, ship.m_StartPos.y - 20.0f);
    EXPECT_TRUE(ship.m_DoFilterCol);
    EXPECT_EQ(rider->m_Move, (engine::Vec3{})) << "the rider stops when the ship arrives";
    while (ship.IsRunning(dive)) StepFixed();
    EXPECT_EQ(At(ship), ship.m_StartPos) << "back at rest, at depth 2";
    EXPECT_FALSE(ship.m_Moving);
    EXPECT_EQ(rider->m_Move, (engine::Vec3{}));
}

TEST_F(TinkerRidurTest, WhileTheShipMovesItselfALavaPlopComesEveryFourthStep)
{
    TinkerRidurScript& ship = Ship();
    ship.m_Moving = true;
    struct Case {
        int steps;
        int plops;
    };
    int done = 0;
    for (const Case& c : {Case{3, 0}, Case{4, 1}, Case{7, 1}, Case{8, 2}, Case{40, 10}}) {
        // The cases are running totals for one ship, so only the difference is stepped: 3, 1, 3, 1
        // and then 32.
        StepFixed(c.steps - done);
        done = c.steps;
        EXPECT_EQ(ship.m_PlopsMade, c.plops) << c.steps << " steps";
    }
    EXPECT_EQ(ship.m_Container->LocalPosition(), (engine::Vec3{})) << "no bob while moving";
}

TEST_F(TinkerRidurTest, TheVolleyThrowsOneBallPerStartedIntervalInSinglePrecision)
{
    struct Case {
        float wait;
        int balls;
    };
    // A ball falls due every 1.8 s. 5.0 starts three intervals, and 1.8 exactly one. 5.4 ought to
    // be three, but as floats three times 1.8 falls just short of it, and the tiny rest starts a
    // fourth.
    for (const Case& c : {Case{5.0f, 3}, Case{5.4f, 4}, Case{1.8f, 1}, Case{0.0f, 0}, Case{-2.0f, 0}}) {
        EXPECT_EQ(TinkerRidurScript::VolleyBalls(c.wait), c.balls) << c.wait;
    }
    // A dive of no depth goes straight to its volley: 0.5 s of warning, one ball, 1.8 s, then 1 s.
    TinkerRidurScript& ship = Ship();
    ship.m_SinkDistance = 0.0f;
    // Already at its rest place with no depth to sink, the ship has no way to travel, so the
    // routine's time is its waits alone.
    ship.GetObject().SetPosition(ship.m_StartPos);
    ship.m_WaitBeforeResurface = 1.8f;
    const engine::RoutineHandle dive = ship.DoDive();
    int steps = 0;
    while (ship.IsRunning(dive) && steps < 1000) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(ship.m_BallsThrown, 1);
    // 0.5 + 1.8 + 1 s is 165 steps, and each of the three waits may run a step over.
    EXPECT_NEAR(steps, 165, 3) << "3.3 s";
}

TEST_F(TinkerRidurTest, TheTintFadesInOverHalfASecondDuringTheDiveAndOutAfter)
{
    TinkerRidurScript& ship = Ship();
    ship.m_DoFilterCol = true;
    StepFixed(12);
    // The fade to 0.1 takes 25 steps at 0.004 each, so 12 steps give 0.048 and the next 13
    // complete it.
    EXPECT_NEAR(ship.m_ColourFilter->GetColor().a, 0.048f, 1e-4f);
    StepFixed(13);
    EXPECT_FLOAT_EQ(ship.m_ColourFilter->GetColor().a, 0.1f);
    stage.m_IsPaused = true;
    // The tint is switched off during the pause, so without the hold five steps would already have
    // taken it down to 0.08.
    ship.m_DoFilterCol = false;
    StepFixed(5);
    EXPECT_FLOAT_EQ(ship.m_ColourFilter->GetColor().a, 0.1f) << "held while the stage is paused";
    stage.m_IsPaused = false;
    StepFixed(26);   // half a second, and one step for the single-precision sum
    EXPECT_FLOAT_EQ(ship.m_ColourFilter->GetColor().a, 0.0f);
    EXPECT_EQ(ship.m_ColourFilter->GetColor().b, 0.207f);
}

TEST_F(TinkerRidurTest, TheSlamBacksUpAtMostSixtyFourChargesToTheFarWallAndSendsThreeWaves)
{
    struct Case {
        const char* what;
        float shipX;
        float backUp;
    };
    const Case cases[] = {
        {"touching the near wall line", 48.0f, 0.0f},
        {"close to it", 70.0f, 22.0f},
        {"a body length short of it", 140.0f, 44.0f},
        {"far from it", 200.0f, 64.0f},
    };
    // The ship's leftmost x in the four cases is therefore 48, 48, 96 and 136, never beyond the
    // near line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TinkerRidurScript& ship = Ship({c.shipX, 0.0f, 0.0f});
        ship.m_Amplitude = ship.m_AmplitudeX = 0.0f;   // a still container: the box's left edge is the ship's x
        StepFixed();
        const engine::RoutineHandle slam = ship.DoSlam();
        float leftMost = At(ship).x;
        float rightEdge = 0.0f;
        std::vector<float> charge;
        int steps = 0;
        bool atWall = false;
        while (ship.IsRunning(slam) && steps < 3000) {
            const float before = At(ship).x;
            StepFixed();
            ++steps;
            leftMost = std::min(leftMost, At(ship).x);
            // Only steps to the right count, which leaves out the back-up and a charge step
            // without motion. The first entry is therefore 0.15, and each step adds 0.15 to the
            // one before.
            if (!atWall && At(ship).x > before) charge.push_back(At(ship).x - before);
            // Picks out the moment between the end of the charge and the first wave. Being right
            // of the start rules out the pauses before the charge. The bounds must be read here,
            // as the ship goes home afterwards; if the moment never came, rightEdge would stay 0
            // and fail below.
            if (!atWall && ship.m_WavesMade == 0 && !ship.m_Moving && ship.m_Slamming && At(ship).x > c.shipX) {
                atWall = true;
                const engine::Rect full = ship.GetFullBounds();
                rightEdge = full.x + full.width;
            }
        }
        EXPECT_NEAR(c.shipX - leftMost, c.backUp, 1e-3f);
        EXPECT_NEAR(rightEdge, 480.0f, 0.05f) << "the ship's right edge meets the far wall line";
        ASSERT_GE(charge.size(), 2u);
        EXPECT_NEAR(charge[0], 0.15f, 1e-5f) << "the first charge step moves nothing, the next 0.15";
        EXPECT_NEAR(charge[1], 0.30f, 1e-5f);
        EXPECT_EQ(ship.m_WavesMade, 3);
        EXPECT_FALSE(ship.m_CreatingWaves);
        // Unlike a dive, which ends on m_StartPos itself, a slam leaves the ship at y 0 and depth
        // 0 and shares only its x.
        EXPECT_EQ(At(ship), (engine::Vec3{ship.m_StartPos.x, 0.0f, 0.0f})) << "home in x, at depth 0";
        EXPECT_EQ(rider->m_Move, (engine::Vec3{}));
        engine::Destroy(&ship.GetObject());
        StepFixed();
    }
}

TEST_F(TinkerRidurTest, ExplodeTurnsTheCollidersOffAtOnceAndBurstsSeventyFiveTimes)
{
    TinkerRidurScript& ship = Ship();
    ship.m_DoFilterCol = true;
    // Ten steps bring the tint to about 0.04, so the zero at the end proves that the defeat clears
    // it.
    StepFixed(10);
    ship.Explode();
    for (const engine::Collider* col : ship.GetObject().GetComponentsInChildren<engine::Collider>()) EXPECT_FALSE(col->IsEnabled());
    EXPECT_EQ(ship.m_ExplosionsMade, 3) << "the first burst at once";
    int steps = 0;
    while (ship.IsEnabled() && steps < 500) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(ship.m_ExplosionsMade, 75);
    // Three explosions a burst make 75 in 25 bursts. 0.05 s is 2.5 steps, which takes up to three
    // whole ones, and the margin allows one step a burst.
    EXPECT_NEAR(steps, 25 * 3, 25) << "25 bursts 0.05 s apart";
    EXPECT_FALSE(ship.IsEnabled());
    EXPECT_FLOAT_EQ(ship.m_ColourFilter->GetColor().a, 0.0f) << "no red left on the screen";
}
