#pragma once
// What the hazards ask of folders built after terrain: the damage components on their templates
// (enemies), the hero (player) and the water of a grid (the water simulation). Every answer is
// neutral until its owner installs its own: no damage change, no hero, no water.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class SceneObject;
class Value;
}
class DiggableTile;
class ITerrainLevel;
class TileGrid;

struct HazardHero {
    engine::Vec2 position{};
    engine::Vec2 velocity{};   // world units per second
    bool isSmall = false;
    bool invincible = false;
    bool kinematic = false;
    bool ironBoots = false;
    bool breaksHardDirt = false;
    uint32_t groundLayers = 0xFFFFFFFFu;   // what the hero stands on
    const engine::SceneObject* standingOn = nullptr;
    bool grounded = false;
    bool facingRight = true;
};

// What lies in a dirt cell: a pickup, else a loose throwable, or nothing.
struct HazardCellContent {
    engine::SceneObject* object = nullptr;
    bool pickup = false;
};

// How the water in one grid cell moves, as far as the hazards care.
enum class HazardWater { NONE = 0, STILL, RIGHT, LEFT, FALLING };

struct HazardServices {
    static void DigBoxWithoutPuffs(ITerrainLevel& level, engine::Vec2 centre, engine::Vec2 size, uint32_t setMask, int);

    // The damage source on the object or its parents gets that many damage points; false when
    // there is none.
    Hook<bool(engine::SceneObject&, int damagePoints)> setDamagePoints{"HazardLinks.setDamagePoints", LinkOwner::kEnemies, [](engine::SceneObject&, int) {
        return false;
    }};
    // Gives a hazard's template a damage source hurting the hero by that many half pips.
    Hook<void(engine::SceneObject&, int halfPips)> addDamage{"HazardLinks.addDamage", LinkOwner::kEnemies, [](engine::SceneObject&, int) {}};
    // Gives a burning hazard a fire damage source hurting the hero by that many half pips;
    // onHurtHero runs each time it hurts him.
    Hook<void(engine::SceneObject&, int halfPips, std::function<void()> onHurtHero)> addFireDamage{
        "HazardLinks.addFireDamage", LinkOwner::kEnemies, [](engine::SceneObject&, int, std::function<void()>) {}};
    // Removes the damage source of the object itself (a spike turned into a flower).
    Hook<void(engine::SceneObject&)> removeDamage{"HazardLinks.removeDamage", LinkOwner::kEnemies, [](engine::SceneObject&) {}};
    // The stage's hero; none until the hero is wired in.
    Hook<std::optional<HazardHero>()> hero{"HazardLinks.hero", LinkOwner::kPlayer, [] { return std::optional<HazardHero>{}; }};
    // Hurts the hero by half pips.
    Hook<void(int halfPips)> hurtHero{"HazardLinks.hurtHero", LinkOwner::kPlayer, [](int) {}};
    // The persistent chasing drill is in the stage: it keeps the camera's framing, so a weight
    // block leaves it alone.
    Hook<bool()> persistentChaserDrillExists{"HazardLinks.persistentChaserDrillExists", LinkOwner::kEnemies, [] { return false; }};
    // The hero wears the regimented armour (no gems in sand blocks).
    Hook<bool()> regimentedArmour{"HazardLinks.regimentedArmour", LinkOwner::kItems, [] { return false; }};
    // A dig by no hero of a box (full size) around centre, cutting only sets in setMask, with at
    // least minDustPuffs dust puffs. Until the digging service answers: the terrain's own dig, no puffs.
    Hook<void(ITerrainLevel&, engine::Vec2 centre, engine::Vec2 size, uint32_t setMask, int minDustPuffs)> digBox{"HazardLinks.digBox", LinkOwner::kPlayer, DigBoxWithoutPuffs};
    // The same dig made by an object (its own hit receiver knows the dig by it), with what it met.
    struct DigOutcome {
        bool removed = false;          // dirt was cut
        bool indestructible = false;   // it met dirt that cannot be dug
    };
    static DigOutcome DigBoxByWithoutPuffs(ITerrainLevel& level, engine::Vec2 centre, engine::Vec2 size, uint32_t setMask,
                                           int minDustPuffs, engine::SceneObject& digObject);
    Hook<DigOutcome(ITerrainLevel&, engine::Vec2 centre, engine::Vec2 size, uint32_t setMask, int minDustPuffs,
                             engine::SceneObject& digObject)> digBoxBy{"HazardLinks.digBoxBy", LinkOwner::kPlayer, DigBoxByWithoutPuffs};
    // Gives a coal lump its throwable parts (whacked, thrown, charged by the pop rock); the lump is
    // only a piece of coal until the enemy framework answers.
    Hook<void(engine::SceneObject& lump, const engine::Value& values)> makeThrowable{"HazardLinks.makeThrowable", LinkOwner::kEnemies, [](engine::SceneObject&, const engine::Value&) {}};
    // What lies in a dirt cell; nothing until the pickups answer.
    Hook<HazardCellContent(const DiggableTile&)> contentIn{"HazardLinks.contentIn", LinkOwner::kItems, [](const DiggableTile&) {
        return HazardCellContent{};
    }};
    // The hero collects the pickup on that object.
    Hook<void(engine::SceneObject&)> collectPickup{"HazardLinks.collectPickup", LinkOwner::kItems, [](engine::SceneObject&) {}};
    // The live water in grid cell (xT, yT); none until the water simulation answers.
    Hook<HazardWater(const TileGrid&, int xT, int yT)> waterAt{"HazardLinks.waterAt", LinkOwner::kTerrain, [](const TileGrid&, int, int) {
        return HazardWater::NONE;
    }};
};

namespace HazardLinks {
HazardServices& Services();
// Back to the neutral answers.
void Reset();
} // namespace HazardLinks
