#pragma once
// How the genie's caged zudozedas look: the pixie figure (body and wings), its animations, tint,
// colour set and drawing order are the minigames' (their install fills these from the pixies' own
// animation). The bob and the taunt sound belong to the pixie game in the hub and stay neutral until
// it answers: no bob, silent.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

namespace CagePixieLinks {

struct Hooks {
    // Puts the pixie figure on the object (the zudozeda's look).
    Hook<void(engine::SceneObject& look)> build{"CagePixieLinks.build", LinkOwner::kMinigames};
    Hook<void(engine::SceneObject& look, std::string_view animation)> playAnimation{"CagePixieLinks.playAnimation",
                                                                                   LinkOwner::kMinigames};
    // The figure's animation has run to its end.
    Hook<bool(engine::SceneObject& look)> animationFinished{"CagePixieLinks.animationFinished", LinkOwner::kMinigames};
    Hook<void(engine::SceneObject& look, engine::Color colour, float intensity)> setTint{"CagePixieLinks.setTint",
                                                                                        LinkOwner::kMinigames};
    // A colour set below 0: the set of where the figure stands.
    Hook<void(engine::SceneObject& look, int forcedSet)> initRecolour{"CagePixieLinks.initRecolour", LinkOwner::kMinigames};
    Hook<void(engine::SceneObject& look, std::string_view layer, int order)> setSorting{"CagePixieLinks.setSorting",
                                                                                       LinkOwner::kMinigames};
    // The hub pixie game's bob of a pixie's bob pivot, and its taunt sound.
    Hook<void(engine::SceneObject& bobPivot, float bobTimerSeconds)> updateBobbing{"CagePixieLinks.updateBobbing",
                                                                                 LinkOwner::kMinigames};
    Hook<void()> zudozedaTauntSFX{"CagePixieLinks.zudozedaTauntSFX", LinkOwner::kMinigames};
};

// One set for the game; defined here so both the asking and the answering folder reach it.
inline Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

} // namespace CagePixieLinks
