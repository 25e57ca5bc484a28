#pragma once
// What the tunnel asks of the hero and of systems built after the stage (follow items, the owl,
// familiars, the armour roulette, quests, the nightmare filter). The hero service is installed by
// the program; each hook left empty answers "none / not due / no".
#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

// The hero as the tunnel moves it. The default acts on the hero's object and its rigid body only.
class ITunnelHero {
public:
    virtual ~ITunnelHero() = default;
    virtual engine::Vec3 Position(engine::SceneObject& hero) const { return hero.Position(); }
    // Object and body together.
    virtual void SetPosition(engine::SceneObject& hero, engine::Vec3 position);
    virtual void SetInTunnelTransition(engine::SceneObject& /*hero*/, bool /*in*/) {}
    // The hero's own reset on entering the well (a small hero regrows, a ghost cast is interrupted, ...).
    virtual void ResetForStageTransition(engine::SceneObject& /*hero*/) {}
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
    Hook<void()> snapFollowItems{"TunnelLinks.snapFollowItems", LinkOwner::kItems};
    Hook<void(bool inTransition)> setFollowItemState{"TunnelLinks.setFollowItemState", LinkOwner::kItems};
    Hook<void(engine::Vec3 offset)> shiftFollowItems{"TunnelLinks.shiftFollowItems", LinkOwner::kItems};
    // The owl that joins the tunnel: made after a dig-again, present, diving, moved by an offset,
    // done with its tunnel movement, removed.
    Hook<void()> owlJoinAfterDigAgain{"TunnelLinks.owlJoinAfterDigAgain", LinkOwner::kHub};
    Hook<bool()> owlPresent{"TunnelLinks.owlPresent", LinkOwner::kHub};
    Hook<bool()> owlDiving{"TunnelLinks.owlDiving", LinkOwner::kHub};
    Hook<void(engine::Vec3 offset)> owlShift{"TunnelLinks.owlShift", LinkOwner::kHub};
    Hook<bool()> owlFinishedTunnelMovement{"TunnelLinks.owlFinishedTunnelMovement", LinkOwner::kHub};
    Hook<void()> owlDestroy{"TunnelLinks.owlDestroy", LinkOwner::kHub};
    // The owl moves to the tunnel's sorting layer when the well's tunnel is made.
    Hook<void()> owlTunnelSorting{"TunnelLinks.owlTunnelSorting", LinkOwner::kHub};
    // The camera's nightmare filter fades out.
    Hook<void()> fadeOutNightmareFilter{"TunnelLinks.fadeOutNightmareFilter", LinkOwner::kStory};
    // The path-of-the-dead quest is open (started, not complete).
    Hook<bool()> pathOfTheDeadOpen{"TunnelLinks.pathOfTheDeadOpen", LinkOwner::kStory};
};
Hooks& Get();
ITunnelHero& Hero();
// nullptr puts the default back.
void SetHero(ITunnelHero* hero);
// Back to the empty hooks and the default hero (tests).
void Reset();

} // namespace TunnelLinks
