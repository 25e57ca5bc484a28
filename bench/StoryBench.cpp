// The quests' re-evaluation over the shipped catalogue when one fact completes a guild trial and the
// trial's completion advances the guild entry in a nested pass: the cost of the state change a hub
// character's line or a minigame's end causes in one fixed step.
#include <benchmark/benchmark.h>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/effects/EffectTemplates.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "story/questline/Altar.hpp"
#include "story/questline/AltarDoor.hpp"
#include "story/questline/AltarTemplates.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {

using Quests::Quest;
using Quests::QuestCatalogue;
using Quests::QuestId;

// The guild entry waits at its trials; two are done and the volleyball's fact is set, so the next
// update completes the volleyball, and the nested one the guild entry.
void ArmChain()
{
    SaveManager::SetInt(QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY).StageKey(), 1);
    SaveManager::SetInt(QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY_PIXIES).StageKey(), 1);
    SaveManager::SetInt(QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY_MAP).StageKey(), 1);
    SaveManager::SetInt(QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY_VOLLEYBALL).StageKey(), 0);
    SaveManager::SetInt(QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY_VOLLEYBALL).FactKey(0), 1);
}

void BM_UpdateAllQuestsWithOneChainedAdvance(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    QuestCatalogue::Init();
    Quest::MuteNotifications();
    ArmChain();
    Quest::UpdateAllQuests();   // warm: terms and keys read once
    if (!QuestCatalogue::GetQuest(QuestId::GUILD_ENTRY).IsComplete()) {
        state.SkipWithError("the chain did not complete the guild entry");
        return;
    }
    for (auto _ : state) {
        ArmChain();
        Quest::UpdateAllQuests();
    }
    state.counters["quests"] = static_cast<double>(QuestCatalogue::Quests().size());
    Quest::UnmuteNotifications();
}
BENCHMARK(BM_UpdateAllQuestsWithOneChainedAdvance)->Unit(benchmark::kMicrosecond);

// A sacrifice room after its sacrifice: the altar's beam lit with its fifty motes drifting, its side
// and ceiling doors listening: the cost of one fixed step of the room.
void BM_SacrificeRoomStepWithLitBeam(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    EffectTemplates::RegisterAll();
    AltarTemplates::RegisterTemplates();
    AltarTemplates::InstallLinks();
    EnchantressQuest::Create(false);
    Level& level = env.GetWorld().ActiveScene().CreateObject("sacrifice room").AddComponent<Level>();
    Altar& altar = *engine::Templates::Instantiate(Altar::kTemplateName, {}, &level.GetObject()).GetComponent<Altar>();
    altar.Init(&level);
    for (std::string_view door : {AltarDoor::kTemplateName, AltarDoor::kHorizontalTemplateName})
        engine::Templates::Instantiate(door, {}, &level.GetObject()).GetComponent<AltarDoor>()->Init(&level, 0);
    altar.RunDelayedStep("ActivateLightBeam");
    env.StepFixed(Altar::kMaxDust + 10);   // every mote made
    if (altar.m_TotalDust != Altar::kMaxDust) {
        state.SkipWithError("the beam did not make its motes");
        return;
    }
    for (auto _ : state) env.StepFixed();
    EnchantressQuest::ResetForTests();
}
BENCHMARK(BM_SacrificeRoomStepWithLitBeam)->Unit(benchmark::kMicrosecond);

} // namespace
