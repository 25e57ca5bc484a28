#pragma once
// A glass orb of the floating-orb wish ("Genie_orb"): it sinks from above the view with a
// sideways wobble; three strikes (or one of the war horn or the fishing rod) break it and heal
// the hero, or give beetle shields under the roasted-beetle-shells food. At most one exists.
#include <string_view>

#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"

class GenieOrb : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Genie_orb";
    static constexpr float kSpawnHalfWidth = 174.0f;
    static constexpr float kSpawnAbove = 25.0f;
    static constexpr int kHangSteps = 14;
    static constexpr float kWobble = 12.0f;
    static constexpr float kWobblePeriod = 30.0f;
    static constexpr float kEase = 25.0f;
    static constexpr float kOffscreenMargin = 20.0f;
    static constexpr int kOffscreenSteps = 150;
    static constexpr float kFarOffscreenMargin = 140.0f;
    static constexpr float kHealth = 20.0f;
    static constexpr float kShields = 8.0f;

    static void RegisterTemplate();
    // A new orb above the camera's view; nullptr (logged) without the template.
    static GenieOrb* Create();

    void OnHit(const Destructible::HitData& data);
    void HitGlass(int breakState);
    void BreakGlass();
    void GiveHealth();
    void RemoveObject();
    void OnDeactivate() { m_Deactivated = true; }
    void OnReactivate() { m_Deactivated = false; }
    void OnReset() {}

    float m_TargetSpeed = 1.0f;
    float m_CurrentSpeed = 2.0f;
    int m_HitTimer = 0;
    int m_OffscreenTimer = 0;
    int m_BreakState = 0;
    float m_BaseX = 0.0f;
    engine::SceneObject* m_SpriteObject = nullptr;
    bool m_Deactivated = false;
    static inline bool AnyOrbIsPresent = false;
    int m_WobbleTimer = 0;

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override;
};
