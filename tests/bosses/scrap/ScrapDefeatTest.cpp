// The scrap boss's ending on the defeat display: the bag thrown down from over the view falls
// faster as it goes and squashes the boss, then the boss gets up, runs off at 110 x 1.4 away from
// the camera, leaps after 0.3 s and is done moving after 1.5 s of running.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/scrap/ScrapZirove.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"

namespace {

class ScrapDefeatTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        ScrapZirove::RegisterTemplates();
        camera.m_FloatPosition = camera.GetObject().Position();   // the view's middle at (100, 40)
        branch = BossDeathControl::FindBranch(BossDeathControl::BossAnimation::ScrapZirove);
        ASSERT_NE(branch, nullptr);
        ASSERT_TRUE(branch->start);
        engine::SceneObject& sequence = world.CreateObject("sequence");
        control = &sequence.AddComponent<BossDeathControl>();
        control->m_StopFixedUpdate = true;   // only the ending's own routine drives the display
        display = &world.CreateObject("display");
        display->AddComponent<Animated>();   // no clips: each clip's wait ends at once
        display->SetPosition(engine::Vec3{displayX, 0.0f, 0.0f});
        control->m_DisplayTransform = engine::Handle<engine::SceneObject>(display);
        world.RunPendingStarts();
    }
    void TearDown() override
    {
        ScrapZirove::Instance = nullptr;
        WaterCreaturesTest::TearDown();
    }
    static float Dt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

    // Steps until the condition holds; the number of steps taken, or -1 past the limit.
    template <class F>
    int StepsUntil(F condition, int limit = 2000)
    {
        for (int n = 0; n <= limit; ++n) {
            if (condition()) return n;
            Step();
        }
        return -1;
    }

    const BossDeathControl::Branch* branch = nullptr;
    BossDeathControl* control = nullptr;
    engine::SceneObject* display = nullptr;
    float displayX = 160.0f;   // right of the camera at 100
};

} // namespace

TEST_F(ScrapDefeatTest, TheBagIsThrownDownFromOverTheViewAndFallsFasterUntilItReachesTheBoss)
{
    branch->start(*control);
    engine::SceneObject* bag = nullptr;
    const int landed = StepsUntil([&] { return (bag = control->GetObject().FindChild("scrap bag")) != nullptr; });
    EXPECT_NEAR(landed * Dt(), 2.0f, 2.5f * Dt()) << "two seconds on the ground first";
    ASSERT_NE(bag, nullptr);
    EXPECT_NEAR(bag->Position().x, displayX, 1e-3f);
    EXPECT_NEAR(bag->Position().y, 40.0f + 120.0f + 32.0f, 1.0f) << "32 over the view's top";
    const engine::Rigidbody* body = bag->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr) << "a falling body";
    EXPECT_FALSE(body->IsKinematic());

    std::vector<float> heights{bag->Position().y};
    while (bag->ActiveSelf() && heights.size() < 1000) {
        Step();
        if (bag->ActiveSelf()) heights.push_back(bag->Position().y);
    }
    ASSERT_FALSE(bag->ActiveSelf()) << "hidden once it is on the boss";
    ASSERT_GE(heights.size(), 20u);
    const float first = heights[0] - heights[1];
    EXPECT_NEAR(first / Dt(), 40.0f, 1.0f) << "thrown down at 40";
    const size_t n = heights.size();
    const float last = heights[n - 2] - heights[n - 1];
    EXPECT_GT(last, first * 1.2f) << "gravity speeds the fall up";
    const float fallTime = static_cast<float>(n) * Dt();
    EXPECT_LT(fallTime, 192.0f / 40.0f) << "sooner than at a steady 40";
    EXPECT_FALSE(control->m_ShouldStartGemCollect) << "the jewel waits for the squash and a second";
    const int collect = StepsUntil([&] { return control->m_ShouldStartGemCollect; });
    EXPECT_NEAR(collect * Dt(), 1.0f, 2.5f * Dt());
}

TEST_F(ScrapDefeatTest, TheBossRunsOffAwayFromTheCameraLeapsAfterAThirdOfASecondAndIsDoneAfterOneAndAHalf)
{
    struct Case {
        const char* what;
        float x;
        float away;   // the run's direction
    } cases[] = {{"right of the camera", 160.0f, 1.0f}, {"left of the camera", 40.0f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control->m_IsBossMovementFinished = false;
        control->m_ShouldStartGemCollect = false;
        display->SetPosition(engine::Vec3{c.x, 0.0f, 0.0f});
        display->SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
        control->StopAllRoutines();
        branch->start(*control);
        // The run starts with the mirror.
        const int toRun = StepsUntil([&] { return display->LocalScale().x < 0.0f; });
        ASSERT_GT(toRun, 0);
        EXPECT_TRUE(control->m_ShouldStartGemCollect);
        // The step toward the camera, the first 2 of the run and its first step, all on the ground.
        const float startX = c.x - 10.0f * c.away + 2.0f * c.away;
        const float speed = 110.0f * 1.4f;
        EXPECT_NEAR(display->Position().x, startX + c.away * speed * Dt(), 0.01f);
        const float groundY = display->Position().y;
        EXPECT_NEAR(groundY, 0.0f, 1e-3f);
        int jumpAt = -1;
        int finishedAt = -1;
        float highest = groundY;
        for (int step = 2; step <= 120 && finishedAt < 0; ++step) {
            Step();
            EXPECT_NEAR(display->Position().x, startX + c.away * speed * Dt() * static_cast<float>(step), 0.05f) << step;
            if (jumpAt < 0 && display->Position().y > groundY + 1e-3f) jumpAt = step;
            if (control->m_IsBossMovementFinished) finishedAt = step;
            highest = std::max(highest, display->Position().y);
        }
        EXPECT_NEAR(static_cast<float>(jumpAt) * Dt(), 0.3f, 1.5f * Dt()) << "the leap";
        EXPECT_NEAR(static_cast<float>(finishedAt) * Dt(), 1.5f, 1.5f * Dt()) << "done moving";
        // The leap at 150 a second, losing 9.8 a step, tops out 24.5 up, then falls on out of the picture.
        EXPECT_NEAR(highest - groundY, 24.5f, 0.3f);
        EXPECT_LT(display->Position().y, highest);
        Step(400);
        EXPECT_LT(display->Position().y, camera.GetScreenBottom() - 900.0f);
    }
}
