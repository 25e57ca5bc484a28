/*
 * Connects the maze to the running stage by registering the templates and filling the stage's part
 * of MazeLinks. Each link looks up the StageController when it is called instead of capturing it,
 * so it follows a replaced stage and, with none, returns an empty list or nullptr or does nothing.
 * The chunk link supplies the text from which the start room is rebuilt.
 */
#include "stage/maze/MazeInstall.hpp"

#include "foundation/camera/CameraController.hpp"
#include "levelgen/generator/ChunkSelection.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/maze/MazeManager.hpp"

namespace {

constexpr std::string_view kMazeSet = "maze_levels";

// Empty text means that no chunk was found; the respawn sequence then leaves the start room as it
// stands.
std::string MazeChunkText(std::string_view category)
{
    // The shared pointer is held for the whole call, so the content outlives the reading of its
    // list.
    const std::shared_ptr<const LevelContentData> content = LevelContentData::Instance;
    if (!content) return {};
    const auto* list = content->GetLevelList(kMazeSet, category);
    if (!list || list->empty()) return {};
    if (category == "start") return list->front().level ? list->front().level->Text() : std::string{};
    ChunkSelection::Filter filter;
    filter.checkChunksUsedInPreviousRuns = true;
    filter.checkChunksUsedInThisRun = true;
    const LevelTextAssetPtr pick = LevelGenerator::GetRandomFromXMLList(list, false, filter, {category, kMazeSet});
    return pick ? pick->Text() : std::string{};
}

} // namespace

void MazeInstall()
{
    MazeManager::RegisterTemplates();
    MazeLinks& links = MazeLinksAccess::Links();
    links.levels = [] {
        StageController* stage = StageController::Instance();
        return stage ? stage->levels : std::vector<Level*>{};
    };
    links.currentLevel = []() -> Level* {
        StageController* stage = StageController::Instance();
        return stage ? stage->m_CurrentLevel : nullptr;
    };
    links.deactivateLevel = [](Level& level) {
        if (StageController* stage = StageController::Instance()) stage->DeactivateLevel(level);
    };
    links.activateLevel = [](Level& level, bool allAtOnce) {
        if (StageController* stage = StageController::Instance()) stage->ActivateLevel(level, allAtOnce);
    };
    links.updateMusic = [] {
        if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
    };
    // As the stage start does for a room it starts in: the level becomes current, the camera
    // takes its limits and snaps onto the hero inside them.
    links.putCameraOnLevel = [](Level& level) {
        // The fog code asks for the current level on each fixed step, so this assignment also
        // tells it that the hero is back in the start room.
        if (StageController* stage = StageController::Instance()) stage->m_CurrentLevel = &level;
        if (CameraController* camera = CameraController::Instance()) camera->SetCameraOnTargetLevel(&level);
    };
    links.chunkText = MazeChunkText;
}
