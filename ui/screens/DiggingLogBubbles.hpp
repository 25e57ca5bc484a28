#pragma once
// Rising bubbles behind the digging log, in three parallax layers (big, middle, small), spawned
// between two corner markers up to a maximum per layer and recycled once they rise out of view.
// Their places come from the interface's own generator, so a seeded run draws the same either way.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"

class DiggingLogBubbles : public engine::Component {
public:
    using BubblePrefab = std::function<engine::SceneObject&(engine::SceneObject& parent)>;
    static constexpr std::array<int, 3> kMaxPerLayer = {20, 25, 30};
    static constexpr float kRecycleAboveHeight = 1600.0f;

    engine::Handle<engine::SceneObject> m_LeftBubbleLimit;
    engine::Handle<engine::SceneObject> m_RightBubbleLimit;
    engine::Vec2 m_MaxSpawn;
    engine::Vec2 m_MinSpawn;
    // Per layer: 0 big, 1 middle, 2 small. An unset prefab makes a plain round image.
    std::array<BubblePrefab, 3> m_BubblePrefabs;
    std::array<float, 3> m_ParallaxSpeeds{0.6f, 0.4f, 0.25f};   // units per rendered frame
    std::array<float, 3> m_SpawnFrequencies{0.8f, 0.5f, 0.3f};  // seconds
    std::vector<engine::Handle<engine::SceneObject>> m_BigLayerBubbles;
    std::vector<engine::Handle<engine::SceneObject>> m_MidLayerBubbles;
    std::vector<engine::Handle<engine::SceneObject>> m_SmallLayerBubbles;
    float m_BigLayerTimer = 0.0f;
    float m_MidLayerTimer = 0.0f;
    float m_SmallLayerTimer = 0.0f;

    // One rendered frame with the frame's unscaled time step.
    void StepFrame(float unscaledDeltaSeconds);
    void SeedForTests(int32_t seed) { m_Random = engine::SystemRandom(seed); }

protected:
    void OnUpdate() override;

private:
    engine::Vec3 RandomPlace();
    float RandomBetween(float a, float b);

    engine::SystemRandom m_Random;
};
