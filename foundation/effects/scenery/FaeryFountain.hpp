#pragma once
// Bobs its fairy up and down while she is out. The bob counts rendered frames, so its speed
// follows the frame rate.
#include <cstdint>

#include "engine/core/Object.hpp"

class FaeryFountain : public engine::Component {
public:
    // Bound to the fountain's animation and interaction events; bopping is not used.
    void FairyAppear(bool bopping);
    void FairyDisappear();

    engine::SceneObject* m_Fairy = nullptr;
    int32_t m_Timer = 0;
    float m_YPos = 0.0f;

protected:
    void OnUpdate() override;
};
