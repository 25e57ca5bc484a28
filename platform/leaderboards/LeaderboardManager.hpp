#pragma once
// The boards: the static upload path the end-of-run panel posts through, the date-derived board
// names, the packed run detail, and the store requests with their result handlers. Requests go to
// the back end (the local one unless another is set); their results arrive on a later frame.
// Each kind of request has one slot, and a new request on a slot drops the earlier one's result.
// An upload finds its board on its own slot, so browsing never takes a pending score along.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "platform/leaderboards/LeaderboardBackend.hpp"
#include "platform/leaderboards/LeaderboardEntryData.hpp"

struct UpgradeItem;
class Leaderboard;
namespace engine {
class UiImage;
}
class ScalePopupEffect;

class LeaderboardManager : public engine::Component {
public:
    enum class LeaderboardType : int {
        GLOBAL = 0, PERSONAL = 1, BEST_DAILY_EVER = 2, DAILY0 = 3, DAILY1 = 4, DAILY2 = 5, DAILY3 = 6, DAILY4 = 7, WEEKLY = 8,
    };
    // Why a board was looked for: its result posts the pending score, or shows a page.
    enum class FindPurpose { UPLOAD, BROWSE };

    struct MiscData {
        int world = 0;
        int stage = 0;
        std::string armourID;
        std::vector<std::string> buffs;
    };

    static constexpr std::string_view kGlobalBoard = "GLOBAL";
    static constexpr std::string_view kPersonalBoard = "PERSONAL";
    static constexpr std::string_view kBestDailyEverBoard = "BEST_DAILY_EVER";
    static constexpr std::string_view kDailyBoard = "DAILY";
    static constexpr std::string_view kWeeklyBoard = "WEEKLY";
    static constexpr std::string_view kDebugBoard = "DEBUG";
    static constexpr int kMaxBuffsSent = kLeaderboardDetailsCount - 3;   // 61

    // The back end; the local one in the user folder until another is set. Setting one (tests, a
    // store client) drops every outstanding request and the pending upload.
    static LeaderboardBackend& Backend();
    static void SetBackend(std::unique_ptr<LeaderboardBackend> backend);
    // Delivers the back end's due results (once per frame; the world's frame calls it).
    static void PumpResults();
    // Makes sure the current world's frames deliver results and due openings.
    static void EnsureFramePump();
    // The item catalogue the details index; player 1's unless set (nullptr puts it back).
    static void SetCatalogue(const std::vector<UpgradeItem>* catalogue);
    // The device's region ("US") and the language code the title dates follow; empty functions put
    // back the defaults (LC_TIME, else LANG; the localisation's language).
    static void SetDateLocale(std::function<std::string()> region, std::function<std::string()> language);
    static std::string RegionFromLocale(std::string_view locale);

    // Upload path.
    static void SetScoreToUpload(const std::string& leaderboardName, int score, int world, int stage, const std::string& armorID,
                                 const std::vector<std::string>& buffIDs, bool alsoUploadToGlobal);
    static void SetScoreToUpload(const std::string& leaderboardName, int score, const LeaderboardDetails& details,
                                 bool alsoUploadToGlobal);
    static LeaderboardDetails BuildDetails(int world, int stage, const std::string& armorID, const std::vector<std::string>& buffIDs);

    // Board names from the UTC date of the session's clock (the date the daily seed is drawn from).
    static std::string GetDailyLeaderboardString(int offset);
    static std::string GetWeeklyLeaderboardString();
    static int GetDailyLeaderboardInt(int offset);
    static int GetWeeklyLeaderboardInt();
    static std::string GetFormatedDate(int offset);
    static int GetLeaderboardIdFromName(std::string_view name);
    // The board name a type requests; empty for PERSONAL's and other types outside the table.
    static std::string BoardNameOf(LeaderboardType type);

    static uint64_t ConvertToMiscData(int world, int stage, const std::string& armourID, const std::vector<std::string>& buffs);
    static int GetWorldFromMiscData(uint64_t misc);
    static int GetStageFromMiscData(uint64_t misc);
    static std::string GetArmourFromMiscData(uint64_t misc);
    static std::vector<std::string> GetBuffsFromMiscData(uint64_t misc);
    static MiscData ReadMiscData(uint64_t misc);

    // One downloaded row as the list view shows it; indices outside the catalogue are skipped.
    static LeaderboardEntryData ReadEntry(const LeaderboardDownloadedEntry& entry, bool isPlayer, const std::string& username);

    // Store requests and their result handlers.
    static void SteamFindOrCreateLeaderboard(const std::string& leaderboardName, FindPurpose purpose);
    static void SteamFindLeaderboard(const std::string& leaderboardName);
    static void UploadScoreToCurrentLeaderboard(int score, const LeaderboardDetails& details, LeaderboardUploadMethod method);
    static void SteamDownloadLeaderboard(LeaderboardHandle board);
    static void SteamDownloadPlayerEntry(LeaderboardHandle board);
    static void OnLeaderboardFindResult(const LeaderboardFindResult& result, bool ioFailure, FindPurpose purpose,
                                        const std::string& leaderboardName);
    static void OnLeaderboardUploadResult(const LeaderboardUploadResult& result, bool ioFailure);
    static void OnLeaderboardDownloadResult(const LeaderboardDownloadResult& result, bool ioFailure);
    static void OnDownloadPlayerEntryResult(const LeaderboardDownloadResult& result, bool ioFailure);

    // Shared state, one set for the program.
    static inline int entryCountToLoad = 20;
    static inline int totalLeaderboardEntryCount = 0;
    static inline int entryIndex = 0;
    static inline int playerEntryIndex = -1;
    static inline LeaderboardManager* Instance = nullptr;
    static inline bool hasDataToUpload = false;
    static inline bool uploadToGlobal = false;
    static inline int scoreToUpload = -1;
    static inline LeaderboardDetails detailsToUpload{};
    static inline LeaderboardUploadMethod steamUploadScoreMethod = LeaderboardUploadMethod::FORCE_UPDATE;
    static inline LeaderboardHandle st_CurrentLeaderboard = 0;   // the board browsed
    static inline LeaderboardHandle st_UploadLeaderboard = 0;    // the board the pending score goes to
    static inline std::string st_UploadLeaderboardName;
    static inline bool st_Initialised = false;
    // The last page downloaded, as rows (also when no screen shows it).
    static inline std::vector<LeaderboardEntryData> lastPage;

    // Outstanding requests per slot (0 or 1 each).
    static bool IsFindPending();
    static bool IsUploadFindPending();
    static bool IsDownloadPending();
    static bool IsPlayerEntryPending();
    static bool IsUploadPending();
    // Program start again: the static state, the slots and the locale (tests).
    static void ResetForTests();

    // ---- the screen (an object of the in-game canvas; its manager is Instance) ----
    static constexpr std::string_view kScreenName = "Leaderboard screen";
    static constexpr std::string_view kFreezeName = "default";
    static constexpr std::string_view kInputLock = "leaderboard";
    static constexpr std::string_view kSwitchSound = "waterwheel_hit";
    static constexpr float kSwitchVolume = 0.7f;
    static constexpr std::string_view kRightArrowState = "Right_Arrow";
    static constexpr std::string_view kLeftArrowState = "Left_Arrow";
    static constexpr std::string_view kInvalidTitle = "Invalid leaderboard ID";

    // The screen's controls of one frame.
    struct Controls {
        bool back = false;
        bool right = false;
        bool left = false;
        bool select = false;
        bool fire = false;
    };

    // Makes the screen (inactive) under parent.
    static LeaderboardManager& Build(engine::SceneObject& parent);
    // Opens the screen on the in-game canvas at the start of the next frame (made on first use):
    // never inside the purchase or talk that asked for it.
    static void RequestShow();
    // The due opening, if any (the frame's start runs it).
    static void ShowIfRequested();
    static bool IsShowRequested();

    engine::Handle<engine::SceneObject> m_Loading;
    engine::Handle<engine::SceneObject> m_NoResults;
    engine::Handle<engine::SceneObject> m_Error1;
    engine::Handle<engine::SceneObject> m_Error2;
    engine::Handle<engine::SceneObject> m_FriendsNav;   // the friends toggle's button
    engine::Handle<engine::UiImage> m_SelectNav;        // the around-the-player toggle's button
    engine::Handle<engine::SceneObject> m_MyRankinTextObj;
    engine::Handle<engine::SceneObject> m_TopRankingImage;
    engine::Handle<engine::SceneObject> m_RightArrow;
    engine::Handle<engine::SceneObject> m_LeftArrow;
    engine::Handle<Leaderboard> m_Leaderboard;
    engine::Handle<ScalePopupEffect> m_Scale;
    std::vector<LeaderboardType> m_LeaderboardTypes;
    int leaderboardIndex = 0;   // position in the cycle, kept while the screen lives
    bool friendsOnly = false;
    bool aroundUser = false;
    bool recenterAroundUser = true;
    std::vector<LeaderboardEntryData> debugData;   // the rows of the board "DEBUG"
    bool loading = false;
    std::string m_ArrowState;   // the arrows' last animation state

    void RequestLeaderboard(LeaderboardType type, bool resetEntryIndex);
    void RequestLeaderboardByString(const std::string& s);
    void RequestLeaderboardByID(int id, bool aroundUser);
    void SetAroundUser(bool aroundUser);
    void ShowMyRank(bool aroundUser);
    void SetFriendsOnly(bool friendsOnly);
    void SetLoading(bool loading);
    void ReachedEndOfEntries();
    void ReachedStartOfEntries();
    void Close();
    void ShowErrorMessage(int errorCode);
    void ShowErrorMessage(const std::string& error);
    // Both error indicators hidden: every new request starts clean.
    void HideErrorMessages();
    bool IsErrorShowing(int errorCode) const;
    // The screen's title for a type, in the current language.
    static std::string TitleOf(LeaderboardType type);
    LeaderboardType CurrentType() const;
    // One frame of the screen's controls, in their order.
    void StepControls(const Controls& controls);

    void OnPageDownloaded(std::vector<LeaderboardEntryData> rows);
    // The player's own entry on a board whose page came empty; nullptr when he has none there.
    void OnPlayerEntryFound(const LeaderboardEntryData* playerEntry);

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void SwitchBoard(int step, std::string_view arrowState);

    static inline bool s_ShowRequested = false;
    bool m_ControlsLive = false;   // not on the frame the screen opened (its opening press)
};
