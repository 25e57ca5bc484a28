#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/SignPostHits.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "stage/objects/PathInfoSign.hpp"

namespace {

class SignPostHitsTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        SignPostHitsInstall();
        PathInfoSign::RegisterTemplates();
        SaveContext::SetSession(&runStage);   // the wish's feature holds on a run stage only
    }
    void TearDown() override
    {
        PathInfoSign::AddPostHittable = {};
        DifficultySettings::SetFeature(DifficultySettings::ID::SPIN_THE_SIGNS, false);
        SaveContext::SetSession(nullptr);
        EnemyTest::TearDown();
    }

    struct RunStage : ISessionState {
        int Stage() const override { return 1; }
        GameMode GetGameMode() const override { return GameMode::NORMAL; }
    } runStage;
};

// A delivered hit on a category post reaches the sign's strike; the other posts take none.
TEST_F(SignPostHitsTest, ACategoryPostIsAHittableTriggerThatStrikesItsSign)
{
    engine::SceneObject& root = world.CreateObject("path info sign");
    PathInfoSign& sign = PathInfoSign::Build(root);
    engine::SceneObject* post = sign.m_SignPost_ultra_hard;
    ASSERT_NE(post, nullptr);
    Destructible* hittable = post->GetComponent<Destructible>();
    ASSERT_NE(hittable, nullptr);
    const auto* box = post->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_EQ(hittable->m_HitEvent.Count(), 1);
    EXPECT_EQ(sign.m_SignPost_relic_room->GetComponent<Destructible>(), nullptr);

    // The strike asks for a nice well to spin to; without a passage that is logged and nothing turns.
    DifficultySettings::SetFeature(DifficultySettings::ID::SPIN_THE_SIGNS, true);
    sign.m_SignPost = post;
    post->SetActive(true);
    engine::LogCapture log;
    hittable->ManualTrigger(false, nullptr);
    StepFixed();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no level generator or passage"));
    EXPECT_FALSE(sign.m_HasSpinned);
}

} // namespace
