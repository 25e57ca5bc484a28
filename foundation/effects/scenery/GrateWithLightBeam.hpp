#pragma once
// A ceiling grate whose shaft of light fades in, shimmers and fills with 50 motes of dust over its
// first 50 steps. A relic pedestal makes one above itself, gives it its level and switches it on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class ILevelLink;
namespace engine {
class SpriteRenderer;
}

class GrateWithLightBeam : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "light beam grate";
    static constexpr int kMaxDust = 50;
    static constexpr float kOpacity = 0.22f;

    void Init(ILevelLink* level) { m_Level = level; }
    void ActivateLightBeam();

    engine::SceneObject* m_LightBeam = nullptr;
    engine::SpriteRenderer* m_LightRend = nullptr;
    std::vector<std::string> m_LightParticle_prefabs;
    bool m_FadeIn = false;
    int32_t m_TotalDust = 0;
    ILevelLink* m_Level = nullptr;
    bool m_DoLightBeam = false;
    float m_Opacity = kOpacity;
    float m_Timer = 0.0f;
    bool m_FinishedFadeIn = false;

protected:
    void OnFixedUpdate() override;

private:
    void MakeMote();
    bool m_ReportedNoMotes = false;
};
