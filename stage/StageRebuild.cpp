// StageController: a room rebuilt in place from its chunk text.
#include <memory>

#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/StageLevelContext.hpp"

void StageController::RecreateLevel(Level& level, const std::string& textAsset)
{
    auto chunk = std::make_shared<LevelTextAsset>();
    chunk->name = level.m_SourceName.empty() ? level.m_LevelName : level.m_SourceName;
    chunk->text = textAsset;
    CREATE_LEVEL_INIT init;
    init.textAsset = std::move(chunk);
    init.levelName = level.m_LevelName;
    init.flippedX = level.m_FlippedX;
    init.levelProgressionValue = level.m_ProgressionValue;
    init.isSideRoom = level.m_IsSideRoom;
    init.sideRoomInfo = level.m_SideRoomInfo;
    init.specialRoomType = level.m_SpecialType;
    init.isTutorialChunk = level.m_IsTutorialChunk;
    init.levelToRebuild = &level;
    CreateLevel(init);
}

void StageController::BuildLevelAtOnce(Level& level)
{
    BuildAllAtOnce = true;
    // Nothing in the build waits when it builds at once, so the routine is done when this returns.
    StartRoutine(BuildLevel(level, level.m_LevelIndex, true));
}

void StageLevelContext::RecreateLevel(Level& level, const std::string& textAsset) { m_Stage.RecreateLevel(level, textAsset); }

void StageLevelContext::BuildLevelAtOnce(Level& level) { m_Stage.BuildLevelAtOnce(level); }

void StageLevelContext::RelinkVerticalGrids() { m_Stage.LinkVerticalGrids(); }
