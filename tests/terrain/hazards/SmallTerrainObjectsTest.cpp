#include <gtest/gtest.h>

#include "HazardTestSupport.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "terrain/moving/PathObject.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

using SmallTerrainObjectsTest = HazardTest;

TEST_F(SmallTerrainObjectsTest, TriggeredBlockLightsUpGoesAndStopsWithItsPath)
{
    TriggeredBlock& block = *Place(TriggeredBlock::kTemplateName, 2, 2).GetComponent<TriggeredBlock>();
    StepFixed(1);
    EXPECT_FALSE(block.m_PathObject->m_IsActivated);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        block.Trigger();
        StepFixed(TriggeredBlock::kLightUpFrame - 1);
        if (round == 0) {
            EXPECT_NE(block.m_Anim->GetCurrentAnimation(), "on");
        }
        StepFixed(1);
        EXPECT_EQ(block.m_Anim->GetCurrentAnimation(), "on");
        EXPECT_FALSE(block.m_Anim->Stopped());
        StepFixed(TriggeredBlock::kGoFrame - TriggeredBlock::kLightUpFrame - 1);
        EXPECT_FALSE(block.m_PathObject->m_IsActivated);
        StepFixed(1);
        EXPECT_TRUE(block.m_PathObject->m_IsActivated);
        StepFixed(20);
        EXPECT_GT(block.TriggerTimer(), 0) << "travelling";
        block.m_PathObject->m_IsActivated = false;   // the one-way path ends
        StepFixed(1);
        EXPECT_EQ(block.TriggerTimer(), 0);
    }
}

TEST_F(SmallTerrainObjectsTest, TriggeredBlockWobblesItselfAndShakesTheScreenOnlyWhenItStops)
{
    int screenShakes = 0;
    GroundObjectLinks::Services().shake = [&screenShakes](float, float, float, float) { ++screenShakes; };
    engine::SceneObject& o = Place(TriggeredBlock::kTemplateName, 2, 2);
    TriggeredBlock& block = *o.GetComponent<TriggeredBlock>();
    const Shake* wobble = o.GetComponent<Shake>();
    ASSERT_NE(wobble, nullptr);
    StepFixed(1);
    block.Trigger();
    StepFixed(19);
    EXPECT_FALSE(wobble->IsShaking());
    StepFixed(1);
    EXPECT_TRUE(wobble->IsShaking()) << "the block wobbles 20 steps in";
    StepFixed(TriggeredBlock::kGoFrame - 20 + 5);
    EXPECT_EQ(screenShakes, 0) << "the warm-up only moves the block";
    block.m_PathObject->m_IsActivated = false;   // the one-way path ends
    StepFixed(1);
    EXPECT_EQ(block.TriggerTimer(), 0);
    EXPECT_EQ(screenShakes, 1);
    EXPECT_TRUE(wobble->IsShaking());
}

TEST_F(SmallTerrainObjectsTest, SandBlockBreaksOnAnyStrikeAndPaysItsGemToTheHero)
{
    struct Case {
        const char* what;
        bool forceGem;
        bool byHero;
        GroundHit::Source source;
        bool regimented;
        bool breaks;
        size_t gems;
    };
    const Case cases[] = {
        {"hero, gem block", true, true, GroundHit::Source::OTHER, false, true, 1},
        {"explosion, gem block", true, false, GroundHit::Source::EXPLOSION, false, true, 0},
        {"torpedo touch", true, false, GroundHit::Source::TORPEETO, false, false, 0},
        {"regimented armour", true, true, GroundHit::Source::OTHER, true, true, 0},
    };
    RecordGems();
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        gems.clear();
        HazardLinks::Services().regimentedArmour = [&c] { return c.regimented; };
        engine::SceneObject& o = Place(SandBlock::kSmallTemplate, 3, 3);
        SandBlock& block = *o.GetComponent<SandBlock>();
        block.m_ForceGem = c.forceGem;
        block.Init(Data("Sand_block_small", 3, 3));
        GroundHit hit;
        hit.byHero = c.byHero;
        hit.source = c.source;
        block.OnHit(hit);
        EXPECT_EQ(block.IsBroken(), c.breaks);
        EXPECT_EQ(o.ActiveSelf(), !c.breaks);
        EXPECT_EQ(gems.size(), c.gems);
        engine::Destroy(&o);
        StepFixed(1);
    }
}

TEST_F(SmallTerrainObjectsTest, SandBlockReleasesItsDrillsIntoItsRoom)
{
    engine::SceneObject& o = Place(SandBlock::kBigTemplate, 3, 3);
    SandBlock& block = *o.GetComponent<SandBlock>();
    engine::SceneObject& drill = o.CreateChild("drill");
    block.m_Drills = {&drill};
    block.Init(Data("Sand_block", 3, 3));
    EXPECT_FALSE(block.HasAutoGem()) << "a block with drills holds no gem";
    block.BreakBlock();
    EXPECT_EQ(drill.Parent(), &level.terrain.LevelObject());
    EXPECT_TRUE(drill.ActiveInHierarchy());
    block.BreakBlock();   // once only
}

TEST_F(SmallTerrainObjectsTest, TunnelTopBreaksOnItsSecondHit)
{
    TunnelTopForBlueprint& top = *Place(TunnelTopForBlueprint::kTemplateName, 4, 1).GetComponent<TunnelTopForBlueprint>();
    const GroundHit hit;
    const bool planksAfter[] = {true, false, false};
    for (bool planks : planksAfter) {
        top.OnHitPlank(hit);
        EXPECT_EQ(top.m_Plank1->ActiveSelf(), planks);
        EXPECT_EQ(top.m_Plank2->ActiveSelf(), planks);
        EXPECT_EQ(top.m_BrokenPlanks->ActiveSelf(), !planks);
    }
}

} // namespace
