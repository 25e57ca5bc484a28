// The stage's answers to the ground objects and the maze read the game camera: its view, its
// shakes; without a camera they stay neutral.
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/LevelDressing.hpp"
#include "levelgen/dressing/Stones.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/StageInstall.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {

class StageInstallTest : public engine::test::WorldTest {
protected:
    StageInstallTest()
    {
        GroundObjectLinks::Reset();
        MazeLinksAccess::Reset();
        GeneratorLinks::Reset();
        StageLinks::Reset();
        LevelDressingLinks::Reset();
        StonesLinks::Reset();
        StageFlowLinks::Reset();
        StageInstall::InstallLinks();
    }
    ~StageInstallTest() override
    {
        StageFlowLinks::Reset();
        StonesLinks::Reset();
        LevelDressingLinks::Reset();
        StageLinks::Reset();
        GeneratorLinks::Reset();
        GroundObjectLinks::Reset();
        MazeLinksAccess::Reset();
    }
    CameraController& Camera(engine::Vec3 at, float halfWidth, float halfHeight)
    {
        CameraController::RegisterTemplate();
        engine::SceneObject& object = engine::Templates::Instantiate(CameraController::kTemplateName);
        CameraController* camera = object.GetComponent<CameraController>();
        EXPECT_NE(camera, nullptr);
        object.SetPosition(at);
        camera->WIDTH = halfWidth;
        camera->HEIGHT = halfHeight;
        return *camera;
    }
};

TEST_F(StageInstallTest, WithoutACameraTheGroundSeesAnUnboundedViewAndNothingShakes)
{
    const GroundObjectServices& ground = GroundObjectLinks::Services();
    EXPECT_EQ(ground.cameraPosition(), engine::Vec2{});
    EXPECT_GT(ground.cameraHalfHeight(), 1.0e8f);
    EXPECT_TRUE(ground.isOnScreen({5000.0f, 5000.0f, 0.0f}, {64.0f, 64.0f}));
    ground.shake(3.0f, 3.0f, 1.3f, 0.8f);
}

TEST_F(StageInstallTest, TheGroundAndTheMazeReadTheGameCamerasView)
{
    CameraController& camera = Camera({100.0f, -200.0f, -10.0f}, 240.0f, 135.0f);
    const GroundObjectServices& ground = GroundObjectLinks::Services();
    EXPECT_EQ(ground.cameraPosition(), (engine::Vec2{100.0f, -200.0f}));
    EXPECT_FLOAT_EQ(ground.cameraHalfHeight(), 135.0f);
    EXPECT_EQ(MazeLinksAccess::Links().cameraHalfSize(), (engine::Vec2{240.0f, 135.0f}));
    EXPECT_EQ(MazeLinksAccess::Links().cameraPosition(), (engine::Vec2{100.0f, -200.0f}));
    // A box in the view, one overlapping its edge, one far below it.
    EXPECT_TRUE(ground.isOnScreen({100.0f, -200.0f, 0.0f}, {64.0f, 64.0f}));
    EXPECT_TRUE(ground.isOnScreen({100.0f, -200.0f - 135.0f, 0.0f}, {64.0f, 64.0f}));
    EXPECT_FALSE(ground.isOnScreen({100.0f, -900.0f, 0.0f}, {64.0f, 64.0f}));

    EXPECT_FALSE(camera.IsShaking());
    ground.shake(4.0f, 6.0f, 1.3f, 0.82f);
    EXPECT_TRUE(camera.IsShaking());
    EXPECT_FLOAT_EQ(camera.yShake, 6.0f);
    engine::DestroyImmediate(&camera.GetObject());
}

// The wells of the decision room force a lock while the keys the hero started the stage with last.
TEST_F(StageInstallTest, TheGeneratorReadsTheLocksLeftToForce)
{
    EXPECT_EQ(GeneratorLinks::NumberOfLocksLeftToForce(), 0) << "no stage";
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    stage.NumberOfLocksLeftToForce = 2;
    EXPECT_EQ(GeneratorLinks::NumberOfLocksLeftToForce(), 2);
    stage.NumberOfLocksLeftToForce = 0;
    EXPECT_EQ(GeneratorLinks::NumberOfLocksLeftToForce(), 0);
}

// The stage start sets the camera's offset before generation: raised on the hub, the run stage's
// default otherwise; the centre offset itself follows without a snap.
TEST_F(StageInstallTest, BeforeGenerationTheCameraTakesTheHubsOrTheRunStagesOffset)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    ASSERT_TRUE(StageLinks::StageHooks().beforeGeneration);
    StageLinks::StageHooks().beforeGeneration(stage);   // no camera: nothing to set
    CameraController& camera = Camera({0.0f, 0.0f, -10.0f}, 240.0f, 135.0f);
    const int savedStage = StageController::Stage;
    const float centreBefore = camera.CenterYOffset();

    StageController::Stage = 0;
    StageLinks::StageHooks().beforeGeneration(stage);
    EXPECT_FLOAT_EQ(camera.GetYOffset(), -20.0f);
    EXPECT_FLOAT_EQ(camera.CenterYOffset(), centreBefore) << "no snap";

    StageController::Stage = 2;
    StageLinks::StageHooks().beforeGeneration(stage);
    EXPECT_FLOAT_EQ(camera.GetYOffset(), CameraController::CENTER_OFFSET_DEFAULT);

    StageController::Stage = savedStage;
    engine::DestroyImmediate(&camera.GetObject());
}

// The landfill's blueprint decoration goes on the wall object the stage chose, in its own level only.
TEST_F(StageInstallTest, TheDressingFindsTheStagesChosenDiscardedObject)
{
    const auto& tileOf = LevelDressingLinks::Get().discardedObjectTile;
    Level& chosenLevel = world.CreateObject("Level chosen").AddComponent<Level>();
    Level& otherLevel = world.CreateObject("Level other").AddComponent<Level>();
    EXPECT_EQ(tileOf(chosenLevel), nullptr) << "no stage";
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    StageController::Theme = ThemeId::MAGIC_LANDFILL;
    AutoTile first;
    AutoTile chosen;
    stage.AddDiscardedObject({&first, {}, &otherLevel}, ThemeId::MAGIC_LANDFILL);
    EXPECT_EQ(tileOf(chosenLevel), nullptr) << "none chosen";
    stage.AddDiscardedObject({&chosen, {}, &chosenLevel}, ThemeId::MAGIC_LANDFILL);
    stage.m_SelectedDiscardedObject = {&chosen, {}, &chosenLevel};
    EXPECT_EQ(tileOf(chosenLevel), &chosen);
    EXPECT_EQ(tileOf(otherLevel), nullptr);
    StageController::Theme = ThemeId::MUSHROOM;
}

// A pop-rock pebble turns into a stone only out of the game camera's view; without a camera
// every pebble counts as unseen.
TEST_F(StageInstallTest, TheStonesReadTheGameCamerasView)
{
    const auto& offScreen = StonesLinks::Get().isOffScreen;
    ASSERT_TRUE(offScreen);
    EXPECT_TRUE(offScreen({0.0f, 0.0f, 0.0f}, {20.0f, 20.0f}));
    CameraController& camera = Camera({100.0f, -200.0f, -10.0f}, 240.0f, 135.0f);
    EXPECT_FALSE(offScreen({100.0f, -200.0f, 0.0f}, {20.0f, 20.0f}));
    EXPECT_TRUE(offScreen({100.0f, -900.0f, 0.0f}, {20.0f, 20.0f}));
    engine::DestroyImmediate(&camera.GetObject());
}

} // namespace

// The drill flyby flies through one world per numbered flyby room the shipped lists name.
TEST_F(StageInstallTest, TheDrillFlybyCountsItsNumberedRooms)
{
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    ASSERT_TRUE(hooks.drillFlybyCount);
    EXPECT_EQ(hooks.drillFlybyCount(), 6);
}
