/*
 * Ties play to the run statistics by filling callback slots of the generator, the stage flow, the
 * hero and the end-of-run panel, each leading to the single DataCollect. In normal play a stage
 * record is opened when generation starts, stored once generated and given its time at the well;
 * death or victory stores the run. In a simulation the generated stage itself picks the next
 * target and moves there, so stages follow one another until the run limit or Escape.
 */
#include "devtools/DataCollectHooks.hpp"

#include <optional>
#include <string>

#include "devtools/DataCollect.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/hud/StageName.hpp"
#include "ui/title/TitleScreen.hpp"

namespace DataCollectHooks {

namespace {
using Session = GameSessionController;

float SecondsSinceStageGenerated()
{
    const StageController* stage = StageController::Instance();
    return stage ? static_cast<float>(engine::Time::RealtimeSinceStartup()) - stage->StageStartTimer : 0.0f;
}

} // namespace

void Install()
{
    GeneratorLinks::RunStatistics& link = GeneratorLinks::RunStatisticsLink();
    link.stageStarted = [](ThemeId theme, int stage, const std::string& well) { StageStarted(theme, stage, well); };
    link.collectChunkUsage = [](const GeneratorLinks::ChunkUsage& usage) { ChunkPicked(usage); };
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    hooks.statisticsStageGenerated = [] { return StageGenerated(); };
    hooks.endSimulation = [] {
        engine::Log::Info("data collect: simulation ended by Escape");
        DataCollect::Instance().EndSimulation();
    };
    hooks.stageCompleted = [](float elapsed) { StageCompleted(elapsed); };
    Player::ReportDeathStatistics = [](int gold, int afterBags) { HeroDied(gold, afterBags); };
    EndOfRunPanel::Services().victoryStatistics = [](int gems) { Victory(SecondsSinceStageGenerated(), gems); };
}

// Outside a simulation, stage 1 opens a new run, and so does a later stage when there is none:
// begun at stage 3, the run is opened there and stage 4 joins it. The run comes first because the
// stage is later stored in it.
void StageStarted(ThemeId theme, int stage, const std::string& wellName)
{
    if (!DataCollect::IsActive()) return;
    DataCollect& collector = DataCollect::Instance();
    if (!Session::DataCollectSettings.runningSimulation && (stage == 1 || !collector.m_CurrentRunData)) {
        collector.InitRunData(Session::COLLECT_DATA_NAME, Session::COLLECT_DATA_DEPARTMENT);
    }
    collector.InitStageData(static_cast<int>(theme), stage, wellName);
    engine::Log::Debug("data collect: recording stage " + std::to_string(stage) + " of " + std::string(ThemeIdName(theme)));
}

void ChunkPicked(const GeneratorLinks::ChunkUsage& usage)
{
    DataCollect::Instance().CollectChunkUsage(usage);
}

// The reports go in before AdvanceSimulation, which may end the run; the other way round, a run's
// last stage would miss the run it belongs to.
bool StageGenerated()
{
    DataCollect& collector = DataCollect::Instance();
    const int theme = static_cast<int>(StageController::Theme);
    const int stage = StageController::Stage;
    if (DataCollect::IsActive()) {
        collector.ReportGeneratedStage();
        engine::Log::Info("data collect: stage " + std::to_string(stage) + " of " +
                          std::string(ThemeIdName(StageController::Theme)) + " generated: TOTAL_SECTIONS " +
                          std::to_string(static_cast<int>(collector.GetDataValue(DataCollect::ID::TOTAL_SECTIONS))) +
                          ", TOTAL_GEMS " + std::to_string(static_cast<int>(collector.GetDataValue(DataCollect::ID::TOTAL_GEMS))) +
                          ", stages in the run " +
                          std::to_string(collector.m_CurrentRunData ? collector.m_CurrentRunData->stageDataList.size() : 0) +
                          ", chunks picked " +
                          std::to_string(collector.m_CurrentStageData ? collector.m_CurrentStageData->usedChunks.size() : 0));
    }
    if (!Session::DataCollectSettings.runningSimulation || stage <= 0) return false;
    const std::optional<DataCollect::SimulationTarget> next = collector.AdvanceSimulation(theme, stage);
    // Reaching the run limit still answers true, so the last simulated stage isn't built either.
    if (!next) {
        engine::Log::Info("data collect: simulation finished after " + std::to_string(StageController::DataCollectCount) + " runs");
        return true;
    }
    engine::Log::Info("data collect: simulation moves to stage " + std::to_string(next->stage) + " of " +
                      std::string(ThemeIdName(static_cast<ThemeId>(next->theme))) +
                      (next->runEnds ? " (run " + std::to_string(StageController::DataCollectCount) + " stored)" : ""));
    MoveToTarget(next->theme, next->stage);
    return true;
}

// The record was stored in the run when the stage was generated; the run shares it, so the time
// set here still reaches the stored stage.
void StageCompleted(float elapsedSeconds)
{
    if (DataCollect::IsActive()) DataCollect::Instance().CompleteCurrentStage(elapsedSeconds);
}

// The totals must be set before CollectRunData stores the run. The stage isn't marked completed
// here, unlike in Victory.
void HeroDied(int goldOnDeath, int goldAfterBags)
{
    if (!DataCollect::IsActive()) return;
    DataCollect& collector = DataCollect::Instance();
    collector.CollectRunDataTotalGemsOnDeath(goldOnDeath);
    collector.CollectRunDataTotalGemsAfterMoneyBags(goldAfterBags);
    collector.CollectRunData();
    engine::Log::Info("data collect: run stored at the hero's death, " + std::to_string(goldOnDeath) + " gems");
}

// Completes the stage as the well would, then stores the run. gemsToAdd serves as both totals,
// where HeroDied gets two separate ones.
void Victory(float elapsedSeconds, int gemsToAdd)
{
    if (!DataCollect::IsActive()) return;
    DataCollect& collector = DataCollect::Instance();
    collector.CompleteCurrentStage(elapsedSeconds);
    collector.CollectRunDataTotalGemsOnDeath(gemsToAdd);
    collector.CollectRunDataTotalGemsAfterMoneyBags(gemsToAdd);
    collector.CollectRunData();
}

// The lambda holds theme and stage by value because the transition may run it after this function
// has returned. It looks the controller up only then, as the one alive now may be gone; with none,
// nothing moves.
void MoveToTarget(int theme, int stage)
{
    auto move = [theme, stage] {
        if (StageController* current = StageController::Instance())
            current->MoveToNextStage(static_cast<ThemeId>(theme), stage, false, false, false);
    };
    if (TransitionController* transition = TransitionController::Instance()) {
        transition->TransitionForDataCollect(TransitionController::SCENE::GAME, move);
    } else {
        engine::Log::Warning("data collect: no screen transition; the next stage is set up at once");
        move();
    }
}

// world counts from 1 and themes from 0, so world 2 starts theme 1, and world must be at least 1.
// The run count is set first, to be in place before a generated stage is checked against it.
void StartSimulationCommand(int runs, int world, int stage, bool all)
{
    Session::DataCollectSettings.simulationTotalRuns = runs;
    if (StageController* current = StageController::Instance()) {
        if (current->IsPaused()) current->UnpauseGame();
    }
    // Typed from the title or a cutscene, the hero would stay hidden and still under the screens.
    UICanvas* canvas = UICanvas::UI();
    if (canvas && canvas->m_TitleScreen && canvas->m_TitleScreen->GetObject().ActiveSelf()) canvas->m_TitleScreen->GetObject().SetActive(false);
    if (Player* hero = StageController::CurrentHero()) {
        if (engine::SceneObject* sprite = hero->SpriteObject()) sprite->SetActive(true);
        hero->ReEnablePlayerInput();
    }
    if (canvas && canvas->m_StageName && canvas->m_StageName->GetObject().ActiveInHierarchy()) canvas->m_StageName->HideName();
    // The collector is set up before the move: the move starts a stage, and StageStarted may open
    // a run of its own unless it finds the simulation running.
    DataCollect::Instance().StartSimulation(world - 1, all, stage, "");
    engine::Log::Info("data collect: simulation of " + (runs > 0 ? std::to_string(runs) : std::string("endless")) +
                      " runs from stage " + std::to_string(stage) + " of " +
                      std::string(ThemeIdName(static_cast<ThemeId>(world - 1))) + (all ? ", every theme" : ""));
    MoveToTarget(world - 1, stage);
}

} // namespace DataCollectHooks
