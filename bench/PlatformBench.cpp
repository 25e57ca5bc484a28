// The boards' costs: the local back end answering a page of 1000 rows of a 5000-row board (the rows
// read as the screen reads them), and the list view building a page of 20 rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "items/UpgradeItem.hpp"
#include "platform/leaderboards/Leaderboard.hpp"
#include "platform/leaderboards/LeaderboardManager.hpp"
#include "platform/leaderboards/LocalLeaderboardBackend.hpp"

namespace {
// Times the two halves of showing a leaderboard: fetching and decoding a page, and building its
// row objects. The first case seeds a local board from BenchDetails, then downloads and pumps one
// page per iteration, with BenchCatalogue set as the manager's catalogue while entries are read.
// The second feeds a ready-made page to the view, so making the row data is not measured.
std::vector<UpgradeItem> BenchCatalogue()
{
    std::vector<UpgradeItem> items;
    for (int i = 0; i < 120; ++i) {
        UpgradeItem item;
        item.m_ID = "ITEM_" + std::to_string(i);
        item.m_Type = i < 8 ? UpgradeItem::TYPE::ARMOUR : UpgradeItem::TYPE::BUFF;
        items.push_back(std::move(item));
    }
    return items;
}

LeaderboardDetails BenchDetails(int i)
{
    LeaderboardDetails d;
    // Slots not set below stay at -1.
    d.fill(-1);
    d[0] = i % 7;
    d[1] = i % 4;
    d[2] = i % 8;
    // Twelve distinct values from 8 to 107, which is inside the index range of the catalogue's
    // BUFF items (8 to 119). For i = 95, b = 4 gives 107 and b = 5 wraps to 8.
    for (int b = 0; b < 12; ++b) d[3 + b] = 8 + (i + b) % 100;
    return d;
}

void BM_LocalBoardAnswersAThousandRowPage(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    const std::vector<UpgradeItem> catalogue = BenchCatalogue();
    // The manager gets the address of a local vector, so it must be set back to null before this
    // function returns.
    LeaderboardManager::SetCatalogue(&catalogue);
    LocalLeaderboardBackend backend({});
    backend.Init();
    std::vector<LocalLeaderboardBackend::Row> rows;
    for (int i = 0; i < 5000; ++i) rows.push_back({static_cast<LeaderboardUserId>(i + 2), "rival " + std::to_string(i), i * 3, BenchDetails(i)});
    backend.SeedBoard("GLOBAL", std::move(rows));
    LeaderboardHandle board = 0;
    backend.Find("GLOBAL", [&](const LeaderboardFindResult& r, bool) { board = r.board; });
    backend.Pump();
    size_t read = 0;
    for (auto _ : state) {
        std::vector<LeaderboardEntryData> page;
        // The callback fills page by reference, so it has to run before the iteration ends; the
        // Pump below is in the same iteration for that reason. The range counts as 3000 - 2000 =
        // 1000 rows, which the check after the loop expects.
        backend.Download(board, LeaderboardRequestKind::GLOBAL, 2000, 3000, [&](const LeaderboardDownloadResult& r, bool) {
            page.reserve(r.entries.size());
            for (const LeaderboardDownloadedEntry& e : r.entries)
                page.push_back(LeaderboardManager::ReadEntry(e, false, backend.DisplayName(e.user)));
        });
        backend.Pump();
        read = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    LeaderboardManager::SetCatalogue(nullptr);
    if (read != 1000) state.SkipWithError("the page did not hold 1000 rows");
}
BENCHMARK(BM_LocalBoardAnswersAThousandRowPage)->Unit(benchmark::kMillisecond);

void BM_BoardViewBuildsTwentyRows(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::World world;
    engine::SceneObject& root = world.CreateObject("canvas");
    root.AddComponent<engine::Canvas>();
    Leaderboard& view = Leaderboard::Build(root);
    std::vector<LeaderboardEntryData> page;
    for (int i = 0; i < 20; ++i) {
        LeaderboardEntryData row{i == 3, "rival " + std::to_string(i), i + 1, 1000 - i, i % 7, i % 4, "", {}};
        for (int b = 0; b < 20; ++b) row.buffIDs.push_back("BUFF_" + std::to_string(b));
        page.push_back(std::move(row));
    }
    for (auto _ : state) {
        view.InstantiateEntries(page);
        state.PauseTiming();
        if (view.RowCount() != 20) state.SkipWithError("the view did not build 20 rows");
        // Clearing and the frame that follows stay untimed, and the next build starts from an
        // empty view.
        view.ClearEntries();
        world.RunFrame(world.Config().fixedDeltaSeconds);   // the cleared rows go
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoardViewBuildsTwentyRows)->Unit(benchmark::kMicrosecond);
} // namespace
