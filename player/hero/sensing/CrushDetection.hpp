#pragma once
// Whether an object is squeezed between two solids, one of which moves toward it. The hero asks
// each step; an enemy with a crush target tests itself every m_DetectFrequency steps and dies.
#include <optional>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Query.hpp"

class GroundDetection;

// What the crush test kills: the enemy side fills this in.
class ICrushTarget {
public:
    virtual ~ICrushTarget() = default;
    virtual void DieFromCrush() = 0;
};

class CrushDetection : public engine::Component {
public:
    enum class SIDE : int32_t { LEFT_RIGHT = 0, UP_DOWN = 1, UP_DOWN_LEFT_RIGHT = 2 };

    ICrushTarget* m_Enemy = nullptr;
    // Its layer mask is what crushes.
    GroundDetection* m_GroundDetection = nullptr;
    // Local probe points of the enemy test.
    std::optional<engine::Vec2> m_CrushDetectLeft, m_CrushDetectRight, m_CrushDetectTop, m_CrushDetectBottom;
    int m_DetectFrequency = 4;
    int m_CrushDetectionTimer = 0;
    // The box's extents from the object's origin.
    float m_Left = 0.0f, m_Right = 0.0f, m_Top = 0.0f, m_Bottom = 0.0f;

    // True with the object that moves into us.
    bool Detect(engine::SceneObject*& crushingObject, SIDE side);

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    engine::QueryFilter Filter() const;
    bool DetectLeftRight(engine::SceneObject*& crushingObject) const;
    bool DetectUpDown(engine::SceneObject*& crushingObject) const;
    bool EnemyIsCrushed() const;
};
