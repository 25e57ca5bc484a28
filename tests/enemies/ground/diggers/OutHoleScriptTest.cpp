/*
 * Runs a beetle-releasing hole through fixed steps and checks when beetles come out, where they
 * appear and what happens when their template is missing. The fixture places and initialises the
 * hole; each test then names the beetle template before stepping, and reads the release count, the
 * level's children or the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/diggers/OutHoleScript.hpp"

namespace {
class OutHoleScriptTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        OutHoleScript::RegisterTemplate();
    }
    OutHoleScript& Hole(float delaySeconds, bool facingLeft = false)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(OutHoleScript::kTemplate, {50.0f, 50.0f, 0.0f});
        // Facing left is a negative x scale, which the beetles are later checked to share.
        if (facingLeft) object.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        OutHoleScript& hole = *object.GetComponent<OutHoleScript>();
        hole.m_SpawnDelay = delaySeconds;
        hole.Init({"Beetle_hole", &level, 3, 3, 0, false});
        return hole;
    }
};
} // namespace

// One beetle per delay, placed at the spawn point under the hole's level, facing the hole's way;
// the clock keeps its count while the level is inactive.
TEST_F(OutHoleScriptTest, ABeetlePerDelayAndTheClockKeptWhileInactive)
{
    engine::Templates::Register("OutHoleTest beetle", [](engine::SceneObject&, const engine::Value&) {});
    OutHoleScript& hole = Hole(0.5f, true);
    hole.m_DungBeetlePrefab = "OutHoleTest beetle";
    // 24 steps of 0.02 s make 0.48 s, just short of the delay.
    StepFixed(24);
    EXPECT_EQ(hole.m_Released, 0);
    StepFixed();
    EXPECT_EQ(hole.m_Released, 1) << "0.5 s is 25 steps";
    StepFixed(10);
    hole.OnDeactivate();
    StepFixed(100);
    EXPECT_EQ(hole.m_Released, 1);
    hole.OnReactivate();
    // 10 steps before the pause and 14 after make 24, one short; had the 100 inactive steps
    // counted, four more beetles would be out.
    StepFixed(14);
    EXPECT_EQ(hole.m_Released, 1);
    StepFixed();
    EXPECT_EQ(hole.m_Released, 2) << "the rest of the delay after the pause";
    int beetles = 0;
    for (const auto& child : levelObject.Children()) {
        if (!child->Name().starts_with("OutHoleTest beetle")) continue;
        ++beetles;
        EXPECT_FLOAT_EQ(child->LocalScale().x, -1.0f);
        EXPECT_FLOAT_EQ(child->Position().x, hole.m_SpawnPosition->Position().x);
    }
    EXPECT_EQ(beetles, 2);
}

// Until the beetle exists the hole says so once and releases nothing.
TEST_F(OutHoleScriptTest, WithoutTheBeetleTemplateItLogsOnce)
{
    engine::LogCapture log;
    OutHoleScript& hole = Hole(0.1f);
    hole.m_DungBeetlePrefab = "OutHoleTest no such beetle";
    // 30 steps cover six delays of 0.1 s, so a message per attempt would be counted six times.
    StepFixed(30);
    EXPECT_EQ(hole.m_Released, 0);
    EXPECT_EQ(log.Count("releases no beetles"), 1);
}
