/*
 * Opens statistics records by watching the stage controller. EnsureStageRecord compares the live
 * controller with the one last recorded and opens a stage record, and a run if needed, when they
 * differ. The ready event secures the record this way and then adds the generated stage's reports.
 */
#include "devtools/DataCollectStageWatch.hpp"

#include <string>

#include "devtools/DataCollect.hpp"
#include "engine/core/Log.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace DataCollectStageWatch {

namespace {
using Session = GameSessionController;
// The stage controller the current record belongs to; a dead handle means a new stage.
engine::Handle<StageController> s_RecordedFor;
// Add appends a handler, so without this flag a second Install would report each generated stage
// twice.
bool s_Installed = false;

std::string WellName(const StageController& stage)
{
    const LevelGenerator* generator = stage.m_LevelGenerator;
    return generator && generator->m_WellParameters ? generator->m_WellParameters->name : std::string();
}
} // namespace

void Install()
{
    if (s_Installed) return;
    s_Installed = true;
    StageController::OnReadyForNextSceneAction.Add([] { OnStageGenerated(); });
}

void EnsureStageRecord()
{
    if (!DataCollect::IsActive()) return;
    StageController* stage = StageController::Instance();
    DataCollect& collector = DataCollect::Instance();
    // The same controller isn't enough: if the collector holds no stage record, one is opened
    // again.
    if (!stage || (s_RecordedFor.Get() == stage && collector.m_CurrentStageData)) return;
    if (!Session::DataCollectSettings.runningSimulation && (StageController::Stage == 1 || !collector.m_CurrentRunData)) {
        // A run with stages is stored before its record is replaced: after stages 1 to 3, a new
        // stage 1 first stores those three. A run without stages is dropped.
        if (collector.m_CurrentRunData && !collector.m_CurrentRunData->stageDataList.empty()) collector.CollectRunData();
        collector.InitRunData(Session::COLLECT_DATA_NAME, Session::COLLECT_DATA_DEPARTMENT);
    }
    collector.InitStageData(static_cast<int>(StageController::Theme), StageController::Stage, WellName(*stage));
    s_RecordedFor = stage;
    engine::Log::Debug("data collect: recording stage " + std::to_string(StageController::Stage) + " of " +
                       std::string(ThemeIdName(StageController::Theme)));
}

void OnStageGenerated()
{
    if (!DataCollect::IsActive()) return;
    // No report may have come before this event, so the record is opened first for the reports to
    // go in.
    EnsureStageRecord();
    DataCollect& collector = DataCollect::Instance();
    collector.ReportGeneratedStage();
    engine::Log::Info("data collect: stage " + std::to_string(StageController::Stage) + " of " +
                      std::string(ThemeIdName(StageController::Theme)) + " generated: TOTAL_SECTIONS " +
                      std::to_string(static_cast<int>(collector.GetDataValue(DataCollect::ID::TOTAL_SECTIONS))) + ", TOTAL_GEMS " +
                      std::to_string(static_cast<int>(collector.GetDataValue(DataCollect::ID::TOTAL_GEMS))) + ", stages in the run " +
                      std::to_string(collector.m_CurrentRunData ? collector.m_CurrentRunData->stageDataList.size() : 0));
}

} // namespace DataCollectStageWatch
