/*
 * Works on the hero handle held by GameSessionController; an empty prefab name skips the effect,
 * but the hero's sprite renderer is still switched on, inactive children included.
 */
#include "stage/session/LevelCompleteController.hpp"

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "stage/session/GameSessionController.hpp"

void LevelCompleteController::StartJewelCollectionAnim()
{
    engine::SceneObject* hero = GameSessionController::player1.Get();
    if (!hero) return;
    if (!JewelCollectAnimPrefab.empty()) engine::Templates::TryInstantiate(JewelCollectAnimPrefab, hero->Position());
    if (auto* sprite = hero->GetComponentInChildren<engine::SpriteRenderer>(true)) sprite->SetEnabled(true);
}
