/*
 * Moves the listed parts to a harmless layer for m_ActivationDelay seconds, then gives each its
 * former layer back. The creation event is raised whether or not that routine is started.
 */
#include "enemies/threats/SpawnFromBubble.hpp"

#include <utility>

#include "engine/physics/Layers.hpp"

void SpawnFromBubble::OnSpawnFromBubble()
{
    if (GetObject().ActiveInHierarchy()) StartRoutine(SwapLayers());
    m_BubbleCreationEvent.Invoke();
}

engine::Routine SpawnFromBubble::SwapLayers()
{
    const int harmless = engine::Layers::NameToLayer(kHarmlessLayer);
    std::vector<std::pair<engine::Handle<engine::SceneObject>, int>> remembered;
    for (const engine::Handle<engine::SceneObject>& part : m_ObjectsWithHurtColliders) {
        engine::SceneObject* object = part.Get();
        if (!object) continue;
        remembered.emplace_back(part, object->Layer());
        object->SetLayer(harmless);
    }
    co_await engine::WaitSeconds(m_ActivationDelay);
    for (auto& [part, layer] : remembered) {
        // Resolved again, because the part may have gone during the wait.
        if (engine::SceneObject* object = part.Get()) object->SetLayer(layer);
    }
}
