#pragma once
// A bar of electricity strung between two electrified cloud blocks of a genie room: it flickers
// while its clouds are warned, is deadly once both electrocute, and goes as soon as either cloud
// leaves both states. Its room owns it; it destroys itself.
#include <string_view>

#include "bosses/genie_superskeleton/genie/arena/GenieBossCloudPlatform.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"

class Shake;

namespace engine {
class SpriteRenderer;
}

namespace Enemies::Genie_Boss {

class GenieBossElectricBar : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "genie_boss_electric_bar";
    static constexpr int kStormFlickerEveryFrames = 3;
    static constexpr int kElectrocuteFlickerEveryFrames = 7;

    // Links set in the template.
    engine::SpriteRenderer* spriteRenderer = nullptr;
    Shake* shake = nullptr;
    engine::SceneObject* attackTrigger = nullptr;
    engine::SceneObject* hittableTrigger = nullptr;
    float barWidth = 1.0f;
    float spriteHeight = 1.0f;   // the picture is drawn this tall before stretching (both authored)

    void Init(GenieBossCloudPlatform* a, GenieBossCloudPlatform* b, GenieBossCloudPlatform::STATE observed);
    void SetVisible(bool visible);
    bool IsPlatformInvalid(const GenieBossCloudPlatform* cloud) const;
    void Remove();
    void OnHit(const Destructible::HitData& data);
    // One step (the component's fixed step calls it).
    void Step();

    bool HasAppeared() const { return m_HasAppeared; }
    bool PictureShown() const;
    bool AttackOn() const;
    float Length() const { return m_Length; }

    static void RegisterTemplate();

protected:
    void OnFixedUpdate() override { Step(); }

private:
    engine::Handle<GenieBossCloudPlatform> m_PlatformA;
    engine::Handle<GenieBossCloudPlatform> m_PlatformB;
    GenieBossCloudPlatform::STATE m_ObservedTelegraphState = GenieBossCloudPlatform::STATE::TELEGRAPH_ELECTROCUTE;
    bool m_HasAppeared = false;
    bool m_Removed = false;
    int m_TimerFrames = 0;
    float m_Length = 0.0f;
};

} // namespace Enemies::Genie_Boss
