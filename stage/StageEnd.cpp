#include "stage/StageController.hpp"

#include "engine/core/Log.hpp"
#include "levelgen/Level.hpp"
#include "save/RunHistory.hpp"
#include "stage/session/GameSessionController.hpp"

void StageController::MoveToNextStage(THEME_ID nextTheme, int32_t nextStage, bool digAgainOption,
                                      bool isEndOfGameSequence, bool stopEndOfGameSequence)
{
    // A stage ends once.
    if (movingToNextStage) return;
    const bool completingTheme =
        nextTheme != Theme || (GameSessionController::RIDUR_FLYBY_QUICK_LOAD() && GameSessionController::FLYBY_LEVEL_INDEX == 1);
    UnlockFeatsOnStageComplete(completingTheme);
    const bool cutsceneEnding = GameSessionController::RIDUR_FLYBY_QUICK_LOAD() || GameSessionController::CREDITS_FLYBY_QUICK_LOAD;
    RunHistory* history = RunHistory::Current();
    if (Stage == 0 || nextTheme != Theme) {
        if (!cutsceneEnding && history) history->SetInt(RunHistory::INT::ID::LAST_THEME_REACHED, static_cast<int32_t>(nextTheme));
    }
    (void)isEndOfGameSequence;
    (void)stopEndOfGameSequence;

    const int32_t oldStage = Stage;
    Stage = nextStage;
    Theme = nextTheme;
    const bool developerJump = GameSessionController::EditorMode || DEBUG_SKIP_TO_LEVEL_TYPE != 0 || DEBUG_BOSS;
    const bool startsWithTunnel = nextStage >= 1 && GameSessionController::TestChunk.empty() &&
                                  (GameSessionController::TunnelLoopIsPresent() || !developerJump);
    GameSessionController::NextStageInfo = GameSessionController::NEXT_STAGE_INFO{
        nextTheme, nextStage, startsWithTunnel, digAgainOption, nextStage != 0 && oldStage == 0};
    movingToNextStage = true;
    engine::Log::Info("stage end: next stage " + std::to_string(nextStage) + " theme " +
                      std::string(ThemeIdName(nextTheme)));
}

void StageController::UnlockFeatsOnStageComplete(bool completingTheme)
{
    // The feats themselves come with the feats manager; the per-stage tallies are cleared here.
    (void)completingTheme;
    m_JumpsInStage = 0;
    m_BopsInStage = 0;
}

void StageController::ResetGameFromStart(bool backToTitleScreen, bool saveDigResults, bool resetCutsceneStatics,
                                         bool runWasInterrupted, bool isEndOfGameSequence)
{
    (void)saveDigResults;
    (void)runWasInterrupted;
    (void)isEndOfGameSequence;
    if (resetCutsceneStatics) {
        GameSessionController::RIDUR_FLYBY_QUICK_LOAD() = false;
        GameSessionController::CREDITS_FLYBY_QUICK_LOAD = false;
        GameSessionController::FLYBY_LEVEL_INDEX = 0;
    }
    inTitleScreen = backToTitleScreen;
    TotalGemsCollectedInRun = 0;
    Theme = THEME_ID::MUSHROOM;
    Stage = 0;
    if (GameSessionController::EditorMode) {
        Theme = static_cast<THEME_ID>(GameSessionController::DEBUG_START_THEME);
        Stage = 1;
    }
    GameSessionController::NextStageInfo = GameSessionController::NEXT_STAGE_INFO{Theme, Stage, false, false, false};
    GoldInRun = 0;
    health = kStartHealth;
    DEBUG_BOSS = false;
    DEBUG_SKIP_TO_LEVEL_TYPE = 0;
    m_PlayerUsedVialOfRevival = false;
    GameSessionController::GameReset = true;
}

void StageController::LeaveForNextScene()
{
    if (s_instance == this) s_instance = nullptr;
    StageLink::ClearCurrent(this);
    TerrainStage::ClearCurrent(this);
    if (Level::HasContext() && &Level::Context() == &m_LevelContext) Level::SetContext(nullptr);
}
