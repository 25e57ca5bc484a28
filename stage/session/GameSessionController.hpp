#pragma once
// What lives for the whole program run rather than one scene: the hero once it exists, the
// hand-over record that tells the next "game" scene which stage to build, the run seeds, game
// modes and the leaderboard run, the tunnel while it plays, the pending resets and the developer
// switches. Nearly all of it is static; the component starts the one-time session set-up and runs
// the asset catalogue's loading routine.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/links/StageLink.hpp"

class Level;

// The stage-to-stage transition, while it plays (built by the stage flow).
class ITunnelLoop {
public:
    virtual ~ITunnelLoop() = default;
    // The tunnel's phase is past the hero's move to the top (the camera is at the bottom or
    // waits for the hero): the hero is in the new stage.
    virtual bool HeroIsInNewStage() const = 0;
    virtual void DestroyTunnel() = 0;
};

// GameSessionController::DATA_COLLECT_SETTINGS: the data collector's simulation settings.
struct SessionDataCollectSettings {
    bool runningSimulation = false;
    int simulationTotalRuns = 0;
    int simulationTheme = 0;
    int simulationStage = 0;
    bool all = false;
};

// GameSessionController::NEXT_STAGE_INFO: the hand-over record between scenes; a writer replaces it whole.
struct NextStageInfoRecord {
    ThemeId theme = ThemeId::MUSHROOM;
    int stage = 0;   // 0 is the overworld
    bool startsWithTunnelTransition = false;
    bool digAgainOption = false;
    bool firstStageInRun = false;
    bool operator==(const NextStageInfoRecord&) const = default;
};

// GameSessionController::UtcTime: a UTC date and time; the session's clock is injectable so tests fix the date.
struct SessionUtcTime {
    int year = 2000;
    int month = 1;    // 1-12
    int day = 1;      // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
};


class VideoSettings;

class GameSessionController : public engine::Component {
public:
    using THEME_ID = ::ThemeId;
    enum class GAME_MODE : int32_t { NORMAL = 0, LEADERBOARD_RUN = 1, ZIROVEMARE = 2 };
    enum class LEADERBOARD_STATE : int32_t { NO_RUN_SCHEDULED = 0, RUN_SCHEDULED = 1, PLAYING_RUN = 2, HAS_COMPLETED_RUN = 3 };
    enum class LEADERBOARD_CHALLENGE : int32_t { DAILY_RUN = 0, WEEKLY_RUN = 1 };
    enum class TEST_CHUNK_TYPE : int32_t {
        VERTICAL = 0, HORIZONTAL = 1, SIDE_ROOM = 2, BOSS = 3, TOP_CONNECTOR = 4, BOTTOM_CONNECTOR = 5, BLACK_ZIROVE = 6,
    };

    using DATA_COLLECT_SETTINGS = SessionDataCollectSettings;
    using NEXT_STAGE_INFO = NextStageInfoRecord;
    using UtcTime = SessionUtcTime;

    static constexpr std::string_view kNumSessionsKey = "num sessions";
    static constexpr std::string_view kMushroomTrackIndexKey = "mushroom track index";
    static constexpr std::string_view kManualDownthrustKey = "manual downthrust";
    static constexpr std::string_view kHideHudKey = "DEBUG_HIDE_HUD";
    static constexpr std::string_view kTotalGoldKey = "total gold";
    static constexpr std::string_view kDataNamePref = "data name";
    static constexpr std::string_view kDataDepartmentPref = "data department";
    static constexpr std::string_view kDataCollectPref = "data collect";
    static constexpr std::string_view kPlayerTemplate = "Player";
    static constexpr std::string_view kCanvasTemplate = "Canvas game";
    static constexpr std::string_view kTestLevelFile = "test.xml";
    static constexpr int kTargetFrameRate = 60;

    // Instance fields.
    std::filesystem::path m_AssetCatalogueAddressable = "catalogues/asset_catalogue.json";
    std::filesystem::path m_CharacterCatalogueAddressable = "catalogues/characters.json";
    bool m_InitialiseAutomatically = true;

    // Static state, kept for the program run.
    static inline GameSessionController* Instance = nullptr;
    static inline bool HasInitSession = false;
    // Set while the asset catalogue's loading routine runs; the boot scene waits on it.
    static inline bool LoadAssetCatalogueCoroutine = false;
    static inline engine::Handle<engine::SceneObject> player1;
    static inline std::optional<NEXT_STAGE_INFO> NextStageInfo;
    static inline bool GameReset = true;
    // The end-of-run panel has stored the run's end (its gems banked, its money bags made): quitting
    // before the run reset must not abandon the run a second time. Cleared by the run reset.
    static inline bool RunEndStored = false;
    static inline bool GameSessionReset = false;
    static inline int StageCountInRun = 0;
    static inline int Seed = 0;
    // The display settings on this object, set up at the session's start.
    engine::Handle<::VideoSettings> VideoSettings;
    static inline int DebugSeed = 0;
    static inline int RandomSeed = 0;
    static inline LEADERBOARD_CHALLENGE LeaderboardChallenge = LEADERBOARD_CHALLENGE::DAILY_RUN;
    static inline float& GameSpeed = StageLink::GameSpeed();
    static inline int MushroomTrackIndex = 0;
    static inline bool HasPlayedMushroomTrackInRun = false;
    static inline bool CREDITS_FLYBY_QUICK_LOAD = false;
    static inline int FLYBY_LEVEL_INDEX = 0;
    static inline bool MobilePlatform = false;
    static inline bool TVOS_Platform = false;
    static inline bool COLLECT_DATA = true;
    static inline bool SAVE_DATA_IN_RUNS = true;
    static inline std::string COLLECT_DATA_NAME;
    static inline std::string COLLECT_DATA_DEPARTMENT;
    static inline DATA_COLLECT_SETTINGS DataCollectSettings;
    static inline bool EditorMode = false;
    static inline bool DEBUG_NO_DAMAGE = false;
    static inline bool DEBUG_HIT_BOX = false;
    static inline bool DEBUG_FREE_ITEMS = false;
    static inline bool DEBUG_INSTANT_KILL = false;
    static inline int DEBUG_START_THEME = 0;
    static inline std::string TestChunk;   // a chunk file's text; empty when none
    static inline TEST_CHUNK_TYPE TestChunkType = TEST_CHUNK_TYPE::VERTICAL;
    static inline bool LEVELS_FROM_LOCAL_FOLDER = false;
    // The developer switch (--dev): only it opens the developer console.
    static inline bool DeveloperMode = false;
    static inline bool DebugConsoleOpen = false;
    // RIDUR_FLYBY_QUICK_LOAD and the tunnel flag are foundation's (the camera reads them).
    static bool& RIDUR_FLYBY_QUICK_LOAD();

    // Session start: once per program run; a second call does nothing.
    static void InitSession();
    // Puts every static back to its program-start value (tests).
    static void ResetForTests();

    // Tunnel registration.
    static bool TunnelLoopIsPresent();
    static bool PlayerIsInNewStage();
    static void SetTunnelLoop(ITunnelLoop& tunnel, engine::SceneObject& object);
    static void DestroyTunnelLoop();
    static void OnTunnelLoopDestroyed();

    // Seeds.
    // How the program was started, for the global generator's first state.
    struct BootMode {
        bool seedGiven = false;
        bool headless = false;
        bool inputScript = false;
        bool screenshot = false;
        bool generate = false;
    };
    // A played boot seeds the global generator from the clock, as an engine does at start-up, so
    // each launch's first run differs. A given seed and replayed or measured runs keep the fixed
    // start, so they repeat draw for draw. True when it seeded.
    static bool SeedGeneratorAtBoot(const BootMode& mode, std::chrono::system_clock::time_point now);
    static int GenerateRandomSeed();
    static int GetDailyRunSeed();
    static int GetWeeklyRunSeed();
    static void ResetSeed();
    static int GetSeedWithAddedCode();
    // Sunday 0 to Saturday 6.
    static int GetDailyRunDay();
    static std::tuple<int, int, int> GetHoursUntilNextDay();
    // nullptr puts the system clock back.
    static void SetUtcClock(std::function<UtcTime()> clock);
    static UtcTime UtcNow();

    // Modes.
    static GAME_MODE GameMode() { return s_GameMode; }
    static void SetGameMode(GAME_MODE mode);
    static LEADERBOARD_STATE LeaderboardState() { return s_LeaderboardState; }
    static void SetLeaderboardState(LEADERBOARD_STATE state);
    static bool LeaderboardActive();
    // Shows the mode's flag on the in-game canvas, when one exists (the canvas installs it).
    static inline std::function<void(GAME_MODE)> SetLeftSideFlag;
    static inline std::function<void()> UpdateTotalGoldCounter;

    static void UpdateBankedGems(int difference, bool updateHUD, bool save);
    // Index of a saved guild object by its editor tile; -1 when the position is not one of them
    // (callers then keep no saved state for it).
    static int GetGuildSavedObjectIndex(const Level* level, int xT, int yT);

    // Hero creation, stage hooks and resets.
    static engine::SceneObject* AttemptToCreatePlayer(Level& level, int xT, int yT, bool flippedX);
    static void PositionPlayer(Level& level, int xT, int yT, bool flippedX);
    static void ApplyLoadout();
    static void InitStage();
    static void OnTransitionComplete();
    static void ResetGame();
    static void ResetGameSession();
    static void ReadDebugSettingsPanel();
    static void OpenDebugConsole(bool canClose);
    // Theme of the local test level; -1 when there is none.
    static int GetThemeFromTestLevel();

    // Platform stubs.
    static bool IsApplePlatform() { return false; }
    static void RequestStoreReview() {}
    static void RequestNotificationPermission(float /*delaySeconds*/) {}
    void TryShowNoInternetPopUp() {}

    engine::Routine LoadAssetCatalogueCor();

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    static void OnQuit();
    static void OnFocusChanged(bool focused);
    static void InitialiseAssetCatalogue(const std::shared_ptr<const void>& loaded, bool succeeded,
                                         const std::filesystem::path& address);

    static inline GAME_MODE s_GameMode = GAME_MODE::NORMAL;
    static inline LEADERBOARD_STATE s_LeaderboardState = LEADERBOARD_STATE::NO_RUN_SCHEDULED;
    static inline ITunnelLoop* s_TunnelLoop = nullptr;
    static inline engine::Handle<engine::SceneObject> s_TunnelObject;
    static inline std::function<UtcTime()> s_UtcClock;
    static inline bool s_WorldHooked = false;
};
