#pragma once
// Small objects of a level: the marker of a drawbridge, a wall that fire explosions break open and
// a rebounder that the hero's phasing form bounces off.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "foundation/links/Hook.hpp"

class Animated;
class IGroundLevel;

class DrawBridge : public engine::Component {
public:
    void Init(const ObjectImporter::INIT_DATA& data);
    void InitInLevel(IGroundLevel* level);
    // The level's draw bridges (the ghost cast reads them).
    static std::vector<DrawBridge*>& LevelBridges(const IGroundLevel* level);
    IGroundLevel* m_Level = nullptr;

protected:
    void OnDestroy() override;
};

class BombableWall : public engine::Component {
public:
    static constexpr std::string_view kTemplatePrefix = "Bombable_wall_";
    static void RegisterTemplates();
    // Whether a hit object's damage is fire (the enemies folder answers).
    static inline Hook<bool(const engine::SceneObject& object)> s_IsFireDamage{
        "BombableWall.s_IsFireDamage", LinkOwner::kEnemies};

    void Init(const ObjectImporter::INIT_DATA& data);
    void OnHitEvent(const GroundHit& hit);
    void BreakWall();
    bool Broken() const { return m_Broken; }

    std::vector<engine::SceneObject*> m_Debris;

private:
    bool m_Broken = false;
};

class Rebounder : public engine::Component {
public:
    static constexpr std::string_view kParticlePool = "rebounder particle";
    static constexpr int kParticlePeriod = 20;
    // Whether the object's path has points (the path objects answer).
    static inline Hook<bool(const engine::SceneObject& object)> s_HasPathPoints{
        "Rebounder.s_HasPathPoints", LinkOwner::kTerrain};

    void HitEffect();

    std::string m_HitEffect_prefab;
    Animated* m_Anim = nullptr;
    engine::Vec2 m_End1{8.0f, 0.0f};
    engine::Vec2 m_End2{-8.0f, 0.0f};
    bool m_Moving = false;
    float m_Angle = 0.0f;
    int m_Timer = 0;
    // Particles asked for so far (made when the pool has them).
    int m_ParticlesEmitted = 0;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};
