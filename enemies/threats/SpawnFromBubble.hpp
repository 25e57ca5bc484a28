#pragma once
#include <string_view>
#include <vector>

#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

// On what a bubble can release: the parts that hurt stay harmless for a moment after it comes out.
class SpawnFromBubble : public engine::Component {
public:
    static constexpr std::string_view kHarmlessLayer = "collectible";

    void OnSpawnFromBubble();

    engine::EventList m_BubbleCreationEvent;
    std::vector<engine::Handle<engine::SceneObject>> m_ObjectsWithHurtColliders;
    float m_ActivationDelay = 0.3f;

private:
    engine::Routine SwapLayers();
};
