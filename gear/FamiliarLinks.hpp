#pragma once
// What familiars ask of the in-game canvas (ui fills it). A room without a canvas answers "present,
// no dialogue, HUD in" so familiars act and show their pips there.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class SceneObject;
}

class IFamiliarTarget;
namespace engine {
class SceneObject;
}

namespace FamiliarLinks {

struct CanvasHooks {
    static bool Yes() { return true; }
    // The heads-up canvas and its dialogue box exist.
    Hook<bool()> canvasPresent{"FamiliarLinks.canvasPresent", LinkOwner::kUi, &Yes};
    Hook<bool()> dialogueShowing{"FamiliarLinks.dialogueShowing", LinkOwner::kUi};
    // The heads-up display is (or is sliding) in; the pips follow it.
    Hook<bool()> hudShouldBeInside{"FamiliarLinks.hudShouldBeInside", LinkOwner::kUi, &Yes};
    // Pops the level lettering (the template by name) over a familiar at an offset from it.
    Hook<void(engine::SceneObject& familiar, const std::string& prefab, engine::Vec2 offset, int powerLevel)> playLevelUpEffect{
        "FamiliarLinks.playLevelUpEffect", LinkOwner::kUi};
    // The height of the shop screen's item description box; familiars in a shop line up above it.
    Hook<float()> shopDescriptionBoxHeight{"FamiliarLinks.shopDescriptionBoxHeight", LinkOwner::kShops};
};
CanvasHooks& Canvas();

// The owl's happy chirp that greets a dust toss (the hub's owl; silent until it is built).
struct StoryHooks {
    Hook<void()> owlHappySound{"FamiliarLinks.owlHappySound", LinkOwner::kHub};
};
StoryHooks& Story();

// Bosses hold familiars back during their room intro, and the drill boss's screwdriver phase does.
struct BossHooks {
    Hook<bool()> bossIntroRunning{"FamiliarLinks.bossIntroRunning", LinkOwner::kBosses};
    // The drill boss's attack phase, or 0 without one.
    Hook<int()> drillBossAttackPhase{"FamiliarLinks.drillBossAttackPhase", LinkOwner::kBosses};
    // A boss's thrown thing (a hat, a spore, a wave mushroom) whose touch costs the hero half a pip;
    // the hero's gear link asks it for every object up the touching collider's parents.
    Hook<bool(const engine::SceneObject& object)> isLightBossProjectile{"FamiliarLinks.isLightBossProjectile", LinkOwner::kBosses};
    // The hive boss's net holds a hero (either one): both heroes' action presses mash against it.
    Hook<bool()> heroCaughtInNet{"FamiliarLinks.heroCaughtInNet", LinkOwner::kBosses};
    Hook<void()> mashNet{"FamiliarLinks.mashNet", LinkOwner::kBosses};
};
BossHooks& Bosses();

// The characters standing in the current level, with their ids, for the figure companions to
// follow or pester (none until the characters exist).
using LevelCharacters = std::vector<std::pair<IFamiliarTarget*, CharacterCatalogue::CHARACTER_ID>>;
struct CharacterHooks {
    Hook<LevelCharacters()> levelCharacters{"FamiliarLinks.levelCharacters", LinkOwner::kHub};
};
CharacterHooks& Characters();

} // namespace FamiliarLinks
