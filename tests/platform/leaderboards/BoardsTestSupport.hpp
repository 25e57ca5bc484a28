#pragma once
// A fixed clock, a small item catalogue and a fresh local back end for the boards' tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "items/UpgradeItem.hpp"
#include "platform/leaderboards/LeaderboardManager.hpp"
#include "platform/leaderboards/LocalLeaderboardBackend.hpp"
#include "save/SaveManager.hpp"
#include "stage/session/GameSessionController.hpp"

namespace boardstest {

// Catalogue order: a relic, two armours, then 70 buffs ("BUFF_0" ...), so catalogue index and
// the index among buffs differ by 3.
inline std::vector<UpgradeItem> MakeCatalogue()
{
    std::vector<UpgradeItem> items;
    const auto add = [&](std::string id, UpgradeItem::TYPE type) {
        UpgradeItem item;
        item.m_ID = std::move(id);
        item.m_Type = type;
        item.m_ItemSmallSpriteTransparent = "items/" + item.m_ID;
        items.push_back(std::move(item));
    };
    add("RELIC_A", UpgradeItem::TYPE::RELIC);
    add("ARMOUR_A", UpgradeItem::TYPE::ARMOUR);
    add("ARMOUR_B", UpgradeItem::TYPE::ARMOUR);
    for (int i = 0; i < 70; ++i) add("BUFF_" + std::to_string(i), UpgradeItem::TYPE::BUFF);
    return items;
}

inline std::vector<std::string> Buffs(int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back("BUFF_" + std::to_string(i));
    return out;
}

class BoardsTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        LeaderboardManager::ResetForTests();
        GameSessionController::SetUtcClock([this] { return m_Now; });
        LeaderboardManager::SetCatalogue(&m_Items);
        MakeBackend();
    }
    void TearDown() override
    {
        LeaderboardManager::ResetForTests();
        GameSessionController::SetUtcClock(nullptr);
    }
    void MakeBackend()
    {
        auto backend = std::make_unique<LocalLeaderboardBackend>(BoardFile());
        m_Backend = backend.get();
        m_Backend->Init();
        LeaderboardManager::SetBackend(std::move(backend));
    }
    std::filesystem::path BoardFile() const
    {
        return SaveManager::GetUserSavePath() / std::string(LocalLeaderboardBackend::kFileName);
    }
    // Frames until nothing is outstanding (each request answers one frame later).
    int Settle(int maxFrames = 20)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (m_Backend->PendingResults() == 0) return frame;
            LeaderboardManager::PumpResults();
        }
        return maxFrames;
    }
    // The local player's score on a board; -1 when he has none there.
    int MyScore(const std::string& board) const
    {
        const auto* rows = m_Backend->Rows(board);
        if (!rows) return -1;
        for (const auto& row : *rows) {
            if (row.user == LocalLeaderboardBackend::kLocalUser) return row.score;
        }
        return -1;
    }
    static LocalLeaderboardBackend::Row Other(int user, int score, std::string name = {})
    {
        LocalLeaderboardBackend::Row row{static_cast<LeaderboardUserId>(user), name.empty() ? "rival " + std::to_string(user) : name,
                                         score, {}};
        row.details.fill(-1);
        return row;
    }

    GameSessionController::UtcTime m_Now{2024, 3, 7, 12, 0, 0};
    std::vector<UpgradeItem> m_Items = MakeCatalogue();
    LocalLeaderboardBackend* m_Backend = nullptr;
};

} // namespace boardstest
