#pragma once
// What every pip object of a bar shares, whatever it shows: a health pip, a shield or a special
// food's extra pip. Its place in its group, its grey-out copy's alpha and its own property flags.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

// A special food's extra pip. The food names the animation its object plays; the object reports
// the end of each animation back through m_OnAnimationEnd.
class HealthPipExtraPip : public HealthPipBase {
public:
    HealthPipExtraPip() { isExtraPip = true; }

    std::string m_Animation;
    int32_t m_AnimationPlays = 0;    // a new start (restart) of m_Animation
    static constexpr int32_t kSameFrame = -2;
    int32_t m_AnimationFrame = -1;   // -1: the next start plays from the first frame; kSameFrame: from the current one
    bool m_Visible = true;
    float m_Alpha = 1.0f;
    int32_t m_FailEffects = 0;       // the trifle's fail effect, each one a new burst
    std::function<void(std::string_view)> m_OnAnimationEnd;

    // Plays the animation; without restart an animation already playing goes on.
    void Play(std::string_view animation, bool restart)
    {
        if (!restart && m_Animation == animation) return;
        m_Animation = std::string(animation);
        ++m_AnimationPlays;
    }
};
