/*
 * Checks the console jumps into cutscenes and the preview mode of the cutscene player. The table
 * tests look at the command list alone. The fixture's tests send short inputs such as 4 or ENT 2
 * to SkipToCutscene and read what the jump left in session and stage state: the flyby leg counter,
 * the quick-load flags, the debug level type, the questline and the saved tally. Much of that
 * state is static and outlives a test, so the fixture resets it on both sides. The preview test
 * writes its own cutscene and terms, then counts frames to see when each step runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/feats/FeatsManager.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace cutscene_jump_test {

using CutsceneObject::ID;
using CutsceneObject::ROOM;
using Session = GameSessionController;

// Gives each test a new player and save state, six-leg flyby hooks and a way to put a cutscene
// file in a temporary data folder. State shared between tests is undone in TearDown, so a test
// that touches another static needs an undo there or in its own body.
class CutsceneJumpTest : public savetest::SaveTest {
protected:
    static constexpr double kFrame = 1.0 / 50.0;
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // The hooks are a shared object behind a reference, so the whole set is copied first and
        // written back in TearDown.
        m_Hooks = StageFlowLinks::LevelHooks();
        StageFlowLinks::LevelHooks().drillFlybyCount = [] { return 6; };
        StageFlowLinks::LevelHooks().creditsFlybyEntries = [] {
            return std::vector<std::pair<ThemeId, int>>(6, {ThemeId::WATER, 1});
        };
        ResetFlyby();
        StageController::DEBUG_SKIP_TO_LEVEL_TYPE = 0;
        m_Player = &InGameCutscenePlayer::Create();
    }
    void TearDown() override
    {
        if (m_Player && m_Player->IsPlaying()) m_Player->StopCutscene(true);
        StageFlowLinks::LevelHooks() = m_Hooks;
        ResetFlyby();
        StageController::DEBUG_SKIP_TO_LEVEL_TYPE = 0;
        EnchantressQuest::ResetForTests();
        // Filled only when WriteCutscene moved the data path; the old path returns before the
        // folder goes and before the terms reload below.
        if (!m_DataDir.empty()) {
            engine::Paths::SetDataPath(m_OldData);
            std::filesystem::remove_all(m_DataDir);
        }
        if (m_ReloadTerms) engine::Localization::Reload();
        engine::Time::SetTimeScale(1.0);
        SaveManager::ResetForTests();
    }
    static void ResetFlyby()
    {
        Session::RIDUR_FLYBY_QUICK_LOAD() = false;
        Session::CREDITS_FLYBY_QUICK_LOAD = false;
        Session::FLYBY_LEVEL_INDEX = 0;
    }
    // The first call in a test moves the data path to a folder inside the test's user directory.
    // Later calls find m_DataDir filled and reuse it, which keeps m_OldData pointing at the path
    // from before the move.
    void WriteCutscene(ID id, std::string_view json)
    {
        if (m_DataDir.empty()) {
            FeatsManager::Instance();
            m_OldData = engine::Paths::DataPath();
            m_DataDir = env.UserDir() / "cutscene_jump_data";
            engine::Paths::SetDataPath(m_DataDir);
        }
        engine::Files::EnsureDirectory(m_DataDir / "cutscenes");
        ASSERT_TRUE(engine::Files::WriteAtomic(m_DataDir / "cutscenes" / (std::string(CutsceneObject::IdName(id)) + ".json"), json));
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 2.5 s is 125 frames of 0.02 s, and a
    // quotient that falls just under a whole number does not lose one.
    void Seconds(double s) { env.RunFrames(static_cast<int>(s / kFrame + 0.5), kFrame); }

    StageFlowLinks::Hooks m_Hooks;
    InGameCutscenePlayer* m_Player = nullptr;
    std::filesystem::path m_DataDir;
    std::filesystem::path m_OldData;
    bool m_ReloadTerms = false;
};

TEST(CutsceneJumpTable, FlybyCommandsPresetTheirLegAndNoOtherCommandDoes)
{
    struct Case {
        const char* command;
        std::optional<int> leg;
    };
    // The preset is the leg index counted from 0. The flyby commands listed up to cut 9 give their
    // number less 4, those from cut 11 on their number less 11, so cut 7 and cut 14 both give 3.
    // The neighbours cut 3, cut 10 and cut 17 give none, nor does an input without its cut prefix.
    const Case cases[] = {
        {"cut 4", 0}, {"cut 11", 0}, {"cut 5", 1}, {"cut 12", 1}, {"cut 7", 3}, {"cut 14", 3},
        {"cut 9", 5}, {"cut 16", 5}, {"cut 3", std::nullopt}, {"cut 10", std::nullopt},
        {"cut 17", std::nullopt}, {"cut 40", std::nullopt}, {"cut ent 4", std::nullopt}, {"4", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(InGameCutscenePlayer::FlybyLegPreset(c.command), c.leg);
    }
}

TEST(CutsceneJumpTable, EveryCommandIsLowerCaseAndOnceAndEveryFlybyLegHasOne)
{
    std::set<std::string> seen;
    int drillLegs = 0;
    int creditLegs = 0;
    for (const InGameCutscenePlayer::CutsceneConsoleInfo& info : InGameCutscenePlayer::AuthoredConsoleInfo()) {
        SCOPED_TRACE(info.consoleCommand);
        EXPECT_TRUE(seen.insert(info.consoleCommand).second) << "a second entry would never be reached";
        EXPECT_EQ(info.consoleCommand.rfind("cut ", 0), 0u);
        for (char ch : info.consoleCommand) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(info.ID, ID::NONE);
        if (info.ID == ID::RIDUR_FLYBY) {
            ++drillLegs;
            EXPECT_TRUE(InGameCutscenePlayer::FlybyLegPreset(info.consoleCommand).has_value());
        }
        if (info.ID == ID::CREDITS_FLYBY) ++creditLegs;
    }
    EXPECT_EQ(drillLegs, 6);
    EXPECT_EQ(creditLegs, 6);
}

// Both first-leg commands start their flyby at the first leg, whatever leg was set before.
TEST_F(CutsceneJumpTest, FirstLegCommandsStartTheirFlybyAtTheFirstLeg)
{
    struct Case {
        const char* input;
        ID id;
        bool drill;
    };
    for (const Case& c : {Case{"4", ID::RIDUR_FLYBY, true}, Case{"11", ID::CREDITS_FLYBY, false}}) {
        SCOPED_TRACE(c.input);
        ResetFlyby();
        // A leftover 4 shows that the jump sets the leg itself; had it kept the old value, the
        // counter below would read 5.
        Session::FLYBY_LEVEL_INDEX = 4;
        engine::LogCapture log;
        ASSERT_TRUE(m_Player->SkipToCutscene(c.input));
        EXPECT_EQ(m_Player->DebugCutsceneID, c.id);
        // The first leg was set up, so the counter now names the second.
        EXPECT_EQ(Session::FLYBY_LEVEL_INDEX, 1);
        EXPECT_EQ(Session::RIDUR_FLYBY_QUICK_LOAD(), c.drill);
        EXPECT_EQ(Session::CREDITS_FLYBY_QUICK_LOAD, !c.drill);
        EXPECT_TRUE(log.Contains("cutscene jump: cut " + std::string(c.input)));
    }
    ResetFlyby();
    Session::FLYBY_LEVEL_INDEX = 0;
    // The command's preset is leg index 2, and setting the leg up moves the counter on by one,
    // which gives 3.
    ASSERT_TRUE(m_Player->SkipToCutscene("6"));
    EXPECT_EQ(Session::FLYBY_LEVEL_INDEX, 3) << "cut 6 plays the third leg";
}

TEST_F(CutsceneJumpTest, UnknownCommandsAndJumpsDuringACutsceneDoNothing)
{
    // A refused jump must leave this 2 alone, also in the second half, where the input is valid
    // and the playing cutscene is what refuses it.
    Session::FLYBY_LEVEL_INDEX = 2;
    EXPECT_FALSE(m_Player->SkipToCutscene("99"));
    EXPECT_FALSE(m_Player->SkipToCutscene(""));
    EXPECT_FALSE(m_Player->SkipToCutscene("ent"));
    EXPECT_EQ(m_Player->DebugCutsceneID, ID::NONE);
    EXPECT_EQ(Session::FLYBY_LEVEL_INDEX, 2);

    ASSERT_TRUE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, nullptr));
    EXPECT_FALSE(m_Player->SkipToCutscene("4"));
    EXPECT_EQ(Session::FLYBY_LEVEL_INDEX, 2) << "a playing cutscene keeps the leg";
    EXPECT_EQ(StageController::DEBUG_SKIP_TO_LEVEL_TYPE, 0);
}

// The enchantress's questline scenes need the questline at their step and its deed done.
TEST_F(CutsceneJumpTest, QuestlineScenesSetTheQuestlineAndTheRoom)
{
    struct Case {
        const char* input;
        ID id;
        std::string_view step;
    };
    // The inputs mix upper and lower case while the command list holds lower case only, so the
    // jump has to fold them.
    for (const Case& c : {Case{"ENT 2", ID::PROTECT_SKELETON_KEY_SUCCEED, EnchantressQuest::PROTECT_SKELETON_KEY},
                          Case{"Ent 1", ID::BREAK_COG_MACHINE_SUCCEED, EnchantressQuest::BREAK_COG_MACHINE}}) {
        SCOPED_TRACE(c.input);
        // A new quest for each case: the first jump leaves both deeds done, which would hide
        // whether the second one did anything.
        EnchantressQuest& quest = EnchantressQuest::Create(false);
        ASSERT_FALSE(quest.HasOwlFlownOffWithScrewdriver());
        ASSERT_FALSE(quest.HasBrokenCogMachine());
        ASSERT_TRUE(m_Player->SkipToCutscene(c.input));
        EXPECT_EQ(m_Player->DebugCutsceneID, c.id);
        EXPECT_EQ(StageController::DEBUG_SKIP_TO_LEVEL_TYPE, static_cast<int32_t>(ROOM::DECISION_ROOM));
        // The cog machine comes first in the questline, so the key's scene finds it broken as well.
        const bool key = c.id == ID::PROTECT_SKELETON_KEY_SUCCEED;
        EXPECT_EQ(quest.HasOwlFlownOffWithScrewdriver(), key);
        EXPECT_TRUE(quest.HasBrokenCogMachine());
        // Every step before the scene's is done.
        const std::vector<std::string_view>& steps = quest.Sequence();
        const auto at = std::find(steps.begin(), steps.end(), c.step);
        ASSERT_NE(at, steps.end());
        for (auto it = steps.begin(); it != at; ++it) EXPECT_TRUE(quest.IsSubquestComplete(*it)) << *it;
        EXPECT_FALSE(quest.IsSubquestComplete(c.step));
        StageController::DEBUG_SKIP_TO_LEVEL_TYPE = 0;
    }
}

// The end card reads the tally: the jump saves it before the run is reset behind the fade.
TEST_F(CutsceneJumpTest, CreditsJumpSavesTheEndTallyBeforeTheReset)
{
    RunHistory::Load();
    // Distinct numbers trace each value to its place: 42 must arrive in the run's history and 250
    // in the saved total, while GoldInRun itself drops to 0 in the reset.
    StageController::GoldInRun = 42;
    StageController::totalGold = 250;
    // Set to a real level type, so that the 0 checked later proves the jump clears it.
    StageController::DEBUG_SKIP_TO_LEVEL_TYPE = static_cast<int32_t>(ROOM::BOSS_ROOM);
    ASSERT_TRUE(m_Player->SkipToCutscene("18"));
    EXPECT_EQ(m_Player->DebugCutsceneID, ID::CREDITS_POST);
    EXPECT_TRUE(m_Player->willPlayPostCreditsCutscene);
    EXPECT_FALSE(m_Player->willPlayPreCreditsCutscene);
    EXPECT_EQ(RunCompletion::m_SavedTotalGold, 250);
    ASSERT_NE(RunHistory::Current(), nullptr);
    EXPECT_EQ(RunHistory::Current()->GetInt(RunHistory::INT::ID::GEMS_TOTAL_AT_END_OF_RUN), 42);
    // Headless the fade is done at once: the run was reset after the tally was taken.
    EXPECT_EQ(StageController::GoldInRun, 0);
    EXPECT_EQ(StageController::DEBUG_SKIP_TO_LEVEL_TYPE, 0);

    ASSERT_TRUE(m_Player->SkipToCutscene("17"));
    EXPECT_TRUE(m_Player->willPlayPreCreditsCutscene);
    EXPECT_FALSE(m_Player->willPlayPostCreditsCutscene);
    m_Player->willPlayPreCreditsCutscene = false;
}

TEST_F(CutsceneJumpTest, PreviewRunsOnlyItsFiveStepKinds)
{
    engine::Localization::Reload();
    engine::Localization::Table().LoadText(R"({"version": 1, "terms": [
 {"term": "Dialogues/PREVIEWTEST_LINE_1", "values": {"English": "One.", "Speaker": "VUREZUVAR"}},
 {"term": "Dialogues/PREVIEWTEST_LINE_2", "values": {"English": "Two.", "Speaker": "DELVAR"}}]})",
                                           "preview_test.json");
    WriteCutscene(ID::CUT_SNOW_2, R"({
  "startDelay": 0.5,
  "dialogues": ["PREVIEWTEST_LINE_1"],
  "sequence": [
    {"stepType": "SCREEN_EFFECT", "effectType": "WHITE_OUT"},
    {"stepType": "PLAY_GAME_SOUND", "gameSoundKey": "explosion"},
    {"stepType": "FREEZE_GAME"},
    {"stepType": "WAIT", "delay": 1.0, "scaledTime": false},
    {"stepType": "SET_INT", "intName": "shot", "intValue": 3},
    {"stepType": "PLAY_DIALOGUE"},
    {"stepType": "SET_INT", "intName": "shot", "intValue": 4},
    {"stepType": "WAIT_FOR_ADVANCE"},
    {"stepType": "SET_INT", "intName": "shot", "intValue": 5}
  ]
})");
    m_Player->PREVIEW_CUTSCENE = ID::CUT_SNOW_2;
    m_Player->PREVIEW_MODE = true;
    engine::LogCapture log;
    engine::Time::SetTimeScale(0.5);
    // At half speed 2.5 s of frames is 1.25 s of game time, short of the 1.5 s that the start
    // delay and the wait take. A wait in real time would be over by now: the delay ends after 1 s
    // of frames and the wait 1 s later.
    Seconds(2.5);   // the start frame, 0.5 s start delay and the one-second wait, in game time
    EXPECT_EQ(m_Player->GetInt("shot"), 0) << "the wait counts game time, whatever the step says";
    // Brings game time to 1.75 s, so the wait is past and the first line has been up for about
    // 0.25 s.
    Seconds(1.0);
    EXPECT_EQ(m_Player->GetInt("shot"), 3);
    EXPECT_EQ(m_Player->GetInt("dialogue index"), 1);
    EXPECT_TRUE(log.Contains("VUREZUVAR: Dialogues/PREVIEWTEST_LINE_1"));
    EXPECT_FALSE(log.Contains("DELVAR: Dialogues/PREVIEWTEST_LINE_2")) << "each line is shown for 3 s";
    engine::Time::SetTimeScale(1.0);
    // At full speed game time goes from 1.75 to 4.75 s: the first line began near 1.5 and its 3 s
    // end near 4.5. The next 3 s reach 7.75, past the second line's end near 7.5, and only then
    // does the sequence go on to shot 4.
    Seconds(3.0);
    EXPECT_TRUE(log.Contains("DELVAR: Dialogues/PREVIEWTEST_LINE_2"));
    EXPECT_EQ(m_Player->GetInt("dialogue line index"), 1);
    Seconds(3.0);
    EXPECT_EQ(m_Player->GetInt("shot"), 4);
    // Without this call the sequence would stay at WAIT_FOR_ADVANCE; five frames are enough for
    // the step after it.
    m_Player->Advance();
    Seconds(0.1);
    EXPECT_EQ(m_Player->GetInt("shot"), 5);
    // The passed kinds left no trace: no freeze, no step lines, no sound, no effect; and nothing ends.
    EXPECT_NE(engine::Time::TimeScale(), 0.0);
    EXPECT_FALSE(log.Contains("CUTSCENE DOING STEP"));
    EXPECT_FALSE(log.Contains("SetGameStateToAfterCutscene"));
    EXPECT_TRUE(m_Player->IsPlaying()) << "a preview is not stopped";
    for (auto kind : {CutsceneObject::STEP::TYPE::SCREEN_EFFECT, CutsceneObject::STEP::TYPE::PLAY_GAME_SOUND,
                      CutsceneObject::STEP::TYPE::FREEZE_GAME, CutsceneObject::STEP::TYPE::SWAP_ACTOR}) {
        EXPECT_FALSE(InGameCutscenePlayer::RunsInPreview(kind));
    }
    m_Player->StopAllRoutines();
    m_ReloadTerms = true;
}

} // namespace cutscene_jump_test
