// The shaft's scroll (overlapping slow-downs, a stop eased in and out, the strip that wraps to the
// top) and the death manager (a revive counts as dead for the floor, not as the final death).
#include <gtest/gtest.h>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveMeteorFlash.hpp"
#include "bosses/black_zirove/BlackZiroveScenery.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/objects/PathInfoSign.hpp"

namespace {

// Builds the shaft's background, smoke, death manager, boss, drill and ember spawner in the
// fixture's world and checks them against worked numbers. The tests wire each object's references
// by hand, then drive it with static events, direct calls to its update methods or whole world
// steps. The background's foreground speed is what links them: slow-down and stop events change
// it, the strips move by it and the embers fall with it. The effect tests open a pool scope before
// anything spawns, because they count live pooled objects by name. Speeds are in units a second,
// so 600 moves a strip 12 units in a 0.02 s step.
constexpr float kForeground = 600.0f;
constexpr float kBackground = 420.0f;
constexpr float kSlowForeground = 180.0f;

class BlackZiroveSceneryTest : public engine::test::WorldTest {};

// Two causes overlap here, and ending one of them must not speed the scroll up while the other
// still holds it. The single step in between moves the speed off 600, so the later return to full
// speed is a real change.
TEST_F(BlackZiroveSceneryTest, OverlappingSlowDownsKeepTheScrollSlowThenJumpBack)
{
    BlackZiroveBackground& bg = world.CreateObject("background").AddComponent<BlackZiroveBackground>();
    Intro::OnStartIntroEvent.Invoke();            // the intro slows it
    RidurUnstick::OnStickInWallEvent.Invoke();    // and a stuck drill
    EXPECT_FLOAT_EQ(bg.targetForegroundSpeed, kSlowForeground);
    bg.Step();
    // The speed closes 5 % of the gap to its target in a step: 600 + (180 - 600) * 0.05 = 579.
    EXPECT_FLOAT_EQ(bg.ForegroundSpeed, kForeground + (kSlowForeground - kForeground) * 0.05f);
    Intro::OnStopIntroEvent.Invoke();
    EXPECT_TRUE(bg.IsSlowed());
    EXPECT_FLOAT_EQ(bg.targetForegroundSpeed, kSlowForeground);
    // This ends the last cause, so the speed goes from 579 straight to 600 without another Step().
    RidurUnstick::OnUnstickFromWallEvent.Invoke();
    EXPECT_FALSE(bg.IsSlowed());
    EXPECT_FLOAT_EQ(bg.ForegroundSpeed, kForeground);   // at once, not eased
    EXPECT_FLOAT_EQ(bg.BackgroundSpeed, kBackground);
}

TEST_F(BlackZiroveSceneryTest, AStopOverridesTheSlowAndEasesBackAfterwards)
{
    BlackZiroveBackground& bg = world.CreateObject("background").AddComponent<BlackZiroveBackground>();
    // This slow-down is never ended in the test, so it is still in force when the stop is lifted
    // and decides the speed the scroll returns to.
    bg.StartSlow();
    BlackZirovePlayerDeathManager::OnPlayerDeadEvent.Invoke();
    EXPECT_TRUE(bg.IsStopped());
    bg.Step();
    // A stop eases faster than a slow-down, by 8 % of the speed a step: 600 becomes 552 after the
    // first one.
    EXPECT_FLOAT_EQ(bg.ForegroundSpeed, kForeground * (1.0f - 0.08f));
    // The easing only approaches zero, since each step leaves 92 % of the speed. After 400 more
    // steps the rest is far below the 0.01 allowed.
    for (int i = 0; i < 400; ++i) bg.Step();
    EXPECT_LT(bg.ForegroundSpeed, 0.01f);
    BlackZirovePlayerDeathManager::OnPlayerStopDeadEvent.Invoke();
    bg.Step();
    // Starting from almost zero, one step toward 180 gives 180 * 0.05 = 9. Had the slow-down been
    // forgotten during the stop, the target would be 600 and the result 30.
    EXPECT_NEAR(bg.ForegroundSpeed, kSlowForeground * 0.05f, 0.01f);   // toward the slow target, 5 % a step

    // The boss's defeat stops it for good.
    BlackZiroveBoss::OnDefeatedEvent.Invoke();
    EXPECT_TRUE(bg.IsStopped());
}

TEST_F(BlackZiroveSceneryTest, CopiesStackBelowThenAboveAndTheLowestWrapsToTheTop)
{
    struct Case {
        int copy;
        float offset;
    };
    // Odd copies go below the strip and even ones above, one height further out with each pair.
    // Copy 5 is the third one below, so it sits at -3 * 64 = -192.
    for (const Case c : {Case{1, -64.0f}, Case{2, 64.0f}, Case{3, -128.0f}, Case{4, 128.0f}, Case{5, -192.0f}}) {
        EXPECT_FLOAT_EQ(BlackZiroveBackground::CopyOffset(c.copy, 64.0f), c.offset) << c.copy;
    }

    engine::SceneObject& root = world.CreateObject("background");
    BlackZiroveBackground::ScrollingGroup g;
    g.height = 64.0f;
    g.speed = BlackZiroveBackground::SPEED::FOREGROUND;
    // Copies 0, 1 and 2 land at 0, -64 and 64, so the list starts out of height order and
    // SetUpGroups() has something to sort.
    for (int i = 0; i <= 2; ++i) {
        engine::SceneObject& strip = root.CreateChild("strip");
        strip.SetLocalPosition(engine::Vec3{0.0f, BlackZiroveBackground::CopyOffset(i, 64.0f), 0.0f});
        g.renderersToMove.emplace_back(&strip);
    }
    // Copy 1, at -64, is the lowest. Its object is remembered by address, because sorting and
    // wrapping change its place in the list.
    engine::SceneObject* lowest = g.renderersToMove[1].Get();
    auto& bg = root.AddComponent<BlackZiroveBackground>();
    bg.scrollingGroups.push_back(std::move(g));
    bg.SetUpGroups();
    // After the sort the list runs from highest to lowest, so the strip that wraps next is at the
    // back.
    ASSERT_EQ(bg.scrollingGroups[0].renderersToMove.back().Get(), lowest);
    // 12 units a step at full speed: the sixth step passes one strip's height.
    const float perStep = kForeground * static_cast<float>(engine::Time::FixedDeltaTime());
    int steps = 0;
    // A wrap shows as the remembered strip reaching the front of the list. The limit of 20 steps
    // ends the loop if that does not happen.
    while (bg.scrollingGroups[0].renderersToMove.front().Get() != lowest && steps < 20) {
        bg.Step();
        ++steps;
    }
    // 64 / 12 is 5.33, cut to 5, plus 1 gives 6: five steps cover 60 units and the sixth brings it
    // to 72.
    EXPECT_EQ(steps, static_cast<int>(64.0f / perStep) + 1);
    // Moved on top of the highest: the three strips stay one height apart.
    const auto& strips = bg.scrollingGroups[0].renderersToMove;
    EXPECT_NEAR(strips[0]->LocalPosition().y - strips[1]->LocalPosition().y, 64.0f, 0.001f);
    EXPECT_NEAR(strips[1]->LocalPosition().y - strips[2]->LocalPosition().y, 64.0f, 0.001f);
}

// A strip and its copies are stacked by its first sprite's height, sorted highest first, masks off,
// each showing one of the group's own pictures; the one wrapped to the top draws a new one. A strip
// with nothing to measure is reported and left still.
TEST_F(BlackZiroveSceneryTest, StripsAreTiledByTheirSpriteHeightAndDrawTheirPicturesAsTheyComeRound)
{
    // Makes a plain picture of a chosen height under its own name, so the checks can tell by name
    // which one a strip shows.
    auto sprite = [](const char* name, int height) {
        engine::PlaceholderDesc art;
        art.width = 16;
        art.height = height;
        return engine::SpriteLibrary::Get(name, art);
    };
    engine::SceneObject& root = world.CreateObject("background");
    auto& bg = root.AddComponent<BlackZiroveBackground>();
    engine::SceneObject& strip = root.CreateChild("near wall");
    strip.SetLocalPosition(engine::Vec3{-100.0f, 10.0f, 0.0f});
    // The strip's own picture is 99 high while the group's are 40, so a height taken from the
    // wrong source would show up in every spacing below.
    strip.AddComponent<engine::SpriteRenderer>().SetSprite(sprite("bz test other", 99));
    strip.AddComponent<engine::SpriteMask>().SetSprite(sprite("bz test other", 99));
    BlackZiroveBackground::ScrollingGroup g;
    g.renderer = &strip;
    g.duplicates = 4;
    g.randomSprite = true;
    g.flippable = true;
    // The number beside each picture governs how it is drawn. The picture with 0 must not turn up
    // on any strip, neither at the start nor after a wrap.
    g.sprites = {{sprite("bz test wall a", 40), 3}, {sprite("bz test wall b", 40), 1}, {sprite("bz test never", 40), 0}};
    bg.scrollingGroups.push_back(std::move(g));
    // This strip has no renderer and its group lists no pictures, so there is no height to stack
    // copies by.
    engine::SceneObject& bare = root.CreateChild("bare strip");
    BlackZiroveBackground::ScrollingGroup nothing;
    nothing.renderer = &bare;
    nothing.duplicates = 2;
    bg.scrollingGroups.push_back(std::move(nothing));
    {
        engine::LogCapture log;
        bg.BuildGroups();
        // A second call must neither add copies nor report the bare strip again; the single error
        // and the count of five strips below depend on that.
        bg.BuildGroups();   // once
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"bare strip\""));
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);
    }
    const auto& near = bg.scrollingGroups[0];
    EXPECT_FLOAT_EQ(near.height, 40.0f) << "the first sprite's height, not the strip's own picture";
    ASSERT_EQ(near.renderersToMove.size(), 5u);
    // The strip stands at 10 and the height is 40, so the four copies go to 10 + 80, 10 + 40, 10 -
    // 40 and 10 - 80, listed highest first.
    const float expected[] = {90.0f, 50.0f, 10.0f, -30.0f, -70.0f};   // +2h, +h, the strip, -h, -2h
    // Run once after building and again after the wraps, since a strip that draws a new picture
    // must give the same one to its mask. A failed ASSERT in here leaves only the lambda, not the
    // test.
    auto checkPictures = [&] {
        for (const auto& h : near.renderersToMove) {
            const auto* r = h->GetComponent<engine::SpriteRenderer>();
            const std::string& name = r->GetSprite()->name;
            EXPECT_TRUE(name == "bz test wall a" || name == "bz test wall b") << name;
            ASSERT_NE(h->GetComponent<engine::SpriteMask>(), nullptr);
            EXPECT_EQ(h->GetComponent<engine::SpriteMask>()->GetSprite(), r->GetSprite()) << "the mask keeps the picture's shape";
        }
    };
    for (size_t i = 0; i < near.renderersToMove.size(); ++i) {
        EXPECT_NEAR(near.renderersToMove[i]->LocalPosition().y, expected[i], 1e-4f) << i;
        EXPECT_NEAR(near.renderersToMove[i]->LocalPosition().x, -100.0f, 1e-4f);
        EXPECT_FALSE(near.renderersToMove[i]->GetComponent<engine::SpriteMask>()->IsEnabled());
    }
    checkPictures();
    EXPECT_TRUE(bg.scrollingGroups[1].renderersToMove.empty()) << "nothing to scroll";
    // 40 steps of 12 units make 480, and 480 / 40 is 12 wraps, so each of the five strips comes
    // round at least twice.
    for (int i = 0; i < 40; ++i) bg.Step();   // 480 units: a dozen wraps
    checkPictures();
    // Only the gaps are compared, because the strips' own heights depend on how far the scroll has
    // run. An unbroken gap of 40 also proves the list is still sorted highest first.
    for (size_t i = 0; i + 1 < near.renderersToMove.size(); ++i) {
        EXPECT_NEAR(near.renderersToMove[i]->LocalPosition().y - near.renderersToMove[i + 1]->LocalPosition().y, 40.0f, 1e-3f);
    }
}

// A meteor's flash shows through the near strips only (their masks on while it lasts), and the
// smoke's back layer then shows only inside them.
TEST_F(BlackZiroveSceneryTest, TheMeteorFlashSwitchesTheNearStripsMasksAndTheSmokesMasking)
{
    engine::SceneObject& root = world.CreateObject("background");
    auto& bg = root.AddComponent<BlackZiroveBackground>();
    // The order fixes the indices used below: group 0 is the near one and group 1 the far one.
    // Both masks start off, so one that turns on was switched by the flash.
    for (const auto speed : {BlackZiroveBackground::SPEED::FOREGROUND, BlackZiroveBackground::SPEED::BACKGROUND}) {
        BlackZiroveBackground::ScrollingGroup g;
        g.speed = speed;
        g.height = 40.0f;
        engine::SceneObject& strip = root.CreateChild("strip");
        strip.AddComponent<engine::SpriteMask>().SetEnabled(false);
        g.renderersToMove.emplace_back(&strip);
        bg.scrollingGroups.push_back(std::move(g));
    }
    engine::SceneObject& smokeObject = world.CreateObject("smoke");
    auto& smoke = smokeObject.AddComponent<BlackZiroveSmoke>();
    smoke.backSmoke = &smokeObject.AddComponent<engine::SpriteRenderer>();
    auto mask = [&bg](size_t group) { return bg.scrollingGroups[group].renderersToMove[0]->GetComponent<engine::SpriteMask>()->IsEnabled(); };
    // On comes first, then off, so the second pass shows that the end of a flash undoes both the
    // masks and the smoke's setting.
    for (const bool flashing : {true, false}) {
        BlackZiroveMeteorFlash::OnFlashEvent.Invoke(flashing);   // what a meteor's flash sends
        EXPECT_EQ(mask(0), flashing);
        EXPECT_FALSE(mask(1)) << "the far strips keep theirs off";
        EXPECT_EQ(smoke.backSmoke->GetMaskInteraction(),
                  flashing ? engine::MaskInteraction::VISIBLE_INSIDE_MASK : engine::MaskInteraction::NONE);
    }
}

TEST_F(BlackZiroveSceneryTest, ARevivingHeroIsCaughtButOnlyAFinalDeathIsAnnounced)
{
    engine::SceneObject& levelObject = world.CreateObject("Level test(0)");
    // The level is moved off the origin so that the floor's place has to include the level's own
    // x.
    levelObject.SetPosition(engine::Vec3{100.0f, 0.0f, 0.0f});
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 32;
    BlackZirovePlayerDeathManager& deaths = world.CreateObject("deaths").AddComponent<BlackZirovePlayerDeathManager>();
    deaths.Init(nullptr, &level, -274.0f);
    // A width of 32 gives a floor 512 long, or 16 units for each unit of width. Its middle is
    // therefore 256 to the right of the level's left edge at 100.
    EXPECT_FLOAT_EQ(deaths.GetObject().Position().x, 100.0f + 256.0f);
    const auto* box = deaths.solidFloor->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->Size().x, 512.0f);
    EXPECT_FLOAT_EQ(box->Offset().y + box->Size().y * 0.5f, 0.0f);   // its top is the screen's foot

    bool down = false;
    bool final = false;
    // Both questions about the hero are answered from local flags held by reference, so changing a
    // flag changes what the next Step() sees without a hero in the world.
    deaths.isDeadOrReviving = [&down] { return down; };
    deaths.isDeadAndWontRevive = [&final] { return final; };
    int finals = 0;
    // The event is static and outlives this test, while the listener writes to a local. The token
    // is kept so the listener can be removed before that local is gone.
    const uint64_t token = BlackZirovePlayerDeathManager::OnPlayerDeadAndWontReviveEvent.AddListener([&finals] { ++finals; });
    struct Step {
        bool down;
        bool final;
        bool floor;
        int finals;
    };
    // A revive: down, then up again; later the final death.
    const Step kSteps[] = {{false, false, false, 0}, {true, false, true, 0}, {false, false, false, 0},
                           {true, true, true, 1},    {true, true, true, 1}};
    for (const Step& s : kSteps) {
        down = s.down;
        final = s.final;
        deaths.Step();
        EXPECT_EQ(deaths.IsFloorEnabled(), s.floor);
        EXPECT_EQ(finals, s.finals);
    }
    BlackZirovePlayerDeathManager::OnPlayerDeadAndWontReviveEvent.RemoveListener(token);
}

// Effects counted on the pool: the wall cling's sparks and debris on the stage's frame count, the
// stuck drill's bursts, and the embers every seventh rendered frame.
class BlackZiroveEffectsTest : public engine::test::WorldTest {
protected:
    // The folder is shared by the effect tests; create_directories accepts one that already
    // exists.
    std::filesystem::path PoolDir()
    {
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "black_zirove_pool";
        std::filesystem::create_directories(dir);
        return dir;
    }
};

TEST_F(BlackZiroveEffectsTest, WallClingThrowsASparkEveryTenFramesAndDebrisEverySixteen)
{
    pooltest::PoolScope pool(world, PoolDir(), {"break_spark", "warning debris"});
    ASSERT_NE(pool.pool, nullptr);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& o = world.CreateObject("black zirove");
    o.AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
    Enemy& enemy = o.AddComponent<Enemy>();
    enemy.StartingHealth = enemy.m_Health = 30.0f;
    engine::SceneObject& anchors = o.CreateChild("anchors");
    // The anchor has to exist before GetReferences() is called below.
    anchors.CreateChild("wall cling particle");
    BlackZiroveBoss& boss = o.AddComponent<BlackZiroveBoss>();
    BlackZiroveBossValues values;
    boss.values = &values;
    boss.anchorParent = &anchors;
    boss.GetReferences();
    boss.InitStates();
    boss.sharedData.shouldPlayWallClingParticles = true;
    for (int frame = 1; frame <= 80; ++frame) {
        // The frame count is set by hand, since the effect goes by the stage's timer. Over frames
        // 1 to 80 the multiples of 10 give 8 sparks and those of 16 give 5 debris.
        stage.m_Timer = frame;
        boss.OnPhysicsUpdate();
    }
    EXPECT_EQ(pool.Live("break_spark"), 8);
    EXPECT_EQ(pool.Live("warning debris"), 5);
    boss.sharedData.shouldPlayWallClingParticles = false;
    // 160 is a multiple of both 10 and 16, so only the cleared flag can keep the effects from
    // spawning on this frame.
    stage.m_Timer = 160;
    boss.OnPhysicsUpdate();
    EXPECT_EQ(pool.Live("break_spark"), 8);
}

TEST_F(BlackZiroveEffectsTest, StuckDrillBurstsDebrisThenSparksAndCrumblesWhileStuck)
{
    pooltest::PoolScope pool(world, PoolDir(), {"break_spark", "warning debris"});
    ASSERT_NE(pool.pool, nullptr);
    engine::SceneObject& o = world.CreateObject("drill");
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);
    body.SetGravityScale(0.0f);
    BlackZiroveRocketRidur& drill = o.AddComponent<BlackZiroveRocketRidur>();
    drill.bobPivot = &o.CreateChild("bob");
    // A fixed level from 0 to 512 with the camera at its middle stands in for the real
    // surroundings, and the drill starts at that same middle.
    drill.around.levelLeftX = [] { return 0.0f; };
    drill.around.levelWidth = [] { return 512.0f; };
    drill.around.cameraX = [] { return 256.0f; };
    drill.Init({256.0f, 100.0f, 0.0f}, false);
    drill.OnBossIntroEnded();
    drill.values.hitRidurMovement.reset();
    drill.Hit(true, {200.0f, 150.0f, 0.0f});
    // The drill needs some steps to reach the wall, so the loop waits for the state by name and
    // gives up after 80.
    for (int i = 0; i < 80 && drill.CurrentStateName() != "RidurUnstick"; ++i) drill.Step();
    ASSERT_EQ(drill.CurrentStateName(), "RidurUnstick");
    // Sparks are counted from here, so those thrown before the drill stuck do not matter. Debris
    // is checked as a running total, 14 at this point.
    const int sparksBefore = pool.Live("break_spark");
    EXPECT_EQ(pool.Live("warning debris"), 5 + 5 + 4);
    // Eight steps give 8 / 4 = 2 more sparks and 8 / 2 = 4 more debris, which brings the debris to
    // 18.
    for (int i = 0; i < 8; ++i) drill.Step();
    EXPECT_EQ(pool.Live("break_spark") - sparksBefore, 2);      // every fourth step
    EXPECT_EQ(pool.Live("warning debris"), 5 + 5 + 4 + 4);      // every second step
}

TEST_F(BlackZiroveEffectsTest, EmbersFallEverySeventhFrameOnceTheSpawnerIsGivenItsBackground)
{
    pooltest::PoolScope pool(world, PoolDir(), {"zirovemare ember"});
    ASSERT_NE(pool.pool, nullptr);
    auto& spawner = world.CreateObject("embers").AddComponent<BlackZiroveZirovemareEmberParticleSpawner>();
    // Frame 7 would be due for an ember, so a refusal here can only come from the background not
    // being set yet.
    EXPECT_FALSE(spawner.Step(7));   // not initialised yet
    BlackZiroveBackground& bg = world.CreateObject("background").AddComponent<BlackZiroveBackground>();
    spawner.Init(&bg);
    int made = 0;
    // Of the 28 frames, 7, 14, 21 and 28 are due, which makes four embers.
    for (uint64_t frame = 1; frame <= 28; ++frame) made += spawner.Step(frame) ? 1 : 0;
    EXPECT_EQ(made, 4);
    EXPECT_EQ(pool.Live("zirovemare ember"), 4);
}

// An ember of the fight falls with the foreground scroll times its own factor (from [0.75, 1.1],
// halved), slows and stops with it, and rises again as an ordinary ember once back in the pool.
TEST_F(BlackZiroveEffectsTest, AnEmberFallsWithTheForegroundScrollByItsOwnFactor)
{
    PathInfoSign::RegisterTemplates();   // the shipped ember, with its motion
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "zirovemare ember", "total": 1, "expandPool": true,
                                                              "variants": ["zirovemare ember"]})"},
                             world, PoolDir());
    ASSERT_NE(pool.pool, nullptr);
    auto& spawner = world.CreateObject("embers").AddComponent<BlackZiroveZirovemareEmberParticleSpawner>();
    BlackZiroveBackground& bg = world.CreateObject("background").AddComponent<BlackZiroveBackground>();
    spawner.Init(&bg);
    engine::SceneObject* ember = spawner.Step(7);
    ASSERT_NE(ember, nullptr);
    auto* particle = ember->GetComponent<ZirovemareEmberParticle>();
    ASSERT_NE(particle, nullptr);
    ASSERT_TRUE(particle->IsBoundToScroll());
    const float factor = particle->BackgroundFactor();
    // The bounds are the halved range: 0.75 / 2 = 0.375 and 1.1 / 2 = 0.55. The factor is drawn
    // for each ember, so the distances below are worked out from the value read here.
    EXPECT_GE(factor, 0.375f);
    EXPECT_LE(factor, 0.55f);
    const float step = static_cast<float>(engine::Time::FixedDeltaTime());
    bg.SetEnabled(false);   // its speed is set by hand below, not eased
    struct Case {
        const char* when;
        float speed;
    };
    for (const Case c : {Case{"full speed", 600.0f}, Case{"slowed", 180.0f}, Case{"stopped", 0.0f}}) {
        bg.ForegroundSpeed = c.speed;
        const float y = ember->Position().y;
        // The whole world is stepped, so the ember moves by its own update. With a factor of 0.5
        // it would fall 6 units at 600, 1.8 at 180 and none at 0.
        StepFixed();
        EXPECT_NEAR(ember->Position().y - y, -c.speed * factor * step, 1e-3f) << c.when;
    }
    // Back in the pool and out again somewhere else: an ordinary rising ember.
    ember->SetActive(false);
    ember->SetActive(true);
    // The binding has to be dropped on reuse, or an ember taken from the pool for another purpose
    // would go on falling with this background.
    EXPECT_FALSE(particle->IsBoundToScroll());
}

} // namespace
