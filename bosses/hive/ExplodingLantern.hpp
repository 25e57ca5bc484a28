#pragma once
// The lantern the hive boss's partner drops: it falls, settles on the ground row and bursts into
// flame for three seconds; touching the hero sets it off at once, wherever it is. Once out it is
// harmless and goes when its "flameout" clip has played.
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class Animated;
class GroundDetection;
class Level;
namespace engine {
class Rigidbody;
class SpriteRenderer;
} // namespace engine

class ExplodingLantern : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Hive lantern";
    static constexpr std::string_view kIgniteSound = "coal_dirt_fire";
    static constexpr float kDropSpeed = -16.0f;
    static constexpr float kFlameSeconds = 3.0f;
    // The longest a burnt-out lantern lingers when its "flameout" clip never reports an end.
    static constexpr int kOutStepsMax = 60;
    enum class MOVEMENT_TYPE : int { DROP = 0, ARC = 1 };
    static void RegisterTemplates();

    Animated* m_Anim = nullptr;                 // "fall", "flame", "flameout"
    Animated* m_ExplosionEffect = nullptr;      // "explosion", on a child object
    engine::SceneObject* m_Touch = nullptr;     // the child that hurts the hero on contact
    engine::Rigidbody* m_Body = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SpriteRenderer* m_Renderer = nullptr;
    int m_SortingOrderMin = -20;
    int m_SortingOrderMax = -3;
    // Shared by every lantern, so lanterns dropped in a row draw over one another in turn.
    static inline int m_LastOrderMod = 0;

    void Init(bool goingRight, Level* level, MOVEMENT_TYPE movementType, engine::Vec2 arcVel);
    void FixedStep();
    void OnHitPlayer();
    bool Burning() const { return m_Burning; }
    bool Out() const { return m_Out; }

protected:
    void OnFixedUpdate() override { FixedStep(); }

private:
    engine::Routine ImpactCor();
    void StartImpact();
    bool m_Burning = false;   // the impact routine has started
    bool m_Out = false;       // burnt out: no longer hurts, about to go
    engine::RoutineHandle m_Cor{};
};
