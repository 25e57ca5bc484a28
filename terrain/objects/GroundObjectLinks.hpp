#pragma once
// What the objects in the ground ask of folders built after terrain: how a hit came about (the
// hittable component and the hero decide that), pickups, the hero's armour effects and the camera.
// Every answer is neutral until the folder that owns it installs its own.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

// One hit delivered to an object in the ground, as the hittable component saw it.
struct GroundHit {
    enum class Source : int32_t { OTHER = 0, MOBILE_GEAR, WARP_DOOR, EXPLOSION, PERSISTENT_DRILL, CLAW, TORPEETO };
    enum class Direction : int32_t { NONE = 0, LEFT = 1, RIGHT = 2 };

    bool byHero = false;
    bool fromDigging = false;
    bool bopped = false;
    bool downThrust = false;
    // The hero's charged side dig or charged air side attack.
    bool strongDig = false;
    // The hero's break-hard-dirt buff.
    bool heroBreaksHardDirt = false;
    Direction heroHeldDirection = Direction::NONE;
    engine::Vec2 heroPosition{};
    Source source = Source::OTHER;
    // The ID of the blast the hit object carries (the cell bomb's "bombcell"); empty for none.
    std::string explosionId;
    engine::SceneObject* hitObject = nullptr;
    // The hit object is the hero's phasing form.
    bool phasingForm = false;
    // The hit came from the blitzsharpener's strike.
    bool byBlitzsharpener = false;
};

// Arguments of a gem burst, as the pickups folder spawns them.
struct GroundGemSpawn {
    int value = 0;
    engine::Vec3 position{};
    GroundHit::Direction direction = GroundHit::Direction::NONE;
    float minHeight = 180.0f;
    float maxHeight = 280.0f;
    int collectDelay = 5;
    int maxFood = 0;
    bool potions = false;
    float horSpeed = 70.0f;
    int activeTimer = -1;
    bool fromEnemy = false;
    bool lucky = false;
    bool allowWithRegimentedArmour = false;
    engine::SceneObject* parent = nullptr;
};

struct GroundObjectServices {
    using HitReceiver = std::function<void(const GroundHit&)>;
    // Gives the object a hittable component whose delivered hits reach the receiver. Unset: the
    // object takes no hits from the world (tests and other code call the handlers directly).
    Hook<void(engine::SceneObject&, HitReceiver)> attachHitReceiver{"GroundObjectLinks.attachHitReceiver", LinkOwner::kEnemies};
    // Gems worth value; unset spawns the plain gem templates (one per 10, 5 and 1 of the value).
    Hook<void(const GroundGemSpawn&)> spawnGems{"GroundObjectLinks.spawnGems", LinkOwner::kItems};
    // The chance of a gem rock's extra burst, in percent.
    Hook<float()> dirtGemRockExtraGemChance{"GroundObjectLinks.dirtGemRockExtraGemChance", LinkOwner::kItems, [] { return 0.0f; }};
    // The theme tier's gem factor.
    Hook<float()> simpleGemModFromTier{"GroundObjectLinks.simpleGemModFromTier", LinkOwner::kItems, [] { return 1.0f; }};
    Hook<bool()> moreGems{"GroundObjectLinks.moreGems", LinkOwner::kItems, [] { return false; }};
    // The hero's health need, 0 ... 100 (20 per half pip below six).
    Hook<float()> healthPercentageNeed{"GroundObjectLinks.healthPercentageNeed", LinkOwner::kItems, [] { return 0.0f; }};
    // Run rules of the items folder.
    Hook<bool()> moreFoodAsReward{"GroundObjectLinks.moreFoodAsReward", LinkOwner::kItems, [] { return false; }};
    Hook<bool()> moreFoodAsNecessity{"GroundObjectLinks.moreFoodAsNecessity", LinkOwner::kItems, [] { return false; }};
    // A follow item (a key, an egg) that hops out at a position; unset: none is made.
    Hook<engine::SceneObject*(std::string_view name, engine::Vec3 position, engine::SceneObject* parent,
                                       engine::Vec2 hop)> spawnFollowItem{"GroundObjectLinks.spawnFollowItem", LinkOwner::kItems};
    Hook<std::string()> randomKeySpawn{"GroundObjectLinks.randomKeySpawn", LinkOwner::kItems, [] { return std::string("Key_metal"); }};
    Hook<int()> relicsFromChallengesLeft{"GroundObjectLinks.relicsFromChallengesLeft", LinkOwner::kItems, [] { return 0; }};
    // The hero is knocked back from what it hit.
    Hook<void(float strength)> knockBackHero{"GroundObjectLinks.knockBackHero", LinkOwner::kPlayer, [](float) {}};
    // The hero's armour: a dirt dig for the combo, the chance-suit effect for steps.
    Hook<void()> increaseDirtDigCombo{"GroundObjectLinks.increaseDirtDigCombo", LinkOwner::kGear, [] {}};
    Hook<void(int steps)> startChanceSuitEffects{"GroundObjectLinks.startChanceSuitEffects", LinkOwner::kGear, [](int) {}};
    // The camera: a shake, and whether a box around a point is on screen.
    Hook<void(float x, float y, float frequency, float decrease)> shake{"GroundObjectLinks.shake", LinkOwner::kStage, [](float, float, float, float) {}};
    Hook<bool(engine::Vec3 position, engine::Vec2 box)> isOnScreen{"GroundObjectLinks.isOnScreen", LinkOwner::kStage, [](engine::Vec3, engine::Vec2) {
        return true;
    }};
    // The camera's zap screen effect for that many steps (the game camera's when there is one).
    static void ZapWithGameCamera(int frames);
    Hook<void(int frames)> zapScreen{"GroundObjectLinks.zapScreen", LinkOwner::kStage, ZapWithGameCamera};
    // The stage's off-screen test of an object with a margin (the camera's view grown by it).
    Hook<bool(const engine::SceneObject&, float margin)> isObjectOffscreen{"GroundObjectLinks.isObjectOffscreen", LinkOwner::kStage, [](const engine::SceneObject&, float) { return false; }};
    // The camera's centre and half height (world units); no camera: the origin, unbounded.
    Hook<engine::Vec2()> cameraPosition{"GroundObjectLinks.cameraPosition", LinkOwner::kStage, [] { return engine::Vec2{}; }};
    Hook<float()> cameraHalfHeight{"GroundObjectLinks.cameraHalfHeight", LinkOwner::kStage, [] { return 1.0e9f; }};
};

namespace GroundObjectLinks {
GroundObjectServices& Services();
// Back to the neutral answers.
void Reset();
// Spawns gems through the installed service or the plain gem templates.
void SpawnGems(const GroundGemSpawn& spawn);
} // namespace GroundObjectLinks
