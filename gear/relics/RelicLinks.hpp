#pragma once
// What the relic objects ask of the drills and bosses: the bosses' phases and the big drills the
// magic screwdriver lodges in. Each hook answers "no such boss, no drill" until its owner fills it.
#include <optional>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class Collider;
class SceneObject;
}
class Enemy;
class Level;
class MagicScrewdriver;

// A big drill's screw as the screwdriver aims at it: the drill's object and the world point.
struct ScrewdriverDrill {
    engine::SceneObject* object = nullptr;
    engine::Vec2 point{};
    bool training = false;   // the chasing drill of the training kind, never aimed at
};

namespace RelicLinks {
struct Hooks {
    // The enemy is the tinker zirove before its second phase (its kill earns no blitzsharpener feat).
    Hook<bool(const Enemy& enemy)> tinkerBeforeSecondPhase{"RelicLinks.tinkerBeforeSecondPhase", LinkOwner::kBosses};
    // The tinker's drill ship: the world height of its floor marker while it exists, and whether a
    // collider is part of the ship or of one of the room's pipes (gusts pass the pipes by).
    Hook<std::optional<float>()> tinkerShipFloorY{"RelicLinks.tinkerShipFloorY", LinkOwner::kBosses};
    Hook<bool(const engine::Collider& collider)> partOfTinkerShip{"RelicLinks.partOfTinkerShip", LinkOwner::kBosses};
    Hook<bool(const engine::Collider& collider)> partOfTinkerPipe{"RelicLinks.partOfTinkerPipe", LinkOwner::kBosses};
    // The chasing drill now in the stage, and its screwdriver start with the screwdriver that lodged
    // (it takes the relic, earns the feat and pauses the drill, and later sends the screwdriver
    // back). Gear answers these from the drill threats.
    Hook<std::optional<ScrewdriverDrill>()> chasingDrill{"RelicLinks.chasingDrill", LinkOwner::kGear};
    Hook<void(MagicScrewdriver& screwdriver)> chasingDrillScrewdriverStart{"RelicLinks.chasingDrillScrewdriverStart", LinkOwner::kGear};
    // The drill machine of the drill boss, whether it is beaten, and its screwdriver start.
    Hook<std::optional<ScrewdriverDrill>()> drillMachine{"RelicLinks.drillMachine", LinkOwner::kBosses};
    Hook<bool()> drillMachineDefeated{"RelicLinks.drillMachineDefeated", LinkOwner::kBosses};
    Hook<void(MagicScrewdriver& screwdriver)> drillMachineScrewdriverStart{"RelicLinks.drillMachineScrewdriverStart",
                                                                           LinkOwner::kBosses};

    // Where the ghost of the ghost cast may not land. The snow-globe sequence: whether one plays now,
    // whether one plays or will play in a level, and the centre height of its floor while it plays.
    Hook<bool()> snowGlobePlaying{"RelicLinks.snowGlobePlaying", LinkOwner::kStory};
    Hook<bool(const Level& level)> snowGlobeInLevel{"RelicLinks.snowGlobeInLevel", LinkOwner::kStory};
    Hook<std::optional<float>()> snowGlobeFloorCentreY{"RelicLinks.snowGlobeFloorCentreY", LinkOwner::kStory};
    // A level that has a cutscene still to play.
    Hook<bool(const Level& level)> levelHasCutscene{"RelicLinks.levelHasCutscene", LinkOwner::kStory};
    // The point lies below a drawbridge of the water theme's boss room.
    Hook<bool(engine::Vec2 point)> belowWaterBossDrawbridge{"RelicLinks.belowWaterBossDrawbridge", LinkOwner::kBosses};
};
Hooks& Get();
} // namespace RelicLinks
