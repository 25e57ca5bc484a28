#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "save/SaveManager.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "tests/foundation/FakeStage.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/UICanvas.hpp"
#include "save/RunHistory.hpp"
#include "story/feats/FeatsManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "story/credits/Credits.hpp"
#include "story/credits/CreditsInstall.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/dialogue/DialogueInstall.hpp"
#include "engine/core/Templates.hpp"
#include "engine/ui/TextLabel.hpp"
#include "gear/Familiar.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "save/Accessibility.hpp"
#include "save/SaveContext.hpp"
#include "story/credits/CreditsBlock.hpp"
#include "story/cutscenes/CutsceneComponents.hpp"
#include "story/cutscenes/CutsceneInstall.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"
#include "ui/map/GearMenuMap.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/follow/ItemFollow.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "items/ChaserItemsAnswers.hpp"
#include "items/ItemsLinks.hpp"
#include "items/capsule/CapsuleLinks.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "story/cutscenes/CutsceneTriggers.hpp"
#include <algorithm>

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
        // A test that stops early on a failed assertion must not leave its cutscene running into
        // the world's teardown; a second stop ends one whose waits are still running.
        if (m_Player && m_Player->IsPlaying()) m_Player->StopCutscene(true);
        if (m_Player && m_Player->IsPlaying()) m_Player->StopCutscene(true);
        if (!m_DataDir.empty()) {
            engine::Paths::SetDataPath(m_OldData);
            std::filesystem::remove_all(m_DataDir);
        }
        engine::Time::SetTimeScale(1.0);
        GameSessionController::DeveloperMode = false;
        SaveManager::ResetForTests();
    }
    // A data folder of our own, empty until cutscene files are written to it.
    void UseOwnDataFolder()
    {
        if (m_DataDir.empty()) {
            // The feats list is read once per process: from the shipped data, whichever test comes first.
            FeatsManager::Instance();
            m_OldData = engine::Paths::DataPath();
            m_DataDir = env.UserDir() / "cutscene_data";
            engine::Paths::SetDataPath(m_DataDir);
        }
    }
    void WriteCutscene(ID id, std::string_view json)
    {
        UseOwnDataFolder();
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
        {"unknown room", R"({"room": "ATTIC"})", "unknown room 'ATTIC'"},
        {"malformed timeline", R"({"timeline": {"tracks": [{"kind": "WIGGLE", "target": "a", "keys": []}]}})",
         "its timeline does not read"},
        {"actor without a size", R"({"actors": [{"name": "figure", "width": 0}]})", "an actor does not read"},
    };
    UseOwnDataFolder();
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
        // The stage's step brings time back once no freeze is held; this stand-in stage does not.
        engine::Time::SetTimeScale(1.0);
        if (skip) Seconds(1.1);   // the game is put back behind the swipe first
        EXPECT_FALSE(m_Player->IsPlaying());
        EXPECT_EQ(Seen(ID::VAULT_ENTRANCE), skip) << "a skip still ends the cutscene, an interruption does not";
        SaveManager::SetInt("PLAYER_HAS_SEEN_VAULT_ENTRANCE", 0);
    }
}

// The stage's music asks the player: its own track (once or looped), the flyby tracks, and when to
// fade out.
TEST_F(InGameCutscenePlayerTest, MusicFollowsTheCutsceneTheFlybysAndTheSilentWays)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& level = world.CreateObject("level").AddComponent<Level>();
    stage.m_CurrentLevel = &level;
    std::string bgm;
    bool loops = false;
    EXPECT_FALSE(m_Player->ShouldPlayCutsceneMusic(bgm, loops));
    EXPECT_TRUE(bgm.empty());
    EXPECT_FALSE(m_Player->ShouldFadeOutMusic());

    struct Track {
        const char* music;
        bool loops;
    };
    for (const Track& t : {Track{"bgm_cut_postcredits", false}, Track{"bgm_cut_ridur_emerge_highscore", false}, Track{"bgm_cut_vault", true}}) {
        m_Player->StopCutscene(true);
        WriteCutscene(ID::CUT_SNOW_1, std::string(R"({"startDelay": 5, "musicName": ")") + t.music + R"("})");
        ASSERT_TRUE(m_Player->PlayCutscene(ID::CUT_SNOW_1, nullptr));
        ASSERT_TRUE(m_Player->ShouldPlayCutsceneMusic(bgm, loops));
        EXPECT_EQ(bgm, t.music);
        EXPECT_EQ(loops, t.loops) << t.music;
    }
    m_Player->StopCutscene(true);
    WriteCutscene(ID::CUT_SNOW_2, R"({"startDelay": 5, "noMusic": true})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CUT_SNOW_2, nullptr));
    EXPECT_TRUE(m_Player->ShouldFadeOutMusic()) << "a cutscene without music";
    m_Player->StopCutscene(true);

    // Flyby legs: their track; the first leg starts silent.
    GameSessionController::RIDUR_FLYBY_QUICK_LOAD() = true;
    for (int leg : {1, 2}) {
        GameSessionController::FLYBY_LEVEL_INDEX = leg;
        EXPECT_TRUE(m_Player->ShouldPlayCutsceneMusic(bgm, loops));
        EXPECT_EQ(bgm, "bgm_cut_ridur_escape");
        EXPECT_EQ(m_Player->ShouldFadeOutMusic(), leg == 1) << leg;
    }
    GameSessionController::RIDUR_FLYBY_QUICK_LOAD() = false;
    GameSessionController::CREDITS_FLYBY_QUICK_LOAD = true;
    EXPECT_TRUE(m_Player->ShouldPlayCutsceneMusic(bgm, loops));
    EXPECT_EQ(bgm, "bgm_cut_credits");
    GameSessionController::CREDITS_FLYBY_QUICK_LOAD = false;
    GameSessionController::FLYBY_LEVEL_INDEX = 0;
    m_Player->willPlayPostCreditsCutscene = true;
    EXPECT_TRUE(m_Player->ShouldFadeOutMusic()) << "silent before the credits cutscene";
    m_Player->willPlayPostCreditsCutscene = false;

    // After the intro the way to the boss is silent; its rooms are not.
    m_Player->AddFlag(InGameCutscenePlayer::HAS_PLAYED_SCRAP_ZIROVE_INTRO);
    struct Room {
        SpecialRoomType type;
        bool silent;
    };
    for (const Room& r : {Room{SpecialRoomType::NONE, true}, Room{SpecialRoomType::BOSS_CONNECTION, true},
                          Room{SpecialRoomType::BOSS, false}, Room{SpecialRoomType::MAGIC_BAG, false},
                          Room{SpecialRoomType::POST_BOSS, false}, Room{SpecialRoomType::DECISION_ROOM, false}}) {
        level.m_SpecialType = r.type;
        EXPECT_EQ(m_Player->ShouldFadeOutMusic(), r.silent) << SpecialRoomTypeName(r.type);
    }
    m_Player->ResetRunParams();
    level.m_SpecialType = SpecialRoomType::VAULT;
    EXPECT_FALSE(m_Player->ShouldFadeOutMusic());
    m_Player->AddFlag(InGameCutscenePlayer::HAS_TRIGGERED_DK_ENDING);
    EXPECT_TRUE(m_Player->ShouldFadeOutMusic()) << "the vault after the ending began";
    m_Player->ResetRunParams();
    m_Player->shouldFadeOutMusic = true;
    EXPECT_TRUE(m_Player->ShouldFadeOutMusic());
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CUT_SNOW_1, nullptr));
    m_Player->StopCutscene(false);
    EXPECT_FALSE(m_Player->shouldFadeOutMusic) << "a stop ends the forced fade";
}

// The stage's entry check goes through the player: the current level stands in for a missing one,
// the level is marked, and the vault entrance is remembered for the run.
TEST_F(InGameCutscenePlayerTest, EntryCheckUsesTheCurrentLevelAndRemembersTheVault)
{
    ID id = ID::NONE;
    Level* at = nullptr;
    EXPECT_FALSE(InGameCutscenePlayer::CheckForCutscene(id, at, true, nullptr)) << "no stage, no level";
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& connection = world.CreateObject("connection").AddComponent<Level>();
    Level& boss = world.CreateObject("boss").AddComponent<Level>();
    connection.m_SpecialType = SpecialRoomType::BOSS_CONNECTION;
    connection.m_NextLevels = {&boss};
    stage.m_CurrentLevel = &connection;
    const ThemeId theme = StageController::Theme;
    StageController::Theme = ThemeId::DK_CASTLE;
    ASSERT_TRUE(InGameCutscenePlayer::CheckForCutscene(id, at, true, nullptr));
    EXPECT_EQ(id, ID::VAULT_ENTRANCE);
    EXPECT_EQ(at, &boss);
    EXPECT_TRUE(connection.m_HasCheckedForCutscene);
    EXPECT_TRUE(m_Player->hasCreatedVaultEntrance);
    connection.m_HasCheckedForCutscene = false;
    EXPECT_FALSE(InGameCutscenePlayer::CheckForCutscene(id, at, true, nullptr)) << "once per run";
    m_Player->ResetRunParams();
    StageController::Theme = ThemeId::HIVE;
    connection.m_HasCheckedForCutscene = false;
    ASSERT_TRUE(InGameCutscenePlayer::CheckForCutscene(id, at, true, &connection));
    EXPECT_EQ(id, ID::SCRAP_ZIROVE_INTRO);
    StageController::Theme = theme;
}

// The drill's flyby is made at the end of the frame its play begins; the other cutscenes at once.
TEST_F(InGameCutscenePlayerTest, TheDrillFlybyIsMadeAtTheFramesEnd)
{
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& level = world.CreateObject("flyby level").AddComponent<Level>();
    WriteCutscene(ID::RIDUR_FLYBY, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 9}]})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::RIDUR_FLYBY, &level));
    EXPECT_EQ(m_Player->CurrentInstance(), nullptr) << "not before the frame's end";
    env.RunFrames(2, kFrame);
    ASSERT_NE(m_Player->CurrentInstance(), nullptr);
    EXPECT_EQ(m_Player->CurrentInstance()->GetObject().Parent(), &level.GetObject());
    m_Player->StopCutscene(true);
}

// A cutscene stands at its level's anchor; in a level without one, at the template's own local place.
TEST_F(InGameCutscenePlayerTest, WithoutAnAnchorTheCutsceneStandsWhereItsTemplateSays)
{
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& level = world.CreateObject("vault entrance").AddComponent<Level>();
    level.GetObject().SetPosition({100.0f, 50.0f, 0.0f});
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 9}],
        "prefab_position_local": {"x": 24, "y": -40, "z": 0}})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, &level));
    ASSERT_NE(m_Player->CurrentInstance(), nullptr);
    EXPECT_EQ(m_Player->CurrentInstance()->GetObject().Position(), (engine::Vec3{124.0f, 10.0f, 0.0f}));
    m_Player->StopCutscene(true);
}

// A skip back to the scene: the after-state at once, the hero at the skip anchor 0.5 s later, the
// game resumed after another 0.5 s and the cutscene over one frame after that. A skip into a new
// scene ends at once.
TEST_F(InGameCutscenePlayerTest, SkipBackToTheScenePutsTheHeroBackBehindTheSwipe)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    hero.FlipImmediate(true);
    stage.m_Player = &hero;
    Level& level = world.CreateObject("vault entrance").AddComponent<Level>();
    level.GetObject().SetPosition({100.0f, 50.0f, 0.0f});
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 9}],
        "skippedDelvarAnchor": {"x": 10, "y": -20, "facingRight": false}})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, &level));
    ASSERT_NE(m_Player->CurrentInstance(), nullptr);
    EXPECT_EQ(m_Player->CurrentInstance()->GetObject().Parent(), &level.GetObject()) << "made in its level";
    // The vault entrance's scripted hit: a source under the cutscene, in a vault entrance level.
    engine::SceneObject& lance = m_Player->CurrentInstance()->GetObject().CreateChild("lance");
    stage.m_CurrentLevel = &level;
    EXPECT_FALSE(InGameCutscenePlayer::IsHitFromVaultEntranceCutscene(&lance));
    level.m_SpecialType = SpecialRoomType::VAULT_ENTRANCE;
    EXPECT_TRUE(InGameCutscenePlayer::IsHitFromVaultEntranceCutscene(&lance));
    EXPECT_FALSE(InGameCutscenePlayer::IsHitFromVaultEntranceCutscene(&hero.GetObject()));
    Seconds(0.5);
    EXPECT_TRUE(m_Player->IsSkippable()) << "set up after its first frame";
    m_Player->SkipCutscene();
    EXPECT_EQ(m_Player->CurrentInstance(), nullptr) << "its object goes with the skip";
    EXPECT_TRUE(Seen(ID::VAULT_ENTRANCE)) << "the after-state comes before the scene is put back";
    EXPECT_TRUE(m_Player->IsPlaying());
    EXPECT_TRUE(m_Player->IsSkippingSequence());
    Seconds(0.44);
    EXPECT_FLOAT_EQ(hero.GetObject().Position().x, 0.0f) << "not yet";
    Seconds(0.1);
    EXPECT_FLOAT_EQ(hero.GetObject().Position().x, 110.0f);
    EXPECT_FLOAT_EQ(hero.GetObject().Position().y, 30.0f);
    EXPECT_FALSE(hero.IsFacingRight());
    EXPECT_FALSE(m_Player->IsResumingGame());
    Seconds(0.44);
    EXPECT_TRUE(m_Player->IsPlaying());
    Seconds(0.1);
    EXPECT_FALSE(m_Player->IsPlaying()) << "resumed and uncovered";
    EXPECT_FALSE(m_Player->IsSkippingSequence());

    WriteCutscene(ID::ZORID_OZAVUV_END, R"({"startDelay": 0, "skipBehaviour": "NEW_SCENE",
        "sequence": [{"stepType": "WAIT", "delay": 9}]})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::ZORID_OZAVUV_END, &level));
    Seconds(0.2);
    m_Player->SkipCutscene();
    EXPECT_FALSE(m_Player->IsPlaying()) << "the scene change takes over at once";
    EXPECT_TRUE(Seen(ID::ZORID_OZAVUV_END));
}

// The shipped vault entrance opens its level's floor a second in, or at its after-state when it is
// skipped before then; a level without vault room events keeps its floor and says so.
TEST_F(InGameCutscenePlayerTest, TheVaultEntranceOpensItsLevelsFloorWatchedOrSkipped)
{
    struct Floor : IVaultRoomEvents {
        int opened = 0;
        void OpenFloor() override { ++opened; }
        void SpawnRandomDebris() override {}
    };
    struct Case {
        const char* what;
        bool hasEvents;
        bool skip;         // half a second in
        int openedAt05;    // opening calls then (after the skip)
        int openedAt15;    // and at 1.5 s
    } const kCases[] = {
        {"watched", true, false, 0, 1},
        {"skipped", true, true, 1, 1},
        {"no vault room events", false, false, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        Level& level = world.CreateObject("vault entrance").AddComponent<Level>();
        level.m_SpecialType = SpecialRoomType::VAULT_ENTRANCE;
        stage.m_CurrentLevel = &level;
        Floor floor;
        if (c.hasEvents) level.m_VaultRoomEvents = &floor;
        engine::LogCapture log;
        ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, &level));
        Seconds(0.5);
        if (c.skip) {
            ASSERT_TRUE(m_Player->IsSkippable());
            m_Player->SkipCutscene();
        }
        EXPECT_EQ(floor.opened, c.openedAt05);
        Seconds(1.0);
        EXPECT_EQ(floor.opened, c.openedAt15);
        Seconds(4.0);
        EXPECT_FALSE(m_Player->IsPlaying());
        EXPECT_GE(floor.opened, c.hasEvents ? 1 : 0) << "the after-state opens it too (the room opens once only)";
        EXPECT_EQ(log.Contains(engine::LogLevel::WARNING, "no vault room events"), !c.hasEvents);
        level.m_VaultRoomEvents = nullptr;
        stage.m_CurrentLevel = nullptr;
        engine::Destroy(&level.GetObject());
        engine::Destroy(&stage.GetObject());
        Seconds(0.05);
    }
}

// A transition that interrupts the end of a skip finishes that end at once: nothing is left playing.
TEST_F(InGameCutscenePlayerTest, InterruptionDuringTheSkipsEndLeavesNothingPlaying)
{
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 9}]})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
    Seconds(0.2);
    m_Player->SkipCutscene();
    Seconds(0.3);
    ASSERT_TRUE(m_Player->IsPlaying());
    m_Player->StopCutscene(true);
    EXPECT_FALSE(m_Player->IsPlaying());
    EXPECT_EQ(m_Player->GetCurrentCutsceneID(), ID::NONE);
    EXPECT_FALSE(m_Player->IsSkippingSequence());
    EXPECT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr)) << "free for the next one";
}

// A cutscene authored to stay keeps its object past its end, to the next stage's unload; one that
// is skipped does not.
TEST_F(InGameCutscenePlayerTest, AKeptCutsceneStaysUntilTheNextStagesUnload)
{
    WriteCutscene(ID::CREDITS_PRE, R"({"startDelay": 0, "dontDestroyOnEnd": true, "sequence": [{"stepType": "WAIT", "delay": 1}]})");
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "played out");
        ASSERT_TRUE(m_Player->PlayCutscene(ID::CREDITS_PRE, nullptr));
        engine::Handle<engine::SceneObject> object = &m_Player->CurrentInstance()->GetObject();
        if (skip) m_Player->SkipCutscene();
        Seconds(1.5);
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_EQ(static_cast<bool>(object), !skip);
        EXPECT_EQ(m_Player->persistentCutsceneInstances.size(), skip ? 0u : 1u);
        m_Player->UnloadCutscenes(true, ID::NONE);
        Seconds(0.1);
        EXPECT_FALSE(object);
        EXPECT_TRUE(m_Player->persistentCutsceneInstances.empty());
    }
}

// What each cutscene sets up around its object as it starts.
// The template's timeline runs on the cutscene's object beside the steps: parameters, events by
// name (an unknown one logged and skipped) and a child actor's keys.
TEST_F(InGameCutscenePlayerTest, TimelineRunsBesideTheStepsOnTheCutscenesObject)
{
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 3}],
        "timeline": {"tracks": [
          {"kind": "INT", "target": "dialogue index", "keys": [{"time": 0.5, "value": 2}]},
          {"kind": "BOOL", "target": "DK on wall", "keys": [{"time": 0, "value": true}, {"time": 1, "value": false}]},
          {"kind": "EVENT", "target": "cutscene", "operation": "SetIntToOne", "keys": [{"time": 1, "argument": "DK landed"}]},
          {"kind": "EVENT", "target": "cutscene", "operation": "Dance", "keys": [{"time": 1}]},
          {"kind": "POSITION", "target": "actor", "keys": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 20, "y": 0}]}]}})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
    Seconds(0.05);
    CutsceneObject::Component* instance = m_Player->CurrentInstance();
    ASSERT_NE(instance, nullptr);
    engine::SceneObject& actor = instance->GetObject().CreateChild("actor");
    EXPECT_TRUE(instance->GetBool("DK on wall"));
    EXPECT_EQ(instance->GetInt("dialogue index"), 0);
    engine::LogCapture log;
    Seconds(1.0);
    EXPECT_EQ(instance->GetInt("dialogue index"), 2);
    EXPECT_EQ(instance->GetInt("DK landed"), 1);
    EXPECT_FALSE(instance->GetBool("DK on wall"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "cutscene.Dance names no operation"));
    EXPECT_NEAR(actor.LocalPosition().x, 10.5f, 0.6f);
    EXPECT_TRUE(m_Player->IsPlaying()) << "the steps still hold the cutscene";
}

TEST_F(InGameCutscenePlayerTest, StartingACutsceneSetsUpWhatItsIdAsks)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    m_Player->trueCutscenes = true;
    struct Case {
        ID id;
        bool hudOutside;
        bool trueEnding;
        bool skippable;
        bool faceRight;
    };
    const Case cases[] = {
        {ID::CREDITS_PRE, true, true, true, false},
        {ID::RIDUR_FLYBY, true, true, true, false},
        {ID::CUT_SNOW_1, false, false, true, false},
        {ID::ZORID_OZAVUV_END_TRUE, false, false, false, false},
        {ID::BREAK_COG_MACHINE_SUCCEED, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CutsceneObject::IdName(c.id)));
        hero.FlipImmediate(false);
        WriteCutscene(c.id, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 5}]})");
        ASSERT_TRUE(m_Player->PlayCutscene(c.id, nullptr));
        Seconds(0.1);
        EXPECT_EQ(m_Player->ShouldSnapHUDOutside, c.hudOutside);
        ASSERT_NE(m_Player->CurrentInstance(), nullptr);
        EXPECT_EQ(m_Player->CurrentInstance()->GetBool("true ending"), c.trueEnding);
        EXPECT_EQ(m_Player->IsSkippable(), c.skippable);
        EXPECT_EQ(hero.IsFacingRight(), c.faceRight);
        m_Player->StopCutscene(true);
        EXPECT_FALSE(m_Player->ShouldSnapHUDOutside);
    }
    m_Player->trueCutscenes = false;
}

// The heads-up display makes way after the start delay, before the first step when asked to wait,
// and comes back at the end unless the cutscene keeps it out.
TEST_F(InGameCutscenePlayerTest, TheHudSlidesOutForTheCutsceneAndBackAtItsEnd)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    struct Case {
        const char* flags;
        bool slidesOut;
        bool firstStepWaits;
        bool backAtEnd;
    };
    const Case cases[] = {
        {R"("slideHUD": true, "waitForHudSlide": true, "slideHUDBackOnEnd": true)", true, true, true},
        {R"("slideHUD": true, "waitForHudSlide": false, "slideHUDBackOnEnd": true)", true, false, true},
        {R"("slideHUD": true, "waitForHudSlide": true, "slideHUDBackOnEnd": false)", true, true, false},
        {R"("slideHUD": false, "slideHUDBackOnEnd": true)", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        canvas.SlideHud(true, {}, true);
        Seconds(0.5);
        ASSERT_TRUE(canvas.m_HudIsInside);
        WriteCutscene(ID::VAULT_ENTRANCE, std::string(R"({"startDelay": 0.2, )") + c.flags +
                                              R"(, "sequence": [{"stepType": "WAIT", "delay": 1}]})");
        engine::LogCapture log;
        ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
        Seconds(0.3);
        EXPECT_EQ(log.Contains("CUTSCENE DOING STEP 0"), !c.firstStepWaits) << "the steps wait for the slide";
        Seconds(0.5);
        EXPECT_EQ(canvas.m_HudIsInside, !c.slidesOut);
        EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP 0"));
        Seconds(1.5);
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_EQ(canvas.m_HudIsInside, c.backAtEnd);
    }
}

// The unlock pause ends the cutscene half a second in, unskippable meanwhile; the end card without
// a tally panel is logged and the steps go on; a left tally fades to black and ends the cutscene.
TEST_F(InGameCutscenePlayerTest, UnlockPauseAndEndCardEndTheCutscene)
{
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "sequence": [
        {"stepType": "SCREEN_EFFECT", "effectType": "UNLOCKS_IN"}, {"stepType": "WAIT", "delay": 9}]})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
    Seconds(0.1);
    EXPECT_FALSE(m_Player->IsSkippable());
    EXPECT_TRUE(m_Player->IsPlaying());
    Seconds(0.5);
    EXPECT_FALSE(m_Player->IsPlaying()) << "ended by the pause, not by the long wait";
    EXPECT_TRUE(Seen(ID::VAULT_ENTRANCE));

    WriteCutscene(ID::CREDITS_POST, R"({"startDelay": 0, "sequence": [
        {"stepType": "SCREEN_EFFECT", "effectType": "END_CARD_IN"}, {"stepType": "WAIT", "delay": 9}]})");
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CREDITS_POST, nullptr));
    Seconds(1.2);
    EXPECT_TRUE(log.Contains("end card: the canvas has no end tally panel"));
    EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP 1 WAIT")) << "the steps go on without the panel";
    m_Player->OnTallyHidden();
    Seconds(0.9);
    EXPECT_TRUE(m_Player->IsPlaying()) << "the fade first";
    Seconds(0.3);
    EXPECT_FALSE(m_Player->IsPlaying());
    EXPECT_TRUE(log.Contains("SetGameStateToAfterCutscene: CREDITS_POST"));
    m_Player->OnTallyHidden();   // no cutscene: nothing to end
    EXPECT_FALSE(m_Player->IsPlaying());
    StageController::inTitleScreen = false;
}

// A hero switched off for a cutscene comes back at its end with his states reset; one that stayed on
// is left as he is.
TEST_F(InGameCutscenePlayerTest, AHeroSwitchedOffComesBackReset)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 1}]})");
    for (bool switchedOff : {true, false}) {
        SCOPED_TRACE(switchedOff ? "switched off" : "left on");
        ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
        if (switchedOff) m_Player->DisablePlayer();
        hero.m_DigBufferTimer = 7;
        Seconds(1.5);
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_TRUE(hero.GetObject().ActiveSelf());
        EXPECT_EQ(hero.m_DigBufferTimer, switchedOff ? 0 : 7);
    }
}

// The timeline's ReenableDelvarWithoutInput gives the hero back as the player's end does (reset,
// standing), but keeps his input locked for the rest of the cutscene.
TEST_F(InGameCutscenePlayerTest, TheTimelineGivesTheHeroBackResetWithoutHisInput)
{
    world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    WriteCutscene(ID::CUT_SNOW_1, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 2}]})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CUT_SNOW_1, nullptr));
    m_Player->DisablePlayer();
    hero.m_DigBufferTimer = 7;
    Seconds(0.3);
    ASSERT_NE(m_Player->CurrentInstance(), nullptr);
    EXPECT_TRUE(m_Player->CurrentInstance()->CallEvent(CutsceneObject::Component::kSelfTarget, "ReenableDelvarWithoutInput", ""));
    EXPECT_TRUE(hero.GetObject().ActiveSelf());
    EXPECT_EQ(hero.m_DigBufferTimer, 0) << "his states reset";
    EXPECT_FALSE(hero.InputLive()) << "the cutscene keeps his input";
    Seconds(2.5);
    ASSERT_FALSE(m_Player->IsPlaying());
    EXPECT_TRUE(hero.InputLive());
}

// The cutscenes the hero plays on in leave him his input; the others take it under "player input"
// at once and give it back at their end.
TEST_F(InGameCutscenePlayerTest, CutscenesTakeTheHerosInputExceptThoseHePlaysOnIn)
{
    world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    ASSERT_NE(hero.Input(), nullptr);
    // The skip key belongs to the cutscene only while it holds a hero: one he plays on in, or a
    // stage without a hero, leaves Escape to the pause menu.
    struct Case {
        ID id;
        bool withHero;
        bool takesInput;
        bool takesSkipKey;
    };
    const Case cases[] = {{ID::VAULT_ENTRANCE, true, false, false},        {ID::SCRAP_ZIROVE_INTRO, true, false, false},
                          {ID::ENCHANTRESS_INTRO, true, false, false},     {ID::BREAK_COG_MACHINE_SUCCEED, true, true, true},
                          {ID::CUT_SNOW_1, true, true, true},              {ID::CUT_SNOW_1, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CutsceneObject::IdName(c.id)) + (c.withHero ? "" : " without a hero"));
        stage.m_Player = c.withHero ? &hero : nullptr;
        WriteCutscene(c.id, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 1}]})");
        ASSERT_TRUE(m_Player->PlayCutscene(c.id, nullptr));
        Seconds(0.5);
        EXPECT_EQ(hero.InputLive(), !c.takesInput);
        EXPECT_EQ(m_Player->IsUsingSkipInput(), c.takesSkipKey);
        EXPECT_EQ(SkippableSequence::IsSomethingListening(), c.takesSkipKey) << "the skip button follows the key";
        Seconds(1.0);
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_TRUE(hero.InputLive()) << "given back at the end";
        EXPECT_FALSE(m_Player->IsUsingSkipInput());
    }
}

// The scrap intro plays its own figures of the boss: in the hive the level boss's picture and its
// partner bug step aside for it, elsewhere the scrap boss's bag; its end brings them back.
TEST_F(InGameCutscenePlayerTest, ScrapIntroHidesTheBossesFiguresUntilItsEnd)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& boss = world.CreateObject("boss level").AddComponent<Level>();
    boss.m_SpecialType = SpecialRoomType::BOSS;
    stage.levels = {&boss};
    engine::SceneObject& bossObject = world.CreateObject("boss");
    Enemy& enemy = bossObject.AddComponent<Enemy>();
    engine::SceneObject& picture = bossObject.CreateChild("picture");
    enemy.m_Anim = &picture.AddComponent<Animated>();
    engine::SceneObject& bag = bossObject.CreateChild("bag");
    engine::SceneObject& partner = world.CreateObject("partner bug");
    boss.m_Boss = &bossObject;
    CutsceneEnding::Answers& answers = CutsceneEnding::Stand();
    answers.scrapBossBag = [&](Level* level) { return level == &boss ? &bag : nullptr; };
    answers.hiveBossPartner = [&] { return &partner; };
    const ThemeId theme = StageController::Theme;
    WriteCutscene(ID::SCRAP_ZIROVE_INTRO, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 1}]})");
    struct Case {
        ThemeId theme;
        bool pictureDuring, partnerDuring, bagDuring;
    };
    const Case cases[] = {
        {ThemeId::HIVE, false, false, true},
        {ThemeId::MAGIC_LANDFILL, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ThemeIdName(c.theme)));
        StageController::Theme = c.theme;
        for (engine::SceneObject* o : {&picture, &partner, &bag}) o->SetActive(true);
        m_Player->ResetRunParams();
        ASSERT_TRUE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, &boss));
        Seconds(0.1);
        ASSERT_NE(m_Player->CurrentInstance(), nullptr);
        EXPECT_EQ(m_Player->CurrentInstance()->GetBool("is in hive"), c.theme == ThemeId::HIVE);
        EXPECT_EQ(picture.ActiveSelf(), c.pictureDuring);
        EXPECT_EQ(partner.ActiveSelf(), c.partnerDuring);
        EXPECT_EQ(bag.ActiveSelf(), c.bagDuring);
        Seconds(1.5);
        EXPECT_FALSE(m_Player->IsPlaying());
        EXPECT_TRUE(picture.ActiveSelf());
        EXPECT_TRUE(partner.ActiveSelf());
        EXPECT_TRUE(bag.ActiveSelf());
        EXPECT_TRUE(m_Player->HasFlag(InGameCutscenePlayer::HAS_PLAYED_SCRAP_ZIROVE_INTRO));
    }
    // A stage without a scrap boss or partner: nothing to hide, the flag still set.
    answers.scrapBossBag = {};
    answers.hiveBossPartner = {};
    boss.m_Boss = {};
    m_Player->ResetRunParams();
    ASSERT_TRUE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, &boss));
    Seconds(1.6);
    EXPECT_TRUE(m_Player->HasFlag(InGameCutscenePlayer::HAS_PLAYED_SCRAP_ZIROVE_INTRO));
    StageController::Theme = theme;
}

// The end of a questline cutscene completes its step in the run's questline, so the next step of
// the tier opens; the second snow cutscene is noted as played as it starts.
TEST_F(InGameCutscenePlayerTest, QuestlineCutscenesCompleteTheirStepsInTheRunsQuestline)
{
    const CutsceneEnding::Answers saved = CutsceneEnding::Stand();
    const ThemeId theme = StageController::Theme;
    const int stageNumber = StageController::Stage;
    EnchantressQuestWiring::InstallLinks();
    struct Case {
        ID id;
        ThemeId theme;
        std::string_view done, next;
    };
    const Case cases[] = {
        {ID::BREAK_COG_MACHINE_SUCCEED, ThemeId::WATER, EnchantressQuest::BREAK_COG_MACHINE, EnchantressQuest::THREE_SACRIFICES},
        {ID::PROTECT_SKELETON_KEY_SUCCEED, ThemeId::HIVE, EnchantressQuest::PROTECT_SKELETON_KEY, EnchantressQuest::BLOW_UP_WALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CutsceneObject::IdName(c.id)));
        StageController::Theme = c.theme;
        StageController::Stage = 1;
        EnchantressQuest& quest = EnchantressQuest::Create(false);
        quest.SetStage(c.done);
        ASSERT_TRUE(quest.IsSubquestActive(c.done));
        ASSERT_FALSE(quest.IsSubquestActive(c.next));
        WriteCutscene(c.id, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 0.2}]})");
        ASSERT_TRUE(m_Player->PlayCutscene(c.id, nullptr));
        EXPECT_FALSE(quest.IsSubquestComplete(c.done)) << "not before its end";
        Seconds(1.0);
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_TRUE(quest.IsSubquestComplete(c.done));
        EXPECT_TRUE(quest.IsSubquestActive(c.next));
    }
    EnchantressQuest& quest = EnchantressQuest::Create(false);
    EXPECT_FALSE(quest.HasPlayedCutSnow2);
    WriteCutscene(ID::CUT_SNOW_2, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 5}]})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CUT_SNOW_2, nullptr));
    EXPECT_TRUE(quest.HasPlayedCutSnow2);
    m_Player->StopCutscene(true);
    EnchantressQuest::ResetForTests();
    CutsceneEnding::Stand() = saved;
    // The questline's other links back to empty, as its own tests leave them.
    GeneratorLinks::Reset();
    SideRoomLinks::Reset();
    CapsuleLinks::Reset();
    ChaserQuestLinks::Get() = ChaserQuestLinks::Hooks{};
    CutsceneTriggers::Quest() = {};
    LevelEntryLinks::Get().vaultReached = nullptr;
    StageFlowLinks::LevelHooks().tier2StageReached = nullptr;
    PickupStoryLinks::Get().omegaDriverPickedUp = nullptr;
    PickupStoryLinks::Get().recordOmegaDriverPickedUp = nullptr;
    StageController::Theme = theme;
    StageController::Stage = stageNumber;
}

// The drill boss's ending is told whether the boss hangs on the wall.
TEST_F(InGameCutscenePlayerTest, DrillEndingKnowsWhetherTheBossHangsOnTheWall)
{
    WriteCutscene(ID::ZORID_OZAVUV_END, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 5}]})");
    for (bool onWall : {true, false}) {
        CutsceneEnding::Stand().drillBossOnWall = [onWall] { return onWall; };
        ASSERT_TRUE(m_Player->PlayCutscene(ID::ZORID_OZAVUV_END, nullptr));
        ASSERT_NE(m_Player->CurrentInstance(), nullptr);
        EXPECT_EQ(m_Player->CurrentInstance()->GetBool("DK on wall"), onWall);
        m_Player->StopCutscene(true);
    }
    CutsceneEnding::Stand().drillBossOnWall = {};
}

// A swap hides one actor and shows another where it stood, facing its way: the cutscene's own
// figures by name, the hero by a selector naming "delvar", the drill boss's bag as "bag" in the
// drill boss's endings only. The list goes on at once.
TEST_F(InGameCutscenePlayerTest, ASwapHidesOneActorAndShowsTheOtherInItsPlace)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    engine::SceneObject& bag = world.CreateObject("drill boss bag");
    InGameCutscenePlayer::DKBagInstance = &bag;
    struct Case {
        const char* what;
        ID id;
        const char* swap;      // the step's selectors
        bool heroHidden;
        bool bagHidden;
        bool figureShown;
        bool heroShown;        // the hero comes back from off, turned by the hidden actor's facing
    };
    const Case cases[] = {
        {"hero for a figure", ID::VAULT_ENTRANCE, R"("actorToDisable": "delvar", "actorToEnable": "figure")", true, false, true, false},
        {"figure for the hero", ID::VAULT_ENTRANCE, R"("actorObjectToDisable": "figure", "actorToEnable_string": "delvar")", false,
         false, false, true},
        {"bag in the drill ending", ID::ZORID_OZAVUV_END, R"("actorToDisable": "bag", "actorToEnable": "figure")", false, true, true,
         false},
        {"bag in the true ending", ID::ZORID_OZAVUV_END_TRUE_FAIL, R"("actorToDisable": "bag", "actorToEnable": "figure")", false,
         true, true, false},
        {"bag elsewhere is no actor", ID::VAULT_ENTRANCE, R"("actorToDisable": "bag", "actorToEnable": "figure")", false, false,
         false, false},
        {"nothing named to hide", ID::VAULT_ENTRANCE, R"("actorToEnable": "figure")", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool figureStartsShown = std::string_view(c.swap).find("actorObjectToDisable") != std::string_view::npos;
        WriteCutscene(c.id, std::string(R"({"startDelay": 0, "actors": [{"name": "figure", "width": 8, "height": 8, "x": 5, "active": )") +
                                (figureStartsShown ? "true" : "false") +
                                R"(}], "sequence": [{"stepType": "SWAP_ACTOR", )" + c.swap +
                                R"(}, {"stepType": "SET_INT", "intName": "after the swap", "intValue": 1}, {"stepType": "WAIT", "delay": 1}]})");
        InGameCutscenePlayer::DKBagInstance = &bag;   // an interrupted stop forgets it
        hero.GetObject().SetActive(!c.heroShown);
        hero.GetObject().SetPosition({40.0f, -20.0f, 0.0f});
        hero.FlipImmediate(false);
        hero.GetObject().SetLocalScale({-1.0f, 1.0f, 1.0f});
        bag.SetActive(true);
        bag.SetPosition({90.0f, 10.0f, 0.0f});
        engine::LogCapture log;
        ASSERT_TRUE(m_Player->PlayCutscene(c.id, nullptr));
        ASSERT_NE(m_Player->CurrentInstance(), nullptr);
        engine::SceneObject* figure = m_Player->CurrentInstance()->GetObject().FindChild("figure");
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(m_Player->GetInt("after the swap"), 1) << "the list does not wait for the swap";
        EXPECT_EQ(hero.GetObject().ActiveSelf(), !c.heroHidden);
        EXPECT_EQ(bag.ActiveSelf(), !c.bagHidden);
        EXPECT_EQ(figure->ActiveSelf(), c.figureShown || (figureStartsShown && !c.heroShown));
        if (c.figureShown) {
            const engine::Vec3 from = c.heroHidden ? engine::Vec3{40.0f, -20.0f, 0.0f} : engine::Vec3{90.0f, 10.0f, 0.0f};
            EXPECT_FLOAT_EQ(figure->Position().x, from.x);
            EXPECT_FLOAT_EQ(figure->Position().y, from.y);
            EXPECT_FLOAT_EQ(figure->LocalScale().x, c.heroHidden ? -1.0f : 1.0f) << "the figure faces the way the hidden one did";
        }
        if (c.heroShown) {
            EXPECT_TRUE(hero.GetObject().ActiveSelf());
            EXPECT_FALSE(figure->ActiveSelf());
            EXPECT_TRUE(hero.IsFacingRight()) << "turned the way the unmirrored figure faced";
        }
        const bool swapped = c.heroHidden || c.bagHidden || c.heroShown;
        EXPECT_EQ(log.Contains("no actor to swap"), !swapped);
        m_Player->StopCutscene(true);
    }
    InGameCutscenePlayer::DKBagInstance = {};
}

// In the drill boss's true endings "DK" waits, beside the rest of the list, for the boss to land;
// then its own figure takes the boss's place. A stop before the landing cancels the swap, and
// without a boss there is nothing to wait for.
TEST_F(InGameCutscenePlayerTest, TheTrueEndingsDrillBossSwapWaitsForItsLanding)
{
    CutsceneEnding::Answers& answers = CutsceneEnding::Stand();
    const CutsceneEnding::Answers saved = answers;
    engine::SceneObject& boss = world.CreateObject("ZoridOzavuv");
    bool landed = false;
    bool bossThere = true;
    answers.drillBossObject = [&]() -> engine::SceneObject* { return bossThere ? &boss : nullptr; };
    answers.drillBossLandedForTrueEnding = [&] { return landed; };
    struct Case {
        const char* what;
        ID id;
        bool stopBeforeLanding;
        bool noBoss;
        bool swapped;
    };
    const Case cases[] = {
        {"the true ending", ID::ZORID_OZAVUV_END_TRUE, false, false, true},
        {"the ending without the gems", ID::ZORID_OZAVUV_END_TRUE_FAIL, false, false, true},
        {"the plain ending has no DK", ID::ZORID_OZAVUV_END, false, false, false},
        {"stopped before the landing", ID::ZORID_OZAVUV_END_TRUE_FAIL, true, false, false},
        {"no boss", ID::ZORID_OZAVUV_END_TRUE_FAIL, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteCutscene(c.id, R"({"startDelay": 0, "actors": [{"name": "DK figure", "active": false}],
            "sequence": [{"stepType": "SWAP_ACTOR", "actorToDisable": "DK", "actorToEnable": "DK figure"},
                         {"stepType": "SET_INT", "intName": "after the swap", "intValue": 1}, {"stepType": "WAIT", "delay": 5}]})");
        boss.SetActive(true);
        boss.SetPosition({300.0f, -100.0f, 0.0f});
        landed = false;
        bossThere = !c.noBoss;
        engine::LogCapture log;
        ASSERT_TRUE(m_Player->PlayCutscene(c.id, nullptr));
        engine::SceneObject* figure = m_Player->CurrentInstance()->GetObject().FindChild("DK figure");
        ASSERT_NE(figure, nullptr);
        Seconds(1.0);
        EXPECT_EQ(m_Player->GetInt("after the swap"), 1) << "the steps go on while the swap waits";
        EXPECT_TRUE(boss.ActiveSelf()) << "still falling";
        EXPECT_FALSE(figure->ActiveSelf());
        boss.SetPosition({250.0f, -120.0f, 0.0f});
        if (c.stopBeforeLanding) m_Player->StopCutscene(true);
        landed = true;
        Seconds(0.1);
        EXPECT_EQ(boss.ActiveSelf(), !c.swapped);
        if (c.swapped) {
            EXPECT_TRUE(figure->ActiveSelf());
            EXPECT_FLOAT_EQ(figure->Position().x, 250.0f) << "where the boss came down";
            EXPECT_FLOAT_EQ(figure->Position().y, -120.0f);
            EXPECT_TRUE(log.Contains("ZoridOzavuv makes way for DK figure"));
        }
        m_Player->StopCutscene(true);
    }
    answers = saved;
}

// The cutscenes' screen effects are cleared when one starts and, unless it keeps them, when it
// ends; the skip service's fade only where the cutscene does not lie under its own skip swipe.
TEST_F(InGameCutscenePlayerTest, ScreenEffectsAreClearedAtTheStartAndTheEnd)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    CreditsInstall::BuildCanvasParts(canvas.GetObject());
    SkippableSequence::BuildCanvasParts(canvas.GetObject());
    engine::SceneObject* skipFade = &SkippableSequence::Canvas().m_SkipSequenceFade.Get()->GetObject();
    const std::vector<engine::SceneObject*> effects = {
        &canvas.m_CutsceneScreenFade.Get()->GetObject(), &canvas.m_CutsceneScreenSwipe.Get()->GetObject(),
        &canvas.m_ScrollingCredits.Get()->GetObject(), &canvas.m_ScrollingThankyou.Get()->GetObject()};
    auto showAll = [&] {
        for (engine::SceneObject* o : effects) o->SetActive(true);
        skipFade->SetActive(true);
    };
    for (bool withSkipFade : {true, false}) {
        showAll();
        InGameCutscenePlayer::ClearScreenEffects(withSkipFade);
        for (engine::SceneObject* o : effects) EXPECT_FALSE(o->ActiveSelf()) << o->Name();
        EXPECT_EQ(skipFade->ActiveSelf(), !withSkipFade);
    }
    struct Case {
        bool clearOnEnd;
        bool fadeAfterEnd;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.clearOnEnd ? "cleared at its end" : "kept at its end");
        WriteCutscene(ID::VAULT_ENTRANCE, std::string(R"({"startDelay": 0, "clearScreenEffectsOnEnd": )") +
                                              (c.clearOnEnd ? "true" : "false") +
                                              R"(, "sequence": [{"stepType": "SCREEN_EFFECT", "effectType": "BLACK_IN"}]})");
        showAll();
        ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
        EXPECT_FALSE(skipFade->ActiveSelf()) << "a new cutscene starts on a clear screen";
        EXPECT_FALSE(effects[1]->ActiveSelf());
        Seconds(1.5);
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_EQ(effects[0]->ActiveSelf(), c.fadeAfterEnd) << "the black fade the steps left";
    }
}

// The swipe steps cover and uncover the screen with the cutscenes' own swipe; the cutscene cannot
// be skipped while the swipe comes in, and can again once it covers the screen.
TEST_F(InGameCutscenePlayerTest, SwipeStepsCoverAndUncoverTheScreen)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    CreditsInstall::BuildCanvasParts(canvas.GetObject());
    engine::SceneObject& swipe = canvas.m_CutsceneScreenSwipe.Get()->GetObject();
    WriteCutscene(ID::CUT_SNOW_1, R"({"startDelay": 0, "sequence": [
        {"stepType": "SCREEN_EFFECT", "effectType": "SWIPE_IN", "progression": "WAIT"},
        {"stepType": "WAIT", "delay": 1},
        {"stepType": "SCREEN_EFFECT", "effectType": "SWIPE_OUT", "progression": "WAIT"},
        {"stepType": "WAIT", "delay": 1}]})");
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CUT_SNOW_1, nullptr));
    Seconds(0.1);
    EXPECT_TRUE(swipe.ActiveSelf());
    EXPECT_FALSE(m_Player->IsSkippable()) << "not while the swipe comes in";
    EXPECT_FALSE(log.Contains("CUTSCENE DOING STEP 1"));
    Seconds(0.3);
    EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP 1"));
    EXPECT_FLOAT_EQ(engine::RectOf(swipe).AnchoredPosition().x, 0.0f) << "covering the screen";
    EXPECT_TRUE(m_Player->IsSkippable());
    Seconds(1.4);
    EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP 3"));
    EXPECT_FALSE(swipe.ActiveSelf()) << "uncovered";
    m_Player->StopCutscene(true);
    InGameCutscenePlayer::FillScreenWithSwipe();
    EXPECT_TRUE(swipe.ActiveSelf());
    EXPECT_FLOAT_EQ(engine::RectOf(swipe).AnchoredPosition().x, 0.0f);
}

// The quick-run feat of the pre-credits end counts a run that took exactly its target time.
TEST_F(InGameCutscenePlayerTest, QuickRunFeatCountsARunOfExactlyItsTarget)
{
    RunHistory::Load();
    ASSERT_NE(RunHistory::Current(), nullptr);
    FeatsManager& feats = FeatsManager::Instance();
    FeatsManager::ResetAllFeats();
    const FeatsManager::FEAT* quick = feats.GetFeatById(FeatsManager::FEAT_ID::QUICK);
    ASSERT_NE(quick, nullptr);
    ASSERT_GT(quick->target, 0);
    RunHistory::Current()->SetInt(RunHistory::INT::ID::TIME_PLAYED, quick->target + 1);
    CutsceneObject::TryUnlockTimePlayedFeatStatic();
    EXPECT_TRUE(feats.IsFeatLocked(FeatsManager::FEAT_ID::QUICK)) << "one second too slow";
    RunHistory::Current()->SetInt(RunHistory::INT::ID::TIME_PLAYED, quick->target);
    CutsceneObject::TryUnlockTimePlayedFeatStatic();
    EXPECT_FALSE(feats.IsFeatLocked(FeatsManager::FEAT_ID::QUICK));
    FeatsManager::ResetAllFeats();
}

// What a cutscene opens under, before its first frame: the snow cutscenes under white, the flybys
// and credits cutscenes under the swipe or the credits flyby's black (opaque on its first leg, half
// dark after its creation and on the later legs); the credits cutscenes put the hub's owl away and
// the drill boss's endings mark the castle done on the maps. The shipped steps uncover the screen.
TEST_F(InGameCutscenePlayerTest, TheCutsceneOpensUnderTheCoverItsIdAsks)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    CreditsInstall::BuildCanvasParts(canvas.GetObject());
    engine::UiImage& fade = *canvas.m_CutsceneScreenFade.Get();
    engine::UiImage& swipe = *canvas.m_CutsceneScreenSwipe.Get();
    engine::SceneObject& owl = world.CreateObject("hub owl");
    CutsceneEnding::Stand().overworldOwl = [&owl] { return &owl; };
    struct Case {
        ID id;
        int leg;
        float fadeAlpha;   // < 0: no fade shown
        bool white;
        bool swiped;
        bool owlAway;
        bool castleMapped;
    };
    const Case cases[] = {
        {ID::CUT_SNOW_1, 0, 1.0f, true, false, false, false},
        {ID::CUT_SNOW_2, 0, 1.0f, true, false, false, false},
        {ID::RIDUR_FLYBY, 2, -1.0f, false, true, false, false},
        {ID::RIDUR_FLYBY_SMELT_AMBUSH, 5, -1.0f, false, true, false, false},
        {ID::CREDITS_PRE, 0, -1.0f, false, true, true, false},
        {ID::CREDITS_POST, 0, -1.0f, false, true, true, false},
        {ID::CREDITS_FLYBY, 1, 0.5f, false, false, false, false},
        {ID::CREDITS_FLYBY, 4, 0.5f, false, true, false, false},
        {ID::ZORID_OZAVUV_END, 0, -1.0f, false, false, false, true},
        {ID::ZORID_OZAVUV_END_TRUE_FAIL, 0, -1.0f, false, false, false, true},
        {ID::VAULT_ENTRANCE, 0, -1.0f, false, false, false, false},
    };
    const int castle = static_cast<int>(ThemeId::DK_CASTLE) + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CutsceneObject::IdName(c.id)) + " leg " + std::to_string(c.leg));
        owl.SetActive(true);
        GearMenuMap::ResetPath();
        GameSessionController::FLYBY_LEVEL_INDEX = c.leg;
        ASSERT_TRUE(m_Player->PlayCutscene(c.id, nullptr));
        EXPECT_EQ(fade.GetObject().ActiveSelf(), c.fadeAlpha >= 0.0f);
        if (c.fadeAlpha >= 0.0f) {
            EXPECT_FLOAT_EQ(fade.GetColor().a, c.fadeAlpha);
            EXPECT_FLOAT_EQ(fade.GetColor().r, c.white ? 1.0f : 0.0f);
        }
        EXPECT_EQ(swipe.GetObject().ActiveSelf(), c.swiped);
        if (c.swiped) { EXPECT_FLOAT_EQ(engine::RectOf(swipe.GetObject()).AnchoredPosition().x, 0.0f) << "covering the screen"; }
        EXPECT_EQ(owl.ActiveSelf(), !c.owlAway);
        const auto& path = GearMenuMap::m_WorldsCompleted;
        EXPECT_EQ(std::count(path.begin(), path.end(), castle), c.castleMapped ? 1 : 0);
        // The shipped stubs uncover what they opened under (the start delay, then the swipe or the fade).
        Seconds(2.4);
        EXPECT_FALSE(swipe.GetObject().ActiveSelf()) << "the steps swiped it away";
        if (c.id != ID::VAULT_ENTRANCE) { EXPECT_FALSE(fade.GetObject().ActiveSelf()) << "the steps faded it out"; }
        m_Player->StopCutscene(true);
    }
    GameSessionController::FLYBY_LEVEL_INDEX = 0;
    GearMenuMap::ResetPath();
    CutsceneEnding::Stand().overworldOwl = {};
}

// The post-credits clip knows the figure companion at the hero's side (each boolean true for its
// own figure only), and the feats the run earned are announced over it in their order.
TEST_F(InGameCutscenePlayerTest, TheLastCutsceneNamesTheFigureAndAnnouncesTheRunsFeats)
{
    UICanvas::Build(world.CreateObject("Canvas game"));
    RunHistory::Load();
    ASSERT_NE(RunHistory::Current(), nullptr);
    using Type = Familiar::FamiliarType;
    const std::pair<const char*, Type> figures[] = {{"amiibo delvar", Type::Amiibo_Delvar},
                                                    {"amiibo gold delvar", Type::Amiibo_Gold_Delvar},
                                                    {"amiibo kelbrin", Type::Amiibo_Kelbrin},
                                                    {"amiibo ostrum", Type::Amiibo_Ostrum},
                                                    {"amiibo zaphet", Type::Amiibo_Zaphet}};
    using Feat = FeatsManager::FEAT_ID;
    FeatsManager& feats = FeatsManager::Instance();
    for (Type current : {Type::None, Type::Amiibo_Kelbrin, Type::Amiibo_Zaphet}) {
        SCOPED_TRACE(static_cast<int>(current));
        SaveManager::SetInt(PlayerFamiliarManager::CURRENT_AMIIBO_KEY, current == Type::None ? -1 : static_cast<int>(current));
        NotificationSystem::Notifications().clear();
        // This run earned the full ending and no-money feats; the others were not.
        RunHistory::Current()->AddUnlockedFeat(static_cast<int>(Feat::FULL_ENDING));
        RunHistory::Current()->AddUnlockedFeat(static_cast<int>(Feat::NOMONEY));
        ASSERT_TRUE(m_Player->PlayCutscene(ID::CREDITS_POST, nullptr));
        ASSERT_NE(m_Player->CurrentInstance(), nullptr);
        for (const auto& [name, type] : figures) EXPECT_EQ(m_Player->CurrentInstance()->GetBool(name), type == current) << name;
        const std::vector<NotificationSystem::Notification>& notices = NotificationSystem::Notifications();
        ASSERT_EQ(notices.size(), 2u);
        EXPECT_EQ(notices[0].m_Sprite, feats.GetFeatById(Feat::NOMONEY)->sprite) << "in the order of the list";
        EXPECT_EQ(notices[1].m_Sprite, feats.GetFeatById(Feat::FULL_ENDING)->sprite);
        m_Player->StopCutscene(true);
    }
    NotificationSystem::Notifications().clear();
}

// A skip back to the scene leaves what the cutscene would have left: its skipped-state template
// where it stood (kept to the next stage's unload), the camera back on the hero and still, and the
// hero's game speed restored once his input comes back; a missing template is named.
TEST_F(InGameCutscenePlayerTest, ASkipLeavesTheSkippedStateAndGivesTheGameBack)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    Level& level = world.CreateObject("level").AddComponent<Level>();
    level.GetObject().SetPosition({40.0f, -16.0f, 0.0f});
    engine::Templates::Register("skipped state test", [](engine::SceneObject&, const engine::Value&) {});
    Accessibility::SetGameSpeed(80, true);
    for (const char* state : {"skipped state test", "no such state"}) {
        SCOPED_TRACE(state);
        WriteCutscene(ID::CUT_SNOW_1, std::string(R"({"startDelay": 0, "skippedPrefab": ")") + state +
                                              R"(", "sequence": [{"stepType": "WAIT", "delay": 9}]})");
        engine::LogCapture log;
        ASSERT_TRUE(m_Player->PlayCutscene(ID::CUT_SNOW_1, &level));
        EXPECT_EQ(Accessibility::GetGameSpeedPercent(), 100) << "the cutscene plays at full speed";
        Seconds(0.5);
        m_Player->SkipCutscene();
        Seconds(0.9);
        EXPECT_TRUE(m_Player->persistentCutsceneInstances.empty()) << "not before the game resumes";
        Seconds(0.2);
        EXPECT_FALSE(m_Player->IsPlaying());
        EXPECT_EQ(Accessibility::GetGameSpeedPercent(), 80) << "back with the hero's input";
        if (std::string_view(state) == "no such state") {
            EXPECT_TRUE(m_Player->persistentCutsceneInstances.empty());
            EXPECT_TRUE(log.Contains("no template \"no such state\""));
            continue;
        }
        ASSERT_EQ(m_Player->persistentCutsceneInstances.size(), 1u);
        engine::SceneObject* kept = m_Player->persistentCutsceneInstances[0].Get();
        ASSERT_NE(kept, nullptr);
        EXPECT_FLOAT_EQ(kept->Position().x, 40.0f) << "where the cutscene stood";
        EXPECT_EQ(kept->Parent(), nullptr);
        m_Player->UnloadCutscenes(true, ID::NONE);
        EXPECT_TRUE(m_Player->persistentCutsceneInstances.empty());
    }
    Accessibility::SetGameSpeed(100, true);
}

// A cutscene's group goes with its end, unless what stays behind may still draw on it: a kept
// object or a skipped-state object holds the group to the next stage's unload.
TEST_F(InGameCutscenePlayerTest, WhatStaysBehindKeepsTheCutscenesGroupLoaded)
{
    using Group = TemporaryAssetLoader::ASSET_ID;
    UseOwnDataFolder();
    TemporaryAssetLoader& loader = world.CreateObject("loader").AddComponent<TemporaryAssetLoader>();
    loader.AddAsset(Group::CUT_SNOW_1, m_DataDir / "cutscenes" / "CUT_SNOW_1.json");
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    Level& level = world.CreateObject("level").AddComponent<Level>();
    engine::Templates::Register("group test state", [](engine::SceneObject&, const engine::Value&) {});
    struct Case {
        const char* label;
        const char* fields;
        bool skip;
        bool keepsGroup;
    };
    const Case cases[] = {
        {"played out", "", false, false},
        {"skipped", "", true, false},
        {"skipped, leaving its state", R"("skippedPrefab": "group test state",)", true, true},
        {"played out, with a state for a skip", R"("skippedPrefab": "group test state",)", false, false},
        {"kept, played out", R"("dontDestroyOnEnd": true,)", false, true},
        {"kept, but skipped", R"("dontDestroyOnEnd": true,)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteCutscene(ID::CUT_SNOW_1, std::string(R"({"startDelay": 0, )") + c.fields +
                                          R"( "sequence": [{"stepType": "WAIT", "delay": 1}]})");
        ASSERT_TRUE(m_Player->PlayCutscene(ID::CUT_SNOW_1, &level));
        EXPECT_TRUE(TemporaryAssetLoader::IsAssetLoaded(Group::CUT_SNOW_1)) << "fetched through its group";
        if (c.skip) {
            Seconds(0.5);
            m_Player->SkipCutscene();
        }
        Seconds(1.5);
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_EQ(TemporaryAssetLoader::IsAssetLoaded(Group::CUT_SNOW_1), c.keepsGroup);
        // The next stage's unload takes everything.
        m_Player->UnloadCutscenes(true, ID::NONE);
        EXPECT_FALSE(TemporaryAssetLoader::IsAssetLoaded(Group::CUT_SNOW_1));
        EXPECT_TRUE(m_Player->persistentCutsceneInstances.empty());
    }
}

// A skipped tomb-room intro takes the tomb's floor away; the skip of any other cutscene does not.
TEST_F(InGameCutscenePlayerTest, OnlyTheSkippedTombIntroTakesTheFloorAway)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& tomb = world.CreateObject("tomb").AddComponent<Level>();
    tomb.m_SpecialType = SpecialRoomType::TOMB_ROOM;
    Level& other = world.CreateObject("other").AddComponent<Level>();
    stage.levels = {&other, &tomb};
    std::vector<Level*> floors;
    std::vector<Level*> vines;
    CutsceneLinks::Get().tombRoomEvent = [&floors, &vines](Level& level, CutsceneLinks::TombRoomOp op) {
        if (op == CutsceneLinks::TombRoomOp::DISABLE_FLOOR) floors.push_back(&level);
        if (op == CutsceneLinks::TombRoomOp::DISABLE_BALL_OF_VINES) vines.push_back(&level);
        return true;
    };
    for (ID id : {ID::ENCHANTRESS_INTRO, ID::VAULT_ENTRANCE}) {
        SCOPED_TRACE(std::string(CutsceneObject::IdName(id)));
        floors.clear();
        WriteCutscene(id, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 9}]})");
        ASSERT_TRUE(m_Player->PlayCutscene(id, &tomb));
        Seconds(0.5);
        m_Player->SkipCutscene();
        Seconds(0.3);
        EXPECT_EQ(floors, id == ID::ENCHANTRESS_INTRO ? std::vector<Level*>{&tomb} : std::vector<Level*>{});
        Seconds(1.5);
        EXPECT_FALSE(m_Player->IsPlaying());
    }
    EXPECT_TRUE(vines.empty());
    // The enchantress's ending is made with its tomb room's ball of vines already gone.
    WriteCutscene(ID::ENCHANTRESS_END, R"({"startDelay": 0, "sequence": [{"stepType": "WAIT", "delay": 1}]})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::ENCHANTRESS_END, &tomb));
    EXPECT_EQ(vines, std::vector<Level*>{&tomb});
    m_Player->StopCutscene(true);
    CutsceneLinks::Get().tombRoomEvent = {};
}

// The credits flyby's cards: the leg's title and its credits on the side the leg asks for, each up
// for its time and hidden again, the list waiting for them; the logo runs beside the list.
TEST_F(InGameCutscenePlayerTest, CreditsCardsShowTheirLegsTermsForTheirTime)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    CreditsInstall::BuildCanvasParts(canvas.GetObject());
    CutsceneUIElement& logo = *canvas.m_CreditsLogo.Get();
    CutsceneUIElement& title = *canvas.m_CreditsFlybyTitle.Get();
    CutsceneUIElement& overlay = *canvas.m_CreditsOverlay.Get();
    CreditsBlock& block = *overlay.GetObject().GetComponentInChildren<CreditsBlock>(true);
    WriteCutscene(ID::CREDITS_FLYBY, R"({"startDelay": 0, "slideHUD": false, "sequence": [
        {"stepType": "SCREEN_EFFECT", "effectType": "SHOW_CREDITS_LOGO"},
        {"stepType": "SCREEN_EFFECT", "effectType": "SHOW_CREDITS_FLYBY_TITLE"},
        {"stepType": "SCREEN_EFFECT", "effectType": "SHOW_CREDITS_OVERLAY"},
        {"stepType": "WAIT", "delay": 1}]})");
    for (int leg : {3, 4}) {
        SCOPED_TRACE(leg);
        GameSessionController::FLYBY_LEVEL_INDEX = leg;
        engine::LogCapture log;
        ASSERT_TRUE(m_Player->PlayCutscene(ID::CREDITS_FLYBY, nullptr));
        Seconds(0.1);
        EXPECT_TRUE(logo.GetObject().ActiveSelf()) << "the logo goes on beside the list";
        EXPECT_TRUE(title.GetObject().ActiveSelf());
        EXPECT_FALSE(overlay.GetObject().ActiveSelf()) << "after the title";
        EXPECT_EQ(title.titleText, SaveContext::Translate("CREDITS_FLYBY_TITLE_" + std::to_string(leg)));
        EXPECT_EQ(title.titleLabel->GetText(), title.titleText);
        Seconds(3.0);
        EXPECT_FALSE(title.GetObject().ActiveSelf()) << "its three seconds are up";
        EXPECT_FALSE(logo.GetObject().ActiveSelf());
        EXPECT_TRUE(overlay.GetObject().ActiveSelf());
        EXPECT_EQ(block.header, "CREDITS_HEADER_" + std::to_string(leg));
        EXPECT_EQ(block.names, "CREDITS_NAMES_" + std::to_string(leg));
        EXPECT_EQ(block.alignment, leg % 2 == 1 ? CreditsBlock::ALIGNMENT::left : CreditsBlock::ALIGNMENT::right);
        Seconds(4.0);
        EXPECT_FALSE(overlay.GetObject().ActiveSelf());
        EXPECT_TRUE(m_Player->IsPlaying()) << "the last wait";
        Seconds(1.0);
        EXPECT_FALSE(m_Player->IsPlaying());
    }
    // A stop clears the cards with the other screen effects.
    GameSessionController::FLYBY_LEVEL_INDEX = 2;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::CREDITS_FLYBY, nullptr));
    Seconds(0.1);
    m_Player->StopCutscene(true);
    for (CutsceneUIElement* card : {&logo, &title, &overlay}) EXPECT_FALSE(card->GetObject().ActiveSelf());
    GameSessionController::FLYBY_LEVEL_INDEX = 0;
}

// A dialogue step opens the cutscene's dialogue in the canvas's box, its line count known at once;
// the skip takes the box away with the cutscene. A step past the cutscene's dialogues opens nothing.
TEST_F(InGameCutscenePlayerTest, TheCutscenesDialogueOpensInTheBoxAndGoesWithTheSkip)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    DialogueInstall::BuildCanvasParts(canvas.GetObject());
    DialogueBox* box = DialogueBox::Main();
    ASSERT_NE(box, nullptr);
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "slideHUD": false, "dialogues": ["NPC_TEST_LINE_1"],
        "sequence": [{"stepType": "PLAY_DIALOGUE"}, {"stepType": "PLAY_DIALOGUE"}, {"stepType": "WAIT", "delay": 9}]})");
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
    Seconds(0.2);
    EXPECT_TRUE(box->GetObject().ActiveSelf());
    ASSERT_FALSE(box->CurrentDialogue().m_Lines.empty()) << "the term run from NPC_TEST_LINE_1";
    EXPECT_EQ(m_Player->GetInt("dialogue line index"), static_cast<int>(box->CurrentDialogue().m_Lines.size()))
        << "its line count, at once";
    EXPECT_EQ(m_Player->GetInt("dialogue index"), 2) << "the second step asked for the next dialogue";
    m_Player->SkipCutscene();
    Seconds(0.1);
    EXPECT_FALSE(box->IsActive()) << "closed with the skip";
    Seconds(3.0);
    EXPECT_FALSE(m_Player->IsPlaying());
}

// Which dialogue each dialogue step opens: the scrap intro's one dialogue by the theme it plays in,
// whatever the index; the true ending's own post-credits dialogues 0 and 3; otherwise the cutscene's.
TEST_F(InGameCutscenePlayerTest, DialogueStepsOpenTheThemesAndTheEndingsDialogues)
{
    const std::string hive{InGameCutscenePlayer::kScrapIntroHiveDialogue};
    const std::string landfill{InGameCutscenePlayer::kScrapIntroLandfillDialogue};
    const std::string true0{InGameCutscenePlayer::kCreditsPostPart0TrueDialogue};
    const std::string true3{InGameCutscenePlayer::kCreditsPostPart3TrueDialogue};
    struct Case {
        const char* label;
        ID id;
        ThemeId theme;
        bool trueEnding;
        std::vector<std::string> expected;   // dialogue steps 0 to 4; the cutscene has four
    };
    const Case cases[] = {
        {"scrap intro in the hive", ID::SCRAP_ZIROVE_INTRO, ThemeId::HIVE, false, {hive, hive, hive, hive, hive}},
        {"scrap intro in the landfill", ID::SCRAP_ZIROVE_INTRO, ThemeId::MAGIC_LANDFILL, false,
         {landfill, landfill, landfill, landfill, landfill}},
        {"scrap intro elsewhere", ID::SCRAP_ZIROVE_INTRO, ThemeId::MUSHROOM, true, {landfill, landfill, landfill, landfill, landfill}},
        {"post-credits, normal ending", ID::CREDITS_POST, ThemeId::MUSHROOM, false, {"D0", "D1", "D2", "D3", ""}},
        {"post-credits, true ending", ID::CREDITS_POST, ThemeId::MUSHROOM, true, {true0, "D1", "D2", true3, ""}},
        {"another cutscene, true ending", ID::VAULT_ENTRANCE, ThemeId::HIVE, true, {"D0", "D1", "D2", "D3", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteCutscene(c.id, R"({"startDelay": 0, "dialogues": ["D0", "D1", "D2", "D3"],
            "sequence": [{"stepType": "WAIT", "delay": 9}]})");
        StageController::Theme = c.theme;
        m_Player->trueCutscenes = c.trueEnding;
        ASSERT_TRUE(m_Player->PlayCutscene(c.id, nullptr));
        for (int index = 0; index < static_cast<int>(c.expected.size()); ++index) {
            EXPECT_EQ(m_Player->DialogueFor(index), c.expected[static_cast<size_t>(index)]) << "step " << index;
        }
        m_Player->StopCutscene(true);
    }
    EXPECT_EQ(m_Player->DialogueFor(0), "") << "nothing while no cutscene plays";
    m_Player->trueCutscenes = false;
    StageController::Theme = ThemeId::MUSHROOM;

    // In play: the box takes the hive's dialogue though the clip names its own.
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    DialogueInstall::BuildCanvasParts(canvas.GetObject());
    DialogueBox* box = DialogueBox::Main();
    ASSERT_NE(box, nullptr);
    WriteCutscene(ID::SCRAP_ZIROVE_INTRO, R"({"startDelay": 0, "slideHUD": false, "dialogues": ["NPC_TEST_LINE_1"],
        "sequence": [{"stepType": "PLAY_DIALOGUE", "progression": "CONTINUE_IMMEDIATELY"}, {"stepType": "WAIT", "delay": 9}]})");
    StageController::Theme = ThemeId::HIVE;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::SCRAP_ZIROVE_INTRO, nullptr));
    Seconds(0.2);
    EXPECT_TRUE(box->GetObject().ActiveSelf());
    ASSERT_FALSE(box->CurrentDialogue().m_Lines.empty());
    EXPECT_NE(box->CurrentDialogue().m_Lines[0].text.find(hive), std::string::npos) << "the untranslated term of its first line";
    m_Player->StopCutscene(true);
    StageController::Theme = ThemeId::MUSHROOM;
}

// The box reports each line it starts: the clip's "dialogue line index" follows it while a
// cutscene plays, and reports from a box outside any cutscene change nothing.
TEST_F(InGameCutscenePlayerTest, TheDialogueLineIndexFollowsTheBoxesLines)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    DialogueInstall::BuildCanvasParts(canvas.GetObject());
    DialogueBox* box = DialogueBox::Main();
    ASSERT_NE(box, nullptr);
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "slideHUD": false, "sequence": [{"stepType": "WAIT", "delay": 9}]})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
    Seconds(0.2);
    CharacterDialogue lines("three lines");
    for (const char* text : {"one", "two", "three"}) {
        lines.m_Lines.emplace_back(text, CharacterDialogue::CHARACTER_ID::DELVAR, false, CharacterDialogue::NAV_INFO::OK, true);
    }
    box->SetDialogue(lines, false);
    box->Open(false, {}, false, true, {});
    ASSERT_TRUE(box->GetObject().ActiveSelf());
    EXPECT_EQ(m_Player->GetInt("dialogue line index"), 0);
    box->WriteNextLine();
    EXPECT_EQ(m_Player->GetInt("dialogue line index"), 1);
    EXPECT_EQ(m_Player->CurrentInstance()->GetInt("dialogue line index"), 1) << "the clip's own parameter";
    box->WriteNextLine();
    EXPECT_EQ(m_Player->GetInt("dialogue line index"), 2);
    m_Player->StopCutscene(true);
    DialogueBox::OnLineIndexEvent().Invoke(7);
    EXPECT_EQ(m_Player->GetInt("dialogue line index"), 2) << "no cutscene plays";
}

// The hero steps act on the stage's real hero: he turns at once, and the list waits for him to
// land, to play the named animation, to drop below a height over the level before the cutscene's
// and to pass a marker, each in turn.
TEST_F(InGameCutscenePlayerTest, HeroStepsTurnTheHeroAndWaitOnWhatHeDoes)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& heroObject = world.CreateObject("hero");
    GroundDetection& ground = heroObject.AddComponent<GroundDetection>();
    Animated& anim = heroObject.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("idle");
    anim.AddAnimationFromLibrary("get up");
    anim.Initialise();
    anim.PlayAnimation("idle", true);
    Player& hero = heroObject.AddComponent<Player>();
    hero.SetEnabled(false);
    ground.SetEnabled(false);
    stage.m_Player = &hero;
    Level& previous = world.CreateObject("level before").AddComponent<Level>();
    previous.GetObject().SetPosition({0.0f, 40.0f, 0.0f});
    Level& level = world.CreateObject("level").AddComponent<Level>();
    level.GetObject().SetPosition({0.0f, 100.0f, 0.0f});
    level.m_PreviousLevel = &previous;
    ground.SetGrounded(false);
    hero.FlipImmediate(true);
    heroObject.SetPosition({0.0f, 100.0f, 0.0f});
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "sequence": [
        {"stepType": "FLIP_QZ", "goingRight": false},
        {"stepType": "WAIT_FOR_QZ_GROUNDED"},
        {"stepType": "WAIT_FOR_QZ_ANIM", "animName": "get up"},
        {"stepType": "WAIT_FOR_PLAYER_BELOW_POINT_IN_LEVEL", "heightThreshold": 10, "usePreviousLevel": true},
        {"stepType": "WAIT_FOR_QZ_PAST_POINT", "pastPointMarker": [50, 45], "pastPointDirection": [1, 0]},
        {"stepType": "WAIT", "delay": 0.5}]})");
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, &level));
    // Each row: what the hero does, then the last step the list has reached.
    struct Row {
        const char* what;
        std::function<void()> act;
        int reached;
    };
    const Row rows[] = {
        {"in the air", [] {}, 1},
        {"lands", [&] { ground.SetGrounded(true); }, 2},
        {"plays the named animation", [&] { anim.PlayAnimation("get up", true); }, 3},
        {"drops below 10 over the level before", [&] { heroObject.SetPosition({0.0f, 45.0f, 0.0f}); }, 4},
        {"walks past the marker", [&] { heroObject.SetPosition({60.0f, 45.0f, 0.0f}); }, 5},
    };
    EXPECT_FALSE(hero.IsFacingRight()) << "turned at once";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.act();
        Seconds(0.2);
        EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP " + std::to_string(r.reached)));
        EXPECT_FALSE(log.Contains("CUTSCENE DOING STEP " + std::to_string(r.reached + 1)));
        EXPECT_TRUE(m_Player->IsPlaying());
    }
    Seconds(0.5);
    EXPECT_FALSE(m_Player->IsPlaying());

    // Without a hero nothing is left to wait for: the list runs through, and says why.
    stage.m_Player = nullptr;
    engine::LogCapture alone;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, &level));
    Seconds(0.8);
    EXPECT_FALSE(m_Player->IsPlaying());
    EXPECT_TRUE(alone.Contains("no hero to wait for"));
    EXPECT_TRUE(alone.Contains("no hero to turn"));
}

// The walk moves the named actor 2.4 units a fixed step to its target, authored from the
// cutscene's own object; a target missing from the cutscene is named and the list goes on.
TEST_F(InGameCutscenePlayerTest, TheWalkTakesItsActorToTheNamedTarget)
{
    Level& level = world.CreateObject("level").AddComponent<Level>();
    level.GetObject().SetPosition({100.0f, 0.0f, 0.0f});
    struct Case {
        const char* point;
        float startX;
        float endX;   // world x; the cutscene stands at 100
        bool facesRight;
        bool named;
    };
    const Case cases[] = {
        {"door", 5.0f, 130.0f, true, false},
        {"door", 60.0f, 130.0f, false, false},
        {"nowhere", 5.0f, 105.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point) + " from " + std::to_string(c.startX));
        WriteCutscene(ID::VAULT_ENTRANCE, std::string(R"({"startDelay": 0, "delvarTargets": [{"targetName": "door", "x": 30}],
            "actors": [{"name": "walker", "width": 8, "height": 8, "x": )") + std::to_string(c.startX) + R"(}],
            "sequence": [{"stepType": "MOVE_QZ_TO_POINT", "movingDelvar": "walker", "movePoint": ")" + c.point + R"("},
                         {"stepType": "SET_INT", "intName": "walked", "intValue": 1}, {"stepType": "WAIT", "delay": 5}]})");
        engine::LogCapture log;
        ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, &level));
        ASSERT_NE(m_Player->CurrentInstance(), nullptr);
        engine::SceneObject* walker = m_Player->CurrentInstance()->GetObject().FindChild("walker");
        ASSERT_NE(walker, nullptr);
        Seconds(1.0);
        EXPECT_FLOAT_EQ(walker->Position().x, c.endX);
        EXPECT_EQ(m_Player->GetInt("walked"), 1);
        if (!c.named) { EXPECT_FLOAT_EQ(walker->LocalScale().x, c.facesRight ? 1.0f : -1.0f); }
        EXPECT_EQ(log.Contains("No QZ target with name: nowhere"), c.named);
        m_Player->StopCutscene(true);
    }
}

namespace {
// The sound service's calls from the cutscene's sound component.
class HeardSounds : public ICutsceneSoundOut {
public:
    void Play(const std::string& clip, float, bool, float, int) override { calls.push_back("play " + clip); }
    bool IsPlaying(const std::string&) const override { return false; }
    void Stop(const std::string& clip, bool) override { calls.push_back("stop " + clip); }
    void Fade(const std::string& clip, float target, bool) override { calls.push_back((target > 0.0f ? "fade in " : "fade out ") + clip); }
    void PlayCutsceneClip(const AudioClipPtr&, float, float, bool) override {}
    void StopCutsceneClip(const AudioClipPtr&, bool) override {}
    void FadeCutsceneClip(const AudioClipPtr&, float, bool) override {}
    std::vector<std::string> calls;
};
} // namespace

// The display, music and sound steps reach the game: the list waits for the display to slide
// out, the cutscene's track changes and falls silent for the stage's music, and the game sounds
// play through the cutscene's sound component (a cutscene without one says so).
TEST_F(InGameCutscenePlayerTest, DisplayMusicAndSoundStepsReachTheGame)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    canvas.SlideHud(true, {}, true);
    Seconds(0.5);
    ASSERT_TRUE(canvas.m_HudIsInside);
    HeardSounds heard;
    ICutsceneSoundOut::Set(&heard);
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "slideHUD": false, "sequence": [
        {"stepType": "WAIT", "delay": 0.1},
        {"stepType": "SLIDE_HUD", "hudInside": false, "progression": "WAIT"},
        {"stepType": "UPDATE_MUSIC", "newMusic": "bgm_cut_vault"},
        {"stepType": "PLAY_GAME_SOUND", "gameSoundKey": "rumble"},
        {"stepType": "FADE_IN_GAME_SOUND", "gameSoundKey": "rumble"},
        {"stepType": "WAIT", "delay": 0.5},
        {"stepType": "FADE_OUT_GAME_SOUND", "gameSoundKey": "rumble"},
        {"stepType": "FADE_OUT_MUSIC"},
        {"stepType": "WAIT", "delay": 5}]})");
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
    CutsceneSounds& sounds = m_Player->CurrentInstance()->GetObject().AddComponent<CutsceneSounds>();
    sounds.gameSounds.push_back({"rumble", "sfx_rumble", false, {}});
    Seconds(0.12);
    EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP 1"));
    EXPECT_FALSE(log.Contains("CUTSCENE DOING STEP 2")) << "waits for the display";
    Seconds(0.5);
    EXPECT_FALSE(canvas.m_HudIsInside);
    std::string bgm;
    bool loops = false;
    EXPECT_TRUE(m_Player->ShouldPlayCutsceneMusic(bgm, loops));
    EXPECT_EQ(bgm, "bgm_cut_vault");
    EXPECT_FALSE(m_Player->ShouldFadeOutMusic());
    Seconds(0.5);
    EXPECT_TRUE(m_Player->ShouldFadeOutMusic()) << "the music faded out";
    EXPECT_FALSE(m_Player->ShouldPlayCutsceneMusic(bgm, loops));
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"play sfx_rumble", "fade in sfx_rumble", "fade out sfx_rumble"}));
    m_Player->StopCutscene(true);

    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "sequence": [{"stepType": "PLAY_GAME_SOUND", "gameSoundKey": "rumble"}]})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
    EXPECT_TRUE(log.Contains("carries no cutscene sounds; \"rumble\" stays silent"));
    ICutsceneSoundOut::Set(nullptr);
}

// What a template places is there in play: its step and its timeline's event sound through the
// cutscene's own sound component, and its named children are its references.
TEST_F(InGameCutscenePlayerTest, ATemplatesOwnComponentsAnswerItsStepsAndTimeline)
{
    HeardSounds heard;
    ICutsceneSoundOut::Set(&heard);
    WriteCutscene(ID::VAULT_ENTRANCE, R"({"startDelay": 0, "sequence": [
        {"stepType": "PLAY_GAME_SOUND", "gameSoundKey": "rumble"}, {"stepType": "WAIT", "delay": 5}],
      "components": [{"type": "CutsceneSounds",
                      "gameSounds": [{"key": "rumble", "clipName": "sfx_rumble"}, {"key": "crack", "clipName": "sfx_crack"}]}],
      "points": [{"name": "dk", "components": [{"type": "CutsceneReference"}]}],
      "timeline": {"tracks": [{"kind": "EVENT", "target": "cutscene", "operation": "PlayGameSound",
                               "keys": [{"time": 0.2, "argument": "crack"}]}]}})");
    engine::LogCapture log;
    ASSERT_TRUE(m_Player->PlayCutscene(ID::VAULT_ENTRANCE, nullptr));
    Seconds(0.5);
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"play sfx_rumble", "play sfx_crack"}));
    ASSERT_NE(m_Player->CurrentInstance(), nullptr);
    EXPECT_NE(m_Player->CurrentInstance()->GetReferencedObject("dk"), nullptr);
    EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, ""));
    m_Player->StopCutscene(true);
    ICutsceneSoundOut::Set(nullptr);
}

// The credits and flybys keep the display off screen while they play, even when the canvas places
// its buttons again (a resize does); other cutscenes and the game after them have it back.
TEST_F(InGameCutscenePlayerTest, ACreditsCutsceneKeepsTheDisplayOutThroughAResize)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    const auto saved = UICanvas::Routing().cutsceneKeepsHudOutside;
    UICanvas::Routing().cutsceneKeepsHudOutside = [] { return CutsceneInstall::CutsceneKeepsHudOutside(); };
    struct Case {
        ID id;
        bool outside;
    };
    for (const Case& k : {Case{ID::CREDITS_PRE, true}, Case{ID::RIDUR_FLYBY, true}, Case{ID::VAULT_ENTRANCE, false}}) {
        SCOPED_TRACE(std::string(CutsceneObject::IdName(k.id)));
        WriteCutscene(k.id, R"({"startDelay": 0, "slideHUD": false, "sequence": [{"stepType": "WAIT", "delay": 9}]})");
        ASSERT_TRUE(m_Player->PlayCutscene(k.id, nullptr));
        canvas.RepositionButtons(0.0f);
        Seconds(0.1);
        EXPECT_EQ(canvas.m_HudIsInside, !k.outside);
        m_Player->StopCutscene(true);
        canvas.RepositionButtons(0.0f);
        Seconds(0.1);
        EXPECT_TRUE(canvas.m_HudIsInside) << "back once the cutscene is gone";
    }
    UICanvas::Routing().cutsceneKeepsHudOutside = saved;
}

// The flybys and credits hide the follow items at their start; an end, watched or skipped, shows
// them again, and only an interruption leaves them as they are.
TEST_F(InGameCutscenePlayerTest, FollowItemsHiddenByACreditsCutsceneComeBackAtItsEnd)
{
    engine::SceneObject& inventoryObject = world.CreateObject("Inventory Player 1");
    inventoryObject.SetActive(false);
    Inventory& inventory = inventoryObject.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    inventoryObject.SetActive(true);
    ItemFollow& key = world.CreateObject("follow key").AddComponent<ItemFollow>();
    key.m_Type = ItemFollow::TYPE::KEY_GLASS;
    ASSERT_TRUE(inventory.PickUpFollowItem(key));
    enum class End { WATCHED, SKIPPED, INTERRUPTED };
    struct Case {
        const char* what;
        End end;
        bool shownAfter;
    };
    const Case cases[] = {{"watched", End::WATCHED, true}, {"skipped", End::SKIPPED, true}, {"interrupted", End::INTERRUPTED, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        key.m_HideForCutscene = false;
        WriteCutscene(ID::CREDITS_FLYBY, R"({"startDelay": 0, "slideHUD": false, "sequence": [{"stepType": "WAIT", "delay": 1}]})");
        ASSERT_TRUE(m_Player->PlayCutscene(ID::CREDITS_FLYBY, nullptr));
        EXPECT_TRUE(key.m_HideForCutscene) << "hidden for the cutscene";
        Seconds(0.3);
        if (c.end == End::SKIPPED) m_Player->SkipCutscene();
        if (c.end == End::INTERRUPTED) m_Player->StopCutscene(true);
        Seconds(2.0);
        ASSERT_FALSE(m_Player->IsPlaying());
        EXPECT_EQ(key.m_HideForCutscene, !c.shownAfter);
    }
    GameSessionController::FLYBY_LEVEL_INDEX = 0;
}

// A cutscene made unskippable holds its skip until its clip opens the vault's floor.
TEST_F(InGameCutscenePlayerTest, OpeningTheVaultFloorLetsTheCutsceneBeSkippedAgain)
{
    WriteCutscene(ID::ZORID_OZAVUV_END_TRUE, R"({"startDelay": 0, "sequence": [
        {"stepType": "SET_SKIPPABLE", "isSkippable": true}, {"stepType": "WAIT", "delay": 5}],
        "timeline": {"tracks": [{"kind": "EVENT", "target": "cutscene", "operation": "OpenVaultFloor", "keys": [{"time": 1.0}]}]}})");
    ASSERT_TRUE(m_Player->PlayCutscene(ID::ZORID_OZAVUV_END_TRUE, nullptr));
    Seconds(0.5);
    EXPECT_FALSE(m_Player->IsSkippable()) << "the true ending starts unskippable";
    Seconds(1.0);
    EXPECT_TRUE(m_Player->IsSkippable()) << "the open floor gives the skip back";
    m_Player->StopCutscene(true);
}

} // namespace cutscene_player_test
