// The landfill's diggers in one fixed step: six trash goons crawling along their surfaces (each
// probing ahead, under its front and for portals), four trash badgers swimming the dirt path and
// four state-machine badgers charging through dirt, all toward a hero buried in a slab of dirt, a
// ten-segment snake crawling round a dirt loop, and one regeneration of the dirt path map over a
// 34 x 64-cell grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "enemies/ground/walkers/TrashGoon.hpp"
#include "enemies/ground/worms/SnakePart.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "enemies/ground/diggers/TrashBadger.hpp"
#include "enemies/ground/diggers/TrashBadgerNew.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
constexpr int kGridWidth = 34;
constexpr int kGridHeight = 64;
constexpr int kGoons = 6;
constexpr int kSegments = 10;
constexpr int kBadgers = 4;   // of each kind
constexpr int kSlabTop = 36;  // the first row of the badgers' dirt

// Dirt in the cells (x0, y0) .. (x1, y1).
void AddDirt(TileGrid& grid, std::deque<DiggableTile>& dirt, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) grid.AddDiggableTile(&dirt.emplace_back(), x, y, false);
    }
}

// Where the badgers start: blocks (even top-left cells) for the path swimmers, cells for the others.
constexpr Int2 kBadgerBlocks[kBadgers] = {{2, 40}, {30, 40}, {2, 60}, {30, 60}};
constexpr Int2 kNewBadgerCells[kBadgers] = {{5, 45}, {29, 45}, {5, 59}, {29, 59}};

engine::Vec3 BlockCentre(Int2 block) { return {8.0f * block.x + 8.0f, -8.0f * block.y - 8.0f, 0.0f}; }

// A path swimmer inside the slab, already set on its way to the hero. It stands on dirt, so its
// ground is set by hand and it has no gravity.
TrashBadger& MakeBadger(Level& level, Int2 block)
{
    engine::SceneObject& object = engine::Templates::Instantiate(TrashBadger::kTemplate, BlockCentre(block));
    TrashBadger& b = *object.GetComponent<TrashBadger>();
    b.groundDetection->SetEnabled(false);
    b.groundDetection->m_Grounded = true;
    b.body->SetGravityScale(0.0f);
    b.moveAcrossLevels->m_CurrentLevel = &level;
    b.enemy->Init(&level, false);
    b.Initialise();   // now, so that its start does not take it out of the dirt again
    b.SetIsInDirt(true);
    b.body->SetKinematic(true);
    b.StartPathToPlayer();
    return b;
}

// A state-machine badger inside the slab, already aggressive: it telegraphs, then charges.
TrashBadgerNew& MakeNewBadger(Level& level, Int2 cell)
{
    const engine::Vec3 at{8.0f * cell.x, -8.0f * cell.y - 11.0f, 0.0f};
    engine::SceneObject& object = engine::Templates::Instantiate(TrashBadgerNew::kTemplate, at);
    TrashBadgerNew& b = *object.GetComponent<TrashBadgerNew>();
    b.groundDetection->SetEnabled(false);
    b.groundDetection->m_Grounded = true;
    b.enemy->m_Body->SetGravityScale(0.0f);
    b.enemy->Init(&level, false);
    b.isAggroed = true;
    return b;
}

// Wall in the cells (x0, y0) .. (x1, y1), in place of any dirt there.
void AddWall(TileGrid& grid, std::deque<AutoTile>& walls, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            grid.RemoveDiggableTile(x, y);
            grid.AddTile(&walls.emplace_back(), x, y, false);
        }
    }
}

void BM_StepSixGoonsEightBadgersATenSegmentSnakeAndOnePathMap(benchmark::State& state)
{
    std::deque<DiggableTile> dirt;   // outlive the world, whose grid points at them
    std::deque<AutoTile> walls;
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    StageController::Theme = StageController::THEME_ID::MAGIC_LANDFILL;
    StageController::Stage = 1;
    engine::SceneObject& stageObject = world.CreateObject("Stage Controller");
    StageController& stage = stageObject.AddComponent<StageController>();
    // One view over the snake's loop and the badgers' slab.
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 272.0f;
    camera.GetObject().SetPosition(engine::Vec3{136.0f, -312.0f, -10.0f});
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
    // Four free rows under the loop, then the badgers' slab with the hero buried in its middle,
    // walled in at the sides and the bottom so that only its top lets a badger out.
    AddDirt(grid, dirt, 2, kSlabTop, kGridWidth - 3, kGridHeight - 3);
    AddWall(grid, walls, 0, kSlabTop, 1, kGridHeight - 1);
    AddWall(grid, walls, kGridWidth - 2, kSlabTop, kGridWidth - 1, kGridHeight - 1);
    AddWall(grid, walls, 2, kGridHeight - 2, kGridWidth - 3, kGridHeight - 1);
    // Two shelves hide him from the corners: the way in winds round their ends.
    AddWall(grid, walls, 2, 44, 25, 45);
    AddWall(grid, walls, 8, 56, kGridWidth - 3, 57);

    engine::SceneObject& heroObject = world.CreateObject("Player");
    heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    const engine::Vec3 heroAt = BlockCentre({16, 50});
    heroObject.SetPosition(heroAt);
    stage.m_Player = &hero;
    stage.m_HeroLinks[0] = &hero;

    TrashGoon::RegisterTemplate();
    SnakePart::RegisterTemplate();
    TrashBadger::RegisterTemplate();
    TrashBadgerNew::RegisterTemplate();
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
    std::vector<engine::Handle<TrashBadger>> badgers(kBadgers);
    std::vector<engine::Handle<TrashBadgerNew>> newBadgers(kBadgers);
    int readded = 0;      // path swimmers started again
    int readdedNew = 0;   // state-machine badgers started again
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
        // A path swimmer that has lined up with the hero (its path is done: it charges) or has
        // left the dirt starts again from its corner.
        for (int i = 0; i < kBadgers; ++i) {
            TrashBadger* b = badgers[static_cast<size_t>(i)].Get();
            if (b && !b->enemy->IsDead() && b->IsInDirt() && b->isPathing) continue;
            if (b) engine::Destroy(&b->GetObject());
            if (b) ++readded;
            badgers[static_cast<size_t>(i)] = engine::Handle<TrashBadger>(&MakeBadger(level, kBadgerBlocks[i]));
        }
        for (int i = 0; i < kBadgers; ++i) {
            TrashBadgerNew* b = newBadgers[static_cast<size_t>(i)].Get();
            if (b && !b->enemy->IsDead() && (b->isInDirt || !b->stateMachine)) continue;
            if (b) engine::Destroy(&b->GetObject());
            if (b) ++readdedNew;
            newBadgers[static_cast<size_t>(i)] = engine::Handle<TrashBadgerNew>(&MakeNewBadger(level, kNewBadgerCells[i]));
        }
    };
    refill();
    env.StepFixed(40);   // out and crawling, swimming and charging
    readded = readdedNew = 0;
    // Counted between steps, outside the timing: how many badgers were on their way, and how
    // close any came to the hero (a swimmer starts again once lined up with him, 275 away at
    // first).
    double pathing = 0.0;
    double charging = 0.0;
    float nearest = 1e9f;
    float newNearest = 1e9f;
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
        grid.GenerateDirtPathData(heroObject.Position2D(), 4, 6, 2);
        env.StepFixed(1);
        state.PauseTiming();
        for (const auto& handle : badgers) {
            const TrashBadger* b = handle.Get();
            if (!b || !b->IsInDirt()) continue;
            pathing += b->isPathing ? 1.0 : 0.0;
            nearest = std::min(nearest, (heroAt - b->GetObject().Position()).Length());
        }
        for (const auto& handle : newBadgers) {
            const TrashBadgerNew* b = handle.Get();
            if (!b || !b->isInDirt || !b->stateMachine) continue;
            charging += b->stateMachine->IsInState("Charge") ? 1.0 : 0.0;
            newNearest = std::min(newNearest, (heroAt - b->GetCurPos()).Length());
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kGoons + 2 * kBadgers + kSegments));
    // What was stepped, read after the run: the snake still whole, the goons still crawling, the
    // badgers in the dirt on their way to the hero (swimmers pathing and others charging, per step
    // on average), how near they came and how often each kind was started again.
    int alive = 0;
    for (const auto& part : snakeHandles) alive += part.Get() && !part.Get()->m_Enemy->IsDead() ? 1 : 0;
    int crawling = 0;
    for (const auto& goon : goons) crawling += goon.Get() && goon.Get()->enemy->m_Anim->GetCurrentAnimation() == TrashGoon::ANIM_MOVE ? 1 : 0;
    int inDirt = 0;
    for (const auto& b : badgers) inDirt += b.Get() && b.Get()->IsInDirt() ? 1 : 0;
    for (const auto& b : newBadgers) inDirt += b.Get() && b.Get()->isInDirt ? 1 : 0;
    const double steps = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["segments"] = alive;
    state.counters["crawling"] = crawling;
    state.counters["in_dirt"] = inDirt;
    state.counters["pathing"] = pathing / steps;
    state.counters["charging"] = charging / steps;
    state.counters["nearest"] = nearest;
    state.counters["new_nearest"] = newNearest;
    state.counters["readded_per_kstep"] = 1000.0 * readded / steps;
    state.counters["new_readded_per_kstep"] = 1000.0 * readdedNew / steps;
}
BENCHMARK(BM_StepSixGoonsEightBadgersATenSegmentSnakeAndOnePathMap)->Unit(benchmark::kMicrosecond);
} // namespace
