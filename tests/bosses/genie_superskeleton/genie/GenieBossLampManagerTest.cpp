// The genie arena's sky: the storm fade after its wait and green flash, the calm fade back, the
// flash's alphas, and the start room that always stays calm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/GenieBossLampManager.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {

using Enemies::Genie_Boss::GenieBossLampManager;

class GenieBossLampManagerTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        cam.AddComponent<CameraController>();
        sky = &world.CreateObject("genie lamp manager").AddComponent<GenieBossLampManager>();
    }
    void EnterRoomNamed(const std::string& name)
    {
        Level& level = world.CreateObject(name).AddComponent<Level>();
        level.m_LevelName = name;
        stage->m_CurrentLevel = &level;
    }
    struct Trace {
        std::vector<float> filter;
        std::vector<float> flash;
    };
    Trace Steps(int n)
    {
        Trace t;
        for (int i = 0; i < n; ++i) {
            StepFixed();
            t.filter.push_back(sky->ScreenFilterAlpha());
            t.flash.push_back(sky->GreenFlashAlpha());
        }
        return t;
    }

    StageController* stage = nullptr;
    GenieBossLampManager* sky = nullptr;
};

TEST_F(GenieBossLampManagerTest, TheStormWaits12StepsFlashesGreenThenDarkensTheViewOver20Steps)
{
    EnterRoomNamed("genie_boss_2_alt");
    ASSERT_EQ(GenieBossLampManager::Instance(), sky);
    sky->TurnStormy(true);
    EXPECT_TRUE(sky->IsStormy());
    const Trace t = Steps(45);
    // Steps 1-11 wait; the flash shows from step 12, 1 then 0.15 less each step, gone at step 20.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(t.flash[i], -1.0f) << "step " << i + 1;
    const float alphas[] = {1.0f, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.1f, 0.0f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(t.flash[11 + i], alphas[i], 1e-4f) << "step " << 12 + i;
    EXPECT_EQ(t.flash[19], -1.0f);
    // The filter stays off until the flash is over and a step has passed; then 20 steps to 0.45.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(t.filter[i], 0.0f) << "step " << i + 1;
    EXPECT_NEAR(t.filter[21], 0.05f * 0.45f, 1e-4f);
    EXPECT_LT(t.filter[39], 0.45f);
    EXPECT_NEAR(t.filter[40], 0.45f, 1e-4f);
    EXPECT_NEAR(t.filter[44], 0.45f, 1e-4f);
    EXPECT_FALSE(sky->IsFading());

    // Calm: a step's pause, then 20 steps back to nothing, the filter switched off.
    sky->TurnNormal(false);
    EXPECT_FALSE(sky->IsStormy());
    const Trace calm = Steps(22);
    EXPECT_NEAR(calm.filter[0], 0.45f, 1e-4f);
    EXPECT_NEAR(calm.filter[1], 0.95f * 0.45f, 1e-4f);
    EXPECT_GT(calm.filter[19], 0.0f);
    EXPECT_EQ(calm.filter[20], 0.0f);
    EXPECT_FALSE(sky->IsFading());
    for (float f : calm.flash) EXPECT_EQ(f, -1.0f);
}

TEST_F(GenieBossLampManagerTest, TheStartRoomStaysCalmAndARequestForTheOtherWeatherStopsARunningFade)
{
    EnterRoomNamed("genie_boss_start_alt");
    sky->TurnStormy(true);
    EXPECT_FALSE(sky->IsStormy());
    const Trace t = Steps(40);
    for (size_t i = 0; i < t.filter.size(); ++i) {
        EXPECT_EQ(t.filter[i], 0.0f) << i;
        EXPECT_EQ(t.flash[i], -1.0f) << i;
    }
    // Half way into a storm fade the hero is back in calm weather: the fade turns round.
    EnterRoomNamed("genie_boss_2_alt");
    sky->TurnStormy(false);
    const Trace half = Steps(23);   // 12 waiting, 1 pausing, 10 darkening
    EXPECT_NEAR(half.filter.back(), 0.5f * 0.45f, 1e-4f);
    sky->TurnNormal(false);
    const Trace back = Steps(22);
    EXPECT_EQ(back.filter.back(), 0.0f);
    EXPECT_FALSE(sky->IsFading());
}

TEST_F(GenieBossLampManagerTest, ANewArenaHandsOutTheConsolesCageKeysFromNumberOneAgain)
{
    GenieBossLampManager::GenieKeyID = 6;
    sky->Init(nullptr, nullptr);
    EXPECT_EQ(GenieBossLampManager::GenieKeyID, 1);
}

} // namespace
