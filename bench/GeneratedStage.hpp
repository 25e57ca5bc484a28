#pragma once
// A generated first stage of the mushroom mines (seed 12), built at once with the game's templates
// and links registered as the program makes them: the stage the genie benchmarks work on.
#include "app/GameWiring.hpp"
#include "engine/core/Files.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageLinks.hpp"

inline StageController& MakeGeneratedMushroomStage(engine::test::HeadlessWorld& env)
{
    static const bool registered = [] {
        RegisterGame();
        return true;
    }();
    (void)registered;
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    LevelContentData::Instance = LevelContentData::ProcessData(engine::Paths::DataPath() / "levels");
    StageLinks::Session& session = StageLinks::SessionRecord();
    session.theme = ThemeId::MUSHROOM;
    session.stage = 1;
    session.runSeed = 12;
    StageController::BuildAllAtOnce = true;
    LevelGenerator::ResetStatics();
    LevelGenerator::CreateFlaggedContentDictionary();
    StageController::Theme = ThemeId::MUSHROOM;
    StageController::Stage = 1;
    StageController& stage = env.GetWorld().CreateObject("Stage Controller").AddComponent<StageController>();
    stage.m_LevelContext.m_LevelsFolder = engine::Paths::DataPath() / "levels";
    stage.RunStageCreation();
    env.RunFrame(0.02);
    return stage;
}
