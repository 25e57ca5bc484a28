#pragma once
// What the enemy framework asks of folders that come after it or are not built yet: the hero's
// attack answers and the drops. Each link's default is the neutral answer (no bonus, no effect,
// nothing dropped) until the folder that owns the real thing installs its own.
#include <string>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"

class Player;
class Enemy;
class Destructible;
class DoDamage;
class Level;
namespace engine {
class SceneObject;
}

class IEnemyHeroLink {
public:
    virtual ~IEnemyHeroLink() = default;
    // Damage of the hero's shovel hit on an enemy.
    virtual float DamageForEnemy(Player& hero) { return 1.0f; }
    // The hero learns that its shovel struck something (it may knock the hero back).
    virtual void VazoviHitEffect(Player& hero, engine::SceneObject* target, Destructible* destructible, Enemy* enemy,
                                 bool enemyDied) {}
    // A bop on an enemy that hurts when bopped.
    virtual void GetHurt(Player& hero, engine::SceneObject* source, int damageHalfPips) {}
    virtual bool HasSuperKnockback(const Player& hero) const { return false; }
    // Glubbs keep away from a hero with the repellent.
    virtual bool HasGlubbRepellent(const Player& hero) const { return false; }
    // The pop rock makes the hero's stones explosive.
    virtual bool HasPopRock(const Player& hero) const { return false; }
    virtual bool WearsGildedMail(const Player& hero) const { return false; }
    virtual bool BerserkerActive(const Player& hero) const { return false; }
    virtual bool IsDeadAndPreventingBossDeath(const Player& hero) const { return false; }
    virtual bool IsDead(const Player& hero) const { return false; }
    // The special slam (the hero's animator state 4).
    virtual bool IsInSpecialSlam(const Player& hero) const { return false; }
    // The hero's current bop damage before halving (1, 2 in the slam, 3 in the super slam).
    virtual int BopDamage(const Player& hero) const { return 1; }
    virtual float AccessibilityExtraDamage() const { return 0.0f; }
    // The looking glass shows secret tiles twinkling.
    virtual bool HasLookingGlass(const Player& hero) const { return false; }
};

class IEnemyDropLink {
public:
    virtual ~IEnemyDropLink() = default;
    // The enemy gem multiplier of the run's modifiers.
    virtual float EnemyGemMultiplier() const { return 1.0f; }
    // The economy rule that gives food even where an enemy carries no gems.
    virtual bool MoreFoodAsNecessity() const { return false; }
    // A potion may come with the gems: the hero owns a permanent item and the well is no relic well.
    virtual bool PotionAvailable() const { return false; }
    // The pickups' gem drop (value gems at position, thrown toward direction).
    virtual void SpawnGems(int gems, engine::Vec3 position, PlayerInput::HOR_DIRECTION direction, int maxFood,
                           bool potion) {}
    // Gems thrown up from a point that are no enemy's drop (the lull wyrm's death gushes): no direction,
    // collectable after 5 steps, no food, potion allowed.
    virtual void SpawnGushGems(int gems, engine::Vec3 position)
    {
        SpawnGems(gems, position, PlayerInput::HOR_DIRECTION::NONE, 0, true);
    }
    // The percent chance that a kill drops a relic, from the enemy's starting health, damage and its own
    // chance (below 0: none of its own).
    virtual float RelicChance(int startingHealth, int damage, float overrideChance) const { return 0.0f; }
    // Relics drop only while the hero owns at least one.
    virtual bool HasRelicsToDrop() const { return false; }
    // The names of a key and of an egg a kill brings out for a lock or a nest waiting for one.
    virtual std::string RandomKeySpawn() const { return "Key_metal"; }
    virtual std::string RandomEggSpawn() const { return "egg"; }
    // The percent chance that a kill, as link chainNumber of a chain (0 for the first), spawns a curse bomb.
    virtual float BombCurseChance(const Player& hero, int chainNumber) const { return 0.0f; }
    // Percent chance of a trash goon's rare piece (higher in the chance suit).
    virtual float TrashGoonRareTrashChance() const { return 0.25f; }
    // An auto gem of that value at a position, credited without a touch (a popped gem bubble).
    virtual void SpawnAutoGem(int value, engine::Vec3 position) {}
    // An auto gem thrown with a velocity (the books' gems): the gem's object, so the thrower can
    // place its display; none when no gem was made or the regimented armour cancelled it.
    virtual engine::SceneObject* ThrowAutoGem(int value, engine::Vec3 position, engine::Vec2 velocity,
                                              bool applyGravity, int holdTime, bool awardsGems,
                                              bool regimentedArmourCancelsGem)
    {
        return nullptr;
    }
};

// The difficulty rules enemies read (the run's settings unless a test puts its own table in).
class IEnemyDifficulty {
public:
    virtual ~IEnemyDifficulty() = default;
    virtual bool IsOn(DifficultySettings::ID id) const { return DifficultySettings::IsOn(id); }
    virtual float GetValue(DifficultySettings::ID id) const { return DifficultySettings::GetValue(id); }
};

namespace EnemyLinks {
IEnemyHeroLink& Hero();
IEnemyDifficulty& Difficulty();
void SetDifficulty(IEnemyDifficulty* link);
IEnemyDropLink& Drops();
// nullptr puts the neutral link back.
void SetHero(IEnemyHeroLink* link);
void SetDrops(IEnemyDropLink* link);
} // namespace EnemyLinks

// What the hero's armour hears of his hits on enemies (the gear folder fills it): a hit from the hero
// or his projectile that did damage, and whether it killed; and a bubble he popped, which counts as a
// dig.
class Projectile;

namespace EnemyGearHooks {
struct Hooks {
    Hook<void(bool killed)> heroHitEnemy{"EnemyGearHooks.heroHitEnemy", LinkOwner::kGear};
    Hook<void()> heroPoppedBubble{"EnemyGearHooks.heroPoppedBubble", LinkOwner::kGear};
    // The object (or one of its parents) is the hero's mobile gear: its digs reach the ground's
    // objects as the gear's.
    Hook<bool(const engine::SceneObject& object)> isMobileGear{"EnemyGearHooks.isMobileGear", LinkOwner::kGear};
    // The object (or one of its parents) is the blitzsharpener's strike.
    Hook<bool(const engine::SceneObject& object)> isBlitzsharpner{"EnemyGearHooks.isBlitzsharpner", LinkOwner::kGear};
    // The queen bee's sacs and body ask which of the hero's relics struck them.
    Hook<bool(const engine::SceneObject& object)> isMagicScrewdriver{"EnemyGearHooks.isMagicScrewdriver", LinkOwner::kGear};
    // The object lies under an ice spell; with an enemy given that is not frozen, the spell freezes it.
    Hook<bool(engine::SceneObject& object, Enemy* freeze)> iceSpellHit{"EnemyGearHooks.iceSpellHit", LinkOwner::kGear};
    // The dark magic hoop above the object strikes the enemy (its impact).
    Hook<void(engine::SceneObject& object, Enemy& enemy)> darkMagicHoopImpact{"EnemyGearHooks.darkMagicHoopImpact",
                                                                               LinkOwner::kGear};
    // A strike of the blitzsharpener above the object counted a hit.
    Hook<void(engine::SceneObject& object)> blitzsharpenerHit{"EnemyGearHooks.blitzsharpenerHit", LinkOwner::kGear};
    // The queen bee died (the combo cuirass's big bonus).
    Hook<void()> queenBeeKilled{"EnemyGearHooks.queenBeeKilled", LinkOwner::kGear};
    // The fishing rod's hook touched a fish of that kind (0 cavefish, 1 charflounder, 2 goldfish):
    // true when the rod took it as its catch, hanging the fish's food on the line there.
    Hook<bool(engine::SceneObject& hook, int fishKind, Level* level, engine::Vec3 at)> hookFishAsFood{
        "EnemyGearHooks.hookFishAsFood", LinkOwner::kGear};
    // A thrown skull is offered to the familiars as a target (the fire figure lights it).
    Hook<void(engine::SceneObject& skull, Projectile& throwable)> makeSkullTarget{"EnemyGearHooks.makeSkullTarget", LinkOwner::kGear};
    // A caster's relic spell (0 a flare, 1 an ice spell, 2 a wind gust) from the template; the
    // spell object, or none.
    Hook<engine::SceneObject*(int spell, std::string_view templateName, bool goingRight, engine::Vec3 position,
                              engine::SceneObject* caster)>
        castRelicSpell{"EnemyGearHooks.castRelicSpell", LinkOwner::kGear};
};
Hooks& Get();
} // namespace EnemyGearHooks

// What enemies of the snow-globe sequence hand to it (the story folder fills it): an object they made
// that the sequence clears when it ends.
namespace EnemyStoryHooks {
struct Hooks {
    Hook<void(engine::SceneObject& object)> addSnowGlobeDebris{"EnemyStoryHooks.addSnowGlobeDebris", LinkOwner::kStory};
};
Hooks& Get();
} // namespace EnemyStoryHooks

// What enemies ask of the boss rooms (the bosses folder fills it): what a boss makes of the fishing
// rod's hook touching one of its enemies (true when the boss took the hook: a catch in the fish's
// place, or the boss beaten at once); the tinker room's lava sea, its surface y and the parent its
// splashes go under (false when the room has none).
namespace EnemyBossHooks {
struct Hooks {
    Hook<bool(Enemy& enemy, DoDamage& hook)> rodHookTouches{"EnemyBossHooks.rodHookTouches", LinkOwner::kBosses};
    Hook<bool(float& surface, engine::SceneObject*& parent)> bossLava{"EnemyBossHooks.bossLava", LinkOwner::kBosses};
};
Hooks& Get();
} // namespace EnemyBossHooks
