#pragma once
// The wizard's fireball: it homes slowly on the hero its caster found nearest, swells while it
// telegraphs and explodes when the count-down fixed at launch runs out, hurting hero and enemies
// alike and starting a fire. The caster is held by a handle: a caster killed in the meantime
// leaves the fireball the hero and level it had at launch.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/MemoryManagement.hpp"

class Animated;
class Level;
class Player;
class TeleportingWizard;

class TeleportingWizardFireBall : public engine::Component, public MemoryManagement::IRemovesReferences {
public:
    static constexpr std::string_view kPool = "fireball wizard";
    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_TELEGRAPH = "telegraph";
    static constexpr float kOffscreenMargin = 10.0f;
    static constexpr float kHoming = 40.0f;
    static constexpr int kCountDownExtra = 9;
    static constexpr int kTelegraphSteps = 60;
    static constexpr float kBlastRadius = 24.0f;
    static constexpr int kBlastDamage = 2;
    static constexpr int kFireSpreadCells = 3;

    Animated* m_Anim = nullptr;
    engine::Handle<TeleportingWizard> m_Wizard;
    engine::Handle<Player> m_TargetHero;   // the caster's nearest hero, last seen
    engine::Handle<Level> m_Level;         // the caster's level at launch (none: the current one)
    engine::Vec3 m_Target;
    engine::Vec2 m_Dir;
    float m_Speed = 2.7f;
    float m_OriginalDistance = 0.0f;
    int m_CountDown = 0;
    int m_ExplodeTelegraphTime = 0;
    bool m_Telegraph = false;
    int m_Timer = 0;
    bool m_DuringSnowGlobe = false;
    float m_TelegraphFps = 24.0f;

    static void RegisterTemplate();
    void Init(engine::Vec3 target, TeleportingWizard* wizard, bool duringSnowGlobe);
    void Telegraph() { m_Telegraph = true; }
    void Explode();

    // IRemovesReferences
    void RemoveReferences() override { m_Wizard = {}; }

protected:
    void OnFixedUpdate() override;

private:
    Player* CurrentTarget();
};
