#pragma once
// The boards kept on this machine: one table per board name in "leaderboards.json" in the user
// folder beside the save, written after every upload. The signed-in user is the local player;
// "friends" are the users the file lists under "friends". A file that cannot be read as a table is
// logged, kept aside as "leaderboards.json.bad" and a fresh table is started.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/leaderboards/LeaderboardBackend.hpp"

class LocalLeaderboardBackend : public LeaderboardBackend {
public:
    static constexpr std::string_view kFileName = "leaderboards.json";
    static constexpr LeaderboardUserId kLocalUser = 1;

    struct Row {
        LeaderboardUserId user = 0;
        std::string name;
        int score = 0;
        LeaderboardDetails details{};
    };

    // An empty path keeps the boards in memory only.
    explicit LocalLeaderboardBackend(std::filesystem::path file);

    bool Init() override;
    bool IsReady() const override { return m_Started && !m_NotReady; }
    void FindOrCreate(const std::string& name, Done<LeaderboardFindResult> done) override;
    void Find(const std::string& name, Done<LeaderboardFindResult> done) override;
    int EntryCount(LeaderboardHandle board) const override;
    void Upload(LeaderboardHandle board, LeaderboardUploadMethod method, int score, const LeaderboardDetails& details,
                Done<LeaderboardUploadResult> done) override;
    void Download(LeaderboardHandle board, LeaderboardRequestKind kind, int rangeStart, int rangeEnd,
                  Done<LeaderboardDownloadResult> done) override;
    void DownloadForUsers(LeaderboardHandle board, const std::vector<LeaderboardUserId>& users,
                          Done<LeaderboardDownloadResult> done) override;
    LeaderboardUserId SignedInUser() const override { return kLocalUser; }
    std::string DisplayName(LeaderboardUserId user) const override;
    void Pump() override;

    // Stand-ins for what a store's client does to a game: not started, or every answer failing.
    void SetNotReady(bool notReady) { m_NotReady = notReady; }
    void SetIoFailure(bool failing) { m_IoFailure = failing; }
    void SetUserName(std::string name) { m_UserName = std::move(name); }
    void SetFriends(std::vector<LeaderboardUserId> friends) { m_Friends = std::move(friends); }
    // Rows for a board (sorted here), replacing its entries; in memory until the next upload writes.
    void SeedBoard(const std::string& name, std::vector<Row> rows);
    // The board's rows, best first; nullptr for a board never made.
    const std::vector<Row>* Rows(const std::string& name) const;
    size_t PendingResults() const { return m_Queue.size(); }
    const std::filesystem::path& File() const { return m_File; }

private:
    struct Board {
        std::string name;
        std::vector<Row> rows;   // best first; a tie keeps the earlier row first
    };

    void Load();
    bool Save() const;
    Board* BoardOf(LeaderboardHandle handle);
    const Board* BoardOf(LeaderboardHandle handle) const;
    LeaderboardHandle HandleOf(const std::string& name) const;
    void Later(std::function<void()> deliver) { m_Queue.push_back(std::move(deliver)); }
    static void Sort(std::vector<Row>& rows);

    std::filesystem::path m_File;
    std::vector<Board> m_Boards;   // handle = position + 1
    std::vector<LeaderboardUserId> m_Friends;
    std::string m_UserName;
    std::deque<std::function<void()>> m_Queue;
    bool m_Started = false;
    bool m_NotReady = false;
    bool m_IoFailure = false;
};
