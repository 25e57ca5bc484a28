#pragma once
// The flare razer's landing: two fire waves run outward along the ground, each planting up to two
// pillars of flame 20 units apart; each flame digs a tall block of dirt toward the hero and burns
// enemies for a few steps.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"

class Animated;

class FlareRazerWave : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "flare razer wave";
    static constexpr float Gap = 20.0f;
    static constexpr int Frequency = 6;
    static constexpr int kMaxFlames = 2;
    static constexpr float kBlockingLift = 8.0f;
    static constexpr float kBlockingRadius = 1.0f;
    static constexpr float kGroundProbe = 2.0f;
    static constexpr float kWaterLift = 4.0f;
    static constexpr float kFireDrop = 4.0f;

    static void RegisterTemplates();
    // A wave from its template at the position, moving along the direction (left or right).
    static FlareRazerWave* Spawn(engine::Vec3 position, engine::Vec2 direction);

    void Init(engine::Vec3 position, engine::Vec2 direction);
    int Flames() const { return m_TotalFlames; }
    bool Removed() const { return m_Removed; }

    std::string m_Flame_prefab = "flare razer flame";
    engine::LayerMask autoStepFilter;

protected:
    void OnFixedUpdate() override;

private:
    bool Grounded() const;
    // The step's move of the moving platform under the wave (zero on still ground).
    engine::Vec2 GroundMove() const;
    void SpawnFlame();
    void Remove();

    int m_Timer = 0;
    int m_TotalFlames = 0;
    engine::Vec2 m_MoveDir{1.0f, 0.0f};
    bool m_Removed = false;
};

class FlareRazerFlame : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "flare razer flame";
    static constexpr std::string_view kInWater = "in water";
    static constexpr int kDigStep = 5;
    static constexpr int kBurnEnd = 15;
    static constexpr float kDigWidth = 32.0f;
    static constexpr float kDigHeight = 50.0f;
    static constexpr float kDigLift = 28.0f;
    static constexpr float kDigTowardHero = 8.0f;
    static constexpr int kDigPuffs = 3;

    void PlayInWater();
    bool InWater() const;
    int Timer() const { return m_Timer; }

    engine::SceneObject* m_AttackTrigger = nullptr;
    Animated* m_Anim = nullptr;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    int m_Timer = 0;
    bool m_InWater = false;
};
