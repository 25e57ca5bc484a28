// An abort from outside (a screen transition) at the sequence's awkward moments: halfway through
// the white flash that opens the vortex, in the end flash, and with a spawn orb still carrying
// its enemy. Nothing of the sequence is left, nothing of it resumes, and no enemy lands later.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobe.hpp"
#include "story/snowglobe/SnowGlobeEffects.hpp"
#include "story/snowglobe/SnowGlobeEnemySpawn.hpp"
#include "story/snowglobe/SnowGlobeInstall.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace snow_globe_abort_test {

using Player = SnowGlobeSequencePlayer;

// Gives each test a fresh sequence player and the means to step it to a chosen moment. Theme and
// save keys are shared state: the theme is put back afterwards and the keys are cleared
// beforehand.
class SnowGlobeAbortTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        m_Theme = StageController::Theme;
        StageController::Theme = ThemeId::HIVE;
        SaveManager::DeleteKey(Player::kSequenceKey);
        SaveManager::DeleteKey(Player::HAS_SEEN_SHORT_BEFORE);
        SnowGlobeInstall::InstallLinks();
        player = &Player::Create();
    }
    void TearDown() override
    {
        // The tests have normally aborted by now, so Abort has to accept a second call with
        // nothing left to stop.
        player->Abort();
        engine::Destroy(&player->GetObject());
        StepFixed();
        StageController::Theme = m_Theme;
    }
    // A short form from a fresh save with nobody to push: once the intro starts the globe is
    // taken away, so the routine runs through its flashes on its own.
    void StartShortSequence()
    {
        player->PlaySequence();
        ASSERT_TRUE(player->IsPlaying());
        // Protection from death marks the start of the intro. It should come within 10 frames; if
        // not, the assertion below ends the helper.
        for (int i = 0; i < 10 && !player->IsPreventingPlayerDeath(); ++i) RunFrame(1.0 / 60.0);
        ASSERT_TRUE(player->IsPreventingPlayerDeath());
        if (SnowGlobe* globe = player->Objects()) engine::Destroy(&globe->GetObject());
    }
    // Tests the condition before each frame, so the world stops at the first frame where it holds
    // and the abort hits that exact moment. It gives up once the sequence stops playing or after
    // 1200 frames, 20 seconds at this step, and then asks one last time.
    bool RunUntil(const std::function<bool()>& reached, int frames = 1200)
    {
        for (int i = 0; i < frames && player->IsPlaying(); ++i) {
            if (reached()) return true;
            RunFrame(1.0 / 60.0);
        }
        return reached();
    }
    int LiveOrbs() const
    {
        int n = 0;
        // Objects already marked as destroyed are left out, so an orb on its way out does not
        // count as live.
        for (SnowGlobeEnemySpawn* orb : world.FindComponents<SnowGlobeEnemySpawn>(true)) n += !orb->GetObject().IsDestroyed();
        return n;
    }
    int LiveEnemies() const
    {
        int n = 0;
        for (Enemy* enemy : world.FindComponents<Enemy>(true)) n += !enemy->GetObject().IsDestroyed();
        return n;
    }

    Player* player = nullptr;
    ThemeId m_Theme = ThemeId::MUSHROOM;
};

TEST_F(SnowGlobeAbortTest, AnAbortInEitherFlashLeavesNothingAndNothingResumes)
{
    engine::LogCapture log;
    struct Case {
        const char* moment;
        // Asked before every frame. The first two rows read the effects; the end flash is
        // recognised by its log line instead.
        std::function<bool(const SnowGlobeEffects&)> reached;
    };
    // The first two rows sit on either side of one switch: before the vortex is shown, and after
    // it while the layers are still active.
    const Case cases[] = {
        {"the vortex flash turning white", [](const SnowGlobeEffects& e) { return e.FlashCount() == 2 && !e.VortexShown(); }},
        {"the vortex flash fading from white", [](const SnowGlobeEffects& e) { return e.VortexShown() && e.LayersActive(); }},
        {"the end flash", [&log](const SnowGlobeEffects&) { return log.Contains("EndFlash"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        // Log lines from an earlier row could otherwise match "EndFlash" too soon or trip the
        // check for "snow globe end".
        log.Clear();
        SaveManager::DeleteKey(Player::kSequenceKey);
        StartShortSequence();
        ASSERT_TRUE(RunUntil([&] {
            // The canvas does not exist from the start, so the pointer is tested before the row's
            // condition uses it.
            const SnowGlobeEffects* effects = player->SnowGlobeCanvasInstance();
            return effects && c.reached(*effects);
        }));
        // RunUntil can also return true from its last check, after play has ended; an abort then
        // would prove nothing.
        ASSERT_TRUE(player->IsPlaying());
        // Taken before the abort because the handle reads as null once its object is gone, whereas
        // a raw pointer could not tell.
        engine::Handle<engine::SceneObject> canvas(&player->SnowGlobeCanvasInstance()->GetObject());

        player->Abort();
        RunFrame(1.0 / 60.0);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FALSE(player->IsPreventingPlayerDeath());
        EXPECT_EQ(player->SnowGlobeCanvasInstance(), nullptr);
        EXPECT_EQ(canvas.Get(), nullptr) << "the flash's canvas and its white go with it";
        EXPECT_EQ(player->ForegroundCamera(), nullptr);
        EXPECT_EQ(player->PlayerCamera(), nullptr);
        EXPECT_FALSE(player->CompanionsPutAway()) << "familiars and follow items come back";
        // Nearly 7 seconds of frames, to give a routine that survived the abort time to show
        // itself.
        for (int i = 0; i < 400; ++i) RunFrame(1.0 / 60.0);
        EXPECT_FALSE(log.Contains("snow globe end")) << "the routine does not carry on";
        EXPECT_EQ(player->SnowGlobeCanvasInstance(), nullptr);
    }
}

TEST_F(SnowGlobeAbortTest, AnOrbInFlightIsTakenAwayAndItsEnemyNeverLands)
{
    // The landfill's two enemies, as bare enemies: only their arrival matters here.
    StageController::Theme = ThemeId::MAGIC_LANDFILL;
    for (const char* name : {"Zanzim_fire", "TrashGoon"}) {
        // The template registry may already hold these names, so only missing ones are added.
        if (!engine::Templates::Has(name)) {
            engine::Templates::Register(name, [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<Enemy>().m_Health = 1.0f; });
        }
    }
    // Starts the waves directly, without PlaySequence, so no intro or flash has to be played
    // through first. The handle is kept to check that the abort ends this very routine.
    const engine::RoutineHandle waves = player->StartRoutine(player->LongFormWaves());
    for (int i = 0; i < 5 && player->numActiveEnemySpawns == 0; ++i) StepFixed();
    ASSERT_EQ(player->numActiveEnemySpawns, 1) << "the first orb is on its way";
    ASSERT_EQ(LiveOrbs(), 1);
    // One orb and no enemy means the hand-over is still to come, which is the moment this test
    // needs.
    ASSERT_EQ(LiveEnemies(), 0);

    player->Abort();
    StepFixed();
    EXPECT_FALSE(player->IsRunning(waves));
    // The orb will not arrive to lower this count, so the abort has to clear it.
    EXPECT_EQ(player->numActiveEnemySpawns, 0);
    EXPECT_EQ(LiveOrbs(), 0);
    StepFixed(600);   // far longer than any flight
    EXPECT_EQ(LiveEnemies(), 0) << "no enemy arrives after the abort";
    EXPECT_TRUE(player->EnemyInstances().empty());
}

} // namespace snow_globe_abort_test
