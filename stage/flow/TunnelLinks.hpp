#pragma once
// What the tunnel asks of the hero and of systems built after the stage (follow items, the owl,
// familiars, the armour roulette, quests, the nightmare filter). The hero service is installed by
// the program; each hook left empty answers "none / not due / no".
#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

// The hero as the tunnel moves it. The default acts on the hero's object and its rigid body only.
class ITunnelHero {
public:
    virtual ~ITunnelHero() = default;
    virtual engine::Vec3 Position(engine::SceneObject& hero) const { return hero.Position(); }
    // Object and body together.
    virtual void SetPosition(engine::SceneObject& hero, engine::Vec3 position);
    virtual void SetInTunnelTransition(engine::SceneObject& /*hero*/, bool /*in*/) {}
    // Body kinematic and still.
    virtual void HoldBody(engine::SceneObject& hero);
    // Sprite shown, body dynamic, the fall limit and the fall speed.
    virtual void DropBody(engine::SceneObject& hero, float maxFallSpeed, float fallSpeed);
    virtual void SetMaxFallSpeed(engine::SceneObject& /*hero*/, float /*speed*/) {}
    virtual void SetSpriteLayer(engine::SceneObject& /*hero*/, std::string_view /*layer*/) {}
    virtual bool Grounded(engine::SceneObject& /*hero*/) const { return false; }
    virtual bool GroundedLast(engine::SceneObject& /*hero*/) const { return false; }
    // The manual-downthrust option is on; the hero starts downthrusting.
    virtual bool ManualDownthrust() const { return false; }
    virtual void StartDownthrust(engine::SceneObject& /*hero*/) {}
    // A named input lock kept across the stage change.
    virtual void LockInput(std::string_view /*name*/) {}
    // The random armour roulette.
    virtual bool ShouldStartRoulette(engine::SceneObject& /*hero*/) const { return false; }
    virtual void StartRoulette(engine::SceneObject& /*hero*/) {}
    virtual bool RouletteActive(engine::SceneObject& /*hero*/) const { return false; }
    // Familiars: grounded ones phase through the well; all put away stored without effect; back
    // from the tunnel.
    virtual void StartFamiliarsPhasing(engine::SceneObject& /*hero*/) {}
    virtual void StoreFamiliars(engine::SceneObject& /*hero*/) {}
    virtual void FamiliarsReappearFromTunnel(engine::SceneObject& /*hero*/) {}
};

namespace TunnelLinks {

struct Hooks {
    // Follow items: settle and snap to the hero, their transition state, a shift of everything by
    // an offset (the loop and the jump to the tunnel's start).
    std::function<void()> snapFollowItems;
    std::function<void(bool inTransition)> setFollowItemState;
    std::function<void(engine::Vec3 offset)> shiftFollowItems;
    // The owl that joins the tunnel: made after a dig-again, present, diving, moved by an offset,
    // done with its tunnel movement, removed.
    std::function<void()> owlJoinAfterDigAgain;
    std::function<bool()> owlPresent;
    std::function<bool()> owlDiving;
    std::function<void(engine::Vec3 offset)> owlShift;
    std::function<bool()> owlFinishedTunnelMovement;
    std::function<void()> owlDestroy;
    // The camera's nightmare filter fades out.
    std::function<void()> fadeOutNightmareFilter;
    // The path-of-the-dead quest is open (started, not complete).
    std::function<bool()> pathOfTheDeadOpen;
};
Hooks& Get();
ITunnelHero& Hero();
// nullptr puts the default back.
void SetHero(ITunnelHero* hero);
// Back to the empty hooks and the default hero (tests).
void Reset();

} // namespace TunnelLinks
