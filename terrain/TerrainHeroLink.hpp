#pragma once
// What terrain code asks of the stage's hero and its dig rules: the horizontal direction it holds
// (dirt debris flies away from it), the stop of its fall when it breaks a wall, and the spiky-dirt
// warning a dig gives. Neutral until the hero's side installs its own: nothing held, nothing stops,
// no warning.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class Rigidbody;
class SceneObject;
} // namespace engine

// The hero a bounce pad touched, as far as the pad cares.
struct TerrainPadHero {
    engine::SceneObject* object = nullptr;   // the hero's own object
    engine::Rigidbody* body = nullptr;
    bool small = false;
    bool ignored = false;         // dead, or waiting for a shop to open
    bool nearGround = false;      // on the ground or at most 5 steps in the air
};

// A bounce pad's launch, for the hero's own movement state.
struct TerrainPadLaunch {
    engine::Vec2 velocity{};
    int bouncedFrames = 0;   // 0 leaves the hero's bounced timer alone
    bool upward = false;
};

// The hero nearest a crumbling ash point, as far as the crumble cares.
struct TerrainCrumbleHero {
    engine::Vec2 position{};
    int crumbleBufferFrames = 0;
    std::string animation;
    int animationFrames = 0;   // steps the current animation has run, from its start
};

struct TerrainHeroServices {
    enum class Held : int { NONE = 0, LEFT = 1, RIGHT = 2 };
    Hook<Held()> heldDirection{"TerrainHeroLink.heldDirection", LinkOwner::kPlayer, [] { return Held::NONE; }};
    // A wall or a secret broke: a falling hero halts for a few steps.
    Hook<void()> stopFallOnBrokenWall{"TerrainHeroLink.stopFallOnBrokenWall", LinkOwner::kPlayer, [] {}};
    // Spiky dirt was cut on screen: the stage's dirt spikes start their warning.
    Hook<void()> warnDirtSpikes{"TerrainHeroLink.warnDirtSpikes", LinkOwner::kEnemies, [] {}};
    // Bounce pads: the hero owning a contact object (its body colliders or bop attack), none when the
    // contact is not the hero's.
    Hook<std::optional<TerrainPadHero>(engine::SceneObject& contact)> padHero{
        "TerrainHeroLink.padHero", LinkOwner::kPlayer, [](engine::SceneObject&) { return std::optional<TerrainPadHero>{}; }};
    // Bounce pads: a launch is coming; the hero stops gliding and breaks off a ghost cast.
    Hook<void(engine::SceneObject& hero)> prepareBounce{"TerrainHeroLink.prepareBounce", LinkOwner::kPlayer,
                                                        [](engine::SceneObject&) {}};
    // Bounce pads: the hero took a launch (its body already has the velocity).
    Hook<void(engine::SceneObject& hero, const TerrainPadLaunch&)> bounceHero{
        "TerrainHeroLink.bounceHero", LinkOwner::kPlayer, [](engine::SceneObject&, const TerrainPadLaunch&) {}};
    // Bounce pads: the coffer relic's body among a contact's parents; none until the relics exist.
    Hook<engine::Rigidbody*(engine::SceneObject& contact)> cofferBody{
        "TerrainHeroLink.cofferBody", LinkOwner::kGear,
        [](engine::SceneObject&) { return static_cast<engine::Rigidbody*>(nullptr); }};
    // Ash crumbles: the hero nearest a world point; none without a hero.
    Hook<std::optional<TerrainCrumbleHero>(engine::Vec2 near)> crumbleHero{
        "TerrainHeroLink.crumbleHero", LinkOwner::kPlayer, [](engine::Vec2) { return std::optional<TerrainCrumbleHero>{}; }};
};

namespace TerrainHeroLink {
TerrainHeroServices& Services();
// Back to the neutral answers.
void Reset();
} // namespace TerrainHeroLink
