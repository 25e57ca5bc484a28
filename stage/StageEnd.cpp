/*
 * Ends a stage or a whole run: awards the feats earned, moves the static theme and stage on, and
 * leaves a NextStageInfo record describing what comes next. An ordinary stage end goes through
 * MoveToNextStage. Flybys step a static index in MoveToNextWorldForFlyby, which after the screen
 * fade calls either MoveToNextStage or ResetGameFromStart. Feats are judged from the static Theme
 * and Stage, so they have to be awarded before either is overwritten. Other systems are reached
 * through the StageFlowLinks hooks.
 */
#include "stage/StageController.hpp"

#include "engine/core/Log.hpp"
#include "levelgen/Level.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/DigResults.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"

namespace {
// Compared for equality with the theme's running total, so 8 cogs earn nothing.
constexpr int kCogsPerTheme = 9;
constexpr int kDrillFlybyFirstTheme = 5;   // DK_CASTLE
constexpr std::string_view kEditorRoomTypeKey = "editor room type";
constexpr int kEditorRoomTypeBoss = 2;
} // namespace

void StageController::MoveToNextStage(THEME_ID nextTheme, int32_t nextStage, bool digAgainOption,
                                      bool isEndOfGameSequence, bool stopEndOfGameSequence)
{
    // A stage ends once.
    if (movingToNextStage) return;
    // Theme still holds the theme being left. The first drill flyby may name that same theme
    // again, so index 1 also counts as completing it; the index has already been raised when this
    // runs.
    const bool completingTheme =
        nextTheme != Theme || (GameSessionController::RIDUR_FLYBY_QUICK_LOAD() && GameSessionController::FLYBY_LEVEL_INDEX == 1);
    // Must run before Stage and Theme change below, as it reads both.
    UnlockFeatsOnStageComplete(completingTheme);
    const bool cutsceneEnding = GameSessionController::RIDUR_FLYBY_QUICK_LOAD() || GameSessionController::CREDITS_FLYBY_QUICK_LOAD;
    RunHistory* history = RunHistory::Current();
    // Stage is still the old one here: going from 0 to 1 enters this block, going from 1 to 2
    // within a theme does not.
    if (Stage == 0 || nextTheme != Theme) {
        if (!cutsceneEnding && history) history->SetInt(RunHistory::INT::ID::LAST_THEME_REACHED, static_cast<int32_t>(nextTheme));
        // Menus eaten in the last theme may come back.
        if (const StageFlowLinks::Hooks& flow = StageFlowLinks::LevelHooks(); flow.resetFoodShopMenus) flow.resetFoodShopMenus();
    }
    // Set after the feats, which are withheld while the sequence is on. If both flags are passed,
    // the stop wins because it comes second.
    if (isEndOfGameSequence) SessionServices::Story().SetEndOfGameSequence(true);
    if (stopEndOfGameSequence) SessionServices::Story().SetEndOfGameSequence(false);

    const int32_t oldStage = Stage;
    Stage = nextStage;
    Theme = nextTheme;
    const bool developerJump = GameSessionController::EditorMode || DEBUG_SKIP_TO_LEVEL_TYPE != 0 || DEBUG_BOSS;
    // A developer jump drops the tunnel unless a tunnel loop is already present; a test chunk or
    // stage 0 rules it out in either case.
    const bool startsWithTunnel = nextStage >= 1 && GameSessionController::TestChunk.empty() &&
                                  (GameSessionController::TunnelLoopIsPresent() || !developerJump);
    // The last field is true for a move from stage 0 to stage 1, but false from 1 to 2, which is
    // why the old stage was kept.
    GameSessionController::NextStageInfo = GameSessionController::NEXT_STAGE_INFO{
        nextTheme, nextStage, startsWithTunnel, digAgainOption, nextStage != 0 && oldStage == 0};
    movingToNextStage = true;
    // The tunnel carries the hero on without a screen fade: a snow globe still running ends here.
    SessionServices::Story().AbortSnowGlobeSequence();
    KeepLevelThreatObjectsWithStage();
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    if (hooks.resetHealthBarForNextStage) hooks.resetHealthBarForNextStage();
    if (hooks.releaseStageInputLocks) hooks.releaseStageInputLocks();
    hooks.resetComboForNextStage();
    hooks.resetFlappingOwl();
    engine::Log::Info("stage end: next stage " + std::to_string(nextStage) + " theme " +
                      std::string(ThemeIdName(nextTheme)));
}

// Judges the stage just finished; completingTheme adds the feats that span a whole theme. Stage 0
// and the end-of-game sequence unlock nothing, yet the hero's jump and bop counts are still reset.
void StageController::UnlockFeatsOnStageComplete(bool completingTheme)
{
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    auto unlock = [&hooks](const char* feat) {
        if (hooks.unlockFeat) hooks.unlockFeat(feat);
    };
    const bool runStage = Stage >= 1;
    ISessionHero& heroes = SessionServices::Hero();
    engine::SceneObject* hero = GameSessionController::player1.Get();
    // Secrets left behind in one stage clear the flag for the later check at stage 3. Clearing
    // comes first, so a secret missed in stage 3 itself also costs the feat.
    if (runStage && TotalSecretsLeft > 0 && hooks.clearHeroFindsAllSecrets) hooks.clearHeroFindsAllSecrets();
    if (runStage && !SessionServices::Story().IsEndOfGameSequence()) {
        // The hero carries the total from stage to stage. With 4, 2 and 3 cogs in three stages it
        // grows to 4, 6 and 9, and the last sum earns ALLCOGS if the theme ends there.
        const int cogs = (hooks.heroThemeCogs ? hooks.heroThemeCogs() : 0) + m_TotalGearsCollectedInStage;
        if (hooks.setHeroThemeCogs) hooks.setHeroThemeCogs(cogs);
        if (completingTheme) {
            if (cogs == kCogsPerTheme) unlock("ALLCOGS");
            // Zeroed after the comparison, so the next theme counts from nothing.
            if (hooks.setHeroThemeCogs) hooks.setHeroThemeCogs(0);
            RunHistory* history = RunHistory::Current();
            // Without a run history the food eaten is unknown and the feat is not given.
            if (history && history->GetThemeData(static_cast<int>(Theme)).GetInt(RunHistory::INT::ID::HEALTH_GAINED_FROM_FOOD) == 0) {
                unlock("NOFOOD");
            }
        }
        if (Stage == 3 && hooks.heroFindsAllSecrets && hooks.heroFindsAllSecrets()) unlock("FINDSECRETS");
        // A stage with no generator or no well parameters counts as normal.
        const bool normalWell = !m_LevelGenerator || !m_LevelGenerator->m_WellParameters ||
                                m_LevelGenerator->m_WellParameters->wellType == WellType::NORMAL;
        // The second level in the list marks a tutorial; a shorter list is not one.
        const bool tutorial = levels.size() > 1 && levels[1] && levels[1]->m_IsTutorialChunk;
        if (normalWell && !tutorial) {
            // No target means no feat. Meeting the target exactly is enough: with a target of 10,
            // 10 swings earn it and 11 do not.
            const std::optional<int> swings = hooks.featTarget ? hooks.featTarget("LIMITEDSWING") : std::nullopt;
            if (swings && TotalVazoviSwings <= *swings) unlock("LIMITEDSWING");
            if (m_GemsCollectedInStage == 0) unlock("NOCOLLECTGEMS");
            if (m_DamageTakenInStage == 0) unlock("NODAMAGE");
            if (hooks.reportMoveMaster && hero) {
                hooks.reportMoveMaster("GLIDE_CLOUD", heroes.JumpCount(*hero));
                hooks.reportMoveMaster("BOOMERANG_VAZOVI", heroes.BopCount(*hero));
            }
        }
    }
    // The hero counts his own jumps and bops; each stage starts them again.
    if (hero) heroes.ResetJumpAndBopCounts(*hero);
}

// Each call advances the flyby by one level, or ends it when none is left. The flags and index
// change at once, while the stage change or reset waits for the fade.
void StageController::MoveToNextWorldForFlyby(bool isRidurFlyby)
{
    using Session = GameSessionController;
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    // Without the hook the list is empty, the count is 0 and a credits flyby goes straight to its
    // ending.
    const std::vector<std::pair<THEME_ID, int>> credits =
        hooks.creditsFlybyEntries ? hooks.creditsFlybyEntries() : std::vector<std::pair<THEME_ID, int>>{};
    const int count = isRidurFlyby ? (hooks.drillFlybyCount ? hooks.drillFlybyCount() : 0) : static_cast<int>(credits.size());
    std::function<void()> onFaded;
    // With three entries, indices 0, 1 and 2 each show a level and the fourth call ends the flyby.
    if (Session::FLYBY_LEVEL_INDEX >= count) {
        // Cleared here because the reset below is called with resetCutsceneStatics false and
        // leaves these three alone.
        Session::RIDUR_FLYBY_QUICK_LOAD() = false;
        Session::CREDITS_FLYBY_QUICK_LOAD = false;
        Session::FLYBY_LEVEL_INDEX = 0;
        if (hooks.flybyEndingFollows) hooks.flybyEndingFollows(isRidurFlyby);
        onFaded = [] { ResetGameFromStart(false, true, false, false, true); };
    } else {
        Session::RIDUR_FLYBY_QUICK_LOAD() = isRidurFlyby;
        Session::CREDITS_FLYBY_QUICK_LOAD = !isRidurFlyby;
        // Read before the increment: for the drill, index 0 gives theme 5 and index 1 gives theme
        // 4.
        const int index = Session::FLYBY_LEVEL_INDEX;
        // The drill flies up through the worlds, the castle first.
        const THEME_ID theme = isRidurFlyby ? static_cast<THEME_ID>(kDrillFlybyFirstTheme - index) : credits[static_cast<size_t>(index)].first;
        const int stage = isRidurFlyby ? 1 : credits[static_cast<size_t>(index)].second;
        // Theme and stage are captured by value because the callback can outlive this call. The
        // controller is looked up only when it runs, and a missing one is skipped.
        onFaded = [theme, stage] {
            if (StageController* current = Instance()) current->MoveToNextStage(theme, stage, false, true, false);
        };
        // Raised before the fade starts, so MoveToNextStage sees 1 during the first flyby step.
        ++Session::FLYBY_LEVEL_INDEX;
    }
    TransitionController* transition = TransitionController::Instance();
    // When no fade can be started nothing else would run the callback, so it is called directly
    // and the flyby does not stall.
    if (!transition || !transition->FadeIn(TransitionController::SCENE::GAME, onFaded)) {
        engine::Log::Warning("flyby: no screen transition; the next flyby step is set up at once");
        onFaded();
    }
}

// Works on static state and can run without a live controller; the steps needing one are skipped
// then. Feats come first, then the sequence flag, and only then are Theme and Stage rewritten.
void StageController::ResetGameFromStart(bool backToTitleScreen, bool saveDigResults, bool resetCutsceneStatics,
                                         bool runWasInterrupted, bool isEndOfGameSequence)
{
    // The last worlds end the run without a next stage, so their feats are awarded here.
    if ((Theme == THEME_ID::DK_CASTLE || Theme == THEME_ID::CHRYSTAL_CORE) && !SessionServices::Story().IsEndOfGameSequence()) {
        if (StageController* stage = Instance()) stage->UnlockFeatsOnStageComplete(true);
    }
    // Only a run being played is cancelled; other leaderboard states stay as they are.
    if (runWasInterrupted && GameSessionController::LeaderboardState() == GameSessionController::LEADERBOARD_STATE::PLAYING_RUN) {
        GameSessionController::SetLeaderboardState(GameSessionController::LEADERBOARD_STATE::NO_RUN_SCHEDULED);
    }
    if (resetCutsceneStatics) {
        GameSessionController::RIDUR_FLYBY_QUICK_LOAD() = false;
        GameSessionController::CREDITS_FLYBY_QUICK_LOAD = false;
        GameSessionController::FLYBY_LEVEL_INDEX = 0;
        SessionServices::Story().ResetCutsceneStatics();
    }
    // Set after the feats above, which would otherwise be withheld from the final world.
    if (isEndOfGameSequence) SessionServices::Story().SetEndOfGameSequence(true);
    inTitleScreen = backToTitleScreen;
    if (const auto& deleteSwarm = StageFlowLinks::LevelHooks().deleteSwarm) deleteSwarm();
    StageFlowLinks::LevelHooks().resetFlappingOwl();
    if (StageController* stage = Instance()) stage->KeepLevelThreatObjectsWithStage();
    TotalGemsCollectedInRun = 0;
    // A new run may force its one random tiny side exit again.
    LevelGenerator::HasSpawnedRandomTinyExit = false;
    Theme = THEME_ID::MUSHROOM;
    Stage = 0;
    if (const StageFlowLinks::Hooks& flow = StageFlowLinks::LevelHooks(); flow.resetFoodShopMenus) flow.resetFoodShopMenus();
    if (const StageFlowLinks::Hooks& flow = StageFlowLinks::LevelHooks(); flow.resetVendorsForRun) flow.resetVendorsForRun();
    // Editor mode overrides the ordinary start at stage 0 with the chosen theme and stage 1 or 3.
    if (GameSessionController::EditorMode) {
        Theme = static_cast<THEME_ID>(GameSessionController::DEBUG_START_THEME);
        // A boss room under test starts on the theme's last stage.
        const bool bossRoomTest = SaveManager::GetInt(kEditorRoomTypeKey) == kEditorRoomTypeBoss;
        Stage = bossRoomTest && Theme != THEME_ID::CHRYSTAL_CORE ? 3 : 1;
    }
    // Filled after the editor override, since it copies the final Theme and Stage.
    GameSessionController::NextStageInfo = GameSessionController::NEXT_STAGE_INFO{Theme, Stage, false, false, false};
    if (const auto& resetMaps = StageFlowLinks::LevelHooks().resetWorldMaps) {
        resetMaps(!SessionServices::Story().WillPlayPreCreditsCutscene());
    }
    GoldInRun = 0;
    if (const auto& reset = StageFlowLinks::LevelHooks().resetHealthPerPip) reset();
    health = kStartHealth;
    // Left set, this and the level type below would make the next stage change count as a
    // developer jump.
    DEBUG_BOSS = false;
    DEBUG_SKIP_TO_LEVEL_TYPE = 0;
    // What the run gave the inventory goes now, not only when the next scene's reset runs.
    SessionServices::Inventory().ResetForNewRun();
    m_PlayerUsedVialOfRevival = false;
    GameSessionController::GameReset = true;
    // The lifetime totals go into the store; the file gets them with the next save.
    if (saveDigResults) {
        if (const DigResults* stats = DigResults::Instance()) stats->SavePlayerStats();
    }
}

// Detaches this controller from the globals that refer to it. The instance and the level context
// are cleared only while they are still its own, so a successor already in place is not disturbed.
void StageController::LeaveForNextScene()
{
    if (s_instance == this) s_instance = nullptr;
    StageLink::Uninstall(this);
    TerrainStageLink::Uninstall(this);
    if (Level::HasContext() && &Level::Context() == &m_LevelContext) Level::SetContext(nullptr);
}
