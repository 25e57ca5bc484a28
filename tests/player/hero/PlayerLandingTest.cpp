/*
 * Checks what happens when the hero lands at the start of a stage: which banner appears and how
 * its text is built, the slam, its shock waves and camera shake, the fall in the smuggler's sack,
 * and the boss-defeat landing. The fixture supplies a fake stage and room and records what reaches
 * the display, so the tests play a landing and then read the recorder, the list of waves or the
 * hero's state. Recorder, stage number, wave list and game mode are static, so they are cleared or
 * restored around the tests that use them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "HeroTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/camera/CameraFakes.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/links/HeroRelicLink.hpp"

using camera_test::FakeLevel;
using camera_test::FakeStage;

namespace {
class PlayerLandingTest : public herotest::HeroTest {
protected:
    FakeStage stage;
    FakeLevel room{{0.0f, 0.0f}, 40, 22};
    // Templates outlive the test: the shock-waves go to a list that does too, emptied per test.
    static inline std::vector<engine::SceneObject*> waves;

    PlayerLandingTest()
    {
        // One room serves as both the first and the current one, so the hero lands in the stage's
        // opening room.
        stage.first = stage.current = &room;
        StageLink::StageNumber() = 2;
        HeroHudLink::Recorder().Clear();
        waves.clear();
        // The lambda captures nothing and reaches the static list directly, so the registered
        // template stays usable after this fixture object is gone.
        engine::Templates::Register("drop land effect", [](engine::SceneObject& root, const engine::Value&) { waves.push_back(&root); });
    }
    ~PlayerLandingTest() override
    {
        StageLink::StageNumber() = 0;
        HeroHudLink::Recorder().Clear();
        waves.clear();
    }
};

TEST_F(PlayerLandingTest, TheStageNameBannerJoinsTheThemeAndTheStageNumeral)
{
    struct Case {
        const char* language;
        int stage;
        bool alone;
        const char* text;
    };
    // Arabic puts the numeral before the name. Japanese and Simplified Chinese use full-width
    // letters, one per stroke, so stage 3 becomes three of them. The last row drops the numeral
    // altogether.
    const Case kCases[] = {
        {"English", 2, false, "Hive II"},
        {"English", 3, false, "Hive III"},
        {"Arabic", 2, false, "II Hive"},
        {"Japanese", 1, false, "Hive Ｉ"},
        {"Simplified Chinese", 3, false, "Hive ＩＩＩ"},
        {"English", 2, true, "Hive"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        EXPECT_EQ(Player::StageNameText("Hive", c.stage, c.language, c.alone), c.text);
    }
}

TEST_F(PlayerLandingTest, TheWellDecidesTheBanner)
{
    struct Case {
        const char* name;
        int well;
        const char* relic;
        bool vault;
        ThemeId theme;
        bool shown;
        const char* text;
        float delay;
        bool potion;
    };
    const Case kCases[] = {
        {"a normal well", 0, "", false, ThemeId::HIVE, true, "Hive II", 0.01f, true},
        {"the crystal core shows its name alone", 0, "", false, ThemeId::CHRYSTAL_CORE, true, "Hive", 0.2f, true},
        {"a vault shows nothing", 0, "", true, ThemeId::HIVE, false, "", 0.0f, false},
        {"a relic well shows its challenge, no numeral", 1, "RELIC_TEST", false, ThemeId::HIVE, true, "RELIC_TEST_CHALLENGE", 0.2f, false},
        {"a bonus well", 2, "", false, ThemeId::HIVE, true, "BONUS_STAGE", 0.2f, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The choice is a static function of its arguments, so every row can be checked without a
        // hero or a landing.
        const Player::StageBanner b = Player::ChooseStageBanner(c.well, c.relic, c.vault, c.theme, "Hive", 2, "English");
        EXPECT_EQ(b.shown, c.shown);
        // For a hidden banner the other fields have no expected value, so they are not compared.
        if (!c.shown) continue;
        // In a plain well the text is the finished name. In the other wells the row holds a
        // translation key, which is translated here so the check holds in whatever language is
        // active.
        EXPECT_EQ(b.text, c.well == 0 ? std::string(c.text) : engine::Localization::Translate(c.text));
        EXPECT_FLOAT_EQ(b.delaySeconds, c.delay);
        EXPECT_EQ(b.showsPotion, c.potion) << "the potion object stays as it was outside plain wells";
    }
}

TEST_F(PlayerLandingTest, TheStartSlamShowsTheBannerAndSlidesTheDisplayInExceptInAVault)
{
    for (bool vault : {false, true}) {
        SCOPED_TRACE(vault);
        HeroHudLink::Recorder().Clear();
        room.special = vault ? static_cast<int>(SpecialRoomType::VAULT) : 0;
        Player& p = MakeHero({vault ? 300.0f : 0.0f, 0.0f});
        int shakes = 0;
        p.m_Effects.slamShake = [&] { ++shakes; };
        // The flag asks for the slam at the next landing and is used up by it, which the check
        // below for false confirms.
        p.m_WillPlayDropLandAnim = true;
        Settle(2);
        // Three frames of 0.02 s make 0.06 s, well past the delay of 0.01 s. Reading the recorder
        // sooner could miss the slide.
        env.RunFrames(3, 0.02);   // the display slides in 0.01 s after the slam
        const RecordedHeroHud& hud = HeroHudLink::Recorder();
        EXPECT_FALSE(p.m_WillPlayDropLandAnim);
        EXPECT_EQ(shakes, 1);
        EXPECT_EQ(p.GetCurrentAnimation(), vault ? "first land for vault room" : "first land");
        if (vault) {
            EXPECT_TRUE(hud.banners.empty());
            EXPECT_EQ(hud.slides, 0);
            EXPECT_EQ(hud.potionShows, 0);
        } else {
            ASSERT_EQ(hud.banners.size(), 1u);
            EXPECT_FLOAT_EQ(hud.banners[0].delaySeconds, 0.01f);
            EXPECT_EQ(hud.slides, 1);
            EXPECT_EQ(hud.potionShows, 1);
        }
        engine::Destroy(&p.GetObject());
        // A frame of zero length follows the destruction, before the next pass makes its hero.
        env.RunFrame(0.0);
    }
}

TEST_F(PlayerLandingTest, FallingInTheSmugglersSackLandsWithTheSackSlam)
{
    Player& p = MakeHero();
    Settle();
    std::vector<std::string> sounds;
    p.m_Effects.playSound = [&](std::string_view sound, float) { sounds.emplace_back(sound); };
    p.m_FallingInSmugglerSack = true;
    p.PlayStartLandSlam();
    EXPECT_EQ(p.GetCurrentAnimation(), "sack land slam");
    // The whole list is compared, so order matters and an extra sound would fail the check.
    EXPECT_EQ(sounds, (std::vector<std::string>{"player_trowel", "player_verava", "player_land_slam"}));
}

// The smuggler's bag takes the hero in.
class LandingTestSackRelics : public IHeroRelics {
public:
    // The object installs itself for its lifetime and removes itself in the destructor, so a test
    // has to keep it alive until the slam has ended.
    LandingTestSackRelics() { HeroRelicLink::Install(this); }
    ~LandingTestSackRelics() override { HeroRelicLink::Install(nullptr); }
    bool SetPlayerInsideSmugglerSack(Player&, engine::SceneObject&) override
    {
        ++sacks;
        return true;
    }
    int sacks = 0;
};

TEST_F(PlayerLandingTest, TheSackSlamEndsWithTheHeroInsideTheSmugglersBag)
{
    LandingTestSackRelics relics;
    if (!engine::Templates::Has(Player::kSmugglerSackTemplate)) {
        engine::Templates::Register(std::string(Player::kSmugglerSackTemplate), [](engine::SceneObject&, const engine::Value&) {});
    }
    Player& p = MakeHero();
    Settle();
    // The lock is taken by hand so that the last check can show that the end of the slam releases
    // it.
    service->DisableInput(std::string(Player::kTunnelLock));
    p.m_FallingInSmugglerSack = true;
    p.PlayStartLandSlam();
    ASSERT_EQ(p.GetCurrentAnimation(), "sack land slam");
    int steps = 0;
    // Nothing signals the end of the slam, so the test steps until the animation changes; the cap
    // of 100 turns an endless slam into a failure.
    while (p.GetCurrentAnimation() == "sack land slam" && steps < 100) {
        env.StepFixed(1);
        ++steps;
    }
    ASSERT_LT(steps, 100) << "the slam never ended";
    EXPECT_TRUE(p.IsState(Player::INSIDE_COFFER));
    EXPECT_TRUE(p.m_SmugglerSack) << "the bag is made at the hero";
    EXPECT_EQ(relics.sacks, 1);
    EXPECT_FALSE(p.m_FallingInSmugglerSack);
    EXPECT_FALSE(service->IsLockHeld(Player::kTunnelLock));
}

TEST_F(PlayerLandingTest, AMissingLandingAnimationIsLoggedAndTheLandingEndsAtOnce)
{
    Player& p = MakeHero();
    Settle();
    // Animations are looked up by name, so renaming this one makes it missing. The assertion after
    // it confirms that before the landing is tried.
    p.Anim()->GetAnimation("first land")->name = "first land (removed)";
    ASSERT_FALSE(p.Anim()->HasAnimation("first land"));
    service->DisableInput(std::string(Player::kTunnelLock));
    engine::LogCapture log;
    // With no animation there is no end of animation to wait for, so the input lock must be
    // released within this very call. No step runs before the checks.
    p.PlayStartLandSlam();
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "no \"first land\" animation; the landing ends at once"));
    EXPECT_FALSE(service->DisabledInput()) << "control is back";
    EXPECT_EQ(p.GetCurrentAnimation(), "idle");
}

TEST_F(PlayerLandingTest, ShockWavesSnapToTheRowBelowTheNearestSixteenUnitRow)
{
    // The row is 16 * round(y / 16) - 16. For y 23, 1.4375 rounds to 1 and gives 0; for -9,
    // -0.5625 rounds to -1 and gives -32; for 7.9 the quotient rounds to 0 and gives -16.
    struct Case {
        float heroY;
        float row;
    };
    // 24 / 16 = 1.5 rounds to the even 2; 40 / 16 = 2.5 to 2 as well.
    const Case kCases[] = {{23.0f, 0.0f}, {24.0f, 16.0f}, {40.0f, 16.0f}, {-9.0f, -32.0f}, {7.9f, -16.0f}};
    Player& p = MakeHero({50.0f, 300.0f});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.heroY);
        waves.clear();
        // The hero is placed directly and no step runs before the effect, so he cannot fall away
        // from the height under test.
        p.GetObject().SetPosition(engine::Vec2{50.0f, c.heroY});
        p.PlayLandingEffect();
        ASSERT_EQ(waves.size(), 2u);
        // The waves start 13 units to either side of the hero's x of 50, the right one first.
        EXPECT_FLOAT_EQ(waves[0]->Position().x, 63.0f);
        EXPECT_FLOAT_EQ(waves[1]->Position().x, 37.0f);
        EXPECT_FLOAT_EQ(waves[0]->Position().y, c.row);
        EXPECT_FLOAT_EQ(waves[1]->Position().y, c.row);
        EXPECT_LT(waves[1]->LocalScale().x, 0.0f) << "the second is mirrored";
    }
}

TEST_F(PlayerLandingTest, TheBossDefeatFallRaisesTheFallLimitAndTurnsTheHeroRight)
{
    Player& p = MakeHero();
    // He is turned left first, so that facing right afterwards is a change made by the fall.
    p.FlipImmediate(false);
    p.StartBossDefeatFall();
    EXPECT_FLOAT_EQ(p.m_MaxFallSpeed, 600.0f);
    EXPECT_TRUE(p.m_GoingRight);
    EXPECT_FLOAT_EQ(p.SpriteObject()->LocalScale().x, 1.0f);
    waves.clear();
    p.StartBossDefeatLandSlam();
    EXPECT_EQ(p.GetCurrentAnimation(), "battle land start");
    EXPECT_EQ(waves.size(), 2u);
    p.EndBossDefeatLandSlam();
    EXPECT_EQ(p.GetCurrentAnimation(), "battle land end");
}
} // namespace

// Landing on the stage's landing platform (a "start" chunk) starts the well's stage effect; landing
// in any other chunk does not.
TEST_F(PlayerLandingTest, LandingOnTheLandingPlatformStartsTheWellsStageEffect)
{
    StageController& controller = world.CreateObject("Stage Controller").AddComponent<StageController>();
    env.RunFrame(0.02);
    LevelGenerator generator;
    generator.m_WellParameters->flameLanding = true;
    controller.m_LevelGenerator = &generator;
    for (const char* chunk : {"lvl_start_stage", "lvl_hive_3"}) {
        SCOPED_TRACE(chunk);
        // The first pass switches the effect on, so it is cleared here; otherwise the second chunk
        // would seem to have started it.
        controller.m_IsFlameJumpActive = false;
        Level& level = world.CreateObject(chunk).AddComponent<Level>();
        level.m_LevelName = chunk;
        controller.m_CurrentLevel = &level;
        Player& p = MakeHero();
        Settle();
        p.PlayStartLandSlam();
        // The expectation comes from the chunk's name: "lvl_start_stage" contains "start" and
        // "lvl_hive_3" does not.
        EXPECT_EQ(controller.IsFlameJumpActive(), std::string_view(chunk).find("start") != std::string_view::npos);
        engine::Destroy(&p.GetObject());
        env.RunFrame(0.0);
    }
    // The generator is a local of this test while the controller belongs to the world, so the
    // pointers are cleared before the generator goes away.
    controller.m_CurrentLevel = nullptr;
    controller.m_LevelGenerator = nullptr;
}

// In the zirovemare game mode the stage-name banner takes the zirovemare style.
TEST_F(PlayerLandingTest, TheZirovemareModeStylesTheBanner)
{
    using Mode = GameSessionController::GAME_MODE;
    for (const Mode mode : {Mode::NORMAL, Mode::ZIROVEMARE}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Both passes write to the same recorder, so it is emptied first; the check for exactly
        // one banner depends on that.
        HeroHudLink::Recorder().Clear();
        GameSessionController::SetGameMode(mode);
        Player& p = MakeHero();
        Settle();
        p.PlayStartLandSlam();
        const RecordedHeroHud& hud = HeroHudLink::Recorder();
        ASSERT_EQ(hud.banners.size(), 1u);
        EXPECT_EQ(hud.banners[0].style,
                  mode == Mode::ZIROVEMARE ? IHeroHudLink::BannerStyle::ZIROVEMARE : IHeroHudLink::BannerStyle::NORMAL);
        engine::Destroy(&p.GetObject());
        env.RunFrame(0.0);
    }
    // The mode is static and would otherwise restyle the banners of later tests.
    GameSessionController::SetGameMode(Mode::NORMAL);
}
