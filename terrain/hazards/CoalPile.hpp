#pragma once
// Coal for the smelting puzzles: the pile the hero digs into its furnace as small particles, the
// loose lump that fire lights and a furnace eats, and the furnace itself. A standing furnace that
// has eaten 15 coals lights up for good and starts the blocks connected to it; a furnace riding a
// moving platform is its engine: every coal sends the platform at full speed, then it slows down.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class MovingPlatform;
class PathObject;
struct GroundHit;

class CoalPile : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Coal_pile";
    static constexpr std::string_view kParticlePool = "coal particle";
    static constexpr std::string_view kFurnaceTag = "furnace";
    static constexpr int kParticleCount = 8;
    static constexpr int kCoalsToLight = 15;
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA&) {}
    // False when the furnace is already on (the coal is not counted).
    bool FurnaceEatCoal();
    // A dig by a hero standing on the ground throws the pile's coal at the furnace.
    void Dig(const GroundHit& hit, bool heroGrounded, bool heroFacesRight);
    void AddConnectedObject(engine::SceneObject& go);
    void TriggerObjects();
    // The furnace rides this platform (found by the first step's check, or given).
    void RideOn(PathObject* path, MovingPlatform* platform);
    int CoalsIn() const { return m_NumberOfCoalsIn; }
    bool IsOn() const { return m_FurnaceIsOn; }
    PathObject* Path() const { return m_PathObject; }
    // The pile of a furnace trigger collider: among the children of the collider's parent.
    static CoalPile* OfFurnace(const engine::SceneObject& furnaceCollider);

    Animated* m_Anim = nullptr;
    engine::SceneObject* m_Furnace = nullptr;
    Animated* m_FurnaceAnim = nullptr;
    engine::SceneObject* m_FurnaceCenter = nullptr;
    std::string m_FlameParticle_prefab = "furnace flame";
    float m_MaxSpeed = 2.0f;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void Flame();
    float SpeedFor(const PathObject& path) const;
    std::vector<PathObject*> Followers() const;

    int m_NumberOfCoalsIn = 0;
    bool m_FurnaceIsOn = false;
    bool m_HasCheckedForPlatform = false;
    MovingPlatform* m_MovingPlatform = nullptr;
    PathObject* m_PathObject = nullptr;
    int m_FeedTimer = 0;
    std::vector<engine::Handle<PathObject>> m_TriggeredObjects;
};

// A throwable coal lump: fire lights it (a pebble is burnt away instead), a furnace eats it.
class CoalLump : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Coal_lump";
    static constexpr int kFeedsPerLump = 10;

    void Init(const ObjectImporter::INIT_DATA&) {}
    void LightUp();
    bool IsLit() const { return m_IsLit; }
    bool IsInsideFurnace() const { return m_IsInsideFurnace; }
    // What a trigger contact does: fire on burning dirt, or the furnace.
    void Touch(engine::SceneObject& other);

    Animated* m_Anim = nullptr;

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine LightUpEffect();
    bool m_IsLit = false;
    bool m_IsInsideFurnace = false;
};

// One of the pooled coal pieces a dug pile throws at its furnace.
class CoalParticle : public engine::Component {
public:
    static constexpr int kGroundAfterFrames = 5;

    void Shrink();
    // The furnace was touched: start shrinking into it and feed it.
    void TouchFurnace(CoalPile* pile);
    bool IsShrinking() const { return m_ShrinkTimer > 0; }

    engine::SceneObject* m_FurnaceCenter = nullptr;
    std::function<bool()> m_IsGrounded;   // the particle's ground detection; none: never grounded

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    int m_Timer = 0;
    int m_ShrinkTimer = 0;
};
