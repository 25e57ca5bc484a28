// The pixie-catching game on templates of its own: the activation waves (prerequisites, auto-catch,
// difficulties, the last pixie), the counted catches with the floating countdown and the win, the
// exits of the NORMAL game, hits after the stop, and the authoring errors refused at load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MinigameTestSupport.hpp"
#include "bosses/genie_superskeleton/genie/CagePixieLinks.hpp"
#include "hub/characters/leaderboard/LeaderboardLink.hpp"
#include "shops/PixieMinigameLink.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "minigames/pixies/PixieMinigame.hpp"
#include "minigames/pixies/PixieTemplates.hpp"
#include "minigames/pixies/WhackablePixie.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {
using Pixie_Minigame::PixieDifficulty;
using Pixie_Minigame::PixieMinigame;
using Pixie_Minigame::WhackablePixie;

// a waits for none; b for a; c is HARD only; d waits for c; e is a spike ball caught with a; f is the
// last pixie; g is NORMAL only.
constexpr const char* kWaves = R"({"useCountdown": false, "pixies": [
  {"name": "a", "type": "STATIC", "at": [0, 0]},
  {"name": "b", "type": "STATIC", "at": [10, 0], "prerequisites": ["a"]},
  {"name": "c", "type": "STATIC", "at": [20, 0], "difficulties": ["HARD"]},
  {"name": "d", "type": "STATIC", "at": [30, 0], "prerequisites": ["c"]},
  {"name": "e", "type": "ORBIT", "at": [40, 0], "flags": ["DEADLY"], "autoCatch": ["a"]},
  {"name": "f", "type": "PIGEON", "at": [50, 0]},
  {"name": "g", "type": "STATIC", "at": [60, 0], "difficulties": ["NORMAL"]}
]})";
constexpr int kDisappearSteps = 80;   // a caught pixie's clip and puff, with room to spare

class PixieMinigameTest : public engine::test::WorldTest {
protected:
    StageController* stage = nullptr;
    Level* level = nullptr;
    RecordingMinigameWorld recorder;

    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        MinigamesInstall::RegisterTemplates();
        MinigameWorldLink::Install(&recorder);
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        level = &world.CreateObject("Level pit(0)").AddComponent<Level>();
        level->m_LevelName = "pixie_test_room";
        stage->SetStageCurrentLevel(level);
    }
    void TearDown() override
    {
        MinigameWorldLink::Install(nullptr);
        SaveManager::ResetForTests();
    }

    PixieMinigame& Build(const char* json, std::string_view where = "test game")
    {
        const std::optional<engine::Value> value = engine::Value::Parse(json);
        EXPECT_TRUE(value.has_value());
        engine::SceneObject& root = world.CreateObject("pixie game");
        PixieTemplates::BuildPixieGame(root, value ? *value : engine::Value{}, where);
        return *root.GetComponent<PixieMinigame>();
    }
    // As the host starts it: difficulty, then the frame stepped into play.
    PixieMinigame& Start(const char* json, PixieDifficulty difficulty)
    {
        PixieMinigame& game = Build(json);
        game.SetDifficulty(difficulty);
        game.minigame->StartGame();
        for (int i = 0; i < 200 && game.minigame->State() != Minigame::STATE::PLAY; ++i) StepFixed();
        EXPECT_EQ(game.minigame->State(), Minigame::STATE::PLAY);
        return game;
    }
    static size_t IndexOf(const PixieMinigame& game, std::string_view name)
    {
        for (size_t i = 0; i < game.pixieData.size(); ++i) {
            if (game.pixieData[i].descriptiveName == name) return i;
        }
        ADD_FAILURE() << "no entry " << name;
        return 0;
    }
    static std::string Created(const PixieMinigame& game)
    {
        std::string names;
        for (size_t i = 0; i < game.pixieData.size(); ++i) {
            if (game.InstanceData()[i].hasBeenCreated) names += game.pixieData[i].descriptiveName;
        }
        return names;
    }
    void CatchAndWait(PixieMinigame& game, std::string_view name)
    {
        WhackablePixie* pixie = game.Instance(IndexOf(game, name));
        ASSERT_NE(pixie, nullptr) << name;
        pixie->OnHit({.byHero = true});
        StepFixed(kDisappearSteps);
    }
};

TEST_F(PixieMinigameTest, TheFirstWaveIsWhatWaitsForNothingOfTheDifficulty)
{
    struct Case {
        PixieDifficulty difficulty;
        int total;
        const char* created;
    };
    const Case kCases[] = {
        // d's prerequisite is HARD only: not waited for in NORMAL. The spike ball never counts.
        {PixieDifficulty::NORMAL, 5, "adeg"},
        {PixieDifficulty::HARD, 5, "ace"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        PixieMinigame& game = Start(kWaves, c.difficulty);
        EXPECT_EQ(game.TotalPixiesInGame(), c.total);
        EXPECT_EQ(game.GetNumPixiesLeftToCatch(), c.total);
        EXPECT_EQ(Created(game), c.created);
        game.minigame->StopGame(false);
        game.OnReturnToStart(false);
        engine::Destroy(&game.GetObject());
        StepFixed(2);
    }
}

TEST_F(PixieMinigameTest, CatchesFreeTheNextWaveAndTheLastPixieComesAtOneLeftThenWins)
{
    PixieMinigame& game = Start(kWaves, PixieDifficulty::NORMAL);
    CatchAndWait(game, "a");
    // b follows its prerequisite; the spike ball went with a and counted for nothing.
    EXPECT_EQ(Created(game), "abdeg");
    EXPECT_TRUE(game.InstanceData()[IndexOf(game, "e")].hasBeenCaught);
    EXPECT_EQ(game.CaughtCount(), 1);
    CatchAndWait(game, "b");
    CatchAndWait(game, "d");
    EXPECT_EQ(Created(game).find('f'), std::string::npos);
    CatchAndWait(game, "g");
    // One left: the last pixie comes once g has gone.
    EXPECT_EQ(game.GetNumPixiesLeftToCatch(), 1);
    ASSERT_TRUE(game.InstanceData()[IndexOf(game, "f")].hasBeenCreated);
    CatchAndWait(game, "f");
    EXPECT_EQ(game.CaughtCount(), 5);
    EXPECT_TRUE(game.minigame->IsWon());
    // The countdown shows what is left after each counted catch: 0 on the last.
    EXPECT_EQ(recorder.countdownTexts, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    EXPECT_TRUE(recorder.floatingTexts.empty()) << "the count is the gold text, not the red penalty one";
}

TEST_F(PixieMinigameTest, HitsAfterTheStopCatchNothing)
{
    PixieMinigame& game = Start(kWaves, PixieDifficulty::NORMAL);
    game.minigame->StopGame(false);
    EXPECT_TRUE(game.IsStopped());
    WhackablePixie* a = game.Instance(IndexOf(game, "a"));
    ASSERT_NE(a, nullptr);
    a->OnHit({.byHero = true});
    a->OnHit({.bopped = true});
    EXPECT_EQ(a->CaughtState(), WhackablePixie::CAUGHT_STATE::UNCAUGHT);
    EXPECT_EQ(game.CaughtCount(), 0);
    // Shut-down removes every pixie, the spike ball too.
    game.OnReturnToStart(false);
    StepFixed();
    for (const auto& state : game.InstanceData()) EXPECT_EQ(state.instance.Get(), nullptr);
}

TEST_F(PixieMinigameTest, OnlyTheNormalGameLocksTheExitsFromPlayToTheStop)
{
    RoomExit::Create(*level, 0, 0, false, RoomExit::TYPE::EXIT, RoomExit::GEOMETRY::RIGHT_NARROW, RoomExit::EXIT_TYPE::NORMAL, false, false);
    const size_t exits = level->m_Exits.size();
    ASSERT_GT(exits, 0u);
    struct Case {
        PixieDifficulty difficulty;
        bool locked;
    };
    for (const Case& c : {Case{PixieDifficulty::NORMAL, true}, Case{PixieDifficulty::HARD, false}}) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        PixieMinigame& game = Start(kWaves, c.difficulty);
        EXPECT_EQ(level->m_Exits.empty(), c.locked);
        game.minigame->StopGame(false);
        EXPECT_EQ(level->m_Exits.size(), exits);
        game.OnReturnToStart(false);
        engine::Destroy(&game.GetObject());
        StepFixed(2);
    }
}

// The props stand where the game's swipe puts them while it plays, and go with the pixies and their
// damaged ground at shut-down.
TEST_F(PixieMinigameTest, TheBouncePixieAndTheDecoyStandInPlaceUntilTheShutDown)
{
    PixieMinigame& game = Start(R"({"useCountdown": false, "bouncePixie": "Pixie_bounce", "fakeLeaderboardNPC": "Pixie_fake_leaderboard_npc",
        "pixies": [{"name": "a", "type": "DIG_OUT", "at": [0, 0], "flags": ["GROUNDED"], "damagedGround": "GRASS"}]})",
                                PixieDifficulty::NORMAL);
    struct Prop {
        engine::SceneObject* object;
        engine::Vec2 at;
    };
    ASSERT_NE(game.FakeLeaderboardNPCInstance(), nullptr);
    engine::SceneObject* decoyRoot = &game.FakeLeaderboardNPCInstance()->GetObject();
    while (decoyRoot->Parent()) decoyRoot = decoyRoot->Parent();
    for (const Prop& prop : {Prop{game.BouncePixieInstance(), {264.0f, -254.0f}}, Prop{decoyRoot, {-193.5f, -233.0f}}}) {
        ASSERT_NE(prop.object, nullptr);
        EXPECT_FLOAT_EQ(prop.object->Position().x, prop.at.x);
        EXPECT_FLOAT_EQ(prop.object->Position().y, prop.at.y);
    }
    ASSERT_EQ(game.DamagedGroundObjects().size(), 1u);
    const engine::Handle<engine::SceneObject> patch = game.DamagedGroundObjects().front();
    const engine::Handle<engine::SceneObject> bounce(game.BouncePixieInstance());
    const engine::Handle<engine::SceneObject> decoy(decoyRoot);
    game.minigame->StopGame(false);
    game.OnReturnToStart(false);
    StepFixed();
    EXPECT_EQ(patch.Get(), nullptr);
    EXPECT_EQ(bounce.Get(), nullptr);
    EXPECT_EQ(decoy.Get(), nullptr);
    EXPECT_TRUE(game.DamagedGroundObjects().empty());
}

// The shipped game and host load without a complaint; each difficulty has pixies to catch, its last
// pixie among them, and spike balls that count for nothing.
TEST_F(PixieMinigameTest, TheShippedTemplatesLoadCleanly)
{
    engine::LogCapture log;
    engine::SceneObject& object = engine::Templates::Instantiate(PixieMinigame::kTemplateName);
    engine::Templates::Instantiate("Pixie_Minigame_NPC");
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    PixieMinigame& game = *object.GetComponent<PixieMinigame>();
    struct Case {
        PixieDifficulty difficulty;
        int total;
    };
    for (const Case& c : {Case{PixieDifficulty::NORMAL, 7}, Case{PixieDifficulty::HARD, 8}}) {
        game.SetDifficulty(c.difficulty);
        EXPECT_EQ(game.TotalPixiesInGame(), c.total);
    }
    const auto spikeBalls = std::count_if(game.pixieData.begin(), game.pixieData.end(), [](const auto& d) { return d.IsSpikeBall(); });
    const auto last = std::count_if(game.pixieData.begin(), game.pixieData.end(), [](const auto& d) { return d.type == Pixie_Minigame::PixieType::PIGEON; });
    EXPECT_GE(spikeBalls, 1);
    EXPECT_EQ(last, 1);
}

// Taken away mid-game (the stage changes under it), the game still removes its pixies, gives the
// level its exits back and tells its listeners it shut down.
TEST_F(PixieMinigameTest, AGameDestroyedWhilePlayingCleansUpAfterItself)
{
    RoomExit::Create(*level, 0, 0, false, RoomExit::TYPE::EXIT, RoomExit::GEOMETRY::RIGHT_NARROW, RoomExit::EXIT_TYPE::NORMAL, false, false);
    const size_t exits = level->m_Exits.size();
    int shutDowns = 0;
    const engine::EventToken token = PixieMinigame::OnShutDownEvent().Add([&] { ++shutDowns; });
    PixieMinigame& game = Start(kWaves, PixieDifficulty::NORMAL);
    const engine::Handle<WhackablePixie> pixie(game.Instance(IndexOf(game, "a")));
    ASSERT_NE(pixie.Get(), nullptr);
    EXPECT_TRUE(level->m_Exits.empty());
    engine::Destroy(&game.GetObject());
    StepFixed(2);
    PixieMinigame::OnShutDownEvent().Remove(token);
    EXPECT_EQ(pixie.Get(), nullptr);
    EXPECT_EQ(level->m_Exits.size(), exits);
    EXPECT_EQ(shutDowns, 1);
}

TEST_F(PixieMinigameTest, StartAndShutDownAreHeardByTheirListeners)
{
    std::vector<std::string> heard;
    const engine::EventToken start = PixieMinigame::OnStartEvent().Add([&] { heard.push_back("start"); });
    const engine::EventToken shut = PixieMinigame::OnShutDownEvent().Add([&] { heard.push_back("shut down"); });
    PixieMinigame& game = Start(kWaves, PixieDifficulty::HARD);
    game.minigame->StopGame(false);
    game.OnReturnToStart(false);
    PixieMinigame::OnStartEvent().Remove(start);
    PixieMinigame::OnShutDownEvent().Remove(shut);
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "shut down"}));
}

// Authoring errors are caught when the template loads: a list naming no pixie is logged and skipped
// (the game stays winnable), a type outside the table leaves its entry out with its name.
TEST_F(PixieMinigameTest, BadEntriesAreRefusedAtLoadWithTheirNames)
{
    struct Case {
        const char* json;
        const char* logged;
        const char* created;
        int entries;
    };
    const Case kCases[] = {
        {R"({"useCountdown": false, "pixies": [{"name": "a", "type": "STATIC", "at": [0, 0], "prerequisites": ["ghost"]}]})",
         "pixie 'a' lists 'anchor ghost' in prerequisites, which is no pixie's anchor; skipped", "a", 1},
        {R"({"useCountdown": false, "pixies": [{"name": "a", "type": "STATIC", "at": [0, 0]},
             {"name": "b", "type": "STATIC", "at": [5, 0], "autoCatch": ["a", "nobody"]}]})",
         "pixie 'b' lists 'anchor nobody' in pixiesRequiredForAutoCatch", "ab", 2},
        {R"({"useCountdown": false, "pixies": [{"name": "w", "type": "WOBBLE", "at": [0, 0]}, {"name": "a", "type": "STATIC", "at": [5, 0]}]})",
         "pixie 'w': type \"WOBBLE\" is outside the table; the pixie is left out", "a", 1},
        {R"({"useCountdown": false, "pixies": [{"name": "n", "type": 9, "at": [0, 0]}, {"name": "a", "type": "STATIC", "at": [5, 0],
             "prerequisites": ["n"]}]})",
         "pixie 'n': type 9 is outside the table", "a", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.json);
        engine::LogCapture log;
        PixieMinigame& game = Start(c.json, PixieDifficulty::NORMAL);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.logged));
        EXPECT_EQ(static_cast<int>(game.pixieData.size()), c.entries);
        EXPECT_EQ(Created(game), c.created);
        game.minigame->StopGame(false);
        game.OnReturnToStart(false);
        engine::Destroy(&game.GetObject());
        StepFixed(2);
    }
}

// What other folders ask of the pixie game, as the install answers it: the shop building hears start
// and shut-down until it unsubscribes, the leaderboard character starts its template's game as
// authored, and the genie cage's zudozedas bob by their own timer and taunt.
TEST_F(PixieMinigameTest, TheLinksAnswerTheShopTheLeaderboardCharacterAndTheCage)
{
    MinigamesInstall::InstallLinks();
    MinigameWorldLink::Install(&recorder);
    std::vector<bool> heard;
    const int token = PixieMinigameLink::Get().subscribe([&](bool started) { heard.push_back(started); });
    EXPECT_NE(token, 0);
    PixieMinigame& game = Start(kWaves, PixieDifficulty::NORMAL);
    game.minigame->StopGame(false);
    game.OnReturnToStart(false);
    PixieMinigameLink::Get().unsubscribe(token);
    PixieMinigame::OnStartEvent().Invoke();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    engine::Destroy(&game.GetObject());
    StepFixed(2);

    engine::SceneObject& character = world.CreateObject("leaderboard character");
    LeaderboardLink::Shop().playMinigame(character, std::string(PixieMinigame::kTemplateName));
    ASSERT_NE(Minigame::instance, nullptr);
    auto* played = Minigame::instance->GetObject().GetComponent<PixieMinigame>();
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->CurrentDifficulty(), PixieDifficulty::NORMAL);
    EXPECT_TRUE(Minigame::IsRunning());
    engine::Destroy(&Minigame::instance->GetObject());
    StepFixed();

    engine::SceneObject& pivot = world.CreateObject("bob pivot");
    CagePixieLinks::Get().updateBobbing(pivot, 0.25f);
    EXPECT_NEAR(pivot.LocalPosition().y, 0.2f * std::sin(4.0f * 0.25f), 1e-6f);
    MinigameWorldLink::Install(nullptr);
}

} // namespace
