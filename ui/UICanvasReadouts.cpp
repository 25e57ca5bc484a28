/*
 * Builds two debug strings, one describing the current level and one the seed, and writes them to
 * the canvas's text labels. The refresh rebuilds both from the stage singleton and static session
 * values, so nothing is cached here.
 */
#include "ui/UICanvas.hpp"

#include <string>

#include "engine/ui/TextLabel.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
Level* StageLevel(const StageController* stage)
{
    // Null covers three cases: no stage, no current level, or a current level that isn't a Level.
    return stage ? dynamic_cast<Level*>(stage->CurrentLevel()) : nullptr;
}

const WellParameters* StageWell(const StageController* stage)
{
    return stage && stage->m_LevelGenerator ? stage->m_LevelGenerator->m_WellParameters.get() : nullptr;
}
} // namespace

std::string UICanvas::GetDebugInfo() const
{
    const StageController* stage = StageController::Instance();
    const Level* level = StageLevel(stage);
    if (!level) return {};
    std::string info = level->m_LevelName;
    if (level->m_NoEvent) info += " (No Event)";
    // A non-null level already proves stage is non-null, so only the generator needs checking.
    if (stage->m_LevelGenerator) info += "\n" + stage->m_LevelGenerator->GetThemeMustHaveString(StageController::Stage);
    const WellParameters* well = StageWell(stage);
    if (well && well->name != "NONE") info += "\n" + well->name;
    return info;
}

std::string UICanvas::GetDebugSeedInfo() const
{
    const WellParameters* well = StageWell(StageController::Instance());
    const std::string id = well && !well->ID.empty() ? well->ID : "none";
    // With seed 1234, theme value 0, stage 3 and no well, this gives "1234.1.3.none".
    return std::to_string(GameSessionController::Seed) + "." + std::to_string(static_cast<int>(StageController::Theme) + 1) +
           "." + std::to_string(StageController::Stage) + "." + id;
}

void UICanvas::RefreshDebugReadouts()
{
    // Without a Level, both labels keep their previous text instead of being cleared.
    if (!StageLevel(StageController::Instance())) return;
    if (engine::TextLabel* name = m_DebugChunkName.Get()) name->SetText(GetDebugInfo());
    if (engine::TextLabel* seed = m_DebugSeed.Get()) seed->SetText(GetDebugSeedInfo());
}
