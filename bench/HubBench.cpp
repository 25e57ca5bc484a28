// The hub's characters: a fixed step with 30 characters standing in the hub's rooms, a third of them
// walking, and the 30 joining their rooms as a populate places them (budgets: bench/budgets.json).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCWalkingVariations.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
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

} // namespace
