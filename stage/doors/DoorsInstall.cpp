#include "stage/doors/DoorsInstall.hpp"

#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/SimpleBackgroundFilter.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/Ambush.hpp"
#include "levelgen/dressing/SideRoomOpening.hpp"
#include "stage/StageController.hpp"
#include "stage/doors/Door.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "stage/doors/DoorTrigger.hpp"
#include "stage/doors/PathDoor.hpp"

namespace {
constexpr std::string_view kSpawnEnemyEffect = "spawn enemy";
} // namespace

void DoorsInstall()
{
    Door::RegisterTemplates();
    DoorTrigger::RegisterTemplate();
    PathDoor::RegisterTemplate();
    // The doors' clanks and shakes reach the sound service and the camera.
    DoorLinks::Hooks& doors = DoorLinks::Get();
    doors.shake = [](float x, float y) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, 0.82f, 1.0f, false, true);
    };
    doors.playSound = [](std::string_view name, float volume) {
        SoundManager::Play(name, volume);
    };
    // The doors' puffs and twinkles come from the shared pool's first variant: a door draws nothing.
    doors.spawnPooled = [](std::string_view name, engine::Vec3 position) {
        if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(name, 0, position);
    };
    // The opening door's bursts fly off with their body; an effect without one stays where it was put.
    doors.spawnMoving = [](std::string_view name, engine::Vec3 position, engine::Vec2 velocity) {
        ObjectPool* pool = ObjectPool::Instance();
        engine::SceneObject* effect = pool ? pool->Create(name, 0, position) : nullptr;
        if (engine::Rigidbody* body = effect ? effect->GetComponent<engine::Rigidbody>() : nullptr) body->SetVelocity(velocity);
    };
    AmbushLinks::Hooks& hooks = AmbushLinks::Get();
    // Enemies take part once they answer the ambush interface.
    hooks.enemiesInLevel = [](Level& level) {
        std::vector<IAmbushEnemy*> out;
        StageController* stage = StageController::Instance();
        if (!stage) return out;
        for (IStageEnemy* enemy : stage->GetEnemiesInLevel(&level, false)) {
            if (auto* ambush = dynamic_cast<IAmbushEnemy*>(&enemy->EnemyComponent())) out.push_back(ambush);
        }
        return out;
    };
    hooks.closeDoors = [](Level& level) { Door::CloseAll(level); };
    // Each enemy the ambush brings comes in with the shared pool's puff.
    hooks.spawnEffect = [](engine::Vec3 position) {
        if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(kSpawnEnemyEffect, 0, position);
    };
    // The camera's ambush filter comes up with the ambush and goes when its doors open.
    auto toggleAmbushFilter = [](bool on) {
        CameraController* camera = CameraController::Instance();
        SimpleBackgroundFilter* filter = camera ? camera->m_AmbushFilter.Get() : nullptr;
        if (filter) filter->Toggle(on);
    };
    hooks.fadeInFilter = [toggleAmbushFilter] { toggleAmbushFilter(true); };
    hooks.fadeOutFilter = [toggleAmbushFilter] { toggleAmbushFilter(false); };
    // A bombed side room asks whether the stage placed a bomb for its wall.
    SideRoomOpeningLinks::Get().bombWallMatched = [](engine::SceneObject& wall) -> std::optional<bool> {
        StageController* stage = StageController::Instance();
        if (!stage) return std::nullopt;
        for (const StageController::OBJECT_PAIR_MATCH& pair : stage->BombWallMatches) {
            if (pair.objectToMatch.Get() == &wall) return pair.matched;
        }
        return std::nullopt;
    };
}
