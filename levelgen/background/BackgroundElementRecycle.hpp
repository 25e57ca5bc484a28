#pragma once
// Turns a set of background elements into an endless vertical band that follows the hero down:
// once the hero passes below the top of the lowest, the highest moves just below it.
#include <cstdint>

#include "engine/core/Object.hpp"

class BackgroundElement;
class BackgroundElementGenerator;

class BackgroundElementRecycle : public engine::Component {
public:
    enum class TYPE : int32_t { TOWER_OF_DUSK = 0, BIG_CRYSTALS = 1, SMALL_CRYSTALS = 2 };

    float TopY() const;
    float BottomY() const;
    static BackgroundElementGenerator* Generator();
    // The per-frame step (the component calls it from its late update).
    void Step();

    bool m_Gizmos = false;
    TYPE m_Type = TYPE::TOWER_OF_DUSK;
    BackgroundElement* m_Element = nullptr;
    float m_DistToTop = 0.0f;
    float m_DistToBottom = 0.0f;

protected:
    void OnStart() override;
    void OnDestroy() override;
    void OnLateUpdate() override { Step(); }
};
