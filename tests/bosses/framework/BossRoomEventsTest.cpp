// The boss room's defeat bookkeeping by boss (key, gem, memento, one save), the untouched feat over
// the fight, the facing the defeat sequence reads, and the skip windows around the dialogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/framework/BossStandIns.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveBuffer.hpp"
#include "story/feats/FeatsManager.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

using BOSS = AppearInOverworldCondition::BOSS;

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
    ASSERT_EQ(cases.size(), static_cast<size_t>(AppearInOverworldCondition::kBossCount));
    for (const Case& c : cases) {
        const std::string name(AppearInOverworldCondition::BossName(c.boss));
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
            << AppearInOverworldCondition::BossName(c.boss) << " room " << c.roomX << " hero " << c.heroX;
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
