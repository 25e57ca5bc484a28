#pragma once
// The thrown shovel: it flies straight ahead, curls into a loop and homes back to the hero, who
// catches it. It moves itself every fixed step (no physics drives it) and drifts along with the
// hero's average movement, so the loop follows a running or falling hero.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Level;
class Player;

class VazoviBoomerang : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "vazovi boomerang";
    static constexpr std::string_view kSpinParticle = "vazovi spin particle";
    static constexpr float kCatchDistance = 25.0f;
    static void RegisterTemplate();

    std::string m_PoofSmall_template = "vazovi poof small";
    float m_Speed = 7.5f;
    engine::Vec3 m_Velocity;
    engine::Vec3 m_StartPos;
    int m_Timer = 0;
    bool m_InitialDirection = true;
    float m_DirFactor = 1.0f;
    bool m_AimPlayer = false;
    engine::Vec3 m_PlayerPosition_last;
    engine::Vec3 m_PlayerMoveAvrg;
    int timer = 0;
    // The hero it returns to (the stage's hero when none is given).
    Player* m_Player = nullptr;

    void Init(bool right, Level* level);
    // The hero has it back: shovel returned, a small shake.
    void PlayerCatch();
    // Whether step t of the flight sheds a spin particle.
    static bool SpinParticleStep(int t);

    // The small poof at the hero, as the shovel comes back. (Not made when the scene takes the
    // shovel away: nothing is made while a scene unloads.)
    void Poof();

protected:
    void OnFixedUpdate() override;

private:
    Player* Hero() const;
    engine::Vec3 HeroPosition() const;
};
