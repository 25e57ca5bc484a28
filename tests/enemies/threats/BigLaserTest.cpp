/*
 * Checks the castle's sweeping laser at two levels: the manager that decides when and where a
 * sweep starts, and the laser that runs through its own states. Manager tests enter a level
 * through InitThreatInLevel, step the world and watch the timer, which counts up to the period and
 * rests while a laser is out. Laser tests instantiate the medium template, call StartAttack and
 * follow it from "enter" through "turnon" back to "inactive". The view is held still around (160,
 * 160), and the expected positions are worked out from that centre and the camera's WIDTH and
 * HEIGHT.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/BigLaser.hpp"
#include "enemies/threats/BigLaserManager.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/RoomExit.hpp"

using THEME_ID = StageController::THEME_ID;
using PATTERN = BigLaserManager::PATTERN;

namespace {
// A castle level with a top entrance as the current level, the camera over it and the manager on
// the stage object.
class BigLaserTest : public EnemyTest {
protected:
    // Declared before the camera component, since members are initialised in this order and the
    // next one is added to this object.
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    BigLaserManager* manager = nullptr;

    void SetUp() override
    {
        EnemyTest::SetUp();
        StageController::Theme = THEME_ID::DK_CASTLE;
        BigLaser::RegisterTemplates();
        PlaceholderEffects::RegisterMissing();
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.SetEnabled(false);   // the test holds the view
        cameraObject.SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        // The camera keeps its own float position, so it is set to match the place the object was
        // just moved to.
        camera.m_FloatPosition = cameraObject.Position();
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_NARROW;
        // One marker is enough to switch the manager on in a castle level. Tests that need another
        // count overwrite it.
        level.m_ContinuousThreat2Value = 1;
        manager = &stageObject.AddComponent<BigLaserManager>();
        // Starts switched off, so that a manager found running was enabled by InitThreatInLevel.
        manager->SetEnabled(false);
    }
    void TearDown() override
    {
        StageController::Theme = THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }
    // Steps until a sweep starts; the count of steps taken, or -1.
    int StepsToSweep(int limit)
    {
        // Counting from 1 makes the result the number of steps taken: a sweep started by the very
        // first step gives 1.
        for (int i = 1; i <= limit; ++i) {
            StepFixed();
            if (manager->IsLaserActive()) return i;
        }
        return -1;
    }
    // Cuts a sweep short by resetting the lasers, so the pace can be measured without waiting for
    // the beam to leave the view. A laser that does not exist yet is passed over.
    void EndSweep()
    {
        for (const auto& l : {manager->big_laser_medium, manager->big_laser_large}) {
            if (l) l->OnReset();
        }
    }
};
} // namespace

// Only castle levels with markers (or, with the stage's threat on, ordinary levels with a top
// entrance) switch it on; 600 steps between sweeps, 25 for more threat; the first comes early.
TEST_F(BigLaserTest, TheLevelSwitchesTheManagerAndSetsItsPace)
{
    struct Case {
        const char* what;
        THEME_ID theme;
        int markers;
        bool noEvent, stageThreat, more;
        bool on;
        int frequency, firstTimer;
    };
    const Case cases[] = {
        {"a marker", THEME_ID::DK_CASTLE, 1, false, false, false, true, 600, 550},
        {"more threat", THEME_ID::DK_CASTLE, 1, false, false, true, true, 25, 0},
        {"no marker, stage threat on, top entrance", THEME_ID::DK_CASTLE, 0, false, true, false, true, 600, 550},
        {"no marker, stage threat off", THEME_ID::DK_CASTLE, 0, false, false, false, false, 0, 0},
        {"the no-event marker", THEME_ID::DK_CASTLE, 2, true, false, false, false, 0, 0},
        {"another theme", THEME_ID::WATER, 2, false, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        level.m_ContinuousThreat2Value = c.markers;
        level.m_NoEvent = c.noEvent;
        generator.m_ContinuousThreatInStage_2 = c.stageThreat;
        generator.m_WellParameters->moreContinuousThreat = c.more;
        // Makes each row a first entry again. With the flag left set, the manager would keep the
        // old count and the row's first timer could not be checked.
        manager->hasInitOnce = false;
        manager->timer = 0;
        manager->SetEnabled(false);
        manager->InitThreatInLevel(level);
        EXPECT_EQ(manager->IsEnabled(), c.on);
        // Rows that stay off carry zeros for pace and timer, which are not compared.
        if (!c.on) continue;
        EXPECT_EQ(manager->Frequency(), c.frequency);
        EXPECT_EQ(manager->HARDER, c.more);
        // The count starts 50 steps short of the period, 600 - 50 = 550, but not below zero: a
        // period of 25 starts at 0.
        EXPECT_EQ(manager->timer, c.firstTimer);
        // Any value that differs from both starting counts will do; a second entry must leave it
        // alone.
        manager->timer = 7;
        manager->InitThreatInLevel(level);
        EXPECT_EQ(manager->timer, 7) << "later levels keep the count";
    }
}

// The first sweep 50 steps after entry (25 with more threat), the next a full period after the
// previous one ended: the count stands still while a laser is out. A lowered period still fires.
TEST_F(BigLaserTest, SweepsComeAtTheirPaceAndTheCountWaitsForTheLaser)
{
    struct Case {
        const char* what;
        bool more;
        int first, next;
    };
    const Case cases[] = {{"normal", false, 50, 600}, {"more threat", true, 25, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        generator.m_WellParameters->moreContinuousThreat = c.more;
        manager->hasInitOnce = false;
        manager->InitThreatInLevel(level);
        // From 550 to 600 takes 50 steps, and from 0 to 25 takes 25.
        EXPECT_EQ(StepsToSweep(1000), c.first);
        // Thirty steps are more than the short period of 25, so a count that kept running would be
        // noticed in both rows.
        StepFixed(30);
        EXPECT_EQ(manager->timer, 0) << "waits while the laser is out";
        EndSweep();
        EXPECT_EQ(StepsToSweep(1000), c.next);
        EndSweep();
    }
    // A period lowered below the count fires at the next step.
    manager->timer = 500;
    // The count of 500 is already past 100, so the manager must fire on reaching or passing the
    // period; a check for the exact number would miss it.
    manager->SetFrequency(100);
    EXPECT_EQ(StepsToSweep(5), 1);
}

// Both side markers leave the centred medium laser; banning all three retries every 20 steps.
// Each pattern puts its laser where its gap falls.
TEST_F(BigLaserTest, TheLevelsMarkersChooseTheGap)
{
    // Builds the lasers without a sweep, because the expected positions need the large laser's
    // width.
    manager->CreateLaserObjects();
    ASSERT_TRUE(manager->big_laser_medium && manager->big_laser_large);
    const int w = manager->big_laser_large->widthInEditorTiles;
    struct Case {
        const char* what;
        PATTERN pattern;
        bool large;
        float x;
    };
    // The view reaches from 160 - 200 = -40 to 160 + 200 = 360, and a beam of w tiles extends 8w
    // to each side of its centre. With the gap on the right the beam's left end is at -40 + 64 =
    // 24; with the gap on the left its right end is at 360 - 64 = 296.
    const Case cases[] = {
        {"gap on both sides", PATTERN::GAP_SIDES, false, 160.0f},
        {"gap on the right", PATTERN::GAP_RIGHT, true, 160.0f - 200.0f + 8.0f * w + 64.0f},
        {"gap on the left", PATTERN::GAP_LEFT, true, 160.0f + 200.0f - 8.0f * w - 64.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pairs = manager->GetLaserPosPairFromPattern(c.pattern);
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].first, c.large ? manager->big_laser_large.Get() : manager->big_laser_medium.Get());
        EXPECT_FLOAT_EQ(pairs[0].second, c.x);
    }
    // The two low bits ban the left and right gaps. Twenty tries make it unlikely that a banned
    // pattern slips through by luck.
    level.bigLaserFilter = 0b011;
    for (int i = 0; i < 20; ++i) {
        // Starts as a banned pattern, so a call that reports success without writing its result
        // fails the check below.
        PATTERN p = PATTERN::GAP_LEFT;
        ASSERT_TRUE(manager->GetRandomPattern(p));
        EXPECT_EQ(p, PATTERN::GAP_SIDES);
    }
    // Weights 2, 2, 1 over one draw in [0, 5).
    level.bigLaserFilter = 0;
    engine::RandomDrawRecorder draws;
    PATTERN p = PATTERN::GAP_SIDES;
    ASSERT_TRUE(manager->GetRandomPattern(p));
    ASSERT_EQ(draws.Count(), 1);
    // The upper bound of the draw is the sum of the weights, 2 + 2 + 1 = 5.
    EXPECT_EQ(draws.Draws()[0].b, 5.0);
    const int r = static_cast<int>(draws.Draws()[0].result);
    // Results 0 and 1 mean a gap on the left, 2 and 3 on the right, and 4 on both sides. A draw of
    // 3.7, for example, is cut to 3 and gives the right.
    EXPECT_EQ(p, r < 2 ? PATTERN::GAP_LEFT : r < 4 ? PATTERN::GAP_RIGHT : PATTERN::GAP_SIDES);

    level.bigLaserFilter = 0b111;
    manager->InitThreatInLevel(level);
    // Set after InitThreatInLevel, which would otherwise overwrite it. With a period of 600 the
    // next step moves 599 to 600, finds no pattern and puts the count back to 580.
    manager->timer = manager->Frequency() - 1;
    StepFixed();
    EXPECT_FALSE(manager->IsLaserActive());
    EXPECT_EQ(manager->timer, manager->Frequency() - 20);
    // Nineteen steps bring 580 to 599, so the step after them is the twentieth and tries again.
    StepFixed(19);
    EXPECT_EQ(manager->timer, manager->Frequency() - 1);
    StepFixed();
    EXPECT_EQ(manager->timer, manager->Frequency() - 20) << "tried again after 20 steps";
}

// A laser rises to rest, charges and fires only once its drills loop, it has been on screen more
// than 40 steps and the left drill's loop is at its last frame; then it sweeps up out of the view.
TEST_F(BigLaserTest, ALaserRestsChargesFiresAndSweepsUp)
{
    engine::LogCapture log;
    BigLaser& laser = *engine::Templates::Instantiate(BigLaserManager::kMediumTemplate).GetComponent<BigLaser>();
    const int w = laser.widthInEditorTiles;
    ASSERT_GT(w, 0);
    ASSERT_EQ(laser.beamTiles.size(), static_cast<size_t>(w));
    // Tiles are 16 wide and centred on the laser as a row: for w = 10 their centres run from -72
    // to 72.
    EXPECT_FLOAT_EQ(laser.beamTiles.front()->GetObject().LocalPosition().x, -8.0f * w + 8.0f);
    EXPECT_FLOAT_EQ(laser.beamTiles.back()->GetObject().LocalPosition().x, 8.0f * w - 8.0f);
    const engine::Vec2 box = laser.doDamageCollider->GetComponent<engine::BoxCollider>()->Size();
    // The damage box reaches 40 past the beam at each end, so w = 10 gives 160 + 80 = 240.
    EXPECT_FLOAT_EQ(box.x, 16.0f * w + 80.0f);
    EXPECT_FLOAT_EQ(box.y, 20.0f);
    EXPECT_TRUE(laser.IsInState("inactive"));
    EXPECT_FALSE(laser.GetObject().ActiveSelf());

    // Starts 180 below the view's centre. The view ends 120 below it, so the laser begins 60 units
    // out of sight.
    laser.StartAttack({160.0f, 160.0f - 180.0f, 0.0f});
    EXPECT_TRUE(laser.IsInState("enter"));
    int steps = 0;
    while (!laser.IsInState("turnon") && steps < 300) {
        StepFixed();
        ++steps;
    }
    ASSERT_TRUE(laser.IsInState("turnon"));
    // The resting height is nine tenths of the way from the centre to the lower edge, 160 - 108 =
    // 52.
    EXPECT_NEAR(laser.GetObject().Position().y, 160.0f - 0.9f * 120.0f, 2.0f);
    int firedAt = -1;
    for (int i = 0; i < 600 && firedAt < 0; ++i) {
        StepFixed();
        // The damage collider is active only from the shot on, so its first active step marks the
        // moment of firing.
        if (laser.doDamageCollider->ActiveSelf()) firedAt = i;
    }
    // The index counts from 0, so 40 is the 41st step after the rise, the first one with more than
    // 40 behind it.
    ASSERT_GE(firedAt, 40) << "on screen more than 40 steps first";
    EXPECT_TRUE(log.Contains("big laser fired"));
    EXPECT_TRUE(laser.beamSpriteRenderers.front()->IsEnabled());
    for (int i = 0; i < 600 && laser.GetObject().ActiveSelf(); ++i) StepFixed();
    EXPECT_TRUE(laser.IsInState("inactive"));
    EXPECT_FALSE(laser.GetObject().ActiveSelf());
    EXPECT_FALSE(laser.beamSpriteRenderers.front()->IsEnabled());
}

// Off the view's width it never fires; deactivated it freezes; a reset hides it at once.
TEST_F(BigLaserTest, ALaserOffTheViewHoldsFireAndAResetHidesIt)
{
    BigLaser& laser = *engine::Templates::Instantiate(BigLaserManager::kMediumTemplate).GetComponent<BigLaser>();
    // Only x is out of view. The laser still rises and reaches "turnon", then stays there because
    // firing depends on being on screen.
    laser.StartAttack({2000.0f, 160.0f - 180.0f, 0.0f});
    StepFixed(500);
    EXPECT_FALSE(laser.doDamageCollider->ActiveSelf());
    EXPECT_TRUE(laser.IsInState("turnon"));
    laser.OnDeactivate();
    const engine::Vec3 at = laser.GetObject().Position();
    StepFixed(50);
    EXPECT_FLOAT_EQ(laser.GetObject().Position().y, at.y);
    laser.OnReactivate();
    laser.OnReset();
    EXPECT_TRUE(laser.IsInState("inactive"));
    EXPECT_FALSE(laser.GetObject().ActiveSelf());
}

// A template whose width is not positive builds no laser and says so.
TEST_F(BigLaserTest, ALaserWithoutWidthIsNotBuilt)
{
    engine::LogCapture log;
    // The builder runs inside Instantiate, so the expectation within it is checked at that call
    // and not at registration.
    engine::Templates::Register("big laser test zero", [](engine::SceneObject& root, const engine::Value&) {
        BigLaser& laser = root.AddComponent<BigLaser>();
        EXPECT_FALSE(laser.Build(0));
    });
    engine::SceneObject& o = engine::Templates::Instantiate("big laser test zero");
    // The component exists but has no state machine, which shows that Build gave up before setting
    // one up.
    EXPECT_EQ(o.GetComponent<BigLaser>()->stateMachine, nullptr);
}

// While a drill charges, every tenth step puts a spark at one of its four markers (variant i at
// marker i, flipped under the drill), jittered by at most 2 + 2 across and 2 up or down.
TEST_F(BigLaserTest, ChargeSparksAppearAtTheDrillsMarkers)
{
    // The digit at the end of each name is the variant's index; the loop below reads it back from
    // the spark.
    for (int v = 0; v < 2; ++v) {
        engine::Templates::Register("big laser test spark " + std::to_string(v),
                                    [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<engine::SpriteRenderer>(); });
    }
    // One spark is made in advance and the pool may grow, since several sparks can be alive
    // together.
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{
                                 R"({"name": "big laser charge particle", "total": 1, "expandPool": true,
                                     "variants": ["big laser test spark 0", "big laser test spark 1"]})"},
                             world, ::testing::TempDir());
    ASSERT_NE(pool.pool, nullptr);
    BigLaser& laser = *engine::Templates::Instantiate(BigLaserManager::kMediumTemplate).GetComponent<BigLaser>();
    EXPECT_FLOAT_EQ(laser.leftChargeParticleBottomPositions[1]->LocalPosition().x, 28.0f) << "placed by the template";
    EXPECT_FLOAT_EQ(laser.leftChargeParticleBottomPositions[1]->LocalPosition().y, -14.0f);

    struct Spot {
        engine::Vec3 offset;
        int index;
        bool bottom;
        bool right;
    };
    std::vector<Spot> spots;
    // Marker positions are stored relative to the laser's root, before it moves, because sparks
    // are its children and are compared by local position.
    const engine::Vec3 root = laser.GetObject().Position();
    for (auto [markers, bottom, right] : {std::tuple{&laser.leftChargeParticleTopPositions, false, false},
                                          std::tuple{&laser.leftChargeParticleBottomPositions, true, false},
                                          std::tuple{&laser.rightChargeParticleTopPositions, false, true},
                                          std::tuple{&laser.rightChargeParticleBottomPositions, true, true}}) {
        // Two markers in each of four lists give eight spots, the size of the hit counters below.
        for (int i = 0; i < 2; ++i) spots.push_back({(*markers)[static_cast<size_t>(i)]->Position() - root, i, bottom, right});
    }

    laser.StartAttack({160.0f, 160.0f - 180.0f, 0.0f});
    for (int i = 0; i < 300 && !laser.IsInState("turnon"); ++i) StepFixed();
    ASSERT_TRUE(laser.IsInState("turnon"));
    std::array<int, 8> hits{};
    std::vector<const engine::SceneObject*> seen;
    for (int step = 0; step < 400; ++step) {
        for (Animated* drill : {laser.ridurLeft, laser.ridurRight}) {
            // Restarting the charge animation whenever a drill leaves it keeps the drills from
            // looping. The laser therefore cannot fire and sparks keep coming.
            if (drill->GetCurrentAnimation() != "charge") drill->PlayAnimation("charge");
        }
        StepFixed();
        for (const auto& child : laser.GetObject().Children()) {
            const engine::SceneObject* spark = child.get();
            if (!spark || !spark->ActiveSelf() || spark->TemplateName().rfind("big laser test spark", 0) != 0) continue;
            // A spark is judged only in the step in which it is first seen. A pooled object that
            // is used again is not counted a second time.
            if (std::find(seen.begin(), seen.end(), spark) != seen.end()) continue;
            seen.push_back(spark);
            const int variant = spark->TemplateName().back() - '0';
            const engine::Vec3 at = spark->LocalPosition();
            int found = -1;
            for (size_t k = 0; k < spots.size(); ++k) {
                // The jitter of 2 + 2 across and 2 up or down, with a little slack for float
                // rounding.
                if (std::fabs(at.x - spots[k].offset.x) <= 4.001f && std::fabs(at.y - spots[k].offset.y) <= 2.001f) found = static_cast<int>(k);
            }
            ASSERT_GE(found, 0) << "a spark at (" << at.x << ", " << at.y << ") by no marker";
            EXPECT_EQ(spots[static_cast<size_t>(found)].index, variant) << "variant i at marker i";
            EXPECT_EQ(spark->GetComponent<engine::SpriteRenderer>()->FlipY(), spots[static_cast<size_t>(found)].bottom);
            ++hits[static_cast<size_t>(found)];
        }
    }
    // In 400 steps a drill emits about 40 sparks for its four markers, so a marker with none
    // points to a wrong choice and not to bad luck.
    for (size_t k = 0; k < spots.size(); ++k) EXPECT_GT(hits[k], 0) << "marker " << k << " never used";
    EXPECT_FALSE(laser.doDamageCollider->ActiveSelf()) << "charging alone does not fire";
}

// A template whose marker list is malformed says so and keeps the spot beside the drill.
TEST_F(BigLaserTest, AMalformedMarkerListIsReportedAndKeepsItsDefault)
{
    engine::LogCapture log;
    BigLaser& laser = *engine::Templates::Instantiate(BigLaserManager::kMediumTemplate).GetComponent<BigLaser>();
    const engine::Vec3 before = laser.rightChargeParticleTopPositions[0]->LocalPosition();
    // The first list has one pair where two markers need a place, so it is malformed. The second
    // is complete and must still be applied.
    const std::optional<engine::Value> data =
        engine::Value::Parse(R"({"rightChargeParticleTopPositions": [[1, 2]], "leftChargeParticleTopPositions": [[5, 6], [7, 8]]})");
    ASSERT_TRUE(data);
    laser.PlaceChargeMarkers(*data, "big laser test markers");
    // The message has to name both the faulty list and the template it came from.
    EXPECT_TRUE(log.Contains("rightChargeParticleTopPositions"));
    EXPECT_TRUE(log.Contains("big laser test markers"));
    EXPECT_EQ(laser.rightChargeParticleTopPositions[0]->LocalPosition(), before);
    // Marker 1 takes the second pair, [7, 8], which shows that one bad list does not stop the
    // others.
    EXPECT_FLOAT_EQ(laser.leftChargeParticleTopPositions[1]->LocalPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(laser.leftChargeParticleTopPositions[1]->LocalPosition().y, 8.0f);
}
