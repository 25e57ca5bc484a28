// Content catalogue scan of the shipped rooms, one chunk pick from a 50-chunk category, and the
// reading of chunks: the largest shipped room, and hostile merged rectangles (time and heap kept).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <string>

#include "engine/core/Xml.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"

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

size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Reads (and with build, builds at once as a room view does) the chunk text once per iteration;
// "heap_MB" is what the level holds once read, the most any iteration held.
void ReadChunk(benchmark::State& state, const std::string& text, const std::string& name, bool build)
{
    // Above every level: a refused chunk's line once per iteration says nothing new.
    engine::Log::SetStderrLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::ERROR) + 1));
    engine::test::HeadlessWorld env;
    LevelImporter& importer = env.GetWorld().CreateObject("Stage").AddComponent<LevelImporter>();
    size_t most = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        engine::SceneObject& object = env.GetWorld().CreateObject("Level " + name + "(0)");
        Level& level = object.AddComponent<Level>();
        benchmark::DoNotOptimize(importer.ReadLevelXml(text, level, false, name));
        while (build && !level.BuildNextStep(true)) {
        }
        most = std::max(most, HeapInUse() - std::min(before, HeapInUse()));
        state.PauseTiming();
        engine::DestroyImmediate(&object);
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = static_cast<double>(most) / (1 << 20);
    state.counters["file_kB"] = static_cast<double>(text.size()) / 1024;
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
}

std::string ReviewCase(const char* file)
{
    return engine::Files::ReadText(std::filesystem::path(BM_REVIEW_CASES) / file).value_or("");
}

// The shipped room with the most cells (then the longest file).
std::filesystem::path LargestShippedRoom()
{
    std::filesystem::path best;
    std::pair<long, size_t> bestSize{-1, 0};
    for (const auto& file : engine::Files::List(engine::Paths::DataPath() / "levels", ".xml", true)) {
        const std::optional<std::string> text = engine::Files::ReadText(file);
        engine::XmlDocument document;
        if (!text || !document.Parse(*text) || !document.Child("level")) continue;
        const engine::XmlNode level = document.Child("level");
        const long cells = std::atol(std::string(level.AttributeOr("w", "0")).c_str()) *
                           std::atol(std::string(level.AttributeOr("h", "0")).c_str());
        const std::pair<long, size_t> size{cells, text->size()};
        if (size > bestSize) {
            bestSize = size;
            best = file;
        }
    }
    return best;
}

void BM_ReadLargestShippedRoom(benchmark::State& state)
{
    const std::filesystem::path file = LargestShippedRoom();
    state.SetLabel(file.filename().string());
    ReadChunk(state, engine::Files::ReadText(file).value_or(""), file.stem().string(), false);
}
BENCHMARK(BM_ReadLargestShippedRoom)->Unit(benchmark::kMillisecond);

// About 5,000 copies of one rectangle that leaves the room: refused before anything is built.
void BM_ReadRectCopies5000(benchmark::State& state)
{
    ReadChunk(state, ReviewCase("chunk_rect_copies_5000.xml"), "chunk_rect_copies_5000", true);
}
BENCHMARK(BM_ReadRectCopies5000)->Unit(benchmark::kMillisecond);

// The same copies cut to fit the room (64 x 56 cells): read and built, each cell walled once.
void BM_ReadRectCopies5000Inside(benchmark::State& state)
{
    std::string text = ReviewCase("chunk_rect_copies_5000.xml");
    for (size_t at = text.find("width=\"64\" height=\"64\""); at != std::string::npos;
         at = text.find("width=\"64\" height=\"64\"", at)) {
        text.replace(at, 23, "width=\"64\" height=\"56\"");
    }
    ReadChunk(state, text, "chunk_rect_copies_5000_inside", true);
}
BENCHMARK(BM_ReadRectCopies5000Inside)->Unit(benchmark::kMillisecond);

// 100 rectangles each covering the whole of a 256 x 256 room (512 x 512 cells).
void BM_ReadHundredWholeRoomRects(benchmark::State& state)
{
    ReadChunk(state, ReviewCase("chunk_rect_hundred_whole_room.xml"), "chunk_rect_hundred_whole_room", true);
}
BENCHMARK(BM_ReadHundredWholeRoomRects)->Unit(benchmark::kMillisecond);

} // namespace
