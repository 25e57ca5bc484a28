#pragma once
// Puts the run-wide statics the stage tests touch back to a fresh start: an empty save store, loaded
// (a later save would otherwise load over keys set before it), no catalogues, the hub of MUSHROOM.
#include "foundation/assets/AssetCatalogue.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageLinks.hpp"

inline void ResetRunState()
{
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    RunHistory::ResetForTests();
    DifficultySettings::ResetForTests();
    LevelGenerator::ResetStatics();
    GeneratorLinks::Reset();
    StageLinks::Reset();
    AssetCatalogue::ClearInstance();
    LevelContentData::Instance.reset();
    StageController::Stage = 0;
    StageController::Theme = ThemeId::MUSHROOM;
    StageController::BuildAllAtOnce = true;
    StageController::DEBUG_BOSS = false;
    Level::SetContext(nullptr);
}
