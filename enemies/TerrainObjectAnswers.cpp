/*
 * Fills the static hooks of several terrain classes with small functions that look up enemy and
 * damage components on the object they are handed. The terrain code can so ask about enemies
 * through plain objects and level interfaces, and an object without the component gets a harmless
 * answer: false, null or no action.
 */
#include "enemies/TerrainObjectAnswers.hpp"

#include "enemies/air/water/Fish.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "levelgen/Level.hpp"
#include "terrain/DelayedActivation.hpp"
#include "terrain/objects/AddTileProperty.hpp"
#include "terrain/objects/FountainHole.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"

void TerrainObjectAnswersInstall()
{
    // A waiting ambush holds its enemies back, all but the super skeleton.
    DelayedActivation::s_IsSuperSkeleton = [](const engine::SceneObject& object) {
        const Enemy* enemy = object.GetComponentInChildren<Enemy>(true);
        return enemy && enemy->IsCharacter(CharacterCatalogue::CHARACTER_ID::SUPER_SKELETON);
    };
    InsideWallSecret::s_EnemyAppears = [](engine::SceneObject& object) {
        if (Enemy* enemy = object.GetComponent<Enemy>()) enemy->GetSpawned(0);
    };
    AddTileProperty::s_EnemyLevel = [](engine::SceneObject& object) -> ITerrainLevel* {
        const Enemy* enemy = object.GetComponent<Enemy>();
        return enemy ? enemy->m_Level : nullptr;
    };
    BombableWall::s_IsFireDamage = [](const engine::SceneObject& object) {
        const DoDamage* damage = DoDamage::FindOnObject(object);
        return damage && damage->IsFire();
    };
    // A thrown fish belongs to the hole's level, never to an ambush, and drops nothing.
    FountainHole::s_InitFish = [](engine::SceneObject& fish, IGroundLevel* level) {
        Enemy* enemy = fish.GetComponent<Enemy>();
        if (!enemy) return;
        // The cast gives null for a missing level or one that is not a Level, and Init then
        // receives null.
        enemy->Init(dynamic_cast<Level*>(level), false);
        // Cleared after Init, so zero stands whatever Init does to the gem value.
        enemy->m_GemValue = 0;
        if (Fish* f = fish.GetComponent<Fish>()) f->InitiateReferences();
    };
}
