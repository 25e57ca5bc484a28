#pragma once
// One mote of dust in a light beam: it drifts on a slow loop and glows only while it touches a
// light ray (a trigger whose object's name holds "light_ray"), keeping its glow three steps after.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class ILevelLink;
namespace engine {
class SpriteRenderer;
}

class LightBeamDustParticle : public engine::Component {
public:
    static constexpr std::string_view kLightRay = "light_ray";
    static constexpr int kLightGraceFrames = 4;   // in the light while fewer steps have passed

    bool InLight() const { return m_OutsideLightTimer < kLightGraceFrames; }
    void OnTriggerStay(engine::Collider& other) override;

    engine::SpriteRenderer* m_Sr = nullptr;
    ILevelLink* m_Level = nullptr;   // the level it belongs to
    float m_Timer = 0.0f;            // motion clock in steps
    float opacity = 0.0f;
    engine::Vec3 startPos{};
    engine::RoutineHandle m_MainCor;
    int32_t m_OutsideLightTimer = 0;
    // The altar that made it, if any.
    engine::Handle<engine::SceneObject> m_Altar;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    engine::Routine Glow();
    bool AltarDoorOpen() const;
    void ShowOpacity();
};
