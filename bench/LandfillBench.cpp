// The landfill's diggers in one fixed step: six trash goons crawling along their surfaces (each
// probing ahead, under its front and for portals), a ten-segment snake crawling round a dirt loop,
// and one regeneration of the dirt path map over a 34 x 64-cell grid.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

#include "enemies/ground/walkers/TrashGoon.hpp"
#include "enemies/ground/worms/SnakePart.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
constexpr int kGridWidth = 34;
constexpr int kGridHeight = 64;
constexpr int kGoons = 6;
constexpr int kSegments = 10;

// Dirt in the cells (x0, y0) .. (x1, y1).
void AddDirt(TileGrid& grid, std::deque<DiggableTile>& dirt, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) grid.AddDiggableTile(&dirt.emplace_back(), x, y, false);
    }
}

void BM_StepSixGoonsATenSegmentSnakeAndOnePathMap(benchmark::State& state)
{
    std::deque<DiggableTile> dirt;   // outlives the world, whose grid points at it
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    StageController::Theme = StageController::THEME_ID::MAGIC_LANDFILL;
    StageController::Stage = 1;
    engine::SceneObject& stageObject = world.CreateObject("Stage Controller");
    StageController& stage = stageObject.AddComponent<StageController>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 120.0f;
    camera.GetObject().SetPosition(engine::Vec3{136.0f, -200.0f, -10.0f});
    stage.m_Camera = &camera;
    engine::SceneObject& levelObject = world.CreateObject("Level bench(0)");
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = kGridWidth / 2;
    level.m_Height = kGridHeight / 2;
    level.m_ContinuousThreat1Value = 1;
    TileGrid& grid = levelObject.AddComponent<TileGrid>();
    grid.CreateGrid(kGridWidth, kGridHeight);
    grid.m_FirstActivationIsComplete = true;
    level.m_TileGrid = &grid;
    stage.m_CurrentLevel = &level;
    stage.levels = {&level};
    // A loop of tunnel the snake goes round for good: two rows joined at both ends.
    AddDirt(grid, dirt, 0, 20, kGridWidth - 1, 21);
    AddDirt(grid, dirt, 0, 30, kGridWidth - 1, 31);
    AddDirt(grid, dirt, 0, 22, 1, 29);
    AddDirt(grid, dirt, kGridWidth - 2, 22, kGridWidth - 1, 29);

    engine::SceneObject& heroObject = world.CreateObject("Player");
    heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    heroObject.SetPosition(engine::Vec3{136.0f, -200.0f, 0.0f});
    stage.m_Player = &hero;
    stage.m_HeroLinks[0] = &hero;

    TrashGoon::RegisterTemplate();
    SnakePart::RegisterTemplate();
    std::vector<SnakePart*> snake;
    for (int i = 0; i < kSegments; ++i) {
        const std::string_view name = i == 0 ? SnakePart::kHeadTemplate : SnakePart::kBodyTemplate;
        const float x = 8.0f * (2 * (kSegments - i)) + 8.0f;
        engine::SceneObject& part = engine::Templates::Instantiate(name, {x, -8.0f * 20 - 8.0f, 0.0f});
        SnakePart& segment = *part.GetComponent<SnakePart>();
        segment.m_Enemy->Init(&level, false);
        segment.m_FollowPlayer = false;
        snake.push_back(&segment);
    }
    const std::vector<engine::Handle<SnakePart>> snakeHandles(snake.begin(), snake.end());

    // Six floors high above the loop, each long enough for a goon to crawl the whole run.
    std::vector<engine::Handle<TrashGoon>> goons(kGoons);
    for (int i = 0; i < kGoons; ++i) {
        engine::SceneObject& floor = world.CreateObject("bench floor");
        floor.SetPosition(engine::Vec3{136.0f, 400.0f + 40.0f * static_cast<float>(i) - 4.0f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({100000.0f, 8.0f});
    }
    auto refill = [&] {
        for (int i = 0; i < kGoons; ++i) {
            TrashGoon* goon = goons[static_cast<size_t>(i)].Get();
            if (goon && goon->enemy->m_Anim->GetCurrentAnimation().find("disappear") == std::string::npos) continue;
            if (goon) engine::Destroy(&goon->GetObject());
            engine::SceneObject& object =
                engine::Templates::Instantiate(TrashGoon::kTemplate, {136.0f, 400.0f + 40.0f * static_cast<float>(i), 0.0f});
            TrashGoon& made = *object.GetComponent<TrashGoon>();
            made.enemy->Init(&level, false);
            made.Initialise(false, false);
            made.Appear(false);
            goons[static_cast<size_t>(i)] = engine::Handle<TrashGoon>(&made);
        }
    };
    refill();
    env.StepFixed(40);   // out and crawling
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
        grid.GenerateDirtPathData(heroObject.Position2D(), 4, 6, 2);
        env.StepFixed(1);
    }
    state.SetItemsProcessed(state.iterations() * (kGoons + kSegments));
    // What was stepped, read after the run: the snake still whole, the goons still crawling.
    int alive = 0;
    for (const auto& part : snakeHandles) alive += part.Get() && !part.Get()->m_Enemy->IsDead() ? 1 : 0;
    int crawling = 0;
    for (const auto& goon : goons) crawling += goon.Get() && goon.Get()->enemy->m_Anim->GetCurrentAnimation() == TrashGoon::ANIM_MOVE ? 1 : 0;
    state.counters["segments"] = alive;
    state.counters["crawling"] = crawling;
}
BENCHMARK(BM_StepSixGoonsATenSegmentSnakeAndOnePathMap)->Unit(benchmark::kMicrosecond);
} // namespace
