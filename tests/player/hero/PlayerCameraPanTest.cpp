/*
 * Checks how the hero behaves during camera pans and at the room's edge lines.
 * SetCameraPanningMovement starts and ends a forced walk that also holds input, while
 * DetectCameraTransitionTrigger pushes him back at a side or brakes him at the top. The fixture
 * puts one fake room on a fake stage; tests of the edge lines call MakeCamera first, then place
 * the hero past a line and read back his position and speed. Screen size, stage number and theme
 * outlive a single test, so they are put back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "HeroTestSupport.hpp"
#include "foundation/camera/CameraFakes.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleportable.hpp"

using camera_test::FakeLevel;
using camera_test::FakeStage;
using Dir = CameraPanningDirection;

namespace {
const LevelCameraStops kClosed{true, true, true, true, 40.0f, 40.0f, 32.0f, 24.0f};

// A 40 x 22 room at the origin under a live camera; the hero stands in it.
class PlayerCameraPanTest : public herotest::HeroTest {
protected:
    FakeStage stage;
    FakeLevel room{{0.0f, 0.0f}, 40, 22};
    CameraController* camera = nullptr;

    PlayerCameraPanTest()
    {
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        StageLink::StageNumber() = 1;
        room.stops = kClosed;
        stage.first = stage.current = &room;
    }
    ~PlayerCameraPanTest() override
    {
        // The override and the stage number are static, so without this reset they would leak into
        // the next test in the same process.
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
        StageLink::StageNumber() = 0;
    }

    // Kept out of the constructor because the pan tests run without a camera; a test that calls
    // DetectCameraTransitionTrigger needs this first.
    void MakeCamera()
    {
        engine::SceneObject& o = world.CreateObject("Main Camera");
        o.AddComponent<engine::Camera>();
        camera = &o.AddComponent<CameraController>();
        camera->ResetCamera();
    }

    // The stage holds a plain pointer to the hero, so a test that replaces him must come through
    // here again to repoint it.
    Player& HeroAt(engine::Vec2 at)
    {
        Player& p = MakeHero(at);
        stage.hero = &p;
        return p;
    }

    // Moves the body and the object together, so physics and transform agree at once without a
    // step in between.
    void Place(Player& p, engine::Vec2 at)
    {
        p.Body()->SetPosition(at);
        p.GetObject().SetPosition(at);
    }

    // The room is 40 cells of 16, so its right edge is at x 640; the line lies inside that by the
    // decal and a further 14.
    float RightLine() const { return 40.0f * 16.0f - kClosed.decalRight - 14.0f; }
};

TEST_F(PlayerCameraPanTest, APanToTheRightWalksAtTheSameSpeedAtAnyFrameRate)
{
    const float factor = kClosed.decalRight / 78.0f + 0.25f;
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        // The start depends on the rate (x 3000, 6000 and 14400), so the three walks never share a
        // place.
        Player& p = HeroAt({100.0f * static_cast<float>(fps), 200.0f});
        p.SetCameraPanningMovement(true, factor, Dir::RIGHT);
        const float x0 = p.Position().x;
        // As many frames as the rate, each 1/fps long, add up to one second, so the distance
        // walked equals the speed of 120 times the factor.
        env.RunFrames(fps, 1.0 / fps);
        EXPECT_NEAR(p.Position().x - x0, 120.0f * factor, 0.05f) << "one second of walking";
        EXPECT_NEAR(p.Position().y, 200.0f, 1e-3f);
        EXPECT_TRUE(p.m_GoingRight);
        // The pan is ended before its hero is destroyed, so the input hold does not carry over to
        // the next rate.
        p.SetCameraPanningMovement(false, 0.15f, Dir::DOWN);
        engine::Destroy(&p.GetObject());
        env.RunFrame(0.0);
    }
}

TEST_F(PlayerCameraPanTest, ThePanHoldsInputAndRestoresTheFallSpeedOnce)
{
    Player& p = HeroAt({0.0f, 300.0f});
    Settle(1);
    // The fall of -140 is the value the pan has to remember: it reads 0 during the pan and comes
    // back at the end.
    p.Body()->SetVelocity({30.0f, -140.0f});
    p.SetCameraPanningMovement(true, 0.3f, Dir::DOWN);
    EXPECT_TRUE(service->DisabledInput());
    EXPECT_TRUE(p.Body()->IsKinematic());
    EXPECT_FLOAT_EQ(p.Body()->GravityScale(), 0.0f);
    EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 0.0f);
    p.SetCameraPanningMovement(false, 0.15f, Dir::DOWN);
    EXPECT_FALSE(service->DisabledInput());
    EXPECT_FALSE(p.Body()->IsKinematic());
    EXPECT_FLOAT_EQ(p.Body()->GravityScale(), Player::NORMAL_GRAVITY_SCALE);
    EXPECT_FLOAT_EQ(p.Body()->Velocity().y, -140.0f);
    // Zeroing the speed first makes a stale -140 visible if the second end restored it again.
    p.Body()->SetVelocity({0.0f, 0.0f});
    p.SetCameraPanningMovement(false, 0.15f, Dir::DOWN);
    EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 0.0f) << "a second end restores nothing";
}

TEST_F(PlayerCameraPanTest, APanInTheHiveCutsTheDirtSpikeCycleShort)
{
    StageController& controller = world.CreateObject("Stage Controller").AddComponent<StageController>();
    struct Case {
        const char* what;
        ThemeId theme;
        int expectedTimer;
    };
    const Case cases[] = {{"the hive resets the cycle", ThemeId::HIVE, 0}, {"other themes leave it", ThemeId::MUSHROOM, 120}};
    Player& p = HeroAt({0.0f, 300.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageLink::Theme() = c.theme;
        // Set again for each theme, because the hive case leaves the timer at 0.
        controller.m_DirtSpikeTimer = 120;
        p.SetCameraPanningMovement(true, 0.3f, Dir::DOWN);
        EXPECT_EQ(controller.m_DirtSpikeTimer, c.expectedTimer);
        p.SetCameraPanningMovement(false, 0.15f, Dir::DOWN);
    }
    // The fixture's destructor does not reset the theme, so the test does it itself.
    StageLink::Theme() = ThemeId::MUSHROOM;
}

TEST_F(PlayerCameraPanTest, ARefusedMoveLeavesTheHeroOnTheLineAndTheStrictTestQuiet)
{
    MakeCamera();
    // Starts 3 past the right line, at a height well inside the room, which hangs downwards from y
    // 0.
    Player& p = HeroAt({RightLine() + 3.0f, -200.0f});
    Settle(1);
    for (bool hurt : {false, true}) {
        SCOPED_TRACE(hurt);
        if (hurt) p.PlayAnimation("hurt", true);
        // Needed again in the second round, since the first one ended with the hero already on the
        // line.
        Place(p, {RightLine() + 3.0f, -200.0f});
        p.DetectCameraTransitionTrigger();   // no exit and no input: the camera refuses
        // A hurt hero is put 1.5 further inside than a healthy one, who lands exactly on the line.
        const float margin = hurt ? 1.5f : 0.0f;
        EXPECT_FLOAT_EQ(p.Position().x, RightLine() - margin);
        // Drops the calls of the first detection, so the empty check below speaks for the second
        // one alone.
        stage.calls.clear();
        p.DetectCameraTransitionTrigger();
        EXPECT_FLOAT_EQ(p.Position().x, RightLine() - margin) << "on the line the strict test does not fire";
        EXPECT_TRUE(stage.calls.empty());
    }
}

TEST_F(PlayerCameraPanTest, TheTopIsASoftCeilingOnlyInRunStages)
{
    MakeCamera();
    // The room's top is y 0; the ceiling is lower by the decal, less 12.
    const float ceiling = 0.0f - kClosed.decalUp + 12.0f;
    for (int stageNumber : {1, 0}) {
        SCOPED_TRACE(stageNumber);
        StageLink::StageNumber() = stageNumber;
        Player& p = HeroAt({300.0f + 100.0f * stageNumber, ceiling + 5.0f});
        Settle(1);
        Place(p, {p.Position().x, ceiling + 5.0f});
        // In a run stage a rise of 200 keeps 85 percent, which is 170, and the hero is set back to
        // the ceiling; in stage 0 both stay as they were.
        p.Body()->SetVelocity({0.0f, 200.0f});
        p.DetectCameraTransitionTrigger();
        if (stageNumber == 1) {
            EXPECT_FLOAT_EQ(p.Position().y, ceiling);
            EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 170.0f) << "braked by 15 %";
        } else {
            EXPECT_FLOAT_EQ(p.Position().y, ceiling + 5.0f) << "the hub lets the hero rise";
            EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 200.0f);
        }
        engine::Destroy(&p.GetObject());
        env.RunFrame(0.0);
    }
}

// The fixture's stage number of 1 makes the ceiling active here, so a missing brake can only come
// from the portal grace.
TEST_F(PlayerCameraPanTest, JustOutOfACeilingPortalsTriggerTheTopLetsTheHeroRise)
{
    MakeCamera();
    const float ceiling = 0.0f - kClosed.decalUp + 12.0f;
    struct Case {
        int stepsSinceTrigger;
        bool braked;
    };
    // The stage step is 0 here: the trigger was last met that many steps before it.
    for (const Case& c : {Case{0, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.stepsSinceTrigger);
        Player& p = HeroAt({300.0f, ceiling + 5.0f});
        ASSERT_NE(p.m_Teleportable, nullptr);
        EXPECT_TRUE(p.m_Teleportable->IsDelvar());
        Settle(1);
        // With the stage step at 0, a stored -2 means two steps ago and still spares the hero,
        // while -3 is three steps ago and the rise is braked to 170.
        p.m_Teleportable->LastFrameInsideTopTeleporterTriggerForPlayer = -c.stepsSinceTrigger;
        Place(p, {p.Position().x, ceiling + 5.0f});
        p.Body()->SetVelocity({0.0f, 200.0f});
        p.DetectCameraTransitionTrigger();
        EXPECT_FLOAT_EQ(p.Body()->Velocity().y, c.braked ? 170.0f : 200.0f);
        // The camera's portal grace reads the hero's teleportable.
        p.m_Teleportable->ResetTimeSinceMovingIntoPortal();
        EXPECT_EQ(static_cast<const IHeroLink&>(p).TimeSinceMovingIntoPortal(), 0);
        engine::Destroy(&p.GetObject());
        env.RunFrame(0.0);
    }
}

TEST_F(PlayerCameraPanTest, RepositionPutsTheHeroOnEitherSideLine)
{
    Player& p = HeroAt({300.0f, -100.0f});
    // The margin counts inwards from the line, so on the left it is added, where the right side
    // subtracts it.
    p.RepositionPlayerAtLevelEdge(room, Dir::LEFT, 1.5f);
    EXPECT_FLOAT_EQ(p.Position().x, kClosed.decalLeft + 14.0f + 1.5f);
    p.RepositionPlayerAtLevelEdge(room, Dir::UP, 0.0f);
    EXPECT_FLOAT_EQ(p.Position().x, kClosed.decalLeft + 14.0f + 1.5f) << "other edges do nothing";
    EXPECT_FLOAT_EQ(p.Position().y, -100.0f);
}
} // namespace
