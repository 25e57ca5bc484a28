// Content catalogue scan of the shipped rooms and one chunk pick from a 50-chunk category.
#include <benchmark/benchmark.h>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "levelgen/generator/ChunkSelection.hpp"
#include "levelgen/generator/LevelGenerator.hpp"

namespace {

void BM_ScanShippedLevels(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    const auto root = engine::Paths::DataPath() / "levels";
    for (auto _ : state) {
        auto data = LevelContentData::ProcessData(root);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ScanShippedLevels)->Unit(benchmark::kMillisecond);

void BM_PickFromFiftyChunks(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    LevelGenerator::CreateFlaggedContentDictionary();
    ChunkSelection::LevelDataList list;
    ChunkSelection::RunHistory history(3);
    for (int i = 0; i < 50; ++i) {
        auto asset = std::make_shared<LevelTextAsset>();
        asset->name = "chunk_" + std::to_string(i);
        asset->text = std::string("<level><t>") + (i % 2 ? "Glubb," : "Skeleton,") + (i % 5 ? "Chest," : "") + "</t></level>";
        LevelContentData::LEVEL_DATA data;
        LevelContentData::ProcessLevelContent(asset, data);
        list.push_back(std::move(data));
        if (i % 7 == 0) history[1].chunksHash.insert(list.back().level->name);
    }
    const std::vector<std::string> mustHave = {"Glubb"};
    const std::vector<std::vector<std::string>> required = {{"Chest"}};
    ChunkSelection::Filter filter{&mustHave, nullptr, &required, nullptr, true, true};
    engine::Random::InitState(7);
    for (auto _ : state) {
        auto chunk = ChunkSelection::GetRandomFromXMLList(&list, false, filter, &history);
        benchmark::DoNotOptimize(chunk);
    }
}
BENCHMARK(BM_PickFromFiftyChunks)->Unit(benchmark::kMicrosecond);

} // namespace
