// The drill boss's ending cutscene hears the boss land through the defeat sequence's event: it
// marks the landing for its clip and, when the boss landed on the floor, puts the defeat sequence away.
#include <gtest/gtest.h>

#include "bosses/BossesInstall.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "engine/core/World.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "story/cutscenes/CutsceneObject.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

class DrillLandingCutsceneTest : public savetest::SaveTest {
protected:
    void SetUp() override { BossesInstall::InstallLinks(); }
    void TearDown() override
    {
        Enemies::ZoridOzavuv::ZoridOzavuv::m_IsOnWall = false;
        BossDeathControl::Instance = nullptr;
    }
    CutsceneObject::Component& MakeCutscene(CutsceneObject::ID id)
    {
        CutsceneObject::Component& c = world.CreateObject("cutscene").AddComponent<CutsceneObject::Component>();
        c.m_ID = id;
        return c;
    }
};

TEST_F(DrillLandingCutsceneTest, TheEndingHearsTheLandingAndPutsTheDefeatAwayOffTheWall)
{
    struct Case {
        const char* what;
        CutsceneObject::ID id;
        bool onWall;
        bool landed;           // the clip's "DK landed"
        bool sequenceStays;    // the defeat sequence's object stays on
    };
    const Case cases[] = {
        {"landed on the floor", CutsceneObject::ID::ZORID_OZAVUV_END, false, true, false},
        {"on the wall", CutsceneObject::ID::ZORID_OZAVUV_END, true, true, true},
        {"another cutscene", CutsceneObject::ID::VAULT_ENTRANCE, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& sequence = world.CreateObject("defeat sequence");
        BossDeathControl::Instance = nullptr;
        CutsceneObject::Component& cutscene = MakeCutscene(c.id);
        Enemies::ZoridOzavuv::ZoridOzavuv::m_IsOnWall = c.onWall;
        BossDeathControl& control = sequence.AddComponent<BossDeathControl>();
        BossDeathControl::Instance = &control;
        BossDeathControl::OnDKLandEvent.Invoke();
        EXPECT_EQ(cutscene.GetBool("DK landed"), c.landed);
        EXPECT_EQ(sequence.ActiveSelf(), c.sequenceStays);
        // Gone, the cutscene hears nothing more. The sequence is held still meanwhile: run without a
        // boss, it would end on the frame and take its object with it.
        control.SetEnabled(false);
        engine::Destroy(&cutscene.GetObject());
        env.RunFrames(1, 0.02);
        sequence.SetActive(true);
        BossDeathControl::OnDKLandEvent.Invoke();
        EXPECT_TRUE(sequence.ActiveSelf());
        BossDeathControl::Instance = nullptr;
        engine::Destroy(&sequence);
    }
}

} // namespace
