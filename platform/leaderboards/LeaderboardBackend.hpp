#pragma once
// The store's board service as the boards use it: every request answers at once and its result
// arrives on a later frame (Pump, once per frame on the game thread) with an I/O-failure flag. The
// local back end keeps the boards in a file beside the save; a store client is another back end
// behind the same interface.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using LeaderboardHandle = uint64_t;   // 0: no board
using LeaderboardUserId = uint64_t;   // 0: nobody
inline constexpr int kLeaderboardDetailsCount = 64;
using LeaderboardDetails = std::array<int32_t, kLeaderboardDetailsCount>;

enum class LeaderboardUploadMethod : int { KEEP_BEST = 1, FORCE_UPDATE = 2 };
// GLOBAL and FRIENDS ranges are row offsets from the top, the end not included; GLOBAL_AROUND_USER
// ranges are rows relative to the user's, both ends included (-2 to 16 is 19 rows).
enum class LeaderboardRequestKind : int { GLOBAL = 0, GLOBAL_AROUND_USER = 1, FRIENDS = 2 };

struct LeaderboardFindResult {
    LeaderboardHandle board = 0;
    bool found = false;
};

struct LeaderboardUploadResult {
    bool success = false;
    bool scoreChanged = false;
    int globalRankNew = 0;
};

struct LeaderboardDownloadedEntry {
    LeaderboardUserId user = 0;
    int globalRank = 0;
    int score = 0;
    LeaderboardDetails details{};
};

struct LeaderboardDownloadResult {
    LeaderboardHandle board = 0;
    std::vector<LeaderboardDownloadedEntry> entries;
};

class LeaderboardBackend {
public:
    template <class Result>
    using Done = std::function<void(const Result& result, bool ioFailure)>;

    virtual ~LeaderboardBackend() = default;
    // Starts the client; true when it is ready.
    virtual bool Init() = 0;
    virtual bool IsReady() const = 0;
    // Boards are sorted descending and shown as plain numbers.
    virtual void FindOrCreate(const std::string& name, Done<LeaderboardFindResult> done) = 0;
    virtual void Find(const std::string& name, Done<LeaderboardFindResult> done) = 0;
    virtual int EntryCount(LeaderboardHandle board) const = 0;
    virtual void Upload(LeaderboardHandle board, LeaderboardUploadMethod method, int score, const LeaderboardDetails& details,
                        Done<LeaderboardUploadResult> done) = 0;
    virtual void Download(LeaderboardHandle board, LeaderboardRequestKind kind, int rangeStart, int rangeEnd,
                          Done<LeaderboardDownloadResult> done) = 0;
    // The entries of those users that have one, in rank order (none: an empty result).
    virtual void DownloadForUsers(LeaderboardHandle board, const std::vector<LeaderboardUserId>& users,
                                  Done<LeaderboardDownloadResult> done) = 0;
    virtual LeaderboardUserId SignedInUser() const = 0;
    virtual std::string DisplayName(LeaderboardUserId user) const = 0;
    // Delivers the results of the requests made before this call; those made while delivering wait
    // for the next call.
    virtual void Pump() = 0;
};
