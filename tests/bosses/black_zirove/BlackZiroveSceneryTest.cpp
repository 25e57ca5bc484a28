// The shaft's scroll (overlapping slow-downs, a stop eased in and out, the strip that wraps to the
// top) and the death manager (a revive counts as dead for the floor, not as the final death).
#include <gtest/gtest.h>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveScenery.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"

namespace {

constexpr float kForeground = 600.0f;
constexpr float kBackground = 420.0f;
constexpr float kSlowForeground = 180.0f;

class BlackZiroveSceneryTest : public engine::test::WorldTest {};

TEST_F(BlackZiroveSceneryTest, OverlappingSlowDownsKeepTheScrollSlowThenJumpBack)
{
    BlackZiroveBackground& bg = world.CreateObject("background").AddComponent<BlackZiroveBackground>();
    Intro::OnStartIntroEvent.Invoke();            // the intro slows it
    RidurUnstick::OnStickInWallEvent.Invoke();    // and a stuck drill
    EXPECT_FLOAT_EQ(bg.targetForegroundSpeed, kSlowForeground);
    bg.Step();
    EXPECT_FLOAT_EQ(bg.ForegroundSpeed, kForeground + (kSlowForeground - kForeground) * 0.05f);
    Intro::OnStopIntroEvent.Invoke();
    EXPECT_TRUE(bg.IsSlowed());
    EXPECT_FLOAT_EQ(bg.targetForegroundSpeed, kSlowForeground);
    RidurUnstick::OnUnstickFromWallEvent.Invoke();
    EXPECT_FALSE(bg.IsSlowed());
    EXPECT_FLOAT_EQ(bg.ForegroundSpeed, kForeground);   // at once, not eased
    EXPECT_FLOAT_EQ(bg.BackgroundSpeed, kBackground);
}

TEST_F(BlackZiroveSceneryTest, AStopOverridesTheSlowAndEasesBackAfterwards)
{
    BlackZiroveBackground& bg = world.CreateObject("background").AddComponent<BlackZiroveBackground>();
    bg.StartSlow();
    BlackZirovePlayerDeathManager::OnPlayerDeadEvent.Invoke();
    EXPECT_TRUE(bg.IsStopped());
    bg.Step();
    EXPECT_FLOAT_EQ(bg.ForegroundSpeed, kForeground * (1.0f - 0.08f));
    for (int i = 0; i < 400; ++i) bg.Step();
    EXPECT_LT(bg.ForegroundSpeed, 0.01f);
    BlackZirovePlayerDeathManager::OnPlayerStopDeadEvent.Invoke();
    bg.Step();
    EXPECT_NEAR(bg.ForegroundSpeed, kSlowForeground * 0.05f, 0.01f);   // toward the slow target, 5 % a step

    // The boss's defeat stops it for good.
    BlackZiroveBoss::OnDefeatedEvent.Invoke();
    EXPECT_TRUE(bg.IsStopped());
}

TEST_F(BlackZiroveSceneryTest, CopiesStackBelowThenAboveAndTheLowestWrapsToTheTop)
{
    struct Case {
        int copy;
        float offset;
    };
    for (const Case c : {Case{1, -64.0f}, Case{2, 64.0f}, Case{3, -128.0f}, Case{4, 128.0f}, Case{5, -192.0f}}) {
        EXPECT_FLOAT_EQ(BlackZiroveBackground::CopyOffset(c.copy, 64.0f), c.offset) << c.copy;
    }

    engine::SceneObject& root = world.CreateObject("background");
    BlackZiroveBackground::ScrollingGroup g;
    g.height = 64.0f;
    g.speed = BlackZiroveBackground::SPEED::FOREGROUND;
    for (int i = 0; i <= 2; ++i) {
        engine::SceneObject& strip = root.CreateChild("strip");
        strip.SetLocalPosition(engine::Vec3{0.0f, BlackZiroveBackground::CopyOffset(i, 64.0f), 0.0f});
        g.renderersToMove.emplace_back(&strip);
    }
    engine::SceneObject* lowest = g.renderersToMove[1].Get();
    auto& bg = root.AddComponent<BlackZiroveBackground>();
    bg.scrollingGroups.push_back(std::move(g));
    bg.SetUpGroups();
    ASSERT_EQ(bg.scrollingGroups[0].renderersToMove.back().Get(), lowest);
    // 12 units a step at full speed: the sixth step passes one strip's height.
    const float perStep = kForeground * static_cast<float>(engine::Time::FixedDeltaTime());
    int steps = 0;
    while (bg.scrollingGroups[0].renderersToMove.front().Get() != lowest && steps < 20) {
        bg.Step();
        ++steps;
    }
    EXPECT_EQ(steps, static_cast<int>(64.0f / perStep) + 1);
    // Moved on top of the highest: the three strips stay one height apart.
    const auto& strips = bg.scrollingGroups[0].renderersToMove;
    EXPECT_NEAR(strips[0]->LocalPosition().y - strips[1]->LocalPosition().y, 64.0f, 0.001f);
    EXPECT_NEAR(strips[1]->LocalPosition().y - strips[2]->LocalPosition().y, 64.0f, 0.001f);
}

TEST_F(BlackZiroveSceneryTest, ARevivingHeroIsCaughtButOnlyAFinalDeathIsAnnounced)
{
    engine::SceneObject& levelObject = world.CreateObject("Level test(0)");
    levelObject.SetPosition(engine::Vec3{100.0f, 0.0f, 0.0f});
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 32;
    BlackZirovePlayerDeathManager& deaths = world.CreateObject("deaths").AddComponent<BlackZirovePlayerDeathManager>();
    deaths.Init(nullptr, &level, -274.0f);
    EXPECT_FLOAT_EQ(deaths.GetObject().Position().x, 100.0f + 256.0f);
    const auto* box = deaths.solidFloor->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->Size().x, 512.0f);
    EXPECT_FLOAT_EQ(box->Offset().y + box->Size().y * 0.5f, 0.0f);   // its top is the screen's foot

    bool down = false;
    bool final = false;
    deaths.isDeadOrReviving = [&down] { return down; };
    deaths.isDeadAndWontRevive = [&final] { return final; };
    int finals = 0;
    const uint64_t token = BlackZirovePlayerDeathManager::OnPlayerDeadAndWontReviveEvent.AddListener([&finals] { ++finals; });
    struct Step {
        bool down;
        bool final;
        bool floor;
        int finals;
    };
    // A revive: down, then up again; later the final death.
    const Step kSteps[] = {{false, false, false, 0}, {true, false, true, 0}, {false, false, false, 0},
                           {true, true, true, 1},    {true, true, true, 1}};
    for (const Step& s : kSteps) {
        down = s.down;
        final = s.final;
        deaths.Step();
        EXPECT_EQ(deaths.IsFloorEnabled(), s.floor);
        EXPECT_EQ(finals, s.finals);
    }
    BlackZirovePlayerDeathManager::OnPlayerDeadAndWontReviveEvent.RemoveListener(token);
}

} // namespace
