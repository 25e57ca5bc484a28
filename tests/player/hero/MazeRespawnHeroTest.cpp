// The maze's wrong-path respawn carrying the real hero and camera: the hero's input waits, the
// hero is set down on the rebuilt start room's hero tile facing into the room, and the camera
// stands on that room.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HeroTestSupport.hpp"
#include "engine/core/Files.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/doors/Door.hpp"
#include "stage/maze/MazeInstall.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/maze/MazeManager.hpp"
#include "stage/session/GameSessionController.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

// Room size in cells of 16 units: 544 wide and 352 high.
constexpr int kRoomW = 34;
constexpr int kRoomH = 22;
// The room's top left corner: columns run right from x 1200 and rows run down from y -600. It lies
// clear of the fixture's floor, which ends at x 1000.
constexpr engine::Vec3 kRoomOrigin{1200.0f, -600.0f, 0.0f};
// The "Player" cell of the shipped ambush room, as written.
constexpr Int2 kHeroCell{11, 12};

class MazeRespawnHeroTest : public herotest::HeroTest {
protected:
    MazeRespawnHeroTest()
    {
        MazeInstall();
        Door::RegisterTemplates();
        TerrainTemplates::RegisterAll();
        world.SetRealTimeSource([this] { return realTime; });
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        const std::string ambush =
            engine::Files::ReadText(engine::Paths::DataPath() / "levels" / "maze_levels" / "ambush" / "maze_ambush_1.xml")
                .value_or("");
        LinkLedger::Reset();   // the shipped room's text in place of the installed chunk pick
        // The text is captured by value because the local string ends with the constructor, while
        // the link is called later. The requested name is ignored, so every chunk asked for is the
        // ambush room.
        MazeLinksAccess::Links().chunkText = [ambush](std::string_view) { return ambush; };
    }
    ~MazeRespawnHeroTest() override
    {
        // A failed ASSERT leaves the test body before its own clean-up, so a manager may still be
        // here. The static pointer is cleared as well, or the next test would find the destroyed
        // one.
        if (MazeManager::Instance) engine::DestroyImmediate(&MazeManager::Instance->GetObject());
        MazeManager::Instance = nullptr;
        MazeLinksAccess::Reset();
        GameSessionController::player1 = nullptr;
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
    }

    Level& StartRoom(bool mirrored)
    {
        engine::SceneObject& object = world.CreateObject("Level maze start");
        object.SetPosition(kRoomOrigin);
        Level& level = object.AddComponent<Level>();
        level.m_Width = kRoomW;
        level.m_Height = kRoomH;
        level.m_LevelName = "maze start";
        level.m_SpecialType = SpecialRoomType::MAZE_START;
        level.m_FlippedX = mirrored;
        return level;
    }
    // Moves the real-time source on by 0.02 before each fixed step, so waits on either clock make
    // progress. Settle goes straight to the environment and leaves realTime where it is.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            realTime += 0.02;
            StepFixed();
        }
    }

    StageController* stage = nullptr;
    double realTime = 0.0;
};

TEST_F(MazeRespawnHeroTest, TheHeroLandsOnTheStartRoomsHeroTileWithTheCameraOnTheRoom)
{
    struct Case {
        const char* what;
        bool mirrored;
        int heroColumn;   // the hero cell as placed
        bool faceRight;
    };
    // Mirroring counts the column from the other side: 34 - 1 - 11 = 22, and the expected facing
    // turns round with it.
    const Case kCases[] = {{"as written", false, kHeroCell.x, true},
                           {"mirrored", true, kRoomW - 1 - kHeroCell.x, false}};
    for (const Case& c : kCases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        Player& p = MakeHero({100.0f, 0.0f});
        p.FlipImmediate(!c.faceRight);
        GameSessionController::player1 = &p.GetObject();
        stage->m_Player = &p;
        stage->m_HeroLinks[0] = &p;
        Level& start = StartRoom(c.mirrored);
        stage->levels = {&start};
        // Cleared so that the check after the respawn shows the stage was given this room during
        // the run, not left with it from the set-up.
        stage->m_CurrentLevel = nullptr;
        engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.AddComponent<engine::Camera>();
        CameraController& camera = cameraObject.AddComponent<CameraController>();
        camera.ResetCamera();
        Settle();

        // The placement as the sequence makes it, before the hero moves on by itself.
        engine::Vec3 placedAt{};
        bool lockedWhenPlaced = false;
        MazeLinks& links = MazeLinksAccess::Links();
        // A copy of the installed callback: the wrapper below calls it to do the real placement,
        // and it is put back at the end of the case.
        const auto placeHero = links.placeHero;
        ASSERT_TRUE(placeHero);
        // Position and input lock are read straight after the real call, since later steps can
        // move the hero and the lock is gone once the sequence ends.
        links.placeHero = [&](engine::Vec2 at, bool right) {
            placeHero(at, right);
            placedAt = p.GetObject().Position();
            lockedWhenPlaced = service->DisabledInput();
        };

        MazeManager::OnMoveToNextLevel(start, start);
        Step();
        MazeManager& manager = *MazeManager::Instance;
        manager.Respawn(true);
        Step();
        EXPECT_TRUE(service->DisabledInput());
        // Bounded at 600 steps, 12 seconds of real time, so a sequence that never finishes fails
        // the assertion below instead of hanging the test.
        for (int i = 0; i < 600 && manager.RespawnSequenceIsActive(); ++i) Step();
        ASSERT_FALSE(manager.RespawnSequenceIsActive());

        ASSERT_EQ(start.m_PlayerTilePos, (Int2{c.heroColumn, kHeroCell.y}));
        // The middle of the hero's column and the top edge of its row. As written that is x 1200 +
        // 16 * 11 + 8 = 1384, mirrored 1560; y is -600 - 16 * 12 = -792 in both cases.
        EXPECT_FLOAT_EQ(placedAt.x, kRoomOrigin.x + 16.0f * static_cast<float>(c.heroColumn) + 8.0f);
        EXPECT_FLOAT_EQ(placedAt.y, kRoomOrigin.y - 16.0f * static_cast<float>(kHeroCell.y));
        EXPECT_FLOAT_EQ(placedAt.z, 0.0f) << "the hero keeps its depth";
        EXPECT_TRUE(lockedWhenPlaced);
        EXPECT_EQ(p.m_GoingRight, c.faceRight);
        EXPECT_FALSE(service->DisabledInput()) << "the lock goes with the sequence";
        // Still on its tile, on the hall floor.
        EXPECT_NEAR(p.GetObject().Position().x, placedAt.x, 0.5f);
        // The fixture's own floor is far away up at y 0, so the ground found here belongs to the
        // rebuilt room.
        EXPECT_TRUE(p.IsGrounded());

        EXPECT_EQ(stage->m_CurrentLevel, &start);
        EXPECT_EQ(camera.m_Level, static_cast<ILevelLink*>(&start));
        // The camera's centre only has to lie within the room: x from 1200 to 1744, y from -952 to
        // -600.
        const engine::Vec3 view = cameraObject.Position();
        EXPECT_GE(view.x, kRoomOrigin.x);
        EXPECT_LE(view.x, kRoomOrigin.x + 16.0f * kRoomW);
        EXPECT_LE(view.y, kRoomOrigin.y);
        EXPECT_GE(view.y, kRoomOrigin.y - 16.0f * kRoomH);

        // The wrapper refers to this pass's locals, so it has to go before they do. The manager,
        // camera, room and hero are then destroyed at once, because the next case builds its own
        // in the same world.
        links.placeHero = placeHero;
        engine::DestroyImmediate(&manager.GetObject());
        MazeManager::Instance = nullptr;
        engine::DestroyImmediate(&cameraObject);
        engine::DestroyImmediate(&start.GetObject());
        engine::DestroyImmediate(&p.GetObject());
        // The stage outlives the hero, so its raw pointers to it are cleared.
        stage->m_Player = nullptr;
        stage->m_HeroLinks[0] = nullptr;
    }
}

} // namespace
