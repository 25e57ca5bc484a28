/*
 * Spawns and moves the bubbles frame by frame: the markers refresh the spawn limits, the timers
 * decide which layers gain a bubble, then the bubbles in every layer rise or are placed anew. The
 * layer number indexes the timers, lists, prefabs, sizes, caps and speeds alike, so their order
 * must agree.
 */
#include "ui/screens/DiggingLogBubbles.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"

namespace {
constexpr std::array<float, 3> kPlainBubbleSizes = {12.0f, 8.0f, 4.0f};
constexpr engine::Color kPlainBubbleColour{0.7f, 0.85f, 1.0f, 0.35f};
} // namespace

float DiggingLogBubbles::RandomBetween(float a, float b)
{
    return a + (b - a) * static_cast<float>(m_Random.NextDouble());
}

engine::Vec3 DiggingLogBubbles::RandomPlace()
{
    // x is drawn before y; swapping the two would change every place a given seed produces.
    const float x = RandomBetween(m_MinSpawn.x, m_MaxSpawn.x);
    const float y = RandomBetween(m_MinSpawn.y, m_MaxSpawn.y);
    return {x, y, 0.0f};
}

void DiggingLogBubbles::StepFrame(float dt)
{
    // Read again each frame so the limits follow the markers; a missing marker leaves its last
    // limit standing.
    if (engine::SceneObject* right = m_RightBubbleLimit.Get()) m_MaxSpawn = right->Position2D();
    if (engine::SceneObject* left = m_LeftBubbleLimit.Get()) m_MinSpawn = left->Position2D();
    std::array<float*, 3> timers = {&m_BigLayerTimer, &m_MidLayerTimer, &m_SmallLayerTimer};
    std::array<std::vector<engine::Handle<engine::SceneObject>>*, 3> layers = {&m_BigLayerBubbles, &m_MidLayerBubbles,
                                                                               &m_SmallLayerBubbles};
    for (float* t : timers) *t += dt;
    for (size_t layer = 0; layer < 3; ++layer) {
        // A layer gains at most one bubble a frame, because its timer restarts from zero and drops
        // the excess: a 2 second frame adds one small bubble, not six. A full layer's timer simply
        // runs on.
        if (*timers[layer] < m_SpawnFrequencies[layer] || static_cast<int>(layers[layer]->size()) >= kMaxPerLayer[layer]) continue;
        engine::SceneObject* bubble = nullptr;
        if (m_BubblePrefabs[layer]) {
            bubble = &m_BubblePrefabs[layer](GetObject());
        } else {
            bubble = &GetObject().CreateChild("bubble");
            engine::RectOf(*bubble).SetSizeDelta({kPlainBubbleSizes[layer], kPlainBubbleSizes[layer]});
            bubble->AddComponent<engine::UiImage>().SetColor(kPlainBubbleColour);
        }
        const engine::Vec3 offset = RandomPlace();
        const engine::Vec3 base = GetObject().Position();
        bubble->SetPosition(engine::Vec3{base.x + offset.x, base.y + offset.y, base.z});
        layers[layer]->push_back(bubble);
        *timers[layer] = 0.0f;
    }
    for (size_t layer = 0; layer < 3; ++layer) {
        for (const auto& handle : *layers[layer]) {
            engine::SceneObject* bubble = handle.Get();
            if (!bubble) continue;
            if (bubble->Position().y > kRecycleAboveHeight) {
                bubble->SetPosition(RandomPlace());
            } else {
                bubble->Translate(engine::Vec3{0.0f, m_ParallaxSpeeds[layer], 0.0f});
            }
        }
    }
}

void DiggingLogBubbles::OnUpdate() { StepFrame(static_cast<float>(engine::Time::UnscaledDeltaTime())); }
