/*
 * Drives the session's static functions with real scene objects and small fakes in place of the
 * hero, inventory, story, tunnel and canvas. The fakes that make calls worth ordering write them
 * into one shared log, so a test can compare order across objects as well as count calls. HeroTest
 * registers the templates and installs the fakes. A test then sets the session's static fields,
 * makes a call such as AttemptToCreatePlayer or OnTransitionComplete, and reads back the fields,
 * the hero and the log. Because that state is static, table tests set it up again for each case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/CanvasLink.hpp"
#include "SessionFixture.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/ILevelContext.hpp"
#include "stage/flow/TunnelLoop.hpp"

using Session = GameSessionController;
using FLAG = RunHistory::FLAG;

namespace {

// Records what the session asks of the hero, the inventory and the story, in order.
struct Calls {
    // One list for every fake of a test: with a list per fake, the order of a story call and an
    // inventory call could not be compared.
    std::vector<std::string> order;
    void Add(std::string call) { order.push_back(std::move(call)); }
    // Matches the whole string, so counting "quest" leaves out "quest for run".
    int Count(const std::string& call) const { return static_cast<int>(std::count(order.begin(), order.end(), call)); }
};

// Keeps one facing and one landing flag and ignores which object is passed, so a test reads the
// last value the session set. Only the release of the input locks goes into the log.
class FakeHero : public ISessionHero {
public:
    explicit FakeHero(Calls& calls) : m_Calls(calls) {}
    bool IsGoingRight(engine::SceneObject&) const override { return goingRight; }
    void SetGoingRight(engine::SceneObject&, bool right) override { goingRight = right; }
    void SetWillPlayDropLandAnim(engine::SceneObject&, bool play) override { dropLand = play; }
    void ResetInputLocks() override { m_Calls.Add("release input locks"); }
    bool goingRight = true;
    bool dropLand = false;

private:
    Calls& m_Calls;
};

class FakeInventory : public ISessionInventory {
public:
    explicit FakeInventory(Calls& calls) : m_Calls(calls) {}
    // A fixed answer: SpawnRelicKeyForHero does not lower it, so a test can ask for more keys than
    // there are relics left.
    int NumberOfRelicsFromChallengesLeft() const override { return relicsLeft; }
    bool SpawnRelicKeyForHero(engine::SceneObject&) override
    {
        m_Calls.Add("relic key");
        return true;
    }
    void Init() override { m_Calls.Add("inventory init"); }
    void TryAbandonRun() override { m_Calls.Add("abandon run"); }
    int relicsLeft = 1;

private:
    Calls& m_Calls;
};

class FakeStory : public ISessionStory {
public:
    explicit FakeStory(Calls& calls) : m_Calls(calls) {}
    // The argument is folded into the logged text, so one string comparison checks both the call
    // and its flag.
    void CreateEnchantressQuest(bool updateRunHistory) override { m_Calls.Add(updateRunHistory ? "quest for run" : "quest"); }
    void SaveUnlocks() override { m_Calls.Add("save unlocks"); }
    void StopCutscene(bool) override { m_Calls.Add("stop cutscene"); }
    void AbortSnowGlobeSequence() override { m_Calls.Add("abort snow globe"); }

private:
    Calls& m_Calls;
};

// Stands for a tunnel in progress: the hero is reported as not yet in the new stage, and
// DestroyTunnel is logged without destroying an object.
class FakeCreationTunnel : public ITunnelLoop {
public:
    explicit FakeCreationTunnel(Calls& calls) : m_Calls(calls) {}
    bool HeroIsInNewStage() const override { return false; }
    void DestroyTunnel() override { m_Calls.Add("destroy tunnel"); }

private:
    Calls& m_Calls;
};

// Ties CanvasLink to the life of the canvas object: it installs itself on awake and uninstalls
// itself on destroy. Tests can therefore ask CanvasLink::Current() whether a canvas exists.
class FakeCanvasComponent : public engine::Component, public IGameCanvas {
public:
    engine::UiImage* IrisOutImage() const override { return nullptr; }
    engine::Vec2 ReferenceResolution() const override { return {}; }

protected:
    void OnAwake() override { CanvasLink::Install(this); }
    void OnDestroy() override { CanvasLink::Uninstall(this); }
};

class HeroTest : public SessionTest {
protected:
    // The player template adds nothing to its object, as position and facing are all the tests
    // read. The services receive pointers to this fixture's members; tests that call
    // ResetProgramRun install the fakes they need again afterwards.
    HeroTest()
    {
        engine::Templates::Register(std::string(Session::kPlayerTemplate), [](engine::SceneObject&, const engine::Value&) {});
        engine::Templates::Register(std::string(Session::kCanvasTemplate), [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<FakeCanvasComponent>();
        });
        SessionServices::SetHero(&hero);
        SessionServices::SetInventory(&inventory);
        SessionServices::SetStory(&story);
    }

    engine::SceneObject* Hero() const { return Session::player1.Get(); }

    // Declared before the fakes, which hold a reference to it. Members are destroyed in reverse
    // order, so the log outlives them.
    Calls calls;
    FakeHero hero{calls};
    FakeInventory inventory{calls};
    FakeStory story{calls};
};

// Leaves behind a finished run that had its loadout reapplied, with a new run current. It returns
// void because ASSERT_TRUE leaves the function with a plain return.
void PreviousRunWithLoadout(int relicKeys)
{
    SaveManager::Initialize();
    RunHistory::Load();
    RunHistory& run = *RunHistory::Current();
    run.AddFlag(FLAG::RUN_HAS_STARTED);
    run.AddFlag(FLAG::REAPPLIED_LOADOUT);
    // Must be stored before TryStartNewRunHistory, while the old run is still the current one;
    // afterwards the value would belong to the new run.
    run.SetInt(RunHistory::INT::ID::RELIC_KEYS_AT_START, relicKeys);
    ASSERT_TRUE(RunHistory::TryStartNewRunHistory());
}

} // namespace

TEST_F(HeroTest, TheHeroStandsOnTheMiddleOfItsEditorTile)
{
    struct Case {
        engine::Vec2 level;
        int xT, yT;
        bool flipped;
        engine::Vec2 expect;
    };
    // The hero's x is the level's left edge plus 16 per tile plus 8 for half a tile; y is the
    // level's top minus 16 per tile. For tile (3, 2) of the level at (100, 200) that gives 100 +
    // 48 + 8 = 156 and 200 - 32 = 168. The last case does the same from a negative corner: -1040 +
    // 160 + 8 = -872.
    const Case cases[] = {
        {{100.0f, 200.0f}, 0, 0, false, {108.0f, 200.0f}},
        {{100.0f, 200.0f}, 3, 2, true, {156.0f, 168.0f}},
        {{-1040.0f, 0.0f}, 10, 9, false, {-872.0f, -144.0f}},
    };
    for (const Case& c : cases) {
        // Each case needs a world without a hero, since AttemptToCreatePlayer returns null and
        // makes nothing when one is carried over.
        ResetProgramRun();
        SessionServices::SetHero(&hero);
        Level& level = MakeLevel(c.level);
        engine::SceneObject* made = Session::AttemptToCreatePlayer(level, c.xT, c.yT, c.flipped);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Hero(), made);
        EXPECT_FLOAT_EQ(made->Position().x, c.expect.x);
        EXPECT_FLOAT_EQ(made->Position().y, c.expect.y);
        EXPECT_EQ(hero.goingRight, !c.flipped);
    }
}

TEST_F(HeroTest, ACarriedHeroIsMovedOnlyWithoutATunnelAndKeepsItsFacing)
{
    Level& first = MakeLevel({0.0f, 0.0f});
    Session::AttemptToCreatePlayer(first, 1, 1, false);
    engine::SceneObject* made = Hero();
    // Turned left by hand: the later calls pass false for the flip, which would turn a newly made
    // hero right, so a changed facing would show.
    hero.goingRight = false;
    Level& next = MakeLevel({500.0f, -300.0f}, "Level next(0)");

    FakeCreationTunnel tunnel(calls);
    engine::SceneObject& tunnelObject = world.CreateObject("tunnel");
    // While the session knows a tunnel, the tunnel decides where the hero is. The attempt then
    // makes no hero and leaves x at 0 + 16 + 8 = 24, but still asks for the landing animation.
    Session::SetTunnelLoop(tunnel, tunnelObject);
    EXPECT_EQ(Session::AttemptToCreatePlayer(next, 2, 2, false), nullptr);
    EXPECT_EQ(Hero(), made);   // one hero
    EXPECT_FLOAT_EQ(made->Position().x, 24.0f);   // where the tunnel left it
    EXPECT_TRUE(hero.dropLand);

    // The session forgets the tunnel, so the same attempt now moves the hero to tile (2, 2) of the
    // next level: 500 + 32 + 8 = 540 and -300 - 32 = -332.
    Session::OnTunnelLoopDestroyed();
    // Cleared so that the last check proves the second attempt set it again.
    hero.dropLand = false;
    EXPECT_EQ(Session::AttemptToCreatePlayer(next, 2, 2, false), nullptr);
    EXPECT_FLOAT_EQ(made->Position().x, 540.0f);
    EXPECT_FLOAT_EQ(made->Position().y, -332.0f);
    EXPECT_FALSE(hero.goingRight);   // the marker's flip is ignored
    EXPECT_TRUE(hero.dropLand);
}

TEST_F(HeroTest, ARestartWithTheBoughtBackLoadoutReappliesItsRelicKeys)
{
    struct Case {
        int keys;
        int relicsLeft;
        bool reapplied;
        int expectKeys;
    };
    // The relics left act as a yes or no, not as a cap: 3 keys with 1 relic left still give 3,
    // while 0 left gives none. In the third case no earlier run is stored, so its 3 keys are never
    // written anywhere and none are expected.
    const Case cases[] = {{3, 1, true, 3}, {3, 0, true, 0}, {3, 1, false, 0}, {0, 2, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys) + " keys, " + std::to_string(c.relicsLeft) + " relics left");
        ResetProgramRun();
        SessionServices::SetHero(&hero);
        SessionServices::SetInventory(&inventory);
        // The log belongs to the fixture and outlives ResetProgramRun, so without this the counts
        // would add up over the cases.
        calls.order.clear();
        inventory.relicsLeft = c.relicsLeft;
        if (c.reapplied) {
            PreviousRunWithLoadout(c.keys);
        }
        Session::AttemptToCreatePlayer(MakeLevel({0.0f, 0.0f}), 0, 0, false);
        EXPECT_EQ(calls.Count("relic key"), c.expectKeys);
    }
}

TEST_F(HeroTest, TransitionCompletionTearsDownThenAppliesThePendingResets)
{
    Session::AttemptToCreatePlayer(MakeLevel({0.0f, 0.0f}), 0, 0, false);
    engine::Templates::TryInstantiate(Session::kCanvasTemplate);
    ASSERT_NE(CanvasLink::Current(), nullptr);
    FakeCreationTunnel tunnel(calls);
    Session::SetTunnelLoop(tunnel, world.CreateObject("tunnel"));
    // Both resets are requested together, and the fields below get values that differ from those
    // expected afterwards, so each check shows a real change.
    Session::GameReset = true;
    Session::GameSessionReset = true;
    Session::StageCountInRun = 4;
    Session::HasPlayedMushroomTrackInRun = true;
    Session::DebugSeed = 12;
    Session::SetLeaderboardState(Session::LEADERBOARD_STATE::RUN_SCHEDULED);
    StageController::BuildAllAtOnce = false;

    // Comparing the whole list also catches an extra or repeated call. The tunnel has to go first,
    // before the run, the inventory and the story are reset.
    Session::OnTransitionComplete();
    const std::vector<std::string> expected = {
        "destroy tunnel", "quest for run", "release input locks", "inventory init", "save unlocks", "stop cutscene",
        "abort snow globe",
    };
    EXPECT_EQ(calls.order, expected);
    // The hero and canvas are checked after a frame has run, which gives the requested destruction
    // time to take effect.
    RunFrame(0.02);
    EXPECT_EQ(Hero(), nullptr);
    EXPECT_EQ(CanvasLink::Current(), nullptr);
    EXPECT_EQ(Session::StageCountInRun, 0);
    EXPECT_FALSE(Session::HasPlayedMushroomTrackInRun);
    EXPECT_EQ(Session::LeaderboardState(), Session::LEADERBOARD_STATE::NO_RUN_SCHEDULED);
    EXPECT_EQ(Session::DebugSeed, 0);
    EXPECT_FALSE(Session::GameSessionReset);
    EXPECT_TRUE(Session::GameReset);   // the next stage start clears it
    EXPECT_TRUE(StageController::BuildAllAtOnce);
}

TEST_F(HeroTest, AfterARunResetTheNextLevelMakesANewHero)
{
    Level& level = MakeLevel({0.0f, 0.0f});
    Session::AttemptToCreatePlayer(level, 0, 0, false);
    Session::ResetGame();
    RunFrame(0.02);
    EXPECT_EQ(Hero(), nullptr);
    // A returned object means a hero was made; a carried one would give null. This is what shows
    // that the session no longer holds the old hero.
    EXPECT_NE(Session::AttemptToCreatePlayer(level, 0, 0, false), nullptr);
    EXPECT_NE(Hero(), nullptr);
}

TEST_F(HeroTest, ARunStageReachedWithoutAHeroMakesOneWhereItArrivesWithTheBoughtBackLoadout)
{
    // A dig-again destroys the hero with the run; no run stage's chunk has a "Player" cell.
    struct Case {
        int stage;
        bool expectHero;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        ResetProgramRun();
        SessionServices::SetHero(&hero);
        SessionServices::SetInventory(&inventory);
        calls.order.clear();
        PreviousRunWithLoadout(2);
        // The stage is a static field and is set before the controller is created, so the
        // controller meets the case's value from the start.
        StageController::Stage = c.stage;
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        Level& first = MakeLevel({-100.0f, 50.0f});
        first.m_Width = 32;
        first.m_HasTunnelBottom = true;
        // A world position, used as it stands: the hero is expected at (164, -14), not offset by
        // the level's corner at (-100, 50), which would give (64, 36).
        first.m_TunnelBottomPosition = {164.0f, -14.0f, 0.0f};
        stage.levels.push_back(&first);

        stage.PlaceCarriedHero();
        ASSERT_EQ(Hero() != nullptr, c.expectHero);
        // Stage 0 expects no hero, so there is no position or key count to check. It is the last
        // case, so skipping the clean-up below leaves nothing for a following case.
        if (!c.expectHero) continue;
        EXPECT_FLOAT_EQ(Hero()->Position().x, 164.0f);
        EXPECT_FLOAT_EQ(Hero()->Position().y, -14.0f);
        EXPECT_EQ(calls.Count("relic key"), 2);
        stage.PlaceCarriedHero();   // a second call carries the same hero
        EXPECT_EQ(calls.Count("relic key"), 2);
        // Removes this case's controller, and the frame lets that happen before the next case adds
        // its own.
        engine::Destroy(&stage.GetObject());
        RunFrame(0.02);
    }
}

TEST_F(HeroTest, StageHookCountsRunStagesOfNormalWellsAndMakesTheCanvasAfterAReset)
{
    struct Case {
        int stage;
        WellType well;
        bool hasWell;
        int expectCount;
    };
    // A stage counts when it is not stage 0 and the next well is either absent or NORMAL. The well
    // type is ignored where hasWell is false, as in the first two cases.
    const Case cases[] = {
        {0, WellType::NORMAL, false, 0},
        {1, WellType::NORMAL, false, 1},
        {1, WellType::NORMAL, true, 1},
        {1, WellType::RELICS, true, 0},
        {2, WellType::BONUS, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        Session::StageCountInRun = 0;
        StageController::Stage = c.stage;
        // Cleared first, or a well left by the case before would decide a case that is meant to
        // have none.
        LevelGenerator::NextWellParameters.reset();
        if (c.hasWell) {
            auto well = std::make_shared<WellParameters>();
            well->wellType = c.well;
            LevelGenerator::NextWellParameters = well;
        }
        // Set before every call so that its clearing is visible: the flag falls back to false in
        // just those cases that raise the count from 0 to 1.
        LevelGenerator::RunInfo.hasCreatedGenie = true;
        Session::InitStage();
        EXPECT_EQ(Session::StageCountInRun, c.expectCount);
        EXPECT_EQ(LevelGenerator::RunInfo.hasCreatedGenie, c.expectCount != 1);
    }
    EXPECT_NE(CanvasLink::Current(), nullptr);   // made once, by the first hook after the reset
    EXPECT_EQ(world.FindComponents<FakeCanvasComponent>().size(), 1u);
}

TEST_F(HeroTest, TheFirstCanvasMakesTheOverworldRecordAndKeepsAnExistingOne)
{
    // The first call finds no record and fills it with the MUSHROOM theme at stage 0. The second
    // finds the HIVE record and must leave it, or a stage already chosen would be lost.
    Session::ReadDebugSettingsPanel();
    ASSERT_TRUE(Session::NextStageInfo.has_value());
    // The extra parentheses are needed: the macro would otherwise split the braced value at its
    // commas.
    EXPECT_EQ(*Session::NextStageInfo, (Session::NEXT_STAGE_INFO{ThemeId::MUSHROOM, 0, false, false, false}));
    EXPECT_EQ(SaveManager::GetInt("music enabled"), 1);
    Session::NextStageInfo = Session::NEXT_STAGE_INFO{ThemeId::HIVE, 2, true, false, false};
    Session::ReadDebugSettingsPanel();
    EXPECT_EQ(Session::NextStageInfo->theme, ThemeId::HIVE);
}

TEST_F(HeroTest, TheDeveloperConsoleOpensOnlyInADeveloperRun)
{
    struct Case {
        const char* what;
        bool developer;
        bool open;
        bool canClose;
        bool expectOpen;
    };
    // The call works as a toggle in a developer run. canClose matters just when the console is
    // open: open with canClose false stays open, while closed with canClose true opens.
    const Case cases[] = {
        {"shipped game: Escape never opens it", false, false, true, false},
        {"developer run opens it", true, false, true, true},
        {"close when allowed", true, true, true, false},
        {"stays open when it may not close", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session::DeveloperMode = c.developer;
        Session::DebugConsoleOpen = c.open;
        Session::OpenDebugConsole(c.canClose);
        EXPECT_EQ(Session::DebugConsoleOpen, c.expectOpen);
    }
}

TEST_F(HeroTest, QuittingAbandonsTheMoneyBagsRunBeforeSaving)
{
    Session::InitSession();
    // Gaining focus must not be taken for quitting, so the count has to be still 0 here.
    world.FocusChanged().Invoke(true);
    EXPECT_EQ(calls.Count("abandon run"), 0);
    world.Quitting().Invoke();
    EXPECT_EQ(calls.Count("abandon run"), 1);
}

TEST_F(HeroTest, QuittingAfterTheRunsEndIsStoredDoesNotAbandonTheRunAgainUntilTheRunReset)
{
    // The end-of-run panel has banked the run's gems; abandoning again would bank them twice.
    Session::InitSession();
    Session::RunEndStored = true;
    world.Quitting().Invoke();
    EXPECT_EQ(calls.Count("abandon run"), 0);
    // The reset clears the flag, so the same quit event now reaches the inventory: no call before,
    // one after.
    Session::ResetGame();
    EXPECT_FALSE(Session::RunEndStored);
    world.Quitting().Invoke();
    EXPECT_EQ(calls.Count("abandon run"), 1);
}

namespace {
// Test levels come from the test's own folder.
class TestFolderContext : public DefaultLevelContext {
public:
    explicit TestFolderContext(std::filesystem::path folder) : m_Folder(std::move(folder)) {}
    // Replaces the test folder alone; all else comes from DefaultLevelContext.
    std::filesystem::path LocalTestFolder() const override { return m_Folder; }

private:
    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(HeroTest, EditorModeTakesTheStageFromTheLocalTestLevel)
{
    struct Case {
        const char* marker;   // nullptr: no test level
        bool bossSwitch;
        ThemeId expectTheme;
        int expectStage;
    };
    // The switch picks the stage and the marker the theme: a stored room type of 2 gives stage 3,
    // and 0 gives stage 1.
    const Case cases[] = {
        {"theme_dk", true, ThemeId::DK_CASTLE, 3},
        {"theme_hive", false, ThemeId::HIVE, 1},
        {"theme_ml", true, ThemeId::MAGIC_LANDFILL, 3},
        {nullptr, false, ThemeId::MUSHROOM, 0},   // the record stays as it was
    };
    TestFolderContext context(env.UserDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker ? c.marker : "no test level");
        Level::SetContext(&context);
        SaveManager::Initialize();
        SaveManager::SetInt("editor room type", c.bossSwitch ? 2 : 0);
        // Removes the file of the case before; otherwise the last case would still find a test
        // level.
        std::filesystem::remove(env.UserDir() / "test.xml");
        // The stream is a temporary, so it is closed at the end of this statement and the file is
        // complete before the session reads it.
        if (c.marker) std::ofstream(env.UserDir() / "test.xml") << "<level w=\"1\" h=\"1\"><g>" << c.marker << "</g></level>";
        Session::EditorMode = true;
        Session::GameReset = false;
        // Written afresh for each case, so a theme left by the case before cannot pass for a
        // result.
        Session::NextStageInfo = Session::NEXT_STAGE_INFO{ThemeId::MUSHROOM, 0, true, false, false};
        Session::OnTransitionComplete();
        EXPECT_EQ(Session::NextStageInfo->theme, c.expectTheme);
        EXPECT_EQ(Session::NextStageInfo->stage, c.expectStage);
        // Without a test level the answer is -1, which is no theme value in this table; a caller
        // has to check for it before casting back.
        EXPECT_EQ(Session::GetThemeFromTestLevel(), c.marker ? static_cast<int>(c.expectTheme) : -1);
    }
}

TEST_F(HeroTest, ARunResetDropsAnArrowSequenceNoTunnelIsLeftToClear)
{
    // A stage entered by a fade makes its sequence without a tunnel; dying there must not hand
    // the arrows to the next run's first stage.
    TunnelLoop::ArrowsToSpawn = {TunnelLoop::ROCK_TYPE::LEFT_ARROW, TunnelLoop::ROCK_TYPE::DOWN_ARROW};
    // Makes sure no tunnel can do the clearing, so an empty list afterwards has to come from the
    // reset itself.
    ASSERT_FALSE(Session::TunnelLoopIsPresent());
    Session::GameReset = true;
    Session::OnTransitionComplete();
    EXPECT_TRUE(TunnelLoop::ArrowsToSpawn.empty());
}

TEST_F(HeroTest, ASessionResetReadsTheNewSlotsSoundSwitches)
{
    SaveManager::Initialize();
    // Created before the mute keys are written, so it begins with both switches on and the later
    // change must come from reading again.
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>();
    ASSERT_EQ(sound.m_MusicEnabled, 1);
    ASSERT_EQ(sound.m_SfxEnabled, 1);
    // The slot just chosen has music and effects muted.
    SaveManager::SetInt(SoundManager::kMusicMuteKey, 1);
    SaveManager::SetInt(SoundManager::kEffectsMuteKey, 1);
    // With the run reset off, the session reset alone has to make the sound manager read its keys.
    // The stored keys say muted and the fields say enabled, so a stored 1 becomes 0.
    Session::GameReset = false;
    Session::GameSessionReset = true;
    Session::OnTransitionComplete();
    EXPECT_EQ(sound.m_MusicEnabled, 0);
    EXPECT_EQ(sound.m_SfxEnabled, 0);
}
