#pragma once
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class Collider;
}
class Animated;
class IPortalHero;
class Level;

// The electric toll at a narrow side-room exit: it shocks the hero once, then goes once the hero
// has passed it toward the exit.
class LanternElectricField : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Lantern_electric_field";
    static constexpr std::string_view kLoop = "loop";
    static constexpr std::string_view kDisappear = "disappear";
    static void RegisterTemplate();
    void OnElectrocutePlayer();
    // The fixed step, also driven by tests (hero x given; the stage's hero otherwise).
    void Step(const IPortalHero* hero);

    engine::Handle<Animated> m_Anim;
    int m_HitTimer = 0;
    Level* m_Level = nullptr;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};

namespace LanternFieldLinks {

struct Hooks {
    // Gives a new field its electric damage source, whose hit on the hero calls OnElectrocutePlayer.
    Hook<void(LanternElectricField& field)> addShock{"LanternFieldLinks.addShock", LinkOwner::kEnemies};
};

Hooks& Get();
void Reset();

}   // namespace LanternFieldLinks
