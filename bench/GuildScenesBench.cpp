// Two guild scenes at once in the hub's guild: the mole thief's reveal with its patrons and the three
// panicking cleaning pixies flying their paths, with the unveil's Vurezuvar running to and fro. One
// fixed step, the reveal started again whenever it has run its course (budgets: bench/budgets.json).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bosses/molethief/MoleThief.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/scenes/GuildScenesInstall.hpp"
#include "hub/scenes/TTOH30Behaviour.hpp"
#include "hub/scenes/TTOH60GrandmasterUnveilSceneBehaviour.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

void BM_HubGuildStepWithTwoQuestScenes(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    SaveManager::Initialize();
    StageController::Stage = 0;
    GuildScenesInstall::RegisterTemplates();
    // Plain stand-ins for the patrons and pixies: the scenes' own work is what is measured.
    for (auto [name, id] : {std::pair{"Adventurer_Sword", ID::ADVENTURER_SWORD}, std::pair{"Miner_Canary", ID::MINER_CANARY},
                            std::pair{"Miner_Beard", ID::MINER_BEARD}, std::pair{"Miner_Green", ID::MINER_GREEN},
                            std::pair{"Miner_Smiley", ID::MINER_SMILEY}}) {
        const ID character = id;
        engine::Templates::Register(name, [character](engine::SceneObject& root, const engine::Value&) {
            NPC& npc = root.AddComponent<NPC>();
            npc.SetID(character);
            npc.m_Animated = &root.AddComponent<Animated>();
            npc.m_SpriteRenderer = &root.AddComponent<engine::SpriteRenderer>();
        });
    }
    Enemies::Mole_Thief::RegisterMoleThiefTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& room = world.CreateObject("lvl_overworld_guild").AddComponent<Level>();
    room.m_LevelName = "lvl_overworld_guild";
    stage.levels = {&room};
    AdventurersGuilde& guild = world.CreateObject("guild").AddComponent<AdventurersGuilde>();
    guild.Init();
    auto point = [&world](float x, float y) {
        engine::SceneObject& o = world.CreateObject("scene point");
        o.SetPosition({x, y, 0.0f});
        return engine::Handle<engine::SceneObject>(&o);
    };
    guild.m_TTOH30MoleThiefHooverOrigins = {point(1010.0f, -500.0f), point(1100.0f, -500.0f)};
    guild.m_TTOH40CleaningPixiePathA = {point(200.0f, -480.0f), point(320.0f, -440.0f), point(420.0f, -470.0f)};
    guild.m_TTOH40CleaningPixiePathB = {point(500.0f, -470.0f), point(640.0f, -430.0f)};
    guild.m_TTOH40CleaningPixiePathC = {point(700.0f, -460.0f), point(820.0f, -440.0f)};
    guild.m_TTOH60VurezuvarStartTripPoint = point(1400.0f, -520.0f);
    for (auto [id, behaviour, x] : {std::tuple{ID::ADVENTURER_SWORD, "TTOH30BarNPCBehaviour", 980.0f},
                                    std::tuple{ID::MINER_CANARY, "TTOH30BarNPCBehaviour", 1140.0f},
                                    std::tuple{ID::MINER_BEARD, "TTOH40CleaningPixieA", 200.0f},
                                    std::tuple{ID::MINER_GREEN, "TTOH40CleaningPixieB", 500.0f},
                                    std::tuple{ID::MINER_SMILEY, "TTOH40CleaningPixieC", 700.0f}}) {
        NPCUtilities::CreateNPC(id, room, {x, -520.0f}, behaviour);
    }
    StageController::totalGold = 5000;
    auto startReveal = [&room] {
        NPC* mole = NPCUtilities::CreateNPC(ID::MOLE_THIEF, room, {1060.0f, -520.0f}, "TTOH30MoleBehaviour");
        TTOH30Behaviour::OnSceneStartEvent().Invoke();
        TTOH30Behaviour::OnSceneFirstDialogueCloseEvent().Invoke();
        return engine::Handle<TTOH30MoleBehaviour>(mole ? mole->GetObject().GetComponent<TTOH30MoleBehaviour>() : nullptr);
    };
    engine::Handle<TTOH30MoleBehaviour> mole = startReveal();
    int reveals = 1;
    env.StepFixed(2);
    for (auto _ : state) {
        env.StepFixed(1);
        TTOH30MoleBehaviour* m = mole.Get();
        if (!m || m->State() == TTOH30MoleBehaviour::STATE::SECOND_DIALOGUE) {
            state.PauseTiming();
            if (m) m->StopScene();
            Quests::QuestCatalogue::GetQuest(Quests::QuestId::MOLE_THIEF).SetStage(10);
            StageController::totalGold = 5000;
            env.StepFixed(1);
            mole = startReveal();
            ++reveals;
            state.ResumeTiming();
        }
    }
    state.counters["reveals"] = static_cast<double>(reveals);
    state.counters["characters"] = static_cast<double>(room.m_NPCsInLevel.size());
}
BENCHMARK(BM_HubGuildStepWithTwoQuestScenes)->Unit(benchmark::kMicrosecond);

} // namespace
