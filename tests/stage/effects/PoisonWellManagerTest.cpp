/*
 * Runs a StageController over one or two small hand-built levels and checks the poison look, its
 * ambient particles, the flash after a poison hit and the health bar particles. The fixture hooks
 * a recorder into the health bar link and opens the particle pools. A test then adds levels, picks
 * the current one, switches the poison stage on or calls the manager directly, advances fixed
 * steps or frames, and reads back manager state and the active particles. Some tests also seed the
 * random generator and record its draws, so the order of draws is part of what they pin down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../foundation/assets/PoolTestSupport.hpp"
#include "../SessionFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/SimpleBackgroundFilter.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/effects/PoisonHealthBarParticle.hpp"
#include "stage/effects/PoisonWellManager.hpp"
#include "stage/effects/PoisonWellParticle.hpp"
#include "terrain/TileGrid.hpp"

namespace {

constexpr int kPoisonLevelW = 32;   // editor tiles: 512 units, one particle per spawn
// At 16 units per tile this is 352 units, which is why spawns are expected down to y = -352 and a
// level placed directly below sits at -352.
constexpr int kPoisonLevelH = 22;

class PoisonWellTest : public SessionTest {
protected:
    PoisonWellTest()
    {
        StageLinks::Reset();
        PoisonWellManager::InstallLinks();
        // Records each notification in order. The lambda captures this and is stored outside the
        // fixture, so the destructor has to clear it.
        PoisonWellLinks::Get().healthBarPoison = [this](bool on) { barCalls.push_back(on); };
        // Both templates are registered before the pools are built, because the pool entries name
        // their variants by string.
        PoisonWellParticle::RegisterTemplate();
        PoisonHealthBarParticle::RegisterTemplate();
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_poison_well";
        std::filesystem::create_directories(dir);
        // The two raw strings are joined into one list of entries, hence the comma at the end of
        // the first. The first pool must be able to expand: a burst of one skull and six bubbles
        // needs seven particles, more than its total of 4.
        pools = std::make_unique<pooltest::PoolScope>(
            pooltest::PoolScope::Entries{
                R"({"name": "poison well particle", "total": 4, "expandPool": true, "variants": ["poison well particle"]},)"
                R"({"name": "poison health bar particle", "total": 1, "expandPool": true, "variants": ["poison health bar particle"]})"},
            world, dir);
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
    }
    ~PoisonWellTest() override
    {
        // Releases the pools while the links and the base fixture's world still exist; leaving it
        // to member destruction would run it after the links are reset.
        pools.reset();
        PoisonWellLinks::Get().healthBarPoison = {};
        StageLinks::Reset();
    }

    // The given y is the level's top edge, and the level extends downwards from it. A previous
    // level is the one this level is reached from, normally the one above.
    Level& AddLevel(const std::string& name, float y, Level* previous, bool sideRoom = false)
    {
        Level& level = MakeLevel({0.0f, y}, "Level " + name);
        level.m_Width = kPoisonLevelW;
        level.m_Height = kPoisonLevelH;
        level.m_IsSideRoom = sideRoom;
        level.m_TileGrid = &level.GetObject().AddComponent<TileGrid>();
        // The grid has two cells per editor tile in each direction, so 64 by 44 here.
        level.m_TileGrid->CreateGrid(2 * kPoisonLevelW, 2 * kPoisonLevelH);
        if (previous) {
            // The link is made in both directions, so either level can be reached from the other.
            level.m_PreviousLevel = previous;
            previous->m_NextLevels.push_back(&level);
        }
        // The order of AddLevel calls sets the index that currentLevelIndex is compared with; the
        // first level added is 0.
        stage->levels.push_back(&level);
        return level;
    }

    // Pooled particles stay in the world as inactive objects, so the search result is filtered by
    // activity. Deactivating a particle is therefore enough for a test to drop it from the count.
    std::vector<PoisonWellParticle*> Live() const
    {
        std::vector<PoisonWellParticle*> out;
        for (PoisonWellParticle* p : world.FindComponents<PoisonWellParticle>()) {
            if (p->GetObject().ActiveInHierarchy()) out.push_back(p);
        }
        return out;
    }
    int LiveUnder(const Level& level) const
    {
        int n = 0;
        // The comparison adds 0 or 1, and only particles parented directly to the level's object
        // count.
        for (PoisonWellParticle* p : Live()) n += p->GetObject().Parent() == &level.GetObject();
        return n;
    }

    std::unique_ptr<pooltest::PoolScope> pools;
    StageController* stage = nullptr;
    // One entry per call, not just the latest state, so a repeated notification without a change
    // would fail the comparisons.
    std::vector<bool> barCalls;
};

TEST_F(PoisonWellTest, ASideRoomDropsTheLookWhileParticlesGoOnInTheLastNormalLevel)
{
    Level& main = AddLevel("main", 0.0f, nullptr);
    Level& side = AddLevel("side", -400.0f, &main, true);
    // The current level has to be set before the stage turns poisonous, since switching on places
    // the first particles at once.
    stage->m_CurrentLevel = &main;
    stage->SetIsPoisonStage(true);
    PoisonWellManager* manager = PoisonWellManager::Current();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isEffectActive);
    EXPECT_EQ(barCalls, (std::vector<bool>{true}));
    // The side room is not the level below for particles either.
    StepFixed();
    EXPECT_EQ(manager->nextLevelForParticles, nullptr);

    stage->m_CurrentLevel = &side;
    StepFixed();
    EXPECT_FALSE(manager->isEffectActive);
    EXPECT_EQ(barCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(stage->IsPoisonStage());
    // Counted after the step that dropped the look, so the next full spawn interval adds exactly
    // one wave, which is one particle at this width.
    const int before = LiveUnder(main);
    StepFixed(PoisonWellManager::kSpawnEverySteps);
    EXPECT_EQ(manager->levelForParticles, &main);
    EXPECT_EQ(LiveUnder(main), before + 1);
    EXPECT_EQ(LiveUnder(side), 0);

    stage->m_CurrentLevel = &main;
    StepFixed();
    EXPECT_TRUE(manager->isEffectActive);
    EXPECT_EQ(barCalls, (std::vector<bool>{true, false, true}));
}

TEST_F(PoisonWellTest, TheCameraFiltersFollowTheLookAndNoParticleAppearsOnScreen)
{
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    CameraController::RegisterTemplate();
    CameraController& camera = *engine::Templates::Instantiate(CameraController::kTemplateName).GetComponent<CameraController>();
    RunFrame(0.02);   // the camera takes its view size
    // The centre of the main level: half of 512 across and half of 352 down.
    camera.GetObject().SetPosition(engine::Vec3{256.0f, -176.0f, 0.0f});
    SimpleBackgroundFilter* front = camera.m_PoisonWellFilterForeground.Get();
    SimpleBackgroundFilter* back = camera.m_PoisonWellFilterBackground.Get();
    ASSERT_TRUE(front && back);
    Level& main = AddLevel("main", 0.0f, nullptr);
    Level& side = AddLevel("side", -400.0f, &main, true);
    stage->m_CurrentLevel = &main;
    stage->SetIsPoisonStage(true);
    EXPECT_TRUE(front->ShouldBeVisible() && back->ShouldBeVisible());
    // A spawn within the screen's width starts below its bottom edge (pushed 8 to 399 units under it
    // when it would show) and rises into view.
    const engine::Vec2 cam = camera.GetObject().Position2D();
    // WIDTH and HEIGHT are used as distances from the camera's centre to the screen edges, not as
    // full extents.
    const float bottom = cam.y - camera.HEIGHT;
    const std::vector<PoisonWellParticle*> spawned = Live();
    // No step has run since the switch, so the positions read below are still the spawn positions.
    ASSERT_EQ(static_cast<int>(spawned.size()), PoisonWellManager::kPreSpawns);
    int below = 0;
    for (PoisonWellParticle* p : spawned) {
        const engine::Vec2 at = p->GetObject().Position2D();
        // Particles beside the screen may start at any height, so the bounds below don't apply to
        // them.
        if (at.x < cam.x - camera.WIDTH || at.x > cam.x + camera.WIDTH) continue;
        ++below;
        EXPECT_LE(at.y, bottom) << at.x;
        EXPECT_GT(at.y, bottom - 400.0f) << at.x;
    }
    // Without this the loop would also pass if every particle had been skipped.
    EXPECT_GT(below, 0);
    stage->m_CurrentLevel = &side;
    StepFixed();
    EXPECT_FALSE(front->ShouldBeVisible() || back->ShouldBeVisible());
    stage->m_CurrentLevel = &main;
    StepFixed();
    EXPECT_TRUE(front->ShouldBeVisible() && back->ShouldBeVisible());
    stage->SetIsPoisonStage(false);
    // Switching the stage off hides the filters without a step, whereas a change of level above
    // takes one step to show.
    EXPECT_FALSE(front->ShouldBeVisible() || back->ShouldBeVisible());
    engine::DestroyImmediate(&camera.GetObject());
    // The override is set through a static call and would outlast this test, so it is cleared
    // here.
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}

TEST_F(PoisonWellTest, SwitchingOffDuringAFlashLetsTheFlashFinish)
{
    Level& main = AddLevel("main", 0.0f, nullptr);
    stage->m_CurrentLevel = &main;
    stage->SetIsPoisonStage(true);
    PoisonWellManager& manager = *PoisonWellManager::Current();
    manager.OnPoisonPlayer();
    EXPECT_EQ(manager.flashTimer, 10);
    EXPECT_FLOAT_EQ(manager.LastTint(), 0.8f);
    stage->SetIsPoisonStage(false);
    EXPECT_FALSE(manager.isEffectActive);   // the look goes at once
    EXPECT_EQ(barCalls.back(), false);
    // Steps with timer 10 .. 1: the tint eases 0.8 -> 0.4 (7) -> 0.2 (4) -> 0 (1).
    struct Case { int steps; float tint; bool enabled; };
    // The cases build on each other. The first three steps handle timer 10, 9 and 8 at 0.8, the
    // fourth handles 7 and drops to 0.4, and the tenth handles 1 and reaches 0 with the manager
    // still enabled. An eleventh step, at timer 0, disables it.
    const Case cases[] = {{3, 0.8f, true}, {1, 0.4f, true}, {2, 0.4f, true}, {1, 0.2f, true},
                          {2, 0.2f, true}, {1, 0.0f, true}, {1, 0.0f, false}};
    for (const Case& c : cases) {
        StepFixed(c.steps);
        EXPECT_FLOAT_EQ(manager.LastTint(), c.tint) << "timer " << manager.flashTimer;
        EXPECT_EQ(manager.IsEnabled(), c.enabled) << "timer " << manager.flashTimer;
    }
}

TEST_F(PoisonWellTest, ABurstHoldsOneSkullAndFourToSixBubbles)
{
    Level& main = AddLevel("main", 0.0f, nullptr);
    stage->m_CurrentLevel = &main;
    PoisonWellManager& manager = PoisonWellManager::Ensure(*stage);
    // Indexed directly by bubble count, so seven slots cover 0 to 6; the assertions before the
    // increment keep the index in range.
    std::vector<int> seen(7, 0);
    for (int seed = 1; seed <= 30; ++seed) {
        // Clears the previous seed's burst, so that the counts below cover a single burst.
        for (PoisonWellParticle* p : Live()) p->GetObject().SetActive(false);
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder draws;
        manager.OnPoisonPlayer();
        int skulls = 0, bubbles = 0;
        for (PoisonWellParticle* p : Live()) {
            ASSERT_TRUE(p->isFromPlayer);
            if (p->isSkull) {
                ++skulls;
                EXPECT_FLOAT_EQ(p->speed, 0.7f);
                EXPECT_EQ(p->dir, (engine::Vec2{0.0f, 1.0f}));
            } else {
                ++bubbles;
                EXPECT_FLOAT_EQ(p->speed, 0.6f);
                EXPECT_GE(p->dir.y, 0.0f);
            }
        }
        EXPECT_EQ(skulls, 1);
        ASSERT_GE(bubbles, 4);
        ASSERT_LE(bubbles, 6);
        ++seen[static_cast<size_t>(bubbles)];
        // The count, then per bubble a disc point, the reset's two draws and its direction; the skull's reset.
        ASSERT_EQ(draws.Count(), 1 + 4 * bubbles + 2);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draws.Draws()[0].a, 4);
        EXPECT_EQ(draws.Draws()[0].b, 7);
        const std::vector<engine::DrawKind> bubble{engine::DrawKind::INSIDE_UNIT_CIRCLE, engine::DrawKind::RANGE_FLOAT,
                                                   engine::DrawKind::RANGE_INT, engine::DrawKind::INSIDE_UNIT_CIRCLE};
        // Index 0 is the count, so the first bubble's draws start at 1. Only that bubble is
        // checked by kind; the rest are covered by the total.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(draws.Draws()[static_cast<size_t>(1 + i)].kind, bubble[static_cast<size_t>(i)]);
    }
    EXPECT_GT(seen[4], 0);
    EXPECT_GT(seen[6], 0);
    // A bite off a poison stage still eases its tint back before the manager rests.
    EXPECT_TRUE(manager.IsEnabled());
    StepFixed(PoisonWellManager::kFlashSteps + 1);
    EXPECT_FLOAT_EQ(manager.LastTint(), 0.0f);
    EXPECT_FALSE(manager.IsEnabled());
}

TEST_F(PoisonWellTest, AnAmbientSpawnCountsWholeSpansOfTheWidth)
{
    struct Case { float width; int count; };
    // The counts fit width / 528 rounded to the nearest whole number, with a minimum of 1. 793 /
    // 528 is just over 1.5 and gives 2; 1320 / 528 is exactly 2.5 and stays at 2, while 1321 tips
    // over to 3.
    const Case cases[] = {{100.0f, 1}, {528.0f, 1}, {700.0f, 1}, {793.0f, 2}, {800.0f, 2}, {1320.0f, 2}, {1321.0f, 3}};
    for (const Case& c : cases) EXPECT_EQ(PoisonWellManager::SpawnCountForWidth(c.width), c.count) << c.width;
}

TEST_F(PoisonWellTest, AnAmbientParticleDrawsInOrderAndLiesInItsLevel)
{
    Level& main = AddLevel("main", 0.0f, nullptr);
    stage->m_CurrentLevel = &main;
    PoisonWellManager& manager = PoisonWellManager::Ensure(*stage);
    for (int seed = 1; seed <= 12; ++seed) {
        for (PoisonWellParticle* p : Live()) p->GetObject().SetActive(false);
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder draws;
        manager.SpawnParticles(&main);
        const std::vector<PoisonWellParticle*> live = Live();
        ASSERT_EQ(live.size(), 1u);
        const PoisonWellParticle& p = *live.front();
        using K = engine::DrawKind;
        // Variant, mirror, x, y, the reset's wave offset and sign, skull, picture (bubbles), speed,
        // background, opacity.
        std::vector<K> expected{K::RANGE_INT, K::RANGE_INT, K::RANGE_FLOAT, K::RANGE_FLOAT, K::RANGE_FLOAT, K::RANGE_INT, K::RANGE_INT};
        // A skull skips the picture draw, so it takes 10 draws in all and a bubble 11. One draw
        // added or moved in the spawn code shifts every later random value for the same seed.
        if (!p.isSkull) expected.push_back(K::RANGE_INT);
        expected.insert(expected.end(), {K::RANGE_FLOAT, K::RANGE_INT, K::RANGE_FLOAT});
        ASSERT_EQ(draws.Count(), static_cast<int>(expected.size())) << seed;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(draws.Draws()[i].kind, expected[i]) << seed << " draw " << i;
        const engine::Vec3 at = p.GetObject().Position();
        EXPECT_GE(at.x, 0.0f);
        // The bounds are the level's own box: 32 tiles of 16 units across, and 22 tiles down from
        // its top edge at 0.
        EXPECT_LE(at.x, 512.0f);
        EXPECT_LE(at.y, 0.0f);
        EXPECT_GE(at.y, -352.0f);
        EXPECT_EQ(p.GetObject().Parent(), &main.GetObject());
        EXPECT_EQ(p.currentLevelIndex, 0);
        if (p.IsBackground()) {
            EXPECT_FLOAT_EQ(at.z, 61.0f);
            EXPECT_GE(p.Opacity(), 0.2f);
            EXPECT_LE(p.Opacity(), 0.4f);
            EXPECT_LE(p.speed, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(at.z, 0.0f);
            EXPECT_GE(p.Opacity(), 0.75f);
            EXPECT_LE(p.Opacity(), 0.85f);
        }
    }
}

TEST_F(PoisonWellTest, TurningOnPreSpawnsOnceAndTheEndFadesEveryParticle)
{
    Level& main = AddLevel("main", 0.0f, nullptr);
    stage->m_CurrentLevel = &main;
    stage->SetIsPoisonStage(true);
    EXPECT_EQ(static_cast<int>(Live().size()), PoisonWellManager::kPreSpawns);
    stage->SetIsPoisonStage(true);   // no change: no second pre-spawn
    EXPECT_EQ(static_cast<int>(Live().size()), PoisonWellManager::kPreSpawns);

    stage->SetIsPoisonStage(false);
    // The fade begins on the next step after the switch, not inside the setter.
    StepFixed();
    for (PoisonWellParticle* p : Live()) EXPECT_TRUE(p->IsFading());
    // From at most 0.85 to 0 in 0.5 s of steps, then back to the pool.
    StepFixed(25);
    EXPECT_TRUE(Live().empty());
}

TEST_F(PoisonWellTest, ARisingParticleJoinsTheLevelAbove)
{
    Level& top = AddLevel("top", 0.0f, nullptr);
    Level& below = AddLevel("below", -352.0f, &top);
    stage->m_CurrentLevel = &below;
    stage->SetIsPoisonStage(true);
    // Disabling the manager stops its timed spawns, but the direct SpawnParticles call below still
    // works.
    PoisonWellManager::Current()->SetEnabled(false);   // no further spawns
    for (PoisonWellParticle* p : Live()) p->GetObject().SetActive(false);
    engine::Random::InitState(3);
    PoisonWellManager::Current()->SpawnParticles(&below);
    ASSERT_EQ(Live().size(), 1u);
    PoisonWellParticle& p = *Live().front();
    // Exactly on the edge shared by both levels, so a few steps of rising carry the particle into
    // the upper one.
    p.GetObject().SetPosition(engine::Vec3{100.0f, -352.0f, 0.0f});
    for (int i = 0; i < 10; ++i) StepFixed();
    EXPECT_EQ(p.GetObject().Parent(), &top.GetObject());
    // The index follows the new parent: top was added first and is 0, while below is 1.
    EXPECT_EQ(p.currentLevelIndex, 0);
    EXPECT_TRUE(p.GetObject().ActiveInHierarchy());
}

TEST_F(PoisonWellTest, APipParticleRisesAndFadesWhileTheGameIsFrozen)
{
    engine::SceneObject* obj = pools->pool->Create(PoisonHealthBarParticle::kPoolName, 0, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(obj, nullptr);
    PoisonHealthBarParticle& p = *obj->GetComponent<PoisonHealthBarParticle>();
    EXPECT_GE(p.speed, 0.5f);
    EXPECT_LE(p.speed, 0.8f);
    TimeScaleBypass::FreezeGame("gilded mail", TimeScaleBypass::CATEGORY::UI_ONLY);
    // Uses frames instead of fixed steps, since the particle has to advance while the game is
    // frozen. Ten frames are about 0.17 s, short enough for it to be alive still.
    for (int i = 0; i < 10; ++i) RunFrame(1.0 / 60.0);
    EXPECT_GT(p.lifeTime, 0);
    EXPECT_GT(obj->Position().y, 0.0f);
    // Stops as soon as the particle deactivates itself, with 120 frames, or two seconds, as the
    // limit. The pooled object still exists afterwards, so its opacity can be read.
    for (int i = 0; i < 120 && obj->ActiveSelf(); ++i) RunFrame(1.0 / 60.0);
    TimeScaleBypass::UnfreezeGame("gilded mail");
    EXPECT_FALSE(obj->ActiveSelf());
    EXPECT_FLOAT_EQ(p.Opacity(), 0.0f);
}

} // namespace
