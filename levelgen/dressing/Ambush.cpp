/*
 * Springs a room's ambush: enemies are reset and shown first, then platforms start, bombs appear
 * and the camera filter fades in. Enemies are fetched through a hook at that moment, while
 * platforms and bombs come from lists the level holds. A flag on the level refuses a second ambush
 * until ClearForRebuild empties those lists and lowers it.
 */
#include "levelgen/dressing/Ambush.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "levelgen/Level.hpp"

namespace AmbushLinks {

Hooks& Get()
{
    // Built on the first call, so code running during static initialisation can already reach the
    // hooks.
    static Hooks hooks;
    return hooks;
}

void Reset() { Get() = Hooks{}; }

// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Get(), true);

}   // namespace AmbushLinks

void Level::ActivateAmbush()
{
    if (m_AmbushIsActivated) return;
    SpawnAmbushEnemies();
    for (IAmbushPlatform* platform : m_AmbushPlatforms) {
        if (platform) platform->Activate();
    }
    m_AmbushIsActivated = true;
    ActivateBombsForAmbush();
    if (AmbushLinks::Get().fadeInFilter) AmbushLinks::Get().fadeInFilter();
}

void Level::SpawnAmbushEnemies()
{
    const AmbushLinks::Hooks& hooks = AmbushLinks::Get();
    if (!hooks.enemiesInLevel) return;
    for (IAmbushEnemy* enemy : hooks.enemiesInLevel(*this)) {
        if (!enemy || !enemy->WorksInAmbush()) continue;
        // The reset comes before the wall test, so an enemy still buried is already prepared when
        // it is dug out.
        enemy->ResetForAmbush();
        // A wall that still holds its enemy lets it out when it is dug, not now.
        if (enemy->HiddenInsideWall()) continue;
        engine::SceneObject& object = enemy->AmbushObject();
        object.SetActive(true);
        // These enemies are already active here; leaving now skips both the spawn sequence and the
        // effect.
        if (enemy->AppearsWithoutEffect()) continue;
        enemy->GetSpawned(0);
        if (hooks.spawnEffect) {
            const engine::Vec3 p = object.Position();
            const engine::Vec2 c = enemy->AmbushCenterOffset();
            hooks.spawnEffect(engine::Vec3{p.x + c.x, p.y + c.y, p.z});
        }
    }
}

void Level::ActivateBombsForAmbush()
{
    for (IAmbushBomb* bomb : m_Bombs) {
        if (bomb && !bomb->InsideWall()) bomb->AppearForAmbush();
    }
}

void Level::OpenAmbushDoorsWithDelayForEditor()
{
    if (AmbushLinks::Get().closeDoors) AmbushLinks::Get().closeDoors(*this);
}

void Level::ClearForRebuild()
{
    m_WalkerSpawnCount = 0.0f;
    m_FlyerSpawnCount = 0.0f;
    m_ContinuousThreat1Value = 0;
    m_ContinuousThreat2Value = 0;
    m_AmbushDoors.clear();
    m_DoorTrigger = nullptr;
    m_ShiedDoors.clear();
    m_AmbushPlatforms.clear();
    m_Bombs.clear();
    m_AmbushIsActivated = false;
    m_SwapOnTheGoItems.clear();
    m_SpikeyDirtTiles.clear();
}
