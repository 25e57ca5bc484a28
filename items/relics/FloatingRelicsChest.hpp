#pragma once
// A relic chest drifting sideways through a level ("FloatingRelicsChest"), bobbing as it goes. Hit,
// it hands the hero a relic or spouts 5 + e auto gems and potions, then a big gem, and vanishes.
// A side room's door reward makes one that homes in on the hero.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class BoxCollider;
class Rigidbody;
} // namespace engine
class Animated;
class Shake;
class AutoGem;
class Level;

class FloatingRelicsChest : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "FloatingRelicsChest";
    // The same chest lying still (the secret-item pass's relic chest).
    static constexpr std::string_view kLyingTemplateName = "RelicsChest";
    static constexpr float kMaxFallSpeed = 300.0f;
    static constexpr int m_NumSmallGems = 5;
    static constexpr int m_MaxPotions = 3;
    static constexpr int kBigGemStep = 60;

    static void RegisterTemplate();
    // Chests in up to `amount` of the stage's legal levels (none in a relic well).
    static void SpawnInRandomLevels(int amount);
    static FloatingRelicsChest* SpawnRelic(Level* level, bool isSideRoomReward);

    void Init(Level* level, bool isSideRoomReward);
    // Opened by a hit (a "kill all" blast leaves it shut).
    void OnHit(const engine::SceneObject* hitObject);
    // The spout begins (the end of "open gems").
    void StartSpout() { m_GemSpoutTimer = 0; }
    engine::Vec3 GetLevelCenter() const;
    // The level's reset component: a deactivated level pauses the chest; a reset takes away a
    // floating chest in view (with a puff), leaving those off screen.
    void OnDeactivate();
    void OnReactivate();
    void OnReset();
    bool IsPaused() const { return m_IsPaused; }
    Shake* ChestShake() const { return m_Shake; }
    engine::SceneObject* SpawnEffect() const { return m_SpawnEffect; }
    // The colour the appearance effect gives the chest, and its strength (0: none).
    engine::Color AppearTint() const { return m_AppearTint; }
    float AppearIntensity() const { return m_AppearIntensity; }
    // After each frame's updates: the appearance colours by the effect's frame.
    void OnLateUpdate() override;

    bool Opened() const { return m_PlayerCollected; }
    bool GaveRelic() const { return m_GaveRelic; }
    int32_t Direction() const { return m_Direction; }
    int32_t GemSpoutTimer() const { return m_GemSpoutTimer; }
    int32_t PotionChance() const { return m_PotionChance; }
    int32_t NumPotionsSpawned() const { return m_NumPotionsSpawned; }
    // Step of each small spout, and whether it was a potion (tests read the order).
    struct Spout {
        int step;
        bool potion;
    };
    const std::vector<Spout>& Spouts() const { return m_Spouts; }
    bool BigGemSpawned() const { return m_BigGemSpawned; }

    bool m_FloatingVersion = true;
    bool m_IsSideRoomReward = false;
    float m_Speed = 0.5f;
    float m_VerticalAmplitude = 0.2f;
    float m_VerticalFrequency = 2.0f;
    float m_ActivationDistance = 120.0f;
    float m_SpawnDistanceFromLevelEdge = 32.0f;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void SpoutStep();
    void LyingStep();
    void SetAppearTint(engine::Color colour, float intensity);

    int32_t m_Direction = 1;
    Level* m_Level = nullptr;
    bool m_Moving = false;
    float m_BobOffset = 0.0f;
    bool m_PlayerCollected = false;
    bool m_GaveRelic = false;
    int32_t m_GemSpoutTimer = -1;
    int32_t m_NumPotionsSpawned = 0;
    int32_t m_PotionChance = 50;
    int32_t m_StartTimer = 0;
    float m_XSpeedLast = 0.0f;
    float m_PlayerTargetY = 0.0f;
    bool m_BigGemSpawned = false;
    engine::Handle<AutoGem> m_BigGemInstance;
    std::vector<Spout> m_Spouts;
    engine::Vec3 m_AnimStartPos;
    engine::Rigidbody* m_Body = nullptr;
    engine::BoxCollider* m_Collider = nullptr;
    engine::SceneObject* m_Picture = nullptr;
    Animated* m_Anim = nullptr;
    Shake* m_Shake = nullptr;
    engine::SceneObject* m_SolidCollision = nullptr;
    engine::SceneObject* m_SpawnEffect = nullptr;
    bool m_IsPaused = false;
    engine::Color m_AppearTint = engine::Color::White();
    float m_AppearIntensity = 0.0f;
};
