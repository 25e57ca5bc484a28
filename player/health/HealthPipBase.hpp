#pragma once
// What every pip object of a bar shares, whatever it shows: a health pip, a shield or a special
// food's extra pip. Its place in its group, its grey-out copy's alpha and its own property flags.
#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class HealthBar;
class HealthPipGroup;
class HealthPipPulse;
class HealthPipWidget;

// The copy of whatever the pip shows, drawn over it at the group's grey-out intensity.
struct HealthPipGreyOut {
    bool m_Enabled = false;
    float m_Alpha = 0.0f;
};

class HealthPipBase {
public:
    enum class PIP_PROPERTY : int32_t {
        NONE = 0,
        NO_GRAPHICS = 1,
        CAN_BE_SHELL = 2,
        CAN_BE_SMALL = 4,
        VERAVA_SLIDE_IN = 8,
    };

    virtual ~HealthPipBase() = default;

    bool isVerava = false;
    bool isExtraPip = false;
    HealthBar* m_HealthBar = nullptr;
    HealthPipGroup* Group = nullptr;
    HealthPipGreyOut greyOut;
    HealthPipPulse* pulse = nullptr;   // owned by the pip that has one
    // The interface object the pip draws through; unset while the bar has no container.
    engine::Handle<engine::SceneObject> m_Object;
    HealthPipWidget* m_Widget = nullptr;

    // Place inside the group (local units) and the child index it draws at.
    engine::Vec2 m_LocalPosition{};
    float m_Scale = 1.0f;
    int32_t m_SiblingIndex = 0;
    float m_AnchoredY = 0.0f;

    bool IsVerava() const { return isVerava; }
    bool IsExtraPip() const { return isExtraPip; }
    HealthPipGreyOut& GreyOut() { return greyOut; }

    virtual engine::Vec2 GetOffset() const { return {}; }
    virtual void UpdateGraphics();
    void UpdatePulseState();

    bool HasProperty(PIP_PROPERTY p) const { return (m_Properties & static_cast<int32_t>(p)) != 0; }
    void SetProperty(PIP_PROPERTY p);
    void RemoveProperty(PIP_PROPERTY p);
    PIP_PROPERTY LastAddedProperty = PIP_PROPERTY::NONE;
    PIP_PROPERTY LastRemovedProperty = PIP_PROPERTY::NONE;

private:
    int32_t m_Properties = 0;
};

// A special food's extra pip; the foods that make them come later.
class HealthPipExtraPip : public HealthPipBase {
public:
    HealthPipExtraPip() { isExtraPip = true; }
};
