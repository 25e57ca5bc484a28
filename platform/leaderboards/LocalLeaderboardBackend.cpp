/*
 * Keeps score boards in memory, ranks them and mirrors them to a JSON file. Requests that take a
 * callback do no work when called: they queue a closure, and Pump runs the queue, so each answer
 * comes after the request has returned. Boards are reached through handles that the find calls
 * give out, and every board's rows stay sorted best first, which is what makes a row's index plus
 * one its rank. Init has to run before IsReady can be true, and an upload that changes a row is
 * what writes the file.
 */
#include "platform/leaderboards/LocalLeaderboardBackend.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace {
constexpr std::string_view kDefaultUserName = "Player";
constexpr std::string_view kBadSuffix = ".bad";
} // namespace

LocalLeaderboardBackend::LocalLeaderboardBackend(std::filesystem::path file)
    : m_File(std::move(file)), m_UserName(kDefaultUserName)
{
}

bool LocalLeaderboardBackend::Init()
{
    // The file is read once only; a later call must not replace boards that have changed since.
    // The result can still be false after a load, while SetNotReady holds the backend back.
    if (!m_Started) {
        Load();
        m_Started = true;
    }
    return IsReady();
}

void LocalLeaderboardBackend::Sort(std::vector<Row>& rows)
{
    // Stability matters here: rows with equal scores keep the order they had, so whoever reached a
    // score first stays ahead, and a table read back from the file keeps its ranks.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.score > b.score; });
}

void LocalLeaderboardBackend::Load()
{
    if (m_File.empty()) return;
    std::error_code ec;
    // A missing file is the normal first start: nothing is logged and the boards stay empty.
    if (!std::filesystem::exists(m_File, ec)) return;
    const std::optional<std::string> text = engine::Files::ReadText(m_File);
    std::string why;
    // Everything is parsed into locals and moved into the members only when the whole file was
    // good, so an error in the last entry cannot leave half a table behind.
    std::vector<Board> boards;
    std::vector<LeaderboardUserId> friends;
    std::string userName = m_UserName;
    if (!text) {
        why = "it cannot be read";
    } else {
        try {
            const nlohmann::json doc = nlohmann::json::parse(*text);
            if (doc.contains("user")) userName = doc.at("user").at("name").get<std::string>();
            if (doc.contains("friends")) friends = doc.at("friends").get<std::vector<LeaderboardUserId>>();
            // "boards" is required, as are each entry's "user" and "score": at() throws without
            // them and the whole file is rejected. "user", "friends", and an entry's "name" and
            // "details" may be absent.
            for (const nlohmann::json& b : doc.at("boards")) {
                Board board{b.at("name").get<std::string>(), {}};
                for (const nlohmann::json& e : b.at("entries")) {
                    Row row{e.at("user").get<LeaderboardUserId>(), e.value("name", std::string()), e.at("score").get<int>(), {}};
                    // Slots the file gives no value for read as -1. Stored details of [7, 9]
                    // become 7, 9, -1 and so on; a list longer than the array is cut to fit.
                    row.details.fill(-1);
                    const std::vector<int32_t> details = e.value("details", std::vector<int32_t>());
                    std::copy_n(details.begin(), std::min<size_t>(details.size(), row.details.size()), row.details.begin());
                    board.rows.push_back(std::move(row));
                }
                Sort(board.rows);
                boards.push_back(std::move(board));
            }
        } catch (const nlohmann::json::exception& e) {
            why = e.what();
        }
    }
    if (why.empty()) {
        m_Boards = std::move(boards);
        m_Friends = std::move(friends);
        m_UserName = std::move(userName);
        return;
    }
    std::filesystem::path aside = m_File;
    // Appends to the full file name, where replace_extension would drop ".json".
    aside += kBadSuffix;
    // The error_code overload reports failure through ec instead of throwing, so start-up
    // continues either way and the log line tells which case happened.
    std::filesystem::rename(m_File, aside, ec);
    engine::Log::Error("leaderboards: '" + m_File.string() + "' is not a board table (" + why + "); " +
                       (ec ? "could not keep it aside" : "kept aside as '" + aside.string() + "'") + ", fresh table started");
}

bool LocalLeaderboardBackend::Save() const
{
    // Memory-only boards count as saved, otherwise each changing upload would be answered as a
    // failure.
    if (m_File.empty()) return true;
    nlohmann::json doc;
    // Load reads back only the name; the local user's id is the constant kLocalUser.
    doc["user"] = {{"id", kLocalUser}, {"name", m_UserName}};
    doc["friends"] = m_Friends;
    doc["boards"] = nlohmann::json::array();
    for (const Board& board : m_Boards) {
        nlohmann::json entries = nlohmann::json::array();
        for (const Row& row : board.rows) {
            entries.push_back({{"user", row.user}, {"name", row.name}, {"score", row.score}, {"details", row.details}});
        }
        doc["boards"].push_back({{"name", board.name}, {"entries", std::move(entries)}});
    }
    engine::Files::EnsureDirectory(m_File.parent_path());
    if (engine::Files::WriteAtomic(m_File, doc.dump())) return true;
    engine::Log::Error("leaderboards: could not write '" + m_File.string() + "'");
    return false;
}

LocalLeaderboardBackend::Board* LocalLeaderboardBackend::BoardOf(LeaderboardHandle handle)
{
    // Handles are positions plus one, so 0 is free to mean "no board". With two boards, 1 and 2
    // are valid and 3 gives nullptr. Boards are only ever appended after loading, which keeps
    // handles already given out correct.
    return handle == 0 || handle > m_Boards.size() ? nullptr : &m_Boards[handle - 1];
}

const LocalLeaderboardBackend::Board* LocalLeaderboardBackend::BoardOf(LeaderboardHandle handle) const
{
    return handle == 0 || handle > m_Boards.size() ? nullptr : &m_Boards[handle - 1];
}

LeaderboardHandle LocalLeaderboardBackend::HandleOf(const std::string& name) const
{
    for (size_t i = 0; i < m_Boards.size(); ++i) {
        if (m_Boards[i].name == name) return i + 1;
    }
    return 0;
}

void LocalLeaderboardBackend::FindOrCreate(const std::string& name, Done<LeaderboardFindResult> done)
{
    // The arguments are captured by value because the caller's references may be gone when Pump
    // runs this. The failure switch is likewise read at delivery, not at request time.
    Later([this, name, done = std::move(done)] {
        if (m_IoFailure) return done({}, true);
        LeaderboardHandle handle = HandleOf(name);
        if (handle == 0) {
            // The new board is not written here; it reaches the file with the next upload that
            // saves.
            m_Boards.push_back({name, {}});
            handle = m_Boards.size();
        }
        done({handle, true}, false);
    });
}

void LocalLeaderboardBackend::Find(const std::string& name, Done<LeaderboardFindResult> done)
{
    Later([this, name, done = std::move(done)] {
        if (m_IoFailure) return done({}, true);
        const LeaderboardHandle handle = HandleOf(name);
        // An unknown name is a successful answer with handle 0, unlike an I/O failure, which sets
        // the second argument.
        done({handle, handle != 0}, false);
    });
}

int LocalLeaderboardBackend::EntryCount(LeaderboardHandle board) const
{
    const Board* b = BoardOf(board);
    return b ? static_cast<int>(b->rows.size()) : 0;
}

void LocalLeaderboardBackend::Upload(LeaderboardHandle board, LeaderboardUploadMethod method, int score,
                                     const LeaderboardDetails& details, Done<LeaderboardUploadResult> done)
{
    Later([this, board, method, score, details, done = std::move(done)] {
        Board* b = BoardOf(board);
        if (m_IoFailure || !b) return done({}, true);
        auto mine = std::find_if(b->rows.begin(), b->rows.end(), [](const Row& r) { return r.user == kLocalUser; });
        // An equal score also keeps the old row, along with its old details. Any other method
        // replaces the row even with a lower score.
        const bool keep = mine != b->rows.end() && method == LeaderboardUploadMethod::KEEP_BEST && mine->score >= score;
        if (!keep) {
            // Erasing first keeps one row per upload for the local user and puts the new one
            // behind existing ties. With others at 90 and 70 and the player at 50, uploading 70
            // gives 90, 70, 70 and rank 3.
            if (mine != b->rows.end()) b->rows.erase(mine);
            b->rows.push_back({kLocalUser, m_UserName, score, details});
            Sort(b->rows);
        }
        int rank = 0;
        for (size_t i = 0; i < b->rows.size(); ++i) {
            if (b->rows[i].user == kLocalUser) rank = static_cast<int>(i) + 1;
        }
        // A kept row changed nothing, so the file is not touched.
        if (!keep && !Save()) return done({false, false, rank}, true);
        done({true, !keep, rank}, false);
    });
}

void LocalLeaderboardBackend::Download(LeaderboardHandle board, LeaderboardRequestKind kind, int rangeStart, int rangeEnd,
                                       Done<LeaderboardDownloadResult> done)
{
    Later([this, board, kind, rangeStart, rangeEnd, done = std::move(done)] {
        const Board* b = BoardOf(board);
        if (m_IoFailure || !b) return done({}, true);
        // The rows the kind looks at, with their global ranks.
        std::vector<int> pool;
        // The pool holds indices into the full board, so a friends request still reports global
        // ranks: friends at indices 0 and 4 come back as ranks 1 and 5.
        for (size_t i = 0; i < b->rows.size(); ++i) {
            const LeaderboardUserId user = b->rows[i].user;
            const bool isFriend = std::find(m_Friends.begin(), m_Friends.end(), user) != m_Friends.end();
            if (kind != LeaderboardRequestKind::FRIENDS || user == kLocalUser || isFriend) pool.push_back(static_cast<int>(i));
        }
        // Plain ranges count from 0 and exclude the end: 0 to 10 reads positions 0 to 9.
        int first = rangeStart;
        int last = rangeEnd - 1;
        if (kind == LeaderboardRequestKind::GLOBAL_AROUND_USER) {
            const auto mine = std::find_if(pool.begin(), pool.end(), [&](int i) { return b->rows[i].user == kLocalUser; });
            // Without a row of the player's own there is no centre, which is an empty result and
            // not an error.
            if (mine == pool.end()) return done({board, {}}, false);
            const int at = static_cast<int>(mine - pool.begin());
            // Here the range is relative to the player and includes both ends: -2 to 2 gives up to
            // five rows. At position 1 that is -1 to 3, clamped below to 0 to 3.
            first = at + rangeStart;
            last = at + rangeEnd;
        }
        first = std::max(first, 0);
        // The cast comes before the subtraction, so an empty pool gives -1 and the loop does not
        // run.
        last = std::min(last, static_cast<int>(pool.size()) - 1);
        LeaderboardDownloadResult result{board, {}};
        for (int p = first; p <= last; ++p) {
            const Row& row = b->rows[pool[p]];
            result.entries.push_back({row.user, pool[p] + 1, row.score, row.details});
        }
        done(result, false);
    });
}

void LocalLeaderboardBackend::DownloadForUsers(LeaderboardHandle board, const std::vector<LeaderboardUserId>& users,
                                               Done<LeaderboardDownloadResult> done)
{
    Later([this, board, users, done = std::move(done)] {
        const Board* b = BoardOf(board);
        if (m_IoFailure || !b) return done({}, true);
        LeaderboardDownloadResult result{board, {}};
        // Walking the board rather than the users returns entries in rank order; users without a
        // row are left out and a user listed twice appears once.
        for (size_t i = 0; i < b->rows.size(); ++i) {
            const Row& row = b->rows[i];
            if (std::find(users.begin(), users.end(), row.user) != users.end())
                result.entries.push_back({row.user, static_cast<int>(i) + 1, row.score, row.details});
        }
        done(result, false);
    });
}

std::string LocalLeaderboardBackend::DisplayName(LeaderboardUserId user) const
{
    if (user == kLocalUser) return m_UserName;
    for (const Board& board : m_Boards) {
        for (const Row& row : board.rows) {
            if (row.user == user && !row.name.empty()) return row.name;
        }
    }
    return "[unknown]";
}

void LocalLeaderboardBackend::Pump()
{
    // Results of requests made while delivering wait for the next frame.
    std::deque<std::function<void()>> due;
    // Swapping also keeps the loop valid, since a callback that makes a request appends to
    // m_Queue.
    due.swap(m_Queue);
    for (auto& deliver : due) deliver();
}

void LocalLeaderboardBackend::SeedBoard(const std::string& name, std::vector<Row> rows)
{
    LeaderboardHandle handle = HandleOf(name);
    if (handle == 0) {
        m_Boards.push_back({name, {}});
        handle = m_Boards.size();
    }
    Sort(rows);
    m_Boards[handle - 1].rows = std::move(rows);
}

const std::vector<LocalLeaderboardBackend::Row>* LocalLeaderboardBackend::Rows(const std::string& name) const
{
    const LeaderboardHandle handle = HandleOf(name);
    // Points into m_Boards, so adding a board can invalidate it; do not hold it across Pump.
    return handle ? &m_Boards[handle - 1].rows : nullptr;
}
