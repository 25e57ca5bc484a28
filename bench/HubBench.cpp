// The hub's characters: a fixed step with 30 characters standing in the hub's rooms, a third of them
// walking, and the 30 joining their rooms as a populate places them; a step of the tower's fall with
// the memento board, ten trophies and a full guild; a step of the owl flying a bent 16-point path
// (budgets: bench/budgets.json).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/HubSceneSetups.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/HubInstall.hpp"
#include "hub/campfire/CampfireManager.hpp"
#include "hub/campfire/WalkOn.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/owl/Owl.hpp"
#include "hub/owl/OwlInstall.hpp"
#include "save/SaveManager.hpp"
#include "hub/characters/NPCWalkingVariations.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {

// A hub room of the given width at its top-left corner, named as its chunk.
Level& HubRoom(engine::World& world, const char* name, engine::Vec2 at, int width)
{
    engine::SceneObject& object = world.CreateObject(name);
    object.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
    Level& level = object.AddComponent<Level>();
    level.m_LevelName = name;
    level.m_Width = width;
    level.m_Height = 24;
    return level;
}
constexpr int kCharacters = 30;

Animated::ANIMATION Clip(const char* name)
{
    Animated::ANIMATION a;
    a.name = name;
    a.fps = 10.0f;
    a.sprites = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>()};
    return a;
}

struct HubScene {
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    std::vector<Level*> levels;
    std::vector<NPC*> npcs;
    int listeners = 0;
    engine::EventToken token = NPC::OnUpdateNPCsInLevelEvent().Add([this](Level&) { ++listeners; });

    HubScene()
    {
        world.CreateObject("Stage Controller").AddComponent<StageController>();
        StageController::Stage = 0;
        for (const char* name : {"lvl_overworld_left", "lvl_overworld_pit", "lvl_shop"}) {
            Level& level = world.CreateObject(name).AddComponent<Level>();
            level.m_LevelName = name;
            levels.push_back(&level);
        }
        for (int i = 0; i < kCharacters; ++i) {
            engine::SceneObject& o = world.CreateObject("character");
            o.SetPosition(engine::Vec3{static_cast<float>(i) * 24.0f, -40.0f, 0.0f});
            NPC& npc = o.AddComponent<NPC>();
            npc.SetID(CharacterCatalogue::CHARACTER_ID::MINER_GREEN);
            npc.m_Animated = &o.AddComponent<Animated>(std::vector<Animated::ANIMATION>{Clip("idle"), Clip("walk")});
            npc.m_SpriteRenderer = &o.AddComponent<engine::SpriteRenderer>();
            if (i % 3 == 0) {
                auto& walker = o.AddComponent<NPCWalkingVariations>();
                walker.Init(&npc, 0.5f);
                walker.InitWalkingRandomly(75, 2.5f, 40.0f, 60.0f);
            }
            npcs.push_back(&npc);
        }
    }
    ~HubScene() { NPC::OnUpdateNPCsInLevelEvent().Remove(token); }

    void Populate()
    {
        for (size_t i = 0; i < npcs.size(); ++i) npcs[i]->Init(levels[i % levels.size()]);
    }
};

void BM_HubStepWithThirtyCharactersAThirdWalking(benchmark::State& state)
{
    HubScene scene;
    scene.Populate();
    scene.env.StepFixed(10);
    const float startX = scene.npcs[0]->GetObject().Position().x;
    for (auto _ : state) scene.env.StepFixed(1);
    state.counters["characters"] = static_cast<double>(scene.npcs.size());
    // The first character walks: it has moved off its start.
    state.counters["walker_moved"] = scene.npcs[0]->GetObject().Position().x != startX ? 1.0 : 0.0;
}
BENCHMARK(BM_HubStepWithThirtyCharactersAThirdWalking)->Unit(benchmark::kMicrosecond);

// Every character leaves and joins a room again, each change telling the room's listeners.
void BM_HubThirtyCharactersJoinTheirRooms(benchmark::State& state)
{
    HubScene scene;
    for (auto _ : state) {
        for (NPC* npc : scene.npcs) npc->RemoveFromLevel();
        scene.Populate();
    }
    state.counters["listened"] = static_cast<double>(scene.listeners);
}
BENCHMARK(BM_HubThirtyCharactersJoinTheirRooms)->Unit(benchmark::kMicrosecond);

// The tower of dusk falls in the hub's left part while the memento board, ten trophies and the guild
// (every generic place taken) stand in their rooms: one fixed step of the fall, restarted when it ends.
void BM_HubTowerFallStepWithBoardTrophiesAndFullGuild(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    SaveManager::Initialize();
    StageController::Stage = 0;
    StageController::inTitleScreen = false;
    HubInstall::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    auto room = [&world](const char* name, engine::Vec2 at) -> Level& { return HubRoom(world, name, at, 33); };
    Level& pit = room("lvl_overworld_pit", {0.0f, 0.0f});
    Level& shop = room("lvl_shop", {528.0f, 0.0f});
    Level& left = room("lvl_overworld_left", {-1040.0f, 0.0f});
    Level& guildRoom = room("lvl_overworld_guild", {860.0f, -350.0f});
    stage.levels = {&pit, &shop, &left, &guildRoom};
    // The fall is watched from the pit.
    stage.m_CurrentLevel = &pit;
    engine::Templates::Instantiate("Memento_board", engine::Vec3{32.0f, -240.0f, 0.0f}, &pit.GetObject());
    for (int i = 0; i < 10; ++i)
        engine::Templates::Instantiate("Memento_trophy", engine::Vec3{80.0f + 24.0f * static_cast<float>(i), -240.0f, 0.0f}, &pit.GetObject());
    AdventurersGuilde& guild =
        *engine::Templates::Instantiate("Adventurers_guild", engine::Vec3{860.0f, -350.0f, 0.0f}, &guildRoom.GetObject()).GetComponent<AdventurersGuilde>();
    guild.Init();
    // Two more free places than the shipped three, so every chance member finds one.
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& place = guildRoom.GetObject().CreateChild("extra place");
        place.SetPosition(engine::Vec3{1500.0f + 40.0f * static_cast<float>(i), -600.0f, 0.0f});
        guild.genericNPCLocations.push_back({&place.AddComponent<NPCLocation>(), {}});
    }
    guild.Populate();
    EarthquakeManager& quake = *engine::Templates::Instantiate("Earthquake_manager", engine::Vec3{-800.0f, -240.0f, 0.0f}, &left.GetObject())
                                    .GetComponent<EarthquakeManager>();
    env.StepFixed(2);
    quake.DebugStartFallingTOD();
    env.StepFixed(20);
    int restarts = 0;
    for (auto _ : state) {
        env.StepFixed(1);
        if (quake.m_CurEarthquakeType == EarthquakeManager::EARTHQUAKE_TYPE::NONE) {
            state.PauseTiming();
            quake.DebugStartFallingTOD();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["guild_characters"] = static_cast<double>(guild.CharacterCount());
    state.counters["falls_restarted"] = static_cast<double>(restarts);
    StageController::inTitleScreen = true;
}
BENCHMARK(BM_HubTowerFallStepWithBoardTrophiesAndFullGuild)->Unit(benchmark::kMicrosecond);

// The shipped owl flies between two points 200 apart (a bent path of 16 points, turn first): one
// fixed step of the flight, the move started again once it arrives.
void BM_HubOwlStepOnASixteenPointPath(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    SaveManager::Initialize();
    StageController::Stage = 0;
    OwlInstall::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& pit = world.CreateObject("lvl_overworld_pit").AddComponent<Level>();
    pit.m_LevelName = "lvl_overworld_pit";
    stage.levels = {&pit};
    stage.m_CurrentLevel = &pit;
    Owl& owl = *engine::Templates::Instantiate(std::string(Owl::kTemplateName), engine::Vec3{0.0f, -100.0f, 0.0f}, &pit.GetObject())
                    .GetComponent<Owl>();
    const engine::Vec3 ends[2] = {{0.0f, -100.0f, 0.0f}, {200.0f, -60.0f, 0.0f}};
    int target = 1;
    int moves = 0;
    size_t pathPoints = 0;
    owl.StartMove(ends[target], Owl::MOVE_ANIM::FLY, nullptr, Owl::MOVE_STATE::WAIT_AT_TARGET, nullptr);
    for (auto _ : state) {
        env.StepFixed(1);
        pathPoints = std::max(pathPoints, owl.Path().size());
        if (owl.MoveState() != Owl::MOVE_STATE::MOVE_TO_TARGET) {
            state.PauseTiming();
            target = 1 - target;
            owl.StartMove(ends[target], Owl::MOVE_ANIM::FLY, nullptr, Owl::MOVE_STATE::WAIT_AT_TARGET, nullptr);
            ++moves;
            state.ResumeTiming();
        }
    }
    state.counters["path_points"] = static_cast<double>(pathPoints);
    state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_HubOwlStepOnASixteenPointPath)->Unit(benchmark::kMicrosecond);

// The shipped campfire in the hub's left part with a seated group and a cast of eight walk-ons
// (the shipped candidates twice over, so eight stay clear of the fire), the hero in the room: one
// fixed step of the company and the walks (each starting again after its rest).
void BM_HubCampfireStepWithEightWalkOns(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    CampfireManager& campfire = HubSceneSetups::CampfireWithEightWalkOns(world, stage);
    env.StepFixed(300);
    int walking = 0;
    for (auto _ : state) {
        env.StepFixed(1);
        state.PauseTiming();
        walking = HubSceneSetups::Walking(campfire);
        state.ResumeTiming();
    }
    state.counters["seated"] = static_cast<double>(campfire.curCampfireNPCs().size());
    state.counters["walk_ons"] = static_cast<double>(campfire.CurWalkOns().size());
    state.counters["walking"] = static_cast<double>(walking);
    StageController::inTitleScreen = true;
}
BENCHMARK(BM_HubCampfireStepWithEightWalkOns)->Unit(benchmark::kMicrosecond);

} // namespace
