/*
 * Registers a switched-off manager on the stage, then lets each level's setup decide whether the
 * queen comes. InitThreatInLevel tests the level and picks the plain or harder template; SpawnBee
 * places her beside the view. m_SpawnedBee stays set in the manager from one level to the next, so
 * InitThreatInLevel makes one spawn attempt at most.
 */
#include "enemies/hive/QueenBeeManager.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/hive/QueenBee.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

void QueenBeeManager::RegisterOnStage()
{
    StageController::RegisterThreatManager("QueenBeeManager", [](engine::SceneObject& stage) {
        stage.AddComponent<QueenBeeManager>().SetEnabled(false);
    });
}

void QueenBeeManager::InitThreatInLevel(Level& level)
{
    // Once a spawn has been tried, later levels end here and only switch the manager off; the
    // queen herself is not touched.
    if (m_SpawnedBee || StageController::Theme != StageController::THEME_ID::HIVE || !level.HasTopEntrance() ||
        level.IsSpecialLevel() || !level.m_HasQueenBeeGameplay) {
        SetEnabled(false);
        return;
    }
    SetEnabled(true);
    const LevelGenerator* generator = LevelGenerator::Current();
    SpawnBee(generator && generator->m_WellParameters && generator->m_WellParameters->harderThreat);
}

engine::SceneObject* QueenBeeManager::SpawnBee(bool harder)
{
    // Set before the template is looked up, so a failed spawn is not retried on the next level.
    m_SpawnedBee = true;
    std::string name(harder ? QueenBee::kHarderTemplate : QueenBee::kTemplate);
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasEnemy(name)) {
        name = catalogue->GetEnemy(name);
    }
    const StageController* stage = StageController::Instance();
    const CameraController* camera = stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
    const float cameraX = camera ? camera->GetObject().Position().x : 0.0f;
    const Player* hero = StageController::CurrentHero();
    const float heroY = hero ? hero->GetObject().Position().y : 0.0f;
    const float side = engine::Random::Range(0, 2) == 0 ? -kSpawnSide : kSpawnSide;
    // With the camera at x 1000 she starts at 700 or 1300, level with the hero.
    engine::SceneObject* queen = engine::Templates::TryInstantiate(name, engine::Vec3{cameraX + side, heroY, 0.0f});
    if (!queen) return nullptr;
    engine::Log::Info("queen bee: \"" + name + "\" comes for the rest of the stage");
    if (Enemy* enemy = queen->GetComponent<Enemy>()) enemy->Init(nullptr, false);
    return queen;
}
