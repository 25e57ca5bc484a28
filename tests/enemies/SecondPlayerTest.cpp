/*
 * Takes one stage through four phases in a single test: a second hero joins, a repeated join
 * changes nothing, the hero is removed, and a join with an empty link fails with a log message.
 * Each phase starts from the state the previous one left, so their order matters. The link and the
 * two-player flag are static, which is why the fixture restores them.
 */
#include <gtest/gtest.h>

#include "enemies/SecondPlayer.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "stage/links/SecondPlayerLink.hpp"

using digtest::HeroDigTest;

namespace {

class SecondPlayerTest : public HeroDigTest {
protected:
    // Runs even when an ASSERT ends the test early, so neither a filled link nor a set flag
    // carries over into a later test.
    ~SecondPlayerTest() override
    {
        SecondPlayerLink::Get() = {};
        StageController::TwoPlayersActive = false;
    }
};

TEST_F(SecondPlayerTest, ASecondHeroJoinsAboveTheFirstOnceAndLeaves)
{
    SecondPlayer::InstallLinks();
    Player& first = MakeHero();
    StageController& stage = *StageController::Instance();
    stage.AddPlayer2();
    Player* second = stage.m_Player2;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(StageController::TwoPlayersActive);
    EXPECT_EQ(stage.m_Player, &first) << "the first hero keeps its place";
    EXPECT_EQ(stage.Hero(0), &first);
    EXPECT_EQ(stage.Hero(1), second);
    EXPECT_EQ(second->PlayerIndex(), 2);
    // With the first hero at y = 64, the second must stand at 96.
    EXPECT_FLOAT_EQ(second->Position().y, first.Position().y + 32.0f);
    engine::SceneObject* sprite = second->SpriteObject();
    ASSERT_NE(sprite, nullptr);
    for (engine::SpriteRenderer* r : sprite->GetComponentsInChildren<engine::SpriteRenderer>()) {
        EXPECT_EQ(r->GetColor(), (engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    }
    stage.AddPlayer2();
    EXPECT_EQ(stage.m_Player2, second) << "one second hero at most";

    // Taken while the object is alive: after removal the raw pointer could not show that it is
    // gone, but the handle then reads null.
    engine::Handle<engine::SceneObject> secondObject(&second->GetObject());
    stage.RemovePlayer2();
    StepFixed();
    EXPECT_EQ(secondObject.Get(), nullptr);
    EXPECT_EQ(stage.m_Player2, nullptr);
    EXPECT_EQ(stage.Hero(1), nullptr);
    EXPECT_FALSE(StageController::TwoPlayersActive);
    EXPECT_EQ(stage.m_Player, &first);

    // Without the hero's folders filling the link there is nobody to add.
    SecondPlayerLink::Get() = {};
    engine::LogCapture log;
    stage.AddPlayer2();
    EXPECT_EQ(stage.m_Player2, nullptr);
    EXPECT_FALSE(StageController::TwoPlayersActive);
    EXPECT_TRUE(log.Contains("no second player could be added"));
}

} // namespace
