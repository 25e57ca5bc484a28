/*
 * Runs the stage controller's services on a small hand-built stage and checks what they leave
 * behind, from the spiky dirt cycle and the P-dirt timer to the well's landing effect, delayed
 * particles and water tiles. The fixture builds one level with one spiky cell, and the dirt tests
 * read the animation of that cell's border piece. Some tests call a step such as StepDirtSpikes
 * directly and set the timer by hand; others advance the world with StepFixed, at 0.02 s a step.
 * Links, hooks and the theme are static, so the fixture and several tests put them back when they
 * end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/moving/PDirt.hpp"
#include "terrain/objects/DirtSpike.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/water/DelayedElectricityUpdater.hpp"
#include "terrain/water/WaterSource.hpp"
#include "terrain/water/WaterStageLink.hpp"

namespace {

class StageServicesTest : public SessionTest {
protected:
    StageServicesTest()
    {
        GroundObjectLinks::Reset();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        RunFrame(0.02);
        level = &MakeLevel({0.0f, 0.0f});
        stage->levels.push_back(level);
        cellObject = &world.CreateObject("cell");
        // The height matters to the view test: at y = -4 the cell lies well below a view whose
        // lower edge is at y = 100.
        cellObject->SetPosition(engine::Vec3{4.0f, -4.0f, 0.0f});
        cell.m_Go = cellObject;
        engine::SceneObject& piece = world.CreateObject("border");
        Animated& anim = piece.AddComponent<Animated>();
        for (const char* name : {"idle", "warning", "warning fast", "spike out", "spike in"}) anim.AddAnimationFromLibrary(name);
        spike = &piece.AddComponent<DirtSpike>();
        spike->m_Anim = &anim;
        cell.m_BorderTiles.push_back({"flat top", engine::Handle<engine::SceneObject>(&piece), false});
        // The level keeps a bare pointer to a member of the fixture. Derived members are destroyed
        // before the base class, so the destructor empties this list while the cell still exists.
        level->m_SpikeyDirtTiles.push_back(&cell);
    }
    ~StageServicesTest() override
    {
        GroundObjectLinks::Reset();
        // A test's hook may write through pointers to that test's locals, which are gone by now,
        // so it must not stay installed for the next test.
        Level::s_PDirtHook = nullptr;
        level->m_SpikeyDirtTiles.clear();
    }
    std::string Animation() { return spike->m_Anim->GetCurrentAnimation(); }
    // Steps the cycle until its timer reads t.
    void CycleTo(int t)
    {
        while (stage->m_DirtSpikeTimer > 0 && stage->m_DirtSpikeTimer < t) stage->StepDirtSpikes();
    }

    StageController* stage = nullptr;
    Level* level = nullptr;
    engine::SceneObject* cellObject = nullptr;
    DiggableTile cell;
    DirtSpike* spike = nullptr;
};

// The table walks one cycle along the timer: slow warning up to 99, fast warning from 100 to 139,
// spikes out after that. At 151 one more step ends the cycle, which returns the timer, tint and
// look to 0. CycleTo only moves forward and gives up at 0, so the rows have to stay in rising
// order of t.
TEST_F(StageServicesTest, TheSpikyDirtCycleWarnsThenShootsThenRetracts)
{
    // The tint reaches the theme's two dirt materials, and only those.
    stage->m_ExtraMaterialsReady = true;
    for (int i = 0; i < 3; ++i) stage->m_ExtraMaterials.push_back(StageController::MakeThemeMaterial("extra"));
    auto tinted = [&](size_t i) { return stage->m_ExtraMaterials[i]->GetFloat("_Intensity"); };
    stage->AllDirtSpikesStartWarning();
    EXPECT_EQ(stage->m_DirtSpikeTimer, 1);
    EXPECT_EQ(Animation(), "warning");
    struct Phase {
        int t;
        const char* animation;
        float intensity;
        int look;
    };
    // t = 99: (99 / 2 - 10) mod 10 = 9 -> 15; t = 100: fast pulse 0 -> 15.
    const Phase phases[] = {{99, "warning", 0.15f, 0}, {100, "warning fast", 0.15f, 0}, {104, "warning fast", 0.75f, 0}, {105, "warning fast", 0.75f, 1},
                            {139, "warning fast", 0.15f, 0}, {141, "spike out", 0.8f, 2}, {151, "spike out", 0.8f, 2}};
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.t);
        CycleTo(p.t);
        EXPECT_EQ(stage->m_DirtSpikeTimer, p.t);
        EXPECT_EQ(Animation(), p.animation);
        EXPECT_NEAR(stage->m_DirtMaterialIntensity, p.intensity, 1e-5f);
        EXPECT_NEAR(tinted(0), p.intensity, 1e-5f);
        EXPECT_NEAR(tinted(1), p.intensity, 1e-5f);
        EXPECT_FLOAT_EQ(tinted(2), 0.0f);
        EXPECT_EQ(Level::s_DirtSpikeLook, p.look);
    }
    stage->StepDirtSpikes();
    EXPECT_EQ(stage->m_DirtSpikeTimer, 0);
    EXPECT_EQ(Animation(), "spike in");
    EXPECT_FLOAT_EQ(stage->m_DirtMaterialIntensity, 0.0f);
    EXPECT_FLOAT_EQ(tinted(0), 0.0f);
    EXPECT_EQ(Level::s_DirtSpikeLook, 0);
}

TEST_F(StageServicesTest, TouchingSpikyDirtMidCycleDoesNotRestartIt)
{
    stage->AllDirtSpikesStartWarning();
    CycleTo(50);
    // Raised by hand at step 50. A second start that began a new cycle would lower the flag and
    // put the timer back to 1.
    level->m_DontTriggerNextSpikeDirt = true;
    stage->AllDirtSpikesStartWarning();
    EXPECT_EQ(stage->m_DirtSpikeTimer, 50);
    EXPECT_TRUE(level->m_DontTriggerNextSpikeDirt) << "only a new cycle clears the flag";
}

TEST_F(StageServicesTest, ALevelChangeCancelsTheCycleByItsPhase)
{
    struct Case {
        int t;
        const char* animation;
    };
    // A cycle cancelled while it still warns goes straight back to idle, even at 139, the last
    // step before the spikes. At 145 they are already out, so they have to retract. Each cancel
    // leaves the timer at 0, which lets the next case start a new cycle.
    const Case cases[] = {{60, "idle"}, {120, "idle"}, {139, "idle"}, {145, "spike in"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        stage->AllDirtSpikesStartWarning();
        CycleTo(c.t);
        stage->ResetAllDirtSpikes();
        EXPECT_EQ(stage->m_DirtSpikeTimer, 0);
        EXPECT_EQ(Animation(), c.animation);
        EXPECT_FLOAT_EQ(stage->m_DirtMaterialIntensity, 0.0f);
        // After the case at 145 the piece still plays its retract. The check below the loop
        // expects idle, which has to come from here, because cancelling a cycle that stands at 0
        // changes nothing.
        spike->Reset();
    }
    stage->ResetAllDirtSpikes();
    EXPECT_EQ(Animation(), "idle") << "an idle cycle is left alone";
}

TEST_F(StageServicesTest, NoWarningForALevelWhoseFirstSpikyCellIsBelowTheView)
{
    // The view's lower edge is 200 - 100 = 100, and the only spiky cell is at y = -4. The timer
    // still runs through the warning phase, so the spikes come out on time without having been
    // announced.
    GroundObjectLinks::Services().cameraPosition = [] { return engine::Vec2{0.0f, 200.0f}; };
    GroundObjectLinks::Services().cameraHalfHeight = [] { return 100.0f; };
    stage->AllDirtSpikesStartWarning();
    EXPECT_EQ(Animation(), "idle");
    CycleTo(100);
    EXPECT_EQ(Animation(), "idle");
    CycleTo(140);
    EXPECT_EQ(Animation(), "spike out") << "only the warning is skipped";
}

TEST_F(StageServicesTest, ASecondPTriggerRestartsTheTimeOnly)
{
    int created = 0;
    int removed = 0;
    // The hook's lambda captures nothing, so it reaches the counters through statics. They are
    // assigned separately because a static's initializer runs only once, while the counters are
    // new locals on each run of the test.
    static int* s_created = nullptr;
    static int* s_removed = nullptr;
    s_created = &created;
    s_removed = &removed;
    Level::s_PDirtHook = [](Level&, bool create) { ++*(create ? s_created : s_removed); };
    stage->TriggerPDirt(1.0f, {});
    EXPECT_EQ(created, 1);
    // 40 steps are 0.8 s of the 1 s. The second trigger starts the second over: 45 steps later 1.7
    // s have passed since the first trigger but only 0.9 s since the second, so the P-dirt is
    // still there. Ten more steps make it 1.1 s, and it is removed once, not once per trigger.
    StepFixed(40);
    const float next = stage->m_NextPSoundTime;
    EXPECT_GT(next, 0.0f);
    stage->TriggerPDirt(1.0f, {});
    EXPECT_EQ(created, 1) << "the P-dirt already shown stays";
    EXPECT_FLOAT_EQ(stage->m_NextPSoundTime, next) << "the tick timers run on";
    StepFixed(45);
    EXPECT_TRUE(stage->IsPDirtActive()) << "the full time again";
    EXPECT_EQ(removed, 0);
    StepFixed(10);
    EXPECT_FALSE(stage->IsPDirtActive());
    EXPECT_EQ(removed, 1);
}

TEST_F(StageServicesTest, APDirtTriggerGoingOffShowsTheStagesPDirt)
{
    // Registering the template also installs the static callback through which a trigger reaches
    // the stage.
    StageController::RegisterTemplate();
    ASSERT_TRUE(PDirtTrigger::s_TriggerPDirt);
    ASSERT_FALSE(stage->IsPDirtActive());
    PDirtTrigger::s_TriggerPDirt(1.0f, {});
    EXPECT_TRUE(stage->IsPDirtActive());
    StepFixed(55);
    EXPECT_FALSE(stage->IsPDirtActive()) << "for the trigger's time";
    // The callback is static and would outlive this stage, so it is emptied by hand.
    PDirtTrigger::s_TriggerPDirt = {};
}

TEST_F(StageServicesTest, PTicksComeEveryHalfSecondThenEveryQuarterInTheLastThree)
{
    stage->TriggerPDirt(5.0f, {});
    std::vector<int> tickSteps;
    float last = stage->m_NextPSoundTime;
    for (int step = 1; step <= 255; ++step) {
        StepFixed(1);
        // The next tick's time moves on whenever a tick has sounded, so a change in it marks the
        // step of a tick without listening for the sound.
        if (stage->m_NextPSoundTime != last) tickSteps.push_back(step);
        last = stage->m_NextPSoundTime;
    }
    // 2 s of half-second ticks and 3 s of quarter-second ticks make about 16. The bound keeps the
    // loop below from passing on an empty or very short list.
    ASSERT_GE(tickSteps.size(), 10u);
    for (size_t i = 1; i < tickSteps.size(); ++i) {
        // Half a second is 25 steps. A quarter is 12.5, which whole steps can only meet as 12 or
        // 13, hence the tolerance of 1. A gap that straddles the change of pace belongs to neither
        // branch and is not checked.
        const int gap = tickSteps[i] - tickSteps[i - 1];
        // Elapsed time of a tick is its step x 0.02; the last 3 s begin after step 100.
        if (tickSteps[i - 1] > 101) {
            EXPECT_NEAR(gap, 12.5, 1.0) << "tick at step " << tickSteps[i];
        } else if (tickSteps[i] <= 100) {
            EXPECT_NEAR(gap, 25, 1.0) << "tick at step " << tickSteps[i];
        }
    }
    EXPECT_FALSE(stage->IsPDirtActive());
}

TEST_F(StageServicesTest, TheWellsLandingEffectIsTheFirstThatApplies)
{
    struct Case {
        const char* what;
        bool bombs, poison, flame;
        bool expectBombs, expectPoison, expectFlame;
    };
    // Where two effects are set, the earlier one wins and the later one stays off: bombs before
    // poison, poison before flames.
    const Case cases[] = {{"bombs with poison", true, true, false, true, false, false},
                          {"poison with flames", false, true, true, false, true, false},
                          {"flames", false, false, true, false, false, true},
                          {"nothing", false, false, false, false, false, false}};
    LevelGenerator generator;
    stage->m_LevelGenerator = &generator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three effects are switched off first, so that what is active after the landing comes
        // from this case and not from the one before.
        stage->SetIsBombVortexActive(false);
        stage->SetIsPoisonStage(false);
        stage->m_IsFlameJumpActive = false;
        generator.m_WellParameters->bombs = c.bombs;
        generator.m_WellParameters->poison = c.poison;
        generator.m_WellParameters->flameLanding = c.flame;
        stage->OnPlayerLandOnLandingPlatform();
        EXPECT_EQ(stage->IsBombVortexActive(), c.expectBombs);
        EXPECT_EQ(stage->IsPoisonStage(), c.expectPoison);
        EXPECT_EQ(stage->IsFlameJumpActive(), c.expectFlame);
    }
    // The generator is a local of this test and the stage outlives it, so the pointer is dropped
    // before it dangles.
    stage->m_LevelGenerator = nullptr;
}

TEST_F(StageServicesTest, SpawnParticlesMakesOneEffectPerDelay)
{
    // Each effect draws one random point in the unit circle for its place, so counting those draws
    // counts the effects without looking for the particles themselves.
    engine::RandomDrawRecorder recorder;
    stage->SpawnParticles("dust puff", {}, 3, 4.0f, 0.1f);
    auto points = [&] {
        int n = 0;
        for (const engine::DrawRecord& d : recorder.Draws()) n += d.kind == engine::DrawKind::INSIDE_UNIT_CIRCLE;
        return n;
    };
    EXPECT_EQ(points(), 1);
    // The delay of 0.1 s is 5 steps. The first effect comes within the call, the second after 5
    // steps and the third after 10; the 20 steps that follow must add none.
    StepFixed(5);
    EXPECT_EQ(points(), 2);
    StepFixed(5);
    EXPECT_EQ(points(), 3);
    StepFixed(20);
    EXPECT_EQ(points(), 3);
    // A count of 0 makes nothing, not even the immediate first effect.
    stage->SpawnParticles("dust puff", {}, 0, 4.0f, 0.1f);
    StepFixed(5);
    EXPECT_EQ(points(), 3);
}

TEST_F(StageServicesTest, DiscardedObjectsAreKeptForTheCurrentThemeOnly)
{
    StageController::Theme = ThemeId::HIVE;
    stage->AddDiscardedObject({nullptr, {}, level}, ThemeId::MUSHROOM);
    EXPECT_TRUE(stage->DiscardedObjects().empty());
    stage->AddDiscardedObject({nullptr, {}, level}, ThemeId::HIVE);
    EXPECT_EQ(stage->DiscardedObjects().size(), 1u);
}

TEST_F(StageServicesTest, TheWaterTilePoolHandsOutParkedTiles)
{
    engine::SceneObject& parent = world.CreateObject("water parent");
    engine::SceneObject& inUse = world.CreateObject("tile a");
    engine::SceneObject& parked = world.CreateObject("tile b");
    // A tile counts as free while it is parked at x = 1000. The other tile stays at its starting
    // place and is therefore never handed out.
    parked.SetPosition(engine::Vec3{1000.0f, 0.0f, 0.0f});
    stage->m_WaterTilePool = {engine::Handle<engine::SceneObject>(&inUse), engine::Handle<engine::SceneObject>(&parked)};
    EXPECT_EQ(stage->CreateWaterTile(&parent), &parked);
    EXPECT_EQ(parked.Parent(), &parent);
    parked.SetPosition(engine::Vec3{10.0f, 0.0f, 0.0f});
    // With the second tile moved to x = 10 nothing is parked, and the pool answers null instead of
    // making a new tile. Callers have to expect that.
    EXPECT_EQ(stage->CreateWaterTile(&parent), nullptr);
    stage->RemoveWaterTile(parked);
    EXPECT_FLOAT_EQ(parked.Position().x, 1000.0f);
    EXPECT_EQ(stage->CreateWaterTile(&parent), &parked);
}

} // namespace

namespace {

TEST_F(StageServicesTest, TheWaterStepRunsOnEvenStepsOfTheWaterThemeAndCountsTheTiles)
{
    const ThemeId theme = StageController::Theme;
    StageController::Theme = ThemeId::WATER;
    TileGrid& grid = level->GetObject().AddComponent<TileGrid>();
    grid.CreateGrid(8, 8);
    grid.m_TerrainLevel = level;
    level->m_TileGrid = &grid;
    engine::SceneObject& outlet = level->GetObject().CreateChild("outlet");
    outlet.SetPosition(engine::Vec3{20.0f, -20.0f, 0.0f});
    // Without snapping the outlet keeps the position set above.
    outlet.AddComponent<WaterSource>().m_SnapToGrid = false;

    struct Case {
        int timer;
        int total;
    };
    // Odd steps leave the water alone; each even one emits one more tile.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        // StepWater is called directly and does not count the step itself, so the timer is set for
        // each case. The last value, 4, is what the water link reports as the stage step.
        stage->m_Timer = c.timer;
        stage->StepWater();
        EXPECT_EQ(stage->m_TotalWaterTiles, c.total);
    }
    EXPECT_NE(stage->GetObject().GetComponent<DelayedElectricityUpdater>(), nullptr);
    EXPECT_EQ(WaterStageLink::Current().StageStep(), 4);
    StageController::Theme = theme;
    // The grid's electricity data is static and would otherwise be carried into later tests.
    TileGrid::CleanStaticElectricityData();
}

} // namespace
