#pragma once
// How far its object moves in the current fixed step: a direction and a speed, an explicit vector
// or a shake offset. Whatever stands on or rides the object (ground detectors, P-dirt triggers,
// shell riders) asks it for the step's movement and moves by the same amount.
#include <cstdint>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"

class IMovingLevel;

class MovingProperty : public engine::Component {
public:
    enum class DIRECTION : int32_t { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

    // The grid step of a direction: grid rows grow downward, so UP lowers the row.
    static Int2 GridStep(DIRECTION direction);

    // The step's movement; zero while the level is still activating.
    engine::Vec3 GetMovement() const;
    engine::Vec2 Movement() const
    {
        const engine::Vec3 m = GetMovement();
        return {m.x, m.y};
    }
    // A placement turned by 180 is not ground to stand on.
    void Init(int rotation);

    // Tuning for the objects that accelerate their own movement (weight blocks and the like).
    float m_Acceleration = 0.15f;
    float m_MaxSpeed = 1.6f;
    float m_CurrentSpeed = 0.0f;   // units per fixed step
    bool m_Shaking = false;
    bool m_DetectedByGroundDetection = true;
    DIRECTION m_Direction = DIRECTION::NONE;
    engine::Vec3 m_ShakeOffset;
    bool m_UseMoveVector = false;
    engine::Vec3 m_Move;
    // Moved by the physics solver: riders follow after the physics update.
    bool m_UsePhysics = false;
    IMovingLevel* m_Level = nullptr;
    engine::Event<> m_PlayerGroundedEvent;

protected:
    void OnStart() override;
};
