// The boss room's defeat bookkeeping by boss (key, gem, memento, one save), the untouched feat over
// the fight, the facing the defeat sequence reads, and the skip windows around the dialogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/framework/BossStandIns.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "items/HeroItemBuffs.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveBuffer.hpp"
#include "stage/StageController.hpp"
#include "story/feats/FeatsManager.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

using BOSS = BossId::BOSS;

struct RecordingProgress : IProgressState {
    std::vector<int> mementos;
    void UnlockMemento(int mementoId, bool save, bool /*updateActivity*/) override
    {
        EXPECT_FALSE(save) << "a defeat's memento waits for the room's one save";
        mementos.push_back(mementoId);
    }
};

class BossRoomEventsTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        Fresh();
        FeatsManager::ResetAllFeats();
    }
    void TearDown() override
    {
        BossStandIns::Get() = {};
        FeatsManager::ResetAllFeats();
    }

    void Fresh()
    {
        savetest::ResetAll();
        SaveManager::SetLocalClock(savetest::FixedTime);
        std::filesystem::remove(SaveFile());
        InitializeCurrent();
        progress = {};
        SaveContext::SetProgress(&progress);
        gems.clear();
        BossStandIns::Get().setBossGemGot = [this](int theme) { gems.push_back(theme); };
    }

    BossRoomEvents& MakeRoom(BOSS boss)
    {
        engine::SceneObject& levelObject = world.CreateObject("boss level");
        level = &levelObject.AddComponent<Level>();
        engine::SceneObject& bossObject = world.CreateObject("boss", &levelObject);
        BossRoomEvents& room = bossObject.AddComponent<BossRoomEvents>();
        room.m_BossID = boss;
        room.m_PanAndLockCamera = false;
        level->m_Boss = &bossObject;
        return room;
    }

    RecordingProgress progress;
    std::vector<int> gems;
    Level* level = nullptr;
};

TEST_F(BossRoomEventsTest, OnDeathBooksEachBossByItsRowAndSavesOnce)
{
    struct Case {
        BOSS boss;
        const char* key;   // nullptr: no defeat key
        bool gem;
        int memento;       // -1: none
    };
    const std::vector<Case> cases = {
        {BOSS::NONE, nullptr, false, -1},
        {BOSS::SPORE_ZIROVE, "SPORE_ZIROVE_DEFEATED", true, 17},
        {BOSS::TINKER_ZIROVE, "TINKER_ZIROVE_DEFEATED", true, 18},
        {BOSS::AQUA_MOLE_ZIROVE, "AQUA_MOLE_ZIROVE_DEFEATED", true, 19},
        {BOSS::HIVE_ZIROVE, "HIVE_ZIROVE_DEFEATED", true, 20},
        {BOSS::SCRAP_ZIROVE, "SCRAP_ZIROVE_DEFEATED", true, 21},
        {BOSS::ZORID_OZAVUV, "ZORID_OZAVUV_DEFEATED", false, 22},
        {BOSS::ENCHANTRESS, "ENCHANTRESS_DEFEATED", false, 23},
        {BOSS::BLACK_ZIROVE, "BLACK_ZIROVE_DEFEATED", false, 24},
        {BOSS::GENIE, nullptr, false, -1},
    };
    ASSERT_EQ(cases.size(), static_cast<size_t>(BossId::kBossCount));
    for (const Case& c : cases) {
        const std::string name(BossId::BossName(c.boss));
        Fresh();
        BossRoomEvents& room = MakeRoom(c.boss);
        SaveBuffer::GetInstance().Flush();   // the set-up's own write is out of the way
        engine::LogCapture log;
        room.OnDeath(nullptr);
        room.OnDeath(nullptr);   // a second death event books nothing more
        if (c.key) {
            EXPECT_EQ(SaveManager::GetInt(c.key), 1) << name;
            EXPECT_EQ(log.Count(std::string("boss defeat booked: ") + c.key), 1) << name;
        } else {
            EXPECT_EQ(log.Count("boss defeat booked:"), 0) << name;
        }
        EXPECT_EQ(gems.size(), c.gem ? 1u : 0u) << name;
        EXPECT_EQ(progress.mementos, c.memento < 0 ? std::vector<int>{} : std::vector<int>{c.memento}) << name;
        // One write: the first request writes at once, a second would wait in the buffer's window.
        EXPECT_TRUE(SaveBuffer::GetInstance().IsWindowOpen()) << name;
        EXPECT_FALSE(SaveBuffer::GetInstance().IsSaveScheduled()) << name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no defeat sequence template")) << name;
        // The file holds the key, not only the store in memory.
        if (c.key) {
            SaveManager::ResetForTests();
            SaveManager::Initialize();
            EXPECT_EQ(SaveManager::GetInt(c.key), 1) << name << " after reading the file back";
        }
    }
}

TEST_F(BossRoomEventsTest, UntouchedIsLostByAnyHitAfterTheEntryOnly)
{
    struct Case {
        const char* label;
        bool hitBeforeEntry;
        int hitsAfterEntry;   // health lost, shield or gilded mail: the hero raises one event for each
        bool unlocked;
    };
    const std::vector<Case> cases = {
        {"untouched", false, 0, true},
        {"hit before the entry only", true, 0, true},
        {"one hit in the fight", false, 1, false},
        {"shield then mail", false, 2, false},
    };
    for (const Case& c : cases) {
        Fresh();
        FeatsManager::ResetAllFeats();
        BossRoomEvents& room = MakeRoom(BOSS::SPORE_ZIROVE);
        room.m_PlayDialogAfterEnter = false;
        if (c.hitBeforeEntry) Player::OnFeatUntouchedOnPlayerTakeDamage.Invoke();
        room.OnPlayerEnterRoom(*level);
        for (int i = 0; i < c.hitsAfterEntry; ++i) Player::OnFeatUntouchedOnPlayerTakeDamage.Invoke();
        room.OnDeath(nullptr);
        EXPECT_EQ(!FeatsManager::Instance().IsFeatLocked(FeatsManager::FEAT_ID::UNTOUCHED), c.unlocked) << c.label;
        engine::Destroy(&level->GetObject());
        StepFixed();
        // A destroyed room hears the hero no more.
        Player::OnFeatUntouchedOnPlayerTakeDamage.Invoke();
    }
}

// The entry by boss: the gear menu's last boss is this theme's except for the black zirove and the
// genie; the enchantress's own intro opens its dialogue, every other room opens it after the pan.
TEST_F(BossRoomEventsTest, TheEntryRecordsTheLastBossAndStartsTheIntroByBoss)
{
    struct Case {
        BOSS boss;
        bool recordsLastBoss;
        bool opensDialogue;
    };
    const std::vector<Case> cases = {
        {BOSS::SPORE_ZIROVE, true, true},
        {BOSS::ENCHANTRESS, true, false},
        {BOSS::BLACK_ZIROVE, false, true},
        {BOSS::GENIE, false, true},
    };
    const StageController::THEME_ID savedTheme = StageController::Theme;
    for (const Case& c : cases) {
        const std::string name(BossId::BossName(c.boss));
        Fresh();
        RunHistory::Load();
        ASSERT_TRUE(RunHistory::Current()) << name;
        RunHistory& history = *RunHistory::Current();
        history.SetInt(RunHistory::INT::ID::LAST_BOSS_ENCOUNTERED_IN_GEAR_MENU, -1);
        StageController::Theme = StageController::THEME_ID::HIVE;
        BossRoomEvents& room = MakeRoom(c.boss);
        room.m_PreDialogueDelaySeconds = 0.0f;
        room.OnPlayerEnterRoom(*level);
        StepFixed(3);
        EXPECT_EQ(history.GetInt(RunHistory::INT::ID::LAST_BOSS_ENCOUNTERED_IN_GEAR_MENU),
                  c.recordsLastBoss ? static_cast<int>(StageController::THEME_ID::HIVE) : -1)
            << name;
        // Without a box the dialogue is over as soon as it is shown.
        EXPECT_EQ(room.DialogueHasEnded, c.opensDialogue) << name;
        EXPECT_EQ(room.IsUsingSkipInput(), c.opensDialogue) << name << ": the intro takes the pause key after the pan";
        engine::Destroy(&level->GetObject());
        StepFixed();
    }
    StageController::Theme = savedTheme;
}

// With the bad-news item the dialogue's end waits for the drop by boss: no wait for the spore boss,
// the hit and 0.5 s for the hive boss, the hit and 0.75 s for the scrap boss.
TEST_F(BossRoomEventsTest, TheBadNewsHoldsTheDialoguesEndByBoss)
{
    struct Case {
        BOSS boss;
        bool waitsForHit;
        int stepsAfterHit;   // at 50 steps a second
    };
    const std::vector<Case> cases = {
        {BOSS::SPORE_ZIROVE, false, 0},
        {BOSS::HIVE_ZIROVE, true, 25},
        {BOSS::SCRAP_ZIROVE, true, 38},
    };
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    stage.m_Player = &hero;
    HeroItemBuffs::Ensure(hero).AddTempItem(std::string(BossRoomEvents::kBadNewsItem), UpgradeItem::TYPE::BUFF);
    ASSERT_TRUE(BossRoomEvents::PlayerHasBadNews());
    for (const Case& c : cases) {
        const std::string name(BossId::BossName(c.boss));
        BossRoomEvents& room = MakeRoom(c.boss);
        room.m_PreDialogueDelaySeconds = 0.0f;
        room.m_ManageShowingHealthBar = false;
        room.OnPlayerEnterRoom(*level);
        StepFixed(60);   // past the drop's half second: the object falls, but strikes no boss here
        EXPECT_EQ(room.DialogueHasEnded, !c.waitsForHit) << name;
        if (!c.waitsForHit) {
            engine::Destroy(&level->GetObject());
            continue;
        }
        room.BadNewsHasHitBoss = true;
        int steps = 0;
        while (!room.DialogueHasEnded && steps < 200) {
            StepFixed();
            ++steps;
        }
        EXPECT_NEAR(steps, c.stepsAfterHit, 2) << name;
        engine::Destroy(&level->GetObject());
    }
    stage.m_Player = nullptr;
}

TEST(BossRoomEventsScaleTest, TheDefeatSequenceFacesAwayFromTheHero)
{
    struct Case {
        BOSS boss;
        float roomX, heroX, sequenceX;
        bool onWall;
        float sign;
    };
    const float left = 100.0f;
    const std::vector<Case> cases = {
        {BOSS::SPORE_ZIROVE, 300.0f, 200.0f, 300.0f, false, -1.0f},   // boss right of the hero
        {BOSS::SPORE_ZIROVE, 200.0f, 300.0f, 200.0f, false, 1.0f},
        {BOSS::SPORE_ZIROVE, 200.0f, 200.0f, 200.0f, false, 1.0f},    // level with the hero
        {BOSS::ENCHANTRESS, 300.0f, 200.0f, 300.0f, false, 1.0f},
        {BOSS::ZORID_OZAVUV, 300.0f, 200.0f, left + 220.0f, false, 1.0f},   // by the drill target, off the wall
        {BOSS::ZORID_OZAVUV, 300.0f, 200.0f, left + 219.0f, false, -1.0f},
        {BOSS::ZORID_OZAVUV, 200.0f, 300.0f, left + 219.0f, true, 1.0f},    // on the wall: by the hero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BossRoomEvents::DefeatScaleSign(c.boss, c.roomX, c.heroX, c.sequenceX, left, c.onWall), c.sign)
            << BossId::BossName(c.boss) << " room " << c.roomX << " hero " << c.heroX;
    }
}

TEST_F(BossRoomEventsTest, ShowingTheDialogueStopsThePreDialogueListener)
{
    BossRoomEvents& room = MakeRoom(BOSS::SPORE_ZIROVE);
    room.m_HasSkippablePreDialogue = true;
    room.m_HasSkippablePostDialogue = true;
    room.m_PreDialogueDelaySeconds = 0.0f;
    room.m_PlayDialogAfterEnter = false;
    room.OnPlayerEnterRoom(*level);
    StepFixed();
    ASSERT_TRUE(room.IsSkippable()) << "the pre-dialogue window opens after the pan";
    const engine::RoutineHandle pre = room.ListenForSkipCor();
    ASSERT_TRUE(pre);
    room.ShowDialogue();
    EXPECT_FALSE(room.IsRunning(pre)) << "the pre-dialogue listener stops with its window";
    // No box: the dialogue is over at once and the post-dialogue window opens with its own listener.
    EXPECT_TRUE(room.DialogueHasEnded);
    EXPECT_TRUE(room.IsSkippable());
    const engine::RoutineHandle post = room.ListenForSkipCor();
    ASSERT_TRUE(post);
    EXPECT_NE(post.id, pre.id);
    room.OnSkipPostDialogue();
    EXPECT_FALSE(room.IsSkippable());
    EXPECT_FALSE(room.ListenForSkipCor());
}

} // namespace
