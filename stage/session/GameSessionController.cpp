/*
 * Holds what outlives a single stage: the one-time session start, the seeds, the game mode, the
 * hero object, the registered tunnel and the resets between runs. InitSession comes first; it
 * opens the save, gives the save classes their view of the session and subscribes to quitting,
 * focus changes and the end of a transition. OnTransitionComplete then clears away the old stage's
 * objects and runs the resets asked for by GameReset and GameSessionReset. Most of this state is
 * static and so does not depend on the controller object, which mainly supplies settings and runs
 * the catalogue loading routine.
 */
#include "stage/session/GameSessionController.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/assets/Assets.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/CanvasLink.hpp"
#include "foundation/links/SessionLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/Accessibility.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "save/VideoSettings.hpp"
#include "stage/StageController.hpp"
#include "stage/flow/TunnelLoop.hpp"
#include "stage/session/IDebugSettingsRestore.hpp"
#include "stage/session/SceneObjectCreator.hpp"
#include "stage/session/SessionServices.hpp"
#include "stage/session/SplashScreenManager.hpp"

using THEME_ID = GameSessionController::THEME_ID;
using GAME_MODE = GameSessionController::GAME_MODE;
using LEADERBOARD_STATE = GameSessionController::LEADERBOARD_STATE;

namespace {
constexpr int kSeedDrawLimit = 2147483647;
constexpr float kEditorTileUnits = 16.0f;
constexpr float kEditorTileHalf = 8.0f;
constexpr int kBossStage = 3;
constexpr int kEditorRoomTypeBoss = 2;
constexpr std::string_view kRelicKey = "key_relic";

// Guild objects that keep a saved state: the first guild level's and the second's editor tiles.
constexpr int kGuildCodeRowStride = 98;
constexpr int kSecondGuildCodeOffset = 65;
// Position of the second guild level in the stage's level list; GetGuildSavedObjectIndex
// recognises the level by it.
constexpr size_t kSecondGuildLevelIndex = 4;
constexpr std::array<std::pair<int, int>, 4> kFirstGuildTiles = {{{14, 7}, {35, 4}, {44, 4}, {48, 4}}};
constexpr std::array<std::pair<int, int>, 4> kSecondGuildTiles = {{{10, 13}, {22, 13}, {7, 10}, {23, 9}}};

// Developer settings panel keys.
constexpr std::string_view kEditorRoomTypeKey = "editor room type";
constexpr std::string_view kDebugStartThemeKey = "debug start theme";
constexpr std::string_view kEditorModeKey = "editor mode";
constexpr std::string_view kDebugInvincibleKey = "debug invincible";
constexpr std::string_view kDebugHitBoxKey = "debug hit box";
constexpr std::string_view kDebugFreeItemsKey = "debug free items";
constexpr std::string_view kInstantKillKey = "instant kill";
constexpr std::string_view kMusicEnabledKey = "music enabled";
constexpr std::string_view kSfxEnabledKey = "sfx enabled";
constexpr std::string_view kShowLevelNameKey = "show level name";
constexpr std::string_view kControlsKey = "controls";

// Test-level markers and the theme each names, in the order they are looked for.
constexpr std::array<std::pair<std::string_view, int>, 6> kTestLevelThemeMarkers = {{
    {"theme_mushroom", 0}, {"theme_smelt", 1}, {"theme_water", 2}, {"theme_hive", 3}, {"theme_ml", 4}, {"theme_dk", 5},
}};

// The session as the save-data classes see it.
class SessionSaveState : public ISessionState {
public:
    float GameSpeed() const override { return GameSessionController::GameSpeed; }
    void SetGameSpeed(float speed) override { GameSessionController::GameSpeed = speed; }
    // The two enums are converted by number, here and in SetGameMode, so their values have to stay
    // in the same order.
    GameMode GetGameMode() const override { return static_cast<GameMode>(GameSessionController::GameMode()); }
    void SetGameMode(GameMode mode) override { GameSessionController::SetGameMode(static_cast<GAME_MODE>(mode)); }
    bool LeaderboardActive() const override { return GameSessionController::LeaderboardActive(); }
    bool HasStageController() const override { return StageController::Instance() != nullptr; }
    bool IsPaused() const override { return StageController::Instance() && StageController::Instance()->m_IsPaused; }
    int Stage() const override { return StageController::Stage; }
    int Theme() const override { return static_cast<int>(StageController::Theme); }
    int GemsHeldInRun() const override { return StageController::totalGold; }
    // The lifetime statistics count into the stage's own counters too (its feats read them).
    void AddGemsCollectedInStage(int gems) override
    {
        // Outside a stage the amount is simply not counted, as there is no stage counter to add
        // to.
        if (StageController* stage = StageController::Instance()) stage->m_GemsCollectedInStage += gems;
    }
    void AddDamageTakenInStage(int damage) override
    {
        if (StageController* stage = StageController::Instance()) stage->m_DamageTakenInStage += damage;
    }
    int HealthHalfPips() const override { return StageController::Health(); }
    void SetHealthHalfPips(int health) override { StageController::SetHealth(health); }
    bool IsHeroDeadForGood() const override
    {
        const StageController* stage = StageController::Instance();
        // Answers false when there is no stage or no hero in it.
        return stage && stage->m_Player && SessionServices::Hero().IsDeadForGood(*stage->m_Player);
    }
    bool HasHealthBar() const override { return SessionServices::Hero().HasHealthBar(); }
    int TotalPermPips() const override { return SessionServices::Hero().TotalPermPips(); }
    void SetPermPips(int total) override { SessionServices::Hero().SetPermPips(total); }
    int MaxHealthHalfPips() const override { return SessionServices::Hero().MaxHealthHalfPips(); }
    void UpdatePipSprites(int health) override { SessionServices::Hero().UpdatePipSprites(health); }
};

// One object with a fixed address for the whole program, which is how ResetForTests can tell
// whether the installed session is this one.
SessionSaveState& SaveState()
{
    static SessionSaveState state;
    return state;
}

GameSessionController::UtcTime SystemUtcNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    // std::tm counts years from 1900 and months from 0, hence the two corrections.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::chrono::year_month_day ToDate(const GameSessionController::UtcTime& t)
{
    return std::chrono::year_month_day{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                                       std::chrono::day{static_cast<unsigned>(t.day)}};
}

// Day of the year counted from 1 (1 January is 1).
int DayOfYear(const GameSessionController::UtcTime& t)
{
    // Both dates become day counts, so leap years need no special case: 1 February is 31 days
    // after 1 January and gives 32.
    const std::chrono::sys_days date{ToDate(t)};
    const std::chrono::sys_days first{std::chrono::year{t.year} / std::chrono::January / 1};
    return static_cast<int>((date - first).count()) + 1;
}

bool EditorBossSwitchOn() { return SaveManager::GetInt(kEditorRoomTypeKey) == kEditorRoomTypeBoss; }

// Stage 3 for the boss switch outside the crystal core, else 1.
int EditorStageFor(int theme)
{
    return EditorBossSwitchOn() && theme != static_cast<int>(THEME_ID::CHRYSTAL_CORE) ? kBossStage : 1;
}

// A number outside the theme range falls back to MUSHROOM instead of becoming an invalid enum
// value.
THEME_ID ThemeFromInt(int theme)
{
    return theme >= 0 && theme < kThemeCount ? static_cast<THEME_ID>(theme) : THEME_ID::MUSHROOM;
}

void UpdateCatalogueForTheme(THEME_ID theme)
{
    if (AssetCatalogue* catalogue = AssetCatalogue::Instance()) catalogue->UpdateForTheme(theme);
}

void EnsureTemporaryAssetLoader()
{
    if (TemporaryAssetLoader::Instance()) return;
    engine::World::Get().CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
}

void InitCharacterCatalogue(const std::filesystem::path& address)
{
    if (CharacterCatalogue::Instance()) return;
    CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / address)->Initialise();
}

// The engine object of the in-game canvas, when one exists.
engine::SceneObject* CanvasObject()
{
    // The canvas is known here only through its link interface, so the engine object is reached by
    // a cross-cast. Without a canvas the cast of null stays null.
    auto* component = dynamic_cast<engine::Component*>(CanvasLink::Current());
    return component ? component->GetObjectPtr() : nullptr;
}
} // namespace

bool& GameSessionController::RIDUR_FLYBY_QUICK_LOAD() { return SessionLink::RidurFlybyQuickLoad(); }

// Wake-up

void GameSessionController::OnAwake()
{
    // A second controller removes its own object and leaves the first in place. The return keeps
    // it from taking over Instance or starting the session.
    if (Instance && Instance != this) {
        engine::Destroy(&GetObject());
        return;
    }
    // Has to be set before InitSession, which reads its settings and starts its loading routine
    // through Instance.
    Instance = this;
    if (m_InitialiseAutomatically) InitSession();
}

void GameSessionController::OnDestroy()
{
    // A duplicate being destroyed must not clear the pointer to the controller that is still in
    // use.
    if (Instance == this) Instance = nullptr;
}

// Puts the static state back to its starting values, since destroying the controller object does
// not do that. A new static field belongs in this list too, or its value carries over into the
// next test.
void GameSessionController::ResetForTests()
{
    Instance = nullptr;
    HasInitSession = false;
    LoadAssetCatalogueCoroutine = false;
    player1.Reset();
    NextStageInfo.reset();
    GameReset = true;
    RunEndStored = false;
    GameSessionReset = false;
    StageCountInRun = 0;
    Seed = DebugSeed = RandomSeed = 0;
    LeaderboardChallenge = LEADERBOARD_CHALLENGE::DAILY_RUN;
    GameSpeed = 1.0f;
    MushroomTrackIndex = 0;
    HasPlayedMushroomTrackInRun = false;
    RIDUR_FLYBY_QUICK_LOAD() = false;
    CREDITS_FLYBY_QUICK_LOAD = false;
    FLYBY_LEVEL_INDEX = 0;
    COLLECT_DATA = true;
    COLLECT_DATA_NAME.clear();
    COLLECT_DATA_DEPARTMENT.clear();
    DataCollectSettings = {};
    EditorMode = false;
    DEBUG_NO_DAMAGE = DEBUG_HIT_BOX = DEBUG_FREE_ITEMS = DEBUG_INSTANT_KILL = false;
    DEBUG_START_THEME = 0;
    TestChunk.clear();
    DeveloperMode = false;
    DebugConsoleOpen = false;
    SetLeftSideFlag = nullptr;
    UpdateTotalGoldCounter = nullptr;
    s_GameMode = GAME_MODE::NORMAL;
    s_LeaderboardState = LEADERBOARD_STATE::NO_RUN_SCHEDULED;
    s_TunnelLoop = nullptr;
    s_TunnelObject.Reset();
    SessionLink::TunnelLoopIsPresent() = false;
    SessionLink::SetOnTransitionComplete(nullptr);
    s_UtcClock = nullptr;
    s_WorldHooked = false;
    // Withdraws the session only if it is this one; a session installed by someone else stays.
    if (&SaveContext::Session() == &SaveState()) SaveContext::SetSession(nullptr);
}

// Session start

void GameSessionController::InitSession()
{
    // Makes repeated calls harmless: the session is set up once, until ResetForTests clears the
    // flag.
    if (HasInitSession) return;
    // Comes before the many saved values read and written further down.
    SaveManager::Initialize();
    engine::Time::SetTargetFrameRate(kTargetFrameRate);
    EnsureTemporaryAssetLoader();
    if (Instance && Instance->GetObject().ActiveInHierarchy()) {
        // Set before the routine starts, because the routine clears it at its end and may get
        // there within the StartRoutine call. Set afterwards, it could stay true for good.
        LoadAssetCatalogueCoroutine = true;
        Instance->StartRoutine(Instance->LoadAssetCatalogueCor());
    }
    // The session can also be started without a controller object; the built-in path then stands
    // in for the controller's setting.
    InitCharacterCatalogue(Instance ? Instance->m_CharacterCatalogueAddressable : "catalogues/characters.json");
    ISessionStory& story = SessionServices::Story();
    story.RecreateCutscenePlayer();
    story.CreateEnchantressQuest(false);
    story.ResetRunParams();
    SessionServices::Inventory().InitBlueprints();
    // The display settings live on the session's object for the program run; no data collector here.
    if (Instance && !Instance->VideoSettings) {
        ::VideoSettings* video = Instance->GetObject().GetComponent<::VideoSettings>();
        // A component already on the object is reused, so a second one is not added.
        if (!video) video = &Instance->GetObject().AddComponent<::VideoSettings>();
        Instance->VideoSettings = video;
        video->Init();
    }
    COLLECT_DATA_NAME = engine::Preferences::GetString(std::string(kDataNamePref));
    COLLECT_DATA_DEPARTMENT = engine::Preferences::GetString(std::string(kDataDepartmentPref));
    COLLECT_DATA = engine::Preferences::GetInt(std::string(kDataCollectPref)) == 1;
    SaveManager::SetInt(kHideHudKey, 0);
    SaveContext::SetSession(&SaveState());
    Accessibility::LoadSettings();
    DifficultySettings::Initialise();
    SessionServices::Hero().SetManualDownthrust(SaveManager::GetInt(kManualDownthrustKey) == 1);
    RunHistory::Load();
    // Follows the load, so the attempt is made against the saved history.
    RunHistory::TryStartNewRunHistory();
    // Only 0 and 1 name a track; anything else in the save reads 0.
    MushroomTrackIndex = SaveManager::GetInt(kMushroomTrackIndexKey, 0) == 1 ? 1 : 0;
    // Writes the corrected value back, so a saved 5, for instance, is read as 0 and then stored as
    // 0.
    SaveManager::SetInt(kMushroomTrackIndexKey, MushroomTrackIndex);
    HasInitSession = true;
    SaveManager::SetInt(kNumSessionsKey, SaveManager::GetInt(kNumSessionsKey) + 1);
    // These two checks are queued as callbacks here, while ResetGameSession calls them directly.
    SceneObjectCreator::AddCreateObjectsCallback([] { SessionServices::Story().CheckForRetroactiveMementos(); });
    SceneObjectCreator::AddCreateObjectsCallback([] { SessionServices::Story().CheckForRetroactiveQuests(); });

    // Without a world nothing is hooked and the flag stays false. Once it is set, the handlers are
    // not added again, which would make each quit or loss of focus save twice.
    if (engine::World* world = engine::World::Current(); world && !s_WorldHooked) {
        s_WorldHooked = true;
        world->Quitting().Add([] { OnQuit(); });
        world->FocusChanged().Add([](bool focused) { OnFocusChanged(focused); });
    }
    SessionLink::SetOnTransitionComplete([] { OnTransitionComplete(); });
}

// Loads the catalogue in one of two ways. With automatic start it waits on the spot and no frame
// passes; otherwise it looks once per frame and reports progress to the splash screen. Both end in
// InitialiseAssetCatalogue, which also deals with a failed load.
engine::Routine GameSessionController::LoadAssetCatalogueCor()
{
    const std::filesystem::path address = m_AssetCatalogueAddressable;
    const std::filesystem::path file = engine::Paths::DataPath() / address;
    // The read fails (null result) only when there is no file: a malformed one is read as empty.
    engine::AssetHandle<void> handle = engine::Assets::LoadAsync([file](std::function<void(float)> progress) {
        // The error-code form reports a file system problem as "not a regular file" instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return std::shared_ptr<void>();
        std::shared_ptr<AssetCatalogue> catalogue = AssetCatalogue::LoadAsset(file);
        progress(1.0f);
        return std::shared_ptr<void>(catalogue);
    });
    if (m_InitialiseAutomatically) {
        handle.WaitForCompletion();
    } else {
        while (!handle.IsDone()) {
            SplashScreenManager::SetAssetCatalogueLoadPercentComplete(handle.Progress());
            co_await engine::NextFrame{};
        }
        // The loop can end before the last progress value was passed on, so the full value is sent
        // explicitly.
        SplashScreenManager::SetAssetCatalogueLoadPercentComplete(1.0f);
    }
    InitialiseAssetCatalogue(std::const_pointer_cast<void>(handle.Result()), handle.Succeeded(), address);
    // Cleared only after the catalogue has been handed over, so a false flag means this routine
    // has no work left.
    LoadAssetCatalogueCoroutine = false;
}

// Turns the load result into the active catalogue. On failure it logs an error and goes on with an
// empty catalogue, so the session can still start.
void GameSessionController::InitialiseAssetCatalogue(const std::shared_ptr<const void>& loaded, bool succeeded,
                                                     const std::filesystem::path& address)
{
    std::shared_ptr<AssetCatalogue> catalogue;
    if (succeeded && loaded) {
        // The pointer arrives without its type and the cast checks nothing: the caller must pass a
        // result that really holds an AssetCatalogue, as LoadAssetCatalogueCor does.
        catalogue = std::const_pointer_cast<AssetCatalogue>(std::static_pointer_cast<const AssetCatalogue>(loaded));
    } else {
        engine::Log::Error("asset catalogue '" + address.generic_string() +
                           "' failed to load; starting from an empty catalogue (no item ratings)");
        catalogue = std::make_shared<AssetCatalogue>();
    }
    if (AssetCatalogue::Instance()) return;   // a catalogue made before the session stays
    catalogue->Initialise();
}

void GameSessionController::OnQuit()
{
    // A run whose end is not yet stored is offered for abandoning first, so that the save below
    // includes the outcome.
    if (!RunEndStored) SessionServices::Inventory().TryAbandonRun();
    SaveManager::Save();
}

void GameSessionController::OnFocusChanged(bool focused)
{
    // Saves when focus is lost; gaining it needs nothing.
    if (!focused) SaveManager::Save();
}

// Tunnel registration

bool GameSessionController::TunnelLoopIsPresent() { return s_TunnelLoop && s_TunnelObject; }

// Without a tunnel there is no old stage left to be in, so the answer is true. The order of the
// test also keeps s_TunnelLoop from being used when it is null.
bool GameSessionController::PlayerIsInNewStage() { return !TunnelLoopIsPresent() || s_TunnelLoop->HeroIsInNewStage(); }

// Keeps references only; the tunnel stays owned by its object. Both arguments must belong to the
// same tunnel, since the object's handle vouches for the interface pointer. The flag in
// SessionLink repeats the state for code that does not use this class.
void GameSessionController::SetTunnelLoop(ITunnelLoop& tunnel, engine::SceneObject& object)
{
    s_TunnelLoop = &tunnel;
    s_TunnelObject = &object;
    SessionLink::TunnelLoopIsPresent() = true;
}

void GameSessionController::DestroyTunnelLoop()
{
    // Only asks the tunnel to go. The registration itself is cleared in OnTunnelLoopDestroyed.
    if (TunnelLoopIsPresent()) s_TunnelLoop->DestroyTunnel();
}

void GameSessionController::OnTunnelLoopDestroyed()
{
    s_TunnelLoop = nullptr;
    s_TunnelObject.Reset();
    SessionLink::TunnelLoopIsPresent() = false;
}

// Seeds

void GameSessionController::SetUtcClock(std::function<UtcTime()> clock) { s_UtcClock = std::move(clock); }

// A clock set through SetUtcClock replaces the system clock for everything derived from the date,
// including the daily and weekly seeds.
GameSessionController::UtcTime GameSessionController::UtcNow() { return s_UtcClock ? s_UtcClock() : SystemUtcNow(); }

// Leaves the generator untouched and returns false if a seed was given or the program runs
// headless, scripted, for a screenshot or for generation. Otherwise the clock decides the seed and
// the result is true.
bool GameSessionController::SeedGeneratorAtBoot(const BootMode& mode, std::chrono::system_clock::time_point now)
{
    if (mode.seedGiven || mode.headless || mode.inputScript || mode.screenshot || mode.generate) return false;
    // The clock's nanoseconds folded into the generator's 32-bit seed.
    const auto ticks = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count());
    // The upper half is mixed into the lower by exclusive or, so both affect the seed: a count of
    // 0x0000000100000002 gives 2 ^ 1 = 3.
    engine::Random::InitState(static_cast<int32_t>(static_cast<uint32_t>(ticks ^ (ticks >> 32))));
    engine::Log::Info("random generator seeded from the clock");
    return true;
}

// Draws again on 0, so the result is never 0, the value the seeds hold before one has been chosen.
int GameSessionController::GenerateRandomSeed()
{
    int seed = 0;
    while (seed == 0) seed = engine::Random::Range(0, kSeedDrawLimit);
    return seed;
}

int GameSessionController::GetDailyRunSeed()
{
    const UtcTime now = UtcNow();
    // Writes the date as decimal digits, so everyone gets the same seed on the same UTC day: year
    // 2030, month 3, day 9 gives 20300309.
    const int seed = now.year * 10000 + now.month * 100 + now.day;
    engine::Log::Info("Daily Run seed: " + std::to_string(seed));
    return seed;
}

int GameSessionController::GetWeeklyRunSeed()
{
    const UtcTime now = UtcNow();
    // Weeks are counted from the day of the year, not from a weekday: day 6 gives week 1, day 7
    // gives week 2 and day 365 gives week 53. In 2030, week 2 makes the seed 203002.
    const int week = DayOfYear(now) / 7 + 1;
    const int seed = now.year * 100 + week;
    engine::Log::Info("Weekly Run seed: " + std::to_string(seed));
    return seed;
}

int GameSessionController::GetDailyRunDay()
{
    const std::chrono::weekday day{std::chrono::sys_days{ToDate(UtcNow())}};
    // The encoding runs from 0 for Sunday to 6 for Saturday.
    return static_cast<int>(day.c_encoding());
}

std::tuple<int, int, int> GameSessionController::GetHoursUntilNextDay()
{
    const UtcTime now = UtcNow();
    // Counts down to 23:59:59 UTC, so no field has to borrow from another: 22:15:30 gives 1 hour,
    // 44 minutes and 29 seconds, and the last second of the day gives zeros.
    return {23 - now.hour, 59 - now.minute, 59 - now.second};
}

// Chooses Seed in a fixed order: the challenge's date seed while a leaderboard run is being
// played, then a debug seed of at least 1, then RandomSeed.
void GameSessionController::ResetSeed()
{
    const RunHistory* previous = RunHistory::Previous();
    const bool restartedWithDigAgain =
        StageCountInRun == 1 && previous && previous->HasFlag(RunHistory::FLAG::USED_DIG_AGAIN_TO_RESTART);
    // RandomSeed is redrawn only in these cases. On later stages of an ordinary run it stays the
    // same, so the whole run is built on one seed.
    if (EditorMode || StageController::Stage == 0 || DataCollectSettings.runningSimulation || restartedWithDigAgain) {
        RandomSeed = GenerateRandomSeed();
    }
    // Only a run being played takes the date seed; one that is merely scheduled goes on to the
    // ordinary choice below.
    if (s_LeaderboardState == LEADERBOARD_STATE::PLAYING_RUN) {
        if (LeaderboardChallenge == LEADERBOARD_CHALLENGE::DAILY_RUN) {
            Seed = GetDailyRunSeed();
        } else if (LeaderboardChallenge == LEADERBOARD_CHALLENGE::WEEKLY_RUN) {
            Seed = GetWeeklyRunSeed();
        }
        return;
    }
    Seed = DebugSeed >= 1 ? DebugSeed : RandomSeed;
}

int GameSessionController::GetSeedWithAddedCode()
{
    // Gives each stage of a theme its own offset from the run's seed: theme 0 stage 1 adds 0,
    // theme 0 stage 3 adds 20, theme 1 stage 1 adds 30 and theme 1 stage 2 adds 40. The values
    // stay distinct for stages 1 to 3.
    return static_cast<int>(StageController::Theme) * 30 + StageController::Stage * 10 + Seed - 10;
}

// Modes

void GameSessionController::SetGameMode(GAME_MODE mode)
{
    s_GameMode = mode;
    // The display is told only if there is a canvas and the hook is set; the mode itself changes
    // either way.
    if (CanvasLink::Current() && SetLeftSideFlag) SetLeftSideFlag(mode);
}

// The game mode follows from the leaderboard state. Scheduling or playing a run selects
// LEADERBOARD_RUN; any other state picks the mode from the difficulty level, so a mode set earlier
// is not restored.
void GameSessionController::SetLeaderboardState(LEADERBOARD_STATE state)
{
    s_LeaderboardState = state;
    if (state == LEADERBOARD_STATE::RUN_SCHEDULED || state == LEADERBOARD_STATE::PLAYING_RUN) {
        s_GameMode = GAME_MODE::LEADERBOARD_RUN;
    } else {
        s_GameMode = DifficultySettings::DifficultyLevel() >= 1 ? GAME_MODE::ZIROVEMARE : GAME_MODE::NORMAL;
    }
}

bool GameSessionController::LeaderboardActive()
{
    return s_LeaderboardState == LEADERBOARD_STATE::RUN_SCHEDULED || s_LeaderboardState == LEADERBOARD_STATE::PLAYING_RUN;
}

// Other services

void GameSessionController::UpdateBankedGems(int difference, bool updateHUD, bool save)
{
    StageController::totalGold += difference;
    if (updateHUD && UpdateTotalGoldCounter) UpdateTotalGoldCounter();
    // Stores the whole total, not the difference, so gems added by a call without saving are
    // included the next time one saves.
    if (save) SaveManager::SetInt(kTotalGoldKey, StageController::totalGold);
}

// Gives a guild object its place, 0 to 7, among the eight tiles that keep a saved state, or -1 for
// any other tile. Places come from the sorted codes, so adding or moving a tile can shift the
// places of others and with them the meaning of existing saves.
int GameSessionController::GetGuildSavedObjectIndex(const Level* level, int xT, int yT)
{
    std::array<int, kFirstGuildTiles.size() + kSecondGuildTiles.size()> codes{};
    size_t n = 0;
    // A code is x + 98 * y, plus 65 in the second guild. Tile (14, 7) of the first guild gives
    // 700, and (23, 9) of the second gives 23 + 882 + 65 = 970.
    for (const auto& [x, y] : kFirstGuildTiles) codes[n++] = x + kGuildCodeRowStride * y;
    for (const auto& [x, y] : kSecondGuildTiles) codes[n++] = x + kGuildCodeRowStride * y + kSecondGuildCodeOffset;
    // Sorted, the codes are 427, 436, 440, 700, 970, 1052, 1349 and 1361, so code 700 has index 3
    // and code 970 has index 4.
    std::sort(codes.begin(), codes.end());
    const StageController* stage = StageController::Instance();
    // The size is checked before the list is indexed. A null level or a shorter list counts as the
    // first guild.
    const bool secondGuild = level && stage && stage->levels.size() > kSecondGuildLevelIndex &&
                             stage->levels[kSecondGuildLevelIndex] == level;
    const int code = xT + kGuildCodeRowStride * yT + (secondGuild ? kSecondGuildCodeOffset : 0);
    const auto it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
}

// Hero creation

engine::SceneObject* GameSessionController::AttemptToCreatePlayer(Level& level, int xT, int yT, bool flippedX)
{
    ISessionHero& hero = SessionServices::Hero();
    StageController* stage = StageController::Instance();
    if (engine::SceneObject* existing = player1.Get()) {
        // The stage already has its hero, so a further spawn point changes nothing.
        if (stage && stage->m_Player) return nullptr;
        // The hero survives the change of stage, so the new stage has to be given its pointer
        // here.
        if (stage) stage->m_Player = hero.AsPlayer(*existing);
        hero.SetWillPlayDropLandAnim(*existing, true);
        // While a tunnel runs, the tunnel places the hero; the hero keeps its facing.
        if (!TunnelLoopIsPresent()) PositionPlayer(level, xT, yT, !hero.IsGoingRight(*existing));
        return nullptr;
    }
    engine::SceneObject* created = engine::Templates::TryInstantiate(kPlayerTemplate);
    if (!created) return nullptr;
    // Stored before the calls below, because PositionPlayer and ApplyLoadout both reach the hero
    // through player1.
    player1 = created;
    PositionPlayer(level, xT, yT, flippedX);
    if (StageController::Stage == 0 && SessionServices::Story().WillPlayPreCreditsCutscene()) created->SetActive(false);
    ApplyLoadout();
    return created;
}

void GameSessionController::PositionPlayer(Level& level, int xT, int yT, bool flippedX)
{
    engine::SceneObject* object = player1.Get();
    if (!object) return;
    ISessionHero& hero = SessionServices::Hero();
    const engine::Vec3 origin = level.GetObject().Position();
    // Tile columns are 16 units wide and the hero stands in the middle of one: xT = 3 gives
    // origin.x + 56. Rows count downwards, so yT = 2 gives origin.y - 32.
    hero.SetPosition(*object, {origin.x + kEditorTileUnits * static_cast<float>(xT) + kEditorTileHalf,
                               origin.y - kEditorTileUnits * static_cast<float>(yT), 0.0f});
    hero.SetGoingRight(*object, !flippedX);
    // Comes last, so the familiars are brought to the hero's new position and not the old one.
    hero.SnapAllFamiliars(*object);
}

// Applies only to a new hero whose previous run record carries the reapplied-loadout flag. The
// smuggler part and the relic keys are separate: the keys are also given when no smuggler was
// used.
void GameSessionController::ApplyLoadout()
{
    const RunHistory* previous = RunHistory::Previous();
    engine::SceneObject* object = player1.Get();
    if (!object || !previous || !previous->HasFlag(RunHistory::FLAG::REAPPLIED_LOADOUT)) return;
    ISessionInventory& inventory = SessionServices::Inventory();
    if (previous->HasFlag(RunHistory::FLAG::USED_SMUGGLER)) {
        SessionServices::Hero().SetFallingInSmugglerSack(*object);
        inventory.AddSmugglerHealthForTheme(StageController::Theme);
    }
    // Without a relic left to win from challenges, no keys are handed out, whatever number the
    // record holds.
    if (inventory.NumberOfRelicsFromChallengesLeft() < 1) return;
    const int keys = previous->GetInt(RunHistory::INT::ID::RELIC_KEYS_AT_START);
    for (int i = 0; i < keys; ++i) inventory.SpawnRelicKeyForHero(*object);
}

// Stage hook

void GameSessionController::InitStage()
{
    const auto& next = LevelGenerator::NextWellParameters;
    // Stage 0 is not counted, nor is a stage entered through a special well. Missing well
    // parameters count as a normal well.
    if (StageController::Stage >= 1 && (!next || next->wellType == LevelGenerator::WELL_TYPE::NORMAL)) ++StageCountInRun;
    if (StageCountInRun == 1) LevelGenerator::RunInfo.Init();
    // A simulation never passes the run reset, so back at the first stage it files the finished run's chunks
    // itself: later simulated runs then avoid them as a played run would.
    if (DataCollectSettings.runningSimulation && GeneratorLinks::IsCollectingRunStatistics() &&
        StageController::Theme == ThemeId::MUSHROOM && StageController::Stage == 1 && StageCountInRun > 1) {
        if (AssetCatalogue* catalogue = AssetCatalogue::Instance()) catalogue->AddRunToUsedChunks(false);
    }
    // The flag is only read here, not cleared. An existing canvas is kept, so a second one is not
    // made.
    if (GameReset) {
        if (!CanvasLink::Current()) engine::Templates::TryInstantiate(kCanvasTemplate);
        if (Instance && !SessionServices::Story().IsEndOfGameSequence()) Instance->TryShowNoInternetPopUp();
    }
}

// Transition completion and resets

void GameSessionController::OnTransitionComplete()
{
    DestroyTunnelLoop();
    if (ObjectPool* pool = ObjectPool::Instance()) {
        // The pool gets its chance to clean up while its object still exists.
        pool->OnBeforeDestroy();
        engine::Destroy(&pool->GetObject());
    }
    if (CameraController* camera = CameraController::Instance()) engine::Destroy(&camera->GetObject());
    // When both flags are set, the run is reset before the session. ResetGameSession clears its
    // own flag, whereas GameReset is left as it is.
    if (GameReset) ResetGame();
    if (GameSessionReset) ResetGameSession();
    ISessionStory& story = SessionServices::Story();
    story.SaveUnlocks();
    Accessibility::LoadSettings();
    story.StopCutscene(true);
    story.AbortSnowGlobeSequence();
    if (StageController* stage = StageController::Instance()) stage->UnloadBundles();
    StageController::BuildAllAtOnce = true;
    if (EditorMode) {
        const int theme = GetThemeFromTestLevel();
        // In editor mode the theme named in the test level replaces the planned next stage. The
        // result is -1 if there is none, and the ordinary path below is taken.
        if (theme >= 0) {
            NextStageInfo = NEXT_STAGE_INFO{ThemeFromInt(theme), EditorStageFor(theme), false, false, false};
            UpdateCatalogueForTheme(ThemeFromInt(theme));
            DEBUG_START_THEME = theme;
            return;
        }
    }
    UpdateCatalogueForTheme(StageController::Theme);
}

// Clears what belongs to a finished run, so that the next one starts with a new canvas, hero and
// run history.
void GameSessionController::ResetGame()
{
    if (engine::SceneObject* canvas = CanvasObject()) engine::Destroy(canvas);
    if (engine::SceneObject* hero = player1.Get()) engine::Destroy(hero);
    player1.Reset();
    // The hero was just destroyed, so the stage must not keep pointing at it.
    if (StageController* stage = StageController::Instance()) stage->m_Player = nullptr;
    ISessionStory& story = SessionServices::Story();
    story.CreateEnchantressQuest(true);
    story.ResetRunParams();
    // Parameters left over from a special well would keep InitStage from counting the new run's
    // first stage.
    LevelGenerator::NextWellParameters.reset();
    ISessionHero& hero = SessionServices::Hero();
    hero.ResetInputLocks();
    hero.ClearAutoDirection();
    // Drops a run that was scheduled but not started and so returns the game mode to the one for
    // the difficulty. A run being played keeps its state.
    if (s_LeaderboardState == LEADERBOARD_STATE::RUN_SCHEDULED) SetLeaderboardState(LEADERBOARD_STATE::NO_RUN_SCHEDULED);
    // The next counted stage becomes number 1 again, which is also what makes InitStage set up
    // RunInfo.
    StageCountInRun = 0;
    // Lets OnQuit treat the new run as unfinished again.
    RunEndStored = false;
    RunHistory::TryStartNewRunHistory();
    if (AssetCatalogue* catalogue = AssetCatalogue::Instance()) catalogue->AddRunToUsedChunks(false);
    HasPlayedMushroomTrackInRun = false;
    DifficultySettings::ResetGenieFeatures();
    // The inventory itself was reset with the run (StageController::ResetGameFromStart).
    SessionServices::Inventory().LoadMoneyBags();
    // A stage entered by a fade made its sequence without a tunnel to empty it on destruction.
    TunnelLoop::ArrowsToSpawn.clear();
}

// Reads history, inventory, sound, story, controls and difficulty anew without restarting the
// program. It repeats the parts of InitSession that depend on the save.
void GameSessionController::ResetGameSession()
{
    RunHistory::Load();
    RunHistory::TryStartNewRunHistory();
    ISessionInventory& inventory = SessionServices::Inventory();
    inventory.InitBlueprints();
    inventory.Init();
    if (SoundManager* sound = SoundManager::Instance()) sound->InitSettings();
    inventory.LoadMoneyBags();
    ISessionStory& story = SessionServices::Story();
    story.CheckForRetroactiveMementos();
    story.CheckForRetroactiveQuests();
    story.RecreateCutscenePlayer();
    ISessionHero& hero = SessionServices::Hero();
    hero.ClearAutoDirection();
    if (s_LeaderboardState == LEADERBOARD_STATE::RUN_SCHEDULED) SetLeaderboardState(LEADERBOARD_STATE::NO_RUN_SCHEDULED);
    hero.ReloadControllerSettings();
    hero.SetManualDownthrust(SaveManager::GetInt(kManualDownthrustKey) == 1);
    DifficultySettings::Initialise();
    story.ReloadUnlocksForSessionReset();
    // Cleared before ResetSeed, which would otherwise pick the old debug seed over the random one.
    DebugSeed = 0;
    ResetSeed();
    // Cleared at the end, so one request leads to one reset.
    GameSessionReset = false;
}

// Canvas start-up read and developer tools

void GameSessionController::ReadDebugSettingsPanel()
{
    // Developer switches come from the save only in a developer run, so a stray key in a
    // player's save never turns a shipped game into editor mode.
    IDebugSettingsRestore* panel =
        DeveloperMode && DebugSettingsRestore::PanelLink() ? DebugSettingsRestore::PanelLink()() : nullptr;
    // The panel pointer is null outside developer mode, so each branch below that tests it runs
    // for developers only.
    if (DeveloperMode) {
        if (panel) panel->RestoreEditorMode();
        else EditorMode = SaveManager::GetInt(kEditorModeKey) == 1;
        // Keeps a saved number within the range of themes: anything negative becomes 0, anything
        // too large the last theme.
        DEBUG_START_THEME = std::clamp(SaveManager::GetInt(kDebugStartThemeKey), 0, kThemeCount - 1);
        if (panel) {
            panel->RestoreEditorToggles(DEBUG_START_THEME);
            panel->ClearDebugPauseMenuFlag();
        }
    }
    // The default is written only when the key is missing, so a player who switched music off
    // keeps that setting.
    if (!SaveManager::HasKey(kMusicEnabledKey)) SaveManager::SetInt(kMusicEnabledKey, 1);
    if (!SaveManager::HasKey(kSfxEnabledKey)) SaveManager::SetInt(kSfxEnabledKey, 1);
    SaveManager::SetInt(kShowLevelNameKey, 0);
    if (panel) panel->RestoreThreatToggles();
    if (MobilePlatform && !SaveManager::HasKey(kControlsKey)) SaveManager::SetInt(kControlsKey, 1);
    if (panel && MobilePlatform) panel->RestoreControlScheme();
    else SessionServices::Hero().SetKeysControlType();
    if (panel) {
        panel->RestoreSwitches();
        panel->RestoreBlueprintSwitch();
        panel->HideDebugPauseMenu();
    } else if (DeveloperMode) {
        // Without a panel the same switches come straight from the save; only a stored 1 turns one
        // on.
        DEBUG_NO_DAMAGE = SaveManager::GetInt(kDebugInvincibleKey) == 1;
        DEBUG_HIT_BOX = SaveManager::GetInt(kDebugHitBoxKey) == 1;
        DEBUG_FREE_ITEMS = SaveManager::GetInt(kDebugFreeItemsKey) == 1;
        DEBUG_INSTANT_KILL = SaveManager::GetInt(kInstantKillKey) == 1;
    }
    // A next stage that has already been chosen is kept; the rest only fills in a starting point.
    if (NextStageInfo) return;
    if (!EditorMode) {
        // An ordinary start goes to stage 0.
        NextStageInfo = NEXT_STAGE_INFO{THEME_ID::MUSHROOM, 0, false, false, false};
        return;
    }
    const int testTheme = GetThemeFromTestLevel();
    // A theme named in the test level wins over the saved start theme, which is then updated to
    // match.
    const int theme = testTheme >= 0 ? testTheme : DEBUG_START_THEME;
    if (testTheme >= 0) DEBUG_START_THEME = testTheme;
    NextStageInfo = NEXT_STAGE_INFO{ThemeFromInt(theme), EditorStageFor(theme), false, false, false};
    UpdateCatalogueForTheme(ThemeFromInt(theme));
}

// Works as a switch. An open console is closed if canClose allows it and otherwise stays open;
// that part comes before the developer check. Opening needs developer mode and is refused while a
// tunnel has the hero's input locked.
void GameSessionController::OpenDebugConsole(bool canClose)
{
    if (DebugConsoleOpen) {
        if (canClose) DebugConsoleOpen = false;
        return;
    }
    if (!DeveloperMode) return;
    if (TunnelLoopIsPresent() && SessionServices::Hero().IsInputLocked()) return;
    DebugConsoleOpen = true;
}

// Returns -1 outside editor mode, when the file cannot be read and when it contains no known
// marker; callers then use their own choice of theme.
int GameSessionController::GetThemeFromTestLevel()
{
    if (!EditorMode) return -1;
    const std::filesystem::path file = Level::Context().LocalTestFolder() / kTestLevelFile;
    const std::optional<std::string> text = engine::Files::ReadText(file);
    if (!text) return -1;
    // The order of the table decides, not the position in the text: a file containing both
    // theme_water and theme_mushroom gives 0, because theme_mushroom is looked for first.
    for (const auto& [marker, theme] : kTestLevelThemeMarkers) {
        if (text->find(marker) != std::string::npos) return theme;
    }
    return -1;
}
