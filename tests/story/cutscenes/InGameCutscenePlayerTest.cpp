#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "save/SaveManager.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "tests/foundation/FakeStage.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace cutscene_player_test {

using CutsceneObject::ID;
constexpr double kFrame = 1.0 / 50.0;

class InGameCutscenePlayerTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        m_Player = &InGameCutscenePlayer::Create();
    }
    void TearDown() override
    {
        if (!m_DataDir.empty()) {
            engine::Paths::SetDataPath(m_OldData);
            std::filesystem::remove_all(m_DataDir);
        }
        engine::Time::SetTimeScale(1.0);
        GameSessionController::DeveloperMode = false;
        SaveManager::ResetForTests();
    }
    // A data folder of our own holding one cutscene file.
    void WriteCutscene(ID id, std::string_view json)
    {
        if (m_DataDir.empty()) {
            m_OldData = engine::Paths::DataPath();
            m_DataDir = env.UserDir() / "cutscene_data";
            engine::Paths::SetDataPath(m_DataDir);
        }
        engine::Files::EnsureDirectory(m_DataDir / "cutscenes");
        ASSERT_TRUE(engine::Files::WriteAtomic(m_DataDir / "cutscenes" / (std::string(CutsceneObject::IdName(id)) + ".json"), json));
    }
    void Seconds(double s) { env.RunFrames(static_cast<int>(s / kFrame + 0.5), kFrame); }
    static bool Seen(ID id) { return InGameCutscenePlayer::HasPlayerSeenCutscene(id); }

    InGameCutscenePlayer* m_Player = nullptr;
    std::filesystem::path m_DataDir;
    std::filesystem::path m_OldData;
};

TEST_F(InGameCutscenePlayerTest, ShippedIntroPlaysToItsEndAndIsRememberedAsSeen)
{
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, nullptr));
    EXPECT_TRUE(m_Player->IsPlaying());
    EXPECT_EQ(m_Player->GetCurrentCutsceneID(), ID::SCRAP_ZIROVE_INTRO);
    EXPECT_TRUE(log.Contains("playing cutscene SCRAP_ZIROVE_INTRO"));
    Seconds(2.5);   // the start delay and part of its wait
    EXPECT_TRUE(m_Player->IsPlaying());
    EXPECT_FALSE(Seen(ID::SCRAP_ZIROVE_INTRO));
    Seconds(1.0);
    EXPECT_FALSE(m_Player->IsPlaying());
    EXPECT_EQ(m_Player->GetCurrentCutsceneID(), ID::NONE);
    EXPECT_TRUE(Seen(ID::SCRAP_ZIROVE_INTRO));
    EXPECT_TRUE(m_Player->HasFlag(InGameCutscenePlayer::HAS_PLAYED_SCRAP_ZIROVE_INTRO));
    EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP 0 WAIT"));
    EXPECT_EQ(log.Count("SetGameStateToAfterCutscene: SCRAP_ZIROVE_INTRO"), 1);
}

TEST_F(InGameCutscenePlayerTest, SecondRequestWhilePlayingIsRefused)
{
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, nullptr));
    EXPECT_FALSE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, nullptr));
    EXPECT_FALSE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
    EXPECT_TRUE(log.Contains("refused while SCRAP_ZIROVE_INTRO plays"));
    EXPECT_FALSE(Seen(ID::VAULT_ENTRANCE)) << "a refused request changes nothing";
    EXPECT_EQ(m_Player->GetCurrentCutsceneID(), ID::SCRAP_ZIROVE_INTRO);
    Seconds(4.0);
    EXPECT_FALSE(m_Player->IsPlaying());
    EXPECT_TRUE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, nullptr)) << "free again once it ended";
}

TEST_F(InGameCutscenePlayerTest, SeenIntroUnderTheSkipOptionAppliesItsEndAtOnce)
{
    struct Case {
        ID id;
        bool option;
        bool seen;
        bool plays;
    };
    const Case cases[] = {
        {ID::SCRAP_ZIROVE_INTRO, false, true, true},
        {ID::SCRAP_ZIROVE_INTRO, true, false, true},
        {ID::SCRAP_ZIROVE_INTRO, true, true, false},
    };
    for (const Case& c : cases) {
        m_Player->StopCutscene(true);
        m_Player->ResetRunParams();
        SaveManager::SetInt("PLAYER_HAS_SEEN_SCRAP_ZIROVE_INTRO", c.seen ? 1 : 0);
        InGameCutscenePlayer::SetSkippingSeenCutscenes(c.option);
        engine::LogCapture log;
        EXPECT_EQ(m_Player->PlayCutscene(c.id, nullptr), c.plays) << c.option << c.seen;
        EXPECT_EQ(m_Player->IsPlaying(), c.plays);
        EXPECT_EQ(log.Contains("IsSkippingSeenCutscene: SCRAP_ZIROVE_INTRO"), !c.plays);
        // Skipped, the way to the boss is set as after the cutscene; played, only its end sets it.
        EXPECT_EQ(m_Player->HasFlag(InGameCutscenePlayer::HAS_PLAYED_SCRAP_ZIROVE_INTRO), !c.plays);
    }
}

TEST_F(InGameCutscenePlayerTest, CutsceneThatCannotPlayLetsTheGameMoveOn)
{
    struct Case {
        const char* what;
        const char* json;   // nullptr: no file at all
        const char* logged;
    };
    const Case cases[] = {
        {"no file", nullptr, "does not read"},
        {"not JSON", "{ sequence: ", "the cutscene is missing"},
        {"malformed steps", R"({"sequence": [{"stepType": "WAIT", "delay": "soon"}]})", "\"delay\" should be a number"},
    };
    for (const Case& c : cases) {
        SaveManager::SetInt("PLAYER_HAS_SEEN_VAULT_ENTRANCE", 0);
        if (c.json) WriteCutscene(ID::VAULT_ENTRANCE, c.json);
        engine::LogCapture log;
        EXPECT_FALSE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr)) << c.what;
        EXPECT_FALSE(m_Player->IsPlaying()) << c.what;
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "cutscene 'VAULT_ENTRANCE'")) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        EXPECT_TRUE(log.Contains("SetGameStateToAfterCutscene: VAULT_ENTRANCE")) << c.what;
        EXPECT_TRUE(Seen(ID::VAULT_ENTRANCE)) << c.what;
    }
}

TEST_F(InGameCutscenePlayerTest, SwitchedOffCutscenesOnlyInDeveloperRuns)
{
    SaveManager::SetInt(InGameCutscenePlayer::kDisableCutscenesKey, 1);
    EXPECT_TRUE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, nullptr)) << "a player's save cannot switch them off";
    m_Player->StopCutscene(true);
    GameSessionController::DeveloperMode = true;
    EXPECT_FALSE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, nullptr));
    EXPECT_TRUE(Seen(ID::SCRAP_ZIROVE_INTRO)) << "its end still applies";
}

TEST_F(InGameCutscenePlayerTest, InterruptedStopAppliesNoAfterState)
{
    ASSERT_TRUE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, nullptr));
    Seconds(1.5);
    engine::LogCapture log;
    m_Player->StopCutscene(true);
    EXPECT_FALSE(m_Player->IsPlaying());
    EXPECT_EQ(m_Player->GetCurrentCutsceneID(), ID::NONE);
    Seconds(3.0);
    EXPECT_FALSE(Seen(ID::SCRAP_ZIROVE_INTRO));
    EXPECT_FALSE(log.Contains("SetGameStateToAfterCutscene"));
    EXPECT_FALSE(log.Contains("CUTSCENE DOING STEP")) << "the steps stopped with it";
}

TEST_F(InGameCutscenePlayerTest, EndingBetweenFreezeAndReleaseUnfreezesTheGame)
{
    stage_test::FakeStage stage;
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "sequence": [
        {"stepType": "FREEZE_GAME"}, {"stepType": "WAIT", "delay": 2, "scaledTime": false}, {"stepType": "UNFREEZE_GAME"}]})");
    for (bool skip : {true, false}) {
        ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
        Seconds(0.5);
        EXPECT_TRUE(TimeScaleBypass::IsHeld(InGameCutscenePlayer::kFreezeId));
        if (skip) m_Player->SkipCutscene();
        else m_Player->StopCutscene(true);
        EXPECT_FALSE(TimeScaleBypass::IsHeld(InGameCutscenePlayer::kFreezeId)) << "skip " << skip;
        EXPECT_FALSE(m_Player->IsPlaying());
        EXPECT_EQ(Seen(ID::VAULT_ENTRANCE), skip) << "a skip still ends the cutscene, an interruption does not";
        SaveManager::SetInt("PLAYER_HAS_SEEN_VAULT_ENTRANCE", 0);
    }
}

} // namespace cutscene_player_test
