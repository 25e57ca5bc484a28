#pragma once
// A floating bubble: it holds still for a moment, then rises through the level with a gentle
// sideways wobble and pops when something allowed to break it hits it, releasing what it holds
// (a gem, a creature, a bomb, a spiked ball, a gear or a splash of water). The water theme's waves
// and the bubble blocks make them; a blow carries one sideways before it rises.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Destructible.hpp"

class Animated;
class Level;
class TrackCurrentLevel;
class WaterSource;
namespace engine {
class Collider;
}

// What a creature or object let out of a bubble implements on one of its components, so the
// bubble marks it as it lets it go. The defaults keep nothing, for releases without that state.
class IReleasedFromBubble {
public:
    virtual ~IReleasedFromBubble() = default;
    // It came out of a bubble rather than with its level.
    virtual void SetSpawned(bool spawned) = 0;
    // Steps during which it cannot be hurt.
    virtual void SetInvulnerableTimer(int steps) { (void)steps; }
    // Destroyed, not put back, when its level resets.
    virtual void SetDestroyOnReset(bool destroy) { (void)destroy; }
};

// On an enemy whose own body breaks the bubbles it strikes, as an explosion does.
class IBreaksBubbles {
public:
    virtual ~IBreaksBubbles() = default;
};

class Bubble : public engine::Component {
public:
    enum class ItemInside : int {
        Nothing = 0, RedGem = 1, PinkGem = 2, SpikeBall = 3, Fish = 4, Cog = 5, Bomb = 6, Frog = 7, Water = 8, Sponge = 9
    };

    static constexpr std::string_view kTemplate = "Bubble";
    static constexpr std::string_view kSpikeBallTemplate = "SpikeBall";
    static constexpr std::string_view kFishTemplate = "Fish";
    static constexpr std::string_view kAutoGearTemplate = "AutoGear";
    static constexpr std::string_view kTadvoltTemplate = "Tadvolt";
    static constexpr std::string_view kSpongeGlubbTemplate = "SpongeGlubb";
    static constexpr std::string_view kPopEffect = "bubble pop";
    static constexpr std::string_view kPuffEffect = "death puff";
    static constexpr std::string_view kPopSound = "wall_hole_dispense";
    static constexpr std::string_view kWaterSound = "spongeglubb_land_splash";
    static constexpr int kStationarySteps = 12;
    static constexpr float kRisePerStep = 0.6f;
    static constexpr float kWobblePerStep = 0.04f;
    static constexpr float kWobbleWidth = 0.1f;
    static constexpr float kGoneAboveView = 120.0f;
    static constexpr float kBlowSpeed = 250.0f;       // units per second
    static constexpr float kBlowArrived = 0.2f;
    static constexpr int kBlowMovesWithoutColliders = 10;
    static constexpr float kRingRadius = 8.0f;
    static constexpr float kDigRadius = 16.0f;
    static constexpr float kCreatureRadius = 9.0f;
    static constexpr float kFrogBelow = 6.0f;
    static constexpr float kSpongeBelow = 4.3f;
    static constexpr float kUpsideDownWithin = 15.0f;   // degrees around 180
    static constexpr float kWaterSeconds = 0.9f;
    static constexpr int kRedGemValue = 50;
    static constexpr int kPinkGemValue = 100;
    static constexpr int kFishInvulnerableSteps = 4;

    static void RegisterTemplate();
    static std::string_view GrowAnimation(ItemInside item);   // empty: none
    static std::string_view LoopAnimation(ItemInside item);

    void Init(ItemInside itemInside);
    void DoBlow(engine::Vec3 direction, float distance);
    void OnHit(const Destructible::HitData& data);
    void OnActivate() { m_Moving = true; }
    void OnDeactivate() { m_Moving = false; }
    void OnReset() { DestroyBubble(); }
    void DestroyBubble();
    engine::Vec3 SafeSpawnLocation(engine::Vec3 around, bool& isSafeSpawnLocation, float radius) const;
    void DigAround(engine::Vec3 spawnPos, float radius);
    void CantSpawnItemEffect();
    // Whether this hit may pop the bubble (and whether it counts as the hero's).
    bool CanPop(const Destructible::HitData& data, bool& byHero) const;
    void Step() { OnFixedUpdate(); }

    engine::LayerMask m_WallLayerMask;
    engine::LayerMask m_DirtLayerMask;
    WaterSource* m_WaterSource = nullptr;
    engine::Collider* m_Col = nullptr;
    engine::Collider* m_Deadly = nullptr;
    int m_StationaryTime = kStationarySteps;
    float m_WobbleAngle = 0.0f;
    ItemInside m_ItemInside = ItemInside::Nothing;
    bool m_Blowing = false;
    TrackCurrentLevel* m_TrackCurrentLevel = nullptr;
    Destructible* m_Destructible = nullptr;
    Animated* m_Anim = nullptr;
    float m_UniqueSineOffset = 0.0f;
    bool m_Moving = true;
    int m_BlowMoves = 0;   // moves of the running blow

protected:
    void OnFixedUpdate() override;

private:
    engine::Routine Blow(engine::Vec3 direction, float distance);
    void SetColliders(bool on);
    void GrowEnd();
    void Release();
    // The object of a template, or nothing with the name logged once.
    engine::SceneObject* CreateReleased(std::string_view templateName, engine::Vec3 at);
    void Throw(engine::SceneObject& object) const;
    void SetUpReleasedEnemy(engine::SceneObject& object, bool keepGemValue) const;
    static void RunSpawnFromBubble(engine::SceneObject& object);
    // The release's own marks, or nothing with the template logged once.
    static IReleasedFromBubble* Released(engine::SceneObject& object);
    ::Level* CurrentLevel() const;
};
