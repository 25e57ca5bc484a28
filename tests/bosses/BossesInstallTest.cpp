// What the bosses answer the earlier folders over a room's fight: the familiars and the boss music
// wait for the intro, the relic for the dialogue; a level without a boss holds nothing back.
#include <gtest/gtest.h>

#include "bosses/BossesInstall.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "engine/testing/WorldTest.hpp"
#include "gear/FamiliarLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/links/HeroBossLinks.hpp"
#include "stage/StageController.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/RelicRules.hpp"

namespace {

// Installs the bosses' links into static hook tables, then calls the hooks and compares their
// answers with the state of a hand-driven room. The hooks take no room, so the level, its assigned
// boss and the stage's current level must be tied together before the first question. The owl case
// needs no room: it fires the event straight at a listener added through the links.
class BossesInstallTest : public engine::test::WorldTest {
protected:
    // The tables are static, so hooks left in them would still be in place for later tests.
    // HeroBossLinks is not cleared here; the owl case resets it itself.
    void TearDown() override
    {
        LevelEntryLinks::Reset();
        UICanvas::RelicFactsHook() = {};
        FamiliarLinks::Bosses() = FamiliarLinks::BossHooks{};
        StageFlowLinks::Reset();
    }
};

TEST_F(BossesInstallTest, TheIntroHoldsFamiliarsAndMusicAndTheDialogueHoldsTheRelic)
{
    BossesInstall::InstallLinks();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("boss level");
    Level& level = levelObject.AddComponent<Level>();
    engine::SceneObject& bossObject = world.CreateObject("boss", &levelObject);
    BossRoomEvents& room = bossObject.AddComponent<BossRoomEvents>();
    room.m_PanAndLockCamera = false;
    // Keeps the dialogue pending after the entry until the table's own step shows it.
    room.m_PlayDialogAfterEnter = false;
    level.AssignBoss(bossObject, false);
    stage.SetStageCurrentLevel(&level);

    struct Case {
        const char* label;
        std::function<void()> step;
        bool introRunning, musicReady, dialoguePending;
    };
    // Rows run in order on one room, each building on the state the last one left. Music readiness
    // is not simply the intro's opposite: both are false after the defeat.
    const std::vector<Case> cases = {
        {"before the entry", [] {}, true, false, false},
        {"entered", [&] { LevelEntryLinks::Get().bossRoomEntered(level); }, true, false, true},
        {"dialogue over", [&] { room.ShowDialogue(); }, true, false, false},
        {"fight", [&] { room.OnBossIntroEnded(nullptr); }, false, true, false},
        {"defeated", [&] { room.OnDeath(nullptr); }, false, false, false},
    };
    for (const Case& c : cases) {
        c.step();
        EXPECT_EQ(FamiliarLinks::Bosses().bossIntroRunning(), c.introRunning) << c.label;
        EXPECT_EQ(StageFlowLinks::LevelHooks().bossMusicReady(), c.musicReady) << c.label;
        // Fresh for each row, so a true from an earlier row cannot carry over.
        RelicUseFacts facts;
        UICanvas::RelicFactsHook()(facts);
        EXPECT_EQ(facts.bossDialoguePending, c.dialoguePending) << c.label;
    }
    EXPECT_TRUE(room.m_Entered);

    // A level without a boss (or no current level) answers the neutral way.
    stage.SetStageCurrentLevel(nullptr);
    EXPECT_FALSE(FamiliarLinks::Bosses().bossIntroRunning());
    EXPECT_FALSE(StageFlowLinks::LevelHooks().bossMusicReady());
}

TEST_F(BossesInstallTest, TheArenaOwlHearsTheGeniesCelebrationUntilItStopsListening)
{
    BossesInstall::InstallLinks();
    HeroBossLinks::Hooks& links = HeroBossLinks::Get();
    int heard = 0;
    // The listener holds heard by reference and the event is static, so it must come off before
    // the test returns.
    const uint64_t token = links.listenOwlCelebrate([&] { ++heard; });
    BossDeathControl::Genie_OnOwlCelebrateEvent.Invoke();
    EXPECT_EQ(heard, 1);
    links.stopListeningOwlCelebrate(token);
    BossDeathControl::Genie_OnOwlCelebrateEvent.Invoke();
    EXPECT_EQ(heard, 1);
    HeroBossLinks::Reset();
}

} // namespace
