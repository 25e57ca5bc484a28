// The quests' re-evaluation over the shipped catalogue when one fact completes a guild trial and the
// trial's completion advances the guild entry in a nested pass: the cost of the state change a hub
// character's line or a minigame's end causes in one fixed step.
#include <benchmark/benchmark.h>

#include "engine/testing/HeadlessWorld.hpp"
#include "save/SaveManager.hpp"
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

} // namespace
