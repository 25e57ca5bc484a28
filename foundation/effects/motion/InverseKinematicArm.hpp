#pragma once
// Bends a two-joint arm (shoulder, elbow, hand) so that the hand reaches a target; the elbow always
// bends to the same side. A target out of reach gets the straight arm pointing at it.
#include "engine/core/Object.hpp"

class InverseKinematicArm : public engine::Component {
public:
    engine::SceneObject* Joint0 = nullptr;   // shoulder
    engine::SceneObject* Joint1 = nullptr;   // elbow
    engine::SceneObject* Hand = nullptr;
    engine::SceneObject* Target = nullptr;
    float length0 = 0.0f;   // shoulder to elbow
    float length1 = 0.0f;   // elbow to hand
    bool m_CanUpdate = true;

    // Solves and poses the arm now (after moving the target).
    void Step();
    // Re-measures both lengths from the joints as they stand.
    void UpdateLengths();

protected:
    void OnStart() override { UpdateLengths(); }
    void OnUpdate() override
    {
        if (m_CanUpdate) Step();
    }
};
