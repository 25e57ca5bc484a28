/*
 * Gives tests a world together with one reset of the static state that session code leaves behind.
 * The constructor and the destructor both call that reset, so a test neither inherits values nor
 * passes them on, and MakeLevel places levels in the inherited world.
 */
#pragma once
// A headless world with the session's program-run state put back before and after each test.
#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/Accessibility.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SceneObjectCreator.hpp"
#include "stage/session/SessionServices.hpp"

class SessionTest : public engine::test::WorldTest {
protected:
    // The WorldTest part is already built when this reset runs, and the destructor's reset runs
    // before that part is torn down.
    SessionTest() { ResetProgramRun(); }
    ~SessionTest() override { ResetProgramRun(); }

    static void ResetProgramRun()
    {
        GameSessionController::ResetForTests();
        SceneObjectCreator::ResetForTests();
        SaveManager::ResetForTests();
        RunHistory::ResetForTests();
        DifficultySettings::ResetForTests();
        Accessibility::ResetForTests();
        SaveContext::ResetForTests();
        AssetCatalogue::ClearInstance();
        CharacterCatalogue::ClearInstance();
        LevelGenerator::NextWellParameters.reset();
        // These registrations are static and would outlive a test's world; clearing them keeps the
        // next test from reaching objects that are gone.
        SessionServices::SetHero(nullptr);
        SessionServices::SetInventory(nullptr);
        SessionServices::SetStory(nullptr);
        StageController::Stage = 0;
        StageController::Theme = ThemeId::MUSHROOM;
        StageController::totalGold = 0;
        Level::SetContext(nullptr);
        engine::Random::ResetToDefault();
    }

    // A level object at a world position (its top-left corner).
    Level& MakeLevel(engine::Vec2 position, std::string name = "Level test(0)")
    {
        engine::SceneObject& object = world.CreateObject(std::move(name));
        object.SetPosition(engine::Vec3{position.x, position.y, 0.0f});
        return object.AddComponent<Level>();
    }
};
