// The frame's world in the game: putting the hero somewhere takes the camera onto the level there.
#include <gtest/gtest.h>

#include "../player/hero/HeroTestSupport.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "minigames/GameMinigameWorld.hpp"
#include "stage/StageController.hpp"

namespace {

class GameMinigameWorldTest : public herotest::HeroTest {
protected:
    GameMinigameWorldTest()
    {
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        stage->m_Player = &MakeHero({40.0f, 0.0f});
        Settle();
        // The two levels lie side by side with their origins at x 0 and x 640. A grid of 40 by 22
        // matches the 640 by 352 area the locator below gives each of them, 16 units to a cell.
        for (int i = 0; i < 2; ++i) {
            engine::SceneObject& o = world.CreateObject(i == 0 ? "Level left(0)" : "Level right(1)");
            o.SetLocalPosition(engine::Vec2{640.0f * static_cast<float>(i), 160.0f});
            levels[i] = &o.AddComponent<Level>();
            levels[i]->CreateGrid(40, 22);
        }
        stage->m_CurrentLevel = levels[0];
        // Both levels span y from 160 down to -192. In x the right edge is excluded, so a point at
        // exactly 640 belongs to the right level alone. Elsewhere the answer is null.
        StageLink::SetLevelLocator([this](engine::Vec2 p) -> ILevelLink* {
            if (p.y > 160.0f || p.y < 160.0f - 352.0f) return nullptr;
            return p.x >= 0.0f && p.x < 640.0f ? levels[0] : (p.x >= 640.0f && p.x < 1280.0f ? levels[1] : nullptr);
        });
        engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.AddComponent<engine::Camera>();
        camera = &cameraObject.AddComponent<CameraController>();
        // Starting on the left level makes a later m_Level of levels[1] proof that PutHero moved
        // the camera.
        camera->SetCameraOnTargetLevel(levels[0]);
    }
    ~GameMinigameWorldTest() override
    {
        // The locator captures this fixture, so it must be removed before the fixture goes.
        StageLink::SetLevelLocator(nullptr);
        stage->m_CurrentLevel = nullptr;
        stage->m_Player = nullptr;
    }

    StageController* stage = nullptr;
    Level* levels[2] = {};
    CameraController* camera = nullptr;
};

TEST_F(GameMinigameWorldTest, PuttingTheHeroSnapsTheCameraOntoTheLevelThere)
{
    GameMinigameWorld game;
    const float depth = hero->GetObject().Position().z;
    // 900 lies between 640 and 1280 and -100 between -192 and 160, so the locator answers
    // levels[1].
    game.PutHero({900.0f, -100.0f}, false);
    EXPECT_FLOAT_EQ(hero->GetObject().Position().x, 900.0f);
    EXPECT_FLOAT_EQ(hero->GetObject().Position().z, depth) << "his depth is kept";
    EXPECT_FALSE(hero->m_GoingRight);
    EXPECT_EQ(camera->m_Level, levels[1]) << "the camera is on the level holding the point";

    // At x 5000 the locator answers null. The hero is still turned to the right, so a missing
    // level holds back the camera but not him.
    game.PutHero({5000.0f, -100.0f}, true);
    EXPECT_EQ(camera->m_Level, levels[1]) << "no level there: the camera stays";
    EXPECT_TRUE(hero->m_GoingRight);
}

} // namespace
